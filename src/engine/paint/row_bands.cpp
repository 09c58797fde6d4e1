#include "engine/paint/row_bands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "base/usable_cores.h"

namespace vovirido {
namespace {

// Below this many marks a thread's start and the copies cost more than they save.
constexpr std::size_t kMarksWorthThreads = 8'000;
// Cairo's painting shares state between threads, so each band paints more slowly than one
// thread alone; bands on up to eight cores still shorten the wait for a picture.
constexpr unsigned kMostBands = 8;
// Every band but the first paints on a whole copy of the image; their memory stays within this.
constexpr std::size_t kMostCopyBytes = 64u << 20;
constexpr double kEveryRow = std::numeric_limits<double>::infinity();

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Whether painting on `cr` is painting on its image's pixels one for one (or at the image's own
// device scale, the same in both directions), with nothing clipped away and Cairo's defaults:
// then a fresh context on a copy of the same scale paints the same pixels.
bool plain_image_context(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return false;
  double offset_x = 0, offset_y = 0, scale_x = 1, scale_y = 1;
  cairo_surface_get_device_offset(target, &offset_x, &offset_y);
  cairo_surface_get_device_scale(target, &scale_x, &scale_y);
  if (offset_x != 0 || offset_y != 0 || scale_x != scale_y || !(scale_x > 0)) return false;
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  if (matrix.xx != 1 || matrix.yx != 0 || matrix.xy != 0 || matrix.yy != 1 || matrix.x0 != 0 || matrix.y0 != 0)
    return false;
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT ||
      cairo_get_tolerance(cr) != 0.1 || cairo_get_fill_rule(cr) != CAIRO_FILL_RULE_WINDING)
    return false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  return x1 <= 0 && y1 <= 0 && x2 * scale_x >= cairo_image_surface_get_width(target) &&
         y2 * scale_y >= cairo_image_surface_get_height(target);
}

// Band edges (whole image rows, from 0 to `height`) that give each band about as many marks;
// the marks' rows are in user space, `scale` image rows each.
std::vector<int> band_edges(std::span<const double> mark_rows, int height, unsigned bands, double scale) {
  std::vector<std::size_t> counts(static_cast<std::size_t>(height) + 1, 0);
  for (const double row : mark_rows) {
    const double clamped = std::isnan(row) ? 0 : std::clamp(row * scale, 0.0, static_cast<double>(height));
    ++counts[static_cast<std::size_t>(clamped)];
  }
  std::vector<int> edges = {0};
  std::size_t seen = 0;
  for (int row = 0; row + 1 < height && edges.size() < bands; ++row) {
    seen += counts[static_cast<std::size_t>(row)];
    if (seen * bands >= mark_rows.size() * edges.size()) edges.push_back(row + 1);
  }
  edges.push_back(height);
  return edges;
}

void copy_rows(cairo_surface_t* from, cairo_surface_t* to, int begin, int end) {
  const int from_stride = cairo_image_surface_get_stride(from);
  const int to_stride = cairo_image_surface_get_stride(to);
  const std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_width(from)) * 4;
  const unsigned char* source = cairo_image_surface_get_data(from);
  unsigned char* target = cairo_image_surface_get_data(to);
  for (int row = begin; row < end; ++row) {
    std::memcpy(target + static_cast<std::size_t>(row) * to_stride,
                source + static_cast<std::size_t>(row) * from_stride, bytes);
  }
}

// A band painted on a copy of the image, of which only the band's rows are right.
struct BandCopy {
  int begin = 0, end = 0;
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;
  std::exception_ptr error;
};

}  // namespace

void paint_in_row_bands(cairo_t* cr, std::span<const double> mark_rows,
                        const std::function<void(cairo_t*, const RowSpan&)>& paint) {
  if (mark_rows.size() < kMarksWorthThreads || !plain_image_context(cr)) {
    paint(cr, RowSpan{-kEveryRow, kEveryRow});
    return;
  }
  cairo_surface_t* target = cairo_get_target(cr);
  const int width = cairo_image_surface_get_width(target);
  const int height = cairo_image_surface_get_height(target);
  const std::size_t copy_bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(target)) * height;
  const unsigned bands = static_cast<unsigned>(std::min<std::size_t>(
      {usable_cores(), kMostBands, 1 + kMostCopyBytes / std::max<std::size_t>(copy_bytes, 1)}));
  if (bands < 2) {
    paint(cr, RowSpan{-kEveryRow, kEveryRow});
    return;
  }
  double scale = 1, same_scale = 1;
  cairo_surface_get_device_scale(target, &scale, &same_scale);
  const std::vector<int> edges = band_edges(mark_rows, height, bands, scale);
  cairo_surface_flush(target);

  std::vector<BandCopy> copies;
  for (std::size_t band = 1; band + 1 < edges.size(); ++band) {
    BandCopy copy{.begin = edges[band], .end = edges[band + 1]};
    copy.surface.reset(cairo_image_surface_create(cairo_image_surface_get_format(target), width, height));
    if (cairo_surface_status(copy.surface.get()) != CAIRO_STATUS_SUCCESS) {
      // No memory for a copy: one thread paints everything.
      paint(cr, RowSpan{-kEveryRow, kEveryRow});
      return;
    }
    if (scale != 1) cairo_surface_set_device_scale(copy.surface.get(), scale, scale);
    copy_rows(target, copy.surface.get(), copy.begin, copy.end);
    cairo_surface_mark_dirty(copy.surface.get());
    copies.push_back(std::move(copy));
  }
  // Spans in user space, as the marks' rows are.
  const auto paint_copy = [&paint, scale](BandCopy& copy) {
    try {
      const std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(copy.surface.get()));
      // The last band reaches past the image, as the first does above it.
      const double end = copy.end == cairo_image_surface_get_height(copy.surface.get()) ? kEveryRow : copy.end / scale;
      paint(context.get(), RowSpan{copy.begin / scale, end});
      cairo_surface_flush(copy.surface.get());
    } catch (...) {
      copy.error = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  std::size_t started = 0;  // copies painted on threads of their own; the rest are painted here
  try {
    for (; started < copies.size(); ++started) threads.emplace_back(paint_copy, std::ref(copies[started]));
  } catch (const std::system_error&) {
  }
  std::exception_ptr error;
  try {
    // The first band is painted in place; what it paints on later bands' rows is replaced below.
    paint(cr, RowSpan{-kEveryRow, edges[1] / scale});
    for (std::size_t i = started; i < copies.size(); ++i) paint_copy(copies[i]);
  } catch (...) {
    error = std::current_exception();
  }
  for (std::thread& thread : threads) thread.join();
  if (error) std::rethrow_exception(error);
  cairo_surface_flush(target);
  for (BandCopy& copy : copies) {
    if (copy.error) std::rethrow_exception(copy.error);
    copy_rows(copy.surface.get(), target, copy.begin, copy.end);
  }
  cairo_surface_mark_dirty(target);
}

}  // namespace vovirido
