/*
 * Picks PID rows in round-robin order: NextPolledRow finds the next selected row after the cursor,
 * wrapping to the top, and NextPolledRows chains it into one batch.
 */
#include "diagnostics/pid_rotation.h"

namespace kelvra::diagnostics {

int NextPolledRow(const RowSelection& selected, int cursor) {
  for (int row = cursor + 1; row < kPidCount; ++row) {
    if (row >= 0 && selected[row])
      return row;
  }
  for (int row = 0; row <= cursor && row < kPidCount; ++row) {
    if (selected[row])
      return row;
  }
  return -1;
}

std::vector<int> NextPolledRows(const RowSelection& selected, int cursor, std::size_t most) {
  std::vector<int> rows;
  while (rows.size() < most) {
    const int row = NextPolledRow(selected, cursor);
    // Stops once the rotation comes back to the batch's first row, so no row appears twice.
    if (row < 0 || (!rows.empty() && row == rows.front()))
      break;
    rows.push_back(row);
    cursor = row;
  }
  return rows;
}

}  // namespace kelvra::diagnostics
