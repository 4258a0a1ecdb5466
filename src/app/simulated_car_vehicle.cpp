/*
 * Builds a vehicle profile from the simulated car by writing its figures as text into the start-up
 * profile's fields, each found by its key in vehicle::kTextKeys. Also picks a vehicle name that
 * the store does not hold yet.
 */
#include "app/simulated_car_vehicle.h"

#include <string_view>

#include "app/simulated_car.h"
#include "common/number_text.h"

namespace kelvra::app {

namespace {

// A linear search of kTextKeys for key; an unknown key writes nothing. A swept volume is also
// copied into the second swept-volume field.
void Set(vehicle::VehicleProfile& profile, std::string_view key, const std::string& text) {
  for (std::size_t field = 0; field < vehicle::kTextKeys.size(); ++field) {
    if (vehicle::kTextKeys[field].key == key) {
      profile.SetFieldText(field, text);
      if (field == vehicle::kSweptVolumeField)
        profile.SetFieldText(vehicle::kSecondSweptVolumeField, text);
      return;
    }
  }
}

std::string Number(double value) {
  return FormatGeneral(value);
}

}  // namespace

vehicle::VehicleProfile SimulatedCarVehicle(const simulator::CarDescription& car,
                                            const std::string& name) {
  vehicle::VehicleProfile profile = vehicle::VehicleProfile::Initial();
  profile.SetName(name);
  // Gears by their speed at 1000 tr/mn; the ratios follow from them when the vehicle is selected.
  Set(profile, "couple conique", "1");
  // All six gear rows are written. Ratios are set to "0", and each speed at 1000 tr/mn comes from
  // the car, or is "0" past the car's last gear: a five-speed car gets "0" in the sixth.
  for (std::size_t g = 0; g < 6; ++g) {
    const bool present = g < car.gearSpeedsPer1000.size();
    Set(profile, std::to_string(g + 1) + "e", "0");
    Set(profile, "v" + std::to_string(g + 1) + "e",
        present ? Number(car.gearSpeedsPer1000[g]) : "0");
  }
  Set(profile, "jante", Number(kSimulatedRimInch));
  Set(profile, "aspect", Number(kSimulatedAspect));
  Set(profile, "largeur", Number(kSimulatedWidthMm));
  Set(profile, "PT", Number(car.transmissionLossPercent));
  Set(profile, "inertieR", Number(WheelMassKg(car)));
  Set(profile, "inertieT", Number(car.engineInertia));
  Set(profile, "SCX", Number(car.dragAreaM2));
  Set(profile, "altitude", Number(kSimulatedPressureMbar));
  Set(profile, "t\xC2\xB0", Number(kSimulatedTemperatureC));
  Set(profile, "masse", Number(car.massKg));
  Set(profile, "masseeqpt", "0");
  Set(profile, "cylindree", Number(car.displacementCm3));
  Set(profile, "nbcyl", "4");
  return profile;
}

std::string FreeSimulatedVehicleName(const vehicle::VehicleStore& store) {
  std::string name = kSimulatedVehicleName;
  // Counts from 2: with "Voiture simulée" and "Voiture simulée 2" stored, the result is "Voiture
  // simulée 3".
  for (int n = 2; store.Contains(name); ++n)
    name = std::string(kSimulatedVehicleName) + " " + std::to_string(n);
  return name;
}

}  // namespace kelvra::app
