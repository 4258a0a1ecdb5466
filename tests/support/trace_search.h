/*
 * Tests whether a trace, held as lines, a Memo or a recorder's mirror, has a line containing a
 * text; each overload ends in the same search.
 */
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "form/text_controls.h"
#include "support/trace_recorder.h"

namespace kelvra::testing {

// Whether any line of a trace holds the text.
inline bool TraceHas(const std::vector<std::string>& lines, std::string_view text) {
  // An empty text matches any line, and an empty trace never matches.
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

inline bool TraceHas(const form::Memo& trace, std::string_view text) {
  return TraceHas(trace.Lines(), text);
}

inline bool TraceHas(const TraceMirror& trace, std::string_view text) {
  return TraceHas(trace.lines, text);
}

}  // namespace kelvra::testing
