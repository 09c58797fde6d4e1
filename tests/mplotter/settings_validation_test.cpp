#include "settings/settings_validation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/api/movie_plotter.h"

namespace vovirido {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::nan("");

TEST(SettingLimits, AdmitFiniteValuesInTheirRangeOnly) {
  struct Case {
    const SettingLimit& limit;
    double value;
    bool admitted;
  };
  const Case cases[] = {
      {kPositiveSetting, 1e-300, true},     {kPositiveSetting, 0, false},       {kPositiveSetting, kInf, false},
      {kNotNegativeSetting, 0, true},       {kNotNegativeSetting, -0.0, true},  {kNotNegativeSetting, -1e-300, false},
      {kAnyFiniteSetting, -1e300, true},    {kAnyFiniteSetting, kNan, false},   {kAnyFiniteSetting, -kInf, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.limit.admits(c.value), c.admitted) << c.limit.description << " " << c.value;
}

// The engine and the command take each setting's limit from one table.
TEST(SettingLimits, EachSettingHasItsLimitAndTheEngineSaysSo) {
  EXPECT_EQ(&setting_limit("fps"), &kPositiveSetting);
  EXPECT_EQ(&setting_limit("inner_margin"), &kNotNegativeSetting);
  EXPECT_EQ(&setting_limit("inter_dataset_delay"), &kAnyFiniteSetting);
  EXPECT_THROW(setting_limit("frames"), std::out_of_range);

  const std::pair<MovieSettings, std::string> cases[] = {
      {{.fps = 0}, "Setting 'fps' must be greater than 0, got 0."},
      {{.fps = kNan}, "Setting 'fps' must be a finite number, got nan."},
      {{.h_margin = -0.5}, "Setting 'h_margin' must not be negative, got -0.5."},
      {{.end_of_dataset_delay = -kInf}, "Setting 'end_of_dataset_delay' must be a finite number, got -inf."},
      {{.plot_area_max_size = {5, 0}},
       "Setting 'plot_area_max_size' must have a finite width and height greater than 0, got (5, 0)."},
  };
  for (const auto& [settings, message] : cases) {
    try {
      validate_movie_settings(settings);
      ADD_FAILURE() << "accepted: " << message;
    } catch (const MoviePlotterError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  EXPECT_NO_THROW(validate_movie_settings({.end_of_dataset_delay = -1, .inter_dataset_delay = 0}));
}

// The research view is on when any of its parts is asked for, and only then: the in-air
// colour alone, or a setting of the plain movie, does not turn it on.
TEST(ResearchView, OnWhenAnyOfItsPartsIsAskedFor) {
  struct Case {
    const char* name;
    MovieSettings settings;
    bool research_view;
  };
  const Case cases[] = {
      {"defaults", {}, false},
      {"plain settings", {.fps = 30, .point_size = 9, .invert = true, .same_scale = true}, false},
      {"in-air colour alone", {.in_air_color = "#000000"}, false},
      {"in air", {.in_air = true}, true},
      {"pauses", {.pauses_ms = 150.0}, true},
      {"pen tip", {.pen_tip = true}, true},
      {"lines", {.lines = true}, true},
      {"colour by speed", {.color_by = ColorBy::kSpeed}, true},
      {"colormap", {.colormap = Colormap::kMagma}, true},
      {"colour range", {.color_range = std::pair(0.0, 1.0)}, true},
      {"legend", {.legend = true}, true},
      {"clock", {.clock = true}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.settings.research_view(), c.research_view) << c.name;
}

}  // namespace
}  // namespace vovirido
