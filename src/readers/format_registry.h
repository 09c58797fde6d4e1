#pragma once
// The recording formats the readers know, one entry each: the name --format takes, the file
// extensions it goes by, how its first bytes are recognised and its reader. The --format
// choices, detection, folder scans and the dialog's file filters all follow this table, so a
// new format is one entry here and its reader.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vovirido {

struct ImportOptions;
struct RecordedTrial;
struct RecordedPart;
struct RecordedPartColumns;

// The first bytes of a file as detection by content sees them (a byte-order mark left out).
struct FileStart {
  std::string_view bytes;        // as they are after any byte-order mark, up to 4 KiB
  std::string_view text;         // from the first that is no blank; empty: a blank start
  std::string_view first_line;   // of `text`
  std::optional<std::string_view> second_line;  // the next line that is not empty, if any
};

using ContentCheck = bool (*)(const FileStart& start);
using RecordingReader = RecordedTrial (*)(const std::filesystem::path& path, const ImportOptions& options);
using RecordingPartsReader = std::vector<RecordedPart> (*)(const std::filesystem::path& path,
                                                          const ImportOptions& options);
using RecordingPartColumnsReader = std::vector<RecordedPartColumns> (*)(const std::filesystem::path& path,
                                                                       const ImportOptions& options);

struct RecordingFormat {
  const char* name;  // as --format takes it
  // Extensions that name this format alone: such a file is read in it without looking inside.
  std::span<const std::string_view> own_extensions = {};
  // Extensions the format shares with others (.csv): a folder scan takes such files, and their
  // first bytes tell the format.
  std::span<const std::string_view> shared_extensions = {};
  // Extensions of files of any kind (.txt, .xml, .dat): a folder scan takes such a file only
  // when `holds` finds this format in its first bytes (without `holds`: when detection by
  // content picks this format).
  std::span<const std::string_view> generic_extensions = {};
  ContentCheck holds = nullptr;
  // Detection by content tries the formats with a check from the lowest rank up and takes the
  // first that matches, so a narrow check goes before a wide one (InkML takes any XML).
  ContentCheck looks_like = nullptr;
  int content_rank = 0;  // 1 or more with a check; 0 without one
  // Null for point files, which the point reader turns into points rather than samples.
  RecordingReader read = nullptr;
  // Whether its files can record the pen's height or range (readers/hover.h).
  bool may_record_hover = false;
  // For formats whose files may hold several trials (trial_parts.h): every trial of the file,
  // in the file's order; null for formats of one trial a file.
  RecordingPartsReader read_parts = nullptr;
  // For formats whose parts have their own table columns: each part's, without its samples.
  RecordingPartColumnsReader read_part_columns = nullptr;
};

// The content checks and readers the table names.
namespace readers {
bool looks_like_inkml(const FileStart& start);
bool holds_ink_document(const FileStart& start);
bool looks_like_unipen(const FileStart& start);
bool looks_like_tablet_csv(const FileStart& start);
bool looks_like_txyp(const FileStart& start);
bool looks_like_svc(const FileStart& start);
bool looks_like_anything(const FileStart& start);
bool looks_like_handspy(const FileStart& start);
bool looks_like_iam_ondb(const FileStart& start);
bool looks_like_curious(const FileStart& start);
bool looks_like_uci_spiral(const FileStart& start);
bool looks_like_bdalab_json(const FileStart& start);
bool looks_like_hdf5(const FileStart& start);

RecordedTrial read_svc(const std::filesystem::path& path, const ImportOptions& options);
// The same, a large file cut into `parts` parts read at once where the text allows (read_svc
// picks the parts by the file's size and the usable cores): the same trial and messages.
RecordedTrial read_svc_in_parts(const std::filesystem::path& path, const ImportOptions& options, std::size_t parts);
RecordedTrial read_tablet_csv(const std::filesystem::path& path, const ImportOptions& options);
RecordedTrial read_txyp(const std::filesystem::path& path, const ImportOptions& options);
RecordedTrial read_mapped_table(const std::filesystem::path& path, const ImportOptions& options);
RecordedTrial read_inkml(const std::filesystem::path& path, const ImportOptions& options);
RecordedTrial read_unipen(const std::filesystem::path& path, const ImportOptions& options);
RecordedTrial read_handspy(const std::filesystem::path& path, const ImportOptions& options);
RecordedTrial read_iam_ondb(const std::filesystem::path& path, const ImportOptions& options);
RecordedTrial read_curious(const std::filesystem::path& path, const ImportOptions& options);
RecordedTrial read_uci_spiral(const std::filesystem::path& path, const ImportOptions& options);
std::vector<RecordedPart> read_uci_spiral_tests(const std::filesystem::path& path, const ImportOptions& options);
RecordedTrial read_bdalab_json(const std::filesystem::path& path, const ImportOptions& options);
RecordedTrial read_iohub_hdf5(const std::filesystem::path& path, const ImportOptions& options);
std::vector<RecordedPart> read_iohub_hdf5_trials(const std::filesystem::path& path, const ImportOptions& options);
std::vector<RecordedPartColumns> read_iohub_hdf5_trial_columns(const std::filesystem::path& path,
                                                               const ImportOptions& options);

namespace extensions {
inline constexpr std::string_view kCsv[] = {".csv"};
inline constexpr std::string_view kSvc[] = {".svc"};
inline constexpr std::string_view kTxyp[] = {".txyp", ".eptxyp"};
inline constexpr std::string_view kInkml[] = {".inkml", ".ink"};
inline constexpr std::string_view kXml[] = {".xml"};
inline constexpr std::string_view kUnipen[] = {".unp", ".unipen"};
// Signature and handwriting collections keep SVC number lines, TXYP tables and UNIPEN files
// as .txt too; a .txt of anything else (notes) is no trial.
inline constexpr std::string_view kTxt[] = {".txt"};
inline constexpr std::string_view kDatOrTxt[] = {".dat", ".txt"};
inline constexpr std::string_view kHdf5[] = {".hdf5"};
// JSON files hold settings and notes as often as recordings.
inline constexpr std::string_view kJson[] = {".json"};
}  // namespace extensions
}  // namespace readers

// In the order users see the names (--format, the dialog): point files first.
inline constexpr RecordingFormat kRecordingFormats[] = {
    {.name = "points", .shared_extensions = readers::extensions::kCsv, .looks_like = readers::looks_like_anything,
     .content_rank = 1000},
    {.name = "svc", .own_extensions = readers::extensions::kSvc, .generic_extensions = readers::extensions::kTxt,
     .looks_like = readers::looks_like_svc, .content_rank = 50, .read = readers::read_svc},
    {.name = "tablet-csv", .shared_extensions = readers::extensions::kCsv,
     .looks_like = readers::looks_like_tablet_csv, .content_rank = 30, .read = readers::read_tablet_csv},
    {.name = "txyp", .own_extensions = readers::extensions::kTxyp, .generic_extensions = readers::extensions::kTxt,
     .looks_like = readers::looks_like_txyp, .content_rank = 40, .read = readers::read_txyp},
    {.name = "inkml", .own_extensions = readers::extensions::kInkml, .generic_extensions = readers::extensions::kXml,
     .holds = readers::holds_ink_document, .looks_like = readers::looks_like_inkml, .content_rank = 10,
     .read = readers::read_inkml, .may_record_hover = true},
    {.name = "unipen", .own_extensions = readers::extensions::kUnipen,
     .generic_extensions = readers::extensions::kDatOrTxt, .looks_like = readers::looks_like_unipen,
     .content_rank = 20, .read = readers::read_unipen},
    // XML of a known document element: told before InkML, which takes any XML.
    {.name = "handspy", .generic_extensions = readers::extensions::kXml, .looks_like = readers::looks_like_handspy,
     .content_rank = 5, .read = readers::read_handspy},
    {.name = "iam-ondb", .generic_extensions = readers::extensions::kXml, .looks_like = readers::looks_like_iam_ondb,
     .content_rank = 6, .read = readers::read_iam_ondb},
    {.name = "curious", .shared_extensions = readers::extensions::kCsv, .looks_like = readers::looks_like_curious,
     .content_rank = 32, .read = readers::read_curious},
    {.name = "uci-spiral", .generic_extensions = readers::extensions::kTxt,
     .looks_like = readers::looks_like_uci_spiral, .content_rank = 35, .read = readers::read_uci_spiral,
     .may_record_hover = true, .read_parts = readers::read_uci_spiral_tests},
    {.name = "bdalab-json", .generic_extensions = readers::extensions::kJson,
     .looks_like = readers::looks_like_bdalab_json, .content_rank = 15, .read = readers::read_bdalab_json},
    {.name = "iohub-hdf5", .own_extensions = readers::extensions::kHdf5, .looks_like = readers::looks_like_hdf5,
     .content_rank = 1, .read = readers::read_iohub_hdf5, .may_record_hover = true,
     .read_parts = readers::read_iohub_hdf5_trials, .read_part_columns = readers::read_iohub_hdf5_trial_columns},
    // Mapped tables are read so when their columns are given; nothing else tells them.
    {.name = "table", .read = readers::read_mapped_table},
};

// Every format name --format takes, in the table's order.
inline constexpr auto kRecordingFormatNames = [] {
  std::array<const char*, std::size(kRecordingFormats)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kRecordingFormats[i].name;
  return names;
}();

// The format of this name; null for a name no format has.
const RecordingFormat* find_recording_format(std::string_view name);

// The format detection by content picks for a file starting with these bytes (a byte-order
// mark may come first); point files when no other matches.
const RecordingFormat& format_by_content(std::string_view bytes);

// Every extension a folder scan looks at, each once: those that name or share a format in the
// table's order, then the generic ones.
std::span<const std::string_view> trial_file_extensions();

// Whether a folder scan takes this file as a trial: an extension of a format, or a generic one
// whose first bytes hold a format that uses it. A file named trials.csv titles the trials and
// is never one; files that cannot be opened hold none.
bool is_trial_file(const std::filesystem::path& path);

}  // namespace vovirido
