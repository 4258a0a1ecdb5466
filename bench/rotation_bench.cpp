// The diagnostic rotation over a pseudo-terminal against the simulated car: four PIDs requested
// one after the other, one request per answer, as the tab "Diagnostique" does. Two figures, each
// against a baseline measured in the same run:
//  - the car answering at once, its bytes paced like a 38400 baud line: the wire limit is the
//    answer bytes of the same exchanges at 10 bits a byte (the pseudo-terminal carries the
//    requests at once, so only the answers take wire time here; the request bytes are printed
//    too, for the limit of a real line that carries both);
//  - the car waiting 30 ms before each answer: the limit adds that latency to each exchange.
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
using bench::MeteredPort;

using bench::kBaud;

void Measure(int latencyMs, int answers) {
  simulator::PtySimulator car(bench::LineCar(latencyMs));
  const std::string path = car.Start();

  bench::MeteredDiagnostics rig;
  link::LinkCore& station = rig.station;
  const MeteredPort& metered = rig.component;
  station.engine.SetStartDelayMs(10);
  screens::DiagnosticsStation& diag = rig.diag;
  long& decoded = rig.decoded;

  long decodedAtStart = 0;
  bench::MeasuredRun run(rig, metered);
  run.safetyMs = 120000;
  run.closeInLoop = false;
  run.start = [&] {
    decodedAtStart = decoded;
    // Engine speed, vehicle speed, intake air, air flow: one and two data bytes.
    rig.services.Dispatch([&] {
      for (int row : {8, 9, 11, 12})
        diag.panel.display.pidList.SetChecked(row, true);
      diag.live.display.ToggleVisualisation();
    });
  };
  run.done = [&] { return decoded - decodedAtStart >= answers; };
  const bench::Measured measured = run.Run(path);
  rig.Close();
  const int count = static_cast<int>(decoded - decodedAtStart);
  if (!measured.finished || count <= 0) {
    std::printf("rotation_latency_%dms failed: %d answers\n", latencyMs, count);
    return;
  }
  const double answerBytes = static_cast<double>(measured.received) / count;
  const double requestBytes = static_cast<double>(measured.sent) / count;
  const double seconds = measured.nanoseconds * 1e-9;
  const double rate = count / seconds;
  const double limit = 1.0 / (answerBytes * 10.0 / kBaud + latencyMs * 0.001);
  std::printf(
      "rotation_latency_%dms answers=%d answers_per_s=%.1f limit_per_s=%.1f "
      "fraction_of_limit=%.3f%s bytes_per_answer=%.1f bytes_per_request=%.1f\n",
      latencyMs, count, rate, limit, rate / limit, latencyMs == 0 ? " (target >= 0.9)" : "",
      answerBytes, requestBytes);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  kelvra::SetDecimalSeparator(',');
  const int answers = argc > 1 ? std::max(20, std::atoi(argv[1])) : 400;
  Measure(0, answers);
  Measure(30, std::max(20, answers / 4));
  return 0;
}
