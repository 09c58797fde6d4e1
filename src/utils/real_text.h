#pragma once
// The shortest text of a real number that reads back to the same value, laid out the way
// interactive number displays commonly do: plain decimals for magnitudes from 0.0001 up to
// 1e16 (always with a decimal point: 4.5, 0.0001, 123.0), scientific notation outside that
// range with at least two exponent digits (1e-05, 1.5e+16), and inf, -inf, nan.

#include <string>

namespace vovirido {

std::string shortest_real_text(double value);

}  // namespace vovirido
