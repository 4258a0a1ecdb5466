#pragma once

#include <memory>

#include "form/button_controls.h"
#include "form/list_controls.h"
#include "form/text_controls.h"
#include "form/window.h"
#include "screens/history_screen.h"

namespace kelvra::app {

class MainWindow;

// "Historique des essais": the pulls kept in the data folder, opened from the power tab; their
// curves go to the power tab's chart. Modeless.
class HistoryWindow : public form::Window {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;

  HistoryWindow(form::Services& services, MainWindow& main);

  // The list read again, then the window shown.
  void Open();

  form::ComboBox& vehicleFilter;  // cbHistVehicule
  form::CheckListBox& pulls;      // clbHistEssais
  form::Label& details;           // lbHistDetail
  form::Edit& note;               // edHistNote
  form::Button& saveNote;         // btHistNote
  form::Button& show;             // btHistAfficher
  form::Button& mean;             // btHistMoyenne
  form::Button& remove;           // btHistSupprimer
  form::Button& restore;          // btHistRestaurer
  form::Memo& repeatability;      // meHistRepet
  screens::HistoryScreen screen;
};

}  // namespace kelvra::app
