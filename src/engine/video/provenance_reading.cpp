#include "engine/video/provenance_reading.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/video/ffmpeg_log.h"
#include "engine/video/ffmpeg_raii.h"

namespace vovirido {
namespace {

struct InputDeleter {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// A movie cut short keeps its header and its index, and the index then points past the end
// of the file: frames are missing.
bool holds_every_indexed_frame(AVFormatContext& input, std::uintmax_t file_size) {
  for (unsigned i = 0; i < input.nb_streams; ++i) {
    AVStream* stream = input.streams[i];
    const int entries = avformat_index_get_entries_count(stream);
    for (int k = 0; k < entries; ++k) {
      const AVIndexEntry* entry = avformat_index_get_entry(stream, k);
      if (entry && (entry->pos < 0 || static_cast<std::uintmax_t>(entry->pos) + static_cast<std::uintmax_t>(entry->size) > file_size))
        return false;
    }
  }
  return true;
}

}  // namespace

std::optional<nlohmann::ordered_json> stored_movie_provenance(const std::string& movie_path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(movie_path, error)) return std::nullopt;
  FfmpegLogCapture log;  // a file that is no movie is an answer here, not a message
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, ("file:" + movie_path).c_str(), nullptr, nullptr) < 0) return std::nullopt;
  const std::unique_ptr<AVFormatContext, InputDeleter> input(opened);
  const std::uintmax_t file_size = std::filesystem::file_size(movie_path, error);
  if (error || !holds_every_indexed_frame(*input, file_size)) return std::nullopt;
  const AVDictionaryEntry* comment = av_dict_get(input->metadata, "comment", nullptr, 0);
  if (!comment) return std::nullopt;
  try {
    return nlohmann::ordered_json::parse(comment->value);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace vovirido
