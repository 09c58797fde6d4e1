#pragma once
// The text of a grid of cells, "COLS" or "COLSxROWS", as --grid and --side-by-side take it.

#include <optional>
#include <string_view>

namespace vovirido {

// Cells of a contact sheet. No columns: one trial per picture. No rows: as many rows as the
// trials need, so all go on one sheet.
struct FigureGrid {
  int columns = 0;
  int rows = 0;
};

// Cells of a comparison grid. No rows: as many as the trials need, so all play at once.
struct ComparisonGrid {
  int columns = 1;
  int rows = 0;
};

// Reads "COLS" or "COLSxROWS" (whole numbers of 1 or more); throws FigureRequestError otherwise.
FigureGrid parse_figure_grid(std::string_view text);

// Reads "COLS" or "COLSxROWS" as the figures' grid; none for another text.
std::optional<ComparisonGrid> comparison_grid_text(std::string_view text);

}  // namespace vovirido
