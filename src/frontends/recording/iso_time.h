#pragma once
// Moments written as ISO 8601 local times with their offset from UTC.

#include <chrono>
#include <string>

namespace vovirido::recording {

// "2027-01-02T00:13:05.123+01:00": the local date and time to the millisecond and the zone's
// offset ("+00:00" for UTC).
std::string iso_8601_local(std::chrono::system_clock::time_point moment);

}  // namespace vovirido::recording
