#pragma once
// What the dialog remembers between runs: its settings, the folders last used and the window
// size, kept in the user's settings file (QSettings); and the values the widgets started
// with, for "Restore defaults".

#include <QMap>
#include <QSize>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSettings;
class QWidget;

namespace vovirido {

// The user's settings of the desktop application: an INI file in the user's configuration
// folder (QSettings::setPath moves it, as the tests do).
std::unique_ptr<QSettings> open_user_settings();

class RememberedSettings {
 public:
  // Each field under its key: a spin box, combo box, line edit or check box. The values
  // they hold now are the defaults.
  explicit RememberedSettings(std::vector<std::pair<QString, QWidget*>> fields);

  // Sets every field stored in `store` (a combo box only to one of its entries), the
  // folders and the filters; gives the stored window size.
  std::optional<QSize> load(const QSettings& store);
  void save(QSettings& store, QSize window_size) const;
  // Every field back to its default; folders, filters and window size stay.
  void restore_defaults() const;

  // The folder last used for a purpose ("trials", "output", "figure"); empty when none.
  QString folder(const QString& purpose) const { return folders_.value(purpose); }
  void set_folder(const QString& purpose, const QString& folder) { folders_[purpose] = folder; }
  // The file window's filter last chosen for a purpose ("trials"); empty when none.
  QString filter(const QString& purpose) const { return filters_.value(purpose); }
  void set_filter(const QString& purpose, const QString& filter) { filters_[purpose] = filter; }

 private:
  std::vector<std::pair<QString, QWidget*>> fields_;
  std::vector<QVariant> defaults_;
  QMap<QString, QString> folders_;
  QMap<QString, QString> filters_;
};

}  // namespace vovirido
