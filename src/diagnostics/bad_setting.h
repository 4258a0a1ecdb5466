#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra::diagnostics {

// What the user is told, once, about a setting of the live estimates that does not read as a
// number: the text, the field's caption, what is not done until it is corrected, and that the
// polling goes on.
std::string BadSettingMessage(std::string_view text, std::string_view caption,
                              std::string_view notDone);

// A setting's text as a number; throws ConversionError with BadSettingMessage when it is none.
double RealSetting(std::string_view text, std::string_view caption, std::string_view notDone);
std::int32_t WholeSetting(std::string_view text, std::string_view caption,
                          std::string_view notDone);

}  // namespace kelvra::diagnostics
