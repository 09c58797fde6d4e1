#pragma once
// What happens between the strokes, and colour scales: the research-view options of the
// commands (--in-air, --in-air-color, --pauses, --pen-tip, --lines, --color-by, --colormap,
// --color-range, --legend, --clock, --strip) and how trials are compared (--side-by-side,
// --overlay, --template, --background, --background-extent) as widgets.

#include <QGroupBox>
#include <QString>

#include <functional>

#include "frontends/gui/movie_config.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace vovirido {

// The Compare row's choices, in order.
inline constexpr const char* kCompareChoices[] = {"one after another", "side by side", "overlaid"};

class ResearchViewBox : public QGroupBox {
  Q_OBJECT

 public:
  // `with_help` gives a field followed by its help link.
  explicit ResearchViewBox(const std::function<QWidget*(QWidget* field, const QString& help)>& with_help);

  // The options as the widgets hold them. Throws std::invalid_argument for an in-air colour
  // that is not #RRGGBB.
  ResearchViewConfig options() const;

  QCheckBox* check_in_air = nullptr;
  QLineEdit* in_air_color_lineedit = nullptr;
  QDoubleSpinBox* spin_pauses = nullptr;  // 0: no pause marks
  QCheckBox* check_pen_tip = nullptr;
  QCheckBox* check_lines = nullptr;
  QComboBox* combo_color_by = nullptr;
  QComboBox* combo_colormap = nullptr;
  QCheckBox* check_color_range = nullptr;  // off: the scale's default ends
  QDoubleSpinBox* spin_color_min = nullptr;
  QDoubleSpinBox* spin_color_max = nullptr;
  QCheckBox* check_legend = nullptr;
  QCheckBox* check_clock = nullptr;
  QLineEdit* strip_lineedit = nullptr;  // the strip's signals, comma separated
  QCheckBox* check_strokes = nullptr;
  QComboBox* combo_segment = nullptr;  // where strokes are cut
  QComboBox* combo_compare = nullptr;   // kCompareChoices
  QLineEdit* cells_lineedit = nullptr;  // COLS or COLSxROWS
  QComboBox* combo_template = nullptr;  // "none", then the templates
  QLineEdit* background_lineedit = nullptr;  // a PNG file; empty: none
  QPushButton* btn_background = nullptr;     // chooses it
  QDoubleSpinBox* spin_extent[4] = {};       // X0 Y0 X1 Y1
  // Picks the background image; the dialog's file chooser unless a test replaces it.
  std::function<QString(QWidget* parent)> choose_background;

 signals:
  void changed();
};

}  // namespace vovirido
