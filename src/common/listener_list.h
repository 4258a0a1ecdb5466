#pragma once

#include <cstddef>
#include <vector>

namespace kelvra {

// The listeners an object tells of its events, in the order they were added. Not owned.
// Telling allocates nothing: the link tells of every answer and every trace line.
template <typename Listener>
class ListenerList {
 public:
  void Add(Listener* listener) { listeners_.push_back(listener); }
  // A listener may remove itself, or another, while it is told: its place is emptied and taken
  // out once the telling is over.
  void Remove(Listener* listener) {
    for (Listener*& entry : listeners_) {
      if (entry == listener)
        entry = nullptr;
    }
    if (telling_ == 0)
      std::erase(listeners_, nullptr);
  }

  // Calls `call` with each listener there when the telling began and still there when its turn
  // comes; one added meanwhile is told from the next event on.
  template <typename F>
  void Notify(F&& call) const {
    ++telling_;
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (Listener* listener = listeners_[i])
        call(*listener);
    }
    if (--telling_ == 0)
      std::erase(listeners_, nullptr);
  }

 private:
  mutable std::vector<Listener*> listeners_;
  mutable int telling_ = 0;
};

}  // namespace kelvra
