#include "measures/spiral_measures.h"

#include <vector>

#include "signals/spiral_fit.h"

namespace vovirido::measures {

SpiralMeasures measure_spiral(const TrialSignals& s) {
  std::vector<double> x, y;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!s.on_surface[i]) continue;
    x.push_back(s.x[i]);
    y.push_back(s.y[i]);
  }
  if (const std::optional<SpiralReport> r = spiral_report(x, y)) return column_values(kSpiralColumns, *r);
  SpiralMeasures none;
  none.fill(kMissing);
  return none;
}

}  // namespace vovirido::measures
