#include "screens/influence_plot.h"

#include <string>

#include "common/errors.h"
#include "common/number_text.h"

namespace kelvra::screens {

using vehicle::InfluenceTerm;

InfluencePlot::InfluencePlot(InfluenceControls controls, const vehicle::DerivedConstants& constants)
    : controls_(controls), constants_(constants) {
  for (form::RadioButton* button : {&controls_.aero, &controls_.rolling, &controls_.kinetic}) {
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
    throw DivisionByZeroError("Vitesse maxi : « " + controls_.maxSpeed.Text() +
                              " » ne convient pas : l'échelle du tracé divise par elle (ou par "
                              "le coefficient du véhicule, nul). Tapez une vitesse au-dessus "
                              "de 0, ou sélectionnez un véhicule.");
  }
  return *scale;
}

void InfluencePlot::DrawInfluence() {
  const auto term = ChosenTerm();
  if (!term)
    return;
  const vehicle::InfluenceCurve curve = CurveOf(*term);
  controls_.unit.SetCaption(curve.unit);
  vehicle::DrawInfluence(curve, ScaleFor(curve), controls_.plot, controls_.axis);
}

void InfluencePlot::InfluenceReadout(int x, int y) {
  controls_.mouseX.SetCaption(FormatInteger(x));
  controls_.mouseY.SetCaption(FormatInteger(y));
  const auto term = ChosenTerm();
  if (!term)
    return;
  const vehicle::InfluenceCurve curve = CurveOf(*term);
  controls_.readout.SetCaption(
      vehicle::InfluenceReadoutText(curve, ScaleFor(curve), x, controls_.unit.Caption()));
}

}  // namespace kelvra::screens
