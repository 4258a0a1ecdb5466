/*
 * Resolves and loads stored vehicles for the commands: ListedName turns a typed name into the
 * list's spelling, SayUnknownVehicle reports a miss, and LoadedProfile reads a vehicle into a
 * fresh profile.
 */
#include "cli/stored_vehicle.h"

#include "common/windows1252.h"
#include "vehicle/vehicle_names.h"

namespace kelvra::cli {

std::optional<std::string> ListedName(const vehicle::VehicleStore& store, const std::string& name) {
  if (vehicle::IsListSection(name))
    return std::nullopt;
  // A case-insensitive match in the list wins, so 'clio' returns 'Clio' when the list spells it
  // that way. Otherwise store.Contains is asked with the name as typed.
  for (const std::string& listed : store.ListVehicles()) {
    if (EqualsIgnoreCase(listed, name))
      return listed;
  }
  if (store.Contains(name))
    return name;
  return std::nullopt;
}

void SayUnknownVehicle(std::ostream& err, const vehicle::VehicleStore& store,
                       std::string_view name) {
  err << "Véhicule inconnu : " << name << " (dans " << store.Path()
      << "). Les véhicules : kelvra-cli vehicle list\n";
}

vehicle::VehicleProfile LoadedProfile(const vehicle::VehicleStore& store, const std::string& name) {
  vehicle::VehicleProfile profile = vehicle::VehicleProfile::Initial();
  profile.name = name;
  store.LoadVehicle(name, profile);
  return profile;
}

}  // namespace kelvra::cli
