// This test program routes FFmpeg's log as the programs' main functions do.
#include "engine/video/ffmpeg_log.h"

namespace {
[[maybe_unused]] const bool kLoggingConfigured = (vovirido::configure_ffmpeg_logging(), true);
}  // namespace
