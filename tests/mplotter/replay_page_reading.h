#pragma once
// Reads a replay page back as its player does: the JSON data and its packed columns, and
// runs headless Chromium on it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vovirido::replay_test {

// Three pen-down runs of five samples, 10 ms apart, with two samples in the air between them
// (1.00 s to 1.18 s on the recorded clock). SVC times are milliseconds: the seconds read (1.07,
// ...) have no exact binary form.
inline constexpr const char* kThreeRunsSvc =
    "19\n"
    "100 100 1000 1 0 0 300\n110 104 1010 1 0 0 320\n120 110 1020 1 0 0 340\n130 118 1030 1 0 0 330\n140 128 1040 1 0 0 310\n"
    "150 130 1050 0 0 0 0\n160 128 1060 0 0 0 0\n"
    "170 120 1070 1 0 0 300\n180 110 1080 1 0 0 320\n190 100 1090 1 0 0 340\n200 92 1100 1 0 0 330\n210 86 1110 1 0 0 310\n"
    "220 84 1120 0 0 0 0\n230 86 1130 0 0 0 0\n"
    "240 92 1140 1 0 0 300\n250 100 1150 1 0 0 320\n260 110 1160 1 0 0 340\n270 122 1170 1 0 0 330\n280 136 1180 1 0 0 310\n";


std::string read_text(const std::filesystem::path& path);

// The text between the data script's tags, as it stands in the file.
std::string data_script_text(const std::string& html);
nlohmann::json page_data(const std::string& html);

std::vector<std::uint8_t> decode_bytes(const nlohmann::json& column);
std::vector<double> decode_numbers(const nlohmann::json& column, std::size_t count);

// A fresh folder per test, removed at its end.
class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The browser, or empty when none is installed.
std::string chromium_path();

struct BrowserRun {
  int exit_status = -1;
  std::string out;  // standard output (the DOM with --dump-dom)
  std::string err;  // standard error (the console with logging on)
};

// Opens `page` (with `fragment`, such as "#trial=2") in headless Chromium without network, in
// a profile inside `folder`, with the extra arguments (--dump-dom, --screenshot=...); the
// screen has one pixel per CSS pixel unless they give --force-device-scale-factor.
BrowserRun run_chromium(const std::filesystem::path& folder, const std::filesystem::path& page,
                        const std::string& fragment, const std::vector<std::string>& arguments);

}  // namespace vovirido::replay_test
