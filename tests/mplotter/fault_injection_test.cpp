// Faults during a real movie run: the output folder disappears, is replaced or made
// read-only, the disk fills, or the per-frame report fails. Each time the run ends with a
// clear error, no temporary file stays behind, and the user's older movie is unchanged.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "decoded_movie.h"
#include "engine/api/movie_plotter.h"

namespace vovirido {
namespace {

namespace fs = std::filesystem;
using testing::file_names;
using testing::read_bytes;
using testing::TempFolder;

const std::string kOldMovie("an older movie\0 that must survive byte for byte\n", 48);

// A scribble of 120 samples over 3 s; at 10 fps the run asks for 31 frames (30 draw frames and
// one of the hold) and the movie comes to a few kilobytes.
TrialPoints scribble() {
  TrialPoints points;
  for (int i = 0; i < 120; ++i)
    points.push_back({(i * 37) % 101 * 1.0, (i * 53) % 89 * 1.0, 20.0 + (i * 7) % 80, i * 0.025});
  return points;
}

MovieSettings small_movie() {
  MovieSettings settings;
  settings.fps = 10;
  settings.plot_area_max_size = {3, 2};
  settings.end_of_dataset_delay = 0.2;
  return settings;
}

// Calls a fault at one frame's progress report, the engine's per-frame hook.
class FaultyRun : public MoviePlotter {
 public:
  FaultyRun(const fs::path& output, long long fault_frame, std::function<void()> fault)
      : MoviePlotter({scribble()}, output.string(), small_movie()), fault_frame_(fault_frame), fault_(std::move(fault)) {}

  void init_progress_bar() override {}
  void update_progress_bar(double) override {
    if (reports_++ == fault_frame_) fault_();
  }
  long long reports() const { return reports_; }

 private:
  long long fault_frame_;
  std::function<void()> fault_;
  long long reports_ = 0;
};

struct FrameFault {
  long long frame;
};

// What() of the failure of plot(), or "" when it succeeded.
std::string failure_of(MoviePlotter& engine) {
  try {
    engine.plot();
  } catch (const std::exception& failure) {
    return failure.what();
  }
  return "";
}

class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = temp.path() / "movies";
    fs::create_directory(folder);
    output = folder / "movie.mp4";
    std::ofstream(output, std::ios::binary) << kOldMovie;
  }

  // The older movie is the folder's only file, unchanged.
  void expect_old_movie_alone_in(const fs::path& where) {
    EXPECT_EQ(file_names(where), std::vector<std::string>{"movie.mp4"});
    EXPECT_TRUE(read_bytes(where / "movie.mp4") == kOldMovie) << "the older movie was changed";
  }

  std::string folder_removed_message() const {
    return "Cannot write the movie: the folder \"" + folder.string() + "\" was removed during the run.";
  }

  TempFolder temp;
  fs::path folder;
  fs::path output;
};

TEST_F(FaultInjectionTest, TheRunMakesTheMovieWithoutFaults) {
  FaultyRun run(output, -1, [] {});
  EXPECT_EQ(failure_of(run), "");
  EXPECT_EQ(run.reports(), 32);  // 31 frames and the closing report
  EXPECT_EQ(file_names(folder), std::vector<std::string>{"movie.mp4"});
  EXPECT_GT(fs::file_size(output), 4096u);  // larger than the room the disk-full cases leave
}

// The hook's own failure passes out of plot() unchanged, whichever frame it comes at.
class FrameReportThrowsTest : public FaultInjectionTest, public ::testing::WithParamInterface<long long> {};

TEST_P(FrameReportThrowsTest, FailurePassesOutAndTheOldMovieStays) {
  const long long k = GetParam();
  FaultyRun run(output, k, [k] { throw FrameFault{k}; });
  try {
    run.plot();
    FAIL() << "expected the hook's failure";
  } catch (const FrameFault& fault) {
    EXPECT_EQ(fault.frame, k);
  }
  EXPECT_EQ(run.reports(), k + 1);  // no frame asked for after it
  expect_old_movie_alone_in(folder);
}

INSTANTIATE_TEST_SUITE_P(AtFrames, FrameReportThrowsTest, ::testing::Values(0, 1, 15, 30));

TEST_F(FaultInjectionTest, FolderRemovedMidRun) {
  FaultyRun run(output, 10, [&] { fs::remove_all(folder); });
  EXPECT_EQ(failure_of(run), folder_removed_message());
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(file_names(temp.path()), std::vector<std::string>{});
}

TEST_F(FaultInjectionTest, FolderMovedAwayMidRun) {
  const fs::path moved = temp.path() / "moved";
  FaultyRun run(output, 10, [&] { fs::rename(folder, moved); });
  EXPECT_EQ(failure_of(run), folder_removed_message());
  expect_old_movie_alone_in(moved);
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(FaultInjectionTest, FolderReplacedByAFileMidRun) {
  const fs::path moved = temp.path() / "moved";
  FaultyRun run(output, 10, [&] {
    fs::rename(folder, moved);
    std::ofstream(folder) << "not a folder";
  });
  EXPECT_EQ(failure_of(run), folder_removed_message());
  expect_old_movie_alone_in(moved);
  EXPECT_EQ(read_bytes(folder), "not a folder");
}

TEST_F(FaultInjectionTest, FolderMadeReadOnlyMidRun) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  FaultyRun run(output, 10, [&] { fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec); });
  EXPECT_EQ(failure_of(run), "Cannot write the movie: the folder \"" + folder.string() + "\" is not writable.");
  fs::permissions(folder, fs::perms::owner_all);
  expect_old_movie_alone_in(folder);
}

// The disk fills: a file system of two pages, one taken by the older movie, where one can be
// mounted (root); and in any case a file-size limit, under which writes fail the same way
// (EFBIG instead of ENOSPC).
TEST_F(FaultInjectionTest, DiskFullOnASmallFileSystem) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
  fs::remove(output);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  std::ofstream(output, std::ios::binary) << kOldMovie;
  FaultyRun run(output, -1, [] {});
  const std::string failure = failure_of(run);
  expect_old_movie_alone_in(folder);
  ::umount(folder.c_str());
  EXPECT_EQ(failure, "Cannot write the movie file: No space left on device");
}

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    saved_handler_ = ::signal(SIGXFSZ, SIG_IGN);  // writes fail with EFBIG instead of killing
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, saved_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t saved_handler_;
};

TEST_F(FaultInjectionTest, DiskFullUnderAFileSizeLimit) {
  std::string failure;
  {
    FileSizeLimit limit(4096);
    FaultyRun run(output, -1, [] {});
    failure = failure_of(run);
  }
  EXPECT_EQ(failure, "Cannot write the movie file: File too large");
  expect_old_movie_alone_in(folder);
}

}  // namespace
}  // namespace vovirido
