/*
 * Derives the tyre circumference and completes the gear table, where a text of "0" marks an
 * unknown ratio or speed. CompleteGearTable walks the gears in order and computes a missing speed
 * from the ratio, final drive and circumference, or a missing ratio from the speed. Each result is
 * written truncated to hundredths. Divide turns a zero divisor into a message naming the field
 * whose 0 caused it. CompletedGearTable does the same on a profile built from a Vehicle's stored
 * fields.
 */
#include "vehicle/gear_table.h"

#include <cmath>

#include "common/errors.h"
#include "common/number_text.h"
#include "vehicle/field_check.h"
#include "vehicle/vehicle_keys.h"

namespace kelvra::vehicle {

namespace {

// The field whose 0 makes the divisor 0 is named.
double Divide(double numerator, double denominator, const ProfileFields& profile,
              std::size_t field) {
  // Only an exact 0 throws; the message quotes the named field's current text.
  if (denominator == 0) {
    throw DivisionByZeroError(FieldValueMessage(profile, field,
                                                "le calcul des rapports divise par cette valeur",
                                                "Tapez une valeur différente de 0."));
  }
  return numerator / denominator;
}

// Two decimals at most, truncated toward zero.
std::string Hundredths(double value) {
  // Callers pass a value already scaled by 100: 3562.5 becomes 3562, then 35.62.
  return FormatGeneral(std::trunc(value) * 0.01);
}

}  // namespace

std::string CircumferenceText(const ProfileFields& profile) {
  return FormatGeneral(TyreSize::Of(profile).CircumferenceM());
}

void CompleteGearTable(ProfileFields& profile, std::string_view circumferenceText) {
  for (std::size_t gear = 0; gear < kGearCount; ++gear) {
    const std::size_t ratioField = kFirstRatioField + gear;
    const std::size_t speedField = kFirstSpeedField + gear;
    // At most one of the two branches below runs for a gear, because a speed of "0" with an
    // unknown ratio is skipped here.
    const bool ratioKnown = profile.FieldText(ratioField) != "0";
    if (!ratioKnown && profile.FieldText(speedField) == "0")
      continue;
    if (profile.FieldText(speedField) == "0") {
      const double circumference = ParseReal(circumferenceText);
      const double ratio = FieldNumber(profile, ratioField);
      const double finalDrive = FieldNumber(profile, kFinalDriveField);
      // A circumference of 1.9 m, ratio 0.8 and final drive 4 give 1.9 × 6000 / 3.2 = 3562.5,
      // written as 35.62. A zero product names the final drive when that is 0, and the ratio
      // otherwise.
      profile.SetFieldText(speedField,
                           Hundredths(Divide(circumference * 100 * 60, ratio * finalDrive, profile,
                                             finalDrive == 0 ? kFinalDriveField : ratioField)));
    }
    if (!ratioKnown) {
      const double speed = FieldNumber(profile, speedField);
      const double circumference = ParseReal(circumferenceText);
      const double finalDrive = FieldNumber(profile, kFinalDriveField);
      // A speed of 35.62 with the same tyre and final drive gives 100 / 35.62 × 1.9 / 4 × 60 ≈
      // 80.01, written as 0.8.
      profile.SetFieldText(
          ratioField, Hundredths(Divide(Divide(100, speed, profile, speedField) * circumference,
                                        finalDrive, profile, kFinalDriveField) *
                                 60));
    }
  }
}

Vehicle CompletedGearTable(const Vehicle& vehicle) {
  // The completion works on a local profile initialised from vehicle.stored, and the result is
  // read back from that profile.
  VehicleProfile completed = vehicle.stored;
  CompleteGearTable(completed, CircumferenceText(completed));
  return Vehicle::Read(completed);
}

}  // namespace kelvra::vehicle
