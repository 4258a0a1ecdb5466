#include "diagnostics/bad_setting.h"

namespace kelvra::diagnostics {

std::string BadSettingMessage(std::string_view text, std::string_view caption,
                              std::string_view notDone) {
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
