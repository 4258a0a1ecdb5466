// The adapter tuning on literal lines and the manual clock: which chips get the number of
// expected answers after their requests, its repeat by a lone CR, and the fall-back when a chip
// answers "?" to it in the middle of a session.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/link_rig.h"

namespace kelvra::link {
namespace {

constexpr std::string_view kSpeed = "41 0C 0B B8\r\r>";

// Connects with the tuning on (or off) up to the first request, at the real start delays.
void ConnectUpToFirstRequest(testing::LinkRig& rig, std::string_view identification,
                             bool tuning = true, InterfaceKind kind = InterfaceKind::Elm327) {
  rig.engine.SetAdapterTuning(tuning);
  rig.engine.Connect(kind, true, "/dev/ttyUSB0", false);
  rig.env.clock.Advance(LinkEngine::kStartDelayMs);
  rig.Answer("ATZ\r\r\r" + std::string(identification) + "\r\r>");
  rig.Answer("ate0\rOK\r\r>");
  rig.env.clock.Advance(LinkEngine::kStartDelayMs);
}

struct VersionCase {
  const char* name;
  const char* identification;
  // What the link sends from the first request on, and what the chip answers.
  std::vector<std::pair<std::string, std::string>> dialogue;
  // The engine-speed request once online (a lone CR when it repeats the sequence's first
  // request), and the trace's account of the choice ("" for none).
  const char* request;
  const char* trace;
  bool tuning = true;
  InterfaceKind kind = InterfaceKind::Elm327;
};

class VersionRule : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionRule, TheCountGoesOnlyToAChipThatTakesItWithOneComputerAnswering) {
  const VersionCase& c = GetParam();
  testing::LinkRig rig;
  ConnectUpToFirstRequest(rig, c.identification, c.tuning, c.kind);
  for (const auto& [sent, answer] : c.dialogue) {
    ASSERT_FALSE(rig.state.online) << "online before " << sent;
    ASSERT_EQ(rig.port.LastWrite(), sent);
    rig.Answer(answer);
  }
  ASSERT_TRUE(rig.state.online);
  EXPECT_EQ(rig.engine.ResponseCountActive(), std::string(c.request) == "010c1\r");
  if (*c.trace != '\0') {
    EXPECT_TRUE(rig.StateHas(c.trace)) << rig.StateLines().back();
  } else {
    EXPECT_FALSE(rig.StateHas("timing adaptatif")) << "no tuning expected";
  }
  // Engine-speed polling: the request, then the lone CR that repeats it with its count.
  rig.state.speedViewActive = true;
  rig.engine.SendCommand("010c\r");
  EXPECT_EQ(rig.port.LastWrite(), c.request);
  rig.engine.ExpectAnswer();
  rig.Answer(kSpeed);
  EXPECT_EQ(rig.port.LastWrite(), "\r");
  EXPECT_EQ(rig.sinks.engineSpeeds, (std::vector<int>{750}));
  EXPECT_EQ(rig.DataHas("010c1"), rig.engine.ResponseCountActive());
}

const std::vector<std::pair<std::string, std::string>> kTunedV15 = {
    {"010c\r", "41 0C 0B B8\r\r>"},
    {"atdpn\r", "A6\r\r>"},
    {"atat1\r", "OK\r\r>"},
};

INSTANTIATE_TEST_SUITE_P(
    Chips, VersionRule,
    ::testing::Values(
        VersionCase{"elm327_v15", "ELM327 v1.5", kTunedV15, "010c1\r",
                    "Interface ELM327 v1.5, protocole ISO 15765-4 CAN (11 bits, 500 kbauds) : "
                    "nombre de réponses attendues (1) ajouté aux requêtes, timing adaptatif AT1."},
        // Clones say a version they do not keep to; the count is tried (see the fall-back).
        VersionCase{"clone_v21", "ELM327 v2.1", kTunedV15, "010c1\r",
                    "Interface ELM327 v2.1, protocole ISO 15765-4 CAN (11 bits, 500 kbauds) : "
                    "nombre de réponses attendues (1) ajouté aux requêtes"},
        VersionCase{
            "elm327_v12",
            "ELM327 v1.2",
            {{"010c\r", "41 0C 0B B8\r\r>"}, {"atdpn\r", "A3\r\r>"}, {"atat2\r", "OK\r\r>"}},
            "010c\r",
            "Interface ELM327 v1.2, protocole ISO 9141-2 : nombre de réponses attendues "
            "inconnu de cette version, requêtes sans ce nombre, timing adaptatif AT2."},
        // A version older than adaptive timing is not asked to set it.
        VersionCase{"elm327_v10",
                    "ELM327 v1.0",
                    {{"010c\r", "41 0C 0B B8\r\r>"}, {"atdpn\r", "A3\r\r>"}},
                    "010c\r",
                    "timing adaptatif non disponible."},
        // The identification without a version: ATI says it.
        VersionCase{"version_from_ati",
                    "ELM327",
                    {{"010c\r", "41 0C 0B B8\r\r>"},
                     {"ati\r", "ELM327 v1.4b\r\r>"},
                     {"atdpn\r", "A6\r\r>"},
                     {"atat1\r", "OK\r\r>"}},
                    "010c1\r",
                    "Interface ELM327 v1.4, protocole"},
        // Two computers answered the first request: a count of one would cut the second off.
        VersionCase{"two_computers",
                    "ELM327 v1.5",
                    {{"010c\r", "41 0C 0B B8\r41 0C 0B B8\r\r>"},
                     {"atdpn\r", "A6\r\r>"},
                     {"atat1\r", "OK\r\r>"}},
                    "010c\r",
                    "plusieurs réponses à la première requête, requêtes sans nombre de réponses"},
        // A chip that does not know AT DPN nor adaptive timing answers "?": the link goes on.
        VersionCase{"refuses_the_settings",
                    "ELM327 v1.3",
                    {{"010c\r", "41 0C 0B B8\r\r>"}, {"atdpn\r", "?\r\r>"}, {"atat1\r", "?\r\r>"}},
                    "010c1\r",
                    "Interface ELM327 v1.3 : nombre de réponses attendues (1) ajouté aux requêtes, "
                    "timing adaptatif non disponible."},
        // The ELM323 and a tuning switched off keep the sequence and requests of before.
        VersionCase{"elm323", "ELM323 v2.0", {{"010c\r", kSpeed.data()}}, "\r", ""},
        VersionCase{"elm323_chosen",
                    "ELM327 v1.5",
                    {{"010c\r", kSpeed.data()}},
                    "\r",
                    "",
                    true,
                    InterfaceKind::Elm323},
        VersionCase{"tuning_off", "ELM327 v1.5", {{"010c\r", kSpeed.data()}}, "\r", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Online with the count on a chip that says v2.1.
void ConnectCloneOnline(testing::LinkRig& rig) {
  ConnectUpToFirstRequest(rig, "ELM327 v2.1");
  for (const auto& exchange : kTunedV15)
    rig.Answer(exchange.second);
  ASSERT_TRUE(rig.state.online);
  ASSERT_TRUE(rig.engine.ResponseCountActive());
}

TEST(ResponseCount, AChipAnsweringQuestionMarkToTheCountLosesItForTheSessionAndNoReading) {
  testing::LinkRig rig;
  ConnectCloneOnline(rig);
  rig.state.speedViewActive = true;
  rig.engine.SendCommand("010c\r");
  rig.engine.ExpectAnswer();
  // Some answers with the count first (a clone may take it for a while), then "?".
  rig.Answer(kSpeed);
  ASSERT_EQ(rig.port.LastWrite(), "\r");
  rig.port.ClearWrites();
  rig.Answer("?\r\r>");
  // The same request at once, in full and without the count; the trace says why.
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"010c\r"}));
  EXPECT_TRUE(rig.StateHas("L'interface ne comprend pas le nombre de réponses attendues"));
  EXPECT_FALSE(rig.engine.ResponseCountActive());
  EXPECT_TRUE(rig.toTimer.Enabled());
  rig.Answer("41 0C 0F A0\r\r>");
  EXPECT_EQ(rig.sinks.engineSpeeds, (std::vector<int>{750, 1000}));
  // From now on the lone CR repeats the request without the count.
  EXPECT_EQ(rig.port.LastWrite(), "\r");
  rig.Answer(kSpeed);
  EXPECT_EQ(rig.sinks.engineSpeeds.size(), 3u);
  // Nothing counted as a fault: the "?" was the chip's, not the line's.
  EXPECT_EQ(rig.engine.UnexpectedCount(), 0);
  EXPECT_EQ(rig.engine.TimeoutCount(), 0);

  // A restart is a clean new start: the chip is asked again and the count tried again.
  rig.engine.StartInitialisation();
  EXPECT_FALSE(rig.engine.ResponseCountActive());
  rig.env.clock.Advance(LinkEngine::kStartDelayMs);
  rig.Answer("\r\rELM327 v2.1\r\r>");
  rig.Answer("ate0\rOK\r\r>");
  rig.env.clock.Advance(LinkEngine::kStartDelayMs);
  for (const auto& exchange : kTunedV15)
    rig.Answer(exchange.second);
  ASSERT_TRUE(rig.state.online);
  EXPECT_TRUE(rig.engine.ResponseCountActive());
  // Polling resumed by itself, with the count.
  EXPECT_EQ(rig.port.LastWrite(), "010c1\r");
}

TEST(ResponseCount, TheUsersOwnCommandsAndTheDiagnosticRequestsGoAsFitting) {
  testing::LinkRig rig;
  ConnectCloneOnline(rig);
  // A diagnostic request gets the count; a command typed by the user goes as typed.
  rig.engine.SendCommand("0105\r");
  EXPECT_EQ(rig.port.LastWrite(), "01051\r");
  rig.engine.SendCommand("0105\r", true);
  EXPECT_EQ(rig.port.LastWrite(), "0105\r");
  rig.engine.SendCommand("atrv\r");
  EXPECT_EQ(rig.port.LastWrite(), "atrv\r");
  // The tuning switched off: the next request goes without the count, in full.
  rig.engine.SendCommand("010c\r");
  EXPECT_EQ(rig.port.LastWrite(), "010c1\r");
  rig.engine.SetAdapterTuning(false);
  rig.engine.SendCommand("010c\r");
  EXPECT_EQ(rig.port.LastWrite(), "010c\r");
}

TEST(ResponseCount, ALateAnswerDuringTheTuningIsLeftAsideAndALostOneAskedAgain) {
  testing::LinkRig rig;
  ConnectUpToFirstRequest(rig, "ELM327 v1.5");
  rig.Answer(kSpeed);
  ASSERT_EQ(rig.port.LastWrite(), "atdpn\r");
  // A second answer to the first request (sent twice after a timeout) is no protocol number.
  rig.Answer(kSpeed);
  EXPECT_TRUE(rig.DataHas("Réponse ignorée pendant le réglage de l'interface"));
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingProtocol);
  // The answer to AT DPN lost: asked again (the chip's repeat) when its answer time runs out.
  rig.port.ClearWrites();
  rig.env.clock.Advance(LinkEngine::kCommandAnswerTimeoutMs);
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"\r"}));
  rig.Answer("A6\r\r>");
  rig.Answer("OK\r\r>");
  EXPECT_TRUE(rig.state.online);
}

}  // namespace
}  // namespace kelvra::link
