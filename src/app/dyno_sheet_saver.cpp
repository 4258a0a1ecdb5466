/*
 * Adds the "Fiche de puissance…" button to the power page and saves a power sheet for the current
 * curves. Sheet builds a DynoSheet from the vehicle profile, the clock, a copy of the curve set,
 * the chosen units and one labelled entry per curve. Save checks that curves exist, asks for a
 * path in the recorder's save dialog and checks its format. It then passes the sheet to the write
 * callback; nothing is written while write is unset.
 */
#include "app/dyno_sheet_saver.h"

#include "app/main_window.h"
#include "app/power_tab.h"
#include "common/program_folder.h"
#include "power/curve_chart.h"
#include "power/curve_export.h"

namespace kelvra::app {

std::string SheetSavedMessage(const std::string& path) {
  return "Fiche de puissance enregistrée : " + path;
}

DynoSheetSaver::DynoSheetSaver(MainWindow& window, PowerTab& tab)
    : button(window.Add<form::Button>("btFiche", &window.powerPage, "Fiche de puissance…")),
      window_(window),
      tab_(tab) {
  // Above the legend, in the strip over the chart: the page's one document to hand out.
  button.SetBounds(667, 0, 150, 23);
  button.onClick = [this](form::Control&) { Save(); };
}

power::DynoSheet DynoSheetSaver::Sheet() const {
  power::DynoSheet sheet;
  const vehicle::ProfileFields& profile = window_.vehicles.Profile();
  sheet.vehicle = power::SheetVehicleOf(profile);
  sheet.date = power::SheetDateText(window_.services().clock.Now());
  sheet.set = window_.power.curves;
  sheet.units = tab_.ChosenUnits();
  // At most kMaxCurves entries, whatever curveCount says.
  const int n = std::min(sheet.set.curveCount, power::CurveSet::kMaxCurves);
  for (int k = 0; k < n; ++k) {
    std::string label = tab_.chart.LegendTextOf(k);
    // The legend's text starts with the space after the status bar's title, then names the
    // vehicle, which the sheet's heading already does.
    label.erase(0, label.find_first_not_of(' '));
    const std::string vehiclePrefix = sheet.vehicle.name + " - ";
    if (!sheet.vehicle.name.empty() && label.starts_with(vehiclePrefix))
      label.erase(0, vehiclePrefix.size());
    sheet.curves.push_back(power::SheetCurveOf(sheet.set, k, std::move(label)));
  }
  return sheet;
}

void DynoSheetSaver::Save() {
  form::Dialogs& dialogs = window_.services().dialogs;
  if (window_.power.curves.curveCount < 1) {
    dialogs.ShowMessage(power::kNoCurveMessage);
    return;
  }
  // Borrows the recorder's save dialog, so its filter, extension, folder and file name are all
  // reset here.
  form::FileDialog& dialog = window_.acquisition.recorder.saveDialog;
  dialog.SetFilter(kSheetFilter);
  dialog.SetDefaultExt("pdf");
  dialog.SetInitialDir(ProgramFolder());
  const std::string name = window_.vehicles.Profile().Name();
  // With no profile name the proposed name is "Fiche puissance.pdf".
  dialog.SetFileName("Fiche " + (name.empty() ? std::string("puissance") : name) + ".pdf");
  if (!dialog.Execute())
    return;
  const std::string path = dialog.FileName();
  // A path whose extension names no known format shows a message and writes nothing.
  if (!power::SheetFormatOf(path)) {
    dialogs.ShowMessage(power::UnknownSheetFormatMessage(path));
    return;
  }
  // With no write callback Save stops silently, without the saved message.
  if (!write)
    return;
  write(Sheet(), path);
  dialogs.ShowMessage(SheetSavedMessage(path));
}

}  // namespace kelvra::app
