// The link always comes back: restarts at the real 2000 ms start delays on the manual clock,
// through both ports, whatever the adapter leaves on the line.
#include <gtest/gtest.h>

#include "support/link_rig.h"

namespace kelvra::link {
namespace {

constexpr std::string_view kIdentification = "ATZ\r\r\rELM327 v1.5\r\r>";
constexpr std::string_view kEchoOff = "ate0\rOK\r\r>";
constexpr std::string_view kSpeed = "41 0C 0B B8\r\r>";

// Counts what the link tells its listeners.
struct Events : LinkListener {
  void LinkOnline() override { ++online; }
  void LinkRestarting(bool wasOnline) override { restarts += wasOnline; }
  void LinkStopped(std::string_view) override { ++stopped; }
  void LinkPortClosed() override { ++closed; }
  void LinkPortError(std::string_view) override { ++errors; }
  void LinkUnusableAnswer(std::string_view) override { ++unusable; }
  int online = 0, restarts = 0, stopped = 0, closed = 0, errors = 0, unusable = 0;
};

// The link on the component port (false) or the program's own port (true).
class LinkRecovery : public ::testing::TestWithParam<bool> {
 protected:
  LinkRecovery() { rig.engine.AddListener(&events); }
  ~LinkRecovery() override { rig.engine.RemoveListener(&events); }

  testing::FakeSerialPort& Port() { return GetParam() ? rig.altPort : rig.port; }
  void Connect(InterfaceKind kind = InterfaceKind::Elm327) {
    rig.station.Connect(kind, true, "/dev/ttyUSB0", GetParam());
  }
  // The sequence from the opened port to online, at the real delays.
  void RunSequence() {
    rig.env.clock.Advance(LinkEngine::kStartDelayMs);
    ASSERT_EQ(Port().LastWrite(), "atz\r");
    Port().Feed(kIdentification);
    Port().Feed(kEchoOff);
    rig.env.clock.Advance(LinkEngine::kStartDelayMs);
    Port().Feed(kSpeed);
    ASSERT_TRUE(rig.state.online);
  }
  void ConnectOnline() {
    Connect();
    RunSequence();
  }
  void StartSpeedView() {
    rig.state.speedViewActive = true;
    rig.engine.SendCommand("010c\r");
    rig.engine.ExpectAnswer();
  }
  // Polling goes on: each answer brings the next request.
  void ExpectPolling() {
    const std::size_t before = rig.sinks.engineSpeeds.size();
    for (int i = 0; i < 3; ++i) {
      Port().ClearWrites();
      Port().Feed(kSpeed);
      EXPECT_FALSE(Port().writes.empty()) << "no request after answer " << i;
    }
    EXPECT_EQ(rig.sinks.engineSpeeds.size(), before + 3);
  }

  testing::LinkRig rig;
  Events events;
};

TEST_P(LinkRecovery, FiveLostAnswersRestartOnceAndPollingResumes) {
  ConnectOnline();
  StartSpeedView();
  rig.env.clock.Advance(5 * LinkEngine::kOnlineAnswerTimeoutMs);
  EXPECT_EQ(events.restarts, 1);
  EXPECT_FALSE(rig.state.online);
  // The chip answered on this port: the reset goes at once, without the start-up delay.
  EXPECT_EQ(Port().LastWrite(), "atz\r");
  // Late answers to the retries come in while the reset is awaited: they change nothing.
  Port().Feed(kSpeed);
  Port().Feed("BUS ERROR\r\r>");
  Port().Feed("OK\r\r>");
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingReset);
  Port().ClearWrites();
  // The chip's own answers pace the rest: the first request follows the echo-off at once.
  Port().Feed(kIdentification);
  Port().Feed(kEchoOff);
  EXPECT_EQ(Port().writes, (std::vector<std::string>{"ate0\r", "010c\r"}));
  Port().Feed("SEARCHING...\r41 0C 0B B8\r\r>");
  EXPECT_TRUE(rig.state.online);
  EXPECT_EQ(events.restarts, 1);
  EXPECT_EQ(events.online, 2);
  ExpectPolling();
}

TEST_P(LinkRecovery, AnswersThatComeLateNeverRestartTheLink) {
  ConnectOnline();
  StartSpeedView();
  for (int i = 0; i < 5; ++i) {
    rig.env.clock.Advance(2700);  // the retry went out at 2500 ms
    Port().Feed(kSpeed);
  }
  EXPECT_EQ(events.restarts, 0);
  EXPECT_TRUE(rig.state.online);
  EXPECT_EQ(rig.engine.TimeoutCount(), 0);
  ExpectPolling();
}

TEST_P(LinkRecovery, ScatteredTimeoutsNeverAddUp) {
  ConnectOnline();
  StartSpeedView();
  for (int round = 0; round < 5; ++round) {
    rig.env.clock.Advance(4 * LinkEngine::kOnlineAnswerTimeoutMs);
    Port().Feed(kSpeed);
  }
  EXPECT_EQ(events.restarts, 0);
  EXPECT_TRUE(rig.state.online);
}

TEST_P(LinkRecovery, ResetWhilePollingComesBackPolling) {
  ConnectOnline();
  StartSpeedView();
  Port().Feed(kSpeed);
  rig.engine.StartInitialisation();  // "Reset"
  Port().Feed(kSpeed);               // the answer to the request in flight
  RunSequence();
  ExpectPolling();
}

TEST_P(LinkRecovery, StaleAnswerWaitingAtOpeningIsDiscarded) {
  Port().Leave("41 0C 1A F8\r\r>NO DATA\r\r>");
  Connect();
  Port().Deliver();  // nothing left: the opening emptied the line
  EXPECT_GE(Port().discards, 1);
  // And one that comes just after the opening, before the reset, is only traced.
  Port().Feed("41 0C 1A F8\r\r>");
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingReset);
  EXPECT_TRUE(rig.DataHas("Réponse ignorée pendant la réinitialisation : 410c1af8"));
  RunSequence();
  EXPECT_EQ(events.online, 1);
}

TEST_P(LinkRecovery, MalformedAnswersOverALongSessionAreTracedNotCounted) {
  ConnectOnline();
  StartSpeedView();
  for (int i = 0; i < 15; ++i) {
    for (int j = 0; j < 20; ++j) {
      rig.env.clock.Advance(200);
      Port().Feed(kSpeed);
    }
    Port().ClearWrites();
    Port().Feed("41 0C 0X B8\r\r>");
    EXPECT_FALSE(Port().writes.empty());  // asked again at once
  }
  EXPECT_EQ(events.restarts, 0);
  EXPECT_EQ(events.unusable, 15);
  EXPECT_EQ(rig.engine.UnexpectedCount(), 0);
  ExpectPolling();
}

TEST_P(LinkRecovery, ConnectingAgainWithAnotherInterfaceReopensWithItsSettings) {
  rig.linkSettings.skipConnectionPrompt = true;
  Connect(InterfaceKind::Mobydic);
  EXPECT_FALSE(Port().Settings().eventCharEnabled);
  EXPECT_EQ(rig.engine.Status(), link::LinkStatus::Offline);
  Connect(InterfaceKind::Elm327);
  EXPECT_EQ(Port().opens, 2);
  EXPECT_TRUE(Port().Settings().eventCharEnabled);
  EXPECT_EQ(Port().Settings().baudRate, 38400);
  RunSequence();
  EXPECT_EQ(rig.engine.Status(), link::LinkStatus::Online);
  StartSpeedView();
  ExpectPolling();
  EXPECT_FALSE(rig.StateHas("Commande non transmissible"));
}

TEST_P(LinkRecovery, MobydicProtocolRequestLostIsAskedAgain) {
  rig.linkSettings.skipConnectionPrompt = true;
  Connect(InterfaceKind::Mobydic);
  EXPECT_EQ(Port().wire, "\x05");
  rig.env.clock.Advance(LinkEngine::kInitAnswerTimeoutMs);
  EXPECT_EQ(Port().wire, "\x05\x05");
  Port().Feed(std::string("\x05\x00\x01", 3));
  EXPECT_TRUE(rig.state.online);
  // A lost data frame after the acknowledge is asked again too.
  Port().ClearWrites();
  StartSpeedView();
  Port().Feed("\x06");
  EXPECT_EQ(Port().wire, std::string("\x02\x01\x0c", 3));
  rig.env.clock.Advance(LinkEngine::kOnlineAnswerTimeoutMs);
  EXPECT_EQ(Port().wire, std::string("\x02\x01\x0c\x02", 4));
}

TEST_P(LinkRecovery, LineThatHangsUpClosesThePortOnce) {
  ConnectOnline();
  StartSpeedView();
  Port().HangUp();
  EXPECT_FALSE(Port().IsOpen());
  EXPECT_EQ(events.errors, 1);
  EXPECT_EQ(events.closed, 1);
  EXPECT_FALSE(rig.state.online);
  EXPECT_FALSE(rig.toTimer.Running());
  EXPECT_FALSE(rig.tReset.Running());
  rig.env.clock.Advance(60000);
  EXPECT_EQ(events.restarts, 0);  // nothing to restart on a closed port
  // Connecting again works.
  ConnectOnline();
}

TEST_P(LinkRecovery, WritesThatFailEndInARestartThatRecovers) {
  ConnectOnline();
  StartSpeedView();
  Port().failWrites = true;
  rig.env.clock.Advance(5 * LinkEngine::kOnlineAnswerTimeoutMs);
  EXPECT_EQ(events.restarts, 1);
  rig.env.clock.Advance(LinkEngine::kStartDelayMs + LinkEngine::kCommandAnswerTimeoutMs);
  EXPECT_FALSE(rig.state.online);
  Port().failWrites = false;
  rig.env.clock.Advance(LinkEngine::kCommandAnswerTimeoutMs);  // the reset asked again
  ASSERT_EQ(Port().LastWrite(), "atz\r");
  Port().Feed(kIdentification);
  Port().Feed(kEchoOff);
  rig.env.clock.Advance(LinkEngine::kStartDelayMs);
  Port().Feed(kSpeed);
  EXPECT_TRUE(rig.state.online);
  ExpectPolling();
}

INSTANTIATE_TEST_SUITE_P(Ports, LinkRecovery, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OwnPort" : "Component"; });

}  // namespace
}  // namespace kelvra::link
