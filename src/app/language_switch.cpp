#include "app/language_switch.h"

#include "app/translation_table.h"

namespace kelvra::app {

void SwitchToEnglish(form::Window& window, form::StatusBar& status, form::Memo& stateTrace,
                     form::Memo& dataTrace) {
  // A vehicle selected stays shown: the panel says so in French, as every later selection does,
  // and the curve legend reads the name from it.
  if (status.PanelText(0).rfind(kSelectedVehiclePrefix, 0) != 0)
    status.SetPanelText(0, kEnglishNoVehicle);
  stateTrace.SetLines({kEnglishStateHeader});
  dataTrace.SetLines({kEnglishDataHeader});
  TranslateWindow(window, TranslationTable());
}

void TranslateWindow(form::Window& window, std::span<const Translation> table) {
  // Only a caption still as created: one the program has changed tells a state ("Désactiver"
  // while the visualisation runs), which the English text of the resting caption would belie.
  for (const Translation& row : table) {
    form::Control* control = window.Find(row.control);
    if (control != nullptr && control->Text() == row.french)
      control->SetText(row.english);
  }
}

}  // namespace kelvra::app
