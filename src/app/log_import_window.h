#pragma once

#include "form/button_controls.h"
#include "form/control.h"
#include "form/list_controls.h"
#include "form/range_controls.h"
#include "form/text_controls.h"
#include "form/timer.h"
#include "form/window.h"
#include "screens/log_import_screen.h"

namespace kelvra::app {

// "Importer un journal": another logger's log, its pulls listed to be added as curves; when a
// column cannot be told from the headers, a choice among them beside the log's first lines.
class LogImportWindow : public form::Window {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 500;

  LogImportWindow(form::Services& services, screens::LogImportScreen::GearTable gears,
                  screens::LogImportScreen::AddCurve addCurve);

  form::Button& open;           // btJournal
  form::Label& status;          // lbJournal
  form::Label& columns;         // lbColonnesLues
  form::ProgressBar& progress;  // pbJournal
  form::CheckListBox& pulls;    // clbTirages
  form::Button& add;            // btAjoutTirages
  form::Panel& choice;          // gbColonnes
  form::ComboBox& timeColumn;   // cbColTemps
  form::ComboBox& rpmColumn;    // cbColRegime
  form::Button& readAgain;      // btRelire
  form::Memo& preview;          // meApercu
  form::Timer& poll;            // tmJournal
  screens::LogImportScreen screen;
};

}  // namespace kelvra::app
