/*
 * Checks the coast-down fit against a simulated car whose drag area and rolling coefficient are
 * known. A closed-form solution of the coast-down equation first shows that the simulated car
 * coasts as the physics says. Runs drawn from SimulatedCoast then go through FitCoastDown, and
 * MeasuredValues turns each fit into a drag area and a rolling coefficient. Each is compared with
 * the car's own value as a relative error. With wind and a slope, an outward run and a return run
 * are fitted apart and then combined by AverageOppositeRuns. Each test prints its errors before
 * checking them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "coast_runs.h"
#include "roadload/coast_fit.h"
#include "simulator/vehicle_model.h"

namespace kelvra::roadload {
namespace {

using simulator::CarDescription;

// The coast-down in closed form, an independent check of the simulated car: with u = v + w the
// air speed, m_eff·du/dt = −(A + c·u²) where A = m·g·(Crr·cos θ + sin θ), c = ½·ρ·SCx, so
//   u(t) = √(A/c) · tan(atan(u0·√(c/A)) − √(A·c)·t / m_eff).
double ClosedFormKmh(const CarDescription& car, bool returnRun, double startKmh, double t) {
  // On the return run the slope and the wind both act with the opposite sign, so one factor flips
  // both.
  const double direction = returnRun ? -1 : 1;
  // The slope in percent is rise over run, so the angle is its arctangent: 0,5 % gives about 0.005
  // rad.
  const double angle = std::atan(direction * car.coastSlopePercent / 100);
  const double a = car.massKg * 9.81 * (car.rollingCoefficient * std::cos(angle) + std::sin(angle));
  const double c = 0.5 * car.airDensity * car.dragAreaM2;
  // The wheels' rotational inertia counts as an extra mass of inertia / r², the same sum
  // CoastVehicleOfCar gives.
  const double mass = car.massKg + car.wheelsInertia / (car.wheelRadiusM * car.wheelRadiusM);
  const double wind = direction * car.coastWindMs;
  // The formula runs in air speed in m/s: 125 km/h against a 3 m/s wind gives u0 = 34.72 + 3 =
  // 37.72 m/s.
  const double u0 = startKmh / 3.6 + wind;
  const double u =
      std::sqrt(a / c) * std::tan(std::atan(u0 * std::sqrt(c / a)) - std::sqrt(a * c) * t / mass);
  // The wind is taken off again, which turns the air speed back into the ground speed the car
  // reports.
  return (u - wind) * 3.6;
}

// A car with a 3 m/s wind and a 0,5 % slope, used where one run alone must not be enough.
CarDescription WindyCar() {
  CarDescription car = simulator::DefaultCar();
  car.coastWindMs = 3;
  car.coastSlopePercent = 0.5;
  return car;
}

TEST(CoastDown, SimulatedCarCoastsAsTheClosedFormSays) {
  // Four cases: still and windy car, each outward and back, checked every second for a minute to
  // within 0.01 km/h.
  for (const CarDescription& car : {simulator::DefaultCar(), WindyCar()}) {
    for (bool returnRun : {false, true}) {
      // A new model for each case, so that each coast starts from 125 km/h with no state from the
      // case before.
      simulator::VehicleModel model(car);
      model.StartCoast(125, returnRun);
      for (int second = 1; second <= 60; ++second) {
        model.Advance(1);
        ASSERT_NEAR(model.SpeedKmh(), ClosedFormKmh(car, returnRun, 125, second), 0.01)
            << "after " << second << " s, wind " << car.coastWindMs << ", return " << returnRun;
      }
    }
  }
}

// Relative errors: 0.02 means the fitted value is 2 % above the car's.
struct Errors {
  double dragArea = 0;  // relative
  double rolling = 0;   // relative
};

Errors ErrorsOf(const RoadLoadFit& fit, const CarDescription& car) {
  const MeasuredRoadLoad measured = MeasuredValues(fit, testing::CoastVehicleOfCar(car));
  return {measured.dragAreaM2.value / car.dragAreaM2 - 1,
          measured.rolling.value / car.rollingCoefficient - 1};
}

TEST(CoastDown, OneRunOnAFlatRoadInStillAirGivesTheCarsDragAndRolling) {
  const CarDescription car = simulator::DefaultCar();
  const RoadLoadFit fit = FitCoastDown(testing::SimulatedCoast(car, false),
                                       testing::CoastVehicleOfCar(car).effectiveMassKg);
  const Errors errors = ErrorsOf(fit, car);
  std::printf("still air, one run: SCx %+.2f %%, rolling %+.2f %%, rms %.2f km/h\n",
              100 * errors.dragArea, 100 * errors.rolling, fit.rmsResidualKmh);
  // Drag area must come within 3 %, rolling within 10 %.
  EXPECT_LT(std::abs(errors.dragArea), 0.03);
  EXPECT_LT(std::abs(errors.rolling), 0.10);
  // The uncertainties say how far the values may be off, and the truth lies within a few of them.
  const MeasuredRoadLoad measured = MeasuredValues(fit, testing::CoastVehicleOfCar(car));
  EXPECT_GT(measured.dragAreaM2.uncertainty, 0);
  // The 0.002 m² term keeps the bound from collapsing when the stated uncertainty is very small.
  EXPECT_LT(std::abs(measured.dragAreaM2.value - car.dragAreaM2),
            4 * measured.dragAreaM2.uncertainty + 0.002);
  // The fit also recovers the speed the coast started from, to within 1 km/h.
  EXPECT_NEAR(fit.startKmh, 125, 1);
}

TEST(CoastDown, OppositeRunsInWindAndOnASlopeAverageToTheCarsDragAndRolling) {
  const CarDescription car = WindyCar();
  const double mass = testing::CoastVehicleOfCar(car).effectiveMassKg;
  // Different seeds (3 and 5) give the two runs different timing jitter.
  const RoadLoadFit out =
      FitCoastDown(testing::SimulatedCoast(car, false, 125, 0.1, 0.02, 3), mass);
  const RoadLoadFit back =
      FitCoastDown(testing::SimulatedCoast(car, true, 125, 0.1, 0.02, 5), mass);
  const Errors single = ErrorsOf(out, car);
  const Errors pair = ErrorsOf(AverageOppositeRuns(out, back), car);
  std::printf(
      "3 m/s wind, 0,5 %% slope: outward run alone SCx %+.2f %%, rolling %+.2f %%; "
      "return alone SCx %+.2f %%, rolling %+.2f %%; pair SCx %+.2f %%, rolling %+.2f %%\n",
      100 * single.dragArea, 100 * single.rolling, 100 * ErrorsOf(back, car).dragArea,
      100 * ErrorsOf(back, car).rolling, 100 * pair.dragArea, 100 * pair.rolling);
  EXPECT_LT(std::abs(pair.dragArea), 0.03);
  EXPECT_LT(std::abs(pair.rolling), 0.10);
  // One run alone takes the slope for rolling resistance.
  EXPECT_GT(std::abs(single.rolling), 0.2);
}

TEST(CoastDown, FittedCurvePassesThroughTheReadings) {
  const CarDescription car = simulator::DefaultCar();
  // One reading every 0.25 s with no timing jitter, starting at 120 km/h.
  const auto samples = testing::SimulatedCoast(car, false, 120, 0.25, 0.0);
  const double mass = testing::CoastVehicleOfCar(car).effectiveMassKg;
  const RoadLoadFit fit = FitCoastDown(samples, mass);
  // Every 40th reading, that is every 10 s at 0.25 s, with time counted from the first reading as
  // the fit counts it.
  for (std::size_t i = 0; i < samples.size(); i += 40)
    EXPECT_NEAR(CoastSpeedKmh(fit, mass, samples[i].seconds - samples[0].seconds), samples[i].kmh,
                0.8);
  EXPECT_LT(fit.rmsResidualKmh, 0.4);  // the rounding of 1 km/h readings: 0,29 km/h
}

}  // namespace
}  // namespace kelvra::roadload
