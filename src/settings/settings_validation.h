#pragma once
// Limits of the engine's settings, checked once at construction so that a bad value fails
// with a message naming it instead of producing an empty, endless or broken movie. The
// command's option validators take their limits from here too.

#include <string_view>

#include "settings/movie_settings.h"

namespace vovirido {

// A range a number setting must lie in; every range holds finite numbers only.
struct SettingLimit {
  bool (*accepts)(double);        // for a finite value
  std::string_view requirement;   // the engine's words: "Setting 'fps' must be greater than 0, ..."
  std::string_view description;   // the command's words: "Value 0 is not a finite number greater than 0"
  bool admits(double value) const;
};

inline constexpr SettingLimit kAnyFiniteSetting{[](double) { return true; }, "must be a finite number",
                                                "a finite number"};
inline constexpr SettingLimit kPositiveSetting{[](double v) { return v > 0; }, "must be greater than 0",
                                               "a finite number greater than 0"};
inline constexpr SettingLimit kNotNegativeSetting{[](double v) { return v >= 0; }, "must not be negative",
                                                  "a finite number of 0 or more"};
inline constexpr SettingLimit kFractionSetting{[](double v) { return v >= 0 && v <= 1; }, "must be from 0 to 1",
                                               "a finite number from 0 to 1"};

// The limit of each number setting, by the setting's name in MovieSettings; plot_area_max_size
// holds two numbers, each greater than 0. Throws std::out_of_range for another name.
const SettingLimit& setting_limit(std::string_view name);

// Throws MoviePlotterError naming the first setting out of its range.
void validate_movie_settings(const MovieSettings& settings);

// Throws MoviePlotterError for a comparison setting that cannot apply: aligning or timing
// trials that are not compared, a colour legend on overlaid trials (their colours name them).
void check_comparison_settings(const MovieSettings& settings);

}  // namespace vovirido
