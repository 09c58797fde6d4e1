#pragma once
// Where a backdrop image lies on a picture: the affine map from the image's pixels to the
// canvas' pixels, for every picture that draws it (the scene, the replay page).

#include <array>

#include "engine/paint/scene.h"

namespace vovirido {

// Placed in engine positions, then onto the canvas, where rows grow downward: {xx, yx, xy, yy,
// x0, y0}, as cairo_matrix_init and a canvas' transform() take them.
std::array<double, 6> backdrop_matrix(const PlotGeometry& geometry, const ImagePlacement& placement);

}  // namespace vovirido
