#pragma once
// The movie's timeline: per trial a draw segment with its drawing schedule, a hold on the
// finished picture and a blank screen before the next trial. A value built from the
// normalised trials and the settings; the run and the dry run read the same one.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/timeline/movie_segment.h"
#include "settings/movie_settings.h"
#include "readers/point.h"
#include "base/engine_errors.h"

namespace vovirido {

// Duration of a dataset in seconds: largest time minus smallest time.
double _ds_duration(const TrialPoints& dataset);

// A trial whose times would need absurdly many frames; `trial` is its index, from 0, so that
// the caller can name its file (lay_out_timeline in prepared_trials.h does).
class TrialTimelineError : public MoviePlotterError {
 public:
  TrialTimelineError(std::size_t trial_index, const std::string& message)
      : MoviePlotterError(message), trial(trial_index) {}
  std::size_t trial = 0;
};

// A movie needing more frames than this would take days to render and gigabytes to schedule;
// it comes from times in another unit than seconds, not from writing.
inline constexpr long long kMostMovieFrames = 10'000'000;

// Where the next segment of a movie being laid out starts, and the movie's seconds so far
// (at speed 1, summed in segment order).
struct MovieClock {
  long long next_frame = 0;
  double seconds = 0;
};

class Timeline {
 public:
  // No segments: the timeline before anything is laid out.
  Timeline() = default;
  // Lays out every trial. The segments point into `trials`, which must outlive the timeline
  // unchanged. Throws TrialTimelineError when a trial's stretch would need absurdly many
  // frames, MoviePlotterError for a delay that would.
  Timeline(const std::vector<TrialPoints>& trials, const MovieSettings& settings);
  // The same for trials kept elsewhere (one pointer per trial, never null).
  Timeline(std::span<const TrialPoints* const> trials, const MovieSettings& settings);
  // A timeline laid out elsewhere; segments must follow each other in frame order.
  Timeline(std::vector<MovieSegment> segments, double total_duration);

  // Frames needed to show `seconds` of movie at `fps`, rounded up.
  static long long frames_for_seconds(double seconds, double fps);
  // Frames of the hold after each trial (or group) and of the blank between two; 0 when the
  // settings ask for none.
  static long long hold_frames(const MovieSettings& settings);
  static long long blank_frames(const MovieSettings& settings);
  // Appends, after the draw segment of trial (or group) `number`, the hold on `last_frame`
  // when the settings ask for one and the blank before the next when `another_follows`.
  static void append_pauses(std::vector<MovieSegment>& segments, MovieClock& clock, int number,
                            std::vector<FrameList> last_frame, bool another_follows, const MovieSettings& settings);
  // One trial's drawing schedule: per frame, the points that appear in it.
  static std::vector<FrameList> draw_schedule(const TrialPoints& trial, const MovieSettings& settings);

  const std::vector<MovieSegment>& segments() const { return segments_; }
  // The movie's length in seconds (at the movie's speed).
  double total_duration() const { return total_duration_; }
  // Number of the last frame (frame count - 1); -1 for an empty timeline.
  long long last_frame() const;
  // The segment that holds frame `frame`. Cheap when frames are asked for in order.
  // Throws MoviePlotterError "Frame #N is out of range." beyond the timeline.
  const MovieSegment& segment_for_frame(long long frame) const;

 private:
  std::vector<MovieSegment> segments_;
  double total_duration_ = 0;
  // Where the last frame's segment was found: frames come in order.
  mutable std::size_t cursor_ = 0;
};

}  // namespace vovirido
