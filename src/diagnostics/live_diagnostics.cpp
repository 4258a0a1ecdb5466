/*
 * Builds the live diagnostic parts around one shared state and listener set, wires their callbacks
 * together, and stays registered with the answer handler and the link engine for its lifetime.
 * Each answer goes to barometric, packed or single-value decoding. It then feeds the chart and the
 * running live mode. DiagnosticStep sends the next request before raising any setting problem
 * noted along the way, and NoteProblem queues problems so that each distinct one is raised once.
 */
#include "diagnostics/live_diagnostics.h"

#include "common/errors.h"
#include "common/truncation.h"
#include "link/obd_requests.h"

namespace kelvra::diagnostics {

LiveDiagnostics::LiveDiagnostics(link::LinkEngine& engine, link::AnswerHandler& handler,
                                 form::Timer& accTimer_, form::Services& services)
    : LiveDiagnostics(engine, handler, &accTimer_, services) {}

// Delegates with a null timer, so Wire installs no tick handler and the acceleration readout never
// differentiates.
LiveDiagnostics::LiveDiagnostics(link::LinkEngine& engine, link::AnswerHandler& handler,
                                 form::Services& services)
    : LiveDiagnostics(engine, handler, nullptr, services) {}

LiveDiagnostics::LiveDiagnostics(link::LinkEngine& engine, link::AnswerHandler& handler,
                                 form::Timer* accTimer_, form::Services& services)
    : accTimer(accTimer_),
      display(engine, state, accTimer, services, listeners_),
      timing(settings, state, services.clock, services.beeper, listeners_),
      acceleration(accTimer, state, listeners_),
      modes(engine, state, display, timing, settings, services, listeners_),
      engine_(engine),
      handler_(handler),
      link_(engine.State()),
      services_(services) {
  // Callbacks are wired before registering, so the handler and engine reach this object only once
  // its parts are connected.
  Wire();
  handler_.SetDiagnosticsSink(this);
  engine_.AddListener(this);
}

LiveDiagnostics::~LiveDiagnostics() {
  // Unregistering comes first so that no answer or link event reaches parts being destroyed; the
  // feed is then unhooked from modes before it goes.
  handler_.SetDiagnosticsSink(nullptr);
  engine_.RemoveListener(this);
  DetachChart();
}

void LiveDiagnostics::AttachChart(LiveChartSeries series, std::function<void()> show) {
  // Detaching first clears the modes' pointer to any previous feed before emplace replaces it.
  DetachChart();
  chart.emplace(series, settings, services_.clock);
  // Chart setting problems go through the same once-only reporting as the other parts.
  chart->onBadInput = [this](const std::string& message) { NoteProblem(message); };
  modes.SetChart(&*chart);
  modes.showChartWindow = std::move(show);
}

void LiveDiagnostics::DetachChart() {
  if (!chart)
    return;
  modes.SetChart(nullptr);
  modes.showChartWindow = nullptr;
  // The modes' pointer is cleared before reset, so it never refers to a destroyed feed.
  chart.reset();
}

void LiveDiagnostics::Wire() {
  display.forgetSpeedSamples = [this] { acceleration.ForgetSample(); };
  // The boost chart asks the car its barometric pressure once, between two of its rows.
  display.takeOneOffRequest = [this]() -> std::optional<std::string> {
    // Only while the chart polls (auxRequest 2) and the pressure still wants a request, so the
    // barometric request is slotted in once.
    if (link_.auxRequest == 2 && pressure.TakeRequest())
      return std::string(AtmosphericPressure::kRequest);
    return std::nullopt;
  };
  display.onLogError = [this](const std::string& message) { NoteProblem(message); };
  modes.onBadInput = [this](const std::string& message) { NoteProblem(message); };
  if (accTimer != nullptr)
    accTimer->onTimer = [this](form::Control&) { acceleration.Tick(); };
  timing.onStarted = [this] { acceleration.RestartMax(); };
  // A finished test stops the perfs mode by toggling it off.
  timing.onFinished = [this] { modes.TogglePerformance(); };
}

void LiveDiagnostics::RowsTicked(const RowSelection& rows) {
  display.SetCheckedRows(rows);
  // The selection is stored before RowSelectionChanged, so the display reacts to the new rows.
  display.RowSelectionChanged();
}

void LiveDiagnostics::SwitchLog(bool on) {
  // A log opened at a given path switched the log on itself: nothing more to open then.
  if (on && !display.Log().IsOpen())
    display.OpenDiagLog();
  else if (!on)
    display.CloseDiagLog();
}

void LiveDiagnostics::ToggleLivePower() {
  // Clearing the last problem lets the same bad setting be raised again once the mode restarts.
  lastProblem_.clear();
  modes.ToggleLivePower();
}

void LiveDiagnostics::ToggleConsumption() {
  lastProblem_.clear();
  modes.ToggleConsumption();
}

void LiveDiagnostics::TogglePerformance() {
  lastProblem_.clear();
  modes.TogglePerformance();
  // A new timing starts a new maximum: an earlier jump of the speed is no result of this one.
  if (state.liveMode == LiveMode::Performance)
    acceleration.RestartMax();
}

void LiveDiagnostics::ShowLiveChart() {
  lastProblem_.clear();
  modes.ShowLiveChart();
}

void LiveDiagnostics::NoteProblem(const std::string& message) {
  // Told once, not at every answer, until a mode or the chart is started again.
  if (message == lastProblem_ || problem_)
    return;
  problem_ = message;
}

void LiveDiagnostics::DiagnosticsAnswer(const std::string& line, link::Token token) {
  // Reset so that the barometric and packed paths leave no row marked as decoded from the previous
  // answer.
  state.decodedIndex = -1;
  // A barometric answer is consumed here and feeds neither the value slots nor the live modes.
  if (pressure.FromCarAnswer(line)) {
    engine_.AnswerUsed();
    DiagnosticStep();
    return;
  }
  // While a packed request is pending, this answer is its reply and is decoded with the rows that
  // were asked.
  if (!display.PackedRequest().empty()) {
    PackedAnswer(display.TakePackedRequest(), line, token);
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
  // Decoded to a row means used; parsed with no row (index below 0) means unusable, with an empty
  // reason for a NoData token.
  if (decoded && state.decodedIndex >= 0)
    engine_.AnswerUsed();
  else if (decoded)
    engine_.ReportUnusable(line, token == link::Token::NoData ? "" : "Réponse sans valeur décodée");
  // A decoded answer feeds the modes even with index -1; no row matches then, but the running
  // mode's step still runs.
  if (decoded)
    FeedLiveModes(state.decodedIndex);
  // Reached on every path, a garbled answer included, so the polling continues.
  DiagnosticStep();
}

void LiveDiagnostics::PackedAnswer(const std::vector<int>& asked, const std::string& line,
                                   link::Token token) {
  // A NoData or Unkn reply counts as a refusal of the packed request, and PackingRefused receives
  // the rows that were asked.
  if (token == link::Token::NoData || token == link::Token::Unkn) {
    engine_.ReportUnusable(line, "");
    display.PackingRefused(asked);
    DiagnosticStep();
    return;
  }
  const auto values = link::ParsePackedAnswer(line);
  if (!values) {
    engine_.ReportUnusable(line, "Réponse mal formée");
    DiagnosticStep();
    return;
  }
  std::vector<int> rows;
  // Every table row with the value's PID is filled, so a PID listed on two rows fills both, and a
  // PID absent from the table is dropped.
  for (const link::PackedValue& value : *values) {
    for (int row = 0; row < kPidCount; ++row) {
      const PidRow& pid = PidTable()[row];
      if (pid.pid != value.pid)
        continue;
      state.values[row] = static_cast<float>(link::Decode(pid.rule, value.data));
      rows.push_back(row);
    }
  }
  if (rows.empty())
    engine_.ReportUnusable(line, "Réponse sans valeur décodée");
  else
    engine_.AnswerUsed();
  // The modes are fed only after all values are stored, so each step sees every row of this
  // answer.
  for (int row : rows)
    FeedLiveModes(row);
  // decodedRows lists this packed answer's rows, while decodedIndex stays -1.
  state.decodedRows = rows;
  DiagnosticStep();
}

void LiveDiagnostics::FeedLiveModes(int row) {
  using namespace pid_row;
  const ValueSlots& v = state.values;
  // The chart points and the boost alert run only while the chart is being polled.
  if (link_.auxRequest == 2) {
    if (row == kManifoldPressure) {
      if (chart)
        chart->AddPoint(v[kManifoldPressure], 0);
      // The boost alert is checked whether or not a chart window is attached.
      modes.BoostAlert();
    } else if (row == kEngineSpeed) {
      if (chart)
        chart->AddPoint(v[kEngineSpeed], 1);
    }
  }
  if (row == kVehicleSpeed) {
    acceleration.SpeedDecoded();
    const int speed = TruncToInt(v[kVehicleSpeed]);
    // The timing sample runs before lastSpeed is overwritten, because the timing reads the
    // previous speed from it.
    if (state.liveMode == LiveMode::Performance)
      modes.PerformanceSample(speed);
    state.lastSpeed = speed;
  }
  // Live power needs a curve, while consumption needs none.
  if (state.liveMode == LiveMode::Power && modes.CurveAvailable())
    modes.LivePowerStep();
  if (state.liveMode == LiveMode::Consumption)
    modes.ConsumptionStep();
}

void LiveDiagnostics::DiagnosticStep() {
  // The next request goes out first, so a raised problem never stops the polling.
  display.DiagnosticStep();
  if (problem_) {
    lastProblem_ = *problem_;
    const std::string message = *problem_;
    // Cleared before throwing so the error is raised once, and lastProblem_ blocks the same
    // message until a toggle clears it.
    problem_.reset();
    throw Error(message);
  }
}

}  // namespace kelvra::diagnostics
