#include "engine/page/annotation_content.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "base/engine_errors.h"
#include "readers/segments_file.h"

namespace vovirido {
namespace {

// The name a segments file gives each trial: its base name, or where two trials share one,
// its path as given.
std::vector<std::string> trial_names(const PreparedTrials& trials) {
  std::map<std::string, int> uses;
  const auto base = [](const std::string& source) { return std::filesystem::path(source).filename().string(); };
  for (const PreparedTrial& trial : trials.trials) ++uses[base(trial.source)];
  std::vector<std::string> names;
  for (const PreparedTrial& trial : trials.trials)
    names.push_back(uses[base(trial.source)] > 1 ? trial.source : base(trial.source));
  return names;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MoviePlotterError("Cannot read the segments file \"" + path + "\".");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void add_annotation(ReplayPage& page, const PreparedTrials& trials, const MovieSettings& settings) {
  ReplayAnnotation annotation;
  annotation.cuts = measures::kSegmentationNames[static_cast<int>(settings.measuring.segment)];
  annotation.levels = settings.levels;
  if (settings.segments) {
    try {
      const SegmentTable table = read_segments_file(*settings.segments, settings.levels);
      annotation.levels = table.levels;
    } catch (const MoviePlotterError&) {
      throw;
    } catch (const std::runtime_error& failure) {
      throw MoviePlotterError(failure.what());
    }
    annotation.segments_csv = file_text(*settings.segments);
    annotation.segments_name = std::filesystem::path(*settings.segments).filename().string();
  }
  page.annotation = std::move(annotation);
  const std::vector<std::string> names = trial_names(trials);
  for (std::size_t i = 0; i < trials.trials.size() && i < page.trials.size(); ++i) {
    const PreparedTrial& prepared = trials.trials[i];
    if (!prepared.annotation) continue;
    page.trials[i].annotation = ReplayTrialAnnotation{.file = names[i],
                                                      .start = prepared.placement.start,
                                                      .times = prepared.annotation->times,
                                                      .on_surface = prepared.annotation->on_surface,
                                                      .cuts = prepared.annotation->cuts};
  }
}

}  // namespace vovirido
