// The folders of the outputs: every command makes a missing one before any work, as a
// study's plan and a figure's pattern do; one that cannot be made fails before the first frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_process.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

const char* const kPointFile = "x,y,pressure,time\n0,0,50,0\n10,5,50,0.5\n20,0,80,1\n";

struct OutputCase {
  std::vector<std::string> command;  // the program and its options before -o
  std::string output;                // in a folder that does not exist
  std::string cannot;                // the start of the failure when the folder cannot be made
  std::string created;               // the end of standard output: the output as written
};

const OutputCase kCases[] = {
    {{VOVIRIDO_MOVIE_EXE, "--no-titles"}, "movies/P01/m.mp4", "Error: Cannot write the movie: cannot make the folder \"",
     "\nMovie created: movies/P01/m.mp4\n"},
    {{VOVIRIDO_MOVIE_EXE, "--no-titles"}, "pages/p.html", "Error: Cannot write the movie: cannot make the folder \"",
     "\nReplay page created: pages/p.html\n"},
    {{VOVIRIDO_FIGURE_EXE, "--no-titles"}, "figures/a.png", "Error: Cannot write the figure: cannot make the folder \"",
     "Figure created: figures/a.png\n"},
    {{VOVIRIDO_FIGURE_EXE, "--no-titles"}, "figures/{stem}/f.svg",
     "Error: Cannot write the figure: cannot make the folder \"", "Figure created: figures/a/f.svg\n"},
    {{VOVIRIDO_MEASURE_EXE}, "tables/P01/m.csv", "Error: Cannot write the table: cannot make the folder \"", ""},
};

CommandResult run(const OutputCase& c, const std::string& output, const TrialFolder& folder) {
  std::vector<std::string> argv = c.command;
  argv.insert(argv.end(), {"-o", output, "a.csv"});
  return run_program(argv, folder.path());
}

TEST(OutputFolderTest, EveryCommandMakesTheFolderOfItsOutput) {
  for (const OutputCase& c : kCases) {
    TrialFolder folder;
    folder.write("a.csv", kPointFile);
    const CommandResult r = run(c, c.output, folder);
    EXPECT_EQ(r.exit_status, 0) << c.output << ": " << r.err;
    const std::string written = c.output.find("{stem}") == std::string::npos ? c.output : "figures/a/f.svg";
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / written)) << c.output;
    // The closing line names the output as the user wrote it, folders and all.
    EXPECT_TRUE(r.out.ends_with(c.created)) << r.out;
  }
}

TEST(OutputFolderTest, AFolderThatCannotBeMadeFailsBeforeAnyWork) {
  for (const OutputCase& c : kCases) {
    TrialFolder folder;
    folder.write("a.csv", kPointFile);
    const std::string output = "a.csv/" + std::filesystem::path(c.output).filename().string();
    const CommandResult r = run(c, output, folder);
    EXPECT_EQ(r.exit_status, 1) << output;
    EXPECT_EQ(r.err.substr(0, c.cannot.size()), c.cannot) << r.err;
    EXPECT_EQ(r.out, "") << output;  // no progress bar: nothing was drawn
  }
}

// A dry run only tells what a run would do: it makes no folder.
TEST(OutputFolderTest, ADryRunMakesNoFolder) {
  TrialFolder folder;
  folder.write("a.csv", kPointFile);
  const CommandResult r = run_movie_command({"--dry-run", "--no-titles", "-o", "movies/m.mp4", "a.csv"}, folder.path());
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "movies"));
}

}  // namespace
}  // namespace vovirido::cli_test
