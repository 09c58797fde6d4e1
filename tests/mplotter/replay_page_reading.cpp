/*
 * Takes a written replay page apart again so that tests can compare its contents with the values
 * that went in, and shows such a page in a real browser. The page text is cut down to its data
 * script and parsed as JSON; from there each packed column goes through base64 to bytes and, for
 * numbers, through one of two little-endian encodings. Malformed input throws, which fails the
 * running test. Browser runs leave their output and profile in a folder the caller supplies, which
 * must already exist.
 */
#include "replay_page_reading.h"

extern "C" {
#include <libavutil/base64.h>
}

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vovirido::replay_test {

std::string read_text(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty string, not an exception, so a missing path looks
  // the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string data_script_text(const std::string& html) {
  const std::string opening = "<script type=\"application/json\" id=\"replay-data\">";
  const std::size_t start = html.find(opening);
  if (start == std::string::npos) throw std::runtime_error("no data script");
  const std::size_t begin = start + opening.size();
  // The first closing tag ends the data, so this relies on the JSON holding no literal one in its
  // text.
  const std::size_t end = html.find("</script>", begin);
  if (end == std::string::npos) throw std::runtime_error("the data script does not end");
  return html.substr(begin, end - begin);
}

nlohmann::json page_data(const std::string& html) { return nlohmann::json::parse(data_script_text(html)); }

std::vector<std::uint8_t> decode_bytes(const nlohmann::json& column) {
  const std::string text = column.at("data").get<std::string>();
  // Four characters make three bytes, and the 3 extra keep the buffer non-empty. "AAECAw==" gets 9
  // bytes of room and decodes to 4, to which the vector is then cut.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  const int size = av_base64_decode(bytes.data(), text.c_str(), static_cast<int>(bytes.size()));
  if (size < 0) throw std::runtime_error("bad base64");
  bytes.resize(static_cast<std::size_t>(size));
  return bytes;
}

std::vector<double> decode_numbers(const nlohmann::json& column, std::size_t count) {
  const std::vector<std::uint8_t> bytes = decode_bytes(column);
  const std::string encoding = column.at("encoding");
  std::vector<double> values;
  if (encoding == "i32-delta") {
    if (bytes.size() != 4 * count) throw std::runtime_error("wrong size of an i32-delta column");
    const double scale = column.at("scale");
    // Each value is the running sum of signed steps, divided by the scale: bytes DC 05 00 00 are a
    // step of 1500, which a scale of 1000 makes 1.5. The sum is wider than a step because many
    // steps can add up past 32 bits.
    long long sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t step = 0;
      for (int b = 0; b < 4; ++b) step |= static_cast<std::uint32_t>(bytes[4 * i + b]) << (8 * b);
      sum += static_cast<std::int32_t>(step);
      values.push_back(static_cast<double>(sum) / scale);
    }
  } else if (encoding == "f64") {
    if (bytes.size() != 8 * count) throw std::runtime_error("wrong size of an f64 column");
    for (std::size_t i = 0; i < count; ++i) {
      std::uint64_t bits = 0;
      for (int b = 0; b < 8; ++b) bits |= static_cast<std::uint64_t>(bytes[8 * i + b]) << (8 * b);
      double value;
      std::memcpy(&value, &bits, sizeof value);
      values.push_back(value);
    }
  } else {
    throw std::runtime_error("unknown encoding " + encoding);
  }
  return values;
}

TestFolder::TestFolder() {
  // Needs a running test, since the folder is named after it. Parameterised test names hold
  // slashes, which would otherwise nest folders. Two objects in one test get the same path, and
  // the second would empty the first.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "_" + test->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  path_ = std::filesystem::temp_directory_path() / ("vovirido_replay_" + std::to_string(getpid()) + "_" + name);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string chromium_path() {
  for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

namespace {

// Single quotes for the shell; the test's own paths and arguments hold none.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

BrowserRun run_chromium(const std::filesystem::path& folder, const std::filesystem::path& page,
                        const std::string& fragment, const std::vector<std::string>& arguments) {
  const std::filesystem::path out = folder / "browser.out";
  const std::filesystem::path err = folder / "browser.err";
  std::string command = quoted(chromium_path()) +
                        // Chromium's sandbox cannot run as root, and is kept for everyone else.
                        (geteuid() == 0 ? " --headless --no-sandbox" : " --headless") +
                        " --disable-gpu --no-first-run --disable-extensions"
                        " --disable-background-networking --disable-component-update --disable-sync"
                        " --hide-scrollbars --enable-logging=stderr --v=0"
                        " --proxy-server=127.0.0.1:9 --host-resolver-rules='MAP * ~NOTFOUND'"
                        " --user-data-dir=" +
                        quoted((folder / "profile").string());
  // One screen pixel per CSS pixel unless the test asks for another.
  bool scale_given = false;
  for (const std::string& argument : arguments) {
    command += " " + quoted(argument);
    scale_given = scale_given || argument.starts_with("--force-device-scale-factor=");
  }
  if (!scale_given) command += " --force-device-scale-factor=1";
  command += " " + quoted("file://" + std::filesystem::absolute(page).string() + fragment);
  command += " >" + quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
  const int status = std::system(command.c_str());
  BrowserRun run;
  // -1 stands for a shell that did not exit normally, such as one killed by a signal; other
  // statuses are passed on as they are.
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read_text(out);
  run.err = read_text(err);
  return run;
}

}  // namespace vovirido::replay_test
