// The names in an overlay's legend: the titles where they tell the trials apart, else the files.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/paint/overlay_picture.h"
#include "engine/prepare/prepared_trials.h"

namespace vovirido {
namespace {

struct LegendCase {
  std::string name;
  std::vector<std::string> sources;  // empty: a trial from a point list
  std::optional<std::vector<std::string>> titles;
  std::vector<std::string> names;
};

void PrintTo(const LegendCase& c, std::ostream* out) { *out << c.name; }

class LegendNameTest : public testing::TestWithParam<LegendCase> {};

TEST_P(LegendNameTest, NamesEachTrialApart) {
  PreparedTrials trials;
  for (const std::string& source : GetParam().sources) trials.trials.push_back(PreparedTrial{.source = source});
  MovieSettings settings;
  settings.titles = GetParam().titles;
  std::vector<std::string> names;
  for (int k = 0; k < static_cast<int>(trials.trials.size()); ++k) names.push_back(legend_name(trials, settings, k));
  EXPECT_EQ(names, GetParam().names);
}

using Names = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Cases, LegendNameTest,
    testing::Values(
        LegendCase{"DistinctTitles", {"p/a.csv", "p/b.csv"}, Names{"Trial #1", "Trial #2"}, {"Trial #1", "Trial #2"}},
        // Device files without a trials.csv: the default format gives every trial the same title.
        LegendCase{"SharedTitles", {"p/a.svc", "p/b.svc"}, Names{"Trial #NA", "Trial #NA"}, {"a.svc", "b.svc"}},
        LegendCase{"OnlyTheSharedOnes",
                   {"p/a.csv", "p/b.csv", "p/c.csv"},
                   Names{"Trial #NA", "Trial #7", "Trial #NA"},
                   {"a.csv", "Trial #7", "c.csv"}},
        LegendCase{"SameFileNames", {"p1/a.csv", "p2/a.csv"}, Names{"Trial #NA", "Trial #NA"}, {"p1/a.csv", "p2/a.csv"}},
        LegendCase{"PointListsKeepTheirTitles", {"", ""}, Names{"Trial #NA", "Trial #NA"}, {"Trial #NA", "Trial #NA"}},
        LegendCase{"NoTitles", {"p/a.csv", ""}, std::nullopt, {"a.csv", "Trial 2"}}),
    [](const testing::TestParamInfo<LegendCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vovirido
