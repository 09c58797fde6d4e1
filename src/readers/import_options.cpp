#include "readers/import_options.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "readers/recorded_trial.h"

namespace vovirido {

std::size_t RecordedTrial::samples_on_surface() const {
  std::size_t count = 0;
  for (const RecordedSample& s : samples) count += s.on_surface ? 1 : 0;
  return count;
}

std::size_t RecordedTrial::samples_in_air() const { return samples.size() - samples_on_surface(); }

double seconds_per(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::kMilliseconds:
      return 1e-3;
    case TimeUnit::kMicroseconds:
      return 1e-6;
    case TimeUnit::kSeconds:
      break;
  }
  return 1;
}

std::optional<TimeUnit> parse_time_unit(std::string_view text) {
  for (std::size_t unit = 0; unit < std::size(kTimeUnitNames); ++unit) {
    if (text == kTimeUnitNames[unit]) return static_cast<TimeUnit>(unit);
  }
  return std::nullopt;
}

ColumnMapping parse_column_mapping(std::string_view text) {
  ColumnMapping mapping;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos || equals + 1 == item.size()) {
      throw std::invalid_argument("\"" + std::string(item) + "\" is not FIELD=COLUMN");
    }
    const std::string_view field = item.substr(0, equals);
    const std::string column(item.substr(equals + 1));
    std::string* target = field == "x"          ? &mapping.x
                          : field == "y"        ? &mapping.y
                          : field == "pressure" ? &mapping.pressure
                          : field == "time"     ? &mapping.time
                          : field == "pen"      ? &mapping.pen
                                                : nullptr;
    if (target == nullptr) {
      throw std::invalid_argument("\"" + std::string(field) + "\" is not one of x, y, pressure, time, pen");
    }
    *target = column;
  }
  if (mapping.x.empty() || mapping.y.empty()) throw std::invalid_argument("the columns need at least x=COLUMN and y=COLUMN");
  return mapping;
}

char parse_delimiter(std::string_view text) {
  if (text == "tab" || text == "\\t" || text == "\t") return '\t';
  if (text == "space") return ' ';
  if (text.size() == 1 && text[0] != '"' && text[0] != '\r' && text[0] != '\n') return text[0];
  throw std::invalid_argument("\"" + std::string(text) + "\" is not one character, tab or space");
}

int parse_rotation(std::string_view text) {
  for (const int turn : {0, 90, 180, 270}) {
    if (text == std::to_string(turn)) return turn;
  }
  throw std::invalid_argument("\"" + std::string(text) + "\" is not 0, 90, 180 or 270");
}

void turn_position(double& x, double& y, const ImportOptions& options, bool flip) {
  if (options.swap_xy) std::swap(x, y);
  if (flip) y = -y;
  // Clockwise as the picture shows it, with y up.
  const double a = x, b = y;
  switch (options.rotate) {
    case 90: x = b; y = -a; break;
    case 180: x = -a; y = -b; break;
    case 270: x = -b; y = a; break;
    default: break;
  }
}

bool is_format_name(std::string_view name) {
  for (const char* known : kFormatNames) {
    if (name == known) return true;
  }
  return false;
}

}  // namespace vovirido
