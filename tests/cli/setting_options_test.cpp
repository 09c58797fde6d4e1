// The settings table drives the commands' options: every row's option reaches its own setting,
// and the provenance record shows it under the row's name.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "cli/command_options.h"
#include "cli/figure_options.h"
#include "plotter/mplotter/provenance.h"
#include "plotter/mplotter/settings_table.h"

namespace vovirido::cli_test {
namespace {

// A value other than the default, as the option's arguments.
struct OtherValue {
  const SettingRow& row;

  std::vector<std::string> operator()(SettingField<double>) const { return {"7.5"}; }
  std::vector<std::string> operator()(SettingField<bool>) const { return {}; }
  std::vector<std::string> operator()(SettingField<std::string>) const { return {"#123456"}; }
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
};

nlohmann::ordered_json recorded(const nlohmann::ordered_json& record, const SettingRow& row) {
  if (row.group == SettingGroup::kReading) {
    // Some reading settings are recorded only when set.
    const nlohmann::ordered_json& recordings = record["recordings"];
    return recordings.contains(std::string(row.name)) ? recordings[std::string(row.name)] : nullptr;
  }
  if (row.group == SettingGroup::kResearchView) {
    return record.contains("research_view") ? record["research_view"][std::string(row.name)] : nullptr;
  }
  return record[std::string(row.name)];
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
    if (row.option.empty()) continue;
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
      if (&other != &row) {
        EXPECT_EQ(recorded(after, other), recorded(before, other)) << row.option << " changed " << other.name;
      }
    }
  }
}

TEST(SettingOptionsTest, NamesAreUniqueInEachFrontEnd) {
  std::set<std::string_view> names, options, keywords;
  for (const SettingRow& row : settings_table()) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    if (!row.option.empty()) {
      EXPECT_TRUE(options.insert(row.option).second) << row.option;
    }
    if (!row.python_keyword().empty()) {
      EXPECT_TRUE(keywords.insert(row.python_keyword()).second) << row.name;
    }
  }
}

}  // namespace
}  // namespace vovirido::cli_test
