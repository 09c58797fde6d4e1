/*
 * Finds the largest pressure in a set of trial files and, when the settings ask for it, makes it
 * their black_pressure. Reading the files is the costly part, so the latest answer is kept for the
 * process, together with the file stamps and reading options it came from. It is used again only
 * while all of these are equal.
 */
#include "frontends/gui/pressure_scale.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "readers/trial_file_loading.h"

namespace vovirido {
namespace {

// What a file's largest pressure was worked out from.
struct FileStamp {
  std::string path;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stamp_of(const std::string& path) {
  std::error_code error;
  FileStamp stamp{.path = path};
  // With an error code these calls do not throw: a file that cannot be examined still gets a
  // stamp, with the library's error values in it.
  stamp.size = std::filesystem::file_size(path, error);
  stamp.time = std::filesystem::last_write_time(path, error);
  return stamp;
}

struct LastAnswer {
  std::vector<FileStamp> files;
  ImportOptions options;
  std::optional<double> largest;
};

// Guards last_answer, and is held only to compare or store it, not while files are read.
std::mutex last_answer_mutex;
std::optional<LastAnswer> last_answer;

}  // namespace

std::optional<double> largest_pressure(const std::vector<std::string>& files, const ImportOptions& options) {
  std::vector<FileStamp> stamps;
  // The stamps are taken before reading, so a file changed later no longer matches the stored
  // answer and is read again.
  for (const std::string& path : files) stamps.push_back(stamp_of(path));
  {
    const std::lock_guard lock(last_answer_mutex);
    // The vectors compare in order, so the same files listed in another order are read again.
    if (last_answer && last_answer->files == stamps && last_answer->options == options) return last_answer->largest;
  }
  std::optional<double> largest;
  for (const std::string& path : files) {
    // Samples without a recorded pressure get 0, so they leave the largest as it is.
    const LoadedTrialFile file = load_trial_file(path, options, /*full_ink_pressure=*/0);
    for (const Point& p : file.points) {
      // Pressures of 0, 0.4 and 0.6 give 0.6; without one above 0 the result stays empty.
      if (p.z > 0) largest = std::max(largest.value_or(0), p.z);
    }
  }
  const std::lock_guard lock(last_answer_mutex);
  last_answer = LastAnswer{std::move(stamps), options, largest};
  return largest;
}

MovieSettings with_pressure_scale(MovieSettings settings, const std::vector<std::string>& files) {
  if (settings.pressure_scale_from_trials) {
    // An empty result leaves black_pressure as the settings had it.
    if (const std::optional<double> largest = largest_pressure(files, settings.recordings)) settings.black_pressure = *largest;
  }
  return settings;
}

}  // namespace vovirido
