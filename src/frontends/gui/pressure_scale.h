#pragma once
// The dialog's pressure scale "from the trials": the largest pressure of the listed trials as
// the pressure drawn in full ink, for recordings beyond the "Maximal pressure value" field's
// 1 to 100 (0 to 2047 and more).

#include <optional>
#include <string>
#include <vector>

#include "settings/movie_settings.h"

namespace vovirido {

// The largest pressure of the trial files, read with `options`; none when no file holds a
// pressure above 0. Throws the reader's error for a file that cannot be read. Files are read
// again only when they, their size, their time or the reading options changed; safe on any
// thread.
std::optional<double> largest_pressure(const std::vector<std::string>& files, const ImportOptions& options);

// `settings` as the engine takes them: with pressure_scale_from_trials, black_pressure is the
// trials' largest pressure (kept when they hold none).
MovieSettings with_pressure_scale(MovieSettings settings, const std::vector<std::string>& files);

}  // namespace vovirido
