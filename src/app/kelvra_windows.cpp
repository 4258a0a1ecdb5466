#include "app/kelvra_windows.h"

namespace kelvra::app {

KelvraWindows::KelvraWindows(form::Services& services, link::SerialPort& componentPort,
                             link::SerialPort& alternativePort)
    : mainWindow(services, componentPort, alternativePort),
      gearSpeedWindow(services, mainWindow.GearSpeedFields(), mainWindow.engine),
      liveChartWindow(services),
      dragRaceWindow(services),
      simulatedCar(services, mainWindow.simulatedCar),
      history(services, mainWindow) {
  mainWindow.powerTab->history.onClick = [this](form::Control&) { history.Open(); };
  mainWindow.linkStatus.AddOnlineOnly(gearSpeedWindow.captureButton);
  mainWindow.answers.SetCaptureSink(&gearSpeedWindow.dialog);
  // Button30: the dialog opens without holding the main window.
  mainWindow.vehicleEditor.gearSpeedDialog.onClick = [this](form::Control&) {
    gearSpeedWindow.Show();
  };
  // Button37 "Animation": the race window, modeless, on the diagram's two envelopes.
  mainWindow.diagram.animation.onClick = [this](form::Control&) { dragRaceWindow.Show(); };
  dragRaceWindow.currentEnvelope = [this] { return mainWindow.diagram.CurrentEnvelope(); };
  dragRaceWindow.memorisedEnvelope = [this] { return mainWindow.diagram.MemorisedEnvelope(); };
  mainWindow.liveDiagnostics.AttachChart({liveChartWindow.rpm, liveChartWindow.boost},
                                         [this] { liveChartWindow.Show(); });
  mainWindow.acquisition.simulatedCarButton.onClick = [this](form::Control&) {
    simulatedCar.Open();
  };
}

// The gear dialog goes before the main window's link: no answer may reach it after.
KelvraWindows::~KelvraWindows() {
  mainWindow.answers.SetCaptureSink(nullptr);
  mainWindow.liveDiagnostics.DetachChart();
}

}  // namespace kelvra::app
