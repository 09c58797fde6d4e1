#pragma once
// How the trial files are read: the reading options of the commands (--format, --columns,
// --delimiter, --pen-down, --time-unit, --swap-xy, --flip-y, --sample-rate, --rotate,
// --segment-name, --unipen-segment) as widgets.

#include <QGroupBox>
#include <QString>

#include <functional>

#include "readers/import_options.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace vovirido {

class ImportOptionsBox : public QGroupBox {
  Q_OBJECT

 public:
  // `with_help` gives a field followed by its help link.
  explicit ImportOptionsBox(const std::function<QWidget*(QWidget* field, const QString& help)>& with_help);

  // The options as the widgets hold them. Throws std::invalid_argument, with the commands'
  // message, for column or delimiter text they would refuse.
  ImportOptions options() const;

  QComboBox* combo_format = nullptr;     // first entry: by content and extension
  QLineEdit* columns_lineedit = nullptr;
  QLineEdit* delimiter_lineedit = nullptr;
  QLineEdit* pen_down_lineedit = nullptr;
  QComboBox* combo_time_unit = nullptr;  // first entry: the format's own unit
  QCheckBox* check_swap_xy = nullptr;
  QCheckBox* check_flip_y = nullptr;
  QDoubleSpinBox* spin_sample_rate = nullptr;  // 0: the files' own times
  QComboBox* combo_rotate = nullptr;           // degrees clockwise: 0, 90, 180, 270
  QLineEdit* segment_name_lineedit = nullptr;  // empty: the whole UNIPEN file
  QSpinBox* spin_unipen_segment = nullptr;     // 0: the whole UNIPEN file

 signals:
  void changed();
};

}  // namespace vovirido
