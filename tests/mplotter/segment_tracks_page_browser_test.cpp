// The replay page's read-only tracks of the segments shown (--segments, --show-level) in
// headless Chromium: a track per level with its bars at the segments' times in the colours of
// the movie's band tracks, under the strip's time axis, its cursor in step with the time
// address; no editor's controls, nothing stored; and no tracks at all without segments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/api/engine_runs.h"
#include "engine/look/look.h"
#include "engine/page/page_look.h"
#include "replay_page_reading.h"

namespace vovirido {
namespace {

using replay_test::BrowserRun;
using replay_test::TestFolder;

using replay_test::kThreeRunsSvc;


// Two words of two letters; the letters (the lowest level) are the ink's, the words grey.
constexpr const char* kSegments =
    "file,level,label,start,end\n"
    "runs.svc,word,w1,1.0,1.04\n"
    "runs.svc,word,w2,1.07,1.18\n"
    "runs.svc,letter,a,1.0,1.02\n"
    "runs.svc,letter,b,1.03,1.04\n"
    "runs.svc,letter,c,1.07,1.11\n"
    "runs.svc,letter,d,1.14,1.18\n";

// Probes the page: colours on the tracks (above the labels), the cursor's column, the strip's
// time axis on the screen, the editor's controls and the browser's storage.
constexpr const char* kProbe = R"js(
const later = (ms) => new Promise((done) => setTimeout(done, ms));
function finish(result) {
  const pre = document.createElement('pre');
  pre.id = 'result';
  pre.textContent = JSON.stringify(result);
  document.body.appendChild(pre);
}
const tracks = document.getElementById('tracks');
const ratio = window.devicePixelRatio || 1;
function rowPixels(y) {
  const box = tracks.getBoundingClientRect();
  const row = Math.round((y - box.top) * ratio);
  return { box: box, data: tracks.getContext('2d').getImageData(0, row, tracks.width, 1).data };
}
function colourAt(level, time) {
  const p = window.vovirido.trackPoint(level, time);
  const row = rowPixels(p.y - 7);
  const k = 4 * Math.round((p.x - row.box.left) * ratio);
  return [row.data[k], row.data[k + 1], row.data[k + 2]];
}
// The mean window column of the cursor's ink (black on the page's white) in a level's row,
// above its bars or, `rise` 7, across them; null: none.
function cursorColumn(level, rise = 10) {
  const row = rowPixels(window.vovirido.trackPoint(level, 0).y - rise);
  const columns = [];
  for (let x = Math.ceil(NAME_COLUMN * ratio); x < tracks.width; x++) {  // the level's name is ink too
    const d = row.data.slice(4 * x, 4 * x + 3);
    if (d[0] === 0 && d[1] === 0 && d[2] === 0) columns.push(x / ratio + row.box.left);
  }
  return columns.length ? columns.reduce((a, b) => a + b) / columns.length : null;
}
async function probe() {
  const result = { tracks: Boolean(tracks), segmentTracks: Boolean(document.getElementById('segment-tracks')),
                   annotator: Boolean(document.getElementById('annotator')),
                   label: Boolean(document.getElementById('segment-label')),
                   rings: Boolean(document.getElementById('chosen-samples')),
                   inputs: Array.from(document.querySelectorAll('input')).map((e) => e.type),
                   buttons: Array.from(document.querySelectorAll('button')).map((b) => b.textContent),
                   stored: localStorage.length, api: window.vovirido ? Object.keys(window.vovirido) : null };
  if (!tracks) return result;
  result.focusable = tracks.tabIndex >= 0;
  result.levels = window.vovirido.levels();
  result.colours = PROBES.map(([level, time]) => colourAt(level, time));
  const strip = document.getElementById('strip').getBoundingClientRect();
  const column = (pixel) => strip.left + pixel * strip.width / FRAME_WIDTH;
  result.axis = { tracksFrom: window.vovirido.trackPoint('letter', 1.0).x, stripFrom: column(STRIP_LEFT),
                  tracksTo: window.vovirido.trackPoint('letter', 1.18).x, stripTo: column(STRIP_RIGHT) };
  result.finished = { cursor: cursorColumn('word'), expected: window.vovirido.trackPoint('word', 1.18).x };
  location.hash = '#t=' + SEEK;
  await later(300);
  result.seeked = { cursor: cursorColumn('word'), other: cursorColumn('letter'),
                    expected: window.vovirido.trackPoint('word', 1.0 + SEEK_RECORDED).x };
  // Over the orange of the first letter's bar, the cursor is still seen.
  location.hash = '#t=' + ORANGE_SEEK;
  await later(300);
  result.overOrange = { cursor: cursorColumn('letter', 7), expected: window.vovirido.trackPoint('letter', 1.01).x,
                        bar: colourAt('letter', 1.004) };
  // Keys that edit on the annotation page edit nothing here.
  for (const key of ['n', 'Enter', 'Delete']) tracks.dispatchEvent(new KeyboardEvent('keydown', { key: key, bubbles: true }));
  await later(50);
  result.storedAfterKeys = localStorage.length;
  result.inputsAfterKeys = document.querySelectorAll('input').length;
  return result;
}
setTimeout(() => probe().then(finish, (failure) => finish({ failure: String(failure && failure.stack || failure) })), 50);
)js";

// Turns the text of an element in Chromium's dumped HTML back into what the script wrote. The
// ampersand comes last: "&amp;lt;" becomes "&lt;" and stays so, whereas decoding it first would
// turn it into "<". Each search resumes after the replacement, so a character just produced is not
// read again.
std::string unescaped(std::string text) {
  for (const auto& [from, to] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
                                 std::pair{"&amp;", "&"}}) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += std::string(to).size())
      text.replace(at, std::string(from).size(), to);
  }
  return text;
}

// Each test builds a page with make_page and then calls probe, which reads that page, so the order
// matters. The probe's script runs inside Chromium, writes its measurements as JSON into an added
// element, and the dumped document carries them back to the test.
class SegmentTracksPageInBrowser : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp returns here and also keeps the test body from running.
    if (replay_test::chromium_path().empty()) GTEST_SKIP() << "Chromium is not installed";
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before a run reads it.
    std::ofstream(trial) << kThreeRunsSvc;
    std::ofstream(folder / "segments.csv") << kSegments;
  }
  // Renders the current trial to page.html, with a speed strip whose ends the probe compares with
  // the tracks. The trial path is read at the time of the call, so a test can point it at another
  // file first.
  void make_page(MovieSettings settings) {
    settings.strip = {"speed"};
    RunObserver quiet;
    run_movie({{{trial.string()}, settings}, page.string()}, quiet);
  }
  // Runs the probe in a copy of the page, `probes` being [level, recorded time] pairs.
  nlohmann::json probe(const std::string& probes) {
    // The page's own data supplies the frame width, the strip's ends and the timing, so the script
    // measures against what this page was made with rather than against fixed numbers.
    const std::string html = replay_test::read_text(page);
    const nlohmann::json data = replay_test::page_data(html);
    const nlohmann::json& first = data["trials"][0];
    // A moment a third of the way into the drawing, and the recorded time it shows.
    const double seek = first["draw_start"].get<double>() + 0.06 / data["speedup"].get<double>();
    // Recorded time is divided by the speed-up to get time in the replay: at a speed-up of 2, 0.01
    // recorded seconds are 0.005 in the address. The moment falls at 1.01 recorded, in the middle
    // of the first letter's bar from 1.0 to 1.02.
    const double orange_seek = first["draw_start"].get<double>() + 0.01 / data["speedup"].get<double>();
    // The constants must stand before kProbe, which uses them by name. The probe list is JSON,
    // which is also a valid JavaScript array. Without a strip, zeros keep the script well formed.
    std::string script = std::string("const PROBES = ") + probes + ";\nconst FRAME_WIDTH = " + data["width"].dump() +
                         ";\nconst STRIP_LEFT = " + (data.contains("strip") ? data["strip"]["left"].dump() : "0") +
                         ";\nconst STRIP_RIGHT = " + (data.contains("strip") ? data["strip"]["right"].dump() : "0") +
                         ";\nconst NAME_COLUMN = " + js_number(kTrackNameColumnPixels) +
                         ";\nconst SEEK = " + std::to_string(seek) + ";\nconst SEEK_RECORDED = 0.06;\nconst ORANGE_SEEK = " +
                         std::to_string(orange_seek) + ";\n" + kProbe;
    std::string driven_html = html;
    // The last closing body tag is used, so the script runs after the page's elements and scripts
    // exist and an earlier mention of the tag in a script is not hit. A page without the tag would
    // make insert throw.
    driven_html.insert(driven_html.rfind("</body>"), "<script>\n" + script + "</script>\n");
    const std::filesystem::path driven = folder / "driven.html";
    std::ofstream(driven, std::ios::binary) << driven_html;
    // The probe waits 50, 300, 300 and 50 ms in turn, about 700 ms in all, well within the virtual
    // time budget of 5000 ms. The document is dumped after that, with the result element in it.
    const BrowserRun browser = replay_test::run_chromium(
        folder.path(), driven, "#trial=1",
        {"--dump-dom", "--virtual-time-budget=5000", "--disable-frame-rate-limit", "--window-size=900,900"});
    EXPECT_EQ(browser.exit_status, 0) << browser.err;
    // The page's error element must still be hidden and empty once the probe has run.
    EXPECT_THAT(browser.out, testing::HasSubstr("<div id=\"errors\" hidden=\"\"></div>"));
    std::smatch match;
    // Matching up to the next "<" takes the whole result, because a "<" inside the text is written
    // as an entity in the dump.
    if (!std::regex_search(browser.out, match, std::regex("<pre id=\"result\">([^<]*)</pre>"))) {
      ADD_FAILURE() << "the probe wrote no result:\n" << browser.err;
      // An empty object lets callers that ask for "tracks" with a default of false stop at their
      // own assertion.
      return nlohmann::json::object();
    }
    nlohmann::json result = nlohmann::json::parse(unescaped(match[1].str()));
    // A script that throws still writes a result, with the error under "failure", so the reason
    // appears in the test's message.
    EXPECT_FALSE(result.contains("failure")) << result.value("failure", "");
    return result;
  }

  // Must stay ahead of trial and page: members are initialised in the order of declaration, and
  // both paths are built from the folder.
  TestFolder folder;
  std::filesystem::path trial = folder / "runs.svc";
  std::filesystem::path page = folder / "page.html";
};

using Rgb3 = std::vector<int>;

// Samples the canvas at chosen times and compares colours, then checks the time axis and the
// cursor. Times are recorded ones, from 1.0 to 1.18 in this trial.
TEST_F(SegmentTracksPageInBrowser, ATrackPerLevelHoldsItsBarsAtTheSegmentsTimesInTheMoviesColours) {
  make_page({.segments = (folder / "segments.csv").string()});
  struct Probe {
    const char* level;
    double time;
    Rgb3 colour;  // empty: none of the bars' colours
  };
  // The letters in the ink's colours (the palette in turn), the words in two greys in turn.
  const Rgb3 orange{230, 159, 0}, sky_blue{86, 180, 233}, green{0, 158, 115}, yellow{240, 228, 66};
  const Rgb3 dark_grey{158, 158, 158}, light_grey{204, 204, 204};
  // Times with a colour lie inside a bar, such as 1.035 in letter b, which runs from 1.03 to 1.04.
  // Those without one lie in gaps: 1.025 is between a and b, while 1.046 and 1.055 are between the
  // words, which end at 1.04 and start again at 1.07.
  const std::vector<Probe> probes = {
      {"letter", 1.01, orange},  {"letter", 1.035, sky_blue}, {"letter", 1.09, green}, {"letter", 1.16, yellow},
      {"letter", 1.025, {}},     {"letter", 1.125, {}},       {"letter", 1.05, {}},
      {"word", 1.003, dark_grey}, {"word", 1.037, dark_grey}, {"word", 1.075, light_grey}, {"word", 1.177, light_grey},
      {"word", 1.055, {}},        {"word", 1.046, {}},
  };
  // The script returns one colour per pair in the same order, so index k below matches a probe
  // with its colour.
  nlohmann::json list = nlohmann::json::array();
  for (const Probe& p : probes) list.push_back({p.level, p.time});
  const nlohmann::json result = probe(list.dump());
  ASSERT_TRUE(result.value("tracks", false)) << result.dump();
  EXPECT_EQ(result["levels"], nlohmann::json({"word", "letter"}));
  // A gap is only required to show none of these, which leaves the background colour free to
  // change.
  const std::vector<Rgb3> bar_colours{orange, sky_blue, green, yellow, dark_grey, light_grey};
  for (std::size_t k = 0; k < probes.size(); ++k) {
    SCOPED_TRACE(std::string(probes[k].level) + " at " + std::to_string(probes[k].time));
    const Rgb3 seen = result["colours"][k].get<Rgb3>();
    if (probes[k].colour.empty()) {
      EXPECT_THAT(bar_colours, testing::Not(testing::Contains(seen)));
    } else {
      EXPECT_EQ(seen, probes[k].colour);
    }
  }
  // The tracks' time axis is the strip's: the trial's first and last samples under its ends.
  const nlohmann::json& axis = result["axis"];
  // Positions are in window pixels, and the 1.5 allowed here and below leaves room for rounding to
  // whole canvas columns.
  EXPECT_NEAR(axis["tracksFrom"].get<double>(), axis["stripFrom"].get<double>(), 1.5);
  EXPECT_NEAR(axis["tracksTo"].get<double>(), axis["stripTo"].get<double>(), 1.5);
  // The cursor at the moment shown, across every track: finished, then at the address's time.
  ASSERT_FALSE(result["finished"]["cursor"].is_null());
  // Before any seek the page stands at the end of the trial, so the cursor is expected at the last
  // sample, 1.18.
  EXPECT_NEAR(result["finished"]["cursor"].get<double>(), result["finished"]["expected"].get<double>(), 1.5);
  ASSERT_FALSE(result["seeked"]["cursor"].is_null());
  // The address set by the script shows 1.0 + 0.06 = 1.06 recorded, which falls in the gap between
  // the two words.
  EXPECT_NEAR(result["seeked"]["cursor"].get<double>(), result["seeked"]["expected"].get<double>(), 1.5);
  // Exact equality holds because one vertical cursor gives the same black columns in both rows,
  // and so the same mean.
  EXPECT_EQ(result["seeked"]["other"], result["seeked"]["cursor"]);
  // The cursor is the ink, not the first segment's orange, so that it shows over an orange bar.
  EXPECT_EQ(result["overOrange"]["bar"].get<Rgb3>(), orange);
  ASSERT_FALSE(result["overOrange"]["cursor"].is_null()) << "no cursor over the orange bar";
  EXPECT_NEAR(result["overOrange"]["cursor"].get<double>(), result["overOrange"]["expected"].get<double>(), 1.5);
}

TEST_F(SegmentTracksPageInBrowser, TheTracksHaveNoEditorAndStoreNothing) {
  make_page({.segments = (folder / "segments.csv").string()});
  // With no colour probes the script still measures everything else, including the key presses
  // sent to the tracks.
  const nlohmann::json result = probe("[]");
  ASSERT_TRUE(result.value("tracks", false)) << result.dump();
  EXPECT_TRUE(result["segmentTracks"].get<bool>());
  EXPECT_FALSE(result["annotator"].get<bool>());
  EXPECT_FALSE(result["label"].get<bool>());
  EXPECT_FALSE(result["rings"].get<bool>());
  // A canvas without a tabindex reports -1, so keyboard focus cannot land on it.
  EXPECT_FALSE(result["focusable"].get<bool>()) << "no keys on the tracks";
  // The player's own controls only: its speed slider, its buttons.
  EXPECT_EQ(result["inputs"], nlohmann::json({"range"}));
  for (const std::string text : {"Save segments", "Open segments", "+ Level", "Rename level"})
    EXPECT_THAT(result["buttons"], testing::Not(testing::Contains(text)));
  EXPECT_EQ(result["stored"], 0);
  EXPECT_EQ(result["storedAfterKeys"], 0);
  // An editor reacting to n, Enter or Delete could open a text field, which would raise the count
  // above the one slider.
  EXPECT_EQ(result["inputsAfterKeys"], 1);
  // The comparison covers names and order, so a function added to the page's interface fails here
  // until it is listed.
  EXPECT_EQ(result["api"], nlohmann::json({"levels", "trackPoint"}));
}

TEST_F(SegmentTracksPageInBrowser, APageWithoutSegmentsHasNoTracks) {
  make_page({});
  // Without a tracks canvas the script returns after its first set of facts, so only those keys
  // exist in the result.
  const nlohmann::json result = probe("[]");
  EXPECT_FALSE(result["tracks"].get<bool>());
  EXPECT_FALSE(result["segmentTracks"].get<bool>());
  // The script reports null when the page defines no window.vovirido at all.
  EXPECT_TRUE(result["api"].is_null());
  EXPECT_EQ(result["stored"], 0);
}

// --show-level without --segments: a UNIPEN file's own segments, each level a track.
TEST_F(SegmentTracksPageInBrowser, AUnipenFilesOwnSegmentsHaveTheirTracks) {
  // Must come before make_page, which reads the path when called. The trial that SetUp wrote is
  // then left out of the run.
  trial = folder / "words.unp";
  std::ofstream(trial) << ".COORD X Y T\n.SEGMENT WORD 0 ? \"on\"\n.SEGMENT WORD 1 ? \"in\"\n"
                          ".SEGMENT CHARACTER 0 ? \"o\"\n"
                          ".PEN_DOWN\n0 0 0\n10 5 10\n20 0 20\n.PEN_UP\n30 5 30\n.PEN_DOWN\n50 0 50\n60 5 60\n.PEN_UP\n";
  make_page({.show_level = "word"});
  const std::string html = replay_test::read_text(page);
  const nlohmann::json data = replay_test::page_data(html);
  ASSERT_TRUE(data.contains("tracks"));
  const nlohmann::json& levels = data["tracks"]["levels"];
  // Stops the test before the indexing below, which relies on exactly two levels.
  ASSERT_EQ(levels.size(), 2u) << levels.dump();
  const nlohmann::json& bars = data["trials"][0]["tracks"]["levels"];
  // The position of the word level is looked up, so the test holds for either order. With two
  // levels the other one is 1 - word.
  const std::size_t word = levels[0] == "word" ? 0 : 1;
  EXPECT_EQ(data["tracks"]["shown"], word);
  ASSERT_EQ(bars[word].size(), 2u) << bars.dump();
  EXPECT_EQ(bars[word][0]["label"], "on");
  EXPECT_EQ(bars[word][1]["label"], "in");
  // The words take the first palette colour here because theirs is the level shown. In the CSV
  // test above they are grey, since there the letters carry the ink's colours.
  EXPECT_EQ(bars[word][0]["colour"], nlohmann::json({230, 159, 0}));
  EXPECT_EQ(bars[1 - word].size(), 1u);
  const nlohmann::json result = probe("[]");
  EXPECT_TRUE(result.value("tracks", false)) << result.dump();
  // The running page must report the same levels, in the same order, as the data embedded in it.
  EXPECT_EQ(result["levels"], levels);
}

}  // namespace
}  // namespace vovirido
