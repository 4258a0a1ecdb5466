/*
 * Sets up and operates the offscreen program for GUI tests. The constructor wires the power tab's
 * sheet writer, seeds vehicules.ini and may start the window. The helpers mimic a user's clicks.
 * The destructor fails the test for any dialog box the test did not take.
 */
#include "support/program.h"

#include <QTabWidget>
#include <QtTest>
#include <fstream>

#include "app/power_tab.h"
#include "common/number_text.h"
#include "qt/dyno_sheet_writer.h"
#include "support/simulated_pull.h"
#include "support/trace_search.h"

namespace kelvra::testing {

Program::FrenchSeparator::FrenchSeparator() {
  SetDecimalSeparator(',');
}

Program::Program(const std::string& vehicleFile, Start start) {
  main.powerTab->sheet.write = &qt::WriteDynoSheet;
  if (!vehicleFile.empty())
    std::ofstream(folder.File("vehicules.ini"), std::ios::binary) << vehicleFile;
  if (start == Start::Now)
    StartWindow();
}

Program::~Program() {
  // A test that has already failed is not reported a second time, and nothing is reported when
  // every box was taken.
  if (QTest::currentTestFailed() || (dialogs.errors.empty() && dialogs.messages.empty()))
    return;
  std::string boxes = "boxes nobody expected:";
  for (const std::string& text : dialogs.errors)
    boxes += "\n  error: " + text;
  for (const std::string& text : dialogs.messages)
    boxes += "\n  message: " + text;
  QTest::qFail(boxes.c_str(), __FILE__, __LINE__);
}

void Program::StartWindow() {
  windows.mainWindow.Start({});
  windows.mainWindow.Show();
}

void Program::SelectFirstVehicle() {
  main.vehicles.vehicleList.SetItemIndex(0);
  main.vehicles.LoadSelectedVehicle();
  main.selectVehicle.UserClick();
}

void Program::SelectFirstVehicleAndAddPull(const simulator::CarDescription& car) {
  SelectFirstVehicle();
  main.Get<form::Edit>("Edit28").SetText(WriteThirdGearPull(car, folder.File("pull.txt")));
  main.powerTab->addCurve.UserClick();
}

void Program::ShowPage(std::string_view name) const {
  Widget<QTabWidget>("PageControl1")->setCurrentWidget(view.WidgetFor(name));
}

QString Program::FilePath(std::string_view name) const {
  return QString::fromStdString(folder.File(name));
}

bool Program::StateHas(std::string_view text) const {
  return TraceHas(windows.mainWindow.acquisition.stateTrace, text);
}

std::vector<std::string> Program::TakeErrors() {
  // The exchange empties the list, so the destructor sees only boxes shown after this call.
  return std::exchange(dialogs.errors, {});
}

std::vector<std::string> Program::TakeMessages() {
  return std::exchange(dialogs.messages, {});
}

}  // namespace kelvra::testing
