#include "diagnostics/live_modes.h"

#include <cmath>
#include <cstdint>

#include "common/errors.h"
#include "common/truncation.h"
#include "diagnostics/consumption.h"
#include "link/obd_requests.h"

namespace kelvra::diagnostics {

namespace {

constexpr const char* kBarometerWarning =
    "Attention : pour la détermination automatique de la pression sur moteur essence, mettre le "
    "contact, OBD connecté, moteur arrêté.";

}  // namespace

LiveModes::LiveModes(link::LinkEngine& engine, DiagnosticsState& live, DiagnosticDisplay& display,
                     PerformanceTiming& timing, const LiveSettings& settings,
                     form::Services& services, const DiagnosticsListeners& listeners)
    : engine_(engine),
      state_(engine.State()),
      live_(live),
      display_(display),
      timing_(timing),
      settings_(settings),
      services_(services),
      listeners_(listeners) {}

void LiveModes::CheckRows(const std::vector<int>& rows, bool checked) {
  RowSelection selection = display_.CheckedRows();
  for (int row : rows)
    selection[row] = checked;
  display_.SetCheckedRows(selection);
  listeners_.Tell(&DiagnosticsListener::CheckedRowsChanged, selection);
}

void LiveModes::SetLiveModeLock(bool on, LiveMode owner) {
  if (on && state_.diagDisplayOn)
    display_.ToggleVisualisation();
  display_.SetCheckedRows(RowSelection{});
  listeners_.Tell(&DiagnosticsListener::CheckedRowsChanged, RowSelection{});
  // The visualisation works only online, whatever the modes do.
  listeners_.Tell(&DiagnosticsListener::ModeLockChanged, ModeLock{on, owner, !on && state_.online});
}

void LiveModes::ToggleMode(LiveMode mode, const std::vector<int>& rows) {
  if (live_.liveMode != mode) {
    // The user's own ticks come back when the mode stops.
    userRows_.clear();
    for (int row = 0; row < kPidCount; ++row) {
      if (display_.CheckedRows()[row])
        userRows_.push_back(row);
    }
    SetLiveModeLock(true, mode);
    listeners_.Tell(&DiagnosticsListener::ModeChanged, mode, true);
    CheckRows(rows, true);
    live_.liveMode = mode;
    if (state_.online)
      display_.ToggleVisualisation();
    return;
  }
  // Only a running visualisation is switched off: one already stopped by going offline stays off.
  if (state_.online && state_.diagDisplayOn)
    display_.ToggleVisualisation();
  SetLiveModeLock(false, mode);
  listeners_.Tell(&DiagnosticsListener::ModeChanged, mode, false);
  live_.liveMode = LiveMode::None;
  CheckRows(userRows_, true);
  userRows_.clear();
  display_.RowSelectionChanged();
}

void LiveModes::ToggleLivePower() {
  const bool stopping = live_.liveMode == LiveMode::Power;
  const int load = settings_.engine().loadIsClv ? pid_row::kLoad : pid_row::kThrottle;
  ToggleMode(LiveMode::Power, {pid_row::kEngineSpeed, load});
  // The figures were of the engine at that moment: stopped, they are no longer live.
  if (stopping)
    ClearLivePower();
}

void LiveModes::ClearLivePower() {
  listeners_.Tell(&DiagnosticsListener::LivePowerChanged, std::optional<LivePowerFigures>());
}

void LiveModes::ToggleConsumption() {
  using namespace pid_row;
  std::vector<int> rows{kVehicleSpeed, kShortTrim13};
  const EngineSetup engine = settings_.engine();
  if (engine.diesel || engine.airFlowMeter)
    rows.push_back(kAirFlow);
  if (engine.diesel)
    rows.push_back(kThrottle);
  if (!engine.diesel && !engine.airFlowMeter)
    rows.insert(rows.end(), {kEngineSpeed, kIntakeAir, kManifoldPressure});
  ToggleMode(LiveMode::Consumption, rows);
}

void LiveModes::TogglePerformance() {
  // Stopping during a test abandons it: the next start waits for a fresh start.
  if (live_.liveMode == LiveMode::Performance)
    timing_.Abandon();
  ToggleMode(LiveMode::Performance, {pid_row::kVehicleSpeed});
}

void LiveModes::LivePowerStep() {
  if (!CurveAvailable())
    return;
  const auto& v = live_.values;
  const double load = settings_.engine().loadIsClv ? v[pid_row::kLoad] : v[pid_row::kThrottle];
  const int rpm = TruncToInt(v[pid_row::kEngineSpeed]);
  // The polynomial holds only over the engine speeds it was fitted on: at idle below a pull it
  // can read thousands of negative newton-metres.
  if (!curves_->ranges[0].Holds(rpm)) {
    ClearLivePower();
    return;
  }
  const double p = power::EvaluateUncorrected(*curves_, 0, rpm, power::Quantity::kPower);
  const double t = power::EvaluateUncorrected(*curves_, 0, rpm, power::Quantity::kTorque);
  // The curve's values are in thousandths of the unit at full load, truncated as always.
  listeners_.Tell(&DiagnosticsListener::LivePowerChanged,
                  std::optional<LivePowerFigures>(LivePowerFigures{std::trunc(t * load) * 0.001,
                                                                   std::trunc(p * load) * 0.001}));
}

void LiveModes::ConsumptionStep() {
  ConsumptionParameters p;
  try {
    p = settings_.consumption();
  } catch (const ConversionError& error) {
    ReportBadInput(error);
    return;
  }
  using namespace pid_row;
  const auto& v = live_.values;
  const ConsumptionReadings r{v[kShortTrim13], v[kManifoldPressure], v[kEngineSpeed],
                              v[kIntakeAir],   v[kAirFlow],          v[kThrottle]};
  const float c = LitresPerHour(p, r);
  listeners_.Tell(&DiagnosticsListener::ConsumptionChanged,
                  ConsumptionFigures{c, v[kVehicleSpeed]});
}

void LiveModes::ReportBadInput(const ConversionError& error) {
  if (onBadInput)
    onBadInput(error.what());
}

void LiveModes::BoostAlert() {
  std::optional<std::int32_t> threshold;
  try {
    threshold = settings_.boostAlertMbar();
  } catch (const ConversionError& error) {
    ReportBadInput(error);
    return;
  }
  if (!threshold)
    return;
  std::int32_t atm = 0;
  try {
    atm = settings_.atmosphereMbar("l'alerte de surpression ne sonne pas");
  } catch (const ConversionError&) {
    return;  // the live chart reports it
  }
  // The threshold bounds the boost in mbar, as the live chart draws it.
  const double boost = 10.0 * live_.values[pid_row::kManifoldPressure] - atm;
  if (*threshold < boost)
    services_.beeper.Beep();
}

void LiveModes::PerformanceSample(int speedKmh) {
  try {
    timing_.Sample(speedKmh);
  } catch (const ConversionError& error) {
    ReportBadInput(error);
  }
}

void LiveModes::RequestBarometer() {
  services_.dialogs.ShowMessage(kBarometerWarning);
  state_.auxRequest = 1;
  engine_.SendCommand(link::RequestLine(link::ObdPid::ManifoldPressure));
}

void LiveModes::ShowLiveChart() {
  CheckRows({pid_row::kManifoldPressure, pid_row::kEngineSpeed}, true);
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
