#pragma once
// A file written in the folder of its final path, without a name where the file system allows
// (else under a unique hidden name), and renamed over the final path only when complete: a
// failed run never leaves a cut-short file in place of the user's, nor a temporary file.
// An output that is a stream (a named pipe or a character device such as /dev/null) is
// written in place instead: renaming over it would replace the device by a file.

#include <filesystem>
#include <string>

namespace vovirido {

// The file-system calls that put the finished file in place, replaceable so that a test sees
// their order and can make one fail. Each behaves as the POSIX call of its name.
class FileSystemCalls {
 public:
  virtual ~FileSystemCalls() = default;
  virtual int openat(int folder_fd, const char* name, int flags);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int linkat(int from_folder_fd, const char* from, int to_folder_fd, const char* to, int flags);
  virtual int renameat(int from_folder_fd, const char* from, int to_folder_fd, const char* to);
};

// The calls as the system makes them.
FileSystemCalls& system_file_calls();

// What the file is, for the failures' messages and types: a movie fails with VideoWriterError
// ("Cannot write the movie: ..."), a figure with FigureError ("Cannot write the figure: ..."),
// a replay page with OutputFileError worded as a movie's, a table with OutputFileError
// ("Cannot write the table: ...").
enum class WrittenFile { kMovie, kFigure, kReplayPage, kTable };

class TempOutputFile {
 public:
  // Creates the empty temporary file in the output's folder; path() is where to write it.
  // Throws the error of `kind` with a message naming the folder when it is missing or not
  // writable. For a stream, path() is the output itself; a block device or a socket is refused.
  explicit TempOutputFile(const std::filesystem::path& output_path, FileSystemCalls& calls = system_file_calls(),
                          WrittenFile kind = WrittenFile::kMovie);
  TempOutputFile(const std::filesystem::path& output_path, WrittenFile kind)
      : TempOutputFile(output_path, system_file_calls(), kind) {}
  ~TempOutputFile();  // removes the temporary file unless committed
  TempOutputFile(const TempOutputFile&) = delete;
  TempOutputFile& operator=(const TempOutputFile&) = delete;

  const std::filesystem::path& path() const { return temp_path_; }
  // Whether the output is a stream written in place, not a file put in place by commit().
  bool in_place() const { return in_place_; }

  // Flushes the temporary file to disk, renames it over the output path and flushes the
  // folder, so that the new name survives a power loss. Refuses to replace a symbolic link.
  // Does nothing for a stream.
  void commit();

 private:
  static std::string hidden_name();
  [[noreturn]] void fail(const std::string& message) const;
  [[noreturn]] void fail_to_create(const std::filesystem::path& folder, int error) const;

  FileSystemCalls& calls_;
  WrittenFile kind_;
  std::filesystem::path output_path_;
  std::filesystem::path temp_path_;
  // The folder, held open so that the temporary file is found and removed even when the
  // folder is moved away during the run.
  int folder_fd_ = -1;
  int unnamed_fd_ = -1;    // the file while it has no name (O_TMPFILE)
  std::string temp_name_;  // its name in the folder, once it has one
  bool committed_ = false;
  bool in_place_ = false;
};

}  // namespace vovirido
