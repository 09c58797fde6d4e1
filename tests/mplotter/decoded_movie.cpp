#include "decoded_movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

#include "engine/video/ffmpeg_raii.h"

namespace vovirido::testing {
namespace {

void check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(std::string("decoding: ") + what);
}

// A demuxer opened with avformat_open_input is closed with avformat_close_input, unlike the
// writer's output context; the other owners are the writer's own.
struct InputDeleter {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

RgbImage to_rgb(const AVFrame& frame) {
  ffmpeg::SwsContextPtr sws(
      sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
                     frame.height, AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
  if (!sws) throw std::runtime_error("decoding: no conversion to RGB");
  RgbImage image{frame.width, frame.height, std::vector<std::uint8_t>(std::size_t(frame.width) * frame.height * 3)};
  std::uint8_t* destination = image.pixels.data();
  const int stride = frame.width * 3;
  sws_scale(sws.get(), frame.data, frame.linesize, 0, frame.height, &destination, &stride);
  return image;
}

// Order of the top-level boxes of an MP4 file.
bool moov_before_mdat(const std::string& bytes) {
  std::size_t at = 0;
  while (at + 8 <= bytes.size()) {
    auto byte = [&](std::size_t i) { return std::uint64_t(std::uint8_t(bytes[at + i])); };
    std::uint64_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    const std::string type = bytes.substr(at + 4, 4);
    if (size == 1 && at + 16 <= bytes.size()) {
      size = 0;
      for (int i = 8; i < 16; ++i) size = size << 8 | byte(i);
    }
    if (type == "moov") return true;
    if (type == "mdat" || size < 8) return false;
    at += size;
  }
  return false;
}

}  // namespace

DecodedMovie decode_movie(const std::filesystem::path& path) {
  DecodedMovie movie;
  movie.index_before_data = moov_before_mdat(read_bytes(path));

  AVFormatContext* raw_input = nullptr;
  const std::string url = "file:" + std::filesystem::absolute(path).string();
  check(avformat_open_input(&raw_input, url.c_str(), nullptr, nullptr), "open");
  std::unique_ptr<AVFormatContext, InputDeleter> input(raw_input);
  check(avformat_find_stream_info(input.get(), nullptr), "stream info");
  movie.container = input->iformat->name;
  if (const AVDictionaryEntry* comment = av_dict_get(input->metadata, "comment", nullptr, 0))
    movie.comment = comment->value;

  int video_index = -1;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      ++movie.video_streams;
      video_index = static_cast<int>(i);
    } else {
      ++movie.other_streams;
    }
  }
  if (video_index < 0) return movie;
  AVStream* stream = input->streams[video_index];
  movie.rate_num = stream->avg_frame_rate.num;
  movie.rate_den = stream->avg_frame_rate.den;
  movie.codec = avcodec_get_name(stream->codecpar->codec_id);
  const char* format_name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream->codecpar->format));
  movie.pixel_format = format_name ? format_name : "";

  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!decoder) throw std::runtime_error("decoding: no decoder");
  ffmpeg::CodecContextPtr codec(avcodec_alloc_context3(decoder));
  check(avcodec_parameters_to_context(codec.get(), stream->codecpar), "parameters");
  check(avcodec_open2(codec.get(), decoder, nullptr), "open decoder");

  ffmpeg::PacketPtr packet(av_packet_alloc());
  ffmpeg::FramePtr frame(av_frame_alloc());
  auto drain = [&] {
    for (;;) {
      const int result = avcodec_receive_frame(codec.get(), frame.get());
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
      check(result, "receive frame");
      movie.frame_times.push_back(double(frame->best_effort_timestamp) * av_q2d(stream->time_base));
      movie.frames.push_back(to_rgb(*frame));
    }
  };
  while (av_read_frame(input.get(), packet.get()) >= 0) {
    if (packet->stream_index == video_index) {
      movie.packet_durations.push_back(double(packet->duration) * av_q2d(stream->time_base));
      check(avcodec_send_packet(codec.get(), packet.get()), "send packet");
      drain();
    }
    av_packet_unref(packet.get());
  }
  check(avcodec_send_packet(codec.get(), nullptr), "flush");
  drain();
  return movie;
}

double psnr(const RgbImage& a, const RgbImage& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
    throw std::runtime_error("psnr: pictures of different sizes");
  double squared = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const double difference = double(a.pixels[i]) - double(b.pixels[i]);
    squared += difference * difference;
  }
  if (squared == 0) return std::numeric_limits<double>::infinity();
  const double mean = squared / double(a.pixels.size());
  return 10 * std::log10(255.0 * 255.0 / mean);
}

RgbImage draw_dots(int width, int height, const std::vector<Dot>& dots, double diameter) {
  RgbImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3, 255)};
  const double radius = diameter / 2;
  constexpr int kSamples = 4;  // coverage from 4 x 4 samples per pixel
  for (const Dot& dot : dots) {
    const double colour = 255.0 - dot.shade;
    for (int row = int(std::floor(dot.y - radius)); row <= int(std::ceil(dot.y + radius)); ++row) {
      for (int column = int(std::floor(dot.x - radius)); column <= int(std::ceil(dot.x + radius)); ++column) {
        if (row < 0 || row >= height || column < 0 || column >= width) continue;
        int inside = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx) {
            const double dx = column + (sx + 0.5) / kSamples - dot.x;
            const double dy = row + (sy + 0.5) / kSamples - dot.y;
            inside += dx * dx + dy * dy <= radius * radius;
          }
        const double coverage = double(inside) / (kSamples * kSamples);
        for (int channel = 0; channel < 3; ++channel) {
          std::uint8_t& value = image.pixels[(std::size_t(row) * width + column) * 3 + channel];
          value = std::uint8_t(std::lround(value * (1 - coverage) + colour * coverage));
        }
      }
    }
  }
  return image;
}

std::vector<std::string> file_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TempFolder::TempFolder() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() / ("vovirido-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vovirido::testing
