#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "power/curve_computation.h"
#include "run_files.h"

namespace kelvra::power {
namespace {

// A car whose wheels and engine turn as physics says, described in SI units.
struct Car {
  double massKg = 1320;
  double wheelKg = 17;          // one wheel, a uniform disc
  double wheelRadiusM = 0.29;   // cancels out, but the forces below go through it
  double engineInertia = 0.21;  // kg·m², engine and gearbox at the crankshaft
  double loss = 0.15;           // transmission
  double airDensity = 1.2;      // kg/m³
  double dragArea = 0.5;        // SCx, m²
  double rollingFriction = 0.015;
  double gravity = 9.8;
};

// The engine's full-throttle torque, N·m: a broad hump whose power peaks near 5000 tr/mn.
double TrueTorque(double rpm) {
  const double x = (rpm - 3500) / 4200;
  return 230 * (1 - x * x);
}
double TrueCv(double rpm) {
  return TrueTorque(rpm) * rpm * 2 * std::numbers::pi / 60 * 1e-3 * kCvPerKw;
}

// The car's acceleration (m/s²) at road speed v in a gear whose engine turns k rad/s per m/s,
// from the forces: the engine's torque less what spins up its own inertia goes through the
// transmission; the driving force at the tyres' contact is what the wheels' hub torque leaves
// once it has spun up the wheels; the car's mass takes what drag and rolling leave of it. Solved
// for a, which appears on both sides.
double Acceleration(const Car& car, double k, double v) {
  const double rpm = k * v * 60 / (2 * std::numbers::pi);
  const double r = car.wheelRadiusM;
  const double wheelsInertia = 4 * 0.5 * car.wheelKg * r * r;
  // Hub torque: (1 - loss) (T - I k a) × k r; contact force: hub / r - wheelsInertia a / r².
  const double forceAtZero = (1 - car.loss) * TrueTorque(rpm) * k;
  const double forcePerA = (1 - car.loss) * car.engineInertia * k * k + wheelsInertia / (r * r);
  const double resistance =
      0.5 * car.airDensity * car.dragArea * v * v + car.massKg * car.gravity * car.rollingFriction;
  return (forceAtZero - resistance) / (car.massKg + forcePerA);
}

// A full-throttle pull from fromRpm to 5500 tr/mn read as whole engine speeds 20 times a second,
// integrated by the classical Runge-Kutta scheme in steps of 0,2 ms.
std::vector<std::string> Pull(const Car& car, double speedPer1000, double fromRpm) {
  const double k = 2 * std::numbers::pi / 60 * 1000 / (speedPer1000 / 3.6);
  const double dt = 0.0002;
  const int stepsPerReading = 250;
  std::vector<double> rpms;
  double v = fromRpm * 2 * std::numbers::pi / 60 / k;
  for (int step = 0;; ++step) {
    const double rpm = k * v * 60 / (2 * std::numbers::pi);
    if (rpm >= 5500)
      break;
    if (step % stepsPerReading == 0)
      rpms.push_back(std::trunc(rpm));
    const double k1 = Acceleration(car, k, v);
    const double k2 = Acceleration(car, k, v + dt / 2 * k1);
    const double k3 = Acceleration(car, k, v + dt / 2 * k2);
    const double k4 = Acceleration(car, k, v + dt * k3);
    v += dt / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
  }
  return test::RunLines(rpms, 0.05);
}

// The vehicle as the vehicle editor would describe the car.
PowerInputs Inputs(const Car& car, double speedPer1000, RotatingTerms rotating) {
  PowerInputs inputs;
  inputs.speedPer1000 = static_cast<float>(speedPer1000);
  inputs.smoothing = 12;
  vehicle::DerivedConstants& c = inputs.load.constants;
  const double perKmh = 1 / 3.6;
  c.aeroCoefficient =
      static_cast<float>(0.5 * car.airDensity * car.dragArea * perKmh * perKmh * perKmh);
  c.rollingCoefficient =
      static_cast<float>(car.massKg * car.gravity * car.rollingFriction * perKmh);
  c.inertiaCoefficient = static_cast<float>(car.massKg * perKmh * perKmh);
  c.transmissionLoss = static_cast<float>(car.loss);
  inputs.load.tyreCircumference = static_cast<float>(2 * std::numbers::pi * car.wheelRadiusM);
  inputs.load.wheelMass = static_cast<float>(car.wheelKg);
  inputs.load.rotatingInertia = static_cast<float>(car.engineInertia);
  inputs.load.rotating = rotating;
  return inputs;
}

struct Recovered {
  CurvePeaks peaks;
  float maxPower10 = 0;
  double truePeakCv = 0;
  double truePeakRpm = 0;
  std::size_t lines = 0;
};

Recovered Recover(const Car& car, double speedPer1000, double fromRpm, RotatingTerms rotating) {
  const std::vector<std::string> lines = Pull(car, speedPer1000, fromRpm);
  test::RunFiles files;
  PowerWorkspace workspace;
  const AddOutcome outcome = AddCurve(workspace, CurveRequest::FromRunFile(files.Write(lines)),
                                      Inputs(car, speedPer1000, rotating));
  EXPECT_EQ(outcome.status, AddOutcome::Status::kAdded) << outcome.message;
  Recovered r{workspace.curves.peaks, workspace.curves.maxPower10, 0, 0, lines.size()};
  for (double rpm = workspace.curves.r0; rpm <= workspace.curves.rfin; rpm += 1) {
    if (TrueCv(rpm) > r.truePeakCv)
      r.truePeakCv = TrueCv(rpm), r.truePeakRpm = rpm;
  }
  return r;
}

// One car pulled in gears from a short first to a long fifth: the rotating parts weigh hundreds
// of kilograms in the short gears and almost nothing in the long ones, and "Puissance max" is the
// engine's own in every one.
TEST(CurveRecoveryTest, PeakPowerWithinHalfAPercentInEveryGear) {
  const Car car;
  const struct {
    double speedPer1000;  // km/h at 1000 tr/mn
    double fromRpm;
  } gears[] = {{8, 1500}, {12, 1500}, {20, 1500}, {30, 1500}, {40, 2000}};
  for (const auto& gear : gears) {
    const Recovered r = Recover(car, gear.speedPer1000, gear.fromRpm, RotatingTerms::kFullWeight);
    const double error = r.peaks.power10 * 0.1 / r.truePeakCv - 1;
    EXPECT_NEAR(error, 0, 0.005) << gear.speedPer1000
                                 << " km/h per 1000 tr/mn: " << r.peaks.power10 * 0.1
                                 << " cv against " << r.truePeakCv;
    EXPECT_NEAR(r.peaks.rpmAtMaxPower, r.truePeakRpm, 250) << gear.speedPer1000;
    RecordProperty("peak_error_percent_" + std::to_string(static_cast<int>(gear.speedPer1000)),
                   std::to_string(100 * error));
  }
}

// The first form of the computation, kept for comparing with curves stored by earlier versions,
// reads low, the more so the shorter the gear.
TEST(CurveRecoveryTest, FirstFormReadsLowInTheShortGears) {
  const Car car;
  double previous = -1;
  for (double speedPer1000 : {8.0, 12.0, 20.0, 30.0}) {
    const Recovered r = Recover(car, speedPer1000, 1500, RotatingTerms::kFirstForm);
    const double error = r.peaks.power10 * 0.1 / r.truePeakCv - 1;
    EXPECT_LT(error, -0.01) << speedPer1000;
    EXPECT_GT(error, previous) << speedPer1000;
    previous = error;
  }
}

// Beyond the peak: the torques and the chart's scale from a pull in a middle gear.
TEST(CurveRecoveryTest, TorquesAndScaleMatchTheEngine) {
  const Car car;
  const Recovered r = Recover(car, 20, 1500, RotatingTerms::kFullWeight);
  ASSERT_GT(r.lines, 100u);
  // The chart's scale is the largest single sample: with the smooth rate, close to the truth.
  EXPECT_NEAR(r.maxPower10, r.truePeakCv * 10, r.truePeakCv * 10 * 0.01);
  // The torques against the engine's own: at the peak power's engine speed, and at its largest
  // (230 N·m at 3500 tr/mn).
  EXPECT_NEAR(r.peaks.torqueAtMaxPower10 * 0.1, TrueTorque(r.peaks.rpmAtMaxPower),
              TrueTorque(r.peaks.rpmAtMaxPower) * 0.005);
  EXPECT_NEAR(r.peaks.torque10 * 0.1, TrueTorque(3500), TrueTorque(3500) * 0.005);
  EXPECT_NEAR(r.peaks.rpmAtMaxTorque, 3500, 250);
}

}  // namespace
}  // namespace kelvra::power
