#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvra::app {

// The English text of a French one as the user reads it on a control (empty name: a message box
// or any control): first the row of that control, then a row of the same text on any control,
// then the rows with places ("{}"). A text wrapped in blanks or line breaks is found by its core.
// Nothing when no row has it.
std::optional<std::string> EnglishOf(std::string_view control, std::string_view french);

// Whether a text shown is one of the table's texts in that language: a row's text, or a row with
// places once filled.
bool InEnglishColumn(std::string_view text);
bool InFrenchColumn(std::string_view text);

}  // namespace kelvra::app
