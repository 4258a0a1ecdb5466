/*
 * Forwards five of the engine's listener calls to whichever of its functions are set, adding
 * itself to the engine on construction and removing itself on destruction; the other calls keep
 * the base class's empty defaults.
 */
#include "link/link_subscription.h"

namespace kelvra::link {

LinkSubscription::LinkSubscription(LinkEngine& engine) : engine_(engine) {
  engine_.AddListener(this);
}

LinkSubscription::~LinkSubscription() {
  engine_.RemoveListener(this);
}

void LinkSubscription::LinkStatusChanged(LinkStatus status) {
  // An unset function leaves the event ignored.
  if (onStatus)
    onStatus(status);
}

void LinkSubscription::LinkResetAvailable(bool available) {
  if (onResetAvailable)
    onResetAvailable(available);
}

void LinkSubscription::LinkStepChanged(LinkStep step) {
  if (onStep)
    onStep(step);
}

void LinkSubscription::LinkAnswered(const LinkAnswer& answer) {
  if (onAnswer)
    onAnswer(answer);
}

void LinkSubscription::LinkOnline() {
  if (onOnline)
    onOnline();
}

}  // namespace kelvra::link
