#pragma once
// A caller's request to stop long work early (the dialog's Cancel), asked at points where
// stopping leaves nothing half done.

#include <exception>
#include <functional>

namespace vovirido {

// Asked between steps; true ends the work. Empty: the work is never stopped.
using StopRequested = std::function<bool()>;

// Ends the work when the caller asked it to stop. It is not an error: the front end that asked
// recognises it and reports no "Error: " line.
class PlotStopRequested : public std::exception {
 public:
  const char* what() const noexcept override { return "Movie preparation stopped on request."; }
};

inline void stop_if_requested(const StopRequested& stop_requested) {
  if (stop_requested && stop_requested()) throw PlotStopRequested();
}

}  // namespace vovirido
