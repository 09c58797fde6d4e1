// Every test of this program keeps the desktop application's user settings in a temporary
// folder of its own, never in the user's: the application start remembers settings.
#include <QSettings>
#include <QTemporaryDir>

namespace {

const bool kUserSettingsRedirected = [] {
  static QTemporaryDir folder;  // removed when the program ends
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
  return true;
}();

}  // namespace
