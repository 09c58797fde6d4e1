#include "engine/video/video_writer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <system_error>
#include <vector>

#include "engine/video/ffmpeg_log.h"
#include "engine/video/ffmpeg_raii.h"
#include "engine/video/frame_conversion.h"
#include "engine/video/frame_handoff.h"
#include "engine/prepare/frame_size_limit.h"
#include "engine/video/movie_formats.h"
#include "base/temp_output_file.h"

namespace vovirido {
namespace {

// FFmpeg's error code with what FFmpeg logged about it on this thread, if anything.
std::string failure_text(int result) {
  const std::string logged = take_ffmpeg_log_of_this_thread();
  return ffmpeg::error_text(result) + (logged.empty() ? "" : " (" + logged + ")");
}

void check(int result, const std::string& what) {
  if (result < 0) throw VideoWriterError(what + ": " + failure_text(result));
}

std::string size_text(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// The H.264 encoders to try by name, when the job names none: software encoders only, so the
// movie is the same on every machine. libx264 first, then the other H.264 encoder, then
// FFmpeg's own MPEG-4 (simple profile) encoder.
const std::vector<std::string> kSoftwareEncoders{"libx264", "libopenh264", "mpeg4"};

std::vector<const AVCodec*> candidate_h264_encoders(const std::vector<std::string>& names) {
  std::vector<const AVCodec*> encoders;
  for (const std::string& name : names.empty() ? kSoftwareEncoders : names) {
    if (const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str())) encoders.push_back(codec);
  }
  return encoders;
}

// Encoders named by the job are tried as given, whatever the format.
std::vector<const AVCodec*> candidate_encoders(MovieCodec codec, const std::vector<std::string>& names) {
  const char* name = codec == MovieCodec::kVp9 ? "libvpx-vp9" : codec == MovieCodec::kGif ? "gif" : nullptr;
  if (!name || !names.empty()) return candidate_h264_encoders(names);
  const AVCodec* encoder = avcodec_find_encoder_by_name(name);
  return encoder ? std::vector<const AVCodec*>{encoder} : std::vector<const AVCodec*>{};
}

// GIF frames carry a palette of at most 256 colours. The engine's pictures are grey, and the
// 256 greys keep every shade exact; any other picture gets the palette of its own colours,
// sorted so that frames with the same colours share one palette (beyond 256 colours, the 256
// seen most, with the rest drawn in the nearest of them).
class GifPalette {
 public:
  // Fills `indices` (one byte per pixel, rows of `stride` bytes) and `palette` (ARGB words).
  static void convert(const RgbImage& image, std::uint8_t* indices, int stride, std::uint32_t* palette) {
    const std::vector<std::uint8_t>& rgb = image.pixels;
    bool grey = true;
    for (std::size_t i = 0; grey && i < rgb.size(); i += 3) grey = rgb[i] == rgb[i + 1] && rgb[i] == rgb[i + 2];
    if (grey) {
      for (std::uint32_t level = 0; level < 256; ++level) palette[level] = 0xFF000000u | level * 0x010101u;
      for (int row = 0; row < image.height; ++row)
        for (int column = 0; column < image.width; ++column)
          indices[row * stride + column] = rgb[(static_cast<std::size_t>(row) * image.width + column) * 3];
      return;
    }
    std::vector<std::uint32_t> colours;
    colours.reserve(rgb.size() / 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) colours.push_back(colour_at(rgb, i));
    std::ranges::sort(colours);
    // Each distinct colour, and its place in the palette.
    std::vector<std::uint32_t> distinct;
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < colours.size(); ++i) {
      if (i == 0 || colours[i] != colours[i - 1]) {
        distinct.push_back(colours[i]);
        counts.push_back(0);
      }
      ++counts.back();
    }
    const std::vector<std::uint8_t> place = palette_places(distinct, counts, palette);
    for (int row = 0; row < image.height; ++row)
      for (int column = 0; column < image.width; ++column) {
        const std::uint32_t colour = colour_at(rgb, (static_cast<std::size_t>(row) * image.width + column) * 3);
        indices[row * stride + column] = place[std::ranges::lower_bound(distinct, colour) - distinct.begin()];
      }
  }

 private:
  // Fills the palette with the colours (sorted, distinct, each seen counts[k] times) and gives
  // each colour's place in it. Up to 256 colours each keep their own; with more, the 256 seen
  // most (the background, the ink's colours) keep theirs and every other colour, an edge's
  // blend, takes the nearest of them.
  static std::vector<std::uint8_t> palette_places(const std::vector<std::uint32_t>& distinct,
                                                  const std::vector<std::size_t>& counts, std::uint32_t* palette) {
    std::fill_n(palette, 256, 0xFF000000u);
    std::vector<std::uint8_t> place(distinct.size());
    if (distinct.size() <= 256) {
      for (std::size_t k = 0; k < distinct.size(); ++k) {
        palette[k] = distinct[k];
        place[k] = static_cast<std::uint8_t>(k);
      }
      return place;
    }
    std::vector<std::size_t> order(distinct.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Most seen first; ties in colour order, so equal frames get equal palettes.
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return counts[a] > counts[b]; });
    order.resize(256);
    std::ranges::sort(order);
    for (std::size_t k = 0; k < 256; ++k) palette[k] = distinct[order[k]];
    const auto channel = [](std::uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); };
    for (std::size_t k = 0; k < distinct.size(); ++k) {
      std::size_t best = 0;
      long nearest = -1;
      for (std::size_t p = 0; p < 256; ++p) {
        long distance = 0;
        for (int shift : {16, 8, 0}) {
          const long d = channel(distinct[k], shift) - channel(palette[p], shift);
          distance += d * d;
        }
        if (nearest < 0 || distance < nearest) {
          nearest = distance;
          best = p;
        }
      }
      place[k] = static_cast<std::uint8_t>(best);
    }
    return place;
  }

  static std::uint32_t colour_at(const std::vector<std::uint8_t>& rgb, std::size_t i) {
    return 0xFF000000u | std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
  }
};

// GIF delays are whole hundredths of a second. Frame i starts at i / fps rounded to the
// nearest hundredth, so each delay is the difference of two rounded start times: 30 fps gives
// 3, 4, 3, 3, 4, 3, ... hundredths and the movie's total time stays exact.
std::int64_t gif_start_time(std::int64_t frame_number, AVRational frame_rate) {
  return av_rescale_q_rnd(frame_number, av_inv_q(frame_rate), AVRational{1, 100}, AV_ROUND_NEAR_INF);
}

// One movie file with one video stream, written in the order of FFmpeg's muxing example:
// output context, stream, encoder, file, header, frames, flush, trailer, close.
class MovieEncoder {
 public:
  MovieEncoder(const std::string& file_url, const MovieFormat& movie_format, int width, int height,
               AVRational frame_rate, const std::string& comment, long long frames,
               const std::vector<std::string>& encoder_names, int threads)
      : movie_format_(movie_format),
        threads_(threads),
        frame_rate_(frame_rate),
        width_(width),
        height_(height),
        // yuv420p halves the chroma both ways, so H.264 and VP9 frames get even sides.
        coded_width_(movie_format.codec == MovieCodec::kGif ? width : width + width % 2),
        coded_height_(movie_format.codec == MovieCodec::kGif ? height : height + height % 2) {
    AVFormatContext* format = nullptr;
    check(avformat_alloc_output_context2(&format, nullptr, movie_format.muxer, file_url.c_str()),
          "Cannot write the movie");
    format_.reset(format);
    // The faststart pass reopens the file by its URL: keep every opening on the file protocol.
    format_->protocol_whitelist = av_strdup("file");
    stream_ = avformat_new_stream(format_.get(), nullptr);
    if (!stream_) throw VideoWriterError("Cannot write the movie: out of memory");

    open_encoder(frame_rate, encoder_names);
    check(avcodec_parameters_from_context(stream_->codecpar, codec_.get()), "Cannot write the movie");
    stream_->time_base = codec_->time_base;
    stream_->avg_frame_rate = frame_rate;
    // How the movie was made, as the container's comment (GIF has no place for it).
    if (!comment.empty()) check(av_dict_set(&format_->metadata, "comment", comment.c_str(), 0), "Cannot write the movie");

    ffmpeg::Dictionary io_options;
    io_options.set("protocol_whitelist", "file");
    check(avio_open2(&format_->pb, file_url.c_str(), AVIO_FLAG_WRITE, nullptr, io_options.address()),
          "Cannot write the movie file");
    ffmpeg::Dictionary mux_options;
    const std::string muxer = movie_format.muxer;
    if (muxer == "mp4" || muxer == "mov") mux_options.set("movflags", "+faststart");  // index first, so the movie streams
    if (is_gif()) {
      mux_options.set("loop", "0");  // for ever
      // The last frame's delay, which the muxer cannot learn from a next frame.
      mux_options.set("final_delay", std::to_string(gif_start_time(frames, frame_rate) - gif_start_time(frames - 1, frame_rate)));
    }
    check(avformat_write_header(format_.get(), mux_options.address()), "Cannot write the movie file");

    packet_.reset(av_packet_alloc());
    if (!packet_) throw VideoWriterError("Cannot write the movie: out of memory");
  }

  const char* encoder_name() const { return codec_->codec->name; }

  // Safe from any thread: reads only the size fixed at construction.
  void check_size(const RgbImage& image, std::int64_t frame_number) const {
    const bool whole = image.pixels.size() == static_cast<std::size_t>(width_) * height_ * 3;
    check_size(image.width, image.height, frame_number, whole);
  }
  void check_size(int width, int height, std::int64_t frame_number, bool whole = true) const {
    if (width != width_ || height != height_ || !whole)
      throw VideoWriterError("Frame " + std::to_string(frame_number) + " is " + size_text(width, height) +
                             " pixels; the movie's frames are " + size_text(width_, height_) + ".");
  }

  // Sends one converted frame; the encoder keeps what it needs of it.
  void write(AVFrame& frame, std::int64_t frame_number) {
    if (is_gif()) {
      // Above 100 fps two frames can start in the same hundredth: GIF shows only the first.
      const std::int64_t start = gif_start_time(frame_number, frame_rate_);
      if (last_gif_start_ && start <= *last_gif_start_) return;
      last_gif_start_ = start;
      frame.pts = start;
    } else {
      frame.pts = frame_number;
    }
    send(&frame);
  }

  void finish() {
    send(nullptr);  // flush: the encoder hands out the frames it still holds
    check(av_write_trailer(format_.get()), "Cannot write the movie file");
    check(avio_closep(&format_->pb), "Cannot write the movie file");
  }

 private:
  bool is_gif() const { return movie_format_.codec == MovieCodec::kGif; }

  void open_encoder(AVRational frame_rate, const std::vector<std::string>& encoder_names) {
    const std::vector<const AVCodec*> encoders = candidate_encoders(movie_format_.codec, encoder_names);
    std::string failures;
    for (const AVCodec* encoder : encoders) {
      ffmpeg::CodecContextPtr context(avcodec_alloc_context3(encoder));
      if (!context) throw VideoWriterError("Cannot write the movie: out of memory");
      context->width = coded_width_;
      context->height = coded_height_;
      context->time_base = is_gif() ? AVRational{1, 100} : av_inv_q(frame_rate);
      context->framerate = frame_rate;
      context->pix_fmt = is_gif() ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
      context->thread_count = threads_;  // 0: as many threads as the encoder finds useful
      // swscale converts with the BT.601 matrix into limited range: say so in the stream.
      context->colorspace = AVCOL_SPC_SMPTE170M;
      context->color_primaries = AVCOL_PRI_SMPTE170M;
      context->color_trc = AVCOL_TRC_SMPTE170M;
      context->color_range = AVCOL_RANGE_MPEG;
      if (format_->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

      ffmpeg::Dictionary options;
      take_ffmpeg_log_of_this_thread();  // only this encoder's lines explain its failure
      if (is_gif()) {
        context->color_range = AVCOL_RANGE_UNSPECIFIED;
        context->colorspace = AVCOL_SPC_UNSPECIFIED;
        context->color_primaries = AVCOL_PRI_UNSPECIFIED;
        context->color_trc = AVCOL_TRC_UNSPECIFIED;
      } else if (std::string(encoder->name) == "libx264") {
        options.set("preset", kX264Settings.preset);
        options.set("tune", kX264Settings.tune);
        options.set("crf", std::to_string(kX264Settings.crf));
        options.set("mbtree", kX264Settings.mbtree ? "1" : "0");
        options.set("x264-params", "sync-lookahead=" + std::to_string(kX264Settings.sync_lookahead));
      } else if (encoder->id == AV_CODEC_ID_VP9) {
        // Constant quality: no bit-rate target, a quality level that keeps single dots.
        context->bit_rate = 0;
        options.set("crf", std::to_string(kVp9Settings.crf));
        options.set("deadline", "good");
        options.set("cpu-used", std::to_string(kVp9Settings.cpu_used));
        options.set("row-mt", "1");
      } else if (encoder->id == AV_CODEC_ID_MPEG4) {
        context->flags |= AV_CODEC_FLAG_QSCALE;
        context->global_quality = FF_QP2LAMBDA * 2;
      } else {
        context->bit_rate = std::max<std::int64_t>(
            2'000'000, static_cast<std::int64_t>(coded_width_ * coded_height_ * av_q2d(frame_rate)));
      }
      const int result = avcodec_open2(context.get(), encoder, options.address());
      if (result >= 0) {
        codec_ = std::move(context);
        return;
      }
      failures += std::string(failures.empty() ? "" : "; ") + encoder->name + ": " + failure_text(result);
    }
    const char* wanted = movie_format_.codec == MovieCodec::kVp9   ? "VP9 (libvpx-vp9)"
                         : movie_format_.codec == MovieCodec::kGif ? "GIF"
                                                                   : "H.264 or MPEG-4";
    throw VideoWriterError(std::string("Cannot write the movie: the installed FFmpeg has no usable ") + wanted +
                           " encoder" + (failures.empty() ? std::string(".") : " (" + failures + ")."));
  }

  // Sends one frame (or the flush request, nullptr) and writes every packet that comes out.
  // EAGAIN and EOF only mean the encoder wants more input or is drained.
  void send(const AVFrame* frame) {
    check(avcodec_send_frame(codec_.get(), frame), "Cannot encode the movie");
    for (;;) {
      const int result = avcodec_receive_packet(codec_.get(), packet_.get());
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
      check(result, "Cannot encode the movie");
      av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      check(av_interleaved_write_frame(format_.get(), packet_.get()), "Cannot write the movie file");
    }
  }

  const MovieFormat& movie_format_;
  int threads_ = 0;
  AVRational frame_rate_;
  std::optional<std::int64_t> last_gif_start_;
  int width_, height_;
  int coded_width_, coded_height_;
  ffmpeg::FormatContextPtr format_;
  AVStream* stream_ = nullptr;  // owned by format_
  ffmpeg::CodecContextPtr codec_;
  ffmpeg::PacketPtr packet_;
};

// The frames of one run, drawn and converted on the caller's thread: from RGB images or from
// the painter's picture in place.
class FrameFeed {
 public:
  explicit FrameFeed(const VideoJob& job) : job_(job) {}

  // Draws frame 0, which gives the picture size.
  std::pair<int, int> first_size() {
    if (job_.picture_source) {
      picture_ = job_.picture_source(0.0);
      return {picture_.width, picture_.height};
    }
    image_ = job_.frame_source(0.0);
    return {image_.width, image_.height};
  }

  // Draws frame i (frame 0 is drawn already) and checks its size.
  void draw(long long i, const MovieEncoder& encoder) {
    const double t = static_cast<double>(i) / job_.fps;
    if (job_.picture_source) {
      picture_ = job_.picture_source(t);
    } else {
      image_ = job_.frame_source(t);
    }
    check_size(i, encoder);
  }

  void check_size(long long i, const MovieEncoder& encoder) const {
    if (job_.picture_source) {
      encoder.check_size(picture_.width, picture_.height, i);
    } else {
      encoder.check_size(image_, i);
    }
  }

  // The drawn frame in yuv420p: the previous one again when the picture has not changed,
  // otherwise converted into a recycled frame (or a new one).
  // The drawn frame as a GIF frame: palette indices with a palette of its own colours.
  YuvFrame palette_frame() const {
    const RgbImage& image = job_.picture_source ? picture_to_rgb(picture_) : image_;
    ffmpeg::FramePtr frame(av_frame_alloc());
    if (!frame) throw VideoWriterError("Cannot write the movie: out of memory");
    frame->format = AV_PIX_FMT_PAL8;
    frame->width = image.width;
    frame->height = image.height;
    check(av_frame_get_buffer(frame.get(), 0), "Cannot write the movie");
    GifPalette::convert(image, frame->data[0], frame->linesize[0], reinterpret_cast<std::uint32_t*>(frame->data[1]));
    return {std::move(frame), false};
  }

  template <class Recycled>
  YuvFrame converted(YuvConverter& converter, Recycled&& take_recycled) {
    if (job_.picture_source && picture_.unchanged && previous_) return reference_to(*previous_);
    std::optional<YuvFrame> recycled = take_recycled();
    YuvFrame target = recycled ? std::move(*recycled) : converter.new_frame();
    previous_.reset();  // so that `target` is not shared with it
    if (job_.picture_source) {
      converter.convert(picture_, target);
    } else {
      converter.convert(image_, target);
    }
    if (job_.picture_source) previous_ = reference_to(target);
    return target;
  }

 private:
  static YuvFrame reference_to(const YuvFrame& source) {
    ffmpeg::FramePtr frame(av_frame_alloc());
    if (!frame || av_frame_ref(frame.get(), source.frame.get()) < 0)
      throw VideoWriterError("Cannot write the movie: out of memory");
    return {std::move(frame), source.neutral_chroma};
  }

  const VideoJob& job_;
  FramePicture picture_;
  RgbImage image_;
  std::optional<YuvFrame> previous_;  // shares the last converted frame's pictures
};

}  // namespace

long long movie_frame_count(double duration, double fps, long long timeline_frames) {
  // The tolerance absorbs the rounding of sums such as 2.7 s x 20 fps = 53.99999...
  const double exact = std::floor(duration * fps + 1e-9);
  long long frames = exact >= 1 ? static_cast<long long>(std::min(exact, 1e18)) : 1;
  if (timeline_frames > 0) frames = std::min(frames, timeline_frames);
  return frames;
}

std::string write_video(const VideoJob& job) {
  FfmpegLogCapture log;  // what FFmpeg logs on this thread explains its failures
  if (!(job.fps > 0) || !std::isfinite(job.fps))
    throw VideoWriterError("Cannot write the movie: the frame rate must be greater than 0.");
  // A name in none of the formats gets an MP4, as every name did before there were others;
  // the commands and the dialog keep users to the listed extensions.
  const MovieFormat* movie_format = movie_format_for(job.output_path);
  if (!movie_format || movie_format->codec == MovieCodec::kReplayPage) movie_format = &movie_formats().front();
  const AVRational frame_rate = av_d2q(job.fps, 1 << 16);
  const long long frames = movie_frame_count(job.duration, job.fps, job.timeline_frames);

  // Found now: a failure below must not fail again while explaining itself.
  std::error_code no_folder;
  const std::filesystem::path folder = std::filesystem::absolute(job.output_path, no_folder).parent_path();
  TempOutputFile file(job.output_path);  // first, so a bad folder fails before any rendering
  try {
    // Frame 0 gives the picture size the encoder is opened with.
    FrameFeed feed(job);
    const auto [width, height] = feed.first_size();
    if (width <= 0 || height <= 0)
      throw VideoWriterError("Cannot write the movie: the frames are " + size_text(width, height) + " pixels.");
    // H.264 has the tightest frame size limit of the codecs.
    if (movie_format->codec == MovieCodec::kH264) {
      if (std::optional<std::string> problem = frame_size_problem(width, height)) throw VideoWriterError(*problem);
    }
    MovieEncoder encoder("file:" + file.path().string(), *movie_format, width, height, frame_rate, job.comment,
                         frames, job.encoders, job.encoder_threads);
    feed.check_size(0, encoder);
    YuvConverter converter(width, height);
    const bool gif = movie_format->codec == MovieCodec::kGif;
    {
      // Frames are drawn and converted here, on the caller's thread, and encoded on the
      // hand-off's thread, which gives them back for the next conversion.
      FrameHandOff<YuvFrame> encoding([&encoder](YuvFrame& yuv, std::int64_t i) {
        FfmpegLogCapture encoding_log;
        encoder.write(*yuv.frame, i);
      });
      const auto recycled = [&encoding] { return encoding.take_finished(); };
      const auto next_frame = [&] { return gif ? feed.palette_frame() : feed.converted(converter, recycled); };
      encoding.push(next_frame(), 0);
      for (long long i = 1; i < frames; ++i) {
        encoding.rethrow_failure();  // ask for no further frame once the encoder has failed
        feed.draw(i, encoder);
        encoding.push(next_frame(), i);
      }
      encoding.drain();
    }
    encoder.finish();
    file.commit();
    return encoder.encoder_name();
  } catch (const VideoWriterError&) {
    // A vanished folder explains the file error better than the error itself does.
    std::error_code ignored;
    if (!no_folder && !std::filesystem::is_directory(folder, ignored))
      throw VideoWriterError("Cannot write the movie: the folder \"" + folder.string() + "\" was removed during the run.");
    throw;
  }
}

}  // namespace vovirido
