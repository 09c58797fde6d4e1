#include "frontends/gui/research_view_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <stdexcept>
#include <string_view>

#include "engine/timeline/comparison_layout.h"
#include "settings/settings_table.h"
#include "signals/strip_signals.h"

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

  combo_compare = new QComboBox;
  for (const char* choice : kCompareChoices) combo_compare->addItem(QString::fromLatin1(choice));
  add_row(label_of("overlay"), combo_compare, help_of("overlay"));
  cells_lineedit = new QLineEdit;
  cells_lineedit->setPlaceholderText(text(setting_row("side_by_side").type_name));
  add_row(label_of("side_by_side"), cells_lineedit, help_of("side_by_side"));
  // Side by side needs a grid: choosing it offers two cells in a row.
  connect(combo_compare, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int choice) {
    if (choice == 1 && cells_lineedit->text().trimmed().isEmpty()) cells_lineedit->setText(QStringLiteral("2"));
  });

  combo_template = new QComboBox;
  combo_template->addItem(QStringLiteral("none"));
  for (const char* shape : setting_row("reference_template").choices) combo_template->addItem(QString::fromLatin1(shape));
  add_row(label_of("reference_template"), combo_template, help_of("reference_template"));

  background_lineedit = new QLineEdit;
  background_lineedit->setPlaceholderText(text(setting_row("background").type_name));
  btn_background = new QPushButton(QStringLiteral("Choose…"));
  auto* background = new QWidget;
  auto* background_row = new QHBoxLayout(background);
  background_row->setContentsMargins(0, 0, 0, 0);
  background_row->addWidget(background_lineedit, 1);
  background_row->addWidget(btn_background);
  background_lineedit->setToolTip(help_of("background"));
  btn_background->setToolTip(help_of("background"));
  add_row(label_of("background"), background, help_of("background"));
  choose_background = [](QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Background image"), QString(),
                                        QStringLiteral("PNG images (*.png)"));
  };
  connect(btn_background, &QPushButton::clicked, this, [this] {
    const QString chosen = choose_background(this);
    if (!chosen.isEmpty()) background_lineedit->setText(chosen);
  });

  // Two corners on two lines, named as the option names them: four boxes in one line of the
  // narrow column cut their numbers short.
  auto* extent = new QWidget;
  auto* extent_grid = new QGridLayout(extent);
  extent_grid->setContentsMargins(0, 0, 0, 0);
  const std::array<const char*, 4> corner_names = {"X0", "Y0", "X1", "Y1"};
  for (int k = 0; k < 4; ++k) {
    spin_extent[k] = range_end(k < 2 ? 0 : 100);
    spin_extent[k]->setToolTip(help_of("background_extent"));
    auto* name = new QLabel(QString::fromLatin1(corner_names[k]));
    name->setBuddy(spin_extent[k]);
    extent_grid->addWidget(name, k / 2, 2 * (k % 2));
    extent_grid->addWidget(spin_extent[k], k / 2, 2 * (k % 2) + 1);
  }
  extent_grid->setColumnStretch(1, 1);
  extent_grid->setColumnStretch(3, 1);
  add_row(label_of("background_extent"), extent, help_of("background_extent"));

  // Widgets that mean nothing with the current choice are greyed, not hidden.
  const auto update_enabled = [this] {
    in_air_color_lineedit->setEnabled(check_in_air->isChecked());
    spin_color_min->setEnabled(check_color_range->isChecked());
    spin_color_max->setEnabled(check_color_range->isChecked());
    cells_lineedit->setEnabled(combo_compare->currentIndex() != 0);
    for (QDoubleSpinBox* spin : spin_extent) spin->setEnabled(!background_lineedit->text().trimmed().isEmpty());
  };
  connect(check_in_air, &QCheckBox::toggled, this, update_enabled);
  connect(check_color_range, &QCheckBox::toggled, this, update_enabled);
  connect(combo_compare, qOverload<int>(&QComboBox::currentIndexChanged), this, update_enabled);
  connect(background_lineedit, &QLineEdit::textChanged, this, update_enabled);
  update_enabled();

  in_air_color_lineedit->setAttribute(Qt::WA_InputMethodEnabled, false);
  for (QLineEdit* line : {in_air_color_lineedit, strip_lineedit, cells_lineedit, background_lineedit})
    connect(line, &QLineEdit::textChanged, this, &ResearchViewBox::changed);
  for (QComboBox* combo : {combo_color_by, combo_colormap, combo_segment, combo_compare, combo_template})
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &ResearchViewBox::changed);
  for (QCheckBox* check : {check_in_air, check_pen_tip, check_lines, check_color_range, check_legend, check_clock,
                           check_strokes})
    connect(check, &QCheckBox::toggled, this, &ResearchViewBox::changed);
  for (QDoubleSpinBox* spin : {spin_pauses, spin_color_min, spin_color_max, spin_extent[0], spin_extent[1],
                                spin_extent[2], spin_extent[3]})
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

  const int compare = combo_compare->currentIndex();
  const std::string cells = cells_lineedit->text().trimmed().toStdString();
  if (compare != 0) {
    if (!cells.empty() && !comparison_grid_text(cells))
      throw std::invalid_argument("Cells " + cells + " are not " + std::string(setting_row("side_by_side").text_form));
    if (compare == 1 && cells.empty()) throw std::invalid_argument("Side by side needs its cells as COLS or COLSxROWS");
    options.side_by_side = cells;
    options.overlay = compare == 2;
  }
  if (combo_template->currentIndex() > 0) options.reference_template = combo_template->currentText().toStdString();
  const QString image = background_lineedit->text().trimmed();
  if (!image.isEmpty()) {
    options.background = image.toStdString();
    options.background_extent = {{spin_extent[0]->value(), spin_extent[1]->value(), spin_extent[2]->value(),
                                  spin_extent[3]->value()}};
  }
  return options;
}

}  // namespace vovirido
