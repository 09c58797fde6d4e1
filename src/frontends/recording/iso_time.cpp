/*
 * Splits a moment into whole seconds and milliseconds, then prints the local calendar time of the
 * seconds with the zone's offset in force at that moment.
 */
#include "frontends/recording/iso_time.h"

#include <cstdio>
#include <ctime>
#include <cstdlib>

namespace vovirido::recording {

std::string iso_8601_local(std::chrono::system_clock::time_point moment) {
  using namespace std::chrono;
  const auto since_epoch = duration_cast<milliseconds>(moment.time_since_epoch());
  auto seconds_part = duration_cast<seconds>(since_epoch);
  auto milliseconds_part = since_epoch - seconds_part;
  // The casts truncate towards zero: 1 ms before the epoch gives 0 s and -1 ms, turned here into
  // -1 s and 999 ms.
  if (milliseconds_part.count() < 0) {  // before 1970: the second below, plus milliseconds
    seconds_part -= seconds(1);
    milliseconds_part += seconds(1);
  }
  const std::time_t whole_seconds = seconds_part.count();
  std::tm local{};
  localtime_r(&whole_seconds, &local);
  // The sign is printed apart from the size: -12600 s is -210 minutes, written "-03:30".
  const long offset_minutes = local.tm_gmtoff / 60;
  const long offset = std::labs(offset_minutes);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(milliseconds_part.count()), offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

}  // namespace vovirido::recording
