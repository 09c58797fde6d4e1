#pragma once
// A setting of the settings table bound to the dialog's widgets for it, chosen by the
// setting's value type: a switch is a check box, choices a combo box, a number a spin box
// within the setting's limit, a text a line edit; an optional one has a way to stay unset.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "settings/settings_table.h"

class QObject;
class QPushButton;
class QWidget;

namespace vovirido {

struct SettingWidgets {
  const SettingRow* row = nullptr;
  QWidget* field = nullptr;         // what the form shows beside the setting's label
  std::vector<QWidget*> parts;      // the widgets holding the value, in the order of its keys
  QPushButton* chooser = nullptr;   // a file name's "Choose…"
  // Sets the setting from the widgets. Throws std::invalid_argument, with the dialog's
  // message, for a text the engine cannot use.
  std::function<void(MovieSettings& settings)> read;
  // Shows the setting's value in the widgets.
  std::function<void(const MovieSettings& settings)> show;
};

// The widgets of `row`, showing its default. Throws std::logic_error for a value type the
// dialog has no widget for.
SettingWidgets bind_setting(const SettingRow& row);

// The remembered-settings keys of the setting's widgets: its dialog_keys, else
// "<section key>/<name>" for one widget and "<section key>/<name>/<n>" for several.
QStringList remembered_keys(const SettingRow& row, std::size_t parts);

// Whether a widget holds nothing: unticked, empty, at its first entry or at its lowest value.
bool widget_is_off(const QWidget* part);

// Calls `changed` whenever the widget's value changes.
void on_change(QWidget* part, QObject* context, const std::function<void()>& changed);

// The dialog's words, from the settings table.
inline QString dialog_text(std::string_view words) {
  return QString::fromUtf8(words.data(), static_cast<int>(words.size()));
}

}  // namespace vovirido
