// Marks painted in bands of rows on several threads give the pixels one thread gives, on a
// frame drawn at a resolution other than 72 dpi (a surface with a device scale) too.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sched.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/look/cairo_owners.h"
#include "engine/paint/row_bands.h"

namespace vovirido {
namespace {

// Draws one set of overlapping discs on two equal surfaces, once through paint_in_row_bands and
// once directly in a single pass, and requires identical pixel bytes. Both routes use paint_marks,
// which draws the marks that a RowSpan reaches, so only the division into bands can make a
// difference. The comparison runs at three device scales while the marks stay in the same user
// space.
struct Mark {
  double x, y;
};

// Many small overlapping discs over the whole surface, in user space.
std::vector<Mark> scattered_marks(double width, double height) {
  std::vector<Mark> marks;
  for (int i = 0; i < 20'000; ++i) {
    const double a = i * 0.618034;
    marks.push_back({width * (0.5 + 0.45 * std::sin(a * 1.3)), height * (0.5 + 0.45 * std::cos(a * 0.7 + i % 7))});
  }
  return marks;
}

void paint_marks(cairo_t* cr, const std::vector<Mark>& marks, const RowSpan& rows) {
  constexpr double kRadius = 1.5, kReach = kRadius + 2;
  cairo_save(cr);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    // A mark at y = 50 is tested as 46.5 to 53.5, wider than its disc, so antialiased edges are
    // kept. Skipping leaves the order of the rest unchanged, which decides overlaps, and the
    // colours depend on the index in the full list.
    if (!rows.reaches(marks[i].y - kReach, marks[i].y + kReach)) continue;
    cairo_set_source_rgb(cr, (i % 5) / 5.0, (i % 3) / 3.0, 0.5);
    cairo_new_sub_path(cr);
    cairo_arc(cr, marks[i].x, marks[i].y, kRadius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

TEST(RowBands, ScaledSurfaceGetsTheOneThreadPixels) {
  for (const double scale : {1.0, 2.0, 2.5}) {
    SCOPED_TRACE(scale);
    const double width = 300, height = 200;  // user space
    const int pixels_wide = static_cast<int>(std::ceil(width * scale)), pixels_high = static_cast<int>(std::ceil(height * scale));
    const std::vector<Mark> marks = scattered_marks(width, height);
    std::vector<double> rows;
    for (const Mark& m : marks) rows.push_back(m.y);

    const auto surface = [&] {
      CairoSurface made(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels_wide, pixels_high));
      if (scale != 1) cairo_surface_set_device_scale(made.get(), scale, scale);
      CairoContext cr(cairo_create(made.get()));
      cairo_set_source_rgb(cr.get(), 1, 1, 1);
      cairo_paint(cr.get());
      return made;
    };
    const CairoSurface banded = surface(), single = surface();
    // Atomic because bands may call the painter from several threads at once.
    std::atomic<int> calls = 0;
    {
      CairoContext cr(cairo_create(banded.get()));
      paint_in_row_bands(cr.get(), rows, [&](cairo_t* band, const RowSpan& span) {
        ++calls;
        paint_marks(band, marks, span);
      });
    }
    {
      CairoContext cr(cairo_create(single.get()));
      // A span this wide skips no mark, which makes this the reference picture.
      paint_marks(cr.get(), marks, RowSpan{-1e300, 1e300});
    }
    cairo_surface_flush(banded.get());
    cairo_surface_flush(single.get());
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // With a single core available, one band is a legitimate result, so the count is checked only
    // when there are more.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1)
      EXPECT_GT(calls, 1) << "painted in one band";
    const int stride = cairo_image_surface_get_stride(single.get());
    EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(banded.get()), cairo_image_surface_get_data(single.get()),
                          static_cast<std::size_t>(stride) * pixels_high),
              0);
  }
}

}  // namespace
}  // namespace vovirido
