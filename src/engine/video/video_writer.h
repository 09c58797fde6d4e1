#pragma once
// Encodes one movie, video only, frames pulled one by one from a callback. The output path's
// extension picks the format (movie_formats.h): H.264 in yuv420p for .mp4, .m4v, .mov and .mkv,
// VP9 at constant quality for .webm, a looping GIF for .gif; any other name gets an MP4. The
// file appears at the output
// path only once it is complete.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/engine_errors.h"
#include "engine/paint/frame_picture.h"
#include "engine/paint/rgb_image.h"

namespace vovirido {

// A failure of the writer itself (output folder, encoder, file writing) is a VideoWriterError
// (engine_errors.h) with a message for the user. Failures of the frame source pass through the
// writer unchanged.

// Gives the frame at a time in seconds from the start of the movie.
using FrameSource = std::function<RgbImage(double t)>;

struct VideoJob {
  FrameSource frame_source;
  // Used instead of frame_source when set: the painter's own picture, converted where it
  // lies; a picture marked unchanged reuses the frame before it without converting again.
  PictureSource picture_source;
  double duration = 0;      // seconds of movie
  double fps = 20;          // frames per second, may be fractional
  std::string output_path;  // a path in the file system, never read as a URL
  // Number of frames the source holds (frame numbers 0 to timeline_frames - 1); the writer
  // never asks beyond them.
  long long timeline_frames = 0;
  // Encoders to try by name, best first; empty: the software encoders libx264, libopenh264
  // and mpeg4. Hardware encoders are never tried unless named here.
  std::vector<std::string> encoders;
  // Stored as the container's comment when not empty: how the movie was made.
  std::string comment;
  // Threads of the encoder; 0: as many as the encoder finds useful.
  int encoder_threads = 0;
};

// Rate control for libx264, also used by the benchmark's encode-only reference. Constant
// quality 14 keeps every dot within a few grey levels; macroblock-tree rate control is off
// because it starves rarely referenced frames, which made single dots fade for a frame.
// The lookahead runs on the thread that hands frames in (sync-lookahead 0): the same
// decisions, so the same frames, without a thread of its own and the frames it buffers.
// Reasons and measurements: docs/options.md, "Video encoding".
struct X264Settings {
  const char* preset;
  const char* tune;
  int crf;
  bool mbtree;
  int sync_lookahead;  // frames buffered for a lookahead thread; 0: no such thread
};
inline constexpr X264Settings kX264Settings{"veryfast", "animation", 14, false, 0};

// Constant quality for libvpx-vp9 (.webm): crf 24 with no bit-rate target; on the examples
// a decoded frame is 50 dB PSNR from the same frame of the crf 14 H.264 movie, in a file of
// about the same size. cpu-used 4 trades a little compression for speed.
struct Vp9Settings {
  int crf;
  int cpu_used;
};
inline constexpr Vp9Settings kVp9Settings{24, 4};

// Frames the writer writes: floor(duration x fps), tolerant of floating error (2.7 s at
// 20 fps is 54 frames), at least 1 so the movie has a picture, and at most timeline_frames
// when that is positive. With a timeline of no frames the single request for frame 0 lets
// the source report why.
long long movie_frame_count(double duration, double fps, long long timeline_frames);

// Writes the movie: asks the job's source for the frames at i / fps, i = 0, 1, ... in order,
// on the calling thread, where they are also converted to yuv420p into recycled frames;
// encodes them on a thread of its own (one frame behind) and moves the
// finished file to job.output_path. A failure of the source passes out unchanged; after an
// encoder failure no further frame is asked for than the one being drawn. On any failure the
// output path is left as it was and no temporary file remains. Gives the name of the encoder
// used. Frames beyond what H.264 carries (see frame_size_limit.h) are refused at frame 0.
// A failure's message carries what FFmpeg logged about it (see ffmpeg_log.h).
std::string write_video(const VideoJob& job);

}  // namespace vovirido
