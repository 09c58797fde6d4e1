#pragma once
// The worker thread that resolves the titles and makes the movie. It talks to the GUI only
// through two queued signals and reads only its own copies of its inputs.

#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>
#include <string>
#include <vector>

#include "settings/movie_settings.h"

namespace vovirido {

class PlotRunner : public QThread {
  Q_OBJECT

 public:
  PlotRunner(const QStringList& input_files, const QString& output_file, const MovieSettings& config,
             const QString& title_format, QObject* parent = nullptr);

  // The worker's own copies, taken at construction.
  const std::vector<std::string> input_files;
  const std::string output_file;
  const MovieSettings config;  // without titles: the worker resolves them
  const std::string title_format;

 signals:
  // percent is absent for a message that does not move the bar; msg may be empty.
  void progress_signal(std::optional<int> percent, const QString& msg);
  // Always the last signal of a run.
  void finished_signal(bool success);

 protected:
  void run() override;

 private:
  class WarningsToDialog;
  void _on_progress(std::optional<int> percent, const std::optional<std::string>& msg);
  bool _make_movie();
};

}  // namespace vovirido

Q_DECLARE_METATYPE(std::optional<int>)
