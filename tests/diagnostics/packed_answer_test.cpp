// Reading the answer to a request of several PIDs, in the forms an ELM327 gives it on a CAN bus
// once the classifier has kept its hex digits.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/obd_requests.h"

namespace kelvra::link {
namespace {

using Values = std::vector<std::pair<ObdPid, unsigned>>;

// Turns the parsed values into plain pid and data pairs so whole answers compare with EXPECT_EQ;
// an answer that does not parse stays nullopt.
std::optional<Values> Parse(const std::string& line) {
  const auto parsed = ParsePackedAnswer(line);
  if (!parsed)
    return std::nullopt;
  Values values;
  for (const PackedValue& value : *parsed)
    values.emplace_back(value.pid, value.data);
  return values;
}

// "41 0C 1A F8 0D 32 04 7B 05 5A 0B 64 11 80": fourteen bytes, three frames.
const std::string kFrames =
    "00e"
    "0410c1af80d32"
    "1047b055a0b6411"
    "280";
// The count 0e is fourteen bytes. Each frame starts with its index digit: the first carries 6
// bytes, the next 7, and the last the remaining 1, the throttle's 80.
const Values kFramesValues{{ObdPid::EngineSpeed, 0x1af8},    {ObdPid::VehicleSpeed, 0x32},
                           {ObdPid::CalculatedLoad, 0x7b},   {ObdPid::CoolantTemperature, 0x5a},
                           {ObdPid::ManifoldPressure, 0x64}, {ObdPid::ThrottlePosition, 0x80}};

TEST(PackedAnswer, EachFormGivesEveryValueInTheCarsOrder) {
  const struct {
    const char* what;
    std::string line;
    Values values;
  } cases[] = {
      {"one frame", "410c1af80d32", {{ObdPid::EngineSpeed, 0x1af8}, {ObdPid::VehicleSpeed, 0x32}}},
      {"frames", kFrames, kFramesValues},
      {"frames, the last one padded", kFrames + "000000000000", kFramesValues},
      {"the PIDs the car lacks left out", "410d32", {{ObdPid::VehicleSpeed, 0x32}}},
      {"two computers, one line each",
       "410c1af8410d32",
       {{ObdPid::EngineSpeed, 0x1af8}, {ObdPid::VehicleSpeed, 0x32}}},
      {"two-byte air flow in the middle",
       "4110012c0f5a",
       {{ObdPid::AirFlow, 0x012c}, {ObdPid::IntakeAirTemperature, 0x5a}}},
  };
  // Padding after the counted bytes is ignored, a second 41 header starts another computer's
  // answer, and the two-byte air flow is read whole before the next PID.
  for (const auto& c : cases)
    EXPECT_EQ(Parse(c.line), std::optional<Values>(c.values)) << c.what;
}

TEST(PackedAnswer, AnswerThatDoesNotReadGivesNothing) {
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"no data", "nodata"},
      {"refused", "?"},
      {"a value cut short", "410c1af80d"},
      {"not hexadecimal", "410c1zf8"},
      {"a PID of unknown length", "4100be3fa813"},
      {"frames out of order",
       "00e"
       "0410c1af80d32"
       "2047b055a0b6411"
       "180"},
      {"frames short of the count",
       "00e"
       "0410c1af80d32"
       "1047b055a0b64"},
      {"no mode 01 answer",
       "00e"
       "0490201314434"
       "147503030523535"
       "235"},
      {"empty", ""},
  };
  // In the failing cases, the cut value leaves 0d without its byte, frame 2 arriving before frame
  // 1 breaks the order, 6 + 6 bytes fall short of fourteen, and a first byte of 49 is no mode 01
  // answer.
  for (const auto& c : cases)
    EXPECT_EQ(Parse(c.line), std::nullopt) << c.what;
}

TEST(PackedAnswer, ValueOfOnePidIsFoundWhereverItStands) {
  // 0x1af8 is 6904, a quarter of which is 1726; it is found in second place, after the speed.
  EXPECT_EQ(DecodeAnyAnswer("410d320c1af8", ObdPid::EngineSpeed), 1726.0);
  EXPECT_EQ(DecodeAnyAnswer(kFrames, ObdPid::ThrottlePosition), 0x80 * 0.3921568627450981);
  EXPECT_EQ(DecodeAnyAnswer("410c0fa0", ObdPid::EngineSpeed), 1000.0);
  // A PID absent from the answer gives nullopt, not zero.
  EXPECT_EQ(DecodeAnyAnswer("410d32", ObdPid::EngineSpeed), std::nullopt);
}

TEST(PackedAnswer, RequestWritesThePidsInOrderInCapitalsAndTheFramesToExpect) {
  const std::vector<ObdPid> three{ObdPid::EngineSpeed, ObdPid::VehicleSpeed, ObdPid::EgrCommand};
  EXPECT_EQ(PackedRequestLine(three), "010C0D2C\r");
  // 41, then 0C and two bytes, 0D and one, 2C and one: eight bytes, two frames.
  EXPECT_EQ(PackedRequestLine(three, true), "010C0D2C2\r");
  const struct {
    std::vector<ObdPid> pids;
    int frames;
  } cases[] = {
      {{ObdPid::VehicleSpeed, ObdPid::CalculatedLoad, ObdPid::CoolantTemperature}, 1},  // 7 bytes
      {{ObdPid::EngineSpeed, ObdPid::AirFlow}, 1},  // 7 bytes: two two-byte values
      {{ObdPid::CalculatedLoad, ObdPid::CoolantTemperature, ObdPid::ShortFuelTrim13,
        ObdPid::LongFuelTrim13, ObdPid::ShortFuelTrim24, ObdPid::LongFuelTrim24},
       2},  // 13 bytes: 6 + 7
      {{ObdPid::EngineSpeed, ObdPid::AirFlow, ObdPid::CalculatedLoad, ObdPid::VehicleSpeed,
        ObdPid::CoolantTemperature, ObdPid::ThrottlePosition},
       3},  // 15 bytes: 6 + 7 + 2
  };
  // The byte count covers the 41 and each PID with its data; seven bytes fit in one frame, and
  // beyond that the first frame holds 6 and each following one 7.
  for (const auto& c : cases)
    EXPECT_EQ(PackedAnswerFrames(c.pids), c.frames) << c.pids.size() << " PIDs";
  // 6 and 9 are ELM327 CAN protocol numbers, the bus the packed forms come on; 3 and A do not take
  // packed requests.
  EXPECT_TRUE(TakesPackedRequests('6'));
  EXPECT_TRUE(TakesPackedRequests('9'));
  EXPECT_FALSE(TakesPackedRequests('3'));
  EXPECT_FALSE(TakesPackedRequests('A'));
}

}  // namespace
}  // namespace kelvra::link
