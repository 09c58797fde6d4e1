// The desktop application's entry point.

#include "engine/video/ffmpeg_log.h"
#include "frontends/gui/run.h"

int main(int argc, char** argv) {
  vovirido::configure_ffmpeg_logging();
  return vovirido::run(argc, argv);
}
