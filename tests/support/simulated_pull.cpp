/*
 * Builds the data that lets a simulated car be compared with Kelvra's own computation.
 * KelvraComparableCar aligns the two constants Kelvra does not read from the vehicle file, and
 * MatchingVehicleKeys and MatchingVehicleFile write the rest of the car as vehicle keys.
 * SimulatedPullLines drives a VehicleModel through a full-throttle pull and formats its readings
 * as run lines. TruePeakPower scans the engine's torque for the power the computation should find.
 */
#include "support/simulated_pull.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>

#include "common/number_text.h"
#include "simulator/vehicle_model.h"

namespace kelvra::testing {

namespace {

// The editor's start-up texts that no vehicle key replaces.
constexpr double kRollingFriction = 0.015;
constexpr double kPressureMbar = 990;
constexpr double kTemperatureC = 20;
constexpr double kKelvraGravity = 9.8;
constexpr double kSimulatorGravity = 9.81;

// Up to ten significant digits with trailing zeros dropped, so 1150 gives "1150".
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

simulator::CarDescription KelvraComparableCar(simulator::CarDescription car) {
  // Scales the friction so the simulator's 9,81 m/s² yields the same force as 0,015 does at
  // Kelvra's 9,8: 0,015 × 9,8 / 9,81 ≈ 0,014985.
  car.rollingCoefficient = kRollingFriction * kKelvraGravity / kSimulatorGravity;
  // The temperature enters in kelvin as °C + 273, so 20 °C counts as 293.
  car.airDensity = kPressureMbar * 2.9 * 0.12027904738994467 / (kTemperatureC + 273);
  return car;
}

std::vector<std::pair<std::string, std::string>> MatchingVehicleKeys(
    const simulator::CarDescription& car) {
  // Each wheel a uniform disc: the four together are 2 m_w r².
  const double wheelMass = car.wheelsInertia / (2 * car.wheelRadiusM * car.wheelRadiusM);
  std::vector<std::pair<std::string, std::string>> keys;
  for (std::size_t g = 0; g < car.gearSpeedsPer1000.size(); ++g)
    keys.emplace_back("v" + std::to_string(g + 1) + "e", Number(car.gearSpeedsPer1000[g]));
  keys.emplace_back("masse", Number(car.massKg));
  keys.emplace_back("masseeqpt", "0");
  keys.emplace_back("SCX", Number(car.dragAreaM2));
  keys.emplace_back("PT", Number(car.transmissionLossPercent));
  keys.emplace_back("inertieR", Number(wheelMass));
  keys.emplace_back("inertieT", Number(car.engineInertia));
  keys.emplace_back("cylindree", Number(car.displacementCm3));
  return keys;
}

std::string MatchingVehicleFile(const simulator::CarDescription& car, const std::string& name) {
  std::string file = "[liste]\n" + name + "=" + name + "\n[" + name + "]\n";
  for (const auto& [key, value] : MatchingVehicleKeys(car))
    file += key + "=" + value + "\n";
  return file;
}

std::vector<std::string> SimulatedPullLines(const simulator::CarDescription& car, int gear,
                                            double fromRpm, double rate, double jitter,
                                            unsigned seed) {
  simulator::VehicleModel model(car);
  model.StartPull(gear, fromRpm);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> offset(-jitter, jitter);
  std::vector<std::string> lines;
  const double period = 1 / rate;
  // The first reading is the starting state, and each later one first advances the model by one
  // period; the first reading where the pull is over ends the loop and is not written.
  for (int i = 0; model.Pulling(); ++i) {
    if (i > 0)
      model.Advance(period);
    if (!model.Pulling())
      break;
    // Clamped at 0 so that jitter never stamps a reading before the start, then rounded to the
    // millisecond: at 20 a second the fourth reading is stamped 0,15 s.
    const double stamp = std::max(0.0, i * period + (jitter > 0 ? offset(random) : 0));
    lines.push_back(FormatGeneral(std::round(stamp * 1000) / 1000) + ";" +
                    FormatInteger(static_cast<std::int64_t>(model.Rpm())));
  }
  return lines;
}

TruePeak TruePeakPower(const simulator::CarDescription& car, double fromRpm, double toRpm) {
  TruePeak peak;
  for (double rpm = fromRpm; rpm <= toRpm; rpm += 1) {
    // Torque times angular speed (rpm × 2π / 60) gives watts, × 0,001 gives kilowatts, and the
    // last factor turns kilowatts into cv.
    const double cv = simulator::TorqueAt(car, rpm) * rpm * 2 * std::numbers::pi / 60 * 0.001 *
                      1.3596193065941535;
    // The strict comparison keeps the lowest engine speed among equal peaks; an empty range
    // returns cv 0 at rpm 0.
    if (cv > peak.cv)
      peak = {cv, rpm};
  }
  return peak;
}

std::string WriteThirdGearPull(const simulator::CarDescription& car, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : SimulatedPullLines(car, 3, 1500, 20, 0, 1))
    out << line << "\r\n";
  return path;
}

}  // namespace kelvra::testing
