#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "form/color.h"
#include "form/image.h"
#include "power/curve_set.h"
#include "power/power_sample.h"
#include "power/units.h"

namespace kelvra::power {

// The colour of curve k, one per curve from a palette colour-blind readers tell apart (Okabe and
// Ito's); its power is drawn solid and its torque dashed, in that same colour.
struct CurveColors {
  form::Color power;
  form::Color torque;
};
CurveColors ColorsOf(int k);

// "Puissance", "Couple" and "Afficher quadrillage", read at drawing time.
struct ChartOptions {
  bool power = true;
  bool torque = true;
  bool grid = true;
};

// The power tab's chart: the curves on Image1, the axes on img2 (transparent, over Image1) and the
// legend on imLeg, eight rows high. The scales are those of the latest drawing; the cursor readout
// reads them.
class CurveChart {
 public:
  static constexpr int kLegendRows = 8;
  // Small enough for eight rows of text in the legend's 88 pixels.
  static constexpr int kLegendFontSize = 7;

  CurveChart(form::Image& curves, form::Image& axes, form::Image& legend);

  // Every curve of the set over the set's range, power sampled every 50 tr/mn and torque every
  // 10 tr/mn. legendText becomes the newest curve's row text; every row shows its own text. A range
  // or a maximum that leaves a scale undefined draws nothing of what it scales.
  void DrawCurves(const CurveSet& set, const ChartOptions& options, std::string_view legendText);
  // The unfitted samples of the newest curve's run as points in its colour, with its correction:
  // filled squares for power, hollow ones for torque ("Voir données brutes"). Drawn before the
  // curves, which stay on top of them.
  void DrawRawPoints(const CurveSet& set, const PowerSampleTable& samples,
                     const ChartOptions& options);
  // The units of the vertical scales and of the readout from the next drawing on (cv and N·m
  // until set).
  void SetUnits(const Units& units) { units_ = units; }
  const Units& GetUnits() const { return units_; }
  // The legend again with the row of the curve the readout follows marked.
  void DrawLegend(const CurveSet& set);
  // The three scales with their ticks on round values and labels, the grid and the frame. The
  // vertical scales leave room above the largest power and torque.
  void DrawAxes(const CurveSet& set, bool grid);
  // The three images back to white.
  void Blank();
  // The rows' texts forgotten ("Effacer").
  void ForgetLegends();
  // A row's text replaced (its curve corrected anew); shown at the next drawing of the legend.
  void SetLegendText(int row, std::string text);
  const std::string& LegendTextOf(int row) const {
    return legendTexts_[static_cast<std::size_t>(std::clamp(row, 0, kLegendRows - 1))];
  }

  // lbStats for the pointer at x in Image1 or img2: "3000tr/mn - 150Nm - 64Cv" (in the chart's
  // units, the readout curve with its own correction); nothing outside the range, before a
  // drawing, or when the readout curve is not held.
  std::optional<std::string> ReadoutText(const CurveSet& set, int x) const;
  // The legend row under a click at y.
  int LegendRow(int y) const;
  // The top of a vertical scale for a largest value (0.1 cv or 0.1 N·m), in whole units, and its
  // round step: at least 5 % above the value.
  struct Scale {
    double top = 0;
    double step = 0;
  };
  static Scale RoundScale(double largest10);
  // A round step (1, 2, 2,5 or 5 times a power of ten) giving at most `ticks` ticks over span.
  static double RoundStep(double span, int ticks);

  form::Image& curves;  // Image1
  form::Image& axes;    // img2
  form::Image& legend;  // imLeg

 private:
  void ComputeScales(const CurveSet& set);
  // A value of the set (0.1 cv or 0.1 N·m) in tenths of the chart's unit.
  double Shown(Quantity quantity, double value10) const;

  float xScale_ = 0;       // pixels per tr/mn
  float powerScale_ = 0;   // pixels per 0.1 of the power unit
  float torqueScale_ = 0;  // pixels per 0.1 of the torque unit
  Units units_;
  Scale powerAxis_;
  Scale torqueAxis_;
  ChartOptions options_;
  std::array<std::string, kLegendRows> legendTexts_;
};

// "Effacer" with reset: no curve, the widest-open range, no maxima; always: the images blanked.
void ClearChart(CurveSet& set, CurveChart& chart, bool reset);

// The legend text: the first status-bar panel from its 23rd character on, at most 200 characters
// (" name" while a vehicle is selected).
std::string LegendText(std::string_view statusPanel);

// A legend row: the legend text, then what tells the curve apart from the vehicle's other ones,
// the run file's name (" Clio - pull3.txt") or that it is the stored curve.
std::string CurveLegendText(std::string_view statusPanel, bool fromVehicle,
                            std::string_view runFilePath);

// The legend row of a curve computed with the first form of the rotating terms says so.
std::string FirstFormLegend(std::string legend);

}  // namespace kelvra::power
