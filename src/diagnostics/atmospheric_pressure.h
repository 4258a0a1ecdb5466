#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "form/text_controls.h"

namespace kelvra::diagnostics {

// edGPatm "Pression atmo (mBar)", the pressure the boost chart measures from. The car's own
// barometric reading (mode 01 PID 33) when it gives one, else the selected vehicle's pressure; a
// value the user put there (typed, or read with "Auto") stands over both.
class AtmosphericPressure {
 public:
  // The request of the car's barometric reading, without its CR.
  static constexpr std::string_view kRequest = "0133";

  explicit AtmosphericPressure(form::Edit& edit);

  // The selected vehicle's pressure ("Pression ambiante (mBar)"); a text that is no pressure is
  // ignored.
  void FromVehicle(std::string_view mbarText);
  // An answer line ("4133" followed by A, kPa): whether it was the barometric reading.
  bool FromCarAnswer(std::string_view line);
  // A new link: the car is asked again, once.
  void ForgetCar() {
    asked_ = false;
    fromCar_ = false;
  }
  // Whether the car is to be asked (once per link); asking marks it asked.
  bool TakeRequest();

 private:
  bool UserSet() const { return edit_.Text() != written_; }
  void Write(double mbar);

  form::Edit& edit_;
  // What this source last put in the edit: any other text is the user's.
  std::string written_;
  bool asked_ = false;
  bool fromCar_ = false;
};

}  // namespace kelvra::diagnostics
