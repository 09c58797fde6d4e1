#pragma once
// Painting many small marks onto an image on several threads, with the pixels one thread
// painting them in order would give. The image's rows are cut into bands; each band's thread
// paints, in order and unclipped, every mark that can reach its rows (on a copy of the image
// for all but the first band), and keeps only its own rows. Each pixel is then the result of
// the same marks, rasterised the same way, composited in the same order.

#include <cairo.h>

#include <functional>
#include <span>

namespace vovirido {

// Rows [begin, end) in the target's user space (image rows over its device scale).
struct RowSpan {
  double begin = 0;
  double end = 0;
  // Whether a mark whose pixels lie between rows `top` and `bottom` (inclusive, fractional)
  // can touch these rows.
  bool reaches(double top, double bottom) const { return bottom >= begin && top < end; }
};

// Paints with `paint(context, rows)`, which must paint, in their order, every mark that can
// touch `rows` (it may paint others too) and leave the context's state as it found it.
// `mark_rows` holds a row near each mark, to give each band a like share. A target that is not
// a plain image (a vector surface, a transformed or clipped context) or too few marks to gain
// from threads get one call on `cr` with every row.
void paint_in_row_bands(cairo_t* cr, std::span<const double> mark_rows,
                        const std::function<void(cairo_t*, const RowSpan&)>& paint);

}  // namespace vovirido
