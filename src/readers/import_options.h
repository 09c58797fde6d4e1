#pragma once
// How recordings are read: the format and the corrections the caller asks for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/format_registry.h"

namespace vovirido {

enum class TimeUnit { kSeconds, kMilliseconds, kMicroseconds };
// Their names, in the enumeration's order.
inline constexpr const char* kTimeUnitNames[] = {"s", "ms", "us"};

// Seconds in one unit.
double seconds_per(TimeUnit unit);
// The unit of one of kTimeUnitNames; nullopt for anything else.
std::optional<TimeUnit> parse_time_unit(std::string_view text);

// The columns of a mapped table, by header name; empty: not recorded.
struct ColumnMapping {
  std::string x, y, pressure, time, pen;
  friend bool operator==(const ColumnMapping&, const ColumnMapping&) = default;
};

// Reads "x=X,y=Y,pressure=P,time=T,pen=COLUMN": x and y are needed, the rest optional.
// Throws std::invalid_argument with a message saying what is wrong.
ColumnMapping parse_column_mapping(std::string_view text);

// Reads a delimiter: one character, or "tab", "space", "\t". Throws std::invalid_argument.
char parse_delimiter(std::string_view text);

// Reads a turn: "0", "90", "180" or "270" (degrees). Throws std::invalid_argument.
int parse_rotation(std::string_view text);

struct ImportOptions;
// Turns one position as the options ask: swaps, flips (`flip`: y changes sign) and rotates.
void turn_position(double& x, double& y, const ImportOptions& options, bool flip);

struct ImportOptions {
  std::optional<std::string> format;    // one of kFormatNames; absent: by content and extension
  std::optional<TimeUnit> time_unit;    // absent: the format's own unit
  bool swap_xy = false;                 // the file holds y before x
  bool flip_y = false;                  // turn the format's usual vertical direction over
  std::optional<double> sample_rate;    // samples per second, for files without times
  // Mapped tables (format "table").
  std::optional<ColumnMapping> columns;
  char delimiter = ',';
  std::vector<std::string> pen_down{"1"};  // values of the pen column meaning "on the surface"
  // Turns and parts of a file.
  int rotate = 0;                             // degrees clockwise, after the swap and flip: 0, 90, 180, 270
  std::optional<std::string> segment_name;    // UNIPEN: only the first .SEGMENT of this label
  std::optional<std::size_t> segment_number;  // UNIPEN: only the Nth .SEGMENT of the file (from 1)
  // Hover: a longer gap (ms) between in-air samples is the pen out of range (hover.h).
  std::optional<double> out_of_range_ms;
  // ioHub: the condition-variables columns of each trial's start and end (absent:
  // DV_TRIAL_START and DV_TRIAL_END).
  std::optional<std::string> trial_start_column;
  std::optional<std::string> trial_end_column;

  // Whether point files are read differently from their plain reading.
  bool changes_points() const { return time_unit || swap_xy || flip_y || rotate != 0; }
  friend bool operator==(const ImportOptions&, const ImportOptions&) = default;
};

// Every format name --format takes, "points" first, as the formats' table has them.
inline constexpr const auto& kFormatNames = kRecordingFormatNames;
bool is_format_name(std::string_view name);

}  // namespace vovirido
