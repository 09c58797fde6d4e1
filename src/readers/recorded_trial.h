#pragma once
// What every recording format becomes: the samples of one trial, each with its pen state.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "readers/segment.h"

namespace vovirido {

// One pen sample: position, pressure, time in seconds, and whether the pen touched the
// surface (false: hovering in the air).
struct RecordedSample {
  double x = 0;
  double y = 0;
  double pressure = 0;
  double time = 0;
  bool on_surface = true;
  friend bool operator==(const RecordedSample&, const RecordedSample&) = default;
};

// Where the pen went out of the tablet's range or back, as a device tells it.
enum class RangeEvent : std::uint8_t {
  kNone = 0,
  kEnters = 1,  // the pen came into range at this sample
  kLeaves = 2,  // the pen left the range after this sample
};

// What some formats record beside position and pressure, one value per sample where a
// channel is kept, and empty where the format records none: a recording without them pays
// nothing for them. NaN: the channel has no value at that sample.
struct SampleChannels {
  std::vector<double> height;    // of the pen above the surface, in the device's units (ioHub z, UCI Z, InkML Z)
  std::vector<double> azimuth;   // of the pen, as recorded (SVC)
  std::vector<double> altitude;  // of the pen, as recorded (SVC)
  std::vector<RangeEvent> range;  // the device's range events
  friend bool operator==(const SampleChannels&, const SampleChannels&) = default;
};

struct RecordedTrial {
  std::string format;  // the format's name, as --format takes it
  std::vector<RecordedSample> samples;
  bool has_pressure = true;  // false: the format records none, every pressure is 0
  // Ranges [first, end) of samples that record no pressure although others do (an InkML trace
  // without a force channel): they are ink all the same.
  std::vector<std::pair<std::size_t, std::size_t>> without_pressure;
  std::vector<std::string> warnings;  // what the reader guessed, each naming the file
  bool times_in_seconds = true;       // false: the recorded times were read in ms or us
  // The first line of the file whose time is earlier than the sample's before it; 0: none, or
  // the format's samples have no lines of their own.
  std::size_t time_back_line = 0;
  // The recording's own segments (a UNIPEN file's .SEGMENT lines), their levels top first.
  std::vector<Segment> segments;
  std::vector<std::string> segment_levels;
  SampleChannels channels;  // empty channels: not recorded

  std::size_t samples_on_surface() const;
  std::size_t samples_in_air() const;
  // Whether the pen's height or its range is recorded: the hover of its in-air samples is known.
  bool records_hover() const { return !channels.height.empty() || !channels.range.empty(); }
};

// A recording that cannot be read: the message names the file, the line (or the XML element
// and its line:column) and what was expected.
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vovirido
