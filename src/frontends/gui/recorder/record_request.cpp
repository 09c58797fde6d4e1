/*
 * Turns a recording request into an open session, refusing an empty protocol or output path before
 * the protocol file is read.
 */
#include "frontends/gui/recorder/record_request.h"

#include "frontends/recording/protocol.h"

namespace vovirido {

std::unique_ptr<recording::RecordingSession> open_session(const RecordRequest& request) {
  const auto path = [](const QString& text) { return std::filesystem::path(text.toStdString()); };
  if (request.protocol.isEmpty()) throw recording::RecordingError("No protocol is given.");
  if (request.output.isEmpty()) throw recording::RecordingError("No output folder is given.");
  // Read before the session is constructed, so a protocol that throws here leaves no session
  // behind.
  recording::Protocol protocol = recording::read_protocol(path(request.protocol));
  return std::make_unique<recording::RecordingSession>(std::move(protocol), request.participant.toStdString(),
                                                       path(request.output), request.resume);
}

}  // namespace vovirido
