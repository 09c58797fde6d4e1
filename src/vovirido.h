#pragma once
// The Qt-free library: version, common utilities and the raw trajectory reader.
// (Qt helpers such as screen_size live apart in frontends/uiutils/.)

#include "commonio/trajectory.h"
#include "utils/utils.h"
#include "base/version.h"
