#pragma once

#include <QObject>
#include <QTimer>
#include <string>

#include "link/link_core.h"
#include "metered_port.h"
#include "screens/diagnostics_station.h"
#include "support/real_ports.h"

namespace kelvra::bench {

// The link on its real ports and Qt services (the tests' rig), both ports metered: what the
// polling benchmarks run against the simulated car's pseudo-terminal.
struct MeteredLink {
  testing::RealPorts real;
  form::Services& services = real.services;
  MeteredPort component{real.component};
  MeteredPort own{real.own};
  link::LinkCore station{services, component, own};

  // An ELM327 on the pty at path, from the event loop once it runs (the own port's read loop
  // then runs inside it).
  void ConnectWhenTheLoopRuns(QObject* loop, const std::string& path, bool alternative = false) {
    QTimer::singleShot(0, loop, [this, path, alternative] {
      services.Dispatch(
          [&] { station.Connect(link::InterfaceKind::Elm327, true, path, alternative); });
    });
  }
  // Engine-speed polling as the speed view starts it: one request, then one per answer.
  void PollEngineSpeed() {
    station.state.speedViewActive = true;
    station.engine.SendCommand("010c\r");
    station.engine.ExpectAnswer();
  }
  // Closes whichever port is open.
  void Close() {
    for (link::SerialPort* port : {static_cast<link::SerialPort*>(&real.component),
                                   static_cast<link::SerialPort*>(&real.own)}) {
      if (port->IsOpen())
        port->Close();
    }
  }
};

// The live diagnostics on that link, counting the answers they decode.
struct MeteredDiagnostics : MeteredLink {
  MeteredDiagnostics() {
    diag.live.display.onDecoded = [this](int) { ++decoded; };
  }
  screens::DiagnosticsStation diag{station};
  long decoded = 0;
};

}  // namespace kelvra::bench
