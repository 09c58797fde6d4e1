/*
 * Answers questions about the settings that need more than the plain struct: names of colour maps,
 * whether the research view is asked for, whether a spiral is fitted, and what a colour text
 * means. The research view's answer comes from walking the settings table.
 */
#include "settings/movie_settings.h"

#include <cctype>

#include "settings/settings_table.h"

namespace vovirido {
namespace {

template <class Enum, std::size_t N>
const char* name_of(Enum value, const char* const (&names)[N]) {
  // The enumerator's number is the index, so the names must stay in the enumeration's order.
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : "";
}

template <class Enum, std::size_t N>
std::optional<Enum> named(std::string_view text, const char* const (&names)[N]) {
  for (std::size_t index = 0; index < N; ++index)
    if (text == names[index]) return static_cast<Enum>(index);
  return std::nullopt;
}

}  // namespace

bool MovieSettings::research_view() const {
  for (const SettingRow& row : settings_table()) {
    // A changed in_air_color alone does not count, as its row does not ask for the view; in_air =
    // true does.
    if (row.group == SettingGroup::kResearchView && row.asks_for_research_view && !holds_default(row, *this))
      return true;
  }
  return false;
}

const char* colormap_name(Colormap map) { return name_of(map, kColormapNames); }
std::optional<Colormap> colormap_named(std::string_view text) { return named<Colormap>(text, kColormapNames); }

bool fits_spiral(const MovieSettings& settings) {
  return settings.reference_template == "spiral" || colour_kind(settings.color_by).from_spiral_fit;
}

std::optional<std::array<double, 3>> parse_hex_colour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::array<double, 3> colour{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    int value = 0;
    // Channel 1 reads characters 3 and 4: in "#56B4E9" that is B4, 11 * 16 + 4 = 180, which
    // becomes 180 / 255, about 0.706.
    for (std::size_t k = 1 + 2 * channel; k < 3 + 2 * channel; ++k) {
      // The cast keeps bytes above 127 from reaching tolower as negative numbers, which is
      // undefined.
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
