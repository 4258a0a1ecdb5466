/*
 * Exercises the answer handler through the link rig, starting from an ELM link already online with
 * its writes cleared. Each test sets the shared state flags (speed view, diagnostics display,
 * capture, auxiliary request) or the answer settings. It then feeds raw answers and checks the
 * sinks, the port writes, the answer timer and the trace lines. Lost or unusable answers are
 * repeated with a lone CR once the online answer timeout runs out.
 */
#include <gtest/gtest.h>

#include "support/link_rig.h"

namespace kelvra::link {
namespace {

class AnswerHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.ConnectElmOnline();
    // Clearing here leaves only the writes each test provokes.
    rig.port.ClearWrites();
  }
  // Engine-speed view on, as "Visualiser régime" leaves it.
  void StartSpeedView() {
    rig.state.speedViewActive = true;
    rig.engine.SendCommand("010c\r");
    // ExpectAnswer arms the wait, so the next answer and the timeout both count for this request.
    rig.engine.ExpectAnswer();
    rig.port.ClearWrites();
  }

  testing::LinkRig rig;
};

TEST_F(AnswerHandlerTest, EngineSpeedPollingFeedsTheRecorderAndAsksAgain) {
  StartSpeedView();
  // 0x0BB8 = 3000, divided by 4 per OBD-II PID 0C, gives 750 tr/mn. The next poll is a lone CR
  // that repeats the request.
  rig.Answer("41 0C 0B B8\r\r>");
  EXPECT_EQ(rig.sinks.engineSpeeds, (std::vector<int>{750}));
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"\r"}));
  EXPECT_TRUE(rig.toTimer.Running());
  EXPECT_EQ(rig.toTimer.Interval(), LinkEngine::kOnlineAnswerTimeoutMs);
}

TEST_F(AnswerHandlerTest, EngineSpeedFromVehicleSpeed) {
  rig.answerSettings.useSpeed = true;
  rig.state.speedPer1000 = 25;
  StartSpeedView();
  // 0x32 = 50 km/h. At 25 km/h per 1000 tr/mn that gives 50 × 1000 / 25 = 2000 tr/mn, and the
  // request goes out again in full.
  rig.Answer("41 0D 32\r\r>");
  EXPECT_EQ(rig.sinks.engineSpeeds, (std::vector<int>{2000}));
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"010d\r"}));
  rig.port.ClearWrites();
  rig.Answer("41 0D 00\r\r>");  // standing still: no value, and the polling waits
  EXPECT_EQ(rig.sinks.engineSpeeds.size(), 1u);
  EXPECT_TRUE(rig.port.writes.empty());
}

TEST_F(AnswerHandlerTest, GearWithoutSpeedPer1000IsNoValueAndSaidOnce) {
  rig.answerSettings.useSpeed = true;
  rig.state.speedPer1000 = 0;
  StartSpeedView();
  // With a zero speed per 1000 no engine speed can be derived. The trace says so only once across
  // both answers, and no error dialog opens.
  rig.Answer("41 0D 32\r\r>");
  rig.Answer("41 0D 33\r\r>");
  EXPECT_TRUE(rig.sinks.engineSpeeds.empty());
  EXPECT_TRUE(rig.env.dialogs.errors.empty());
  int said = 0;
  for (const auto& line : rig.StateLines())
    said += line.find("Vitesse pour 1000 tr/mn nulle") == 0;
  EXPECT_EQ(said, 1);
}

TEST_F(AnswerHandlerTest, CanWarningOnlyResendsTheRequest) {
  StartSpeedView();
  rig.state.diagDisplayOn = false;
  rig.Answer("CAN ERROR\r\r>");
  EXPECT_TRUE(rig.sinks.engineSpeeds.empty());
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"\r"}));
}

TEST_F(AnswerHandlerTest, MalformedDataIsTracedAndPollingGoesOn) {
  StartSpeedView();
  // One byte short of a speed answer: traced as malformed but not counted as unexpected, and the
  // poll is repeated.
  rig.Answer("41 0C 0B\r\r>");
  EXPECT_TRUE(rig.env.dialogs.errors.empty());
  EXPECT_TRUE(rig.DataHas("Réponse mal formée : 410c0b"));
  EXPECT_EQ(rig.engine.UnexpectedCount(), 0);
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"\r"}));
  EXPECT_TRUE(rig.sinks.engineSpeeds.empty());

  rig.state.speedViewActive = false;
  rig.state.diagDisplayOn = true;
  // The diagnostics display takes the short answer as it stands, in its compact lower-case form.
  rig.Answer("41 05\r\r>");
  EXPECT_TRUE(rig.env.dialogs.errors.empty());
  EXPECT_EQ(rig.sinks.diagnosticAnswers, (std::vector<std::string>{"4105"}));
}

TEST_F(AnswerHandlerTest, LostAnswerIsAskedAgainWhileOnline) {
  StartSpeedView();
  // A lost answer is traced as "Timeout." and asked again with a lone CR.
  rig.env.clock.Advance(LinkEngine::kOnlineAnswerTimeoutMs);
  EXPECT_TRUE(rig.StateHas("Timeout."));
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"\r"}));
  rig.Answer("41 0C 0B B8\r\r>");
  EXPECT_EQ(rig.sinks.engineSpeeds, (std::vector<int>{750}));

  rig.state.speedViewActive = false;
  rig.state.diagDisplayOn = true;
  rig.engine.ExpectAnswer();
  rig.env.clock.Advance(LinkEngine::kOnlineAnswerTimeoutMs);
  EXPECT_EQ(rig.sinks.diagnosticRetries, 1);
  EXPECT_TRUE(rig.sinks.diagnosticAnswers.empty());
  // Without the speed view, the same timeout goes to the diagnostics as a retry. The count is 1
  // because the good answer in between reset it.
  EXPECT_EQ(rig.engine.TimeoutCount(), 1);  // the answer between ended the first run of faults
}

TEST_F(AnswerHandlerTest, BarometricReading) {
  std::vector<int> pressures;
  rig.handler.onAtmosphericPressure = [&](int mbar) { pressures.push_back(mbar); };
  rig.state.auxRequest = 1;
  // 0x62 = 98 kPa, given as 980 mbar. Handling it clears the pending auxiliary request.
  rig.Answer("41 0B 62\r\r>");
  EXPECT_EQ(pressures, (std::vector<int>{980}));
  EXPECT_EQ(rig.state.auxRequest, 0);
}

TEST_F(AnswerHandlerTest, WhileOnTheDiagnosticsHaveEveryAnswer) {
  rig.state.diagDisplayOn = true;
  rig.Answer("41 0D 64\r\r>");
  rig.Answer("NO DATA\r\r>");
  // Every answer, even NO DATA, reaches the diagnostics as spaces-free lower case, but only while
  // the display is on.
  EXPECT_EQ(rig.sinks.diagnosticAnswers, (std::vector<std::string>{"410d64", "nodata"}));
  rig.state.diagDisplayOn = false;
  rig.Answer("41 0D 64\r\r>");
  EXPECT_EQ(rig.sinks.diagnosticAnswers.size(), 2u);
}

TEST_F(AnswerHandlerTest, ShiftAlertWhileTheDiagnosticsPoll) {
  rig.state.diagDisplayOn = true;
  rig.answerSettings.shiftAlert = true;
  rig.answerSettings.shiftAlertRpm = 3000;
  rig.Answer("41 0B 96\r\r>");
  // 0x2EE4 / 4 = 3001, which beeps. 0x2EE0 / 4 = 3000 is not above the threshold. The 0B answer
  // and the malformed one never beep.
  rig.Answer("41 0C 2E E4\r\r>");  // 3001 tr/mn
  rig.Answer("41 0C 2E E0\r\r>");  // 3000 tr/mn: not above
  rig.Answer("41 0C 2E\r\r>");     // malformed
  EXPECT_EQ(rig.env.beeper.beeps, 1);
  rig.answerSettings.shiftAlertRpm.reset();  // no threshold: no alert, and the polling goes on
  rig.Answer("41 0C 2E E4\r\r>");
  EXPECT_EQ(rig.env.beeper.beeps, 1);
  EXPECT_TRUE(rig.env.dialogs.errors.empty());
}

TEST_F(AnswerHandlerTest, CapturePollingAlternatesSpeedAndEngineSpeed) {
  rig.state.captureMode = true;
  // 0x32 gives 50 km/h. The capture then asks for engine speed, 750 tr/mn, then speed again. NO
  // DATA repeats the pending speed request with a lone CR.
  rig.Answer("41 0D 32\r\r>");
  EXPECT_EQ(rig.engine.LastCommand(), "010c\r");
  rig.Answer("41 0C 0B B8\r\r>");
  EXPECT_EQ(rig.port.LastWrite(), "010d\r");
  rig.Answer("NO DATA\r\r>");
  EXPECT_EQ(rig.port.LastWrite(), "\r");  // the same request again
  EXPECT_EQ(rig.engine.LastCommand(), "010d\r");
  EXPECT_EQ(rig.sinks.capturedSpeeds, (std::vector<int>{50}));
  EXPECT_EQ(rig.sinks.capturedRpms, (std::vector<int>{750}));
}

TEST_F(AnswerHandlerTest, AnswerInStateZeroIsHandledAsOnline) {
  rig.port.Close();
  rig.port.failOpen = true;
  // The failed open leaves the state initialising at NotStarted. An answer arriving then is still
  // handled as online, and its trace ends with "ANSW 0".
  EXPECT_THROW(rig.engine.Connect(InterfaceKind::Elm327, true, "/dev/ttyUSB0", false), Error);
  EXPECT_TRUE(rig.state.initialising);
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::NotStarted);
  rig.state.diagDisplayOn = true;
  rig.Answer("41 0C 0B B8\r\r>");
  EXPECT_EQ(rig.sinks.diagnosticAnswers, (std::vector<std::string>{"410c0bb8"}));
  EXPECT_EQ(rig.StateLines().back(), "410c0bb8 : ANSW 0");
}

}  // namespace
}  // namespace kelvra::link

namespace kelvra::link {
namespace {

TEST_F(AnswerHandlerTest, UnrecognisedAnswerDuringPollingIsRetriedAfterTheTimeout) {
  StartSpeedView();
  // A garbled answer is neither used nor answered. The poll is repeated only when the online
  // answer timeout runs out.
  rig.Answer("4? 0C 0B B8\r\r>");  // garbled on the line
  EXPECT_TRUE(rig.port.writes.empty());
  rig.env.clock.Advance(LinkEngine::kOnlineAnswerTimeoutMs);
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"\r"}));
  rig.Answer("41 0C 0B B8\r\r>");
  EXPECT_EQ(rig.sinks.engineSpeeds, (std::vector<int>{750}));
}

}  // namespace
}  // namespace kelvra::link
