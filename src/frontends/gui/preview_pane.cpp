/*
 * Draws previews off the GUI thread and shows the newest one. request() either starts a worker or
 * parks the request in waiting_; the worker runs make_preview(), and the watcher's finished signal
 * brings the result back to on_finished(), which starts the parked request or shows the result. At
 * most one worker runs at a time, which lets successive workers share previewer_ without a lock. A
 * null picture in the result is the sign, here and in the getters, that the message takes the
 * picture's place.
 */
#include "frontends/gui/preview_pane.h"

#include "frontends/gui/dialog_wording.h"
#include "frontends/gui/pressure_scale.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

#include "engine/api/movie_preview.h"
#include "readers/trial_parts.h"
#include "titles/trial_titles.h"

namespace vovirido {
namespace {

QString figures_text(const MoviePreview& preview) {
  return QStringLiteral("%1 s · %2 frames · %3 × %4 pixels")
      .arg(preview.total_duration, 0, 'f', 2)
      .arg(preview.frames)
      .arg(preview.frame_width)
      .arg(preview.frame_height);
}

// The row length is passed because the pixels are packed, while QImage by default expects rows
// padded to a multiple of four bytes: a picture 5 pixels wide has 15 bytes a row, not 16, and
// would come out slanted.
QImage to_qimage(const RgbImage& picture) {
  // The copy owns its pixels; the engine's image goes away with the worker's result.
  return QImage(picture.pixels.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888)
      .copy();
}

QLabel* plain_label() {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);  // file names and messages are never markup
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

PreviewResult make_preview(const PreviewRequest& request, unsigned long long generation,
                           MoviePreviewer* previewer) {
  PreviewResult result;
  result.generation = generation;
  // A known failure goes out before any file is read; the picture stays null, so the pane shows
  // the message.
  if (!request.failure.empty()) {
    result.message = QStringLiteral("Error: ") + QString::fromStdString(request.failure);
    return result;
  }
  if (request.trial_files.empty()) {
    result.message = QStringLiteral("Add trial files to see the finished picture of a trial here.");
    return result;
  }
  // Kept outside the try, so warnings gathered before a throw still reach the result beside the
  // error.
  QStringList warnings;
  try {
    // The titles as the movie resolves them, so the picture shows the title the movie will.
    GeneratedTitles titles = generate_titles_for_files(request.trial_files, request.title_format, {},
                                                       own_trial_columns(request.trial_files, request.settings.recordings));
    for (const std::string& warning : titles.warnings) warnings << QStringLiteral("Warning: ") + QString::fromStdString(warning);
    // Reads the trials' pressures when the settings ask for it, so a file that cannot be read may
    // already throw here and end up as the message.
    MovieSettings settings = with_pressure_scale(request.settings, request.trial_files);
    settings.titles = std::move(titles.titles);
    const MoviePreview preview = previewer ? previewer->preview(request.trial_files, request.trial, settings)
                                           : preview_movie(request.trial_files, request.trial, settings);
    for (const std::string& warning : preview.warnings)
      warnings << QStringLiteral("Warning: ") + in_dialog_words(QString::fromStdString(warning));
    // Reached only when the preview succeeded; after a failure the picture stays null and the
    // figures empty.
    result.picture = to_qimage(preview.picture);
    result.figures = figures_text(preview);
  } catch (const std::exception& failure) {
    result.message = QStringLiteral("Error: ") + in_dialog_words(QString::fromStdString(failure.what()));
  }
  result.warnings = warnings.join(QLatin1Char('\n'));
  return result;
}

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  picture_label_ = plain_label();
  picture_label_->setAlignment(Qt::AlignCenter);
  picture_label_->setMinimumSize(240, 180);
  // The label ignores its content's size hint: otherwise each new pixmap would change the layout's
  // wishes, and a fitted picture could keep the pane from shrinking. The minimum size above is
  // then the only floor.
  picture_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  picture_label_->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(picture_label_, 1);
  figures_label_ = plain_label();
  figures_label_->setToolTip(QStringLiteral("The movie's length, frame count and frame size, as the dry run gives them"));
  layout->addWidget(figures_label_);
  warnings_label_ = plain_label();
  layout->addWidget(warnings_label_);
  connect(&watcher_, &QFutureWatcher<PreviewResult>::finished, this, &PreviewPane::on_finished);
}

PreviewPane::~PreviewPane() {
  // The worker holds only its own copies, but waiting keeps its end inside the pane's life.
  watcher_.waitForFinished();
}

void PreviewPane::request(PreviewRequest request) {
  // Counted even when the request has to wait, which makes the running drawing outdated at once.
  // If requests 2 and 3 come while 1 is drawn, waiting_ ends up holding 3 and generation_ is 3;
  // when 1 ends, 3 starts and 2 is never drawn.
  ++generation_;
  if (running_) {
    waiting_ = std::move(request);
    return;
  }
  start(std::move(request), generation_);
}

void PreviewPane::start(PreviewRequest request, unsigned long long generation) {
  running_ = true;
  // The worker holds its own request and a share of the previewer, so neither depends on the
  // pane's fields while it draws.
  watcher_.setFuture(QtConcurrent::run([request = std::move(request), generation, previewer = previewer_] {
    return make_preview(request, generation, previewer.get());
  }));
}

void PreviewPane::on_finished() {
  PreviewResult result = watcher_.result();
  // Cleared before the result is shown, so busy() is already false for whoever listens to shown().
  running_ = false;
  if (waiting_) {
    // A newer request came while this one was drawn: its result is stale.
    PreviewRequest next = std::move(*waiting_);
    waiting_.reset();
    start(std::move(next), generation_);
    return;
  }
  if (result.generation == generation_) show_result(std::move(result));
}

void PreviewPane::show_result(PreviewResult result) {
  // Stored before the labels change, because fit_picture() and later resizes draw from shown_.
  shown_ = std::move(result);
  figures_label_->setText(shown_.figures);
  warnings_label_->setText(shown_.warnings);
  warnings_label_->setVisible(!shown_.warnings.isEmpty());
  if (shown_.picture.isNull()) {
    picture_label_->setPixmap(QPixmap());
    picture_label_->setText(shown_.message);
  } else {
    fit_picture();
  }
  emit shown();
}

void PreviewPane::fit_picture() {
  // A resize may come before the first result or while a message is shown; the label's text must
  // then stay.
  if (shown_.picture.isNull()) return;
  const QSize room = picture_label_->contentsRect().size();
  const QImage& picture = shown_.picture;
  // Shrunk to the room, never enlarged beyond the movie's own pixels.
  const bool fits = picture.width() <= room.width() && picture.height() <= room.height();
  // Scaled from the full picture each time, so repeated resizing loses no detail. A 504 × 432
  // picture in a room of 252 × 300 becomes 252 × 216. An empty room takes the picture unscaled,
  // since scaling to nothing would give a null image.
  picture_label_->setPixmap(QPixmap::fromImage(
      fits || room.isEmpty() ? picture : picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fit_picture();
}

QString PreviewPane::message() const { return shown_.picture.isNull() ? shown_.message : QString(); }
QString PreviewPane::figures() const { return figures_label_->text(); }
QString PreviewPane::warnings() const { return warnings_label_->text(); }

}  // namespace vovirido
