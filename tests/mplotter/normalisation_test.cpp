#include <gtest/gtest.h>

#include "plotter/mplotter/movie_plotter.h"

namespace vovirido {
namespace {

Dataset trial(std::initializer_list<std::pair<double, double>> xy) {
  Dataset points;
  double t = 0;
  for (auto [x, y] : xy) points.push_back({x, y, 50, t += 0.1});
  return points;
}

TEST(Normalisation, ScalesAndCentresOneTrial) {
  MoviePlotter plotter({trial({{0, 0}, {100, 50}, {50, 25}})}, "out.mp4");
  EXPECT_EQ(plotter.plot_area_size_pixels(), std::make_pair(130.0, 80.0));
  const Dataset& ds = plotter.datasets()[0];
  ASSERT_EQ(ds.size(), 3u);
  EXPECT_DOUBLE_EQ(ds[0].x, -65);
  EXPECT_DOUBLE_EQ(ds[0].y, -32.5);
  EXPECT_DOUBLE_EQ(ds[1].x, 65);
  EXPECT_DOUBLE_EQ(ds[1].y, 32.5);
  EXPECT_DOUBLE_EQ(ds[2].x, 0);
  EXPECT_DOUBLE_EQ(ds[2].y, 0);
  EXPECT_DOUBLE_EQ(ds[0].t, 0);
}

}  // namespace
}  // namespace vovirido
