#include "utils/progress_bar.h"

#include <charconv>
#include <cmath>

#include "number_text.h"

namespace vovirido {
namespace {

void require_nonzero_total(double total) {
  if (total == 0) throw std::invalid_argument("Progress bar total must not be 0");
}

std::string fixed_point_text(double value, int decimals) {
  // Large enough for any double in fixed point with up to 100 decimals; more would not change
  // the digits that matter for a percentage.
  char buffer[512];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                    decimals < 0 ? 0 : (decimals > 100 ? 100 : decimals));
  return std::string(buffer, result.ptr);
}

}  // namespace

void print_progress_bar(double iteration, double total, std::string_view prefix, std::string_view suffix,
                        int decimals, int length, std::string_view fill, std::ostream& out) {
  require_nonzero_total(total);
  const double percent = 100 * (iteration / total);
  const double cells = std::floor(length * iteration / total);
  if (!std::isfinite(cells)) throw std::invalid_argument("Progress bar position must be a finite number");

  std::string line = "\r";
  line += prefix;
  line += " |";
  // Filled cells beyond the length leave no room for dashes; a negative count draws none.
  const double dashes = length - cells;
  for (double i = 0; i < cells; ++i) line += fill;
  for (double i = 0; i < dashes; ++i) line += '-';
  line += "| ";
  line += fixed_point_text(percent, decimals);
  line += "% ";
  line += suffix;
  if (iteration == total) line += '\n';
  out << line << std::flush;
}

ProgressBar::ProgressBar(double total, std::string prefix, std::string suffix, bool start_now, std::ostream& out)
    : _prefix(std::move(prefix)), _suffix(std::move(suffix)), _total(total), _out(&out) {
  if (start_now) progress(0);
}

void ProgressBar::progress(double n) {
  require_nonzero_total(_total);
  const double percent = round_half_even(n / _total * 1000) / 10;
  if (_last_progress && *_last_progress == percent) return;
  _last_progress = percent;
  print_progress_bar(percent, 100, _prefix, _suffix, 1, 100, kFullBlock, *_out);
}

void ProgressBar::must_print_on_next() { _last_progress.reset(); }

}  // namespace vovirido
