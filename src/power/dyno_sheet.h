#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "form/canvas.h"
#include "power/curve_set.h"
#include "vehicle/profile_fields.h"

namespace kelvra::power {

// The dyno sheet: one A4 landscape page that tells a reader the figures of every curve shown and
// under what they were measured. Laid out in 1/96 inch, the unit of the headless canvas, so the
// page is 1123 × 794 and a font of size s is s points once painted.
inline constexpr int kSheetWidth = 1123;
inline constexpr int kSheetHeight = 794;
// No text on the sheet is smaller: readable printed and at 100 % on screen.
inline constexpr int kSheetSmallestFont = 9;

// The weather a curve was corrected under: temperature °C, total and vapour pressure hPa.
struct SheetWeather {
  double temperatureC = 20;
  double pressureHpa = 990;
  double vapourHpa = 50;
};

// One curve as the sheet describes it; the curve itself is column `column` of the set.
struct SheetCurve {
  std::string label;  // the legend's text: vehicle and run file
  int column = 0;
  int gear = 0;             // from 1; 0 when not known (a stored curve)
  int smoothing = 0;        // coefficients of the fit
  std::size_t samples = 0;  // of the run; 0 for a stored curve
  std::string standard;     // "SAE J1349 (1990)", "Aucune"
  double correction = 1;    // the factor every value of the curve is multiplied by
  SheetWeather weather;
};

struct SheetVehicle {
  std::string name;
  double massKg = 0;  // empty mass and load
  std::string tyre;   // "185/60 R14"
};

struct DynoSheet {
  SheetVehicle vehicle;
  std::string date;  // "13/12/2026 17:45"
  CurveSet set;
  std::vector<SheetCurve> curves;
};

// A curve's figures over the engine speeds it was fitted on, by 10 tr/mn; a later equal value
// keeps the earlier engine speed. Values in tenths, multiplied by the curve's correction.
struct SheetPeaks {
  double power10 = 0;
  int rpmAtPower = 0;
  double torque10 = 0;
  int rpmAtTorque = 0;
  int fromRpm = 0;
  int toRpm = 0;
};
SheetPeaks PeaksOf(const CurveSet& set, const SheetCurve& curve);

// Curve k of the set as its origin tells, with its label and the weather it was corrected under.
SheetCurve SheetCurveOf(const CurveSet& set, int k, std::string label, const SheetWeather& weather);

// The name of the correction the power tab applies today: its SAE box checked or not.
std::string SaeStandardName(bool corrected);

// The vehicle (name, empty mass and load, tyre) and its weather as its fields hold them; a text
// that is not a number counts as 0.
SheetVehicle SheetVehicleOf(const vehicle::ProfileFields& fields);
SheetWeather SheetWeatherOf(const vehicle::ProfileFields& fields);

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
