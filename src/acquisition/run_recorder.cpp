#include "acquisition/run_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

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
// No car coasts faster; an engine speed is above it even at idle.
constexpr int kMaxCoastKmh = 300;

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

RpmEntry RpmEntry::Read(std::string typed) {
  RpmEntry entry;
  double rpm = 0;
  if (TryParseReal(typed, rpm))
    entry.rpm = rpm;
  entry.typed = std::move(typed);
  return entry;
}

RunRecorder::RunRecorder(link::LinkEngine& engine, RecorderSettings settings,
                         const form::Clock& clock)
    : engine_(engine), state_(engine.State()), settings_(std::move(settings)), clock_(clock) {
  engine_.AddListener(this);
}

RunRecorder::~RunRecorder() {
  engine_.RemoveListener(this);
}

void RunRecorder::AddListener(RecorderListener* listener) {
  listeners_.Add(listener);
}

void RunRecorder::RemoveListener(RecorderListener* listener) {
  listeners_.Remove(listener);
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
  ReadMode();
  state_.speedViewActive = true;
  state_.linkStep = link::LinkStep::AwaitingReset;
  lastReading_.reset();
  outlier_.reset();
  agreeingOutliers_ = 0;
  listeners_.Notify([](RecorderListener& l) { l.ViewStarted(); });
  engine_.Log().State(coastDown_ ? "Visualisation vitesse (roue libre)" : "Visualisation régime");
  // The first request is the engine speed even when it is to be derived from the vehicle speed:
  // the answer handling chooses the later ones. A coast-down takes nothing but the vehicle speed,
  // so that an engine speed never lands in its run.
  engine_.SendCommand(
      link::RequestLine(coastDown_ ? link::ObdPid::VehicleSpeed : link::ObdPid::EngineSpeed));
  engine_.ExpectAnswer();
}

void RunRecorder::ReadMode() {
  coastDown_ = settings_.coastDown && settings_.coastDown();
  if (coastDown_) {
    // 1000 km/h at 1000 tr/mn: the vehicle speed passes through the answer handling unchanged.
    state_.speedPer1000 = 1000;
  } else if (settings_.speedPer1000Kmh) {
    if (const std::optional<float> kmh = settings_.speedPer1000Kmh())
      state_.speedPer1000 = *kmh;
  }
}

void RunRecorder::LaunchAcquisition() {
  if (RefusedOffline())
    return;
  engine_.Log().State("Acquisition en attente");
  buffer_.count = 0;
  state_.armed = true;
  if (!state_.speedViewActive)
    StartSpeedView();
  else if (settings_.coastDown && settings_.coastDown() != coastDown_)
    ReadMode();  // the mode changed while the view ran: the next request follows it
  listeners_.Notify([](RecorderListener& l) { l.Armed(); });
}

void RunRecorder::StopAcquisition() {
  const bool wasRecording = state_.recording;
  state_.armed = false;
  state_.speedViewActive = false;
  state_.recording = false;
  if (wasRecording)
    listeners_.Notify([](RecorderListener& l) { l.RecordingEnded(RecordingEnd::Stopped); });
  listeners_.Notify([](RecorderListener& l) { l.ViewStopped(); });
  engine_.Log().State("Arrêt d'acquisition");
  engine_.StopAnswerTimeout();
}

void RunRecorder::EndRecording() {
  // The run is over but the engine goes on: the view keeps polling, so the gauge follows the
  // engine back to idle instead of staying at the end of the pull. "Stopper" ends the view.
  state_.armed = false;
  state_.recording = false;
  engine_.Log().State("Arrêt d'acquisition");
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
  listeners_.Notify([rpm](RecorderListener& l) { l.EngineSpeedTaken(rpm); });

  if (coastDown_) {
    TakeCoastSpeed(rpm);
    return;
  }
  // Each threshold is read at every value while it matters, so that a correction counts at once.
  if (state_.recording) {
    const double stopRpm = Threshold(settings_.stopRpm, kStopThresholdName);
    if (stopRpm < rpm && stopRpm != 0) {
      EndRecording();
      listeners_.Notify([](RecorderListener& l) { l.RecordingEnded(RecordingEnd::StopSpeed); });
    }
  }
  if (state_.armed && Threshold(settings_.startRpm, kStartThresholdName) < rpm) {
    state_.recording = true;
    state_.armed = false;
    engine_.Log().State("Acquisition ...");
    state_.runStart = clock_.Now();
    runStartSeconds_ = ReadingTime();
    listeners_.Notify([](RecorderListener& l) { l.RecordingStarted(); });
  }
  if (state_.recording) {
    listeners_.Notify([rpm](RecorderListener& l) { l.RecordingGoesOn(rpm); });
    Store(rpm);
  }
}

void RunRecorder::TakeCoastSpeed(int kmh) {
  // An engine speed still on its way when the mode changed is no road speed.
  if (kmh > kMaxCoastKmh)
    return;
  if (state_.armed && kmh > kCoastEndKmh) {
    // The driver is in neutral when he launches: the run starts at once, unless the car is not
    // rolling yet.
    state_.recording = true;
    state_.armed = false;
    engine_.Log().State("Acquisition roue libre ...");
    state_.runStart = clock_.Now();
    runStartSeconds_ = ReadingTime();
    listeners_.Notify([](RecorderListener& l) { l.RecordingStarted(); });
  }
  if (!state_.recording)
    return;
  listeners_.Notify([kmh](RecorderListener& l) { l.RecordingGoesOn(kmh); });
  Store(kmh);
  if (state_.recording && kmh <= kCoastEndKmh) {
    EndRecording();
    listeners_.Notify([](RecorderListener& l) { l.RecordingEnded(RecordingEnd::StopSpeed); });
  }
}

double RunRecorder::Threshold(const std::function<RpmEntry()>& read, std::string_view name) {
  const RpmEntry entry = read ? read() : RpmEntry{0.0, "0"};
  if (entry.rpm)
    return *entry.rpm;
  // Stopped as "Stopper" does, and said once: going on would record against a threshold the user
  // did not mean, and stopping in silence would leave the link online with nothing polled.
  StopAcquisition();
  engine_.Log().State("Acquisition arrêtée : régime « " + std::string(name) + " » invalide");
  throw Error("« " + entry.typed + " » n'est pas un régime pour « " + std::string(name) +
              " » : l'acquisition est arrêtée. Corrigez le régime (un nombre de tr/min) puis "
              "relancez l'acquisition.");
}

void RunRecorder::Store(int rpm) {
  if (buffer_.Full())
    return;
  // The stamp of the answer's arrival on the monotonic clock: neither the time the event loop took
  // to handle it nor a local clock set during the run moves the sample.
  const bool dateTimes = settings_.dateTimeSampleTimes && settings_.dateTimeSampleTimes();
  const float time = dateTimes ? SampleTime(state_.receiveElapsed)
                               : SampleSeconds(ReadingTime() - runStartSeconds_);
  buffer_.samples[buffer_.count] = RunSample{time, static_cast<float>(rpm)};
  ++buffer_.count;
  if (buffer_.Full()) {
    EndRecording();
    engine_.Log().State("Tampon d'acquisition plein");
    listeners_.Notify([](RecorderListener& l) { l.RecordingEnded(RecordingEnd::BufferFull); });
  }
}

double RunRecorder::ReadingTime() const {
  return engine_.AnswerArrival().value_or(clock_.MonotonicSeconds());
}

}  // namespace kelvra::acquisition
