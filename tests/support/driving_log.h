#pragma once

#include <cstdint>
#include <vector>

#include "simulator/car_description.h"

namespace kelvra::testing {

// One reading of another logger: whole milliseconds, whole engine speed and km/h, throttle in %.
struct DrivingSample {
  std::int64_t timeMs = 0;
  double rpm = 0;
  double speedKmh = 0;
  double throttlePercent = 0;
};

// A stretch of a drive that is a full-throttle pull in one gear: samples first..last.
struct TruePull {
  std::size_t first = 0;
  std::size_t last = 0;
  int gear = 0;
};

struct DrivingLog {
  std::vector<DrivingSample> samples;
  std::vector<TruePull> pulls;
};

// A full-throttle pull of the simulated car's model in `gear` from `fromRpm` to the redline,
// 20 readings a second, between a steady cruise at that engine speed before it and a lift-off
// after it: the pull is samples pulls[0].first..last.
DrivingLog PullAmongCruise(const simulator::CarDescription& car, int gear, double fromRpm);

// About `minutes` of driving read 20 times a second: idling, gentle part-throttle accelerations
// through the gears, cruising, a long part-throttle rise in one gear, full throttle across a
// shift, a slipping clutch, braking to a stop, and three full-throttle pulls of the simulated
// car's model, in 2nd, 3rd and 4th.
DrivingLog OrdinaryDrive(const simulator::CarDescription& car, double minutes = 20);

}  // namespace kelvra::testing
