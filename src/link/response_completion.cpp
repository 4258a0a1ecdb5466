#include "link/link_engine.h"
#include "link/response_classifier.h"

namespace kelvra::link {

void LinkEngine::CompleteResponse(std::optional<std::string> debugText) {
  state_.receiveElapsed = services_.clock.Now() - state_.runStart;
  const bool awaited = AnswerPending() && !debugText;
  StopAnswerTimeout();
  requestInFlight_ = false;
  if (debugText)
    framer_.Replace(std::move(*debugText));
  // Taken before the handling: bytes that arrive while it lets events through start the next
  // response instead of being thrown away with this one.
  const std::string raw = framer_.Take();
  log_.Received(raw);
  // The debug button's text never came over the line: it arrives now. Kept through a nested
  // response that the handling lets through.
  struct Restore {
    std::optional<double>& stamp;
    std::optional<double> outer;
    ~Restore() { stamp = outer; }
  } restore{answerArrival_, answerArrival_};
  answerArrival_ = debugText ? services_.clock.MonotonicSeconds() : lastArrival_;
  currentRaw_ = raw;
  LearnAnswerTime(awaited);
  HandleClassified(raw);
}

bool LinkEngine::StripEcho(Classification& result) {
  if (result.token != Token::Undef || lastCommand_.empty())
    return false;
  // The echo of the command last sent in full; a repeat on a lone CR echoes it too on some chips.
  const std::string echo = NormaliseElmResponse(lastCommand_);
  if (echo.empty() || result.line.size() <= echo.size() || !result.line.starts_with(echo))
    return false;
  result.line.erase(0, echo.size());
  result.token = ElmToken(result.line);
  const bool afterEchoOff =
      !state_.initialising || state_.linkStep >= LinkStep::AwaitingFirstAnswer;
  if (afterEchoOff && !echoReported_) {
    echoReported_ = true;
    log_.State(
        "L'interface renvoie encore l'écho des commandes après ATE0 : écho retiré des "
        "réponses.");
  }
  return true;
}

void LinkEngine::HandleClassified(const std::string& raw) {
  if (state_.elmMode) {
    Classification result = ClassifyElm(raw);
    // An adapter that goes on echoing after "ate0" puts the command before its answer
    // (the request, then "410c1af8"): the answer is what follows it. No answer of the chip begins
    // like a command, so nothing else is cut.
    StripEcho(result);
    const auto traceLine = [&] {
      log_.State(result.line + " : " + std::string(TokenText(result.token)) + " " +
                 std::to_string(StepNumber(state_.linkStep)));
    };
    if (result.token == Token::Unkn && countSent_ && responseCount_ && !state_.initialising) {
      traceLine();
      DropResponseCount();
      return;
    }
    // The adapter tuning's answers are traced before what they lead to (its account and online).
    const bool tuning = state_.initialising && state_.linkStep >= LinkStep::AwaitingVersion;
    if (tuning)
      traceLine();
    Deliver(result.line, result.token);
    if (!tuning)
      traceLine();
    return;
  }
  const Classification result = ClassifyMobydic(raw);
  for (const std::string& text : result.stateLines)
    log_.State(text);
  if (result.refused)
    return;
  Deliver(result.line, result.token);
}

void LinkEngine::Deliver(const std::string& line, Token token) {
  const LinkAnswer answer{line, token, answerArrival_.value_or(lastArrival_)};
  Notify([&](LinkListener& listener) { listener.LinkAnswered(answer); });
  if (answers_ != nullptr)
    answers_->HandleAnswer(line, token);
}

}  // namespace kelvra::link
