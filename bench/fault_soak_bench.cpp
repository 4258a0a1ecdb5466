// Fault soak: the live diagnostics poll the simulated car (38400 baud on a pty, the real 2000 ms
// start delays) for a long wall-clock time while the car loses about 1 % of its answers, garbles
// 1 %, now and then answers 3 s late, and once a minute goes silent for 10 s. Prints the answers
// decoded per second against the wire limit (the same exchanges at 10 bits a byte, measured in the
// same run), the number of restarts, the longest time offline, and the longest time offline after
// the car answered again (target: never more than 10 s, and polling still running at the end);
// also the longest the polling stood still after the car answered again, which adds the answer
// timeouts still to run before a restart.
//   bench_fault_soak [SECONDS]   (default 600)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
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
constexpr int kRotationRows = 14;
constexpr double kDropShare = 0.01;
constexpr double kGarbleShare = 0.01;
constexpr int kSilenceEverySeconds = 60;
constexpr int kSilenceSeconds = 10;
constexpr int kLateEverySeconds = 20;
constexpr int kLateMs = 3000;

// Offline periods, from the restart to online again, in seconds of the run.
class OfflineWatch : public link::LinkListener {
 public:
  explicit OfflineWatch(const QElapsedTimer& clock) : clock_(clock) {}

  void LinkRestarting(bool wasOnline) override {
    if (!wasOnline)
      return;
    ++restarts;
    offlineSince_ = Now();
    std::printf("fault_soak restart_at_s=%.1f\n", offlineSince_);
  }
  void LinkOnline() override {
    if (offlineSince_ < 0)
      return;
    const double now = Now();
    longestOffline = std::max(longestOffline, now - offlineSince_);
    // From the later of the restart and the end of the silence that caused it.
    longestAfterAnswering =
        std::max(longestAfterAnswering, now - std::max(offlineSince_, silenceEnd));
    offlineSince_ = -1;
  }
  bool Offline() const { return offlineSince_ >= 0; }
  double OfflineFor() const { return Offline() ? Now() - offlineSince_ : 0; }

  int restarts = 0;
  double longestOffline = 0;
  double longestAfterAnswering = 0;
  double silenceEnd = 0;

 private:
  double Now() const { return clock_.nsecsElapsed() * 1e-9; }
  const QElapsedTimer& clock_;
  double offlineSince_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  SetDecimalSeparator(',');
  const int seconds = argc > 1 ? std::max(20, std::atoi(argv[1])) : 600;

  simulator::PtySimulator car(bench::LineCar());
  const std::string path = car.Start();
  car.HoldSpeed(3, 50);

  bench::MeteredDiagnostics rig;
  link::LinkCore& station = rig.station;
  const MeteredPort& metered = rig.component;
  screens::DiagnosticsStation& diag = rig.diag;
  long& decoded = rig.decoded;

  bench::MeasuredRun run(rig, metered);
  run.tickMs = 50;
  run.safetyMs = 0;
  run.closeInLoop = false;
  OfflineWatch watch(run.clock);
  station.engine.AddListener(&watch);

  int silences = 0;
  int lateAnswers = 0;
  long decodedAtLastCheck = 0;
  double lastProgress = 0;
  double longestStill = 0;
  double longestStillEnd = 0;
  double now = 0;
  run.start = [&] {
    car.SetFaultRates(kDropShare, kGarbleShare);
    rig.services.Dispatch([&] {
      screens::DisplayControls& d = diag.panel.display;
      for (int row = 0; row < kRotationRows; ++row)
        d.pidList.UserToggleItem(row);
      diag.live.display.ToggleVisualisation();
    });
  };
  run.tick = [&] {
    now = run.clock.nsecsElapsed() * 1e-9;
    // The schedule of the longer faults: a silence half-way through every minute, a late answer
    // every 20 s outside the silences.
    if (now >= kSilenceEverySeconds * silences + kSilenceEverySeconds / 2.0 && now < seconds - 30) {
      ++silences;
      std::printf("fault_soak silence_at_s=%.1f\n", now);
      car.GoSilentFor(std::chrono::seconds(kSilenceSeconds));
      watch.silenceEnd = now + kSilenceSeconds;
    }
    if (now >= kLateEverySeconds * (lateAnswers + 1) && now > watch.silenceEnd + 1) {
      ++lateAnswers;
      car.DelayNextAnswer(std::chrono::milliseconds(kLateMs));
    }
    // The longest the polling stood still once the car answered again.
    if (decoded != decodedAtLastCheck) {
      decodedAtLastCheck = decoded;
      lastProgress = now;
    } else if (now > watch.silenceEnd &&
               now - std::max(lastProgress, watch.silenceEnd) > longestStill) {
      longestStill = now - std::max(lastProgress, watch.silenceEnd);
      longestStillEnd = now;
    }
  };
  run.done = [&] { return now >= seconds; };
  const bench::Measured measured = run.Run(path);
  const bool started = measured.started;
  const double wall = measured.nanoseconds * 1e-9;
  const size_t answerBytes = measured.received;
  const double lastProgressAgo = wall - lastProgress;
  const bool onlineAtEnd = station.state.online;
  station.engine.RemoveListener(&watch);
  rig.Close();
  if (!started) {
    std::printf("fault_soak failed: never online\n");
    return 1;
  }
  const double bytesPerAnswer = decoded > 0 ? static_cast<double>(answerBytes) / decoded : 0;
  const double wireLimit = bytesPerAnswer > 0 ? kBaud / 10.0 / bytesPerAnswer : 0;
  const double rate = decoded / wall;
  std::printf(
      "fault_soak seconds=%.0f answers=%ld answers_per_s=%.1f wire_limit_per_s=%.1f "
      "fraction_of_wire_limit=%.3f drop_share=%.2f garble_share=%.2f silences_of_%ds=%d "
      "late_answers_of_%dms=%d\n",
      wall, decoded, rate, wireLimit, wireLimit > 0 ? rate / wireLimit : 0, kDropShare,
      kGarbleShare, kSilenceSeconds, silences, kLateMs, lateAnswers);
  std::printf(
      "fault_soak restarts=%d longest_offline_s=%.1f longest_offline_after_car_answers_s=%.1f "
      "longest_polling_stall_after_car_answers_s=%.1f (ending at %.1f s) online_at_end=%d "
      "last_answer_s_ago=%.1f errors_shown=%zu\n",
      watch.restarts, watch.longestOffline, watch.longestAfterAnswering, longestStill,
      longestStillEnd, onlineAtEnd, lastProgressAgo, rig.real.dialogs.errors.size());
  const bool met = watch.longestAfterAnswering <= 10 && onlineAtEnd && lastProgressAgo < 5;
  std::printf(
      "fault_soak target %s (offline at most 10 s after the car answers again, polling at "
      "the end)\n",
      met ? "met" : "MISSED");
  return 0;
}
