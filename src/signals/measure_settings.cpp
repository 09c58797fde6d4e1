/*
 * Turns a Segmentation into its name and back through kSegmentationNames, where the enumerator's
 * value is the index, so both orders must agree.
 */
#include "signals/measure_settings.h"

#include <iterator>

namespace vovirido::measures {

std::string to_string(Segmentation segmentation) { return kSegmentationNames[static_cast<int>(segmentation)]; }

std::optional<Segmentation> parse_segmentation(std::string_view text) {
  for (std::size_t k = 0; k < std::size(kSegmentationNames); ++k) {
    if (text == kSegmentationNames[k]) return static_cast<Segmentation>(k);
  }
  return std::nullopt;
}

}  // namespace vovirido::measures
