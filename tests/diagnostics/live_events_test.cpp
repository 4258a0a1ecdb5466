/*
 * Drives the live diagnostics with no window: a listener records every event they raise, and a rig
 * brings an ELM327 link online and feeds it answers the way serial input would arrive. The first
 * test ticks rows, switches visualisation on and checks the decoded values, units and display line
 * that come out. The second replaces the consumption setting with a function that counts its reads
 * and can throw, to see when it is read and how often its error is shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/errors.h"
#include "diagnostics/live_diagnostics.h"
#include "support/link_rig.h"

namespace kelvra::testing {
namespace {

using diagnostics::DecodedValue;
using diagnostics::LiveMode;
namespace pid_row = diagnostics::pid_row;

// What a program without a window sees of the live diagnostics: their events.
struct Events : diagnostics::DiagnosticsListener {
  // One entry per call, in the order the live diagnostics raised them, so tests can index the
  // first and the last event.
  std::vector<DecodedValue> decoded;
  std::vector<bool> visualisation;
  std::vector<diagnostics::ConsumptionFigures> consumption;
  std::vector<diagnostics::RowSelection> checked;
  void ValueDecoded(const DecodedValue& value) override { decoded.push_back(value); }
  void VisualisationChanged(bool on) override { visualisation.push_back(on); }
  void ConsumptionChanged(const diagnostics::ConsumptionFigures& f) override {
    consumption.push_back(f);
  }
  void CheckedRowsChanged(const diagnostics::RowSelection& rows) override {
    checked.push_back(rows);
  }
};

// The live diagnostics on an ELM327 link that is online, with no window at all.
struct HeadlessRig {
  HeadlessRig() {
    link.ConnectElmOnline();
    live.AddListener(&events);
  }
  // Removing the listener here matters: members are destroyed in reverse order, so events dies
  // before live, and live must not keep a pointer to it.
  ~HeadlessRig() { live.RemoveListener(&events); }
  void Answer(const std::string& data) {
    link.env.services.Dispatch([&] { link.Answer(data + "\r\r>"); });
  }

  LinkRig link;
  // Built from link's engine, handler and services, so link must stay declared above it.
  diagnostics::LiveDiagnostics live{link.station.engine, link.station.handler, link.env.services};
  Events events;
};

TEST(LiveEvents, TheRowsToPollGoInDecodedValuesWithTheirUnitsComeOut) {
  HeadlessRig rig;
  diagnostics::RowSelection rows{};
  rows[pid_row::kEngineSpeed] = true;
  rows[pid_row::kVehicleSpeed] = true;
  rig.live.RowsTicked(rows);
  rig.live.ToggleVisualisation();
  EXPECT_EQ(rig.events.visualisation, std::vector<bool>{true});

  // 0x0FA0 is 4000, a quarter of which is 1000 tr/mn; 0x32 is 50 km/h.
  rig.Answer("41 0C 0F A0");
  rig.Answer("41 0D 32");
  ASSERT_EQ(rig.events.decoded.size(), 2u);
  const DecodedValue& rpm = rig.events.decoded[0];
  EXPECT_EQ(rpm.row, pid_row::kEngineSpeed);
  EXPECT_EQ(rpm.code, "010C");
  EXPECT_FLOAT_EQ(rpm.value, 1000);
  EXPECT_EQ(rpm.unit, "tr/mn");
  // The line the window's label and kelvra-cli show.
  EXPECT_EQ(diagnostics::DisplayLineOf(rpm), "Régime (tr/mn) : 1000");
  EXPECT_EQ(rig.events.decoded[1].unit, "km/h");
  EXPECT_FLOAT_EQ(rig.events.decoded[1].value, 50);
  EXPECT_EQ(rig.live.display.PolledRows(), rows);
}

TEST(LiveEvents, ASettingIsReadAtEachUseAndABadOneIsToldOnceAtTheNextRequest) {
  HeadlessRig rig;
  int reads = 0;
  bool bad = true;
  rig.live.settings.consumption = [&] {
    ++reads;
    if (bad)
      throw ConversionError("réglage illisible");
    return diagnostics::ConsumptionParameters{};
  };
  rig.live.ToggleConsumption();
  // The mode ticked its rows and said so.
  ASSERT_FALSE(rig.events.checked.empty());
  EXPECT_TRUE(rig.events.checked.back()[pid_row::kVehicleSpeed]);
  EXPECT_EQ(rig.live.state.liveMode, LiveMode::Consumption);

  // Each speed answer reads the setting again, two reads in all, yet the error dialog appears only
  // once.
  rig.Answer("41 0D 32");
  rig.Answer("41 0D 32");
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(rig.link.env.dialogs.errors, std::vector<std::string>{"réglage illisible"});
  EXPECT_TRUE(rig.events.consumption.empty());

  bad = false;
  rig.Answer("41 0D 32");
  ASSERT_EQ(rig.events.consumption.size(), 1u);
  EXPECT_DOUBLE_EQ(rig.events.consumption[0].speedKmh, 50);
}

}  // namespace
}  // namespace kelvra::testing
