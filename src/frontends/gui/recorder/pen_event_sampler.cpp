/*
 * Gives tablet and mouse events one shared time base and upward y coordinates. start_trial() must
 * run before a trial's first event: it restarts the clock and forgets the reference timestamp and
 * last pen sample of the trial before. Both kinds of event pass through at(), which gets its time
 * from seconds_at(); the first call there fixes the reference for the rest of the trial.
 */
#include "frontends/gui/recorder/pen_event_sampler.h"

#include <QMouseEvent>
#include <QTabletEvent>

#include <algorithm>
#include <cmath>

namespace vovirido {

using recording::PenSample;

void PenEventSampler::start_trial(double surface_height) {
  surface_height_ = surface_height;
  first_timestamp_.reset();
  last_pen_sample_.reset();
  trial_clock_.start();
}

double PenEventSampler::seconds_at(unsigned long timestamp) {
  if (!first_timestamp_) {
    first_timestamp_ = timestamp;
    first_time_ = static_cast<double>(trial_clock_.nsecsElapsed()) / 1e9;
    first_time_ = std::round(first_time_ * 1e6) / 1e6;  // microseconds: the clock's digits beyond carry nothing
  }
  // Timestamps are milliseconds; one before the first (another device's clock) counts as the first.
  const double since_first = timestamp >= *first_timestamp_ ? static_cast<double>(timestamp - *first_timestamp_) / 1000 : 0;
  // If timestamp 5000 arrives 0.25 s into the trial, 5008 gives 0.258 s, and 4990 gives 0.25 s
  // instead of wrapping round in the unsigned subtraction.
  return first_time_ + since_first;
}

PenSample PenEventSampler::at(const QPointF& position, unsigned long timestamp) {
  PenSample sample;
  sample.x = position.x();
  sample.y = surface_height_ - position.y();
  sample.time = seconds_at(timestamp);
  return sample;
}

PenSample PenEventSampler::from_tablet(const QTabletEvent& event) {
  PenSample sample = at(event.posF(), event.timestamp());
  // A press names its cause in button(), while a move has no causing button and only buttons()
  // tells what is held. A release counts as off the paper.
  const bool touching = event.type() == QEvent::TabletPress ? event.button() == Qt::LeftButton
                        : event.type() == QEvent::TabletMove ? (event.buttons() & Qt::LeftButton) != 0
                                                             : false;
  sample.on_paper = touching;
  sample.pressure = touching ? static_cast<int>(std::lround(std::clamp(event.pressure(), 0.0, 1.0) * recording::kFullPressure)) : 0;
  sample.tilt_x = event.xTilt();
  sample.tilt_y = event.yTilt();
  sample.rotation = event.rotation();
  // Hover samples are kept too, so leaving_range() can report the last place in the air.
  last_pen_sample_ = sample;
  return sample;
}

std::optional<PenSample> PenEventSampler::leaving_range(unsigned long timestamp) {
  if (!last_pen_sample_) return std::nullopt;
  PenSample sample = *last_pen_sample_;
  sample.time = seconds_at(timestamp);
  sample.on_paper = false;
  sample.pressure = 0;
  sample.in_range = false;
  // Forgotten once reported, so a second leave without a pen event between gives none.
  last_pen_sample_.reset();
  return sample;
}

PenSample PenEventSampler::from_mouse(const QMouseEvent& event) {
  PenSample sample = at(event.localPos(), event.timestamp());
  const bool pressed = event.type() == QEvent::MouseButtonRelease ? false : (event.buttons() & Qt::LeftButton) != 0;
  sample.on_paper = pressed;
  sample.pressure = pressed ? recording::kFullPressure : 0;
  return sample;
}

}  // namespace vovirido
