#pragma once
// Savitzky-Golay smoothing of order 2: each value becomes the least-squares parabola through
// the window around it, evaluated there. Near the ends the parabola of the first (or last)
// whole window is evaluated at the value's place, as scipy's savgol_filter does in its
// default "interp" mode, so the ends are not pulled towards a mirror image.

#include <cstddef>
#include <span>

namespace vovirido::measures {

// Smooths `values` in place over an odd `window` of samples. Runs shorter than the window
// are smoothed over the longest odd window they hold; runs under 3 samples are left alone.
// The time is linear in the run's length for any window.
void savitzky_golay_smooth(std::span<double> values, std::size_t window);

}  // namespace vovirido::measures
