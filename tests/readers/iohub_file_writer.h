#pragma once
// Writes PsychoPy ioHub data files for the tests and benchmarks: the wintab sample table with
// the columns ioHub gives every event and a tablet's own, in ioHub's group layout.

#include <hdf5.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vovirido::testing_files {

struct WintabSample {
  double time = 0;  // seconds
  std::int32_t x = 0, y = 0, z = 0;
  std::int32_t buttons = 0;
  std::uint32_t pressure = 0;
  std::uint8_t type = 82;  // ioHub's event type; 92 and 93: the pen enters and leaves the range
};

// The rows as the file holds them: ioHub's event columns first, then the tablet's.
struct WintabRow {
  std::uint32_t experiment_id, session_id;
  std::uint16_t device_id;
  std::uint32_t event_id;
  std::uint8_t type;
  double device_time, logged_time, time;
  float confidence_interval, delay;
  std::int16_t filter_id;
  std::int32_t x, y, z, buttons;
  std::uint32_t pressure;
};

// Layouts of the table: contiguous, or as PyTables (which ioHub writes with) keeps a table it
// appends to: chunked, of unlimited length, optionally compressed with zlib.
enum class TableLayout { kContiguous, kChunked, kChunkedDeflated };

// PsychoPy stores its times as 32-bit floats; doubles keep a test's times exact.
enum class StoredTimes { kDouble, kSingle };

inline void write_iohub_file(const std::string& path, const std::vector<WintabSample>& samples,
                             TableLayout layout = TableLayout::kContiguous, StoredTimes times = StoredTimes::kDouble) {
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  if (file < 0) throw std::runtime_error("cannot create " + path);
  for (const char* group : {"/data_collection", "/data_collection/events", "/data_collection/events/wintab"}) {
    H5Gclose(H5Gcreate2(file, group, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
  }
  const hid_t type = H5Tcreate(H5T_COMPOUND, sizeof(WintabRow));
  H5Tinsert(type, "experiment_id", HOFFSET(WintabRow, experiment_id), H5T_NATIVE_UINT32);
  H5Tinsert(type, "session_id", HOFFSET(WintabRow, session_id), H5T_NATIVE_UINT32);
  H5Tinsert(type, "device_id", HOFFSET(WintabRow, device_id), H5T_NATIVE_UINT16);
  H5Tinsert(type, "event_id", HOFFSET(WintabRow, event_id), H5T_NATIVE_UINT32);
  H5Tinsert(type, "type", HOFFSET(WintabRow, type), H5T_NATIVE_UINT8);
  H5Tinsert(type, "device_time", HOFFSET(WintabRow, device_time), H5T_NATIVE_DOUBLE);
  H5Tinsert(type, "logged_time", HOFFSET(WintabRow, logged_time), H5T_NATIVE_DOUBLE);
  H5Tinsert(type, "time", HOFFSET(WintabRow, time), H5T_NATIVE_DOUBLE);
  H5Tinsert(type, "confidence_interval", HOFFSET(WintabRow, confidence_interval), H5T_NATIVE_FLOAT);
  H5Tinsert(type, "delay", HOFFSET(WintabRow, delay), H5T_NATIVE_FLOAT);
  H5Tinsert(type, "filter_id", HOFFSET(WintabRow, filter_id), H5T_NATIVE_INT16);
  H5Tinsert(type, "x", HOFFSET(WintabRow, x), H5T_NATIVE_INT32);
  H5Tinsert(type, "y", HOFFSET(WintabRow, y), H5T_NATIVE_INT32);
  H5Tinsert(type, "z", HOFFSET(WintabRow, z), H5T_NATIVE_INT32);
  H5Tinsert(type, "buttons", HOFFSET(WintabRow, buttons), H5T_NATIVE_INT32);
  H5Tinsert(type, "pressure", HOFFSET(WintabRow, pressure), H5T_NATIVE_UINT32);
  // The file's row type: the rows' own, or with their times narrowed as HDF5 writes them.
  const hid_t stored = H5Tcreate(H5T_COMPOUND, sizeof(WintabRow));
  for (int k = 0; k < H5Tget_nmembers(type); ++k) {
    char* name = H5Tget_member_name(type, static_cast<unsigned>(k));
    const hid_t member = H5Tget_member_type(type, static_cast<unsigned>(k));
    const bool time = std::string(name).find("time") != std::string::npos;
    H5Tinsert(stored, name, H5Tget_member_offset(type, static_cast<unsigned>(k)),
              time && times == StoredTimes::kSingle ? H5T_NATIVE_FLOAT : member);
    H5Tclose(member);
    H5free_memory(name);
  }
  std::vector<WintabRow> rows;
  rows.reserve(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const WintabSample& s = samples[i];
    rows.push_back({1, 1, 0, static_cast<std::uint32_t>(i + 1), s.type, s.time, s.time, s.time, 0, 0, 0, s.x, s.y, s.z,
                    s.buttons, s.pressure});
  }
  const hsize_t count = rows.size();
  const hsize_t unlimited = H5S_UNLIMITED;
  const hid_t space = H5Screate_simple(1, &count, layout == TableLayout::kContiguous ? nullptr : &unlimited);
  const hid_t create = H5Pcreate(H5P_DATASET_CREATE);
  if (layout != TableLayout::kContiguous) {
    const hsize_t chunk = 4;  // rows; small, so that a few rows span several chunks
    H5Pset_chunk(create, 1, &chunk);
    if (layout == TableLayout::kChunkedDeflated) H5Pset_deflate(create, 6);
  }
  const hid_t set = H5Dcreate2(file, "/data_collection/events/wintab/WintabTabletSampleEvent", stored, space,
                               H5P_DEFAULT, create, H5P_DEFAULT);
  H5Pclose(create);
  if (!rows.empty()) H5Dwrite(set, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, rows.data());
  H5Dclose(set);
  H5Sclose(space);
  H5Tclose(stored);
  H5Tclose(type);
  H5Fclose(file);
}

// One row of a condition-variables table, as PsychoPy's experiments write it: the row's own
// condition columns and its trial's start and end on the session's clock.
struct ConditionRow {
  std::int32_t row_index = 0;
  double start = 0, end = 0;
};

// Adds the table /data_collection/condition_variables/EXP_CV_1 to a file write_iohub_file made;
// `with_end` false leaves its DV_TRIAL_END column out.
inline void write_condition_variables(const std::string& path, const std::vector<ConditionRow>& rows,
                                      bool with_end = true) {
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (file < 0) throw std::runtime_error("cannot open " + path);
  H5Gclose(H5Gcreate2(file, "/data_collection/condition_variables", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
  const hid_t type = H5Tcreate(H5T_COMPOUND, sizeof(ConditionRow));
  H5Tinsert(type, "ROW_INDEX", HOFFSET(ConditionRow, row_index), H5T_NATIVE_INT32);
  H5Tinsert(type, "DV_TRIAL_START", HOFFSET(ConditionRow, start), H5T_NATIVE_DOUBLE);
  if (with_end) H5Tinsert(type, "DV_TRIAL_END", HOFFSET(ConditionRow, end), H5T_NATIVE_DOUBLE);
  const hsize_t count = rows.size();
  const hid_t space = H5Screate_simple(1, &count, nullptr);
  const hid_t set = H5Dcreate2(file, "/data_collection/condition_variables/EXP_CV_1", type, space, H5P_DEFAULT,
                               H5P_DEFAULT, H5P_DEFAULT);
  if (!rows.empty()) H5Dwrite(set, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, rows.data());
  H5Dclose(set);
  H5Sclose(space);
  H5Tclose(type);
  H5Fclose(file);
}

}  // namespace vovirido::testing_files
