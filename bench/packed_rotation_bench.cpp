// The diagnostic rotation over every row of the tab, over a pseudo-terminal against the simulated
// car on a CAN bus (ISO 15765-4, 11 bits, 500 kbauds) at 38400 baud, its interface answering each
// request 15 ms after it: one row a request (the baseline) against up to six rows a request, in
// the same run, in alternate rounds so that a loaded machine weighs on both alike. Prints the rows
// read per second of each and their ratio (target >= 2.5).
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
#include "screens/diagnostics_station.h"

namespace {

using namespace kelvra;

constexpr int kLatencyMs = 15;

struct Pace {
  double rowsPerS = 0;
  double bytesPerRow = 0;
  bool ok = false;
};

Pace Measure(bool packing, int rows) {
  simulator::PtyOptions options = bench::LineCar(kLatencyMs);
  options.responder.protocol = '6';
  simulator::PtySimulator car(options);
  const std::string path = car.Start();

  bench::MeteredDiagnostics rig;
  rig.station.engine.SetStartDelayMs(10);
  // The protocol comes from the adapter tuning's AT DPN.
  rig.station.engine.SetAdapterTuning(true);
  rig.diag.live.display.packingAllowed = packing;
  long decodedAtStart = 0;
  bench::MeasuredRun run(rig, rig.component);
  run.safetyMs = 120000;
  run.closeInLoop = false;
  run.start = [&] {
    decodedAtStart = rig.decoded;
    rig.services.Dispatch([&] {
      for (int row = 0; row < diagnostics::kPidCount; ++row)
        rig.diag.panel.display.pidList.SetChecked(row, true);
      rig.diag.live.display.ToggleVisualisation();
    });
  };
  run.done = [&] { return rig.decoded - decodedAtStart >= rows; };
  const bench::Measured measured = run.Run(path);
  rig.Close();
  const long count = rig.decoded - decodedAtStart;
  Pace pace;
  if (!measured.finished || count <= 0)
    return pace;
  pace.ok = true;
  pace.rowsPerS = count / (measured.nanoseconds * 1e-9);
  pace.bytesPerRow = static_cast<double>(measured.received + measured.sent) / count;
  return pace;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  kelvra::SetDecimalSeparator(',');
  const int rows = argc > 1 ? std::max(48, std::atoi(argv[1])) : 480;
  constexpr int kRounds = 3;
  double single = 0;
  double packed = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const Pace one = Measure(false, rows);
    const Pace six = Measure(true, rows);
    if (!one.ok || !six.ok) {
      std::printf("packed_rotation round %d failed\n", round);
      return 0;
    }
    std::printf(
        "packed_rotation round %d single_rows_per_s=%.1f packed_rows_per_s=%.1f ratio=%.2f "
        "bytes_per_row single=%.1f packed=%.1f\n",
        round, one.rowsPerS, six.rowsPerS, six.rowsPerS / one.rowsPerS, one.bytesPerRow,
        six.bytesPerRow);
    single += one.rowsPerS;
    packed += six.rowsPerS;
  }
  std::printf(
      "packed_rotation rows=%d latency_ms=%d single_rows_per_s=%.1f packed_rows_per_s=%.1f "
      "ratio=%.2f (target >= 2.5)\n",
      rows, kLatencyMs, single / kRounds, packed / kRounds, packed / single);
  return 0;
}
