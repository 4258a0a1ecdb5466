#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <string>

#include "metered_link.h"

namespace kelvra::bench {

// What one measurement window took: from the moment the link came online and the work started to
// the moment the done condition held (or the loop ended).
struct Measured {
  qint64 nanoseconds = 0;
  std::size_t sent = 0;      // bytes written on the metered port within the window
  std::size_t received = 0;  // bytes read on the metered port within the window
  bool started = false;      // the link came online
  bool finished = false;     // the done condition held before the safety limit
};

// The measuring loop the polling benchmarks share: connects the rig once the event loop runs,
// waits for the link to come online, then marks the metered port's bytes, starts the clock and
// the work, and checks on every tick (after the optional per-tick action) whether the work is
// done. The clock is a member so that listeners can read it before the run.
class MeasuredRun {
 public:
  MeasuredRun(MeteredLink& rig, const MeteredPort& port) : rig_(rig), port_(port) {}

  std::function<void()> start;  // once online: the work begins
  std::function<bool()> done;   // each tick after the start: true ends the window
  std::function<void()> tick;   // optional, each tick after the start, before done
  int tickMs = 0;               // the watch's period
  int safetyMs = 60000;         // the loop ends then, done or not; 0 for no limit
  bool closeInLoop = true;      // close the ports from the loop when it ends
  QElapsedTimer clock;

  Measured Run(const std::string& path, bool alternative = false) {
    Measured measured;
    QEventLoop loop;
    std::size_t sentAtStart = 0;
    std::size_t receivedAtStart = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!measured.started) {
        if (!rig_.station.state.online)
          return;
        measured.started = true;
        sentAtStart = port_.sent;
        receivedAtStart = port_.received;
        clock.start();
        start();
        return;
      }
      if (tick)
        tick();
      if (!done())
        return;
      measured.nanoseconds = clock.nsecsElapsed();
      measured.sent = port_.sent - sentAtStart;
      measured.received = port_.received - receivedAtStart;
      measured.finished = true;
      watch.stop();
      if (closeInLoop)
        rig_.Close();
      loop.quit();
    });
    watch.start(tickMs);
    if (safetyMs > 0)
      QTimer::singleShot(safetyMs, &loop, [&] {
        if (closeInLoop)
          rig_.Close();
        loop.quit();
      });
    rig_.ConnectWhenTheLoopRuns(&loop, path, alternative);
    loop.exec();
    if (!measured.finished && measured.started) {
      measured.nanoseconds = clock.nsecsElapsed();
      measured.sent = port_.sent - sentAtStart;
      measured.received = port_.received - receivedAtStart;
    }
    return measured;
  }

 private:
  MeteredLink& rig_;
  const MeteredPort& port_;
};

}  // namespace kelvra::bench
