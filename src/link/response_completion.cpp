#include "link/link_engine.h"
#include "link/response_classifier.h"

namespace kelvra::link {

void LinkEngine::CompleteResponse(std::optional<std::string> debugText) {
  state_.receiveElapsed = services_.clock.Now() - state_.runStart;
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
  HandleClassified(raw);
}

void LinkEngine::HandleClassified(const std::string& raw) {
  if (state_.elmMode) {
    const Classification result = ClassifyElm(raw);
    const auto traceLine = [&] {
      log_.State(result.line + " : " + std::string(TokenText(result.token)) + " " +
                 std::to_string(state_.linkState));
    };
    if (result.token == Token::Unkn && countSent_ && responseCount_ && !state_.initialising) {
      traceLine();
      DropResponseCount();
      return;
    }
    // The adapter tuning's answers are traced before what they lead to (its account and online).
    const bool tuning = state_.initialising && state_.linkState >= 4;
    if (tuning)
      traceLine();
    if (answers_ != nullptr)
      answers_->HandleAnswer(result.line, result.token);
    if (!tuning)
      traceLine();
    return;
  }
  const Classification result = ClassifyMobydic(raw);
  for (const std::string& text : result.stateLines)
    log_.State(text);
  if (result.refused)
    return;
  if (answers_ != nullptr)
    answers_->HandleAnswer(result.line, result.token);
}

}  // namespace kelvra::link
