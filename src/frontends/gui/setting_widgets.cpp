/*
 * Turns one row of the settings table into Qt widgets and a pair of closures, one copying the
 * widgets into a MovieSettings and the other doing the reverse. bind_setting visits the row's
 * typed field, so overload resolution on Binder picks the widgets; it then sets the tooltips and
 * shows the default. The closures keep raw pointers to the widgets, and those that check a text
 * also to the row, so both must outlive any call to them. The functions at the end work on a
 * widget by its run-time class or on its row's keys, so callers can store, grey and watch values
 * without knowing their types.
 */
#include "frontends/gui/setting_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <stdexcept>
#include <string>
#include <type_traits>

#include "signals/strip_signals.h"

namespace vovirido {
namespace {

// With no dialog_refusal, the label "Rate" and the text "abc" give "Rate abc is not", followed by
// text_form or, if that is empty, by requirement. A dialog_refusal has to contain "{}": without it
// find returns npos and replace throws std::out_of_range instead of building the message.
std::string refusal(const SettingRow& row, const std::string& text) {
  std::string words = row.dialog_refusal.empty() ? std::string(row.dialog_label) + " {} is not"
                                                 : std::string(row.dialog_refusal);
  words.replace(words.find("{}"), 2, text);
  return words + " " + std::string(row.text_form.empty() ? row.requirement : row.text_form);
}

QLineEdit* line_edit(const SettingRow& row) {
  auto* line = new QLineEdit;
  line->setPlaceholderText(dialog_text(row.dialog_placeholder));
  line->setAttribute(Qt::WA_InputMethodEnabled, false);
  return line;
}

// A non-empty `unset` takes index 0 and moves the choices up by one. The optional overloads of
// Binder count on this when they treat index 0 as no value.
QComboBox* combo(std::string_view unset, std::span<const char* const> choices) {
  auto* box = new QComboBox;
  if (!unset.empty()) box->addItem(dialog_text(unset));
  for (const char* choice : choices) box->addItem(QString::fromUtf8(choice));
  return box;
}

// The lowest value of a number that must be greater than 0 is one step.
QDoubleSpinBox* number_box(const SettingRow& row, bool zero_unsets) {
  auto* spin = new QDoubleSpinBox;
  const DialogNumber& number = row.dialog_number;
  const bool takes_zero = zero_unsets || !row.limit || row.limit->accepts(0);
  // The decimals come before the range because QDoubleSpinBox rounds its limits to the decimals in
  // force, 2 at first. A lowest value of 0.001 set earlier would become 0.
  spin->setDecimals(number.decimals);
  // With a step of 0.5 and a limit that refuses 0, the range starts at 0.5. When 0 stands for
  // unset it starts at 0 whatever the limit says.
  spin->setRange(takes_zero ? 0 : number.step, number.maximum);
  spin->setSingleStep(number.step);
  // Qt shows this text in place of the number at the minimum, which is 0 here, the same value that
  // the optional overloads read as unset.
  if (zero_unsets) spin->setSpecialValueText(dialog_text(row.dialog_unset));
  return spin;
}

// Of a pair or corners: two ends share a row, so their width comes from the row, not from
// the range's longest text.
QDoubleSpinBox* end_box() {
  auto* spin = new QDoubleSpinBox;
  // Set explicitly because the default range of 0 to 99.99 would clamp negative or larger ends in
  // setValue.
  spin->setRange(-1e6, 1e6);
  spin->setDecimals(2);
  spin->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  spin->setMinimumWidth(70);
  return spin;
}

QWidget* row_of(std::initializer_list<QWidget*> widgets) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // Labels and buttons keep their own width; the value widgets share the rest.
  for (QWidget* widget : widgets)
    layout->addWidget(widget, qobject_cast<QLabel*>(widget) || qobject_cast<QPushButton*>(widget) ? 0 : 1);
  return row;
}

// Blanks around the commas are dropped, and so are entries made only of blanks: " a, ,b," gives
// "a" and "b". SkipEmptyParts alone would keep the blank entry.
QStringList split_list(const QString& text) {
  QStringList values;
  for (const QString& value : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    if (!value.trimmed().isEmpty()) values << value.trimmed();
  }
  return values;
}

std::string trimmed(const QLineEdit* line) { return line->text().trimmed().toStdString(); }

std::string number_text(double value) { return QString::number(value, 'g', 12).toStdString(); }

// One overload per value type of the table. The Binder is a temporary inside bind_setting, while
// the closures live on in the box; they therefore capture the widgets and the field accessor by
// value and must not use `row` or `bound`, which would capture `this`.
struct Binder {
  const SettingRow& row;
  SettingWidgets bound{.row = &row};

  // A value held by one widget.
  SettingWidgets& single(QWidget* part, std::function<void(MovieSettings&)> read,
                         std::function<void(const MovieSettings&)> show) {
    bound.field = part;
    bound.parts = {part};
    bound.read = std::move(read);
    bound.show = std::move(show);
    return bound;
  }

  SettingWidgets operator()(SettingField<bool> f) {
    if (!row.dialog_choices.empty()) {  // the last choice turns the switch on
      auto* box = combo({}, row.dialog_choices);
      // With two choices this is 1. A false value shows the first choice, and a choice other than
      // the last reads back as false.
      const int on = box->count() - 1;
      return single(
          box, [=](MovieSettings& s) { f.of(s) = box->currentIndex() == on; },
          [=](const MovieSettings& s) { box->setCurrentIndex(f.of(s) ? on : 0); });
    }
    auto* check = new QCheckBox(dialog_text(row.dialog_label));
    return single(
        check, [=](MovieSettings& s) { f.of(s) = check->isChecked(); },
        [=](const MovieSettings& s) { check->setChecked(f.of(s)); });
  }

  // The spin box clamps to its range and rounds to its decimals, so a default outside the range or
  // with more decimals would be changed by a show followed by a read.
  SettingWidgets operator()(SettingField<double> f) {
    auto* spin = number_box(row, false);
    return single(
        spin, [=](MovieSettings& s) { f.of(s) = spin->value(); },
        [=](const MovieSettings& s) { spin->setValue(f.of(s)); });
  }

  // 0 stands for unset in both directions: nullopt is shown as 0, and 0 is read as nullopt. A
  // stored 0 therefore comes back as unset.
  SettingWidgets operator()(SettingField<std::optional<double>> f) {
    auto* spin = number_box(row, true);
    return single(
        spin,
        [=](MovieSettings& s) {
          f.of(s) = spin->value() > 0 ? std::optional<double>(spin->value()) : std::nullopt;
        },
        [=](const MovieSettings& s) { spin->setValue(f.of(s).value_or(0)); });
  }

  SettingWidgets operator()(SettingField<std::optional<std::size_t>> f) {
    auto* spin = new QSpinBox;
    // The maximum is a double in the table and has to fit an int here.
    spin->setRange(0, static_cast<int>(row.dialog_number.maximum));
    spin->setSpecialValueText(dialog_text(row.dialog_unset));
    return single(
        spin,
        [=](MovieSettings& s) {
          f.of(s) = spin->value() > 0 ? std::optional<std::size_t>(static_cast<std::size_t>(spin->value()))
                                      : std::nullopt;
        },
        [=](const MovieSettings& s) { spin->setValue(static_cast<int>(f.of(s).value_or(0))); });
  }

  SettingWidgets operator()(SettingField<std::string> f) {
    if (!row.dialog_choices.empty()) {
      auto* box = combo({}, row.dialog_choices);
      return single(
          box, [=](MovieSettings& s) { f.of(s) = box->currentText().toStdString(); },
          [=](const MovieSettings& s) { box->setCurrentText(QString::fromStdString(f.of(s))); });
    }
    auto* line = line_edit(row);
    // Copied to a local so that the closure holds the row's address and not the Binder's `this`,
    // which is gone by the time read runs.
    const SettingRow* r = &row;
    return single(
        line,
        [=](MovieSettings& s) {
          const std::string text = trimmed(line);
          // Thrown before the assignment, so a refused text leaves this setting as it was.
          // Settings read earlier into the same MovieSettings keep their new values.
          if (r->text_check && !r->text_check(text)) throw std::invalid_argument(refusal(*r, text));
          f.of(s) = text;
        },
        [=](const MovieSettings& s) { line->setText(QString::fromStdString(f.of(s))); });
  }

  SettingWidgets operator()(SettingField<std::optional<std::string>> f) {
    if (!row.choices.empty()) {  // the first entry leaves it unset
      auto* box = combo(row.dialog_unset, row.choices);
      return single(
          box,
          [=](MovieSettings& s) {
            f.of(s) = box->currentIndex() > 0 ? std::optional(box->currentText().toStdString()) : std::nullopt;
          },
          [=](const MovieSettings& s) {
            // findText gives -1 for a value that is not among the choices. The box then has no
            // current entry, which read and widget_is_off both treat as unset.
            box->setCurrentIndex(f.of(s) ? box->findText(QString::fromStdString(*f.of(s))) : 0);
          });
    }
    auto* line = line_edit(row);
    // The returned reference is dropped because single has already filled `bound`; what follows
    // only adds the button.
    single(
        line, [=](MovieSettings& s) { f.of(s) = trimmed(line).empty() ? std::nullopt : std::optional(trimmed(line)); },
        [=](const MovieSettings& s) { line->setText(QString::fromStdString(f.of(s).value_or(""))); });
    if (!row.dialog_file_filter.empty()) {
      bound.chooser = new QPushButton(QStringLiteral("Choose…"));
      // The form gets the line and its button together, but `parts` still holds just the line. The
      // button thus gets no remembered key and no change signal, and SettingsBox finds the line as
      // the first part.
      bound.field = row_of({line, bound.chooser});
    }
    return bound;
  }

  template <class Enum>
    requires std::is_enum_v<Enum>
  SettingWidgets operator()(SettingField<Enum> f) {
    // The position in the list is the enumerator's value, so row.choices must name the enumerators
    // in order, starting at 0 and without gaps. Reordering either side alone would change the
    // meaning of a choice.
    auto* box = combo({}, row.choices);
    return single(
        box, [=](MovieSettings& s) { f.of(s) = static_cast<Enum>(box->currentIndex()); },
        [=](const MovieSettings& s) { box->setCurrentIndex(static_cast<int>(f.of(s))); });
  }

  SettingWidgets operator()(SettingField<std::optional<TimeUnit>> f) {
    auto* box = combo(row.dialog_unset, row.choices);
    return single(
        box,
        [=](MovieSettings& s) {
          const int index = box->currentIndex();
          // The unset entry shifts the units by one: index 1 is the unit with value 0, and show
          // adds the 1 back.
          f.of(s) = index > 0 ? std::optional(static_cast<TimeUnit>(index - 1)) : std::nullopt;
        },
        [=](const MovieSettings& s) { box->setCurrentIndex(f.of(s) ? static_cast<int>(*f.of(s)) + 1 : 0); });
  }

  // Whole numbers offered as choices (degrees).
  SettingWidgets operator()(SettingField<int> f) {
    // Here the text and not the position is the value: "90" reads as 90. A choice that is not a
    // plain whole number would read as 0.
    auto* box = combo({}, row.choices);
    return single(
        box, [=](MovieSettings& s) { f.of(s) = box->currentText().toInt(); },
        [=](const MovieSettings& s) { box->setCurrentText(QString::number(f.of(s))); });
  }

  SettingWidgets operator()(SettingField<char> f) {
    auto* line = line_edit(row);
    // An empty field keeps the default.
    return single(
        line,
        [=](MovieSettings& s) {
          // Not trimmed, unlike the other texts, because a space or a tab can itself be the
          // delimiter and would vanish.
          const std::string text = line->text().toStdString();
          if (!text.empty()) f.of(s) = parse_delimiter(text);
        },
        [=](const MovieSettings& s) { line->setText(QString(QLatin1Char(f.of(s)))); });
  }

  SettingWidgets operator()(SettingField<std::optional<ColumnMapping>> f) {
    auto* line = line_edit(row);
    return single(
        line,
        [=](MovieSettings& s) {
          const std::string text = trimmed(line);
          f.of(s) = text.empty() ? std::nullopt : std::optional(parse_column_mapping(text));
        },
        [=](const MovieSettings& s) {
          const std::optional<ColumnMapping>& columns = f.of(s);
          QStringList pairs;
          // Columns without a name are left out: x named "a" and pen named "b", with the rest
          // empty, show as "x=a,pen=b". An unset mapping shows an empty line, which read turns
          // back into nullopt.
          if (columns) {
            for (const auto& [name, column] : {std::pair{"x", columns->x}, {"y", columns->y}, {"pressure", columns->pressure},
                                               {"time", columns->time}, {"pen", columns->pen}})
              if (!column.empty()) pairs << QString::fromUtf8(name) + "=" + QString::fromStdString(column);
          }
          line->setText(pairs.join(','));
        });
  }

  // Comma separated; an empty field keeps the default.
  SettingWidgets operator()(SettingField<std::vector<std::string>> f) {
    auto* line = line_edit(row);
    const SettingRow* r = &row;
    return single(
        line,
        [=](MovieSettings& s) {
          // Collected apart and assigned at the end, so a refused entry in the middle of the list
          // leaves the setting untouched.
          std::vector<std::string> values;
          for (const QString& value : split_list(line->text())) {
            const std::string text = value.toStdString();
            if (r->text_check && !r->text_check(text)) throw std::invalid_argument(refusal(*r, text));
            values.push_back(text);
          }
          if (!values.empty()) f.of(s) = values;
        },
        [=](const MovieSettings& s) {
          QStringList values;
          for (const std::string& value : f.of(s)) values << QString::fromStdString(value);
          line->setText(values.join(','));
        });
  }

  // Ticked, the two ends.
  SettingWidgets operator()(SettingField<std::optional<std::pair<double, double>>> f) {
    auto* check = new QCheckBox(QStringLiteral("from"));
    QDoubleSpinBox* low = end_box();
    QDoubleSpinBox* high = end_box();
    bound.field = row_of({check, low, new QLabel(QStringLiteral("to")), high});
    // The order decides the remembered keys: tick, low end, high end. The "to" label holds no
    // value and stays out.
    bound.parts = {check, low, high};
    bound.read = [=](MovieSettings& s) {
      f.of(s) = check->isChecked() ? std::optional(std::pair{low->value(), high->value()}) : std::nullopt;
    };
    // Unticked, the ends are greyed.
    const auto grey_ends = [=](bool ticked) {
      low->setEnabled(ticked);
      high->setEnabled(ticked);
    };
    QObject::connect(check, &QCheckBox::toggled, check, grey_ends);
    // Called by hand because a new check box is already unticked, and setChecked(false) on it
    // sends no toggled signal.
    grey_ends(false);
    bound.show = [=](const MovieSettings& s) {
      check->setChecked(f.of(s).has_value());
      // Without a value the ends show 0 and 100, so ticking the box starts from a real range
      // instead of two equal ends.
      low->setValue(f.of(s) ? f.of(s)->first : 0);
      high->setValue(f.of(s) ? f.of(s)->second : 100);
    };
    return bound;
  }

  // Two corners on two lines, named as pair_words names them: four boxes in one line of the
  // narrow column cut their numbers short.
  SettingWidgets operator()(SettingField<std::optional<std::array<double, 4>>> f) {
    // Words such as "(a, b, c, d)" become the labels A, B, C and D. The split needs a comma and a
    // space between the names; if there are fewer than four, names.value gives an empty label for
    // the rest.
    const QStringList names =
        dialog_text(row.pair_words).remove('(').remove(')').toUpper().split(QStringLiteral(", "));
    auto* corners = new QWidget;
    auto* grid = new QGridLayout(corners);
    grid->setContentsMargins(0, 0, 0, 0);
    std::array<QDoubleSpinBox*, 4> spins{};
    for (int k = 0; k < 4; ++k) {
      spins[k] = end_box();
      auto* name = new QLabel(names.value(k));
      name->setBuddy(spins[k]);
      grid->addWidget(name, k / 2, 2 * (k % 2));
      grid->addWidget(spins[k], k / 2, 2 * (k % 2) + 1);
      bound.parts.push_back(spins[k]);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    bound.field = corners;
    bound.read = [=](MovieSettings& s) {
      f.of(s) = std::array<double, 4>{spins[0]->value(), spins[1]->value(), spins[2]->value(), spins[3]->value()};
    };
    // Unset, the corners of a 100 by 100 square.
    bound.show = [=](const MovieSettings& s) {
      const std::array<double, 4> corners_shown = f.of(s).value_or(std::array<double, 4>{0, 0, 100, 100});
      for (int k = 0; k < 4; ++k) spins[k]->setValue(corners_shown[k]);
    };
    return bound;
  }

  // "SIGNAL MIN MAX", comma separated.
  SettingWidgets operator()(SettingField<std::vector<StripRange>> f) {
    auto* line = line_edit(row);
    const SettingRow* r = &row;
    return single(
        line,
        [=](MovieSettings& s) {
          std::vector<StripRange> ranges;
          for (const QString& entry : split_list(line->text())) {
            const QStringList words = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool min_ok = false;
            bool max_ok = false;
            const StripRange range{.signal = words.value(0).toStdString(),
                                   .min = words.value(1).toDouble(&min_ok),
                                   .max = words.value(2).toDouble(&max_ok)};
            // A missing word reads as an empty string, whose conversion fails, so a short entry is
            // refused and not read out of bounds. Writing !(min < max) refuses equal ends, as in
            // "S 5 5", and also a NaN, for which min >= max would be false.
            if (words.size() != 3 || !is_strip_signal(range.signal) || !min_ok || !max_ok || !(range.min < range.max))
              throw std::invalid_argument(refusal(*r, entry.toStdString()));
            ranges.push_back(range);
          }
          // An empty field stores an empty list here, so clearing the line removes the ranges
          // instead of keeping the default.
          f.of(s) = ranges;
        },
        [=](const MovieSettings& s) {
          QStringList entries;
          for (const StripRange& range : f.of(s))
            entries << QString::fromStdString(range.signal + " " + number_text(range.min) + " " + number_text(range.max));
          line->setText(entries.join(QStringLiteral(", ")));
        });
  }

  // Side by side, as the parameters' two size boxes.
  SettingWidgets operator()(SettingField<std::pair<double, double>> f) {
    // Both boxes take their range, step and decimals from the same row, so one limit holds for
    // both numbers.
    QDoubleSpinBox* first = number_box(row, false);
    QDoubleSpinBox* second = number_box(row, false);
    bound.field = row_of({first, second});
    bound.parts = {first, second};
    bound.read = [=](MovieSettings& s) { f.of(s) = {first->value(), second->value()}; };
    bound.show = [=](const MovieSettings& s) {
      first->setValue(f.of(s).first);
      second->setValue(f.of(s).second);
    };
    return bound;
  }

  // The titles come from the parameters' title format.
  SettingWidgets operator()(SettingField<std::optional<std::vector<std::string>>>) { return no_widget(); }

  // std::visit needs an overload for each value type to compile, so a type without widgets fails
  // when its row is bound and not at build time.
  SettingWidgets no_widget() const {
    throw std::logic_error("The dialog has no widget for setting '" + std::string(row.name) + "'");
  }
};

}  // namespace

SettingWidgets bind_setting(const SettingRow& row) {
  SettingWidgets bound = std::visit(Binder{row}, row.value);
  const QString help = dialog_text(row.dialog_help);
  bound.field->setToolTip(help);
  for (QWidget* part : bound.parts) part->setToolTip(help);
  if (bound.chooser) bound.chooser->setToolTip(help);
  // Shown before the caller connects on_change, so filling in the default is not reported as a
  // change by the user.
  bound.show(MovieSettings{});
  return bound;
}

// Three parts without dialog_keys get the keys ending in /0, /1 and /2. Stored values are found by
// these names, so renaming a row, moving it to another section or reordering its parts cuts it off
// from what earlier runs saved. Keys given in dialog_keys are separated by single spaces and
// should match the parts in number and order.
QStringList remembered_keys(const SettingRow& row, std::size_t parts) {
  if (!row.dialog_keys.empty()) return dialog_text(row.dialog_keys).split(QLatin1Char(' '));
  const QString key = dialog_text(dialog_section_key(row.dialog_section)) + "/" + dialog_text(row.name);
  if (parts == 1) return {key};
  QStringList keys;
  for (std::size_t n = 0; n < parts; ++n) keys << key + "/" + QString::number(n);
  return keys;
}

bool widget_is_off(const QWidget* part) {
  if (auto* check = qobject_cast<const QCheckBox*>(part)) return !check->isChecked();
  // Also covers -1, a box with no current entry.
  if (auto* box = qobject_cast<const QComboBox*>(part)) return box->currentIndex() <= 0;
  if (auto* line = qobject_cast<const QLineEdit*>(part)) return line->text().trimmed().isEmpty();
  // Measured against the minimum and not 0, so a box whose range starts at one step, say 0.5,
  // counts as off when it shows 0.5.
  if (auto* spin = qobject_cast<const QDoubleSpinBox*>(part)) return spin->value() <= spin->minimum();
  if (auto* spin = qobject_cast<const QSpinBox*>(part)) return spin->value() <= spin->minimum();
  return false;
}

// These signals also fire when code sets the widget, for instance through show, and not just on
// user input. The connection ends with `context`, so `changed` may use that object freely. A part
// of another class is silently left unconnected.
void on_change(QWidget* part, QObject* context, const std::function<void()>& changed) {
  if (auto* check = qobject_cast<QCheckBox*>(part)) QObject::connect(check, &QCheckBox::toggled, context, changed);
  if (auto* box = qobject_cast<QComboBox*>(part))
    QObject::connect(box, qOverload<int>(&QComboBox::currentIndexChanged), context, changed);
  if (auto* line = qobject_cast<QLineEdit*>(part)) QObject::connect(line, &QLineEdit::textChanged, context, changed);
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(part))
    QObject::connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), context, changed);
  if (auto* spin = qobject_cast<QSpinBox*>(part))
    QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), context, changed);
}

}  // namespace vovirido
