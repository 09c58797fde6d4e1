/*
 * Compares a recording's pressures with the one drawn in full ink and words a warning when the ink
 * would come out faint or full everywhere. ink_pressure_advice judges one trial;
 * summarised_warnings then folds the warnings of several trials with the same kind of advice into
 * one. The two are joined by text: a warning counts as advice when it equals an
 * InkPressureAdvice::text, so it has to arrive there unchanged.
 */
#include "readers/ink_pressure_advice.h"

#include <algorithm>

#include "base/number_text.h"

namespace vovirido {

std::optional<InkPressureAdvice> ink_pressure_advice(const std::string& path, const TrialPoints& points,
                                                     bool has_pressure, double full_ink_pressure) {
  // The negated comparison turns away a NaN full-ink pressure as well as zero and negative ones.
  if (!has_pressure || points.empty() || !(full_ink_pressure > 0)) return std::nullopt;
  double largest = points.front().z, smallest = points.front().z;
  for (const Point& p : points) largest = std::max(largest, p.z), smallest = std::min(smallest, p.z);
  const std::string black = shortest_text(full_ink_pressure);
  // Pressures far below the one drawn in full ink leave the writing nearly invisible, as a
  // recording of pressures from 0 to 1 is at the usual 100.
  if (largest > 0 && largest < full_ink_pressure / 10) {
    // With full ink at 100, a largest pressure of 1 gets this advice and one of exactly 10 does
    // not. Pressures that are all 0 get none, as 0 is no value to suggest.
    return InkPressureAdvice{InkPressureAdvice::Kind::kFaint, path, largest, full_ink_pressure,
                             path + ": its largest pressure is " + shortest_text(largest) +
                                 ", below a tenth of --black-pressure " + black + ", so its ink is faint; --black-pressure " +
                                 shortest_text(largest) + " draws it in full"};
  }
  // Every pressure at or beyond full ink, some beyond: each dot is full ink and the pressure
  // the recording holds shows nowhere (a constant full-ink pressure hides nothing).
  if (smallest >= full_ink_pressure && largest > full_ink_pressure) {
    // With full ink at 100, pressures from 120 to 300 lead to the suggestion 300; a single sample
    // at 99 rules this advice out.
    return InkPressureAdvice{InkPressureAdvice::Kind::kSaturated, path, largest, full_ink_pressure,
                             path + ": all its pressures reach --black-pressure " + black + " (from " +
                                 shortest_text(smallest) + " to " + shortest_text(largest) +
                                 "), so its ink is full everywhere and shows no pressure; --black-pressure " +
                                 shortest_text(largest) + " shades it"};
  }
  return std::nullopt;
}

namespace {

// Needs at least one trial, since the iterators found are dereferenced at once. The full-ink
// pressure quoted is the strongest trial's, so the wording relies on all of them sharing it.
std::string summary(const std::vector<const InkPressureAdvice*>& trials) {
  // The largest pressure of them all: no trial goes beyond full ink, the strongest reaches it.
  const auto strongest = *std::max_element(trials.begin(), trials.end(), [](const auto* a, const auto* b) {
    return a->largest < b->largest;
  });
  const auto weakest = *std::min_element(trials.begin(), trials.end(), [](const auto* a, const auto* b) {
    return a->largest < b->largest;
  });
  const std::string count = std::to_string(trials.size());
  const std::string black = shortest_text(strongest->full_ink_pressure);
  const std::string value = shortest_text(strongest->largest);
  if (strongest->kind == InkPressureAdvice::Kind::kFaint) {
    return count + " trials have their largest pressures below a tenth of --black-pressure " + black + " (from " +
           shortest_text(weakest->largest) + " in " + weakest->path + " to " + value + " in " + strongest->path +
           "), so their ink is faint; --black-pressure " + value + " draws them all, none beyond full ink";
  }
  return count + " trials have all their pressures at --black-pressure " + black + " or beyond (up to " + value +
         " in " + strongest->path + "), so their ink is full everywhere and shows no pressure; --black-pressure " +
         value + " shades them all";
}

}  // namespace

std::vector<std::string> summarised_warnings(std::vector<std::string> warnings,
                                             const std::vector<InkPressureAdvice>& advice) {
  for (const auto kind : {InkPressureAdvice::Kind::kFaint, InkPressureAdvice::Kind::kSaturated}) {
    // Pointers into `advice`, which stays unchanged for the whole call.
    std::vector<const InkPressureAdvice*> trials;
    for (const InkPressureAdvice& a : advice)
      if (a.kind == kind) trials.push_back(&a);
    if (trials.size() < 2) continue;
    std::vector<std::string> kept;
    bool placed = false;
    for (std::string& warning : warnings) {
      const bool theirs = std::any_of(trials.begin(), trials.end(), [&](const auto* a) { return a->text == warning; });
      if (!theirs) {
        // Moving is fine here: the comparison with the advice texts is done, and `warnings` is
        // replaced after the loop.
        kept.push_back(std::move(warning));
      } else if (!placed) {
        // Later warnings of this kind are dropped. If none of the texts is in `warnings`, no
        // summary is added.
        kept.push_back(summary(trials));
        placed = true;
      }
    }
    warnings = std::move(kept);
  }
  return warnings;
}

}  // namespace vovirido
