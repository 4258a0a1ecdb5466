/*
 * Drives the adapter search over simulated ports on the manual clock. The detection builds each
 * port through the rig's factory. BenchPort routes every write to the adapter registered under the
 * opened name and delivers the reply 20 ms later through the port events. The rig records when and
 * what onFinished reports. The tests check the order of tries: the speeds of kDetectionBaudRates
 * in turn, each first with the Elm probe and then the Mobydic one. They also check giving up,
 * opening failures, TCP addresses and cancelling.
 */
#include "link/adapter_detection.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "form/manual_services.h"

namespace kelvra::link {
namespace {

// An adapter behind a port, on the manual clock: it understands only a line set at its own speed
// and answers anything else with noise, as a real one is heard at the wrong speed. Its answers
// leave after a chip's few milliseconds.
struct BenchAdapter {
  std::string kind = "none";  // "elm327", "elm323", "mobydic" or "none" (nothing on the port)
  int baudRate = 38400;
  // Bytes of an earlier line half read: the first question is answered "?".
  bool halfReadLine = false;
  bool missing = false;  // the device cannot be opened
};

// Throws from Open for an unknown or missing device, with the message that the failure list is
// expected to carry. SetEvents must come before Open, because Open, Close and every reply
// dereference events_.
class BenchPort : public SerialPort {
 public:
  BenchPort(form::ManualClock& clock, const std::vector<BenchAdapter>& adapters,
            const std::vector<std::string>& names)
      : clock_(clock), adapters_(adapters), names_(names) {}
  // Scheduled replies capture this, so any still pending are cancelled before the port is
  // destroyed.
  ~BenchPort() override {
    for (form::TimerId id : pending_)
      clock_.Cancel(id);
  }

  void SetEvents(PortEvents* events) override { events_ = events; }
  bool IsOpen() const override { return open_; }
  void Open(const PortSettings& settings) override {
    adapter_ = nullptr;
    // If a name appears twice, the last adapter registered under it wins.
    for (size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == settings.name)
        adapter_ = &adapters_[i];
    }
    if (adapter_ == nullptr || adapter_->missing)
      throw Error("Impossible d'ouvrir le port " + settings.name);
    settings_ = settings;
    open_ = true;
    ++opens;
    events_->PortOpened();
  }
  // Pending replies are dropped as well, so no bytes reach the detection after PortClosed.
  void Close() override {
    if (!open_)
      return;
    open_ = false;
    for (form::TimerId id : pending_)
      clock_.Cancel(id);
    pending_.clear();
    events_->PortClosed();
  }
  void Write(std::string_view bytes) override {
    // Every question is recorded, even on a silent port. This is how the silent-port test counts
    // one question per try.
    questions.emplace_back(bytes);
    const BenchAdapter& adapter = *adapter_;
    if (adapter.kind == "none")
      return;
    // A speed mismatch answers with filler twice the question's length and never with the prompt's
    // identity.
    if (settings_.baudRate != adapter.baudRate) {
      Later(std::string(bytes.size() * 2, '\xF3'));
      return;
    }
    if (adapter.kind == "mobydic") {
      // Each byte gets its own reply: 0x05 gets three bytes and any other byte gets two.
      for (char c : bytes)
        Later(c == '\x05' ? std::string("\x05\x00\x01", 3) : std::string("\x02\x00", 2));
      return;
    }
    // Only the very first question is refused. Later ones, even after a reopen, are answered
    // normally, because answeredHalfLine_ is never reset.
    if (adapter.halfReadLine && !answeredHalfLine_) {
      answeredHalfLine_ = true;
      Later(std::string(bytes) + "?\r\r>");
      return;
    }
    if (bytes == "ATI\r")
      Later(adapter.kind == "elm323" ? "ATI\rELM323 v2.0\r\r>" : "ATI\rELM327 v1.5\r\r>");
    else
      Later(std::string(bytes) + "?\r\r>");
  }
  void DiscardInput() override {}

  std::vector<std::string> questions;
  int opens = 0;

 private:
  // The timer id is only known after Schedule returns, so it is shared through a pointer that the
  // callback reads when it fires. The callback then cancels that timer and removes it from
  // pending_, so Close or the destructor will not cancel it again.
  void Later(std::string bytes) {
    auto id = std::make_shared<form::TimerId>();
    *id = clock_.Schedule(20, [this, id, bytes] {
      clock_.Cancel(*id);
      std::erase(pending_, *id);
      events_->BytesReceived(bytes);
      // The event character is signalled only when the settings enable it and the reply carries
      // the '>' prompt.
      if (settings_.eventCharEnabled && bytes.find('>') != std::string::npos)
        events_->EventCharReceived();
    });
    pending_.push_back(*id);
  }

  form::ManualClock& clock_;
  std::vector<BenchAdapter> adapters_;
  std::vector<std::string> names_;
  BenchAdapter* adapter_ = nullptr;
  PortSettings settings_;
  PortEvents* events_ = nullptr;
  bool open_ = false;
  bool answeredHalfLine_ = false;
  std::vector<form::TimerId> pending_;
};

// The detection on the manual clock, with the adapters given behind the ports named.
struct DetectionRig {
  // Each call of the factory makes a fresh BenchPort, and port always points at the latest one.
  explicit DetectionRig(std::vector<BenchAdapter> adapters, std::vector<std::string> names)
      : detection(env.services, [this, adapters, names] {
          auto made = std::make_unique<BenchPort>(env.clock, adapters, names);
          port = made.get();
          return made;
        }) {
    detection.onFinished = [this](const std::optional<DetectedAdapter>& found) {
      ++finishes;
      result = found;
      // Time of the finish in milliseconds on the manual clock, for the ten-second bound.
      finishedAtMs = env.clock.MonotonicSeconds() * 1000;
    };
  }

  // Runs the search on the ports, the clock going on for up to a minute.
  void Run(std::vector<std::string> ports) {
    detection.Start(std::move(ports));
    // At most 600 steps of 100 ms, which is one minute. The loop stops at the first finish.
    for (int i = 0; i < 600 && finishes == 0; ++i)
      env.clock.Advance(100);
  }

  // env is declared before detection, so it is built first. The detection's constructor receives
  // env.services.
  form::ManualServices env;
  BenchPort* port = nullptr;
  AdapterDetection detection;
  int finishes = 0;
  std::optional<DetectedAdapter> result;
  double finishedAtMs = -1;
};

TEST(AdapterDetection, FindsEachKindOfAdapterAtEachSpeedByTryingTheSpeedsInOrder) {
  struct Case {
    std::string kind;
    int baudRate;
    InterfaceKind expectedKind;
    std::string identity;
  };
  const std::vector<Case> cases{
      {"elm327", 38400, InterfaceKind::Elm327, "ELM327 v1.5"},
      {"elm327", 9600, InterfaceKind::Elm327, "ELM327 v1.5"},
      {"elm323", 115200, InterfaceKind::Elm323, "ELM323 v2.0"},
      {"elm327", 500000, InterfaceKind::Elm327, "ELM327 v1.5"},
      {"mobydic", 38400, InterfaceKind::Mobydic, "mOByDic"},
      {"mobydic", 9600, InterfaceKind::Mobydic, "mOByDic"},
      {"mobydic", 500000, InterfaceKind::Mobydic, "mOByDic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + " at " + std::to_string(c.baudRate));
    DetectionRig rig({BenchAdapter{c.kind, c.baudRate}}, {"/dev/ttyUSB0"});
    rig.Run({"/dev/ttyUSB0"});
    ASSERT_EQ(rig.finishes, 1);
    ASSERT_TRUE(rig.result.has_value());
    EXPECT_EQ(rig.result->kind, c.expectedKind);
    EXPECT_EQ(rig.result->baudRate, c.baudRate);
    EXPECT_EQ(rig.result->identity, c.identity);
    // Every speed before the adapter's was tried both ways, then its own up to the answer.
    const auto& attempts = rig.detection.Attempts();
    // Position of the adapter's speed in the list. The tries before it are two per earlier speed.
    const size_t speedRank = static_cast<size_t>(
        std::find(kDetectionBaudRates.begin(), kDetectionBaudRates.end(), c.baudRate) -
        kDetectionBaudRates.begin());
    // At its own speed an ELM chip answers the Elm probe at once. A Mobydic adapter must first let
    // that probe fail. For example, rank 2 gives 2 × 2 + 2 = 6 tries for a Mobydic and 5 for an
    // ELM.
    const size_t ownTries = c.kind == "mobydic" ? 2 : 1;
    ASSERT_EQ(attempts.size(), speedRank * 2 + ownTries);
    for (size_t i = 0; i < attempts.size(); ++i) {
      // Tries come in pairs: i / 2 picks the speed and i % 2 the family.
      EXPECT_EQ(attempts[i].baudRate, kDetectionBaudRates[i / 2]);
      EXPECT_EQ(attempts[i].family, i % 2 == 0 ? ProbeFamily::Elm : ProbeFamily::Mobydic);
    }
  }
}

TEST(AdapterDetection, SaysWhatItFoundAsTheUserReadsIt) {
  EXPECT_EQ((DetectedAdapter{"/dev/ttyUSB0", 38400, InterfaceKind::Elm327, "ELM327 v1.5"}.Text()),
            "ELM327 v1.5 sur /dev/ttyUSB0 à 38400 bauds");
  // A speed of 0 leaves the "à … bauds" part out of the text.
  EXPECT_EQ(
      (DetectedAdapter{"tcp://192.168.0.10:35000", 0, InterfaceKind::Elm327, "ELM327 v1.5"}.Text()),
      "ELM327 v1.5 sur tcp://192.168.0.10:35000");
}

// The port never answers, so every speed is tried both ways with exactly one question each. The
// search still ends within ten seconds and leaves the port closed.
TEST(AdapterDetection, GivesUpOnASilentPortAfterEveryTryWithinTenSeconds) {
  DetectionRig rig({BenchAdapter{"none"}}, {"/dev/ttyUSB0"});
  rig.Run({"/dev/ttyUSB0"});
  ASSERT_EQ(rig.finishes, 1);
  EXPECT_FALSE(rig.result.has_value());
  EXPECT_EQ(rig.detection.Attempts().size(), kDetectionBaudRates.size() * 2);
  EXPECT_EQ(rig.port->questions.size(), kDetectionBaudRates.size() * 2);
  EXPECT_LT(rig.finishedAtMs, 10000);
  EXPECT_FALSE(rig.port->IsOpen());
}

TEST(AdapterDetection, LeavesAPortThatCannotBeOpenedAtOnceAndTriesTheNext) {
  BenchAdapter missing{"elm327"};
  missing.missing = true;
  // The first device throws on Open. Its one try is counted and its message kept, and the search
  // moves on to the second port.
  DetectionRig rig({missing, BenchAdapter{"elm327", 9600}}, {"/dev/ttyUSB0", "/dev/ttyUSB1"});
  rig.Run({"/dev/ttyUSB0", "/dev/ttyUSB1"});
  ASSERT_TRUE(rig.result.has_value());
  EXPECT_EQ(rig.result->port, "/dev/ttyUSB1");
  EXPECT_EQ(rig.result->baudRate, 9600);
  // One try on the missing port, three on the other.
  EXPECT_EQ(rig.detection.Attempts().size(), 4u);
  ASSERT_EQ(rig.detection.Failures().size(), 1u);
  EXPECT_EQ(rig.detection.Failures().front(), "Impossible d'ouvrir le port /dev/ttyUSB0");
}

// The refused first question is asked again within the same try, so one attempt carries two ATI
// questions.
TEST(AdapterDetection, AsksAChipAgainThatHadAnEarlierLineHalfRead) {
  BenchAdapter adapter{"elm327", 38400};
  adapter.halfReadLine = true;
  DetectionRig rig({adapter}, {"/dev/ttyUSB0"});
  rig.Run({"/dev/ttyUSB0"});
  ASSERT_TRUE(rig.result.has_value());
  EXPECT_EQ(rig.detection.Attempts().size(), 1u);
  EXPECT_EQ(rig.port->questions, (std::vector<std::string>{"ATI\r", "ATI\r"}));
}

TEST(AdapterDetection, TriesATcpAddressEachWayWithoutSpeeds) {
  DetectionRig rig({BenchAdapter{"mobydic", 38400}}, {"tcp://192.168.0.10:35000"});
  rig.Run({"tcp://192.168.0.10:35000"});
  ASSERT_TRUE(rig.result.has_value());
  EXPECT_EQ(rig.result->Text(), "mOByDic sur tcp://192.168.0.10:35000");
  ASSERT_EQ(rig.detection.Attempts().size(), 2u);
  // A TCP address gets no speed (0), and only the Elm and Mobydic tries.
  EXPECT_EQ(rig.detection.Attempts()[0].baudRate, 0);
}

TEST(AdapterDetection, EndsAtOnceWithNothingFoundWhenThereIsNoPort) {
  DetectionRig rig({}, {});
  // With no port, onFinished fires inside Start without the clock moving.
  rig.detection.Start({});
  EXPECT_EQ(rig.finishes, 1);
  EXPECT_FALSE(rig.result.has_value());
  EXPECT_TRUE(rig.detection.Attempts().empty());
}

// After one second only the first speed's two tries have run. Cancel closes the port, and no
// finish is reported even twenty seconds later.
TEST(AdapterDetection, TellsNothingOnceCancelledAndClosesThePort) {
  DetectionRig rig({BenchAdapter{"none"}}, {"/dev/ttyUSB0"});
  rig.detection.Start({"/dev/ttyUSB0"});
  rig.env.clock.Advance(1000);
  rig.detection.Cancel();
  EXPECT_FALSE(rig.port->IsOpen());
  rig.env.clock.Advance(20000);
  EXPECT_EQ(rig.finishes, 0);
  EXPECT_EQ(rig.detection.Attempts().size(), 2u);
}

TEST(AdapterDetection, ReadsTheChipsIdentityAndTheBinaryProtocolAnswerOnly) {
  // The identity is read out of echo and prompt lines and trimmed. A lower-case model name is
  // upper-cased, as the second case shows.
  EXPECT_EQ(ElmIdentityInAnswer("ATI\r\rELM327 v1.5\r\r>"), "ELM327 v1.5");
  EXPECT_EQ(ElmIdentityInAnswer("\r\nelm323 v2.0 \r\n>"), "ELM323 v2.0");
  EXPECT_EQ(ElmIdentityInAnswer("?\r\r>"), std::nullopt);
  EXPECT_EQ(ElmIdentityInAnswer("ELM329\r>"), std::nullopt);
  EXPECT_EQ(ElmIdentityInAnswer(std::string(64, '\xF3') + ">"), std::nullopt);

  // Only the byte patterns listed here are checked, for acceptance and refusal.
  EXPECT_TRUE(IsMobydicProtocolAnswer(std::string("\x05\x00\x01", 3)));
  EXPECT_TRUE(IsMobydicProtocolAnswer(std::string("\x05\x00\x00", 3)));  // no protocol: still one
  EXPECT_TRUE(IsMobydicProtocolAnswer(std::string("\x05\x02\x00", 3)));
  EXPECT_FALSE(IsMobydicProtocolAnswer(std::string("\x05\x00\x03", 3)));
  EXPECT_FALSE(IsMobydicProtocolAnswer(std::string("\x05\x01\x01", 3)));
  EXPECT_FALSE(IsMobydicProtocolAnswer(std::string("\x02\x00\x05", 3)));
}

}  // namespace
}  // namespace kelvra::link
