/*
 * Answers questions about movie file names from one constant table, kFormats. Lookups go through
 * movie_format_for, which returns a pointer into that table, so it stays valid for the whole run;
 * the lists and messages are built from the same entries.
 */
#include "engine/video/movie_formats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace vovirido {
namespace {

// The order here is the order in which users see the extensions; they must be lower case to match
// the lowered path.
constexpr std::array kFormats{
    MovieFormat{".mp4", "mp4", MovieCodec::kH264},      MovieFormat{".m4v", "mp4", MovieCodec::kH264},
    MovieFormat{".mov", "mov", MovieCodec::kH264},      MovieFormat{".mkv", "matroska", MovieCodec::kH264},
    MovieFormat{".webm", "webm", MovieCodec::kVp9},     MovieFormat{".gif", "gif", MovieCodec::kGif},
    MovieFormat{".html", "", MovieCodec::kReplayPage},
};

std::string lower_case(std::string text) {
  // The unsigned parameter matters: tolower is undefined for negative values other than EOF.
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::span<const MovieFormat> movie_formats() { return kFormats; }

const MovieFormat* movie_format_for(std::string_view path) {
  // Just the last extension counts, and a file named only ".mp4" has none, so it finds no format.
  const std::string extension = lower_case(std::filesystem::path(path).extension().string());
  for (const MovieFormat& format : kFormats) {
    if (format.extension == extension) return &format;
  }
  return nullptr;
}

const std::vector<std::string>& movie_extensions() {
  static const std::vector<std::string> extensions = [] {
    std::vector<std::string> list;
    for (const MovieFormat& format : kFormats) list.emplace_back(format.extension);
    return list;
  }();
  return extensions;
}

bool has_movie_extension(std::string_view path) { return movie_format_for(path) != nullptr; }

bool is_replay_page_path(std::string_view path) {
  const MovieFormat* format = movie_format_for(path);
  return format && format->codec == MovieCodec::kReplayPage;
}

std::string movie_extensions_text() {
  std::string text;
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    // The last entry is preceded by " or ", the ones between by a comma.
    if (i > 0) text += i + 1 == kFormats.size() ? " or " : ", ";
    text += kFormats[i].extension;
  }
  return text;
}

std::string unsupported_movie_format_message(std::string_view path) {
  return "\"" + std::string(path) + "\" is not a movie file name: the output must end in " + movie_extensions_text();
}

}  // namespace vovirido
