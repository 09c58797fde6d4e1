#pragma once
// Tablet and mouse events turned into a trial's samples. Times come from each event's own
// timestamp: the first event of a trial is placed at the moment it arrived after the trial's
// start, every later one at its timestamp's distance from that first event, so the time between
// samples is the device's, whatever the delays of the event queue.

#include <QElapsedTimer>
#include <QPointF>

#include <optional>

#include "frontends/recording/pen_sample.h"

class QMouseEvent;
class QTabletEvent;

namespace vovirido {

class PenEventSampler {
 public:
  // Starts a trial's clock; `surface_height` turns y upwards (point files count y upwards).
  void start_trial(double surface_height);

  // A press, move or release of the pen; hover moves are in the air.
  recording::PenSample from_tablet(const QTabletEvent& event);
  // The pen leaving the tablet's range: a sample in the air where it was last seen, marked out
  // of range; none when the pen gave no sample in this trial.
  std::optional<recording::PenSample> leaving_range(unsigned long timestamp);
  // A press, move or release of the mouse: full pressure while the left button is down.
  recording::PenSample from_mouse(const QMouseEvent& event);

 private:
  double seconds_at(unsigned long timestamp);
  recording::PenSample at(const QPointF& position, unsigned long timestamp);

  QElapsedTimer trial_clock_;
  double surface_height_ = 0;
  std::optional<unsigned long> first_timestamp_;
  double first_time_ = 0;
  std::optional<recording::PenSample> last_pen_sample_;
};

}  // namespace vovirido
