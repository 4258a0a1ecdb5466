#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "form/canvas.h"
#include "power/correction_standard.h"
#include "power/curve_set.h"
#include "power/units.h"
#include "vehicle/profile_fields.h"

namespace kelvra::power {

// The dyno sheet: one A4 landscape page that tells a reader the figures of every curve shown and
// under what they were measured. Laid out in 1/96 inch, the unit of the headless canvas, so the
// page is 1123 × 794 and a font of size s is s points once painted.
inline constexpr int kSheetWidth = 1123;
inline constexpr int kSheetHeight = 794;
// No text on the sheet is smaller: readable printed and at 100 % on screen.
inline constexpr int kSheetSmallestFont = 9;

// One curve as the sheet describes it; the curve itself is column `column` of the set.
struct SheetCurve {
  std::string label;  // the legend's text: vehicle and run file
  int column = 0;
  int gear = 0;             // from 1; 0 when not known (a stored curve)
  int smoothing = 0;        // coefficients of the fit
  std::size_t samples = 0;  // of the run; 0 for a stored curve
  std::string standard;     // "SAE J1349 (1990)", "Aucune"
  Weather weather;          // the one the curve was corrected under
};

struct SheetVehicle {
  std::string name;
  double massKg = 0;  // empty mass and load
  std::string tyre;   // "185/60 R14"
};

struct DynoSheet {
  SheetVehicle vehicle;
  std::string date;  // "13/12/2026 17:45"
  CurveSet set;      // each curve multiplied by its own correction's factor
  std::vector<SheetCurve> curves;
  Units units;  // of every figure shown
};

// A curve's figures over the engine speeds it was fitted on, by 10 tr/mn; a later equal value
// keeps the earlier engine speed. Values in tenths of cv and N·m, corrected.
struct SheetPeaks {
  double power10 = 0;
  int rpmAtPower = 0;
  double torque10 = 0;
  int rpmAtTorque = 0;
  int fromRpm = 0;
  int toRpm = 0;
};
SheetPeaks PeaksOf(const CurveSet& set, const SheetCurve& curve);

// Curve k of the set as its origin and its correction tell, with its label.
SheetCurve SheetCurveOf(const CurveSet& set, int k, std::string label);

// The vehicle (name, empty mass and load, tyre) as its fields hold it; a text that is not a
// number counts as 0.
SheetVehicle SheetVehicleOf(const vehicle::ProfileFields& fields);

// "13/12/2026 17:45".
std::string SheetDateText(DateTime when);
// "185/60 R14" from the tyre's width (mm), aspect (%) and rim (inch) as typed.
std::string TyreText(const std::string& width, const std::string& aspect, const std::string& rim);

// What a sheet is written as, told by its file name's extension (any case): none for another.
enum class SheetFormat { kPdf, kPng };
std::optional<SheetFormat> SheetFormatOf(std::string_view path);
std::string UnknownSheetFormatMessage(std::string_view path);

// The whole page onto a blank canvas of kSheetWidth × kSheetHeight.
void DrawDynoSheet(const DynoSheet& sheet, form::Canvas& canvas);

}  // namespace kelvra::power
