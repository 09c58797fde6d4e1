#include "plotter/mplotter/movie_settings.h"

#include <cctype>

namespace vovirido {
namespace {

constexpr std::pair<ColorBy, const char*> kColorByNames[] = {
    {ColorBy::kPressure, "pressure"}, {ColorBy::kSpeed, "speed"}, {ColorBy::kTime, "time"}};
constexpr std::pair<Colormap, const char*> kColormapNames[] = {
    {Colormap::kGrey, "grey"}, {Colormap::kViridis, "viridis"}, {Colormap::kCividis, "cividis"},
    {Colormap::kMagma, "magma"}};

}  // namespace

const char* color_by_name(ColorBy by) {
  for (const auto& [value, name] : kColorByNames)
    if (value == by) return name;
  return "";
}

const char* colormap_name(Colormap map) {
  for (const auto& [value, name] : kColormapNames)
    if (value == map) return name;
  return "";
}

std::optional<ColorBy> color_by_named(std::string_view text) {
  for (const auto& [value, name] : kColorByNames)
    if (text == name) return value;
  return std::nullopt;
}

std::optional<Colormap> colormap_named(std::string_view text) {
  for (const auto& [value, name] : kColormapNames)
    if (text == name) return value;
  return std::nullopt;
}

std::optional<std::array<double, 3>> parse_hex_color(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::array<double, 3> colour{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    int value = 0;
    for (std::size_t k = 1 + 2 * channel; k < 3 + 2 * channel; ++k) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
      if (c >= '0' && c <= '9') {
        value = value * 16 + (c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value = value * 16 + (c - 'a' + 10);
      } else {
        return std::nullopt;
      }
    }
    colour[channel] = value / 255.0;
  }
  return colour;
}

}  // namespace vovirido
