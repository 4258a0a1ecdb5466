/*
 * Builds, on first use, one lookup from the three translation tables and answers every query with
 * it. A French text is tried against its control's row, then any row of the same text, then the
 * rows with places. The "{t}" parts of a matched pattern go back through the same search.
 * EnglishOf retries a text wrapped in blanks by its core and puts the blanks back around the
 * English. InColumn does not use the lookup: it walks the tables to tell whether a shown text
 * belongs to one language's column.
 */
#include "app/english_texts.h"

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/text_pattern.h"
#include "app/translation_table.h"

namespace kelvra::app {

namespace {

// Rows with places go to patterns, in table order; every other row is keyed by its text, and also
// by control and text when it names a control.
struct Lookup {
  std::map<std::pair<std::string, std::string>, std::string, std::less<>> byControl;
  std::unordered_map<std::string, std::string> byText;
  std::vector<const Translation*> patterns;

  Lookup() {
    for (auto table : {TranslationTable(), AddedTranslations(), TextTranslations()}) {
      for (const Translation& row : table) {
        // A row with places is never matched exactly; the first pattern that both matches and
        // translates wins, so the order of the tables and rows decides.
        if (HasPlaces(row.french)) {
          patterns.push_back(&row);
          continue;
        }
        // emplace leaves an existing key alone: of two rows for the same control and text, the one
        // from the earlier table, or earlier in its table, is kept.
        if (row.control != nullptr)
          byControl.emplace(std::make_pair(row.control, row.french), row.english);
        // The first row of a text gives it on a control that has no row of its own.
        byText.emplace(row.french, row.english);
      }
    }
  }
};

// A function-local static: built once, on the first call, and shared by every later lookup.
const Lookup& TheLookup() {
  static const Lookup lookup;
  return lookup;
}

// Declared ahead because it and TranslateParts call each other.
std::optional<std::string> ExactOrPattern(std::string_view control, std::string_view french);

// The parts in "{t}" places put in English; false when one has no English text. A part as long
// as the whole text would be looked up for ever: it has none.
bool TranslateParts(std::string_view pattern, std::string_view whole,
                    std::vector<std::string>& parts) {
  const std::vector<PlaceKind> kinds = PlaceKinds(pattern);
  for (std::size_t i = 0; i < parts.size() && i < kinds.size(); ++i) {
    if (kinds[i] != PlaceKind::Translated)
      continue;
    if (parts[i].size() >= whole.size())
      return false;
    // With no control name, a part is found only by its text or by a pattern, whatever control
    // that pattern row names.
    std::optional<std::string> english = ExactOrPattern({}, parts[i]);
    if (!english)
      return false;
    // Replaced in place, so FillPattern receives the English parts; parts of another kind keep the
    // text they matched.
    parts[i] = std::move(*english);
  }
  return true;
}

std::optional<std::string> ExactOrPattern(std::string_view control, std::string_view french) {
  const Lookup& lookup = TheLookup();
  if (!control.empty()) {
    auto it = lookup.byControl.find(std::make_pair(std::string(control), std::string(french)));
    if (it != lookup.byControl.end())
      return it->second;
  }
  if (auto it = lookup.byText.find(std::string(french)); it != lookup.byText.end())
    return it->second;
  for (const Translation* row : lookup.patterns) {
    // Only a pattern row naming a different control is skipped; with an empty control, every
    // pattern is tried.
    if (row->control != nullptr && !control.empty() && control != row->control)
      continue;
    if (auto parts = MatchPattern(row->french, french)) {
      // A pattern that matches but has a part with no English does not end the search; the next
      // pattern is tried.
      if (TranslateParts(row->french, french, *parts))
        return FillPattern(row->english, *parts);
    }
  }
  return std::nullopt;
}

// The recursion on "{t}" parts ends because each part must be strictly shorter than the text it
// came from.
bool InColumn(std::string_view text, bool english) {
  for (auto table : {TranslationTable(), AddedTranslations(), TextTranslations()}) {
    for (const Translation& row : table) {
      const char* column = english ? row.english : row.french;
      if (!HasPlaces(column)) {
        if (text == column)
          return true;
        continue;
      }
      const std::optional<std::vector<std::string>> parts = MatchPattern(column, text);
      if (!parts)
        continue;
      // A "{t}" part is itself a text of the column.
      const std::vector<PlaceKind> kinds = PlaceKinds(column);
      bool known = true;
      for (std::size_t i = 0; i < parts->size() && i < kinds.size(); ++i) {
        if (kinds[i] == PlaceKind::Translated &&
            ((*parts)[i].size() >= text.size() || !InColumn((*parts)[i], english)))
          known = false;
      }
      if (known)
        return true;
    }
  }
  return false;
}

constexpr std::string_view kBlanks = " \t\r\n";

}  // namespace

std::optional<std::string> EnglishOf(std::string_view control, std::string_view french) {
  if (auto english = ExactOrPattern(control, french))
    return english;
  // "\r\nOuverture du port …": the line break stays, the words change.
  const std::size_t first = french.find_first_not_of(kBlanks);
  // A text made only of blanks has no core and no English.
  if (first == std::string_view::npos)
    return std::nullopt;
  const std::size_t last = french.find_last_not_of(kBlanks);
  // With no blanks at either end, the core is the text itself, which was already tried.
  if (first == 0 && last + 1 == french.size())
    return std::nullopt;
  // Example: for "\r\nOuverture du port " of length 20, first is 2 and last is 18, so the
  // 17-character core is looked up, and "\r\n" and " " go back around its English.
  if (auto english = ExactOrPattern(control, french.substr(first, last + 1 - first)))
    return std::string(french.substr(0, first)) + *english + std::string(french.substr(last + 1));
  return std::nullopt;
}

bool InEnglishColumn(std::string_view text) {
  return InColumn(text, true);
}

bool InFrenchColumn(std::string_view text) {
  return InColumn(text, false);
}

}  // namespace kelvra::app
