// Engine-speed readings per second against the simulated car at a real adapter's timing: the
// engine computer answers in 15 ms, the chip then listens until its 200 ms timeout (shortened by
// its adaptive timing after power-up) unless the request said how many answers to expect. Without
// the adapter tuning (--no-response-count) and with it, through both serial ports, and through
// both to the car behind a TCP server on the loopback address (a Wi-Fi adapter). The baseline is
// the limit the computer's latency and the 38400 baud wire allow: each reading takes the latency
// plus its request and answer bytes at 10 bits a byte.
//
//   bench_response_count [READINGS_WITH_COUNT]   (300 by default; a fifth of it without)
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/number_text.h"
#include "line_car.h"
#include "link/link_core.h"
#include "measured_run.h"
#include "metered_link.h"
#include "simulator/tcp_relay.h"

namespace {

using namespace kelvra;
using bench::MeteredPort;

using bench::kBaud;
constexpr int kEcuLatencyMs = 15;
constexpr int kAdapterTimeoutMs = 200;

class Counter : public link::EngineSpeedSink {
 public:
  void OnEngineSpeed(int) override { ++count; }
  int count = 0;
};

struct Figure {
  int readings = 0;
  double perSecond = 0;
  double limitPerSecond = 0;
  bool countUsed = false;
};

// Through a serial port, or (tcp) through the same port to a Wi-Fi adapter's TCP server on the
// loopback address, the simulated car behind it.
Figure Measure(bool alternative, bool tcp, bool tuning, int readings) {
  simulator::PtyOptions options = bench::LineCar();
  options.responder.protocol = '6';  // CAN, where a computer answers in a few milliseconds
  options.responder.timing.ecuLatency = std::chrono::milliseconds(kEcuLatencyMs);
  options.responder.timing.timeout = std::chrono::milliseconds(kAdapterTimeoutMs);
  simulator::PtySimulator car(options);
  std::string path = car.Start();
  simulator::TcpRelay server(car, "127.0.0.1", 0);
  if (tcp) {
    server.Start();
    path = server.PortName();
  }

  bench::MeteredLink rig;
  link::LinkCore& station = rig.station;
  station.engine.SetStartDelayMs(10);
  station.engine.SetAdapterTuning(tuning);
  Counter counter;
  station.handler.SetEngineSpeedSink(&counter);
  const MeteredPort& metered = alternative ? rig.own : rig.component;

  Figure figure;
  bench::MeasuredRun run(rig, metered);
  run.safetyMs = 120000;
  run.start = [&] {
    figure.countUsed = station.engine.ResponseCountActive();
    rig.PollEngineSpeed();
  };
  run.done = [&] { return counter.count >= readings; };
  const bench::Measured measured = run.Run(path, alternative);
  rig.Close();
  if (!measured.finished)
    return figure;
  const double bytes = static_cast<double>(measured.sent + measured.received);
  const double seconds = measured.nanoseconds * 1e-9;
  figure.readings = counter.count;
  figure.perSecond = counter.count / seconds;
  figure.limitPerSecond =
      counter.count / (counter.count * kEcuLatencyMs * 1e-3 + bytes * 10 / kBaud);
  return figure;
}

void Report(const char* port, bool alternative, bool tcp, int readings) {
  const Figure without = Measure(alternative, tcp, false, std::max(10, readings / 5));
  const Figure with = Measure(alternative, tcp, true, readings);
  if (without.readings == 0 || with.readings == 0 || !with.countUsed) {
    std::printf("response_count_%s failed: %d and %d readings, count %s\n", port, without.readings,
                with.readings, with.countUsed ? "used" : "not used");
    return;
  }
  std::printf(
      "response_count_%s without_count_per_s=%.1f with_count_per_s=%.1f ratio=%.2f (target >= 3) "
      "limit_per_s=%.1f fraction_of_limit=%.3f (target >= 0.9)\n",
      port, without.perSecond, with.perSecond, with.perSecond / without.perSecond,
      with.limitPerSecond, with.perSecond / with.limitPerSecond);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  kelvra::SetDecimalSeparator(',');
  const int readings = argc > 1 ? std::max(50, std::atoi(argv[1])) : 300;
  std::printf("ECU latency %d ms, adapter timeout %d ms, %d baud\n", kEcuLatencyMs,
              kAdapterTimeoutMs, kBaud);
  Report("component", false, false, readings);
  Report("own_port", true, false, readings);
  Report("tcp_component", false, true, readings);
  Report("tcp_own_port", true, true, readings);
  return 0;
}
