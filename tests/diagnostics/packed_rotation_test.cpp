// The diagnostic rotation against the simulated car at a real adapter's timing, on the manual
// clock: an ELM327 v1.5 at 38400 baud whose computer answers in 15 ms. On a CAN bus one request
// carries up to six rows; a chip or car that refuses such a request gets one row a request.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "form/manual_services.h"
#include "link/link_core.h"
#include "screens/diagnostics_station.h"
#include "support/fake_serial_port.h"
#include "support/timed_car_port.h"
#include "support/trace_recorder.h"

namespace kelvra::testing {
namespace {

using diagnostics::kPidCount;
using simulator::PackedRequests;

constexpr int kBaud = 38400;
constexpr double kPollingMs = 4000;
constexpr int kFuelPressureRow = 6;  // 010A, which this car does not support

// The bytes the car's computer gives for each PID, and what they stand for, worked out by hand
// from the SAE J1979 scalings (and the program's integer rows: engine speed, timing advance).
struct Forced {
  int pid;
  simulator::DataBytes bytes;
  float value;
};
const std::array<Forced, 15> kForced{{
    {0x04, {0x7B}, 123 * 100.0f / 255},  // load 48,2 %
    {0x05, {0x5A}, 50},                  // coolant, °C
    {0x06, {0x8C}, 9.375f},              // short trim 1, %
    {0x07, {0x70}, -12.5f},              // long trim 1
    {0x08, {0x80}, 0},                   // short trim 2
    {0x09, {0x90}, 12.5f},               // long trim 2
    {0x0B, {0x64}, 100},                 // manifold, kPa
    {0x0C, {0x1A, 0xF8}, 1726},          // 6904 / 4 tr/mn
    {0x0D, {0x32}, 50},                  // km/h
    {0x0E, {0x8F}, 7},                   // (143 - 128) / 2, whole degrees
    {0x0F, {0x41}, 25},                  // intake air, °C
    {0x10, {0x01, 0x2C}, 3},             // 300 × 0,01 g/s
    {0x11, {0xFF}, 100},                 // throttle, %
    {0x2C, {0x33}, 20},                  // EGR, %
    {0x2F, {0x99}, 60},                  // fuel level, %
}};

struct Session {
  std::array<int, kPidCount> reads{};
  std::array<float, kPidCount> values{};
  std::string wire;
  std::vector<std::string> state;
  int Total() const {
    int total = 0;
    for (int reads_ : reads)
      total += reads_;
    return total;
  }
  int PackedRequests() const {
    int count = 0;
    for (std::size_t at = 0; (at = wire.find("01", at)) != std::string::npos;) {
      const std::size_t end = wire.find('\r', at);
      // "0104" and CR, or with the count "01041" and CR: one PID; longer: several.
      if (end != std::string::npos && end - at > 5)
        ++count;
      at = end == std::string::npos ? wire.size() : end;
    }
    return count;
  }
  bool StateHas(std::string_view text) const {
    return std::any_of(state.begin(), state.end(),
                       [&](const std::string& line) { return line.find(text) != line.npos; });
  }
};

// Every row ticked and the visualisation on, kPollingMs of polling.
Session Poll(char protocol, PackedRequests packed, bool packing = true) {
  simulator::CarDescription car = simulator::DefaultCar();
  car.unsupportedPids = {0x0A};
  simulator::VehicleModel model(car);
  simulator::ResponderOptions options;
  options.protocol = protocol;
  options.packed = packed;
  options.timing.ecuLatency = std::chrono::milliseconds(15);
  options.timing.timeout = std::chrono::milliseconds(200);
  simulator::ObdResponder responder(model, options);
  for (const Forced& forced : kForced)
    responder.Ecu().Force(forced.pid, forced.bytes);
  form::ManualServices env;
  TimedCarPort port(env.clock, responder, kBaud);
  FakeSerialPort unused;
  link::LinkCore station(env.services, port, unused);
  TraceRecorder traces(station.log);
  screens::DiagnosticsStation diag(station);
  diag.live.display.packingAllowed = packing;
  station.engine.SetAdapterTuning(true);
  station.Connect(link::InterfaceKind::Elm327, true, "/dev/ttyUSB0", false);
  port.Run(2 * link::LinkEngine::kStartDelayMs + 1000);
  EXPECT_TRUE(station.state.online);
  Session session;
  diag.live.display.onDecoded = [&](int row) {
    ++session.reads[row];
    session.values[row] = diag.live.state.values[row];
  };
  const std::size_t before = port.written.size();
  env.services.Dispatch([&] {
    for (int row = 0; row < kPidCount; ++row)
      diag.panel.display.pidList.SetChecked(row, true);
    diag.live.display.ToggleVisualisation();
  });
  port.Run(kPollingMs);
  session.wire = port.written.substr(before);
  session.state = traces.state.lines;
  return session;
}

// Each supported row read at least `times` and holding its true value; 010A never.
void ExpectEveryValue(const Session& session, int times, const char* what) {
  for (const Forced& forced : kForced) {
    const int row = static_cast<int>(&forced - kForced.data()) + (forced.pid > 0x09 ? 1 : 0);
    EXPECT_GE(session.reads[row], times) << what << ", row " << row;
    EXPECT_FLOAT_EQ(session.values[row], forced.value) << what << ", row " << row;
  }
  EXPECT_EQ(session.reads[kFuelPressureRow], 0) << what;
}

TEST(PackedRotation, CanCarReadsSixRowsARequestWithTheirTrueValues) {
  const Session packed = Poll('6', PackedRequests::Answered);
  ExpectEveryValue(packed, 5, "packed");
  // Thirteen bytes of answer: two frames, the count the chip waits for.
  EXPECT_EQ(packed.wire.substr(0, 16), "010405060708092\r");
  EXPECT_TRUE(packed.StateHas("Bus CAN : jusqu'à 6 PID par requête"));
  EXPECT_FALSE(packed.StateHas("refusée"));
}

TEST(PackedRotation, PackingReadsFarMoreRowsInTheSameTimeThanOneRowARequest) {
  const Session single = Poll('6', PackedRequests::Answered, false);
  const Session packed = Poll('6', PackedRequests::Answered);
  ExpectEveryValue(single, 1, "single");
  EXPECT_EQ(single.PackedRequests(), 0);
  RecordProperty("rows_single", single.Total());
  RecordProperty("rows_packed", packed.Total());
  // Three requests of six rows, or fewer, for every sixteen, each costing the computer's 15 ms
  // and the chip's wait: the simulated time is the same, so the counts compare exactly.
  EXPECT_GE(packed.Total(), 2.5 * single.Total())
      << packed.Total() << " rows against " << single.Total();
}

TEST(PackedRotation, RefusedPackedRequestFallsBackToOneRowARequestAndReadsEveryRow) {
  const struct {
    const char* what;
    PackedRequests refusal;
  } cases[] = {{"NO DATA", PackedRequests::NoData}, {"?", PackedRequests::Refused}};
  for (const auto& c : cases) {
    const Session session = Poll('6', c.refusal);
    EXPECT_EQ(session.PackedRequests(), 1) << c.what << ": " << session.wire.substr(0, 80);
    EXPECT_TRUE(session.StateHas("Requête de plusieurs PID refusée")) << c.what;
    ExpectEveryValue(session, 1, c.what);
    // The rows refused are asked for again first, one at a time.
    EXPECT_EQ(session.wire.substr(16, 6), "01041\r") << c.what;
  }
}

TEST(PackedRotation, KLineCarIsAskedOneRowARequest) {
  const Session session = Poll('3', PackedRequests::Answered);
  EXPECT_EQ(session.PackedRequests(), 0);
  EXPECT_FALSE(session.StateHas("Bus CAN"));
  ExpectEveryValue(session, 1, "ISO 9141-2");
}

}  // namespace
}  // namespace kelvra::testing
