#include "frontends/cli/command_options.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/number_text.h"
#include "engine/video/movie_formats.h"
#include "settings/settings_table.h"
#include "readers/import_options.h"
#include "base/version.h"

namespace vovirido::cli {
namespace {

// A validator for a number setting within the engine's limit for it. CLI11's own range
// validators let "nan" through; these reject every non-finite value.
CLI::Validator within(const SettingLimit& limit) {
  return CLI::Validator(
      [&limit](std::string& text) -> std::string {
        double value = 0;
        if (!CLI::detail::lexical_cast(text, value)) return "Value " + text + " is not a number";
        if (!limit.admits(value)) return "Value " + text + " is not " + std::string(limit.description);
        return {};
      },
      "");
}

}  // namespace

const CLI::Validator kPositive = within(kPositiveSetting);

namespace {

// A shell glob after -o, such as "-o p01/*.csv", must not turn a trial file into a movie;
// the output's extension picks the movie's format.
const CLI::Validator kMovieFileName(
    [](std::string& path) -> std::string {
      return has_movie_extension(path) ? std::string() : unsupported_movie_format_message(path);
    },
    "");

// The help text opens with kUsageLine, in the description; CLI11's own usage line would be a
// second, different one.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App*, std::string) const override { return {}; }
};

}  // namespace

namespace {

// A validator that accepts what `parse` reads; its std::invalid_argument message is the reason.
template <class Parse>
CLI::Validator accepted_by(Parse parse) {
  return CLI::Validator(
      [parse](std::string& text) -> std::string {
        try {
          parse(text);
          return {};
        } catch (const std::invalid_argument& problem) {
          return problem.what();
        }
      },
      "");
}

// Adds a setting's option as its type asks; the table's order is the order in --help.
struct SettingOption {
  CLI::App& app;
  const SettingRow& row;
  MovieSettings& settings;
  ImportOptions* reading = nullptr;  // given: the reading rows fill this instead of settings.recordings
  measures::MeasureSettings* measuring = nullptr;  // given: the measuring rows fill this

  template <class T>
  T& of(SettingField<T> f) const {
    if (reading && f.reading) return reading->*f.reading;
    if (measuring && f.measuring) return f.of(*measuring);
    return f.of(settings);
  }

  std::string option() const { return std::string(row.option); }
  std::string help() const { return std::string(row.help); }
  CLI::Validator limit() const { return within(row.limit ? *row.limit : kAnyFiniteSetting); }
  CLI::Option* typed(CLI::Option* option) const {
    if (!row.choices.empty()) {
      option->type_name(choices_text(row.choices))
          ->check(CLI::IsMember(std::vector<std::string>(row.choices.begin(), row.choices.end())));
    }
    if (!row.type_name.empty()) option->type_name(std::string(row.type_name));
    return option;
  }
  // An enumeration's value from its name, which the option's check admitted.
  // Sets an enumeration from its name, which the option's check admitted. The function
  // outlives this visitor: it keeps only the static list of names.
  template <class Enum, class Value>
  static std::function<void(const std::string&)> choose(Value& value, std::span<const char* const> choices) {
    return [&value, choices](const std::string& name) {
      value = static_cast<Enum>(std::find(choices.begin(), choices.end(), name) - choices.begin());
    };
  }

  void operator()(SettingField<double> f) const {
    typed(app.add_option(option(), of(f), help()))->check(limit());
  }
  void operator()(SettingField<bool> f) const { app.add_flag(option(), of(f), help()); }
  void operator()(SettingField<std::string> f) const {
    const SettingRow& r = row;
    typed(app.add_option(option(), of(f), help()))
        ->check(CLI::Validator(
            [&r](std::string& text) -> std::string {
              return !r.text_check || r.text_check(text) ? std::string()
                                                         : "Value " + text + " is not " + std::string(r.text_form);
            },
            ""));
  }
  void operator()(SettingField<std::optional<double>> f) const {
    auto& value = of(f);
    typed(app.add_option_function<double>(option(), [&value](double number) { value = number; }, help()))
        ->check(limit());
  }
  void operator()(SettingField<std::pair<double, double>> f) const {
    typed(app.add_option(option(), of(f), help()))->check(limit());
  }
  void operator()(SettingField<std::optional<std::pair<double, double>>> f) const {
    auto& value = of(f);
    typed(app.add_option_function<std::vector<double>>(
              option(), [&value](const std::vector<double>& pair) { value = {{pair[0], pair[1]}}; }, help()))
        ->expected(2)
        ->check(limit());
  }
  template <class Enum>
    requires std::is_enum_v<Enum>
  void operator()(SettingField<Enum> f) const {
    auto& value = of(f);
    typed(app.add_option_function<std::string>(option(), choose<Enum>(value, row.choices), help()));
  }
  void operator()(SettingField<std::optional<TimeUnit>> f) const {
    auto& value = of(f);
    typed(app.add_option_function<std::string>(option(), choose<TimeUnit>(value, row.choices), help()));
  }
  void operator()(SettingField<std::optional<std::string>> f) const {
    auto& value = of(f);
    typed(app.add_option_function<std::string>(option(), [&value](const std::string& name) { value = name; }, help()));
  }
  void operator()(SettingField<std::optional<ColumnMapping>> f) const {
    auto& value = of(f);
    typed(app.add_option_function<std::string>(
              option(), [&value](const std::string& text) { value = parse_column_mapping(text); }, help()))
        ->check(accepted_by(parse_column_mapping));
  }
  void operator()(SettingField<char> f) const {
    auto& value = of(f);
    typed(app.add_option_function<std::string>(
              option(), [&value](const std::string& text) { value = parse_delimiter(text); }, help()))
        ->check(accepted_by(parse_delimiter));
  }
  void operator()(SettingField<std::vector<std::string>> f) const {
    auto& value = of(f);
    typed(app.add_option_function<std::vector<std::string>>(
              option(), [&value](const std::vector<std::string>& values) { value = values; }, help()))
        ->delimiter(',')
        // One argument, split at its commas: "1,2" gives two values, the next argument is a trial.
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->allow_extra_args(false);
  }
  // SIGNAL MIN MAX, repeatable: each time one more range; the engine checks them.
  void operator()(SettingField<std::vector<StripRange>> f) const {
    auto& value = of(f);
    typed(app.add_option_function<std::vector<std::string>>(
              option(),
              [&value](const std::vector<std::string>& words) {
                const auto number = [](const std::string& word) {
                  return parse_real(word).value_or(std::numeric_limits<double>::quiet_NaN());
                };
                for (std::size_t k = 0; k + 2 < words.size(); k += 3)
                  value.push_back({words[k], number(words[k + 1]), number(words[k + 2])});
              },
              help()))
        ->expected(3)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }
  void operator()(SettingField<int> f) const { typed(app.add_option(option(), of(f), help())); }
  void operator()(SettingField<std::optional<std::size_t>> f) const {
    auto& value = of(f);
    typed(app.add_option_function<std::size_t>(option(), [&value](std::size_t number) { value = number; }, help()))
        ->check(CLI::PositiveNumber);
  }
  void operator()(SettingField<std::optional<std::array<double, 4>>> f) const {
    auto& value = of(f);
    typed(app.add_option_function<std::vector<double>>(
              option(), [&value](const std::vector<double>& n) { value = {{n[0], n[1], n[2], n[3]}}; }, help()))
        ->expected(4);
  }
  // The titles come from the commands' own title options.
  void operator()(SettingField<std::optional<std::vector<std::string>>>) const {}
};

}  // namespace

void add_command_options(CLI::App& app, CommandOptions& options) {
  app.description(std::string(kUsageLine) +
                  "\n\nMakes one movie that replays the pen trajectories of the trial files, "
                  "one trial after another, in the order given.");
  app.formatter(std::make_shared<HelpFormatter>());
  app.option_defaults()->always_capture_default();
  app.set_version_flag("--version", version_text("vovirido-movie"), "Print the version and exit");

  app.add_option("-o,--output", options.output,
                 "The movie file to write; its extension picks the format: " + movie_extensions_text())
      ->required()
      ->type_name("OUT.mp4")
      ->check(kMovieFileName);
  app.add_option("trials", options.trial_files, "Point files (CSV), one per trial, in movie order")
      ->required()
      ->type_name("TRIAL.csv");

  add_picture_options(app, options.settings, options.title_format, options.no_titles, kMovieCommand);
  app.add_flag("-q,--quiet", options.quiet, "No progress bar and no closing line on standard output");
  app.add_option("--progress", options.progress,
                 "How progress shows on standard output: the text bar, or for programs one JSON line "
                 "{\"frame\": F, \"frames\": N, \"percent\": P} per change of the whole percentage and one at the end, "
                 "and no closing line")
      ->type_name("bar|json")
      ->check(CLI::IsMember({"bar", "json"}));
  app.add_flag("--dry-run", options.dry_run,
               "Load and check the trials, lay out the movie, print it as JSON and write no movie");
  // Not in the help: a study gives it to the movies it makes side by side.
  app.add_option("--encoder-threads", options.encoder_threads, "Threads of the encoder (0: its own choice)")
      ->check(CLI::NonNegativeNumber)
      ->group("");
}

// A UNIPEN file's segment is chosen by its label or by its number, not both.
static void exclude_each_other(CLI::App& app, const std::string& first, const std::string& second) {
  CLI::Option* a = app.get_option_no_throw(first);
  CLI::Option* b = app.get_option_no_throw(second);
  if (a && b) b->excludes(a);
}

void add_picture_options(CLI::App& app, MovieSettings& s, std::string& title_format, bool& no_titles,
                         SettingCommands command) {
  for (const SettingRow& row : settings_table()) {
    if ((row.commands & command) && !row.option.empty()) std::visit(SettingOption{app, row, s}, row.value);
  }
  exclude_each_other(app, "--segment-name", "--unipen-segment");
  // One colour mode at a time: --strokes is --color-by stroke.
  exclude_each_other(app, "--color-by", "--strokes");
  // The segments colour the ink too: neither with the strokes nor with another colour.
  exclude_each_other(app, "--strokes", "--segments");
  exclude_each_other(app, "--color-by", "--segments");
  app.add_option("--title-format", title_format,
                 "Title of each trial; {column} takes that column of the trials.csv beside the "
                 "trial file; empty: the file name without extension");
  app.add_flag("--no-titles", no_titles, "Draw the trials without titles");
}

void add_recording_options(CLI::App& app, ImportOptions& reading) {
  MovieSettings unused;  // holds nothing here: every reading row fills `reading`
  for (const SettingRow& row : settings_table()) {
    if (row.group == SettingGroup::kReading && !row.option.empty()) {
      std::visit(SettingOption{app, row, unused, &reading}, row.value);
    }
  }
  exclude_each_other(app, "--segment-name", "--unipen-segment");
}

void add_measuring_options(CLI::App& app, measures::MeasureSettings& measuring) {
  MovieSettings unused;  // holds nothing here: every measuring row fills `measuring`
  for (const SettingRow& row : settings_table()) {
    if ((row.commands & kMeasureCommand) && row.group == SettingGroup::kMeasuring && !row.option.empty()) {
      std::visit(SettingOption{app, row, unused, nullptr, &measuring}, row.value);
    }
  }
}

}  // namespace vovirido::cli
