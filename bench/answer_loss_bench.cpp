// Engine-speed polling while the line loses answers, against the simulated car at a real adapter's
// timing (15 ms computer, 200 ms adapter timeout, 38400 baud), through both serial ports:
//  - readings per second with every 100th and every 20th answer lost, against the same port's
//    pace without loss measured in the same run (targets: at least 0.85 and 0.7) and against the
//    limit the computer's latency and the wire allow;
//  - an adapter answering in 300 ms (a K-line car) with every 20th answer lost: how many waits ran
//    out against how many answers were lost (target: no more, so nothing that came was cut off);
//  - five answers lost in a row after a while of polling, also over TCP: the time from the reading
//    before them to the next one, against five times the wait the link showed for them plus 2 s
//    (target: within it), and the requests the wire log shows twice between the restart and
//    online (target: none).
// The wait is measured from the timeouts themselves, so the figures mean the same for any link.
//
// The paces with and without loss come from one connection, in turns of 100 readings without
// loss, 200 with every 100th lost, 100 without, 100 with every 20th lost.
//
//   bench_answer_loss [SCALE]   (1 by default: three turns; 0.34 one)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "line_car.h"
#include "link/link_core.h"
#include "measured_run.h"
#include "metered_link.h"
#include "simulator/tcp_relay.h"

namespace {

using namespace kelvra;
using bench::kBaud;
using bench::MeteredPort;

constexpr int kFastEcuMs = 15;
constexpr int kSlowEcuMs = 300;
constexpr int kBurst = 5;

enum class Back { Component, OwnPort, TcpComponent, TcpOwnPort };

const char* Name(Back back) {
  switch (back) {
    case Back::Component:
      return "component";
    case Back::OwnPort:
      return "own_port";
    case Back::TcpComponent:
      return "tcp_component";
    case Back::TcpOwnPort:
      return "tcp_own_port";
  }
  return "";
}

// A stretch of polling with every Nth answer lost (0: none).
struct Block {
  int lossEvery = 0;
  int readings = 0;
};

struct Plan {
  int ecuMs = kFastEcuMs;
  // One after the other on one connection: the paces with and without loss are measured in
  // turns, so that a machine busier at one moment weighs on both alike.
  std::vector<Block> blocks;
  int burstAfter = 0;  // five answers lost after this reading; 0 none
  int Readings() const {
    int total = burstAfter > 0 ? burstAfter + 20 : 0;
    for (const Block& block : blocks)
      total += block.readings;
    return total;
  }
};

// Readings and seconds of the blocks with one loss share.
struct Stretch {
  int readings = 0;
  double seconds = 0;
  int lost = 0;
  double PerSecond() const { return seconds > 0 ? readings / seconds : 0; }
};

struct Figure {
  bool finished = false;
  int readings = 0;
  double perSecond = 0;
  double limitPerSecond = 0;
  std::map<int, Stretch> byLoss;
  int lost = 0;      // answers the car withheld
  int timeouts = 0;  // waits that ran out
  double burstGapS = 0;
  double burstWaitMs = 0;  // the mean wait of the five timeouts of the burst
  int repeatsAfterReset = 0;
};

// Counts the readings, withholds the answers the plan says, and watches the timeouts, restarts
// and the wire log.
class Watch : public link::EngineSpeedSink, public link::LinkListener {
 public:
  Watch(const Plan& plan, simulator::PtySimulator& car, const QElapsedTimer& clock)
      : plan_(plan), car_(car), clock_(clock) {}

  void OnEngineSpeed(int) override {
    ++count;
    const double now = Now();
    if (plan_.burstAfter > 0 && count == plan_.burstAfter + 1)
      burstGap = now - burstStart;
    if (block_ < plan_.blocks.size()) {
      const Block& block = plan_.blocks[block_];
      Stretch& stretch = byLoss[block.lossEvery];
      ++inBlock_;
      if (block.lossEvery > 0 && inBlock_ % (block.lossEvery - 1) == 0) {
        car_.DropNextAnswer();
        ++lost;
        ++stretch.lost;
      }
      if (inBlock_ == block.readings) {
        stretch.readings += block.readings;
        stretch.seconds += now - blockStart_;
        blockStart_ = now;
        inBlock_ = 0;
        ++block_;
      }
    }
    if (plan_.burstAfter > 0 && count == plan_.burstAfter) {
      for (int i = 0; i < kBurst; ++i)
        car_.DropNextAnswer();
      lost += kBurst;
      burstStart = now;
    }
  }
  void LinkAnswerTimedOut() override {
    ++timeouts;
    if (burstStart > 0 && burstGap == 0)
      burstTimeouts.push_back(Now());
  }
  void LinkRestarting(bool) override {
    afterReset = true;
    lastSent.clear();
  }
  void LinkOnline() override { afterReset = false; }
  void Sent(const std::string& text) {
    if (!afterReset)
      return;
    if (text == lastSent)
      ++repeats;
    lastSent = text;
  }

  std::map<int, Stretch> byLoss;
  int count = 0;
  int lost = 0;
  int timeouts = 0;
  int repeats = 0;
  double burstStart = 0;
  double burstGap = 0;
  std::vector<double> burstTimeouts;

 private:
  double Now() const { return clock_.isValid() ? clock_.nsecsElapsed() * 1e-9 : 0; }
  const Plan& plan_;
  simulator::PtySimulator& car_;
  const QElapsedTimer& clock_;
  bool afterReset = false;
  std::string lastSent;
  std::size_t block_ = 0;
  int inBlock_ = 0;
  double blockStart_ = 0;
};

Figure Measure(Back back, const Plan& plan) {
  const bool alternative = back == Back::OwnPort || back == Back::TcpOwnPort;
  const bool tcp = back == Back::TcpComponent || back == Back::TcpOwnPort;
  simulator::PtyOptions options = bench::LineCar();
  options.responder.protocol = '6';
  options.responder.timing.ecuLatency = std::chrono::milliseconds(plan.ecuMs);
  // The chip's own timeout must outlast a slow computer, or it says NO DATA.
  options.responder.timing.timeout = std::chrono::milliseconds(std::max(200, 3 * plan.ecuMs));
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
  station.engine.SetAdapterTuning(true);
  const MeteredPort& metered = alternative ? rig.own : rig.component;
  bench::MeasuredRun run(rig, metered);
  Watch watch(plan, car, run.clock);
  station.handler.SetEngineSpeedSink(&watch);
  station.engine.AddListener(&watch);
  link::TraceSubscription wire(station.log, [&](const link::TraceLine& line) {
    const size_t at = line.text.find(">>");
    if (line.channel == link::TraceChannel::Data && at != std::string::npos)
      watch.Sent(line.text.substr(at + 2));
  });

  Figure figure;
  run.safetyMs = 600000;
  run.start = [&] { rig.PollEngineSpeed(); };
  run.done = [&] { return watch.count >= plan.Readings(); };
  const bench::Measured measured = run.Run(path, alternative);
  station.engine.RemoveListener(&watch);
  rig.Close();
  figure.finished = measured.finished;
  if (!measured.finished)
    return figure;
  const double bytes = static_cast<double>(measured.sent + measured.received);
  const double seconds = measured.nanoseconds * 1e-9;
  figure.readings = watch.count;
  figure.perSecond = watch.count / seconds;
  figure.limitPerSecond = watch.count / (watch.count * plan.ecuMs * 1e-3 + bytes * 10 / kBaud);
  figure.lost = watch.lost;
  figure.timeouts = watch.timeouts;
  figure.byLoss = watch.byLoss;
  figure.burstGapS = watch.burstGap;
  if (watch.burstTimeouts.size() >= kBurst)
    figure.burstWaitMs = (watch.burstTimeouts[kBurst - 1] - watch.burstStart) / kBurst * 1000;
  figure.repeatsAfterReset = watch.repeats;
  return figure;
}

void Failed(Back back, const char* what) {
  std::printf("answer_loss_%s %s failed: not finished\n", Name(back), what);
}

void ReportLoss(Back back, int rounds) {
  Plan plan;
  for (int round = 0; round < rounds; ++round) {
    plan.blocks.push_back({0, 100});
    plan.blocks.push_back({100, 200});
    plan.blocks.push_back({0, 100});
    plan.blocks.push_back({20, 100});
  }
  const Figure figure = Measure(back, plan);
  if (!figure.finished)
    return Failed(back, "loss");
  const Stretch& pace = figure.byLoss.at(0);
  std::printf(
      "answer_loss_%s no_loss per_s=%.1f limit_per_s=%.1f fraction_of_limit=%.3f "
      "(all blocks: %d timeouts for %d answers lost)\n",
      Name(back), pace.PerSecond(), figure.limitPerSecond, pace.PerSecond() / figure.limitPerSecond,
      figure.timeouts, figure.lost);
  for (const auto& [every, target] : {std::pair{100, 0.85}, std::pair{20, 0.7}}) {
    const Stretch& lossy = figure.byLoss.at(every);
    const double ratio = lossy.PerSecond() / pace.PerSecond();
    std::printf(
        "answer_loss_%s loss_every_%d per_s=%.1f ratio_to_no_loss=%.3f (target >= %.2f: %s) "
        "fraction_of_limit=%.3f lost=%d\n",
        Name(back), every, lossy.PerSecond(), ratio, target, ratio >= target ? "met" : "MISSED",
        lossy.PerSecond() / figure.limitPerSecond, lossy.lost);
  }
}

void ReportSlowAdapter(Back back, int readings) {
  const Figure slow = Measure(back, {kSlowEcuMs, {{20, readings}}, 0});
  if (!slow.finished)
    return Failed(back, "slow_adapter");
  std::printf(
      "answer_loss_%s adapter_%dms loss_every_20 per_s=%.2f fraction_of_limit=%.3f lost=%d "
      "timeouts=%d cut_off=%d (target 0: %s)\n",
      Name(back), kSlowEcuMs, slow.perSecond, slow.perSecond / slow.limitPerSecond, slow.lost,
      slow.timeouts, std::max(0, slow.timeouts - slow.lost),
      slow.timeouts <= slow.lost ? "met" : "MISSED");
}

void ReportBurst(Back back, int readingsBefore) {
  const Figure burst = Measure(back, {kFastEcuMs, {}, readingsBefore});
  if (!burst.finished || burst.burstWaitMs == 0)
    return Failed(back, "five_in_a_row");
  const double bound = kBurst * burst.burstWaitMs / 1000 + 2;
  std::printf(
      "answer_loss_%s five_in_a_row no_reading_for_s=%.2f wait_ms=%.0f bound_s=%.2f (5 x wait + "
      "2 s: %s) repeated_requests_after_reset=%d (target 0)\n",
      Name(back), burst.burstGapS, burst.burstWaitMs, bound,
      burst.burstGapS <= bound ? "met" : "MISSED", burst.repeatsAfterReset);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  kelvra::SetDecimalSeparator(',');
  const double scale = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 1.0;
  const int rounds = std::max(1, static_cast<int>(std::lround(3 * scale)));
  std::printf("ECU latency %d ms (slow adapter %d ms), adapter timeout 200 ms, %d baud\n",
              kFastEcuMs, kSlowEcuMs, kBaud);
  for (Back back : {Back::Component, Back::OwnPort}) {
    ReportLoss(back, rounds);
    ReportSlowAdapter(back, std::max(20, static_cast<int>(40 * scale)));
  }
  for (Back back : {Back::Component, Back::OwnPort, Back::TcpComponent, Back::TcpOwnPort})
    ReportBurst(back, std::max(40, static_cast<int>(100 * scale)));
  return 0;
}
