#pragma once
// A box of the dialog that shows the settings of some of the dialog's sections, each in
// the widget its value type asks for (setting_widgets.h), in the settings table's order, a
// heading before each section but the first.

#include <QGroupBox>
#include <QString>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/gui/setting_widgets.h"

class QPushButton;

namespace vovirido {

class SettingsBox : public QGroupBox {
  Q_OBJECT

 public:
  struct Section {
    DialogSection section;
    QString heading;  // empty: none
  };
  // `with_help` gives a field followed by its help link.
  SettingsBox(const QString& title, const std::vector<Section>& sections,
              const std::function<QWidget*(QWidget* field, const QString& help)>& with_help);

  // Sets the box's settings in `settings` from the widgets. Throws std::invalid_argument, with
  // the dialog's message, for a text the engine cannot use.
  virtual void read(MovieSettings& settings) const;

  // The settings shown, in order.
  const std::vector<SettingWidgets>& settings() const { return bound_; }
  // The widgets under their remembered-settings keys.
  std::vector<std::pair<QString, QWidget*>> remembered_fields() const;

  // The setting's nth widget (remembered_keys' order); throws std::out_of_range for a
  // setting the box does not show.
  QWidget* part(std::string_view setting, std::size_t n = 0) const;
  template <class Widget>
  Widget* widget(std::string_view setting, std::size_t n = 0) const {
    return qobject_cast<Widget*>(part(setting, n));
  }
  // A file name's "Choose…" button.
  QPushButton* chooser(std::string_view setting) const;

  // Picks a file of the filter for a "Choose…" button; the file chooser unless a test
  // replaces it.
  std::function<QString(QWidget* parent, const QString& filter)> choose_file;

 signals:
  void changed();

 protected:
  const SettingWidgets& bound(std::string_view setting) const;

 private:
  // Greys each setting whose dialog_greyed_without is off.
  void update_enabled();
  bool greyed(const SettingWidgets& setting) const;

  std::vector<SettingWidgets> bound_;
};

}  // namespace vovirido
