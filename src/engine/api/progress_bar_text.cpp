/*
 * Turns a run's progress into a console bar that redraws itself in place. A run opens the bar and
 * draws 0, then each report reaches draw_text_bar, which prints only when the rounded percentage
 * differs from the one remembered in shown_.
 */
#include "engine/api/progress_bar_text.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "base/number_text.h"
#include "engine/api/run_observer.h"

namespace vovirido {

int progress_percentage(double progress) {
  if (!std::isfinite(progress)) return 0;
  return static_cast<int>(std::clamp(round_half_even(progress), 0.0, 100.0));
}

int progress_bar_filled_cells(int percent) {
  // Two percent make one cell: 25 gives 12.5, which goes to the even 12, and 27 gives 13.5, so 14.
  const double filled = round_half_even(kProgressBarCells * static_cast<double>(percent) / 100);
  return static_cast<int>(std::clamp(filled, 0.0, static_cast<double>(kProgressBarCells)));
}

std::string progress_bar_text(int percent) {
  const int filled = progress_bar_filled_cells(percent);
  return "\r[" + std::string(filled, '#') + std::string(kProgressBarCells - filled, '-') + "] " +
         std::to_string(percent) + "%";
}

void open_text_bar(int& shown) {
  // No percentage from 0 up equals -1, so the first draw of 0 is printed.
  shown = -1;
  std::cout << "\n\n";
}

void draw_text_bar(int& shown, double progress) {
  if (!std::isfinite(progress)) return;  // no whole percentage to show
  const int percent = static_cast<int>(round_half_even(progress));
  if (percent == shown) return;
  shown = percent;
  std::cout << progress_bar_text(percent) << std::flush;
}

void TextBarObserver::started(long long) {
  open_text_bar(shown_);
  draw_text_bar(shown_, 0);
}

void TextBarObserver::progressed(const RunProgress& progress) { draw_text_bar(shown_, progress.percent); }

}  // namespace vovirido
