// PsychoPy ioHub data files (HDF5): the pen samples of a Wintab tablet, the table
// /data_collection/events/wintab/WintabTabletSampleEvent, of which x, y, pressure and time
// (seconds on PsychoPy's clock) are read by name, whatever the other columns, and z (the pen's
// height) and type (ioHub's event type) where the table has them. Tablet coordinates: y grows
// upwards; a pressure of 0 is the pen in the air (near the tablet). The event types 92 and 93
// are the pen entering and leaving the tablet's range.
// PsychoPy writes the range events without a position and at a time far before the session
// (a device time of 0 on its clock): they are no samples, but mark the samples beside them.
// The HDF5 C library is used behind owners that close every handle on every path. The file
// is read into memory and opened there, so that any file that can be read can be opened (the
// library itself resolves names and fails on /proc/self/fd links and pipes).
#include <hdf5.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_text.h"
#include "base/trial_columns.h"
#include "readers/reader_support.h"
#include "readers/trial_parts.h"

namespace vovirido::readers {
namespace {

constexpr const char* kTable = "/data_collection/events/wintab/WintabTabletSampleEvent";
constexpr const char* kColumns[] = {"x", "y", "pressure", "time"};

// An HDF5 handle, closed with its own function; negative: none.
class Handle {
 public:
  Handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
  ~Handle() {
    if (id_ >= 0) close_(id_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : id_(other.id_), close_(other.close_) { other.id_ = -1; }
  hid_t get() const { return id_; }
  explicit operator bool() const { return id_ >= 0; }

 private:
  hid_t id_;
  herr_t (*close_)(hid_t);
};

// Keeps the library from printing its error stack while a file is read: the reader's own
// message says what went wrong. Afterwards the stack is cleared (its entries hold memory
// until then) and the printer in place before comes back.
class QuietErrors {
 public:
  QuietErrors() {
    H5Eget_auto2(H5E_DEFAULT, &printer_, &data_);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  }
  ~QuietErrors() {
    H5Eclear2(H5E_DEFAULT);
    H5Eset_auto2(H5E_DEFAULT, printer_, data_);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  H5E_auto2_t printer_ = nullptr;
  void* data_ = nullptr;
};

// Debian's HDF5 is built without thread safety: one file is read at a time. The library is
// also kept from closing itself at exit: after a damaged file, HDF5 1.10 may keep parts of a
// failed object referenced and would then print that it cannot close; a reader never prints,
// and the system takes the memory back all the same.
std::mutex& library_lock() {
  static std::mutex lock;
  [[maybe_unused]] static const bool kept_open_at_exit = H5dont_atexit() >= 0;
  return lock;
}

// z and type are small whole numbers in ioHub's files: narrower fields keep the rows, which
// are held beside the file's image while it is read, 40 bytes wide.
struct Row {
  double x, y, pressure, time;
  float z;
  std::uint8_t type;
};

// ioHub's event types of the pen entering and leaving the tablet's range.
constexpr std::uint8_t kEnterRegion = 92;
constexpr std::uint8_t kLeaveRegion = 93;
constexpr double kNoHeight = std::numeric_limits<double>::quiet_NaN();

// Whether the table's column is a 32-bit float (ioHub writes its times so).
bool is_single_precision(hid_t table_type, const char* column) {
  const int index = H5Tget_member_index(table_type, column);
  if (index < 0) return false;
  const Handle member(H5Tget_member_type(table_type, static_cast<unsigned>(index)), H5Tclose);
  return member && H5Tget_class(member.get()) == H5T_FLOAT && H5Tget_size(member.get()) == sizeof(float);
}

// A float as the decimal it was written as: its shortest text, read as a double. The float's
// own binary value, widened, carries digits nobody recorded (21.534 becomes 21.5340003967285
// in the tables and in every difference of times).
double as_written(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double widened = value;
  std::from_chars(text, written.ptr, widened);
  return widened;
}

// Whether the bytes start with HDF5's signature, at 0 or after a user block (512 bytes or a
// power of two times that).
bool has_signature(std::string_view bytes) {
  constexpr std::string_view kSignature("\x89HDF\r\n\x1a\n", 8);
  for (std::size_t at = 0; at < bytes.size(); at = at == 0 ? 512 : at * 2) {
    if (bytes.substr(at).starts_with(kSignature)) return true;
  }
  return false;
}

// Whether a number column's bits lie within its bytes: the library converts numbers bit by
// bit as their type says, so a damaged precision would have it read and write past them.
bool bits_lie_within(hid_t number) {
  const H5T_class_t kind = H5Tget_class(number);
  if (kind != H5T_INTEGER && kind != H5T_FLOAT) return true;  // strings and others are not converted here
  const std::size_t bits = 8 * H5Tget_size(number);
  const std::size_t precision = H5Tget_precision(number);
  const int offset = H5Tget_offset(number);
  if (precision == 0 || offset < 0 || precision > bits || static_cast<std::size_t>(offset) > bits - precision) return false;
  if (kind == H5T_INTEGER) return true;
  std::size_t sign = 0, exponent = 0, exponent_bits = 0, mantissa = 0, mantissa_bits = 0;
  if (H5Tget_fields(number, &sign, &exponent, &exponent_bits, &mantissa, &mantissa_bits) < 0) return false;
  return sign < precision && exponent_bits <= precision && exponent <= precision - exponent_bits &&
         mantissa_bits <= precision && mantissa <= precision - mantissa_bits;
}

// Whether every column of a table's rows lies within a row and its numbers within their bytes:
// the library converts the rows without checking, so a damaged column offset would have it
// copy from outside the row.
bool columns_fit_rows(hid_t type) {
  const std::size_t row_size = H5Tget_size(type);
  const int columns = H5Tget_nmembers(type);
  if (row_size == 0 || columns < 0) return false;
  for (int i = 0; i < columns; ++i) {
    const Handle column(H5Tget_member_type(type, static_cast<unsigned>(i)), H5Tclose);
    if (!column) return false;
    const std::size_t offset = H5Tget_member_offset(type, static_cast<unsigned>(i));
    const std::size_t size = H5Tget_size(column.get());
    if (size == 0 || offset > row_size || size > row_size - offset || !bits_lie_within(column.get())) return false;
  }
  return true;
}

// Whether every group on the way to the table, and the table, exist.
bool table_exists(hid_t file) {
  const std::string path = kTable;
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (H5Lexists(file, part.c_str(), H5P_DEFAULT) <= 0) return false;
    if (slash == std::string::npos) return true;
  }
}

// Whether a table's rows, as its header claims them, could be in a file of `file_bytes`: stored
// as they are, or in chunks compressed at most as zlib can (about 1032 to 1); and whether rows
// stored as they are fill the storage the header gives them. A damaged header may claim rows
// of gigabytes, which the library would make room for, or more rows than its storage holds,
// which the library would read past.
bool rows_fit_the_file(hid_t table, hid_t type, hssize_t rows, std::size_t file_bytes) {
  const Handle create(H5Dget_create_plist(table), H5Pclose);
  if (!create) return false;
  const H5D_layout_t layout = H5Pget_layout(create.get());
  const bool chunked = layout == H5D_CHUNKED;
  const std::uintmax_t room = static_cast<std::uintmax_t>(file_bytes) * (chunked ? 1032 : 1) + 1024;
  const std::size_t row_bytes = H5Tget_size(type);
  if (rows < 0 || row_bytes == 0 || static_cast<std::uintmax_t>(rows) > room / row_bytes) return false;
  const std::uintmax_t needed = static_cast<std::uintmax_t>(rows) * row_bytes;
  const hsize_t stored = H5Dget_storage_size(table);
  // Compact rows are always stored; contiguous ones not yet written (0) read as fill values.
  if (layout == H5D_COMPACT) return stored >= needed;
  if (layout == H5D_CONTIGUOUS) return stored == 0 || stored >= needed;
  return chunked;
}

}  // namespace

namespace {

// The whole session's samples.
// The file held in `image`, opened in memory (the caller holds the library's lock). The core
// driver keeps the file in memory; without a backing store nothing is written.
Handle open_image(const std::string& image, const std::string& source) {
  const Handle access(H5Pcreate(H5P_FILE_ACCESS), H5Pclose);
  // Closing the file closes whatever a failed read of a damaged file left open in it.
  if (!access || H5Pset_fapl_core(access.get(), 1 << 20, false) < 0 ||
      H5Pset_fclose_degree(access.get(), H5F_CLOSE_STRONG) < 0 ||
      H5Pset_file_image(access.get(), const_cast<char*>(image.data()), image.size()) < 0) {
    fail(source, "the HDF5 library cannot take the file");
  }
  // The name is only a label for the image: a path would be resolved on disk.
  Handle file(H5Fopen("recording.hdf5", H5F_ACC_RDONLY, access.get()), H5Fclose);
  if (!file) fail(source, "the HDF5 file cannot be opened (it may be truncated or damaged)");
  return file;
}

RecordedTrial read_session(const std::filesystem::path& path, const ImportOptions& options) {
  const std::string source = path.string();
  const std::string image = read_whole_file(path);  // "Cannot open" with the system's reason
  if (!has_signature(image)) fail(source, "is not an HDF5 file (expected a PsychoPy ioHub data file)");
  const std::lock_guard<std::mutex> lock(library_lock());
  const QuietErrors quiet;
  const Handle file = open_image(image, source);
  if (!table_exists(file.get())) {
    fail(source, std::string("expected the table ") + kTable + " (the pen samples of ioHub's wintab tablet)");
  }
  const Handle table(H5Dopen2(file.get(), kTable, H5P_DEFAULT), H5Dclose);
  if (!table) fail(source, std::string("the table ") + kTable + " cannot be opened (the file may be damaged)");
  const Handle type(H5Dget_type(table.get()), H5Tclose);
  if (!type || H5Tget_class(type.get()) != H5T_COMPOUND) {
    fail(source, std::string(kTable) + ": expected a table of named columns");
  }
  for (const char* column : kColumns) {
    if (H5Tget_member_index(type.get(), column) < 0) {
      fail(source, std::string(kTable) + ": expected a column " + column + " (the table has x, y, pressure and time)");
    }
  }
  if (!columns_fit_rows(type.get())) {
    fail(source, std::string(kTable) + ": its columns do not fit its rows (the file may be damaged)");
  }
  const Handle space(H5Dget_space(table.get()), H5Sclose);
  if (!space || H5Sget_simple_extent_ndims(space.get()) != 1) {
    fail(source, std::string(kTable) + ": expected a table of one dimension");
  }
  const hssize_t rows = H5Sget_simple_extent_npoints(space.get());
  // A damaged header may claim more rows than the file could hold even compressed.
  if (rows < 0 || static_cast<std::uintmax_t>(rows) > image.size() * 64 + 1024 ||
      !rows_fit_the_file(table.get(), type.get(), rows, image.size())) {
    fail(source, std::string(kTable) + ": its row count " + std::to_string(rows) + " does not fit the file (it may be damaged)");
  }
  // Nor rows wider than the file could hold: the library makes room for all of them to convert.
  const std::uintmax_t row_bytes = H5Tget_size(type.get());
  if (rows > 0 && row_bytes > (image.size() * 64 + 1024) / static_cast<std::uintmax_t>(rows)) {
    fail(source, std::string(kTable) + ": its rows of " + std::to_string(row_bytes) +
                     " bytes do not fit the file (it may be damaged)");
  }

  // HDF5 converts the columns it finds by name into the doubles of Row.
  const Handle wanted(H5Tcreate(H5T_COMPOUND, sizeof(Row)), H5Tclose);
  H5Tinsert(wanted.get(), "x", HOFFSET(Row, x), H5T_NATIVE_DOUBLE);
  H5Tinsert(wanted.get(), "y", HOFFSET(Row, y), H5T_NATIVE_DOUBLE);
  H5Tinsert(wanted.get(), "pressure", HOFFSET(Row, pressure), H5T_NATIVE_DOUBLE);
  H5Tinsert(wanted.get(), "time", HOFFSET(Row, time), H5T_NATIVE_DOUBLE);
  const bool has_height = H5Tget_member_index(type.get(), "z") >= 0;
  const bool has_types = H5Tget_member_index(type.get(), "type") >= 0;
  if (has_height) H5Tinsert(wanted.get(), "z", HOFFSET(Row, z), H5T_NATIVE_FLOAT);
  if (has_types) H5Tinsert(wanted.get(), "type", HOFFSET(Row, type), H5T_NATIVE_UINT8);
  const bool single_precision_times = is_single_precision(type.get(), "time");
  std::vector<Row> read(static_cast<std::size_t>(rows));
  if (rows > 0 && H5Dread(table.get(), wanted.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, read.data()) < 0) {
    fail(source, std::string(kTable) + ": the pen samples cannot be read (the file may be truncated or damaged)");
  }

  RecordedTrial trial{.format = "iohub-hdf5"};
  trial.samples.reserve(read.size());
  bool entered = false;  // an enter event waits for the sample it comes into range at
  for (std::size_t i = 0; i < read.size(); ++i) {
    const Row& row = read[i];
    // A range event marks the sample before it (left after it) or the next one (entered at it).
    if (has_types && row.type == kLeaveRegion) {
      record_channel(trial.channels.range, trial, RangeEvent::kLeaves);
      continue;
    }
    if (has_types && row.type == kEnterRegion) {
      entered = true;
      continue;
    }
    if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.pressure) || !std::isfinite(row.time)) {
      fail(source, std::string(kTable) + ", row " + std::to_string(i + 1) + ": expected finite x, y, pressure and time");
    }
    const double time = single_precision_times ? as_written(static_cast<float>(row.time)) : row.time;
    trial.samples.push_back({.x = row.x, .y = row.y, .pressure = row.pressure, .time = time,
                             .on_surface = row.pressure > 0});
    if (has_height) record_channel(trial.channels.height, trial, std::isfinite(row.z) ? double{row.z} : kNoHeight);
    if (entered) record_channel(trial.channels.range, trial, RangeEvent::kEnters);
    entered = false;
  }
  finish_recording(trial, source, {.recorded = true, .unit = TimeUnit::kSeconds}, false, options);
  return trial;
}

}  // namespace

// The trials of a session: the rows of its condition-variables table (the first table of
// /data_collection/condition_variables, as PsychoPy's experiment writes one), each the samples
// from its DV_TRIAL_START to its DV_TRIAL_END (or the columns --trial-start and --trial-end
// name), named "trial N" by its row from 1, with the row's columns as its own table columns.
// A table of one row is one trial all the same, its window cut from the session. Without such
// a table the session is one trial; with a table that cannot be read as trials, too, and a
// warning says why.
namespace {

constexpr const char* kConditions = "/data_collection/condition_variables";
constexpr const char* kTrialStart = "DV_TRIAL_START";
constexpr const char* kTrialEnd = "DV_TRIAL_END";

struct TrialWindow {
  double start, end;
};

struct ConditionRow {
  TrialWindow window;
  TrialColumns columns;
};

// Whether every group on the way to `path`, and what it names, exist.
bool path_exists(hid_t file, const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    if (H5Lexists(file, path.substr(0, slash).c_str(), H5P_DEFAULT) <= 0) return false;
    if (slash == std::string::npos) return true;
  }
}

// The name of a table's column, which the library hands over to be freed.
std::string column_name(hid_t type, unsigned index) {
  char* name = H5Tget_member_name(type, index);
  if (!name) return {};
  std::string kept = name;
  H5free_memory(name);
  return kept;
}

// Every column's value in each of `rows` rows as text: numbers as the shortest text that reads
// back the same, fixed-length strings up to their first NUL. Columns of other kinds (variable
// strings, arrays, enumerations) are left out: PsychoPy's condition tables hold none.
std::vector<TrialColumns> columns_as_text(hid_t table, hid_t type, std::size_t rows) {
  std::vector<TrialColumns> all(rows);
  const int count = H5Tget_nmembers(type);
  for (int i = 0; i < count; ++i) {
    const unsigned index = static_cast<unsigned>(i);
    const std::string name = column_name(type, index);
    const Handle column(H5Tget_member_type(type, index), H5Tclose);
    if (name.empty() || !column) continue;
    const H5T_class_t kind = H5Tget_class(column.get());
    const bool text = kind == H5T_STRING && H5Tis_variable_str(column.get()) == 0;
    if (kind != H5T_INTEGER && kind != H5T_FLOAT && !text) continue;
    const bool is_unsigned = kind == H5T_INTEGER && H5Tget_sign(column.get()) == H5T_SGN_NONE;
    // Single-precision numbers as their own shortest text (0.1, not 0.10000000149011612).
    const bool single = kind == H5T_FLOAT && H5Tget_size(column.get()) <= sizeof(float);
    // One value of the column as it is read: a number, or the string and its NUL.
    const std::size_t width = text ? H5Tget_size(column.get()) + 1 : 8;
    const Handle value_type(text ? H5Tcopy(H5T_C_S1)
                                 : H5Tcopy(single ? H5T_NATIVE_FLOAT
                                           : kind == H5T_FLOAT ? H5T_NATIVE_DOUBLE
                                                             : is_unsigned ? H5T_NATIVE_ULLONG : H5T_NATIVE_LLONG),
                            H5Tclose);
    if (!value_type || (text && (H5Tset_size(value_type.get(), width) < 0 ||
                                 H5Tset_strpad(value_type.get(), H5T_STR_NULLTERM) < 0))) {
      continue;
    }
    const Handle wanted(H5Tcreate(H5T_COMPOUND, width), H5Tclose);
    if (!wanted || H5Tinsert(wanted.get(), name.c_str(), 0, value_type.get()) < 0) continue;
    std::vector<char> values(rows * width);
    if (rows > 0 && H5Dread(table, wanted.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0) continue;
    for (std::size_t row = 0; row < rows; ++row) {
      const char* value = values.data() + row * width;
      std::string cell;
      if (text) {
        cell.assign(value, strnlen(value, width));
      } else if (single) {
        float number;
        std::memcpy(&number, value, sizeof number);
        char digits[32];
        const auto written = std::to_chars(digits, digits + sizeof digits, number);
        cell = std::isfinite(number) ? std::string(digits, written.ptr) : "NA";
      } else if (kind == H5T_FLOAT) {
        double number;
        std::memcpy(&number, value, sizeof number);
        cell = std::isfinite(number) ? shortest_text(number) : "NA";
      } else if (is_unsigned) {
        unsigned long long number;
        std::memcpy(&number, value, sizeof number);
        cell = std::to_string(number);
      } else {
        long long number;
        std::memcpy(&number, value, sizeof number);
        cell = std::to_string(number);
      }
      all[row].push_back({.name = name, .value = std::move(cell)});
    }
  }
  return all;
}

// "ROW_INDEX, DV_TRIAL_START, trial_id"
std::string column_names(hid_t type) {
  std::string names;
  const int count = H5Tget_nmembers(type);
  for (int i = 0; i < count; ++i) names += (i ? ", " : "") + column_name(type, static_cast<unsigned>(i));
  return names;
}

// The rows of the session's condition-variables table, with their time windows; none without
// one.
std::vector<ConditionRow> condition_rows(const std::string& image, const std::string& source,
                                         const ImportOptions& options) {
  const std::lock_guard<std::mutex> lock(library_lock());
  const QuietErrors quiet;
  const Handle file = open_image(image, source);
  if (!path_exists(file.get(), kConditions)) return {};
  const Handle group(H5Gopen2(file.get(), kConditions, H5P_DEFAULT), H5Gclose);
  H5G_info_t info{};
  if (!group || H5Gget_info(group.get(), &info) < 0) {
    fail(source, std::string("the group ") + kConditions + " cannot be opened (the file may be damaged)");
  }
  if (info.nlinks == 0) return {};
  // The first table of the group by name: PsychoPy names it EXP_CV_1.
  const ssize_t length = H5Lget_name_by_idx(group.get(), ".", H5_INDEX_NAME, H5_ITER_INC, 0, nullptr, 0, H5P_DEFAULT);
  if (length <= 0) fail(source, std::string("the tables of ") + kConditions + " cannot be listed (the file may be damaged)");
  std::string name(static_cast<std::size_t>(length) + 1, '\0');
  H5Lget_name_by_idx(group.get(), ".", H5_INDEX_NAME, H5_ITER_INC, 0, name.data(), name.size(), H5P_DEFAULT);
  name.resize(static_cast<std::size_t>(length));
  const std::string where = std::string(kConditions) + "/" + name;
  const Handle table(H5Dopen2(group.get(), name.c_str(), H5P_DEFAULT), H5Dclose);
  if (!table) fail(source, "the table " + where + " cannot be opened (the file may be damaged)");
  const Handle type(H5Dget_type(table.get()), H5Tclose);
  const std::string start_column = options.trial_start_column.value_or(kTrialStart);
  const std::string end_column = options.trial_end_column.value_or(kTrialEnd);
  const bool compound = type && H5Tget_class(type.get()) == H5T_COMPOUND;
  if (options.trial_start_column || options.trial_end_column) {
    // Columns the user named: the message tells the ones the table has.
    for (const auto& [column, option] : {std::pair{start_column, "--trial-start"}, std::pair{end_column, "--trial-end"}}) {
      if (!compound || H5Tget_member_index(type.get(), column.c_str()) < 0) {
        fail(source, where + " has no column " + column + " (" + option + "); its columns are " +
                         (compound ? column_names(type.get()) : std::string("none")));
      }
    }
  } else if (!compound || H5Tget_member_index(type.get(), kTrialStart) < 0 ||
             H5Tget_member_index(type.get(), kTrialEnd) < 0) {
    fail(source, where + ": expected the columns " + kTrialStart + " and " + kTrialEnd + " (each trial's times)");
  }
  if (!columns_fit_rows(type.get())) fail(source, where + ": its columns do not fit its rows (the file may be damaged)");
  const Handle space(H5Dget_space(table.get()), H5Sclose);
  if (!space || H5Sget_simple_extent_ndims(space.get()) != 1) fail(source, where + ": expected a table of one dimension");
  const hssize_t rows = H5Sget_simple_extent_npoints(space.get());
  if (rows < 0 || static_cast<std::uintmax_t>(rows) > image.size() + 1024 ||
      !rows_fit_the_file(table.get(), type.get(), rows, image.size())) {
    fail(source, where + ": its row count " + std::to_string(rows) + " does not fit the file (it may be damaged)");
  }
  if (rows == 0) fail(source, where + ": expected a row for each trial, but the table has none");
  const Handle wanted(H5Tcreate(H5T_COMPOUND, sizeof(TrialWindow)), H5Tclose);
  H5Tinsert(wanted.get(), start_column.c_str(), HOFFSET(TrialWindow, start), H5T_NATIVE_DOUBLE);
  H5Tinsert(wanted.get(), end_column.c_str(), HOFFSET(TrialWindow, end), H5T_NATIVE_DOUBLE);
  std::vector<TrialWindow> windows(static_cast<std::size_t>(rows));
  if (rows > 0 && H5Dread(table.get(), wanted.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, windows.data()) < 0) {
    fail(source, where + ": its rows cannot be read (the file may be truncated or damaged)");
  }
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (!std::isfinite(windows[i].start) || !std::isfinite(windows[i].end) || windows[i].end < windows[i].start) {
      fail(source, where + ", row " + std::to_string(i + 1) + ": expected a " + start_column + " no later than its " +
                       end_column);
    }
  }
  std::vector<TrialColumns> columns = columns_as_text(table.get(), type.get(), windows.size());
  std::vector<ConditionRow> conditions;
  conditions.reserve(windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) conditions.push_back({windows[i], std::move(columns[i])});
  return conditions;
}

std::string part_name(std::size_t row) { return "trial " + std::to_string(row + 1); }

}  // namespace

RecordedTrial read_iohub_hdf5(const std::filesystem::path& path, const ImportOptions& options) {
  RecordedTrial trial = read_session(path, options);
  // Trial columns the user named are checked even where the session is read whole.
  if (options.trial_start_column || options.trial_end_column) {
    condition_rows(read_whole_file(path), path.string(), options);
    return trial;
  }
  // A damaged condition table leaves the session whole: the user is told, not left to find
  // one long trial where the experiment recorded several.
  try {
    condition_rows(read_whole_file(path), path.string(), options);
  } catch (const RecordingError& error) {
    trial.warnings.push_back(std::string(error.what()) + "; the session is read as one trial");
  }
  return trial;
}

std::vector<RecordedPart> read_iohub_hdf5_trials(const std::filesystem::path& path, const ImportOptions& options) {
  const std::string source = path.string();
  // The session as recorded, before the options turn it: the windows are on its clock.
  const RecordedTrial session = read_session(path, {});
  std::vector<ConditionRow> conditions = condition_rows(read_whole_file(path), source, options);
  std::vector<RecordedPart> parts;
  for (std::size_t row = 0; row < conditions.size(); ++row) {
    const TrialWindow window = conditions[row].window;
    RecordedPart& part = parts.emplace_back(
        RecordedPart{.name = part_name(row), .columns = std::move(conditions[row].columns), .windowed = true});
    part.trial.format = session.format;
    const SampleChannels& all = session.channels;
    SampleChannels& kept = part.trial.channels;
    for (std::size_t i = 0; i < session.samples.size(); ++i) {
      const RecordedSample& sample = session.samples[i];
      if (sample.time < window.start || sample.time > window.end) continue;
      part.trial.samples.push_back(sample);
      // The session's channels are as long as its samples, or empty.
      if (!all.height.empty()) kept.height.push_back(all.height[i]);
      if (!all.range.empty()) kept.range.push_back(all.range[i]);
    }
    // A trial without samples is left empty, so that it alone fails when it is read.
    if (!part.trial.samples.empty()) {
      finish_recording(part.trial, trial_part_address(path, part.name), {.recorded = true, .unit = TimeUnit::kSeconds},
                       false, options);
    }
  }
  if (parts.empty()) parts.push_back({.name = "", .trial = read_session(path, options)});
  return parts;
}

std::vector<RecordedPartColumns> read_iohub_hdf5_trial_columns(const std::filesystem::path& path,
                                                               const ImportOptions& options) {
  std::vector<RecordedPartColumns> parts;
  std::vector<ConditionRow> conditions = condition_rows(read_whole_file(path), path.string(), options);
  for (std::size_t row = 0; row < conditions.size(); ++row) {
    parts.push_back({.name = part_name(row), .columns = std::move(conditions[row].columns)});
  }
  return parts;
}

}  // namespace vovirido::readers
