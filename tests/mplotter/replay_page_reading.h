#pragma once
// Reads a replay page back as its player does: the JSON data and its packed columns, and
// runs headless Chromium on it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vovirido::replay_test {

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
