#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvra::cli {

// When a recorded run cannot be written where the user asked, its lines are kept in a new file of
// the system's temporary folder (or else of the current folder), so that a pull is never lost.
// Returns the path of that file, or nothing when no place would take it.
std::optional<std::string> KeepRunAside(const std::vector<std::string>& lines);

}  // namespace kelvra::cli
