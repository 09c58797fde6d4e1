// Putting the finished movie in place: the order of the file-system calls that make it
// survive a power loss, and their failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "decoded_movie.h"
#include "base/temp_output_file.h"
#include "engine/video/video_writer.h"

namespace vovirido {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

struct Call {
  std::string name;
  int fd = -1;    // the descriptor the call works on or gave
  int flags = 0;  // openat's flags
};

// Makes the real calls and writes down each one; a chosen call can fail instead.
class RecordingCalls : public FileSystemCalls {
 public:
  int openat(int folder_fd, const char* name, int flags) override {
    const int fd = FileSystemCalls::openat(folder_fd, name, flags);
    calls.push_back({"openat", fd, flags});
    return fd;
  }
  int fsync(int fd) override {
    calls.push_back({"fsync", fd});
    if (fail_fsync_of_folder && fd == last_folder_fd()) {
      errno = EIO;
      return -1;
    }
    return FileSystemCalls::fsync(fd);
  }
  int close(int fd) override {
    calls.push_back({"close", fd});
    return FileSystemCalls::close(fd);
  }
  int linkat(int from_folder_fd, const char* from, int to_folder_fd, const char* to, int flags) override {
    calls.push_back({"linkat"});
    return FileSystemCalls::linkat(from_folder_fd, from, to_folder_fd, to, flags);
  }
  int renameat(int from_folder_fd, const char* from, int to_folder_fd, const char* to) override {
    calls.push_back({"renameat"});
    return FileSystemCalls::renameat(from_folder_fd, from, to_folder_fd, to);
  }

  // The calls from the rename on.
  std::vector<Call> after_rename() const {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].name == "renameat") return {calls.begin() + static_cast<std::ptrdiff_t>(i), calls.end()};
    }
    return {};
  }

  std::vector<Call> calls;
  bool fail_fsync_of_folder = false;

 private:
  int last_folder_fd() const {
    for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
      if (call->name == "openat" && (call->flags & O_DIRECTORY)) return call->fd;
    }
    return -2;
  }
};

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string read_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(TempOutputFile, FlushesTheFileThenRenamesThenFlushesTheFolderThroughARealDescriptor) {
  TempFolder folder;
  RecordingCalls calls;
  {
    TempOutputFile file(folder / "movie.mp4", calls);
    write_text(file.path(), "movie");
    file.commit();
  }
  EXPECT_EQ(read_text(folder / "movie.mp4"), "movie");

  // The file reaches the disk before its name does.
  std::size_t file_fsync = calls.calls.size(), rename = calls.calls.size();
  for (std::size_t i = 0; i < calls.calls.size(); ++i) {
    if (calls.calls[i].name == "fsync" && file_fsync == calls.calls.size()) file_fsync = i;
    if (calls.calls[i].name == "renameat") rename = i;
  }
  EXPECT_LT(file_fsync, rename);

  const std::vector<Call> after = calls.after_rename();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[1].name, "openat");
  EXPECT_GE(after[1].fd, 0);
  EXPECT_TRUE(after[1].flags & O_DIRECTORY);
  EXPECT_FALSE(after[1].flags & O_PATH);  // fsync fails on an O_PATH descriptor
  EXPECT_EQ(after[2].name, "fsync");
  EXPECT_EQ(after[2].fd, after[1].fd);
  EXPECT_EQ(after[3].name, "close");
  EXPECT_EQ(after[3].fd, after[1].fd);
}

TEST(TempOutputFile, FolderThatCannotBeFlushedIsReportedWithTheMovieInPlace) {
  TempFolder folder;
  RecordingCalls calls;
  calls.fail_fsync_of_folder = true;
  const fs::path output = folder / "movie.mp4";
  try {
    TempOutputFile file(output, calls);
    write_text(file.path(), "movie");
    file.commit();
    ADD_FAILURE() << "committed without a report";
  } catch (const VideoWriterError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot write the movie: \"" + output.string() + "\" is written, but its folder \"" +
                  folder.path().string() +
                  "\" could not be flushed to disk (Input/output error): a power loss may still lose it.");
  }
  EXPECT_EQ(read_text(output), "movie");
  EXPECT_EQ(calls.after_rename().back().name, "close");  // the descriptor is not leaked
}

// A link made at the output during the run stays a link; the movie is not put in its place.
TEST(TempOutputFile, LinkMadeAtTheOutputDuringTheRunIsNotReplaced) {
  TempFolder folder;
  const fs::path output = folder / "movie.mp4";
  write_text(folder / "target.mp4", "old");
  try {
    TempOutputFile file(output);
    write_text(file.path(), "movie");
    fs::create_symlink(folder / "target.mp4", output);
    file.commit();
    ADD_FAILURE() << "committed over the link";
  } catch (const VideoWriterError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot write the movie: the output \"" + output.string() +
                                             "\" is a symbolic link; give the path of the file it points to.");
  }
  EXPECT_TRUE(fs::is_symlink(output));
  EXPECT_EQ(read_text(folder / "target.mp4"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

// A stream is written where it is: a rename would put a regular file in place of the named
// pipe or of the system's /dev/null. A file is still written under another name first.
TEST(TempOutputFile, StreamsAreWrittenInPlaceAndStayStreams) {
  TempFolder folder;
  const fs::path pipe = folder / "pipe.csv";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  write_text(folder / "old.csv", "old");
  const struct {
    fs::path output;
    bool in_place;
    fs::file_type type;
  } cases[] = {
      // The pipe comes first: should streams be renamed over, the test stops before /dev/null.
      {pipe, true, fs::file_type::fifo},
      {"/dev/null", true, fs::file_type::character},
      {folder / "old.csv", false, fs::file_type::regular},
  };
  for (const auto& c : cases) {
    TempOutputFile file(c.output);
    ASSERT_EQ(file.in_place(), c.in_place) << c.output;
    ASSERT_EQ(file.path() == c.output, c.in_place) << c.output << " written at " << file.path();
    if (c.type == fs::file_type::character) write_text(file.path(), "table");  // a pipe would wait for a reader
    file.commit();
    EXPECT_EQ(fs::symlink_status(c.output).type(), c.type) << c.output;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);  // no leftovers
}

}  // namespace
}  // namespace vovirido
