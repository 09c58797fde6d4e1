/*
 * Checks settings against the rows of the settings table and throws MoviePlotterError at the first
 * value refused. For each row, std::visit picks the Check overload by the type of the row's field;
 * the overload reads the value out of MovieSettings and leaves the message to fail. Rules that
 * span several settings sit in check_comparison_settings, which validate_movie_settings does not
 * call, so a caller that needs both must run both.
 */
#include "settings/settings_validation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "base/number_text.h"
#include "base/engine_errors.h"
#include "settings/settings_table.h"
#include "signals/strip_signals.h"

namespace vovirido {
namespace {

[[noreturn]] void fail(std::string_view name, std::string_view requirement, const std::string& got) {
  throw MoviePlotterError("Setting '" + std::string(name) + "' " + std::string(requirement) + ", got " + got + ".");
}

std::string pair_text(const std::pair<double, double>& pair) {
  return "(" + shortest_text(pair.first) + ", " + shortest_text(pair.second) + ")";
}

// Checks one setting's value against its row.
struct Check {
  const SettingRow& row;
  const MovieSettings& settings;

  // Finiteness comes first because a limit's accepts is written for finite values:
  // kPositiveSetting's v > 0 would let infinity through.
  void number(double value) const {
    if (!std::isfinite(value)) fail(row.name, kAnyFiniteSetting.requirement, shortest_text(value));
    if (row.limit && !row.limit->accepts(value)) fail(row.name, row.limit->requirement, shortest_text(value));
  }
  void operator()(SettingField<double> f) const { number(f.of(settings)); }
  // An unset optional passes, whatever the row's limit.
  void operator()(SettingField<std::optional<double>> f) const {
    if (f.of(settings)) number(*f.of(settings));
  }
  // A pair of sizes: each within the limit.
  void operator()(SettingField<std::pair<double, double>> f) const {
    const auto& pair = f.of(settings);
    // Without a limit the two numbers need only be finite. The message takes the row's words and
    // shows both numbers: under kPositiveSetting, (640, 0) is refused for its second number and
    // reported whole.
    const SettingLimit& limit = row.limit ? *row.limit : kAnyFiniteSetting;
    if (!limit.admits(pair.first) || !limit.admits(pair.second)) fail(row.name, row.requirement, pair_text(pair));
  }
  // A range: two finite numbers, the first below the second.
  void operator()(SettingField<std::optional<std::pair<double, double>>> f) const {
    const auto& range = f.of(settings);
    // Infinity needs its own test, since (0, inf) is in order. Equal ends are refused: (2, 2)
    // spans nothing.
    if (range && !(std::isfinite(range->first) && std::isfinite(range->second) && range->first < range->second))
      fail(row.name, row.requirement, pair_text(*range));
  }
  // The image's corners: finite, with a width and a height.
  void operator()(SettingField<std::optional<std::array<double, 4>>> f) const {
    const auto& corners = f.of(settings);
    if (!corners) return;
    const auto [x0, y0, x1, y1] = *corners;
    const bool finite = std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    // Corners may run in either direction, so x0 > x1 passes; only equal ones fail, as in (0, 0,
    // 10, 0), which has no height.
    if (!(finite && x0 != x1 && y0 != y1)) {
      fail(row.name, row.requirement,
           "(" + shortest_text(x0) + ", " + shortest_text(y0) + ", " + shortest_text(x1) + ", " + shortest_text(y1) + ")");
    }
  }
  // A text of a list of choices: one of them.
  void operator()(SettingField<std::optional<std::string>> f) const {
    const auto& text = f.of(settings);
    // A row without choices takes any text here; text_check is not consulted for an optional text.
    if (!text || row.choices.empty()) return;
    if (std::find(row.choices.begin(), row.choices.end(), *text) == row.choices.end())
      fail(row.name, "must be one of " + choices_text(row.choices, ", "), "\"" + *text + "\"");
  }
  void operator()(SettingField<std::string> f) const {
    const std::string& text = f.of(settings);
    // An empty text goes to text_check like any other, so the row's check decides whether it may
    // be empty.
    if (row.text_check && !row.text_check(text)) fail(row.name, "must be " + std::string(row.text_form), "\"" + text + "\"");
  }
  // A list of texts: each of the form.
  void operator()(SettingField<std::vector<std::string>> f) const {
    // An empty list passes; otherwise the first text refused ends the check and is the one quoted.
    for (const std::string& text : f.of(settings)) {
      if (row.text_check && !row.text_check(text))
        fail(row.name, "must be " + std::string(row.text_form), "\"" + text + "\"");
    }
  }
  // Ranges of named signals: a known name, two finite numbers, the first below the second.
  void operator()(SettingField<std::vector<StripRange>> f) const {
    for (const StripRange& range : f.of(settings)) {
      // The name is tested before the numbers, but either failure gives the same message, with the
      // signal and both ends.
      if (!is_strip_signal(range.signal) || !(std::isfinite(range.min) && std::isfinite(range.max) && range.min < range.max))
        fail(row.name, row.requirement, range.signal + " " + shortest_text(range.min) + " " + shortest_text(range.max));
    }
  }
  // Choices hold a name of the list by their type; the rest take any value.
  template <class Other>
  void operator()(SettingField<Other>) const {}
};

}  // namespace

bool SettingLimit::admits(double value) const { return std::isfinite(value) && accepts(value); }

const SettingLimit& setting_limit(std::string_view name) {
  for (const SettingRow& row : settings_table()) {
    // A row that has the name but no limit is passed over, so asking for it ends in the same
    // exception as an unknown name.
    if (row.name == name && row.limit) return *row.limit;
  }
  throw std::out_of_range("No limit for setting '" + std::string(name) + "'");
}

void validate_movie_settings(const MovieSettings& settings) {
  // Reading options are checked as the files are read.
  for (const SettingRow& row : settings_table()) {
    // Measuring rows are visited too, their values read from settings.measuring. Rows are taken in
    // table order, which decides the setting named when several are wrong.
    if (row.group != SettingGroup::kReading) std::visit(Check{row, settings}, row.value);
  }
}

void check_comparison_settings(const MovieSettings& settings) {
  // A default-built copy stands for "not asked for", so a setting given explicitly at its default
  // value is never refused below.
  const MovieSettings plain;
  if (!settings.comparing()) {
    // With both set, align is the one reported, as it stands first.
    for (const auto& [name, asked] : {std::pair{"align", settings.align != plain.align},
                                      std::pair{"comparison_time", settings.comparison_time != plain.comparison_time}}) {
      if (asked)
        throw MoviePlotterError(std::string("Setting '") + name +
                                "' applies to trials played together: ask for side by side or overlaid.");
    }
  }
  if (!settings.overlay && settings.overlay_align != plain.overlay_align)
    throw MoviePlotterError("Setting 'overlay_align' applies to overlaid trials only.");
  if (settings.overlay && !settings.strip.empty())
    throw MoviePlotterError("Settings 'strip' and 'overlay' do not go together: a strip shows one trial's "
                            "signals under its picture, and overlaid trials share one picture. Side by side, "
                            "each cell has a strip of its own.");
  // Any one of the three is enough: a legend, an ink colour other than the default kind, or
  // another colormap.
  if (settings.overlay && (settings.legend || settings.ink_colour_by() != plain.color_by || settings.colormap != plain.colormap))
    throw MoviePlotterError("Overlaid trials are coloured one colour each, which names them: they take no colour "
                            "scale (color_by, colormap, legend, strokes).");
}

}  // namespace vovirido
