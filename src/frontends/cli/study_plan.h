#pragma once
// A study as rows of movies to make: read from a plan table (PLAN.csv), or one row per folder
// of trial files. Free of any command-line library, so other front ends can read plans too.
//
// A plan has a header naming its columns: `output` (the movie), `trials` (trial files
// separated by ';', each a path or a glob pattern, in movie order), and any number of option
// columns named as the command's long options without their dashes. Paths are relative to the
// plan's folder. An empty option cell leaves that option at its default.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vovirido::cli {

struct StudyRow {
  std::size_t number = 0;                // from 1, in plan order; shards count these
  std::size_t place = 0;                 // its line in the plan, or its folder's number
  std::string origin;                    // for messages: "PLAN, line 4" or the row's folder
  std::string output;                    // the movie to write
  std::vector<std::string> trial_files;  // in movie order
  std::vector<std::pair<std::string, std::string>> options;  // option column -> cell, cells not empty
};

// A problem of the plan: its text names where it is ("PLAN, line 4: ..."); `place` orders
// the problems as their rows (the header's line comes first).
struct PlanProblem {
  std::size_t place = 0;
  std::string text;
};

// The rows and every problem found. Rows with a problem of their own are left out of `rows`;
// a study with any problem must not start.
struct StudyPlan {
  std::vector<StudyRow> rows;
  std::vector<PlanProblem> problems;
  std::vector<std::string> notes;  // what the reading of folders left out, said before the movies are made

  void add_problem(std::size_t place, std::string text) { problems.push_back({place, std::move(text)}); }
  // The problems in the order of their places.
  void sort_problems();
};

// Says why a column cannot be an option column (nothing when it can): the command knows its
// options, the plan does not.
using ColumnCheck = std::function<std::optional<std::string>(std::string_view column)>;

// Reads PLAN.csv with the system's CSV reader. Throws CsvFileError when it cannot be read.
StudyPlan read_study_plan(const std::filesystem::path& plan, const ColumnCheck& check_column);

// One row per folder matching `folder_pattern` (name order), with the folder's trial files
// in name order and the output `output_pattern` with "{folder}" replaced by the folder's name.
StudyPlan per_folder_plan(const std::string& folder_pattern, const std::string& output_pattern);

// The paths matching a glob pattern, in name order; a pattern matching nothing that names an
// existing file gives that file (names may hold '[' or '*').
std::vector<std::string> glob_paths(const std::string& pattern);

}  // namespace vovirido::cli
