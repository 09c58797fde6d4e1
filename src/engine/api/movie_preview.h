#pragma once
// What a run would make, worked out before it: the finished picture of one trial and the
// movie's length, frame count and frame size as the dry run gives them. For a front end that
// shows the user a picture while the settings change; it writes no file.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings/movie_settings.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/paint/rgb_image.h"

namespace vovirido {

struct MoviePreview {
  RgbImage picture;            // the finished picture of the chosen trial, as the hold shows it;
                               // compared, its group's hold frame
  double total_duration = 0;   // seconds
  long long frames = 0;        // as many as a run writes
  int frame_width = 0;         // image pixels
  int frame_height = 0;
  std::vector<std::string> warnings;  // what loading noticed, in trial order
};

// Previews that keep the trials they read: while the files, their reading options and the
// settings that change what is read stay the same, a new preview prepares the trials again
// without reading their files. One previewer serves one thread at a time.
class MoviePreviewer {
 public:
  // Loads `trial_files` with `settings` (titles already resolved, one per file), lays out the
  // movie's plan and draws trial `trial` (from 0), or compared, the hold of its group. Throws
  // what a run would throw on the same files and settings, so a file that cannot be read fails
  // here with the run's message.
  MoviePreview preview(const std::vector<std::string>& trial_files, std::size_t trial, const MovieSettings& settings);

 private:
  // What the read trials depend on: the files as they are on disk and how they are read.
  struct Reading {
    std::vector<std::string> files;
    std::vector<std::filesystem::file_time_type> modified;
    std::vector<std::uintmax_t> sizes;
    ImportOptions options;
    double full_ink_pressure = 0;
    bool in_air = false;
    bool operator==(const Reading&) const = default;
  };
  static Reading reading_of(const std::vector<std::string>& trial_files, const MovieSettings& settings);

  std::optional<Reading> reading_;
  LoadedTrials loaded_;
};

// One preview with a previewer of its own: every file is read.
MoviePreview preview_movie(const std::vector<std::string>& trial_files, std::size_t trial,
                           const MovieSettings& settings);

}  // namespace vovirido
