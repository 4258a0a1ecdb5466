// The number of expected answers at a real adapter's timing, on the manual clock: the simulated
// car's computer answers in 15 ms, its chip listens until its 200 ms timeout (shortened by the
// adaptive timing of power-up) unless told how many answers to expect, at 38400 baud.
#include <gtest/gtest.h>

#include "form/manual_services.h"
#include "link/link_core.h"
#include "support/fake_serial_port.h"
#include "support/link_rig.h"
#include "support/timed_car_port.h"

namespace kelvra::testing {
namespace {

constexpr int kBaud = 38400;
constexpr double kEcuLatencyMs = 15;
constexpr double kPollingMs = 10000;

struct Polling {
  int readings = 0;
  std::string wire;
};

Polling PollEngineSpeed(bool tuning) {
  simulator::VehicleModel model;
  simulator::ResponderOptions options;
  options.protocol = '6';
  options.timing.ecuLatency = std::chrono::milliseconds(15);
  options.timing.timeout = std::chrono::milliseconds(200);
  simulator::ObdResponder responder(model, options);
  form::ManualServices env;
  TimedCarPort port(env.clock, responder, kBaud);
  FakeSerialPort unused;
  link::LinkCore station(env.services, port, unused);
  RecordingSinks sinks;
  sinks.AttachTo(station.handler);
  station.engine.SetAdapterTuning(tuning);
  station.Connect(link::InterfaceKind::Elm327, true, "/dev/ttyUSB0", false);
  // The real start delays (twice 2000 ms), the protocol search's first answer and the tuning.
  port.Run(2 * link::LinkEngine::kStartDelayMs + 1000);
  EXPECT_TRUE(station.state.online);
  EXPECT_EQ(station.engine.ResponseCountActive(), tuning);
  const std::size_t before = port.written.size();
  station.state.speedViewActive = true;
  station.engine.SendCommand("010c\r");
  station.engine.ExpectAnswer();
  port.Run(kPollingMs);
  Polling polling;
  polling.readings = static_cast<int>(sinks.engineSpeeds.size());
  polling.wire = port.written.substr(before);
  return polling;
}

TEST(ResponseCountTiming, TheCountGivesThreeTimesTheReadingsAndNearlyWhatTheComputerAllows) {
  const Polling without = PollEngineSpeed(false);
  const Polling with = PollEngineSpeed(true);
  ASSERT_GT(without.readings, 0);
  // Every reading takes at least the computer's latency and its request and answer on the wire:
  // the lone CR, and "41 0C XX XX \r\r>".
  const double limit = kPollingMs / (kEcuLatencyMs + 16 * 10 * 1000.0 / kBaud);
  EXPECT_GE(with.readings, 3 * without.readings)
      << with.readings << " readings against " << without.readings;
  EXPECT_GE(with.readings, 0.9 * limit) << with.readings << " readings, limit " << limit;
  EXPECT_LE(with.readings, limit + 1);
  RecordProperty("readings_without_count", without.readings);
  RecordProperty("readings_with_count", with.readings);
  EXPECT_EQ(with.wire.substr(0, 6), "010c1\r");
  EXPECT_EQ(without.wire.find("010c1"), std::string::npos);
}

}  // namespace
}  // namespace kelvra::testing
