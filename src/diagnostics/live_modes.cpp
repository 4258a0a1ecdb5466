#include "diagnostics/live_modes.h"

#include <cmath>
#include <cstdint>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/truncation.h"
#include "diagnostics/bad_setting.h"
#include "diagnostics/consumption.h"
#include "diagnostics/value_text.h"

namespace kelvra::diagnostics {

namespace {

// A live figure that has no value: the engine speed is outside the curve's, or the mode stopped.
constexpr const char* kNoFigure = "—";

constexpr const char* kBarometerWarning =
    "Attention : pour la détermination automatique de la pression sur moteur essence, mettre le "
    "contact, OBD connecté, moteur arrêté.";

}  // namespace

LiveModes::LiveModes(link::LinkEngine& engine, DiagnosticsState& live, DiagnosticDisplay& display,
                     PerformanceTiming& timing, const DisplayControls& display_controls,
                     const LiveModeControls& controls, const PerformanceControls& performance,
                     const VehicleRtControls& vehicle, form::Services& services)
    : engine_(engine),
      state_(engine.State()),
      live_(live),
      display_(display),
      timing_(timing),
      displayControls_(display_controls),
      controls_(controls),
      performance_(performance),
      vehicle_(vehicle),
      services_(services) {}

void LiveModes::SetLiveModeLock(bool on, form::Button& caller) {
  if (on && state_.diagDisplayOn)
    display_.ToggleVisualisation();
  form::CheckListBox& rows = displayControls_.pidList;
  for (int row = 0; row < rows.Count(); ++row) {
    rows.SetChecked(row, false);
    rows.SetItemEnabled(row, !on);
  }
  // The visualisation button works only online, whatever the modes do.
  displayControls_.visualise.SetEnabled(!on && state_.online);
  for (form::Button* button : {&controls_.power, &controls_.consumption, &performance_.toggle}) {
    if (button != &caller)
      button->SetEnabled(!on);
  }
}

void LiveModes::ToggleMode(LiveMode mode, form::Button& button, const char* idleCaption,
                           const std::vector<int>& rows) {
  if (live_.liveMode != mode) {
    // The user's own ticks come back when the mode stops.
    userRows_.clear();
    for (int row = 0; row < displayControls_.pidList.Count(); ++row) {
      if (displayControls_.pidList.Checked(row))
        userRows_.push_back(row);
    }
    SetLiveModeLock(true, button);
    button.SetCaption("Stopper");
    for (int row : rows)
      displayControls_.pidList.SetChecked(row, true);
    live_.liveMode = mode;
    if (state_.online)
      display_.ToggleVisualisation();
    return;
  }
  // Only a running visualisation is switched off: one already stopped by going offline stays off.
  if (state_.online && state_.diagDisplayOn)
    display_.ToggleVisualisation();
  SetLiveModeLock(false, button);
  button.SetCaption(idleCaption);
  live_.liveMode = LiveMode::None;
  for (int row : userRows_)
    displayControls_.pidList.SetChecked(row, true);
  userRows_.clear();
  display_.RowSelectionChanged();
}

void LiveModes::ToggleLivePower() {
  const bool stopping = live_.liveMode == LiveMode::Power;
  const int load = vehicle_.loadIsClv.Checked() ? pid_row::kLoad : pid_row::kThrottle;
  ToggleMode(LiveMode::Power, controls_.power, "Activer", {pid_row::kEngineSpeed, load});
  // The figures were of the engine at that moment: stopped, they are no longer live.
  if (stopping)
    ClearLivePower();
}

void LiveModes::ClearLivePower() {
  controls_.torqueText.SetCaption(kNoFigure);
  controls_.powerText.SetCaption(kNoFigure);
}

void LiveModes::ToggleConsumption() {
  using namespace pid_row;
  std::vector<int> rows{kVehicleSpeed, kShortTrim13};
  const bool diesel = vehicle_.diesel.Checked();
  if (diesel || vehicle_.airFlow.Checked())
    rows.push_back(kAirFlow);
  if (diesel)
    rows.push_back(kThrottle);
  if (!diesel && !vehicle_.airFlow.Checked())
    rows.insert(rows.end(), {kEngineSpeed, kIntakeAir, kManifoldPressure});
  ToggleMode(LiveMode::Consumption, controls_.consumption, "Activer", rows);
}

void LiveModes::TogglePerformance() {
  // Stopping during a test abandons it: the next start waits for a fresh start.
  if (live_.liveMode == LiveMode::Performance)
    timing_.Abandon();
  ToggleMode(LiveMode::Performance, performance_.toggle, "Démarrer", {pid_row::kVehicleSpeed});
}

void LiveModes::LivePowerStep() {
  if (!CurveAvailable())
    return;
  const auto& v = live_.values;
  const double load = vehicle_.loadIsClv.Checked() ? v[pid_row::kLoad] : v[pid_row::kThrottle];
  const int rpm = TruncToInt(v[pid_row::kEngineSpeed]);
  // The polynomial holds only over the engine speeds it was fitted on: at idle below a pull it
  // can read thousands of negative newton-metres.
  if (!curves_->ranges[0].Holds(rpm)) {
    ClearLivePower();
    return;
  }
  const double p = power::EvaluateCurve(*curves_, 0, rpm, power::Quantity::kPower);
  controls_.powerText.SetCaption(RoundedText(std::trunc(p * load) * 0.001, 1));
  const double t = power::EvaluateCurve(*curves_, 0, rpm, power::Quantity::kTorque);
  controls_.torqueText.SetCaption(RoundedText(std::trunc(t * load) * 0.001, 1));
}

void LiveModes::ConsumptionStep() {
  ConsumptionParameters p;
  p.engine = vehicle_.diesel.Checked()    ? EngineKind::Diesel
             : vehicle_.airFlow.Checked() ? EngineKind::PetrolWithAirFlow
                                          : EngineKind::PetrolWithoutAirFlow;
  bool read = true;
  auto real = [&](const form::Edit& edit, std::string_view caption, double& out) {
    if (read && !TryParseReal(edit.Text(), out)) {
      read = false;
      if (onBadInput)
        onBadInput(BadSettingMessage(edit.Text(), caption,
                                     "la consommation instantanée n'est pas calculée"));
    }
  };
  real(vehicle_.dieselRatio, "Rapport Air/Gazole extremum", p.dieselAirFuelRatio);
  real(vehicle_.dieselDensity, "Masse volumique Gazole (g/l)", p.dieselDensity);
  real(vehicle_.dieselMolarMass, "Masse molaire Gazole (g/mol)", p.dieselMolarMass);
  real(vehicle_.petrolDensity, "Masse volumique Essence (g/l)", p.petrolDensity);
  real(vehicle_.filling, "Taux de remplissage (%)", p.fillingPercent);
  real(vehicle_.petrolMolarMass, "Masse molaire Essence (g/mol)", p.petrolMolarMass);
  real(vehicle_.displacement, "Cylindrée (cc)", p.displacementCm3);
  if (!read)
    return;
  using namespace pid_row;
  const auto& v = live_.values;
  const ConsumptionReadings r{v[kShortTrim13], v[kManifoldPressure], v[kEngineSpeed],
                              v[kIntakeAir],   v[kAirFlow],          v[kThrottle]};
  const float c = LitresPerHour(p, r);
  controls_.litresPerHour.SetCaption(RoundedText(c, 2));
  controls_.litresPer100.SetCaption(LitresPer100Text(c, v[kVehicleSpeed]));
}

void LiveModes::BoostAlert() {
  if (!controls_.boostAlert.Checked())
    return;
  std::int32_t threshold = 0;
  std::int32_t atm = 0;
  if (!TryParseInteger(controls_.boostMax.Text(), threshold)) {
    if (onBadInput)
      onBadInput(BadSettingMessage(controls_.boostMax.Text(), "Surpression max",
                                   "l'alerte de surpression ne sonne pas"));
    return;
  }
  if (!TryParseInteger(controls_.atmosphere.Text(), atm))
    return;  // the live chart reports it
  // The threshold bounds the boost in mbar, as the live chart draws it.
  const double boost = 10.0 * live_.values[pid_row::kManifoldPressure] - atm;
  if (threshold < boost)
    services_.beeper.Beep();
}

void LiveModes::PerformanceSample(int speedKmh) {
  try {
    timing_.Sample(speedKmh);
  } catch (const ConversionError& error) {
    if (onBadInput)
      onBadInput(error.what());
  }
}

void LiveModes::RequestBarometer() {
  services_.dialogs.ShowMessage(kBarometerWarning);
  state_.auxRequest = 1;
  engine_.SendCommand("010b\r");
}

void LiveModes::ShowLiveChart() {
  displayControls_.pidList.SetChecked(pid_row::kManifoldPressure, true);
  displayControls_.pidList.SetChecked(pid_row::kEngineSpeed, true);
  if (showChartWindow)
    showChartWindow();
  // Offline there is nothing to poll: the chart starts with the visualisation later.
  if (!state_.diagDisplayOn && state_.online)
    display_.ToggleVisualisation();
  state_.auxRequest = 2;
  if (chart_ != nullptr)
    chart_->Restart();
}

void LiveModes::ResetLiveChart() {
  if (chart_ != nullptr)
    chart_->Reset();
}

}  // namespace kelvra::diagnostics
