/*
 * Assembles a headless window with the recorder's buttons, its panel and the controls of other
 * tabs. On them it builds a RunRecorder fed by the link's engine, with the screen and the run
 * selection on top. The constructor installs the recorder as the handler's engine-speed sink and
 * registers the event listener. The destructor undoes both, so the handler is left with no pointer
 * to a destroyed recorder.
 */
#include "support/recorder_station.h"

#include <string>

namespace kelvra::testing {

namespace {

std::array<form::Edit*, 6> AddGearSpeeds(form::Window& window) {
  std::array<form::Edit*, 6> edits{};
  for (std::size_t i = 0; i < edits.size(); ++i)
    edits[i] = &window.Add<form::Edit>("edRv" + std::to_string(i + 1), nullptr, "0");
  return edits;
}

}  // namespace

RecorderStation::RecorderStation(link::LinkCore& station)
    : window(station.services, "Form1", "Kelvra", 855, 538),
      btRrpm(window.Add<form::Button>("btRrpm", nullptr, "Visualiser régime")),
      btWrpm(window.Add<form::Button>("btWrpm", nullptr, "Lancer acquisition")),
      panel(window, nullptr),
      clockResync(window.Add<form::CheckBox>("cbRH", nullptr, "test horloge resyncro")),
      coastDown(window.Add<form::CheckBox>("cbCoast", nullptr, "Décélération en roue libre")),
      gear(screens::AddGearChoice(window, nullptr)),
      gearSpeeds(AddGearSpeeds(window)),
      controls{btRrpm,
               btWrpm,
               panel.stop,
               panel.startRpm,
               panel.stopRpm,
               panel.gauge,
               panel.gaugeTop,
               panel.rpmText,
               panel.plot,
               panel.livePlot,
               clockResync,
               gear,
               gearSpeeds,
               panel.selectionFrame,
               panel.selectionText,
               panel.exportButton,
               panel.showCurves,
               panel.saveDialog,
               &coastDown},
      recorder(station.engine, screens::RecorderSettingsOf(controls), station.services.clock),
      screen(recorder, controls),
      selection(recorder.Buffer(), controls, station.log),
      station_(station),
      online_(station.engine) {
  // The buttons start from the shared online flag; after that the status callback keeps them in
  // step.
  btRrpm.SetEnabled(station.state.online);
  btWrpm.SetEnabled(station.state.online);
  online_.onStatus = [this](link::LinkStatus status) {
    // A Connecting status leaves the buttons as they are; any other status enables them only when
    // it is Online.
    if (status == link::LinkStatus::Connecting)
      return;
    btRrpm.SetEnabled(status == link::LinkStatus::Online);
    btWrpm.SetEnabled(status == link::LinkStatus::Online);
  };
  station_.handler.SetEngineSpeedSink(&recorder);
  recorder.AddListener(&events);
}

RecorderStation::~RecorderStation() {
  recorder.RemoveListener(&events);
  station_.handler.SetEngineSpeedSink(nullptr);
}

}  // namespace kelvra::testing
