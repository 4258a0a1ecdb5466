#include "screens/run_file_chooser.h"

#include "common/program_folder.h"
#include "screens/recorder_panel.h"

namespace kelvra::screens {

RunFileChooser::RunFileChooser(form::Button& browse, form::Edit& path, form::FileDialog& openDialog)
    : path_(path), openDialog_(openDialog) {
  browse.onClick = [this](form::Control&) { ChooseRunFile(); };
}

void RunFileChooser::ChooseRunFile() {
  // The dialog is shared with the vehicle import: set what this use needs each time.
  openDialog_.SetFilter(RecorderPanel::kRunFileFilter);
  openDialog_.SetInitialDir(ProgramFolder());
  openDialog_.SetDefaultExt("");
  if (openDialog_.Execute())
    path_.SetText(openDialog_.FileName());
}

}  // namespace kelvra::screens
