#pragma once
// The common utilities, in one include.

#include "utils/csv_format.h"
#include "utils/is_collection.h"
#include "utils/message_pattern.h"
#include "utils/parameter_parsers.h"
#include "utils/platform.h"
#include "utils/progress_bar.h"
#include "utils/real_text.h"
#include "utils/split_list_at.h"
