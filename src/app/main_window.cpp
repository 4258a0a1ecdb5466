/*
 * Builds the program's main window and joins its parts. The constructor creates every tab, control
 * and long-lived object in header order, lays out the status bar, the conversion strip and the
 * debug controls, and wires buttons to the window's own methods. The link engine, answer handler,
 * recorder and live diagnostics share one state object and one log, and the screens bind the
 * controls to them. Start fills the port and vehicle lists, then replays the saved session.
 * SelectVehicle and CreateSimulatedVehicle choose which tabs show, and user changes are kept
 * through SaveSession, which stays silent while RestoreSession runs.
 */
#include "app/main_window.h"

#include "app/direct_pull_binding.h"
#include "app/language_switch.h"
#include "app/simulated_car_vehicle.h"
#include "app/translation_table.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "form/layout.h"
#include "form/page_controls.h"
#include "link/tcp_address.h"
#include "vehicle/vehicle_keys.h"

namespace kelvra::app {

using form::Caption;
using form::Hidden;

namespace {

// Height of the status bar at the window's foot. It is taken from kHeight, together with
// kStripHeight, to size the page control.
constexpr int kStatusHeight = 19;
// Height of the conversion strip between the pages and the status bar. With kHeight at 538, the
// pages get 538 - 19 - 78 = 441 pixels.
constexpr int kStripHeight = 78;
// Start of status panel 0's text. The power tab reads that panel back for curve legends and export
// file names.
constexpr std::string_view kSelectedVehiclePrefix = "Véhicule sélectionné : ";
// Shown when selection is asked while the editor's name field is empty or holds only spaces.
constexpr const char* kNoVehicleToLoad =
    "Aucun véhicule à charger : choisissez un véhicule dans la liste, ou créez celui de la voiture "
    "simulée.";

// The recorder's controls: its group on the acquisition tab, the gear on the power tab, the speeds
// per 1000 tr/mn of the vehicle editor.
screens::RecorderControls RecorderControlsOf(MainWindow& w) {
  // Built anew on each call. The constructor calls it for the recorder's settings, its screen and
  // the run selection, so all three get the same controls. It reads vehicles, gearChoice and
  // clockResync, so it may only run in initializers of members declared after those.
  screens::RecorderPanel& panel = w.acquisition.recorder;
  return {w.acquisition.viewRpm,   w.acquisition.acquire, panel.stop,
          panel.startRpm,          panel.stopRpm,         panel.gauge,
          panel.gaugeTop,          panel.rpmText,         panel.plot,
          panel.livePlot,          w.clockResync,         w.gearChoice,
          w.GearSpeedFields(),     panel.selectionFrame,  panel.selectionText,
          panel.exportButton,      panel.showCurves,      panel.saveDialog,
          &w.acquisition.coastDown};
}

}  // namespace

// Members are built in the header's declaration order, and many initializers use earlier ones. The
// engine uses state and log, the recorder uses gearChoice and the vehicle fields, and the diagram
// uses power. Reordering the header's members can hand a reference to an object not yet built. The
// debug controls are created hidden in the conversion strip.
MainWindow::MainWindow(form::Services& services, link::SerialPort& componentPort,
                       link::SerialPort& alternativePort)
    : form::Window(services, "Form1", kCaption, kWidth, kHeight),
      pages(Add<form::PageControl>("PageControl1")),
      status(Add<form::StatusBar>("StatusBar")),
      home(*this, pages),
      vehiclePage(Add<form::TabPage>("TabSheet2", &pages, "Configuration voitures")),
      acquisition(*this, pages),
      powerPage(Add<form::TabPage>("tsPuissance", &pages, "Détermination puissance")),
      smoothing(Add<form::TrackBar>("tbLisse", &powerPage, 0, 10, 10)),
      diagnostics(*this, pages),
      settings(*this, pages),
      diagramPage(Add<form::TabPage>("TabSheet9", &pages, "Diagramme d'acceleration")),
      conversionStrip(form::Group(*this, "GroupBox10", nullptr, "Outils de conversion :")),
      converter(*this, conversionStrip),
      selectVehicle(Add<form::Button>("btVehSelec", &vehiclePage, "(Re)Charger un Véhicule")),
      createSimulatedVehicle(
          Add<form::Button>("btSimVeh", &vehiclePage, "Créer le véhicule de la voiture simulée")),
      debugAuto(
          Hidden<form::CheckBox>(*this, "CheckBox1", &conversionStrip, "debug : selection auto")),
      onlineToggle(
          Hidden<form::Button>(*this, "Button10", &conversionStrip, "2 debug : obdonline")),
      dryStart(Hidden<form::Button>(*this, "Button13", &conversionStrip, "1 start")),
      simulatedRun(
          Hidden<form::Button>(*this, "Button14", &conversionStrip, "sequence acquisition auto")),
      debugText(Hidden<form::Edit>(*this, "edDebugSend", &conversionStrip, "410C1000")),
      sendToBuffer(
          Hidden<form::Button>(*this, "btDebugSend", &conversionStrip, "3 debug:send2tampon")),
      debugMemo(Hidden<form::CheckBox>(*this, "cbdebugm", &conversionStrip, "debug memo")),
      clockResync(Hidden<form::CheckBox>(*this, "cbRH", &conversionStrip, "test horloge resyncro")),
      simulationTimer(Add<form::Timer>("Timer1", nullptr, 25)),
      accelerationTimer(Add<form::Timer>("accTimer", nullptr, 1000)),
      log(services.clock),
      engine(state, log, services, componentPort, alternativePort),
      answers(state, engine, services.beeper),
      traces(log, acquisition.stateTrace, acquisition.dataTrace),
      linkStatus(engine,
                 screens::LinkStatusControls{
                     status,
                     acquisition.resetButton,
                     diagnostics.page,
                     {&acquisition.viewRpm, &acquisition.acquire, &diagnostics.visualise,
                      &acquisition.sendManual, &acquisition.goToDiag}}),
      answerSettings(
          answers,
          screens::AnswerControls{acquisition.forceConnection, acquisition.useSpeed,
                                  acquisition.shiftAlert, acquisition.shiftRpm,
                                  diagnostics.atmosphericPressure, &acquisition.coastDown}),
      connection(engine,
                 screens::ConnectionControls{acquisition.portList,
                                             acquisition.interfaceList,
                                             acquisition.rateLabel,
                                             acquisition.rate9600,
                                             acquisition.rate38400,
                                             acquisition.alternativePort,
                                             debugAuto,
                                             acquisition.connectButton,
                                             acquisition.disconnectButton,
                                             acquisition.resetButton,
                                             acquisition.manualCommand,
                                             acquisition.sendManual,
                                             dryStart,
                                             onlineToggle,
                                             sendToBuffer,
                                             debugText,
                                             simulatedRun,
                                             simulationTimer,
                                             acquisition.detectButton,
                                             acquisition.rate115200,
                                             acquisition.rate500000},
                 componentPort, alternativePort),
      vehicleEditor(*this, vehiclePage),
      store([this](std::string_view line) { log.State(line); }),
      vehicles(*this, store,
               screens::VehicleTab::Placement{
                   &vehiclePage,
                   [this](std::string_view name) { return vehicleEditor.ParentOf(name); }}),
      gearChoice(screens::AddGearChoice(*this, &powerPage)),
      gearCaption(Add<form::Label>("Label45", &powerPage, "Rapport engagé :")),
      recorder(engine, screens::RecorderSettingsOf(RecorderControlsOf(*this)), services.clock),
      recorderScreen(recorder, RecorderControlsOf(*this)),
      selection(recorder.Buffer(), RecorderControlsOf(*this), log),
      runFilePath(Add<form::Edit>("Edit28", &powerPage)),
      runFileBrowse(Add<form::Button>("Button9", &powerPage, "Parcourir")),
      runFileChooser(runFileBrowse, runFilePath, vehicles.openDialog),
      diagram(*this, diagramPage,
              {power, GearSpeedFields(), [this] { return vehicleEditor.Editor().Constants(); },
               [this] {
                 // Wheel mass and rotating inertia are read from the vehicle fields at each
                 // request, so edits made in the editor reach the diagram without rebuilding it.
                 return acceleration::RotatingParts{
                     ParseReal(vehicles.Field(vehicle::kWheelMassField).Text()),
                     ParseReal(vehicles.Field(vehicle::kRotatingInertiaField).Text())};
               },
               vehicles.openDialog}),
      liveDiagnostics(engine, answers, accelerationTimer, services),
      diagnosticsScreen(liveDiagnostics, diagnostics.panel.display, diagnostics.panel.modes,
                        diagnostics.panel.performance, VehicleRtControlsOf(*this)),
      smoothingCaption(Add<form::Label>("Label61", &powerPage, "Lissage :")),
      showCurvesOnSelect(Add<form::CheckBox>("CheckBox2", &vehiclePage,
                                             "Afficher déja les courbes si disponible", true)) {
  // The pages take the full width and all the height above the strip; the strip then starts at y =
  // pagesHeight.
  const int pagesHeight = kHeight - kStatusHeight - kStripHeight;
  pages.SetBounds(0, 0, kWidth, pagesHeight);
  status.SetBounds(0, kHeight - kStatusHeight, kWidth, kStatusHeight);
  // Panel 0, 500 wide, carries the selected vehicle's name and is written by SelectVehicle. Panel
  // 1 starts at "OBD Offline".
  status.AddPanel("Aucun véhicule sélectionné", 500);
  status.AddPanel("OBD Offline", 50);
  // Inset by 2 pixels on each side and at the bottom, so the strip's frame does not touch the
  // window edge or the status bar.
  conversionStrip.SetBounds(2, pagesHeight, kWidth - 4, kStripHeight - 2);

  // The vehicle list, its buttons and the editor's pages.
  vehicleEditor.Attach(vehicles);

  // The debug controls sit below the tabs, on the right of the conversion strip.
  debugAuto.SetBounds(640, 2, 200, 18);
  dryStart.SetBounds(640, 20, 60, 20);
  onlineToggle.SetBounds(704, 20, 140, 20);
  simulatedRun.SetBounds(640, 40, 200, 20);
  debugText.SetBounds(470, 56, 80, 18);
  sendToBuffer.SetBounds(554, 56, 130, 18);
  debugMemo.SetBounds(690, 58, 75, 16);
  clockResync.SetBounds(765, 58, 80, 16);

  // Placed below the vehicle list on the vehicle page, with the curve checkbox between the two
  // buttons.
  selectVehicle.SetBounds(8, 332, 200, 30);
  showCurvesOnSelect.SetBounds(2, 364, 235, 18);
  createSimulatedVehicle.SetBounds(8, 386, 206, 25);
  createSimulatedVehicle.SetFont({form::kBlack, 7, false});
  // These buttons, the home page's first-run button and the vehicle tab's select callback all go
  // through the same two methods, so selection and creation behave alike from every entry point.
  selectVehicle.onClick = [this](form::Control&) { SelectVehicle(); };
  createSimulatedVehicle.onClick = [this](form::Control&) { CreateSimulatedVehicle(); };
  home.aboutButton.onClick = [this](form::Control&) {
    HomeTab::ShowAbout(this->services().dialogs);
  };
  UseEnglishTable(services.wording);
  home.englishButton.onClick = [this](form::Control&) { SwitchLanguage(this->services().wording); };
  // Each language change re-places the fields that follow caption widths, then keeps the choice in
  // the session. The returned id is given back in the destructor.
  languageListener_ = services.wording.AddListener([this] {
    FollowLanguage();
    SaveSession();
  });
  // Until a vehicle exists, the home page says what to do first.
  home.firstRunSimulated.onClick = [this](form::Control&) { CreateSimulatedVehicle(); };
  // Switches to the vehicle page first, so the import's outcome appears in that page's list. Then
  // the import button is clicked as the user would.
  home.firstRunImport.onClick = [this](form::Control&) {
    pages.SetActivePage(&vehiclePage);
    vehicles.importButton.UserClick();
  };
  // The first-run hint is re-checked each time the list's items change, so it goes away once a
  // vehicle is created or imported.
  vehicleListWatch_.changed = [this] { ShowFirstRunHint(); };
  vehicles.vehicleList.AddObserver(&vehicleListWatch_);
  // The handler that the connection panel installed is captured and chained. The session (port,
  // interface, rate, thresholds) is written first, then the earlier handler runs, if there is one.
  acquisition.connectButton.onClick =
      [this, connect = acquisition.connectButton.onClick](form::Control& sender) {
        SaveSession();
        if (connect)
          connect(sender);
      };
  vehicles.onSelectVehicle = [this] { SelectVehicle(); };

  acquisition.goToDiag.onClick = [this](form::Control&) { pages.SetActivePage(&diagnostics.page); };
  acquisition.showBuffer.onClick = [this](form::Control&) {
    log.ShowBuffer(engine.Framer().Buffer());
  };
  // Engine-speed answers are passed on to the recorder, which drives its gauge and the run from
  // them.
  answers.SetEngineSpeedSink(&recorder);
  liveDiagnostics.modes.SetCurves(&power.curves);
  // The connection panel starts and stops acquisition through these callbacks and never touches
  // the recorder directly.
  connection.launchAcquisition = [this] { recorder.LaunchAcquisition(); };
  connection.stopAcquisition = [this] { recorder.StopAcquisition(); };
  // "Voiture simulée" drives the car only while the port is the one it sits behind.
  connection.resolvePort = [this](const std::string& entry, link::InterfaceKind kind) {
    // The simulated-car button stays off while the port is resolved. Afterwards it is enabled only
    // when the entry text equals the simulated car's name, so any other port or address leaves it
    // disabled.
    acquisition.simulatedCarButton.SetEnabled(false);
    std::string device = simulatedCar.Resolve(link::PortOfEntry(entry), kind);
    acquisition.simulatedCarButton.SetEnabled(entry == SimulatedCarEntry::kName);
    return device;
  };
  // Choosing the Wi-Fi entry puts its address in the field, where the user may change it.
  acquisition.portList.onChange = [this](form::Control&) {
    // When PortOfEntry maps the list's text to a different string, the field shows that string
    // instead. A plain serial port maps to itself, so the field is left alone and no further
    // change follows.
    const std::string port = link::PortOfEntry(acquisition.portList.Text());
    if (port != acquisition.portList.Text())
      acquisition.portList.SetText(port);
  };
  // Chained like connect: the simulated-car button is switched off before the earlier disconnect
  // handler runs.
  acquisition.disconnectButton.onClick =
      [this, disconnect = acquisition.disconnectButton.onClick](form::Control& sender) {
        acquisition.simulatedCarButton.SetEnabled(false);
        if (disconnect)
          disconnect(sender);
      };
  // Closing is never refused; CloseQuery saves, disconnects and keeps the log when asked.
  onCloseQuery = [this](form::Window&) { return CloseQuery(); };

  // Creation: no capture polling; the work tabs only with the debug selection (unchecked here).
  state.captureMode = false;
  state.captureAskRpm = false;
  // debugAuto starts unchecked, so the diagnostics, power, acquisition and diagram tabs start
  // hidden. "Visualise" is enabled only if the diagnostics tab shows.
  ShowWorkTabs(debugAuto.Checked());
  diagnostics.visualise.SetEnabled(diagnostics.page.TabVisible());
  settings.page.SetTabVisible(false);
  // The adapter tuning follows the checkbox now and again on each click.
  engine.SetAdapterTuning(settings.responseCount.Checked());
  settings.responseCount.onClick = [this](form::Control&) {
    engine.SetAdapterTuning(settings.responseCount.Checked());
  };
  pages.SetActivePage(&home.page);
  // Built after every other member because it lays out gearChoice, smoothing and the run-file
  // controls, and it sets showStoredCurve, which SelectVehicle calls.
  powerTab = std::make_unique<PowerTab>(*this);
  BindDirectPull(*this);
}

// Undoes the two registrations from the constructor, so neither the list nor the wording service
// calls back into a destroyed window.
MainWindow::~MainWindow() {
  vehicles.vehicleList.RemoveObserver(&vehicleListWatch_);
  services().wording.RemoveListener(languageListener_);
}

// The hint shows only while the vehicle list has no items.
void MainWindow::ShowFirstRunHint() {
  home.firstRun.SetVisible(vehicles.vehicleList.Items().empty());
}

// otherBaudRate is filled only when 115200 or 500000 is checked; 9600 and 38400 leave its default,
// and 38400 has its own flag. The screen position is stored only when whereOnScreen is set and
// returns a value.
WindowSession MainWindow::CurrentSession() const {
  WindowSession session;
  session.vehicle = selectedVehicle_;
  session.port = acquisition.portList.Text();
  session.interfaceKind = acquisition.interfaceList.Text();
  session.rate38400 = acquisition.rate38400.Checked();
  if (acquisition.rate115200.Checked() || acquisition.rate500000.Checked())
    session.otherBaudRate = connection.SelectedBaudRate();
  session.startRpm = acquisition.recorder.startRpm.Text();
  session.stopRpm = acquisition.recorder.stopRpm.Text();
  session.english = services().wording.English();
  if (whereOnScreen) {
    if (auto at = whereOnScreen()) {
      session.left = at->first;
      session.top = at->second;
    }
  }
  return session;
}

// Handlers fired during RestoreSession (the interface, vehicle selection, language) would
// otherwise write a half-restored session over the file. A write error is put in the state trace,
// and the program goes on.
void MainWindow::SaveSession() {
  if (restoring_)
    return;
  try {
    WriteWindowSession(ProgramFolder(), CurrentSession());
  } catch (const Error& error) {
    log.State(std::string("Session non enregistrée : ") + error.what());
  }
}

// The Done guard clears restoring_ on every way out, including an exception from a handler. Saves
// resume only after the whole session is replayed.
void MainWindow::RestoreSession(const WindowSession& session) {
  restoring_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{restoring_};
  // UserSelect runs the list's handlers as a user's pick would. An interface name no longer in the
  // list is skipped, because IndexOf gives -1.
  if (const int kind = acquisition.interfaceList.IndexOf(session.interfaceKind); kind >= 0)
    acquisition.interfaceList.UserSelect(kind);
  // After the interface, which puts a binary one back at 9600.
  if (session.rate38400 && acquisition.rate38400.Visible())
    acquisition.rate38400.SetChecked(true);
  // A rate is checked only if its button is visible for the interface just chosen, so a stored
  // 500000 is dropped for an interface that does not offer it.
  if (session.otherBaudRate == 115200 && acquisition.rate115200.Visible())
    acquisition.rate115200.SetChecked(true);
  if (session.otherBaudRate == 500000 && acquisition.rate500000.Visible())
    acquisition.rate500000.SetChecked(true);
  if (const int entry = acquisition.portList.IndexOf(session.port); entry >= 0)
    acquisition.portList.SetItemIndex(entry);
  else if (!session.port.empty())
    acquisition.portList.SetText(session.port);  // a tcp:// address typed, a port now unplugged
  // Empty thresholds keep the fields' present texts.
  if (!session.startRpm.empty())
    acquisition.recorder.startRpm.SetText(session.startRpm);
  if (!session.stopRpm.empty())
    acquisition.recorder.stopRpm.SetText(session.stopRpm);
  // A vehicle deleted since is not selected again.
  if (const int index = vehicles.vehicleList.IndexOf(session.vehicle);
      !session.vehicle.empty() && index >= 0) {
    // The list entry is picked, loaded into the editor and then selected. SelectVehicle's own
    // SaveSession does nothing here, because restoring_ is still set.
    vehicles.vehicleList.SetItemIndex(index);
    vehicles.LoadSelectedVehicle();
    SelectVehicle();
  }
  // The language is only ever switched to English here; a session saved in French leaves the
  // current language as it is.
  if (session.english)
    services().wording.SetLanguage(form::Wording::Language::English);
  // Cleared first, so a session without both coordinates leaves no position from an earlier
  // restore.
  restoredPlacement_.reset();
  if (session.left && session.top)
    restoredPlacement_ = std::make_pair(*session.left, *session.top);
}

void MainWindow::FollowLanguage() {
  // The first call records the field's bounds at that moment as the French ones, and later calls
  // start from them. Switching back to French therefore restores them exactly, and English only
  // moves x to 57 and the width to 30.
  vehicleEditor.FitGapFields();
  // "From" is wider than "De": its field moves into the caption's gap, and back.
  form::Edit& from = diagnostics.panel.performance.fromSpeed;
  if (!frenchFromBounds_)
    frenchFromBounds_ = from.GetBounds();
  form::Bounds at = *frenchFromBounds_;
  if (services().wording.English())
    at = {57, at.top, 30, at.height};
  from.SetBounds(at);
}

// Gear index i reads field kFirstSpeedField + i, so the gears' fields must be consecutive keys.
// The size of PerGear sets how many are read.
screens::PerGear<form::Edit> MainWindow::GearSpeedFields() const {
  screens::PerGear<form::Edit> speeds{};
  for (std::size_t gear = 0; gear < speeds.size(); ++gear)
    speeds[gear] = &vehicles.Field(vehicle::kFirstSpeedField + gear);
  return speeds;
}

void MainWindow::ShowWorkTabs(bool shown) {
  // The diagnostics tab is among these four here, but not among the tabs that SelectVehicle shows.
  for (form::TabPage* page : {&diagnostics.page, &powerPage, &acquisition.page, &diagramPage}) {
    page->SetTabVisible(shown);
  }
}

// The list holds the serial ports, then the simulated car, then the Wi-Fi entry. Index 0 picks the
// first serial port, or the simulated car when there are none. The connection keeps only the bare
// serial names.
void MainWindow::Start(const std::vector<std::string>& serialPorts) {
  diagnostics.FillFromPidTable();
  std::vector<std::string> entries = serialPorts;
  connection.serialPorts = serialPorts;
  entries.push_back(SimulatedCarEntry::kName);
  // A Wi-Fi adapter at the usual address; the user may type another one in its place.
  entries.push_back(link::WifiEntry(link::kDefaultWifiPort));
  acquisition.portList.SetItems(entries);
  acquisition.portList.SetItemIndex(0);
  // Widens the slider from the constructor's 0..10 to 0..20 and sets it at 12.
  smoothing.SetMaximum(20);
  smoothing.SetPosition(12);
  vehicles.FillList();  // a store that cannot be read stops nothing else
  ShowFirstRunHint();
  // Done last, so the restored port, interface and vehicle find the lists already filled.
  RestoreSession(ReadWindowSession(ProgramFolder()));
}

bool MainWindow::CloseQuery() {
  // Saved first, while the controls still hold the user's choices, then the link is closed. The
  // log file is written only when its checkbox is checked.
  SaveSession();
  engine.Disconnect(true);
  if (acquisition.saveLog.Checked()) {
    log.Save(link::DialogueLog::NextLogFile(ProgramFolder()));
  }
  return true;
}

// find_first_not_of(' ') gives npos both for "" and for "   ", so both are refused with the
// message. A name such as "A" passes and becomes the working vehicle.
void MainWindow::SelectVehicle() {
  // A nameless editor is no vehicle: its zero gear speeds would give curves of 0 cv.
  if (vehicles.nameField.Text().find_first_not_of(' ') == std::string::npos) {
    services().dialogs.ShowMessage(kNoVehicleToLoad);
    return;
  }
  // "Affecter au veh." waits for a curve computed for this vehicle.
  if (powerTab)
    powerTab->assign.SetEnabled(false);
  status.SetPanelText(0, std::string(kSelectedVehiclePrefix) + vehicles.nameField.Text());
  selectedVehicle_ = vehicles.nameField.Text();
  vehicleEditor.Editor().Select();
  // The boost is measured from this vehicle's pressure until the car gives its own.
  liveDiagnostics.pressure.FromVehicle(vehicles.Field(vehicle::kPressureField).Text());
  // Shows the editor's constants page and three work tabs. The diagnostics tab keeps its current
  // visibility.
  for (form::TabPage* page :
       {&vehicleEditor.constants, &powerPage, &acquisition.page, &diagramPage}) {
    page->SetTabVisible(true);
  }
  // "Afficher déja les courbes si disponible".
  if (showCurvesOnSelect.Checked() && showStoredCurve)
    showStoredCurve();
  SaveSession();
}

void MainWindow::CreateSimulatedVehicle() {
  // The name is chosen free in the store, so an existing vehicle is never overwritten. When the
  // save fails, its message is shown and nothing is selected.
  const std::string name = FreeSimulatedVehicleName(store);
  const vehicle::Outcome saved =
      store.SaveVehicle(SimulatedCarVehicle(simulatedCar.CarModel(), name));
  if (!saved.done) {
    services().dialogs.ShowMessage(saved.message);
    return;
  }
  // As the user would: the new entry clicked in the list (which loads it), then selected.
  vehicles.FillList();
  vehicles.vehicleList.SetItemIndex(vehicles.vehicleList.IndexOf(name));
  vehicles.LoadSelectedVehicle();
  SelectVehicle();
}

void MainWindow::ShowDebugControls() {
  // Nine controls in all: the eight hidden debug controls of the strip, plus the acquisition tab's
  // buffer button.
  for (form::Control* control : std::initializer_list<form::Control*>{
           &debugAuto, &onlineToggle, &dryStart, &simulatedRun, &debugText, &sendToBuffer,
           &debugMemo, &clockResync, &acquisition.showBuffer}) {
    control->SetVisible(true);
  }
}

}  // namespace kelvra::app
