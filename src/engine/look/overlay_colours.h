#pragma once
// The colours of overlaid trials and of strokes (level_colours), in order: the Okabe-Ito
// palette, distinct for the common kinds of colour blindness (orange, sky blue, bluish green,
// yellow, blue, vermillion, reddish purple, black). More trials or strokes start it again.

#include <array>
#include <cstddef>

#include "engine/look/colour_scale.h"

namespace vovirido {

inline constexpr std::array<Rgb, 8> kOverlayColours{{
    {0xE6 / 255.0, 0x9F / 255.0, 0x00 / 255.0},
    {0x56 / 255.0, 0xB4 / 255.0, 0xE9 / 255.0},
    {0x00 / 255.0, 0x9E / 255.0, 0x73 / 255.0},
    {0xF0 / 255.0, 0xE4 / 255.0, 0x42 / 255.0},
    {0x00 / 255.0, 0x72 / 255.0, 0xB2 / 255.0},
    {0xD5 / 255.0, 0x5E / 255.0, 0x00 / 255.0},
    {0xCC / 255.0, 0x79 / 255.0, 0xA7 / 255.0},
    {0x00 / 255.0, 0x00 / 255.0, 0x00 / 255.0},
}};

// The colour of the group's `k`th trial, from 0.
inline const Rgb& overlay_colour(std::size_t k) { return kOverlayColours[k % kOverlayColours.size()]; }

}  // namespace vovirido
