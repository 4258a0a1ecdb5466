/*
 * Drives the coast-down page. FitRuns reads the vehicle from the editor's profile, fits each named
 * run file, averages two runs when both are given and keeps the measured values in measured_.
 * ApplyToVehicle copies the measured SCx and rolling coefficient into the editor's fields and
 * recomputes the editor's constants. measured_ stays empty, and the apply button disabled, until a
 * fit succeeds. Both steps call onMeasured when it is set.
 */
#include "screens/coast_screen.h"

#include <algorithm>
#include <cmath>

#include "common/errors.h"
#include "common/number_text.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_keys.h"

namespace kelvra::screens {

namespace {

double Rounded(double value, int decimals) {
  const double scale = std::pow(10, decimals);
  return std::round(value * scale) / scale;
}

}  // namespace

// Keeps two significant digits of the uncertainty: 0.006 has log10 ≈ −2.2, floor −3, so 1 − (−3) =
// 4 decimals; 12.3 gives 1 − 1 = 0 decimals. Decimals are clamped to 0–8, and a zero or negative
// uncertainty falls back to 4.
std::string WithUncertainty(const roadload::Estimate& e) {
  const int decimals =
      e.uncertainty > 0
          ? std::clamp(1 - static_cast<int>(std::floor(std::log10(e.uncertainty))), 0, 8)
          : 4;
  return FormatGeneral(Rounded(e.value, decimals)) + " ± " +
         FormatGeneral(Rounded(e.uncertainty, decimals));
}

CoastScreen::CoastScreen(form::Window& window, VehicleTab& vehicles, VehicleEditor& editor,
                         CoastControls controls)
    : window_(window), vehicles_(vehicles), editor_(editor), controls_(controls) {
  controls_.fit.onClick = [this](form::Control&) { FitRuns(); };
  controls_.apply.onClick = [this](form::Control&) { ApplyToVehicle(); };
  controls_.apply.SetEnabled(false);
}

void CoastScreen::FitRuns() {
  try {
    const roadload::CoastVehicle vehicle =
        roadload::CoastVehicleOf(vehicle::Vehicle::Read(vehicles_.Profile()));
    std::vector<roadload::RoadLoadFit> fits;
    // Either edit may be empty; one filled edit, whichever it is, gives a single fit, and two are
    // averaged in the order run, then return.
    for (form::Edit* file : {&controls_.runFile, &controls_.returnFile}) {
      if (file->Text().empty())
        continue;
      fits.push_back(roadload::FitCoastDown(roadload::ReadCoastRunFile(file->Text()),
                                            vehicle.effectiveMassKg));
    }
    if (fits.empty())
      throw roadload::CoastRefused(
          "Choisissez le fichier d'une décélération en roue libre (et celui du retour, en sens "
          "inverse, pour annuler pente et vent).");
    const roadload::RoadLoadFit fit =
        fits.size() == 2 ? roadload::AverageOppositeRuns(fits[0], fits[1]) : fits[0];
    // Assigned only after every step succeeded, so a throw above leaves the previous result
    // untouched.
    measured_ = roadload::MeasuredValues(fit, vehicle);
  } catch (const Error& error) {
    window_.services().dialogs.ShowMessage(error.what());
    return;
  }
  controls_.coefficients.SetCaption("F0 = " + WithUncertainty(measured_->f0N) +
                                    " N ; F1 = " + WithUncertainty(measured_->f1NPerKmh) +
                                    " N/(km/h) ; F2 = " + WithUncertainty(measured_->f2NPerKmh2) +
                                    " N/(km/h)²");
  ShowTypedValues();
  controls_.apply.SetEnabled(true);
  if (onMeasured)
    onMeasured();
}

// Needs measured_ to hold a value; it is called only after a successful fit or past
// ApplyToVehicle's check.
void CoastScreen::ShowTypedValues() {
  controls_.dragArea.SetCaption("SCx mesuré : " + WithUncertainty(measured_->dragAreaM2) +
                                " m² (saisi : " + vehicles_.Field(vehicle::kDragAreaField).Text() +
                                " m²)");
  controls_.rolling.SetCaption("Roulement mesuré : " + WithUncertainty(measured_->rolling) +
                               " (saisi : " + controls_.rollingFriction.Text() + ")");
}

void CoastScreen::ApplyToVehicle() {
  if (!measured_)
    return;
  // Written as text rounded to 3 and 4 decimals, the precision the editor fields receive.
  vehicles_.Field(vehicle::kDragAreaField)
      .SetText(FormatGeneral(Rounded(measured_->dragAreaM2.value, 3)));
  controls_.rollingFriction.SetText(FormatGeneral(Rounded(measured_->rolling.value, 4)));
  // If the recomputation fails, the copied texts stay in the fields and the captions are still
  // refreshed.
  try {
    editor_.ProfileLoaded();
  } catch (const Error& error) {
    window_.services().dialogs.ShowMessage(error.what());
  }
  ShowTypedValues();
  if (onMeasured)
    onMeasured();
}

}  // namespace kelvra::screens
