/*
 * Connects the wording service to the English table, and flips that service between French and
 * English.
 */
#include "app/language_switch.h"

#include "app/english_texts.h"

namespace kelvra::app {

void UseEnglishTable(form::Wording& wording) {
  wording.SetTranslation(EnglishOf);
}

void SwitchLanguage(form::Wording& wording) {
  wording.SetLanguage(wording.English() ? form::Wording::Language::French
                                        : form::Wording::Language::English);
}

}  // namespace kelvra::app
