#pragma once

#include "form/button_controls.h"
#include "form/text_controls.h"
#include "link/answer_handler.h"

namespace kelvra::screens {

// The controls of the main window that the answer handling reads, and the one it fills.
struct AnswerControls {
  form::CheckBox& forceConnection;  // cbForceConn "Forcer la connection"
  form::CheckBox& useSpeed;         // cbUseSpd "Utiliser la vitesse"
  form::CheckBox& shiftAlert;       // cbShift "Alerte régime :"
  form::Edit& shiftRpm;             // Edit2, the alert's engine speed
  form::Edit& atmosphericPressure;  // edGPatm "Pression atmo (mBar)"
  // cbCoast "Décélération en roue libre": the vehicle speed alone is polled, as with cbUseSpd.
  form::CheckBox* coastDown = nullptr;
};

// Lets the answer handling read its settings from the controls at each answer, and shows the
// barometric reading in edGPatm.
class AnswerBinding {
 public:
  AnswerBinding(link::AnswerHandler& handler, AnswerControls controls);
  ~AnswerBinding();
  AnswerBinding(const AnswerBinding&) = delete;
  AnswerBinding& operator=(const AnswerBinding&) = delete;

  link::AnswerSettings Read() const;

 private:
  link::AnswerHandler& handler_;
  AnswerControls controls_;
};

}  // namespace kelvra::screens
