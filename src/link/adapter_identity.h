#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvra::link {

// What an ELM chip says it is ("ELM327 v1.5" in its identification or its answer to ATI).
struct ElmIdentity {
  bool elm327 = false;
  int major = 0;
  int minor = 0;
  bool versionKnown = false;

  // Since version 1.3 the chip takes the number of expected answers after a request.
  bool TakesResponseCount() const { return elm327 && versionKnown && (major > 1 || minor >= 3); }
  // Adaptive timing (AT AT0/1/2) came with version 1.2; a chip that does not say is asked.
  bool KnowsAdaptiveTiming() const { return !versionKnown || major > 1 || minor >= 2; }
  // "ELM327 v1.5", as the trace shows it; "ELM327 version inconnue" when the chip did not say it
  // readably.
  std::string Text() const;
};

// The identity in a classified line ("atzelm327v15", "elm323v20", "elm327v14b"); none when the
// line names no ELM chip. Never throws, whatever the line holds.
std::optional<ElmIdentity> ParseElmIdentity(std::string_view line);

// The protocol number in a classified answer to AT DPN ("a6", "6"), none for anything else.
std::optional<char> ParseProtocolNumber(std::string_view line);
// The protocol's name for the trace: "ISO 15765-4 CAN (11 bits, 500 kbauds)".
std::string_view ProtocolName(char number);

// How many engine computers answered a request, from the raw response: its data lines.
int AnswerLineCount(std::string_view raw);

}  // namespace kelvra::link
