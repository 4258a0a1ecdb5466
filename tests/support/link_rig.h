#pragma once

#include <string>
#include <vector>

#include "form/manual_services.h"
#include "link/link_station.h"
#include "support/fake_serial_port.h"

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

// The link station on two fake ports and a manual clock, its traces emptied of their first lines.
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

  std::vector<std::string> StateLines() const { return stateTrace.Lines(); }
  std::vector<std::string> DataLines() const { return dataTrace.Lines(); }
  bool StateHas(std::string_view text) const;
  bool DataHas(std::string_view text) const;

  form::ManualServices env;
  FakeSerialPort port;
  FakeSerialPort altPort;
  link::LinkStation station{env.services, port, altPort};
  RecordingSinks sinks;

  // Short names for what the tests touch most.
  form::Memo& stateTrace = station.stateTrace;
  form::Memo& dataTrace = station.dataTrace;
  form::StatusBar& statusBar = station.statusBar;
  form::CheckBox& altCom = station.altCom;
  form::CheckBox& debugAuto = station.debugAuto;
  form::Button& resetButton = station.resetButton;
  form::TabPage& diagTab = station.diagTab;
  form::Timer& toTimer = station.toTimer;
  form::Timer& tReset = station.tReset;
  form::Button& btRrpm = station.btRrpm;
  form::CheckBox& useSpeed = station.useSpeed;
  form::CheckBox& shiftAlert = station.shiftAlert;
  form::Edit& shiftRpm = station.shiftRpm;
  form::Edit& atmosphere = station.atmosphere;
  link::SharedState& state = station.state;
  link::DialogueLog& log = station.log;
  link::LinkEngine& engine = station.engine;
  link::AnswerHandler& handler = station.handler;
};

}  // namespace kelvra::testing
