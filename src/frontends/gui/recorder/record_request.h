#pragma once
// What a recording session is asked for, from the command line or the dialog's "Record…".

#include <QString>

#include <memory>

#include "frontends/recording/recording_session.h"

namespace vovirido {

struct RecordRequest {
  QString protocol;        // the protocol's CSV file
  QString participant;     // the participant's ID: the session's folder and file names
  QString output;          // the folder that holds the participants' folders
  bool resume = false;     // continue the participant's session at its first trial not recorded
  bool replay_check = false;
  double replay_speedup = 1;
};

// The protocol read and checked and the session's folder opened, before any window shows.
// Throws recording::RecordingError (recording::SessionExistsError for a session already there).
std::unique_ptr<recording::RecordingSession> open_session(const RecordRequest& request);

}  // namespace vovirido
