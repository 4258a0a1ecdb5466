/*
 * Turns the text of a live-estimate setting into a real or whole number, and builds the French
 * message for a text that does not parse; both converters throw ConversionError carrying that
 * message instead of returning a value.
 */
#include "diagnostics/bad_setting.h"

#include "common/errors.h"
#include "common/number_text.h"

namespace kelvra::diagnostics {

std::string BadSettingMessage(std::string_view text, std::string_view caption,
                              std::string_view notDone) {
  // The text and the caption each sit inside guillemets with spaces inside them, as French
  // typography writes them.
  std::string message = "« ";
  message += text;
  message += " » n'est pas un nombre valide pour « ";
  message += caption;
  message += " » : ";
  message += notDone;
  message += " tant qu'il n'est pas corrigé. La lecture des paramètres continue.";
  return message;
}

}  // namespace kelvra::diagnostics

namespace kelvra::diagnostics {

double RealSetting(std::string_view text, std::string_view caption, std::string_view notDone) {
  double value = 0;
  if (!TryParseReal(text, value))
    throw ConversionError(BadSettingMessage(text, caption, notDone));
  return value;
}

std::int32_t WholeSetting(std::string_view text, std::string_view caption,
                          std::string_view notDone) {
  std::int32_t value = 0;
  if (!TryParseInteger(text, value))
    throw ConversionError(BadSettingMessage(text, caption, notDone));
  return value;
}

}  // namespace kelvra::diagnostics
