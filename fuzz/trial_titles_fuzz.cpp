// Title generation over a trials.csv: the first input line is the title format, the second
// the trial file's name, the rest the table. Any input gives one title (and at most one
// warning) or fails with the generator's or the CSV reader's own error. Numbers in the
// titles are checked against printf's "%g".
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "base/csv_reader.h"
#include "fuzz_support.h"
#include "base/number_text.h"
#include "titles/title_number_format.h"
#include "titles/trial_titles.h"
#include "base/utf8_text.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for trials.csv, removed when the process ends.
class TableFolder {
 public:
  TableFolder() {
    std::string pattern = (fs::temp_directory_path() / "vovirido-titles-fuzz-XXXXXX").string();
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
    path_ = pattern;
  }
  ~TableFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& table_folder() {
  static const TableFolder folder;
  return folder.path();
}

void check_number_form(std::string_view value) {
  const auto number = vovirido::parse_real(value);
  if (!number) return;
  char expected[64];
  std::snprintf(expected, sizeof expected, "%g", *number);
  std::string wanted = expected;
  if (std::isnan(*number)) wanted = "nan";  // never signed
  FUZZ_CHECK(vovirido::format_title_number(*number) == wanted);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest = vovirido::fuzzing::as_text(data, size);
  const std::string format(vovirido::fuzzing::take_line(rest));
  std::string trial_name(vovirido::fuzzing::take_line(rest));
  if (trial_name.empty() || trial_name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
    trial_name = "trial_1.csv";
  {
    std::ofstream table(table_folder() / "trials.csv", std::ios::binary | std::ios::trunc);
    table.write(rest.data(), static_cast<std::streamsize>(rest.size()));
  }
  check_number_form(format);

  const std::string trial_path = (table_folder() / trial_name).string();
  try {
    const auto result = vovirido::generate_titles_for_files({trial_path, trial_path}, format);
    FUZZ_CHECK(result.titles.size() == 2);
    FUZZ_CHECK(result.titles[0] == result.titles[1]);  // nothing is remembered between files
    // Per file at most one warning about its row and one about bytes that are not UTF-8.
    FUZZ_CHECK(result.warnings.size() <= 4);
    // A plain format is the title, its bytes that are not UTF-8 shown as U+FFFD.
    if (format.find('{') == std::string::npos && !format.empty())
      FUZZ_CHECK(result.titles[0] == vovirido::with_invalid_utf8_replaced(format));
  } catch (const vovirido::TitleError&) {
  } catch (const vovirido::CsvFileError&) {
  }
  return 0;
}
