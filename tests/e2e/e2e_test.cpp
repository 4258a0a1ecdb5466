/*
 * Drives the program's link end to end against a simulated car on a pseudo-terminal, once through
 * the Qt serial component and once through the program's own port, as the test parameter chooses.
 * Each test starts the car with an interface kind and builds a Scenario: a chain of conditions,
 * each with an optional action taken once it holds. It runs the scenario with the connection as
 * its first step and closes the port when the scenario finishes. Checks then read the link's state
 * trace, the scripted dialogs' errors, the engine speeds the sinks received and the bytes the
 * tapped port wrote. A last test opens a missing device with no fixture.
 */
#include <gtest/gtest.h>

#include "support/bytes.h"

#include <algorithm>
#include <memory>

#include "common/number_text.h"
#include "form/manual_services.h"
#include "form/system_clock.h"
#include "link/alternative_port.h"
#include "link/link_core.h"
#include "qt/qt_serial_port.h"
#include "qt/qt_timer_service.h"
#include "screens/gear_speed_dialog.h"
#include "simulator/pty_simulator.h"
#include "support/link_rig.h"
#include "support/real_ports.h"
#include "support/scenario.h"
#include "support/tapped_port.h"
#include "support/temp_folder.h"
#include "support/trace_recorder.h"
#include "support/trace_search.h"

namespace kelvra::testing {
namespace {

// The program's link with its real ports and Qt services, talking to the simulated car on a pty.
class EndToEnd : public ::testing::TestWithParam<bool> {
 protected:
  EndToEnd() {
    // StartCar passes simOptions to the simulator's constructor, so a test changes them before
    // calling it.
    simOptions.latency = std::chrono::milliseconds(2);
    simOptions.baudRate = 0;
  }

  void StartCar(simulator::InterfaceKind kind) {
    simOptions.responder.kind = kind;
    simOptions.linkPath = linkPath;
    car = std::make_unique<simulator::PtySimulator>(simOptions);
    // Start returns the device path that Connect later opens.
    path = car->Start();
    // A 20 ms start delay keeps the connection sequence short under test.
    station.engine.SetStartDelayMs(20);
    // Attached so that decoded engine speeds reach sinks.engineSpeeds, which the scenario
    // conditions count.
    sinks.AttachTo(station.handler);
  }

  bool Alternative() const { return GetParam(); }
  // Both taps are handed to the station at construction, and `written` holds every byte sent
  // through the chosen one.
  TappedPort& Port() { return Alternative() ? real.ownTap : real.componentTap; }

  void Connect(link::InterfaceKind kind) {
    station.linkSettings.skipConnectionPrompt = true;
    // Dispatched as from the event loop; the prompt is skipped first so no dialog is awaited.
    services.Dispatch([&] { station.Connect(kind, true, path, Alternative()); });
  }
  void ClosePort() {
    // Both ports are checked because the parameter decides which one the link opened.
    if (altPort.IsOpen())
      altPort.Close();
    if (component.IsOpen())
      component.Close();
  }
  bool StateHas(std::string_view text) const { return TraceHas(traces.state, text); }
  bool DataHas(std::string_view text) const { return TraceHas(traces.data, text); }
  void StartSpeedView() {
    station.state.speedViewActive = true;
    // Sends the engine-speed request once; the repeats that follow are the link's own polling,
    // checked on the wire later.
    station.engine.SendCommand("010c\r");
    station.engine.ExpectAnswer();
  }
  // Runs the scenario with the connection as its start, and closes the port at its end.
  std::string Run(Scenario& scenario, link::InterfaceKind kind, int timeoutMs = 15000) {
    scenario.OnFinish([this] { ClosePort(); });
    return scenario.Run([this, kind] { Connect(kind); }, timeoutMs);
  }

  TempFolder linkFolder{"e2e"};
  // Declared after linkFolder, since members initialize in declaration order.
  std::string linkPath = linkFolder.File("obd");
  simulator::PtyOptions simOptions;
  std::unique_ptr<simulator::PtySimulator> car;
  std::string path;

  RealPorts real;
  form::Services& services = real.services;
  form::ScriptedDialogs& dialogs = real.dialogs;
  qt::QtSerialPort& component = real.component;
  link::AlternativePort& altPort = real.own;
  // Declared after `real`, so the services and taps exist when the station is built.
  link::LinkCore station{services, real.componentTap, real.ownTap};
  TraceRecorder traces{station.log};
  RecordingSinks sinks;
};

TEST_P(EndToEnd, ElmGoesOnlineAndPollsWithTheLoneCrRepeat) {
  StartCar(simulator::InterfaceKind::Elm327);
  car->StartPull(3, 1500);
  Scenario scenario;
  scenario
      .Then(
          "online", [&] { return station.state.online; }, [&] { StartSpeedView(); })
      .Then("five engine speeds", [&] { return sinks.engineSpeeds.size() >= 5; });
  // An empty string means every condition was met within the time limit.
  EXPECT_EQ(Run(scenario, link::InterfaceKind::Elm327), "");
  EXPECT_TRUE(StateHas("Connexion OBD établie."));
  EXPECT_EQ(station.engine.Status(), link::LinkStatus::Offline);  // the port closed at the end
  EXPECT_TRUE(dialogs.errors.empty());
  // The sequence, then the first engine-speed request in full and its repeats as lone CRs.
  const std::string& wire = Port().written;
  EXPECT_EQ(wire.rfind("atz\rate0\r010c\r", 0), 0u) << wire;
  // After the first full request the repeats are sent as lone CRs, so four CRs in a row appear.
  EXPECT_NE(wire.find("010c\r\r\r\r"), std::string::npos) << wire;
  // The pull only raises engine speed, so the readings never go down.
  EXPECT_TRUE(std::is_sorted(sinks.engineSpeeds.begin(), sinks.engineSpeeds.end()));
  EXPECT_GT(sinks.engineSpeeds.front(), 1000);
}

TEST_P(EndToEnd, MobydicExchangeAndAPromptByteInsideAFrame) {
  StartCar(simulator::InterfaceKind::Mobydic);
  car->ForcePidData(0x0C, {0x3E, 0x3E});  // '>' twice in the payload
  Scenario scenario;
  scenario
      .Then(
          "online", [&] { return station.state.online; }, [&] { StartSpeedView(); })
      .Then("three engine speeds", [&] { return sinks.engineSpeeds.size() >= 3; });
  EXPECT_EQ(Run(scenario, link::InterfaceKind::Mobydic), "");
  EXPECT_TRUE(StateHas("Interface mOByDic, protocole détecté : ISO9141-2 08 08"));
  // The two payload bytes are read as data, not as prompts: 0x3E3E is 15934, and 15934 / 4 gives
  // 3983.
  EXPECT_EQ(sinks.engineSpeeds.front(), 0x3E3E / 4);
  // Protocol request, then per command the request byte and, after the acknowledge, its two bytes.
  EXPECT_EQ(Port().written.substr(0, 4), Bytes({0x05, 0x02, 0x01, 0x0C}));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_P(EndToEnd, LostAndGarbledAnswersLeavePollingRunning) {
  StartCar(simulator::InterfaceKind::Elm327);
  Scenario scenario;
  scenario.Then(
      "online", [&] { return station.state.online; },
      [&] {
        // The dropped answer forces a timeout, traced as "Timeout.", so the first speed only
        // arrives after the request is retried.
        car->DropNextAnswer();
        StartSpeedView();
      });
  scenario.Then(
      "retried after the timeout", [&] { return !sinks.engineSpeeds.empty(); },
      [&] { car->GarbleNextAnswer(); });
  scenario.Then("polling goes on after garbage", [&] { return sinks.engineSpeeds.size() >= 4; });
  // A longer limit leaves room for the answer timeout.
  EXPECT_EQ(Run(scenario, link::InterfaceKind::Elm327, 20000), "");
  EXPECT_TRUE(StateHas("Timeout."));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_P(EndToEnd, HangUpIsTracedAndTheLinkReconnects) {
  StartCar(simulator::InterfaceKind::Elm327);
  Scenario scenario;
  scenario.Then(
      "online", [&] { return station.state.online; },
      [&] {
        StartSpeedView();
        // The hang-up comes while the link is polling.
        car->HangUp();
      });
  scenario.Then(
      "port closed", [&] { return StateHas("Fermeture du port..."); },
      [&] {
        EXPECT_FALSE(station.state.online);
        EXPECT_EQ(station.engine.Status(), link::LinkStatus::Offline);
        // Cleared so that the final check for "Connexion OBD établie." can only match the
        // reconnection.
        traces.state.Clear();
        car->Resume();
        // The component reconnects from inside this step; the own port must first leave its
        // reading loop.
        if (!Alternative())
          Connect(link::InterfaceKind::Elm327);
      });
  if (Alternative()) {
    // The own port's loop ended with the hang-up: connect again from here, outside it.
    scenario.Then("loop ended", [&] { return !altPort.Reading(); });
  } else {
    scenario.Then("online again", [&] { return station.state.online; });
  }
  EXPECT_EQ(Run(scenario, link::InterfaceKind::Elm327), "");
  if (Alternative()) {
    Scenario again;
    again.Then("online again", [&] { return station.state.online; });
    // This Run's connection step is the reconnection for the own port.
    EXPECT_EQ(Run(again, link::InterfaceKind::Elm327), "");
  }
  EXPECT_TRUE(StateHas("Connexion OBD établie."));
}

// The gear speed dialog's capture, with the car driving steadily at 50 km/h in third: the pair
// it fills gives the gear's speed at 1000 tr/mn.
TEST_P(EndToEnd, CaptureCalibratesThirdGearFromASteadyDrive) {
  StartCar(simulator::InterfaceKind::Elm327);
  car->HoldSpeed(3, 50);
  form::Window main{services, "Form1", "Kelvra", 800, 600};
  form::Window form2{services, "Form2", "Rapports de boite", 606, 207};
  // The sets of controls start empty and are filled below with one edit or radio button per gear.
  screens::GearSpeedControls controls{form2, {}, {}, {}, {}};
  for (std::size_t gear = 0; gear < vehicle::kGearCount; ++gear) {
    const std::string n = std::to_string(gear + 1);
    controls.speeds[gear] = &form2.Add<form::Edit>("edRv" + n, nullptr, "0");
    controls.engineSpeeds[gear] = &form2.Add<form::Edit>("Edit" + n, nullptr, "0");
    controls.gears[gear] = &form2.Add<form::RadioButton>("RadioButton" + n);
    // mainSpeeds live on the main window; ApplyGearSpeeds writes the computed gear speeds there.
    controls.mainSpeeds[gear] = &main.Add<form::Edit>("edRv" + n, nullptr, "0");
  }
  screens::GearSpeedDialog dialog{controls, station.engine};
  station.handler.SetCaptureSink(&dialog);
  form2.Show();
  // Index 2 is third gear, since gears are counted from zero.
  controls.gears[2]->UserSelect();

  std::uint64_t answersAtStart = 0;
  Scenario scenario;
  scenario
      .Then(
          "online", [&] { return station.state.online; },
          [&] {
            // Baseline so the next condition waits for at least eight answers sent after the
            // capture starts.
            answersAtStart = car->AnswersSent();
            services.Dispatch([&] { dialog.ToggleCapture(); });
          })
      .Then(
          "several speed and engine-speed readings",
          [&] {
            return car->AnswersSent() >= answersAtStart + 8 && controls.speeds[2]->Text() != "0" &&
                   controls.engineSpeeds[2]->Text() != "0";
          },
          [&] {
            // The second toggle ends capture, checked later as captureMode false; applying then
            // fills the main window and hides form2.
            services.Dispatch([&] { dialog.ToggleCapture(); });
            services.Dispatch([&] { dialog.ApplyGearSpeeds(); });
          });
  EXPECT_EQ(Run(scenario, link::InterfaceKind::Elm327), "");
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_FALSE(station.state.captureMode);
  EXPECT_FALSE(form2.Visible());
  EXPECT_NE(Port().written.find("010d\r"), std::string::npos) << Port().written;
  EXPECT_EQ(controls.speeds[2]->Text(), "50");
  // A 1 % tolerance: for a truth of 20, the measured value must lie between 19.8 and 20.2.
  const double truth = simOptions.car.gearSpeedsPer1000[2];
  const double measured = ParseReal(controls.mainSpeeds[2]->Text());
  EXPECT_NEAR(measured, truth, truth * 0.01) << controls.engineSpeeds[2]->Text();
  // Only the selected gear is written; every other main-window speed keeps its initial "0".
  for (std::size_t gear : {0u, 1u, 3u, 4u, 5u})
    EXPECT_EQ(controls.mainSpeeds[gear]->Text(), "0");
}

// Names each instance after its port: false runs the component, true the own port.
INSTANTIATE_TEST_SUITE_P(Ports, EndToEnd, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OwnPort" : "Component"; });

TEST(EndToEndPorts, MissingDeviceShowsItsErrorAndNothingStarts) {
  RealPorts real;
  form::Services& services = real.services;
  form::ScriptedDialogs& dialogs = real.dialogs;
  // The ports are passed without taps, since no written bytes are checked.
  link::LinkCore station{services, real.component, real.own};
  TraceRecorder traces{station.log};
  // Cleared so any line the failed attempts trace would show up.
  traces.state.Clear();
  services.Dispatch(
      [&] { station.Connect(link::InterfaceKind::Elm327, true, "/dev/kelvra-missing", true); });
  EXPECT_EQ(dialogs.errors,
            (std::vector<std::string>{"Erreur ouverture port. /dev/kelvra-missing n'existe pas : "
                                      "branchez l'adaptateur ou choisissez un autre port."}));
  EXPECT_TRUE(traces.state.Lines().empty());  // no "Ouverture du port"
  // The second attempt goes through the component rather than the own port.
  services.Dispatch(
      [&] { station.Connect(link::InterfaceKind::Elm327, true, "/dev/kelvra-missing", false); });
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_NE(dialogs.errors[1].find("/dev/kelvra-missing"), std::string::npos);
  // After the component's failed open, the status stays Connecting rather than Offline.
  EXPECT_EQ(station.engine.Status(), link::LinkStatus::Connecting);
}

}  // namespace
}  // namespace kelvra::testing
