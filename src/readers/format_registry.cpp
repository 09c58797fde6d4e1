/*
 * Finds which entry of kRecordingFormats a file belongs to and reads the file with that entry's
 * reader. Detection goes from the caller's options to an extension that names one format, and last
 * to the content: up to 4 KiB are read, cut into a FileStart, and given to the checks by rank.
 * Folder scans share these steps but accept shared extensions without opening the file. The
 * compile-time checks on the table come first because the lookups rely on names, ranks and own
 * extensions being unique.
 */
#include "readers/format_registry.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "base/csv_reader.h"
#include "base/number_text.h"
#include "base/text_edits.h"
#include "readers/reader_support.h"
#include "readers/recording_reader.h"
#include "readers/trial_parts.h"
#include "readers/trials_table_name.h"

namespace vovirido {
namespace {

// Compares exactly, so callers pass a file's extension in lower case and with its dot. It is
// constexpr for the static_assert below.
constexpr bool contains(std::span<const std::string_view> list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// What detection relies on: one name, one content rank and one format per extension that
// names one.
constexpr bool table_is_consistent() {
  const std::span<const RecordingFormat> formats = kRecordingFormats;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    for (std::size_t j = i + 1; j < formats.size(); ++j) {
      if (std::string_view(formats[i].name) == formats[j].name) return false;
      // Ranks stand for the checks here: the sanitizers' builds cannot compare function pointers at compile time.
      if (formats[i].content_rank != 0 && formats[i].content_rank == formats[j].content_rank) {
        return false;
      }
    }
    for (std::string_view extension : formats[i].own_extensions) {
      for (std::size_t j = 0; j < formats.size(); ++j) {
        if (j != i && contains(formats[j].own_extensions, extension)) return false;
        // Unlike the line above, this has no j != i: a format may not list its own extension again
        // as shared or generic either.
        if (contains(formats[j].shared_extensions, extension) || contains(formats[j].generic_extensions, extension)) {
          return false;
        }
      }
    }
  }
  return true;
}
static_assert(table_is_consistent(), "two formats share a name, a content rank or an extension that names one");
static_assert(std::string_view(kRecordingFormats[0].name) == "points", "point files come first");

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The first bytes of a file, without a byte-order mark.
std::string file_start(const std::filesystem::path& path) {
  std::ifstream in = readers::open_for_reading(path);
  std::string start(4096, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  // A file shorter than the buffer makes read() fail, but gcount() still tells what arrived;
  // without the cut the checks would see trailing zero bytes.
  start.resize(static_cast<std::size_t>(in.gcount()));
  if (start.starts_with("\xEF\xBB\xBF")) start.erase(0, 3);
  return start;
}

// The views in the result point into `bytes`, so the caller must keep that buffer alive while it
// uses them.
FileStart start_of(std::string_view bytes) {
  // format_by_content can be given raw bytes, so the mark is taken off here as well as in
  // file_start.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  FileStart start{.bytes = bytes};
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  // Nothing but blanks: text and first_line stay empty and second_line stays unset.
  if (first == std::string_view::npos) return start;
  start.text = bytes.substr(first);
  std::string_view rest = start.text;
  // Takes one line off `rest` together with the whole run of line ends after it, so CRLF counts
  // once and empty lines are skipped: "3\r\n\r\n1 2" gives "3", then "1 2". A line that runs past
  // the given bytes comes back cut short.
  const auto next_line = [&rest] {
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    const std::size_t next = rest.find_first_not_of("\r\n");
    rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
    return line;
  };
  start.first_line = next_line();
  if (!rest.empty()) start.second_line = next_line();
  return start;
}

// Walks the table in its own order and keeps the match of lowest rank, skipping checks that could
// not improve on it. For a HandSpy file, points (1000) is found first, inkml (10) replaces it,
// handspy (5) replaces that, and iam-ondb (6) is not even tried.
const RecordingFormat& detected_format(const FileStart& start) {
  const RecordingFormat* found = nullptr;
  for (const RecordingFormat& format : kRecordingFormats) {
    if (!format.looks_like || (found && format.content_rank >= found->content_rank)) continue;
    if (format.looks_like(start)) found = &format;
  }
  return *found;  // point files look like anything
}

// Keeps empty fields, so "1  2" split at blanks gives "1", "" and "2", and an empty line gives one
// empty field. At the last field `end` is npos, and substr cuts the oversized length to what is
// left.
std::vector<std::string_view> split(std::string_view line, char delimiter) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(delimiter, start);
    parts.push_back(line.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Empty fields, as doubled blanks leave them, are passed over, but at least one number is needed:
// a blank line is not a line of numbers.
bool all_numbers(const std::vector<std::string_view>& fields) {
  std::size_t numbers = 0;
  for (std::string_view f : fields) {
    if (f.empty()) continue;
    if (!parse_real(f)) return false;
    ++numbers;
  }
  return numbers > 0;
}

}  // namespace

namespace readers {

// Matches any markup, so the checks for particular XML documents must keep lower ranks than this
// one.
bool looks_like_inkml(const FileStart& start) { return start.text.starts_with('<'); }

// The name of the first tag that is no declaration, comment or processing instruction,
// without its namespace prefix; empty when the bytes hold none.
static std::string_view first_element_name(std::string_view bytes) {
  // In "<?xml version='1.0'?><ink:trace>" the first '<' is skipped for its '?', the second gives
  // "ink:trace", and the prefix is cut to leave "trace".
  for (std::size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at + 1)) {
    if (at + 1 < bytes.size() && (bytes[at + 1] == '?' || bytes[at + 1] == '!')) continue;
    std::size_t end = at + 1;
    while (end < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[end])) && bytes[end] != '>' &&
           bytes[end] != '/') {
      ++end;
    }
    std::string_view name = bytes.substr(at + 1, end - at - 1);
    if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    return name;
  }
  return {};
}

// Only the first element counts: an ink element nested in another document does not make the file
// InkML for a folder scan.
bool holds_ink_document(const FileStart& start) { return first_element_name(start.bytes) == "ink"; }

bool looks_like_handspy(const FileStart& start) {
  return start.text.starts_with('<') && first_element_name(start.bytes) == "protocol";
}

bool looks_like_iam_ondb(const FileStart& start) {
  return start.text.starts_with('<') && first_element_name(start.bytes) == "WhiteboardCaptureSession";
}

// A keyword such as .VERSION or .COORD.
bool looks_like_unipen(const FileStart& start) {
  const std::string_view head = start.first_line;
  return head.size() > 1 && head[0] == '.' && std::isupper(static_cast<unsigned char>(head[1]));
}

bool looks_like_tablet_csv(const FileStart& start) {
  return start.first_line.find(';') != std::string_view::npos &&
         start.first_line.find("EventType") != std::string_view::npos;
}

// A drawing export's header: its run and clock columns.
bool looks_like_curious(const FileStart& start) {
  return start.first_line.find("line_number") != std::string_view::npos &&
         start.first_line.find("UTC_Timestamp") != std::string_view::npos;
}

// The spirals' header (X ; Y; Z; Pressure; GripAngle; Timestamp; Test ID), or a first line of
// 7 semicolon-separated numbers.
bool looks_like_uci_spiral(const FileStart& start) {
  // The column name alone settles it. Without it the count must be exactly 7, so a semicolon at
  // the end of the line, which adds an empty eighth field, rules the line out.
  if (start.first_line.find("GripAngle") != std::string_view::npos) return true;
  const auto fields = split(start.first_line, ';');
  return fields.size() == 7 && std::all_of(fields.begin(), fields.end(), [](std::string_view field) {
           return parse_real(trimmed(field)).has_value();
         });
}

// A JSON object naming a sample's "data" or a series "x".
bool looks_like_bdalab_json(const FileStart& start) {
  return start.text.starts_with('{') &&
         (start.bytes.find("\"data\"") != std::string_view::npos || start.bytes.find("\"x\"") != std::string_view::npos);
}

// HDF5's signature at the start of the file.
bool looks_like_hdf5(const FileStart& start) {
  // Looks at `bytes` rather than `text`, since the signature has to be the very first thing, with
  // no blanks skipped.
  return start.bytes.starts_with(std::string_view("\x89HDF\r\n\x1a\n", 8));
}

// Only the beginning is compared, in any letter case, so the fourth column may have a longer name
// and more columns may follow.
bool looks_like_txyp(const FileStart& start) { return lower(std::string(start.first_line)).starts_with("t\tx\ty\tp"); }

// Lines of at least 7 space-separated numbers, perhaps after a line of the sample count; after
// a count line, lines of 4 (SVC2004's X Y timestamp button) too.
bool looks_like_svc(const FileStart& start) {
  if (start.first_line.find(',') != std::string_view::npos) return false;
  // "1 2 3 4 5 6 7" passes by itself. "10 20 30 1" does not, being too like any short row of
  // numbers, but it passes as the second line after a count such as "120".
  const auto fields = split(start.first_line, ' ');
  if (!all_numbers(fields)) return false;
  if (fields.size() >= 7) return true;
  if (fields.size() == 1 && parse_whole(fields[0]) && start.second_line) {
    const auto second = split(*start.second_line, ' ');
    return (second.size() >= 7 || second.size() == 4) && all_numbers(second);
  }
  return false;
}

bool looks_like_anything(const FileStart&) { return true; }

}  // namespace readers

const RecordingFormat* find_recording_format(std::string_view name) {
  for (const RecordingFormat& format : kRecordingFormats) {
    if (name == format.name) return &format;
  }
  return nullptr;
}

const RecordingFormat& format_by_content(std::string_view bytes) { return detected_format(start_of(bytes)); }

std::span<const std::string_view> trial_file_extensions() {
  // Built on the first call and kept for the rest of the program, so the returned span stays
  // valid. The generic extensions need a second pass to come after all the others.
  static const std::vector<std::string_view> extensions = [] {
    std::vector<std::string_view> list;
    const auto add = [&list](std::span<const std::string_view> more) {
      for (std::string_view extension : more) {
        if (!contains(list, extension)) list.push_back(extension);
      }
    };
    for (const RecordingFormat& format : kRecordingFormats) {
      add(format.shared_extensions);
      add(format.own_extensions);
    }
    for (const RecordingFormat& format : kRecordingFormats) add(format.generic_extensions);
    return list;
  }();
  return extensions;
}

bool is_trial_file(const std::filesystem::path& path) {
  // Has to come first: the titles table is a .csv, an extension the loop below would accept.
  if (is_trials_table(path)) return false;
  const std::string extension = lower(path.extension().string());
  bool generic = false;
  for (const RecordingFormat& format : kRecordingFormats) {
    if (contains(format.own_extensions, extension) || contains(format.shared_extensions, extension)) return true;
    // Only noted here, because a later format may still own or share the extension and settle the
    // matter without opening the file.
    generic = generic || contains(format.generic_extensions, extension);
  }
  if (!generic) return false;
  std::string bytes;
  try {
    // Only a CsvFileError counts as "not a trial"; other exceptions pass on to the caller.
    bytes = file_start(path);
  } catch (const CsvFileError&) {
    return false;
  }
  const FileStart start = start_of(bytes);
  const RecordingFormat& detected = detected_format(start);
  for (const RecordingFormat& format : kRecordingFormats) {
    if (!contains(format.generic_extensions, extension)) continue;
    // For an .xml with a HandSpy root, inkml's `holds` says no, then handspy matches as the
    // detected format. Notes in a .txt are detected as points, which lists no generic extension,
    // so no entry accepts them.
    if (format.holds ? format.holds(start) : &detected == &format) return true;
  }
  return false;
}

std::string detect_format(const std::filesystem::path& path, const ImportOptions& options) {
  // Returned unchecked: an unknown name is first refused in read_recording. Given columns come
  // next, because no content check leads to "table".
  if (options.format) return *options.format;
  if (options.columns) return "table";
  const std::string extension = lower(path.extension().string());
  for (const RecordingFormat& format : kRecordingFormats) {
    if (contains(format.own_extensions, extension)) return format.name;
  }
  // A path may address one trial inside a file; the bytes to look at are then those of the file
  // that holds it.
  const std::optional<TrialPartAddress> part = trial_part_of(path);
  return format_by_content(file_start(part ? part->file : path)).name;
}

namespace {

// The trial of a file's part, read with the others; the message of a part the file does not
// hold names those it does.
RecordedTrial read_part(const RecordingFormat& format, const std::filesystem::path& address,
                        const TrialPartAddress& part, const ImportOptions& options) {
  // All parts are read even though one is wanted. If the file holds A and B and C is asked for,
  // the error ends in "holds no C (it holds A, B)".
  std::vector<RecordedPart> parts = format.read_parts(part.file, options);
  std::string names;
  for (RecordedPart& candidate : parts) {
    // Moving out is fine because `parts` is local and the loop ends here; with equal names the
    // first part wins.
    if (candidate.name == part.part) return std::move(candidate.trial);
    names += (names.empty() ? "" : ", ") + candidate.name;
  }
  throw RecordingError(address.string() + ": " + part.file.string() + " holds no " + part.part +
                       (names.empty() ? "" : " (it holds " + names + ")"));
}

}  // namespace

RecordedTrial read_recording(const std::filesystem::path& path, std::string_view format, const ImportOptions& options) {
  const RecordingFormat* known = find_recording_format(format);
  if (known && known->read_parts) {
    // Part addresses are looked for only in formats that have read_parts; for the others the path
    // goes to the reader as it stands.
    if (const std::optional<TrialPartAddress> part = trial_part_of(path)) return read_part(*known, path, *part, options);
  }
  if (known && known->read) return known->read(path, options);
  // Reached by unknown names and also by "points", whose entry has no reader.
  throw RecordingError(path.string() + ": \"" + std::string(format) + "\" is not a recording format");
}

}  // namespace vovirido
