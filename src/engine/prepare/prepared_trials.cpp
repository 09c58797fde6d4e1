/*
 * Turns trial sources into trials ready to draw, in two stages. Loading reads each file or point
 * list and collects warnings; preparing brings the points into the common plot area and then adds
 * what the settings ask for, such as spirals, strokes, colours, segments and the strip. The lists
 * made on the way share one index per trial, so none may skip a trial. The later steps read what
 * the earlier ones stored in the trials, so their order matters. Points are moved from step to
 * step, which leaves the loaded trials spent.
 */
#include "engine/prepare/prepared_trials.h"

#include <algorithm>
#include <cmath>
#include "signals/length_unit.h"

#include <utility>

#include "base/engine_errors.h"
#include "readers/trial_samples.h"
#include "engine/prepare/frame_size_limit.h"
#include "engine/prepare/strip_layout.h"
#include "base/output_path_check.h"
#include "engine/look/picture_style.h"
#include "base/stop_request.h"

namespace vovirido {

LoadedTrials load_trials(std::vector<TrialSource> sources, const MovieSettings& settings,
                         const std::function<bool()>& stop_requested) {
  LoadedTrials loaded;
  loaded.trials.reserve(sources.size());
  std::vector<InkPressureAdvice> ink_advice;
  for (TrialSource& source : sources) {
    stop_if_requested(stop_requested);
    // Counts from 0, as trials are appended in source order; the message below adds 1, so the
    // first trial is called trial 1.
    const std::size_t number = loaded.trials.size();
    LoadedTrial trial;
    if (const auto* path = std::get_if<std::string>(&source)) {
      LoadedTrialFile file;
      try {
        // The last argument holds under the same two conditions under which prepare_trials uses
        // the samples in the air.
        file = load_trial_file(*path, settings.recordings, settings.black_pressure,
                               settings.research_view() || settings.wants_strokes());
      } catch (const UnusablePointFileError& failure) {
        // Which of many trial files it was; the other failures of a file name it already.
        throw MoviePlotterError(std::string(failure.what()) + " (trial " + std::to_string(number + 1) + ": " + *path +
                                ")");
      }
      trial.points = std::move(file.points);
      trial.source = *path;
      trial.reading = std::move(file.reading);
      trial.recording = std::move(file.recording);
      trial.in_air = std::move(file.in_air);
      for (std::string& warning : file.warnings) loaded.warnings.push_back(std::move(warning));
      if (file.ink_advice) ink_advice.push_back(std::move(*file.ink_advice));
    } else {
      LoadedTrialFile list = trial_from_source(std::move(source), number, settings.recordings, settings.black_pressure);
      trial.points = std::move(list.points);  // the caller's list, not a copy of it
      trial.reading = std::move(list.reading);
    }
    loaded.trials.push_back(std::move(trial));
  }
  // Checked here because normalise_trials takes the largest extent over the trials and needs at
  // least one.
  if (loaded.trials.empty()) throw MoviePlotterError("No datasets provided.");
  // Many trials with the same advice on --black-pressure: one summary with one value for all.
  loaded.warnings = summarised_warnings(std::move(loaded.warnings), ink_advice);
  return loaded;
}

PreparedTrials load_and_prepare_trials(std::vector<TrialSource> sources, const std::string& output,
                                       const MovieSettings& settings,
                                       const std::function<bool()>& stop_requested) {
  // The paths are copied out before the sources are moved into load_trials. Point lists have no
  // path and take no part in the check of the output.
  std::vector<std::string> files;
  for (const TrialSource& source : sources) {
    if (const auto* path = std::get_if<std::string>(&source)) files.push_back(*path);
  }
  // Comes before any trial is read, so an unusable output path fails without the cost of loading.
  if (std::optional<std::string> problem = output_path_problem(output, files)) throw MoviePlotterError(*problem);
  PreparedTrials trials =
      prepare_trials(load_trials(std::move(sources), settings, stop_requested), settings, stop_requested);
  // Frames too large for the encoder fail now, before a run or a dry run has begun.
  check_frame_size(trials, settings);
  return trials;
}

std::size_t strip_band_tracks(const PreparedTrials& trials) { return trials.strip ? trials.strip->tracks.size() : 0; }

// Needs the finished preparation: the frame's size depends on the plot area and on the number of
// strip tracks, which prepare_trials sets last.
void check_frame_size(const PreparedTrials& trials, const MovieSettings& settings) {
  const auto [width, height] = frame_size_pixels(trials.plot_area_size_pixels, settings, strip_band_tracks(trials));
  if (std::optional<std::string> problem = frame_size_problem(width, height)) throw MoviePlotterError(*problem);
}

// The pointers lead into `trials` itself, so they hold only while it lives and its list of trials
// is not resized.
std::vector<const TrialPoints*> trial_samples(const PreparedTrials& trials) {
  std::vector<const TrialPoints*> samples;
  samples.reserve(trials.trials.size());
  for (const PreparedTrial& trial : trials.trials) samples.push_back(&trial.samples);
  return samples;
}

// Gives one shade per sample in the same order, as the view's levels need.
std::vector<std::uint8_t> plain_shades(const TrialPoints& samples, double black_pressure) {
  std::vector<std::uint8_t> shades;
  shades.reserve(samples.size());
  for (const Point& p : samples) shades.push_back(pressure_shade(p.z, black_pressure));
  return shades;
}

namespace {

// The research view of every normalised trial and the colour scale, from the read split.
std::optional<ColourScale> prepare_research_view(std::vector<PreparedTrial>& trials, std::vector<SplitTrial> split,
                                                 const MovieSettings& settings) {
  const ColorBy by = settings.ink_colour_by();
  std::vector<std::vector<double>> values;
  const std::optional<double> pauses = pause_seconds(settings);
  // Trajectory units per length of the legend: per millimetre with units_per_mm.
  const double units_per_length = settings.measuring.units_per_mm.value_or(1);
  bool hover_heights = false;
  for (std::size_t i = 0; i < trials.size(); ++i) {
    PreparedTrial& trial = trials[i];
    // Without out-of-range marks the view is built from the stroke starts and the samples in the
    // air; with them it takes the whole split, heights included.
    trial.view = split.at(i).out_of_range.empty()
                     ? trial_view(trial.samples, std::move(split[i].stroke_starts), split[i].in_air, trial.placement, pauses)
                     : trial_view(trial.samples, split[i], trial.placement, pauses);
    // Nothing reads this trial's split again, so its memory is released before the next trial's
    // view is built.
    split[i] = SplitTrial();
    const std::vector<std::uint8_t>& paleness = trial.view.in_air_paleness;
    // One trial with a paleness above 0 is enough to set the flag, because all trials share one
    // colour scale.
    hover_heights = hover_heights || std::any_of(paleness.begin(), paleness.end(), [](std::uint8_t p) { return p > 0; });
    if (settings.shows_strokes()) {
      // The cuts are where a drawn sample's stroke changes.
      const std::vector<std::uint32_t>& strokes = trial.strokes->drawn_stroke;
      // Starts at 1 to compare each sample with the one before: strokes 1, 1, 2, 2 give one cut,
      // at index 2. The strokes are read without a check, so they must have been measured before
      // this function runs.
      for (std::size_t k = 1; k < strokes.size(); ++k) {
        if (strokes[k] != strokes[k - 1]) trial.view.cuts.push_back(k);
      }
    }
    // Speeds in trajectory units (or mm): positions were scaled by the trial's factor. A trial
    // without a spiral fit (too few distinct positions) lies on its own spiral.
    values.push_back(colour_kind(by).values({.points = trial.samples,
                                             .stroke_starts = trial.view.stroke_starts,
                                             .units_to_engine = trial.placement.factor * units_per_length,
                                             .deviations = trial.spiral ? &trial.spiral->deviations : nullptr,
                                             .strokes = trial.strokes ? &trial.strokes->drawn_stroke : nullptr}));
    // The deviations come ready from the fit and are converted here: with 10 units per mm, a
    // deviation of 5 becomes 0.5.
    if (by == ColorBy::kDeviation && units_per_length != 1) {
      for (double& deviation : values.back()) deviation /= units_per_length;
    }
  }
  // An explicit colour range wins. Otherwise the first strip range whose signal the ink's colour
  // shows is taken, and later matches are passed over; with neither, colour_scale gets no range.
  std::optional<std::pair<double, double>> range = settings.color_range;
  for (const StripRange& fixed : settings.strip_ranges) {
    if (!range && colour_shows_strip_signal(by, fixed.signal)) range = std::pair{fixed.min, fixed.max};
  }
  // Made from the values of all trials together, so it has to wait for the end of the loop above.
  ColourScale scale = colour_scale(by, values, range, settings.black_pressure);
  scale.hover_heights = hover_heights && settings.in_air;
  scale.unit = unit_in_millimetres(scale.unit, settings.measuring.units_per_mm.has_value());
  // A strip panel of the same signal spans this range too (strip_layout) and writes its numbers alike.
  for (const std::string& signal : settings.strip) scale.strip_labels = scale.strip_labels || colour_shows_strip_signal(by, signal);
  // The plain shading is kept where it is the picture asked for: pressure on its usual scale.
  if (by == ColorBy::kPressure && !settings.color_range) return scale;
  // A second pass over the kept values, since a level can only be found once the common scale is
  // known.
  for (std::size_t i = 0; i < trials.size(); ++i) {
    std::vector<std::uint8_t>& levels = trials[i].view.levels;
    levels.reserve(values[i].size());
    for (double value : values[i]) {
      // Stroke values count from 1 and stroke_level counts from 0, so value 3 asks for
      // stroke_level(2).
      levels.push_back(by == ColorBy::kStroke ? stroke_level(static_cast<std::size_t>(value) - 1)
                                              : scale_level(scale, value));
    }
  }
  return scale;
}

// The reference spiral of each trial and the stimulus image with each trial's placement of it.
void prepare_template_and_background(PreparedTrials& prepared, const MovieSettings& settings,
                                     const std::function<bool()>& stop_requested) {
  if (fits_spiral(settings)) {
    for (PreparedTrial& trial : prepared.trials) {
      trial.spiral = fit_trial_spiral(trial.samples, trial.placement, stop_requested);
    }
  }
  if (!settings.background) return;
  // The image is loaded once and shared, while each trial gets a placement of its own from the
  // factor and centre it was normalised with. The extent is read without a check, so it must be
  // set whenever a background is.
  prepared.background = std::make_shared<const StimulusImage>(*settings.background);
  for (PreparedTrial& trial : prepared.trials) {
    trial.background =
        stimulus_placement(*prepared.background, *settings.background_extent, trial.placement, settings.recordings);
  }
}

// The segments of the shown level in the ink's colours, their labels in the legend.
void prepare_segments(PreparedTrials& prepared, const std::vector<std::string>& sources,
                      const MovieSettings& settings) {
  ShownSegments shown;
  if (settings.segments) {
    shown = shown_segments(*settings.segments, settings.show_level, sources);
  } else {
    // No segments file: those of the recordings themselves.
    std::vector<const RecordedTrial*> recordings;
    // A trial without a recording still gets an entry, a null one, so that recordings[i] stays the
    // recording of trial i.
    for (const PreparedTrial& trial : prepared.trials) recordings.push_back(trial.recording ? &*trial.recording : nullptr);
    // The level is read without a check here, so it must be set whenever the segments come from
    // the recordings.
    shown = own_segments(*settings.show_level, recordings, sources);
  }
  for (std::string& warning : shown.warnings) prepared.load_warnings.push_back(std::move(warning));
  // There is a colour scale only with the research view. The swatch labels are made here because
  // the loop below moves each trial's segments out of `shown`.
  if (prepared.colour_scale) {
    prepared.colour_scale->unit = shown.level;
    prepared.colour_scale->swatch_labels = segment_swatch_labels(shown.of_trial);
  }
  prepared.segment_levels = shown.levels;
  prepared.shown_level = shown.level;
  for (std::size_t i = 0; i < prepared.trials.size(); ++i) {
    PreparedTrial& trial = prepared.trials[i];
    trial.segments = std::move(shown.of_trial[i]);
    trial.segment_tracks = std::move(shown.tracks_of_trial[i]);
    // Replaces levels that the research view may have set. Samples start at time 0 but segments
    // keep the recorded clock, hence the start: with a start of 2 s, a sample at 0.5 s lies at 2.5
    // s for the segments.
    trial.view.levels =
        segment_levels(trial.samples, trial.placement.start, trial.segments, settings.black_pressure);
  }
}

}  // namespace

Backdrop trial_backdrop(const PreparedTrials& trials, std::size_t trial, const MovieSettings& settings) {
  // Throws std::out_of_range for an index beyond the trials.
  const PreparedTrial& prepared = trials.trials.at(trial);
  Backdrop backdrop;
  if (prepared.background && trials.background) {
    backdrop.image = trials.background->surface();
    backdrop.placement = *prepared.background;
  }
  // A spiral may have been fitted for its deviations alone, so its line is handed on only when the
  // template is asked for.
  if (prepared.spiral && settings.reference_template == "spiral") backdrop.line = prepared.spiral->line;
  return backdrop;
}

PreparedTrials prepare_trials(LoadedTrials loaded, const MovieSettings& settings,
                              const std::function<bool()>& stop_requested) {
  PreparedTrials prepared;
  prepared.load_warnings = std::move(loaded.warnings);
  std::vector<SplitTrial> split;
  std::vector<TrialPoints> points;
  std::vector<std::string> sources;
  std::vector<std::vector<RecordedSample>> stroke_samples;  // with strokes: every sample of each trial
  points.reserve(loaded.trials.size());
  // Sized once and not resized afterwards, so the pointers to recordings that later steps collect
  // stay valid.
  prepared.trials.resize(loaded.trials.size());
  for (std::size_t i = 0; i < loaded.trials.size(); ++i) {
    LoadedTrial& read = loaded.trials[i];
    PreparedTrial& trial = prepared.trials[i];
    if (settings.research_view()) {
      // Has to happen on the points as read: they are moved away at the end of this pass, and
      // normalisation then drops the samples that are not drawn.
      split.push_back(split_loaded_trial(read.points, read.in_air.lifts));
      SplitTrial& air = split.back();
      if (!read.in_air.out_of_range.empty()) {
        // Loaded samples that are not drawn have no hover of their own.
        air.height.assign(air.in_air.size(), NAN);
        // Both lists are filled up to the present length of in_air, so this must come before the
        // rows are appended below. With 3 samples here and 2 rows, each list gets 3 fillers and
        // then the 2 values read, so that index 3 is the first row in all three.
        air.out_of_range.assign(air.in_air.size(), 0);
        air.height.insert(air.height.end(), read.in_air.height.begin(), read.in_air.height.end());
        air.out_of_range.insert(air.out_of_range.end(), read.in_air.out_of_range.begin(), read.in_air.out_of_range.end());
      }
      const TrialPoints& rows = read.in_air.in_air;
      air.in_air.insert(air.in_air.end(), rows.begin(), rows.end());
    }
    if (settings.wants_strokes()) {
      // A recording already holds all its samples in order; for other trials the drawn and in-air
      // samples are merged back. That needs both lists, so it comes before the one is cleared and
      // the other moved away.
      stroke_samples.push_back(read.recording ? read.recording->samples
                                              : measures::interleaved_samples(read.points, read.in_air));
    }
    read.in_air = TrialSamplesInAir();
    // Taken before the move and before normalisation, so it also counts the samples that will be
    // dropped.
    trial.points_loaded = read.points.size();
    trial.source = std::move(read.source);
    trial.reading = std::move(read.reading);
    trial.recording = std::move(read.recording);
    points.push_back(std::move(read.points));
    sources.push_back(trial.source);
  }
  // From here on, samples are in engine pixels with time from 0, and the placement is what leads
  // back to the values as read.
  NormalisedTrials normalised = normalise_trials(std::move(points), settings, sources);
  prepared.plot_area_size_pixels = normalised.plot_area_size_pixels;
  for (std::size_t i = 0; i < prepared.trials.size(); ++i) {
    prepared.trials[i].samples = std::move(normalised.trials[i]);
    prepared.trials[i].placement = normalised.placements[i];
  }
  // Goes ahead of the research view, which reads the deviations of the fitted spiral.
  prepare_template_and_background(prepared, settings, stop_requested);
  // Without strokes the list is empty and the loop does nothing. With them it must run before the
  // research view, which colours and cuts by the drawn strokes.
  for (std::size_t i = 0; i < stroke_samples.size(); ++i) {
    PreparedTrial& trial = prepared.trials[i];
    // A trial without a recording counts as having pressure.
    const bool has_pressure = !trial.recording || trial.recording->has_pressure;
    trial.strokes = trial_strokes(stroke_samples[i], has_pressure, trial.samples, trial.placement.start,
                                  settings.measuring, trial.recording ? &trial.recording->channels : nullptr);
    // Gets the very list the strokes were measured from, as annotation_samples throws when the two
    // differ in length. The list is released right after.
    if (settings.annotate) trial.annotation = annotation_samples(stroke_samples[i], trial.strokes->measured);
    stroke_samples[i] = {};
  }
  if (settings.research_view()) prepared.colour_scale = prepare_research_view(prepared.trials, std::move(split), settings);
  // Comes after the research view, since it overwrites that view's levels and relabels its colour
  // scale.
  if (settings.shows_segments()) prepare_segments(prepared, sources, settings);
  if (settings.annotate) {
    std::vector<const RecordedTrial*> recordings;
    for (const PreparedTrial& trial : prepared.trials) recordings.push_back(trial.recording ? &*trial.recording : nullptr);
    prepared.annotation = annotation_segments(settings, sources, recordings);
    // Copied and not moved, because the annotation keeps its own warnings too.
    for (const std::string& warning : prepared.annotation->warnings) prepared.load_warnings.push_back(warning);
  }
  for (PreparedTrial& trial : prepared.trials) {
    // Levels are still empty without a research view, or when it left the usual pressure scale to
    // the plain shading; segment levels set above are kept.
    if (trial.view.levels.empty()) trial.view.levels = plain_shades(trial.samples, settings.black_pressure);
  }
  if (!settings.strip.empty()) {
    // Comes last because the layout is given the prepared trials as a whole, with their strokes,
    // segments and colour scale in place.
    prepared.strip = strip_layout(prepared, settings, movie_width_pixels(prepared.plot_area_size_pixels, settings));
  }
  return prepared;
}

}  // namespace vovirido
