#include "frontends/cli/measure_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "frontends/cli/movie_command.h"
#include "frontends/cli/output_folder.h"
#include "frontends/cli/picture_options.h"
#include "frontends/cli/study_plan.h"
#include "measures/csv_table_sink.h"
#include "measures/segment_agreement.h"
#include "readers/segments_file.h"
#include "readers/trial_parts.h"
#include "measures/measure_record.h"
#include "base/output_path_check.h"
#include "base/temp_output_file.h"

namespace vovirido::cli {

measures::MeasureRequest measure_request(const MeasureOptions& options, std::ostream& err, bool& ok) {
  measures::MeasureRequest request{
      .per = options.per, .reading = options.reading, .settings = options.settings,
      // The sample table is long: one row per sample needs no copy of the trial's labels.
      .trials_columns = options.per != measures::Per::kSample};
  ok = true;
  if (options.settings.spiral() && options.per != measures::Per::kTrial) {
    err << "Error: --template spiral gives one fit per trial: use it with --per trial\n";
    ok = false;
    return request;
  }
  if (options.per != measures::Per::kSegment && (!options.segments.empty() || !options.level.empty())) {
    err << "Error: " << (options.segments.empty() ? "--level" : "--segments") << " is for --per segment\n";
    ok = false;
    return request;
  }
  if (!options.agreement.empty() && (!options.segments.empty() || options.per != measures::Per::kTrial)) {
    err << "Error: --agreement compares its own two segments files: leave out --per and --segments\n";
    ok = false;
    return request;
  }
  if (!options.segments.empty()) {
    request.segments = std::make_shared<const SegmentTable>(read_segments_file(options.segments, options.levels));
  }
  request.level = options.level;
  if (options.plan.empty() && options.per_folder.empty()) {
    request.groups.push_back({.files = options.trial_files});
    return request;
  }
  std::vector<std::string> columns;
  const StudyPlan plan = options.plan.empty()
                             ? per_folder_plan(options.per_folder, "{folder}")
                             : read_study_plan(options.plan, [&columns](std::string_view column) {
                                 columns.emplace_back(column);  // every column is a label
                                 return std::optional<std::string>();
                               });
  if (!options.plan.empty()) {
    for (const std::string& note : plan.notes) err << "Note: " << note << '\n';
  }
  if (!plan.problems.empty()) {
    StudyPlan sorted = plan;
    sorted.sort_problems();
    for (const PlanProblem& problem : sorted.problems) err << "Error: " << problem.text << '\n';
    err << "Error: nothing was measured: the " << (options.plan.empty() ? "folders have " : "plan has ")
        << plan.problems.size() << (plan.problems.size() == 1 ? " problem" : " problems") << '\n';
    ok = false;
    return request;
  }
  if (options.plan.empty()) {
    request.group_columns = {"folder"};
    for (const StudyRow& row : plan.rows) {
      request.groups.push_back({{row.output}, with_trial_parts(row.trial_files, options.reading)});
    }
    return request;
  }
  request.group_columns = columns;
  // A plan column named as one of the table's own (a "duration" of the study design, say)
  // keeps its cells under "plan_" and its name.
  const std::vector<std::string> own = measures::table_columns(options.per, {}, options.settings.spiral());
  for (std::string& name : request.group_columns) {
    if (std::find(own.begin(), own.end(), name) != own.end()) name = "plan_" + name;
  }
  for (const StudyRow& row : plan.rows) {
    measures::TrialGroup group{.labels = std::vector<std::string>(columns.size()),
                               .files = with_trial_parts(row.trial_files, options.reading)};
    for (const auto& [column, cell] : row.options) {
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == column) group.labels[i] = cell;
      }
    }
    request.groups.push_back(std::move(group));
  }
  return request;
}

namespace {

// Every file the request reads, each named as a message names it: the table must replace none.
std::vector<ReadFile> files_read(const MeasureOptions& options, const measures::MeasureRequest& request) {
  std::vector<ReadFile> read;
  if (options.plan.empty() && options.per_folder.empty()) {
    for (std::size_t i = 0; i < options.trial_files.size(); ++i)
      add_trial_reads(options.trial_files[i], "point file of trial " + std::to_string(i + 1), read);
    if (!options.segments.empty()) read.push_back({options.segments, "segments file"});
    for (const std::string& file : options.agreement) read.push_back({file, "segments file"});
    return read;
  }
  if (!options.segments.empty()) read.push_back({options.segments, "segments file"});
  for (const std::string& file : options.agreement) read.push_back({file, "segments file"});
  if (!options.plan.empty()) read.push_back({options.plan, "plan"});
  for (const measures::TrialGroup& group : request.groups) {
    for (const std::string& file : group.files) add_trial_reads(file, "trial file \"" + file + "\"", read);
  }
  return read;
}

// The two segments files of --agreement.
struct AgreementFiles {
  SegmentTable a, b;
  double tolerance_ms = 20;
};

// Measures into `table` (or the agreement of two segments files); gives the failures of the
// trials that could not be measured.
std::vector<std::string> measure_into(std::ostream& table, const measures::MeasureRequest& request,
                                      const std::optional<AgreementFiles>& agreement, bool spreadsheet_safe,
                                      std::ostream& err) {
  measures::CsvTableSink sink(table, spreadsheet_safe);
  const measures::MeasureEvents events{.warning = [&err](const std::string& warning) {
    err << "Warning: " << warning << '\n';
  }};
  if (agreement) return measures::run_agreement(request, agreement->a, agreement->b, agreement->tolerance_ms, sink, events);
  return measures::run_measures(request, sink, events);
}

std::size_t trial_count(const measures::MeasureRequest& request) {
  std::size_t count = 0;
  for (const measures::TrialGroup& group : request.groups) count += group.files.size();
  return count;
}

std::string write_failure(const std::string& output) {
  return "Cannot write the table: \"" + output + "\" could not be written in full (" + std::strerror(errno) + ").";
}

// The record must replace neither the table nor a file the run reads.
void check_record_path(const MeasureOptions& options, const measures::MeasureRequest& request) {
  std::vector<ReadFile> read = files_read(options, request);
  if (options.output != "-") read.push_back({options.output, "table"});
  if (std::optional<std::string> problem = output_path_problem(options.record, read, OutputKind::kTable)) {
    // The checks speak of a table; this output is its record.
    const std::string table_words = "Cannot write the table";
    if (problem->starts_with(table_words)) problem->replace(0, table_words.size(), "Cannot write the record");
    throw std::runtime_error(*problem);
  }
}

void write_record(const MeasureOptions& options, const measures::MeasureRequest& request) {
  prepare_output_folder(options.record, OutputKind::kTable);
  TempOutputFile output(options.record, WrittenFile::kTable);
  std::ofstream file(output.path(), std::ios::binary);
  file << measures::measure_record("vovirido-measure", request).dump(2) << '\n';
  file.close();
  if (!file) throw std::runtime_error("Cannot write the record: \"" + options.record + "\" could not be written in full.");
  output.commit();
}

}  // namespace

int run_measure_command(const MeasureOptions& options, std::ostream& out, std::ostream& err) {
  const bool to_standard_output = options.output == "-";  // for a pipe into R or pandas
  // The plan is checked before it is read: a run that fails on it must not replace it either.
  if (!to_standard_output && !options.plan.empty()) {
    if (std::optional<std::string> problem =
            output_path_problem(options.output, {ReadFile{options.plan, "plan"}}, OutputKind::kTable)) {
      err << "Error: " << *problem << '\n';
      return kFailure;
    }
  }
  bool ok = true;
  measures::MeasureRequest request;
  std::optional<AgreementFiles> agreement;
  // A plan (or segments file) that cannot be read fails as any run does, with its message.
  const auto read_inputs = [&] {
    request = measure_request(options, err, ok);
    if (ok && !options.agreement.empty()) {
      agreement = AgreementFiles{read_segments_file(options.agreement[0], options.levels),
                                 read_segments_file(options.agreement[1], options.levels), options.tolerance_ms};
    }
  };
  if (run_reporting_failure(read_inputs, out, err) != kSuccess || !ok) return kFailure;
  std::vector<std::string> failures;
  bool nothing_measured = false;
  std::optional<bool> left_as_it_was;  // for a file: whether one was there before
  const int status = run_reporting_failure([&] {
    if (!options.record.empty()) check_record_path(options, request);
    if (to_standard_output) {
      failures = measure_into(out, request, agreement, options.spreadsheet_safe, err);
      out.flush();
      if (!out) throw std::runtime_error("Cannot write the table to standard output.");
      nothing_measured = failures.size() == trial_count(request);
      return;
    }
    if (std::optional<std::string> problem =
            output_path_problem(options.output, files_read(options, request), OutputKind::kTable))
      throw std::runtime_error(*problem);
    prepare_output_folder(options.output, OutputKind::kTable);
    TempOutputFile output(options.output, WrittenFile::kTable);
    std::ofstream table(output.path(), std::ios::binary);
    if (!table) throw std::runtime_error(write_failure(options.output));
    failures = measure_into(table, request, agreement, options.spreadsheet_safe, err);
    table.close();
    if (!table) throw std::runtime_error(write_failure(options.output));
    // A table of nothing but its header would replace the results of an earlier run (a glob
    // that matches no trial, say): the file is left as it was.
    nothing_measured = failures.size() == trial_count(request);
    if (nothing_measured && !output.in_place()) {
      std::error_code ignored;
      left_as_it_was = std::filesystem::exists(options.output, ignored);
      return;
    }
    output.commit();
  }, out, err);
  for (const std::string& failure : failures) err << "Error: " << failure << '\n';
  // The record describes the table written, even with the trials that failed left out.
  if (status == kSuccess && !nothing_measured && !options.record.empty() &&
      run_reporting_failure([&] { write_record(options, request); }, out, err) != kSuccess)
    return kFailure;
  if (nothing_measured) {
    err << "Error: nothing was measured: every trial failed";
    if (left_as_it_was) err << ", so \"" << options.output << (*left_as_it_was ? "\" was left as it was" : "\" was not written");
    err << '\n';
  }
  return status != kSuccess || !failures.empty() ? kFailure : kSuccess;
}

}  // namespace vovirido::cli
