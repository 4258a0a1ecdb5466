#include "link/link_engine.h"

#include <algorithm>
#include <cmath>

#include "common/errors.h"
#include "form/page_controls.h"

namespace kelvra::link {

namespace {

constexpr std::string_view kMobydicPrompt =
    "Veuillez connecter l'interface, contact mis, et attendre que la LED \"connection\" "
    "s'allume, puis cliquer sur OK.";

}  // namespace

LinkEngine::LinkEngine(SharedState& state, DialogueLog& log, LinkControls controls,
                       form::Services& services, SerialPort& componentPort,
                       SerialPort& alternativePort)
    : state_(state),
      log_(log),
      controls_(std::move(controls)),
      services_(services),
      componentPort_(componentPort),
      alternativePort_(alternativePort),
      framer_(state.elmMode, flags_, [this] { CompleteResponse(); }) {
  controls_.answerTimeout.SetInterval(kInitAnswerTimeoutMs);
  controls_.answerTimeout.onTimer = [this](form::Control&) { OnAnswerTimeout(); };
  controls_.resetDelay.SetInterval(kStartDelayMs);
  controls_.resetDelay.onTimer = [this](form::Control&) { ResetInterface(); };
  controls_.firstRequestDelay.SetInterval(kStartDelayMs);
  controls_.firstRequestDelay.onTimer = [this](form::Control&) { OnFirstRequestDue(); };
  componentPort_.SetEvents(this);
}

LinkEngine::~LinkEngine() {
  componentPort_.SetEvents(nullptr);
  alternativePort_.SetEvents(nullptr);
}

SerialPort& LinkEngine::ActivePort() const {
  return controls_.alternativePort.Checked() ? alternativePort_ : componentPort_;
}

void LinkEngine::AddListener(LinkListener* listener) {
  listeners_.push_back(listener);
}

void LinkEngine::RemoveListener(LinkListener* listener) {
  std::erase(listeners_, listener);
}

void LinkEngine::Transmit(std::string_view bytes) {
  SerialPort& port = ActivePort();
  if (port.IsOpen())
    requestInFlight_ = true;
  port.Write(bytes);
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
  settings.baudRate = fastRate ? 38400 : 9600;
  settings.eventCharEnabled = state_.elmMode;

  if (!state_.elmMode && !controls_.debugAuto.Checked()) {
    services_.dialogs.ShowMessage(std::string(kMobydicPrompt));
  }
  StatusConnecting();
  state_.initialising = true;
  state_.linkState = 0;

  if (useAlternativePort) {
    controls_.resetButton.SetEnabled(true);
    port.Open(settings);
    return;
  }
  port.Open(settings);
  controls_.resetButton.SetEnabled(port.IsOpen());
}

void LinkEngine::Disconnect(bool fromShutdown) {
  (void)fromShutdown;
  // Whichever port is in use, a closed port means the link is offline: nothing answers any more.
  if (componentPort_.IsOpen())
    componentPort_.Close();
  if (alternativePort_.IsOpen())
    alternativePort_.Close();
  controls_.resetButton.SetEnabled(false);
  SetOnline(false);
}

void LinkEngine::StatusConnecting() {
  controls_.statusBar.SetPanelText(1, "Connexion OBD");
}

void LinkEngine::SetStartDelayMs(int ms) {
  startDelayMs_ = ms;
  controls_.resetDelay.SetInterval(ms);
  controls_.firstRequestDelay.SetInterval(ms);
}

void LinkEngine::SetOnline(bool on) {
  state_.online = on;
  state_.initialising = !on;
  if (on) {
    controls_.statusBar.SetPanelText(1, "OBD Online");
  } else {
    StopAnswerTimeout();
    controls_.statusBar.SetPanelText(1, "OBD Offline");
    state_.diagDisplayOn = false;
  }
  for (form::Control* control : controls_.onlineOnly)
    control->SetEnabled(on);
  controls_.diagnosticsTab.SetTabVisible(on);
}

void LinkEngine::ExpectAnswer() {
  form::Timer& timer = controls_.answerTimeout;
  const bool chipCommand =
      state_.initialising && state_.elmMode && state_.linkState >= 1 && state_.linkState <= 6;
  const int interval = state_.online && !state_.initialising ? kOnlineAnswerTimeoutMs
                       : chipCommand                         ? kCommandAnswerTimeoutMs
                                                             : kInitAnswerTimeoutMs;
  timer.SetEnabled(false);
  timer.SetInterval(interval);
  timer.SetEnabled(true);
  answerAsked_ = services_.clock.Now();
  answerDue_ = answerAsked_ + interval / kMillisecondsPerDay;
}

void LinkEngine::BytesReceivedAt(std::string_view bytes, double arrival) {
  lastArrival_ = arrival;
  framer_.Append(bytes);
  // The first answer has begun: the chip searches the vehicle's protocol, which takes its time.
  if (state_.initialising && state_.elmMode && state_.linkState == 3 &&
      controls_.answerTimeout.Enabled() && !controls_.firstRequestDelay.Enabled()) {
    const DateTime searchEnd = answerAsked_ + kInitAnswerTimeoutMs / kMillisecondsPerDay;
    if (searchEnd > answerDue_) {
      answerDue_ = searchEnd;
      KeepWaiting();
    }
  }
}

void LinkEngine::KeepWaiting() {
  const double remaining = (answerDue_ - services_.clock.Now()) * kMillisecondsPerDay;
  form::Timer& timer = controls_.answerTimeout;
  timer.SetEnabled(false);
  timer.SetInterval(std::max(1, static_cast<int>(std::ceil(remaining))));
  timer.SetEnabled(true);
}

void LinkEngine::StopAnswerTimeout() {
  controls_.answerTimeout.SetEnabled(false);
}

void LinkEngine::PortClosed() {
  log_.State("Fermeture du port...");
  // Nothing answers a closed port: the sequence stops and the link is offline.
  controls_.resetDelay.SetEnabled(false);
  controls_.firstRequestDelay.SetEnabled(false);
  controls_.resetButton.SetEnabled(false);
  requestInFlight_ = false;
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
