#include "screens/connection_panel.h"

#include <cmath>
#include <cstdio>

#include "form/window.h"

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
  engine_.SetSettingsSource([this] {
    return link::LinkSettings{controls_.portList.Text(), controls_.alternativePort.Checked(),
                              controls_.debugAuto.Checked()};
  });
}

ConnectionPanel::~ConnectionPanel() {
  engine_.SetSettingsSource(nullptr);
}

link::InterfaceKind ConnectionPanel::SelectedKind() const {
  // Any other text is taken for the binary interface.
  return link::InterfaceNamed(controls_.interfaceList.Text())
      .value_or(link::InterfaceKind::Mobydic);
}

void ConnectionPanel::Connect() {
  const std::string entry = controls_.portList.Text();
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
  const bool elm = SelectedKind() != link::InterfaceKind::Mobydic;
  controls_.rateLabel.SetVisible(elm);
  controls_.rate9600.SetVisible(elm);
  controls_.rate38400.SetVisible(elm);
  if (!elm)
    controls_.rate9600.SetChecked(true);
}

void ConnectionPanel::SendManualCommand() {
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
  simulationCounter_ += 10000000;
  if (simulationCounter_ > 400000000LL) {
    controls_.simulationTimer.SetEnabled(false);
    if (stopAcquisition)
      stopAcquisition();
    return;
  }
  SendDebugResponse();
  char text[16];
  std::snprintf(
      text, sizeof text, "410C%04X",
      static_cast<unsigned>(std::trunc(std::sqrt(static_cast<double>(simulationCounter_)))));
  controls_.debugText.SetText(text);
}

}  // namespace kelvra::screens
