/*
 * Splits a pattern into literal pieces around its places, then uses the split either to test
 * whether a text follows the pattern and take out the parts in the places, or to put parts back
 * into the places. A split always has one more piece than places, so a pattern with no place is a
 * single piece.
 */
#include "app/text_pattern.h"

#include <utility>

namespace kelvra::app {

namespace {

// The literal pieces around the places, and the kind of each place.
struct Split {
  std::vector<std::string_view> pieces;
  std::vector<PlaceKind> kinds;
};

// Each turn takes the earliest of the three markers from the current position. For example, "{t} :
// {}" gives the pieces "", " : ", "" and the kinds Translated, Text.
Split SplitPattern(std::string_view pattern) {
  constexpr std::pair<std::string_view, PlaceKind> kPlaces[] = {
      {kTextPlace, PlaceKind::Text},
      {kNumberPlace, PlaceKind::Number},
      {kTranslatedPlace, PlaceKind::Translated},
  };
  Split split;
  std::size_t from = 0;
  while (true) {
    std::size_t at = std::string_view::npos;
    std::pair<std::string_view, PlaceKind> found = kPlaces[0];
    for (const auto& place : kPlaces) {
      const std::size_t here = pattern.find(place.first, from);
      if (here < at) {
        at = here;
        found = place;
      }
    }
    if (at == std::string_view::npos)
      break;
    split.pieces.push_back(pattern.substr(from, at - from));
    split.kinds.push_back(found.second);
    from = at + found.first.size();
  }
  split.pieces.push_back(pattern.substr(from));
  return split;
}

// "12", "-3,5", "0.25": what the program writes for a figure.
bool IsNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    text.remove_prefix(1);
  bool digit = false;
  bool separator = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if ((c == ',' || c == '.') && digit && !separator) {
      separator = true;
    } else {
      return false;
    }
  }
  // A separator needs a digit before it, and a digit must end the text. "3,5" passes; "3,", ",5",
  // "", "-" and "1.2.3" fail.
  return digit && text.back() >= '0' && text.back() <= '9';
}

}  // namespace

bool HasPlaces(std::string_view pattern) {
  return SplitPattern(pattern).pieces.size() > 1;
}

std::vector<PlaceKind> PlaceKinds(std::string_view pattern) {
  return SplitPattern(pattern).kinds;
}

std::optional<std::vector<std::string>> MatchPattern(std::string_view pattern,
                                                     std::string_view text) {
  const Split split = SplitPattern(pattern);
  const std::vector<std::string_view>& pieces = split.pieces;
  const std::string_view first = pieces.front();
  const std::string_view last = pieces.back();
  if (pieces.size() == 1)
    return text == pattern ? std::optional<std::vector<std::string>>(std::vector<std::string>{})
                           : std::nullopt;
  // The length test keeps the first and last pieces from overlapping in text.
  if (text.size() < first.size() + last.size() || !text.starts_with(first) || !text.ends_with(last))
    return std::nullopt;
  // The middle pieces, leftmost first, between the first and the last.
  std::string_view rest = text.substr(first.size(), text.size() - first.size() - last.size());
  std::vector<std::string> parts;
  // Each place takes the shortest run up to the next piece: "{} : {}" against "a : b : c" gives
  // "a" and "b : c".
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    const std::size_t at = rest.find(pieces[i]);
    if (at == std::string_view::npos)
      return std::nullopt;
    parts.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + pieces[i].size());
  }
  parts.emplace_back(rest);
  // Only number places are checked; text and translated places accept any run.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (split.kinds[i] == PlaceKind::Number && !IsNumber(parts[i]))
      return std::nullopt;
  }
  return parts;
}

std::string FillPattern(std::string_view pattern, const std::vector<std::string>& parts) {
  const std::vector<std::string_view> pieces = SplitPattern(pattern).pieces;
  std::string text(pieces.front());
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    // Places without a part stay empty, and extra parts are dropped. "{t} : {}" with "Engine
    // (rpm)" and "850" gives "Engine (rpm) : 850".
    if (i - 1 < parts.size())
      text += parts[i - 1];
    text += pieces[i];
  }
  return text;
}

}  // namespace kelvra::app
