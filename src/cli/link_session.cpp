/*
 * Runs an OBD link for a console command inside the Qt event loop. LinkSession listens to
 * LinkCore's events and passes them to the command's hooks. The session ends through Finish, which
 * clears the polling flags and starts a 5 ms timer; that timer waits up to kDrainMs for the answer
 * still in flight, then closes the ports and quits the loop. Run arms a deadline and a signal
 * watch, sends their handlers through services, and starts the connection from inside the loop.
 * The shared finishing_ flag turns later events, failures and hooks into no-ops, so the first exit
 * code given is kept.
 */
#include "cli/link_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <ostream>

#include "cli/checked_option.h"
#include "cli/signal_watch.h"
#include "link/interface_kind.h"

namespace kelvra::cli {

// An unknown --interface name prints the accepted names, leaves kind unchanged and rejects the
// option. --no-response-count sets adapterTuning to false.
void AddLinkOptions(OptionReader& reader, LinkOptions& options) {
  reader.Text("--port", options.port)
      .Value("--interface",
             [&options](const std::string& text, std::ostream& err) {
               const auto kind = link::InterfaceOfOption(text);
               if (!kind)
                 err << "Interface inconnue : " << text << " (elm327, elm323 ou mobydic)\n";
               options.kind = kind.value_or(options.kind);
               return kind.has_value();
             })
      .Choice<int>("--baud",
                   {{"9600", 9600}, {"38400", 38400}, {"115200", 115200}, {"500000", 500000}},
                   options.baudRate, "Vitesse non prise en charge", "9600, 38400, 115200 ou 500000")
      .Flag("--alt", options.alternative)
      .Flag("--no-response-count", options.adapterTuning, false)
      .Integer("--timeout", 1, kMaxOptionSeconds, options.timeoutSeconds);
}

LinkSession::LinkSession(const Invocation& invocation)
    : dialogs(invocation.out, invocation.err), invocation_(invocation) {
  station.linkSettings.skipConnectionPrompt = true;  // nobody to close the mOByDic prompt
  station.engine.AddListener(this);
  QObject::connect(&drain_, &QTimer::timeout, [this] { DrainStep(); });
}

LinkSession::~LinkSession() {
  station.engine.RemoveListener(this);
}

std::string LinkSession::UnusableNote() const {
  if (unusable_ == 0)
    return {};
  return " (réponses inexploitables : " + std::to_string(unusable_) +
         ", dernière : " + lastUnusable_ + ")";
}

// started_ lets the online hook run only once, even when the link comes back online after a
// restart.
void LinkSession::LinkOnline() {
  wasOnline_ = true;
  if (started_ || finishing_)
    return;  // back after a restart: the engine resumes the polling itself
  started_ = true;
  // After the rest of this answer's handling.
  QTimer::singleShot(0, [this] {
    // finishing_ is checked again because the session may have finished between the event and this
    // deferred call.
    if (!finishing_ && hooks_.online)
      services.Dispatch(hooks_.online);
  });
}

void LinkSession::LinkRestarting(bool wasOnline) {
  // A restart shows that the port had opened. This flag changes how a later port closing is
  // reported.
  portOpened_ = true;
  if (wasOnline && !finishing_ && hooks_.linkLost)
    hooks_.linkLost();
}

void LinkSession::LinkStopped(std::string_view why) {
  if (!finishing_)
    Fail("La liaison OBD ne peut s'établir : " + std::string(why) + '.');
}

void LinkSession::LinkPortError(std::string_view what) {
  lastPortError_ = what;
}

void LinkSession::LinkPortClosed() {
  if (finishing_)
    return;
  // A connection to a Wi-Fi adapter that was never made: the port shows why as an error of its
  // own, as a serial device that cannot be opened does.
  if (!portOpened_ && !lastPortError_.empty()) {
    Finish(kExitFailure);
    return;
  }
  Fail(lastPortError_.empty() ? std::string("Le port s'est fermé avant la fin.")
                              : "Le port s'est fermé avant la fin : " + lastPortError_);
}

void LinkSession::LinkUnusableAnswer(std::string_view line) {
  ++unusable_;
  lastUnusable_ = line;
  if (!finishing_ && hooks_.unusableAnswer)
    hooks_.unusableAnswer(line);
}

void LinkSession::LinkAnswerTimedOut() {
  if (!finishing_ && station.state.online && hooks_.answerTimedOut)
    hooks_.answerTimedOut();
}

void LinkSession::OnSignal(int signal) {
  if (finishing_)
    return;
  if (hooks_.interrupted)
    hooks_.interrupted(signal);
  // The interrupted hook may itself finish the session; in that case the default message and the
  // signal's exit code are skipped.
  if (finishing_)
    return;
  invocation_.err << "Interrompu (" << SignalWatch::Name(signal) << ")." << std::endl;
  Finish(SignalWatch::ExitCode(signal));
}

void LinkSession::Echo(link::TraceChannel channel, std::function<bool(const std::string&)> shown) {
  echoed_.emplace_back(channel, std::move(shown));
}

void LinkSession::EchoLine(const link::TraceLine& added) {
  // Each registration that accepts the line prints it. For example, "41 0C\r\n" is printed as "41
  // 0C\n", and an empty text as a single line feed.
  for (const auto& [channel, shown] : echoed_) {
    if (channel != added.channel || (shown && !shown(added.text)))
      continue;
    std::string line = added.text;
    std::erase(line, '\r');
    if (line.empty() || line.back() != '\n')
      line += '\n';
    invocation_.out << line << std::flush;
  }
}

void LinkSession::Fail(const std::string& why) {
  if (finishing_)
    return;
  invocation_.err << why << std::endl;
  Finish(kExitFailure);
}

void LinkSession::Finish(int code) {
  if (finishing_)
    return;
  finishing_ = true;
  result_ = code;
  // Nothing asks any more: the answer still awaited is the last one.
  link::SharedState& state = station.state;
  // Clearing these flags stops the engine from sending new requests, so only the answer already
  // awaited can still arrive.
  state.speedViewActive = false;
  state.armed = false;
  state.captureMode = false;
  state.diagDisplayOn = false;
  station.engine.StopStartDelays();
  station.engine.StopAnswerTimeout();
  // Closing with a request in flight would leave its answer on the line for the next session.
  drainClock_.start();
  drain_.setTimerType(Qt::PreciseTimer);
  drain_.start(5);
}

void LinkSession::DrainStep() {
  const bool open = component.IsOpen() || alternative.IsOpen();
  // Waiting continues only while a port is open, a request is in flight and less than kDrainMs has
  // passed. For example, at 300 ms the ports close even if an answer is still pending.
  if (open && station.engine.RequestInFlight() && drainClock_.elapsed() < kDrainMs)
    return;
  drain_.stop();
  ClosePorts();
  QCoreApplication::quit();
}

void LinkSession::ClosePorts() {
  if (alternative.IsOpen())
    alternative.Close();  // ends its read loop
  if (component.IsOpen())
    component.Close();
}

void LinkSession::OnTimeLimit() {
  if (finishing_)
    return;
  const std::string seconds = std::to_string(options_.timeoutSeconds) + " s";
  // Online, a hook that returns nothing lets the session run on, and without the hook the deadline
  // is ignored. Offline, the message tells a lost link from one never made.
  if (station.state.online) {
    if (!hooks_.timedOutOnline)
      return;
    if (const auto what = hooks_.timedOutOnline())
      Fail(*what + UnusableNote() + '.');
    return;
  }
  Fail((wasOnline_ ? "La liaison OBD a été perdue et n'est pas revenue après "
                   : "La liaison OBD n'est pas établie après ") +
       seconds + '.' + UnusableNote());
}

int LinkSession::Run(const LinkOptions& options, SessionHooks hooks) {
  options_ = options;
  hooks_ = std::move(hooks);
  const SignalWatch signalWatch(
      [this](int signal) { services.Dispatch([&] { OnSignal(signal); }); });
  QTimer deadline;
  deadline.setSingleShot(true);
  // A coarse timer may fire 5 % late: 6 s past a two-minute limit.
  deadline.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline, &QTimer::timeout, [&] { services.Dispatch([&] { OnTimeLimit(); }); });
  deadline.start(options.timeoutSeconds * 1000);
  station.engine.SetAdapterTuning(options.adapterTuning);
  QTimer::singleShot(0, [&] {
    // With the program's own port this returns only when the port is closed again.
    const bool opened = services.Dispatch([&] {
      // 38400 selects the fast rate and leaves the explicit rate at 0, as 9600 does. Only 115200
      // and 500000 are passed through as they are.
      const bool fastRate = options.fastRate || options.baudRate == 38400;
      station.linkSettings.baudRate =
          options.baudRate == 115200 || options.baudRate == 500000 ? options.baudRate : 0;
      station.Connect(options.kind, fastRate, options.port, options.alternative);
    });
    // A failed dispatch ends the loop without Finish, so Run returns the initial kExitFailure.
    if (!opened) {
      finishing_ = true;
      QCoreApplication::quit();
    }
  });
  QCoreApplication::exec();
  // This closes the ports when the loop ended without DrainStep, for example after the failed
  // dispatch above.
  ClosePorts();
  return result_;
}

}  // namespace kelvra::cli
