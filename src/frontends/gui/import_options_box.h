#pragma once
// How the trial files are read: the reading options of the commands (--format, --time-unit,
// --swap-xy, ..., --unipen-segment), as the settings table's reading rows.

#include "frontends/gui/settings_box.h"

namespace vovirido {

class ImportOptionsBox : public SettingsBox {
  Q_OBJECT

 public:
  explicit ImportOptionsBox(const std::function<QWidget*(QWidget* field, const QString& help)>& with_help)
      : SettingsBox(QStringLiteral("Reading trial files"), {{DialogSection::kReadingSection, {}}}, with_help) {}
};

}  // namespace vovirido
