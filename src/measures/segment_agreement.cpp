/*
 * Compares two segmentations of the same trials, level by level, and writes a row for each level
 * that both have in a trial. Segments are first sorted by trial and level; then their boundaries
 * are paired within a tolerance, and the trial's sample times are labelled from both sides to give
 * a kappa. Boundaries and times are in seconds, while the tolerance comes in and the mean offset
 * goes out in milliseconds. A trial that throws adds a message to the failures and the next one
 * goes on.
 */
#include "measures/segment_agreement.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "measures/measure_totals.h"
#include "readers/segments_file.h"
#include "readers/trial_samples.h"
#include "signals/trial_signals.h"

namespace vovirido::measures {

// Gives the times ascending and without repeats, as match_boundaries needs. Segments 0 to 1 and 1
// to 2 share a boundary and give 0, 1, 2; only exactly equal times merge.
std::vector<double> segment_boundaries(std::span<const Segment* const> segments) {
  std::vector<double> boundaries;
  boundaries.reserve(2 * segments.size());
  for (const Segment* s : segments) {
    boundaries.push_back(s->start);
    boundaries.push_back(s->end);
  }
  std::sort(boundaries.begin(), boundaries.end());
  boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());
  return boundaries;
}

// Pairs boundaries one to one, both lists ascending. With a = 1.00 and 1.10, b = 1.08 and a
// tolerance of 0.1, the distances are 0.08 and 0.02; the nearer pair takes 1.08, and 1.00 stays
// unmatched.
BoundaryMatch match_boundaries(std::span<const double> a, std::span<const double> b, double tolerance) {
  // Every pair within the tolerance, found in one pass over both, then taken nearest first.
  std::vector<std::tuple<double, std::size_t, std::size_t>> pairs;
  // Moves only forward: a boundary of b too far behind one of a is further still behind the next,
  // so it need not be looked at again.
  std::size_t from = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    while (from < b.size() && b[from] < a[i] && std::abs(clock_step(b[from], a[i])) > tolerance) ++from;
    for (std::size_t j = from; j < b.size(); ++j) {
      const double offset = clock_step(a[i], b[j]);
      // The later boundaries of b are further on, so none of them can be within the tolerance.
      if (offset > tolerance) break;
      if (std::abs(offset) <= tolerance) pairs.emplace_back(std::abs(offset), i, j);
    }
  }
  // Equal distances fall back on the lower index in a, then in b, so the outcome is the same on
  // every run.
  std::sort(pairs.begin(), pairs.end());
  std::vector<bool> a_taken(a.size()), b_taken(b.size());
  BoundaryMatch match;
  // Summed in milliseconds, which clock_step makes whole where it can: their sum is exact.
  double offsets_ms = 0;
  for (const auto& [distance, i, j] : pairs) {
    if (a_taken[i] || b_taken[j]) continue;
    a_taken[i] = b_taken[j] = true;
    ++match.matched;
    // Keeps its sign: positive where b's boundary is the later one, so early and late offsets
    // cancel in the mean.
    offsets_ms += clock_step(a[i], b[j]) * 1000;
  }
  match.mean_offset = match.matched == 0 ? kMissing : offsets_ms / 1000 / static_cast<double>(match.matched);
  return match;
}

namespace {

// The label number of each time (in order): 0 for none, else 1 + the label's number in `names`.
std::vector<std::size_t> sample_labels(std::span<const double> times, std::span<const Segment* const> segments,
                                       std::unordered_map<std::string, std::size_t>& names) {
  std::vector<const Segment*> by_start(segments.begin(), segments.end());
  // Sorts pointers and leaves the segments as they are; being stable, it lets the one given first
  // win among equal starts.
  std::stable_sort(by_start.begin(), by_start.end(), [](const Segment* x, const Segment* y) { return x->start < y->start; });
  std::vector<std::size_t> labels(times.size(), 0);
  std::size_t k = 0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const double t = times[i];
    while (k < by_start.size() && by_start[k]->end < t) ++k;
    // The first segment from k on that holds t (an overlapping one may end before a later start).
    for (std::size_t m = k; m < by_start.size() && by_start[m]->start <= t; ++m) {
      // Both ends belong to a segment, so a time on a shared boundary goes to the earlier one:
      // with 0 to 1 and 1 to 2, time 1 gets the first label.
      if (by_start[m]->end >= t) {
        labels[i] = names.try_emplace(by_start[m]->label, names.size() + 1).first->second;
        break;
      }
    }
  }
  return labels;
}

}  // namespace

// Cohen's kappa over the sample times, where having no label counts as a category of its own. If 8
// of 10 times agree and chance is 0.5, the result is (0.8 - 0.5) / (1 - 0.5) = 0.6.
double label_kappa(std::span<const double> times, std::span<const Segment* const> a, std::span<const Segment* const> b) {
  std::vector<double> sorted(times.begin(), times.end());
  std::sort(sorted.begin(), sorted.end());
  std::unordered_map<std::string, std::size_t> names;
  // Both calls fill the same `names`, so one label has one number on both sides. The counts below
  // are sized from it and must come after both.
  const std::vector<std::size_t> la = sample_labels(sorted, a, names), lb = sample_labels(sorted, b, names);
  if (sorted.empty()) return kMissing;
  std::vector<double> count_a(names.size() + 1), count_b(names.size() + 1);
  double agree = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    ++count_a[la[i]];
    ++count_b[lb[i]];
    if (la[i] == lb[i]) ++agree;
  }
  const double n = static_cast<double>(sorted.size());
  double chance = 0;
  for (std::size_t c = 0; c < count_a.size(); ++c) chance += (count_a[c] / n) * (count_b[c] / n);
  const double observed = agree / n;
  // Chance is 1 when both sides give every time the same single label, and the formula would then
  // divide by zero.
  if (chance >= 1) return observed >= 1 ? 1 : kMissing;
  return (observed - chance) / (1 - chance);
}

namespace {

// The segments of each trial of the run and level, from one file.
using TrialLevels = std::vector<std::map<std::string, std::vector<const Segment*>>>;

// The result points into `table.segments`, so the table must outlive it and stay unchanged. A
// segment that matches no trial, or more than one, is left out with a warning.
TrialLevels by_trial_and_level(const SegmentTable& table, const std::vector<std::string>& trials,
                               const MeasureEvents& events) {
  TrialLevels result(trials.size());
  const SegmentTrialMatcher matcher(trials, table.folder);
  if (events.warning) {
    for (const std::string& warning : table.warnings) events.warning(warning);
  }
  for (const Segment& segment : table.segments) {
    bool ambiguous = false;
    if (const std::optional<std::size_t> trial = matcher.match(segment.file, ambiguous)) {
      result[*trial][segment.level].push_back(&segment);
    } else if (events.warning) {
      events.warning(segment_place(table.source, segment, segment.file) +
                     (ambiguous ? ": more than one trial given has that base name (name it by its path)"
                                : ": it names no trial given"));
    }
  }
  return result;
}

}  // namespace

std::vector<std::string> run_agreement(const MeasureRequest& request, const SegmentTable& a, const SegmentTable& b,
                                       double tolerance_ms, TableSink& sink, const MeasureEvents& events) {
  std::vector<std::string> names{"file", "trial", "level"};
  names.insert(names.end(), std::begin(kAgreementColumns), std::end(kAgreementColumns));
  sink.columns(names);
  std::vector<std::string> trials;
  std::vector<std::size_t> numbers;  // of each trial within its group
  for (const TrialGroup& group : request.groups) {
    for (std::size_t i = 0; i < group.files.size(); ++i) {
      trials.push_back(group.files[i]);
      // Numbers start again in each group: groups of two files and one file give 1, 2, 1.
      numbers.push_back(i + 1);
    }
  }
  const TrialLevels of_a = by_trial_and_level(a, trials, events), of_b = by_trial_and_level(b, trials, events);
  // The levels in the order of A's file, then B's.
  std::vector<std::string> levels = a.levels;
  for (const std::string& level : b.levels) {
    if (std::find(levels.begin(), levels.end(), level) == levels.end()) levels.push_back(level);
  }
  const double tolerance = tolerance_ms / 1000;
  std::vector<std::string> failures;
  for (std::size_t t = 0; t < trials.size(); ++t) {
    std::vector<std::string> warnings;
    try {
      std::vector<double> times;
      bool compared = false;
      for (const std::string& level : levels) {
        const auto in_a = of_a[t].find(level), in_b = of_b[t].find(level);
        // A level missing from either side gives no row, not a row of zeros.
        if (in_a == of_a[t].end() || in_b == of_b[t].end()) continue;
        compared = true;
        // The samples are read at the first shared level, so a trial without one is not read at
        // all; later levels use the times already gathered.
        if (times.empty()) {
          TrialSamples samples = load_trial_samples(trials[t], request.reading);
          for (std::string& warning : samples.warnings) warnings.push_back(std::move(warning));
          for (const RecordedSample& sample : samples.trial.samples) times.push_back(sample.time);
        }
        const std::vector<double> ba = segment_boundaries(in_a->second), bb = segment_boundaries(in_b->second);
        const BoundaryMatch match = match_boundaries(ba, bb, tolerance);
        const double matched = static_cast<double>(match.matched);
        // A is the reference: precision is the share of B's boundaries that matched, recall the
        // share of A's. With 4 in A, 5 in B and 3 matched they are 0.6 and 0.75, and f1 is about
        // 0.67.
        const double precision = bb.empty() ? kMissing : matched / static_cast<double>(bb.size());
        const double recall = ba.empty() ? kMissing : matched / static_cast<double>(ba.size());
        // The test avoids 0 / 0 when nothing matched, and f1 is then 0.
        const double f1 = precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0;
        sink.text(trials[t]);
        sink.number(static_cast<double>(numbers[t]));
        sink.text(level);
        // These values follow the order of kAgreementColumns and must change with it.
        for (double value : {static_cast<double>(ba.size()), static_cast<double>(bb.size()), matched, precision, recall,
                             f1, match.mean_offset * 1000, label_kappa(times, in_a->second, in_b->second)})
          sink.number(value);
        sink.end_row();
      }
      if (!compared) warnings.push_back(trials[t] + ": " + a.source + " and " + b.source + " share no level of this trial");
    } catch (const std::exception& failure) {
      const std::string message = failure.what();
      // The trial's name is put in front only where the message lacks it, so each failure names
      // its trial once or more.
      failures.push_back(message.find(trials[t]) == std::string::npos ? trials[t] + ": " + message : message);
    }
    // Sent after the try block, so warnings gathered before a failure still arrive.
    if (events.warning) {
      for (const std::string& warning : warnings) events.warning(warning);
    }
    if (events.progress) events.progress(t + 1, trials.size());
  }
  return failures;
}

}  // namespace vovirido::measures
