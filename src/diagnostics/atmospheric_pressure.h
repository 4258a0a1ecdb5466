#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/obd_requests.h"

namespace kelvra::diagnostics {

// edGPatm "Pression atmo (mBar)", the pressure the boost chart measures from. The car's own
// barometric reading (mode 01 PID 33) when it gives one, else the selected vehicle's pressure; a
// value the user put there (typed, or read with "Auto") stands over both.
class AtmosphericPressure {
 public:
  // The text shown for the pressure, read when a reading comes, and how to show a new one.
  struct Field {
    std::function<std::string()> text;
    std::function<void(const std::string&)> show;
  };

  // The request of the car's barometric reading, without its CR.
  static constexpr std::string_view kRequest =
      link::RequestFor(link::ObdPid::BarometricPressure).command;

  // Until a field is bound, the pressure is kept here, from "1070".
  AtmosphericPressure();
  // The field that shows the pressure from now on; its text now is no reading of the user's.
  void Bind(Field field);
  AtmosphericPressure(const AtmosphericPressure&) = delete;
  AtmosphericPressure& operator=(const AtmosphericPressure&) = delete;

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
  bool UserSet() const { return field_.text() != written_; }
  void Write(double mbar);

  Field field_;
  std::string kept_ = "1070";
  // What this source last put in the edit: any other text is the user's.
  std::string written_;
  bool asked_ = false;
  bool fromCar_ = false;
};

}  // namespace kelvra::diagnostics
