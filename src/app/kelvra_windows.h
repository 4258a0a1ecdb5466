#pragma once

#include <string>
#include <vector>

#include "app/drag_race_window.h"
#include "app/gear_speed_window.h"
#include "app/history_window.h"
#include "app/log_import_window.h"
#include "app/main_window.h"
#include "app/secondary_windows.h"
#include "app/simulated_car_window.h"

namespace kelvra::app {

// The program's windows, created in this order and living until it ends. The main window is the
// first, so closing it ends the program; the others are hidden until asked for.
class KelvraWindows {
 public:
  KelvraWindows(form::Services& services, link::SerialPort& componentPort,
                link::SerialPort& alternativePort);
  ~KelvraWindows();
  KelvraWindows(const KelvraWindows&) = delete;
  KelvraWindows& operator=(const KelvraWindows&) = delete;

  MainWindow mainWindow;
  GearSpeedWindow gearSpeedWindow;
  LiveChartWindow liveChartWindow;
  DragRaceWindow dragRaceWindow;
  SimulatedCarWindow simulatedCar;  // "Voiture simulée", opened from the port list
  HistoryWindow history;            // "Historique des essais", opened from the power tab
  LogImportWindow logImport;        // "Importer un journal", opened from the power tab
};

}  // namespace kelvra::app
