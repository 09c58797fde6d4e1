/*
 * Plays samples back by their own times: each tick draws those now due, and the last one stops the
 * timer and emits finished().
 */
#include "frontends/gui/recorder/trial_replay.h"

#include <QTimer>

#include <algorithm>

namespace vovirido {

TrialReplay::TrialReplay(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setInterval(16);  // about one screen frame
  connect(timer_, &QTimer::timeout, this, &TrialReplay::tick);
}

void TrialReplay::start(std::vector<recording::PenSample> samples, double speedup,
                        std::function<void(const recording::PenSample&)> draw) {
  samples_ = std::move(samples);
  // The floor keeps a zero or negative speed-up from stalling the replay.
  speedup_ = std::max(speedup, 0.01);
  draw_ = std::move(draw);
  next_ = 0;
  clock_.start();
  timer_->start();
  tick();
}

void TrialReplay::stop() { timer_->stop(); }

bool TrialReplay::running() const { return timer_->isActive(); }

void TrialReplay::tick() {
  if (samples_.empty()) {
    stop();
    emit finished();
    return;
  }
  // With a first sample at 3.0 s, 500 ms elapsed and a speed-up of 2, samples up to 4.0 s are due.
  const double due = samples_.front().time + clock_.elapsed() / 1000.0 * speedup_;
  while (next_ < samples_.size() && samples_[next_].time <= due) draw_(samples_[next_++]);
  if (next_ == samples_.size()) {
    stop();
    emit finished();
  }
}

}  // namespace vovirido
