/*
 * Checks the main dialog as it stands right after construction: its texts, tooltips, ranges,
 * defaults and the nesting of its layouts. Every test builds its own RecordedDialog, so nothing
 * set in one test reaches another. Two tables of expected values are walked row by row against the
 * live widgets, and small lookup helpers climb or scan the widget tree to find the form label or
 * "?" link that belongs to a widget. Clicks on help links are simulated by emitting the signal and
 * then read back from the recorded message boxes. The layout tests address items by index, so
 * adding or moving a widget in the dialog means updating the numbers here.
 */
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>

#include <functional>
#include <string>
#include <vector>

#include "main_dialog_support.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;

// Help links are recognised by this exact text, so it must match the markup the dialog gives them;
// otherwise help_link_of() finds nothing.
const QString kHelpLinkText = QStringLiteral("<a href='#'>?</a>");

// The label of the form row whose field is `member` or holds it.
QLabel* form_row_label(SelectFilesDialog& dialog, QWidget* member) {
  // The search is recursive, which is how it reaches the forms nested inside the parameter group's
  // section layout.
  for (QFormLayout* form : dialog.findChildren<QFormLayout*>()) {
    for (int row = 0; row < form->rowCount(); ++row) {
      // The item is null for an empty cell, and its widget is null when the cell holds a bare
      // layout; such rows are passed over.
      QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
      // isAncestorOf() is false for the widget itself, so a field that is the member needs the
      // separate equality test. The dot size box matches through the second test, because it sits
      // inside containers within the background row's field.
      if (field && field->widget() &&
          (field->widget() == member || field->widget()->isAncestorOf(member))) {
        // The first matching row decides the result, even when it has no label or its label is not
        // a QLabel; the caller then gets null.
        QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
        return label ? qobject_cast<QLabel*>(label->widget()) : nullptr;
      }
    }
  }
  return nullptr;
}

// The "?" link beside a member: the nearest container that holds one directly.
QLabel* help_link_of(QWidget* member) {
  // The climb starts at the parent and goes up one level at a time. For the title edit the first
  // container already holds the link; for the width box the first container holds just the two
  // size boxes, so the link turns up one level higher.
  for (QWidget* container = member->parentWidget(); container;
       container = container->parentWidget()) {
    // Looking at direct children only keeps the result tied to the nearest level. A recursive
    // search from an outer container could return the link of a neighbouring field.
    for (QLabel* label : container->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (label->text() == kHelpLinkText) return label;
    }
  }
  // Null means that no container up to the window itself holds a link.
  return nullptr;
}

// One parameter widget of the dialog as the tables of the dialog describe it.
struct ParameterRow {
  // Used to name the row in failure output, not to look the widget up.
  std::string member;
  // A function rather than a pointer, because the table is built once while each test has a new
  // dialog; a stored pointer would outlive the widget it names.
  std::function<QWidget*(SelectFilesDialog&)> widget;
  QString row_label;
  QString row_label_tooltip;  // empty: the label has no tooltip
  QString widget_tooltip;     // empty: the widget has no tooltip
  QString help_text;          // shown by the row's "?" link
};

// These constants are shared between the expected tooltips and the expected help message, so one
// text has to agree in each place the dialog shows it. The exceptions are spelled out as empty
// strings in the table.
const QString kBackgroundHelp = QStringLiteral(
    "White = black/gray ink on white; Black = inverted (white/gray ink on black).");
const QString kDotSizeHelp = QStringLiteral("Size of the plotted points.");
const QString kPressureHelp = QStringLiteral(
    "Highest pressure value (mapped to black color in white background or vice versa). Higher "
    "pressure values are cropped. Lower values are plotted as gray shades. Range: 1–100.");
const QString kTitleHelp = QStringLiteral(
    "Title to show on each trial (empty = no title). To include values from trials.csv, use "
    "{column_name}");
const QString kTitleFontHelp = QStringLiteral("Font size (points) for the trial title.");
const QString kSpeedupHelp = QStringLiteral(
    "Multiply playback speed. 1.0 = real time; 2.0 = twice as fast. Range: 0.1–10.");
const QString kEndDelayHelp =
    QStringLiteral("Pause on the last frame of each trial before ending the trial.");
const QString kInterDelayHelp = QStringLiteral("Pause between trials on a blank screen.");
const QString kFpsHelp = QStringLiteral("Video frame rate. Higher = smoother but larger file.");
const QString kMaxSizeHelp = QStringLiteral(
    "Maximal plot area (inches) used for the dots region before margins; controls scale "
    "relative to dot size.");

// The table is a function-local static, built on the first call from a running test. By then the
// namespace-level strings it copies have been initialised.
const std::vector<ParameterRow>& parameter_rows() {
  static const std::vector<ParameterRow> rows = {
      {"combo_bg", [](auto& d) { return d.combo_bg; }, "Background color", kBackgroundHelp,
       kBackgroundHelp, kBackgroundHelp},
      // "Dot size" shares the background row; its own plain label carries no tooltip.
      {"spin_dot_size", [](auto& d) { return d.spin_dot_size; }, "Background color",
       kBackgroundHelp, kDotSizeHelp, kDotSizeHelp},
      {"spin_pressure", [](auto& d) { return d.spin_pressure; }, "Maximal pressure value",
       kPressureHelp, kPressureHelp, kPressureHelp},
      {"title_lineedit", [](auto& d) { return d.title_lineedit; }, "Trial title", "", kTitleHelp,
       kTitleHelp},
      {"spin_title_font", [](auto& d) { return d.spin_title_font; }, "Title font size",
       kTitleFontHelp, kTitleFontHelp, kTitleFontHelp},
      {"spin_speedup", [](auto& d) { return d.spin_speedup; }, "Speedup factor", kSpeedupHelp,
       kSpeedupHelp, kSpeedupHelp},
      {"spin_end_delay", [](auto& d) { return d.spin_end_delay; },
       "End-of-trial delay (seconds)", kEndDelayHelp, kEndDelayHelp, kEndDelayHelp},
      {"spin_inter_delay", [](auto& d) { return d.spin_inter_delay; },
       "Inter-trial delay (seconds)", kInterDelayHelp, kInterDelayHelp, kInterDelayHelp},
      {"spin_fps", [](auto& d) { return d.spin_fps; }, "Frames per second", kFpsHelp, kFpsHelp,
       kFpsHelp},
      {"spin_max_w", [](auto& d) { return d.spin_max_w; }, "Video max. size (inches)",
       kMaxSizeHelp, "", kMaxSizeHelp},
      {"spin_max_h", [](auto& d) { return d.spin_max_h; }, "Video max. size (inches)",
       kMaxSizeHelp, "", kMaxSizeHelp},
  };
  return rows;
}

// Ties the places a help text appears in to one table row: the widget's tooltip, the row label's
// tooltip, the link's tooltip and the message box the link opens.
TEST(MainDialogParameters, LabelsTooltipsAndHelpLinks) {
  RecordedDialog dialog;
  for (const ParameterRow& row : parameter_rows()) {
    // Adds the member name to failures below, which would otherwise give the same line for each
    // row of the loop.
    SCOPED_TRACE(row.member);
    QWidget* widget = row.widget(*dialog);
    // An ASSERT ends the whole test, so rows after a failing one are not checked. It is used where
    // the following lines dereference the pointer.
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(dialog->isAncestorOf(widget));
    EXPECT_EQ(widget->toolTip(), row.widget_tooltip);

    QLabel* label = form_row_label(*dialog, widget);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), row.row_label);
    EXPECT_EQ(label->toolTip(), row.row_label_tooltip);

    QLabel* link = help_link_of(widget);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->toolTip(), row.help_text);
    EXPECT_EQ(link->textFormat(), Qt::RichText);
    // With this property on, QLabel opens the link itself instead of emitting linkActivated, and
    // the help box would not appear.
    EXPECT_FALSE(link->openExternalLinks());
    // Equal minimum and maximum mean a fixed width of 16 pixels.
    EXPECT_EQ(link->minimumWidth(), 16);
    EXPECT_EQ(link->maximumWidth(), 16);

    // The recorder keeps adding to one list, so without this the second row would find two boxes
    // and fail the size check.
    dialog.message_boxes.clear();
    // Emitting the signal stands in for a mouse click. The next line needs the box to be recorded
    // before emit returns, so the handler must run directly and not through the event loop.
    emit link->linkActivated(QStringLiteral("#"));
    ASSERT_EQ(dialog.message_boxes.size(), 1u);
    EXPECT_EQ(dialog.message_boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(dialog.message_boxes[0].title, "Help");
    EXPECT_EQ(dialog.message_boxes[0].text, row.help_text);
  }
}

TEST(MainDialogParameters, DotSizeLabelSitsInTheBackgroundRowWithoutTooltip) {
  RecordedDialog dialog;
  QLabel* dot_size_label = nullptr;
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    // There is no break, so the last label with this text would win if there were several.
    if (label->text() == "Dot size") dot_size_label = label;
  }
  ASSERT_NE(dot_size_label, nullptr);
  EXPECT_TRUE(dot_size_label->toolTip().isEmpty());
  // This label lies inside the row's field, not in its label column, so the lookup returns the
  // label of the row around it.
  EXPECT_EQ(form_row_label(*dialog, dot_size_label)->text(), "Background color");
}

struct SpinBoxRow {
  std::string member;
  std::function<QAbstractSpinBox*(SelectFilesDialog&)> spin;
  // Chooses the expected class and the branch of the test: NoIMESpinBox when true,
  // NoIMEDoubleSpinBox when false.
  bool whole;
  // Doubles serve both kinds of box; the whole numbers used here are represented exactly, so
  // comparing them with int values is sound.
  double minimum, maximum, step, value;
  // True when the box's line editor is expected to have WA_InputMethodEnabled cleared.
  bool editor_input_method_off;
};

// Holds four whole-number and five fractional rows. The counts at the end of the range test must
// change along with this table.
const std::vector<SpinBoxRow>& spin_box_rows() {
  static const std::vector<SpinBoxRow> rows = {
      {"spin_dot_size", [](auto& d) { return d.spin_dot_size; }, true, 1, 30, 1, 5, true},
      {"spin_pressure", [](auto& d) { return d.spin_pressure; }, true, 1, 100, 1, 100, true},
      // Only its class keeps input methods out of the title font box.
      {"spin_title_font", [](auto& d) { return d.spin_title_font; }, true, 4, 72, 1, 8, false},
      {"spin_speedup", [](auto& d) { return d.spin_speedup; }, false, 0.1, 10.0, 0.1, 1.0, true},
      {"spin_end_delay", [](auto& d) { return d.spin_end_delay; }, false, 0.0, 20.0, 0.1, 0.5,
       true},
      {"spin_inter_delay", [](auto& d) { return d.spin_inter_delay; }, false, 0.0, 20.0, 0.1,
       0.2, true},
      {"spin_fps", [](auto& d) { return d.spin_fps; }, true, 1, 30, 1, 20, true},
      {"spin_max_w", [](auto& d) { return d.spin_max_w; }, false, 0.5, 50.0, 0.5, 5.0, true},
      {"spin_max_h", [](auto& d) { return d.spin_max_h; }, false, 0.5, 50.0, 0.5, 4.0, true},
  };
  return rows;
}

// Defaults are read before the range is probed, because the setValue() calls overwrite them.
TEST(MainDialogParameters, SpinBoxRangesStepsAndDefaults) {
  RecordedDialog dialog;
  for (const SpinBoxRow& row : spin_box_rows()) {
    SCOPED_TRACE(row.member);
    QAbstractSpinBox* spin = row.spin(*dialog);
    ASSERT_NE(spin, nullptr);
    if (row.whole) {
      // The cast gives null for a box of another class, so this also checks that the dialog uses
      // the input-method-free type.
      auto* whole = qobject_cast<NoIMESpinBox*>(spin);
      ASSERT_NE(whole, nullptr);
      EXPECT_EQ(whole->minimum(), row.minimum);
      EXPECT_EQ(whole->maximum(), row.maximum);
      EXPECT_EQ(whole->singleStep(), row.step);
      EXPECT_EQ(whole->value(), row.value);
      EXPECT_TRUE(whole->prefix().isEmpty());
      EXPECT_TRUE(whole->suffix().isEmpty());
      EXPECT_EQ(whole->line_editor()->testAttribute(Qt::WA_InputMethodEnabled),
                !row.editor_input_method_off);
      // Both ends of the range are taken, nothing beyond.
      whole->setValue(static_cast<int>(row.minimum) - 1);
      // setValue() clamps to the range. For the title font box, 3 becomes 4 and 73 becomes 72.
      EXPECT_EQ(whole->value(), row.minimum);
      whole->setValue(static_cast<int>(row.maximum) + 1);
      EXPECT_EQ(whole->value(), row.maximum);
    } else {
      auto* real = qobject_cast<NoIMEDoubleSpinBox*>(spin);
      ASSERT_NE(real, nullptr);
      // The DOUBLE_EQ form allows for tiny rounding differences, as values such as 0.1 have no
      // exact binary form.
      EXPECT_DOUBLE_EQ(real->minimum(), row.minimum);
      EXPECT_DOUBLE_EQ(real->maximum(), row.maximum);
      EXPECT_DOUBLE_EQ(real->singleStep(), row.step);
      EXPECT_DOUBLE_EQ(real->value(), row.value);
      EXPECT_EQ(real->decimals(), 2);
      EXPECT_TRUE(real->prefix().isEmpty());
      EXPECT_TRUE(real->suffix().isEmpty());
      EXPECT_EQ(real->line_editor()->testAttribute(Qt::WA_InputMethodEnabled),
                !row.editor_input_method_off);
      // With two decimals, 0.01 is the smallest amount that still counts as outside: for the
      // speedup box 0.09 goes back to 0.1 and 10.01 to 10. A smaller excess such as 10.004 would
      // be rounded to 10.00 before the limit mattered.
      real->setValue(row.minimum - 0.01);
      EXPECT_DOUBLE_EQ(real->value(), row.minimum);
      real->setValue(row.maximum + 0.01);
      EXPECT_DOUBLE_EQ(real->value(), row.maximum);
    }
    // A special value text would replace the number at the minimum; empty means the minimum is
    // shown as a plain number.
    EXPECT_TRUE(spin->specialValueText().isEmpty());
  }
  // A spin box of either class added to the dialog without a table row is caught here, since these
  // counts cover the whole dialog.
  EXPECT_EQ(dialog->findChildren<NoIMESpinBox*>().size(), 4);
  EXPECT_EQ(dialog->findChildren<NoIMEDoubleSpinBox*>().size(), 5);
}

// Typed text out of range is not taken; the spin box keeps its last valid value.
TEST(MainDialogParameters, DotSizeTakesTheEndsOfItsRangeOnly) {
  RecordedDialog dialog;
  NoIMESpinBox* spin = dialog->spin_dot_size;
  // Clamping would turn "0" into 1 and "31" into 30. Expecting 10 shows that the earlier value is
  // restored instead, unlike with setValue().
  const std::pair<QString, int> typed_and_kept[] = {{"1", 1}, {"30", 30}, {"0", 10}, {"31", 10}};
  for (const auto& [typed, kept] : typed_and_kept) {
    SCOPED_TRACE(typed.toStdString());
    // Resets the starting value each round; without it, "0" would be typed after "30" and the
    // value kept would be 30.
    spin->setValue(10);
    spin->line_editor()->setText(typed);
    // Makes the box evaluate the editor's text now, without a key press or a loss of focus.
    spin->interpretText();
    EXPECT_EQ(spin->value(), kept);
  }
}

TEST(MainDialogStart, InitialState) {
  RecordedDialog dialog;
  EXPECT_EQ(dialog->windowTitle(), "Vovirido: Movie plotter");
  EXPECT_EQ(dialog->size(), QSize(900, 600));
  EXPECT_EQ(dialog->parentWidget(), nullptr);
  EXPECT_TRUE(dialog->isWindow());
  EXPECT_FALSE(dialog->generating);

  EXPECT_EQ(dialog->list_widget->count(), 0);
  EXPECT_EQ(dialog->list_widget->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(dialog->list_widget->minimumWidth(), 550);
  EXPECT_EQ(dialog->list_widget->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_TRUE(dialog->list_widget->toolTip().isEmpty());

  EXPECT_TRUE(dialog->output_lineedit->text().isEmpty());
  EXPECT_TRUE(dialog->output_lineedit->isReadOnly());
  EXPECT_TRUE(dialog->output_lineedit->placeholderText().isEmpty());
  EXPECT_EQ(dialog->output_lineedit->toolTip(), "Where to save the generated .mp4 file");
  EXPECT_FALSE(dialog->output_lineedit->testAttribute(Qt::WA_InputMethodEnabled));

  EXPECT_EQ(dialog->combo_bg->count(), 2);
  EXPECT_EQ(dialog->combo_bg->itemText(0), "White");
  EXPECT_EQ(dialog->combo_bg->itemText(1), "Black");
  EXPECT_EQ(dialog->combo_bg->currentText(), "White");

  // The default is the raw template; {trial_id} is not filled in within the edit field.
  EXPECT_EQ(dialog->title_lineedit->text(), "Trial #{trial_id}");
  EXPECT_EQ(dialog->title_lineedit->placeholderText(), "Enter title or use {keywords}");
  EXPECT_EQ(dialog->title_lineedit->minimumWidth(), 600);
  EXPECT_FALSE(dialog->title_lineedit->isReadOnly());
  EXPECT_FALSE(dialog->title_lineedit->testAttribute(Qt::WA_InputMethodEnabled));

  struct ButtonRow {
    QPushButton* button;
    QString text;
    QString tooltip;
    bool enabled;
  };
  // Plain pointers are fine in this table, as it is local and destroyed before the dialog. Only
  // "Prepare movie!" starts disabled, and it alone has no tooltip.
  const ButtonRow buttons[] = {
      {dialog->btn_add, "+", "Add one or more CSV files", true},
      {dialog->btn_remove, "-", "Remove selected file(s)", true},
      {dialog->btn_up, "↑", "Move up", true},
      {dialog->btn_down, "↓", "Move down", true},
      {dialog->btn_output_file, "…", "Choose output .mp4 file", true},
      {dialog->btn_preview_titles, "preview",
       "Preview what the trial titles are going to look like", true},
      {dialog->btn_prepare_movie, "Prepare movie!", "", false},
  };
  for (const ButtonRow& row : buttons) {
    SCOPED_TRACE(row.text.toStdString());
    ASSERT_NE(row.button, nullptr);
    EXPECT_EQ(row.button->text(), row.text);
    EXPECT_EQ(row.button->toolTip(), row.tooltip);
    EXPECT_EQ(row.button->isEnabled(), row.enabled);
  }
  EXPECT_EQ(dialog->btn_output_file->minimumWidth(), 40);
  EXPECT_EQ(dialog->btn_output_file->maximumWidth(), 40);
}

// Gives null for an index out of range and for an item that is a layout or a spacer, so a
// misplaced item shows up as a failed comparison.
QWidget* widget_at(QLayout* layout, int index) {
  QLayoutItem* item = layout->itemAt(index);
  return item ? item->widget() : nullptr;
}

// The marker text keeps a missing label distinct from a label that is present but empty, and it is
// readable in the failure message.
QString label_text_at(QLayout* layout, int index) {
  auto* label = qobject_cast<QLabel*>(widget_at(layout, index));
  return label ? label->text() : QStringLiteral("<no label>");
}

TEST(MainDialogLayout, MainLayoutTopToBottom) {
  RecordedDialog dialog;
  auto* main_layout = qobject_cast<QVBoxLayout*>(dialog->layout());
  ASSERT_NE(main_layout, nullptr);
  // The count must hold before going on, because later lines dereference items 1, 3 and 6 without
  // a null check.
  ASSERT_EQ(main_layout->count(), 7);

  EXPECT_EQ(label_text_at(main_layout, 0), "Select trajectory files to plot");
  EXPECT_TRUE(widget_at(main_layout, 0)->toolTip().isEmpty());

  auto* files_row = qobject_cast<QHBoxLayout*>(main_layout->itemAt(1)->layout());
  ASSERT_NE(files_row, nullptr);
  ASSERT_EQ(files_row->count(), 2);
  EXPECT_EQ(widget_at(files_row, 0), dialog->list_widget);
  // The list has the only stretch in the row, so extra window width goes to it while the button
  // column keeps its size.
  EXPECT_EQ(files_row->stretch(0), 1);
  EXPECT_EQ(files_row->stretch(1), 0);
  auto* buttons = qobject_cast<QVBoxLayout*>(files_row->itemAt(1)->layout());
  ASSERT_NE(buttons, nullptr);
  ASSERT_EQ(buttons->count(), 5);
  EXPECT_EQ(widget_at(buttons, 0), dialog->btn_add);
  EXPECT_EQ(widget_at(buttons, 1), dialog->btn_remove);
  EXPECT_EQ(widget_at(buttons, 2), dialog->btn_up);
  EXPECT_EQ(widget_at(buttons, 3), dialog->btn_down);
  // The last item is a spacer below the buttons, not a fifth button.
  EXPECT_NE(buttons->itemAt(4)->spacerItem(), nullptr);

  // The note of the files a dropped folder held that are no trials, hidden until a drop has one.
  EXPECT_EQ(widget_at(main_layout, 2), dialog->skipped_label);
  EXPECT_TRUE(dialog->skipped_label->isHidden());

  auto* output_row = qobject_cast<QHBoxLayout*>(main_layout->itemAt(3)->layout());
  ASSERT_NE(output_row, nullptr);
  ASSERT_EQ(output_row->count(), 3);
  EXPECT_EQ(label_text_at(output_row, 0), "Output movie file:");
  EXPECT_TRUE(widget_at(output_row, 0)->toolTip().isEmpty());
  EXPECT_EQ(widget_at(output_row, 1), dialog->output_lineedit);
  EXPECT_EQ(widget_at(output_row, 2), dialog->btn_output_file);

  auto* parameters = qobject_cast<QGroupBox*>(widget_at(main_layout, 4));
  ASSERT_NE(parameters, nullptr);
  EXPECT_EQ(parameters->title(), "Parameters");
  EXPECT_TRUE(parameters->toolTip().isEmpty());

  EXPECT_EQ(widget_at(main_layout, 5), dialog->btn_prepare_movie);

  auto* footer = qobject_cast<QHBoxLayout*>(main_layout->itemAt(6)->layout());
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(label_text_at(footer, 0), "copyright © 2026 Vovirido developers");
}

TEST(MainDialogLayout, ParameterSectionsAndRows) {
  RecordedDialog dialog;
  auto* parameters = dialog->findChild<QGroupBox*>();
  ASSERT_NE(parameters, nullptr);
  auto* sections = qobject_cast<QVBoxLayout*>(parameters->layout());
  ASSERT_NE(sections, nullptr);
  EXPECT_EQ(sections->spacing(), 6);
  // Three sections of three items each: a thin rule, a heading and a form. Section 1, for example,
  // occupies indexes 3, 4 and 5.
  ASSERT_EQ(sections->count(), 9);

  const std::vector<std::pair<QString, std::vector<QString>>> expected = {
      {"<b>Picture</b>",
       {"Background color", "Maximal pressure value", "Trial title", "Title font size"}},
      {"<b>Animation</b>",
       {"Speedup factor", "End-of-trial delay (seconds)", "Inter-trial delay (seconds)"}},
      {"<b>Output video</b>", {"Frames per second", "Video max. size (inches)"}},
  };
  for (int section = 0; section < 3; ++section) {
    SCOPED_TRACE(expected[section].first.toStdString());
    QWidget* rule = widget_at(sections, 3 * section);
    ASSERT_NE(rule, nullptr);
    // The class name is compared exactly because a cast to QWidget would also accept subclasses
    // such as QFrame.
    EXPECT_STREQ(rule->metaObject()->className(), "QWidget");
    EXPECT_EQ(rule->minimumHeight(), 1);
    EXPECT_EQ(rule->maximumHeight(), 1);
    EXPECT_EQ(rule->styleSheet(), "background-color: #C0C0C0;");

    auto* heading = qobject_cast<QLabel*>(widget_at(sections, 3 * section + 1));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), expected[section].first);
    EXPECT_TRUE(heading->toolTip().isEmpty());

    auto* form = qobject_cast<QFormLayout*>(sections->itemAt(3 * section + 2)->layout());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->horizontalSpacing(), 12);
    EXPECT_EQ(form->verticalSpacing(), 6);
    std::vector<QString> labels;
    for (int row = 0; row < form->rowCount(); ++row) {
      auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
      // A label cell with another kind of widget becomes an empty string, so it appears as a
      // mismatch in the list.
      labels.push_back(label ? label->text() : QString());
    }
    // Comparing whole lists checks the number and order of rows at once. "Dot size" is absent
    // because it lives inside the background row's field.
    EXPECT_EQ(labels, expected[section].second);
  }
}

TEST(MainDialogLayout, RowsWithSeveralWidgets) {
  RecordedDialog dialog;

  // Background colour: combo and link, 12 pixels, "Dot size", spin box and link, stretch.
  QWidget* background = dialog->combo_bg->parentWidget()->parentWidget();
  // The combo's parent holds the combo and its link; the parent of that holds the whole row. Both
  // container levels are needed for this climb to land on the right layout.
  auto* row = qobject_cast<QHBoxLayout*>(background->layout());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->contentsMargins(), QMargins(0, 0, 0, 0));
  ASSERT_EQ(row->count(), 5);
  EXPECT_EQ(widget_at(row, 0), dialog->combo_bg->parentWidget());
  ASSERT_NE(row->itemAt(1)->spacerItem(), nullptr);
  // The fixed gap is an item of its own in the layout, which is why it takes index 1 and shifts
  // the label to 2.
  EXPECT_EQ(row->itemAt(1)->spacerItem()->sizeHint().width(), 12);
  EXPECT_EQ(label_text_at(row, 2), "Dot size");
  EXPECT_EQ(widget_at(row, 3), dialog->spin_dot_size->parentWidget());
  ASSERT_NE(row->itemAt(4)->spacerItem(), nullptr);
  // The stretch on the trailing spacer takes up spare width, leaving the controls together on the
  // left in a left-to-right layout.
  EXPECT_EQ(row->stretch(4), 1);

  // A field with its help link: the field stretched, then the link.
  auto* with_help = qobject_cast<QHBoxLayout*>(dialog->combo_bg->parentWidget()->layout());
  ASSERT_NE(with_help, nullptr);
  EXPECT_EQ(with_help->contentsMargins(), QMargins(0, 0, 0, 0));
  ASSERT_EQ(with_help->count(), 2);
  EXPECT_EQ(widget_at(with_help, 0), dialog->combo_bg);
  // The field grows with the row, while the link stays at its fixed width.
  EXPECT_EQ(with_help->stretch(0), 1);
  EXPECT_EQ(label_text_at(with_help, 1), kHelpLinkText);
  EXPECT_EQ(with_help->stretch(1), 0);

  // Trial title: line edit, link, preview button, none stretched.
  auto* title_row = qobject_cast<QHBoxLayout*>(dialog->title_lineedit->parentWidget()->layout());
  ASSERT_NE(title_row, nullptr);
  EXPECT_EQ(title_row->contentsMargins(), QMargins(0, 0, 0, 0));
  ASSERT_EQ(title_row->count(), 3);
  EXPECT_EQ(widget_at(title_row, 0), dialog->title_lineedit);
  EXPECT_EQ(label_text_at(title_row, 1), kHelpLinkText);
  EXPECT_EQ(widget_at(title_row, 2), dialog->btn_preview_titles);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(title_row->stretch(i), 0);

  // Video size: width then height, together in one field with one link.
  QWidget* sizes = dialog->spin_max_w->parentWidget();
  // One shared container lets a single link serve both boxes, and makes form_row_label() return
  // the same label for each.
  EXPECT_EQ(dialog->spin_max_h->parentWidget(), sizes);
  auto* size_row = qobject_cast<QHBoxLayout*>(sizes->layout());
  ASSERT_NE(size_row, nullptr);
  EXPECT_EQ(size_row->contentsMargins(), QMargins(0, 0, 0, 0));
  ASSERT_EQ(size_row->count(), 2);
  EXPECT_EQ(widget_at(size_row, 0), dialog->spin_max_w);
  EXPECT_EQ(widget_at(size_row, 1), dialog->spin_max_h);
  auto* size_with_help = qobject_cast<QHBoxLayout*>(sizes->parentWidget()->layout());
  ASSERT_NE(size_with_help, nullptr);
  // The pair is wrapped like a single field: the container of both boxes takes the place that the
  // combo has in its own wrapper.
  EXPECT_EQ(widget_at(size_with_help, 0), sizes);
}

}  // namespace
}  // namespace vovirido
