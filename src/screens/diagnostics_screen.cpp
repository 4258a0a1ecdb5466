/*
 * Connects the tab's controls to a LiveDiagnostics in both directions. The constructor first
 * installs the settings callbacks and the click handlers, then registers the screen as a listener
 * of the live diagnostics and as an observer of the PID check list; the destructor removes both
 * registrations in the reverse order. The settings callbacks read the edits and radio buttons each
 * time the live side calls them, so edits take effect without rebinding. The listener methods only
 * set captions, checks, texts and enabled states.
 */
#include "screens/diagnostics_screen.h"

#include "common/truncation.h"
#include "diagnostics/bad_setting.h"
#include "diagnostics/consumption.h"
#include "diagnostics/value_text.h"

namespace kelvra::screens {

using diagnostics::LiveMode;
using diagnostics::RoundedText;

namespace {

// These are the third argument given to RealSetting: kNotTimed for every performance edit,
// kNoConsumption for every consumption field, so a refused number is reported together with what
// will not be done.
constexpr std::string_view kNotTimed = "le test de performances n'est pas chronométré";
constexpr std::string_view kNoConsumption = "la consommation instantanée n'est pas calculée";

// The text is read as a real number and then truncated by TruncToInt, so "79.9" becomes 79.
int EditAsWhole(const form::Edit& edit, std::string_view caption) {
  return TruncToInt(diagnostics::RealSetting(edit.Text(), caption, kNotTimed));
}

double EditAsReal(const form::Edit& edit, std::string_view caption) {
  return diagnostics::RealSetting(edit.Text(), caption, kNoConsumption);
}

// A live figure that has no value: the engine speed is outside the curve's, or the mode stopped.
constexpr const char* kNoFigure = "—";

// Used for both the current and the maximum acceleration, so the two readouts always have the same
// format: two decimals and the unit.
std::string Acceleration(float metresPerS2) {
  return RoundedText(metresPerS2, 2) + "m/s²";
}

}  // namespace

// The branches are tested in this order, and the first checked radio button wins. With 0-100, only
// speedTest is set and the speeds keep PerformanceTest's defaults. For "De … à" the start edit is
// read before the end edit, so a bad "De" is reported first; the flying test reads its speed
// before its distance.
diagnostics::PerformanceTest ReadPerformanceTest(const PerformanceControls& c) {
  diagnostics::PerformanceTest test;
  if (c.zeroTo100.Checked()) {
    test.speedTest = true;
  } else if (c.fromTo.Checked()) {
    test.startKmh = EditAsWhole(c.fromSpeed, "De (km/h)");
    test.endKmh = EditAsWhole(c.toSpeed, "à (km/h)");
    test.speedTest = true;
  } else if (c.metres400.Checked()) {
    test.distanceM = 400;
  } else if (c.flying.Checked()) {
    test.startKmh = EditAsWhole(c.flyingSpeed, "lancé à (km/h)");
    test.distanceM = EditAsWhole(c.flyingDistance, "m lancé");
  }
  test.beep = c.beep.Checked();
  return test;
}

// Settings and handlers are bound before the screen registers, so every callback is in place
// before the live side or the check list can call back.
DiagnosticsScreen::DiagnosticsScreen(diagnostics::LiveDiagnostics& live, DisplayControls display_,
                                     LiveModeControls modes_, PerformanceControls performance_,
                                     VehicleRtControls vehicle_)
    : display(display_), modes(modes_), performance(performance_), vehicle(vehicle_), live_(live) {
  BindSettings();
  BindControls();
  live_.AddListener(this);
  display.pidList.AddObserver(this);
}

DiagnosticsScreen::~DiagnosticsScreen() {
  display.pidList.RemoveObserver(this);
  live_.RemoveListener(this);
}

// Every lambda captures this and reads the controls only when it is called.
void DiagnosticsScreen::BindSettings() {
  diagnostics::LiveSettings& s = live_.settings;
  s.engine = [this] {
    return diagnostics::EngineSetup{vehicle.diesel.Checked(), vehicle.airFlow.Checked(),
                                    vehicle.loadIsClv.Checked()};
  };
  // Read field by field: the first that is no number is the one the user is told about.
  s.consumption = [this] {
    diagnostics::ConsumptionParameters p;
    // This goes through the engine callback set just above, so that callback must be assigned
    // first. The engine kind is read before any number field.
    p.engine = live_.settings.engine().Kind();
    p.dieselAirFuelRatio = EditAsReal(vehicle.dieselRatio, "Rapport Air/Gazole extremum");
    p.dieselDensity = EditAsReal(vehicle.dieselDensity, "Masse volumique Gazole (g/l)");
    p.dieselMolarMass = EditAsReal(vehicle.dieselMolarMass, "Masse molaire Gazole (g/mol)");
    p.petrolDensity = EditAsReal(vehicle.petrolDensity, "Masse volumique Essence (g/l)");
    p.fillingPercent = EditAsReal(vehicle.filling, "Taux de remplissage (%)");
    p.petrolMolarMass = EditAsReal(vehicle.petrolMolarMass, "Masse molaire Essence (g/mol)");
    p.displacementCm3 = EditAsReal(vehicle.displacement, "Cylindrée (cc)");
    return p;
  };
  // When the alert is off, Edit6 is not read at all, so text in it that is not a number only
  // matters once the alert is ticked.
  s.boostAlertMbar = [this]() -> std::optional<std::int32_t> {
    if (!modes.boostAlert.Checked())
      return std::nullopt;
    return diagnostics::WholeSetting(modes.boostMax.Text(), "Surpression max",
                                     "l'alerte de surpression ne sonne pas");
  };
  // The caller chooses the message about what is not done, because this pressure is used by more
  // than one feature.
  s.atmosphereMbar = [this](std::string_view notDone) {
    return diagnostics::WholeSetting(modes.atmosphere.Text(), "Pression atmo (mBar)", notDone);
  };
  s.performanceTest = [this] { return ReadPerformanceTest(performance); };
  // The live side gets a getter and a setter on edGPatm's text, so the pressure it keeps is
  // whatever the edit shows.
  live_.pressure.Bind({[this] { return modes.atmosphere.Text(); },
                       [this](const std::string& text) { modes.atmosphere.SetText(text); }});
}

// Each handler forwards one click to one LiveDiagnostics action; the log switch passes its checked
// state as it is after the click.
void DiagnosticsScreen::BindControls() {
  display.pidList.onClickCheck = [this](form::Control&) { live_.RowsTicked(TickedRows()); };
  display.visualise.onClick = [this](form::Control&) { live_.ToggleVisualisation(); };
  display.logBox.onClick = [this](form::Control&) { live_.SwitchLog(display.logBox.Checked()); };
  modes.power.onClick = [this](form::Control&) { live_.ToggleLivePower(); };
  modes.consumption.onClick = [this](form::Control&) { live_.ToggleConsumption(); };
  modes.showChart.onClick = [this](form::Control&) { live_.ShowLiveChart(); };
  modes.barometer.onClick = [this](form::Control&) { live_.ReadBarometer(); };
  modes.resetChart.onClick = [this](form::Control&) { live_.ResetLiveChart(); };
  performance.toggle.onClick = [this](form::Control&) { live_.TogglePerformance(); };
  performance.resetMax.onClick = [this](form::Control&) { live_.ResetMaxAcceleration(); };
}

// The loop is bounded by both kPidCount and the list's item count. Rows beyond the list stay false
// from value initialisation, so before FillFromPidTable every row is unticked.
diagnostics::RowSelection DiagnosticsScreen::TickedRows() const {
  diagnostics::RowSelection rows{};
  for (int row = 0; row < diagnostics::kPidCount && row < display.pidList.Count(); ++row)
    rows[row] = display.pidList.Checked(row);
  return rows;
}

// Ticks set by code, such as those from CheckedRowsChanged, arrive here too and are passed on as
// the checked rows; other aspects are ignored.
void DiagnosticsScreen::ControlChanged(form::Control&, form::Aspect aspect) {
  if (aspect == form::Aspect::Checked)
    live_.display.SetCheckedRows(TickedRows());
}

// Performance and None both map to the performance button. So when a lock has owner None, the
// performance button counts as the owner and is never disabled by it.
form::Button& DiagnosticsScreen::ModeButton(LiveMode mode) const {
  switch (mode) {
    case LiveMode::Power:
      return modes.power;
    case LiveMode::Consumption:
      return modes.consumption;
    case LiveMode::Performance:
    case LiveMode::None:
      break;
  }
  return performance.toggle;
}

// Each row is formatted with the number of decimals its table rule gives.
void DiagnosticsScreen::ValuesShown(const diagnostics::ShownValues& values) {
  const auto& table = diagnostics::PidTable();
  for (int row = 0; row < diagnostics::kPidCount; ++row) {
    display.displays[row]->SetCaption(diagnostics::DisplayLine(
        table[row].label, values[row], diagnostics::DisplayDecimals(table[row].rule)));
  }
}

// Rows the list does not contain are greyed as well.
void DiagnosticsScreen::PolledRowsChanged(const diagnostics::RowSelection& polled) {
  // A value whose row is not being asked for is the last one seen, not a live one: greyed.
  for (int row = 0; row < diagnostics::kPidCount; ++row)
    display.displays[row]->SetEnabled(polled[row] && row < display.pidList.Count());
}

void DiagnosticsScreen::VisualisationChanged(bool on) {
  display.visualise.SetCaption(on ? "Désactiver" : "Activer visualisation");
}

void DiagnosticsScreen::CheckedRowsChanged(const diagnostics::RowSelection& checked) {
  for (int row = 0; row < display.pidList.Count() && row < diagnostics::kPidCount; ++row)
    display.pidList.SetChecked(row, checked[row]);
}

// When locked, every list item is disabled, and so are the mode buttons other than the owner; the
// owner's enabled state is left untouched. For example, with owner Power, the consumption and
// performance buttons are disabled.
void DiagnosticsScreen::ModeLockChanged(const diagnostics::ModeLock& lock) {
  for (int row = 0; row < display.pidList.Count(); ++row)
    display.pidList.SetItemEnabled(row, !lock.locked);
  display.visualise.SetEnabled(lock.visualiseEnabled);
  form::Button& owner = ModeButton(lock.owner);
  for (form::Button* button : {&modes.power, &modes.consumption, &performance.toggle}) {
    if (button != &owner)
      button->SetEnabled(!lock.locked);
  }
}

// ModeChanged(None, false) reaches the performance button through ModeButton and gives it
// "Activer", not "Démarrer".
void DiagnosticsScreen::ModeChanged(LiveMode mode, bool running) {
  const char* idle = mode == LiveMode::Performance ? "Démarrer" : "Activer";
  ModeButton(mode).SetCaption(running ? "Stopper" : idle);
}

// No figures means a dash in both labels.
void DiagnosticsScreen::LivePowerChanged(
    const std::optional<diagnostics::LivePowerFigures>& figures) {
  modes.powerText.SetCaption(figures ? RoundedText(figures->powerCv, 1) : kNoFigure);
  modes.torqueText.SetCaption(figures ? RoundedText(figures->torqueNm, 1) : kNoFigure);
}

// The litres-per-hour figure has two decimals; the per-100 km text is built by LitresPer100Text
// from both the hourly rate and the speed.
void DiagnosticsScreen::ConsumptionChanged(const diagnostics::ConsumptionFigures& figures) {
  modes.litresPerHour.SetCaption(RoundedText(figures.litresPerHour, 2));
  modes.litresPer100.SetCaption(
      diagnostics::LitresPer100Text(figures.litresPerHour, figures.speedKmh));
}

void DiagnosticsScreen::PerformanceFinished(const diagnostics::PerformanceResult& result) {
  performance.speed.SetCaption(std::to_string(result.passingKmh) + "km/h");
  performance.time.SetCaption(diagnostics::PerformanceTimeText(result.elapsed));
}

void DiagnosticsScreen::AccelerationChanged(float metresPerS2) {
  performance.acceleration.SetCaption(Acceleration(metresPerS2));
}

// With no maximum the label goes back to "0m/s²", the text the panel gives it at creation.
void DiagnosticsScreen::MaxAccelerationChanged(std::optional<float> metresPerS2) {
  performance.maxAcceleration.SetCaption(metresPerS2 ? Acceleration(*metresPerS2) : "0m/s²");
}

// The log file's path chosen by the live side is written back to edSaveLogDiag.
void DiagnosticsScreen::LogNamed(const std::string& path) {
  display.logName.SetText(path);
}

// The log switch follows the live side's logging state.
void DiagnosticsScreen::LoggingChanged(bool on) {
  display.logBox.SetChecked(on);
}

}  // namespace kelvra::screens
