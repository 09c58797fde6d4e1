/*
 * Builds the form of reading options and turns its fields into an ImportOptions when asked. The
 * constructor fills the fields with their starting values and only then connects them to
 * changed(), so the setup itself does not announce a change. options() stores nothing: it reads
 * the widgets anew at each call. For several fields a first entry, a zero or an empty text means
 * "not set", and the matching option then keeps the default that ImportOptions gives it.
 */
#include "frontends/gui/import_options_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include <stdexcept>

namespace vovirido {
namespace {

// This text and kOwnUnit are only shown: options() recognises these entries by their index 0, so
// they can be reworded freely.
const QString kAutomatic = QStringLiteral("by content and extension");
const QString kOwnUnit = QStringLiteral("the format's own");

const QString kFormatHelp = QStringLiteral("Read every trial file in this format; without it, by content and extension");
const QString kColumnsHelp = QStringLiteral(
    "Columns of a mapped table (format table) by header name: x=X,y=Y,pressure=P,time=T,pen=COLUMN");
const QString kDelimiterHelp =
    QStringLiteral("Field delimiter of a mapped table (one character, tab or space; default ,)");
const QString kPenDownHelp = QStringLiteral(
    "Values of a mapped table's pen column that mean the pen is on the surface, separated by commas (default 1)");
const QString kTimeUnitHelp = QStringLiteral("Unit of the times in the trial files, instead of the format's own");
const QString kSwapHelp = QStringLiteral("The trial files hold y before x");
const QString kFlipHelp = QStringLiteral("Turn the writing upside down from the format's usual direction");
const QString kSampleRateHelp =
    QStringLiteral("Samples per second, for trial files without times (0 = the files' own times)");

const QString kRotateHelp =
    QStringLiteral("Turn the writing clockwise by this many degrees, after the swap and flip (portrait tablets)");
const QString kSegmentNameHelp =
    QStringLiteral("Of a UNIPEN file, only the first .SEGMENT with this label (one word of many)");
const QString kUnipenSegmentHelp =
    QStringLiteral("Of a UNIPEN file, only its Nth .SEGMENT, counted from 1 in file order (0 = the whole file)");

// Splits at commas, trims the parts and drops empty ones: " 1, ,2 " gives "1" and "2". Text with
// nothing but commas and blanks gives an empty list, which options() treats as an empty field.
QStringList split_values(const QString& text) {
  QStringList values;
  for (const QString& value : text.split(QLatin1Char(','))) {
    if (!value.trimmed().isEmpty()) values << value.trimmed();
  }
  return values;
}

}  // namespace

ImportOptionsBox::ImportOptionsBox(const std::function<QWidget*(QWidget*, const QString&)>& with_help)
    : QGroupBox(QStringLiteral("Reading trial files")) {
  // The fields are created without a parent. Since this layout belongs to the box, Qt makes the
  // widgets in its rows children of the box, which then deletes them.
  auto* form = new QFormLayout(this);
  form->setHorizontalSpacing(12);
  form->setVerticalSpacing(6);
  // The tooltip goes on the field itself, while the row holds whatever widget with_help returns
  // for it. The lambda refers to the constructor's locals, so it must not outlive the constructor.
  auto add_row = [&](const QString& label, QWidget* field, const QString& help) {
    field->setToolTip(help);
    form->addRow(label, with_help(field, help));
  };

  combo_format = new QComboBox;
  // This entry must stay first, because options() takes index 0 as no format chosen. The same
  // holds for kOwnUnit in the time unit list.
  combo_format->addItem(kAutomatic);
  for (const char* name : kFormatNames) combo_format->addItem(QString::fromLatin1(name));
  add_row(QStringLiteral("Format"), combo_format, kFormatHelp);

  columns_lineedit = new QLineEdit;
  columns_lineedit->setPlaceholderText(QStringLiteral("x=X,y=Y,pressure=P,time=T,pen=COLUMN"));
  add_row(QStringLiteral("Columns"), columns_lineedit, kColumnsHelp);
  // The starting texts here and in the pen-down field are the defaults that their help texts name.
  delimiter_lineedit = new QLineEdit(QStringLiteral(","));
  add_row(QStringLiteral("Delimiter"), delimiter_lineedit, kDelimiterHelp);
  pen_down_lineedit = new QLineEdit(QStringLiteral("1"));
  add_row(QStringLiteral("Pen down"), pen_down_lineedit, kPenDownHelp);

  combo_time_unit = new QComboBox;
  combo_time_unit->addItem(kOwnUnit);
  for (const char* name : kTimeUnitNames) combo_time_unit->addItem(QString::fromLatin1(name));
  add_row(QStringLiteral("Time unit"), combo_time_unit, kTimeUnitHelp);

  check_swap_xy = new QCheckBox(QStringLiteral("Swap x and y"));
  // The check box carries its own text, so the row's label stays empty.
  add_row(QString(), check_swap_xy, kSwapHelp);
  check_flip_y = new QCheckBox(QStringLiteral("Flip y"));
  add_row(QString(), check_flip_y, kFlipHelp);

  spin_sample_rate = new QDoubleSpinBox;
  spin_sample_rate->setRange(0, 100000);
  spin_sample_rate->setDecimals(1);
  // Qt shows this text in place of the number at the lowest value, so 0 reads "from the files".
  // The segment number below uses 0 in the same way.
  spin_sample_rate->setSpecialValueText(QStringLiteral("from the files"));
  add_row(QStringLiteral("Sample rate (Hz)"), spin_sample_rate, kSampleRateHelp);

  // Turns and parts of a file.
  combo_rotate = new QComboBox;
  // options() hands the chosen text, not the index, to parse_rotation(), so an entry added here
  // must be one it accepts.
  combo_rotate->addItems({QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
  add_row(QStringLiteral("Rotate (degrees)"), combo_rotate, kRotateHelp);
  segment_name_lineedit = new QLineEdit;
  segment_name_lineedit->setPlaceholderText(QStringLiteral("the whole file"));
  add_row(QStringLiteral("UNIPEN segment name"), segment_name_lineedit, kSegmentNameHelp);
  spin_unipen_segment = new QSpinBox;
  spin_unipen_segment->setRange(0, 1000000);
  spin_unipen_segment->setSpecialValueText(QStringLiteral("the whole file"));
  add_row(QStringLiteral("UNIPEN segment number"), spin_unipen_segment, kUnipenSegmentHelp);

  // Turning input methods off keeps composition text out of these fields, where names, separators
  // and values are typed literally.
  for (QLineEdit* editor : {columns_lineedit, delimiter_lineedit, pen_down_lineedit, segment_name_lineedit}) {
    editor->setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(editor, &QLineEdit::textChanged, this, &ImportOptionsBox::changed);
  }
  // qOverload picks the signal by its argument type, which is needed where Qt declares several
  // signals of one name.
  connect(spin_unipen_segment, qOverload<int>(&QSpinBox::valueChanged), this, &ImportOptionsBox::changed);
  for (QComboBox* combo : {combo_format, combo_time_unit, combo_rotate})
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &ImportOptionsBox::changed);
  for (QCheckBox* check : {check_swap_xy, check_flip_y}) connect(check, &QCheckBox::toggled, this, &ImportOptionsBox::changed);
  connect(spin_sample_rate, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &ImportOptionsBox::changed);
}

ImportOptions ImportOptionsBox::options() const {
  ImportOptions options;
  if (combo_format->currentIndex() > 0) options.format = combo_format->currentText().toStdString();
  // Trimming makes a field of blanks count as empty, and the mapping is then not parsed at all.
  if (const QString columns = columns_lineedit->text().trimmed(); !columns.isEmpty())
    options.columns = parse_column_mapping(columns.toStdString());
  // An empty field keeps the commands' default comma.
  const QString delimiter = delimiter_lineedit->text();
  // The text is not trimmed, unlike the column mapping: a single space is a delimiter of its own.
  options.delimiter = parse_delimiter(delimiter.isEmpty() ? std::string(",") : delimiter.toStdString());
  const QStringList pen_down = split_values(pen_down_lineedit->text());
  if (!pen_down.isEmpty()) {
    // The entries are appended, so the defaults must go first: "0,2" replaces them instead of
    // adding to them. An empty field skips this and keeps them.
    options.pen_down.clear();
    for (const QString& value : pen_down) options.pen_down.push_back(value.toStdString());
  }
  if (combo_time_unit->currentIndex() > 0) options.time_unit = parse_time_unit(combo_time_unit->currentText().toStdString());
  options.swap_xy = check_swap_xy->isChecked();
  options.flip_y = check_flip_y->isChecked();
  // Zero stands for the files' own times and leaves the option unset, instead of passing on a rate
  // of zero.
  if (spin_sample_rate->value() > 0) options.sample_rate = spin_sample_rate->value();
  options.rotate = parse_rotation(combo_rotate->currentText().toStdString());
  // The name is passed on as typed, blanks included.
  if (const QString name = segment_name_lineedit->text(); !name.isEmpty()) options.segment_name = name.toStdString();
  // The check for a positive number also keeps the cast to an unsigned type exact; 0 leaves the
  // whole file selected.
  if (spin_unipen_segment->value() > 0) options.segment_number = static_cast<std::size_t>(spin_unipen_segment->value());
  return options;
}

}  // namespace vovirido
