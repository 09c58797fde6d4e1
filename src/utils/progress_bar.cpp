#include "utils/progress_bar.h"

#include <charconv>
#include <cmath>

#include "base/number_text.h"

namespace vovirido {
namespace {

void require_nonzero_total(double total) {
  if (total == 0) throw std::invalid_argument("Progress bar total must not be 0");
}

std::string fixed_point_text(double value, int decimals) {
  if (decimals < 0) throw std::invalid_argument("Progress bar decimals must not be negative");
  // Room for the 309 integer digits of the largest double, the sign, the point and the decimals.
  std::string text(320 + static_cast<std::size_t>(decimals), '\0');
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  return text;
}

}  // namespace

void print_progress_bar(double iteration, double total, std::string_view prefix, std::string_view suffix,
                        int decimals, int length, std::string_view fill, std::ostream& out) {
  require_nonzero_total(total);
  const std::string percent_text = fixed_point_text(100 * (iteration / total), decimals);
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
  line += percent_text;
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
  print_progress_bar(percent, 100, _prefix, _suffix, 1, 100, kFullBlock, *_out);
  _last_progress = percent;
}

void ProgressBar::must_print_on_next() { _last_progress.reset(); }

}  // namespace vovirido
