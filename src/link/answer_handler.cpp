#include "link/answer_handler.h"

#include <cmath>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/truncation.h"
#include "link/obd_requests.h"

namespace kelvra::link {

AnswerHandler::AnswerHandler(SharedState& state, LinkEngine& engine, form::Beeper& beeper)
    : state_(state), engine_(engine), beeper_(beeper) {
  engine_.SetAnswerSink(this);
  engine_.SetRetryHandler([this] { RetryAfterTimeout(); });
}

AnswerHandler::~AnswerHandler() {
  engine_.SetAnswerSink(nullptr);
  engine_.SetRetryHandler(nullptr);
}

void AnswerHandler::HandleAnswer(const std::string& answer, Token token) {
  std::string line = answer;
  const bool speedPolling =
      !state_.initialising && state_.online && state_.speedViewActive && !state_.diagDisplayOn;
  if (token == Token::MobyFalseReq)
    engine_.Log().State("Commande non reconnue.");
  if (!state_.elmMode) {
    engine_.HandleAcknowledge(line);
    if (token == Token::MobyNoProto)
      return;
  }
  engine_.Log().TrimBoth();
  engine_.StopAnswerTimeout();
  // While the reset's answer is awaited, a bus report is a late answer to an earlier request: a
  // restart must not start itself again before its reset has been answered.
  const bool waitingForReset =
      state_.initialising && state_.elmMode && state_.linkStep == LinkStep::AwaitingReset;
  if (token == Token::BusErr && !waitingForReset) {
    engine_.Log().State("Erreur fatale bus, réintialisation.");
    engine_.StartInitialisation();
    return;
  }
  if (state_.initialising && engine_.HandleInitAnswer(line, token))
    return;
  if (state_.captureMode)
    CapturePolling(line);
  if (speedPolling && !EngineSpeedPolling(line, token))
    return;
  if (state_.auxRequest == 1 && IsAnswerTo(line, ObdPid::ManifoldPressure))
    BarometricReading(line);
  if (state_.diagDisplayOn)
    Diagnostics(line, token);
}

void AnswerHandler::CapturePolling(std::string& line) {
  if (IsAnswerTo(line, ObdPid::VehicleSpeed)) {
    const auto speed = VehicleSpeedKmh(line);
    line = line.substr(4, 2);
    if (speed)
      engine_.AnswerUsed();
    if (speed && capture_ != nullptr)
      capture_->CapturedSpeed(*speed);
    state_.captureAskRpm = true;
  }
  if (IsAnswerTo(line, ObdPid::EngineSpeed)) {
    const auto rpm = EngineSpeedRpm(line);
    line = line.substr(4, 4);
    if (rpm)
      engine_.AnswerUsed();
    if (rpm && capture_ != nullptr)
      capture_->CapturedEngineSpeed(*rpm);
    state_.captureAskRpm = false;
  }
  SendCaptureRequest();
}

void AnswerHandler::SendCaptureRequest() {
  engine_.SendCommand(
      RequestLine(state_.captureAskRpm ? ObdPid::EngineSpeed : ObdPid::VehicleSpeed));
  engine_.ExpectAnswer();
}

bool AnswerHandler::EngineSpeedPolling(std::string& line, Token token) {
  const AnswerSettings settings = Settings();
  const std::string request = PollingRequest(settings);
  if (token == Token::Lv0Warn) {
    engine_.SendCommand(RequestLine(ObdPid::EngineSpeed));
    engine_.ExpectAnswer();
    return false;
  }
  if (token == Token::MobyFalseReq && settings.forceConnection) {
    engine_.SendCommand(RequestLine(ObdPid::EngineSpeed));
  }
  int derived = 0;
  bool speedAnswer = false;
  if (settings.useSpeed && IsAnswerTo(line, ObdPid::VehicleSpeed)) {
    const auto speed = VehicleSpeedKmh(line);
    if (!speed) {
      ReportMalformed(line);
      engine_.SendCommand(request);
      engine_.ExpectAnswer();
      return true;
    }
    line = line.substr(4, 2);
    speedAnswer = true;
    if (state_.speedPer1000 == 0) {
      // No speed per 1000 tr/mn for the engaged gear: no engine speed can follow from the speed.
      if (!zeroGearReported_) {
        engine_.Log().State(
            "Vitesse pour 1000 tr/mn nulle : régime non calculable depuis la vitesse.");
        zeroGearReported_ = true;
      }
    } else {
      zeroGearReported_ = false;
      derived = TruncToInt(*speed / state_.speedPer1000 * 1000);
    }
  }
  if (IsAnswerTo(line, ObdPid::EngineSpeed) || derived != 0) {
    int rpm = derived;
    if (rpm == 0) {
      const auto decoded = EngineSpeedRpm(line);
      if (!decoded) {
        ReportMalformed(line);
        engine_.SendCommand(request);
        engine_.ExpectAnswer();
        return true;
      }
      rpm = *decoded;
    }
    engine_.AnswerUsed();
    if (engineSpeed_ != nullptr)
      engineSpeed_->OnEngineSpeed(rpm);
    engine_.SendCommand(request);
    engine_.ExpectAnswer();
  } else {
    // Not the answer asked for (NO DATA, garbled, or another activity's): wait on, so that if the
    // real one never comes the timeout asks again instead of leaving the polling frozen.
    if (speedAnswer)
      engine_.AnswerUsed();  // a vehicle standing still: a good answer with no engine speed
    else if (token != Token::MobyAck)
      engine_.ReportUnusable(line, token == Token::NoData ? "" : "Réponse sans régime");
    engine_.ExpectAnswer();
  }
  return true;
}

void AnswerHandler::BarometricReading(const std::string& line) {
  const auto kpa = DecodeAnswer(line, ObdPid::ManifoldPressure);
  if (!kpa) {
    ReportMalformed(line);
    return;
  }
  state_.auxRequest = 0;
  engine_.AnswerUsed();
  // The manifold pressure with the engine stopped is the atmospheric pressure: 1 kPa = 10 mbar.
  if (onAtmosphericPressure)
    onAtmosphericPressure(static_cast<int>(*kpa) * 10);
}

void AnswerHandler::Diagnostics(const std::string& line, Token token) {
  if (token == Token::MobyAck)
    return;
  ShiftAlert(line);
  if (diagnostics_ != nullptr)
    diagnostics_->DiagnosticsAnswer(line, token);
}

void AnswerHandler::ShiftAlert(const std::string& line) {
  // The engine speed may come alone or among the diagnostics' other PIDs.
  const auto decoded = DecodeAnyAnswer(line, ObdPid::EngineSpeed);
  if (!decoded)
    return;
  const AnswerSettings settings = Settings();
  if (!settings.shiftAlert)
    return;
  const std::optional<int> rpm = static_cast<int>(*decoded);
  // A threshold that does not read as a number sounds no alert rather than stopping the polling.
  if (rpm && settings.shiftAlertRpm && *settings.shiftAlertRpm < *rpm)
    beeper_.Beep();
}

void AnswerHandler::ReportMalformed(const std::string& line) {
  // Traced, and the polling goes on: a garbled answer says nothing about the link's state.
  engine_.ReportUnusable(line, "Réponse mal formée");
}

std::string AnswerHandler::PollingRequest(const AnswerSettings& settings) {
  return RequestLine(settings.useSpeed ? ObdPid::VehicleSpeed : ObdPid::EngineSpeed);
}

void AnswerHandler::RetryAfterTimeout() {
  if (state_.captureMode) {
    SendCaptureRequest();
  } else if (state_.diagDisplayOn && diagnostics_ != nullptr) {
    diagnostics_->DiagnosticsRetry();
  } else if (state_.speedViewActive) {
    engine_.SendCommand(PollingRequest(Settings()));
    engine_.ExpectAnswer();
  }
}

}  // namespace kelvra::link
