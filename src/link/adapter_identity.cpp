#include "link/adapter_identity.h"

#include "common/elm_protocols.h"
#include "link/response_classifier.h"

namespace kelvra::link {

namespace {

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr size_t kMinorDigits = 2;

}  // namespace

std::string ElmIdentity::Text() const {
  std::string text = elm327 ? "ELM327" : "ELM323";
  text += versionKnown ? " v" + std::to_string(major) + "." + std::to_string(minor)
                       : std::string(" version inconnue");
  return text;
}

std::optional<ElmIdentity> ParseElmIdentity(std::string_view line) {
  const size_t at = line.find("elm32");
  if (at == std::string_view::npos || at + 5 >= line.size())
    return std::nullopt;
  ElmIdentity identity;
  identity.elm327 = line[at + 5] == '7';
  // The classifier drops the point: "v1.5" reads "v15", "v2.1" reads "v21"; one digit of major
  // version, as every chip of the family has, and one or two of minor. More digits are line noise
  // ("v1.555555555"): the chip is named all the same, its version is unknown.
  const std::string_view rest = line.substr(at + 6);
  if (rest.size() >= 3 && rest[0] == 'v' && Digit(rest[1]) && Digit(rest[2])) {
    size_t end = 2;
    while (end < rest.size() && Digit(rest[end]))
      ++end;
    if (end - 2 <= kMinorDigits) {
      identity.versionKnown = true;
      identity.major = rest[1] - '0';
      for (char c : rest.substr(2, end - 2))
        identity.minor = identity.minor * 10 + (c - '0');
    }
  }
  return identity;
}

std::optional<char> ParseProtocolNumber(std::string_view line) {
  // "A6": chosen automatically, protocol 6; "6": set by hand.
  if (line.size() == 2 && line[0] == 'a')
    line.remove_prefix(1);
  if (line.size() != 1)
    return std::nullopt;
  const char c = line[0];
  if (Digit(c) || (c >= 'a' && c <= 'c'))
    return c;
  return std::nullopt;
}

std::string_view ProtocolName(char number) {
  if (number == '0')
    return "automatique, pas encore trouvé";
  const ElmProtocol* protocol = FindElmProtocol(number);
  return protocol ? protocol->frenchName : "CAN utilisateur";
}

int AnswerLineCount(std::string_view raw) {
  int count = 0;
  size_t start = 0;
  while (start <= raw.size()) {
    size_t end = raw.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
      end = raw.size();
    if (NormaliseElmResponse(raw.substr(start, end - start)).starts_with("41"))
      ++count;
    start = end + 1;
  }
  return count;
}

}  // namespace kelvra::link
