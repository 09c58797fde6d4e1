// The settings table drives the commands' options: every row's option reaches its own setting,
// and the provenance record shows it under the row's name.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "frontends/cli/command_options.h"
#include "frontends/cli/figure_options.h"
#include "frontends/cli/measure_options.h"
#include "measures/measure_settings_check.h"
#include "settings/provenance.h"
#include "settings/settings_table.h"

namespace vovirido::cli_test {
namespace {

// A value other than the default, as the option's arguments.
struct OtherValue {
  const SettingRow& row;

  std::vector<std::string> operator()(SettingField<double>) const {
    return {row.limit && !row.limit->admits(7.5) ? "0.5" : "7.5"};  // a fraction's: 0.5
  }
  std::vector<std::string> operator()(SettingField<bool>) const { return {}; }
  std::vector<std::string> operator()(SettingField<std::string>) const {
    // The first of these words the row's check takes; each differs from every default.
    for (const char* word : {"#123456", "2x2", "end", "normalised", "start"}) {
      if (!row.text_check || row.text_check(word)) return {word};
    }
    ADD_FAILURE() << row.name << " takes none of the test's words: give it one here";
    return {};
  }
  std::vector<std::string> operator()(SettingField<std::optional<double>>) const { return {"250"}; }
  std::vector<std::string> operator()(SettingField<std::pair<double, double>>) const { return {"3", "2"}; }
  std::vector<std::string> operator()(SettingField<std::optional<std::pair<double, double>>>) const {
    return {"1", "2"};
  }
  template <class Choice>
  std::vector<std::string> operator()(SettingField<Choice>) const
    requires(std::is_enum_v<Choice> || std::is_same_v<Choice, std::optional<TimeUnit>> ||
             std::is_same_v<Choice, std::optional<std::string>>)
  {
    if (row.choices.empty()) return {"word"};
    return {row.choices.back()};
  }
  std::vector<std::string> operator()(SettingField<std::optional<ColumnMapping>>) const { return {"x=a,y=b"}; }
  std::vector<std::string> operator()(SettingField<char>) const { return {";"}; }
  std::vector<std::string> operator()(SettingField<int>) const { return {row.choices.back()}; }
  std::vector<std::string> operator()(SettingField<std::optional<std::size_t>>) const { return {"2"}; }
  std::vector<std::string> operator()(SettingField<std::vector<std::string>>) const {
    return {row.text_check ? "speed,jerk" : "2,3"};
  }
  std::vector<std::string> operator()(SettingField<std::vector<StripRange>>) const { return {"speed", "0", "300"}; }
  std::vector<std::string> operator()(SettingField<std::optional<std::vector<std::string>>>) const { return {}; }
  std::vector<std::string> operator()(SettingField<std::optional<std::array<double, 4>>>) const {
    return {"0", "10", "20", "-5"};
  }
};

nlohmann::ordered_json recorded(const nlohmann::ordered_json& record, const SettingRow& row) {
  if (row.group == SettingGroup::kReading) {
    // Some reading settings are recorded only when set.
    const nlohmann::ordered_json& recordings = record["recordings"];
    return recordings.contains(std::string(row.name)) ? recordings[std::string(row.name)] : nullptr;
  }
  if (row.group == SettingGroup::kResearchView) {
    // Some research view settings are recorded only when set.
    if (!record.contains("research_view") || !record["research_view"].contains(std::string(row.name))) return nullptr;
    return record["research_view"][std::string(row.name)];
  }
  // Settings recorded only when set are absent otherwise.
  return record.contains(std::string(row.name)) ? record[std::string(row.name)] : nullptr;
}

// Parses `arguments` with the command's options; gives the settings record.
template <class Options, class Add>
nlohmann::ordered_json parse_record(Add add, std::vector<std::string> arguments) {
  CLI::App app;
  Options options;
  add(app, options);
  arguments.insert(arguments.end(), {"-o", "out.mp4", "t.csv"});
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  app.parse(reversed);
  return settings_record(options.settings);
}

TEST(SettingOptionsTest, EveryOptionSetsItsOwnSettingAndNoOther) {
  for (const SettingRow& row : settings_table()) {
    // Measuring options belong to the measure command (MeasureOptionsSetTheirOwnSetting).
    if (row.option.empty() || !(row.commands & kBothCommands)) continue;
    // The research view is recorded once asked for: another of its parts asks in both runs.
    std::vector<std::string> arguments;
    if (row.group == SettingGroup::kResearchView) arguments.push_back(row.name == "clock" ? "--legend" : "--clock");
    const auto record = [&](const std::vector<std::string>& args) {
      return (row.commands & kMovieCommand) ? parse_record<cli::CommandOptions>(cli::add_command_options, args)
                                            : parse_record<cli::FigureOptions>(cli::add_figure_options, args);
    };
    const nlohmann::ordered_json before = record(arguments);
    arguments.emplace_back(row.option);
    const std::vector<std::string> values = std::visit(OtherValue{row}, row.value);
    arguments.insert(arguments.end(), values.begin(), values.end());
    const nlohmann::ordered_json after = record(arguments);

    EXPECT_NE(recorded(after, row), recorded(before, row)) << row.option;
    for (const SettingRow& other : settings_table()) {
      if (&other != &row && other.recorded) {  // measuring settings are in no movie record
        EXPECT_EQ(recorded(after, other), recorded(before, other)) << row.option << " changed " << other.name;
      }
    }
  }
}

TEST(SettingOptionsTest, NamesAreUniqueInEachFrontEnd) {
  // One option of a command, one keyword of a Python function: the picture functions take
  // every row but the measuring ones that are no picture option, measure() the measuring and
  // reading rows. The same option may mean different settings in different commands (--pauses).
  std::set<std::string_view> names;
  std::set<std::string_view> options[3], picture_keywords, measure_keywords;
  for (const SettingRow& row : settings_table()) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    for (unsigned command = 0; command < 3; ++command) {
      if (!row.option.empty() && (row.commands & (1u << command))) {
        EXPECT_TRUE(options[command].insert(row.option).second) << row.option;
      }
    }
    if (row.python_keyword().empty()) continue;
    const bool measuring = row.group == SettingGroup::kMeasuring;
    if (!measuring || (row.commands & kBothCommands)) {
      EXPECT_TRUE(picture_keywords.insert(row.python_keyword()).second) << row.name;
    }
    if (measuring || row.group == SettingGroup::kReading) {
      EXPECT_TRUE(measure_keywords.insert(row.python_keyword()).second) << row.name;
    }
  }
}

// A measuring setting's value as text, to see which ones an option changed.
struct MeasuringValue {
  const measures::MeasureSettings& settings;

  std::string operator()(SettingField<double> f) const { return std::to_string(f.of(settings)); }
  std::string operator()(SettingField<std::optional<double>> f) const {
    return f.of(settings) ? std::to_string(*f.of(settings)) : "none";
  }
  std::string operator()(SettingField<measures::Segmentation> f) const { return measures::to_string(f.of(settings)); }
  std::string operator()(SettingField<std::optional<std::string>> f) const { return f.of(settings).value_or("none"); }
  template <class Other>
  std::string operator()(SettingField<Other>) const {
    ADD_FAILURE() << "a measuring setting of a new type: give it a value here";
    return {};
  }
};

std::string measuring_value(const SettingRow& row, const measures::MeasureSettings& settings) {
  return std::visit(MeasuringValue{settings}, row.value);
}

TEST(SettingOptionsTest, MeasureOptionsSetTheirOwnSetting) {
  for (const SettingRow& row : settings_table()) {
    if (!(row.commands & kMeasureCommand)) continue;
    EXPECT_EQ(row.group, SettingGroup::kMeasuring) << row.name;
    CLI::App app;
    cli::MeasureOptions options;
    cli::add_measure_options(app, options);
    // 0.5 lies within every measuring number's range and is no default.
    const std::string value = row.choices.empty() ? "0.5" : row.choices.back();
    app.parse(std::vector<std::string>{"t.csv", "out.csv", "-o", value, std::string(row.option)});
    const measures::MeasureSettings defaults;
    for (const SettingRow& other : settings_table()) {
      if (other.group != SettingGroup::kMeasuring) continue;
      if (&other == &row) {
        EXPECT_NE(measuring_value(other, options.settings), measuring_value(other, defaults)) << row.option;
      } else {
        EXPECT_EQ(measuring_value(other, options.settings), measuring_value(other, defaults))
            << row.option << " changed " << other.name;
      }
    }
  }
}

// Out of range, an option is a usage error that names it, and its setting is checked by the
// same row wherever it is set (the measure run, Python).
TEST(SettingOptionsTest, MeasureOptionsRefuseValuesOutOfRange) {
  const struct {
    std::string option;
    std::string value;
    std::string message;  // of check_measure_settings
  } cases[] = {
      {"--units-per-mm", "0", "--units-per-mm must be a positive number, not 0"},
      {"--smooth", "-1", "--smooth must be 0 or more milliseconds, not -1"},
      {"--smooth", "nan", "--smooth must be 0 or more milliseconds, not nan"},
      {"--segment-threshold", "1.5", "--segment-threshold must be between 0 and 1, not 1.5"},
      {"--min-stroke", "-5", "--min-stroke must be 0 or more milliseconds, not -5"},
      {"--pauses", "inf", "--pauses must be 0 or more milliseconds, not inf"},
  };
  for (const auto& c : cases) {
    CLI::App app;
    cli::MeasureOptions options;
    cli::add_measure_options(app, options);
    EXPECT_THROW(app.parse(std::vector<std::string>{"t.csv", c.value, c.option, "out.csv", "-o"}),
                 CLI::ValidationError)
        << c.option << " " << c.value;

    MovieSettings settings;
    const SettingRow* row = nullptr;
    for (const SettingRow& r : settings_table()) {
      if (r.option == c.option && r.group == SettingGroup::kMeasuring) row = &r;
    }
    ASSERT_NE(row, nullptr) << c.option;
    const double number = c.value == "nan" ? std::nan("") : std::stod(c.value);
    if (const auto* field = std::get_if<SettingField<double>>(&row->value)) {
      field->of(settings.measuring) = number;
    } else {
      std::get<SettingField<std::optional<double>>>(row->value).of(settings.measuring) = number;
    }
    try {
      measures::check_measure_settings(settings.measuring);
      ADD_FAILURE() << c.option << " " << c.value << " passed";
    } catch (const measures::MeasureSettingsError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace vovirido::cli_test
