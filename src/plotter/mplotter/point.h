#pragma once
// The engine's units name the pen sample by this header; the type lives with the readers.
#include "readers/point.h"
