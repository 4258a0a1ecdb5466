#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::cli {

// The value of a numeric option when it converts and lies within [minimum, maximum]; otherwise
// nothing, after the French message "Valeur invalide pour OPTION : TEXTE (...)" naming the range.
// Every numeric option of the command line goes through one of these, so that no value can
// overflow what the program later makes of it (seconds turned into milliseconds, for instance).
std::optional<std::int32_t> IntegerOption(std::string_view option, std::string_view text,
                                          std::int32_t minimum, std::int32_t maximum,
                                          std::ostream& err);
std::optional<double> RealOption(std::string_view option, std::string_view text, double minimum,
                                 double maximum, std::ostream& err);

// The longest deadline an option may set: a day, far below what a millisecond timer can hold.
inline constexpr std::int32_t kMaxOptionSeconds = 86400;
// Engine speeds: above anything an engine turns at, within what the interface can report.
inline constexpr double kMaxOptionRpm = 20000;
// Engine-speed requests of "connect --poll": about a day of polling at the fastest pace.
inline constexpr std::int32_t kMaxPolls = 10000000;

// The options of one command, read in one pass over its arguments. An option is known by its
// name; one that takes a value takes the next word, whatever it is, and one whose value is
// missing is refused as an unknown word is: "Argument inattendu pour COMMANDE : MOT".
class OptionReader {
 public:
  // Takes the value's text; false after saying on err why it is refused.
  using ValueTaker = std::function<bool(const std::string& text, std::ostream& err)>;

  explicit OptionReader(std::string_view command) : command_(command) {}

  // An option without a value: sets target to value (a switch: to true).
  template <typename T>
  OptionReader& Flag(std::string_view name, T& target, T value) {
    options_.push_back({name, nullptr, [&target, value] { target = value; }});
    return *this;
  }
  OptionReader& Flag(std::string_view name, bool& target) { return Flag(name, target, true); }
  OptionReader& Text(std::string_view name, std::string& target);
  OptionReader& Integer(std::string_view name, std::int32_t minimum, std::int32_t maximum,
                        std::function<void(std::int32_t)> take);
  OptionReader& Integer(std::string_view name, std::int32_t minimum, std::int32_t maximum,
                        int& target);
  // A real number, kept as typed as well.
  OptionReader& Real(std::string_view name, double minimum, double maximum, double& target,
                     std::string& typed);
  // One of a few words; another is refused with "REFUSAL : WORD (EXPECTED)".
  template <typename T>
  OptionReader& Choice(std::string_view name,
                       std::initializer_list<std::pair<std::string_view, T>> words, T& target,
                       std::string_view refusal, std::string_view expected) {
    return Value(name, [words = std::vector(words), &target, refusal, expected](
                           const std::string& text, std::ostream& err) {
      for (const auto& [word, value] : words) {
        if (word == text) {
          target = value;
          return true;
        }
      }
      err << refusal << " : " << text << " (" << expected << ")\n";
      return false;
    });
  }
  OptionReader& Value(std::string_view name, ValueTaker take);
  // The one word that is not an option (does not start with "--"), such as the file to read.
  OptionReader& Operand(std::string& target);

  // A condition on the options as a whole, checked once every argument is read, in the order
  // given: when it does not hold, "COMMANDE : REFUSAL" is said.
  OptionReader& Require(std::function<bool()> holds, std::function<std::string()> refusal);
  OptionReader& Require(std::function<bool()> holds, std::string_view refusal);

  // Reads every argument, then checks the conditions; false after saying on err what is wrong.
  bool Read(const std::vector<std::string>& arguments, std::ostream& err) const;

 private:
  struct Option {
    std::string_view name;
    ValueTaker take;  // nothing for an option without a value
    std::function<void()> set;
  };

  std::string_view command_;
  std::vector<Option> options_;
  std::string* operand_ = nullptr;
  std::vector<std::pair<std::function<bool()>, std::function<std::string()>>> conditions_;
};

}  // namespace kelvra::cli
