/*
 * Drives the rig's link through the ELM327 and mOByDic connection sequences by feeding canned
 * interface answers to the fake ports and advancing the manual clock. The constructor routes the
 * subscription's callbacks into the event record. Each ELM helper builds on the one before it, so
 * they assume a fresh rig.
 */
#include "support/link_rig.h"

#include "support/trace_search.h"

namespace kelvra::testing {

LinkRig::LinkRig() : link_(engine) {
  linkSettings.portName = "/dev/ttyUSB0";
  sinks.AttachTo(handler);
  link_.onStatus = [this](link::LinkStatus status) { events.statuses.push_back(status); };
  link_.onResetAvailable = [this](bool available) {
    events.resetAvailability.push_back(available);
  };
  link_.onStep = [this](link::LinkStep step) { events.steps.push_back(step); };
  link_.onAnswer = [this](const link::LinkAnswer& answer) {
    ++events.answerCount;
    events.lastAnswer = answer;
  };
}

void LinkRig::ConnectElmUpToEchoOff(bool alternative) {
  linkSettings.alternativePort = alternative;
  engine.Connect(link::InterfaceKind::Elm327, true, "/dev/ttyUSB0", alternative);
  // The reset answer is fed only after the start delay has passed, once the engine has had its
  // time to send the reset.
  env.clock.Advance(link::LinkEngine::kStartDelayMs);
  (alternative ? altPort : port).Feed("ATZ\r\r\rELM327 v1.5\r\r>");
}

void LinkRig::ConnectElmUpToFirstRequest(bool alternative) {
  ConnectElmUpToEchoOff(alternative);
  (alternative ? altPort : port).Feed("ate0\rOK\r\r>");
  env.clock.Advance(link::LinkEngine::kStartDelayMs);
}

void LinkRig::ConnectElmOnline(bool alternative) {
  ConnectElmUpToFirstRequest(alternative);
  (alternative ? altPort : port).Feed("41 0C 0B B8\r\r>");
}

void LinkRig::ConnectMobydicOnline() {
  linkSettings.skipConnectionPrompt = true;
  engine.Connect(link::InterfaceKind::Mobydic, false, "/dev/ttyUSB0", false);
  // These are three raw bytes, one of them NUL, so the length is given; a plain literal would stop
  // at the NUL.
  port.Feed(std::string("\x05\x00\x01", 3));
}

bool LinkRig::StateHas(std::string_view text) const {
  return TraceHas(stateTrace.lines, text);
}

bool LinkRig::DataHas(std::string_view text) const {
  return TraceHas(dataTrace.lines, text);
}

}  // namespace kelvra::testing
