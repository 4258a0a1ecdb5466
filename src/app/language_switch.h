#pragma once

#include "form/wording.h"

namespace kelvra::app {

// The windows' texts come from the English table when English is on.
void UseEnglishTable(form::Wording& wording);

// Button20: English when the windows are French, French again when they are English. Every text
// shown follows, in every window: captions, the status bar, the traces (their lines are kept),
// lists, charts and boxes. What the program holds does not change, so nothing is lost.
void SwitchLanguage(form::Wording& wording);

}  // namespace kelvra::app
