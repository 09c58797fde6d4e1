#include "measures/spiral_measures.h"

#include <limits>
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
  SpiralMeasures values;
  values.fill(std::numeric_limits<double>::quiet_NaN());
  if (const std::optional<SpiralReport> r = spiral_report(x, y)) {
    values = {r->fit.a,          r->fit.b,          r->fit.centre_x, r->fit.centre_y,
              r->deviation_mean, r->deviation_max, r->hausdorff};
  }
  return values;
}

}  // namespace vovirido::measures
