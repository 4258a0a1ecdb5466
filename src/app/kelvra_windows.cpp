#include "app/kelvra_windows.h"

#include "common/number_text.h"

namespace kelvra::app {

KelvraWindows::KelvraWindows(form::Services& services, link::SerialPort& componentPort,
                             link::SerialPort& alternativePort)
    : mainWindow(services, componentPort, alternativePort),
      gearSpeedWindow(services, mainWindow.GearSpeedFields(), mainWindow.engine),
      liveChartWindow(services),
      dragRaceWindow(services),
      simulatedCar(services, mainWindow.simulatedCar),
      history(services, mainWindow),
      logImport(
          services,
          [this] {
            std::vector<double> gears;
            for (const form::Edit* field : mainWindow.GearSpeedFields())
              gears.push_back(ParseRealOr(field->Text(), 0));
            return gears;
          },
          // A pull's run file is added as "Ajouter une courbe" adds one, in its matched gear.
          [this](const std::string& runFile, std::optional<int> gear) {
            mainWindow.runFilePath.SetText(runFile);
            if (gear)
              mainWindow.gearChoice.SetItemIndex(*gear - 1);
            mainWindow.powerTab->AddRunFileCurve();
          }) {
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
  mainWindow.powerTab->importLog.onClick = [this](form::Control&) { logImport.Show(); };
}

// The gear dialog goes before the main window's link: no answer may reach it after.
KelvraWindows::~KelvraWindows() {
  mainWindow.answers.SetCaptureSink(nullptr);
  mainWindow.liveDiagnostics.DetachChart();
}

}  // namespace kelvra::app
