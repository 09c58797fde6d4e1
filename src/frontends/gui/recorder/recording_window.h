#pragma once
// The writing surface of a recording session: a full-screen window that shows each trial's
// instruction and stimulus, samples the pen (or the mouse) into the trial, inks what is written
// as it is written, and hands each finished trial to the session's files.
//
// Keys: Space or Enter ends the trial and starts the next; R redoes it (the attempt is kept as
// redone); Escape ends the session after a confirmation (the trial under way is not saved).

#include <QImage>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frontends/gui/recorder/ink_surface.h"
#include "frontends/gui/recorder/pen_event_sampler.h"
#include "frontends/recording/recording_session.h"

class QTimer;

namespace vovirido {

class TrialReplay;

struct RecordingWindowOptions {
  bool replay_check = false;  // after each trial, replay it and wait for Space (next) or R (redo)
  double replay_speedup = 1;
};

class RecordingWindow : public QWidget {
  Q_OBJECT

 public:
  // A trial with no ink, or with ink for less than this, asks whether to redo it.
  static constexpr double kShortestTrial = 0.2;

  RecordingWindow(recording::RecordingSession& session, RecordingWindowOptions options = {});
  ~RecordingWindow() override;

  // Seam: a Yes/No question over the window; true for Yes. Tests replace it.
  std::function<bool(const QString& title, const QString& text)> ask_yes_no;

  // Shows the window over the whole screen, also where no window manager makes it so.
  void show_full_screen();
  // Starts the first trial not recorded; call once the window is shown.
  void start();

  // What the window does now, for tests and the status line.
  enum class Stage { kIdle, kRecording, kChecking, kFinished };
  Stage stage() const { return stage_; }
  std::size_t trial() const { return trial_; }
  const std::vector<recording::PenSample>& samples() const { return recording_.samples; }
  bool shows_mouse_note() const { return mouse_note_; }
  static QString mouse_note() { return QStringLiteral("Mouse: no pressure"); }

  // Ends the trial as Space does: saves it (asking first when it is too short) and starts the next.
  void next_trial();
  // Redoes the trial under way, or the one being checked.
  void redo_trial();
  // Asks, then ends the session without saving the trial under way.
  void end_session();

 signals:
  // The window closed: the session ended or was finished.
  void session_ended();
  // A message for the user when a file could not be written; the session ends after it.
  void failed(const QString& message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void tabletEvent(QTabletEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void begin_trial(std::size_t trial);
  void add_sample(const recording::PenSample& sample, recording::InputDevice from);
  bool too_short() const;
  // Saves the trial; false (after `failed`) when its files could not be written.
  bool save();
  // Runs a change of the session's files; false after `failed` and closing when it throws.
  bool with_files(const std::function<void()>& change);
  void after_saving();
  void show_finished();
  void set_mouse_note(bool shown);
  void redraw_page();
  double screen_mm_per_px() const;
  QRect note_rect() const;
  QRect status_rect() const;
  QString status_text() const;

  recording::RecordingSession& session_;
  RecordingWindowOptions options_;
  // Qt's merging of consecutive moves, off while the window lives.
  class EventCompressionOff;
  std::unique_ptr<EventCompressionOff> compression_off_;
  Stage stage_ = Stage::kIdle;
  std::size_t trial_ = 0;
  recording::TrialRecording recording_;
  PenEventSampler sampler_;
  InkSurface surface_;
  QImage stimulus_;
  bool mouse_note_ = true;  // until a tablet is seen
  QTimer* time_limit_ = nullptr;
  TrialReplay* replay_ = nullptr;
  bool closing_ = false;
};

}  // namespace vovirido
