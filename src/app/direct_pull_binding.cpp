/*
 * Wires the direct pull on the main window. A DirectPullBinding of callbacks reads the window's
 * power tab, vehicle fields, gear choice and recorder edits each time it is called. The binding is
 * moved into a new DirectPullScreen that shares the recorder, the power chart, the curves and the
 * dialogs. The "Essai direct" button starts it. Every lambda captures the window by reference, so
 * the window must outlive directPull.
 */
#include "app/direct_pull_binding.h"

#include <algorithm>

#include "app/main_window.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "history/history_store.h"
#include "history/pull_curve.h"
#include "vehicle/vehicle_keys.h"

namespace kelvra::app {

void BindDirectPull(MainWindow& w) {
  screens::DirectPullBinding binding;
  binding.inputs = [&w] { return w.powerTab->Inputs(); };
  binding.describe = [&w] {
    history::PullRecord record;
    record.date = history::DateText(w.services().clock.Now());
    record.vehicle = w.vehicles.nameField.Text();
    // No selection gives ItemIndex -1, which is clamped to 0 and recorded as gear 1; index 2 gives
    // gear 3.
    record.gear = std::max(w.gearChoice.ItemIndex(), 0) + 1;
    // An rpm field that does not parse is recorded as 0.
    record.startRpm = ParseRealOr(w.acquisition.recorder.startRpm.Text(), 0);
    record.stopRpm = ParseRealOr(w.acquisition.recorder.stopRpm.Text(), 0);
    history::SetWeather(record, w.vehicles.Field(vehicle::kPressureField).Text(),
                        w.vehicles.Field(vehicle::kTemperatureField).Text(),
                        w.vehicles.Field(vehicle::kVapourField).Text());
    record.correction = history::CorrectionStandardKey(w.powerTab->ChosenStandard());
    return record;
  };
  binding.showCurve = [&w](const std::string& path) { w.powerTab->ShowPulledCurve(path); };
  binding.chartOptions = [&w] { return w.powerTab->Options(); };
  binding.directMode = [&w] { return w.acquisition.directMode.Checked(); };
  binding.historyFolder = [] { return history::HistoryFolder(ProgramFolder()); };
  w.directPull = std::make_unique<screens::DirectPullScreen>(
      w.recorder, w.powerTab->chart, w.power.curves, w.services().dialogs, w.powerTab->readout,
      std::move(binding));
  w.powerTab->directPull.onClick = [&w](form::Control&) { w.directPull->Start(); };
}

}  // namespace kelvra::app
