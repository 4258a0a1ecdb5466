/*
 * Checks that the main window writes its session when it closes and takes it up again on the next
 * start. It also calls ReadWindowSession and WriteWindowSession on their own, and covers the
 * first-run hint. Restarts gives every start a fresh set of ManualServices on one shared temporary
 * data folder, and keeps the two fake serial ports. Each test closes or drops its first window
 * inside a block before it starts the next one. Session values therefore reach the second window
 * only through the file in that folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/main_window.h"
#include "app/window_session.h"
#include "common/file_access.h"
#include "form/manual_services.h"
#include "support/fake_serial_port.h"
#include "support/temp_folder.h"

namespace kelvra::app {
namespace {

// The main window started, closed and started again on one data folder, as a user restarts it:
// each start on services of its own, as a new process has.
struct Restarts {
  std::unique_ptr<MainWindow> Start() {
    // emplace destroys the previous services and builds new ones, so nothing in memory carries
    // over from the last start.
    env.emplace();
    auto window = std::make_unique<MainWindow>(env->services, port, altPort);
    // The empty argument list means no command-line options, so the window's state comes only from
    // the data folder.
    window->Start({});
    return window;
  }

  testing::TempProgramFolder folder{"session"};
  std::optional<form::ManualServices> env;
  testing::FakeSerialPort port;
  testing::FakeSerialPort altPort;
};

TEST(WindowSession, ARestartTakesUpTheLastVehiclePortInterfaceSpeedThresholdsAndLanguage) {
  Restarts program;
  {
    auto w = program.Start();
    // The name read back from the vehicle field just below is what the restart must select.
    w->CreateSimulatedVehicle();
    const std::string vehicle = w->vehicles.nameField.Text();
    ASSERT_FALSE(vehicle.empty());
    w->acquisition.portList.SetText("tcp://192.168.0.10:35000");
    w->acquisition.interfaceList.UserSelect(w->acquisition.interfaceList.IndexOf("ELM327"));
    w->acquisition.rate38400.SetChecked(true);
    w->acquisition.recorder.startRpm.SetText("2500");
    w->acquisition.recorder.stopRpm.SetText("6500");
    w->home.englishButton.UserClick();
    // Replacing whereOnScreen makes the close record a known placement, which RestoredPlacement
    // must return after the restart.
    w->whereOnScreen = [] { return std::make_optional(std::make_pair(120, 80)); };
    // Closing must be accepted. Leaving the block then destroys this window before the second
    // start.
    ASSERT_TRUE(w->CloseQuery());
  }
  auto w = program.Start();
  EXPECT_EQ(w->status.PanelText(0), "Véhicule sélectionné : " + w->vehicles.nameField.Text());
  EXPECT_EQ(w->vehicles.vehicleList.SelectedText(), w->vehicles.nameField.Text());
  EXPECT_TRUE(w->acquisition.page.TabVisible());
  EXPECT_EQ(w->acquisition.portList.Text(), "tcp://192.168.0.10:35000");
  EXPECT_EQ(w->acquisition.interfaceList.Text(), "ELM327");
  EXPECT_TRUE(w->acquisition.rate38400.Checked());
  // The 38400 choice must come back both checked and shown.
  EXPECT_TRUE(w->acquisition.rate38400.Visible());
  EXPECT_EQ(w->acquisition.recorder.startRpm.Text(), "2500");
  EXPECT_EQ(w->acquisition.recorder.stopRpm.Text(), "6500");
  EXPECT_TRUE(w->services().wording.English());
  EXPECT_EQ(w->RestoredPlacement(), std::make_optional(std::make_pair(120, 80)));
}

TEST(WindowSession, AVehicleDeletedSinceIsNotSelectedAndTheRestComesBack) {
  Restarts program;
  // Written straight to the file, with a vehicle the fresh data folder does not hold.
  WindowSession kept;
  kept.vehicle = "Disparue";
  kept.port = "Simulateur";
  kept.interfaceKind = "ELM323";
  WriteWindowSession(program.folder.Path(), kept);
  auto w = program.Start();
  // The missing vehicle leaves nothing selected and the acquisition tab hidden. Port and interface
  // are still restored.
  EXPECT_EQ(w->status.PanelText(0), "Aucun véhicule sélectionné");
  EXPECT_FALSE(w->acquisition.page.TabVisible());
  EXPECT_EQ(w->acquisition.portList.Text(), "Simulateur");
  EXPECT_EQ(w->acquisition.interfaceList.Text(), "ELM323");
  EXPECT_FALSE(w->services().wording.English());
}

TEST(WindowSession, AnUnreadableOrStrangeFileIsAFirstStart) {
  testing::TempFolder folder("session-file");
  // An empty file, raw bytes, and a section whose speed is not a number and whose language is
  // unknown must each read as a default WindowSession.
  for (const char* content :
       {"", "n'importe quoi\n\x01\x02", "[Fenetre]\r\nvitesse=abc\r\ngauche=12\r\nlangue=xx\r\n"}) {
    std::ofstream(folder.File(kSessionFileName), std::ios::binary) << content;
    EXPECT_EQ(ReadWindowSession(folder.Path()), WindowSession{}) << content;
  }
  std::filesystem::remove(folder.File(kSessionFileName));
  // A directory at the file's path cannot be read as the session file. It must still give the
  // defaults.
  std::filesystem::create_directory(folder.File(kSessionFileName));  // not a file
  EXPECT_EQ(ReadWindowSession(folder.Path()), WindowSession{});
}

TEST(WindowSession, TheFileIsReplacedWholeAndReadsBackWhatWasKept) {
  testing::TempFolder folder("session-write");
  WindowSession session;
  session.vehicle = "Clio « été »";
  session.port = "tcp://10.0.0.1:35000\r\n[Autre]";  // a line break typed stays on its line
  session.interfaceKind = "ELM327";
  session.otherBaudRate = 115200;  // a speed the adapter search found
  session.startRpm = "2000";
  session.stopRpm = "6000";
  session.english = true;
  // A negative position is kept as it is.
  session.left = -5;
  session.top = 40;
  WriteWindowSession(folder.Path(), session);
  WindowSession expected = session;
  // The CR LF typed in the port comes back as two spaces, so "[Autre]" is never read as a section
  // of its own.
  expected.port = "tcp://10.0.0.1:35000  [Autre]";
  EXPECT_EQ(ReadWindowSession(folder.Path()), expected);
  // Only the file: no temporary one left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    ++files;
  EXPECT_EQ(files, 1);
}

TEST(FirstRunHint, TheHomePageSaysWhatToDoUntilAVehicleExists) {
  Restarts program;
  {
    auto w = program.Start();
    EXPECT_TRUE(w->home.firstRun.Visible());
    EXPECT_TRUE(w->home.firstRunSimulated.Visible());
    // The simulated-vehicle link creates one vehicle, hides the hint and shows the acquisition
    // tab.
    w->home.firstRunSimulated.UserClick();
    EXPECT_FALSE(w->home.firstRun.Visible());
    EXPECT_EQ(w->vehicles.vehicleList.Items().size(), 1u);
    EXPECT_TRUE(w->acquisition.page.TabVisible());
    // The last vehicle deleted: the hint is back.
    w->vehicles.vehicleList.SetItemIndex(0);
    // Deleting asks for confirmation, so a yes answer is queued before the click.
    program.env->dialogs.confirmAnswers.push_back(true);
    w->vehicles.deleteButton.UserClick();
    EXPECT_TRUE(w->home.firstRun.Visible());
    // A vehicle is created again, so the restart finds one and keeps the hint hidden.
    w->home.firstRunSimulated.UserClick();
  }
  auto w = program.Start();
  EXPECT_FALSE(w->home.firstRun.Visible());
}

}  // namespace
}  // namespace kelvra::app
