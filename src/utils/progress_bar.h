#pragma once
// Console progress bars. Each print rewrites the current terminal line: it starts with a
// carriage return and ends without a line end, except when the bar is complete.

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vovirido {

// "█" (U+2588 FULL BLOCK) in UTF-8, spelled in bytes so no source or execution charset matters.
inline constexpr std::string_view kFullBlock = "\xE2\x96\x88";

// Writes CR, prefix, " |", the bar, "| ", the percentage, "% ", suffix; then a line end when
// iteration equals total. The percentage is iteration / total * 100 in fixed point with
// `decimals` digits, correctly rounded (exact ties to the even digit). The bar has
// floor(length * iteration / total) cells of `fill`, then "-" for the rest of `length`.
// Throws std::invalid_argument, printing nothing, when total is 0, decimals is negative or the
// bar position is not finite.
void print_progress_bar(double iteration, double total, std::string_view prefix = "Progress: ",
                        std::string_view suffix = "", int decimals = 1, int length = 100,
                        std::string_view fill = kFullBlock, std::ostream& out = std::cout);

// A bar that prints only when its percentage, kept to one decimal, changes.
class ProgressBar {
 public:
  // total is the amount that counts as complete; it must not be 0 (progress() throws then).
  // With start_now the bar is printed at 0.0 at once.
  explicit ProgressBar(double total, std::string prefix = "", std::string suffix = "", bool start_now = true,
                       std::ostream& out = std::cout);

  // Shows n of total: round_half_even(n / total * 1000) / 10 percent, printed only when it
  // differs from the percentage printed last. 100.0 ends the line.
  void progress(double n);

  // Makes the next progress() call print even when the percentage has not changed.
  void must_print_on_next();

 private:
  std::string _prefix;
  std::string _suffix;
  double _total;
  std::optional<double> _last_progress;
  std::ostream* _out;
};

}  // namespace vovirido
