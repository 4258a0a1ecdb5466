#include "support/driving_log.h"

#include <cmath>

#include "simulator/vehicle_model.h"

namespace kelvra::testing {

namespace {

constexpr std::int64_t kStepMs = 50;

// Appends readings as the driver and the car go, the pulls from the model, the rest by hand.
class Drive {
 public:
  explicit Drive(const simulator::CarDescription& car) : car_(car) {}

  double Kmh(int gear, double rpm) const {
    return car_.gearSpeedsPer1000[static_cast<std::size_t>(gear - 1)] * rpm / 1000;
  }

  void Add(double rpm, double kmh, double throttle) {
    log.samples.push_back({timeMs_, std::trunc(rpm), std::trunc(kmh), std::round(throttle)});
    timeMs_ += kStepMs;
    rpm_ = rpm;
    kmh_ = kmh;
  }

  // Engine speed and road speed going linearly to their ends over `seconds`.
  void Ramp(double toRpm, double toKmh, double seconds, double throttle) {
    const double fromRpm = rpm_, fromKmh = kmh_;
    const int steps = static_cast<int>(seconds * 1000 / kStepMs);
    for (int i = 1; i <= steps; ++i) {
      const double f = static_cast<double>(i) / steps;
      Add(fromRpm + (toRpm - fromRpm) * f, fromKmh + (toKmh - fromKmh) * f, throttle);
    }
  }

  void Idle(double seconds) { Ramp(car_.idleRpm, 0, seconds, 0); }

  // A steady speed in a gear, the engine speed wandering a little as on a real road.
  void Cruise(int gear, double rpm, double seconds, double throttle) {
    Ramp(rpm, Kmh(gear, rpm), 1.5, throttle);
    const int steps = static_cast<int>(seconds * 1000 / kStepMs);
    for (int i = 0; i < steps; ++i) {
      const double wander = 1 + 0.01 * std::sin(i * 0.013) + 0.002 * std::sin(i * 0.9);
      Add(rpm * wander, Kmh(gear, rpm * wander), throttle + 3 * std::sin(i * 0.05));
    }
  }

  // Part throttle from the current speed up to toRpm in the gear, at `rpmPerS`.
  void Accelerate(int gear, double toRpm, double rpmPerS, double throttle) {
    const double seconds = std::abs(toRpm - rpm_) / rpmPerS;
    Ramp(toRpm, Kmh(gear, toRpm), seconds, throttle);
  }

  // The clutch pressed, the next gear engaged: the road speed stays, the engine falls to it.
  void Shift(int toGear, double seconds = 0.7) {
    const double rpm = kmh_ / car_.gearSpeedsPer1000[static_cast<std::size_t>(toGear - 1)] * 1000;
    Ramp(rpm, kmh_, seconds, 0);
  }

  // The model's full-throttle pull from a steady cruise at fromRpm, then the lift-off.
  void Pull(int gear, double fromRpm) {
    Cruise(gear, fromRpm, 8, 20);
    Ramp(fromRpm, Kmh(gear, fromRpm), 1, 20);
    simulator::VehicleModel model(car_);
    model.StartPull(gear, fromRpm);
    TruePull pull{log.samples.size(), 0, gear};
    for (int i = 0; model.Pulling(); ++i) {
      if (i > 0)
        model.Advance(kStepMs * 0.001);
      if (!model.Pulling())
        break;
      Add(model.Rpm(), model.SpeedKmh(), 100);
    }
    pull.last = log.samples.size() - 1;
    log.pulls.push_back(pull);
    // Lift-off: the engine falls back in the same gear, the car slows a little.
    Ramp(rpm_ * 0.6, kmh_ * 0.6, 4, 0);
  }

  // Full throttle with the clutch slipping: the engine races, the car barely gains speed; then
  // the clutch grips again.
  void Slip(int gear, double riseRpm, double seconds) {
    Ramp(rpm_ + riseRpm, kmh_ + 4, seconds, 100);
    Ramp(kmh_ / car_.gearSpeedsPer1000[static_cast<std::size_t>(gear - 1)] * 1000, kmh_, 0.5, 30);
  }

  double Minutes() const { return static_cast<double>(timeMs_) / 60000; }

  DrivingLog log;

 private:
  const simulator::CarDescription& car_;
  std::int64_t timeMs_ = 0;
  double rpm_ = 0;
  double kmh_ = 0;
};

}  // namespace

DrivingLog PullAmongCruise(const simulator::CarDescription& car, int gear, double fromRpm) {
  Drive drive(car);
  drive.Add(car.idleRpm, 0, 0);
  drive.Pull(gear, fromRpm);
  drive.Cruise(gear, fromRpm, 5, 15);
  return std::move(drive.log);
}

DrivingLog OrdinaryDrive(const simulator::CarDescription& car, double minutes) {
  Drive drive(car);
  drive.Add(car.idleRpm, 0, 0);
  drive.Idle(20);
  // Away through the gears at part throttle, shifting at 2800 tr/mn.
  drive.Ramp(1400, drive.Kmh(1, 1400), 3, 25);
  drive.Accelerate(1, 2800, 500, 35);
  for (int gear = 2; gear <= 4; ++gear) {
    drive.Shift(gear);
    drive.Accelerate(gear, 2800, 300, 30);
  }
  drive.Shift(5);
  drive.Cruise(5, 2200, 90, 18);
  // Slowing into town, then a long part-throttle rise in third: 2200 tr/mn but half throttle.
  drive.Shift(4);
  drive.Accelerate(4, 1500, 200, 0);
  drive.Shift(3, 1);
  drive.Accelerate(3, 1500, 200, 0);
  drive.Accelerate(3, 3700, 250, 45);
  drive.Shift(4);
  drive.Cruise(4, 2500, 60, 20);
  drive.Pull(3, 1800);
  drive.Shift(4);
  drive.Cruise(4, 2300, 100, 18);
  // Full throttle across a shift: no gear gains 1500 tr/mn.
  drive.Shift(3);
  drive.Accelerate(3, 4300, 700, 100);
  drive.Shift(4, 0.4);
  drive.Accelerate(4, 4500, 600, 100);
  drive.Shift(5);
  drive.Cruise(5, 2600, 120, 22);
  // Braking to a stop.
  drive.Accelerate(5, 1200, 300, 0);
  drive.Ramp(car.idleRpm, 0, 12, 0);
  drive.Idle(40);
  drive.Ramp(1400, drive.Kmh(1, 1400), 2, 20);
  drive.Accelerate(1, 2600, 400, 30);
  drive.Shift(2);
  // A slipping clutch at full throttle.
  drive.Slip(2, 2300, 3);
  drive.Accelerate(2, 2600, 300, 30);
  drive.Pull(2, 2000);
  drive.Shift(3);
  drive.Cruise(3, 2400, 80, 20);
  drive.Shift(4);
  drive.Accelerate(4, 2000, 200, 20);
  drive.Pull(4, 2000);
  drive.Shift(5);
  while (drive.Minutes() < minutes)
    drive.Cruise(5, 2400, 30, 20);
  return std::move(drive.log);
}

}  // namespace kelvra::testing
