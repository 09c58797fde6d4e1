#pragma once
// What the command line of vovirido-movie asks for, and how CLI11 fills it in.

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "settings/settings_table.h"
#include "titles/trial_titles.h"

namespace vovirido::cli {

struct CommandOptions {
  std::string output;                    // the movie to write
  std::vector<std::string> trial_files;  // point files, in movie order
  MovieSettings settings;                // every setting starts at the engine's default
  std::string title_format = kDefaultTitleFormat;  // the dialog's default format
  bool no_titles = false;
  bool quiet = false;
  bool dry_run = false;
  std::string progress = "bar";  // "bar" or "json"
  int encoder_threads = 0;  // 0: as many as the encoder finds useful
};

// Adds every option of the command to `app`; parsing writes the values into `options`,
// which must outlive `app`.
void add_command_options(CLI::App& app, CommandOptions& options);

// The options of the engine settings that `command` takes (settings_table.h), then the titles'.
void add_picture_options(CLI::App& app, MovieSettings& settings, std::string& title_format, bool& no_titles,
                         SettingCommands command);

// How trial files are read (--format, --columns, --time-unit, ...); without these options
// every file is read as its format says. Shared by every command that reads trials.
void add_recording_options(CLI::App& app, ImportOptions& reading);

// How trials are measured (--units-per-mm, --smooth, --segment, ...): the settings table's
// measuring rows, filling `measuring`.
void add_measuring_options(CLI::App& app, measures::MeasureSettings& measuring);

// The range checks the options use, for the other commands' own options.
extern const CLI::Validator kPositive;

// The first line of the help text, also shown after a usage error.
inline constexpr const char* kUsageLine =
    "Usage: vovirido-movie -o OUT.mp4 [options] TRIAL.csv [TRIAL.csv ...]";

}  // namespace vovirido::cli
