/*
 * Checks that each click of RunFileChooser's button puts the picked file into its edit, leaves the
 * edit alone on cancel, and asks with the recorder's run-file filter.
 */
#include <gtest/gtest.h>

#include "form/manual_services.h"
#include "form/window.h"
#include "screens/recorder_panel.h"
#include "screens/run_file_chooser.h"

namespace kelvra::screens {
namespace {

TEST(RunFileChooser, BrowseFillsThePath) {
  form::ManualServices env;
  form::Window window{env.services, "Form1", "Kelvra", 855, 538};
  auto& browse = window.Add<form::Button>("Button9", nullptr, "Parcourir");
  auto& path = window.Add<form::Edit>("Edit28");
  auto& dialog = window.Add<form::FileDialog>("OpenDialog1", nullptr, form::FileDialog::Mode::Open);
  RunFileChooser chooser(browse, path, dialog);
  // No open answer is queued, so the fake dialog reports a cancel.
  browse.UserClick();  // cancelled
  EXPECT_EQ(path.Text(), "");
  env.dialogs.openAnswers.push_back("/data/run.txt");
  browse.UserClick();
  EXPECT_EQ(path.Text(), "/data/run.txt");
  EXPECT_EQ(env.dialogs.fileRequests.back().filter, RecorderPanel::kRunFileFilter);
}

}  // namespace
}  // namespace kelvra::screens
