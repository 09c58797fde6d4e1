// Reading the record back from a movie, apart from provenance.cpp so that stays free of FFmpeg.
#include <exception>
#include <filesystem>
#include <system_error>

#include "plotter/mplotter/ffmpeg_log.h"
#include "plotter/mplotter/ffmpeg_raii.h"
#include "plotter/mplotter/provenance.h"

namespace vovirido {
namespace {

struct InputDeleter {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

}  // namespace

std::optional<nlohmann::ordered_json> stored_movie_provenance(const std::string& movie_path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(movie_path, error)) return std::nullopt;
  FfmpegLogCapture log;  // a file that is no movie is an answer here, not a message
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, ("file:" + movie_path).c_str(), nullptr, nullptr) < 0) return std::nullopt;
  const std::unique_ptr<AVFormatContext, InputDeleter> input(opened);
  const AVDictionaryEntry* comment = av_dict_get(input->metadata, "comment", nullptr, 0);
  if (!comment) return std::nullopt;
  try {
    return nlohmann::ordered_json::parse(comment->value);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace vovirido
