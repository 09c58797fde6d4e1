/*
 * Turns the text of a grid into numbers of columns and rows. One parser holds the rules and throws
 * on bad text; the comparison's variant calls it and turns that exception into an empty optional,
 * so both accept the same texts.
 */
#include "settings/grid_text.h"

#include <charconv>
#include <string>
#include <system_error>

#include "base/engine_errors.h"

namespace vovirido {
namespace {

// Larger grids make pictures no viewer opens; the bound also keeps cell counts in an int.
constexpr int kLargestGridSide = 1000;

}  // namespace

FigureGrid parse_figure_grid(std::string_view text) {
  const auto bad = [&text]() {
    return FigureRequestError("The grid must be COLS or COLSxROWS, whole numbers from 1 to " +
                              std::to_string(kLargestGridSide) + ": \"" + std::string(text) + "\" is not.");
  };
  const auto number = [&](std::string_view part) {
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character that is no digit, so the end is checked too: "2x3x4"
    // fails because its second part "3x4" is not used up, and "3x" because its second part is
    // empty.
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 1 ||
        value > kLargestGridSide)
      throw bad();
    return value;
  };
  const std::size_t x = text.find_first_of("xX");
  // 0 rows can only come from here, as a written 0 is refused: "12" gives {12, 0}.
  if (x == std::string_view::npos) return {number(text), 0};
  return {number(text.substr(0, x)), number(text.substr(x + 1))};
}

std::optional<ComparisonGrid> comparison_grid_text(std::string_view text) {
  try {
    const FigureGrid grid = parse_figure_grid(text);
    return ComparisonGrid{grid.columns, grid.rows};
  } catch (const FigureRequestError&) {
    return std::nullopt;
  }
}

}  // namespace vovirido
