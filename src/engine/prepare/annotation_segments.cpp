/*
 * Gathers what an annotation page starts from, by one of two paths. With a segments file, the
 * table read from it gives the levels, segments that match no single trial add warnings, and the
 * file's text is passed on as it stands. Without one, the segments held by the recordings are
 * written out as rows of the same form. The trials' names are worked out first on both paths, from
 * the sources alone.
 */
#include "engine/prepare/annotation_segments.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "base/engine_errors.h"
#include "base/number_text.h"
#include "readers/segments_file.h"

namespace vovirido {
namespace {

std::vector<std::string> trial_names(const std::vector<std::string>& sources) {
  const auto base = [](const std::string& source) { return std::filesystem::path(source).filename().string(); };
  std::map<std::string, int> uses;
  for (const std::string& source : sources) ++uses[base(source)];
  std::vector<std::string> names;
  // a/x.csv and b/x.csv share a base name and keep their paths, while c/y.csv becomes y.csv. The
  // same path given twice keeps its path both times, so those two names stay equal.
  for (const std::string& source : sources) names.push_back(uses[base(source)] > 1 ? source : base(source));
  return names;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MoviePlotterError("Cannot read the segments file \"" + path + "\".");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A cell as the commands write one: quoted only when it holds a comma, a quote or a line end.
std::string csv_cell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // A quote inside the cell is doubled: a"b becomes "a""b".
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

void add_level(std::vector<std::string>& levels, const std::string& level) {
  if (std::find(levels.begin(), levels.end(), level) == levels.end()) levels.push_back(level);
}

}  // namespace

AnnotationSegments annotation_segments(const MovieSettings& settings, const std::vector<std::string>& sources,
                                       const std::vector<const RecordedTrial*>& recordings) {
  AnnotationSegments segments{.levels = settings.levels, .trial_names = trial_names(sources)};
  if (settings.segments) {
    SegmentTable table;
    try {
      table = read_segments_file(*settings.segments, settings.levels);
    } catch (const MoviePlotterError&) {
      // Passed on as it is; other runtime errors become a MoviePlotterError with the same text.
      throw;
    } catch (const std::runtime_error& failure) {
      throw MoviePlotterError(failure.what());
    }
    segments.levels = table.levels;
    segments.warnings = table.warnings;
    const SegmentTrialMatcher matcher(sources, table.folder);
    for (const Segment& segment : table.segments) {
      bool ambiguous = false;
      if (matcher.match(segment.file, ambiguous)) continue;
      segments.warnings.push_back(segment_place(table.source, segment, segment.file) +
                                  (ambiguous ? ": more than one trial given has that base name (name it by its path)"
                                             : ": it names no trial given (the page keeps it, and saves it)"));
    }
    // The text is read from the file again and not rebuilt from the table, so rows that match no
    // trial stay in it.
    segments.csv = file_text(*settings.segments);
    segments.name = std::filesystem::path(*settings.segments).filename().string();
    return segments;
  }
  // The trials' own segments, as a segments file of them would hold them.
  std::string rows;
  for (std::size_t i = 0; i < recordings.size() && i < sources.size(); ++i) {
    if (!recordings[i]) continue;
    for (const std::string& level : recordings[i]->segment_levels) add_level(segments.levels, level);
    for (const Segment& segment : recordings[i]->segments) {
      // A segment's level may be missing from the recording's own list; it then joins at the end,
      // so its rows still have a level to belong to.
      add_level(segments.levels, segment.level);
      rows += csv_cell(segments.trial_names[i]) + ',' + csv_cell(segment.level) + ',' + csv_cell(segment.label) + ',' +
              shortest_text(segment.start) + ',' + shortest_text(segment.end) + '\n';
    }
  }
  // The header is written only above rows, since an empty text means that there are no segments.
  if (!rows.empty()) segments.csv = "file,level,label,start,end\n" + rows;
  return segments;
}

}  // namespace vovirido
