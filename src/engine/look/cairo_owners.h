#pragma once
// Owners of the Cairo objects every stage of the engine that draws holds: a surface is
// destroyed, a context released, on every path.

#include <memory>

// Cairo's handle types, declared here so the header does not pull in cairo.h.
using cairo_surface_t = struct _cairo_surface;
using cairo_t = struct _cairo;

namespace vovirido {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const;
};
struct CairoContextDeleter {
  void operator()(cairo_t* context) const;
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoContext = std::unique_ptr<cairo_t, CairoContextDeleter>;

}  // namespace vovirido
