#pragma once
// A recorded trial drawn again at its own pace times a speed-up, for a quick check before the
// next trial: each tick of a timer draws the samples whose time has come.

#include <QElapsedTimer>
#include <QObject>

#include <cstddef>
#include <functional>
#include <vector>

#include "frontends/recording/pen_sample.h"

class QTimer;

namespace vovirido {

class TrialReplay : public QObject {
  Q_OBJECT

 public:
  explicit TrialReplay(QObject* parent = nullptr);

  // Starts drawing `samples` through `draw`, `speedup` times faster than they were written.
  void start(std::vector<recording::PenSample> samples, double speedup,
             std::function<void(const recording::PenSample&)> draw);
  void stop();
  bool running() const;

 signals:
  void finished();

 private:
  void tick();

  QTimer* timer_;
  QElapsedTimer clock_;
  std::vector<recording::PenSample> samples_;
  std::size_t next_ = 0;
  double speedup_ = 1;
  std::function<void(const recording::PenSample&)> draw_;
};

}  // namespace vovirido
