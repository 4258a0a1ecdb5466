#include "cli/checked_option.h"

#include "common/number_text.h"

namespace kelvra::cli {

std::optional<std::int32_t> IntegerOption(std::string_view option, std::string_view text,
                                          std::int32_t minimum, std::int32_t maximum,
                                          std::ostream& err) {
  std::int32_t value = 0;
  if (TryParseInteger(text, value) && minimum <= value && value <= maximum)
    return value;
  err << "Valeur invalide pour " << option << " : " << text << " (un entier de "
      << FormatInteger(minimum) << " à " << FormatInteger(maximum) << ")\n";
  return std::nullopt;
}

std::optional<double> RealOption(std::string_view option, std::string_view text, double minimum,
                                 double maximum, std::ostream& err) {
  double value = 0;
  // Written so that NaN fails too.
  if (TryParseReal(text, value) && value >= minimum && value <= maximum)
    return value;
  err << "Valeur invalide pour " << option << " : " << text << " (un nombre de "
      << FormatGeneral(minimum) << " à " << FormatGeneral(maximum) << ")\n";
  return std::nullopt;
}

}  // namespace kelvra::cli
