#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::form {

// The language the windows are shown in. The logic always writes its texts in French; what the
// user sees goes through Shown, which gives the English text of a French one when English is on.
// A change of language tells every listener (the views), which show their texts again: nothing
// the logic holds changes, so switching back and forth loses nothing.
class Wording {
 public:
  enum class Language { French, English };
  // The English text of a control's French text, or nothing when it has none. The control's
  // name comes first: one French caption may read differently on two controls.
  using Translation =
      std::function<std::optional<std::string>(std::string_view control, std::string_view text)>;
  using Listener = std::function<void()>;

  Language Current() const { return language_; }
  bool English() const { return language_ == Language::English; }
  void SetLanguage(Language language);
  void SetTranslation(Translation translation) { translation_ = std::move(translation); }

  // The text as the user sees it; the French text itself in French, or with no English one.
  std::string Shown(std::string_view control, std::string_view text) const;
  std::string Shown(std::string_view text) const { return Shown({}, text); }

  // Returns a key for RemoveListener.
  int AddListener(Listener listener);
  void RemoveListener(int key);

 private:
  Language language_ = Language::French;
  Translation translation_;
  std::map<int, Listener> listeners_;
  int nextKey_ = 0;
};

}  // namespace kelvra::form
