#pragma once

#include <vector>

#include "roadload/coast_run.h"
#include "roadload/measured_road_load.h"
#include "simulator/car_description.h"

namespace kelvra::testing {

// A coast-down of the simulated car as an OBD logger sees it: the speed rounded to 1 km/h as PID
// 0D carries it, one reading every intervalS, each stamped up to jitterS early or late (a fixed
// seed), from startKmh until 15 km/h.
std::vector<roadload::CoastSample> SimulatedCoast(const simulator::CarDescription& car,
                                                  bool returnRun, double startKmh = 125,
                                                  double intervalS = 0.1, double jitterS = 0.02,
                                                  unsigned seed = 7);

// The car's truth as the fit should see it: its mass, its mass with the wheels' inertia, its air.
roadload::CoastVehicle CoastVehicleOfCar(const simulator::CarDescription& car);

}  // namespace kelvra::testing
