#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "app/kelvra_windows.h"
#include "qt/window_view.h"
#include "simulator/car_description.h"
#include "support/real_ports.h"
#include "support/temp_folder.h"

namespace kelvra::testing {

// The real program offscreen, as GUI tests drive it: its windows on the real clock, Qt timers and
// both real ports, the main window shown, in a data folder of its own, with texts in French
// (decimal comma). A message or error box is a fault unless the test takes it (TakeErrors,
// TakeMessages) and checks it: at its end the fixture fails the test on any box left, so a test
// that does not look cannot let one pass.
class Program {
 public:
  enum class Start { Now, Later };

  // vehicleFile: what vehicules.ini holds before the start ("" for none). Start::Later leaves the
  // start to the test (StartWindow), for what must be done before.
  explicit Program(const std::string& vehicleFile = "", Start start = Start::Now);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Starts and shows the main window, as the program's entry does.
  void StartWindow();

  // The widget shown for a control of the main window.
  template <class W>
  W* Widget(std::string_view name) const {
    return qobject_cast<W*>(view.WidgetFor(name));
  }
  // Selects the first vehicle of the list, as a click on it and on "Sélectionner" do.
  void SelectFirstVehicle();
  // Selects the first vehicle, then "Ajouter une courbe" on a third-gear pull of car written to
  // the data folder: every tab then holds the figures a user reads.
  void SelectFirstVehicleAndAddPull(const simulator::CarDescription& car);
  // Makes the named page of the main window's tabs the current one.
  void ShowPage(std::string_view name) const;
  // A file in the data folder.
  QString FilePath(std::string_view name) const;
  // Whether a line of the link's state trace holds the text.
  bool StateHas(std::string_view text) const;

  // The boxes shown so far, taken: the test says they were expected by checking them.
  std::vector<std::string> TakeErrors();
  std::vector<std::string> TakeMessages();

  // First, so that the windows are made with the French separator, as the program's entry does.
  struct FrenchSeparator {
    FrenchSeparator();
  } french;
  TempProgramFolder folder{"gui"};
  RealPorts real;
  form::ScriptedDialogs& dialogs = real.dialogs;
  qt::QtSerialPort& component = real.component;
  link::AlternativePort& own = real.own;
  TappedPort& componentTap = real.componentTap;
  app::KelvraWindows windows{real.services, real.componentTap, real.ownTap};
  app::MainWindow& main = windows.mainWindow;
  qt::WindowView view{windows.mainWindow};
};

}  // namespace kelvra::testing
