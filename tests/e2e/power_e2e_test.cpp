// A pull of the simulated car recorded over a pty by the real link and recorder, then computed.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "acquisition/run_file.h"
#include "common/number_text.h"
#include "link/link_core.h"
#include "power/curve_computation.h"
#include "power/vehicle_inputs.h"
#include "simulator/pty_simulator.h"
#include "simulator/tcp_relay.h"
#include "support/real_ports.h"
#include "support/recorder_station.h"
#include "support/scenario.h"
#include "support/simulated_pull.h"
#include "support/temp_folder.h"
#include "support/trace_recorder.h"
#include "support/trace_search.h"
#include "vehicle/vehicle_keys.h"
#include "vehicle/vehicle_profile.h"

namespace kelvra::testing {
namespace {

constexpr int kGear = 2;

// The vehicle file's vehicle for the car, as the power tab reads it once selected.
power::VehicleInputs MatchingInputs(const simulator::CarDescription& car, int gear) {
  vehicle::VehicleProfile profile = vehicle::VehicleProfile::Initial();
  for (const auto& [key, value] : MatchingVehicleKeys(car)) {
    for (std::size_t field = 0; field < vehicle::kTextKeys.size(); ++field) {
      if (vehicle::kTextKeys[field].key == key)
        profile.SetFieldText(field, value);
    }
  }
  return power::SelectedVehicleInputs(profile, gear, 12, false, LocalizeDecimal("0,015"));
}

struct RecordedPeak {
  double peak = 0;
  TruePeak truth;
  std::size_t samples = 0;
  bool countUsed = false;
  double ErrorPercent() const { return 100 * (peak / truth.cv - 1); }
};

enum class Line { Pty, Tcp };

// Records a pull in a gear (second unless said) from 2100 to 6300 tr/mn over a pty, or over TCP
// as from a Wi-Fi adapter, and computes its curves. The car's wheels and engine have their
// default inertia, and the vehicle says so.
void RecordPull(simulator::PtyOptions options, bool tuning, const std::string& name,
                RecordedPeak& result, Line line = Line::Pty, int gear = kGear) {
  options.responder.kind = simulator::InterfaceKind::Elm327;
  options.car = KelvraComparableCar(simulator::DefaultCar());
  const TempFolder folder("e2e-" + name);
  options.linkPath = folder.File("obd");
  simulator::PtySimulator car(options);
  std::string path = car.Start();
  simulator::TcpRelay server(car, "127.0.0.1", 0);
  if (line == Line::Tcp) {
    server.Start();
    path = server.PortName();
  }

  RealPorts real;
  link::LinkCore station{real.services, real.componentTap, real.ownTap};
  TraceRecorder traces{station.log};
  station.engine.SetStartDelayMs(20);
  station.engine.SetAdapterTuning(tuning);
  testing::RecorderStation rec(station);
  rec.panel.livePlot.SetChecked(false);
  rec.panel.startRpm.SetText("2100");
  rec.panel.stopRpm.SetText("6300");
  rec.gear.SetItemIndex(gear - 1);

  Scenario scenario;
  scenario
      .Then(
          "online", [&] { return station.state.online; },
          [&] {
            result.countUsed = station.engine.ResponseCountActive();
            real.services.Dispatch([&] { rec.recorder.LaunchAcquisition(); });
            car.StartPull(gear, 2000);
          })
      .Then("the recorder stops at 6300 tr/mn", [&] { return !rec.events.ends.empty(); });
  scenario.OnFinish([&] {
    if (real.component.IsOpen())
      real.component.Close();
  });
  ASSERT_EQ(scenario.Run(
                [&] {
                  station.linkSettings.skipConnectionPrompt = true;
                  real.services.Dispatch(
                      [&] { station.Connect(link::InterfaceKind::Elm327, true, path, false); });
                },
                // A pull in fourth lasts half a minute.
                90000),
            "");
  ASSERT_TRUE(real.dialogs.errors.empty()) << real.dialogs.errors.front();
  ASSERT_EQ(rec.events.ends.front(), acquisition::RecordingEnd::StopSpeed);

  const acquisition::RunBuffer& buffer = rec.recorder.Buffer();
  ASSERT_GT(buffer.count, 20u);
  const std::string runFile = folder.File("run.txt");
  acquisition::WriteRunFile(runFile, acquisition::RunLines(buffer, 0, buffer.LastTime()));

  const power::VehicleInputs vehicle = MatchingInputs(options.car, gear);
  power::PowerWorkspace workspace;
  const power::AddOutcome outcome =
      power::AddCurve(workspace, power::CurveRequest::FromRunFile(runFile), vehicle.inputs);
  ASSERT_EQ(outcome.status, power::AddOutcome::Status::kAdded) << outcome.message;
  const power::CurveSet& set = workspace.curves;
  result.truth = TruePeakPower(options.car, set.r0, set.rfin);
  result.peak = set.peaks.power10 * 0.1;
  result.samples = buffer.count;
}

// One car, one figure in every gear: in second the engine's inertia weighs a few hundred kilograms
// at the wheels, in fourth much less, and each pull gives the car's own peak.
TEST(PowerEndToEnd, PullsInSecondThirdAndFourthGiveTheCarsPeakPowerWithinOnePercent) {
  // The interface's own pace (30 ms to answer, 38400 baud): a few dozen readings a second, as a
  // car gives them. Readings a few milliseconds apart would make the central difference divide by
  // intervals whose millisecond stamps and event-loop delays are a large share of them.
  std::vector<double> peaks;
  for (int gear : {2, 3, 4}) {
    RecordedPeak result;
    ASSERT_NO_FATAL_FAILURE(
        RecordPull({}, false, "power" + std::to_string(gear), result, Line::Pty, gear));
    ASSERT_GT(result.samples, 100u);
    EXPECT_NEAR(result.peak, result.truth.cv, result.truth.cv * 0.01)
        << "gear " << gear << ", " << result.samples << " samples";
    std::printf("Rapport %d : %zu mesures, Puissance max %.2f cv pour %.2f cv (%+.2f %%)\n", gear,
                result.samples, result.peak, result.truth.cv, result.ErrorPercent());
    RecordProperty("peak_power_error_percent_gear" + std::to_string(gear),
                   std::to_string(result.ErrorPercent()));
    peaks.push_back(result.peak);
  }
  const auto [low, high] = std::minmax_element(peaks.begin(), peaks.end());
  EXPECT_LT(*high / *low - 1, 0.01) << *low << " to " << *high << " cv";
}

// A pull through a Wi-Fi adapter's TCP server, in third: the 4 s of a pull in second leave too
// few readings for the peak on a loaded machine, where the relay's thread waits its turn.
TEST(PowerEndToEnd, APullRecordedOverTcpGivesTheCarsPeakPowerWithinOnePercent) {
  RecordedPeak result;
  ASSERT_NO_FATAL_FAILURE(RecordPull({}, false, "tcp", result, Line::Tcp, 3));
  ASSERT_GT(result.samples, 100u);
  EXPECT_NEAR(result.peak, result.truth.cv, result.truth.cv * 0.01) << result.samples << " samples";
}

// A real adapter's timing: the computer answers in 15 ms and the chip listens until its 200 ms
// timeout (its adaptive timing shortens it) unless told how many answers to expect. With the
// adapter tuning the pull is read at the pace the computer allows; without it, a few readings a
// second, whose peak is reported (not checked: it is what the tuning is there to avoid).
TEST(PowerEndToEnd, AtARealAdaptersTimingTheResponseCountKeepsPeakPowerWithinOnePercent) {
  simulator::PtyOptions options;
  options.latency = std::chrono::milliseconds(0);
  options.responder.protocol = '6';
  options.responder.timing.ecuLatency = std::chrono::milliseconds(15);
  options.responder.timing.timeout = std::chrono::milliseconds(200);

  RecordedPeak with;
  ASSERT_NO_FATAL_FAILURE(RecordPull(options, true, "count", with));
  EXPECT_TRUE(with.countUsed);
  EXPECT_NEAR(with.peak, with.truth.cv, with.truth.cv * 0.01) << with.samples << " samples";

  RecordedPeak without;
  ASSERT_NO_FATAL_FAILURE(RecordPull(options, false, "nocount", without));
  EXPECT_FALSE(without.countUsed);
  EXPECT_GT(with.samples, 3 * without.samples);
  std::printf(
      "Puissance max : avec le nombre de réponses %zu mesures, écart %+.2f %% ; sans, %zu "
      "mesures, écart %+.2f %%\n",
      with.samples, with.ErrorPercent(), without.samples, without.ErrorPercent());
  RecordProperty("samples_with_count", static_cast<int>(with.samples));
  RecordProperty("peak_power_error_percent_with_count", std::to_string(with.ErrorPercent()));
  RecordProperty("samples_without_count", static_cast<int>(without.samples));
  RecordProperty("peak_power_error_percent_without_count", std::to_string(without.ErrorPercent()));
}

}  // namespace
}  // namespace kelvra::testing
