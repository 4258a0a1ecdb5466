#include "common/elm_protocols.h"

#include <gtest/gtest.h>

namespace kelvra {
namespace {

// One table serves the chip's own words (AT DP) and the trace's French: both come from one row.
TEST(ElmProtocols, ANumberFindsItsRowInEitherCaseAndAutomaticOrUserCanNone) {
  const ElmProtocol* can = FindElmProtocol('6');
  ASSERT_NE(can, nullptr);
  EXPECT_EQ(can->chipName, "ISO 15765-4 (CAN 11/500)");
  EXPECT_EQ(can->frenchName, "ISO 15765-4 CAN (11 bits, 500 kbauds)");
  EXPECT_EQ(FindElmProtocol('a'), FindElmProtocol('A'));
  EXPECT_EQ(FindElmProtocol('A')->chipName, "SAE J1939 (CAN 29/250)");
  for (char none : {'0', 'b', 'C', 'z', '\0'})
    EXPECT_EQ(FindElmProtocol(none), nullptr) << static_cast<int>(none);
}

}  // namespace
}  // namespace kelvra
