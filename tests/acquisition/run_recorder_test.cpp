#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <variant>
#include <vector>

#include "common/date_time.h"
#include "recorder_rig.h"

namespace kelvra::acquisition {
namespace {

using testing::RecorderRig;

bool DrewTheRun(const form::Image& image) {
  for (const form::DrawOp& op : image.GetCanvas().Operations()) {
    if (const auto* pen = std::get_if<form::draw::SetPen>(&op); pen && pen->pen.color == form::kRed)
      return true;
  }
  return false;
}

class RunRecorderTest : public ::testing::Test {
 protected:
  // The state trace without the link's line per classified answer.
  std::vector<std::string> RecorderLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : rig.StateLines()) {
      if (line.find(" : ANSW") == std::string::npos)
        lines.push_back(line);
    }
    return lines;
  }

  RecorderRig rig;
  screens::RecorderPanel& panel = rig.rec.panel;
  link::SharedState& state = rig.state;
  testing::RecorderEvents& events = rig.rec.events;
};

using Kind = testing::RecorderEvents::Kind;

TEST_F(RunRecorderTest, RecordsBetweenTheStartAndStopThresholds) {
  panel.startRpm.SetText("3000");
  panel.stopRpm.SetText("6000");
  rig.rec.btWrpm.UserClick();
  EXPECT_TRUE(state.armed);
  EXPECT_TRUE(state.speedViewActive);
  EXPECT_FALSE(rig.rec.btRrpm.Enabled());
  EXPECT_EQ(rig.port.writes.size(), 1u);  // "010c", as a lone CR after the same request

  rig.AnswerRpmAfter(100, 2500);  // shown only
  EXPECT_EQ(panel.rpmText.Caption(), "2500tr/mn");
  EXPECT_EQ(rig.buffer.count, 0u);
  EXPECT_TRUE(state.armed);
  rig.AnswerRpmAfter(100, 3100);  // starts, stored at 0
  EXPECT_TRUE(state.recording);
  EXPECT_FALSE(state.armed);
  rig.AnswerRpmAfter(100, 4000);
  rig.AnswerRpmAfter(100, 6100);  // stops, not stored

  ASSERT_EQ(rig.buffer.count, 2u);
  EXPECT_EQ(rig.buffer.samples[0].time, 0.0f);
  EXPECT_EQ(rig.buffer.samples[0].rpm, 3100.0f);
  EXPECT_EQ(rig.buffer.samples[1].time, 0.1f);
  EXPECT_EQ(rig.buffer.samples[1].rpm, 4000.0f);
  EXPECT_FALSE(state.recording);
  EXPECT_FALSE(state.armed);
  EXPECT_TRUE(rig.rec.btRrpm.Enabled());
  EXPECT_TRUE(DrewTheRun(panel.plot));
  EXPECT_EQ(events.kinds, (std::vector<Kind>{Kind::ViewStarted, Kind::Armed, Kind::RecordingStarted,
                                             Kind::RecordingEnded}));
  EXPECT_EQ(events.ends, std::vector<RecordingEnd>{RecordingEnd::StopSpeed});
  EXPECT_EQ(events.taken, (std::vector<int>{2500, 3100, 4000, 6100}));
  // What the user reads in the trace.
  EXPECT_EQ(RecorderLines(),
            (std::vector<std::string>{"Acquisition en attente", "Visualisation régime",
                                      "Acquisition ...", "Arrêt d'acquisition"}));
  EXPECT_TRUE(rig.DataHas("<<6100"));
  // The engine goes on after the run: the view keeps polling, and the gauge follows it back to
  // idle instead of staying at the end of the pull. Nothing more is recorded.
  EXPECT_TRUE(state.speedViewActive);
  EXPECT_EQ(rig.port.writes.size(), 5u);
  rig.AnswerRpmAfter(1000, 750);  // a second later: an engine falls that far that fast
  EXPECT_EQ(panel.rpmText.Caption(), "750tr/mn");
  EXPECT_EQ(panel.gauge.Position(), 75);
  EXPECT_EQ(rig.buffer.count, 2u);
  EXPECT_TRUE(panel.stop.Enabled());
  panel.stop.UserClick();
  EXPECT_FALSE(state.speedViewActive);
  EXPECT_FALSE(panel.stop.Enabled());
}

// Offline nothing can answer: the buttons are disabled, and a view asked for all the same says why
// instead of waiting for a timeout.
TEST_F(RunRecorderTest, OfflineTheViewIsRefusedWithItsReason) {
  EXPECT_FALSE(panel.stop.Enabled());  // nothing to stop yet
  rig.rec.btRrpm.UserClick();
  EXPECT_TRUE(panel.stop.Enabled());
  rig.station.engine.SetOnline(false);
  EXPECT_FALSE(rig.rec.btRrpm.Enabled());
  EXPECT_FALSE(rig.rec.btWrpm.Enabled());
  panel.stop.UserClick();
  EXPECT_FALSE(panel.stop.Enabled());
  EXPECT_FALSE(rig.rec.btRrpm.Enabled());  // "Stopper" gives back no button that cannot work
  rig.port.ClearWrites();
  rig.rec.recorder.StartSpeedView();
  rig.rec.recorder.LaunchAcquisition();
  EXPECT_FALSE(state.speedViewActive);
  EXPECT_FALSE(state.armed);
  EXPECT_TRUE(rig.port.writes.empty());
  EXPECT_FALSE(rig.toTimer.Running());
  EXPECT_EQ(RecorderLines().back(), "Liaison OBD hors ligne");
}

TEST_F(RunRecorderTest, StopThresholdZeroRecordsUntilStopped) {
  rig.rec.btWrpm.UserClick();
  for (int rpm : {1000, 5000, 9000, 12000})
    rig.AnswerRpmAfter(500, rpm);
  EXPECT_TRUE(state.recording);
  EXPECT_EQ(rig.buffer.count, 4u);
  panel.stop.UserClick();
  EXPECT_FALSE(state.recording);
  EXPECT_FALSE(state.speedViewActive);
  EXPECT_FALSE(rig.toTimer.Running());
  EXPECT_TRUE(DrewTheRun(panel.plot));
  rig.AnswerRpmAfter(50, 3000);  // the view is off: nothing reaches the recorder
  EXPECT_EQ(rig.buffer.count, 4u);
  EXPECT_EQ(panel.rpmText.Caption(), "12000tr/mn");
}

TEST_F(RunRecorderTest, FullBufferStopsAfterTheLastSample) {
  panel.livePlot.SetChecked(false);  // a redraw per sample would only slow the test
  rig.rec.btWrpm.UserClick();
  for (std::size_t i = 0; i < RunBuffer::kCapacity - 1; ++i)
    rig.AnswerRpmAfter(10, 2000 + static_cast<int>(i % 1000));
  EXPECT_TRUE(state.recording);
  EXPECT_TRUE(events.ends.empty());
  rig.AnswerRpmAfter(10, 4321);
  EXPECT_EQ(rig.buffer.count, RunBuffer::kCapacity);
  EXPECT_EQ(rig.buffer.samples[RunBuffer::kCapacity - 1].rpm, 4321.0f);
  EXPECT_FALSE(state.recording);
  EXPECT_EQ(events.ends, std::vector<RecordingEnd>{RecordingEnd::BufferFull});
  EXPECT_EQ(RecorderLines().back(), "Tampon d'acquisition plein");
  rig.AnswerRpmAfter(10, 5000);  // the view goes on, the buffer stays as it is
  EXPECT_EQ(rig.buffer.count, RunBuffer::kCapacity);
}

TEST_F(RunRecorderTest, GaugeOnlyGrows) {
  rig.rec.btRrpm.UserClick();
  rig.AnswerRpm(7500);
  EXPECT_EQ(panel.gauge.Maximum(), 800);
  EXPECT_EQ(panel.gaugeTop.Caption(), "8000");
  EXPECT_EQ(panel.gauge.Position(), 750);
  rig.AnswerRpmAfter(1000, 3009);
  EXPECT_EQ(panel.gauge.Maximum(), 800);
  EXPECT_EQ(panel.gauge.Position(), 300);
  rig.AnswerRpmAfter(1000, 8000);  // at the top, not above it
  EXPECT_EQ(panel.gauge.Maximum(), 800);
}

// A threshold that is not an engine speed stops the acquisition as "Stopper" does and says so
// once, in French: no polling left running against a threshold the user did not mean, and none
// stopped in silence while the status says "OBD Online".
TEST_F(RunRecorderTest, ThresholdThatIsNotANumberStopsTheAcquisitionAndSaysSo) {
  struct Case {
    const char* start;
    const char* stop;
    const char* caption;
    bool recording;  // the stop threshold is read once the recording runs
  };
  for (const Case& c : {Case{"abc", "0", "A partir de (0=immédiat)", false},
                        Case{"2000", "6 000 tr", "Jusqu'à (0=arrêt manuel)", true}}) {
    RecorderRig r;
    r.rec.panel.startRpm.SetText(c.start);
    r.rec.panel.stopRpm.SetText(c.stop);
    r.rec.btWrpm.UserClick();
    if (c.recording) {
      r.AnswerRpm(3000);
      ASSERT_TRUE(r.state.recording);
    }
    r.port.ClearWrites();
    r.AnswerRpm(4000);
    ASSERT_EQ(r.env.dialogs.errors.size(), 1u) << c.caption;
    const std::string& message = r.env.dialogs.errors[0];
    EXPECT_NE(message.find(std::string("« ") + c.caption + " »"), std::string::npos) << message;
    EXPECT_NE(message.find("l'acquisition est arrêtée"), std::string::npos) << message;
    EXPECT_EQ(message.find("is not a valid"), std::string::npos) << message;
    EXPECT_EQ(r.rec.panel.rpmText.Caption(), "4000tr/mn");  // what came before stays
    EXPECT_FALSE(r.state.armed || r.state.recording || r.state.speedViewActive);
    EXPECT_EQ(r.rec.events.kinds.back(), testing::RecorderEvents::Kind::ViewStopped);
    EXPECT_EQ(r.rec.events.ends, c.recording ? std::vector<RecordingEnd>{RecordingEnd::Stopped}
                                             : std::vector<RecordingEnd>{});
    EXPECT_TRUE(r.rec.btRrpm.Enabled());
    EXPECT_TRUE(r.port.writes.empty());
    EXPECT_FALSE(r.toTimer.Running());
    EXPECT_EQ(r.engine.Status(), link::LinkStatus::Online);
    // Corrected, the next acquisition records.
    r.rec.panel.startRpm.SetText("2000");
    r.rec.panel.stopRpm.SetText("0");
    r.rec.btWrpm.UserClick();
    r.AnswerRpm(3000);
    EXPECT_TRUE(r.state.recording);
    EXPECT_EQ(r.env.dialogs.errors.size(), 1u);
  }
}

// An engine speed no engine reaches from the reading before in the time between them (0xFFFF
// read as 16383 tr/mn in the middle of a pull) moves nothing and is said in the trace: the pull
// goes on to its stop speed. Readings far off that agree with each other are the engine's.
TEST_F(RunRecorderTest, ReadingNoEngineReachesIsIgnoredAndSaid) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, int>> readings;  // ms after the one before, tr/mn
    std::vector<int> stored;
    int ignored;
    const char* stop = "6000";
  };
  const Case cases[] = {
      {"one garbled reading mid-pull",
       {{50, 3000}, {50, 3100}, {50, 16383}, {50, 3200}, {50, 3300}},
       {3000, 3100, 3200, 3300},
       1},
      {"a drop to nothing", {{50, 5000}, {50, 5100}, {50, 0}, {50, 5200}}, {5000, 5100, 5200}, 1},
      {"the stop speed crossed by noise only",
       {{50, 5000}, {50, 16383}, {50, 5100}, {50, 6100}},
       {5000, 5100},
       1},
      {"fast but possible: a free rev at 20000 tr/mn/s",
       {{50, 1000}, {100, 4000}, {100, 5900}},
       {1000, 4000, 5900},
       0},
      {"after a silence a large change is possible", {{50, 1000}, {3000, 5500}}, {1000, 5500}, 0},
      {"three readings in a row that agree are the engine's",
       {{50, 1000}, {50, 9000}, {50, 9050}, {50, 9100}, {50, 9150}},
       {1000, 9100, 9150},
       2,
       "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecorderRig r;
    r.rec.panel.startRpm.SetText("0");
    r.rec.panel.stopRpm.SetText(c.stop);
    r.rec.btWrpm.UserClick();
    for (const auto& [ms, rpm] : c.readings)
      r.AnswerRpmAfter(ms, rpm);
    std::vector<int> stored;
    for (std::size_t i = 0; i < r.buffer.count; ++i)
      stored.push_back(static_cast<int>(r.buffer.samples[i].rpm));
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(r.rec.events.taken.size() + static_cast<std::size_t>(c.ignored), c.readings.size());
    EXPECT_NE(r.rec.panel.rpmText.Caption(), "16383tr/mn");
    EXPECT_TRUE(r.env.dialogs.errors.empty());
  }
  RecorderRig r;
  r.rec.btWrpm.UserClick();
  r.AnswerRpmAfter(50, 3000);
  r.AnswerRpmAfter(50, 16383);
  EXPECT_TRUE(r.StateHas("Régime impossible ignoré : 16383 tr/mn après 3000 tr/mn"));
  EXPECT_EQ(r.rec.panel.gaugeTop.Caption(), "7000");
  EXPECT_TRUE(r.DataHas("<<16383"));
}

TEST_F(RunRecorderTest, LaunchWhileViewingSendsNoNewRequest) {
  rig.rec.btRrpm.UserClick();
  rig.AnswerRpm(1500);
  rig.port.ClearWrites();
  rig.rec.btWrpm.UserClick();
  EXPECT_TRUE(rig.port.writes.empty());
  EXPECT_TRUE(state.armed);
}

TEST_F(RunRecorderTest, EngineSpeedFromTheVehicleSpeedInTheChosenGear) {
  rig.rec.gear.SetItemIndex(3);
  rig.rec.gearSpeeds[3]->SetText("25");
  rig.answerSettings.useSpeed = true;
  rig.rec.btWrpm.UserClick();
  EXPECT_EQ(state.speedPer1000, 25.0f);
  rig.env.services.Dispatch([&] { rig.Answer("41 0D 32\r\r>"); });  // 50 km/h
  ASSERT_EQ(rig.buffer.count, 1u);
  EXPECT_EQ(rig.buffer.samples[0].rpm, 2000.0f);
  EXPECT_EQ(rig.port.LastWrite(), "010d\r");
}

// A gear speed typed as 0,00001 km/h per 1000 tr/mn makes 50 km/h five billion tr/mn: the engine
// speed saturates at the largest integer instead of wrapping round to a negative one.
TEST_F(RunRecorderTest, AbsurdGearSpeedGivesTheLargestEngineSpeedNotAWrappedOne) {
  rig.rec.gear.SetItemIndex(3);
  rig.rec.gearSpeeds[3]->SetText("0,00001");
  rig.answerSettings.useSpeed = true;
  rig.rec.btWrpm.UserClick();
  // Twice: the gauge then compares against its own grown maximum.
  for (int answer = 0; answer < 2; ++answer)
    rig.env.services.Dispatch([&] { rig.Answer("41 0D 32\r\r>"); });
  ASSERT_EQ(rig.buffer.count, 2u);
  EXPECT_EQ(rig.buffer.samples[1].rpm, static_cast<float>(std::numeric_limits<int>::max()));
  EXPECT_EQ(rig.rec.panel.gaugeTop.Caption(), "2147484000");
}

// A busy event loop delays the handling of an answer, not its sample: each keeps the moment its
// bytes were read, on the monotonic clock, whatever the local clock does meanwhile.
TEST_F(RunRecorderTest, SamplesKeepTheMomentTheirAnswerArrived) {
  rig.rec.btWrpm.UserClick();
  link::LinkEngine& engine = rig.station.engine;
  const auto answer = [&](double handledAfterMs, const char* bytes) {
    const double arrival = rig.env.clock.MonotonicSeconds();
    rig.env.services.Dispatch([&] { engine.BytesReceivedAt(bytes, arrival); });
    rig.env.clock.Advance(handledAfterMs);
    rig.env.services.Dispatch([&] { engine.EventCharReceived(); });
  };
  answer(30, "41 0C 0F A0\r\r>");  // 1000 tr/mn starts the run
  rig.env.clock.Advance(20);
  answer(70, "41 0C 1F 40\r\r>");                 // 2000, read 50 ms after the first
  rig.env.clock.SetNow(rig.env.clock.Now() - 1);  // the local clock set back a day
  answer(0, "41 0C 2E E0\r\r>");                  // 3000, read 120 ms after the first
  ASSERT_EQ(rig.buffer.count, 3u);
  EXPECT_EQ(rig.buffer.samples[0].time, 0.0f);
  EXPECT_EQ(rig.buffer.samples[1].time, 0.05f);
  EXPECT_EQ(rig.buffer.samples[2].time, 0.12f);
}

// The recorder on its own, as kelvra-cli drives it: plain settings, each read when it counts, so
// that a threshold changed between two engine speeds counts at the next one.
TEST(RunRecorderAlone, ReadsEachThresholdWhenItCounts) {
  testing::LinkRig rig;
  rig.ConnectElmOnline();
  double start = 5000;
  double stop = 0;
  RecorderSettings settings;
  settings.startRpm = [&] { return RpmEntry{start, "start"}; };
  settings.stopRpm = [&] { return RpmEntry{stop, "stop"}; };
  settings.speedPer1000Kmh = [] { return std::optional<float>(31.5f); };
  RunRecorder recorder(rig.engine, settings, rig.env.clock);
  testing::RecorderEvents events;
  recorder.AddListener(&events);
  rig.handler.SetEngineSpeedSink(&recorder);
  const auto answer = [&](const char* bytes) {
    rig.env.clock.Advance(100);
    rig.env.services.Dispatch([&] { rig.Answer(bytes); });
  };

  recorder.LaunchAcquisition();
  EXPECT_EQ(rig.state.speedPer1000, 31.5f);
  answer("41 0C 2E E0\r\r>");  // 3000 tr/mn, below 5000
  EXPECT_TRUE(recorder.Armed());
  start = 2000;
  answer("41 0C 30 70\r\r>");  // 3100 tr/mn
  EXPECT_TRUE(recorder.Recording());
  stop = 3500;
  answer("41 0C 38 40\r\r>");  // 3600 tr/mn
  EXPECT_FALSE(recorder.Recording());
  EXPECT_TRUE(recorder.Viewing());  // the view goes on after the run
  EXPECT_EQ(events.taken, (std::vector<int>{3000, 3100, 3600}));
  EXPECT_EQ(events.ends, std::vector<RecordingEnd>{RecordingEnd::StopSpeed});
  ASSERT_EQ(recorder.Buffer().count, 1u);
  EXPECT_EQ(recorder.Buffer().samples[0].rpm, 3100.0f);
  recorder.StopAcquisition();
  EXPECT_FALSE(recorder.Viewing());
  EXPECT_EQ(events.kinds.back(), testing::RecorderEvents::Kind::ViewStopped);
  rig.handler.SetEngineSpeedSink(nullptr);
}

// What the user typed as a threshold: a number in the French format, or nothing the recorder can
// use, kept as typed for the message.
TEST(RpmEntry, ReadsTheTypedText) {
  EXPECT_EQ(RpmEntry::Read("2500,5").rpm, 2500.5);
  EXPECT_EQ(RpmEntry::Read("0").rpm, 0.0);
  const RpmEntry bad = RpmEntry::Read("6 000 tr");
  EXPECT_FALSE(bad.rpm);
  EXPECT_EQ(bad.typed, "6 000 tr");
}

// Times keep rising past the hour instead of starting again from 0.
TEST(SampleTime, CountsHoursAndMilliseconds) {
  EXPECT_EQ(SampleTime(EncodeTime(0, 0, 12, 345)), 12.345f);
  EXPECT_EQ(SampleTime(EncodeTime(0, 59, 59, 999)), 3599.999f);
  EXPECT_EQ(SampleTime(EncodeTime(1, 0, 5, 0)), 3605.0f);
  EXPECT_EQ(SampleTime(1 + EncodeTime(0, 0, 1, 0)), 86401.0f);
}

TEST_F(RunRecorderTest, RunLongerThanAnHourKeepsItsTimesRising) {
  rig.rec.btWrpm.UserClick();
  rig.AnswerRpm(2000);
  // Set rather than advanced: an hour of answer timeouts would restart the link.
  rig.env.clock.SetNow(rig.env.clock.Now() + EncodeTime(1, 0, 5, 250));
  rig.AnswerRpm(2100);
  ASSERT_EQ(rig.buffer.count, 2u);
  EXPECT_EQ(rig.buffer.samples[1].time, 3605.25f);
}

}  // namespace
}  // namespace kelvra::acquisition

namespace kelvra::acquisition {
namespace {

// "Déconnecter" (or a line that hangs up) in the middle of an acquisition ends it as "Stopper"
// does, samples kept; after connecting again, "Lancer acquisition" records. Both ports.
class DisconnectDuringAcquisition : public ::testing::TestWithParam<bool> {};

TEST_P(DisconnectDuringAcquisition, EndsItAndTheNextAcquisitionRecords) {
  const bool own = GetParam();
  testing::RecorderRig rig;
  testing::FakeSerialPort& port = own ? rig.altPort : rig.port;
  // "Connecter" as the user does, through the station, up to the first engine speed.
  auto connect = [&] {
    rig.station.Connect(link::InterfaceKind::Elm327, true, "/dev/ttyUSB0", own);
    rig.env.clock.Advance(link::LinkEngine::kStartDelayMs);
    port.Feed("ATZ\r\r\rELM327 v1.5\r\r>");
    port.Feed("ate0\rOK\r\r>");
    rig.env.clock.Advance(link::LinkEngine::kStartDelayMs);
    port.Feed("41 0C 0B B8\r\r>");
  };
  if (own) {
    connect();
    ASSERT_TRUE(rig.state.online);
  }
  auto answer = [&](int rpm) {
    rig.env.clock.Advance(100);
    char text[32];
    std::snprintf(text, sizeof text, "41 0C %02X %02X\r\r>", (rpm * 4 >> 8) & 0xFF, rpm * 4 & 0xFF);
    rig.env.services.Dispatch([&] { port.Feed(text); });
  };
  rig.rec.btWrpm.UserClick();
  answer(2000);
  answer(2100);
  ASSERT_EQ(rig.buffer.count, 2u);

  rig.engine.Disconnect(false);
  EXPECT_FALSE(rig.state.armed);
  EXPECT_FALSE(rig.state.recording);
  EXPECT_FALSE(rig.state.speedViewActive);
  EXPECT_EQ(rig.rec.events.ends, std::vector<RecordingEnd>{RecordingEnd::Stopped});
  EXPECT_EQ(rig.rec.events.kinds.back(), testing::RecorderEvents::Kind::ViewStopped);
  EXPECT_EQ(rig.buffer.count, 2u);
  EXPECT_TRUE(rig.rec.btRrpm.Enabled() == false);  // offline: the buttons wait for online

  connect();
  ASSERT_TRUE(rig.state.online);
  port.ClearWrites();
  rig.rec.btWrpm.UserClick();
  EXPECT_EQ(port.writes.size(), 1u);  // the request goes out
  answer(3000);
  answer(3100);
  EXPECT_TRUE(rig.state.recording);
  EXPECT_EQ(rig.buffer.count, 2u);
  EXPECT_EQ(rig.buffer.samples[1].rpm, 3100.0f);
}

INSTANTIATE_TEST_SUITE_P(Ports, DisconnectDuringAcquisition, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OwnPort" : "Component"; });

}  // namespace
}  // namespace kelvra::acquisition

namespace kelvra::acquisition {
namespace {

// A coast-down: the vehicle speed alone from the first request, stored from the first reading
// after the launch whatever the thresholds say, until 15 km/h; an engine speed that was on its way
// is no road speed.
TEST(CoastDownRecording, TakesTheVehicleSpeedFromTheLaunchDownToFifteenKmh) {
  RecorderRig rig;
  rig.rec.panel.startRpm.SetText("3000");
  rig.rec.panel.stopRpm.SetText("6000");
  rig.rec.coastDown.SetChecked(true);
  rig.answerSettings.useSpeed = true;  // as the answer binding makes it for the coast-down
  rig.rec.btWrpm.UserClick();
  EXPECT_EQ(rig.port.LastWrite(), "010d\r");
  const auto speedAfter = [&](double ms, const char* answer) {
    rig.env.clock.Advance(ms);
    rig.env.services.Dispatch([&] { rig.Answer(answer); });
  };
  speedAfter(100, "41 0D 00\r\r>");  // at rest: the car is not rolling yet
  EXPECT_FALSE(rig.state.recording);
  speedAfter(100, "41 0D 7D\r\r>");  // 125 km/h: the run starts
  EXPECT_TRUE(rig.state.recording);
  speedAfter(250, "41 0D 64\r\r>");  // 100 km/h
  speedAfter(250, "41 0D 28\r\r>");  // 40 km/h
  EXPECT_TRUE(rig.state.recording);
  speedAfter(250, "41 0D 0F\r\r>");  // 15 km/h: the end
  EXPECT_FALSE(rig.state.recording);
  ASSERT_EQ(rig.buffer.count, 4u);
  EXPECT_EQ(rig.buffer.samples[0].rpm, 125.0f);
  EXPECT_EQ(rig.buffer.samples[0].time, 0.0f);
  EXPECT_EQ(rig.buffer.samples[3].rpm, 15.0f);
  EXPECT_FLOAT_EQ(rig.buffer.samples[3].time, 0.75f);
  EXPECT_EQ(rig.rec.events.ends, std::vector{RecordingEnd::StopSpeed});
}

}  // namespace
}  // namespace kelvra::acquisition
