// Engine-speed polling over a pseudo-terminal against the simulated car, which answers at once but
// paces its bytes like a 38400 baud line. The baseline is the wire limit of the same exchange: the
// request and answer bytes at 10 bits a byte. Prints one line per port.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/number_text.h"
#include "line_car.h"
#include "link/link_core.h"
#include "measured_run.h"
#include "metered_link.h"

namespace {

using namespace kelvra;
using bench::MeteredPort;

using bench::kBaud;

class Counter : public link::EngineSpeedSink {
 public:
  void OnEngineSpeed(int) override { ++count; }
  int count = 0;
};

void Measure(bool alternative, int answers) {
  simulator::PtySimulator car(bench::LineCar());
  const std::string path = car.Start();

  bench::MeteredLink rig;
  link::LinkCore& station = rig.station;
  station.engine.SetStartDelayMs(10);
  Counter counter;
  station.handler.SetEngineSpeedSink(&counter);
  const MeteredPort& metered = alternative ? rig.own : rig.component;

  bench::MeasuredRun run(rig, metered);
  run.start = [&] { rig.PollEngineSpeed(); };
  run.done = [&] { return counter.count >= answers; };
  const bench::Measured measured = run.Run(path, alternative);
  rig.Close();
  if (!measured.finished) {
    std::printf("pty_polling_%s failed: %d answers\n", alternative ? "own_port" : "component",
                counter.count);
    return;
  }
  const double bytes = static_cast<double>(measured.sent + measured.received);
  const double seconds = measured.nanoseconds * 1e-9;
  const double rate = counter.count / seconds;
  const double wireLimit = counter.count / (bytes * 10.0 / kBaud);
  std::printf(
      "pty_polling_%s answers=%d round_trips_per_s=%.1f wire_limit_per_s=%.1f "
      "fraction_of_wire_limit=%.3f (target >= 0.9)\n",
      alternative ? "own_port" : "component", counter.count, rate, wireLimit, rate / wireLimit);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  kelvra::SetDecimalSeparator(',');
  const int answers = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  Measure(false, answers);
  Measure(true, answers);
  return 0;
}
