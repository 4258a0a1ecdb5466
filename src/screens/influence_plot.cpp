/*
 * Plots how the chosen road-load term grows with speed on imp, from the derived constants and the
 * typed maximum speed, and overlays a measured coast-down curve in blue when one is set. The
 * fields are parsed at each draw and each mouse move, so a bad text throws there, and the scale
 * throws when it cannot be formed. The readout gives the typed curve's value under the mouse, with
 * the measured one after it.
 */
#include "screens/influence_plot.h"

#include <cmath>
#include <string>

#include "common/errors.h"
#include "common/number_text.h"

namespace kelvra::screens {

using vehicle::InfluenceTerm;

InfluencePlot::InfluencePlot(InfluenceControls controls, const vehicle::DerivedConstants& constants)
    : controls_(controls), constants_(constants) {
  for (form::RadioButton* button : {&controls_.aero, &controls_.rolling, &controls_.kinetic}) {
    // Each of the three radio buttons redraws the plot.
    button->onClick = [this](form::Control&) { DrawInfluence(); };
  }
  controls_.plot.onMouseMove = [this](form::Control&, const form::MouseEvent& event) {
    InfluenceReadout(event.x, event.y);
  };
}

std::optional<InfluenceTerm> InfluencePlot::ChosenTerm() const {
  if (controls_.aero.Checked())
    return InfluenceTerm::kAerodynamic;
  if (controls_.rolling.Checked())
    return InfluenceTerm::kRolling;
  if (controls_.kinetic.Checked())
    return InfluenceTerm::kKinetic;
  return std::nullopt;
}

vehicle::InfluenceCurve InfluencePlot::CurveOf(InfluenceTerm term) const {
  const double wheelMassKg =
      term == InfluenceTerm::kKinetic ? ParseReal(controls_.wheelMass.Text()) : 0;
  return vehicle::InfluenceCurveOf(term, constants_, wheelMassKg);
}

vehicle::InfluenceScale InfluencePlot::ScaleFor(const vehicle::InfluenceCurve& curve) const {
  const auto scale = vehicle::InfluenceScaleFor(curve, ParseReal(controls_.maxSpeed.Text()),
                                                controls_.plot.Width(), controls_.plot.Height());
  if (!scale) {
    // No scale from the typed speed and plot size: the message quotes the typed text.
    throw DivisionByZeroError("Vitesse maxi : « " + controls_.maxSpeed.Text() +
                              " » ne convient pas : l'échelle du tracé divise par elle (ou par "
                              "le coefficient du véhicule, nul). Tapez une vitesse au-dessus "
                              "de 0, ou sélectionnez un véhicule.");
  }
  return *scale;
}

void InfluencePlot::SetMeasured(std::optional<roadload::MeasuredRoadLoad> measured) {
  measured_ = std::move(measured);
  DrawInfluence();
}

std::optional<vehicle::InfluenceCurve> InfluencePlot::MeasuredCurveOf(InfluenceTerm term) const {
  if (!measured_)
    return std::nullopt;
  // A force in N at v km/h works F·v/3,6 W.
  if (term == InfluenceTerm::kAerodynamic)
    return vehicle::InfluenceCurve{static_cast<float>(measured_->f2NPerKmh2.value / 3.6), 3, "kW"};
  if (term == InfluenceTerm::kRolling)
    return vehicle::InfluenceCurve{static_cast<float>(measured_->f0N.value / 3.6), 1, "kW"};
  // The kinetic term has no measured curve.
  return std::nullopt;
}

void InfluencePlot::DrawInfluence() {
  const auto term = ChosenTerm();
  if (!term)
    return;
  const vehicle::InfluenceCurve curve = CurveOf(*term);
  controls_.unit.SetCaption(curve.unit);
  const vehicle::InfluenceScale scale = ScaleFor(curve);
  vehicle::DrawInfluence(curve, scale, controls_.plot, controls_.axis);
  if (const auto measured = MeasuredCurveOf(*term)) {
    form::Canvas& plot = controls_.plot.GetCanvas();
    const int height = controls_.plot.Height();
    // Pixels per unit of speed^exponent, so the column loop needs one multiplication.
    const double pixelsPerUnit = double{scale.pixelsPerUnit} * double{measured->coefficient};
    plot.SetPenColor(form::kBlue);
    // Starts at the bottom left, speed 0.
    plot.MoveTo(0, height);
    for (int col = 0; col < controls_.plot.Width(); ++col) {
      const double y =
          height - std::pow(col * double{scale.kmhPerPixel}, measured->exponent) * pixelsPerUnit;
      plot.LineTo(col, static_cast<int>(std::max(y, -1.0)));
    }
    // Black again for the drawing that follows.
    plot.SetPenColor(form::kBlack);
  }
}

void InfluencePlot::InfluenceReadout(int x, int y) {
  // The raw position is shown even when no term is chosen.
  controls_.mouseX.SetCaption(FormatInteger(x));
  controls_.mouseY.SetCaption(FormatInteger(y));
  const auto term = ChosenTerm();
  if (!term)
    return;
  const vehicle::InfluenceCurve curve = CurveOf(*term);
  std::string text =
      vehicle::InfluenceReadoutText(curve, ScaleFor(curve), x, controls_.unit.Caption());
  if (const auto measured = MeasuredCurveOf(*term)) {
    const std::string measuredText =
        vehicle::InfluenceReadoutText(*measured, ScaleFor(curve), x, controls_.unit.Caption());
    // "Vitesse : 38km/h ; P/En : 0,44kW" → "... ; mesuré : 0,41kW"
    text += " ; mesuré : " + measuredText.substr(measuredText.rfind(": ") + 2);
  }
  controls_.readout.SetCaption(text);
}

}  // namespace kelvra::screens
