#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/run_recorder.h"
#include "app/acquisition_tab.h"
#include "app/diagnostics_tab.h"
#include "app/diagram_tab.h"
#include "app/home_tab.h"
#include "app/power_tab.h"
#include "app/settings_tab.h"
#include "app/simulated_car_entry.h"
#include "app/unit_converter.h"
#include "app/vehicle_page.h"
#include "app/window_session.h"
#include "diagnostics/live_diagnostics.h"
#include "form/range_controls.h"
#include "form/timer.h"
#include "form/window.h"
#include "link/answer_handler.h"
#include "link/dialogue_log.h"
#include "link/link_engine.h"
#include "power/curve_computation.h"
#include "screens/answer_binding.h"
#include "screens/connection_panel.h"
#include "screens/diagnostics_screen.h"
#include "screens/direct_pull_screen.h"
#include "screens/gear_speed_dialog.h"
#include "screens/link_status_view.h"
#include "screens/recorder_screen.h"
#include "screens/run_file_chooser.h"
#include "screens/run_selection.h"
#include "screens/trace_view.h"
#include "screens/vehicle_tab.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::app {

// TForm1, the main window: its tab pages, the conversion strip below them, the status bar, the
// hidden debug controls, and the objects that live as long as it (the link and the vehicle store).
class MainWindow : public form::Window {
 public:
  static constexpr int kWidth = 855;
  static constexpr int kHeight = 538;
  static constexpr const char* kCaption =
      "Kelvra v2 beta TRI-interface --------- Version Test n°022g FR";

  MainWindow(form::Services& services, link::SerialPort& componentPort,
             link::SerialPort& alternativePort);
  ~MainWindow() override;

  // Start-up, once every window exists: PID list and labels, vehicle list, smoothing range.
  void Start(const std::vector<std::string>& serialPorts);
  // FormCloseQuery: disconnects, and keeps the traces in the first free logN.log when asked.
  bool CloseQuery();
  // Shows the hidden debug controls (the --debug option).
  void ShowDebugControls();
  // btVehSelec: the vehicle in the editor becomes the one the program works with.
  void SelectVehicle();
  // Saves a vehicle matching the simulated car under a free name, loads it and selects it.
  void CreateSimulatedVehicle();
  // What the window takes up again at the next start, as it stands now.
  WindowSession CurrentSession() const;
  // Keeps the session in the data folder; a file that cannot be written is said, and the program
  // goes on.
  void SaveSession();
  // The main window's frame on the screen, asked when the session is kept (set by the entry).
  std::function<std::optional<std::pair<int, int>>()> whereOnScreen;
  // Where the last session left the main window, read at start; the entry moves it there.
  std::optional<std::pair<int, int>> RestoredPlacement() const { return restoredPlacement_; }
  // Shows the selected vehicle's stored curve at once, when the power tab asks for it.
  std::function<void()> showStoredCurve;
  // edRv1 .. edRv6 of the vehicle editor: the speeds per 1000 tr/mn that the recorder, the power
  // tab, the diagram and the gear dialog read.
  screens::PerGear<form::Edit> GearSpeedFields() const;

  form::PageControl& pages;
  form::StatusBar& status;
  HomeTab home;
  form::TabPage& vehiclePage;  // TabSheet2
  AcquisitionTab acquisition;
  form::TabPage& powerPage;   // tsPuissance
  form::TrackBar& smoothing;  // tbLisse
  DiagnosticsTab diagnostics;
  SettingsTab settings;          // TabSheet8
  form::TabPage& diagramPage;    // TabSheet9
  form::Panel& conversionStrip;  // GroupBox10
  UnitConverter converter;
  form::Button& selectVehicle;  // btVehSelec
  // btSimVeh "Créer le véhicule de la voiture simulée"
  form::Button& createSimulatedVehicle;

  // Hidden debug controls.
  form::CheckBox& debugAuto;    // CheckBox1
  form::Button& onlineToggle;   // Button10
  form::Button& dryStart;       // Button13
  form::Button& simulatedRun;   // Button14
  form::Edit& debugText;        // edDebugSend
  form::Button& sendToBuffer;   // btDebugSend
  form::CheckBox& debugMemo;    // cbdebugm
  form::CheckBox& clockResync;  // cbRH

  form::Timer& simulationTimer;    // Timer1
  form::Timer& accelerationTimer;  // accTimer

  link::SharedState state;
  link::DialogueLog log;
  link::LinkEngine engine;
  link::AnswerHandler answers;
  screens::TraceView traces;              // Memo5 and meData
  screens::LinkStatusView linkStatus;     // the status bar, btReset, tsDiag, online-only
  screens::AnswerBinding answerSettings;  // cbForceConn, cbUseSpd, cbShift, Edit2, edGPatm
  screens::ConnectionPanel connection;
  VehiclePage vehicleEditor;  // the editor's pages, before the vehicle tab puts its fields there
  vehicle::VehicleStore store;
  screens::VehicleTab vehicles;
  SimulatedCarEntry simulatedCar;
  // The power tab's controls made before it; PowerTab lays them out.
  form::ComboBox& gearChoice;  // cbGear, the engaged gear, which the recorder also reads
  form::Label& gearCaption;    // Label45 "Rapport engagé :"
  acquisition::RunRecorder recorder;
  screens::RecorderScreen recorderScreen;  // the recorder's buttons, gauge and plot
  screens::RunSelection selection;
  form::Edit& runFilePath;                 // Edit28
  form::Button& runFileBrowse;             // Button9 "Parcourir"
  screens::RunFileChooser runFileChooser;  // Button9 and Edit28
  // The curves the power tab computes; the diagram tab reads the newest one.
  power::PowerWorkspace power;
  DiagramTab diagram;  // on diagramPage
  // The tab "Diagnostique" at work: rotation, log, live modes, timing, live chart feed.
  kelvra::diagnostics::LiveDiagnostics liveDiagnostics;
  screens::DiagnosticsScreen diagnosticsScreen;  // the tab's controls on liveDiagnostics
  form::Label& smoothingCaption;                 // Label61 "Lissage :", beside tbLisse
  form::CheckBox& showCurvesOnSelect;  // CheckBox2 "Afficher déja les courbes si disponible"
  std::unique_ptr<PowerTab> powerTab;  // built last: it lays out the power tab's earlier controls
  std::unique_ptr<screens::DirectPullScreen> directPull;  // "Essai direct", the pulls' history

 private:
  void ShowWorkTabs(bool shown);
  // Places what the language moves: the fields in the gaps of captions.
  void FollowLanguage();
  // The last session's vehicle, port, interface, speed, thresholds and language.
  void RestoreSession(const WindowSession& session);
  void ShowFirstRunHint();

  // Tells the window when the vehicle list changes.
  struct ListWatch : form::ControlObserver {
    std::function<void()> changed;
    void ControlChanged(form::Control&, form::Aspect aspect) override {
      if (aspect == form::Aspect::Items && changed)
        changed();
    }
  } vehicleListWatch_;
  std::string selectedVehicle_;
  bool restoring_ = false;
  std::optional<std::pair<int, int>> restoredPlacement_;

  int languageListener_ = -1;
  std::optional<form::Bounds> frenchFromBounds_;
};

}  // namespace kelvra::app
