/*
 * Runs a session trial by trial, with stage_ deciding what input, keys and timers may do. While a
 * trial records, tablet and mouse events become samples that are stored in recording_ and inked on
 * surface_, from which paintEvent() copies the exposed parts. next_trial() saves the trial and, if
 * asked to, replays it before after_saving() begins another or shows the end page. Changes to the
 * session's files go through with_files(), which closes the window on an error. The session is
 * held by reference and must outlive the window.
 */
#include "frontends/gui/recorder/recording_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTabletEvent>
#include <QTimer>

#include <algorithm>

#include "frontends/gui/recorder/trial_replay.h"
#include "frontends/uiutils/plain_message_box.h"

namespace vovirido {

using recording::InputDevice;
using recording::PenSample;

namespace {

// The distance of the two bottom texts from the window's edges, before their rectangles are
// widened.
constexpr int kNoteMargin = 12;

}  // namespace

// Qt merges consecutive moves into one unless told not to; every sample counts here.
class RecordingWindow::EventCompressionOff {
 public:
  // These attributes belong to the whole application, so their earlier values are kept here and
  // put back by the destructor.
  EventCompressionOff()
      : tablet_(QCoreApplication::testAttribute(Qt::AA_CompressTabletEvents)),
        high_frequency_(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents)) {
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
  }
  ~EventCompressionOff() {
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, tablet_);
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, high_frequency_);
  }

 private:
  bool tablet_, high_frequency_;
};

RecordingWindow::RecordingWindow(recording::RecordingSession& session, RecordingWindowOptions options)
    : session_(session),
      options_(options),
      compression_off_(std::make_unique<EventCompressionOff>()),
      time_limit_(new QTimer(this)),
      replay_(new TrialReplay(this)) {
  ask_yes_no = [this](const QString& title, const QString& text) { return ask_plain_yes_no(this, title, text); };
  setWindowTitle(QStringLiteral("Vovirido: Recording ") + QString::fromStdString(session_.participant()));
  // Qt no longer clears the background before painting, so paintEvent() has to fill each exposed
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setTabletTracking(true);  // hover moves, in the air, arrive as tablet moves
  setMouseTracking(true);   // so do mouse moves without a button
  setCursor(Qt::CrossCursor);
  time_limit_->setSingleShot(true);
  connect(time_limit_, &QTimer::timeout, this, [this] {
    // Outside recording a timeout must do nothing: next_trial() would otherwise cut a replay
    // short.
    if (stage_ == Stage::kRecording) next_trial();
  });
  // Entering and leaving the tablet's range are sent to the application, not to a widget.
  qApp->installEventFilter(this);
}

RecordingWindow::~RecordingWindow() { qApp->removeEventFilter(this); }

void RecordingWindow::show_full_screen() {
  if (const QScreen* shown_on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen()) {
    setGeometry(shown_on->geometry());
  }
  showFullScreen();
  activateWindow();
  setFocus();
}

void RecordingWindow::start() {
  // A continued session may have no trial left, so this is asked before next_trial() is.
  if (session_.finished()) {
    show_finished();
    return;
  }
  begin_trial(session_.next_trial());
}

void RecordingWindow::begin_trial(std::size_t trial) {
  // Stopped first, so that no tick of the earlier replay draws its samples on the new page.
  replay_->stop();
  trial_ = trial;
  stage_ = Stage::kRecording;
  recording_ = {};  // the earlier trial's samples are let go: memory holds one trial
  recording_.started = std::chrono::system_clock::now();
  const recording::ProtocolTrial& planned = session_.protocol().trials.at(trial);
  // A trial without a stimulus, or one whose file cannot be loaded, gets a null image.
  stimulus_ = planned.stimulus.empty() ? QImage() : QImage(QString::fromStdString(planned.stimulus.string()));
  // Draws from stage_, trial_, recording_ and stimulus_, so all four must be set by now.
  redraw_page();
  sampler_.start_trial(height());
  if (planned.time_limit) {
    // The limit is in seconds and the timer counts milliseconds: 2.5 becomes 2500.
    time_limit_->start(static_cast<int>(*planned.time_limit * 1000));
  } else {
    time_limit_->stop();
  }
  update();
}

// Rebuilds the surface at the window's present size and pixel ratio. The ink is drawn again from
// the stored samples, so a resize during a trial loses none of it.
void RecordingWindow::redraw_page() {
  surface_.reset(size(), devicePixelRatioF());
  if (stage_ == Stage::kFinished) {
    surface_.draw_page(QStringLiteral("The session is recorded in %1.\n\nPress Space or Escape to close.")
                           .arg(QString::fromStdString(session_.folder().string())),
                       QImage(), false);
    return;
  }
  surface_.draw_page(QString::fromStdString(session_.protocol().trials.at(trial_).instruction), stimulus_);
  for (const PenSample& sample : recording_.samples) surface_.add(sample);
}

// Each sample is stored whether or not it leaves ink; only the rectangle the surface reports is
// repainted. The recording's device is updated from its earlier value and this sample's source, so
// a trial can take in both pen and mouse.
void RecordingWindow::add_sample(const PenSample& sample, InputDevice from) {
  recording_.samples.push_back(sample);
  recording_.device = recording::with_sample_from(recording_.device, from);
  if (const std::optional<QRect> inked = surface_.add(sample)) update(*inked);
}

bool RecordingWindow::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on the application and sees the events of all its objects, hence the test for
  // qApp itself. The event is passed on afterwards, not swallowed.
  if (watched == qApp && (event->type() == QEvent::TabletEnterProximity || event->type() == QEvent::TabletLeaveProximity)) {
    set_mouse_note(false);
    if (event->type() == QEvent::TabletLeaveProximity && stage_ == Stage::kRecording) {
      const auto* tablet = static_cast<QTabletEvent*>(event);
      if (const std::optional<PenSample> left = sampler_.leaving_range(tablet->timestamp())) {
        add_sample(*left, InputDevice::kTablet);
        surface_.lift();
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void RecordingWindow::tabletEvent(QTabletEvent* event) {
  event->accept();  // no mouse event is made from it
  // Done before the stage is tested, so a pen seen during a replay also removes the note.
  set_mouse_note(false);
  if (stage_ != Stage::kRecording) return;
  add_sample(sampler_.from_tablet(*event), InputDevice::kTablet);
}

// Press and release take the same path as moves, so each of them adds a sample too.
void RecordingWindow::mousePressEvent(QMouseEvent* event) { mouseMoveEvent(event); }
void RecordingWindow::mouseReleaseEvent(QMouseEvent* event) { mouseMoveEvent(event); }

void RecordingWindow::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (event->source() != Qt::MouseEventNotSynthesized) return;  // the pen's or a touch's, sampled as such
  if (stage_ != Stage::kRecording) return;
  set_mouse_note(true);
  add_sample(sampler_.from_mouse(*event), InputDevice::kMouse);
}

void RecordingWindow::keyPressEvent(QKeyEvent* event) {
  // A held Space would otherwise end one trial after another.
  if (event->isAutoRepeat()) return;
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (stage_ == Stage::kFinished) {
        close();
      } else {
        next_trial();
      }
      return;
    case Qt::Key_R:
      redo_trial();
      return;
    case Qt::Key_Escape:
      if (stage_ == Stage::kFinished) {
        close();
      } else {
        end_session();
      }
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// Measures from the first to the last sample with pressure on paper, so hovering before and after
// does not count but pauses between strokes do. Ink at 1.00 s and last at 1.15 s gives 0.15, below
// 0.2, and is too short; a lone inked sample gives 0 and is too short as well.
bool RecordingWindow::too_short() const {
  const auto& samples = recording_.samples;
  const auto first = std::find_if(samples.begin(), samples.end(), [](const PenSample& s) { return s.on_paper && s.pressure > 0; });
  if (first == samples.end()) return true;
  // This search cannot fail, because the forward one has already found an inked sample.
  const auto last = std::find_if(samples.rbegin(), samples.rend(), [](const PenSample& s) { return s.on_paper && s.pressure > 0; });
  return last->time - first->time < kShortestTrial;
}

void RecordingWindow::next_trial() {
  // The trial was saved before its replay began, so there is only the replay to end.
  if (stage_ == Stage::kChecking) {
    replay_->stop();
    after_saving();
    return;
  }
  if (stage_ != Stage::kRecording) return;
  // Stopped before the question below, so the limit cannot run out while the user is answering it.
  time_limit_->stop();
  if (too_short()) {
    const bool no_ink = std::none_of(recording_.samples.begin(), recording_.samples.end(),
                                     [](const PenSample& s) { return s.on_paper && s.pressure > 0; });
    const QString what = no_ink ? QStringLiteral("The trial has no ink.")
                                : QStringLiteral("The trial's ink lasts less than %1 s.").arg(kShortestTrial);
    // Answering No keeps the short trial: it is saved like any other.
    if (ask_yes_no(QStringLiteral("Redo the trial?"), what + QStringLiteral(" Redo it?"))) {
      redo_trial();
      return;
    }
  }
  // save() has already reported the error and closed the window.
  if (!save()) return;
  if (options_.replay_check) {
    // From here pen and mouse events no longer add samples, so the saved trial and the replayed
    // one stay the same.
    stage_ = Stage::kChecking;
    // A copy is replayed, as redraw_page() still needs the samples in recording_ if the window is
    // resized.
    std::vector<PenSample> recorded = recording_.samples;
    // The page again without its ink, which the replay draws anew.
    surface_.draw_page(QString::fromStdString(session_.protocol().trials.at(trial_).instruction), stimulus_);
    update();
    replay_->start(std::move(recorded), options_.replay_speedup, [this](const PenSample& sample) {
      if (const std::optional<QRect> inked = surface_.add(sample)) update(*inked);
    });
    return;
  }
  after_saving();
}

void RecordingWindow::after_saving() {
  if (session_.finished()) {
    show_finished();
  } else {
    begin_trial(session_.next_trial());
  }
}

bool RecordingWindow::save() {
  // Taken at saving, from the screen the window is on at that moment.
  recording_.screen_mm_per_px = screen_mm_per_px();
  return with_files([this] { session_.save_trial(recording_); });
}

bool RecordingWindow::with_files(const std::function<void()>& change) {
  try {
    change();
  } catch (const std::exception& error) {
    // A session whose files cannot be written cannot go on: the user hears why, once.
    stage_ = Stage::kIdle;
    // Emitted before close(), so listeners hear the reason ahead of session_ended(). The stage is
    // already idle, so input that arrives while a listener shows the message is not sampled.
    emit failed(QString::fromStdString(error.what()));
    close();
    return false;
  }
  return true;
}

// Works for the trial under way and for one being replayed, and starts the same trial index again.
// The first must be saved before the session can mark it as redone; hover samples alone are enough
// for that. It skips the question about short trials, which only next_trial() asks.
void RecordingWindow::redo_trial() {
  if (stage_ == Stage::kRecording) {
    time_limit_->stop();
    // An attempt with samples is kept, as redone; an empty one leaves nothing behind.
    if (!recording_.samples.empty() && (!save() || !with_files([this] { session_.redo_trial(trial_); }))) return;
  } else if (stage_ == Stage::kChecking) {
    replay_->stop();
    // The files were written before the replay, so the trial is not saved a second time.
    if (!with_files([this] { session_.redo_trial(trial_); })) return;
  } else {
    return;
  }
  begin_trial(trial_);
}

void RecordingWindow::end_session() {
  if (stage_ == Stage::kFinished) {
    close();
    return;
  }
  const QString text = stage_ == Stage::kRecording
                           ? QStringLiteral("The trial under way is not saved. The session can be continued later.")
                           : QStringLiteral("The session can be continued later.");
  if (ask_yes_no(QStringLiteral("End the session?"), text)) close();
}

void RecordingWindow::show_finished() {
  replay_->stop();
  time_limit_->stop();
  // Set before redraw_page(), which picks the closing page by the stage.
  stage_ = Stage::kFinished;
  recording_ = {};
  redraw_page();
  update();
}

void RecordingWindow::set_mouse_note(bool shown) {
  // Called for each pen or mouse event, so an unchanged note must not cause a repaint.
  if (mouse_note_ == shown) return;
  mouse_note_ = shown;
  update(note_rect());
}

// Gives 0 when the screen or its width is unknown. A screen 520 mm wide with 1920 pixels across
// gives about 0.27; the pixels are Qt's device-independent ones.
double RecordingWindow::screen_mm_per_px() const {
  const QScreen* shown_on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (shown_on == nullptr || shown_on->geometry().width() <= 0) return 0;
  return shown_on->physicalSize().width() / shown_on->geometry().width();
}

// Sits in the bottom left corner. For a text of 100 by 16 in a window 1080 high, the corner is at
// (12, 1052), and widening gives a rectangle of 108 by 20 at (8, 1050).
QRect RecordingWindow::note_rect() const {
  const QSize text = fontMetrics().size(0, mouse_note());
  return QRect(QPoint(kNoteMargin, height() - kNoteMargin - text.height()), text).adjusted(-4, -2, 4, 2);
}

QRect RecordingWindow::status_rect() const {
  const QSize text = fontMetrics().size(0, status_text());
  return QRect(QPoint(width() - kNoteMargin - text.width(), height() - kNoteMargin - text.height()), text).adjusted(-4, -2, 4, 2);
}

QString RecordingWindow::status_text() const {
  const std::size_t count = session_.protocol().trials.size();
  switch (stage_) {
    case Stage::kRecording:
      // trial_ counts from 0, the text from 1: index 0 of 12 reads "Trial 1 of 12".
      return QStringLiteral("Trial %1 of %2 · Space: next · R: redo · Esc: end").arg(trial_ + 1).arg(count);
    case Stage::kChecking:
      return QStringLiteral("Replay of trial %1 of %2 · Space: next · R: redo").arg(trial_ + 1).arg(count);
    default:
      return QString();
  }
}

void RecordingWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& image = surface_.image();
  const qreal ratio = image.devicePixelRatio();
  for (const QRect& rect : event->region()) {
    // The target is in window coordinates and the source in image pixels. At a ratio of 2, the
    // rectangle at (10, 20) of 100 by 50 is read from (20, 40) at 200 by 100.
    painter.drawImage(rect, image, QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
  }
  painter.setPen(QColor(120, 120, 120));
  if (mouse_note_ && stage_ != Stage::kFinished && event->rect().intersects(note_rect())) painter.drawText(note_rect(), Qt::AlignCenter, mouse_note());
  if (event->rect().intersects(status_rect())) painter.drawText(status_rect(), Qt::AlignCenter, status_text());
}

void RecordingWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Before start() there is no page to draw; begin_trial() sizes the surface itself.
  if (stage_ == Stage::kIdle) return;
  // Before the first sample (a window going full screen) the trial starts again at its new size.
  if (stage_ == Stage::kRecording && recording_.samples.empty()) {
    // The sampler is given the window's height, so it must learn the new one. Once samples exist
    // it keeps the height the trial began with, and only the page is redrawn.
    sampler_.start_trial(height());
    recording_.started = std::chrono::system_clock::now();
  }
  redraw_page();
}

void RecordingWindow::closeEvent(QCloseEvent* event) {
  replay_->stop();
  time_limit_->stop();
  QWidget::closeEvent(event);
  // close() can be reached more than once, by key, by a failure or from outside, but
  // session_ended() is emitted only the first time.
  if (!closing_) {
    closing_ = true;
    emit session_ended();
  }
}

}  // namespace vovirido
