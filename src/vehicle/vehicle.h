#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vehicle/profile_fields.h"
#include "vehicle/stored_number.h"
#include "vehicle/vehicle_keys.h"
#include "vehicle/vehicle_profile.h"

namespace kelvra::vehicle {

// A stored field that holds no number a computation can use, with the message that names it and
// its text, in French.
struct FieldError {
  std::size_t field = 0;
  std::string text;
  std::string message;
};

// The tyre size as the editor reads it: a text that is not a whole number counts as 0, so the
// tyre fields never fail.
struct TyreSize {
  std::int64_t rimInches = 0;      // jante
  std::int64_t aspectPercent = 0;  // aspect
  std::int64_t widthMm = 0;        // largeur

  static TyreSize Of(const ProfileFields& profile);
  double CircumferenceM() const;
};

// A vehicle read once from its stored texts, with its numbers and their units. The texts stay the
// source of truth for writing: a vehicle read and saved unchanged gives back the same bytes.
struct Vehicle {
  // Every field parsed once; a field that is not a number keeps its text and reports at use.
  static Vehicle Read(const ProfileFields& profile);

  // Every stored field that is not a finite number, in the order of the file.
  std::vector<FieldError> Errors() const;

  std::string name;
  StoredNumber finalDriveRatio;                        // couple conique
  std::array<StoredNumber, kGearCount> gearRatios;     // 1e .. 6e; "0" not known
  std::array<StoredNumber, kGearCount> kmhPer1000Rpm;  // v1e .. v6e; "0" not known
  TyreSize tyre;                                       // jante, aspect, largeur
  StoredNumber transmissionLossPercent;                // PT
  StoredNumber wheelMassKg;                            // inertieR, one wheel
  StoredNumber rotatingInertiaKgM2;                    // inertieT, engine and gearbox
  StoredNumber dragAreaM2;                             // SCX
  StoredNumber pressureMbar;                           // altitude: the ambient pressure
  StoredNumber temperatureC;                           // t°
  StoredNumber vapourPressureMbar;                     // humidite
  StoredNumber massKg;                                 // masse, empty
  StoredNumber extraMassKg;                            // masseeqpt, passengers and load
  StoredNumber displacementCm3;                        // cylindree
  StoredNumber cylinderCount;                          // nbcyl
  StoredNumber maxAirFuelRatio;                        // maxrich
  StoredNumber dieselDensityGPerL;                     // rhodiesel
  StoredNumber petrolDensityGPerL;                     // rhoess
  StoredNumber fillRatePercent;                        // txrempl
  StoredNumber dieselMolarMassGPerMol;                 // molD
  StoredNumber petrolMolarMassGPerMol;                 // molE
  bool diesel = false;                                 // diesel
  bool airFlowMeter = true;                            // maf
  bool calculatedLoad = true;                          // clv: else the throttle position

  // The texts and switches as read, what a save writes.
  VehicleProfile stored;
};

}  // namespace kelvra::vehicle
