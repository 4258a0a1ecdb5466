/*
 * Builds the home page on the window's page control: a title, two descriptive lines, a first-run
 * panel with its two buttons, and the About and English buttons. Members are initialised in
 * declaration order, so the page exists before the controls placed on it, and firstRun exists
 * before its two buttons. AboutText composes the About box, which ShowAbout shows as a plain
 * message.
 */
#include "app/home_tab.h"

#include "common/version.h"

namespace kelvra::app {

HomeTab::HomeTab(form::Window& window, form::PageControl& pages)
    : page(window.Add<form::TabPage>("TabSheet1", &pages, "Accueil")),
      aboutButton(window.Add<form::Button>("Button19", &page, "About / A propos")),
      englishButton(window.Add<form::Button>("Button20", &page, "Translate into English")),
      firstRun(window.Add<form::Panel>("gbFirstRun", &page, "Pour commencer", true)),
      firstRunSimulated(window.Add<form::Button>("btFirstSim", &firstRun,
                                                 "Créer le véhicule de la voiture simulée")),
      firstRunImport(window.Add<form::Button>("btFirstImport", &firstRun,
                                              "Importer le fichier d'un véhicule…")) {
  auto& title = window.Add<form::Label>("lbKelvra", &page, "Kelvra 2");
  // The title stands out from the default 8-point font set in main: navy, 20 points, bold.
  title.SetFont({form::kNavy, 20, true});
  title.SetBounds(40, 30, 0, 0);
  window
      .Add<form::Label>(
          "Label64", &page,
          "Programme d'acquisition et de calcul de courbes de couple et de puissance.")
      .SetBounds(40, 90, 0, 0);
  window
      .Add<form::Label>("Label1", &page,
                        "Version test triple interface, diagnostique et calcul expérimental")
      .SetBounds(40, 115, 0, 0);
  firstRun.SetBounds(40, 150, 770, 130);
  // Both first-run lines and both buttons have firstRun as their parent, not the page.
  window
      .Add<form::Label>("lbFirstRun1", &firstRun,
                        "Aucun véhicule pour l'instant. Pour essayer le programme sans voiture, "
                        "créez le véhicule de la voiture simulée :")
      .SetBounds(12, 22, 0, 0);
  window
      .Add<form::Label>(
          "lbFirstRun2", &firstRun,
          "ou chargez le vôtre (onglet « Configuration voitures »), saisi ou importé :")
      .SetBounds(12, 74, 0, 0);
  firstRunSimulated.SetBounds(12, 42, 260, 26);
  firstRunImport.SetBounds(12, 94, 260, 26);
  aboutButton.SetBounds(40, 300, 120, 25);
  englishButton.SetBounds(170, 300, 140, 25);
  // Shown, unlike the layout it comes from: a user who reads no French needs it.
  englishButton.SetVisible(true);
}

std::string AboutText() {
  // The name and version are joined with a space, and "\n" splits the text into the two lines the
  // box shows.
  return std::string(kProgramName) + " " + kVersion +
         " - banc de puissance et tableau de bord sur prise OBD-II, par l'équipe Kelvra\n"
         "2025-2026 - logiciel libre sous licence GPL 3 ou ultérieure, sans garantie";
}

void HomeTab::ShowAbout(form::Dialogs& dialogs) {
  dialogs.ShowMessage(AboutText());
}

}  // namespace kelvra::app
