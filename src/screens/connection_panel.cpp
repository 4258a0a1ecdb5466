/*
 * Wires the main window's connection controls to the link engine. The constructor routes each
 * button, the interface list and the simulation timer to a method, and installs a settings source
 * through which the engine reads the port, the alternative-port and debug boxes and the rate. The
 * destructor removes that source and drops any detection, so no callback into the panel outlives
 * it. Adapter detection reports back through callbacks; detectionEntries_ pairs each entry the
 * user sees with the device path searched, so attempts and results are shown under the user's
 * names.
 */
#include "screens/connection_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "form/window.h"
#include "link/tcp_address.h"

namespace kelvra::screens {

ConnectionPanel::ConnectionPanel(link::LinkEngine& engine, ConnectionControls controls,
                                 link::SerialPort& componentPort, link::SerialPort& alternativePort)
    : engine_(engine),
      controls_(controls),
      componentPort_(componentPort),
      alternativePort_(alternativePort) {
  controls_.connectButton.onClick = [this](form::Control&) { Connect(); };
  controls_.disconnectButton.onClick = [this](form::Control&) { Disconnect(); };
  controls_.resetButton.onClick = [this](form::Control&) { Reset(); };
  controls_.interfaceList.onChange = [this](form::Control&) { ShowRateChoiceForInterface(); };
  controls_.sendManual.onClick = [this](form::Control&) { SendManualCommand(); };
  controls_.dryStart.onClick = [this](form::Control&) { StartDryRun(); };
  controls_.onlineToggle.onClick = [this](form::Control&) { ToggleOnline(); };
  controls_.sendToBuffer.onClick = [this](form::Control&) { SendDebugResponse(); };
  controls_.simulatedRun.onClick = [this](form::Control&) { StartSimulatedRun(); };
  controls_.simulationTimer.SetInterval(kSimulationStepMs);
  controls_.simulationTimer.onTimer = [this](form::Control&) { SimulatedRunStep(); };
  controls_.detectButton.onClick = [this](form::Control&) { DetectAdapter(); };
  // 9600 and 38400 are both passed as 0; only 115200 and 500000 are passed as their own value.
  engine_.SetSettingsSource([this] {
    const int rate = SelectedBaudRate();
    return link::LinkSettings{controls_.portList.Text(), controls_.alternativePort.Checked(),
                              controls_.debugAuto.Checked(),
                              rate == 9600 || rate == 38400 ? 0 : rate};
  });
}

ConnectionPanel::~ConnectionPanel() {
  engine_.SetSettingsSource(nullptr);
  detection_.reset();
}

// Tested from the highest rate down, so the first checked box wins, and 9600 is the answer when
// none of the others is checked.
int ConnectionPanel::SelectedBaudRate() const {
  if (controls_.rate500000.Checked())
    return 500000;
  if (controls_.rate115200.Checked())
    return 115200;
  return controls_.rate38400.Checked() ? 38400 : 9600;
}

link::InterfaceKind ConnectionPanel::SelectedKind() const {
  // Any other text is taken for the binary interface.
  return link::InterfaceNamed(controls_.interfaceList.Text())
      .value_or(link::InterfaceKind::Mobydic);
}

void ConnectionPanel::Connect() {
  const std::string entry = controls_.portList.Text();
  // Without resolvePort the typed entry is used as the device as is. Connect passes only whether
  // 38400 is checked, not SelectedBaudRate.
  const std::string device = resolvePort ? resolvePort(entry, SelectedKind()) : entry;
  engine_.Connect(SelectedKind(), controls_.rate38400.Checked(), device,
                  controls_.alternativePort.Checked());
}

void ConnectionPanel::Disconnect() {
  engine_.Disconnect(false);
}

void ConnectionPanel::Reset() {
  engine_.StartInitialisation();
}

void ConnectionPanel::ShowRateChoiceForInterface() {
  // Every kind other than Mobydic counts as ELM here. The binary interface hides the rate controls
  // and checks 9600.
  const bool elm = SelectedKind() != link::InterfaceKind::Mobydic;
  controls_.rateLabel.SetVisible(elm);
  controls_.rate9600.SetVisible(elm);
  controls_.rate38400.SetVisible(elm);
  controls_.rate115200.SetVisible(elm);
  controls_.rate500000.SetVisible(elm);
  if (!elm)
    controls_.rate9600.SetChecked(true);
}

void ConnectionPanel::SendManualCommand() {
  // With neither port open, the command is dropped without a message.
  if (!componentPort_.IsOpen() && !alternativePort_.IsOpen())
    return;
  const std::string text = controls_.manualCommand.Text();
  // The binary interface drops the last character as if it were the CR: the user types one more.
  engine_.SendCommand(engine_.State().elmMode ? text + "\r" : text, true);
}

void ConnectionPanel::StartDryRun() {
  engine_.StartDryRun();
}

void ConnectionPanel::ToggleOnline() {
  engine_.SetOnline(!engine_.State().online);
}

void ConnectionPanel::SendDebugResponse() {
  engine_.CompleteResponse(controls_.debugText.Text());
}

void ConnectionPanel::StartSimulatedRun() {
  form::Services& services = controls_.simulatedRun.Owner().services();
  // Events are pumped after each step so the dry run, the online switch and the acquisition launch
  // are handled before the next step and the first timer tick.
  StartDryRun();
  services.PumpEvents();
  ToggleOnline();
  services.PumpEvents();
  if (launchAcquisition)
    launchAcquisition();
  services.PumpEvents();
  simulationCounter_ = 1000000;
  controls_.simulationTimer.SetEnabled(true);
}

void ConnectionPanel::SimulatedRunStep() {
  // Starting from 1,000,000 and adding 10,000,000 per tick, ticks 1 to 39 send a response, and
  // tick 40 reaches 401,000,000 and stops the run.
  simulationCounter_ += 10000000;
  if (simulationCounter_ > 400000000LL) {
    controls_.simulationTimer.SetEnabled(false);
    if (stopAcquisition)
      stopAcquisition();
    return;
  }
  // Sends the text queued by the previous tick before writing the next one, so the first tick
  // sends whatever debugText already held.
  SendDebugResponse();
  char text[16];
  // The integer square root of the counter as four hex digits: at 11,000,000 the root is 3316,
  // written 0CF4; the largest, about 19,773, still fits in four digits.
  std::snprintf(
      text, sizeof text, "410C%04X",
      static_cast<unsigned>(std::trunc(std::sqrt(static_cast<double>(simulationCounter_)))));
  controls_.debugText.SetText(text);
}

void ConnectionPanel::DetectAdapter() {
  // A second click during a search cancels it and restores the caption.
  if (Detecting()) {
    detection_->Cancel();
    controls_.detectButton.SetCaption("Détecter");
    engine_.Log().State("Détection de l'adaptateur arrêtée.");
    return;
  }
  if (!makeDetectionPort)
    return;
  // The search opens the ports itself: the link lets go of its own first.
  if (componentPort_.IsOpen() || alternativePort_.IsOpen())
    engine_.Disconnect(false);
  const std::string typed = controls_.portList.Text();
  detectionEntries_.clear();
  // Empty text or a listed port name searches every listed serial port, each shown as itself; any
  // other text searches only that entry.
  if (typed.empty() ||
      std::find(serialPorts.begin(), serialPorts.end(), typed) != serialPorts.end()) {
    for (const std::string& port : serialPorts)
      detectionEntries_.emplace_back(port, port);
  } else {
    // A name typed, the Wi-Fi address or the simulated car: that one only.
    const std::string entry = link::PortOfEntry(typed);
    detectionEntries_.emplace_back(entry, resolvePort ? resolvePort(typed, SelectedKind()) : entry);
  }
  // Created once and reused for later searches; its callbacks capture this, and the destructor's
  // reset keeps them from outliving the panel.
  if (!detection_) {
    detection_ = std::make_unique<link::AdapterDetection>(controls_.detectButton.Owner().services(),
                                                          makeDetectionPort);
    detection_->onAttempt = [this](const link::DetectionAttempt& attempt, int rank, int planned) {
      DetectionAttempted(attempt, rank, planned);
    };
    detection_->onFinished = [this](const std::optional<link::DetectedAdapter>& found) {
      DetectionFinished(found);
    };
  }
  std::vector<std::string> devices;
  for (const auto& [entry, path] : detectionEntries_)
    devices.push_back(path);
  engine_.Log().State("Détection de l'adaptateur...");
  controls_.detectButton.SetCaption("Arrêter");
  detection_->Start(devices);
}

void ConnectionPanel::DetectionAttempted(const link::DetectionAttempt& attempt, int rank,
                                         int planned) {
  std::string entry = attempt.port;
  // The last matching entry wins; a path with no entry is logged as it is. A rate of 0 or less is
  // left out of the line.
  for (const auto& [shown, path] : detectionEntries_) {
    if (path == attempt.port)
      entry = shown;
  }
  std::string line =
      "Essai " + std::to_string(rank) + "/" + std::to_string(planned) + " : " + entry;
  if (attempt.baudRate > 0)
    line += " à " + std::to_string(attempt.baudRate) + " bauds";
  line += attempt.family == link::ProbeFamily::Elm ? ", ELM" : ", mOByDic";
  engine_.Log().State(line);
}

void ConnectionPanel::DetectionFinished(const std::optional<link::DetectedAdapter>& found) {
  controls_.detectButton.SetCaption("Détecter");
  form::Services& services = controls_.detectButton.Owner().services();
  // Every recorded failure is logged before the no-adapter message, which is also shown in a
  // dialog.
  if (!found) {
    for (const std::string& failure : detection_->Failures())
      engine_.Log().State(failure);
    engine_.Log().State(std::string(link::kNoAdapterFound));
    services.dialogs.ShowMessage(std::string(link::kNoAdapterFound));
    return;
  }
  link::DetectedAdapter shown = *found;
  // Maps the found device path back to the entry the user chose, so the list shows their name
  // rather than the resolved device.
  for (const auto& [entry, path] : detectionEntries_) {
    if (path == found->port)
      shown.port = entry;
  }
  // A port missing from the list is set as free text.
  if (const int index = controls_.portList.IndexOf(shown.port); index >= 0)
    controls_.portList.SetItemIndex(index);
  else
    controls_.portList.SetText(shown.port);
  controls_.interfaceList.SetItemIndex(
      controls_.interfaceList.IndexOf(std::string(link::InterfaceName(found->kind))));
  // Updates the visibility of the rate controls for the found kind before one of them is checked
  // below.
  ShowRateChoiceForInterface();
  // The binary interface hides the speed, yet connects at the one found.
  switch (found->baudRate) {
    case 38400:
      controls_.rate38400.SetChecked(true);
      break;
    case 115200:
      controls_.rate115200.SetChecked(true);
      break;
    case 500000:
      controls_.rate500000.SetChecked(true);
      break;
    case 9600:
      controls_.rate9600.SetChecked(true);
      break;
    default:
      break;  // a TCP address: the speed is the adapter's own
  }
  engine_.Log().State(shown.Text());
  services.dialogs.ShowMessage(shown.Text());
}

}  // namespace kelvra::screens
