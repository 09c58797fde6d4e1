/*
 * Holds the steps the commands share around their real work: settling which files are trials,
 * giving them titles, recording the settings and turning exceptions into an exit status. Trial
 * lists are cleaned by trial_files_given before resolve_titles and command_provenance use them.
 */
#include "frontends/cli/picture_options.h"

#include "readers/trial_parts.h"
#include "readers/trials_table_name.h"
#include "settings/provenance.h"
#include "titles/trial_titles.h"

namespace vovirido::cli {
namespace {

// "p01/trials.csv has the columns traj_file_name, participant: name them in --title-format, or give --no-titles"
std::string title_way_out(const TitleColumnMissing& missing) {
  constexpr std::size_t kColumnsShown = 10;
  std::string columns;
  // Twelve columns show as the first ten followed by ", ..."; exactly ten show in full without the
  // dots.
  for (std::size_t i = 0; i < missing.columns.size() && i < kColumnsShown; ++i)
    columns += (i ? ", " : "") + missing.columns[i];
  if (missing.columns.size() > kColumnsShown) columns += ", ...";
  return missing.table.string() + " has the columns " + columns +
         ": name them in --title-format, or give --no-titles";
}

}  // namespace

ResolvedTitles resolve_titles(const std::vector<std::string>& trial_files, const std::string& title_format,
                              bool no_titles, const ImportOptions& reading) {
  // Returns before any title or column is looked up, so a format naming an unknown column cannot
  // fail a run with --no-titles.
  if (no_titles) return {};
  try {
    auto [titles, warnings] = titles_from_typed_format(trial_files, title_format, own_trial_columns(trial_files, reading));
    return {std::move(titles), std::move(warnings)};
  } catch (const TitleColumnMissing& missing) {
    // Device files come without the table the default format reads: the way out, on its own line.
    throw TitleError(std::string(missing.what()) + "\n" + title_way_out(missing));
  }
}

std::vector<std::string> trial_files_given(const std::vector<std::string>& arguments, const ImportOptions& reading,
                                           std::ostream& err) {
  std::vector<std::string> left_out;
  // The tables are taken out first, so that with_trial_parts works on trial files alone.
  std::vector<std::string> trials = without_trials_tables(arguments, left_out);
  for (const std::string& table : left_out) err << "Note: " << skipped_trials_table_note(table) << '\n';
  return with_trial_parts(trials, reading);
}

nlohmann::ordered_json command_provenance(const std::string& program, const MovieSettings& settings,
                                          const nlohmann::ordered_json& command_settings,
                                          const std::vector<std::string>& trial_files) {
  nlohmann::ordered_json all = settings_record(settings);
  // The command's own values are laid over the settings: a key present in both ends with the
  // command's value.
  for (const auto& [key, value] : command_settings.items()) all[key] = value;
  return provenance_record(program, std::move(all), trial_files);
}

int run_reporting_failure(const std::function<void()>& work, std::ostream& out, std::ostream& err) {
  try {
    work();
    // Flushed inside the try, so a stream set to throw on errors is still reported as a failure.
    out.flush();
    return 0;
  } catch (const std::exception& failure) {
    // What the work already printed goes out before the error message, which keeps the two in
    // order when both streams share a terminal.
    out.flush();
    err << "Error: " << failure.what() << '\n';
  } catch (...) {
    out.flush();
    err << "Error: unknown failure\n";
  }
  return 1;
}

}  // namespace vovirido::cli
