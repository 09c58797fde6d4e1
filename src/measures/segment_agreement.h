#pragma once
// How well two segmentations of the same trials agree (two annotators, or an annotator and an
// automatic cut): per trial and level, their boundaries paired within a tolerance, and
// Cohen's kappa of the labels they give the trial's samples.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "measures/measure_run.h"
#include "measures/measure_table.h"
#include "readers/segment.h"

namespace vovirido::measures {

// The distinct starts and ends of some segments, in order.
std::vector<double> segment_boundaries(std::span<const Segment* const> segments);

struct BoundaryMatch {
  std::size_t matched = 0;
  double mean_offset = 0;  // seconds, of b after a; NaN without a pair
};

// Pairs boundaries of `a` and `b` (each in order) one to one, the nearest first, each pair at
// most `tolerance` seconds apart (on the recording's clock, clock_step).
BoundaryMatch match_boundaries(std::span<const double> a, std::span<const double> b, double tolerance);

// Cohen's kappa of the labels the segments give samples at `times`: each sample takes the
// label of the segment that holds it, or none; 1 when both give every sample one label.
double label_kappa(std::span<const double> times, std::span<const Segment* const> a, std::span<const Segment* const> b);

inline constexpr const char* kAgreementColumns[] = {"boundaries_a", "boundaries_b", "matched",        "precision",
                                                    "recall",       "f1",           "mean_offset_ms", "kappa"};

// Writes the table of agreement of `a` (the reference) and `b` over the request's trials:
// file, trial, level, then kAgreementColumns, a row per trial and level both have. Gives the
// messages of the trials that failed, as run_measures does.
std::vector<std::string> run_agreement(const MeasureRequest& request, const SegmentTable& a, const SegmentTable& b,
                                       double tolerance_ms, TableSink& sink, const MeasureEvents& events = {});

}  // namespace vovirido::measures
