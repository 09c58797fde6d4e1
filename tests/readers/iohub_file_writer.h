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
  std::string text = {};  // T_TEXT, up to 15 bytes
  double number = 0;      // trial_id
};

// How the condition-variables table is written: the names of its time columns (an empty end
// leaves that column out), and whether it has the condition columns T_TEXT and trial_id.
struct ConditionTable {
  std::string start = "DV_TRIAL_START";
  std::string end = "DV_TRIAL_END";
  bool conditions = false;
};

// Adds the table /data_collection/condition_variables/EXP_CV_1 to a file write_iohub_file made.
inline void write_condition_variables(const std::string& path, const std::vector<ConditionRow>& rows,
                                      const ConditionTable& table = {}) {
  struct Stored {
    std::int32_t row_index;
    char text[15];
    double start, end, number;
  };
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (file < 0) throw std::runtime_error("cannot open " + path);
  H5Gclose(H5Gcreate2(file, "/data_collection/condition_variables", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
  const hid_t text = H5Tcopy(H5T_C_S1);
  H5Tset_size(text, 15);
  H5Tset_strpad(text, H5T_STR_NULLPAD);  // as numpy's byte strings, which PyTables writes
  const hid_t type = H5Tcreate(H5T_COMPOUND, sizeof(Stored));
  H5Tinsert(type, "ROW_INDEX", HOFFSET(Stored, row_index), H5T_NATIVE_INT32);
  if (table.conditions) H5Tinsert(type, "T_TEXT", HOFFSET(Stored, text), text);
  H5Tinsert(type, table.start.c_str(), HOFFSET(Stored, start), H5T_NATIVE_DOUBLE);
  if (!table.end.empty()) H5Tinsert(type, table.end.c_str(), HOFFSET(Stored, end), H5T_NATIVE_DOUBLE);
  if (table.conditions) H5Tinsert(type, "trial_id", HOFFSET(Stored, number), H5T_NATIVE_DOUBLE);
  std::vector<Stored> stored;
  for (const ConditionRow& row : rows) {
    Stored& s = stored.emplace_back(Stored{.row_index = row.row_index, .text = {}, .start = row.start, .end = row.end,
                                           .number = row.number});
    row.text.copy(s.text, sizeof s.text);
  }
  const hsize_t count = rows.size();
  const hid_t space = H5Screate_simple(1, &count, nullptr);
  const hid_t set = H5Dcreate2(file, "/data_collection/condition_variables/EXP_CV_1", type, space, H5P_DEFAULT,
                               H5P_DEFAULT, H5P_DEFAULT);
  if (!stored.empty()) H5Dwrite(set, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, stored.data());
  H5Dclose(set);
  H5Sclose(space);
  H5Tclose(type);
  H5Tclose(text);
  H5Fclose(file);
}

// A session of four trials of 8, 8, 8 and 12 samples (times 10 to 29.5 s, a pause between the
// second and the third), with condition columns T_TEXT ("word 1" ...) and trial_id (11 ...);
// `table` names its time columns.
inline void write_four_trial_session(const std::string& path, ConditionTable table = {}) {
  std::vector<WintabSample> samples;
  for (int i = 0; i < 40; ++i) {
    samples.push_back({.time = 10 + i * 0.5, .x = i * 100, .y = i * 50, .z = i,
                       .pressure = i % 5 == 4 ? 0u : 60u + 10u * static_cast<unsigned>(i % 4), .type = 91});
  }
  write_iohub_file(path, samples);
  table.conditions = true;
  write_condition_variables(path,
                            {{1, 10, 13.9, "word 1", 11}, {2, 14, 17.9, "word 2", 12}, {3, 20, 23.9, "word 3", 13},
                             {4, 24, 29.5, "word 4", 14}},
                            table);
}

}  // namespace vovirido::testing_files
