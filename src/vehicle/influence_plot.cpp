/*
 * Draws one road-load term against speed on a plot image, with a value axis beside it, and shows
 * the speed and value under the mouse. Radio clicks redraw and mouse moves update the readout.
 * Each pass runs Chosen, ChosenTerm and ScaleFor, reading the edit fields afresh, and ScaleFor
 * throws on a zero scale.
 */
#include "vehicle/influence_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/truncation.h"

namespace kelvra::vehicle {

namespace {

constexpr double kPerKmhSquared = 0.2777777777777778 * 0.2777777777777778;

// 436 hundredths as "4,36", with the active decimal separator.
std::string Hundredths(std::int64_t value) {
  // Works on the magnitude so both parts stay positive: 436 gives "4,36", 5 gives "0,05" with its
  // padding zero, and -436 gives "-4,36".
  const std::int64_t magnitude = value < 0 ? -value : value;
  const std::int64_t cents = magnitude % 100;
  return (value < 0 ? "-" : "") + FormatInteger(magnitude / 100) + DecimalSeparator() +
         (cents < 10 ? "0" : "") + FormatInteger(cents);
}

}  // namespace

InfluencePlot::InfluencePlot(InfluenceControls controls, const DerivedConstants& constants)
    : controls_(controls), constants_(constants) {
  for (form::RadioButton* button : {&controls_.aero, &controls_.rolling, &controls_.kinetic}) {
    button->onClick = [this](form::Control&) { DrawInfluence(); };
  }
  controls_.plot.onMouseMove = [this](form::Control&, const form::MouseEvent& event) {
    InfluenceReadout(event.x, event.y);
  };
}

bool InfluencePlot::Chosen() const {
  return controls_.aero.Checked() || controls_.rolling.Checked() || controls_.kinetic.Checked();
}

// Aero wins over rolling, and kinetic is taken when neither is checked, so callers test Chosen
// first.
InfluencePlot::Term InfluencePlot::ChosenTerm() const {
  if (controls_.aero.Checked())
    return {constants_.aeroCoefficient, 3, "kW"};
  if (controls_.rolling.Checked())
    return {constants_.rollingCoefficient, 1, "kW"};
  // The wheels spin as they roll: four uniform discs add ½ × 2 m_w v² to the car's energy.
  const double wheels = 2 * ParseReal(controls_.wheelMass.Text()) * kPerKmhSquared;
  return {static_cast<float>((double{constants_.inertiaCoefficient} + wheels) * 0.5), 2, "kJ"};
}

InfluencePlot::Scale InfluencePlot::ScaleFor(const Term& term) const {
  const double maxSpeed = ParseReal(controls_.maxSpeed.Text());
  const double width = controls_.plot.Width();
  const double fullScale = std::pow(maxSpeed, term.exponent) * double{term.coefficient};
  // 200 km/h over 400 pixels gives 0.5 km/h per pixel, and dividing the height by the term's value
  // at 200 km/h makes that value reach the top edge.
  if (width == 0 || fullScale == 0) {
    throw DivisionByZeroError("Vitesse maxi : « " + controls_.maxSpeed.Text() +
                              " » ne convient pas : l'échelle du tracé divise par elle (ou par "
                              "le coefficient du véhicule, nul). Tapez une vitesse au-dessus "
                              "de 0, ou sélectionnez un véhicule.");
  }
  return {static_cast<float>(maxSpeed / width),
          static_cast<float>(controls_.plot.Height() / fullScale)};
}

void InfluencePlot::DrawInfluence() {
  if (!Chosen())
    return;
  const Term term = ChosenTerm();
  // The unit label changes before ScaleFor can throw, but blanking comes after it, so a failed
  // scale leaves the previous curve on screen.
  controls_.unit.SetCaption(term.unit);
  const Scale scale = ScaleFor(term);
  controls_.plot.Blank();
  controls_.axis.Blank();

  form::Canvas& plot = controls_.plot.GetCanvas();
  const int width = controls_.plot.Width();
  const int height = controls_.plot.Height();
  const double pixelsPerUnit = double{scale.ys} * double{term.coefficient};
  // From the bottom-left, where the value is 0 at speed 0, each column rises by speed^exponent ×
  // coefficient × pixels per unit.
  plot.MoveTo(0, height);
  for (int col = 0; col < width; ++col) {
    const double speed = col * double{scale.xs};
    plot.LineTo(col, TruncToInt(height - std::pow(speed, term.exponent) * pixelsPerUnit));
  }

  form::Canvas& axis = controls_.axis.GetCanvas();
  const int axisWidth = controls_.axis.Width();
  const int axisHeight = controls_.axis.Height();
  axis.MoveTo(axisWidth - 1, 0);
  axis.LineTo(axisWidth - 1, axisHeight);
  // A tick every 30 rows from the top. The label turns the height below the row into W or J, cut
  // to whole hundreds and scaled back: 300 rows at 0.01 pixel per W give 30000 W, 300 hundreds,
  // shown as 30.
  for (int row = 0; row < axisHeight; row += 30) {
    axis.MoveTo(axisWidth - 4, row);
    axis.LineTo(axisWidth, row);
    // The term's value at that height, in kW or kJ, truncated to one decimal.
    const double value =
        static_cast<double>(TruncToInt64((axisHeight - row) / double{scale.ys} * 0.01));
    // The top label starts at the top edge instead of above it.
    axis.TextOut(20, std::max(0, row - 6), FormatGeneral(value * 0.1));
  }
}

void InfluencePlot::InfluenceReadout(int x, int y) {
  // The hidden coordinate labels update even when no term is chosen.
  controls_.mouseX.SetCaption(FormatInteger(x));
  controls_.mouseY.SetCaption(FormatInteger(y));
  if (!Chosen())
    return;
  const Term term = ChosenTerm();
  const Scale scale = ScaleFor(term);
  const double speed = x * double{scale.xs};
  // kW or kJ to two decimals, truncated: whole kW would read 0 over most of a town's speeds.
  const std::int64_t hundredths =
      TruncToInt64(double{term.coefficient} * std::pow(speed, term.exponent) * 0.1);
  // At 38 km/h with a coefficient of 0.3, 0.3 × 38³ = 16461.6 W, and × 0.1 gives 1646 hundredths,
  // shown as "16,46". The unit is the label that DrawInfluence last set.
  controls_.readout.SetCaption("Vitesse : " + FormatInteger(TruncToInt64(speed)) +
                               "km/h ; P/En : " + Hundredths(hundredths) +
                               controls_.unit.Caption());
}

}  // namespace kelvra::vehicle
