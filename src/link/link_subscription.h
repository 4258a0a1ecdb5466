#pragma once

#include <functional>
#include <string_view>

#include "link/link_engine.h"

namespace kelvra::link {

// A link listener made of functions, added to the engine for as long as it lives: the simplest way
// to follow the link from a window's binding, a station or a test. Unset functions are skipped.
class LinkSubscription : public LinkListener {
 public:
  explicit LinkSubscription(LinkEngine& engine);
  ~LinkSubscription() override;
  LinkSubscription(const LinkSubscription&) = delete;
  LinkSubscription& operator=(const LinkSubscription&) = delete;

  std::function<void(LinkStatus)> onStatus;
  std::function<void(bool)> onResetAvailable;
  std::function<void(LinkStep)> onStep;
  std::function<void(const LinkAnswer&)> onAnswer;
  std::function<void()> onOnline;

  void LinkStatusChanged(LinkStatus status) override;
  void LinkResetAvailable(bool available) override;
  void LinkStepChanged(LinkStep step) override;
  void LinkAnswered(const LinkAnswer& answer) override;
  void LinkOnline() override;

 private:
  LinkEngine& engine_;
};

}  // namespace kelvra::link
