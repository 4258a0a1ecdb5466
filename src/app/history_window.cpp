/*
 * Builds the pull history window: it places the list, note and button controls and gives them to
 * HistoryScreen with a HistoryChart. The chart's callbacks reach back into the main window.
 * Showing pulls replaces the power tab's curves with each pull's run file, added under that pull's
 * gear. A single pull's curve is computed with its own correction and weather where those were
 * recorded. Open refreshes the screen's list before the window appears.
 */
#include "app/history_window.h"

#include "app/main_window.h"
#include "common/program_folder.h"
#include "form/layout.h"
#include "history/history_store.h"
#include "history/pull_curve.h"
#include "power/correction_standard.h"

namespace kelvra::app {

namespace {

// The power tab set to a pull's gear: its curve is computed with that gear's speed.
void ChooseGear(MainWindow& main, int gear) {
  // Gears count from 1 and the combo's items from 0, so gear 3 selects index 2. A gear outside the
  // list leaves the current choice unchanged.
  if (gear >= 1 && gear <= static_cast<int>(main.gearChoice.Items().size()))
    main.gearChoice.SetItemIndex(gear - 1);
}

screens::HistoryChart ChartOf(MainWindow& main) {
  screens::HistoryChart chart;
  chart.historyFolder = [] { return history::HistoryFolder(ProgramFolder()); };
  chart.showPulls = [&main](const std::vector<history::PullRecord>& pulls) {
    history::HistoryStore store(history::HistoryFolder(ProgramFolder()));
    // Cleared first, so that only the chosen pulls are on the chart afterwards.
    main.powerTab->ClearCurves();
    main.pages.SetActivePage(&main.powerPage);
    for (const history::PullRecord& pull : pulls) {
      // The gear and the run path are set on the main window before each AddRunFileCurve, once for
      // each pull in the list.
      ChooseGear(main, pull.gear);
      main.runFilePath.SetText(store.RunPath(pull.id));
      main.powerTab->AddRunFileCurve();
    }
    // Reports success whatever happened to the individual pulls.
    return true;
  };
  chart.curveOf = [&main](const history::PullRecord& pull) {
    // Chosen before Inputs() is read, so the inputs carry this pull's gear; the main window's gear
    // choice stays changed afterwards.
    ChooseGear(main, pull.gear);
    history::HistoryStore store(history::HistoryFolder(ProgramFolder()));
    // Each pull is compared with the correction and the weather it was made with.
    power::PowerInputs inputs = main.powerTab->Inputs();
    // An unknown correction name keeps the power tab's own correction and weather.
    if (const auto standard = power::StandardFromName(pull.correction)) {
      inputs.correction = *standard;
      // A pressure of zero or less counts as no recorded weather: the pull's correction is used
      // with the tab's weather.
      if (pull.pressureHpa > 0)
        inputs.weather = {pull.temperatureC, pull.pressureHpa, pull.humidityMbar};
    }
    return history::ComputePullCurve(store.RunPath(pull.id), inputs).curve;
  };
  // The name passed with the curve is ignored.
  chart.addCurve = [&main](const vehicle::StoredCurve& curve, const std::string&) {
    main.pages.SetActivePage(&main.powerPage);
    main.powerTab->AddStoredCurve(curve);
  };
  return chart;
}

}  // namespace

HistoryWindow::HistoryWindow(form::Services& services, MainWindow& main)
    : form::Window(services, "FormHistorique", "Historique des essais", kWidth, kHeight),
      vehicleFilter(Add<form::ComboBox>("cbHistVehicule")),
      pulls(Add<form::CheckListBox>("clbHistEssais")),
      details(Add<form::Label>("lbHistDetail")),
      note(Add<form::Edit>("edHistNote")),
      saveNote(Add<form::Button>("btHistNote", nullptr, "Enregistrer la note")),
      show(Add<form::Button>("btHistAfficher", nullptr, "Afficher / comparer")),
      mean(Add<form::Button>("btHistMoyenne", nullptr, "Courbe moyenne")),
      remove(Add<form::Button>("btHistSupprimer", nullptr, "Supprimer")),
      restore(Add<form::Button>("btHistRestaurer", nullptr, "Restaurer")),
      repeatability(Add<form::Memo>("meHistRepet")),
      screen({vehicleFilter, pulls, details, note, saveNote, show, mean, remove, restore,
              repeatability},
             services.dialogs, ChartOf(main)) {
  form::Caption(*this, "lbHistVeh", nullptr, "Véhicule :", 8, 10);
  vehicleFilter.SetBounds(80, 6, 250, 22);
  pulls.SetBounds(8, 34, 624, 170);
  details.SetBounds(8, 208, 624, 17);
  form::Caption(*this, "lbHistNote", nullptr, "Note :", 8, 232);
  note.SetBounds(60, 228, 400, 21);
  saveNote.SetBounds(466, 226, 166, 25);
  show.SetBounds(8, 258, 150, 25);
  mean.SetBounds(164, 258, 150, 25);
  remove.SetBounds(320, 258, 150, 25);
  restore.SetBounds(476, 258, 156, 25);
  repeatability.SetBounds(8, 288, 624, 64);
}

void HistoryWindow::Open() {
  screen.Refresh();
  Show();
}

}  // namespace kelvra::app
