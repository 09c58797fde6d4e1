/*
 * Defines the deleters here, where cairo.h is included, so the header needs only forward
 * declarations.
 */
#include "engine/look/cairo_owners.h"

#include <cairo.h>

namespace vovirido {

void CairoSurfaceDeleter::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
void CairoContextDeleter::operator()(cairo_t* context) const { cairo_destroy(context); }

}  // namespace vovirido
