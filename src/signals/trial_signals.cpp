/*
 * Turns a trial's recorded samples into per-sample kinematic signals and a list of strokes. The
 * samples are copied into parallel vectors and split into pen-state runs, whose positions are
 * smoothed if asked, then differenced, and last cut into strokes where speed is low. Each stage
 * reads what the one before left in the same TrialSignals, so their order matters. The smoothing
 * window is worked out separately from the whole trial, so that a trial handled in parts is
 * smoothed alike throughout.
 */
#include "signals/trial_signals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "signals/savitzky_golay.h"
#include "readers/recording_reader.h"

namespace vovirido::measures {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The odd number of samples nearest to `seconds` at the trial's median sampling interval.
std::size_t window_samples(double seconds, const std::vector<double>& time) {
  const double step = median_positive_step(time);
  if (step <= 0) return 0;
  const double samples = seconds / step;
  // Rounds the half-width, not the window, so the result is odd: 6.4 samples give round(2.7) = 3
  // and so 7. Less than one sample gives 1.
  return 2 * static_cast<std::size_t>(std::max(0.0, std::round((samples - 1) / 2))) + 1;
}

// First differences within one run, as described in the header; `absolute_axes`: vx and vy
// as their absolute values.
void differentiate(TrialSignals& s, const Stroke& run, bool absolute_axes) {
  for (std::size_t i = run.begin + 1; i < run.end; ++i) {
    const double dt = clock_step(s.time[i - 1], s.time[i]);
    if (!(dt > 0)) continue;  // repeated (or backward) times: no derivative for this pair
    const double dx = s.x[i] - s.x[i - 1];
    const double dy = s.y[i] - s.y[i - 1];
    s.vx[i] = (absolute_axes ? std::abs(dx) : dx) / dt;
    s.vy[i] = (absolute_axes ? std::abs(dy) : dy) / dt;
    s.speed[i] = std::sqrt(dx * dx + dy * dy) / dt;
    // A pair skipped above leaves NaN at i, which also voids the acceleration at i + 1 and the
    // jerk at i + 1 and i + 2.
    if (i >= run.begin + 2) s.acceleration[i] = (s.speed[i] - s.speed[i - 1]) / dt;  // NaN propagates
    if (i >= run.begin + 3) s.jerk[i] = (s.acceleration[i] - s.acceleration[i - 1]) / dt;
  }
}

// Appends the runs of equal pen state to `runs`.
void add_pen_state_runs(std::span<const std::uint8_t> on_surface, std::vector<Stroke>& runs) {
  for (std::size_t i = 0; i < on_surface.size(); ++i) {
    // States 1, 1, 0 give the runs [0, 2) and [2, 3).
    if (i == 0 || on_surface[i] != on_surface[i - 1]) runs.push_back({i, i, on_surface[i] != 0});
    runs.back().end = i + 1;
  }
}

// handwriting-sample's stroke split ends each stroke where the next one begins, and the last
// one before the trial's last sample: that sample is in no stroke, and a last stroke of that
// one sample is none.
void leave_out_last_sample(std::vector<Stroke>& runs) {
  // Needs at least one run. The test itself shortens the run: [5, 9) becomes [5, 8), while [5, 6)
  // becomes empty and is removed.
  if (--runs.back().end == runs.back().begin) runs.pop_back();
}

}  // namespace

double clock_step(double earlier, double later) {
  const double step = later - earlier;
  const double milliseconds = std::round(step * 1000);
  // The allowance grows with the times: near 354642 s it is about 3e-10 s, so a step of
  // 0.0100000001 becomes 0.01 while 0.0105 stays.
  const double rounding = 4 * std::numeric_limits<double>::epsilon() * std::max(std::abs(earlier), std::abs(later));
  return std::abs(step - milliseconds / 1000) <= rounding ? milliseconds / 1000 : step;
}

std::vector<Stroke> pen_state_runs(std::span<const std::uint8_t> on_surface) {
  std::vector<Stroke> runs;
  add_pen_state_runs(on_surface, runs);
  return runs;
}

std::vector<Stroke> cut_at_speed_minima(const Stroke& run, std::span<const double> speed,
                                        std::span<const double> time, double threshold, double min_seconds) {
  double peak = 0;
  for (std::size_t i = run.begin; i < run.end; ++i) {
    if (speed[i] > peak) peak = speed[i];  // NaN compares false
  }
  // When no speed in the run is a number the peak stays 0, and as no speed is below 0, the run
  // stays whole.
  const double slow = threshold * peak;
  std::vector<Stroke> pieces{{run.begin, run.end, run.on_surface}};
  // A cut needs a neighbour on both sides; returning here also keeps run.end - 1 valid for an
  // empty run.
  if (run.size() < 3) return pieces;
  const double last_time = time[run.end - 1];
  for (std::size_t i = run.begin + 1; i + 1 < run.end; ++i) {
    // A minimum: lower than before, not higher than after (a flat bottom is cut at its start).
    const bool minimum = speed[i] < speed[i - 1] && speed[i] <= speed[i + 1] && speed[i] < slow;
    if (!minimum) continue;
    // Fetched anew for each cut, because push_back below may move the pieces and leave this
    // reference dangling.
    Stroke& current = pieces.back();
    // The first minimum that fits wins, not the deepest. With 0.1 s as the least duration and a
    // run from 0 to 0.5 s, minima at 0.05, 0.2, 0.25 and 0.45 s give one cut, at 0.2.
    if (time[i] - time[current.begin] < min_seconds || last_time - time[i] < min_seconds) continue;
    current.end = i + 1;  // the step into the cut ends this piece: the pieces' lengths add up
    pieces.push_back({i, run.end, run.on_surface});
  }
  return pieces;
}

std::size_t smoothing_window(std::span<const RecordedSample> samples, const MeasureSettings& settings) {
  if (!(settings.smooth_ms > 0)) return 0;
  std::vector<double> time(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) time[i] = samples[i].time;
  return window_samples(settings.smooth_ms / 1000, time);
}

void compute_signals(std::span<const RecordedSample> samples, bool has_pressure, const MeasureSettings& settings,
                     std::size_t window, TrialSignals& s, const SampleChannels* channels, std::size_t first,
                     bool ends_trial) {
  const std::size_t n = samples.size();
  const std::pair<const std::vector<double>*, std::vector<double>*> kept[] = {
      {channels ? &channels->height : nullptr, &s.height},
      {channels ? &channels->azimuth : nullptr, &s.azimuth},
      {channels ? &channels->altitude : nullptr, &s.altitude}};
  for (const auto& [from, to] : kept) {
    to->clear();
    // A channel too short for these samples is left empty as a whole, never partly filled.
    if (from && from->size() >= first + n) to->assign(from->begin() + first, from->begin() + first + n);
  }
  s.has_pressure = has_pressure;
  s.smoothing_window = 0;
  for (std::vector<double>* values : {&s.time, &s.x, &s.y, &s.pressure}) values->resize(n);
  s.on_surface.resize(n);
  const double scale = settings.units_per_mm ? 1 / *settings.units_per_mm : 1;
  for (std::size_t i = 0; i < n; ++i) {
    const RecordedSample& sample = samples[i];
    s.time[i] = sample.time;
    s.x[i] = sample.x * scale;
    s.y[i] = sample.y * scale;
    s.pressure[i] = has_pressure ? sample.pressure : kNone;
    s.on_surface[i] = sample.on_surface ? 1 : 0;
  }
  s.pen_runs.clear();
  add_pen_state_runs(s.on_surface, s.pen_runs);
  const bool like_reference = settings.like_handwriting_features();
  // Done before smoothing and differencing, so the sample left out keeps its unsmoothed position,
  // has no derivatives and does not affect its neighbours.
  if (like_reference && ends_trial && n > 0) leave_out_last_sample(s.pen_runs);

  if (settings.smooth_ms > 0) {
    s.smoothing_window = window;
    // Smoothing run by run keeps positions from before a pen lift or landing out of those after
    // it.
    for (const Stroke& run : s.pen_runs) {
      savitzky_golay_smooth(std::span(s.x).subspan(run.begin, run.size()), window);
      savitzky_golay_smooth(std::span(s.y).subspan(run.begin, run.size()), window);
    }
  }

  // Overwrites all values, since differentiate writes only where a derivative exists and a reused
  // `s` would otherwise show an earlier part's numbers.
  for (std::vector<double>* signal : {&s.speed, &s.vx, &s.vy, &s.acceleration, &s.jerk}) signal->assign(n, kNone);
  for (const Stroke& run : s.pen_runs) differentiate(s, run, like_reference);

  s.strokes.clear();
  for (const Stroke& run : s.pen_runs) {
    if (run.on_surface && settings.segment == Segmentation::kSpeedMinima) {
      const std::vector<Stroke> pieces =
          cut_at_speed_minima(run, s.speed, s.time, settings.segment_threshold, settings.min_stroke_ms / 1000);
      s.strokes.insert(s.strokes.end(), pieces.begin(), pieces.end());
    } else {
      s.strokes.push_back(run);
    }
  }
  s.stroke.resize(n);
  // Strokes cover every sample except possibly the last, so this is the only index the fill below
  // can miss.
  if (n > 0 && (s.strokes.empty() || s.strokes.back().end < n)) s.stroke[n - 1] = kNoStroke;
  // Ascending order matters: pieces [0, 5) and [4, 10) share sample 4, and the later fill gives it
  // to the second.
  for (std::size_t k = 0; k < s.strokes.size(); ++k) {
    std::fill(s.stroke.begin() + static_cast<std::ptrdiff_t>(s.strokes[k].begin),
              s.stroke.begin() + static_cast<std::ptrdiff_t>(s.strokes[k].end), static_cast<std::uint32_t>(k));
  }
}

TrialSignals compute_signals(std::span<const RecordedSample> samples, bool has_pressure,
                             const MeasureSettings& settings, const SampleChannels* channels) {
  TrialSignals signals;
  compute_signals(samples, has_pressure, settings, smoothing_window(samples, settings), signals, channels);
  return signals;
}

}  // namespace vovirido::measures
