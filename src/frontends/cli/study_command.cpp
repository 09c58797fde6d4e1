#include "frontends/cli/study_command.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "frontends/cli/command_observer.h"
#include "frontends/cli/movie_command.h"
#include "frontends/cli/picture_options.h"
#include "frontends/cli/shard.h"
#include "frontends/cli/study_json_progress.h"
#include "frontends/cli/study_plan.h"
#include "frontends/cli/study_progress.h"
#include "frontends/cli/study_runner.h"
#include "base/number_text.h"
#include "base/text_edits.h"
#include "base/usable_cores.h"
#include "titles/trial_titles.h"
#include "settings/provenance.h"
#include "base/engine_errors.h"
#include "engine/look/picture_style.h"
#include "engine/video/provenance_reading.h"

namespace vovirido::cli {
namespace {

// Options of a single run that a row cannot set: the study's own choice for every row.
const std::set<std::string> kStudyWide{"output", "quiet", "dry-run", "progress", "help", "version", "encoder-threads"};

// A single run's command line, as each row's child gets it; parsing it checks a row's values
// exactly as the child will.
struct RowCommand {
  CommandOptions options;
  CLI::App app;
  RowCommand() { add_command_options(app, options); }
};

std::string long_name(const CLI::Option& option) {
  return option.get_lnames().empty() ? std::string() : option.get_lnames().front();
}

// Whether an option takes several values at once, such as W H.
bool takes_several_values(const CLI::Option& option) { return option.get_items_expected_min() > 1; }

// The arguments that give `option` the values `values`, one option token for all.
void add_option_arguments(const CLI::Option& option, const std::vector<std::string>& values,
                          std::vector<std::string>& arguments) {
  const std::string name = "--" + long_name(option);
  if (takes_several_values(option)) {
    arguments.push_back(name);
    arguments.insert(arguments.end(), values.begin(), values.end());
    return;
  }
  std::string joined;
  for (const std::string& value : values) {
    joined += (joined.empty() ? "" : std::string(1, option.get_delimiter() ? option.get_delimiter() : ',')) + value;
  }
  if (joined.empty()) {
    arguments.insert(arguments.end(), {name, ""});  // "--name=" would take the next argument
  } else {
    arguments.push_back(name + "=" + joined);  // a value such as "-1" stays a value
  }
}

// A cell's values: the whole cell for an option of one value; for an option of several,
// exactly as many words as it takes, each a value and not an option. Throws
// std::invalid_argument saying what else the cell holds.
std::vector<std::string> cell_values(const CLI::Option& option, const std::string& cell) {
  const std::string name = "--" + long_name(option);
  for (const char c : cell) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      throw std::invalid_argument(name + ": the cell holds a control character, which no value has");
    }
  }
  if (const char delimiter = option.get_delimiter(); delimiter && !takes_several_values(option)) {
    // A list, such as strip's: its values separated by spaces, as in every cell of several
    // values, or by the delimiter, as on the command line.
    std::string spaced = cell;
    std::replace(spaced.begin(), spaced.end(), delimiter, ' ');
    std::vector<std::string> values;
    std::istringstream words(spaced);
    for (std::string word; words >> word;) values.push_back(word);
    return values;
  }
  if (!takes_several_values(option)) return {cell};
  std::vector<std::string> values;
  std::istringstream words(cell);
  for (std::string word; words >> word;) values.push_back(word);
  const auto wanted = static_cast<std::size_t>(option.get_items_expected_min());
  if (values.size() != wanted) {
    throw std::invalid_argument(name + " takes " + std::to_string(wanted) + " values separated by spaces, not " +
                                std::to_string(values.size()) + ": \"" + cell + "\"");
  }
  for (const std::string& value : values) {
    // After the option's name, a word starting with '-' could be read as another option.
    if (value.starts_with('-') && !parse_real(value)) {
      throw std::invalid_argument(name + ": \"" + value + "\" is not one of its values");
    }
  }
  return values;
}

// The arguments of one row, and the values each option given must end up with.
struct RowArguments {
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::vector<std::string>>> expected;  // option name -> values
};

// The row's command line after the program: the command line's options (but the study's),
// each replaced by the row's cell where it has one, then the output and the trial files.
// Throws std::invalid_argument for a cell that holds something other than its values.
RowArguments row_arguments(const CLI::App& command_line, const CLI::App& row_app, const StudyRow& row) {
  RowArguments built;
  std::set<std::string> from_row;
  for (const auto& [column, cell] : row.options) from_row.insert(column);
  for (const CLI::Option* option : command_line.get_options()) {
    const std::string name = long_name(*option);
    if (option->count() == 0 || option->get_positional() || name.empty() || kStudyWide.contains(name) ||
        from_row.contains(name) || !row_app.get_option_no_throw("--" + name)) {
      continue;
    }
    add_option_arguments(*option, option->results(), built.arguments);
  }
  for (const auto& [column, cell] : row.options) {
    const CLI::Option& option = *row_app.get_option_no_throw("--" + column);
    std::vector<std::string> values = cell_values(option, cell);
    add_option_arguments(option, values, built.arguments);
    built.expected.emplace_back(column, std::move(values));
  }
  built.arguments.push_back("--output=" + row.output);
  built.arguments.push_back("--");
  built.arguments.insert(built.arguments.end(), row.trial_files.begin(), row.trial_files.end());
  return built;
}

// Whether the parsed row reads every cell, the output and the trial files as given: a value
// read as an option, or an option as a trial file, would change one of them.
std::optional<std::string> misread_argument(const CLI::App& row_app, const CommandOptions& parsed,
                                            const RowArguments& built, const StudyRow& row) {
  for (const auto& [name, values] : built.expected) {
    const CLI::Option* option = row_app.get_option_no_throw("--" + name);
    // An option with a delimiter splits its one value into several results.
    const std::string delimiter(1, option && option->get_delimiter() ? option->get_delimiter() : ',');
    const auto joined = [&delimiter](const std::vector<std::string>& parts) {
      std::string text;
      for (const std::string& part : parts) text += (text.empty() ? "" : delimiter) + part;
      return text;
    };
    if (!option || joined(option->results()) != joined(values)) {
      return "--" + name + ": the cell is not read as its own value";
    }
  }
  if (parsed.output != row.output || parsed.trial_files != row.trial_files) {
    return "the options change the output or the trial files";
  }
  return std::nullopt;
}

std::optional<std::string> column_problem(const CLI::App& row_app, std::string_view column) {
  const std::string name(column);
  if (name.empty()) return "a column without a name";
  if (kStudyWide.contains(name)) return "--" + name + " is the same for every row: give it on the command line";
  const CLI::Option* option = row_app.get_option_no_throw("--" + name);
  if (!option || option->get_positional() || long_name(*option) != name) return "no option --" + name;
  return std::nullopt;
}

std::string this_program() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("Cannot find the program itself to start its movies: " + error.message());
  return self.string();
}

struct PlannedMovie {
  const StudyRow* row;
  std::vector<std::string> arguments;
  bool up_to_date = false;
};

// A study writes into folders of its own making, such as movies/P01/: the folders of the
// movies to make are made before any movie starts.
void create_output_folders(const std::vector<PlannedMovie>& movies, StudyPlan& plan) {
  for (const PlannedMovie& movie : movies) {
    if (movie.up_to_date) continue;
    const std::filesystem::path folder = std::filesystem::path(movie.row->output).parent_path();
    std::error_code error;
    if (folder.empty() || std::filesystem::is_directory(folder, error)) continue;
    std::filesystem::create_directories(folder, error);
    if (error) {
      plan.add_problem(movie.row->place, movie.row->origin + ": cannot make the folder \"" + folder.string() +
                                             "\" of the output: " + error.message());
    }
  }
}

void report_failures(const std::vector<StudyFailure>& failures, std::ostream& err) {
  for (const StudyFailure& failure : failures) {
    err << "Failed: row " << failure.row->number << " (" << escaped_controls(failure.row->origin) << "), "
        << escaped_controls(failure.row->output) << ": " << escaped_controls(failure.message) << '\n';
  }
  err.flush();
}

bool is_up_to_date(const CommandOptions& options) {
  const std::optional<nlohmann::ordered_json> stored = stored_movie_provenance(options.output);
  if (!stored) return false;
  try {
    return *stored == movie_provenance(options);
  } catch (const std::exception&) {
    return false;  // its run will tell what is wrong
  }
}

int run_study(const CLI::App& app, const StudyOptions& study, const CommandOptions& defaults, std::ostream& out,
              std::ostream& err) {
  std::optional<Shard> shard;
  if (!study.shard.empty()) {
    shard = parse_shard(study.shard);
  } else {
    try {
      shard = shard_from_job_array([](const char* name) { return std::getenv(name); });
    } catch (const std::invalid_argument& bad_array) {
      throw std::invalid_argument(std::string(bad_array.what()) +
                                  "; give --shard K/N to choose the rows of this job yourself");
    }
  }

  RowCommand checker;
  StudyPlan plan = study.plan.empty()
                       ? per_folder_plan(study.per_folder, defaults.output)
                       : read_study_plan(study.plan, [&](std::string_view column) {
                           return column_problem(checker.app, column);
                         });

  for (const std::string& note : plan.notes) err << "Note: " << note << '\n';
  // Every row is checked, not only the shard's: each job of an array sees the same problems.
  std::vector<PlannedMovie> movies;
  for (const StudyRow& row : plan.rows) {
    RowCommand command;
    RowArguments built;
    try {
      built = row_arguments(app, command.app, row);
      std::vector<std::string> reversed(built.arguments.rbegin(), built.arguments.rend());
      command.app.parse(reversed);
    } catch (const std::invalid_argument& bad_cell) {
      plan.add_problem(row.place, row.origin + ": " + bad_cell.what());
      continue;
    } catch (const CLI::Success&) {
      plan.add_problem(row.place, row.origin + ": a cell asks for the help or version text, which makes no movie");
      continue;
    } catch (const CLI::ParseError& bad_value) {
      plan.add_problem(row.place, row.origin + ": " + bad_value.what());
      continue;
    }
    if (const std::optional<std::string> misread = misread_argument(command.app, command.options, built, row)) {
      plan.add_problem(row.place, row.origin + ": " + *misread);
      continue;
    }
    // The values the engine refuses (a strip signal misspelt, settings that do not go
    // together) stop the study here, before any movie starts.
    try {
      checked_settings(command.options.settings);
    } catch (const MoviePlotterError& bad_settings) {
      plan.add_problem(row.place, row.origin + ": " + bad_settings.what());
      continue;
    }
    // So are titles that cannot be made (a placeholder that names no column of a trials.csv).
    try {
      resolve_titles(command.options.trial_files, command.options.title_format, command.options.no_titles,
                     command.options.settings.recordings);
    } catch (const TitleError& bad_titles) {
      std::string message = bad_titles.what();
      replace_all(message, "\n", "; ");  // a problem is one line
      plan.add_problem(row.place, row.origin + ": " + message);
      continue;
    }
    if (shard && !shard->holds(row.number)) continue;
    PlannedMovie movie{&row, std::move(built.arguments)};
    movie.up_to_date = !study.force && is_up_to_date(command.options);
    movies.push_back(std::move(movie));
  }
  if (plan.problems.empty() && !defaults.dry_run) create_output_folders(movies, plan);
  if (!plan.problems.empty()) {
    plan.sort_problems();
    for (const PlanProblem& problem : plan.problems) err << "Error: " << escaped_controls(problem.text) << '\n';
    const std::string none_made = "no movie was made: the " + std::string(study.plan.empty() ? "folders have " : "plan has ") +
                                  std::to_string(plan.problems.size()) +
                                  (plan.problems.size() == 1 ? " problem" : " problems");
    err << "Error: " << none_made << '\n';
    if (defaults.progress == "json" && !defaults.dry_run) out << failure_json_line(none_made) << '\n';
    return kFailure;
  }

  if (defaults.dry_run) {
    for (const PlannedMovie& movie : movies) {
      nlohmann::ordered_json record{{"row", movie.row->number},
                                    {"origin", movie.row->origin},
                                    {"output", movie.row->output},
                                    {"trials", movie.row->trial_files},
                                    {"arguments", movie.arguments},
                                    {"up_to_date", movie.up_to_date}};
      if (shard) record["shard"] = shard->text();
      out << record.dump() << '\n';
    }
    return kSuccess;
  }

  const std::string program = this_program();
  const int parallel = study.jobs > 0 ? study.jobs : static_cast<int>(usable_cores());
  std::vector<StudyJob> jobs;
  std::size_t up_to_date = 0;
  for (const PlannedMovie& movie : movies) {
    if (movie.up_to_date) {
      ++up_to_date;
      continue;
    }
    // Each movie tells its progress as JSON lines, which the runner reads.
    StudyJob job{movie.row, {program, "--progress=json"}};
    job.argv.insert(job.argv.end(), movie.arguments.begin(), movie.arguments.end());
    jobs.push_back(std::move(job));
  }
  // Movies made side by side share the cores: an encoder of its own threads per movie would
  // have them fight over the cores they all want.
  std::optional<int> encoder_threads;
  if (app.get_option("--encoder-threads")->count() > 0) {
    encoder_threads = defaults.encoder_threads;
  } else if (parallel > 1 && jobs.size() > 1) {
    encoder_threads = 1;
  }
  if (encoder_threads) {
    for (StudyJob& job : jobs) job.argv.insert(job.argv.begin() + 1, "--encoder-threads=" + std::to_string(*encoder_threads));
  }
  const bool terminal = &out == &std::cout && isatty(STDOUT_FILENO);
  winsize size{};
  const std::size_t width = terminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
  if (defaults.progress == "json") {
    StudyJsonProgress progress(out, err, jobs.size());
    const std::vector<StudyFailure> failures = run_study_jobs(jobs, parallel, progress);
    progress.close(up_to_date);
    report_failures(failures, err);
    return failures.empty() ? kSuccess : kFailure;
  }
  StudyProgressView progress(out, err, terminal, defaults.quiet, jobs.size(), width);
  const std::vector<StudyFailure> failures =
      run_study_jobs(jobs, parallel, progress);
  progress.close();

  if (!defaults.quiet) {
    out << jobs.size() - failures.size() << " made, " << up_to_date << " up to date, " << failures.size()
        << " failed\n";
  }
  out.flush();
  report_failures(failures, err);
  return failures.empty() ? kSuccess : kFailure;
}

}  // namespace

void add_study_options(CLI::App& app, StudyOptions& study) {
  CLI::Option* output = app.get_option("--output");
  CLI::Option* trials = app.get_option("trials");
  CLI::Option* plan =
      app.add_option_function<std::string>(
             "--plan",
             [&study, output, trials](const std::string& path) {
               study.plan = path;
               output->required(false);
               trials->required(false);
             },
             "Make one movie per row of this table: columns output and trials (';' between files, "
             "globs allowed, relative to the table's folder), and any long option without its dashes; "
             "the command line's options are every row's defaults")
          ->type_name("PLAN.csv")
          ->excludes(output)
          ->excludes(trials);
  app.add_option_function<std::string>(
         "--per-folder",
         [&study, trials](const std::string& pattern) {
           study.per_folder = pattern;
           trials->required(false);
         },
         "Make one movie per folder matching this glob, of its trial files in name order; "
         "-o gives each movie's file, with {folder} for the folder's name")
      ->type_name("GLOB")
      ->excludes(plan)
      ->excludes(trials);
  app.add_option("-j,--jobs", study.jobs, "Movies made at once by --plan or --per-folder (default: one per core)")
      ->type_name("N")
      ->check(CLI::PositiveNumber);
  app.add_option("--shard", study.shard,
                 "Make only rows K, K+N, K+2N, ... (from 1) of the plan; without it, taken from a Slurm "
                 "job array's SLURM_ARRAY_TASK_* variables when set")
      ->type_name("K/N")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            try {
              parse_shard(text);
              return {};
            } catch (const std::invalid_argument& bad) {
              return bad.what();
            }
          },
          ""));
  app.add_flag("--force", study.force, "Make the plan's movies again even when they are up to date");
  app.final_callback([&app, &study] {
    if (study.active()) return;
    for (const char* name : {"--jobs", "--shard", "--force"}) {
      if (app.get_option(name)->count() > 0) throw CLI::ValidationError(name, "needs --plan or --per-folder");
    }
  });
}

int run_study_command(const CLI::App& app, const StudyOptions& study, const CommandOptions& defaults,
                      std::ostream& out, std::ostream& err) {
  int status = kFailure;
  const int reported = run_reporting_failure(
      [&] {
        try {
          status = run_study(app, study, defaults, out, err);
        } catch (const std::exception& failure) {
          if (defaults.progress == "json" && !defaults.dry_run) out << failure_json_line(failure.what()) << '\n';
          throw;
        }
      },
      out, err);
  return reported == 0 ? status : kFailure;
}

}  // namespace vovirido::cli
