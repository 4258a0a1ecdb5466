// The wait for an answer learnt from the adapter's answer times: the estimate on its own, then the
// link on the manual clock at the real delays, through both ports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/link_rig.h"

namespace kelvra::link {
namespace {

constexpr std::string_view kSpeed = "41 0C 0B B8\r\r>";

struct EstimateCase {
  const char* name;
  std::vector<std::pair<int, double>> answers;  // how many answers of how many ms
  int baudRate;
  int waitMs;
};

class Estimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(Estimate, TheWaitFollowsTheAnswersBetweenItsFloorAndCeiling) {
  const EstimateCase& c = GetParam();
  AnswerTimeEstimate estimate;
  estimate.Restart(c.baudRate);
  for (const auto& [count, ms] : c.answers) {
    for (int i = 0; i < count; ++i)
      estimate.Add(ms / 1000);
  }
  EXPECT_EQ(estimate.WaitMs(), c.waitMs);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Estimate,
    ::testing::Values(
        // Too few answers to know the adapter: the fixed wait of before.
        EstimateCase{"few_answers", {{7, 20}}, 38400, 2500},
        // A fast CAN adapter: the floor, the bytes of a long exchange at 38400 bauds and 100 ms.
        EstimateCase{"fast_adapter", {{16, 27}}, 38400, 117},
        EstimateCase{"fast_adapter_9600", {{16, 10}}, 9600, 167},
        EstimateCase{"tcp_adapter", {{16, 10}}, 0, 117},
        // A K-line car answering in 300 ms: four medians.
        EstimateCase{"slow_adapter", {{16, 300}}, 38400, 1200},
        // Answers that spread: twice the 90th percentile covers the slow ones.
        EstimateCase{"spread_answers", {{14, 20}, {2, 400}}, 38400, 800},
        // Never more than the fixed wait.
        EstimateCase{"slower_than_the_ceiling", {{16, 2000}}, 38400, 2500},
        // Only the last 32 answers count: an adapter that got faster is waited for less.
        EstimateCase{"old_answers_forgotten", {{32, 300}, {32, 25}}, 38400, 117},
        // A time that went backwards (a clock step) is not learnt.
        EstimateCase{"negative_time_ignored", {{7, 300}, {5, -50}}, 38400, 2500}),
    [](const auto& info) { return std::string(info.param.name); });

// The link online on the component port (false) or the program's own port (true), polling the
// engine speed; the adapter answers each request after answerMs.
class LearntWait : public ::testing::TestWithParam<bool> {
 protected:
  testing::FakeSerialPort& Port() { return GetParam() ? rig.altPort : rig.port; }
  void ConnectPolling() {
    rig.station.Connect(InterfaceKind::Elm327, true, "/dev/ttyUSB0", GetParam());
    rig.env.clock.Advance(LinkEngine::kStartDelayMs);
    Port().Feed("ATZ\r\r\rELM327 v1.5\r\r>");
    Port().Feed("ate0\rOK\r\r>");
    rig.env.clock.Advance(LinkEngine::kStartDelayMs);
    Port().Feed(kSpeed);
    ASSERT_TRUE(rig.state.online);
    rig.state.speedViewActive = true;
    rig.engine.SendCommand("010c\r");
    rig.engine.ExpectAnswer();
  }
  void AnswerAfter(int answerMs, int count) {
    for (int i = 0; i < count; ++i) {
      rig.env.clock.Advance(answerMs);
      Port().Feed(kSpeed);
    }
  }
  int Timeouts() const {
    int count = 0;
    for (const std::string& line : rig.StateLines())
      count += line == "Timeout.";
    return count;
  }

  testing::LinkRig rig;
};

TEST_P(LearntWait, ALostAnswerCostsAFewAnswerTimesOnceTheAdapterIsKnown) {
  ConnectPolling();
  EXPECT_EQ(rig.toTimer.Interval(), LinkEngine::kOnlineAnswerTimeoutMs);
  AnswerAfter(30, 8);
  // Four medians of 30 ms, above the floor of 117 ms at 38400 bauds; shown in the data trace.
  EXPECT_EQ(rig.engine.AnswerTimes().WaitMs(), 120);
  EXPECT_EQ(rig.toTimer.Interval(), 120);
  EXPECT_TRUE(rig.DataHas("Temps de réponse médian 30 ms, attente 120 ms"));
  // The next answer lost: asked again 120 ms later (and one turn of the events for the port to
  // deliver what it may hold), and polling goes on.
  Port().ClearWrites();
  rig.env.clock.Advance(120);
  EXPECT_TRUE(Port().writes.empty());
  rig.env.clock.Advance(1);
  EXPECT_EQ(Timeouts(), 1);
  EXPECT_EQ(Port().writes, (std::vector<std::string>{"\r"}));
  AnswerAfter(30, 1);
  EXPECT_EQ(rig.sinks.engineSpeeds.size(), 9u);
  EXPECT_EQ(rig.engine.TimeoutCount(), 0);
}

TEST_P(LearntWait, ASlowAdapterIsNeverCutOff) {
  ConnectPolling();
  AnswerAfter(300, 40);
  EXPECT_EQ(rig.engine.AnswerTimes().WaitMs(), 1200);
  // Answers a little slower than usual still come within the wait.
  AnswerAfter(1100, 3);
  EXPECT_EQ(Timeouts(), 0);
  EXPECT_EQ(rig.sinks.engineSpeeds.size(), 43u);
}

TEST_P(LearntWait, AnAnswerUnderWayWhenTheWaitEndsIsNotLost) {
  ConnectPolling();
  AnswerAfter(30, 8);
  Port().ClearWrites();
  rig.env.clock.Advance(100);
  Port().Feed("41 0C ");  // a long answer on a slow line: its first bytes came
  rig.env.clock.Advance(400);
  EXPECT_EQ(Timeouts(), 0);
  EXPECT_TRUE(Port().writes.empty());
  Port().Feed("0B B8\r\r>");
  EXPECT_EQ(rig.sinks.engineSpeeds.size(), 9u);
  // An answer that never ends is lost after the fixed wait.
  Port().Feed("41 0C ");
  rig.env.clock.Advance(LinkEngine::kOnlineAnswerTimeoutMs - 10);
  EXPECT_EQ(Timeouts(), 0);
  rig.env.clock.Advance(20);
  EXPECT_EQ(Timeouts(), 1);
}

TEST_P(LearntWait, FiveLostAnswersCostFiveWaitsThenTheRestartGoesAtTheChipsPace) {
  ConnectPolling();
  AnswerAfter(30, 8);
  const int wait = rig.engine.AnswerTimes().WaitMs();
  std::vector<std::string> sent;
  TraceSubscription wire(rig.log, [&](const TraceLine& line) {
    const size_t at = line.text.find(">>");
    if (line.channel == TraceChannel::Data && at != std::string::npos)
      sent.push_back(line.text.substr(at + 2));
  });
  rig.env.clock.Advance(5 * (wait + 1));
  EXPECT_TRUE(rig.StateHas("Trop de timeouts, réinitialisation"));
  // The reset at once, the rest as fast as the chip answers (here 30 ms each, SEARCHING...
  // before the first answer): no start-up delay, nothing asked twice.
  for (std::string_view answer :
       {std::string_view("ATZ\r\r\rELM327 v1.5\r\r>"), std::string_view("ate0\rOK\r\r>"),
        std::string_view("SEARCHING...\r41 0C 0B B8\r\r>")}) {
    rig.env.clock.Advance(30);
    Port().Feed(answer);
  }
  EXPECT_TRUE(rig.state.online);
  EXPECT_FALSE(rig.DataHas("Réponse non attendue"));
  // The four retries, the sequence once, and polling resumed.
  const std::vector<std::string> expected{"010c\r", "010c\r", "010c\r", "010c\r",
                                          "atz\r",  "ate0\r", "010c\r", "010c\r"};
  EXPECT_EQ(sent, expected);
  const size_t before = rig.sinks.engineSpeeds.size();
  AnswerAfter(30, 1);
  EXPECT_EQ(rig.sinks.engineSpeeds.size(), before + 1);
  // The estimate starts again with the link.
  EXPECT_FALSE(rig.engine.AnswerTimes().Learnt());
  EXPECT_EQ(rig.toTimer.Interval(), LinkEngine::kOnlineAnswerTimeoutMs);
}

INSTANTIATE_TEST_SUITE_P(Ports, LearntWait, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OwnPort" : "Component"; });

}  // namespace
}  // namespace kelvra::link
