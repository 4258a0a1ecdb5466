#include "app/simulated_car.h"

#include <numbers>

#include "simulator/vehicle_model.h"

namespace kelvra::app {

namespace {

constexpr double kTyreFriction = 0.015;
constexpr double kKelvraGravity = 9.8;
constexpr double kSimulatorGravity = 9.81;
constexpr double kCvPerKw = 1.3596193065941535;
// A standing start is over well within this; a car that is not at 100 km/h by then never gets
// there.
constexpr double kLongestSprintS = 120;

double Circumference(int rim, int aspect, int width) {
  // As the vehicle editor computes it: the sidewalls in cm from whole numbers.
  const double sidewalls = (2 * aspect * width) * 0.001;
  return (rim * 2.54 + sidewalls) * std::numbers::pi * 0.01;
}

}  // namespace

simulator::CarDescription SimulatedCar() {
  simulator::CarDescription car = simulator::DefaultCar();
  car.rollingCoefficient = kTyreFriction * kKelvraGravity / kSimulatorGravity;
  car.airDensity =
      kSimulatedPressureMbar * 2.9 * 0.12027904738994467 / (kSimulatedTemperatureC + 273);
  car.wheelRadiusM = Circumference(kSimulatedRimInch, kSimulatedAspect, kSimulatedWidthMm) /
                     (2 * std::numbers::pi);
  // Four uniform discs of ½ m r².
  car.wheelsInertia = 4 * 0.5 * kSimulatedWheelKg * car.wheelRadiusM * car.wheelRadiusM;
  return car;
}

double WheelMassKg(const simulator::CarDescription& car) {
  return car.wheelsInertia / (2 * car.wheelRadiusM * car.wheelRadiusM);
}

CarFigures FiguresOf(const simulator::CarDescription& car) {
  CarFigures figures;
  for (double rpm = car.idleRpm; rpm <= car.redlineRpm; rpm += 1) {
    const double torque = simulator::TorqueAt(car, rpm);
    const double cv = torque * rpm * 2 * std::numbers::pi / 60 * 0.001 * kCvPerKw;
    if (cv > figures.peakPowerCv) {
      figures.peakPowerCv = cv;
      figures.peakPowerRpm = rpm;
    }
    if (torque > figures.peakTorqueNm) {
      figures.peakTorqueNm = torque;
      figures.peakTorqueRpm = rpm;
    }
  }
  simulator::VehicleModel model(car);
  model.StartStandingStart();
  for (double t = 0; t < kLongestSprintS && model.Sprinting(); t += 0.1) {
    model.Advance(0.1);
    if ((figures.zeroTo100s = model.SprintTimeTo(100)))
      break;
  }
  return figures;
}

}  // namespace kelvra::app
