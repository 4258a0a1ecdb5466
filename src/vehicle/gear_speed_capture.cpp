/*
 * Converts a road speed and an engine speed read together into a speed at 1000 tr/mn, and switches
 * the link's capture polling. KmhPer1000Rpm works on the texts alone and returns nothing for a
 * pair left at "0". ToggleCapturePolling flips captureMode in the engine's shared state. Only when
 * that turns the mode on while the link is idle does it send the first speed request and call
 * ExpectAnswer.
 */
#include "vehicle/gear_speed_capture.h"

#include <string>

#include "common/errors.h"
#include "common/number_text.h"
#include "link/obd_requests.h"

namespace kelvra::vehicle {

std::optional<double> KmhPer1000Rpm(std::size_t gear, std::string_view speedKmhText,
                                    std::string_view engineSpeedRpmText) {
  // The texts are compared before any parsing; "0,0" passes this test and reaches the zero check
  // below.
  if (engineSpeedRpmText == "0" || speedKmhText == "0")
    return std::nullopt;
  const double kmh = ParseReal(speedKmhText);
  const double engineSpeed = ParseReal(engineSpeedRpmText);
  if (engineSpeed == 0) {
    throw DivisionByZeroError("Régime du rapport " + std::to_string(gear + 1) + " : « " +
                              std::string(engineSpeedRpmText) +
                              " » ne convient pas : la vitesse à 1000 tr/mn divise par le "
                              "régime. Tapez le régime relevé à cette vitesse.");
  }
  // 50 km/h at 2000 tr/mn gives 50 × 1000 / 2000 = 25 km/h per 1000 tr/mn.
  return kmh * 1000 / engineSpeed;
}

void ToggleCapturePolling(link::LinkEngine& engine) {
  link::SharedState& state = engine.State();
  state.captureMode = !state.captureMode;
  // Idle means online, past initialisation, with neither the speed view nor the diagnostic display
  // on and no answer pending; turning the mode off, or on while not idle, sends nothing here.
  const bool idle = state.online && !state.initialising && !state.speedViewActive &&
                    !state.diagDisplayOn && !engine.AnswerPending();
  if (state.captureMode && idle) {
    state.captureAskRpm = false;
    engine.SendCommand(link::RequestLine(link::ObdPid::VehicleSpeed));
    engine.ExpectAnswer();
  }
}

}  // namespace kelvra::vehicle
