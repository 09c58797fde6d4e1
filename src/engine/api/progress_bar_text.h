#pragma once
// The text of the engine's console progress bar.

#include <string>

namespace vovirido {

inline constexpr int kProgressBarCells = 50;

// Whole percentage for the progress bar: halves to even, limited to 0..100, and 0 for a
// value that cannot be rounded (nan, infinities).
int progress_percentage(double progress);

// Filled cells for a whole percentage: 50 x percent / 100 rounded half to even (99 -> 50).
int progress_bar_filled_cells(int percent);

// A carriage return, "[", the filled cells as "#", the rest as "-", "] ", the percentage
// and "%": the bar overwrites the previous one on a terminal line.
std::string progress_bar_text(int percent);

// The text bar on standard output, the only engine output there (the base progress hooks and
// TextBarObserver draw it). `shown` is the whole percentage on screen, -1 for none.
// A run opens with two line feeds and nothing on screen:
void open_text_bar(int& shown);
// The bar at `progress` when its whole percentage is not the one shown; nothing for a value
// without one (nan, infinities).
void draw_text_bar(int& shown, double progress);

}  // namespace vovirido
