#pragma once

#include <string>

#include "form/services.h"
#include "link/answer_handler.h"
#include "link/dialogue_log.h"
#include "link/link_engine.h"
#include "link/link_settings.h"

namespace kelvra::link {

// The link with no window: its shared state, traces, engine and answer handling, reading the
// user's choices from the plain settings below. For kelvra-cli, the headless stations and tests.
class LinkCore {
 public:
  LinkCore(form::Services& services, SerialPort& componentPort, SerialPort& alternativePort);

  form::Services& services;
  // Read by the engine and the answer handling whenever they need them; change them freely.
  LinkSettings linkSettings;
  AnswerSettings answerSettings;

  SharedState state;
  DialogueLog log;
  LinkEngine engine;
  AnswerHandler handler;

  // Names the port in the settings and connects through the chosen port.
  void Connect(InterfaceKind kind, bool fastRate, const std::string& portName, bool alternative);
};

}  // namespace kelvra::link
