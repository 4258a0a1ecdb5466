#pragma once

#include <span>
#include <string_view>

#include "app/translation_table.h"
#include "form/page_controls.h"
#include "form/text_controls.h"
#include "form/window.h"

namespace kelvra::app {

inline constexpr const char* kEnglishNoVehicle = "No vehicle selected";
inline constexpr std::string_view kSelectedVehiclePrefix = "Véhicule sélectionné : ";
inline constexpr const char* kEnglishStateHeader = "Kelvra >> status tracking";
inline constexpr const char* kEnglishDataHeader = "Kelvra >> data tracking";

// The main window's fixed texts in English, in one step and one way only. The status panel and
// both traces start again with English headers (the lines traced so far go); what the program
// writes afterwards, and the other windows, stay French.
void SwitchToEnglish(form::Window& window, form::StatusBar& status, form::Memo& stateTrace,
                     form::Memo& dataTrace);

// Gives each control of the table that the window holds its English text.
void TranslateWindow(form::Window& window, std::span<const Translation> table);

}  // namespace kelvra::app
