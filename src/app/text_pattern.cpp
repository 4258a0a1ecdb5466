#include "app/text_pattern.h"

#include <algorithm>

namespace kelvra::app {

namespace {

// The literal pieces around the places, and whether each place takes a number only.
struct Split {
  std::vector<std::string_view> pieces;
  std::vector<bool> numbers;
};

Split SplitPattern(std::string_view pattern) {
  Split split;
  std::size_t from = 0;
  while (true) {
    const std::size_t text = pattern.find(kTextPlace, from);
    const std::size_t number = pattern.find(kNumberPlace, from);
    const std::size_t at = std::min(text, number);
    if (at == std::string_view::npos)
      break;
    split.pieces.push_back(pattern.substr(from, at - from));
    split.numbers.push_back(at == number);
    from = at + (at == number ? kNumberPlace.size() : kTextPlace.size());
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
  return digit && text.back() >= '0' && text.back() <= '9';
}

}  // namespace

bool HasPlaces(std::string_view pattern) {
  return SplitPattern(pattern).pieces.size() > 1;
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
  if (text.size() < first.size() + last.size() || !text.starts_with(first) || !text.ends_with(last))
    return std::nullopt;
  // The middle pieces, leftmost first, between the first and the last.
  std::string_view rest = text.substr(first.size(), text.size() - first.size() - last.size());
  std::vector<std::string> parts;
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    const std::size_t at = rest.find(pieces[i]);
    if (at == std::string_view::npos)
      return std::nullopt;
    parts.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + pieces[i].size());
  }
  parts.emplace_back(rest);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (split.numbers[i] && !IsNumber(parts[i]))
      return std::nullopt;
  }
  return parts;
}

std::string FillPattern(std::string_view pattern, const std::vector<std::string>& parts) {
  const std::vector<std::string_view> pieces = SplitPattern(pattern).pieces;
  std::string text(pieces.front());
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    if (i - 1 < parts.size())
      text += parts[i - 1];
    text += pieces[i];
  }
  return text;
}

}  // namespace kelvra::app
