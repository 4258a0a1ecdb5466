#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/checked_option.h"
#include "cli/commands.h"
#include "cli/console_services.h"
#include "form/system_clock.h"
#include "link/alternative_port.h"
#include "link/dialogue_log.h"
#include "link/link_core.h"
#include "qt/qt_serial_port.h"
#include "qt/qt_timer_service.h"

namespace kelvra::cli {

// What the commands that talk to an interface share on their command line.
struct LinkOptions {
  std::string port;
  link::InterfaceKind kind = link::InterfaceKind::Elm327;
  bool fastRate = false;
  // The speed in bauds: --baud sets it, and 38400 is fastRate; 115200 and 500000 are the other
  // speeds the adapter search may find.
  int baudRate = 9600;
  bool alternative = false;
  int timeoutSeconds = 30;
  // An ELM327 asked its version and protocol, adaptive timing set, and the number of expected
  // answers after each request where the chip takes it; --no-response-count talks as before.
  bool adapterTuning = true;
};

// --port P, --interface K, --baud B, --alt, --no-response-count and --timeout S.
void AddLinkOptions(OptionReader& reader, LinkOptions& options);

// What a command does with the link; the session calls each at its moment.
struct SessionHooks {
  // The link is online for the first time: start the activity.
  std::function<void()> online;
  // The time limit ran out while online: what timed out, said to the user (the session then ends
  // with exit 1), or nothing when the command's own clock ends it.
  std::function<std::optional<std::string>()> timedOutOnline;
  // The link restarts after being online (a fault, "BUS ERROR"): the command may end on it.
  std::function<void()> linkLost;
  // An online answer no activity could use (NO DATA, malformed): the command may end on it.
  std::function<void(std::string_view line)> unusableAnswer;
  // An answer awaited online did not come in time (it is asked again): the command may end on it.
  std::function<void()> answerTimedOut;
  // SIGINT or SIGTERM: the command ends with SignalWatch::ExitCode(signal), keeping what it has.
  // Without it the session says so and ends with that code.
  std::function<void(int signal)> interrupted;
};

// The link with the real ports and console services, run in the event loop until Finish. The
// session follows the link's events (online, restart, stop, port closed), never the wording of
// its trace, and ends without leaving a request in flight.
class LinkSession : public link::LinkListener {
 public:
  // Longest wait for the answer to the last request before the port closes: a chip answers
  // within a few tenths of a second, and one that does not is not waited for, so that a session
  // ends promptly at its time limit. What comes later is no harm: the next session empties the
  // line and waits for its own reset's answer.
  static constexpr int kDrainMs = 300;

  explicit LinkSession(const Invocation& invocation);
  ~LinkSession() override;

  // Connects, runs until Finish or until the time limit, and returns the code given to Finish.
  // With the own port, the connection itself runs the read loop.
  int Run(const LinkOptions& options, SessionHooks hooks);
  // Ends the run with this exit code (the first call wins): the polling stops, the answer still
  // awaited is let in (at most kDrainMs), then the port closes.
  void Finish(int code);
  // Says why on the error stream, then Finish(kExitFailure).
  void Fail(const std::string& why);
  // Prints the lines added to a trace as they come, those `shown` accepts (all without it), each
  // ended by one line feed and without its carriage returns.
  void Echo(link::TraceChannel channel, std::function<bool(const std::string&)> shown = nullptr);
  bool Finished() const { return finishing_; }

  // Online answers that no activity could use, and the last of them.
  int UnusableAnswers() const { return unusable_; }
  const std::string& LastUnusable() const { return lastUnusable_; }
  // " (réponses inexploitables : N, dernière : nodata)", or nothing when there were none.
  std::string UnusableNote() const;

  // LinkListener
  void LinkOnline() override;
  void LinkRestarting(bool wasOnline) override;
  void LinkStopped(std::string_view why) override;
  void LinkPortClosed() override;
  void LinkPortError(std::string_view what) override;
  void LinkUnusableAnswer(std::string_view line) override;
  void LinkAnswerTimedOut() override;

  form::SystemClock clock;
  qt::QtTimerService timers;
  ConsoleDialogs dialogs;
  qt::QtEventPump pump;
  SilentBeeper beeper;
  form::Services services{clock, timers, dialogs, pump, beeper};
  qt::QtSerialPort component{services};
  link::AlternativePort alternative{services};
  link::LinkCore station{services, component, alternative};

 private:
  void OnTimeLimit();
  void OnSignal(int signal);
  void DrainStep();
  void ClosePorts();
  void EchoLine(const link::TraceLine& line);

  const Invocation& invocation_;
  LinkOptions options_;
  SessionHooks hooks_;
  int result_ = kExitFailure;
  bool finishing_ = false;
  bool started_ = false;
  bool wasOnline_ = false;
  // The port opened and the connection sequence began.
  bool portOpened_ = false;
  int unusable_ = 0;
  std::string lastUnusable_;
  std::string lastPortError_;
  QTimer drain_;
  QElapsedTimer drainClock_;
  std::vector<std::pair<link::TraceChannel, std::function<bool(const std::string&)>>> echoed_;
  link::TraceSubscription echo_{station.log,
                                [this](const link::TraceLine& line) { EchoLine(line); }};
};

}  // namespace kelvra::cli
