/*
 * Builds the interface the program talks to. The constructor picks MobydicDialogue for the binary
 * interface and ElmDialogue for both ELM kinds, then forwards every call to it. The dialogue holds
 * references to options_ and context_, and context_ refers to ecu_. The declaration order builds
 * these first and destroys the dialogue before them.
 */
#include "simulator/obd_responder.h"

#include "simulator/elm_dialogue.h"
#include "simulator/mobydic_dialogue.h"

namespace kelvra::simulator {

// This default serves dialogues that do not model timing: each answer becomes one piece with zero
// delay.
std::vector<TimedAnswer> Dialogue::FeedTimed(std::string_view bytes) {
  std::vector<TimedAnswer> timed;
  for (std::string& answer : Feed(bytes))
    timed.push_back({AnswerPart{{}, std::move(answer)}});
  return timed;
}

ObdResponder::ObdResponder(const VehicleModel& model, ResponderOptions options)
    : options_(options), ecu_(model), context_{ecu_, std::nullopt, 0} {
  if (options_.kind == InterfaceKind::Mobydic) {
    dialogue_ = std::make_unique<MobydicDialogue>(context_, options_);
  } else {
    dialogue_ = std::make_unique<ElmDialogue>(context_, options_);
  }
}

ObdResponder::~ObdResponder() = default;

std::vector<std::string> ObdResponder::Feed(std::string_view bytesFromHost) {
  return dialogue_->Feed(bytesFromHost);
}

std::string ObdResponder::Respond(std::string_view bytesFromHost) {
  std::string joined;
  for (const std::string& answer : Feed(bytesFromHost))
    joined += answer;
  return joined;
}

std::vector<TimedAnswer> ObdResponder::FeedTimed(std::string_view bytesFromHost) {
  return dialogue_->FeedTimed(bytesFromHost);
}

void ObdResponder::PowerUp() {
  // A bus fault injected before the reset is discarded, so the first request after power-up gets
  // its normal answer.
  context_.busReport.reset();
  dialogue_->PowerUp();
}

}  // namespace kelvra::simulator
