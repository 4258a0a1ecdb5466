// The chip's timing and versions as the simulated car models them: the computer's latency, the
// chip listening until its timeout, adaptive timing, the count of expected answers and its repeat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/obd_responder.h"

namespace kelvra::simulator {
namespace {

using std::chrono::milliseconds;

// The answer's pieces as "delay ms:text", e.g. {"15:41 0C 0B B8 \r", "60:\r>"}.
std::vector<std::string> Pieces(ObdResponder& elm, std::string_view request) {
  std::vector<std::string> pieces;
  for (const TimedAnswer& answer : elm.FeedTimed(request)) {
    for (const AnswerPart& part : answer) {
      pieces.push_back(
          std::to_string(std::chrono::duration_cast<milliseconds>(part.delay).count()) + ":" +
          part.text);
    }
  }
  return pieces;
}

ResponderOptions Options(ChipVersion version, std::optional<milliseconds> latency) {
  ResponderOptions options;
  options.version = version;
  options.searchReport = false;
  options.timing.ecuLatency = latency;
  return options;
}

using Pieces_ = std::vector<std::string>;

TEST(AdapterTiming, TheChipListensUntilItsTimeoutUnlessTheCountIsReached) {
  VehicleModel model;
  ObdResponder elm(model, Options(ChipVersion::V15, milliseconds(15)));
  elm.Respond("ate0\r");
  // After power-up adaptive timing (AT1) waits four answer times after the answer.
  EXPECT_EQ(Pieces(elm, "010c\r"), (Pieces_{"15:41 0C 0B B8 \r", "60:\r>"}));
  // The count of one: the prompt follows the answer at once, and the lone CR repeats the count.
  EXPECT_EQ(Pieces(elm, "010c1\r"), (Pieces_{"15:41 0C 0B B8 \r\r>"}));
  EXPECT_EQ(Pieces(elm, "\r"), (Pieces_{"15:41 0C 0B B8 \r\r>"}));
  // A count the single computer never reaches: the whole wait.
  EXPECT_EQ(Pieces(elm, "010c2\r"), (Pieces_{"15:41 0C 0B B8 \r", "60:\r>"}));
  const struct {
    const char* setting;
    const char* wait;
  } settings[] = {
      {"atat0\r", "200:\r>"},                           // AT ST as it is: 200 ms after power-up
      {"atat2\r", "30:\r>"},                            // the more aggressive adaptive timing
      {"atat1\r", "60:\r>"},  {"atst05\r", "20:\r>"},   // 5 × 4 ms caps the adaptive wait
      {"atat0\r", "20:\r>"},  {"atst00\r", "200:\r>"},  // 00 restores the timeout of power-up
  };
  for (const auto& setting : settings) {
    EXPECT_EQ(elm.Respond(setting.setting), "OK\r\r>");
    EXPECT_EQ(Pieces(elm, "010c\r").back(), std::string("") + setting.wait) << setting.setting;
  }
  // No computer answers: NO DATA when the timeout runs out; so for one slower than the timeout.
  EXPECT_EQ(Pieces(elm, "010a\r"), (Pieces_{"200:NO DATA\r\r>"}));
  elm.Respond("atst03\r");
  EXPECT_EQ(Pieces(elm, "010c1\r"), (Pieces_{"12:NO DATA\r\r>"}));
  // AT commands are the chip's own: answered at once.
  EXPECT_EQ(Pieces(elm, "ati\r"), (Pieces_{"0:ELM327 v1.5\r\r>"}));
}

TEST(AdapterTiming, OnlyAChipThatKnowsTheCountTakesIt) {
  VehicleModel model;
  const struct {
    InterfaceKind kind;
    ChipVersion version;
    const char* identification;
    const char* counted;
  } chips[] = {
      {InterfaceKind::Elm327, ChipVersion::V15, "ELM327 v1.5\r\r>", "41 0C 0B B8 \r\r>"},
      {InterfaceKind::Elm327, ChipVersion::V12, "ELM327 v1.2\r\r>", "?\r\r>"},
      {InterfaceKind::Elm327, ChipVersion::Clone, "ELM327 v2.1\r\r>", "?\r\r>"},
      {InterfaceKind::Elm323, ChipVersion::V15, "ELM323 v2.0\r\r>", "?\r\r>"},
  };
  for (const auto& chip : chips) {
    ResponderOptions options = Options(chip.version, std::nullopt);
    options.kind = chip.kind;
    ObdResponder elm(model, options);
    elm.Respond("ate0\r");
    EXPECT_EQ(elm.Respond("ati\r"), chip.identification);
    // Without the timing modelled, answers come whole and at once, as before.
    EXPECT_EQ(Pieces(elm, "010c1\r"), (Pieces_{std::string("0:") + chip.counted}))
        << chip.identification;
    EXPECT_EQ(elm.Respond("010c\r"), "41 0C 0B B8 \r\r>") << chip.identification;
  }
  // A count needs a whole request before it, and cannot be zero.
  ObdResponder elm(model, Options(ChipVersion::V15, std::nullopt));
  elm.Respond("ate0\r");
  EXPECT_EQ(elm.Respond("010\r"), "?\r\r>");
  EXPECT_EQ(elm.Respond("010c0\r"), "?\r\r>");
}

TEST(AdapterTiming, TheProtocolNumberIsKnownOnceTheFirstRequestFoundIt) {
  VehicleModel model;
  ResponderOptions options = Options(ChipVersion::V15, std::nullopt);
  options.searchReport = true;
  options.protocol = '6';
  ObdResponder elm(model, options);
  elm.Respond("ate0\r");
  EXPECT_EQ(elm.Respond("atdpn\r"), "A0\r\r>");
  EXPECT_EQ(elm.Respond("010c\r"), "SEARCHING...\r41 0C 0B B8 \r\r>");
  EXPECT_EQ(elm.Respond("atdpn\r"), "A6\r\r>");
  EXPECT_EQ(elm.Respond("atdp\r"), "AUTO, ISO 15765-4 (CAN 11/500)\r\r>");
}

}  // namespace
}  // namespace kelvra::simulator
