// Requests of several mode 01 PIDs: a CAN car answers them in one message, on one line or in
// numbered frames; a car or chip that does not take them says "NO DATA" or "?".
#include <gtest/gtest.h>

#include <string>

#include "link/obd_requests.h"
#include "link/response_classifier.h"
#include "simulator/obd_responder.h"

namespace kelvra::simulator {
namespace {

ObdResponder Chip(const VehicleModel& model, char protocol, PackedRequests packed) {
  ResponderOptions options{InterfaceKind::Elm327, false};
  options.protocol = protocol;
  options.packed = packed;
  return ObdResponder(model, options);
}

class ElmPackedRequestTest : public ::testing::Test {
 protected:
  std::string Answer(std::string_view request, char protocol = '6',
                     PackedRequests packed = PackedRequests::Answered, bool spaces = true) {
    ObdResponder elm = Chip(model_, protocol, packed);
    elm.Respond("ate0\r");
    elm.Respond("010c\r");  // the protocol search's report out of the way
    if (!spaces)
      elm.Respond("ats0\r");
    elm.Ecu().Force(0x0D, {0x32});
    elm.Ecu().Force(0x04, {0x7B});
    elm.Ecu().Force(0x05, {0x5A});
    return elm.Respond(std::string(request) + "\r");
  }

  VehicleModel model_;
};

TEST_F(ElmPackedRequestTest, AnswersInOneLineOrInFramesAsTheChipShowsThem) {
  const struct {
    const char* what;
    std::string answer;
    const char* expected;
  } cases[] = {
      {"one line", Answer("010C0D"), "41 0C 0B B8 0D 32 \r\r>"},
      {"with the count", Answer("010C0D1"), "41 0C 0B B8 0D 32 \r\r>"},
      {"an unsupported PID left out", Answer("010C0A0D"), "41 0C 0B B8 0D 32 \r\r>"},
      {"frames, the last one padded", Answer("010C0D0405"),
       "00A\r0: 41 0C 0B B8 0D 32 \r1: 04 7B 05 5A 00 00 00 \r\r>"},
      {"frames, awaited by their count", Answer("010C0D04052"),
       "00A\r0: 41 0C 0B B8 0D 32 \r1: 04 7B 05 5A 00 00 00 \r\r>"},
      {"frames, a count too low", Answer("010C0D04051"), "00A\r0: 41 0C 0B B8 0D 32 \r\r>"},
      {"frames without spaces", Answer("010C0D0405", '6', PackedRequests::Answered, false),
       "00A\r0:410C0BB80D32\r1:047B055A000000\r\r>"},
      {"no PID supported", Answer("010A0A"), "NO DATA\r\r>"},
      {"a car that takes one PID a request", Answer("010C0D", '6', PackedRequests::NoData),
       "NO DATA\r\r>"},
      {"a chip that refuses", Answer("010C0D", '6', PackedRequests::Refused), "?\r\r>"},
      {"K-line", Answer("010C0D", '3'), "NO DATA\r\r>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.answer, c.expected) << c.what;
}

// The program's own classifier and reader take what the simulated chip sends, so the two sides
// cannot drift apart.
TEST_F(ElmPackedRequestTest, ProgramReadsTheFramesBack) {
  const std::string line = link::ClassifyElm(Answer("010C0D0405")).line;
  const auto values = link::ParsePackedAnswer(line);
  ASSERT_TRUE(values.has_value()) << line;
  ASSERT_EQ(values->size(), 4u);
  EXPECT_EQ((*values)[0].pid, link::ObdPid::EngineSpeed);
  EXPECT_EQ((*values)[0].data, 0x0BB8u);
  EXPECT_EQ((*values)[3].pid, link::ObdPid::CoolantTemperature);
  EXPECT_EQ((*values)[3].data, 0x5Au);
}

}  // namespace
}  // namespace kelvra::simulator
