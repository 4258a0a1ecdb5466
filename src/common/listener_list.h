#pragma once

#include <vector>

namespace kelvra {

// The listeners an object tells of its events, in the order they were added. Not owned.
template <typename Listener>
class ListenerList {
 public:
  void Add(Listener* listener) { listeners_.push_back(listener); }
  void Remove(Listener* listener) { std::erase(listeners_, listener); }

  // Calls `call` with each listener; one may remove itself while it is told.
  template <typename F>
  void Notify(F&& call) const {
    const std::vector<Listener*> listeners = listeners_;
    for (Listener* listener : listeners)
      call(*listener);
  }

 private:
  std::vector<Listener*> listeners_;
};

}  // namespace kelvra
