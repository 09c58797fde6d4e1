#pragma once
// The trials as every consumer reads them (the movie run, the replay page, figures, the plan
// of a dry run and the dialog's picture): read once, normalised into the common plot area and
// prepared with each sample's colour level and the research view. Reading and preparing are
// two steps, so a change that only alters the picture prepares the read trials again without
// reading their files.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/look/colour_scale.h"
#include "engine/prepare/strip_layout.h"
#include "settings/movie_settings.h"
#include "engine/prepare/normalisation.h"
#include "engine/prepare/annotation_samples.h"
#include "engine/prepare/annotation_segments.h"
#include "engine/prepare/research_view.h"
#include "engine/prepare/spiral_template.h"
#include "engine/prepare/stimulus_background.h"
#include "engine/prepare/trial_strokes.h"
#include "engine/prepare/trial_segments.h"
#include "readers/trial_file_loading.h"
#include "readers/point.h"
#include "readers/recorded_trial.h"

namespace vovirido {

// One trial as read, before normalisation.
struct LoadedTrial {
  TrialPoints points;                          // after the point-file filters
  std::string source;                      // its file; empty for a point list
  TrialReading reading;
  std::optional<RecordedTrial> recording;  // every sample of a device recording
  TrialSamplesInAir in_air;                // kept for the research view
};

struct LoadedTrials {
  std::vector<LoadedTrial> trials;
  std::vector<std::string> warnings;  // what reading noticed without failing, in trial order
};

// Reads every source in order with the settings' reading options; point lists are moved in.
// stop_requested, when given, is asked before each source; true throws PlotStopRequested.
// Throws MoviePlotterError "No datasets provided." without sources, and the reader's error
// (naming the trial and file) for a source that cannot be read.
LoadedTrials load_trials(std::vector<TrialSource> sources, const MovieSettings& settings,
                         const std::function<bool()>& stop_requested = {});

// One trial ready to be drawn.
struct PreparedTrial {
  TrialPoints samples;                         // the drawn samples: engine positions, trial time from 0
  std::string source;                      // its file; empty for a point list
  std::size_t points_loaded = 0;           // as read, before normalisation
  TrialReading reading;
  std::optional<RecordedTrial> recording;
  TrialPlacement placement;                // how normalisation placed it
  // With the research view its in-air samples, stroke starts and pauses; always each drawn
  // sample's colour level 0-255 (view.levels), which every picture of the trial reads.
  TrialView view;
  // Template and background: the fitted reference spiral (when drawn or coloured by) and
  // where the stimulus image lies on this trial's picture.
  std::optional<TrialSpiral> spiral;
  std::optional<ImagePlacement> background;
  // Its strokes and the signals measured along them, when a picture shows them
  // (MovieSettings::wants_strokes).
  std::optional<TrialStrokes> strokes;
  // With the segments shown: those of the shown level that name this trial, and those of
  // each level (PreparedTrials::segment_levels) for the strip's band tracks.
  std::vector<ShownSegment> segments;
  std::vector<std::vector<ShownSegment>> segment_tracks;
  // On the annotation page: every sample at its recorded time, and the automatic cuts.
  std::optional<AnnotationSamples> annotation;
};

struct PreparedTrials {
  std::vector<PreparedTrial> trials;
  std::pair<double, double> plot_area_size_pixels{0, 0};  // (width, height)
  std::optional<ColourScale> colour_scale;                // with the research view
  std::vector<std::string> load_warnings;
  std::shared_ptr<const StimulusImage> background;  // the stimulus image, read once for every trial
  std::optional<StripLayout> strip;  // with --strip: its panels, ranges and size
  std::optional<AnnotationSegments> annotation;  // on the annotation page: the segments it opens with
  // With the segments shown: every level of their file, top first, and the one shown.
  std::vector<std::string> segment_levels;
  std::string shown_level;
};

// The band tracks of segments the trials' strip holds: one per level with the segments shown.
std::size_t strip_band_tracks(const PreparedTrials& trials);

// What lies under the ink of trial `trial` as its pictures show it.
Backdrop trial_backdrop(const PreparedTrials& trials, std::size_t trial, const MovieSettings& settings);

// Normalises the trials (moved in: a large trial is never held twice) and prepares them.
// Throws MoviePlotterError as normalise_trials does; stop_requested, when given, is asked while
// a reference spiral is fitted (true throws PlotStopRequested).
PreparedTrials prepare_trials(LoadedTrials loaded, const MovieSettings& settings,
                              const std::function<bool()>& stop_requested = {});

// The trials of a movie, figure or page written to `output`, as the engine takes them: the
// output must not be one of the trial files (nor their trials.csv), the trials are read and
// prepared, and the frame they make must not be too large for the encoder. `settings` are
// checked already (checked_settings, picture_style.h). Throws MoviePlotterError or the
// reader's error; stop_requested as for load_trials.
PreparedTrials load_and_prepare_trials(std::vector<TrialSource> sources, const std::string& output,
                                       const MovieSettings& settings,
                                       const std::function<bool()>& stop_requested = {});

// Throws MoviePlotterError when the trials' frame would be too large for the encoder.
void check_frame_size(const PreparedTrials& trials, const MovieSettings& settings);

// Each trial's drawn samples, in trial order, for laying out a timeline.
std::vector<const TrialPoints*> trial_samples(const PreparedTrials& trials);

// The plain ink shade of each sample, its colour level where the picture asks for the plain
// shading (no research view, or pressure on its usual scale).
std::vector<std::uint8_t> plain_shades(const TrialPoints& samples, double black_pressure);

}  // namespace vovirido
