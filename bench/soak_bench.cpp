// Soak: the live diagnostics poll the simulated car (a 38400 baud line on a pty) for a long
// wall-clock time, as the tab "Diagnostique" does with all its rows checked: the real port, the
// link, the answer handling and the live diagnostics (the headless station kelvra-cli poll uses),
// with the diagnostic log on (cbLogDiag, a real file in a temporary folder, flushed line by line)
// and the live chart on ("Afficher": its feed adds points to the chart's two series). Prints the
// peak resident memory after the first minute (the baseline) and at the end, with their ratio,
// against the memory the chart's own points account for; and the answers handled per second
// against the wire limit.
//   bench_soak [SECONDS]   (default 600)
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/number_text.h"
#include "line_car.h"
#include "link/link_core.h"
#include "measured_run.h"
#include "metered_link.h"
#include "screens/diagnostics_station.h"
#include "support/temp_folder.h"

namespace {

using namespace kelvra;
using bench::MeteredPort;

using bench::kBaud;
// Rows 0 to 13 of clbPid: every PID the simulated car answers in one rotation.
constexpr int kRotationRows = 14;

long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::atol(line.c_str() + 6);
  }
  return -1;
}

long LineCount(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<long>(
      std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

size_t ChartPoints(const screens::DiagnosticsStation& diag) {
  return diag.chart.Series(0).Points().size() + diag.chart.Series(1).Points().size();
}

size_t ChartCapacity(const screens::DiagnosticsStation& diag) {
  return diag.chart.Series(0).Points().capacity() + diag.chart.Series(1).Points().capacity();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  SetDecimalSeparator(',');
  const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 600;
  // The baseline after the first minute, or two thirds into a shorter run.
  const int markSeconds = std::min(60, seconds * 2 / 3);

  simulator::PtySimulator car(bench::LineCar());
  const std::string path = car.Start();
  car.HoldSpeed(3, 50);

  // The log goes where the program keeps its files: a temporary folder here.
  const testing::TempProgramFolder folder("soak");

  bench::MeteredDiagnostics rig;
  link::LinkCore& station = rig.station;
  const MeteredPort& metered = rig.component;
  station.engine.SetStartDelayMs(10);
  screens::DiagnosticsStation& diag = rig.diag;
  long& decoded = rig.decoded;

  long rssAtMark = -1;
  long answersAtMark = 0;
  size_t pointsAtMark = 0;
  size_t capacityAtMark = 0;
  bench::MeasuredRun run(rig, metered);
  run.tickMs = 100;
  run.safetyMs = 0;
  run.closeInLoop = false;
  run.start = [&] {
    rig.services.Dispatch([&] {
      screens::DisplayControls& d = diag.panel.display;
      d.logBox.UserToggle();  // cbLogDiag: logdiag1.log in the folder
      for (int row = 0; row < kRotationRows; ++row)
        d.pidList.UserToggleItem(row);
      // "Afficher": the chart restarts its time and the visualisation starts.
      diag.panel.modes.showChart.UserClick();
    });
  };
  run.tick = [&] {
    if (rssAtMark < 0 && run.clock.elapsed() >= markSeconds * 1000) {
      rssAtMark = PeakRssKb();
      answersAtMark = decoded;
      pointsAtMark = ChartPoints(diag);
      capacityAtMark = ChartCapacity(diag);
    }
  };
  run.done = [&] { return run.clock.elapsed() >= seconds * 1000LL; };
  const bench::Measured measured = run.Run(path);
  const bool started = measured.started;
  const double wall = measured.nanoseconds * 1e-9;
  const size_t answerBytes = measured.received;
  const size_t requestBytes = measured.sent;
  rig.services.Dispatch([&] {
    if (station.state.diagDisplayOn)
      diag.live.display.ToggleVisualisation();
    diag.live.display.CloseDiagLog();
  });
  rig.Close();
  const long rssAtEnd = PeakRssKb();
  const std::string logPath = diag.panel.display.logName.Text();
  const long logLines = logPath.empty() ? 0 : LineCount(logPath);
  if (!started || rssAtMark < 0) {
    std::printf("soak failed: online=%d decoded=%ld\n", started, decoded);
    return 1;
  }
  // The pseudo-terminal carries the requests at once: the line's limit is the answer bytes of the
  // same exchanges at 10 bits a byte (bytes_per_request gives what a real line would add).
  const double bytesPerAnswer = decoded > 0 ? static_cast<double>(answerBytes) / decoded : 0;
  const double bytesPerRequest = decoded > 0 ? static_cast<double>(requestBytes) / decoded : 0;
  const double wireLimit = bytesPerAnswer > 0 ? kBaud / 10.0 / bytesPerAnswer : 0;
  const double rate = decoded / wall;
  const size_t newPoints = ChartPoints(diag) - pointsAtMark;
  const double pointKb = static_cast<double>(sizeof(form::ChartPoint)) / 1024.0;
  const double chartKb = static_cast<double>(newPoints) * pointKb;
  const double capacityKb = static_cast<double>(ChartCapacity(diag) - capacityAtMark) * pointKb;
  std::printf(
      "soak seconds=%.0f answers=%ld answers_per_s=%.1f wire_limit_per_s=%.1f "
      "fraction_of_wire_limit=%.3f timeouts=%d bytes_per_answer=%.1f bytes_per_request=%.1f\n",
      wall, decoded, rate, wireLimit, wireLimit > 0 ? rate / wireLimit : 0,
      station.engine.TimeoutCount(), bytesPerAnswer, bytesPerRequest);
  std::printf(
      "soak peak_rss_kb_at_%ds=%ld (baseline) peak_rss_kb_at_end=%ld ratio=%.3f "
      "growth_kb=%ld chart_points_since_baseline=%zu (%.0f kB; the series' capacity grew by "
      "%.0f kB)\n",
      markSeconds, rssAtMark, rssAtEnd, static_cast<double>(rssAtEnd) / rssAtMark,
      rssAtEnd - rssAtMark, newPoints, chartKb, capacityKb);
  std::printf("soak answers_after_baseline=%ld log_lines=%ld chart_points=%zu errors_shown=%zu\n",
              decoded - answersAtMark, logLines, ChartPoints(diag), rig.real.dialogs.errors.size());
  return 0;
}
