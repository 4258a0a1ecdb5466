/*
 * Builds the log import window: each control is placed in its own initialiser, then all of them go
 * to LogImportScreen with the gear table and the add-curve callback. Controls inside the column
 * choice take choice as their parent, so they come after it in member order. The screen comes
 * last, once every control it receives exists.
 */
#include "app/log_import_window.h"

#include "form/layout.h"

namespace kelvra::app {

LogImportWindow::LogImportWindow(form::Services& services,
                                 screens::LogImportScreen::GearTable gears,
                                 screens::LogImportScreen::AddCurve addCurve)
    : form::Window(services, "FormJournal", "Importer un journal", kWidth, kHeight),
      open(form::Placed<form::Button>(*this, "btJournal", nullptr, {8, 8, 150, 25},
                                      "Ouvrir un journal…")),
      status(
          form::Placed<form::Label>(*this, "lbJournal", nullptr, {166, 12, 466, 17},
                                    "Choisissez le journal d'un autre enregistreur (CSV, texte).")),
      columns(form::Placed<form::Label>(*this, "lbColonnesLues", nullptr, {8, 38, 624, 17})),
      progress(form::Placed<form::ProgressBar>(*this, "pbJournal", nullptr, {8, 58, 624, 12})),
      pulls(form::Placed<form::CheckListBox>(*this, "clbTirages", nullptr, {8, 76, 624, 150})),
      add(form::Placed<form::Button>(*this, "btAjoutTirages", nullptr, {8, 232, 220, 25},
                                     "Ajouter les tirages cochés")),
      choice(form::Group(*this, "gbColonnes", nullptr, "Colonnes du journal", {8, 264, 624, 228})),
      timeColumn(form::Placed<form::ComboBox>(*this, "cbColTemps", &choice, {90, 18, 200, 22})),
      rpmColumn(form::Placed<form::ComboBox>(*this, "cbColRegime", &choice, {390, 18, 200, 22})),
      readAgain(form::Placed<form::Button>(*this, "btRelire", &choice, {8, 46, 200, 25},
                                           "Relire avec ces colonnes")),
      preview(form::Placed<form::Memo>(*this, "meApercu", &choice, {8, 76, 608, 146})),
      poll(Add<form::Timer>("tmJournal", nullptr, 100, false)),
      screen({*this, open, status, columns, progress, pulls, add, choice, timeColumn, rpmColumn,
              readAgain, preview, poll},
             std::move(gears), std::move(addCurve)) {
  // These two captions are added after the screen is built and are not passed to it.
  form::Caption(*this, "lbColTemps", &choice, "Temps :", 8, 22);
  form::Caption(*this, "lbColRegime", &choice, "Régime :", 310, 22);
}

}  // namespace kelvra::app
