/*
 * Holds the shown language and the listeners told when it changes; texts pass through the
 * translation function unless the language is French.
 */
#include "form/wording.h"

#include <vector>

namespace kelvra::form {

void Wording::SetLanguage(Language language) {
  if (language == language_)
    return;
  language_ = language;
  // A listener may remove itself or another while being told: call a copy.
  std::vector<Listener> listeners;
  for (const auto& [key, listener] : listeners_)
    listeners.push_back(listener);
  for (const Listener& listener : listeners)
    listener();
}

std::string Wording::Shown(std::string_view control, std::string_view text) const {
  // French, no translation function, empty text, or a translation that returns nothing all show
  // the text as given.
  if (language_ == Language::French || !translation_ || text.empty())
    return std::string(text);
  if (std::optional<std::string> english = translation_(control, text))
    return *english;
  return std::string(text);
}

int Wording::AddListener(Listener listener) {
  // Keys count up and are never reused, so removing a stale key never removes a later listener.
  listeners_[nextKey_] = std::move(listener);
  return nextKey_++;
}

void Wording::RemoveListener(int key) {
  listeners_.erase(key);
}

}  // namespace kelvra::form
