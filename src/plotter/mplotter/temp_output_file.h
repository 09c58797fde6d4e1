#pragma once
// A file written in the folder of its final path, without a name where the file system allows
// (else under a unique hidden name), and renamed over the final path only when complete: a
// failed run never leaves a cut-short file in place of the user's, nor a temporary file.

#include <filesystem>
#include <string>

namespace vovirido {

class TempOutputFile {
 public:
  // Creates the empty temporary file in the output's folder; path() is where to write it.
  // Throws VideoWriterError with a message naming the folder when it is missing or not
  // writable.
  explicit TempOutputFile(const std::filesystem::path& output_path);
  ~TempOutputFile();  // removes the temporary file unless committed
  TempOutputFile(const TempOutputFile&) = delete;
  TempOutputFile& operator=(const TempOutputFile&) = delete;

  const std::filesystem::path& path() const { return temp_path_; }

  // Flushes the temporary file to disk and renames it over the output path.
  void commit();

 private:
  static std::string hidden_name();

  std::filesystem::path output_path_;
  std::filesystem::path temp_path_;
  // The folder, held open so that the temporary file is found and removed even when the
  // folder is moved away during the run.
  int folder_fd_ = -1;
  int unnamed_fd_ = -1;    // the file while it has no name (O_TMPFILE)
  std::string temp_name_;  // its name in the folder, once it has one
  bool committed_ = false;
};

}  // namespace vovirido
