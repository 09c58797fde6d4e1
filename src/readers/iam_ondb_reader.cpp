// IAM On-Line Handwriting Database sessions: a <WhiteboardCaptureSession> whose <StrokeSet>
// holds one <Stroke> per pen-down run, each of <Point x y time> (time in seconds). Whiteboard
// coordinates: y grows downwards. No pressure is recorded.
#include "readers/reader_support.h"
#include "readers/xml_support.h"

namespace vovirido::readers {

RecordedTrial read_iam_ondb(const std::filesystem::path& path, const ImportOptions& options) {
  const XmlFile xml(path, "WhiteboardCaptureSession");
  RecordedTrial trial{.format = "iam-ondb", .has_pressure = false};
  for_each_child(xml.root(), "StrokeSet", [&](const pugi::xml_node& set) {
    for_each_child(set, "Stroke", [&](const pugi::xml_node& stroke) {
      bool first = true;
      for_each_child(stroke, "Point", [&](const pugi::xml_node& point) {
        const RecordedSample sample{.x = xml_number(xml, point, "x"), .y = xml_number(xml, point, "y"),
                                    .time = xml_number(xml, point, "time")};
        add_run_sample(trial, sample, first);
        first = false;
      });
    });
  });
  if (trial.samples.empty()) {
    fail(xml.source(), "the session holds no points (expected <StrokeSet> holding <Stroke> of <Point x y time>)");
  }
  finish_recording(trial, xml.source(), {.recorded = true, .unit = TimeUnit::kSeconds}, true, options);
  return trial;
}

}  // namespace vovirido::readers
