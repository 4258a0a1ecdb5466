/*
 * Binds LinkStatusView and TraceView to a LinkRig's engine and log on one window and checks that
 * both follow the link. The status view drives the second status panel, the reset button, the
 * diagnostic tab and the online-only buttons through dry run, port open, online and disconnect.
 * The trace view mirrors the log's state and data traces into two memos, including when the log
 * trims them. The last test checks that AnswerBinding reads its settings from checkboxes and edits
 * each time the handler asks.
 */
#include <gtest/gtest.h>

#include "form/page_controls.h"
#include "form/window.h"
#include "screens/answer_binding.h"
#include "screens/link_status_view.h"
#include "screens/trace_view.h"
#include "support/link_rig.h"

namespace kelvra::screens {
namespace {

// The window's controls that show the link, bound to a link on a fake port.
class LinkViewsTest : public ::testing::Test {
 protected:
  // This is the state before any link, so the status view must change each of these itself.
  LinkViewsTest() {
    status.AddPanel("Aucun véhicule sélectionné", 500);
    status.AddPanel("OBD Offline", 50);
    diagTab.SetTabVisible(false);
    reset.SetEnabled(false);
    viewRpm.SetEnabled(false);
  }

  testing::LinkRig rig;
  form::Window w{rig.env.services, "Form1", "Kelvra", 855, 538};
  form::StatusBar& status = w.Add<form::StatusBar>("StatusBar");
  form::Button& reset = w.Add<form::Button>("btReset", nullptr, "Reset");
  form::PageControl& pages = w.Add<form::PageControl>("PageControl1");
  form::TabPage& diagTab = w.Add<form::TabPage>("tsDiag", &pages, "Diagnostique");
  form::Button& viewRpm = w.Add<form::Button>("btRrpm", nullptr, "Visualiser régime");
  form::Button& capture = w.Add<form::Button>("btCapture", nullptr, "Capture");
  form::Memo& stateMemo = w.Add<form::Memo>("Memo5");
  form::Memo& dataMemo = w.Add<form::Memo>("meData");
  LinkStatusView view{rig.engine, LinkStatusControls{status, reset, diagTab, {&viewRpm}}};
  TraceView traces{rig.log, stateMemo, dataMemo};
};

TEST_F(LinkViewsTest, StatusBarResetAndOnlineControlsFollowTheLink) {
  rig.engine.StartDryRun();
  EXPECT_EQ(status.PanelText(1), "Connexion OBD");
  EXPECT_TRUE(reset.Enabled());
  rig.engine.SetDryRun(false);
  rig.engine.Connect(link::InterfaceKind::Elm327, true, "/dev/ttyUSB0", false);
  EXPECT_EQ(status.PanelText(1), "OBD Offline");  // the port opened: the sequence begins
  EXPECT_TRUE(reset.Enabled());
  // An open port is not enough for the online-only controls.
  EXPECT_FALSE(viewRpm.Enabled());
  EXPECT_FALSE(diagTab.TabVisible());

  rig.ConnectElmOnline();
  EXPECT_EQ(status.PanelText(1), "OBD Online");
  EXPECT_TRUE(viewRpm.Enabled());
  EXPECT_TRUE(diagTab.TabVisible());
  view.AddOnlineOnly(capture);  // another window's control: enabled at once as the link stands
  EXPECT_TRUE(capture.Enabled());

  // After a disconnect even the reset button is disabled, unlike while the connection sequence
  // runs.
  rig.engine.Disconnect(false);
  EXPECT_EQ(status.PanelText(1), "OBD Offline");
  EXPECT_FALSE(reset.Enabled());
  EXPECT_FALSE(viewRpm.Enabled());
  EXPECT_FALSE(capture.Enabled());
  EXPECT_FALSE(diagTab.TabVisible());
}

// The memos show the traces word for word, as the user reads them.
TEST_F(LinkViewsTest, TheMemosShowTheTracesInFrench) {
  rig.ConnectElmOnline();
  const std::vector<std::string> expected{
      "Kelvra >> suivi des états",
      "\r\nOuverture du port /dev/ttyUSB0",
      "Réinitialisation de l'interface",
      "Interface ELM327 v1.5 détectée.",
      "atzelm327v15 : ATZ 2",
      "ate0ok : ATE0 3",
      "Connexion OBD établie.",
      "410c0bb8 : ANSW 3",
  };
  const std::vector<std::string>& lines = stateMemo.Lines();
  EXPECT_EQ(lines, expected);
  // The memo holds the log's state lines exactly.
  EXPECT_EQ(lines, rig.log.StateLines());
  EXPECT_EQ(dataMemo.Lines(), rig.log.DataLines());
  EXPECT_EQ(dataMemo.Lines().front(), "#Kelvra >> suivi des données");
  EXPECT_NE(dataMemo.Lines()[1].find(">>atz\r"), std::string::npos);
}

TEST_F(LinkViewsTest, AMemoPastThreeHundredLinesIsClearedWithItsTrace) {
  for (int i = 0; i < 300; ++i)
    rig.log.State("ligne");
  // That is 300 lines plus the trace's header line.
  EXPECT_EQ(stateMemo.LineCount(), 301);
  rig.log.TrimBoth();
  EXPECT_EQ(stateMemo.LineCount(), 0);
  EXPECT_EQ(dataMemo.LineCount(), 1);  // the data trace keeps its first line
  rig.log.State("suite");
  // The state trace does not put its header back after the clear.
  EXPECT_EQ(stateMemo.Lines(), (std::vector<std::string>{"suite"}));
}

TEST_F(LinkViewsTest, TheAnswerSettingsAreReadFromTheControlsAtEachUse) {
  form::CheckBox& force = w.Add<form::CheckBox>("cbForceConn", nullptr, "Forcer", true);
  form::CheckBox& useSpeed = w.Add<form::CheckBox>("cbUseSpd", nullptr, "Utiliser la vitesse");
  form::CheckBox& shift = w.Add<form::CheckBox>("cbShift", nullptr, "Alerte régime :");
  form::Edit& shiftRpm = w.Add<form::Edit>("Edit2", nullptr, "6000");
  form::Edit& atmosphere = w.Add<form::Edit>("edGPatm", nullptr, "1013");
  // Settings are read from the controls at each call, so changes made after construction show at
  // once.
  AnswerBinding binding(rig.handler, AnswerControls{force, useSpeed, shift, shiftRpm, atmosphere});
  useSpeed.SetChecked(true);
  shift.SetChecked(true);
  EXPECT_TRUE(rig.handler.Settings().useSpeed);
  EXPECT_EQ(rig.handler.Settings().shiftAlertRpm, 6000.0);
  shiftRpm.SetText("abc");
  // A threshold that is not a number gives no threshold instead of an error.
  EXPECT_FALSE(rig.handler.Settings().shiftAlertRpm.has_value());

  rig.ConnectElmOnline();
  rig.state.auxRequest = 1;
  // The byte 0x62 = 98 is written to the edit as 980, ten times its value.
  rig.Answer("41 0B 62\r\r>");
  EXPECT_EQ(atmosphere.Text(), "980");
}

}  // namespace
}  // namespace kelvra::screens
