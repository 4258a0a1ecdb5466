#pragma once

#include <string>

#include "simulator/car_description.h"
#include "vehicle/vehicle_profile.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::app {

inline constexpr const char* kSimulatedVehicleName = "Voiture simulée";

// The vehicle that loads the road as the simulated car does in Kelvra's model: its mass, tyres,
// drag, weather, gears (as speeds at 1000 tr/mn), losses and engine; every other field keeps the
// editor's start-up text. The car must come from SimulatedCar() for the match to be exact.
vehicle::VehicleProfile SimulatedCarVehicle(const simulator::CarDescription& car,
                                            const std::string& name);

// "Voiture simulée", or the first of "Voiture simulée 2", "Voiture simulée 3", ... that the store
// does not hold yet: a vehicle of the user's is never written over.
std::string FreeSimulatedVehicleName(const vehicle::VehicleStore& store);

}  // namespace kelvra::app
