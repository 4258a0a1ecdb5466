/*
 * Drives the link engine through the test rig's fake ports and manual clock, one scenario per
 * test: the ELM start sequence (reset, echo off, first request), its recovery from silence, noise,
 * unexpected answers and bus errors, the request exchange of the mOByDic interface, disconnection
 * and port failures. Each test builds its own LinkRig, connects either directly or through one of
 * the rig's Connect helpers, then feeds answers and advances the clock while checking writes, link
 * state, timers and trace lines. The last test checks the dialogue log on its own: time-stamped
 * entries and the clearing of traces past 300 lines.
 */
#include <gtest/gtest.h>

#include "support/bytes.h"

#include "support/link_rig.h"

namespace kelvra::link {
namespace {

using testing::LinkRig;

using testing::Bytes;

TEST(LinkEngine, ElmSequenceStepByStepOnTheClock) {
  LinkRig rig;
  rig.engine.Connect(InterfaceKind::Elm327, true, "/dev/ttyUSB0", false);
  EXPECT_EQ(rig.port.Settings().baudRate, 38400);
  EXPECT_TRUE(rig.port.Settings().eventCharEnabled);
  EXPECT_TRUE(rig.state.elmMode);
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingReset);
  EXPECT_TRUE(rig.events.ResetAvailable());
  EXPECT_EQ(rig.StateLines().back(), "\r\nOuverture du port /dev/ttyUSB0");
  EXPECT_EQ(rig.engine.Status(), link::LinkStatus::Offline);

  // The reset is held back until the start delay has fully run: nothing is written at 1999 ms, and
  // "atz" goes out at the 2000th.
  rig.env.clock.Advance(1999);
  EXPECT_TRUE(rig.port.writes.empty());
  rig.env.clock.Advance(1);
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"atz\r"}));
  EXPECT_TRUE(rig.StateHas("Réinitialisation de l'interface"));

  rig.Answer("ATZ\r\r\rELM327 v1.5\r\r>");
  EXPECT_TRUE(rig.StateHas("Interface ELM327 v1.5 détectée."));
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingEchoOff);
  EXPECT_EQ(rig.port.LastWrite(), "ate0\r");
  // The state trace ends with the answer in compact lowercase form, without spaces or punctuation,
  // followed by the token it was classified as.
  EXPECT_EQ(rig.StateLines().back(), "atzelm327v15 : ATZ 2");

  rig.Answer("ate0\rOK\r\r>");
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingFirstAnswer);
  // After the echo-off confirmation, the first request waits out the start delay too: "ate0" is
  // still the last write at 1999 ms.
  rig.env.clock.Advance(1999);
  EXPECT_EQ(rig.port.LastWrite(), "ate0\r");
  rig.env.clock.Advance(1);
  EXPECT_EQ(rig.port.LastWrite(), "010c\r");

  rig.Answer("41 0C 0B B8\r\r>");
  EXPECT_TRUE(rig.state.online);
  EXPECT_FALSE(rig.state.initialising);
  EXPECT_TRUE(rig.StateHas("Connexion OBD établie."));
  EXPECT_EQ(rig.engine.Status(), link::LinkStatus::Online);
  EXPECT_EQ(rig.StateLines().back(), "410c0bb8 : ANSW 3");
  // Once online with nothing awaited, the answer timer is stopped.
  EXPECT_FALSE(rig.toTimer.Running());
}

// Only the chip's identification answers the reset: anything else (a late answer to an earlier
// request, noise) is traced and left aside, and the wait for the identification goes on.
TEST(LinkEngine, OnlyTheIdentificationAnswersTheReset) {
  LinkRig rig;
  rig.engine.Connect(InterfaceKind::Elm323, false, "/dev/ttyUSB0", false);
  EXPECT_EQ(rig.port.Settings().baudRate, 9600);
  rig.env.clock.Advance(2000);
  // Neither the "?" nor the speed answer is the identification, so both are left aside; the timer
  // keeps running, and "atz" is not sent again.
  rig.Answer("?\r\r>");
  rig.Answer("41 0C 0B B8\r\r>");
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingReset);
  EXPECT_EQ(rig.port.LastWrite(), "atz\r");
  EXPECT_TRUE(rig.DataHas("Réponse ignorée pendant la réinitialisation : ?"));
  EXPECT_TRUE(rig.toTimer.Running());
  rig.Answer("\r\rELM323 v2.0\r\r>");  // echo already off
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingEchoOff);
  EXPECT_EQ(rig.port.LastWrite(), "ate0\r");
}

// One reset answer paired with the state line it should produce.
struct IdentityCase {
  const char* answer;
  const char* traced;
};

// The chip that answered the reset is named as it names itself; a version garbled by line noise is
// unknown, and the sequence goes on all the same.
TEST(LinkEngine, TheResetAnswerNamesTheChipThatAnswered) {
  // The traced version keeps the digits after "v": "v1.4b" loses its trailing letter, "v2.10"
  // keeps both digits, and an overlong run of digits, or no version at all, gives "version
  // inconnue".
  const IdentityCase cases[] = {
      {"ATZ\r\r\rELM327 v1.5\r\r>", "Interface ELM327 v1.5 détectée."},
      {"\r\rELM323 v2.0\r\r>", "Interface ELM323 v2.0 détectée."},
      {"ATZ\r\r\rELM327 v1.4b\r\r>", "Interface ELM327 v1.4 détectée."},
      {"ATZ\r\r\rELM327 v2.10\r\r>", "Interface ELM327 v2.10 détectée."},
      {"ATZ\r\r\rELM327 v1.555555555555555555555\r\r>",
       "Interface ELM327 version inconnue détectée."},
      {"ELM327 v99999999999999999999.1\r\r>", "Interface ELM327 version inconnue détectée."},
      {"ATZ\r\r\rELM327\r\r>", "Interface ELM327 version inconnue détectée."},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.answer);
    // A fresh rig for each case, so no step or trace carries over from the one before.
    LinkRig rig;
    rig.engine.Connect(InterfaceKind::Elm327, true, "/dev/ttyUSB0", false);
    rig.env.clock.Advance(LinkEngine::kStartDelayMs);
    rig.Answer(c.answer);
    EXPECT_TRUE(rig.StateHas(c.traced));
    EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingEchoOff);
    EXPECT_EQ(rig.port.LastWrite(), "ate0\r");
  }
}

// An adapter that goes on echoing every command after "ate0": the echo is taken off its answers
// and said once in the trace; the link comes online and the engine speeds are read.
TEST(LinkEngine, AdapterThatKeepsEchoingConnectsAndIsRead) {
  LinkRig rig;
  rig.sinks.AttachTo(rig.handler);
  rig.engine.Connect(InterfaceKind::Elm327, true, "/dev/ttyUSB0", false);
  rig.env.clock.Advance(LinkEngine::kStartDelayMs);
  rig.Answer("ATZ\r\r\rELM327 v1.5\r\r>");
  rig.Answer("ate0\rOK\r\r>");
  rig.env.clock.Advance(LinkEngine::kStartDelayMs);
  ASSERT_EQ(rig.port.LastWrite(), "010c\r");
  // The echoed "010c\r" in front of the answer is taken off before classification, so the link
  // still comes online.
  rig.Answer("010c\r41 0C 0B B8\r\r>");
  ASSERT_TRUE(rig.state.online);
  EXPECT_EQ(rig.StateLines().back(), "410c0bb8 : ANSW 3");

  rig.state.speedViewActive = true;
  rig.engine.SendCommand("010c\r");
  rig.Answer("010c\r41 0C 1A F8\r\r>");  // the repeat on a lone CR, echoed as the command
  rig.Answer("\r41 0C 1B 58\r\r>");      // or as the CR alone
  rig.Answer("010c\rNO DATA\r\r>");
  // Only the two speed answers reach the sink, each as its two data bytes divided by four: 0x1AF8
  // = 6904 gives 1726, and 0x1B58 = 7000 gives 1750; NO DATA adds nothing.
  EXPECT_EQ(rig.sinks.engineSpeeds, (std::vector<int>{0x1AF8 / 4, 0x1B58 / 4}));
  EXPECT_TRUE(rig.DataHas("010c\r41 0C 1A F8"));  // the data trace keeps what came
  EXPECT_EQ(rig.StateLines().back(), "nodata : NODATA 3");
  // The echo is announced on the first echoed answer only, though several echoed answers follow.
  int said = 0;
  for (const std::string& line : rig.StateLines())
    said += line ==
            "L'interface renvoie encore l'écho des commandes après ATE0 : écho retiré des "
            "réponses.";
  EXPECT_EQ(said, 1);
}

// A chip that says nothing to its reset (or garbage at another line speed, never a prompt): the
// sequence does not wait for ever; each timeout asks again, the fifth restarts it.
TEST(LinkEngine, SilentResetTimesOutAndIsAskedAgain) {
  LinkRig rig;
  rig.engine.Connect(InterfaceKind::Elm327, true, "/dev/ttyUSB0", false);
  rig.env.clock.Advance(LinkEngine::kStartDelayMs);
  // Four bytes without a prompt never make up a complete answer, so only the answer timer can move
  // the sequence on.
  rig.Answer(std::string("\x00\x80\xfe\xff", 4));
  rig.port.ClearWrites();
  rig.env.clock.Advance(LinkEngine::kCommandAnswerTimeoutMs);
  EXPECT_TRUE(rig.StateHas("Timeout."));
  // A timeout during the reset step writes the full "atz\r" again, where other steps repeat with a
  // lone CR.
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"atz\r"}));  // in full, not a repeat
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingReset);
  // Four more timeouts make five in all, which restarts the sequence.
  rig.env.clock.Advance(4 * LinkEngine::kCommandAnswerTimeoutMs);
  EXPECT_TRUE(rig.StateHas("Trop de timeouts, réinitialisation"));
  rig.env.clock.Advance(LinkEngine::kStartDelayMs);
  rig.Answer("ATZ\r\r\rELM327 v1.5\r\r>");
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingEchoOff);
  EXPECT_EQ(rig.port.LastWrite(), "ate0\r");
}

// An unexpected answer during the sequence sends the step's command again; when that answer is
// lost too, the timeout still comes.
TEST(LinkEngine, LostAnswerAfterAnUnexpectedOneTimesOut) {
  LinkRig rig;
  rig.ConnectElmUpToEchoOff();
  rig.Answer("garbage\r\r>");
  // The unexpected answer makes the step's command go out again, written as the ELM repeat: a lone
  // CR.
  EXPECT_EQ(rig.port.LastWrite(), "\r");  // ate0 again
  EXPECT_TRUE(rig.toTimer.Running());
  rig.Answer("ate0\rOK\r\r>");
  rig.env.clock.Advance(LinkEngine::kStartDelayMs);
  // An answer to PID 0D is not the answer to the "010c" request, so it is unexpected and the
  // request is repeated.
  rig.Answer("41 0D 32\r\r>");
  EXPECT_EQ(rig.port.LastWrite(), "\r");  // 010c again
  rig.port.ClearWrites();
  rig.env.clock.Advance(LinkEngine::kCommandAnswerTimeoutMs);
  EXPECT_TRUE(rig.StateHas("Timeout."));
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"\r"}));
  rig.Answer("41 0C 0B B8\r\r>");
  EXPECT_TRUE(rig.state.online);
}

TEST(LinkEngine, FirstRequestAnswers) {
  // Each case is a first-request answer, whether the link should then be online, and a state line
  // to expect, or null when no line is checked.
  const struct {
    const char* answer;
    bool online;
    const char* state;
  } cases[] = {
      {"BUS INIT: ...OK\r41 0C 0B B8\r\r>", true, "Initialisation bus OK."},
      {"NO DATA\r\r>", false, "Erreur fatale : PID non supporté par le calculateur"},
      // The chip's search report before the first answer: read, never asked again.
      {"SEARCHING...\r41 0C 0B B8\r\r>", true, nullptr},
  };
  for (const auto& c : cases) {
    LinkRig rig;
    rig.ConnectElmUpToEchoOff();
    rig.Answer("OK\r\r>");  // not the echo-off confirmation: reported and sent again
    EXPECT_TRUE(rig.DataHas("Réponse non attendue : ok"));
    EXPECT_EQ(rig.port.LastWrite(), "\r");
    rig.Answer("ate0\rOK\r\r>");
    rig.env.clock.Advance(2000);
    rig.port.ClearWrites();
    rig.Answer(c.answer);
    EXPECT_EQ(rig.state.online, c.online) << c.answer;
    if (c.state != nullptr) {
      EXPECT_TRUE(rig.StateHas(c.state)) << c.answer;
    }
    EXPECT_FALSE(rig.DataHas("Réponse non attendue : searchin")) << c.answer;
    // None of these answers makes anything be written: a bus init report or search report is read
    // along with the answer, and NO DATA is fatal.
    EXPECT_TRUE(rig.port.writes.empty()) << c.answer;
    // The step stays at AwaitingFirstAnswer even once online.
    EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingFirstAnswer);
  }
}

TEST(LinkEngine, BusErrorRestartsTheSequence) {
  LinkRig rig;
  rig.ConnectElmOnline();
  rig.state.recording = true;
  rig.Answer("BUS ERROR\r\r>");
  EXPECT_TRUE(rig.StateHas("Erreur fatale bus, réintialisation."));
  EXPECT_FALSE(rig.state.online);
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingReset);
  EXPECT_EQ(rig.engine.Status(), link::LinkStatus::Offline);
  // A bus error takes the link offline but leaves recording on.
  EXPECT_TRUE(rig.state.recording);
  // The chip answered on this port: the reset goes at once, without the start-up delay.
  EXPECT_FALSE(rig.tReset.Running());
  EXPECT_EQ(rig.port.LastWrite(), "atz\r");
}

TEST(LinkEngine, FifthTimeoutRestarts) {
  LinkRig rig;
  rig.ConnectElmUpToEchoOff();  // ate0 sent, timeout armed
  // Each of the first four timeouts raises the count and repeats the echo-off step without
  // restarting.
  for (int i = 1; i <= 4; ++i) {
    rig.env.clock.Advance(LinkEngine::kCommandAnswerTimeoutMs);
    EXPECT_EQ(rig.engine.TimeoutCount(), i);
    EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingEchoOff);
  }
  EXPECT_FALSE(rig.StateHas("Trop de timeouts"));
  rig.env.clock.Advance(LinkEngine::kCommandAnswerTimeoutMs);
  EXPECT_TRUE(rig.StateHas("Trop de timeouts, réinitialisation"));
  // The restart sets the timeout count back to zero.
  EXPECT_EQ(rig.engine.TimeoutCount(), 0);
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingReset);
}

TEST(LinkEngine, ChipStillSearchingIsNotInterrupted) {
  LinkRig rig;
  rig.ConnectElmUpToFirstRequest();  // 010c out; a slow bus searches for about ten seconds
  // The chip's search report holds off the answer timeout: 11000 ms pass with no "Timeout." line.
  rig.env.clock.Advance(500);
  rig.port.Feed("SEARCHING...\r");  // the chip says so at once
  rig.env.clock.Advance(11000);
  EXPECT_FALSE(rig.StateHas("Timeout."));
  rig.Answer("41 0C 0B B8\r\r>");
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingFirstAnswer);
}

// A chip that says nothing at all to the first request: asked again after the short wait.
TEST(LinkEngine, SilentFirstRequestIsAskedAgainSoon) {
  LinkRig rig;
  rig.ConnectElmUpToFirstRequest();
  rig.port.ClearWrites();
  rig.env.clock.Advance(LinkEngine::kCommandAnswerTimeoutMs);
  EXPECT_TRUE(rig.StateHas("Timeout."));
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"\r"}));  // 010c again
}

TEST(LinkEngine, FifteenthUnexpectedAnswerRestarts) {
  LinkRig rig;
  rig.ConnectElmUpToEchoOff();
  // Fourteen unexpected "OK"s are counted but keep the echo-off step.
  for (int i = 1; i <= 14; ++i)
    rig.Answer("OK\r\r>");
  EXPECT_EQ(rig.engine.UnexpectedCount(), 14);
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingEchoOff);
  rig.port.ClearWrites();
  rig.Answer("OK\r\r>");
  EXPECT_TRUE(rig.StateHas("Trop de réponses hors contexte, réinitialisation"));
  // The fifteenth restarts the sequence and sets the unexpected count back to zero.
  EXPECT_EQ(rig.engine.UnexpectedCount(), 0);
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingReset);
  // A clean new start: nothing of the old step goes out, only the reset, at once since the chip
  // answered on this port.
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"atz\r"}));
  rig.env.clock.Advance(LinkEngine::kStartDelayMs);
  // The start delay then passes with no second reset written.
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"atz\r"}));
}

TEST(LinkEngine, ElmRepeatsAsALoneCrAndNotesAreNotTransmitted) {
  LinkRig rig;
  rig.ConnectElmOnline();
  rig.port.ClearWrites();
  rig.engine.SendCommand("010c\r");
  rig.engine.SendCommand("010d\r");
  rig.engine.SendCommand("010d\r");
  rig.engine.SendCommand("010c\r");
  rig.engine.SendCommand("Lancement");
  // The connection sequence left "010c" as the last command, so the first "010c" goes out as a
  // lone CR; a command that differs from the one before goes in full ("010d"), the same command
  // again goes as CR, and the final "010c" differs, so it goes in full; "Lancement" has no CR and
  // is only traced.
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"\r", "010d\r", "\r", "010c\r"}));
  EXPECT_EQ(rig.DataLines().back().substr(rig.DataLines().back().find(">>")), ">>Lancement");

  // In dry run the command is kept as the last command but not written, so the write count stays
  // at four.
  rig.engine.SetDryRun(true);
  rig.engine.SendCommand("0105\r");
  EXPECT_EQ(rig.port.writes.size(), 4u);
  EXPECT_EQ(rig.engine.LastCommand(), "0105\r");
}

TEST(LinkEngine, MobydicRequestExchange) {
  LinkRig rig;
  rig.engine.Connect(InterfaceKind::Mobydic, false, "/dev/ttyUSB0", false);
  // Connecting a mOByDic shows one prompt, unless skipConnectionPrompt is set (see the next test).
  ASSERT_EQ(rig.env.dialogs.messages.size(), 1u);
  EXPECT_EQ(rig.env.dialogs.messages[0],
            "Veuillez connecter l'interface, contact mis, et attendre que la LED \"connection\" "
            "s'allume, puis cliquer sur OK.");
  EXPECT_FALSE(rig.port.Settings().eventCharEnabled);
  EXPECT_TRUE(rig.StateHas("Recherche du protocole mOByDic utilisé"));
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{Bytes({0x05})}));
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingFirstAnswer);

  rig.port.Feed(Bytes({0x05, 0x00, 0x01}));
  EXPECT_TRUE(rig.StateHas("Interface mOByDic, protocole détecté : ISO9141-2 08 08"));
  EXPECT_TRUE(rig.state.online);

  rig.port.ClearWrites();
  rig.engine.SendCommand("010c\r");
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{Bytes({0x02})}));
  // The command is held without its CR and goes out only after the adapter replies to the first
  // byte written.
  EXPECT_EQ(rig.engine.PendingCommand(), "010c");
  rig.port.Feed(Bytes({0x06}));
  EXPECT_EQ(rig.port.writes,
            (std::vector<std::string>{Bytes({0x02}), Bytes({0x01}), Bytes({0x0C})}));
  EXPECT_TRUE(rig.engine.Flags().expectData);

  rig.state.diagDisplayOn = true;
  // FeedBytewise delivers the frame one byte at a time; the frame is assembled into one diagnostic
  // answer, and the data expectation ends with it.
  rig.port.FeedBytewise(Bytes({0x02, 0x08, 0x48, 0x6B, 0x10, 0x41, 0x0C, 0x0B, 0xB8, 0x99}));
  EXPECT_EQ(rig.sinks.diagnosticAnswers, (std::vector<std::string>{"410c0bb8"}));
  EXPECT_FALSE(rig.engine.Flags().expectData);
}

TEST(LinkEngine, MobydicWithoutProtocolStaysInTheSequence) {
  LinkRig rig;
  rig.linkSettings.skipConnectionPrompt = true;
  rig.engine.Connect(InterfaceKind::Mobydic, false, "/dev/ttyUSB0", false);
  EXPECT_TRUE(rig.env.dialogs.messages.empty());
  // With no protocol found, the link stays offline in the first-answer step.
  rig.port.Feed(Bytes({0x05, 0x00, 0x00}));
  EXPECT_TRUE(rig.StateHas("Erreur interface mOByDic, aucun protocole détecté"));
  EXPECT_FALSE(rig.state.online);
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::AwaitingFirstAnswer);
}

TEST(LinkEngine, MobydicCommandThatIsNotHexIsNotTransmitted) {
  LinkRig rig;
  rig.ConnectMobydicOnline();
  rig.engine.SendCommand("atz\r");
  rig.port.ClearWrites();
  // The non-hex command is refused only when the adapter's reply arrives, and nothing more is
  // written.
  rig.port.Feed(Bytes({0x06}));
  EXPECT_TRUE(rig.port.writes.empty());
  EXPECT_TRUE(rig.StateHas("Commande non transmissible à l'interface mOByDic : atz"));
}

TEST(LinkEngine, DisconnectTakesTheLinkOffline) {
  // Runs once on the component port and once on the program's own port.
  for (bool alternative : {false, true}) {
    LinkRig rig;
    rig.linkSettings.alternativePort = alternative;
    rig.ConnectElmOnline(alternative);
    auto& used = alternative ? rig.altPort : rig.port;
    ASSERT_TRUE(rig.state.online);

    rig.engine.Disconnect(false);
    EXPECT_FALSE(used.IsOpen());
    EXPECT_FALSE(rig.state.online);
    EXPECT_EQ(rig.engine.Status(), link::LinkStatus::Offline);
    EXPECT_FALSE(rig.events.ResetAvailable());
  }
}

TEST(LinkEngine, PortThatCannotOpenLeavesTheLinkConnecting) {
  LinkRig rig;
  rig.port.failOpen = true;
  // The connection is made through the services dispatcher, which reports the open failure in an
  // error dialog.
  rig.env.services.Dispatch(
      [&] { rig.engine.Connect(InterfaceKind::Elm327, true, "/dev/ttyUSB9", false); });
  EXPECT_EQ(rig.env.dialogs.errors, (std::vector<std::string>{"Erreur ouverture port."}));
  // The link is left connecting, still initialising, and the sequence never started.
  EXPECT_EQ(rig.engine.Status(), link::LinkStatus::Connecting);
  EXPECT_TRUE(rig.state.initialising);
  EXPECT_EQ(rig.state.linkStep, link::LinkStep::NotStarted);
}

TEST(LinkEngine, ResponseBytesAfterThePromptBelongToIt) {
  LinkRig rig;
  rig.ConnectElmOnline();
  rig.state.diagDisplayOn = true;
  // The CR after the prompt is taken as part of this answer, so the framer's buffer is left empty.
  rig.Answer("41 0D 32\r\r>\r");
  EXPECT_EQ(rig.sinks.diagnosticAnswers, (std::vector<std::string>{"410d32"}));
  EXPECT_TRUE(rig.engine.Framer().Buffer().empty());
}

TEST(LinkEngine, EveryClassifiedAnswerIsToldWithItsArrival) {
  LinkRig rig;
  rig.ConnectElmOnline();
  const int before = rig.events.answerCount;
  rig.env.clock.Advance(250);
  // The arrival told to listeners is the monotonic clock at the moment the answer was fed, here
  // 250 ms after online.
  const double arrival = rig.env.clock.MonotonicSeconds();
  rig.Answer("41 0C 0B B8\r\r>");
  EXPECT_EQ(rig.events.answerCount, before + 1);
  ASSERT_TRUE(rig.events.lastAnswer.has_value());
  EXPECT_EQ(rig.events.lastAnswer->line, "410c0bb8");
  EXPECT_EQ(rig.events.lastAnswer->token, Token::Answ);
  EXPECT_DOUBLE_EQ(rig.events.lastAnswer->arrival, arrival);
}

TEST(DialogueLog, EntriesCarryTheTimeOfDayAndTracesClearPast300Lines) {
  LinkRig rig;
  rig.env.clock.SetNow(40155.5);
  rig.log.Sent("010c\r");
  rig.log.Received("41 0C 0B B8\r\r>");
  // Sent entries are marked ">>" and received ones "<<", after a prefix taken from the clock.
  EXPECT_EQ(rig.DataLines()[0], "0,5>>010c\r");
  EXPECT_EQ(rig.DataLines()[1], "0,5<<41 0C 0B B8\r\r>");
  // ShowBuffer traces the raw bytes as they are.
  rig.log.ShowBuffer(Bytes({0x02, 0xE9}));
  EXPECT_EQ(rig.DataLines()[2],
            "\x02"
            "é");

  for (int i = 0; i < 298; ++i)
    rig.log.State("x");
  // With 298 state lines, no more than 300, the trim keeps them all.
  rig.log.TrimBoth();
  EXPECT_EQ(rig.stateTrace.LineCount(), 298);
  rig.log.State("x");
  rig.log.State("x");
  rig.log.State("x");  // the 301st stays until the next trim
  EXPECT_EQ(rig.stateTrace.LineCount(), 301);
  rig.log.TrimBoth();
  // At 301 lines the state trace is cleared entirely, not cut down to 300, while the data trace's
  // three lines stay.
  EXPECT_EQ(rig.stateTrace.LineCount(), 0);
  EXPECT_EQ(rig.dataTrace.LineCount(), 3);
}

}  // namespace
}  // namespace kelvra::link
