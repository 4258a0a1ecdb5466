/*
 * Connects the answer handler to the main window's controls: the constructor makes Read the
 * handler's settings source and routes barometric readings into edGPatm, and the destructor clears
 * both so no callback holds a destroyed binding.
 */
#include "screens/answer_binding.h"

#include "common/number_text.h"

namespace kelvra::screens {

AnswerBinding::AnswerBinding(link::AnswerHandler& handler, AnswerControls controls)
    : handler_(handler), controls_(controls) {
  handler_.SetSettingsSource([this] { return Read(); });
  handler_.onAtmosphericPressure = [this](int mbar) {
    controls_.atmosphericPressure.SetText(FormatInteger(mbar));
  };
}

AnswerBinding::~AnswerBinding() {
  handler_.SetSettingsSource(nullptr);
  handler_.onAtmosphericPressure = nullptr;
}

link::AnswerSettings AnswerBinding::Read() const {
  link::AnswerSettings settings;
  settings.forceConnection = controls_.forceConnection.Checked();
  // coastDown may be null; when present and checked it turns on speed polling just as useSpeed
  // does.
  settings.useSpeed = controls_.useSpeed.Checked() ||
                      (controls_.coastDown != nullptr && controls_.coastDown->Checked());
  settings.shiftAlert = controls_.shiftAlert.Checked();
  double rpm = 0;
  // An unreadable rpm text leaves shiftAlertRpm at its default.
  if (TryParseReal(controls_.shiftRpm.Text(), rpm))
    settings.shiftAlertRpm = rpm;
  return settings;
}

}  // namespace kelvra::screens
