/*
 * Expands files that hold several trials into one address per part, and resolves such an address
 * back to its file and part. Expansion asks the file's format for its parts and builds each
 * address; the column lookup takes the addresses apart again and matches parts by name. A
 * std::exception while a file is detected or read is swallowed in both, leaving the file as itself
 * or its trials without columns.
 */
#include "readers/trial_parts.h"

#include <map>
#include <stdexcept>
#include <system_error>

#include "base/csv_reader.h"
#include "readers/format_registry.h"
#include "readers/recording_reader.h"

namespace vovirido {

std::string trial_part_address(const std::filesystem::path& file, std::string_view part) {
  const std::filesystem::path name =
      file.stem().string() + "[" + std::string(part) + "]" + file.extension().string();
  return (file.parent_path() / name).string();
}

// The last ']' and the last '[' before it enclose the part, and whatever follows is the extension:
// subject01[test 1].txt splits into subject01, test 1 and .txt.
std::optional<TrialPartAddress> trial_part_of(const std::filesystem::path& address) {
  std::error_code error;
  // An existing file wins over the reading as an address, so a real file with brackets in its name
  // stays whole.
  if (std::filesystem::exists(address, error)) return std::nullopt;
  const std::string name = address.filename().string();
  const std::size_t close = name.rfind(']');
  if (close == std::string::npos) return std::nullopt;
  const std::string extension = name.substr(close + 1);
  // Only nothing or a dot may follow the bracket: a[1]b.txt is no address.
  if (!extension.empty() && extension.front() != '.') return std::nullopt;
  const std::size_t open = name.rfind('[', close);
  if (open == std::string::npos || open == 0 || open + 1 == close) return std::nullopt;
  TrialPartAddress part{.file = address.parent_path() / (name.substr(0, open) + extension),
                        .part = name.substr(open + 1, close - open - 1)};
  if (!std::filesystem::is_regular_file(part.file, error)) return std::nullopt;
  return part;
}

std::vector<std::string> with_trial_parts(const std::vector<std::string>& files, const ImportOptions& options) {
  std::vector<std::string> trials;
  for (const std::string& file : files) {
    std::vector<RecordedPart> parts;
    std::error_code error;
    // Only a regular file is looked into: a pipe would be read away, for its run to refuse it.
    if (!std::filesystem::is_regular_file(file, error)) {
      trials.push_back(file);
      continue;
    }
    try {
      const RecordingFormat* format = find_recording_format(detect_format(file, options));
      if (format && format->read_parts) parts = format->read_parts(file, options);
    } catch (const std::exception&) {
      parts.clear();  // reading the trial says why
    }
    // A lone part that is the whole recording keeps the plain path; a lone window needs its
    // address to be told from the recording around it.
    if (parts.empty() || (parts.size() == 1 && !parts.front().windowed)) {
      trials.push_back(file);
      continue;
    }
    for (const RecordedPart& part : parts) trials.push_back(trial_part_address(file, part.name));
  }
  return trials;
}

std::vector<TrialColumns> own_trial_columns(const std::vector<std::string>& trials, const ImportOptions& options) {
  std::vector<TrialColumns> columns(trials.size());
  std::map<std::filesystem::path, std::vector<RecordedPartColumns>> files;  // read so far
  for (std::size_t i = 0; i < trials.size(); ++i) {
    if (trials[i].empty()) continue;
    const std::optional<TrialPartAddress> part = trial_part_of(trials[i]);
    if (!part) continue;
    auto file = files.find(part->file);
    if (file == files.end()) {
      std::vector<RecordedPartColumns> parts;
      try {
        const RecordingFormat* format = find_recording_format(detect_format(trials[i], options));
        if (format && format->read_part_columns) parts = format->read_part_columns(part->file, options);
      } catch (const std::exception&) {
        parts.clear();  // reading the trial says why
      }
      // A failed read is stored too, as an empty list, so the file's other parts don't try it
      // again.
      file = files.emplace(part->file, std::move(parts)).first;
    }
    for (const RecordedPartColumns& candidate : file->second) {
      if (candidate.name == part->part) columns[i] = candidate.columns;
    }
  }
  return columns;
}

}  // namespace vovirido
