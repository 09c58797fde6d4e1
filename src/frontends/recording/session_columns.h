#pragma once
// The columns a session's trials.csv starts with; the protocol's columns follow, trial_id
// among the first ones and not repeated.

#include <array>
#include <string_view>

namespace vovirido::recording {

inline constexpr std::array<std::string_view, 8> kSessionColumns = {
    "traj_file_name",    // the point file, beside trials.csv
    "trial_id",
    "participant",
    "attempt",           // 1 for a trial's first attempt
    "device",            // "tablet", "mouse", "tablet and mouse", or "none" when nothing was sampled
    "started",           // ISO 8601 with the time zone
    "screen_mm_per_px",  // millimetres per pixel of x and y, from the screen's physical size
    "redone",            // 1 for an attempt that was redone (its file carries its attempt number)
};

}  // namespace vovirido::recording
