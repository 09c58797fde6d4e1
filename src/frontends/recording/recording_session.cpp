#include "frontends/recording/recording_session.h"

#include <algorithm>

#include "base/csv_reader.h"
#include "base/number_text.h"
#include "frontends/recording/durable_files.h"
#include "frontends/recording/iso_time.h"
#include "frontends/recording/session_columns.h"
#include "frontends/recording/trial_point_file.h"

namespace vovirido::recording {
namespace {

constexpr std::size_t kFileColumn = 0, kIdColumn = 1, kAttemptColumn = 3, kRedoneColumn = 7;

bool holds_session_of(const std::filesystem::path& folder, const std::string& participant) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return false;
  if (std::filesystem::exists(folder / "trials.csv", error)) return true;
  const std::string prefix = participant + "_";
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && entry.path().extension() == ".csv") return true;
  }
  return false;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  return text;
}

}  // namespace

RecordingSession::RecordingSession(Protocol protocol, std::string participant, const std::filesystem::path& output_folder,
                                   bool resume)
    : protocol_(std::move(protocol)), participant_(std::move(participant)), folder_(output_folder / participant_) {
  if (const auto problem = file_name_part_problem(participant_)) {
    throw RecordingError("The participant ID cannot name the session's files: " + *problem + ".");
  }
  if (holds_session_of(folder_, participant_)) {
    if (!resume) {
      throw SessionExistsError(folder_.string() + " already holds a session of participant " + participant_ + ".");
    }
    if (std::filesystem::exists(trials_table())) read_table();
  }
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) throw RecordingError("Cannot make the folder " + folder_.string() + ": " + error.message());
}

std::vector<std::string> RecordingSession::table_columns() const {
  std::vector<std::string> columns(kSessionColumns.begin(), kSessionColumns.end());
  for (const std::string& name : protocol_.columns) {
    if (name != "trial_id") columns.push_back(name);
  }
  return columns;
}

void RecordingSession::read_table() {
  const std::string name = trials_table().string();
  try {
    CsvTable table{CsvReader(trials_table())};
    const std::vector<std::string> expected = table_columns();
    if (table.column_names() != expected) {
      throw RecordingError(name + " does not belong to this protocol: its columns are " + joined(table.column_names()) +
                           ", this protocol's would be " + joined(expected) + ".");
    }
    while (table.next_row()) {
      std::vector<std::string> row;
      for (std::size_t column = 0; column < expected.size(); ++column) {
        const auto field = table.field(column);
        row.emplace_back(field ? *field : std::string_view());
      }
      const std::optional<std::int64_t> attempt = parse_whole(row[kAttemptColumn]);
      if (!attempt || *attempt < 1) {
        throw RecordingError(name + ", line " + std::to_string(table.line_number()) + ", column 'attempt': \"" +
                             row[kAttemptColumn] + "\" is not an attempt number");
      }
      const std::string& id = row[kIdColumn];
      attempts_[id] = std::max(attempts_[id], static_cast<int>(*attempt));
      if (row[kRedoneColumn] != "1") kept_row_[id] = rows_.size();
      rows_.push_back(std::move(row));
    }
  } catch (const CsvFileError& error) {
    throw RecordingError(error.what());
  }
}

std::size_t RecordingSession::next_trial() const {
  const auto& trials = protocol_.trials;
  const auto first_open = std::find_if(trials.begin(), trials.end(),
                                       [&](const ProtocolTrial& trial) { return !kept_row_.contains(trial.trial_id); });
  return static_cast<std::size_t>(first_open - trials.begin());
}

int RecordingSession::attempts(std::size_t trial) const {
  const auto found = attempts_.find(protocol_.trials.at(trial).trial_id);
  return found == attempts_.end() ? 0 : found->second;
}

std::filesystem::path RecordingSession::point_file(std::size_t trial) const {
  return folder_ / (participant_ + "_" + protocol_.trials.at(trial).trial_id + ".csv");
}

std::filesystem::path RecordingSession::attempt_file(std::size_t trial, int attempt) const {
  return folder_ / (participant_ + "_" + protocol_.trials.at(trial).trial_id + "_attempt" + std::to_string(attempt) + ".csv");
}

void RecordingSession::save_trial(const TrialRecording& recording) {
  const std::size_t trial = next_trial();
  if (trial == protocol_.trials.size()) throw RecordingError("Every trial of the session is recorded already.");
  const ProtocolTrial& planned = protocol_.trials[trial];
  const std::filesystem::path file = point_file(trial);
  write_file_durably(file, point_file_text(recording.samples));

  const int attempt = attempts(trial) + 1;
  std::vector<std::string> row = {file.filename().string(),
                                  planned.trial_id,
                                  participant_,
                                  std::to_string(attempt),
                                  to_string(recording.device),
                                  iso_8601_local(recording.started),
                                  table_number_text(recording.screen_mm_per_px),
                                  "0"};
  for (std::size_t column = 0; column < protocol_.columns.size(); ++column) {
    if (protocol_.columns[column] != "trial_id") row.push_back(planned.values[column]);
  }
  rows_.push_back(std::move(row));
  kept_row_[planned.trial_id] = rows_.size() - 1;
  attempts_[planned.trial_id] = attempt;
  write_table();
}

void RecordingSession::redo_trial(std::size_t trial) {
  const std::string& id = protocol_.trials.at(trial).trial_id;
  const auto kept = kept_row_.find(id);
  if (kept == kept_row_.end()) return;
  std::vector<std::string>& row = rows_[kept->second];
  const int attempt = static_cast<int>(parse_whole(row[kAttemptColumn]).value_or(attempts(trial)));
  const std::filesystem::path renamed = attempt_file(trial, attempt);
  rename_durably(folder_ / row[kFileColumn], renamed);
  row[kFileColumn] = renamed.filename().string();
  row[kRedoneColumn] = "1";
  kept_row_.erase(kept);
  write_table();
}

void RecordingSession::write_table() const {
  std::string text;
  const std::vector<std::string> columns = table_columns();
  for (std::size_t column = 0; column < columns.size(); ++column) text += (column ? "," : "") + csv_field(columns[column]);
  text += '\n';
  for (const auto& row : rows_) {
    for (std::size_t column = 0; column < row.size(); ++column) text += (column ? "," : "") + csv_field(row[column]);
    text += '\n';
  }
  write_file_durably(trials_table(), text);
}

}  // namespace vovirido::recording
