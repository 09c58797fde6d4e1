// The engine's messages as the dialog shows them: settings named by the dialog's labels; the
// engine's own words stay for the commands.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>
#include <vector>

#include "main_dialog_support.h"
#include "engine/look/picture_style.h"
#include "frontends/gui/dialog_wording.h"
#include "frontends/gui/preview_pane.h"
#include "frontends/gui/research_view_box.h"
#include "side_column_support.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;

// Pairs an engine message with the text expected in the dialog. A name in single quotes becomes
// the label in double quotes, so 'overlay' gives "Compare", and color_by is replaced without
// quotes too. Ordinary words that happen to be setting names stay: in the first "strip" message
// only the quoted name changes, not "a strip shows one trial's signals".
TEST(DialogWording, NamesTheSettingsByTheDialogsLabels) {
  const std::vector<std::pair<QString, QString>> cases{
      {"Overlaid trials are coloured one colour each, which names them: they take no colour scale (color_by, "
       "colormap, legend, strokes).",
       "Overlaid trials are coloured one colour each, which names them: they take no colour scale (\"Colour by\", "
       "\"Colour map\", \"Legend\", \"Strokes\")."},
      {"Settings 'strip' and 'overlay' do not go together: a strip shows one trial's signals",
       "Settings \"Strip\" and \"Compare\" do not go together: a strip shows one trial's signals"},
      {"Setting 'strokes' colours the ink by stroke; it cannot be combined with color_by \"speed\": choose one.",
       "Setting \"Strokes\" colours the ink by stroke; it cannot be combined with \"Colour by\" \"speed\": choose one."},
      {"Setting 'overlay_align' applies to overlaid trials only.",
       "Setting \"Overlaid trials share\" applies to overlaid trials only."},
      {"Setting 'black_pressure' must be greater than 0, got 0.", "Setting \"Maximal pressure value\" must be greater than 0, got 0."},
      {"Setting 'fps' must be greater than 0, got 0.", "Setting \"Frames per second\" must be greater than 0, got 0."},
      // Names the dialog does not show, and words that are no setting, stay.
      {"Setting 'scale' must be greater than 0, got -1.", "Setting 'scale' must be greater than 0, got -1."},
      {"trials.csv missing required column 'traj_file_name'", "trials.csv missing required column 'traj_file_name'"},
      {"(found: a, b; for other tables use --format or --columns)", "(found: a, b; for other tables use --format or --columns)"},
      {"a table (format, columns, x)", "a table (format, columns, x)"},
      {"the strip \"speed\" and format \"svc\"", "the strip \"speed\" and format \"svc\""},
  };
  // The engine's message is printed with a failure, since all pairs share this one check and the
  // loop goes on after a mismatch.
  for (const auto& [engine, dialog] : cases) EXPECT_EQ(in_dialog_words(engine), dialog) << engine.toStdString();
}

// A combination the engine refuses, as the picture's error names it.
TEST(DialogWording, ThePaneNamesTheLabelsWhereTheEngineNamesItsSettings) {
  RecordedDialog dialog;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // One trial is enough: the refusal comes from the combination of settings, not from the number
  // of files.
  dialog->add_trial_paths({QString::fromStdString(testing::write_zigzag(dir, "a.csv", 50))});
  ResearchViewBox& box = *dialog->research_view_box;
  box.widget<QComboBox>("overlay")->setCurrentText("overlaid");
  // With "overlaid" chosen above, a colour scale makes the combination one the engine refuses.
  // Each of the two settings is reached by its engine name but set by the text its box shows.
  box.widget<QComboBox>("color_by")->setCurrentText("speed");
  // The message is read only once the pane has finished showing its result; if that does not
  // happen, the fatal check ends the test here.
  ASSERT_TRUE(testing::wait_until_shown(*dialog->preview_pane));
  EXPECT_EQ(dialog->preview_pane->message(),
            "Error: Overlaid trials are coloured one colour each, which names them: they take no colour scale "
            "(\"Colour by\", \"Colour map\", \"Legend\", \"Strokes\").");
  // The commands keep the engine's words.
  try {
    // Gives the dialog's own settings straight to the engine. The same refusal must come back with
    // the setting names unchanged, which shows that the labels are put in by the dialog and not by
    // the engine.
    checked_settings(dialog->config());
    ADD_FAILURE() << "the engine took the settings";
  } catch (const std::exception& error) {
    // Only the list of names is looked for, so the rest of the sentence may change without
    // breaking this check. find gives npos when the text is absent.
    EXPECT_NE(std::string(error.what()).find("(color_by, colormap, legend, strokes)"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace vovirido
