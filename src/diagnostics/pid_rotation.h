#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "diagnostics/pid_table.h"

namespace kelvra::diagnostics {

using RowSelection = std::array<bool, kPidCount>;

// The row the rotation asks for next: the first selected row after the cursor, else the first
// selected row from the top up to the cursor itself; -1 when no row is selected. Every row of the
// table takes part, 012C and 012F included.
int NextPolledRow(const RowSelection& selected, int cursor);

// The next rows in the same order, at most `most` of them and each once: what one request of
// several PIDs asks for. Empty when no row is selected.
std::vector<int> NextPolledRows(const RowSelection& selected, int cursor, std::size_t most);

}  // namespace kelvra::diagnostics
