#include "acquisition/run_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "acquisition/run_plot.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "link/obd_requests.h"

namespace kelvra::acquisition {

namespace {

// The fastest an engine's speed changes: a light engine revved in neutral, or falling when the
// clutch is let in. Beyond a quarter of a second between readings the rate is not taken further,
// so that after a silence a reading far off is still told apart.
constexpr double kFastestRpmPerSecond = 20000;
constexpr double kRateWindowSeconds = 0.25;
constexpr double kReadingSlackRpm = 2500;
// Readings left out that agree with each other this many times in a row are the engine's.
constexpr int kAgreeingOutliers = 3;

bool Follows(int rpm, double at, int fromRpm, double fromAt) {
  const double seconds = std::clamp(at - fromAt, 0.0, kRateWindowSeconds);
  return std::abs(rpm - fromRpm) <= kReadingSlackRpm + kFastestRpmPerSecond * seconds;
}

}  // namespace

float SampleTime(DateTime elapsed) {
  // Rounded to the millisecond as a time of day would be; a negative difference (a clock set back)
  // counts by its size, as a split would.
  const long long totalMs = std::llround(std::fabs(elapsed) * kMillisecondsPerDay);
  const long long seconds = totalMs / 1000;
  const long long milliseconds = totalMs % 1000;
  return static_cast<float>(static_cast<double>(seconds) + milliseconds * 0.001);
}

float SampleSeconds(double elapsed) {
  const long long totalMs = std::llround(std::fabs(elapsed) * 1000);
  const long long seconds = totalMs / 1000;
  const long long milliseconds = totalMs % 1000;
  return static_cast<float>(static_cast<double>(seconds) + milliseconds * 0.001);
}

RunRecorder::RunRecorder(link::LinkEngine& engine, RecorderControls controls,
                         const form::Clock& clock)
    : engine_(engine), state_(engine.State()), controls_(controls), clock_(clock) {
  controls_.viewRpm.onClick = [this](form::Control&) { StartSpeedView(); };
  controls_.acquire.onClick = [this](form::Control&) { LaunchAcquisition(); };
  controls_.stop.onClick = [this](form::Control&) { StopAcquisition(); };
  // "Stopper" has something to stop only while the view or an acquisition runs.
  controls_.stop.SetEnabled(false);
  engine_.AddListener(this);
}

RunRecorder::~RunRecorder() {
  engine_.RemoveListener(this);
}

void RunRecorder::LinkPortClosed() {
  if (state_.armed || state_.recording || state_.speedViewActive)
    StopAcquisition();
}

bool RunRecorder::RefusedOffline() {
  if (state_.online)
    return false;
  // Nothing would answer: said at once instead of a timeout that names no cause.
  engine_.Log().State(kOfflineMessage);
  return true;
}

void RunRecorder::StartSpeedView() {
  if (RefusedOffline())
    return;
  std::int32_t gear = 0;
  if (TryParseInteger(controls_.gear.Text(), gear) && gear >= 1 && gear <= 6) {
    form::Edit* speed = controls_.gearSpeeds[static_cast<std::size_t>(gear - 1)];
    state_.speedPer1000 = static_cast<float>(ParseReal(speed->Text()));
  }
  // What will be drawn no longer matches the selection.
  controls_.exportButton.SetEnabled(false);
  controls_.showCurves.SetEnabled(false);
  controls_.selectionFrame.SetVisible(false);
  controls_.selectionText.SetVisible(false);
  state_.speedViewActive = true;
  state_.linkStep = link::LinkStep::AwaitingReset;
  lastReading_.reset();
  outlier_.reset();
  agreeingOutliers_ = 0;
  controls_.stop.SetEnabled(true);
  engine_.Log().State("Visualisation régime");
  // The first request is the engine speed even when it is to be derived from the vehicle speed:
  // the answer handling chooses the later ones.
  engine_.SendCommand(link::RequestLine(link::ObdPid::EngineSpeed));
  engine_.ExpectAnswer();
}

void RunRecorder::LaunchAcquisition() {
  if (RefusedOffline())
    return;
  engine_.Log().State("Acquisition en attente");
  buffer_.count = 0;
  state_.armed = true;
  if (!state_.speedViewActive)
    StartSpeedView();
  controls_.viewRpm.SetEnabled(false);
}

void RunRecorder::StopAcquisition() {
  state_.armed = false;
  state_.speedViewActive = false;
  if (state_.recording)
    DrawRunPlot();
  // Offline the view would only wait for an answer that cannot come.
  controls_.viewRpm.SetEnabled(state_.online);
  controls_.stop.SetEnabled(false);
  state_.recording = false;
  engine_.Log().State("Arrêt d'acquisition");
  engine_.StopAnswerTimeout();
}

void RunRecorder::EndRecording() {
  // The run is over but the engine goes on: the view keeps polling, so the gauge follows the
  // engine back to idle instead of staying at the end of the pull. "Stopper" ends the view.
  state_.armed = false;
  state_.recording = false;
  DrawRunPlot();
  controls_.viewRpm.SetEnabled(state_.online);
  engine_.Log().State("Arrêt d'acquisition");
}

void RunRecorder::ShowOnGauge(int rpm) {
  form::ProgressBar& gauge = controls_.gauge;
  // The gauge only grows, to the next whole 1000 tr/mn above the value.
  if (gauge.Maximum() * std::int64_t{10} < rpm) {
    const int maximum = (rpm / 1000) * 100 + 100;
    gauge.SetMaximum(maximum);
    controls_.gaugeTop.SetCaption(FormatInteger(maximum * 10LL));
  }
  gauge.SetPosition(rpm / 10);
  controls_.rpmText.SetCaption(FormatInteger(rpm) + "tr/mn");
}

bool RunRecorder::Reachable(int rpm, double at) {
  if (!lastReading_ || Follows(rpm, at, lastReading_->rpm, lastReading_->at)) {
    lastReading_ = Reading{rpm, at};
    outlier_.reset();
    agreeingOutliers_ = 0;
    return true;
  }
  const bool agrees = outlier_ && Follows(rpm, at, outlier_->rpm, outlier_->at);
  agreeingOutliers_ = agrees ? agreeingOutliers_ + 1 : 1;
  outlier_ = Reading{rpm, at};
  if (agreeingOutliers_ < kAgreeingOutliers)
    return false;
  lastReading_ = outlier_;
  outlier_.reset();
  agreeingOutliers_ = 0;
  return true;
}

void RunRecorder::OnEngineSpeed(int rpm) {
  const int previous = lastReading_ ? lastReading_->rpm : 0;
  engine_.Log().Received(FormatInteger(rpm));
  // Neither the gauge nor the thresholds nor the run take a reading no engine can give: one
  // garbled 16383 tr/mn would otherwise end a pull as if it were over.
  if (!Reachable(rpm, ReadingTime())) {
    engine_.Log().State("Régime impossible ignoré : " + FormatInteger(rpm) + " tr/mn après " +
                        FormatInteger(previous) + " tr/mn");
    return;
  }
  ShowOnGauge(rpm);

  // Each threshold is read at every value while it matters, so that a correction counts at once.
  if (state_.recording) {
    const double stopRpm = Threshold(controls_.stopRpm, "Jusqu'à (0=arrêt manuel)");
    if (stopRpm < rpm && stopRpm != 0)
      EndRecording();
  }
  if (state_.armed && Threshold(controls_.startRpm, "A partir de (0=immédiat)") < rpm) {
    state_.recording = true;
    state_.armed = false;
    engine_.Log().State("Acquisition ...");
    state_.runStart = clock_.Now();
    runStartSeconds_ = ReadingTime();
  }
  if (state_.recording && controls_.livePlot.Checked())
    DrawRunPlot();
  if (state_.recording)
    Store(rpm);
}

double RunRecorder::Threshold(const form::Edit& edit, std::string_view caption) {
  double rpm = 0;
  if (TryParseReal(edit.Text(), rpm))
    return rpm;
  // Stopped as "Stopper" does, and said once: going on would record against a threshold the user
  // did not mean, and stopping in silence would leave the link online with nothing polled.
  StopAcquisition();
  engine_.Log().State("Acquisition arrêtée : régime « " + std::string(caption) + " » invalide");
  throw Error("« " + edit.Text() + " » n'est pas un régime pour « " + std::string(caption) +
              " » : l'acquisition est arrêtée. Corrigez le régime (un nombre de tr/min) puis "
              "relancez l'acquisition.");
}

void RunRecorder::Store(int rpm) {
  if (buffer_.Full())
    return;
  // The stamp of the answer's arrival on the monotonic clock: neither the time the event loop took
  // to handle it nor a local clock set during the run moves the sample.
  const float time = controls_.clockResync.Checked()
                         ? SampleTime(state_.receiveElapsed)
                         : SampleSeconds(ReadingTime() - runStartSeconds_);
  buffer_.samples[buffer_.count] = RunSample{time, static_cast<float>(rpm)};
  ++buffer_.count;
  if (buffer_.Full()) {
    EndRecording();
    engine_.Log().State("Tampon d'acquisition plein");
  }
}

double RunRecorder::ReadingTime() const {
  return engine_.AnswerArrival().value_or(clock_.MonotonicSeconds());
}

void RunRecorder::DrawRunPlot() {
  acquisition::DrawRunPlot(controls_.plot, buffer_, controls_.gauge.Maximum());
}

}  // namespace kelvra::acquisition
