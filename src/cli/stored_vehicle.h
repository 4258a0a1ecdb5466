#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "vehicle/vehicle_profile.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::cli {

// edF, the rolling resistance, is not stored with the vehicle: the window's start-up text.
inline constexpr std::string_view kRollingFriction = "0,015";

// The name as the vehicle list spells it, as a click in the window gives it, or as the store
// holds it; nothing for an unknown name and for the list's own section.
std::optional<std::string> ListedName(const vehicle::VehicleStore& store, const std::string& name);

// "Véhicule inconnu : NOM (dans CHEMIN). Les véhicules : kelvra-cli vehicle list"
void SayUnknownVehicle(std::ostream& err, const vehicle::VehicleStore& store,
                       std::string_view name);

// The vehicle as the window holds it after a click on its name: the start-up texts, then the
// vehicle's keys over them.
vehicle::VehicleProfile LoadedProfile(const vehicle::VehicleStore& store, const std::string& name);

}  // namespace kelvra::cli
