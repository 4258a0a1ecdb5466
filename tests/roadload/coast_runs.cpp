/*
 * Builds roadload test inputs from the simulator. SimulatedCoast lets a VehicleModel coast and
 * samples it as a logger would, and CoastVehicleOfCar derives from the same car the values the fit
 * needs.
 */
#include "coast_runs.h"

#include <cmath>
#include <random>

#include "simulator/vehicle_model.h"

namespace kelvra::testing {

std::vector<roadload::CoastSample> SimulatedCoast(const simulator::CarDescription& car,
                                                  bool returnRun, double startKmh, double intervalS,
                                                  double jitterS, unsigned seed) {
  simulator::VehicleModel model(car);
  model.StartCoast(startKmh, returnRun);
  // A fixed seed gives the same jitter, and so the same run, each time.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> scatter(-jitterS, jitterS);
  std::vector<roadload::CoastSample> samples;
  double time = 0;
  // Sampling stops at 15 km/h, or earlier if the model stops coasting.
  while (model.Coasting() && model.SpeedKmh() > 15) {
    // Only the stamp is scattered; the true time advances by whole intervals, so the jitter never
    // builds up.
    samples.push_back({time + scatter(random), std::round(model.SpeedKmh())});
    model.Advance(intervalS);
    time += intervalS;
  }
  return samples;
}

roadload::CoastVehicle CoastVehicleOfCar(const simulator::CarDescription& car) {
  // g is 9.81, the same value ClosedFormKmh uses.
  return {car.massKg, car.massKg + car.wheelsInertia / (car.wheelRadiusM * car.wheelRadiusM),
          car.airDensity, 9.81};
}

}  // namespace kelvra::testing
