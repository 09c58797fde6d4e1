#pragma once
// The files of one participant's session, in DIR/ID: a point file per trial (ID_<trial_id>.csv)
// and trials.csv, which names every attempt. Each file is put in place whole when its trial
// ends (durable_files.h), so a crash or a power loss during a trial loses that trial only.
// A redone attempt keeps its file, renamed ID_<trial_id>_attempt<N>.csv, and its row, marked
// redone; the kept attempt has the plain name.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frontends/recording/pen_sample.h"
#include "frontends/recording/protocol.h"

namespace vovirido::recording {

// The output folder already holds this participant's session, and resuming was not asked for.
class SessionExistsError : public RecordingError {
 public:
  using RecordingError::RecordingError;
};

struct TrialRecording {
  std::vector<PenSample> samples;
  InputDevice device = InputDevice::kNone;
  std::chrono::system_clock::time_point started;
  double screen_mm_per_px = 0;
};

class RecordingSession {
 public:
  // Opens DIR/ID, making the folders. A folder that holds trials.csv or a point file of this
  // participant is refused with SessionExistsError unless `resume`; resuming reads trials.csv
  // and starts at the first trial of the protocol without a kept attempt. Throws RecordingError
  // for a participant ID that cannot name files, a trials.csv that does not fit the protocol,
  // and a folder that cannot be made.
  RecordingSession(Protocol protocol, std::string participant, const std::filesystem::path& output_folder, bool resume);

  const Protocol& protocol() const { return protocol_; }
  const std::string& participant() const { return participant_; }
  const std::filesystem::path& folder() const { return folder_; }

  // The trial to record next: the first one of the protocol without a kept attempt, or the
  // number of trials when every one has.
  std::size_t next_trial() const;
  bool finished() const { return next_trial() == protocol_.trials.size(); }
  // Attempts of a trial recorded so far, kept and redone.
  int attempts(std::size_t trial) const;
  std::filesystem::path point_file(std::size_t trial) const;
  std::filesystem::path trials_table() const { return folder_ / "trials.csv"; }

  // Writes next_trial()'s point file, then trials.csv with its row; next_trial() moves on.
  void save_trial(const TrialRecording& recording);
  // Marks the kept attempt of `trial` redone: its file renamed with its attempt number and
  // trials.csv rewritten; next_trial() comes back to it. Does nothing when it has none.
  void redo_trial(std::size_t trial);

  // The columns of trials.csv for this protocol.
  std::vector<std::string> table_columns() const;

 private:
  void read_table();
  void write_table() const;
  std::filesystem::path attempt_file(std::size_t trial, int attempt) const;

  Protocol protocol_;
  std::string participant_;
  std::filesystem::path folder_;
  std::vector<std::vector<std::string>> rows_;  // trials.csv's rows, as written
  std::map<std::string, std::size_t> kept_row_; // trial id -> its kept attempt's row
  std::map<std::string, int> attempts_;         // trial id -> attempts so far
};

}  // namespace vovirido::recording
