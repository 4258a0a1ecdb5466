#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/listener_list.h"
#include "form/services.h"
#include "form/timer.h"
#include "link/adapter_identity.h"
#include "link/answer_time_estimate.h"
#include "link/dialogue_log.h"
#include "link/link_listener.h"
#include "link/link_settings.h"
#include "link/response_classifier.h"
#include "link/response_framer.h"
#include "link/response_token.h"
#include "link/serial_port.h"
#include "link/shared_state.h"

namespace kelvra::link {

// Receives every classified answer (the answer handling).
class AnswerSink {
 public:
  virtual ~AnswerSink() = default;
  virtual void HandleAnswer(const std::string& line, Token token) = 0;
};

// The dialogue with the OBD interface: connection, the connection sequence up to online, every
// command sent, the framing and classification of every response, answer timeouts and answers out
// of context, and the restarts when too many go wrong. A restart is a clean new start: the line
// is emptied, nothing but the reset's own answer moves the sequence on, and the fault counters
// count faults in a row, so scattered faults over a long session never add up to a restart.
class LinkEngine : public PortEvents {
 public:
  // Polling answers come within a fraction of a second: once the link knows the adapter's pace
  // (AnswerTimes), an answer not come within a few of its answer times is lost, and the activity
  // that asked sends again; until then, and at most, after this long. The connection sequence
  // waits longer, for a chip that is still searching for the vehicle's protocol.
  static constexpr int kOnlineAnswerTimeoutMs = AnswerTimeEstimate::kCeilingMs;
  // A request already answered waits at least this many of its own last answer time, and at
  // most the limit above.
  static constexpr double kOwnTimeFactor = 2;
  static constexpr std::size_t kRequestsRemembered = 64;
  // The reset, the echo-off and the first request are answered within about a second, or the
  // answer has begun ("SEARCHING..."): a chip that has begun its answer to the first request gets
  // the whole time of a search of the vehicle's protocol, as does the mOByDic protocol request.
  static constexpr int kCommandAnswerTimeoutMs = 5000;
  static constexpr int kInitAnswerTimeoutMs = 15000;
  static constexpr int kStartDelayMs = 2000;
  static constexpr int kTimeoutLimit = 3;
  static constexpr int kUnexpectedLimit = 13;

  LinkEngine(SharedState& state, DialogueLog& log, form::Services& services,
             SerialPort& componentPort, SerialPort& alternativePort);
  ~LinkEngine() override;
  LinkEngine(const LinkEngine&) = delete;
  LinkEngine& operator=(const LinkEngine&) = delete;

  void SetAnswerSink(AnswerSink* sink) { answers_ = sink; }
  void AddListener(LinkListener* listener);
  void RemoveListener(LinkListener* listener);
  // Where the link reads the user's choices, each time it needs them (the window reads its
  // controls then). Without one, the defaults of LinkSettings.
  void SetSettingsSource(std::function<LinkSettings()> source) { settings_ = std::move(source); }
  LinkSettings Settings() const { return settings_ ? settings_() : LinkSettings{}; }
  // What the status bar says now.
  LinkStatus Status() const { return status_; }

  // Traces and transmits one ELM-style command with its CR (RequestLine of obd_requests.h), in the
  // convention of the interface. A mode 01 request carries the number of expected answers when
  // the adapter tuning chose it (a "1" before the CR), unless the command is the user's own, sent
  // as typed.
  void SendCommand(std::string_view text, bool asTyped = false);
  // The adapter tuning (on by default in the window and kelvra-cli): after the connection
  // sequence an ELM327 is asked its version and protocol, adaptive timing is set, and a chip of
  // version 1.3 or later that one computer answers gets the number of expected answers after each
  // request. Off: the sequence and the requests of before. Taken at the next start.
  void SetAdapterTuning(bool on);
  bool AdapterTuning() const { return tuning_; }
  // The requests carry the number of expected answers now.
  bool ResponseCountActive() const { return responseCount_; }
  // The bus protocol number the adapter tuning read (AT DPN), none before or without it.
  std::optional<char> Protocol() const { return protocol_; }
  // Opens the port (serial device, or "host:port" on the alternative port) at 38400 bauds when
  // fastRate, else 9600, and starts the connection sequence when it is open.
  void Connect(InterfaceKind kind, bool fastRate, const std::string& portName,
               bool useAlternativePort);
  // The user's "Déconnecter" (fromShutdown false) or the program's end: the port is closed and
  // the link goes offline.
  void Disconnect(bool fromShutdown);
  void StartInitialisation();
  void ResetInterface();
  void SetOnline(bool on);
  // Status Connecting: a connection is under way.
  void StatusConnecting();
  // The reset is possible (the debug start makes it so without a port).
  void SetResetAvailable(bool available);
  // Returns whether the connection sequence consumed the answer.
  bool HandleInitAnswer(const std::string& line, Token token);
  void HandleAcknowledge(const std::string& line);
  void ReportUnexpected(LinkStep step, const std::string& line);
  // An answer some activity could not use: not counted as out of context, traced with why (an
  // empty why when the received line says it all, as "NO DATA" does).
  void ReportUnusable(const std::string& line, std::string_view why);
  // An answer was used (the sequence moved on, an activity took its value): the faults before it
  // were not in a row.
  void AnswerUsed();
  void OnAnswerTimeout();
  void OnFirstRequestDue();
  // Starts toTimer for the command just sent: online the wait learnt from the adapter's answers,
  // longer for the reset and echo-off, longest for the first request (protocol search).
  void ExpectAnswer();
  // The adapter's answer times while online since the last start, and the wait they give.
  const AnswerTimeEstimate& AnswerTimes() const { return answerTimes_; }
  // "Temps de réponse médian 27 ms, attente 117 ms" (the median "inconnu" before any answer).
  std::string AnswerTimesText() const;
  void StopAnswerTimeout();
  // The wait for the answer to the request just sent, while online (ms).
  int OnlineWaitMs() const;
  // A request is out and its answer awaited (toTimer runs).
  bool AnswerPending() const { return answerTimeout_.Enabled(); }
  // Stops the two start-up delays (a session that ends stops the sequence where it is).
  void StopStartDelays();
  // Something was transmitted that the interface will answer, and no response has come since:
  // closing the port now would leave that answer on the line for the next session.
  bool RequestInFlight() const { return requestInFlight_; }
  // A response is complete: from the prompt, the mOByDic rules, or the debug button with its text.
  void CompleteResponse(std::optional<std::string> debugText = std::nullopt);

  // The activity to retry when an online answer is lost (engine-speed view, capture, diagnostics),
  // also called when the link comes back online after a restart, so polling resumes by itself.
  void SetRetryHandler(std::function<void()> retry) { retry_ = std::move(retry); }

  // PortEvents: the active port's notifications.
  void PortOpened() override { StartInitialisation(); }
  void PortClosed() override;
  void PortError(std::string_view what) override;
  void BytesReceived(std::string_view bytes) override {
    BytesReceivedAt(bytes, services_.clock.MonotonicSeconds());
  }
  void BytesReceivedAt(std::string_view bytes, double arrival) override;
  // While an answer is handled: when its last bytes arrived (monotonic seconds). None outside.
  std::optional<double> AnswerArrival() const { return answerArrival_; }
  void EventCharReceived() override { CompleteResponse(); }

  ResponseFramer& Framer() { return framer_; }
  const FramingFlags& Flags() const { return flags_; }
  const std::string& LastCommand() const { return lastCommand_; }
  const std::string& PendingCommand() const { return pendingCommand_; }
  bool AwaitingAck() const { return awaitingAck_; }
  int TimeoutCount() const { return timeoutCount_; }
  int UnexpectedCount() const { return unexpectedCount_; }
  bool DryRun() const { return dryRun_; }
  // The debug start: the sequence as if a port were open and the reset sent, nothing transmitted
  // from now on; the reset becomes available.
  void StartDryRun();
  void SetDryRun(bool dryRun) { dryRun_ = dryRun; }
  // The two 2000 ms start-up delays; end-to-end tests shorten them.
  void SetStartDelayMs(int ms);
  SerialPort& ActivePort() const;
  DialogueLog& Log() const { return log_; }
  form::Services& Services() const { return services_; }
  // toTimer, tReset and tInitrpm of old: the answer timeout and the two start-up delays.
  const form::RepeatingTimer& AnswerTimeout() const { return answerTimeout_; }
  const form::RepeatingTimer& ResetDelay() const { return resetDelay_; }
  const form::RepeatingTimer& FirstRequestDelay() const { return firstRequestDelay_; }
  SharedState& State() const { return state_; }

 private:
  void Transmit(std::string_view bytes);
  void HandleClassified(const std::string& raw);
  // The classified answer to the listeners, then to the answer handling.
  void Deliver(const std::string& line, Token token);
  // Takes the echo of the last command off the front of an ELM line that nothing recognises, and
  // says once per start that the adapter echoes; returns whether there was one.
  bool StripEcho(Classification& result);
  // Starts the sequence again after a fault, with its reason in the state trace.
  void Restart(std::string_view why);
  // The answer expected now is the reset's: anything else is left aside.
  bool WaitingForReset() const;
  // Starts toTimer for what is left of the current wait (an ignored answer does not extend it).
  void KeepWaiting();
  void SendReset();
  void SendProtocolRequest();
  // The first engine-speed request of the sequence.
  void SendFirstRequest();
  // The answer just completed answered the request in flight while online: its time is learnt.
  void LearnAnswerTime(bool awaited);
  // The end of the sequence: online, and the activities that were polling go on.
  void GoOnline();
  // The steps of the adapter tuning (link states 4 to 6), between the first answer and online.
  bool TuningApplies() const;
  void BeginTuning();
  void SendTuningStep();
  void HandleTuningAnswer(const std::string& line, Token token);
  void FinishTuning();
  // The chip answered "?" to a request with the count: none from now on, and the request again.
  void DropResponseCount();
  void SetStep(LinkStep step);
  void SetStatus(LinkStatus status);
  // The request as the chip receives it.
  std::string OnWire(std::string_view text, bool asTyped) const;
  template <typename F>
  void Notify(F&& call);

  SharedState& state_;
  DialogueLog& log_;
  form::Services& services_;
  std::function<LinkSettings()> settings_;
  form::RepeatingTimer answerTimeout_;
  form::RepeatingTimer resetDelay_;
  form::RepeatingTimer firstRequestDelay_;
  LinkStatus status_ = LinkStatus::Offline;
  SerialPort& componentPort_;
  SerialPort& alternativePort_;
  AnswerSink* answers_ = nullptr;
  ListenerList<LinkListener> listeners_;
  std::function<void()> retry_;

  FramingFlags flags_;
  ResponseFramer framer_;
  int timeoutCount_ = 0;
  int unexpectedCount_ = 0;
  std::string lastCommand_;
  std::string pendingCommand_;
  bool awaitingAck_ = false;
  bool dryRun_ = false;
  int startDelayMs_ = kStartDelayMs;
  double lastArrival_ = 0;
  std::optional<double> answerArrival_;
  // The reset went out in this start (its answer may be told from stale ones).
  bool resetSent_ = false;
  bool requestInFlight_ = false;
  // The state trace said that the adapter echoes, in this start.
  bool echoReported_ = false;
  // When the answer awaited is due (date-time), for waits that ignored answers do not extend.
  DateTime answerDue_ = 0;
  // When the wait for the current answer began (date-time).
  DateTime answerAsked_ = 0;

  InterfaceKind kind_ = InterfaceKind::Elm327;
  // The response being handled, as it came (the tuning counts its answer lines).
  std::string currentRaw_;
  bool tuning_ = false;
  // What this start learnt of the adapter; decided again at every start.
  std::optional<ElmIdentity> identity_;
  std::optional<char> protocol_;
  bool singleAnswer_ = false;
  int adaptiveTiming_ = 0;
  bool responseCount_ = false;
  // The last transmission carried the count, and the request as the activity gave it.
  bool countSent_ = false;
  std::string lastRequest_;

  // The line's speed of this connection (0 over TCP), for the floor of the learnt wait.
  int baudRate_ = 0;
  AnswerTimeEstimate answerTimes_;
  // The last answer time of each request asked while online (seconds). An unsupported PID is
  // answered "NO DATA" only when the chip's own timeout ran out, far slower than the usual answer:
  // a request is never cut short before it was seen once, nor under its own pace.
  std::map<std::string, double, std::less<>> requestAnswerTimes_;
  // When the last request's last byte was written (monotonic seconds).
  double requestWritten_ = 0;
  // The wait for the current answer ran out once, and the port was given one more turn.
  bool lineHeard_ = false;
  // The wait last shown in the data trace (0: none yet in this start).
  int tracedWaitMs_ = 0;
  // The adapter answered since the port opened: a restart needs no start-up delays, the chip
  // is there and says when it is ready by its prompt.
  bool adapterAnswered_ = false;
  // This start began with the reset at once (the chip had answered): no start-up delays.
  bool restartedFast_ = false;
  // The adaptive timing the chip accepted in this connection (it keeps accepting it after a
  // reset); none before it was asked.
  std::optional<int> acceptedTiming_;
};

template <typename F>
void LinkEngine::Notify(F&& call) {
  listeners_.Notify(std::forward<F>(call));
}

}  // namespace kelvra::link
