#pragma once
// The kinematic signals of one trial, worked out once per trial: for each sample its pen
// state, stroke, speed, velocity, acceleration and jerk, beside its position and pressure.
//
// Derivatives are first differences over consecutive samples of one pen-state run, divided by
// the time step: speed_i = |p_i - p_(i-1)| / (t_i - t_(i-1)), acceleration_i = (speed_i -
// speed_(i-1)) / (t_i - t_(i-1)), jerk likewise from acceleration. A run's first sample has no
// speed, its second no acceleration, its third no jerk. With MeasureSettings::like, vx and vy
// are absolute values, as handwriting-features gives them. A time step of 0 gives no derivative
// for its pair (and none for the higher derivatives that need it) rather than an infinity.
// A time step within the times' rounding of a whole number of milliseconds is taken as that
// number: the recording's clock, which the times in seconds hold only to their last bits.
// A missing value is NaN here and an empty cell in every table.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "signals/measure_settings.h"
#include "readers/recorded_trial.h"

namespace vovirido::measures {

// A stroke: the samples [begin, end) of the trial.
struct Stroke {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool on_surface = true;
  std::size_t size() const { return end - begin; }
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// TrialSignals::stroke of a sample in no stroke (the last one, as handwriting-features splits).
inline constexpr std::uint32_t kNoStroke = 0xffffffff;

struct TrialSignals {
  // Per sample, in recording order. Positions in millimetres when units_per_mm is given,
  // smoothed when asked; times in seconds.
  std::vector<double> time, x, y, pressure;
  std::vector<std::uint8_t> on_surface;  // 1: on the surface, 0: in the air
  std::vector<std::uint32_t> stroke;     // index into `strokes`, or kNoStroke
  std::vector<double> speed, vx, vy, acceleration, jerk;  // NaN: none
  // The channels the recording keeps (SampleChannels), as recorded; empty: not recorded.
  std::vector<double> height, azimuth, altitude;
  bool has_pressure = true;              // false: the recording holds no pressure
  std::size_t smoothing_window = 0;      // samples of the Savitzky-Golay window; 0: not smoothed

  // Pen-state runs: the strokes as they were written, alternating surface and air. With
  // MeasureSettings::like, the last run leaves out the trial's last sample, as handwriting-features does.
  std::vector<Stroke> pen_runs;
  // The strokes measured: the pen runs, with on-surface runs cut further at slow speed
  // minima under Segmentation::kSpeedMinima (the pieces of a run share their cut samples).
  std::vector<Stroke> strokes;

  std::size_t size() const { return time.size(); }
};

// The time from `earlier` to `later` (seconds) on the recording's clock. Clocks tick in whole
// milliseconds, but times kept in seconds (as large as 354642.41 on a device's clock) carry
// rounding in their last bits, which a plain difference keeps: a difference within that
// rounding of a whole number of milliseconds is that number, so that the derivatives of
// integer positions on a millisecond clock are exact. Other differences are left as they are.
double clock_step(double earlier, double later);

// The runs of equal pen state, in order.
std::vector<Stroke> pen_state_runs(std::span<const std::uint8_t> on_surface);

// Cuts one on-surface run [run.begin, run.end) at the samples where speed has a local minimum
// below `threshold` times the run's peak speed; each piece lasts at least `min_seconds`
// (cuts are taken from the start of the run onwards). The sample at a cut ends one piece and
// starts the next, so that the pieces' lengths and durations add up to the run's; in
// `TrialSignals::stroke` it is the later piece's.
std::vector<Stroke> cut_at_speed_minima(const Stroke& run, std::span<const double> speed,
                                        std::span<const double> time, double threshold, double min_seconds);

// Works out the signals. `samples` must not be empty; `channels`, when given, are the
// recording's, of which the values of `samples` are taken beside them.
TrialSignals compute_signals(std::span<const RecordedSample> samples, bool has_pressure,
                             const MeasureSettings& settings, const SampleChannels* channels = nullptr);

// The Savitzky-Golay window, in samples, of settings.smooth_ms at the trial's median
// sampling interval; 0 when not smoothing (or the times do not advance).
std::size_t smoothing_window(std::span<const RecordedSample> samples, const MeasureSettings& settings);

// The same signals of some of a trial's samples (whole pen runs of it), smoothed over the
// trial's `window`, into `signals`, whose storage is reused. `channels` as above, the samples
// starting at `first` of them; `ends_trial`: they end with the trial's last sample.
void compute_signals(std::span<const RecordedSample> samples, bool has_pressure, const MeasureSettings& settings,
                     std::size_t window, TrialSignals& measured, const SampleChannels* channels = nullptr,
                     std::size_t first = 0, bool ends_trial = true);

// The end of the part that begins at sample `begin`: a few thousand samples on, at the end of
// the pen run it reaches.
inline std::size_t signal_part_end(std::span<const RecordedSample> samples, std::size_t begin) {
  // Parts of a few thousand samples stay in the cache and are reused.
  constexpr std::size_t kPartSamples = 4096;
  std::size_t end = std::min(samples.size(), begin + kPartSamples);
  while (end < samples.size() && samples[end].on_surface == samples[end - 1].on_surface) ++end;
  return end;
}

// Calls use(part, first_sample) with the signals of consecutive parts of the samples, a few
// thousand each, so that a long trial's signals are never held whole. A part ends where a pen
// run does: derivatives, smoothing and cuts never cross one, so each part's signals are the
// whole trial's over its samples (its strokes numbered from 0 within the part).
template <class Use>
void for_each_signal_part(std::span<const RecordedSample> samples, bool has_pressure, const MeasureSettings& settings,
                          std::size_t window, Use&& use) {
  TrialSignals part;
  for (std::size_t begin = 0; begin < samples.size();) {
    const std::size_t end = signal_part_end(samples, begin);
    compute_signals(samples.subspan(begin, end - begin), has_pressure, settings, window, part, nullptr, 0,
                    end == samples.size());
    use(static_cast<const TrialSignals&>(part), begin);
    begin = end;
  }
}

}  // namespace vovirido::measures
