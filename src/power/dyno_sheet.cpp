/*
 * Draws a one-page dyno sheet onto a form::Canvas and builds the values it is drawn from.
 * DrawDynoSheet fills the page white and computes each listed curve's peaks once with PeaksOf. It
 * then draws the header, the axes and curves (or a notice when no scale can be built), the table
 * of maxima and the footer. The peaks vector is indexed like sheet.curves, and both ScalesOf and
 * DrawTable depend on that. Power and torque share one grid: the power scale sets the number of
 * divisions and a torque step is fitted to it. SheetCurveOf, SheetVehicleOf, SheetDateText,
 * TyreText and SheetFormatOf prepare the sheet's inputs from the set, the vehicle profile, a
 * DateTime and the chosen file name.
 */
#include "power/dyno_sheet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "common/number_text.h"
#include "common/truncation.h"
#include "power/curve_chart.h"
#include "power/dashed_line.h"
#include "vehicle/vehicle_keys.h"

namespace kelvra::power {
namespace {

constexpr int kMargin = 40;
// Right edge for the header lines, the rules and the last table column.
constexpr int kRight = kSheetWidth - kMargin;
// The chart's plotting area; its scales' labels lie outside it.
constexpr int kPlotLeft = 100;
constexpr int kPlotRight = kSheetWidth - 100;
constexpr int kPlotTop = 150;
constexpr int kPlotBottom = 490;
// The table starts below the plot, leaving room for the speed labels and the axis title under
// kPlotBottom.
constexpr int kTableTop = 574;
constexpr int kRowHeight = 22;
constexpr form::Color kGridColor = 0xA0A0A0;
constexpr form::Color kRuleColor = 0x606060;
constexpr double kDash = 8;
constexpr double kDashGap = 5;

// Keeps the canvas's other font attributes and never goes below kSheetSmallestFont, so a requested
// size of 9 may come out larger.
void UseFont(form::Canvas& canvas, int size, bool bold = false, form::Color color = form::kBlack) {
  form::Font font = canvas.GetFont();
  font.size = std::max(size, kSheetSmallestFont);
  font.bold = bold;
  font.color = color;
  canvas.SetFont(font);
}

// Texts lie on the white page: no box of their own over the grid.
void Text(form::Canvas& canvas, int x, int y, std::string_view text) {
  // Set on every text because DrawDynoSheet leaves a solid white brush after filling the page.
  canvas.SetBrush({form::kWhite, form::BrushStyle::Clear});
  canvas.TextOut(x, y, text);
}
void RightText(form::Canvas& canvas, int right, int y, std::string_view text) {
  // Right-aligns by measuring in the current font, so the font must be chosen before the call.
  Text(canvas, right - canvas.TextWidth(text), y, text);
}
void CentredText(form::Canvas& canvas, int centre, int y, std::string_view text) {
  Text(canvas, centre - canvas.TextWidth(text) / 2, y, text);
}

// A text too wide for its room keeps its start and ends in "…", on a whole character.
std::string Fitted(const form::Canvas& canvas, const std::string& text, int width) {
  // Walks the cut point back one byte at a time and skips UTF-8 continuation bytes, so "…" never
  // splits a character. Each candidate is measured again. When even a single character with "…" is
  // too wide, "…" alone is returned.
  if (canvas.TextWidth(text) <= width)
    return text;
  for (std::size_t keep = text.size(); keep-- > 0;) {
    if ((static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
      continue;  // inside a UTF-8 character
    const std::string shortened = text.substr(0, keep) + "…";
    if (canvas.TextWidth(shortened) <= width)
      return shortened;
  }
  return "…";
}

void Line(form::Canvas& canvas, int x0, int y0, int x1, int y1) {
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

std::string Whole(double value) {
  // The clamp keeps absurd values within int64 range; unlike the statistics' Whole, this one never
  // switches to general format.
  return FormatInteger(TruncToInt64(std::clamp(std::trunc(value), -9e17, 9e17)));
}

// A value of the curves (tenths of cv or N·m) in the sheet's units.
double Shown(double power10, const Units& units) {
  return PowerFromCv(power10 * 0.1, units.power);
}
double ShownTorque(double torque10, const Units& units) {
  return TorqueFromNm(torque10 * 0.1, units.torque);
}

// "116 cv (85 kW)", "85 kW (116 cv)", "114 hp (85 kW)".
std::string PowerText(double power10, const Units& units) {
  // The bracketed unit is kW, except on a kW sheet, where it is cv: "85 kW (116 cv)".
  const PowerUnit other = units.power == PowerUnit::kKw ? PowerUnit::kCv : PowerUnit::kKw;
  return Whole(Shown(power10, units)) + " " + std::string(PowerUnitLabel(units.power)) + " (" +
         Whole(PowerFromCv(power10 * 0.1, other)) + " " + std::string(PowerUnitLabel(other)) + ")";
}

std::string WeatherText(const Weather& weather) {
  return FormatGeneral(weather.temperatureC) + " °C, " + FormatGeneral(weather.pressureHpa) +
         " hPa";
}

void KeyStroke(form::Canvas& canvas, int x0, int x1, int y, bool dashed) {
  if (!dashed) {
    Line(canvas, x0, y, x1, y);
    return;
  }
  // Dashes of 8 with gaps of 5; the last dash is cut at x1. Worked for x0 0 and x1 30: 0–8, 13–21
  // and 26–30.
  for (int x = x0; x < x1; x += static_cast<int>(kDash + kDashGap))
    Line(canvas, x, y, std::min(x1, x + static_cast<int>(kDash)), y);
}

bool Held(const CurveSet& set, const SheetCurve& curve) {
  // A curve counts only if its column is in the table and its range has positive width. Other
  // curves are neither scaled nor plotted, and the table shows dashes for them.
  return curve.column >= 0 && curve.column < CurveSet::kColumns &&
         set.ranges[static_cast<std::size_t>(curve.column)].to >
             set.ranges[static_cast<std::size_t>(curve.column)].from;
}

// The chart's scales: engine speeds across, power on the left, torque on the right, both on the
// same divisions so one grid serves the two.
struct Scales {
  double fromRpm = 0;
  double toRpm = 0;
  double rpmStep = 0;
  double powerTop = 0;  // in the sheet's power unit
  double powerStep = 0;
  double torqueTop = 0;  // in the sheet's torque unit
  double torqueStep = 0;
  int divisions = 0;
  // X and Y divide by toRpm - fromRpm and by top, so nothing may be drawn unless this holds.
  bool Valid() const { return toRpm > fromRpm && powerTop > 0 && torqueTop > 0; }
  int X(double rpm) const {
    return kPlotLeft + static_cast<int>(std::lround((rpm - fromRpm) / (toRpm - fromRpm) *
                                                    (kPlotRight - kPlotLeft)));
  }
  int Y(double value, double top) const {
    // Values above the top or below zero are clamped to the plot's edges instead of drawn outside
    // it.
    const double y = kPlotBottom - value / top * (kPlotBottom - kPlotTop);
    return static_cast<int>(std::lround(std::clamp(y, double{kPlotTop}, double{kPlotBottom})));
  }
};

// The step that puts `wanted` under `divisions` steps with the least room above it: a round step
// among more values than the chart's own, since the power scale has already chosen the count.
double SharedDivisionStep(double wanted, int divisions) {
  // Returns 0 for no positive value or no division; ScalesOf then sets torqueTop to 0 and Valid
  // fails.
  if (!(wanted > 0) || divisions < 1)
    return 0;
  const double raw = wanted / divisions;
  // The power of ten at or below the step per division. The 1e-9 tolerance keeps a raw step of
  // exactly 50 at 5 × 10 despite rounding. A raw step whose leading digits exceed 8 falls through
  // to 10 × magnitude.
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0}) {
    if (m * magnitude >= raw * (1 - 1e-9))
      return m * magnitude;
  }
  return 10 * magnitude;
}

// The speed span is the union of the held curves' ranges, and the power and torque tops come from
// the largest peaks among them. Unheld curves are skipped, so their zero peaks cannot lower
// anything.
Scales ScalesOf(const DynoSheet& sheet, const std::vector<SheetPeaks>& peaks) {
  Scales s;
  double power10 = 0;
  double torque10 = 0;
  bool any = false;
  for (std::size_t i = 0; i < sheet.curves.size(); ++i) {
    if (!Held(sheet.set, sheet.curves[i]))
      continue;
    const RpmRange range = sheet.set.ranges[static_cast<std::size_t>(sheet.curves[i].column)];
    s.fromRpm = any ? std::min<double>(s.fromRpm, range.from) : range.from;
    s.toRpm = any ? std::max<double>(s.toRpm, range.to) : range.to;
    any = true;
    // The scales in the sheet's units, in tenths as the chart's rounding takes them.
    power10 = std::max(power10, Shown(peaks[i].power10, sheet.units) * 10);
    torque10 = std::max(torque10, ShownTorque(peaks[i].torque10, sheet.units) * 10);
  }
  if (!any)
    return s;
  s.rpmStep = CurveChart::RoundStep(s.toRpm - s.fromRpm, 12);
  const CurveChart::Scale power = CurveChart::RoundScale(power10);
  s.powerTop = power.top;
  s.powerStep = power.step;
  // Without a positive power step there is no division count; torqueTop stays 0, so the sheet
  // shows the notice instead of a chart.
  if (!(power.step > 0))
    return s;
  s.divisions = static_cast<int>(std::lround(power.top / power.step));
  // Torque gets 5% headroom and must use the power scale's division count. Worked: 150 N·m with 6
  // divisions wants 157.5, a raw step of 26.25 becomes 30, so the top is 180.
  s.torqueStep = SharedDivisionStep(torque10 * 0.1 * 1.05, s.divisions);
  s.torqueTop = s.torqueStep * s.divisions;
  return s;
}

void DrawHeader(const DynoSheet& sheet, form::Canvas& canvas) {
  UseFont(canvas, 18, true);
  Text(canvas, kMargin, 28, "Fiche de puissance");
  UseFont(canvas, 10);
  RightText(canvas, kRight, 36, "Date : " + sheet.date);
  UseFont(canvas, 11);
  const SheetVehicle& v = sheet.vehicle;
  std::string vehicle = "Véhicule : " + v.name + "     Masse : " + Whole(v.massKg) + " kg";
  if (!v.tyre.empty())
    vehicle += "     Pneumatiques : " + v.tyre;
  // Fitted keeps a long vehicle line from running past the right margin.
  Text(canvas, kMargin, 70, Fitted(canvas, vehicle, kRight - kMargin));
  // One line for the conditions when every curve shares them, else the table says each one's.
  std::string conditions;
  if (!sheet.curves.empty()) {
    const SheetCurve& first = sheet.curves.front();
    // Weather values are compared exactly, so curves whose conditions differ in any digit get the
    // per-curve wording.
    const bool shared = std::all_of(sheet.curves.begin(), sheet.curves.end(), [&](const auto& c) {
      return c.standard == first.standard && c.weather.temperatureC == first.weather.temperatureC &&
             c.weather.pressureHpa == first.weather.pressureHpa &&
             c.weather.vapourPressureHpa == first.weather.vapourPressureHpa;
    });
    conditions = shared ? "Conditions : " + WeatherText(first.weather) + ", vapeur d'eau " +
                              FormatGeneral(first.weather.vapourPressureHpa) +
                              " hPa     Correction : " + first.standard
                        : "Conditions et correction : propres à chaque courbe (voir le tableau)";
  }
  // With no curves the conditions line is an empty string.
  Text(canvas, kMargin, 92, Fitted(canvas, conditions, kRight - kMargin));
  canvas.SetPen({kRuleColor, 1, form::PenStyle::Solid});
  Line(canvas, kMargin, 116, kRight, 116);
}

void DrawAxes(const Scales& s, const Units& units, form::Canvas& canvas) {
  UseFont(canvas, 9);
  const int labelHeight = canvas.TextHeight();
  // The grid first, under everything.
  canvas.SetPen({kGridColor, 1, form::PenStyle::Dot});
  // The grid starts at division 1 because the bottom edge is drawn by the plot's frame.
  for (int i = 1; i <= s.divisions; ++i) {
    const int y = s.Y(i * s.powerStep, s.powerTop);
    Line(canvas, kPlotLeft, y, kPlotRight, y);
  }
  // The first speed tick is the first multiple of rpmStep at or above fromRpm. Worked: fromRpm
  // 1530 with a step of 500 ticks at 2000, 2500 ….
  const double firstTick = std::ceil(s.fromRpm / s.rpmStep - 1e-9) * s.rpmStep;
  for (double rpm = firstTick; rpm <= s.toRpm + 1e-9; rpm += s.rpmStep)
    Line(canvas, s.X(rpm), kPlotTop, s.X(rpm), kPlotBottom);

  canvas.SetPen({form::kBlack, 1, form::PenStyle::Solid});
  canvas.SetBrush({form::kWhite, form::BrushStyle::Clear});
  canvas.Rectangle(kPlotLeft, kPlotTop, kPlotRight + 1, kPlotBottom + 1);
  for (int i = 0; i <= s.divisions; ++i) {
    const int y = s.Y(i * s.powerStep, s.powerTop);
    Line(canvas, kPlotLeft - 5, y, kPlotLeft, y);
    Line(canvas, kPlotRight, y, kPlotRight + 6, y);
    RightText(canvas, kPlotLeft - 8, y - labelHeight / 2, FormatGeneral(i * s.powerStep));
    // Power and torque labels share one height at each division, which is why the torque step was
    // fitted to the power scale's count.
    Text(canvas, kPlotRight + 9, y - labelHeight / 2, FormatGeneral(i * s.torqueStep));
  }
  int lastRight = 0;
  for (double rpm = firstTick; rpm <= s.toRpm + 1e-9; rpm += s.rpmStep) {
    const int x = s.X(rpm);
    Line(canvas, x, kPlotBottom, x, kPlotBottom + 5);
    const std::string label = Whole(std::round(rpm));
    const int left = x - canvas.TextWidth(label) / 2;
    // A speed label closer than 6 to the previous one is skipped; its tick is still drawn.
    if (left < lastRight + 6)
      continue;
    Text(canvas, left, kPlotBottom + 8, label);
    lastRight = left + canvas.TextWidth(label);
  }
  UseFont(canvas, 10, true);
  Text(canvas, kMargin, kPlotTop - 26,
       "Puissance (" + std::string(PowerUnitLabel(units.power)) + ")");
  RightText(canvas, kRight, kPlotTop - 26,
            "Couple (" + std::string(TorqueUnitLabel(units.torque)) + ")");
  CentredText(canvas, (kPlotLeft + kPlotRight) / 2, kPlotBottom + 26, "Régime moteur (tr/mn)");
  // The key of the two line styles, above the plot's middle.
  UseFont(canvas, 9);
  const int keyX = (kPlotLeft + kPlotRight) / 2 - 110;
  const int keyY = kPlotTop - 20;
  canvas.SetPen({form::kBlack, 2, form::PenStyle::Solid});
  KeyStroke(canvas, keyX, keyX + 30, keyY + labelHeight / 2, false);
  Text(canvas, keyX + 36, keyY, "puissance");
  KeyStroke(canvas, keyX + 120, keyX + 150, keyY + labelHeight / 2, true);
  Text(canvas, keyX + 156, keyY, "couple");
  // The key was drawn with a width of 2 and later drawing expects 1.
  canvas.SetPenWidth(1);
}

void DrawCurves(const DynoSheet& sheet, const Scales& s, form::Canvas& canvas) {
  for (std::size_t i = 0; i < sheet.curves.size(); ++i) {
    const SheetCurve& curve = sheet.curves[i];
    if (!Held(sheet.set, curve))
      continue;
    const RpmRange range = sheet.set.ranges[static_cast<std::size_t>(curve.column)];
    const auto from = static_cast<std::int64_t>(std::ceil(range.from));
    const auto to = static_cast<std::int64_t>(std::floor(range.to));
    // Both passes use the curve's power colour; torque differs from power only by its dashes.
    canvas.SetPen({ColorsOf(static_cast<int>(i)).power, 2, form::PenStyle::Solid});
    bool started = false;
    DashedLine torque(canvas, kDash, kDashGap);
    // Sampled every 10 tr/mn from the first whole speed in the range to the last, the same samples
    // PeaksOf uses.
    for (std::int64_t rpm = from; rpm <= to; rpm += 10) {
      const double power10 =
          EvaluateCurve(sheet.set, curve.column, static_cast<int>(rpm), Quantity::kPower);
      const int x = s.X(static_cast<double>(rpm));
      const int y = s.Y(Shown(power10, sheet.units), s.powerTop);
      if (started)
        canvas.LineTo(x, y);
      else
        canvas.MoveTo(x, y);
      started = true;
    }
    // A fresh DashedLine per curve restarts the dash pattern at each curve's first point.
    for (std::int64_t rpm = from; rpm <= to; rpm += 10) {
      const double torque10 =
          EvaluateCurve(sheet.set, curve.column, static_cast<int>(rpm), Quantity::kTorque);
      torque.To(s.X(static_cast<double>(rpm)),
                s.Y(ShownTorque(torque10, sheet.units), s.torqueTop));
    }
  }
  canvas.SetPenWidth(1);
}

// One table column: its heading and its width. A width of 0 marks the column that takes the rest
// of the row.
struct Column {
  const char* title;
  int width;
};
// The table's columns, left to right; the last one takes what is left of the width.
constexpr Column kColumns[] = {
    {"", 28},          {"Courbe", 132},      {"Rapport", 62},          {"Puissance max", 112},
    {"à (tr/mn)", 70}, {"Couple max", 88},   {"à (tr/mn)", 70},        {"Plage (tr/mn)", 96},
    {"Lissage", 56},   {"Échantillons", 92}, {"Correction, météo", 0},
};

// Draws one row per sheet curve, including unheld ones, each with a solid and a dashed stroke in
// the curve's colour as its key.
void DrawTable(const DynoSheet& sheet, const std::vector<SheetPeaks>& peaks, form::Canvas& canvas) {
  UseFont(canvas, 10, true);
  Text(canvas, kMargin, kTableTop - 24, "Valeurs maximales de chaque courbe");
  UseFont(canvas, 9, true);
  int x = kMargin;
  for (const Column& column : kColumns) {
    Text(canvas, x + 2, kTableTop + 4, column.title);
    x += column.width;
  }
  canvas.SetPen({kRuleColor, 1, form::PenStyle::Solid});
  Line(canvas, kMargin, kTableTop + kRowHeight, kRight, kTableTop + kRowHeight);
  UseFont(canvas, 9);
  const int textHeight = canvas.TextHeight();
  for (std::size_t i = 0; i < sheet.curves.size(); ++i) {
    const SheetCurve& curve = sheet.curves[i];
    const SheetPeaks& p = peaks[i];
    // Row i sits below the heading row. Worked: the first row's top is 574 + 22 + 4 = 600.
    const int top = kTableTop + kRowHeight * static_cast<int>(i + 1) + 4;
    const int middle = top + textHeight / 2;
    canvas.SetPen({ColorsOf(static_cast<int>(i)).power, 2, form::PenStyle::Solid});
    KeyStroke(canvas, kMargin + 2, kMargin + 26, middle - 3, false);
    KeyStroke(canvas, kMargin + 2, kMargin + 26, middle + 3, true);
    canvas.SetPenWidth(1);
    const bool held = Held(sheet.set, curve);
    // Must hold exactly one cell per entry of kColumns, since the loop below indexes both
    // together.
    const std::string cells[] = {
        "",
        curve.label,
        curve.gear > 0 ? FormatInteger(curve.gear) + "e" : "–",
        held ? PowerText(p.power10, sheet.units) : "–",
        held ? FormatInteger(p.rpmAtPower) : "–",
        held ? Whole(ShownTorque(p.torque10, sheet.units)) + " " +
                   std::string(TorqueUnitLabel(sheet.units.torque))
             : "–",
        held ? FormatInteger(p.rpmAtTorque) : "–",
        held ? FormatInteger(p.fromRpm) + " – " + FormatInteger(p.toRpm) : "–",
        curve.smoothing > 0 ? FormatInteger(curve.smoothing) : "–",
        curve.samples > 0 ? FormatInteger(static_cast<std::int64_t>(curve.samples))
                          : "courbe enregistrée",
        curve.standard + ", " + WeatherText(curve.weather),
    };
    x = kMargin;
    for (std::size_t c = 0; c < std::size(kColumns); ++c) {
      const int width = kColumns[c].width > 0 ? kColumns[c].width : kRight - x;
      // The 6 spare units keep a cell's text clear of the next column.
      Text(canvas, x + 2, top, Fitted(canvas, cells[c], width - 6));
      x += kColumns[c].width;
    }
  }
  // The closing rule follows the last row whatever the number of curves; many curves push it and
  // the rows toward the footer.
  const int bottom = kTableTop + kRowHeight * static_cast<int>(sheet.curves.size() + 1) + 6;
  canvas.SetPen({kRuleColor, 1, form::PenStyle::Solid});
  Line(canvas, kMargin, bottom, kRight, bottom);
}

void DrawFooter(form::Canvas& canvas) {
  UseFont(canvas, 9, false, kRuleColor);
  Text(canvas, kMargin, kSheetHeight - 32,
       "Puissance et couple au moteur, déduits d'une accélération à pleine charge sur route. "
       "Établie avec Kelvra.");
}

// Days since 1 January 1970 to a civil date (the proleptic Gregorian calendar).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  // Floor division into 400-year eras of 146097 days. Negative day counts are shifted first, so
  // dates before 1970 land in the right era.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March, so the leap day ends the year. Indexes 10 and 11 are January and
  // February of the next civil year, which is why 1 is added to the year for those months.
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

SheetPeaks PeaksOf(const CurveSet& set, const SheetCurve& curve) {
  SheetPeaks peaks;
  // An unheld curve yields all-zero peaks and range, which DrawTable replaces with dashes.
  if (!Held(set, curve))
    return peaks;
  const RpmRange range = set.ranges[static_cast<std::size_t>(curve.column)];
  const auto from = static_cast<std::int64_t>(std::ceil(range.from));
  const auto to = static_cast<std::int64_t>(std::floor(range.to));
  peaks.fromRpm = static_cast<int>(from);
  peaks.toRpm = static_cast<int>(to);
  for (std::int64_t rpm = from; rpm <= to; rpm += 10) {
    const int n = static_cast<int>(rpm);
    const double power = EvaluateCurve(set, curve.column, n, Quantity::kPower);
    const double torque = EvaluateCurve(set, curve.column, n, Quantity::kTorque);
    // Peaks start at 0, so a curve that never rises above 0 keeps 0 and its speed stays 0.
    if (power > peaks.power10) {
      peaks.power10 = power;
      peaks.rpmAtPower = n;
    }
    if (torque > peaks.torque10) {
      peaks.torque10 = torque;
      peaks.rpmAtTorque = n;
    }
  }
  return peaks;
}

SheetCurve SheetCurveOf(const CurveSet& set, int k, std::string label) {
  SheetCurve curve;
  curve.label = std::move(label);
  curve.column = k;
  // The label and column are kept even outside the table; Held then rejects the curve, and its row
  // shows dashes.
  if (k < 0 || k >= CurveSet::kColumns)
    return curve;
  const CurveOrigin& origin = set.origins[static_cast<std::size_t>(k)];
  curve.gear = origin.gear;
  curve.smoothing = origin.smoothing;
  curve.samples = origin.samples;
  const CurveCorrection& correction = set.corrections[static_cast<std::size_t>(k)];
  curve.standard = std::string(StandardLabel(correction.standard));
  curve.weather = correction.weather;
  return curve;
}

SheetVehicle SheetVehicleOf(const vehicle::ProfileFields& fields) {
  const auto number = [&](std::size_t field) { return ParseRealOr(fields.FieldText(field), 0); };
  SheetVehicle v;
  v.name = fields.Name();
  // Mass is the sum of the two fields, each read as 0 when empty or unreadable.
  v.massKg = number(vehicle::kMassField) + number(vehicle::kExtraMassField);
  v.tyre = TyreText(fields.FieldText(vehicle::kWidthField), fields.FieldText(vehicle::kAspectField),
                    fields.FieldText(vehicle::kRimField));
  return v;
}

std::string SheetDateText(DateTime when) {
  const double days = std::floor(when);
  int year = 0;
  int month = 0;
  int day = 0;
  // The whole part of `when` counts days; less 25569 it becomes the day count since 1970 that
  // CivilFromDays takes. The fraction is passed to SplitTime as the time of day.
  CivilFromDays(static_cast<std::int64_t>(days) - 25569, year, month, day);
  const TimeParts time = SplitTime(when - days);
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", day, month, year, time.hours,
                time.minutes);
  return text;
}

std::string TyreText(const std::string& width, const std::string& aspect, const std::string& rim) {
  // With all three empty the header leaves out the tyre entirely. Otherwise the pattern is always
  // full, so "205" alone gives "205/ R".
  if (width.empty() && aspect.empty() && rim.empty())
    return {};
  return width + "/" + aspect + " R" + rim;
}

std::optional<SheetFormat> SheetFormatOf(std::string_view path) {
  // The search also stops at either path separator, so a dot in a folder name is never taken as
  // the extension. "C:\fiches.v2\essai" gives none, and "Essai.PDF" gives kPdf.
  const std::size_t dot = path.find_last_of("./\\");
  if (dot == std::string_view::npos || path[dot] != '.')
    return std::nullopt;
  std::string extension(path.substr(dot + 1));
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "pdf")
    return SheetFormat::kPdf;
  if (extension == "png")
    return SheetFormat::kPng;
  return std::nullopt;
}

std::string UnknownSheetFormatMessage(std::string_view path) {
  return "Fiche de puissance : « " + std::string(path) +
         " » ne finit ni par .pdf ni par .png : choisissez un nom de fichier en .pdf (document) "
         "ou en .png (image).";
}

void DrawDynoSheet(const DynoSheet& sheet, form::Canvas& canvas) {
  canvas.SetBrush({form::kWhite, form::BrushStyle::Solid});
  // A clear pen keeps the page fill from getting an outline.
  canvas.SetPen({form::kWhite, 1, form::PenStyle::Clear});
  canvas.FillRect(0, 0, kSheetWidth, kSheetHeight);
  std::vector<SheetPeaks> peaks;
  peaks.reserve(sheet.curves.size());
  // Computed once, in the same order as sheet.curves, because ScalesOf and DrawTable both read
  // peaks[i] for curve i.
  for (const SheetCurve& curve : sheet.curves)
    peaks.push_back(PeaksOf(sheet.set, curve));
  DrawHeader(sheet, canvas);
  const Scales scales = ScalesOf(sheet, peaks);
  if (scales.Valid()) {
    DrawAxes(scales, sheet.units, canvas);
    DrawCurves(sheet, scales, canvas);
  } else {
    UseFont(canvas, 11);
    CentredText(canvas, kSheetWidth / 2, (kPlotTop + kPlotBottom) / 2, "Aucune courbe à tracer");
  }
  DrawTable(sheet, peaks, canvas);
  DrawFooter(canvas);
}

}  // namespace kelvra::power
