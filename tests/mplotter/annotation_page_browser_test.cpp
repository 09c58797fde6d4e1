// The annotation page (--annotate) in headless Chromium, driven by a script added to a copy of
// the page as a user's keys and pointer would drive it: N and Enter make a segment of the first
// pen-down run, a Shift drag snaps to the lifts, undo and redo restore the list, the saved
// text is a segments file the measures read, a file loaded comes back byte for byte, a reload
// keeps the edits, a bad file is refused and a label of markup stays text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/csv_reader.h"
#include "base/number_text.h"
#include "engine/api/engine_runs.h"
#include "measures/csv_table_sink.h"
#include "measures/measure_run.h"
#include "readers/segments_file.h"
#include "replay_page_reading.h"

namespace vovirido {
namespace {

using replay_test::BrowserRun;
using replay_test::TestFolder;

using replay_test::kThreeRunsSvc;


// The script's helpers: keys and pointer presses as a user's, and the result written into
// the page as JSON for --dump-dom.
constexpr const char* kHarness = R"js(
const vo = window.vovirido;
const key = (k, o) => document.dispatchEvent(new KeyboardEvent('keydown', Object.assign({ key: k, bubbles: true, cancelable: true }, o || {})));
function typeLabel(text) {
  const field = document.getElementById('segment-label');
  if (field.hidden || document.activeElement !== field) throw new Error('the label field is not open');
  field.value = text;
  field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
}
function press(type, level, time, shift) {
  const p = vo.trackPoint(level, time);
  document.getElementById('tracks').dispatchEvent(new PointerEvent(type, { clientX: p.x, clientY: p.y, pointerId: 1,
      button: 0, buttons: 1, shiftKey: Boolean(shift), bubbles: true, cancelable: true }));
}
function drag(level, from, to, shift) {
  press('pointerdown', level, from, shift);
  press('pointermove', level, (from + to) / 2, shift);
  press('pointermove', level, to, shift);
  press('pointerup', level, to, shift);
}
function finish(result) {
  const pre = document.createElement('pre');
  pre.id = 'result';
  pre.textContent = JSON.stringify(result);
  document.body.appendChild(pre);
}
const later = (ms) => new Promise((done) => setTimeout(done, ms));
function run(test) {
  setTimeout(() => {
    const failed = (failure) => finish({ failure: String(failure && failure.stack || failure) });
    try { Promise.resolve(test()).then(finish, failed); } catch (failure) { failed(failure); }
  }, 50);
}
)js";

// Turns text as --dump-dom writes it back into the text the script set. The entity for "&" comes
// last: a label holding the characters &lt; is dumped as &amp;lt; and must become &lt; again, not
// "<".
std::string unescaped(std::string text) {
  for (const auto& [from, to] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
                                 std::pair{"&nbsp;", "\u00a0"}, std::pair{"&amp;", "&"}}) {
    // The search goes on behind the inserted text, so a character just restored is not read as the
    // start of another entity.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += std::string(to).size())
      text.replace(at, std::string(from).size(), to);
  }
  return text;
}

// A test first writes a page with make_page, then drives a copy of it with run_test and compares
// the returned JSON with the recorded times from sample_times. The page, the copy and the trial
// file lie in one folder per test.
class AnnotationPageInBrowser : public testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running.
    if (replay_test::chromium_path().empty()) GTEST_SKIP() << "Chromium is not installed";
    // The stream is a temporary, so the file is closed at the end of the statement and complete
    // before the page is made from it.
    std::ofstream(trial) << kThreeRunsSvc;
  }
  // With an empty segments_csv the page opens without a segments file. Otherwise the text is
  // written to a file and passed in by its path, as a user would give it.
  void make_page(const std::string& segments_csv = "", MovieSettings settings = {}) {
    settings.annotate = true;
    if (!segments_csv.empty()) {
      std::ofstream(folder / "opened.csv") << segments_csv;
      settings.segments = (folder / "opened.csv").string();
    }
    RunObserver quiet;
    run_movie({{{trial.string()}, settings}, page.string()}, quiet);
  }
  // Runs `test` (a function body returning the result) in the page and gives its result.
  nlohmann::json run_test(const std::string& test) {
    std::string html = replay_test::read_text(page);
    // The last closing tag is taken, so the same characters earlier in the page cannot be mistaken
    // for it. The script then stands at the end of the body, where the elements it looks up
    // already exist.
    const std::size_t end = html.rfind("</body>");
    // The test body becomes an async function, so it may use await. A value it returns and an
    // error it throws both end up in the result element, the error under the key "failure".
    html.insert(end, std::string("<script>\n") + kHarness + "run(async () => {\n" + test + "\n});\n</script>\n");
    // The script goes into a copy, so the page itself stays as run_movie wrote it and sample_times
    // can read it afterwards.
    const std::filesystem::path driven = folder / "driven.html";
    std::ofstream(driven, std::ios::binary) << html;
    // Under a virtual time budget the browser runs its timers without waiting in real time and
    // dumps the page when 5000 ms of that time are used up. A test that has not finished by then
    // leaves no result.
    const BrowserRun browser = replay_test::run_chromium(folder.path(), driven, "",
                                                         {"--dump-dom", "--virtual-time-budget=5000", "--disable-frame-rate-limit",
                                                          "--window-size=900,900"});
    EXPECT_EQ(browser.exit_status, 0) << browser.err;
    // The page's own list of errors must still be hidden and empty, so an error shown there fails
    // a test even if its result looks right.
    EXPECT_THAT(browser.out, testing::HasSubstr("<div id=\"errors\" hidden=\"\"></div>"));
    // Kept as dumped, with its entities, for tests that look at the markup itself.
    dom = browser.out;
    // Not std::regex: it recurses once per character, and a long result overflows the stack.
    const std::string opening = "<pre id=\"result\">";
    const std::size_t begin = browser.out.find(opening);
    // The first closing tag after the opening one is the right one: a "<" within the result is
    // dumped as an entity. If the opening tag is absent, the position stays npos and the one check
    // below covers both cases.
    const std::size_t closing = begin == std::string::npos ? begin : browser.out.find("</pre>", begin);
    if (closing == std::string::npos) {
      ADD_FAILURE() << "the test wrote no result:\n" << browser.err;
      // The failure is already recorded; an empty object lets a caller get as far as its own
      // checks.
      return nlohmann::json::object();
    }
    const std::size_t text = begin + opening.size();
    nlohmann::json result = nlohmann::json::parse(unescaped(browser.out.substr(text, closing - text)));
    // The message holds the script's stack where there is one, which tells a broken script from a
    // wrong result.
    EXPECT_FALSE(result.contains("failure")) << result.value("failure", "");
    return result;
  }
  // The page's samples: their recorded times and pen states, as the page holds them.
  std::vector<double> sample_times() {
    // Read from the page's data and not from the trial file, so that the tests can compare segment
    // times with exactly the numbers the page works with. Samples in the air are included.
    const nlohmann::json data = replay_test::page_data(replay_test::read_text(page));
    const nlohmann::json& own = data["trials"][0]["annotation"];
    return replay_test::decode_numbers(own["t"], own["count"].get<std::size_t>());
  }

  // Must stay ahead of the two paths: members are initialised in the order of their declaration,
  // and both paths are built from the folder.
  TestFolder folder;
  std::filesystem::path trial = folder / "runs.svc";
  std::filesystem::path page = folder / "annotate.html";
  std::string dom;
};

TEST_F(AnnotationPageInBrowser, NextRunAndEnterMakeASegmentOfTheFirstRunWhoseMarkupLabelStaysText) {
  make_page();
  // The label's tags are put together from pieces because the dump also contains this script;
  // written in one piece, they would be found by the last check even if the page had escaped the
  // label correctly. The second N moves on to the second run, and Shift+N then extends the
  // selection.
  const nlohmann::json result = run_test(R"js(
    key('n');
    key('Enter');
    typeLabel('<' + 'b id="bold">a</' + 'b>');  // markup that the script's own text does not hold
    key('n');
    key('N', { shiftKey: true });
    key('Enter');
    typeLabel('bc');
    return { segments: vo.segments(), bold: document.querySelectorAll('b').length };
  )js");
  const std::vector<double> t = sample_times();
  // Three runs of five samples with two samples in the air between them: the runs are samples 0 to
  // 4, 7 to 11 and 14 to 18. The other tests use the same indexes.
  ASSERT_EQ(t.size(), 19u);
  ASSERT_EQ(result["segments"].size(), 2u) << result.dump();
  const nlohmann::json& first = result["segments"][0];
  EXPECT_EQ(first["file"], "runs.svc");
  EXPECT_EQ(first["level"], "segment");
  EXPECT_EQ(first["label"], "<b id=\"bold\">a</b>");
  // Exactly the first run: its first and last samples' times, to the bit.
  EXPECT_EQ(first["start"].get<double>(), t[0]);
  EXPECT_EQ(first["end"].get<double>(), t[4]);
  // Shift+N grew the selection by the third run: from the second run's start to the third's end.
  EXPECT_EQ(result["segments"][1]["start"].get<double>(), t[7]);
  EXPECT_EQ(result["segments"][1]["end"].get<double>(), t[18]);
  // The label, if inserted as markup, would have created a b element.
  EXPECT_EQ(result["bold"], 0);
  // In the dump a label that stayed text has its "<" as an entity, so the tag cannot occur.
  EXPECT_THAT(dom, testing::Not(testing::HasSubstr("<b id=\"bold\">")));
}

TEST_F(AnnotationPageInBrowser, ADragSnapsToSamplesAndWithShiftToTheLifts) {
  make_page();
  // From the gap after the first run (1.055 s) to late in the second run (1.1 s).
  const nlohmann::json result = run_test(R"js(
    drag('segment', 1.055, 1.1, false);
    typeLabel('near');
    vo.loadSegments('file,level,label,start,end\n');
    drag('segment', 1.055, 1.1, true);
    typeLabel('cut');
    return { segments: vo.segments() };
  )js");
  const std::vector<double> t = sample_times();
  ASSERT_EQ(result["segments"].size(), 1u) << result.dump();
  // The Shift drag covers the second run: where its stroke begins and where it ends.
  EXPECT_EQ(result["segments"][0]["label"], "cut");
  // The start moves from 1.055 in the air to 1.07, the end from 1.1 to 1.11, although 1.1 is
  // itself a sample: with Shift a sample within a run is no place to stop.
  EXPECT_EQ(result["segments"][0]["start"].get<double>(), t[7]);
  EXPECT_EQ(result["segments"][0]["end"].get<double>(), t[11]);
}

TEST_F(AnnotationPageInBrowser, AnEdgeDraggedWithShiftSnapsToTheNextLift) {
  make_page("file,level,label,start,end\nruns.svc,segment,a,1,1.04\n");
  // Pressing on the end of a bar takes hold of that edge, so no new segment is made and no label
  // is asked for. The second drag starts from the state that the first one left.
  const nlohmann::json result = run_test(R"js(
    drag('segment', 1.04, 1.1, true);   // the end edge, near the second run's end
    const moved = vo.segments();
    drag('segment', 1.0, 1.015, false);  // the start edge, to the nearest sample
    return { moved: moved, again: vo.segments() };
  )js");
  const std::vector<double> t = sample_times();
  ASSERT_EQ(result["moved"].size(), 1u) << result.dump();
  EXPECT_EQ(result["moved"][0]["start"].get<double>(), t[0]);
  // The end moves past the gap to the end of the second run, 1.11, so the segment now covers two
  // runs.
  EXPECT_EQ(result["moved"][0]["end"].get<double>(), t[11]);
  EXPECT_EQ(result["again"][0]["start"].get<double>(), t[1]);  // 1.015 lies nearer 1.01 than 1.02
  EXPECT_EQ(result["again"][0]["end"].get<double>(), t[11]);
}

TEST_F(AnnotationPageInBrowser, ADragWithoutShiftSnapsToTheNearestSamples) {
  make_page();
  // Both times lie off the samples: 1.0562 is 0.0038 from 1.06 and 0.0062 from 1.05, and 1.0982 is
  // 0.0018 from 1.1. Without Shift a sample in the air may be an edge.
  const nlohmann::json result = run_test(R"js(
    drag('segment', 1.0562, 1.0982, false);
    typeLabel('near');
    return { segments: vo.segments() };
  )js");
  const std::vector<double> t = sample_times();
  ASSERT_EQ(result["segments"].size(), 1u) << result.dump();
  EXPECT_EQ(result["segments"][0]["start"].get<double>(), t[6]);  // 1.06, the in-air sample
  EXPECT_EQ(result["segments"][0]["end"].get<double>(), t[10]);   // 1.1
}

TEST_F(AnnotationPageInBrowser, AClickOnTheInkSelectsItsRun) {
  make_page();
  // This takes the positions of the drawn dots, which leave out the samples in the air. Their
  // indexes therefore differ from those of sample_times: the second run is dots 5 to 9 here and
  // samples 7 to 11 there.
  const nlohmann::json data = replay_test::page_data(replay_test::read_text(page));
  const nlohmann::json& dots = data["trials"][0];
  const std::size_t count = dots["count"];
  ASSERT_EQ(count, 15u) << "the drawn samples: the three runs";
  const std::vector<double> x = replay_test::decode_numbers(dots["x"], count), y = replay_test::decode_numbers(dots["y"], count);
  // The middle of the second run, in the frame's pixels.
  const std::string at = "const frame = [" + std::to_string(x[7]) + ", " + std::to_string(y[7]) + ", " +
                         std::to_string(data["width"].get<int>()) + ", " + std::to_string(data["height"].get<int>()) + "];\n";
  // The dot's position is in pixels of the movie's frame, but the picture may be shown at another
  // size. Dividing by the frame's size and multiplying by the box on the screen gives the point to
  // click.
  const nlohmann::json result = run_test(at + R"js(
    const picture = document.getElementById('picture'), box = picture.getBoundingClientRect();
    picture.dispatchEvent(new MouseEvent('click', { clientX: box.left + frame[0] / frame[2] * box.width,
                                                    clientY: box.top + frame[1] / frame[3] * box.height, bubbles: true }));
    key('Enter');
    typeLabel('b');
    return { segments: vo.segments() };
  )js");
  const std::vector<double> t = sample_times();
  ASSERT_EQ(result["segments"].size(), 1u) << result.dump();
  // One click on one dot selects the whole run, from its first to its last sample.
  EXPECT_EQ(result["segments"][0]["start"].get<double>(), t[7]);
  EXPECT_EQ(result["segments"][0]["end"].get<double>(), t[11]);
}

TEST_F(AnnotationPageInBrowser, UndoAndRedoRestoreTheExactListOverMoreThanAHundredEdits) {
  make_page();
  // The text of the list is kept after each edit, and the text before the first edit is entry 0.
  // The first undo must give the entry before the last, lists[123], and the hundredth lists[24];
  // the first redo then gives lists[25] and the hundredth lists[124]. The brackets move the
  // selection between segments: "[" goes back to the first one, which is deleted, and "]" selects
  // the one that is left for the renames.
  const nlohmann::json result = run_test(R"js(
    const lists = [vo.segmentsCsv()];
    key('n'); key('Enter'); typeLabel('a'); lists.push(vo.segmentsCsv());
    key('n'); key('Enter'); typeLabel('b'); lists.push(vo.segmentsCsv());
    key('F2'); typeLabel('b2'); lists.push(vo.segmentsCsv());
    key('['); key('Delete'); lists.push(vo.segmentsCsv());
    // 120 more: renames of the segment left.
    key(']');
    for (let k = 0; k < 120; k++) { key('F2'); typeLabel('r' + k); lists.push(vo.segmentsCsv()); }
    const back = [];
    for (let k = 0; k < 100; k++) { key('z', { ctrlKey: true }); back.push(vo.segmentsCsv() === lists[lists.length - 2 - k]); }
    const forward = [];
    for (let k = 0; k < 100; k++) { key('z', { ctrlKey: true, shiftKey: true }); forward.push(vo.segmentsCsv() === lists[lists.length - 100 + k]); }
    const further = vo.segmentsCsv();
    key('y', { ctrlKey: true });  // nothing left to redo
    return { back: back.every(Boolean), forward: forward.every(Boolean), last: further === lists[lists.length - 1],
             still: vo.segmentsCsv() === further, edits: lists.length, firstFour: lists.slice(0, 5) };
  )js");
  // The starting text, four edits and 120 renames.
  EXPECT_EQ(result["edits"], 125);
  EXPECT_TRUE(result["back"]);
  EXPECT_TRUE(result["forward"]);
  EXPECT_TRUE(result["last"]);
  // A redo with nothing left to redo must leave the list alone.
  EXPECT_TRUE(result["still"]);
  // The first edits, each as it made the list.
  const nlohmann::json& lists = result["firstFour"];
  EXPECT_THAT(lists[1].get<std::string>(), testing::HasSubstr(",a,"));
  EXPECT_THAT(lists[3].get<std::string>(), testing::HasSubstr(",b2,"));
  EXPECT_THAT(lists[4].get<std::string>(), testing::Not(testing::HasSubstr(",a,")));
}

// Ctrl+S downloads the text as PAGE.segments.csv and the edits are then saved; a dropped file
// is loaded in place of the page's segments or added to them, as the user answers, and one
// that does not read is refused on the page.
TEST_F(AnnotationPageInBrowser, SaveDownloadsTheFileAndADroppedFileIsReplacedOrMerged) {
  make_page("file,level,label,start,end\nruns.svc,segment,a,1,1.04\n");
  // The click on a link is replaced, so a download is noted down and not carried out, and
  // createObjectURL is wrapped to keep the blob, whose text can then be read. The message is
  // cleared before each drop: the loop waits for either the question or a message, and an old
  // message would end it at once. It gives up after 100 turns of 20 ms. The last drop passes no
  // answer, since a refused file asks nothing.
  const nlohmann::json result = run_test(R"js(
    const downloads = [], blobs = [];
    HTMLAnchorElement.prototype.click = function () { downloads.push({ name: this.download, href: this.href }); };
    const objectUrl = URL.createObjectURL;
    URL.createObjectURL = (blob) => { blobs.push(blob); return objectUrl(blob); };
    key('n'); key('Enter'); typeLabel('b');
    const before = { unsaved: vo.unsaved(), shown: document.getElementById('unsaved').textContent };
    key('s', { ctrlKey: true });
    const saved = await blobs[0].text();
    const after = { unsaved: vo.unsaved(), shown: document.getElementById('unsaved').textContent };
    const drop = async (text, answer) => {
      const files = new DataTransfer();
      files.items.add(new File([text], 'other.csv', { type: 'text/csv' }));
      const message = document.getElementById('annotation-message');
      message.textContent = '';
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));
      // The file is read in the background: until the page asks or refuses.
      for (let k = 0; k < 100 && document.getElementById('load-choice').hidden && message.textContent === ''; k++) await later(20);
      const asked = !document.getElementById('load-choice').hidden;
      if (answer) document.getElementById('load-' + answer).click();
      return asked;
    };
    const other = 'file,level,label,start,end\nruns.svc,segment,c,1.14,1.18\n';
    const mergeAsked = await drop(other, 'merge');
    const merged = vo.segments().map((s) => s.label);
    const replaceAsked = await drop(other, 'replace');
    const replaced = vo.segments().map((s) => s.label);
    await drop('file,level,label,start,end\nruns.svc,segment,c,late,1.18\n', null);
    return { name: downloads[0].name, saved: saved, csv: vo.segmentsCsv(), before: before, after: after,
             mergeAsked: mergeAsked, merged: merged, replaceAsked: replaceAsked, replaced: replaced,
             refusal: document.getElementById('annotation-message').textContent, still: vo.segments().map((s) => s.label) };
  )js");
  EXPECT_EQ(result["name"], "driven.segments.csv");  // the page's name: the test's copy of it
  // The opened file had no annotator column. The saved text has one, and its empty cells leave a
  // comma at the end of each row. N passed over the run already covered by "a", so "b" has the
  // second run's times.
  EXPECT_EQ(result["saved"], "file,level,label,start,end,annotator\nruns.svc,segment,a,1,1.04,\nruns.svc,segment,b,1.07,1.11,\n");
  // Making a segment counts as an unsaved edit, and the save clears both the flag and the text
  // shown for it.
  EXPECT_TRUE(result["before"]["unsaved"]);
  EXPECT_THAT(result["before"]["shown"].get<std::string>(), testing::HasSubstr("unsaved edits"));
  EXPECT_FALSE(result["after"]["unsaved"]);
  EXPECT_EQ(result["after"]["shown"], "");
  EXPECT_TRUE(result["mergeAsked"]);
  // Merging keeps the segments of the page and adds those of the file; replacing, checked below,
  // leaves just the file's.
  EXPECT_EQ(result["merged"], nlohmann::json({"a", "b", "c"}));
  EXPECT_TRUE(result["replaceAsked"]);
  EXPECT_EQ(result["replaced"], nlohmann::json({"c"}));
  // The message names the dropped file as well as the place, since the user may have dropped the
  // wrong one.
  EXPECT_THAT(result["refusal"].get<std::string>(), testing::HasSubstr("other.csv, line 2, column start: \"late\" is not a number"));
  // The list is still the one from the replacement, so the refused file changed nothing.
  EXPECT_EQ(result["still"], nlohmann::json({"c"}));
}

// A pressed bar plays its segment and stops at its end; L loops it until pressed again.
TEST_F(AnnotationPageInBrowser, APressedBarPlaysItsSegmentAndStopsAtItsEnd) {
  make_page("file,level,label,start,end\nruns.svc,segment,b,1.07,1.11\n");
  // The press at 1.09 lies in the middle of the bar, away from its edges, and has no move before
  // the release, so it is a click and not a drag. The button shows "Pause" while the movie plays,
  // which is how the script sees the player's state. The wait is bounded at 400 turns, so a player
  // that never stops ends in a failed check and not in a hanging test.
  const nlohmann::json result = run_test(R"js(
    press('pointerdown', 'segment', 1.09);
    press('pointerup', 'segment', 1.09);
    const playing = document.getElementById('play').textContent;
    // Until the player has shown frames enough to reach the segment's end (or gives up).
    for (let k = 0; k < 400 && document.getElementById('play').textContent === 'Pause'; k++) await later(50);
    const stopped = { play: document.getElementById('play').textContent, at: Number(document.getElementById('time').dataset.seconds) };
    key('l');
    await later(300);
    const looping = document.getElementById('play').textContent;
    key('l');
    return { playing: playing, stopped: stopped, looping: looping, after: document.getElementById('play').textContent };
  )js");
  EXPECT_EQ(result["playing"], "Pause");
  EXPECT_EQ(result["stopped"]["play"], "Play");
  // At the movie's moment of the segment's end: 0.11 s into the trial's draw.
  EXPECT_NEAR(result["stopped"]["at"].get<double>(), 0.11, 0.002);
  // The segment is just 0.04 s long, and the script looks 300 ms after L was pressed; the button
  // still shows "Pause" because L repeats the segment.
  EXPECT_EQ(result["looping"], "Pause");
  EXPECT_EQ(result["after"], "Play");
}

// The saved text read by the measures: one row per segment, with the segment's own times.
TEST_F(AnnotationPageInBrowser, TheSavedSegmentsAreMeasuredOneRowPerSegment) {
  make_page();
  // Setting a field's value from a script sends no event, so the input event is sent by hand for
  // the page to notice the name. Each N takes the next run that has no segment yet, so the three
  // labels go to the three runs in order.
  const nlohmann::json result = run_test(R"js(
    document.getElementById('annotator-name').value = 'RA 1';
    document.getElementById('annotator-name').dispatchEvent(new Event('input'));
    for (const label of ['a', 'b', 'c']) { key('n'); key('Enter'); typeLabel(label); }
    return { csv: vo.segmentsCsv(), segments: vo.segments() };
  )js");
  const std::string csv = result["csv"];
  EXPECT_THAT(csv, testing::StartsWith("file,level,label,start,end,annotator\nruns.svc,segment,a,1,1.04,RA 1\n"));
  std::ofstream(folder / "saved.csv") << csv;
  // Per segment, with the saved file read back by the same reader that serves a user's own
  // segments files.
  measures::MeasureRequest request{.per = measures::Per::kSegment,
                                   .groups = {{.files = {trial.string()}}},
                                   .segments = std::make_shared<const SegmentTable>(read_segments_file(folder / "saved.csv"))};
  std::ostringstream table;
  {
    // The block ends the sink before the table's text is taken from the stream.
    measures::CsvTableSink sink(table, false);
    const std::vector<std::string> failures = measures::run_measures(request, sink);
    EXPECT_THAT(failures, testing::IsEmpty());
  }
  CsvTable rows(CsvReader::from_string(table.str()));
  std::size_t n = 0;
  while (rows.next_row()) {
    // Guards the index below: a surplus row ends the test here and is not looked up in the page's
    // list.
    ASSERT_LT(n, result["segments"].size());
    const nlohmann::json& segment = result["segments"][n];
    EXPECT_EQ(rows.field(*rows.column_index("label")).value(), segment["label"].get<std::string>());
    // Both texts are read back as doubles and compared exactly, so the times must survive being
    // saved, read and written once more without losing a bit.
    EXPECT_EQ(std::stod(std::string(rows.field(*rows.column_index("start")).value())), segment["start"].get<double>());
    EXPECT_EQ(std::stod(std::string(rows.field(*rows.column_index("end")).value())), segment["end"].get<double>());
    // Both ends belong to the segment. If the sample at the end time were left out, each run would
    // count 4.
    EXPECT_EQ(rows.field(*rows.column_index("samples")).value(), "5");
    ++n;
  }
  // Without this a table with too few rows, or none, would pass.
  EXPECT_EQ(n, 3u);
}

// A file in the page's own form (quotes, commas and a line break in labels, other columns,
// several trials and levels in order) comes back byte for byte; its times as the commands
// write them.
TEST_F(AnnotationPageInBrowser, ALoadedFileInThePagesOwnFormComesBackByteForByte) {
  MovieSettings settings;
  // The tracks appear in this order, so Alt+Down leads from "word" to "letter".
  settings.levels = {"word", "letter"};
  make_page("", settings);
  // The rows cover what a careless rewrite would lose: doubled quotes, a line break within a
  // label, a column the page does not use itself, and a row for a trial that this page does not
  // show.
  const std::string file =
      "file,level,label,start,end,annotator,note\n"
      "runs.svc,word,\"say \"\"hi\"\", there\",1,1.11,A,\n"
      "runs.svc,letter,\"two\nlines\",1,1.04,A,first\n"
      "runs.svc,letter,b,1.07,1.11,B,\"x,y\"\n"
      "other.svc,letter,z,1e-05,0.001,,\n";
  // A JSON string is also a valid script string, so dump() does the quoting of the file's text.
  // The text is taken before the new segment is made, because that one adds a row.
  const nlohmann::json result = run_test("vo.loadSegments(" + nlohmann::json(file).dump() + ");\n"
                                         "const csv = vo.segmentsCsv();\n"
                                         "key('ArrowDown', { altKey: true }); key('n'); key('Enter'); typeLabel('c');\n"
                                         "const made = vo.segmentsCsv().split('\\n').find((line) => line.includes(',c,'));\n"
                                         "return { csv: csv, levels: vo.levels(), made: made };");
  EXPECT_EQ(result["csv"], file);
  EXPECT_EQ(result["levels"], nlohmann::json({"word", "letter"}));
  // Alt+Down, then N on the letters' track: the free third run, its times as read (1140 ms is
  // 1.1400000000000001 s), no annotator, an empty note.
  const std::vector<double> t = sample_times();
  // The runs at 1 and 1.07 already have letters, so N goes on to the third. Its row has as many
  // cells as the header, which is why it ends in two commas.
  EXPECT_EQ(result["made"], "runs.svc,letter,c," + shortest_text(t[14]) + "," + shortest_text(t[18]) + ",,");
}

// Files in the dialect's other forms read as the commands read them: a byte-order mark, CRLF
// and CR line ends, empty lines, no last line end, text after a closing quote, columns in
// another order and repeated (the last one counts).
TEST_F(AnnotationPageInBrowser, FilesReadInTheDialectsOtherForms) {
  make_page();
  // The byte-order mark stands in a literal of its own: a hexadecimal escape takes in as many hex
  // digits as follow, and the "f" of "file" is one. In the third case the text behind the closing
  // quote joins the cell, which gives "a,b". In the last one the label column occurs twice, and
  // "a" from the second wins over "x".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xEF\xBB\xBF" "file,level,label,start,end\r\nruns.svc,w,a,1,1.04\r\n", "a"},
      {"file,level,label,start,end\rruns.svc,w,a,1,1.04", "a"},
      {"file,level,label,start,end\n\n\nruns.svc,w,\"a,\"b,1,1.04\n", "a,b"},
      {"end,label,start,level,file,label\n1.04,x,1,w,runs.svc,a\n", "a"},
  };
  std::string script = "const texts = [";
  for (const auto& [text, label] : cases) script += nlohmann::json(text).dump() + ",";
  // Each text replaces the list before it, so a result shows the segments of its own file. Label
  // and times are joined into one string, which also reveals columns that were mixed up.
  script += "];\nreturn { labels: texts.map((text) => { vo.loadSegments(text); return vo.segments().map((s) => s.label + '@' + s.start + '-' + s.end).join('|'); }) };";
  const nlohmann::json result = run_test(script);
  ASSERT_EQ(result["labels"].size(), cases.size()) << result.dump();
  for (std::size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(result["labels"][k], cases[k].second + "@1-1.04") << k;
}

// The page reads segments files as the commands read them: the same segments, or a refusal
// naming the same line and column, for random files of quotes, commas, line ends, white space
// and numbers in many spellings.
TEST_F(AnnotationPageInBrowser, ReadsRandomFilesAsTheCommandsReadThem) {
  make_page();
  // A fixed seed gives the same files on each run with the same standard library, so a failure can
  // be repeated.
  std::mt19937 random(37);
  const auto pick = [&](const std::vector<std::string>& words) {
    return words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(random)];
  };
  const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  // These are cells as they stand in the file, quotes included. The cell of four quotes, for
  // example, reads as a single quote character.
  const std::vector<std::string> texts = {"a", "b c", "\"q,\"x", "\"two\nlines\"", "\"\"\"\"", "x\"y", "\"a\"\"b\""};
  // Times that read, by their value, and times that do not.
  const std::vector<std::pair<std::string, double>> good_times = {
      {"1", 1}, {"1.5", 1.5}, {" 2 ", 2}, {".5", 0.5}, {"5.", 5}, {"-1", -1}, {"+3", 3}, {"1e2", 100},
      {"1E-3", 0.001}, {"4.9e-324", 4.9e-324}, {"\"7\"", 7}, {"\t8\t", 8}};
  // Not each of these fails as a number: "1,5" is unquoted, so its comma starts another cell and
  // shifts the ones behind it.
  const std::vector<std::string> bad_times = {"1e400", "inf", "nan", "0x10", "", "1,5", "1.2.3", "2e", "e2", " "};
  // The last choice adds an empty line, which moves the line numbers that a refusal has to name.
  const std::vector<std::string> ends = {"\n", "\r\n", "\r", "\n\n"};
  std::vector<std::string> files;
  for (int k = 0; k < 150; ++k) {
    std::string file = k % 7 == 0 ? "file,label,end,level,start" : "file,level,label,start,end";
    const bool reordered = k % 7 == 0;
    // Just the header gets this column. The rows stay one cell short, and both readers have to
    // cope with that in the same way.
    file += k % 5 == 0 ? ",note" : "";
    file += pick(ends);
    const int rows = std::uniform_int_distribution<int>(1, 4)(random);
    for (int r = 0; r < rows; ++r) {
      std::pair<std::string, double> start = good_times[random() % good_times.size()], end = good_times[random() % good_times.size()];
      // An end before its start is refused, so the two are swapped if need be. Otherwise about
      // half of the rows would be refused for this one reason.
      if (end.second < start.second) std::swap(start, end);
      const std::string start_text = chance(0.95) ? start.first : pick(bad_times);
      // "-5" reads as a number but lies before each start in the list, the smallest being -1. It
      // brings in the refusal for an end before its start.
      const std::string end_text = chance(0.95) ? end.first : chance(0.5) ? pick(bad_times) : "-5";
      const std::string name = chance(0.95) ? pick({"runs.svc", "a.svc", "\"r,s\""}) : "";
      const std::string level = chance(0.95) ? pick(texts) : "";
      const std::string label = chance(0.8) ? pick(texts) : "";
      file += reordered ? name + "," + label + "," + end_text + "," + level + "," + start_text
                        : name + "," + level + "," + label + "," + start_text + "," + end_text;
      // Every third file stops without a line end after its last row.
      file += r == rows - 1 && k % 3 == 0 ? "" : pick(ends);
    }
    files.push_back(file);
  }
  // Each file's segments, sorted, or its refusal's place "line N, column C".
  using Row = std::tuple<std::string, std::string, std::string, double, double>;
  const auto place = [](const std::string& message) {
    std::smatch match;
    // The wording of the messages may differ between the two readers, so just the place is
    // compared. A message without a place is compared whole. The script below uses the same
    // pattern.
    return std::regex_search(message, match, std::regex("line [0-9]+(, column [a-z]+)?")) ? match[0].str() : message;
  };
  const nlohmann::json result = run_test("const files = " + nlohmann::json(files).dump() + R"js(;
    const place = (message) => { const m = /line [0-9]+(, column [a-z]+)?/.exec(message); return m ? m[0] : message; };
    return { read: files.map((file) => {
      try { vo.loadSegments(file); return vo.segments(); } catch (failure) { return place(failure.message); }
    }) };
  )js");
  ASSERT_EQ(result["read"].size(), files.size()) << result.dump();
  int refused = 0;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const nlohmann::json& read = result["read"][k];
    try {
      // Throws SegmentsFileError for a file it refuses. The check then moves to the handler below,
      // where the page's answer must be the same place.
      const SegmentTable table = read_segments(CsvReader::from_string(files[k]), folder.path());
      std::vector<Row> rows, page_rows;
      for (const Segment& segment : table.segments) rows.emplace_back(segment.file, segment.level, segment.label, segment.start, segment.end);
      // Stops at the first such file, since the loop below expects an array of segments.
      ASSERT_TRUE(read.is_array()) << "the page refused what the commands read: " << read << "\n" << files[k];
      for (const nlohmann::json& segment : read)
        page_rows.emplace_back(segment["file"], segment["level"], segment["label"], segment["start"], segment["end"]);
      std::sort(rows.begin(), rows.end());
      std::sort(page_rows.begin(), page_rows.end());
      // Sorting removes the order of the rows from the comparison. The times are still compared as
      // exact doubles.
      EXPECT_EQ(page_rows, rows) << files[k];
    } catch (const SegmentsFileError& error) {
      ++refused;
      // If the page read a file that is refused here, its answer is an array, which does not equal
      // the text, so this case fails too.
      EXPECT_EQ(read, place(error.what())) << files[k];
    }
  }
  // The two bounds keep the test meaningful: if nearly all of the 150 files were refused, or
  // hardly any, one side of the comparison would go untested.
  EXPECT_GT(refused, 20) << "the random files should hold refusals of many kinds";
  EXPECT_LT(refused, 140) << "and files that read";
}

// Times read in any spelling are written as the commands write them (shortest_text).
TEST_F(AnnotationPageInBrowser, TimesAreWrittenAsTheCommandsWriteThem) {
  make_page();
  const std::vector<std::string> spellings = {"0.0001", "1e-05", "123456789", "1234567890123456789012", "1.5e300",
                                              "2051.536", "0.1", "1E2", "-0.0", "4.9e-324", "12345678901234567"};
  std::string csv = "file,level,label,start,end\n";
  // Start and end are the same, so a segment of no length must be accepted.
  for (const std::string& text : spellings) csv += "runs.svc,x,v," + text + "," + text + "\n";
  // Skips the header and takes the fourth cell, the start. Splitting at commas is enough here,
  // since no cell of this file is quoted.
  const nlohmann::json result = run_test("vo.loadSegments(" + nlohmann::json(csv).dump() + ");\n"
                                         "return { starts: vo.segmentsCsv().trim().split('\\n').slice(1).map((line) => line.split(',')[3]) };");
  std::vector<std::string> expected;
  // The expected text comes from the number and not from the spelling: "1E2" and "100" are the
  // same time and must be written alike.
  for (const std::string& text : spellings) expected.push_back(shortest_text(std::strtod(text.c_str(), nullptr)));
  // The page writes these segments in order of time, so the expected texts are sorted by value.
  // Sorted as text, "100" would come before "1e-05".
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return std::strtod(a.c_str(), nullptr) < std::strtod(b.c_str(), nullptr);
  });
  EXPECT_EQ(result["starts"], nlohmann::json(expected));
}

TEST_F(AnnotationPageInBrowser, AReloadAfterThreeEditsShowsTheThreeEdits) {
  make_page("file,level,label,start,end\nruns.svc,segment,old,1.14,1.18\n");
  // The script is part of the page, so it runs again after the reload. The session storage
  // survives a reload and tells the second pass that it is the second, and it carries the text
  // from before. The first pass makes the edits and returns a placeholder, which goes away with
  // the old page.
  const nlohmann::json result = run_test(R"js(
    if (!sessionStorage.getItem('phase')) {
      key('n'); key('Enter'); typeLabel('a');           // a new segment
      key(']'); key('Delete');                         // the old one removed
      key('n'); key('Enter'); typeLabel('b');           // another one
      sessionStorage.setItem('phase', 'reloaded');
      sessionStorage.setItem('before', vo.segmentsCsv());
      location.reload();
      return { reloading: true };
    }
    return { after: vo.segmentsCsv(), before: sessionStorage.getItem('before'), unsaved: vo.unsaved(),
             shown: document.getElementById('unsaved').textContent };
  )js");
  // If the reload did not happen, the dump holds the first pass's placeholder, and the checks
  // below would have nothing to compare.
  ASSERT_TRUE(result.contains("after")) << result.dump();
  EXPECT_EQ(result["after"], result["before"]);
  // Comparing before and after is not enough, as two empty lists would also be equal. This fixes
  // what the three edits must have produced.
  EXPECT_EQ(result["after"], "file,level,label,start,end,annotator\nruns.svc,segment,a,1,1.04,\nruns.svc,segment,b,1.07,1.11,\n");
  // The edits were kept over the reload but not saved to a file, so the page must still warn about
  // them.
  EXPECT_TRUE(result["unsaved"]);
  EXPECT_THAT(result["shown"].get<std::string>(), testing::HasSubstr("unsaved"));
}

// A file that does not read is refused with its line and column; the list stays as it was.
TEST_F(AnnotationPageInBrowser, ABadFileIsRefusedWithItsLineAndColumn) {
  make_page("file,level,label,start,end\nruns.svc,segment,kept,1,1.04\n");
  // Two of the files have a good row before the bad one, so a reader that took over rows as it
  // went would change the list.
  const nlohmann::json result = run_test(R"js(
    const bad = [
      'file,level,label,start\nruns.svc,a,b,1\n',
      'file,level,label,start,end\nruns.svc,a,b,1,1.1\nruns.svc,a,b,one,1.2\n',
      'file,level,label,start,end\nruns.svc,a,b,1,1.1\n\nruns.svc,a,b,1.2,1.1\n',
      'file,level,label,start,end\n,a,b,1,1.1\n',
      'file,level,label,start,end\nruns.svc,a,"two\nlines",1,1.1\nruns.svc,,b,1,1.1\n',
    ];
    const before = vo.segmentsCsv();
    const refusals = bad.map((text) => { try { vo.loadSegments(text); return 'loaded'; } catch (e) { return e.message; } });
    return { refusals: refusals, unchanged: vo.segmentsCsv() === before, count: vo.segments().length };
  )js");
  EXPECT_TRUE(result["unchanged"]);
  EXPECT_EQ(result["count"], 1);
  const std::vector<std::string> expected = {
      "line 1: no column end", "line 3, column start: \"one\" is not a number",
      "line 4, column end: the end 1.1 is before the start 1.2", "line 2, column file: the trial file is missing",
      "line 4, column level: the level is missing"};
  // The loop below indexes both lists, so their sizes have to agree first.
  ASSERT_EQ(result["refusals"].size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_THAT(result["refusals"][k].get<std::string>(), testing::HasSubstr(expected[k])) << k;
}

}  // namespace
}  // namespace vovirido
