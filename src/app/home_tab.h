#pragma once

#include <string>

#include "form/button_controls.h"
#include "form/control.h"
#include "form/page_controls.h"
#include "form/services.h"
#include "form/text_controls.h"
#include "form/window.h"

namespace kelvra::app {

// TabSheet1 "Accueil": the program's name, what it does, About and the English switch.
class HomeTab {
 public:
  HomeTab(form::Window& window, form::PageControl& pages);

  form::TabPage& page;
  form::Button& aboutButton;    // Button19
  form::Button& englishButton;  // Button20
  // What to do first, shown until a vehicle exists.
  form::Panel& firstRun;            // gbFirstRun
  form::Button& firstRunSimulated;  // btFirstSim: the simulated car's vehicle
  form::Button& firstRunImport;     // btFirstImport: a vehicle's file

  // Button19: the program's name and version, and who makes it.
  static void ShowAbout(form::Dialogs& dialogs);
};

// The About box's two lines: the name and version, who makes it; the years and the licence.
std::string AboutText();

}  // namespace kelvra::app
