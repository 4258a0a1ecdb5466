/*
 * Reads a command's arguments against a list of declared options. The builder methods each add one
 * Option, a name with either a set function for a flag or a take function for a valued option,
 * plus at most one free operand and a list of conditions. Read then walks the words once: flags
 * call set, valued options pass the next word to take, and one bare word fills the operand. Only
 * after every word is consumed are the conditions checked, so they can look at the final values.
 */
#include "cli/checked_option.h"

#include "common/number_text.h"

namespace kelvra::cli {

std::optional<std::int32_t> IntegerOption(std::string_view option, std::string_view text,
                                          std::int32_t minimum, std::int32_t maximum,
                                          std::ostream& err) {
  std::int32_t value = 0;
  // Both bounds are inclusive: with 1 to 10, "10" passes and "0" prints the message and gives no
  // value.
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

OptionReader& OptionReader::Value(std::string_view name, ValueTaker take) {
  // A null set marks the option as taking a value, which Read uses to decide whether the next word
  // belongs to it.
  options_.push_back({name, std::move(take), nullptr});
  return *this;
}

OptionReader& OptionReader::Text(std::string_view name, std::string& target) {
  return Value(name, [&target](const std::string& text, std::ostream&) {
    target = text;
    return true;
  });
}

OptionReader& OptionReader::Integer(std::string_view name, std::int32_t minimum,
                                    std::int32_t maximum, std::function<void(std::int32_t)> take) {
  return Value(name, [name, minimum, maximum, take = std::move(take)](const std::string& text,
                                                                      std::ostream& err) {
    const auto value = IntegerOption(name, text, minimum, maximum, err);
    // The target is only touched when the text parses and lies in range; false stops Read at once.
    if (value)
      take(*value);
    return value.has_value();
  });
}

OptionReader& OptionReader::Integer(std::string_view name, std::int32_t minimum,
                                    std::int32_t maximum, int& target) {
  return Integer(name, minimum, maximum, [&target](std::int32_t value) { target = value; });
}

OptionReader& OptionReader::Real(std::string_view name, double minimum, double maximum,
                                 double& target, std::string& typed) {
  return Value(
      name, [name, minimum, maximum, &target, &typed](const std::string& text, std::ostream& err) {
        const auto value = RealOption(name, text, minimum, maximum, err);
        if (!value)
          return false;
        target = *value;
        // The argument's text is kept beside the parsed value, for callers that need the number as
        // it was typed.
        typed = text;
        return true;
      });
}

OptionReader& OptionReader::Operand(std::string& target) {
  // Only one operand is held; Read fills it with the first word that is not an option and leaves
  // it alone afterwards.
  operand_ = &target;
  return *this;
}

OptionReader& OptionReader::Require(std::function<bool()> holds,
                                    std::function<std::string()> refusal) {
  conditions_.emplace_back(std::move(holds), std::move(refusal));
  return *this;
}

OptionReader& OptionReader::Require(std::function<bool()> holds, std::string_view refusal) {
  // The fixed text is wrapped in a function so that both overloads share one list of conditions.
  return Require(std::move(holds), [refusal] { return std::string(refusal); });
}

bool OptionReader::Read(const std::vector<std::string>& arguments, std::ostream& err) const {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // A valued option given as the last word finds no match, so "--vehicle" alone ends as an
    // unexpected argument.
    const bool hasValue = i + 1 < arguments.size();
    const Option* option = nullptr;
    // The scan does not stop at the first match, so when two options share a name the last
    // declared one wins.
    for (const Option& known : options_) {
      if (known.name == word && (known.set || hasValue))
        option = &known;
    }
    if (option != nullptr && option->set) {
      option->set();
    } else if (option != nullptr) {
      // The increment consumes the value, so it is not read again as a word of its own.
      if (!option->take(arguments[++i], err))
        return false;
    } else if (operand_ != nullptr && operand_->empty() && !word.starts_with("--")) {
      *operand_ = word;
    } else {
      err << "Argument inattendu pour " << command_ << " : " << word << '\n';
      return false;
    }
  }
  // Conditions are checked in the order they were added; the first that fails prints its refusal,
  // prefixed with the command name.
  for (const auto& [holds, refusal] : conditions_) {
    if (!holds()) {
      err << command_ << " : " << refusal() << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace kelvra::cli
