#include "measures/measure_table.h"

#include <algorithm>

#include "base/usable_cores.h"

#include "measures/hover_measures.h"
#include "measures/measure_columns.h"
#include "measures/part_rows_on_threads.h"
#include "measures/spiral_measures.h"
#include "measures/trial_measures.h"

namespace vovirido::measures {
namespace {

void write_file_cell(TableSink& sink, const TrialLabels& labels) {
  if (labels.file.empty()) {
    sink.missing_text();  // a trial from no file
  } else {
    sink.text(labels.file);
  }
}

void write_label_cells(TableSink& sink, const TrialLabels& labels) {
  for (const std::optional<std::string>& label : labels.labels) {
    if (label) {
      sink.text(*label);
    } else {
      sink.missing_text();
    }
  }
}

void write_labels(TableSink& sink, const TrialLabels& labels) {
  write_file_cell(sink, labels);
  sink.number(static_cast<double>(labels.trial));
  write_label_cells(sink, labels);
}

// A row per sample of some signals (a trial's, or a part of them after `strokes_before` strokes).
void write_sample_rows_of(TableSink& sink, const TrialLabels& labels, const TrialSignals& s, std::size_t strokes_before) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    write_labels(sink, labels);
    sink.numbers(column_values(kSampleColumns, SampleAt{s, i, strokes_before}));
    sink.end_row();
  }
}

// Formatting a part's rows outruns handing them over up to about this many threads.
constexpr unsigned kMostSampleRowThreads = 8;

// kStrokeColumns's start and end lead a stroke's row, among the segment columns.
constexpr std::size_t kStrokeSpan = 2;
static_assert(kStrokeMeasureNames[0] == "start" && kStrokeMeasureNames[1] == "end");

}  // namespace

void write_segment_labels(TableSink& sink, const TrialLabels& labels, std::string_view level, std::string_view label,
                          double start, double end) {
  write_file_cell(sink, labels);
  sink.text(level);
  sink.text(label);
  sink.exact_number(start);
  sink.exact_number(end);
  sink.number(static_cast<double>(labels.trial));
  write_label_cells(sink, labels);
}

std::string to_string(Per per) {
  switch (per) {
    case Per::kTrial: return "trial";
    case Per::kStroke: return "stroke";
    case Per::kSample: return "sample";
    case Per::kSegment: return "segment";
  }
  return {};
}

std::optional<Per> parse_per(std::string_view text) {
  for (Per per : {Per::kTrial, Per::kStroke, Per::kSample, Per::kSegment}) {
    if (text == to_string(per)) return per;
  }
  return std::nullopt;
}

std::vector<std::string> table_columns(Per per, const std::vector<std::string>& label_columns, bool spiral,
                                       bool hover) {
  std::vector<std::string> names{"file"};
  if (per == Per::kStroke || per == Per::kSegment) names.assign(std::begin(kSegmentColumnNames), std::end(kSegmentColumnNames));
  names.emplace_back("trial");
  names.insert(names.end(), label_columns.begin(), label_columns.end());
  switch (per) {
    case Per::kTrial:
      names.insert(names.end(), kTrialMeasureNames.begin(), kTrialMeasureNames.end());
      if (spiral) names.insert(names.end(), kSpiralMeasureNames.begin(), kSpiralMeasureNames.end());
      break;
    case Per::kStroke:
      names.insert(names.end(), {"stroke", "kind"});
      names.insert(names.end(), kStrokeMeasureNames.begin() + kStrokeSpan, kStrokeMeasureNames.end());
      break;
    case Per::kSegment:
      names.emplace_back("parent");
      names.insert(names.end(), kTrialMeasureNames.begin(), kTrialMeasureNames.end());
      names.emplace_back("pause_before");
      break;
    case Per::kSample:
      for (const MeasureColumn<SampleAt>& column : kSampleColumns) names.emplace_back(column.name);
      break;
  }
  if (hover && per != Per::kSample) names.insert(names.end(), kHoverMeasureNames.begin(), kHoverMeasureNames.end());
  return names;
}

void write_trial_row(TableSink& sink, const TrialLabels& labels, std::span<const double> measures,
                     std::span<const double> hover) {
  write_labels(sink, labels);
  for (double value : measures) sink.number(value);
  for (double value : hover) sink.number(value);
  sink.end_row();
}

void write_trial_rows(TableSink& sink, Per per, const TrialLabels& labels, const TrialSignals& s,
                      const MeasureSettings& settings, const TrialHover* hover) {
  if (per == Per::kTrial) {
    write_labels(sink, labels);
    for (double value : measure_trial(s, settings)) sink.number(value);
    if (settings.spiral()) {
      for (double value : measure_spiral(s)) sink.number(value);
    }
    if (hover) {
      for (double value : measure_hover(*hover, 0, s.size())) sink.number(value);
    }
    sink.end_row();
  } else if (per == Per::kStroke) {
    for (std::size_t k = 0; k < s.strokes.size(); ++k) {
      const StrokeMeasures measures = measure_stroke(s, s.strokes[k]);
      const std::string number = std::to_string(k + 1);
      write_segment_labels(sink, labels, "stroke", number, measures[0], measures[1]);
      sink.number(static_cast<double>(k + 1));
      sink.text(stroke_kind(s.strokes[k]));
      for (std::size_t i = kStrokeSpan; i < measures.size(); ++i) sink.number(measures[i]);
      if (hover) {
        for (double value : measure_hover(*hover, s.strokes[k].begin, s.strokes[k].end)) sink.number(value);
      }
      sink.end_row();
    }
  } else if (per == Per::kSample) {
    write_sample_rows_of(sink, labels, s, 0);
  }
}

void write_sample_rows(TableSink& sink, const TrialLabels& labels, std::span<const RecordedSample> samples,
                       bool has_pressure, const MeasureSettings& settings, std::size_t window,
                       const StopRequested& stop, unsigned threads) {
  const WritePartRows write_rows = [&labels](TableSink& rows, const TrialSignals& part, std::size_t strokes_before) {
    write_sample_rows_of(rows, labels, part, strokes_before);
  };
  if (threads == 0) threads = std::min(usable_cores(), kMostSampleRowThreads);
  if (write_part_rows_on_threads(sink, samples, has_pressure, settings, window, threads, stop, write_rows)) return;
  std::size_t strokes_before = 0;
  for_each_signal_part(samples, has_pressure, settings, window, [&](const TrialSignals& part, std::size_t) {
    stop_if_requested(stop);
    write_rows(sink, part, strokes_before);
    strokes_before += part.strokes.size();
  });
}

}  // namespace vovirido::measures
