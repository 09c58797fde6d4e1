#pragma once
// A trial for pictures of compared trials: one straight stroke, so that where each trial's ink
// lies is known.

#include "readers/point.h"

namespace vovirido::testing {

// A straight stroke at full pressure from (x0, y0) to (x1, y1), 0.5 s at 100 Hz.
inline TrialPoints straight_stroke(double x0, double y0, double x1, double y1) {
  TrialPoints points;
  for (int i = 0; i <= 50; ++i) {
    const double f = i / 50.0;
    points.push_back({x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, 100, i * 0.01});
  }
  return points;
}

}  // namespace vovirido::testing
