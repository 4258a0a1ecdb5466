// The adapter tuning over a pty against the simulated car at a real adapter's timing (15 ms
// computer, 200 ms timeout): what each chip is sent, and polling that goes on when a clone
// answers "?" to the number of expected answers.
#include <gtest/gtest.h>

#include <unistd.h>

#include "link/link_core.h"
#include "simulator/pty_simulator.h"
#include "support/real_ports.h"
#include "support/scenario.h"
#include "support/temp_folder.h"
#include "support/trace_recorder.h"
#include "support/trace_search.h"

namespace kelvra::testing {
namespace {

// Counts the engine-speed readings the handler passes on; the scenario's last step waits for
// twenty of them.
struct Counter : link::EngineSpeedSink {
  void OnEngineSpeed(int) override { ++count; }
  int count = 0;
};

// One chip version with what must follow from it: whether the expected-answer count is still in
// use at the end, the adaptive timing command that must appear on the wire, and a line the state
// trace must hold.
struct ChipCase {
  const char* name;
  simulator::ChipVersion version;
  bool countAtTheEnd;
  const char* adaptive;  // the adaptive timing command sent
  const char* trace;
};

class TuningOnThePty : public ::testing::TestWithParam<ChipCase> {};

TEST_P(TuningOnThePty, EachChipGetsWhatItTakesAndPollingGoesOn) {
  const ChipCase& c = GetParam();
  simulator::PtyOptions options;
  // No delay added by the pty itself, so the timing is the responder's 15 ms computer and 200 ms
  // timeout alone.
  options.latency = std::chrono::milliseconds(0);
  options.responder.version = c.version;
  options.responder.protocol = '6';
  options.responder.timing.ecuLatency = std::chrono::milliseconds(15);
  options.responder.timing.timeout = std::chrono::milliseconds(200);
  const TempFolder folder("e2e-tuning");
  options.linkPath = folder.File("obd");
  simulator::PtySimulator car(options);
  const std::string path = car.Start();

  RealPorts real;
  link::LinkCore station{real.services, real.componentTap, real.ownTap};
  TraceRecorder traces{station.log};
  // A short start delay keeps the connection, and so the test, brief.
  station.engine.SetStartDelayMs(20);
  station.engine.SetAdapterTuning(true);
  Counter counter;
  station.handler.SetEngineSpeedSink(&counter);

  Scenario scenario;
  scenario
      .Then(
          "online", [&] { return station.state.online; },
          [&] {
            // Runs on the services' dispatch, like the connect. A single 010C request is sent, so
            // reaching twenty readings shows the polling goes on by itself.
            real.services.Dispatch([&] {
              station.state.speedViewActive = true;
              station.engine.SendCommand("010c\r");
              station.engine.ExpectAnswer();
            });
          })
      .Then("20 readings", [&] { return counter.count >= 20; });
  // Runs whatever the outcome: the speed view is switched off and the component port is closed
  // only if it is still open.
  scenario.OnFinish([&] {
    station.state.speedViewActive = false;
    if (real.component.IsOpen())
      real.component.Close();
  });
  // An empty result means every step was reached; the start lambda opens the connection that the
  // first step waits for.
  ASSERT_EQ(scenario.Run([&] {
    real.services.Dispatch(
        [&] { station.Connect(link::InterfaceKind::Elm327, true, path, false); });
  }),
            "");
  const std::string& wire = real.componentTap.written;
  EXPECT_NE(wire.find("atdpn\r"), std::string::npos);
  EXPECT_NE(wire.find(c.adaptive), std::string::npos) << wire;
  // Only the v1.5 keeps the count. The v1.2 is sent requests without it, and the clone loses it
  // after answering "?".
  EXPECT_EQ(station.engine.ResponseCountActive(), c.countAtTheEnd);
  EXPECT_TRUE(TraceHas(traces.state, c.trace));
  // No restart and no lost answer on the way.
  EXPECT_FALSE(TraceHas(traces.state, "Timeout."));
  EXPECT_EQ(station.engine.UnexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Chips, TuningOnThePty,
    ::testing::Values(ChipCase{"v15", simulator::ChipVersion::V15, true, "atat1\r",
                               "ELM327 v1.5, protocole ISO 15765-4 CAN (11 bits, 500 kbauds) : "
                               "nombre de réponses attendues (1) ajouté aux requêtes"},
                      ChipCase{"v12", simulator::ChipVersion::V12, false, "atat2\r",
                               "inconnu de cette version, requêtes sans ce nombre, timing "
                               "adaptatif AT2."},
                      ChipCase{"clone", simulator::ChipVersion::Clone, false, "atat1\r",
                               "L'interface ne comprend pas le nombre de réponses attendues"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvra::testing
