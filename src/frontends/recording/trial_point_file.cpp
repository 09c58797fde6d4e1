#include "frontends/recording/trial_point_file.h"

#include "base/number_text.h"

namespace vovirido::recording {

std::string point_file_text(std::span<const PenSample> samples) {
  std::string text = kPointFileHeader;
  text.reserve(text.size() + samples.size() * 64);
  for (const PenSample& sample : samples) {
    text += shortest_text(sample.x);
    text += ',';
    text += shortest_text(sample.y);
    text += ',';
    text += std::to_string(sample.pressure);
    text += ',';
    text += shortest_text(sample.time);
    text += sample.on_paper ? ",1," : ",0,";
    text += std::to_string(sample.tilt_x);
    text += ',';
    text += std::to_string(sample.tilt_y);
    text += ',';
    text += shortest_text(sample.rotation);
    text += sample.in_range ? ",1\n" : ",0\n";
  }
  return text;
}

}  // namespace vovirido::recording
