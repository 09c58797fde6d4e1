#pragma once
// The encoder's floor for the kinematics strip: a plain movie's frames, decoded, are encoded
// again by libx264 with the movie writer's settings, once as they are and once padded with
// white rows to the strip movie's size. The padded encode's CPU as a multiple of the plain
// one's is what the taller frame costs in libx264 alone, whatever its rows hold.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench_recordings.h"
#include "engine/video/ffmpeg_raii.h"
#include "engine/video/video_writer.h"

namespace vovirido::bench {

struct DecodedMovie {
  // yuv420p, in fresh frames as the writer hands them to x264: a decoded frame's picture type
  // would make the libx264 wrapper force that type and skip x264's own frame type decisions.
  std::vector<ffmpeg::FramePtr> frames;
  AVRational frame_rate{20, 1};
  int width = 0, height = 0;
};

[[noreturn]] inline void floor_failure(const std::string& what, int result = 0) {
  std::fprintf(stderr, "encoder floor: %s%s\n", what.c_str(), result < 0 ? (": " + ffmpeg::error_text(result)).c_str() : "");
  std::exit(1);
}

inline void check_floor(int result, const std::string& what) {
  if (result < 0) floor_failure(what, result);
}

inline ffmpeg::FramePtr padded_frame(const AVFrame& source, int width, int height);

// Opens the movie's video stream; with `frames` false only its size and rate are read.
inline DecodedMovie decode_movie(const std::string& path, bool frames = true) {
  av_log_set_level(AV_LOG_ERROR);  // libx264's summaries of every encode would bury the figures
  AVFormatContext* opened = nullptr;
  check_floor(avformat_open_input(&opened, path.c_str(), nullptr, nullptr), "cannot open " + path);
  struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
  };
  const std::unique_ptr<AVFormatContext, InputCloser> input(opened);
  check_floor(avformat_find_stream_info(input.get(), nullptr), "cannot read " + path);
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  check_floor(index, "no video in " + path);
  const AVStream* stream = input->streams[index];
  DecodedMovie movie;
  movie.frame_rate = stream->avg_frame_rate;
  movie.width = stream->codecpar->width;
  movie.height = stream->codecpar->height;
  if (!frames) return movie;

  ffmpeg::CodecContextPtr codec(avcodec_alloc_context3(decoder));
  check_floor(avcodec_parameters_to_context(codec.get(), stream->codecpar), "cannot decode " + path);
  check_floor(avcodec_open2(codec.get(), decoder, nullptr), "cannot decode " + path);
  ffmpeg::PacketPtr packet(av_packet_alloc());
  const auto receive = [&] {
    for (;;) {
      ffmpeg::FramePtr frame(av_frame_alloc());
      const int result = avcodec_receive_frame(codec.get(), frame.get());
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
      check_floor(result, "cannot decode " + path);
      if (frame->format != AV_PIX_FMT_YUV420P) floor_failure(path + " is not yuv420p");
      movie.frames.push_back(padded_frame(*frame, frame->width, frame->height));
    }
  };
  while (av_read_frame(input.get(), packet.get()) >= 0) {
    if (packet->stream_index == index) check_floor(avcodec_send_packet(codec.get(), packet.get()), "cannot decode " + path);
    av_packet_unref(packet.get());
    receive();
  }
  check_floor(avcodec_send_packet(codec.get(), nullptr), "cannot decode " + path);
  receive();
  return movie;
}

// The frame on a white field of width x height, at its top left: what ffmpeg's pad filter
// gives. White is the converter's: luma 235, neutral chroma (BT.601, limited range).
inline ffmpeg::FramePtr padded_frame(const AVFrame& source, int width, int height) {
  ffmpeg::FramePtr frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = width;
  frame->height = height;
  check_floor(av_frame_get_buffer(frame.get(), 0), "out of memory");
  for (int plane = 0; plane < 3; ++plane) {
    const int shift = plane == 0 ? 0 : 1;
    const int rows = height >> shift, source_rows = source.height >> shift, source_bytes = source.width >> shift;
    for (int row = 0; row < rows; ++row) {
      std::uint8_t* line = frame->data[plane] + static_cast<std::ptrdiff_t>(row) * frame->linesize[plane];
      std::memset(line, plane == 0 ? 235 : 128, static_cast<std::size_t>(frame->linesize[plane]));
      if (row < source_rows)
        std::memcpy(line, source.data[plane] + static_cast<std::ptrdiff_t>(row) * source.linesize[plane],
                    static_cast<std::size_t>(source_bytes));
    }
  }
  return frame;
}

inline std::vector<ffmpeg::FramePtr> padded_frames(const DecodedMovie& movie, int width, int height) {
  std::vector<ffmpeg::FramePtr> frames;
  frames.reserve(movie.frames.size());
  for (const ffmpeg::FramePtr& frame : movie.frames) frames.push_back(padded_frame(*frame, width, height));
  return frames;
}

struct EncodeCost {
  double cpu = 0;             // user plus system seconds of all the encoder's threads, opening to closing
  int threads = 0;            // frame threads x264 used, as its options record in the stream says
  int lookahead_threads = 0;  // and the threads of its lookahead's slices
};

// x264 writes its options into the first frame's SEI as text: "... threads=12
// lookahead_threads=2 ...". Gives the number after `key` (" threads="), 0 when absent.
inline int x264_option_in(const AVPacket& packet, std::string_view key) {
  const std::string_view data(reinterpret_cast<const char*>(packet.data), static_cast<std::size_t>(packet.size));
  const std::size_t at = data.find(key);
  return at == std::string_view::npos ? 0 : std::atoi(std::string(data.substr(at + key.size(), 4)).c_str());
}

// Encodes the frames with libx264 as the movie writer opens it for an MP4 (video_writer.cpp),
// with `threads` encoder threads (0: x264's own choice); the packets are thrown away.
inline EncodeCost encode_cost(const std::vector<ffmpeg::FramePtr>& frames, AVRational frame_rate, int threads) {
  const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
  if (!x264) floor_failure("the installed FFmpeg has no libx264");
  const double start = cpu_seconds();
  EncodeCost cost;
  {
    ffmpeg::CodecContextPtr codec(avcodec_alloc_context3(x264));
    codec->width = frames.front()->width;
    codec->height = frames.front()->height;
    codec->time_base = av_inv_q(frame_rate);
    codec->framerate = frame_rate;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->thread_count = threads;
    codec->colorspace = AVCOL_SPC_SMPTE170M;
    codec->color_primaries = AVCOL_PRI_SMPTE170M;
    codec->color_trc = AVCOL_TRC_SMPTE170M;
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // as for MP4
    ffmpeg::Dictionary options;
    options.set("preset", kX264Settings.preset);
    options.set("tune", kX264Settings.tune);
    options.set("crf", std::to_string(kX264Settings.crf));
    options.set("mbtree", kX264Settings.mbtree ? "1" : "0");
    options.set("x264-params", "sync-lookahead=" + std::to_string(kX264Settings.sync_lookahead));
    check_floor(avcodec_open2(codec.get(), x264, options.address()), "cannot open libx264");
    ffmpeg::PacketPtr packet(av_packet_alloc());
    const auto send = [&](AVFrame* frame) {
      check_floor(avcodec_send_frame(codec.get(), frame), "cannot encode");
      for (;;) {
        const int result = avcodec_receive_packet(codec.get(), packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
        check_floor(result, "cannot encode");
        if (cost.threads == 0) {
          cost.threads = x264_option_in(*packet, " threads=");
          cost.lookahead_threads = x264_option_in(*packet, " lookahead_threads=");
        }
        av_packet_unref(packet.get());
      }
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
      frames[i]->pts = static_cast<std::int64_t>(i);
      send(frames[i].get());
    }
    send(nullptr);
  }  // the encoder's threads end with it
  cost.cpu = cpu_seconds() - start;
  return cost;
}

// Best of `runs`, the two encodes alternating so that a change of load touches both alike.
inline std::pair<EncodeCost, EncodeCost> best_encode_costs(int runs, const std::vector<ffmpeg::FramePtr>& plain,
                                                           const std::vector<ffmpeg::FramePtr>& padded,
                                                           AVRational frame_rate, int threads) {
  EncodeCost best_plain{1e300}, best_padded{1e300};
  for (int i = 0; i < runs; ++i) {
    const EncodeCost a = encode_cost(plain, frame_rate, threads);
    const EncodeCost b = encode_cost(padded, frame_rate, threads);
    best_plain = {std::min(best_plain.cpu, a.cpu), a.threads, a.lookahead_threads};
    best_padded = {std::min(best_padded.cpu, b.cpu), b.threads, b.lookahead_threads};
  }
  return {best_plain, best_padded};
}

}  // namespace vovirido::bench
