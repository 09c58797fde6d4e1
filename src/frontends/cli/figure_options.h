#pragma once
// What the command line of vovirido-figure asks for, and how CLI11 fills it in.

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "settings/movie_settings.h"

namespace vovirido::cli {

struct FigureOptions {
  std::string output;                    // the figure to write; may hold {stem} or {n}
  std::vector<std::string> trial_files;  // point files, in reading order
  MovieSettings settings;                // picture settings start at the engine's defaults
  std::string title_format = "Trial #{trial_id}";
  bool no_titles = false;
  double dpi = 300;  // PNG resolution
  std::string grid;  // "COLS" or "COLSxROWS"; empty: one picture per trial
  bool quiet = false;
  bool dry_run = false;
  std::string progress = "bar";  // "bar" (the closing lines) or "json"
};

// Adds every option of the command to `app`; `options` must outlive `app`.
void add_figure_options(CLI::App& app, FigureOptions& options);

inline constexpr const char* kFigureUsageLine =
    "Usage: vovirido-figure -o OUT.pdf|OUT.svg|OUT.png [options] TRIAL.csv [TRIAL.csv ...]";

}  // namespace vovirido::cli
