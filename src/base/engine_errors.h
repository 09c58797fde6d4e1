#pragma once
// The error types of the engine and of the readers that serve it, at the bottom of the include
// graph: every unit throws these without knowing the facade, the video writer or the figures.
// Each front end catches them at its boundary and shows the message as it is.

#include <stdexcept>

namespace vovirido {

// Every failure of the engine carries one of these (or a platform error) with its message.
class MoviePlotterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A point file without the needed columns or without any point. Its message names no file:
// loading adds which trial and file it was.
class UnusablePointFileError : public MoviePlotterError {
 public:
  using MoviePlotterError::MoviePlotterError;
};

// A file the engine writes (movie, figure, replay page) could not be put in place.
class OutputFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure to encode or write a movie, with a message for the user.
class VideoWriterError : public OutputFileError {
 public:
  using OutputFileError::OutputFileError;
};

// A failure to write a figure, with a message for the user.
class FigureError : public OutputFileError {
 public:
  using OutputFileError::OutputFileError;
};

// A request that cannot be met as given (file type, grid, names): the caller's mistake,
// known before any trial is read.
class FigureRequestError : public FigureError {
 public:
  using FigureError::FigureError;
};

}  // namespace vovirido
