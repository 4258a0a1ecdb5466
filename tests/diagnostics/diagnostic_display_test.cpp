#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "diagnostics/diag_log.h"
#include "diagnostics/pid_rotation.h"
#include "diagnostics_rig.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace kelvra::testing {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PidRotation, NextRowAfterTheCursorThenFromTheTop) {
  diagnostics::RowSelection rows{};
  EXPECT_EQ(diagnostics::NextPolledRow(rows, -1), -1);
  rows[3] = rows[8] = true;
  EXPECT_EQ(diagnostics::NextPolledRow(rows, 8), 3);
  EXPECT_EQ(diagnostics::NextPolledRow(rows, 3), 8);
  rows = {};
  rows[13] = true;
  EXPECT_EQ(diagnostics::NextPolledRow(rows, 13), 13);  // the cursor row itself comes round again
  rows[15] = true;
  EXPECT_EQ(diagnostics::NextPolledRow(rows, 13), 15);  // 012F takes part in the rotation
  EXPECT_EQ(diagnostics::NextPolledRow(rows, 15), 13);
}

TEST(DiagnosticDisplay, RowsThreeAndEightAlternateOneRequestPerAnswer) {
  DiagnosticsRig rig;
  rig.ToggleRows({3, 8});
  rig.Click(rig.visualise);
  EXPECT_EQ(rig.visualise.Caption(), "Désactiver");
  rig.Answer("41 07 80");
  rig.Answer("41 0C 0F A0");
  rig.Answer("41 07 80");
  EXPECT_EQ(rig.Requests(), (std::vector<std::string>{"0107", "010C", "0107", "010C"}));
  EXPECT_EQ(rig.diag.live.display.PollCursor(), 8);
}

TEST(DiagnosticDisplay, RowThirteenAloneIsAskedAgainAsALoneCr) {
  DiagnosticsRig rig;
  rig.ToggleRows({13});
  rig.Click(rig.visualise);
  rig.Answer("41 11 40");
  rig.Answer("41 11 40");
  EXPECT_EQ(rig.Requests(), (std::vector<std::string>{"0111", "0111", "0111"}));
  EXPECT_EQ(rig.link.port.wire, "0111\r\r\r");
}

TEST(DiagnosticDisplay, NoRowCheckedSendsNothing) {
  DiagnosticsRig rig;
  rig.Click(rig.visualise);
  EXPECT_TRUE(rig.state.diagDisplayOn);
  EXPECT_TRUE(rig.Requests().empty());
  EXPECT_EQ(rig.diag.live.display.PollCursor(), -1);
}

TEST(DiagnosticDisplay, DisplayTextsNeverAnsweredThenValueKeptAfterUnchecking) {
  DiagnosticsRig rig;
  EXPECT_EQ(rig.Display(0), "Charge calculée (%)");  // the label alone before the first step
  rig.ToggleRows({0, 8});
  rig.Click(rig.visualise);
  EXPECT_EQ(rig.Display(0), "Charge calculée (%) : N/A");
  EXPECT_EQ(rig.Display(15), "Niveau d'essence (%) : N/A");
  rig.Answer("41 04 64");  // 100 × 100/255 as a single, shown to a tenth
  EXPECT_EQ(rig.Display(0), "Charge calculée (%) : 39,2");
  rig.Answer("41 0C 09 C4");
  EXPECT_EQ(rig.Display(8), "Régime (tr/mn) : 625");
  rig.ToggleRows({0});
  rig.Answer("41 0C 0F A0");
  EXPECT_EQ(rig.Display(0), "Charge calculée (%) : 39,2");
  EXPECT_EQ(rig.Display(8), "Régime (tr/mn) : 1000");
  // An answer that matches no row leaves every slot and the rotation goes on.
  rig.Answer("NO DATA");
  EXPECT_EQ(rig.Display(8), "Régime (tr/mn) : 1000");
  EXPECT_EQ(rig.Requests().back(), "010C");
  EXPECT_EQ(rig.Requests().size(), 5u);
}

TEST(DiagnosticDisplay, TurningOffCancelsTheChartAndTheSpeedSamples) {
  DiagnosticsRig rig;
  rig.ToggleRows({9});
  rig.Click(rig.visualise);
  rig.Answer("41 0D 32");
  EXPECT_EQ(rig.live.lastSpeed, 50);
  rig.state.auxRequest = 2;
  rig.Click(rig.visualise);
  EXPECT_FALSE(rig.state.diagDisplayOn);
  EXPECT_EQ(rig.visualise.Caption(), "Activer visualisation");
  EXPECT_EQ(rig.state.auxRequest, 0);
  EXPECT_EQ(rig.live.lastSpeed, -1);
  EXPECT_TRUE(rig.diag.accTimer.Running());  // row 9 still checked
  rig.ToggleRows({9});
  EXPECT_FALSE(rig.diag.accTimer.Running());
}

// "Déconnecter" switches the visualisation off: its button no longer offers to switch it off, and
// the last values are no longer live ones.
TEST(DiagnosticDisplay, DisconnectingPutsTheButtonBack) {
  DiagnosticsRig rig;
  rig.ToggleRows({8});
  rig.Click(rig.visualise);
  rig.Answer("41 0C 0F A0");
  EXPECT_TRUE(rig.diag.panel.display.displays[8]->Enabled());
  rig.link.engine.Disconnect(false);
  EXPECT_FALSE(rig.state.diagDisplayOn);
  EXPECT_EQ(rig.visualise.Caption(), "Activer visualisation");
  EXPECT_FALSE(rig.diag.panel.display.displays[8]->Enabled());
  EXPECT_EQ(rig.Display(8), "Régime (tr/mn) : 1000");
}

TEST(DiagLog, LineFormatAndFileNameSearch) {
  EXPECT_EQ(diagnostics::DiagLogLine(40155.6314220139, "010C", "2500"),
            "40155,6314220139<010C>2500\r\n");
  const TempProgramFolder folder("diag");
  const std::filesystem::path dir = folder;
  std::ofstream(dir / "logdiag1.log") << "x";
  std::ofstream(dir / "logdiag2.log") << "x";
  EXPECT_EQ(diagnostics::NextDiagLogFile(dir.string()), (dir / "logdiag3.log").string());
}

TEST(DiagnosticDisplay, LogsEachDecodedAnswerLineByLineIncludingUncheckedRows) {
  const TempProgramFolder folder("diag");
  const std::filesystem::path dir = folder;
  std::ofstream(dir / "logdiag1.log") << "x";
  std::ofstream(dir / "logdiag2.log") << "x";
  DiagnosticsRig rig;
  rig.link.env.clock.SetNow(40155.6314220139);
  auto& logBox = rig.diag.panel.display.logBox;
  auto& logName = rig.diag.panel.display.logName;
  EXPECT_EQ(logName.Text(), "logdiag1.log");
  logName.SetText("/somewhere/typed.log");  // always replaced by the name found
  logBox.UserToggle();
  const std::filesystem::path path = dir / "logdiag3.log";
  EXPECT_EQ(logName.Text(), path.string());
  ASSERT_TRUE(std::filesystem::exists(path));

  rig.ToggleRows({8});
  rig.Click(rig.visualise);
  rig.Answer("41 0C 27 10");
  // On the disk at once, while the file is still open.
  EXPECT_EQ(ReadFile(path), "40155,6314220139<010C>2500\r\n");
  rig.Answer("41 0B 62");  // a row that is not checked is logged too
  rig.Answer("NO DATA");   // nothing decoded: no line
  logBox.UserToggle();
  rig.Answer("41 0C 27 10");  // unchecked: no more lines
  EXPECT_EQ(ReadFile(path), "40155,6314220139<010C>2500\r\n40155,6314220139<010B>98\r\n");
}

// On screen each row to the resolution of its parameter, with the separator in force, like every
// other figure of the page; the log keeps every digit of the value in its own format.
TEST(DiagnosticDisplay, ValuesOnScreenToTheirResolutionTheLogExact) {
  const TempProgramFolder folder("diag");
  for (const char separator : {',', '.'}) {
    // A log of its own per separator: an existing log is added to.
    const std::filesystem::path path =
        std::filesystem::path(folder.Path()) / (std::string("exact") + separator + "log");
    SetDecimalSeparator(separator);
    const std::string s(1, separator);
    DiagnosticsRig rig;
    rig.link.env.clock.SetNow(40155.5);
    rig.diag.live.display.OpenDiagLogAt(path.string());
    rig.ToggleRows({0, 2, 8, 12});
    rig.Click(rig.visualise);
    rig.Answer("41 04 38");     // 56 × 100/255: 21,9607849121094 as a single
    rig.Answer("41 06 7F");     // -0,78125 %
    rig.Answer("41 0C 0B B9");  // 750 tr/mn
    rig.Answer("41 10 01 2F");  // 3,03 g/s
    EXPECT_EQ(rig.Display(0), "Charge calculée (%) : 22" + s + "0");
    EXPECT_EQ(rig.Display(2), "Richesse court terme 1-3 : -0" + s + "8");
    EXPECT_EQ(rig.Display(8), "Régime (tr/mn) : 750");
    EXPECT_EQ(rig.Display(12), "Débit massique air (g/s) : 3" + s + "03");
    EXPECT_EQ(diagnostics::PerformanceTimeText(7.6 / 86400), "7" + s + "600s");
    rig.diag.live.display.CloseDiagLog();
    EXPECT_EQ(ReadFile(path), "40155" + s + "5<0104>21" + s + "9607849121094\r\n40155" + s +
                                  "5<0106>-0" + s + "78125\r\n40155" + s + "5<010C>750\r\n40155" +
                                  s + "5<0110>3" + s + "02999997138977\r\n");
  }
  SetDecimalSeparator(',');
}

// A lost answer is asked for again after the online timeout; the retry, and switching the
// visualisation off and on, write and count nothing: only a real answer is a decoded row (the
// count is the one kelvra-cli poll prints).
TEST(DiagnosticDisplay, ARetryLogsAndCountsNothingUntilARealAnswer) {
  const TempProgramFolder folder("diag");
  const std::filesystem::path path = std::filesystem::path(folder.Path()) / "retry.log";
  DiagnosticsRig rig;
  rig.link.env.clock.SetNow(40155.5);
  int decoded = 0;
  rig.diag.live.display.onDecoded = [&](int) { ++decoded; };
  rig.diag.live.display.OpenDiagLogAt(path.string());
  rig.ToggleRows({9});
  rig.Click(rig.visualise);
  rig.Answer("41 0D 32");
  rig.link.env.clock.Advance(link::LinkEngine::kOnlineAnswerTimeoutMs - 1);
  EXPECT_EQ(rig.Requests().size(), 2u);
  rig.link.env.clock.Advance(1);  // the answer is lost: the request goes out again
  EXPECT_EQ(rig.Requests().size(), 3u);
  EXPECT_TRUE(rig.link.StateHas("Timeout."));
  rig.Click(rig.visualise);
  rig.Click(rig.visualise);
  EXPECT_EQ(decoded, 1);
  EXPECT_EQ(ReadFile(path), "40155,5<010D>50\r\n");
  rig.Answer("41 0D 33");
  EXPECT_EQ(decoded, 2);
  EXPECT_EQ(ReadFile(path), "40155,5<010D>50\r\n40155,5000289352<010D>51\r\n");
}

// A fifo or a device in the log's place would block the opening or swallow every line.
TEST(DiagLog, RefusesWhatIsNoRegularFile) {
  const TempProgramFolder folder("diag");
  const std::filesystem::path dir = folder;
  const std::string fifo = (dir / "fifo.log").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& path : {fifo, std::string("/dev/full")}) {
    diagnostics::DiagLog log;
    EXPECT_THROW(log.Open(path), FileError) << path;
    EXPECT_FALSE(log.IsOpen());
  }
}

TEST(DiagnosticDisplay, ALogThatCannotBeCreatedIsReportedAndUnchecked) {
  SetProgramFolder("/nonexistent-kelvra-folder/sub");
  DiagnosticsRig rig;
  auto& logBox = rig.diag.panel.display.logBox;
  logBox.UserToggle();
  SetProgramFolder("");
  EXPECT_FALSE(logBox.Checked());
  ASSERT_EQ(rig.dialogs.messages.size(), 1u);
  EXPECT_NE(rig.dialogs.messages[0].find("Impossible d'écrire le fichier"), std::string::npos);
  EXPECT_NE(rig.dialogs.messages[0].find("logdiag1.log"), std::string::npos);
  EXPECT_FALSE(rig.diag.live.display.Log().IsOpen());
}

// A log that stops being writable (a full disk) closes, unchecks its box and says so once; the
// polling goes on.
TEST(DiagnosticDisplay, ALogThatCannotBeWrittenStopsAndTheRotationGoesOn) {
  const TempProgramFolder folder("diag");
  const std::filesystem::path dir = folder;
  const std::string path = (dir / "journal.log").string();
  DiagnosticsRig rig;
  rig.diag.live.display.OpenDiagLogAt(path);
  auto& logBox = rig.diag.panel.display.logBox;
  EXPECT_TRUE(logBox.Checked());
  EXPECT_EQ(rig.diag.panel.display.logName.Text(), path);
  rig.ToggleRows({8});
  rig.Click(rig.visualise);
  {
    const test::FileSizeLimit fullAfterOneLine(40);
    rig.Answer("41 0C 0F A0");
    rig.Answer("41 0C 0F A0");
  }
  EXPECT_FALSE(logBox.Checked());
  EXPECT_FALSE(rig.diag.live.display.Log().IsOpen());
  ASSERT_EQ(rig.dialogs.errors.size(), 1u);
  EXPECT_NE(rig.dialogs.errors[0].find(path), std::string::npos);
  EXPECT_EQ(rig.Requests().size(), 3u);
  EXPECT_EQ(rig.Display(8), "Régime (tr/mn) : 1000");
}

}  // namespace
}  // namespace kelvra::testing
