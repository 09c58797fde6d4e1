#include "plotter/mplotter_ui/research_view_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <stdexcept>
#include <string_view>

#include "plotter/mplotter/settings_table.h"
#include "plotter/mplotter/strip_signals.h"

namespace vovirido {
namespace {

// The dialog's words for a setting, from the settings table.
QString text(std::string_view words) { return QString::fromUtf8(words.data(), static_cast<int>(words.size())); }
QString label_of(std::string_view setting) { return text(setting_row(setting).dialog_label); }
QString help_of(std::string_view setting) { return text(setting_row(setting).dialog_help); }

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

  check_in_air = new QCheckBox(label_of("in_air"));
  add_row(QString(), check_in_air, help_of("in_air"));
  in_air_color_lineedit = new QLineEdit(QString::fromLatin1(kDefaultInAirColour));
  in_air_color_lineedit->setPlaceholderText(text(setting_row("in_air_color").type_name));
  add_row(label_of("in_air_color"), in_air_color_lineedit, help_of("in_air_color"));

  spin_pauses = new QDoubleSpinBox;
  spin_pauses->setRange(0, 1e6);
  spin_pauses->setDecimals(0);
  spin_pauses->setSingleStep(50);
  spin_pauses->setSpecialValueText(QStringLiteral("off"));
  add_row(label_of("pauses_ms"), spin_pauses, help_of("pauses_ms"));

  check_pen_tip = new QCheckBox(label_of("pen_tip"));
  add_row(QString(), check_pen_tip, help_of("pen_tip"));
  check_lines = new QCheckBox(label_of("lines"));
  add_row(QString(), check_lines, help_of("lines"));

  combo_color_by = new QComboBox;
  for (const char* by : setting_row("color_by").choices) combo_color_by->addItem(QString::fromLatin1(by));
  add_row(label_of("color_by"), combo_color_by, help_of("color_by"));
  combo_colormap = new QComboBox;
  for (const char* map : setting_row("colormap").choices) combo_colormap->addItem(QString::fromLatin1(map));
  add_row(label_of("colormap"), combo_colormap, help_of("colormap"));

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
    end->setToolTip(help_of("color_range"));
  add_row(label_of("color_range"), range, help_of("color_range"));

  check_legend = new QCheckBox(label_of("legend"));
  add_row(QString(), check_legend, help_of("legend"));
  check_clock = new QCheckBox(label_of("clock"));
  add_row(QString(), check_clock, help_of("clock"));
  check_strokes = new QCheckBox(label_of("strokes"));
  add_row(QString(), check_strokes, help_of("strokes"));
  combo_segment = new QComboBox;
  for (const char* cut : setting_row("segment").choices) combo_segment->addItem(QString::fromLatin1(cut));
  add_row(label_of("segment"), combo_segment, help_of("segment"));
  strip_lineedit = new QLineEdit;
  strip_lineedit->setPlaceholderText(QStringLiteral("speed,pressure"));
  add_row(label_of("strip"), strip_lineedit, help_of("strip"));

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
  for (QLineEdit* line : {in_air_color_lineedit, strip_lineedit})
    connect(line, &QLineEdit::textChanged, this, &ResearchViewBox::changed);
  for (QComboBox* combo : {combo_color_by, combo_colormap, combo_segment})
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &ResearchViewBox::changed);
  for (QCheckBox* check : {check_in_air, check_pen_tip, check_lines, check_color_range, check_legend, check_clock,
                           check_strokes})
    connect(check, &QCheckBox::toggled, this, &ResearchViewBox::changed);
  for (QDoubleSpinBox* spin : {spin_pauses, spin_color_min, spin_color_max})
    connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &ResearchViewBox::changed);
}

ResearchViewConfig ResearchViewBox::options() const {
  ResearchViewConfig options;
  options.in_air = check_in_air->isChecked();
  const std::string color = in_air_color_lineedit->text().trimmed().toStdString();
  if (!parse_hex_colour(color)) throw std::invalid_argument("In-air colour " + color + " is not a colour as #RRGGBB");
  options.in_air_color = color;
  if (spin_pauses->value() > 0) options.pauses_ms = spin_pauses->value();
  options.pen_tip = check_pen_tip->isChecked();
  options.lines = check_lines->isChecked();
  options.color_by = *color_by_named(combo_color_by->currentText().toStdString());
  options.colormap = *colormap_named(combo_colormap->currentText().toStdString());
  if (check_color_range->isChecked()) options.color_range = {{spin_color_min->value(), spin_color_max->value()}};
  options.legend = check_legend->isChecked();
  options.clock = check_clock->isChecked();
  options.strokes = check_strokes->isChecked();
  options.segment = *measures::parse_segmentation(combo_segment->currentText().toStdString());
  for (const QString& word : strip_lineedit->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const std::string signal = word.trimmed().toStdString();
    if (!strip_signal_named(signal))
      throw std::invalid_argument("Strip signal " + signal + " is not " + std::string(kStripSignalsForm));
    options.strip.push_back(signal);
  }
  return options;
}

}  // namespace vovirido
