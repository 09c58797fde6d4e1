// The research view's options in the dialog: the live picture follows each of them, they reach
// the movie's settings, and a colour the engine cannot use is an error in the pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/look/look.h"
#include "main_dialog_support.h"
#include "engine/api/movie_preview.h"
#include "frontends/gui/preview_pane.h"
#include "frontends/gui/research_view_box.h"
#include "side_column_support.h"
#include "titles/trial_titles.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;
using testing::wait_until_shown;

// Two strokes with in-air samples between them, a 400 ms pause within the second stroke
// and pressure that varies, so every part of the research view has something to show.
std::string write_research_trial(const QTemporaryDir& dir, const QString& name = QStringLiteral("trial.csv")) {
  const std::string path = dir.filePath(name).toStdString();
  std::ofstream out(path);
  out << "x,y,pressure,time\n";
  double time = 0;
  for (int i = 0; i < 40; ++i, time += 0.01) out << i << ',' << (i % 7) << ',' << 20 + 2 * i << ',' << time << '\n';
  for (int i = 0; i < 10; ++i, time += 0.01) out << 40 + i << ',' << 12 << ",0," << time << '\n';
  for (int i = 0; i < 40; ++i, time += 0.01) {
    if (i == 20) time += 0.4;
    out << 50 + i << ',' << (i % 5) << ',' << 100 - 2 * i << ',' << time << '\n';
  }
  return path;
}

QImage as_qimage(const RgbImage& picture) {
  return QImage(picture.pixels.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888).copy();
}

class ResearchViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    files = {write_research_trial(dir)};
    dialog->add_trial_paths({QString::fromStdString(files[0])});
    ASSERT_TRUE(wait_until_shown(pane()));
  }
  PreviewPane& pane() { return *dialog->preview_pane; }
  ResearchViewBox& box() { return *dialog->research_view_box; }

  RecordedDialog dialog;
  QTemporaryDir dir;
  std::vector<std::string> files;
};

struct ResearchCase {
  std::string name;
  std::function<void(ResearchViewBox&)> change;
  bool changes_figures;  // the legend widens the frame
};

void PrintTo(const ResearchCase& c, std::ostream* out) { *out << c.name; }

class PreviewFollowsResearchOption : public ResearchViewTest, public ::testing::WithParamInterface<ResearchCase> {};

TEST_P(PreviewFollowsResearchOption, RedrawsAsTheMovieWouldHoldTheTrial) {
  const QImage before = pane().picture();
  const QString figures_before = pane().figures();
  GetParam().change(box());
  ASSERT_TRUE(wait_until_shown(pane()));

  GeneratedTitles titles = generate_titles_for_files(files, dialog->title_lineedit->text().trimmed().toStdString());
  const MoviePreview expected = preview_movie(files, 0, testing::with_titles(dialog->config(), std::move(titles.titles)));
  EXPECT_EQ(pane().message(), "");
  EXPECT_EQ(pane().picture(), as_qimage(expected.picture));
  EXPECT_NE(pane().picture(), before);
  EXPECT_EQ(pane().figures() != figures_before, GetParam().changes_figures);
}

INSTANTIATE_TEST_SUITE_P(
    EachOption, PreviewFollowsResearchOption,
    ::testing::Values(
        ResearchCase{"InAir", [](ResearchViewBox& b) { b.widget<QCheckBox>("in_air")->setChecked(true); }, false},
        ResearchCase{"InAirColour",
                     [](ResearchViewBox& b) {
                       b.widget<QCheckBox>("in_air")->setChecked(true);
                       b.widget<QLineEdit>("in_air_color")->setText("#FF00FF");
                     },
                     false},
        ResearchCase{"Pauses", [](ResearchViewBox& b) { b.widget<QDoubleSpinBox>("pauses_ms")->setValue(150); }, false},
        ResearchCase{"Lines", [](ResearchViewBox& b) { b.widget<QCheckBox>("lines")->setChecked(true); }, false},
        ResearchCase{"ColourBySpeed", [](ResearchViewBox& b) { b.widget<QComboBox>("color_by")->setCurrentText("speed"); }, false},
        ResearchCase{"ColourByTime", [](ResearchViewBox& b) { b.widget<QComboBox>("color_by")->setCurrentText("time"); }, false},
        ResearchCase{"Colormap", [](ResearchViewBox& b) { b.widget<QComboBox>("colormap")->setCurrentText("magma"); }, false},
        ResearchCase{"ColourRange",
                     [](ResearchViewBox& b) {
                       b.widget<QDoubleSpinBox>("color_range", 1)->setValue(50);
                       b.widget<QDoubleSpinBox>("color_range", 2)->setValue(60);
                       b.widget<QCheckBox>("color_range")->setChecked(true);
                     },
                     false},
        ResearchCase{"Legend", [](ResearchViewBox& b) { b.widget<QCheckBox>("legend")->setChecked(true); }, true},
        ResearchCase{"Clock", [](ResearchViewBox& b) { b.widget<QCheckBox>("clock")->setChecked(true); }, false},
        ResearchCase{"Strokes", [](ResearchViewBox& b) { b.widget<QCheckBox>("strokes")->setChecked(true); }, false},
        ResearchCase{"StrokesCutAtSpeedMinima",
                     [](ResearchViewBox& b) {
                       b.widget<QCheckBox>("strokes")->setChecked(true);
                       b.widget<QComboBox>("segment")->setCurrentText("speed-minima");
                     },
                     false}),
    [](const auto& info) { return info.param.name; });

// The pen tip is gone once a trial is drawn: the held picture stays, and still matches.
TEST_F(ResearchViewTest, PenTipLeavesTheHeldPictureAsItWas) {
  const QImage before = pane().picture();
  box().widget<QCheckBox>("pen_tip")->setChecked(true);
  ASSERT_TRUE(wait_until_shown(pane()));
  EXPECT_TRUE(dialog->config().pen_tip);
  EXPECT_EQ(pane().picture(), before);
}

TEST_F(ResearchViewTest, AColourThatIsNotRrggbbIsAnErrorInThePane) {
  box().widget<QLineEdit>("in_air_color")->setText("sky blue");
  ASSERT_TRUE(wait_until_shown(pane()));
  EXPECT_TRUE(pane().picture().isNull());
  EXPECT_EQ(pane().message(), "Error: In-air colour sky blue is not a colour as #RRGGBB");
  EXPECT_THROW(dialog->config(), std::invalid_argument);
}

TEST_F(ResearchViewTest, EveryOptionReachesTheMovieSettings) {
  EXPECT_FALSE(dialog->config().research_view());  // off by default
  box().widget<QCheckBox>("in_air")->setChecked(true);
  box().widget<QLineEdit>("in_air_color")->setText(" #102030 ");
  box().widget<QDoubleSpinBox>("pauses_ms")->setValue(250);
  box().widget<QCheckBox>("pen_tip")->setChecked(true);
  box().widget<QCheckBox>("lines")->setChecked(true);
  box().widget<QComboBox>("color_by")->setCurrentText("speed");
  box().widget<QComboBox>("colormap")->setCurrentText("cividis");
  box().widget<QCheckBox>("color_range")->setChecked(true);
  box().widget<QDoubleSpinBox>("color_range", 1)->setValue(-2.5);
  box().widget<QDoubleSpinBox>("color_range", 2)->setValue(40);
  box().widget<QCheckBox>("legend")->setChecked(true);
  box().widget<QCheckBox>("clock")->setChecked(true);
  box().widget<QCheckBox>("strokes")->setChecked(true);
  box().widget<QComboBox>("segment")->setCurrentText("speed-minima");

  // The movie run makes its settings from the dialog's config this way (plot_runner.cpp).
  const MovieSettings settings = dialog->config();
  EXPECT_TRUE(settings.in_air);
  EXPECT_EQ(settings.in_air_color, "#102030");
  EXPECT_EQ(settings.pauses_ms, 250.0);
  EXPECT_TRUE(settings.pen_tip);
  EXPECT_TRUE(settings.lines);
  EXPECT_EQ(settings.color_by, ColorBy::kSpeed);
  EXPECT_EQ(settings.colormap, Colormap::kCividis);
  EXPECT_EQ(settings.color_range, (std::pair<double, double>{-2.5, 40}));
  EXPECT_TRUE(settings.legend);
  EXPECT_TRUE(settings.clock);
  EXPECT_TRUE(settings.strokes);
  EXPECT_EQ(settings.measuring.segment, measures::Segmentation::kSpeedMinima);
}

TEST_F(ResearchViewTest, EveryFieldHasItsHelpAsTooltip) {
  for (QWidget* field : std::initializer_list<QWidget*>{
           box().widget<QCheckBox>("in_air"), box().widget<QLineEdit>("in_air_color"), box().widget<QDoubleSpinBox>("pauses_ms"), box().widget<QCheckBox>("pen_tip"), box().widget<QCheckBox>("lines"),
           box().widget<QComboBox>("color_by"), box().widget<QComboBox>("colormap"), box().widget<QCheckBox>("color_range"), box().widget<QDoubleSpinBox>("color_range", 1),
           box().widget<QDoubleSpinBox>("color_range", 2), box().widget<QCheckBox>("legend"), box().widget<QCheckBox>("clock"), box().widget<QCheckBox>("strokes"), box().widget<QComboBox>("segment"), box().widget<QComboBox>("overlay"), box().widget<QLineEdit>("side_by_side"),
           box().widget<QComboBox>("reference_template"), box().widget<QLineEdit>("background"), box().chooser("background"), box().widget<QDoubleSpinBox>("background_extent", 0),
           box().widget<QDoubleSpinBox>("background_extent", 3)})
    EXPECT_FALSE(field->toolTip().isEmpty()) << field->metaObject()->className();
  EXPECT_TRUE(box().isVisibleTo(&*dialog));
}

struct CompareCase {
  std::string name;
  std::string choice;  // in the Compare row
  std::string cells;   // typed into the Cells row
  std::string side_by_side;
  bool overlay;
  int cells_across;  // of one trial's picture, in the live picture
};

void PrintTo(const CompareCase& c, std::ostream* out) { *out << c.name; }

class CompareRow : public ResearchViewTest, public ::testing::WithParamInterface<CompareCase> {};

// A choice in the Compare row gives the settings the movie command gets from its options
// (overlaid: --overlay; side by side: --side-by-side CELLS), and the live picture is the one the
// movie would hold for the first trial's group.
TEST_P(CompareRow, SetsTheCommandsSettingsAndThePictureOfTheGroup) {
  files.push_back(write_research_trial(dir, "second.csv"));
  dialog->add_trial_paths({QString::fromStdString(files[1])});
  ASSERT_TRUE(wait_until_shown(pane()));
  const int one_width = pane().picture().width();

  box().widget<QComboBox>("overlay")->setCurrentText(QString::fromStdString(GetParam().choice));
  box().widget<QLineEdit>("side_by_side")->setText(QString::fromStdString(GetParam().cells));
  ASSERT_TRUE(wait_until_shown(pane()));

  const MovieSettings settings = dialog->config();
  EXPECT_EQ(settings.overlay, GetParam().overlay);
  EXPECT_EQ(settings.side_by_side, GetParam().side_by_side);
  EXPECT_TRUE(settings.comparing());
  EXPECT_EQ(pane().message(), "");
  GeneratedTitles titles = generate_titles_for_files(files, dialog->title_lineedit->text().trimmed().toStdString());
  const MoviePreview expected = preview_movie(files, 0, testing::with_titles(dialog->config(), std::move(titles.titles)));
  EXPECT_EQ(pane().picture(), as_qimage(expected.picture));
  // Overlaid, the legend of the trials' names widens the canvas beside the plot area.
  const int legend = GetParam().overlay ? static_cast<int>(72 * kLegendWidthInches) : 0;
  EXPECT_EQ(pane().picture().width(), GetParam().cells_across * one_width + legend);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CompareRow,
    ::testing::Values(CompareCase{"Overlaid", "overlaid", "", "", true, 1},
                      CompareCase{"OverlaidInPairs", "overlaid", "1x2", "1x2", true, 1},
                      CompareCase{"SideBySide", "side by side", "2", "2", false, 2},
                      CompareCase{"SideBySideOneAColumn", "side by side", "1", "1", false, 1}),
    [](const auto& info) { return info.param.name; });

// The rows for comparing trials sit in the research view box with the others. Set
// VOVIRIDO_DIALOG_SHOT to a .png path to keep a picture of the dialog with two trials overlaid
// (and of the box, in its name with "_box" before ".png").
TEST_F(ResearchViewTest, CompareRowsAreShownWithTheOtherChoices) {
  files.push_back(write_research_trial(dir, "second.csv"));
  dialog->add_trial_paths({QString::fromStdString(files[1])});
  box().widget<QComboBox>("overlay")->setCurrentText("overlaid");
  ASSERT_TRUE(wait_until_shown(pane()));
  for (QWidget* field : std::initializer_list<QWidget*>{box().widget<QComboBox>("overlay"), box().widget<QLineEdit>("side_by_side"), box().widget<QComboBox>("reference_template"),
                                                        box().widget<QLineEdit>("background"), box().widget<QDoubleSpinBox>("background_extent", 0)}) {
    EXPECT_TRUE(field->isVisibleTo(&*dialog)) << field->metaObject()->className();
    EXPECT_TRUE(box().isAncestorOf(field));
  }
  if (const char* shot = std::getenv("VOVIRIDO_DIALOG_SHOT")) {
    dialog->resize(1100, 1000);
    dialog->show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->grab().save(QString::fromLocal8Bit(shot)));
    // The box itself, which the side column may scroll out of view.
    EXPECT_TRUE(box().grab().save(QString::fromLocal8Bit(shot).replace(QStringLiteral(".png"), QStringLiteral("_box.png"))));
  }
}

// The extent's corners show their numbers whole in the dialog as it opens: each box is at least
// as wide as a box of the same style needs for "100.00".
TEST_F(ResearchViewTest, ExtentBoxesShowTheirNumbersWhole) {
  dialog->show();
  QApplication::processEvents();
  QDoubleSpinBox needed;
  needed.setRange(0, 100);
  needed.setDecimals(2);
  needed.setFont(box().widget<QDoubleSpinBox>("background_extent", 0)->font());
  for (int k = 0; k < 4; ++k)
    EXPECT_GE(box().widget<QDoubleSpinBox>("background_extent", k)->width(), needed.sizeHint().width());
}

TEST_F(ResearchViewTest, CellsThatAreNoGridAreAnErrorInThePane) {
  box().widget<QComboBox>("overlay")->setCurrentText("side by side");
  EXPECT_EQ(box().widget<QLineEdit>("side_by_side")->text(), "2");  // side by side offers two cells in a row
  box().widget<QLineEdit>("side_by_side")->setText("2by2");
  ASSERT_TRUE(wait_until_shown(pane()));
  EXPECT_TRUE(pane().picture().isNull());
  EXPECT_EQ(pane().message(), "Error: Cells 2by2 are not COLS or COLSxROWS, whole numbers from 1 to 1000");
}

// The template, the background chosen with the file chooser and its extent reach the settings
// as --template, --background and --background-extent would set them.
TEST_F(ResearchViewTest, TemplateAndBackgroundReachTheMovieSettings) {
  EXPECT_FALSE(box().widget<QDoubleSpinBox>("background_extent", 0)->isEnabled());
  box().widget<QComboBox>("reference_template")->setCurrentText("spiral");
  box().choose_file = [](QWidget*, const QString&) { return QStringLiteral("/data/sheet.png"); };
  box().chooser("background")->click();
  EXPECT_TRUE(box().widget<QDoubleSpinBox>("background_extent", 0)->isEnabled());
  const double extent[4] = {-10, 20, 110, -80};
  for (int k = 0; k < 4; ++k) box().widget<QDoubleSpinBox>("background_extent", k)->setValue(extent[k]);
  const MovieSettings settings = dialog->config();
  EXPECT_EQ(settings.reference_template, "spiral");
  EXPECT_EQ(settings.background, "/data/sheet.png");
  EXPECT_EQ(settings.background_extent, (std::array<double, 4>{-10, 20, 110, -80}));
}

// A segments file chosen with the file chooser colours the picture as the movie would, with a
// band track per level under the strip; the level shown is greyed until a file is chosen and
// read only then, and a level the file lacks is the engine's error in the pane.
TEST_F(ResearchViewTest, SegmentsChosenInTheDialogColourThePicture) {
  const std::string segments = dir.filePath("words.csv").toStdString();
  std::ofstream(segments) << "file,level,label,start,end\n"
                             "trial.csv,word,first,0,0.39\n"
                             "trial.csv,word,second,0.5,0.85\n"
                             "trial.csv,letter,a,0,0.2\n"
                             "trial.csv,letter,b,0.2,0.39\n";
  auto* level = box().widget<QLineEdit>("show_level");
  level->setText("word");
  EXPECT_FALSE(level->isEnabled());
  EXPECT_EQ(dialog->config().show_level, std::nullopt);
  box().widget<QLineEdit>("strip")->setText("speed");
  ASSERT_TRUE(wait_until_shown(pane()));
  const int plain_height = pane().picture().height();

  box().choose_file = [&](QWidget*, const QString& filter) {
    EXPECT_EQ(filter, "CSV tables (*.csv)");
    return QString::fromStdString(segments);
  };
  box().chooser("segments")->click();
  EXPECT_TRUE(level->isEnabled());
  ASSERT_TRUE(wait_until_shown(pane()));
  MovieSettings settings = dialog->config();
  EXPECT_EQ(settings.segments, segments);
  EXPECT_EQ(settings.show_level, "word");
  GeneratedTitles titles = generate_titles_for_files(files, dialog->title_lineedit->text().trimmed().toStdString());
  const MoviePreview expected = preview_movie(files, 0, testing::with_titles(settings, std::move(titles.titles)));
  EXPECT_EQ(pane().message(), "");
  EXPECT_EQ(pane().picture(), as_qimage(expected.picture));
  EXPECT_EQ(pane().picture().height(), plain_height + 2 * kBandTrackRows);

  level->setText("sentence");
  ASSERT_TRUE(wait_until_shown(pane()));
  EXPECT_TRUE(pane().picture().isNull());
  EXPECT_EQ(pane().message(),
            QString::fromStdString("Error: " + segments + " has no segment of level sentence (its levels: word, letter)"));

  box().widget<QLineEdit>("segments")->clear();
  EXPECT_FALSE(level->isEnabled());
  EXPECT_EQ(dialog->config().segments, std::nullopt);
  EXPECT_EQ(dialog->config().show_level, std::nullopt);
}

}  // namespace
}  // namespace vovirido
