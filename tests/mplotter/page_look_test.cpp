// The player's look comes from the engine's: each place in the template gets the look's value
// as the text the page has always held, and a title's text is never taken for such a place.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/engine_errors.h"
#include "engine/look/look.h"
#include "engine/page/page_look.h"
#include "engine/page/replay_page_template.h"
#include "engine/page/replay_page_writer.h"

namespace vovirido {
namespace {

TEST(PageLook, NumbersAndColoursPrintAsThePageWroteThem) {
  const struct {
    double value;
    const char* text;
  } numbers[] = {{1, "1"}, {2, "2"}, {0.75, "0.75"}, {1.5, "1.5"}, {8, "8"}, {0.1, "0.1"}, {-3, "-3"}, {123456, "123456"}};
  for (const auto& [value, text] : numbers) EXPECT_EQ(js_number(value), text) << value;
  // JavaScript writes exponents as 1e-7 and 1e+21, not as the library does: none is let through.
  for (const double value : {1e-7, 1e21, std::nan(""), HUGE_VAL}) EXPECT_THROW(js_number(value), OutputFileError) << value;
  EXPECT_EQ(rgb_bytes(kPauseColour), "213,94,0");
  EXPECT_EQ(rgb_bytes(kPenTipColour), "0,158,115");
  EXPECT_EQ(rgb_bytes(kStripCursorColour), "230,159,0");
}

TEST(PageLook, FillsEveryPlaceOfTheTemplateWithTheLooksText) {
  const std::string page = fill_look(replay_page_template());
  EXPECT_EQ(page.find("/*look:"), std::string::npos);
  // The player's literals as they stood before they came from the engine.
  for (const char* expected : {"context.lineWidth = 0.75;\n      context.setLineDash([3, 2]);",
                               "context.strokeStyle = 'rgb(213,94,0)';\n      context.lineWidth = 1;",
                               "'rgb(0,158,115)'", "data.dot_radius * 2, 0, 2 * Math.PI",
                               "context.lineWidth = 1.5; context.stroke();", "'8px \"DejaVu Sans\""}) {
    EXPECT_NE(page.find(expected), std::string::npos) << expected;
  }
}

TEST(PageLook, AnUnknownOrUnclosedPlaceFailsNamingIt) {
  EXPECT_EQ(fill_look("a /*look:pause_colour*/ b /* other */"), "a 213,94,0 b /* other */");
  try {
    fill_look("x = /*look:no_such_look*/;");
    FAIL() << "an unknown look was filled";
  } catch (const OutputFileError& error) {
    EXPECT_NE(std::string(error.what()).find("\"no_such_look\""), std::string::npos) << error.what();
  }
  EXPECT_THROW(fill_look("x = /*look:pause_colour"), OutputFileError);
}

TEST(PageLook, ATitleThatLooksLikeAPlaceStaysText) {
  ReplayPage page;
  ReplayTrial trial;
  trial.title = "/*look:pause_colour*/";
  page.trials.push_back(trial);
  const std::string html = replay_page_html(page);
  EXPECT_NE(html.find("\"title\":\"/*look:pause_colour*/\""), std::string::npos);
}

}  // namespace
}  // namespace vovirido
