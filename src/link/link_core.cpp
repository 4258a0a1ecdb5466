/*
 * Connects the engine and the answer handling to settings read through lambdas that copy the
 * core's fields each time they are called.
 */
#include "link/link_core.h"

namespace kelvra::link {

LinkCore::LinkCore(form::Services& services, SerialPort& componentPort, SerialPort& alternativePort)
    : services(services),
      log(services.clock),
      engine(state, log, services, componentPort, alternativePort),
      handler(state, engine, services.beeper) {
  engine.SetSettingsSource([this] { return linkSettings; });
  handler.SetSettingsSource([this] { return answerSettings; });
  // The shift alert's threshold as the window has it at start.
  answerSettings.shiftAlertRpm = 6000;
}

void LinkCore::Connect(InterfaceKind kind, bool fastRate, const std::string& portName,
                       bool alternative) {
  // Transmit finds the port through Settings().alternativePort, so the choice is stored before
  // connecting.
  linkSettings.portName = portName;
  linkSettings.alternativePort = alternative;
  engine.Connect(kind, fastRate, portName, alternative);
}

}  // namespace kelvra::link
