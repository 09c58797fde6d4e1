#include "plotter/mplotter_ui/research_view_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <stdexcept>

namespace vovirido {
namespace {

const QString kInAirHelp = QStringLiteral(
    "Show the pen's movement in the air: in-air samples as small pale dots under the ink, and a dashed jump "
    "line where nothing was recorded between two strokes");
const QString kInAirColorHelp =
    QStringLiteral("Colour of the in-air dots and jump lines, as #RRGGBB (default #56B4E9, sky blue)");
const QString kPausesHelp = QStringLiteral(
    "Mark each pause longer than this many milliseconds with a circle where writing resumes; its area grows "
    "with the pause (0 = no marks)");
const QString kPenTipHelp =
    QStringLiteral("Show the pen's position while a trial is drawn: filled on the surface, hollow in the air");
const QString kLinesHelp =
    QStringLiteral("Join the dots of each stroke with lines as wide as the dots (never across a pen lift)");
const QString kColorByHelp = QStringLiteral(
    "What the ink's colour shows: pressure, pen speed (trajectory units per second) or progress through the "
    "trial (0 to 1)");
const QString kColormapHelp = QStringLiteral("Colours of the ink's scale (grey: the plain shading)");
const QString kColorRangeHelp = QStringLiteral(
    "Values at the two ends of the colour scale; unticked: 0 to the maximal pressure for pressure, 0 to 1 for "
    "time, the 1st to 99th percentile of all trials for speed");
const QString kLegendHelp =
    QStringLiteral("A colour bar with its values beside the plot area (the movie gets one inch wider)");
const QString kClockHelp =
    QStringLiteral("The trial's elapsed time in the top right corner while it is drawn and held");

QDoubleSpinBox* range_end(double value) {
  auto* spin = new QDoubleSpinBox;
  spin->setRange(-1e6, 1e6);
  spin->setDecimals(2);
  spin->setValue(value);
  // Two ends share the row: their width comes from the row, not from the range's longest text.
  spin->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  spin->setMinimumWidth(70);
  return spin;
}

}  // namespace

ResearchViewBox::ResearchViewBox(const std::function<QWidget*(QWidget*, const QString&)>& with_help)
    : QGroupBox(QStringLiteral("Research view")) {
  auto* form = new QFormLayout(this);
  form->setHorizontalSpacing(12);
  form->setVerticalSpacing(6);
  auto add_row = [&](const QString& label, QWidget* field, const QString& help) {
    field->setToolTip(help);
    form->addRow(label, with_help(field, help));
  };

  check_in_air = new QCheckBox(QStringLiteral("In-air movement"));
  add_row(QString(), check_in_air, kInAirHelp);
  in_air_color_lineedit = new QLineEdit(QString::fromLatin1(kDefaultInAirColor));
  in_air_color_lineedit->setPlaceholderText(QStringLiteral("#RRGGBB"));
  add_row(QStringLiteral("In-air colour"), in_air_color_lineedit, kInAirColorHelp);

  spin_pauses = new QDoubleSpinBox;
  spin_pauses->setRange(0, 1e6);
  spin_pauses->setDecimals(0);
  spin_pauses->setSingleStep(50);
  spin_pauses->setSpecialValueText(QStringLiteral("off"));
  add_row(QStringLiteral("Pauses over (ms)"), spin_pauses, kPausesHelp);

  check_pen_tip = new QCheckBox(QStringLiteral("Pen tip"));
  add_row(QString(), check_pen_tip, kPenTipHelp);
  check_lines = new QCheckBox(QStringLiteral("Join dots with lines"));
  add_row(QString(), check_lines, kLinesHelp);

  combo_color_by = new QComboBox;
  for (ColorBy by : {ColorBy::kPressure, ColorBy::kSpeed, ColorBy::kTime})
    combo_color_by->addItem(QString::fromLatin1(color_by_name(by)));
  add_row(QStringLiteral("Colour by"), combo_color_by, kColorByHelp);
  combo_colormap = new QComboBox;
  for (Colormap map : {Colormap::kGrey, Colormap::kViridis, Colormap::kCividis, Colormap::kMagma})
    combo_colormap->addItem(QString::fromLatin1(colormap_name(map)));
  add_row(QStringLiteral("Colour map"), combo_colormap, kColormapHelp);

  check_color_range = new QCheckBox(QStringLiteral("from"));
  spin_color_min = range_end(0);
  spin_color_max = range_end(100);
  auto* range = new QWidget;
  auto* range_row = new QHBoxLayout(range);
  range_row->setContentsMargins(0, 0, 0, 0);
  range_row->addWidget(check_color_range);
  range_row->addWidget(spin_color_min, 1);
  range_row->addWidget(new QLabel(QStringLiteral("to")));
  range_row->addWidget(spin_color_max, 1);
  for (QWidget* end : {static_cast<QWidget*>(check_color_range), static_cast<QWidget*>(spin_color_min),
                       static_cast<QWidget*>(spin_color_max)})
    end->setToolTip(kColorRangeHelp);
  add_row(QStringLiteral("Colour range"), range, kColorRangeHelp);

  check_legend = new QCheckBox(QStringLiteral("Legend"));
  add_row(QString(), check_legend, kLegendHelp);
  check_clock = new QCheckBox(QStringLiteral("Clock"));
  add_row(QString(), check_clock, kClockHelp);

  // Widgets that mean nothing with the current choice are greyed, not hidden.
  const auto update_enabled = [this] {
    in_air_color_lineedit->setEnabled(check_in_air->isChecked());
    spin_color_min->setEnabled(check_color_range->isChecked());
    spin_color_max->setEnabled(check_color_range->isChecked());
  };
  connect(check_in_air, &QCheckBox::toggled, this, update_enabled);
  connect(check_color_range, &QCheckBox::toggled, this, update_enabled);
  update_enabled();

  in_air_color_lineedit->setAttribute(Qt::WA_InputMethodEnabled, false);
  connect(in_air_color_lineedit, &QLineEdit::textChanged, this, &ResearchViewBox::changed);
  for (QComboBox* combo : {combo_color_by, combo_colormap})
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &ResearchViewBox::changed);
  for (QCheckBox* check : {check_in_air, check_pen_tip, check_lines, check_color_range, check_legend, check_clock})
    connect(check, &QCheckBox::toggled, this, &ResearchViewBox::changed);
  for (QDoubleSpinBox* spin : {spin_pauses, spin_color_min, spin_color_max})
    connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &ResearchViewBox::changed);
}

ResearchViewConfig ResearchViewBox::options() const {
  ResearchViewConfig options;
  options.in_air = check_in_air->isChecked();
  const std::string color = in_air_color_lineedit->text().trimmed().toStdString();
  if (!parse_hex_color(color)) throw std::invalid_argument("In-air colour " + color + " is not a colour as #RRGGBB");
  options.in_air_color = color;
  if (spin_pauses->value() > 0) options.pauses_ms = spin_pauses->value();
  options.pen_tip = check_pen_tip->isChecked();
  options.lines = check_lines->isChecked();
  options.color_by = *color_by_named(combo_color_by->currentText().toStdString());
  options.colormap = *colormap_named(combo_colormap->currentText().toStdString());
  if (check_color_range->isChecked()) options.color_range = {{spin_color_min->value(), spin_color_max->value()}};
  options.legend = check_legend->isChecked();
  options.clock = check_clock->isChecked();
  return options;
}

}  // namespace vovirido
