#pragma once
// What happens between the strokes, and colour scales: the research-view options of the
// commands (--in-air, --pauses, --color-by, ...), the template and background under the ink,
// how trials are compared (--side-by-side, --overlay, ...) and the kinematics strip, as the
// settings table's rows of those sections.

#include "frontends/gui/settings_box.h"

namespace vovirido {

class ResearchViewBox : public SettingsBox {
  Q_OBJECT

 public:
  explicit ResearchViewBox(const std::function<QWidget*(QWidget* field, const QString& help)>& with_help);

  // Side by side needs its cells: throws std::invalid_argument without them.
  void read(MovieSettings& settings) const override;
};

}  // namespace vovirido
