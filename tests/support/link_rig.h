#pragma once

#include <optional>
#include <string>
#include <vector>

#include "form/manual_services.h"
#include "link/link_core.h"
#include "link/link_subscription.h"
#include "support/fake_serial_port.h"
#include "support/trace_recorder.h"

namespace kelvra::testing {

// Records what the answer handling hands to the activities.
struct RecordingSinks : link::EngineSpeedSink, link::DiagnosticsSink, link::CaptureSink {
  void OnEngineSpeed(int rpm) override { engineSpeeds.push_back(rpm); }
  void DiagnosticsAnswer(const std::string& line, link::Token) override {
    diagnosticAnswers.push_back(line);
  }
  void DiagnosticsRetry() override { ++diagnosticRetries; }
  void CapturedSpeed(int kmh) override { capturedSpeeds.push_back(kmh); }
  void CapturedEngineSpeed(int rpm) override { capturedRpms.push_back(rpm); }

  void AttachTo(link::AnswerHandler& handler) {
    handler.SetEngineSpeedSink(this);
    handler.SetDiagnosticsSink(this);
    handler.SetCaptureSink(this);
  }

  std::vector<int> engineSpeeds;
  std::vector<std::string> diagnosticAnswers;
  int diagnosticRetries = 0;
  std::vector<int> capturedSpeeds;
  std::vector<int> capturedRpms;
};

// What the link told its listeners, in order.
struct LinkEventRecord {
  std::vector<link::LinkStatus> statuses;
  std::vector<bool> resetAvailability;
  std::vector<link::LinkStep> steps;
  // Every classified answer is told; the rig keeps the count and the last one, so that a long
  // run (a benchmark) does not pile them up.
  int answerCount = 0;
  std::optional<link::LinkAnswer> lastAnswer;
  // The last reset availability told (none told: not available).
  bool ResetAvailable() const { return !resetAvailability.empty() && resetAvailability.back(); }
};

// The link station on two fake ports and a manual clock. Its traces are read through the log's
// events, from the rig's start on (the first lines left out).
class LinkRig {
 public:
  LinkRig();

  // Connects an ELM327 (on the program's own port when alternative) and answers its reset at the
  // end of the start delay: "ate0" is out, its answer awaited.
  void ConnectElmUpToEchoOff(bool alternative = false);
  // The same and the echo-off answered: after the start delay, the first "010c" is out.
  void ConnectElmUpToFirstRequest(bool alternative = false);
  // The same and the first engine speed answered: online.
  void ConnectElmOnline(bool alternative = false);
  // Connects a mOByDic interface and answers its protocol request.
  void ConnectMobydicOnline();
  // One response arriving ("41 0C 0B B8\r\r>").
  void Answer(std::string_view bytes) { port.Feed(bytes); }

  std::vector<std::string> StateLines() const { return stateTrace.lines; }
  std::vector<std::string> DataLines() const { return dataTrace.lines; }
  bool StateHas(std::string_view text) const;
  bool DataHas(std::string_view text) const;
  // The link is online as the window shows it: status, online-only controls, diagnostics tab.
  bool ShownOnline() const { return engine.Status() == link::LinkStatus::Online; }

  form::ManualServices env;
  FakeSerialPort port;
  FakeSerialPort altPort;
  link::LinkCore station{env.services, port, altPort};
  RecordingSinks sinks;
  TraceRecorder traces{station.log};
  TraceMirror& stateTrace = traces.state;
  TraceMirror& dataTrace = traces.data;
  LinkEventRecord events;

  // Short names for what the tests touch most.
  link::SharedState& state = station.state;
  link::DialogueLog& log = station.log;
  link::LinkEngine& engine = station.engine;
  link::AnswerHandler& handler = station.handler;
  link::LinkSettings& linkSettings = station.linkSettings;
  link::AnswerSettings& answerSettings = station.answerSettings;
  const form::RepeatingTimer& toTimer = engine.AnswerTimeout();
  const form::RepeatingTimer& tReset = engine.ResetDelay();

 private:
  link::LinkSubscription link_;
};

}  // namespace kelvra::testing
