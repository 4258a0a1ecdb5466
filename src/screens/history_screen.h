#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "form/button_controls.h"
#include "form/list_controls.h"
#include "form/services.h"
#include "form/text_controls.h"
#include "history/pull_record.h"
#include "vehicle/stored_curve.h"

namespace kelvra::screens {

// The controls of "Historique des essais".
struct HistoryControls {
  form::ComboBox& vehicleFilter;  // cbHistVehicule
  form::CheckListBox& pulls;      // clbHistEssais: checked pulls are compared
  form::Label& details;           // lbHistDetail: the selected pull
  form::Edit& note;               // edHistNote
  form::Button& saveNote;         // btHistNote
  form::Button& show;             // btHistAfficher
  form::Button& mean;             // btHistMoyenne "Courbe moyenne"
  form::Button& remove;           // btHistSupprimer
  form::Button& restore;          // btHistRestaurer
  form::Memo& repeatability;      // meHistRepet
};

// What the history shows its pulls on: the power chart.
struct HistoryChart {
  // Shows the pulls' curves, each computed from its run in its own gear, in place of the curves
  // held; false, after saying why, when one cannot be.
  std::function<bool(const std::vector<history::PullRecord>& pulls)> showPulls;
  // Adds a curve (the mean of the pulls) with its legend.
  std::function<void(const vehicle::StoredCurve& curve, const std::string& legend)> addCurve;
  // The pull's fitted curve, for the mean; none when it cannot be computed.
  std::function<std::optional<vehicle::StoredCurve>(const history::PullRecord& pull)> curveOf;
  std::function<std::string()> historyFolder;
};

// Binds "Historique des essais" to the history in the data folder: the list newest first and
// filtered by vehicle, the selected pull's details and note, the checked pulls shown together (up
// to seven) with their repeatability and mean curve, deletion to the bin and restoring what was
// deleted in this session.
class HistoryScreen {
 public:
  static constexpr std::size_t kMaxCompared = 7;
  static constexpr const char* kAllVehicles = "Tous les véhicules";
  static constexpr const char* kNothingChosenMessage =
      "Cochez ou sélectionnez un essai de la liste.";
  static constexpr const char* kTooManyMessage = "Sept essais au plus peuvent être comparés.";

  HistoryScreen(HistoryControls controls, form::Dialogs& dialogs, HistoryChart chart);

  void Refresh();         // the list read again from the data folder
  void ShowDetails();     // clbHistEssais click
  void SaveNote();        // btHistNote
  void ShowChosen();      // btHistAfficher
  void AddMeanCurve();    // btHistMoyenne
  void DeleteSelected();  // btHistSupprimer
  void RestoreDeleted();  // btHistRestaurer
  void ShowRepeatability();

  const std::vector<history::PullRecord>& Listed() const { return listed_; }

 private:
  // The checked pulls, else the selected one.
  std::vector<history::PullRecord> Chosen() const;
  std::optional<history::PullRecord> Selected() const;

  HistoryControls c_;
  form::Dialogs& dialogs_;
  HistoryChart chart_;
  std::vector<history::PullRecord> listed_;
  std::vector<history::PullRecord> bin_;  // deleted in this session, the last at the back
};

// The list's line for a pull.
std::string PullLine(const history::PullRecord& pull);

}  // namespace kelvra::screens
