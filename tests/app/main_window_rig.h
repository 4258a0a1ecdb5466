#pragma once

#include "app/main_window.h"
#include "form/manual_services.h"
#include "support/fake_serial_port.h"
#include "support/temp_folder.h"

namespace kelvra::app {

// The main window's headless form on a manual clock, in a folder of its own.
struct MainWindowRig {
  MainWindowRig() { window.Start({}); }

  testing::TempProgramFolder folder{"app"};
  form::ManualServices env;
  testing::FakeSerialPort port;
  testing::FakeSerialPort altPort;
  MainWindow window{env.services, port, altPort};
};

}  // namespace kelvra::app
