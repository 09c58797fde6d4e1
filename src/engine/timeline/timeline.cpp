#include "engine/timeline/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

#include "base/engine_errors.h"

namespace vovirido {
namespace {

// Upper bound of `time` among points[lo, hi): the number of leading points whose time is at
// most `time` when times are sorted. Written out so unsorted times probe the same positions
// on every platform.
std::size_t upper_bound_by_time(const Point* points, std::size_t count, double time) {
  std::size_t lo = 0;
  std::size_t hi = count;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (points[mid].t > time) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

long long whole_frames(double frames, double seconds) {
  if (!(std::abs(frames) <= static_cast<double>(kMostMovieFrames))) {
    char text[128];  // room for the longest %g and the whole limit
    std::snprintf(text, sizeof text, "%g seconds of movie would need more than %lld frames", seconds,
                  kMostMovieFrames);
    throw MoviePlotterError(std::string(text) + "; are the times in seconds?");
  }
  return static_cast<long long>(frames);
}

// Frames of a trial's drawing: one per step of the movie's clock through the trial.
long long draw_frame_count(const TrialPoints& dataset, const MovieSettings& settings) {
  const double duration = _ds_duration(dataset);
  const double step = (1 / settings.fps) * settings.speedup_factor;
  return duration > 0 ? whole_frames(std::ceil(duration / step), duration / settings.speedup_factor) : 0;
}

// The whole movie is held to the same limit as each of its stretches, before any schedule
// is made: many trials, each within the limit, could together need billions of frames.
void check_movie_frames(std::span<const TrialPoints* const> trials, const MovieSettings& settings) {
  double frames = 0;
  double seconds = 0;  // at speed 1
  for (std::size_t i = 0; i < trials.size(); ++i) {
    long long drawn = 0;
    try {
      drawn = draw_frame_count(*trials[i], settings);
    } catch (const MoviePlotterError& error) {
      throw TrialTimelineError(i, error.what());
    }
    frames += static_cast<double>(drawn > 0 || settings.end_of_dataset_delay > 0 ? drawn : 1);
    seconds += _ds_duration(*trials[i]);
    if (settings.end_of_dataset_delay > 0) {
      frames += static_cast<double>(Timeline::hold_frames(settings));
      seconds += settings.end_of_dataset_delay;
    }
    if (i + 1 < trials.size() && settings.inter_dataset_delay > 0) {
      frames += static_cast<double>(Timeline::blank_frames(settings));
      seconds += settings.inter_dataset_delay;
    }
  }
  if (frames > static_cast<double>(kMostMovieFrames)) {
    char text[160];
    std::snprintf(text, sizeof text, "the movie's %g seconds would need more than %lld frames", seconds / settings.speedup_factor,
                  kMostMovieFrames);
    throw MoviePlotterError(std::string(text) + "; are the times in seconds, and the frame rate and speed-up factor as meant?");
  }
}

}  // namespace

double _ds_duration(const TrialPoints& dataset) {
  const auto [lowest, highest] = std::minmax_element(
      dataset.begin(), dataset.end(), [](const Point& a, const Point& b) { return a.t < b.t; });
  return highest->t - lowest->t;
}

std::string_view to_string(SegmentKind kind) {
  switch (kind) {
    case SegmentKind::kDraw: return "draw";
    case SegmentKind::kHold: return "hold";
    case SegmentKind::kBlank: return "blank";
  }
  return "unknown";
}

long long Timeline::frames_for_seconds(double seconds, double fps) {
  return whole_frames(std::ceil(seconds * fps), seconds);
}

long long Timeline::hold_frames(const MovieSettings& settings) {
  if (!(settings.end_of_dataset_delay > 0)) return 0;
  return frames_for_seconds(settings.end_of_dataset_delay / settings.speedup_factor, settings.fps);
}

long long Timeline::blank_frames(const MovieSettings& settings) {
  if (!(settings.inter_dataset_delay > 0)) return 0;
  return frames_for_seconds(settings.inter_dataset_delay / settings.speedup_factor, settings.fps);
}

void Timeline::append_pauses(std::vector<MovieSegment>& segments, MovieClock& clock, int number,
                             std::vector<FrameList> last_frame, bool another_follows, const MovieSettings& settings) {
  if (settings.end_of_dataset_delay > 0) {
    const long long k = hold_frames(settings);
    segments.push_back({SegmentKind::kHold, number, std::move(last_frame), k, clock.next_frame});
    clock.next_frame += k;
    clock.seconds += settings.end_of_dataset_delay;
  }
  if (another_follows && settings.inter_dataset_delay > 0) {
    const long long k = blank_frames(settings);
    segments.push_back({SegmentKind::kBlank, number, {}, k, clock.next_frame});
    clock.next_frame += k;
    clock.seconds += settings.inter_dataset_delay;
  }
}

std::vector<FrameList> Timeline::draw_schedule(const TrialPoints& dataset, const MovieSettings& settings) {
  const double step = (1 / settings.fps) * settings.speedup_factor;
  const long long n_samples = draw_frame_count(dataset, settings);

  std::vector<FrameList> schedule;
  schedule.reserve(static_cast<std::size_t>(n_samples));
  std::size_t start = 0;  // the remaining points are dataset[start, end)
  for (long long k = 0; k < n_samples; ++k) {
    const std::size_t remaining = dataset.size() - start;
    std::size_t taken;
    if (k == n_samples - 1) {
      // The last frame shows the finished trial, so it takes every point still left.
      taken = remaining;
    } else {
      const double sample_time = static_cast<double>(k) * step;
      taken = upper_bound_by_time(dataset.data() + start, remaining, sample_time);
      if (taken == remaining && taken > 0) --taken;  // one point waits for the last frame
    }
    schedule.emplace_back(dataset.data() + start, taken);
    start += taken;
  }
  return schedule;
}

Timeline::Timeline(std::vector<MovieSegment> segments, double total_duration)
    : segments_(std::move(segments)), total_duration_(total_duration) {}

namespace {

std::vector<const TrialPoints*> pointers_to(const std::vector<TrialPoints>& trials) {
  std::vector<const TrialPoints*> pointers;
  pointers.reserve(trials.size());
  for (const TrialPoints& trial : trials) pointers.push_back(&trial);
  return pointers;
}

}  // namespace

Timeline::Timeline(const std::vector<TrialPoints>& trials, const MovieSettings& settings)
    : Timeline(pointers_to(trials), settings) {}

Timeline::Timeline(std::span<const TrialPoints* const> trials, const MovieSettings& settings) {
  check_movie_frames(trials, settings);
  MovieClock clock;
  const int n_trials = static_cast<int>(trials.size());
  for (int i = 0; i < n_trials; ++i) {
    const TrialPoints& dataset = *trials[static_cast<std::size_t>(i)];
    std::vector<FrameList> schedule;
    try {
      schedule = draw_schedule(dataset, settings);
    } catch (const MoviePlotterError& error) {
      throw TrialTimelineError(static_cast<std::size_t>(i), error.what());
    }
    double draw_seconds = _ds_duration(dataset);
    if (schedule.empty() && !(settings.end_of_dataset_delay > 0)) {
      // A trial of duration 0 has no draw frames, and without a hold it would never be seen:
      // it gets one frame, its finished picture, and the movie one frame's time more.
      schedule.emplace_back(dataset.data(), dataset.size());
      draw_seconds = settings.speedup_factor / settings.fps;
    }
    const auto n_draw = static_cast<long long>(schedule.size());
    std::vector<FrameList> last_frame;
    if (!schedule.empty()) last_frame.push_back(schedule.back());

    segments_.push_back({SegmentKind::kDraw, i, std::move(schedule), n_draw, clock.next_frame});
    clock.next_frame += n_draw;
    clock.seconds += draw_seconds;
    append_pauses(segments_, clock, i, std::move(last_frame), i < n_trials - 1, settings);
  }
  total_duration_ = clock.seconds / settings.speedup_factor;
}

const MovieSegment& Timeline::segment_for_frame(long long frame_num) const {
  const auto holds = [frame_num](const MovieSegment& segment) {
    return segment.frame1 <= frame_num && frame_num < segment.frame1 + segment.n_frames;
  };
  // Frames come in order: the segment of the previous frame or one of the next few.
  for (std::size_t k = cursor_; k < segments_.size() && k < cursor_ + 4; ++k) {
    if (holds(segments_[k])) {
      cursor_ = k;
      return segments_[k];
    }
  }
  // Segments follow each other in frame order: the last one starting at or before the frame.
  const auto after = std::upper_bound(segments_.begin(), segments_.end(), frame_num,
                                      [](long long n, const MovieSegment& segment) { return n < segment.frame1; });
  if (after != segments_.begin() && holds(*std::prev(after))) {
    cursor_ = static_cast<std::size_t>(std::prev(after) - segments_.begin());
    return *std::prev(after);
  }
  throw MoviePlotterError("Frame #" + std::to_string(frame_num) + " is out of range.");
}

long long Timeline::last_frame() const {
  if (segments_.empty()) return -1;
  const MovieSegment& last = segments_.back();
  return last.frame1 + last.n_frames - 1;
}

}  // namespace vovirido
