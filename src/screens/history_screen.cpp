/*
 * Lists the history's pulls for the vehicle filter, keeping listed_ as the filtered copy in the
 * check list's order, so an item or check index maps straight into it. Each action opens a
 * HistoryStore on the folder read at that moment, then Refresh rebuilds the filter, list, details
 * and repeatability. Deleted records stack in bin_ and are restored last first.
 */
#include "screens/history_screen.h"

#include <algorithm>
#include <set>

#include "common/number_text.h"
#include "history/history_store.h"
#include "history/repeatability.h"

namespace kelvra::screens {

std::string PullLine(const history::PullRecord& p) {
  // For id 12 with no vehicle in gear 3, the line reads "12  date  -  3e  …"; the peaks are shown
  // to four significant digits.
  std::string line = FormatInteger(p.id) + "  " + p.date + "  " +
                     (p.vehicle.empty() ? std::string("-") : p.vehicle) + "  " +
                     FormatInteger(p.gear) + "e  " + FormatGeneral(p.peakPowerCv, 4) + " cv  " +
                     FormatGeneral(p.peakTorqueNm, 4) + " Nm";
  if (!p.note.empty())
    line += "  « " + p.note + " »";
  return line;
}

HistoryScreen::HistoryScreen(HistoryControls controls, form::Dialogs& dialogs, HistoryChart chart)
    : c_(controls), dialogs_(dialogs), chart_(std::move(chart)) {
  c_.vehicleFilter.onChange = [this](form::Control&) { Refresh(); };
  c_.pulls.onClick = [this](form::Control&) { ShowDetails(); };
  c_.pulls.onClickCheck = [this](form::Control&) { ShowRepeatability(); };
  c_.saveNote.onClick = [this](form::Control&) { SaveNote(); };
  c_.show.onClick = [this](form::Control&) { ShowChosen(); };
  c_.mean.onClick = [this](form::Control&) { AddMeanCurve(); };
  c_.remove.onClick = [this](form::Control&) { DeleteSelected(); };
  c_.restore.onClick = [this](form::Control&) { RestoreDeleted(); };
  // Enabled by DeleteSelected once a deletion has reached the bin.
  c_.restore.SetEnabled(false);
}

void HistoryScreen::Refresh() {
  history::HistoryStore store(chart_.historyFolder());
  const std::vector<history::PullRecord> all = store.List();
  // The filter keeps its choice while the list of vehicles follows the history.
  const std::string chosen = c_.vehicleFilter.Text();
  std::set<std::string> vehicles;
  for (const history::PullRecord& p : all)
    vehicles.insert(p.vehicle);
  // "All vehicles" first, then each distinct name in sorted order, an empty name included.
  std::vector<std::string> items{kAllVehicles};
  items.insert(items.end(), vehicles.begin(), vehicles.end());
  // Items are replaced only when the list changed.
  if (c_.vehicleFilter.Items() != items)
    c_.vehicleFilter.SetItems(items);
  // A vehicle no longer in the history falls back to index 0, all vehicles.
  const bool filtered = !chosen.empty() && chosen != kAllVehicles && vehicles.contains(chosen);
  c_.vehicleFilter.SetItemIndex(filtered ? c_.vehicleFilter.IndexOf(chosen) : 0);
  listed_.clear();
  for (const history::PullRecord& p : all) {
    if (!filtered || p.vehicle == chosen)
      listed_.push_back(p);
  }
  c_.pulls.Clear();
  for (const history::PullRecord& p : listed_)
    c_.pulls.AddItem(PullLine(p));
  // Details and note are cleared because the list was rebuilt with no selection.
  c_.details.SetCaption("");
  c_.note.SetText("");
  ShowRepeatability();
}

std::optional<history::PullRecord> HistoryScreen::Selected() const {
  const int i = c_.pulls.ItemIndex();
  // ItemIndex is -1 with no selection; any index outside listed_ gives none.
  if (i < 0 || i >= static_cast<int>(listed_.size()))
    return std::nullopt;
  return listed_[static_cast<std::size_t>(i)];
}

std::vector<history::PullRecord> HistoryScreen::Chosen() const {
  std::vector<history::PullRecord> chosen;
  for (std::size_t i = 0; i < listed_.size(); ++i) {
    if (c_.pulls.Checked(static_cast<int>(i)))
      chosen.push_back(listed_[i]);
  }
  // With nothing checked, the selected pull alone is chosen.
  if (chosen.empty()) {
    if (auto selected = Selected())
      chosen.push_back(*selected);
  }
  return chosen;
}

void HistoryScreen::ShowDetails() {
  const auto p = Selected();
  if (!p)
    return;
  c_.details.SetCaption("Rapport " + FormatInteger(p->gear) + ", de " + FormatGeneral(p->startRpm) +
                        " à " + FormatGeneral(p->stopRpm) + " tr/mn ; " +
                        FormatGeneral(p->pressureHpa) + " hPa, " + FormatGeneral(p->temperatureC) +
                        " °C ; correction " + p->correction + " ; " + FormatInteger(p->samples) +
                        " échantillons");
  c_.note.SetText(p->note);
}

void HistoryScreen::SaveNote() {
  const auto p = Selected();
  if (!p) {
    dialogs_.ShowMessage(kNothingChosenMessage);
    return;
  }
  // Kept because Refresh rebuilds the list; the same position is selected again and its details
  // shown.
  const int index = c_.pulls.ItemIndex();
  history::HistoryStore(chart_.historyFolder()).SetNote(p->id, c_.note.Text());
  Refresh();
  c_.pulls.SetItemIndex(index);
  ShowDetails();
}

void HistoryScreen::ShowChosen() {
  const std::vector<history::PullRecord> chosen = Chosen();
  if (chosen.empty()) {
    dialogs_.ShowMessage(kNothingChosenMessage);
    return;
  }
  // More than seven pulls are refused with a message, and nothing is drawn.
  if (chosen.size() > kMaxCompared) {
    dialogs_.ShowMessage(kTooManyMessage);
    return;
  }
  chart_.showPulls(chosen);
}

void HistoryScreen::AddMeanCurve() {
  const std::vector<history::PullRecord> chosen = Chosen();
  std::vector<vehicle::StoredCurve> curves;
  for (const history::PullRecord& p : chosen) {
    if (auto curve = chart_.curveOf(p))
      curves.push_back(std::move(*curve));
  }
  // Pulls whose curve cannot be computed are dropped, so the legend counts curves: three chosen
  // with one failing gives "(2 essais)", and one curve left gives the message.
  const auto mean = curves.size() >= 2 ? history::MeanCurve(curves) : std::nullopt;
  if (!mean) {
    dialogs_.ShowMessage(
        "Courbe moyenne : cochez au moins deux essais dont les courbes se recouvrent.");
    return;
  }
  chart_.addCurve(*mean,
                  "Courbe moyenne (" + FormatInteger(static_cast<int>(curves.size())) + " essais)");
}

void HistoryScreen::DeleteSelected() {
  const auto p = Selected();
  if (!p) {
    dialogs_.ShowMessage(kNothingChosenMessage);
    return;
  }
  // Only a successful Delete puts the record in the bin and enables restoring; the list is
  // refreshed either way.
  if (auto deleted = history::HistoryStore(chart_.historyFolder()).Delete(p->id)) {
    bin_.push_back(*deleted);
    c_.restore.SetEnabled(true);
  }
  Refresh();
}

void HistoryScreen::RestoreDeleted() {
  if (bin_.empty())
    return;
  // The last deleted record is restored first.
  history::HistoryStore(chart_.historyFolder()).Restore(bin_.back());
  bin_.pop_back();
  c_.restore.SetEnabled(!bin_.empty());
  Refresh();
}

void HistoryScreen::ShowRepeatability() {
  std::vector<history::PullRecord> checked;
  // Only checked pulls count here; the selected pull is not used as a fallback.
  for (std::size_t i = 0; i < listed_.size(); ++i) {
    if (c_.pulls.Checked(static_cast<int>(i)))
      checked.push_back(listed_[i]);
  }
  const auto figures = history::ComputeRepeatability(checked);
  c_.repeatability.SetLines(
      figures ? history::RepeatabilityLines(*figures)
              : std::vector<std::string>{"Cochez des essais d'un véhicule et d'un rapport pour "
                                         "voir leur répétabilité."});
}

}  // namespace kelvra::screens
