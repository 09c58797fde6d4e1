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
