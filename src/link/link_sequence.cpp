#include "common/hex.h"
#include "common/windows1252.h"
#include "link/link_engine.h"
#include "link/obd_requests.h"

namespace kelvra::link {

namespace {

// The chip's report of its search for the vehicle's protocol before the first answer after a
// reset ("SEARCHING...", "BUS INIT: ...OK"), as classified; the answer follows it.
std::string_view AfterSearchReport(std::string_view line) {
  for (std::string_view report : {std::string_view("searchin"), std::string_view("businitok")}) {
    if (line.starts_with(report))
      return line.substr(report.size());
  }
  return line;
}

}  // namespace

void LinkEngine::StartInitialisation() {
  const bool wasOnline = state_.online;
  // A clean new start: whatever waits on the line or in the framing answers an earlier request.
  framer_.Clear();
  ActivePort().DiscardInput();
  log_.State("\r\nOuverture du port " + Settings().portName);
  // The live diagnostics stay switched on across a restart: they resume once the link is back.
  const bool diagnostics = state_.diagDisplayOn;
  SetOnline(false);
  state_.diagDisplayOn = diagnostics;
  SetStep(LinkStep::AwaitingReset);
  resetSent_ = false;
  requestInFlight_ = false;
  echoReported_ = false;
  // The chip's state is unknown after a restart: no command relies on its repeat of the last one.
  lastCommand_.clear();
  pendingCommand_.clear();
  awaitingAck_ = false;
  flags_.expectAck = false;
  flags_.expectData = false;
  timeoutCount_ = 0;
  unexpectedCount_ = 0;
  // Another adapter may answer now (or the same after a power cut): asked again.
  identity_.reset();
  protocol_.reset();
  singleAnswer_ = false;
  adaptiveTiming_ = 0;
  responseCount_ = false;
  countSent_ = false;
  // The adapter's pace is learnt again: another protocol, or the same chip after a power cut.
  answerTimes_.Restart(baudRate_);
  requestAnswerTimes_.clear();
  tracedWaitMs_ = 0;
  firstRequestDelay_.SetEnabled(false);
  Notify([&](LinkListener& listener) { listener.LinkRestarting(wasOnline); });
  restartedFast_ = state_.elmMode && adapterAnswered_;
  if (restartedFast_) {
    // The chip answered on this port: it takes the reset now, and its answer says when it is
    // ready again. The start-up delay is for a port just opened.
    resetDelay_.SetEnabled(false);
    ResetInterface();
  } else if (state_.elmMode) {
    resetDelay_.SetEnabled(false);
    resetDelay_.SetInterval(startDelayMs_);
    resetDelay_.SetEnabled(true);
  } else {
    log_.State("Recherche du protocole mOByDic utilisé");
    ResetInterface();
  }
}

void LinkEngine::Restart(std::string_view why) {
  log_.State(why);
  StartInitialisation();
}

void LinkEngine::ResetInterface() {
  resetDelay_.SetEnabled(false);
  if (state_.elmMode) {
    log_.State("Réinitialisation de l'interface");
    SendReset();
    return;
  }
  SendProtocolRequest();
}

void LinkEngine::SendReset() {
  // In full every time, never as the repeat of a previous line.
  lastCommand_.clear();
  SendCommand("atz\r");
  resetSent_ = true;
  // A chip that never answers its reset (silent, or at another line speed) must not leave the
  // sequence waiting for ever: the timeout traces it and asks again.
  ExpectAnswer();
}

void LinkEngine::SendProtocolRequest() {
  flags_.expectAck = true;
  SetStep(LinkStep::AwaitingFirstAnswer);
  resetSent_ = true;
  // The protocol request goes out whatever the dry run says, and is not traced. A lost reply is
  // asked again when the answer timeout comes.
  Transmit(std::string(1, '\x05'));
  ExpectAnswer();
}

void LinkEngine::OnFirstRequestDue() {
  firstRequestDelay_.SetEnabled(false);
  SendFirstRequest();
}

void LinkEngine::SendFirstRequest() {
  SendCommand(RequestLine(ObdPid::EngineSpeed));
  ExpectAnswer();
}

bool LinkEngine::WaitingForReset() const {
  return state_.initialising && state_.elmMode && state_.linkStep == LinkStep::AwaitingReset;
}

bool LinkEngine::HandleInitAnswer(const std::string& line, Token token) {
  if (WaitingForReset()) {
    // Only the chip's identification answers the reset; anything else is a late answer to an
    // earlier request, or noise, and must neither move the sequence on nor start it again.
    const bool identification = token == Token::Atz || line.find("elm32") != std::string::npos;
    if (!(resetSent_ || dryRun_) || !identification) {
      log_.Note("Réponse ignorée pendant la réinitialisation : " + Cp1252ToUtf8(line));
      if (resetSent_)
        KeepWaiting();
      return true;
    }
  }
  if (token == Token::BusOk)
    log_.State("Initialisation bus OK.");
  if (token == Token::Atz) {
    // The chip that answered, as it names itself.
    const auto identity = ParseElmIdentity(line);
    log_.State("Interface " + (identity ? identity->Text() : std::string("ELM")) + " détectée.");
  }
  switch (state_.linkStep) {
    case LinkStep::AwaitingReset:
      identity_ = ParseElmIdentity(line);
      adapterAnswered_ = !dryRun_;
      SetStep(LinkStep::AwaitingEchoOff);
      AnswerUsed();
      SendCommand("ate0\r");
      ExpectAnswer();
      return true;
    case LinkStep::AwaitingEchoOff:
      if (token == Token::Ate0) {
        SetStep(LinkStep::AwaitingFirstAnswer);
        AnswerUsed();
        firstRequestDelay_.SetEnabled(false);
        if (restartedFast_) {
          // The chip answered this start's reset and echo-off at its own pace: it is ready.
          SendFirstRequest();
        } else {
          firstRequestDelay_.SetEnabled(true);
        }
      } else {
        ReportUnexpected(LinkStep::AwaitingEchoOff, line);
      }
      return true;
    case LinkStep::AwaitingFirstAnswer: {
      // The engine speed, alone or after the chip's report of its protocol search: the first
      // answer after a reset is read as it comes, never asked again.
      const bool engineSpeed = IsAnswerTo(AfterSearchReport(line), ObdPid::EngineSpeed);
      const bool established = engineSpeed || (!line.empty() && line[0] == '6') ||
                               (!line.empty() && static_cast<unsigned char>(line[0]) == 0x05);
      if (established) {
        AnswerUsed();
        singleAnswer_ = engineSpeed && AnswerLineCount(currentRaw_) == 1;
        if (TuningApplies())
          BeginTuning();
        else
          GoOnline();
      } else if (token == Token::NoData) {
        constexpr std::string_view kFatal = "Erreur fatale : PID non supporté par le calculateur";
        log_.State(kFatal);
        Notify([&](LinkListener& listener) { listener.LinkStopped(kFatal); });
      } else if (state_.elmMode && firstRequestDelay_.Enabled()) {
        // Before the first request has gone out, nothing is asked yet: a late answer.
        log_.Note("Réponse ignorée pendant la réinitialisation : " + Cp1252ToUtf8(line));
      } else {
        ReportUnexpected(LinkStep::AwaitingFirstAnswer, line);
      }
      return true;
    }
    case LinkStep::AwaitingVersion:
    case LinkStep::AwaitingProtocol:
    case LinkStep::AwaitingTiming:
      HandleTuningAnswer(line, token);
      return true;
    default:
      return false;
  }
}

void LinkEngine::GoOnline() {
  state_.initialising = false;
  log_.State("Connexion OBD établie.");
  SetOnline(true);
  Notify([](LinkListener& listener) { listener.LinkOnline(); });
  // Back after a restart: the activities that were polling go on by themselves.
  if (state_.online && retry_)
    retry_();
}

void LinkEngine::HandleAcknowledge(const std::string& line) {
  flags_.expectData = false;
  if (line.empty() || static_cast<unsigned char>(line[0]) != 0x06 || !awaitingAck_)
    return;
  flags_.expectAck = false;
  flags_.expectData = true;
  awaitingAck_ = false;
  const auto first = pendingCommand_.size() >= 2
                         ? ParseHexDigits(std::string_view(pendingCommand_).substr(0, 2))
                         : std::nullopt;
  const auto second = pendingCommand_.size() >= 4
                          ? ParseHexDigits(std::string_view(pendingCommand_).substr(2, 2))
                          : std::nullopt;
  if (!first || !second) {
    log_.State("Commande non transmissible à l'interface mOByDic : " + pendingCommand_);
    return;
  }
  // The two command bytes go out even in a dry run, and are not traced. The data frame that
  // answers them is awaited like any answer: a lost one is asked again.
  Transmit(std::string(1, static_cast<char>(*first)));
  Transmit(std::string(1, static_cast<char>(*second)));
  ExpectAnswer();
}

void LinkEngine::ReportUnexpected(LinkStep step, const std::string& line) {
  log_.Note("Réponse non attendue : " + Cp1252ToUtf8(line));
  const int seen = unexpectedCount_++;
  if (seen > kUnexpectedLimit) {
    Restart("Trop de réponses hors contexte, réinitialisation");
    return;  // the new start sends its own commands
  }
  // The step's command again, with the answer timeout, so that a lost answer to it is retried
  // rather than leaving the sequence waiting for ever.
  if (state_.initialising && step == LinkStep::AwaitingEchoOff) {
    SendCommand("ate0\r");
    ExpectAnswer();
  }
  if (state_.initialising && step == LinkStep::AwaitingFirstAnswer) {
    if (state_.elmMode) {
      SendCommand(RequestLine(ObdPid::EngineSpeed));
      ExpectAnswer();
    } else {
      SendProtocolRequest();
    }
  }
}

void LinkEngine::ReportUnusable(const std::string& line, std::string_view why) {
  if (!why.empty())
    log_.Note(std::string(why) + " : " + Cp1252ToUtf8(line));
  Notify([&](LinkListener& listener) { listener.LinkUnusableAnswer(line); });
}

void LinkEngine::AnswerUsed() {
  timeoutCount_ = 0;
  unexpectedCount_ = 0;
}

void LinkEngine::OnAnswerTimeout() {
  // Each path below that asks again starts the wait again; otherwise nothing is awaited any more.
  const bool online = state_.online && !state_.initialising;
  if (online && !lineHeard_ && answerTimes_.Learnt()) {
    // A short wait is at the mercy of the program's own hiccups: when it was busy, the answer
    // may be there unread while the wait ran out. One more turn of the events lets the port
    // speak first.
    lineHeard_ = true;
    answerTimeout_.SetEnabled(false);
    answerTimeout_.SetInterval(1);
    answerTimeout_.SetEnabled(true);
    return;
  }
  // An answer whose first bytes came is not lost: it gets the longest online wait to end.
  if (online && !framer_.Buffer().empty()) {
    const DateTime longest = answerAsked_ + kOnlineAnswerTimeoutMs / kMillisecondsPerDay;
    if (longest > services_.clock.Now() && answerDue_ < longest) {
      answerDue_ = longest;
      KeepWaiting();
      return;
    }
  }
  StopAnswerTimeout();
  log_.State("Timeout.");
  Notify([](LinkListener& listener) { listener.LinkAnswerTimedOut(); });
  const int seen = timeoutCount_++;
  if (seen > kTimeoutLimit) {
    Restart("Trop de timeouts, réinitialisation");
    return;
  }
  if (!state_.initialising) {
    // A lost answer must not freeze the polling: the activity that asked sends again.
    if (state_.online && retry_)
      retry_();
    return;
  }
  switch (state_.linkStep) {
    case LinkStep::AwaitingReset:
      if (state_.elmMode && resetSent_)
        SendReset();
      break;
    case LinkStep::AwaitingEchoOff:
      SendCommand("ate0\r");
      ExpectAnswer();
      break;
    case LinkStep::AwaitingFirstAnswer:
      if (!state_.elmMode) {
        SendProtocolRequest();
      } else if (!firstRequestDelay_.Enabled()) {
        SendCommand(RequestLine(ObdPid::EngineSpeed));
        ExpectAnswer();
      }
      break;
    case LinkStep::AwaitingVersion:
    case LinkStep::AwaitingProtocol:
    case LinkStep::AwaitingTiming:
      SendTuningStep();
      break;
    default:
      break;
  }
}

}  // namespace kelvra::link
