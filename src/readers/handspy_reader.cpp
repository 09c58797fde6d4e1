// HandSpy protocols (Livescribe pens): a <protocol> whose <strokes> elements each hold the
// <stroke> points of one pen-down run, with X, Y and Time (ms) as attributes or child
// elements. Page coordinates: y grows downwards. No pressure is recorded.
#include "readers/reader_support.h"
#include "readers/xml_support.h"

namespace vovirido::readers {

RecordedTrial read_handspy(const std::filesystem::path& path, const ImportOptions& options) {
  const XmlFile xml(path, "protocol");
  RecordedTrial trial{.format = "handspy", .has_pressure = false};
  for_each_child(xml.root(), "strokes", [&](const pugi::xml_node& run) {
    bool first = true;
    for_each_child(run, "stroke", [&](const pugi::xml_node& point) {
      // An empty <stroke/> stands for a run without points, as empty protocols write it.
      if (point.first_attribute().empty() && point.first_child().empty()) return;
      const RecordedSample sample{.x = xml_number(xml, point, "X"), .y = xml_number(xml, point, "Y"),
                                  .time = xml_number(xml, point, "Time")};
      add_run_sample(trial, sample, first);
      first = false;
    });
  });
  if (trial.samples.empty()) {
    fail(xml.source(), "the protocol holds no points (expected <strokes> holding <stroke X=\"..\" Y=\"..\" Time=\"..\"/>)");
  }
  finish_recording(trial, xml.source(), {.recorded = true, .unit = TimeUnit::kMilliseconds}, true, options);
  return trial;
}

}  // namespace vovirido::readers
