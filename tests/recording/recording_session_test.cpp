// A session's files: point files and trials.csv put in place trial by trial, redone attempts
// kept, a crash losing only the trial under way, and a session resumed where it stopped.
#include "frontends/recording/recording_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include <gtest/gtest.h>

#include "base/csv_reader.h"
#include "readers/points_reader.h"
#include "recording_test_files.h"

namespace vovirido::recording {
namespace {

using recording_test::read_text;
using recording_test::write_text;

// Writes the protocol into the folder and reads it back. Calling it again rewrites the same text,
// so a test can open several sessions on equal protocols. The quoted comma in the first condition
// has to survive the way into trials.csv.
Protocol three_trials(const std::filesystem::path& folder) {
  write_text(folder / "protocol.csv",
             "trial_id,instruction,condition\n"
             "a,Write a word,\"copy, slowly\"\n"
             "b,Draw a loop,free\n"
             "c,Sign,free\n");
  return read_protocol(folder / "protocol.csv");
}

// A stroke of `count` samples on the surface between two samples in the air.
TrialRecording stroke(int count, InputDevice device = InputDevice::kTablet) {
  // The trial holds count + 2 samples, and the tests tell recordings apart by their count. Surface
  // samples start at 0.51 s and follow every 5 ms, so stroke(3) has them at 0.51, 0.515 and 0.52.
  // The closing sample at 2 s stays the latest for counts up to 298.
  TrialRecording trial;
  trial.device = device;
  trial.started = std::chrono::system_clock::now();
  trial.screen_mm_per_px = 0.25;
  trial.samples.push_back({.x = 10, .y = 20, .pressure = 0, .time = 0.5});
  for (int i = 0; i < count; ++i) {
    trial.samples.push_back({.x = 10.5 + i, .y = 20.25, .pressure = 300 + i, .time = 0.51 + i * 0.005, .on_paper = true,
                             .tilt_x = -12, .tilt_y = 34, .rotation = 90.5});
  }
  trial.samples.push_back({.x = 50, .y = 20, .pressure = 0, .time = 2, .in_range = false});
  return trial;
}

// Row 0 is the header, so the first trial written is row 1. The fields are copied into strings,
// which lets a test compare rows taken before and after later saves.
std::vector<std::vector<std::string>> table_rows(const std::filesystem::path& path) {
  CsvTable table{CsvReader(path)};
  std::vector<std::vector<std::string>> rows{table.column_names()};
  while (table.next_row()) rows.emplace_back(table.row_fields().begin(), table.row_fields().end());
  return rows;
}

TEST(RecordingSession, WritesPointFilesAndTrialsTable) {
  const cli_test::TrialFolder scratch;
  const std::filesystem::path folder = scratch.path();
  // The out folder does not exist yet; the session has to create it together with the
  // participant's folder inside it.
  RecordingSession session(three_trials(folder), "P07", folder / "out", false);
  EXPECT_EQ(session.folder(), folder / "out" / "P07");
  EXPECT_EQ(session.next_trial(), 0u);
  // No trial is named here: the recording goes to the one next_trial() points at, which then moves
  // on.
  session.save_trial(stroke(3));
  EXPECT_EQ(session.next_trial(), 1u);

  // The whole text is compared, which fixes the column order, the short form of numbers and the
  // flags as 0 or 1. Both samples in the air are kept, and only the last one has in_range 0.
  EXPECT_EQ(read_text(folder / "out/P07/P07_a.csv"),
            "x,y,pressure,time,on_paper,tilt_x,tilt_y,rotation,in_range\n"
            "10,20,0,0.5,0,0,0,0,1\n"
            "10.5,20.25,300,0.51,1,-12,34,90.5,1\n"
            "11.5,20.25,301,0.515,1,-12,34,90.5,1\n"
            "12.5,20.25,302,0.52,1,-12,34,90.5,1\n"
            "50,20,0,2,0,0,0,0,0\n");
  // The point reader takes the samples on the surface and counts the others as lifts.
  std::size_t lifted = 0;
  const TrialPoints points = read_point_file((folder / "out/P07/P07_a.csv").string(), {}, &lifted);
  EXPECT_EQ(points.size(), 3u);
  EXPECT_EQ(lifted, 2u);

  const auto rows = table_rows(folder / "out/P07/trials.csv");
  ASSERT_EQ(rows.size(), 2u);
  // The session's own columns come first, then those of the protocol without trial_id, which
  // already stands among the first.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"traj_file_name", "trial_id", "participant", "attempt", "device", "started",
                                               "screen_mm_per_px", "redone", "instruction", "condition"}));
  EXPECT_EQ(rows[1][0], "P07_a.csv");
  EXPECT_EQ(rows[1][1], "a");
  EXPECT_EQ(rows[1][2], "P07");
  EXPECT_EQ(rows[1][3], "1");
  EXPECT_EQ(rows[1][4], "tablet");
  // The start time depends on the clock and the time zone, so only its form is checked: date, time
  // with milliseconds, and offset from UTC.
  EXPECT_TRUE(std::regex_match(rows[1][5], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)"))) << rows[1][5];
  EXPECT_EQ(rows[1][6], "0.25");
  EXPECT_EQ(rows[1][7], "0");
  EXPECT_EQ(rows[1][8], "Write a word");
  EXPECT_EQ(rows[1][9], "copy, slowly");
  // Only the finished files are in the folder: no temporary file is left.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(session.folder())) names.push_back(entry.path().filename());
  // A directory iterator promises no order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"P07_a.csv", "trials.csv"}));
}

// Trial a is recorded three times with 2, 4 and 5 samples, the first time with the mouse. Sample
// counts and devices thus show which recording ended up under which name.
TEST(RecordingSession, RedoKeepsTheEarlierAttemptRenamed) {
  const cli_test::TrialFolder scratch;
  const std::filesystem::path folder = scratch.path();
  RecordingSession session(three_trials(folder), "P1", folder, false);
  session.save_trial(stroke(2, InputDevice::kMouse));
  // Redoing makes trial 0 the next one again, so the following save goes to it and not to trial b.
  session.redo_trial(0);
  EXPECT_EQ(session.next_trial(), 0u);
  session.save_trial(stroke(4));
  session.redo_trial(0);
  session.save_trial(stroke(5));
  EXPECT_EQ(session.next_trial(), 1u);
  EXPECT_EQ(session.attempts(0), 3);

  const auto rows = table_rows(folder / "P1/trials.csv");
  ASSERT_EQ(rows.size(), 4u);
  // Picks file name, attempt, device and redone mark, which are columns 0, 3, 4 and 7 of the
  // table.
  const auto file_attempt_device_redone = [&](std::size_t row) {
    return std::vector<std::string>{rows[row][0], rows[row][3], rows[row][4], rows[row][7]};
  };
  EXPECT_EQ(file_attempt_device_redone(1), (std::vector<std::string>{"P1_a_attempt1.csv", "1", "mouse", "1"}));
  EXPECT_EQ(file_attempt_device_redone(2), (std::vector<std::string>{"P1_a_attempt2.csv", "2", "tablet", "1"}));
  // The latest attempt keeps the plain name and is the only one not marked as redone; earlier ones
  // carry their attempt number in the name.
  EXPECT_EQ(file_attempt_device_redone(3), (std::vector<std::string>{"P1_a.csv", "3", "tablet", "0"}));
  EXPECT_EQ(read_point_file((folder / "P1/P1_a_attempt1.csv").string()).size(), 2u);
  EXPECT_EQ(read_point_file((folder / "P1/P1_a_attempt2.csv").string()).size(), 4u);
  EXPECT_EQ(read_point_file((folder / "P1/P1_a.csv").string()).size(), 5u);
}

TEST(RecordingSession, CrashInTrialThreeKeepsTrialsOneAndTwoAndContinueResumesAtThree) {
  const cli_test::TrialFolder scratch;
  const std::filesystem::path folder = scratch.path();
  // The session runs in a child process that dies abruptly during trial 3: no destructor,
  // no flush of anything but what each saved trial put in place itself.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RecordingSession session(three_trials(folder), "P2", folder, false);
    session.save_trial(stroke(3));
    session.save_trial(stroke(4));
    TrialRecording third = stroke(5);  // written, never saved
    // Leaving this way also keeps the child from returning into gtest and running the remaining
    // tests a second time.
    std::_Exit(0);
  }
  int status = 0;
  // The parent waits for the child to end, so that the files read below no longer change.
  ASSERT_EQ(waitpid(child, &status, 0), child);

  EXPECT_EQ(read_point_file((folder / "P2/P2_a.csv").string()).size(), 3u);
  EXPECT_EQ(read_point_file((folder / "P2/P2_b.csv").string()).size(), 4u);
  EXPECT_FALSE(std::filesystem::exists(folder / "P2/P2_c.csv"));
  const auto rows = table_rows(folder / "P2/trials.csv");
  // The header and two trials: the stroke held only in the child's memory has left neither a file
  // nor a row.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], "P2_a.csv");
  EXPECT_EQ(rows[2][0], "P2_b.csv");

  // Without resuming, the folder with this participant's session is refused.
  EXPECT_THROW(RecordingSession(three_trials(folder), "P2", folder, false), SessionExistsError);
  // Another participant beside it is welcome.
  EXPECT_EQ(RecordingSession(three_trials(folder), "P3", folder, false).next_trial(), 0u);

  RecordingSession resumed(three_trials(folder), "P2", folder, true);
  // The position comes from what is on disk: trials a and b are done, so index 2, trial c, is
  // next.
  EXPECT_EQ(resumed.next_trial(), 2u);
  resumed.save_trial(stroke(6));
  EXPECT_TRUE(resumed.finished());
  const auto all = table_rows(folder / "P2/trials.csv");
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1], rows[1]);  // the earlier rows are kept as they were
  EXPECT_EQ(all[3][0], "P2_c.csv");
}

TEST(RecordingSession, ContinueCountsRedoneAttemptsAndResumesAtARedoneTrial) {
  const cli_test::TrialFolder scratch;
  const std::filesystem::path folder = scratch.path();
  {
    // The block ends the first session before the second one opens the same folder.
    RecordingSession session(three_trials(folder), "P4", folder, false);
    session.save_trial(stroke(3));
    session.save_trial(stroke(3));
    session.redo_trial(1);  // the session ends before trial b is written again
  }
  RecordingSession resumed(three_trials(folder), "P4", folder, true);
  // The redo has to be on disk without a further save. Trial b then counts as open again although
  // it has one attempt, and the session resumes at index 1.
  EXPECT_EQ(resumed.next_trial(), 1u);
  EXPECT_EQ(resumed.attempts(1), 1);
  resumed.save_trial(stroke(2));
  const auto rows = table_rows(folder / "P4/trials.csv");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2][0], "P4_b_attempt1.csv");
  EXPECT_EQ(rows[3][0], "P4_b.csv");
  // Numbering goes on from the attempts found on disk: one was there, so this is the second.
  EXPECT_EQ(rows[3][3], "2");
}

TEST(RecordingSession, RefusesWhatCannotBeRecorded) {
  const cli_test::TrialFolder scratch;
  const std::filesystem::path folder = scratch.path();
  // A point file of the participant alone marks a session too.
  std::filesystem::create_directories(folder / "P5");
  // There is no trials.csv here and the point file holds only its header, yet the folder must not
  // be taken for a new one.
  write_text(folder / "P5/P5_a.csv", "x,y,pressure,time\n");
  try {
    RecordingSession(three_trials(folder), "P5", folder, false);
    FAIL() << "accepted";
  } catch (const SessionExistsError& error) {
    EXPECT_EQ(std::string(error.what()), (folder / "P5").string() + " already holds a session of participant P5.");
  }
  // A trials.csv of another protocol cannot be continued.
  std::filesystem::create_directories(folder / "P6");
  write_text(folder / "P6/trials.csv", "traj_file_name,trial_id\nP6_a.csv,a\n");
  try {
    // Resuming is asked for, so the refusal cannot come from the session already being there. The
    // table lacks the protocol's instruction and condition columns.
    RecordingSession(three_trials(folder), "P6", folder, true);
    FAIL() << "accepted";
  } catch (const RecordingError& error) {
    EXPECT_NE(std::string(error.what()).find("does not belong to this protocol"), std::string::npos) << error.what();
  }
  // The participant's name becomes part of folder and file names, so an empty one is refused, and
  // so is one with a backslash, although Linux would allow that character in a file name.
  EXPECT_THROW(RecordingSession(three_trials(folder), "", folder, false), RecordingError);
  EXPECT_THROW(RecordingSession(three_trials(folder), "a\\b", folder, false), RecordingError);
}

}  // namespace
}  // namespace vovirido::recording
