#include "diagnostics/atmospheric_pressure.h"

#include <cmath>
#include <utility>

#include "common/hex.h"
#include "common/number_text.h"

namespace kelvra::diagnostics {

namespace {

// Beyond what any road or weather gives: a typing slip, not a pressure.
constexpr double kLowestMbar = 300;
constexpr double kHighestMbar = 1200;

}  // namespace

AtmosphericPressure::AtmosphericPressure()
    : field_{[this] { return kept_; }, [this](const std::string& text) { kept_ = text; }},
      written_(kept_) {}

void AtmosphericPressure::Bind(Field field) {
  field_ = std::move(field);
  written_ = field_.text();
}

void AtmosphericPressure::Write(double mbar) {
  if (UserSet())
    return;
  written_ = FormatInteger(static_cast<std::int64_t>(std::lround(mbar)));
  field_.show(written_);
}

void AtmosphericPressure::FromVehicle(std::string_view mbarText) {
  double mbar = 0;
  // The car's own reading is the better one while the link gives it.
  if (fromCar_ || !TryParseReal(mbarText, mbar) || !(mbar >= kLowestMbar && mbar <= kHighestMbar))
    return;
  Write(mbar);
}

bool AtmosphericPressure::FromCarAnswer(std::string_view line) {
  if (line.size() < 6 || line.substr(0, 4) != "4133")
    return false;
  const auto kpa = ParseHexDigits(line.substr(4, 2));
  if (!kpa)
    return false;
  fromCar_ = true;
  Write(*kpa * 10.0);
  return true;
}

bool AtmosphericPressure::TakeRequest() {
  if (asked_)
    return false;
  asked_ = true;
  return true;
}

}  // namespace kelvra::diagnostics
