#pragma once

#include <functional>
#include <string>

#include "form/button_controls.h"
#include "power/dyno_sheet.h"

namespace kelvra::app {

class MainWindow;
class PowerTab;

// "Fiche de puissance…" on the power tab: the curves shown, the vehicle and the conditions on one
// A4 landscape page, saved as a PDF or a PNG.
class DynoSheetSaver {
 public:
  DynoSheetSaver(MainWindow& window, PowerTab& tab);

  // Asks for a file and writes the sheet of the curves shown there (btFiche).
  void Save();
  // The sheet of the curves shown, as it stands.
  power::DynoSheet Sheet() const;

  // Paints and writes a sheet to a .pdf or .png path, throwing FileError (set by the program's
  // entry: painting is Qt's).
  std::function<void(const power::DynoSheet&, const std::string&)> write;

  form::Button& button;  // btFiche

 private:
  MainWindow& window_;
  PowerTab& tab_;
};

inline constexpr const char* kSheetFilter =
    "Document PDF (*.pdf)|*.pdf|Image PNG (*.png)|*.png|Tous les fichiers (*.*)|*.*";
std::string SheetSavedMessage(const std::string& path);

}  // namespace kelvra::app
