// The recording window under a tablet's stream of events: 10,000 synthetic tablet events sent
// through the window as the platform delivers them, timing each from the event to its sample
// in the trial and to its ink painted (the window's repaint of the inked rectangle); then
// ten trials of 30 s at 200 Hz, the process's memory after each, and the time to save one.
// The ink must be on screen within one frame (16.7 ms at 60 Hz) and memory stay that of one trial.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/recorder_bench (or on an X server, such as Xvfb,
// with QT_QPA_PLATFORM=xcb, where handing the pixels over costs what it costs on screen)
#include <QApplication>
#include <QKeyEvent>
#include <QTabletEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "frontends/gui/recorder/recording_window.h"

namespace vovirido {
namespace {

using Clock = std::chrono::steady_clock;

// The window, noting when each repaint ends.
class TimedWindow : public RecordingWindow {
 public:
  using RecordingWindow::RecordingWindow;
  Clock::time_point last_paint{};

 protected:
  void paintEvent(QPaintEvent* event) override {
    RecordingWindow::paintEvent(event);
    last_paint = Clock::now();
  }
};

// The k-th event of handwriting at 200 Hz: loops across the window, the pen lifted for 40 of
// every 400 samples (hovering), pressure swelling and fading.
struct PenEvent {
  QEvent::Type type;
  QPointF at;
  qreal pressure;
  Qt::MouseButton button;
  Qt::MouseButtons buttons;
  unsigned long timestamp;
};

PenEvent pen_event(long k) {
  const double t = k / 200.0;
  const QPointF at(640 + 400 * std::sin(2 * std::numbers::pi * t / 7) + 30 * std::cos(2 * std::numbers::pi * t * 3),
                   400 + 250 * std::sin(2 * std::numbers::pi * t / 5) + 30 * std::sin(2 * std::numbers::pi * t * 2.5));
  const long phase = k % 400;
  const unsigned long stamp = 100000 + static_cast<unsigned long>(k * 5);
  if (phase == 0) return {QEvent::TabletPress, at, 0.3, Qt::LeftButton, Qt::LeftButton, stamp};
  if (phase < 359) return {QEvent::TabletMove, at, 0.5 + 0.4 * std::sin(t * 3), Qt::NoButton, Qt::LeftButton, stamp};
  if (phase == 359) return {QEvent::TabletRelease, at, 0, Qt::LeftButton, Qt::NoButton, stamp};
  return {QEvent::TabletMove, at, 0, Qt::NoButton, Qt::NoButton, stamp};  // hovering
}

void send(QWidget& window, const PenEvent& pen) {
  QTabletEvent event(pen.type, pen.at, pen.at, QTabletEvent::Stylus, QTabletEvent::Pen, pen.pressure, 20, -10, 0, 45, 0,
                     Qt::NoModifier, 1, pen.button, pen.buttons);
  event.setTimestamp(pen.timestamp);
  QApplication::sendEvent(&window, &event);
}

double microseconds(Clock::duration span) { return std::chrono::duration<double, std::micro>(span).count(); }

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * (values.size() - 1))];
}

long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

constexpr int kMemoryTrials = 10;

int run() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vovirido_recorder_bench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "protocol.csv") << "trial_id,instruction\nlatency,Write\n";
  for (int trial = 1; trial <= kMemoryTrials; ++trial) std::ofstream(folder / "protocol.csv", std::ios::app) << "m" << trial << ",Write\n";
  recording::RecordingSession session(recording::read_protocol(folder / "protocol.csv"), "bench", folder / "out", false);
  TimedWindow window(session);
  window.resize(1280, 800);
  window.show();
  window.start();
  QApplication::processEvents();

  // Latency: each event alone, then the event loop runs the repaint it asked for.
  constexpr long kEvents = 10000;
  std::vector<double> to_sample, to_ink, to_screen;
  to_sample.reserve(kEvents);
  to_ink.reserve(kEvents);
  to_screen.reserve(kEvents);
  for (long k = 0; k < kEvents; ++k) {
    const PenEvent pen = pen_event(k);
    const std::size_t before = window.samples().size();
    window.last_paint = {};
    const Clock::time_point sent = Clock::now();
    send(window, pen);
    const Clock::time_point sampled = Clock::now();
    if (window.samples().size() != before + 1) {
      std::fprintf(stderr, "event %ld gave no sample\n", k);
      return 1;
    }
    QApplication::processEvents();  // the repaint, and the window's pixels handed to the window system
    const Clock::time_point handed = Clock::now();
    to_sample.push_back(microseconds(sampled - sent));
    if (pen.buttons & Qt::LeftButton && window.last_paint != Clock::time_point{}) {
      to_ink.push_back(microseconds(window.last_paint - sent));
      to_screen.push_back(microseconds(handed - sent));
    }
  }
  std::printf("%ld tablet events through the window (1280 x 800):\n", kEvents);
  std::printf("  event to sample: median %.1f us, 99th percentile %.1f us\n", percentile(to_sample, 0.5), percentile(to_sample, 0.99));
  std::printf("  event to ink painted (%zu inking events): median %.1f us, 99th percentile %.1f us, most %.1f us\n",
              to_ink.size(), percentile(to_ink, 0.5), percentile(to_ink, 0.99), percentile(to_ink, 1.0));
  std::printf("  event to ink handed to the window system: median %.1f us, 99th percentile %.1f us, most %.1f us\n",
              percentile(to_screen, 0.5), percentile(to_screen, 0.99), percentile(to_screen, 1.0));

  // Memory: ten trials of 30 s at 200 Hz, each saved before the next begins.
  auto space = [&] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    const Clock::time_point pressed = Clock::now();
    QApplication::sendEvent(&window, &key);
    return microseconds(Clock::now() - pressed) / 1000;
  };
  const std::size_t latency_samples = window.samples().size();
  const double latency_saved_ms = space();
  std::printf("  saving the trial of %zu samples: %.1f ms\n", latency_samples, latency_saved_ms);
  std::printf("memory (resident), trials of 30 s at 200 Hz (6,000 events):\n  before: %ld KiB\n", status_kib("VmRSS:"));
  for (int trial = 1; trial <= kMemoryTrials; ++trial) {
    for (long k = 0; k < 6000; ++k) {
      send(window, pen_event(k));
      if (k % 3 == 0) QApplication::processEvents();  // about one repaint a frame at 200 Hz
    }
    QApplication::processEvents();
    const long during = status_kib("VmRSS:");
    const std::size_t samples = window.samples().size();
    const double saved_ms = space();
    std::printf("  trial %d: %ld KiB at its end (%zu samples, %zu KiB of them); saved in %.1f ms\n", trial, during, samples,
                samples * sizeof(recording::PenSample) / 1024, saved_ms);
  }
  std::printf("  peak: %ld KiB\n", status_kib("VmHWM:"));
  std::filesystem::remove_all(folder);
  return 0;
}

}  // namespace
}  // namespace vovirido

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return vovirido::run();
}
