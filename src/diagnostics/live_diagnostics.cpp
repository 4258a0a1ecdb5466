#include "diagnostics/live_diagnostics.h"

#include "common/errors.h"
#include "common/truncation.h"

namespace kelvra::diagnostics {

LiveDiagnostics::LiveDiagnostics(link::LinkEngine& engine, link::AnswerHandler& handler,
                                 DisplayControls display_, LiveModeControls modes_,
                                 PerformanceControls performance, VehicleRtControls vehicle,
                                 form::Timer& accTimer_, form::Services& services)
    : displayControls(display_),
      modeControls(modes_),
      performanceControls(performance),
      vehicleControls(vehicle),
      accTimer(accTimer_),
      display(engine, state, displayControls, accTimer, services),
      timing(performanceControls, state, services.clock, services.beeper),
      acceleration(performanceControls, accTimer, state),
      modes(engine, state, display, timing, displayControls, modeControls, performanceControls,
            vehicleControls, services),
      engine_(engine),
      handler_(handler),
      link_(engine.State()),
      services_(services) {
  Wire();
  handler_.SetDiagnosticsSink(this);
  engine_.AddListener(this);
}

LiveDiagnostics::~LiveDiagnostics() {
  handler_.SetDiagnosticsSink(nullptr);
  engine_.RemoveListener(this);
  DetachChart();
}

void LiveDiagnostics::AttachChart(LiveChartControls controls, std::function<void()> show) {
  DetachChart();
  chart.emplace(controls, modeControls.atmosphere, services_.clock);
  chart->onBadInput = [this](const std::string& message) { NoteProblem(message); };
  modes.SetChart(&*chart);
  modes.showChartWindow = std::move(show);
}

void LiveDiagnostics::DetachChart() {
  if (!chart)
    return;
  modes.SetChart(nullptr);
  modes.showChartWindow = nullptr;
  chart.reset();
}

void LiveDiagnostics::Wire() {
  const DisplayControls& d = displayControls;
  d.pidList.onClickCheck = [this](form::Control&) { display.RowSelectionChanged(); };
  d.visualise.onClick = [this](form::Control&) { display.ToggleVisualisation(); };
  d.logBox.onClick = [this](form::Control&) {
    // A log opened at a given path checks the box itself: nothing more to open then.
    if (displayControls.logBox.Checked() && !display.Log().IsOpen()) {
      display.OpenDiagLog();
    } else if (!displayControls.logBox.Checked()) {
      display.CloseDiagLog();
    }
  };
  display.forgetSpeedSamples = [this] { acceleration.ForgetSample(); };
  // The boost chart asks the car its barometric pressure once, between two of its rows.
  display.takeOneOffRequest = [this]() -> std::optional<std::string> {
    if (link_.auxRequest == 2 && pressure.TakeRequest())
      return std::string(AtmosphericPressure::kRequest);
    return std::nullopt;
  };
  display.onLogError = [this](const std::string& message) { NoteProblem(message); };

  // Starting a mode or the chart again reports a bad setting again.
  auto fresh = [this](void (LiveModes::*action)()) {
    return [this, action](form::Control&) {
      lastProblem_.clear();
      (modes.*action)();
    };
  };
  const LiveModeControls& m = modeControls;
  m.power.onClick = fresh(&LiveModes::ToggleLivePower);
  m.consumption.onClick = fresh(&LiveModes::ToggleConsumption);
  m.showChart.onClick = fresh(&LiveModes::ShowLiveChart);
  m.barometer.onClick = [this](form::Control&) { modes.RequestBarometer(); };
  m.resetChart.onClick = [this](form::Control&) { modes.ResetLiveChart(); };
  modes.onBadInput = [this](const std::string& message) { NoteProblem(message); };

  const PerformanceControls& p = performanceControls;
  // A new timing starts a new maximum: an earlier jump of the speed is no result of this one.
  p.toggle.onClick = [this, toggle = fresh(&LiveModes::TogglePerformance)](form::Control& sender) {
    toggle(sender);
    if (state.liveMode == LiveMode::Performance)
      acceleration.RestartMax();
  };
  p.resetMax.onClick = [this](form::Control&) { acceleration.ResetMax(state); };
  accTimer.onTimer = [this](form::Control&) { acceleration.Tick(); };
  timing.onStarted = [this] { acceleration.RestartMax(); };
  timing.onFinished = [this] { modes.TogglePerformance(); };
}

void LiveDiagnostics::NoteProblem(const std::string& message) {
  // Told once, not at every answer, until a mode or the chart is started again.
  if (message == lastProblem_ || problem_)
    return;
  problem_ = message;
}

void LiveDiagnostics::DiagnosticsAnswer(const std::string& line, link::Token token) {
  state.decodedIndex = -1;
  if (pressure.FromCarAnswer(line)) {
    engine_.AnswerUsed();
    DiagnosticStep();
    return;
  }
  bool decoded = true;
  try {
    state.decodedIndex = DecodePidAnswer(line, state.values);
  } catch (const ConversionError&) {
    // Traced, and the polling goes on: a garbled answer says nothing about the link's state.
    engine_.ReportUnusable(line, "Réponse mal formée");
    decoded = false;
  }
  if (decoded && state.decodedIndex >= 0)
    engine_.AnswerUsed();
  else if (decoded)
    engine_.ReportUnusable(line, token == link::Token::NoData ? "" : "Réponse sans valeur décodée");
  if (decoded)
    FeedLiveModes(state.decodedIndex);
  DiagnosticStep();
}

void LiveDiagnostics::FeedLiveModes(int row) {
  using namespace pid_row;
  const ValueSlots& v = state.values;
  if (link_.auxRequest == 2) {
    if (row == kManifoldPressure) {
      if (chart)
        chart->AddPoint(v[kManifoldPressure], 0);
      modes.BoostAlert();
    } else if (row == kEngineSpeed) {
      if (chart)
        chart->AddPoint(v[kEngineSpeed], 1);
    }
  }
  if (row == kVehicleSpeed) {
    acceleration.SpeedDecoded();
    const int speed = TruncToInt(v[kVehicleSpeed]);
    if (state.liveMode == LiveMode::Performance)
      modes.PerformanceSample(speed);
    state.lastSpeed = speed;
  }
  if (state.liveMode == LiveMode::Power && modes.CurveAvailable())
    modes.LivePowerStep();
  if (state.liveMode == LiveMode::Consumption)
    modes.ConsumptionStep();
}

void LiveDiagnostics::DiagnosticStep() {
  display.DiagnosticStep();
  if (problem_) {
    lastProblem_ = *problem_;
    const std::string message = *problem_;
    problem_.reset();
    throw Error(message);
  }
}

}  // namespace kelvra::diagnostics
