#pragma once

#include <string>
#include <utility>
#include <vector>

#include "simulator/car_description.h"

namespace kelvra::testing {

// The car with the two constants Kelvra does not take from the vehicle file set to Kelvra's: the
// rolling resistance at the editor's start-up 0,015 (with Kelvra's 9,8 m/s²) and the air density
// of the editor's start-up weather, 990 mBar and 20 °C.
simulator::CarDescription KelvraComparableCar(simulator::CarDescription car);

// A vehicules.ini (UTF-8 text, LF) listing one vehicle that loads the road as the car does in
// Kelvra's model: the car's mass, drag, losses, gears, the weight of one of its wheels (uniform
// discs) and its engine's inertia.
std::string MatchingVehicleFile(const simulator::CarDescription& car, const std::string& name);
// The same vehicle's keys and values, as the file holds them.
std::vector<std::pair<std::string, std::string>> MatchingVehicleKeys(
    const simulator::CarDescription& car);

// Full throttle in `gear` from `fromRpm` up to the redline, read `rate` times a second as whole
// engine speeds, each time stamped up to ±jitter seconds off (uniform, from `seed`): run-text
// lines "time;rpm" with the active decimal separator.
std::vector<std::string> SimulatedPullLines(const simulator::CarDescription& car, int gear,
                                            double fromRpm, double rate, double jitter,
                                            unsigned seed);

// Writes a run file at `path` (CR LF lines) of a pull in third from 1500 tr/mn, 20 readings a
// second, no jitter: the pull the window tests compute a curve from. Returns the path.
std::string WriteThirdGearPull(const simulator::CarDescription& car, const std::string& path);

// The engine's true largest power in cv over [fromRpm, toRpm], and where.
struct TruePeak {
  double cv = 0;
  double rpm = 0;
};
TruePeak TruePeakPower(const simulator::CarDescription& car, double fromRpm, double toRpm);

}  // namespace kelvra::testing
