#pragma once
// The dialog's live picture: the finished picture of one trial with the current settings,
// the movie's length, frame count and frame size as the dry run gives them, and the title
// warnings. Drawing runs on a worker thread; a newer request replaces an older one, and a
// result that is no longer the newest is dropped.

#include <QFutureWatcher>
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/movie_preview.h"
#include "settings/movie_settings.h"

class QLabel;

namespace vovirido {

// What the pane is asked to show.
struct PreviewRequest {
  std::vector<std::string> trial_files;  // in movie order
  std::size_t trial = 0;                 // which one to picture, from 0
  MovieSettings settings;                // titles are resolved from title_format
  std::string title_format;
  std::string failure;  // why the settings cannot be used; shown instead of a picture
};

// What the worker made of a request.
struct PreviewResult {
  unsigned long long generation = 0;
  QImage picture;          // null when there is none
  QString message;         // shown instead of a picture: the error, or why there is none
  QString figures;         // "3.20 s · 64 frames · 504 × 432 pixels"
  QString warnings;        // one "Warning: " line each
};

// Works a request out on the calling thread: titles, plan and picture. Never throws: a
// failure becomes the result's message. `previewer`, when given, keeps the trials it read for
// the next request (one request at a time).
PreviewResult make_preview(const PreviewRequest& request, unsigned long long generation,
                           MoviePreviewer* previewer = nullptr);

class PreviewPane : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewPane(QWidget* parent = nullptr);
  ~PreviewPane() override;

  // Starts drawing, or, while a drawing runs, keeps the request for when it ends (replacing
  // any other that waits).
  void request(PreviewRequest request);

  // What the pane shows now.
  const QImage& picture() const { return shown_.picture; }
  QString message() const;
  QString figures() const;
  QString warnings() const;
  // Whether a request is drawn or waiting.
  bool busy() const { return running_; }

 signals:
  // A result of the newest request is on screen.
  void shown();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void start(PreviewRequest request, unsigned long long generation);
  void on_finished();
  void show_result(PreviewResult result);
  void fit_picture();

  QLabel* picture_label_ = nullptr;
  QLabel* figures_label_ = nullptr;
  QLabel* warnings_label_ = nullptr;
  QFutureWatcher<PreviewResult> watcher_;
  // Reads trial files only when they or their reading change; used by one worker at a time.
  std::shared_ptr<MoviePreviewer> previewer_ = std::make_shared<MoviePreviewer>();
  unsigned long long generation_ = 0;  // of the newest request
  bool running_ = false;
  std::optional<PreviewRequest> waiting_;
  PreviewResult shown_;
};

}  // namespace vovirido
