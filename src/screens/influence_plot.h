#pragma once

#include <optional>

#include "form/button_controls.h"
#include "form/image.h"
#include "form/text_controls.h"
#include "roadload/measured_road_load.h"
#include "vehicle/derived_constants.h"
#include "vehicle/influence_chart.h"

namespace kelvra::screens {

struct InfluenceControls {
  form::Edit& maxSpeed;        // edPVmax
  form::RadioButton& aero;     // rbAero
  form::RadioButton& rolling;  // rbFrot
  form::RadioButton& kinetic;  // rbEc
  form::Image& plot;           // imp
  form::Image& axis;           // impy
  form::Label& unit;           // lbUnit1
  form::Label& readout;        // lbXY1
  form::Label& mouseX;         // lbx1, hidden
  form::Label& mouseY;         // lby1, hidden
  form::Edit& wheelMass;       // edInertieR, one wheel, kg
};

// The group "Tracer influence des membres": how the chosen term of the road-load model grows with
// speed, from 0 to the speed typed, and its value under the mouse.
class InfluencePlot {
 public:
  InfluencePlot(InfluenceControls controls, const vehicle::DerivedConstants& constants);
  InfluencePlot(const InfluencePlot&) = delete;
  InfluencePlot& operator=(const InfluencePlot&) = delete;

  // A click on rbAero, rbFrot or rbEc: replaces the curve and the axis of the previous plot.
  void DrawInfluence();
  // The mouse over imp: the speed under it and the term's value there.
  void InfluenceReadout(int x, int y);
  // A road load measured by a coast-down: its drag and rolling terms are drawn in blue beside the
  // ones the typed values give, and read out after them. Nothing removes them.
  void SetMeasured(std::optional<roadload::MeasuredRoadLoad> measured);

 private:
  std::optional<vehicle::InfluenceTerm> ChosenTerm() const;
  // The fields read at the moment of use: a text that is not a number throws ConversionError.
  vehicle::InfluenceCurve CurveOf(vehicle::InfluenceTerm term) const;
  vehicle::InfluenceScale ScaleFor(const vehicle::InfluenceCurve& curve) const;

  // The measured curve of the term, when there is one.
  std::optional<vehicle::InfluenceCurve> MeasuredCurveOf(vehicle::InfluenceTerm term) const;

  InfluenceControls controls_;
  std::optional<roadload::MeasuredRoadLoad> measured_;
  const vehicle::DerivedConstants& constants_;
};

}  // namespace kelvra::screens
