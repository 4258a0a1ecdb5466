// The adapter tuning: between the first answer of the connection sequence and online, an ELM327
// is asked what it is and which protocol it found, adaptive timing is set, and the requests get
// the number of expected answers when the chip takes it and one computer answers. A real chip
// listens for further computers until its timeout runs out (200 ms by default) after each answer;
// with the count it stops at the answer.
#include <algorithm>

#include "common/windows1252.h"
#include "link/link_engine.h"

namespace kelvra::link {

namespace {

// A mode 01 request ("01" and two hex digits, then CR): the only requests the activities poll.
bool CountableRequest(std::string_view text) {
  if (text.size() != 5 || text[4] != '\r' || text.substr(0, 2) != "01")
    return false;
  for (char c : text.substr(2, 2)) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex)
      return false;
  }
  return true;
}

}  // namespace

void LinkEngine::SetAdapterTuning(bool on) {
  tuning_ = on;
  // Off at once for the requests; the sequence of the next start follows the setting.
  if (!on)
    responseCount_ = false;
}

std::string LinkEngine::OnWire(std::string_view text, bool asTyped) const {
  if (!responseCount_ || asTyped || !CountableRequest(text))
    return std::string(text);
  // One computer answers: the chip returns as soon as its answer came.
  return std::string(text.substr(0, 4)) + "1\r";
}

bool LinkEngine::TuningApplies() const {
  // An ELM323 and the binary interface keep the sequence of before, as does a chip that said it
  // is no ELM327.
  return tuning_ && state_.elmMode && !dryRun_ && kind_ == InterfaceKind::Elm327 &&
         (!identity_ || identity_->elm327);
}

void LinkEngine::BeginTuning() {
  // The identification of the reset usually says the version; otherwise ATI does.
  SetStep(identity_ && identity_->versionKnown ? LinkStep::AwaitingProtocol
                                               : LinkStep::AwaitingVersion);
  SendTuningStep();
}

void LinkEngine::SendTuningStep() {
  switch (state_.linkStep) {
    case LinkStep::AwaitingVersion:
      SendCommand("ati\r");
      break;
    case LinkStep::AwaitingProtocol:
      SendCommand("atdpn\r");
      break;
    default:
      SendCommand(adaptiveTiming_ == 2 ? "atat2\r" : "atat1\r");
      break;
  }
  ExpectAnswer();
}

void LinkEngine::HandleTuningAnswer(const std::string& line, Token token) {
  const bool refused = token == Token::Unkn;
  switch (state_.linkStep) {
    case LinkStep::AwaitingVersion:
      if (auto identity = ParseElmIdentity(line)) {
        identity_ = identity;
      } else if (!refused) {
        break;
      }
      AnswerUsed();
      SetStep(LinkStep::AwaitingProtocol);
      SendTuningStep();
      return;
    case LinkStep::AwaitingProtocol:
      if (auto protocol = ParseProtocolNumber(line)) {
        protocol_ = protocol;
      } else if (!refused) {
        break;
      }
      AnswerUsed();
      responseCount_ = identity_ && identity_->TakesResponseCount() && singleAnswer_;
      // Without the count every request ends on the chip's wait after the answer: when one
      // computer answers, the more aggressive adaptive timing shortens it most.
      adaptiveTiming_ = !responseCount_ && singleAnswer_ ? 2 : 1;
      // After a reset the chip still takes no more than it accepted before it.
      if (acceptedTiming_)
        adaptiveTiming_ = std::min(adaptiveTiming_, *acceptedTiming_);
      if ((identity_ && !identity_->KnowsAdaptiveTiming()) || adaptiveTiming_ == 0) {
        adaptiveTiming_ = 0;
        FinishTuning();
        return;
      }
      SetStep(LinkStep::AwaitingTiming);
      SendTuningStep();
      return;
    case LinkStep::AwaitingTiming:
      if (line != "ok" && !refused)
        break;
      AnswerUsed();
      if (refused && adaptiveTiming_ == 2) {
        // The more aggressive setting refused: the chip may still take the usual one.
        adaptiveTiming_ = 1;
        SendTuningStep();
        return;
      }
      if (refused)
        adaptiveTiming_ = 0;
      acceptedTiming_ = adaptiveTiming_;
      FinishTuning();
      return;
    default:
      return;
  }
  // A late answer to an earlier request, or noise: the step's own answer is still awaited.
  log_.Note("Réponse ignorée pendant le réglage de l'interface : " + Cp1252ToUtf8(line));
  KeepWaiting();
}

void LinkEngine::FinishTuning() {
  std::string text = "Interface " + (identity_ ? identity_->Text() : std::string("ELM327"));
  if (protocol_)
    text += ", protocole " + std::string(ProtocolName(*protocol_));
  text += " : ";
  if (responseCount_) {
    text += "nombre de réponses attendues (1) ajouté aux requêtes";
  } else if (!singleAnswer_) {
    text += "plusieurs réponses à la première requête, requêtes sans nombre de réponses";
  } else {
    text += "nombre de réponses attendues inconnu de cette version, requêtes sans ce nombre";
  }
  text += adaptiveTiming_ == 0 ? ", timing adaptatif non disponible."
                               : ", timing adaptatif AT" + std::to_string(adaptiveTiming_) + ".";
  log_.State(text);
  // Online, the sequence rests on its last step as without the tuning.
  SetStep(LinkStep::AwaitingFirstAnswer);
  GoOnline();
}

void LinkEngine::DropResponseCount() {
  responseCount_ = false;
  log_.State(
      "L'interface ne comprend pas le nombre de réponses attendues : requêtes sans ce nombre "
      "jusqu'à la fin de la session.");
  // The same request again, in full: no reading is lost.
  const std::string request = lastRequest_;
  SendCommand(request);
  ExpectAnswer();
}

}  // namespace kelvra::link
