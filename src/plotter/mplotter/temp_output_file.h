#pragma once
// A file written beside its final path under a unique hidden name, and renamed over the final
// path only when complete: a failed run never leaves a cut-short file in place of the user's.

#include <filesystem>

namespace vovirido {

class TempOutputFile {
 public:
  // Creates the empty temporary file in the output's folder. Throws VideoWriterError with a
  // message naming the folder when it is missing or not writable.
  explicit TempOutputFile(const std::filesystem::path& output_path);
  ~TempOutputFile();  // removes the temporary file unless committed
  TempOutputFile(const TempOutputFile&) = delete;
  TempOutputFile& operator=(const TempOutputFile&) = delete;

  const std::filesystem::path& path() const { return temp_path_; }

  // Flushes the temporary file to disk and renames it over the output path.
  void commit();

 private:
  std::filesystem::path output_path_;
  std::filesystem::path temp_path_;
  bool committed_ = false;
};

}  // namespace vovirido
