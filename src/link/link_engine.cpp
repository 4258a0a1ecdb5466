#include "link/link_engine.h"

#include <algorithm>
#include <cmath>

#include "common/errors.h"
#include "link/tcp_address.h"

namespace kelvra::link {

namespace {

constexpr std::string_view kMobydicPrompt =
    "Veuillez connecter l'interface, contact mis, et attendre que la LED \"connection\" "
    "s'allume, puis cliquer sur OK.";

}  // namespace

LinkEngine::LinkEngine(SharedState& state, DialogueLog& log, form::Services& services,
                       SerialPort& componentPort, SerialPort& alternativePort)
    : state_(state),
      log_(log),
      services_(services),
      answerTimeout_(services, kInitAnswerTimeoutMs),
      resetDelay_(services, kStartDelayMs),
      firstRequestDelay_(services, kStartDelayMs),
      componentPort_(componentPort),
      alternativePort_(alternativePort),
      framer_(state.elmMode, flags_, [this] { CompleteResponse(); }) {
  answerTimeout_.onTimer = [this] { OnAnswerTimeout(); };
  resetDelay_.onTimer = [this] { ResetInterface(); };
  firstRequestDelay_.onTimer = [this] { OnFirstRequestDue(); };
  componentPort_.SetEvents(this);
}

LinkEngine::~LinkEngine() {
  componentPort_.SetEvents(nullptr);
  alternativePort_.SetEvents(nullptr);
}

SerialPort& LinkEngine::ActivePort() const {
  return Settings().alternativePort ? alternativePort_ : componentPort_;
}

void LinkEngine::AddListener(LinkListener* listener) {
  listeners_.Add(listener);
}

void LinkEngine::RemoveListener(LinkListener* listener) {
  listeners_.Remove(listener);
}

void LinkEngine::Transmit(std::string_view bytes) {
  SerialPort& port = ActivePort();
  if (port.IsOpen())
    requestInFlight_ = true;
  port.Write(bytes);
  requestWritten_ = services_.clock.MonotonicSeconds();
}

void LinkEngine::SendCommand(std::string_view text, bool asTyped) {
  if (!text.empty() && text.front() == 'L') {
    log_.Sent(text);
    return;  // a note for the trace only
  }
  if (text.empty()) {
    log_.Sent(text);
    log_.State("Commande vide : rien n'est transmis.");
    return;
  }
  if (state_.elmMode) {
    const std::string wire = OnWire(text, asTyped);
    log_.Sent(wire);
    lastRequest_ = std::string(text);
    countSent_ = wire.size() != text.size();
    // The chip repeats its previous command on an empty line, with its count.
    if (wire != lastCommand_) {
      lastCommand_ = wire;
      if (!dryRun_)
        Transmit(wire);
    } else if (!dryRun_) {
      Transmit("\r");
    }
    return;
  }
  log_.Sent(text);
  framer_.Clear();
  pendingCommand_ = std::string(text.substr(0, text.size() - 1));
  awaitingAck_ = true;
  flags_.expectAck = true;
  if (!dryRun_)
    Transmit(std::string(1, '\x02'));
}

void LinkEngine::Connect(InterfaceKind kind, bool fastRate, const std::string& portName,
                         bool useAlternativePort) {
  // Connecting again (another interface, speed or port) starts from a closed port, so that every
  // setting of the new choice applies: the port's event character follows the interface family.
  if (componentPort_.IsOpen())
    componentPort_.Close();
  if (alternativePort_.IsOpen())
    alternativePort_.Close();
  framer_.Clear();
  kind_ = kind;
  state_.elmMode = kind != InterfaceKind::Mobydic;
  // A new connection may reach another adapter: nothing learnt of the last one holds.
  baudRate_ = IsTcpPortName(portName) ? 0 : (fastRate ? 38400 : 9600);
  answerTimes_.Restart(baudRate_);
  requestAnswerTimes_.clear();
  adapterAnswered_ = false;
  acceptedTiming_.reset();
  SerialPort& port = useAlternativePort ? alternativePort_ : componentPort_;
  if (useAlternativePort) {
    componentPort_.SetEvents(nullptr);
    alternativePort_.SetEvents(this);
  } else {
    alternativePort_.SetEvents(nullptr);
    componentPort_.SetEvents(this);
  }
  PortSettings settings;
  settings.name = portName;
  settings.baudRate = Settings().baudRate > 0 ? Settings().baudRate : (fastRate ? 38400 : 9600);
  settings.eventCharEnabled = state_.elmMode;

  if (!state_.elmMode && !Settings().skipConnectionPrompt) {
    services_.dialogs.ShowMessage(std::string(kMobydicPrompt));
  }
  StatusConnecting();
  state_.initialising = true;
  SetStep(LinkStep::NotStarted);

  if (useAlternativePort) {
    SetResetAvailable(true);
    port.Open(settings);
    return;
  }
  port.Open(settings);
  SetResetAvailable(port.IsOpen());
}

void LinkEngine::Disconnect(bool fromShutdown) {
  (void)fromShutdown;
  // Whichever port is in use, a closed port means the link is offline: nothing answers any more.
  if (componentPort_.IsOpen())
    componentPort_.Close();
  if (alternativePort_.IsOpen())
    alternativePort_.Close();
  SetResetAvailable(false);
  SetOnline(false);
}

void LinkEngine::StatusConnecting() {
  SetStatus(LinkStatus::Connecting);
}

void LinkEngine::SetStatus(LinkStatus status) {
  status_ = status;
  Notify([&](LinkListener& listener) { listener.LinkStatusChanged(status); });
}

void LinkEngine::SetResetAvailable(bool available) {
  Notify([&](LinkListener& listener) { listener.LinkResetAvailable(available); });
}

void LinkEngine::SetStep(LinkStep step) {
  const bool changed = state_.linkStep != step;
  state_.linkStep = step;
  if (changed)
    Notify([&](LinkListener& listener) { listener.LinkStepChanged(step); });
}

void LinkEngine::StartDryRun() {
  SetDryRun(true);
  state_.initialising = true;
  SetStep(LinkStep::AwaitingReset);
  StatusConnecting();
  SetResetAvailable(true);
}

void LinkEngine::StopStartDelays() {
  resetDelay_.SetEnabled(false);
  firstRequestDelay_.SetEnabled(false);
}

void LinkEngine::SetStartDelayMs(int ms) {
  startDelayMs_ = ms;
  resetDelay_.SetInterval(ms);
  firstRequestDelay_.SetInterval(ms);
}

void LinkEngine::SetOnline(bool on) {
  state_.online = on;
  state_.initialising = !on;
  if (!on) {
    StopAnswerTimeout();
    state_.diagDisplayOn = false;
  }
  SetStatus(on ? LinkStatus::Online : LinkStatus::Offline);
}

void LinkEngine::ExpectAnswer() {
  form::RepeatingTimer& timer = answerTimeout_;
  const bool chipCommand = state_.initialising && state_.elmMode &&
                           state_.linkStep >= LinkStep::AwaitingReset &&
                           state_.linkStep <= LinkStep::AwaitingTiming;
  const int interval = state_.online && !state_.initialising ? OnlineWaitMs()
                       : chipCommand                         ? kCommandAnswerTimeoutMs
                                                             : kInitAnswerTimeoutMs;
  timer.SetEnabled(false);
  timer.SetInterval(interval);
  timer.SetEnabled(true);
  lineHeard_ = false;
  answerAsked_ = services_.clock.Now();
  answerDue_ = answerAsked_ + interval / kMillisecondsPerDay;
}

void LinkEngine::BytesReceivedAt(std::string_view bytes, double arrival) {
  lastArrival_ = arrival;
  framer_.Append(bytes);
  // The first answer has begun: the chip searches the vehicle's protocol, which takes its time.
  if (state_.initialising && state_.elmMode && state_.linkStep == LinkStep::AwaitingFirstAnswer &&
      answerTimeout_.Enabled() && !firstRequestDelay_.Enabled()) {
    const DateTime searchEnd = answerAsked_ + kInitAnswerTimeoutMs / kMillisecondsPerDay;
    if (searchEnd > answerDue_) {
      answerDue_ = searchEnd;
      KeepWaiting();
    }
  }
}

void LinkEngine::LearnAnswerTime(bool awaited) {
  // Only an answer to a request of the polling, awaited when it came: the sequence's answers
  // (a reset, a protocol search) say nothing of the polling's pace, and an answer after a timeout
  // may answer the request before.
  if (!awaited || !state_.online || state_.initialising || dryRun_)
    return;
  const double seconds = lastArrival_ - requestWritten_;
  answerTimes_.Add(seconds);
  if (state_.elmMode) {
    // Bounded: a rotation asks a few dozen lines; a user typing commands may ask many.
    if (requestAnswerTimes_.size() >= kRequestsRemembered &&
        !requestAnswerTimes_.contains(lastRequest_))
      requestAnswerTimes_.clear();
    requestAnswerTimes_[lastRequest_] = seconds;
  }
  if (!answerTimes_.Learnt())
    return;
  // Shown when first learnt and when the wait changed by a quarter, not at every answer.
  const int wait = answerTimes_.WaitMs();
  if (tracedWaitMs_ == 0 || wait * 4 < tracedWaitMs_ * 3 || wait * 4 > tracedWaitMs_ * 5) {
    tracedWaitMs_ = wait;
    log_.Note(AnswerTimesText());
  }
}

int LinkEngine::OnlineWaitMs() const {
  const int learnt = answerTimes_.WaitMs();
  if (!state_.elmMode || !answerTimes_.Learnt())
    return learnt;
  const auto known = requestAnswerTimes_.find(lastRequest_);
  if (known == requestAnswerTimes_.end())
    return AnswerTimeEstimate::kCeilingMs;
  const int own = static_cast<int>(std::lround(kOwnTimeFactor * known->second * 1000));
  return std::min(AnswerTimeEstimate::kCeilingMs, std::max(learnt, own));
}

std::string LinkEngine::AnswerTimesText() const {
  const auto median = answerTimes_.MedianMs();
  return "Temps de réponse médian " +
         (median ? std::to_string(static_cast<int>(std::lround(*median))) + " ms"
                 : std::string("inconnu")) +
         ", attente " + std::to_string(answerTimes_.WaitMs()) + " ms";
}

void LinkEngine::KeepWaiting() {
  const double remaining = (answerDue_ - services_.clock.Now()) * kMillisecondsPerDay;
  form::RepeatingTimer& timer = answerTimeout_;
  timer.SetEnabled(false);
  timer.SetInterval(std::max(1, static_cast<int>(std::ceil(remaining))));
  timer.SetEnabled(true);
}

void LinkEngine::StopAnswerTimeout() {
  answerTimeout_.SetEnabled(false);
}

void LinkEngine::PortClosed() {
  log_.State("Fermeture du port...");
  // Nothing answers a closed port: the sequence stops and the link is offline.
  StopStartDelays();
  SetResetAvailable(false);
  requestInFlight_ = false;
  // The port opened again may lead to another adapter.
  adapterAnswered_ = false;
  SetOnline(false);
  Notify([](LinkListener& listener) { listener.LinkPortClosed(); });
}

void LinkEngine::PortError(std::string_view what) {
  log_.State("Erreur sur le port.");
  if (!what.empty())
    log_.State(what);
  Notify([&](LinkListener& listener) { listener.LinkPortError(what); });
}

}  // namespace kelvra::link
