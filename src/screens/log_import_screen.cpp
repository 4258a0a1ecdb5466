/*
 * Imports another logger's log on a worker thread and shows the result on the window's thread.
 * ReadLog resets the shared results, starts the worker and turns on the poll timer. The worker
 * writes log_, pulls_ or the error fields, then sets done_. On each tick ShowProgress copies
 * percent_ to the progress bar; once done_ is set, WaitForReading joins the worker and ShowOutcome
 * displays the result. When a column is missing, the headers and a preview let the user pick the
 * columns, and ReadWithChosenColumns reads the log again. Stop, which the destructor calls, sets
 * cancel_ and joins the worker.
 */
#include "screens/log_import_screen.h"

#include "common/errors.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "logimport/log_refused.h"
#include "logimport/pull_run.h"

namespace kelvra::screens {

namespace {

constexpr const char* kLogFilter =
    "Journaux (*.csv;*.txt;*.log;*.tsv)|*.csv;*.txt;*.log;*.tsv|Tous les fichiers (*.*)|*.*";
constexpr std::size_t kPreviewLines = 10;

// Keeps the text after the last '/' or '\', so "logs/a.csv" gives "a.csv"; a path with no
// separator is returned whole.
std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

LogImportScreen::LogImportScreen(LogImportControls controls, GearTable gears, AddCurve addCurve)
    : c_(controls), gears_(std::move(gears)), addCurve_(std::move(addCurve)) {
  c_.open.onClick = [this](form::Control&) { ChooseLog(); };
  c_.readAgain.onClick = [this](form::Control&) { ReadWithChosenColumns(); };
  c_.add.onClick = [this](form::Control&) { AddCheckedPulls(); };
  c_.poll.onTimer = [this](form::Control&) { ShowProgress(); };
  c_.add.SetEnabled(false);
  c_.choice.SetVisible(false);
}

LogImportScreen::~LogImportScreen() {
  Stop();
}

void LogImportScreen::Stop() {
  // The reading polls cancel_ through ReadControl::cancel; the join then waits so the worker
  // cannot outlive the members it writes.
  cancel_ = true;
  if (worker_.joinable())
    worker_.join();
  // Disabling the timer stops ShowProgress from running after the worker is gone.
  c_.poll.SetEnabled(false);
}

void LogImportScreen::ChooseLog() {
  form::FileDialogRequest request;
  request.title = "Ouvrir un journal d'enregistreur";
  request.filter = kLogFilter;
  if (const auto path = c_.window.services().dialogs.OpenFile(request))
    ReadLog(*path);
}

void LogImportScreen::ReadLog(const std::string& path, const logimport::ColumnChoice& columns) {
  // Reading() stays true until the worker is joined, even after done_ is set, so a new request in
  // that gap is ignored.
  if (Reading())
    return;
  // Every shared result is reset before the thread starts, so nothing from the previous log leaks
  // into this outcome.
  path_ = path;
  pulls_.clear();
  log_.reset();
  error_.clear();
  missingHeaders_.clear();
  columnMissing_ = false;
  done_ = false;
  cancel_ = false;
  percent_ = 0;
  c_.pulls.Clear();
  c_.columns.SetCaption("");
  c_.add.SetEnabled(false);
  // Open and re-read stay disabled until ShowOutcome, which keeps a second reading from being
  // started through them.
  c_.open.SetEnabled(false);
  c_.readAgain.SetEnabled(false);
  c_.progress.SetPosition(0);
  c_.status.SetCaption("Lecture de " + FileName(path) + "…");
  // The gear table is read here on the window's thread and copied into the worker, so the worker
  // never touches a control.
  const std::vector<double> gears = gears_ ? gears_() : std::vector<double>{};
  worker_ = std::thread([this, path, columns, gears] {
    try {
      logimport::ReadControl control;
      control.cancel = &cancel_;
      // The fraction is truncated to a percent: 0.375 gives 37.
      control.progress = [this](double fraction) { percent_ = static_cast<int>(fraction * 100); };
      log_ = logimport::ReadEngineLog(path, columns, control);
      if (log_)
        pulls_ = logimport::FindPulls(*log_, gears);
    } catch (const logimport::ColumnNotFound& missing) {
      error_ = missing.what();
      missingHeaders_ = missing.Headers();
      foundTime_ = missing.TimeColumn();
      foundRpm_ = missing.RpmColumn();
      columnMissing_ = true;
    } catch (const std::exception& error) {
      error_ = error.what();
    }
    // This line is reached on success and on either exception, and only after every result field
    // has been written.
    done_ = true;
  });
  c_.poll.SetEnabled(true);
}

void LogImportScreen::ShowProgress() {
  c_.progress.SetPosition(percent_);
  if (done_)
    WaitForReading();
}

void LogImportScreen::WaitForReading() {
  // A second call, such as from a test after the timer has already joined the worker, does
  // nothing.
  if (!worker_.joinable())
    return;
  worker_.join();
  c_.poll.SetEnabled(false);
  // The bar shows 100 whatever the last reported fraction was.
  c_.progress.SetPosition(100);
  ShowOutcome();
}

void LogImportScreen::ShowOutcome() {
  c_.open.SetEnabled(true);
  c_.readAgain.SetEnabled(true);
  if (columnMissing_) {
    c_.status.SetCaption(error_);
    c_.timeColumn.SetItems(missingHeaders_);
    c_.rpmColumn.SetItems(missingHeaders_);
    c_.timeColumn.SetItemIndex(foundTime_);
    c_.rpmColumn.SetItemIndex(foundRpm_);
    // If the preview cannot be read, its error goes into the memo itself, and the column choice is
    // still shown.
    try {
      c_.preview.SetLines(logimport::PreviewLines(path_, kPreviewLines));
    } catch (const Error& error) {
      c_.preview.SetLines({error.what()});
    }
    c_.choice.SetVisible(true);
    return;
  }
  // Any other failure leaves the list empty and shows its message in a dialog.
  if (!error_.empty()) {
    c_.status.SetCaption(FileName(path_) + " : lecture impossible.");
    c_.window.services().dialogs.ShowMessage(error_);
    return;
  }
  if (!log_)
    return;  // cancelled
  c_.choice.SetVisible(false);
  // The plural "s" is added only for more than one pull, so 0 and 1 both give "tirage".
  c_.status.SetCaption(FileName(path_) + " : " +
                       FormatInteger(static_cast<std::int64_t>(log_->size())) + " mesures, " +
                       FormatInteger(static_cast<std::int64_t>(pulls_.size())) + " tirage" +
                       (pulls_.size() > 1 ? "s" : "") + ".");
  c_.columns.SetCaption(logimport::DescribeColumns(log_->layout));
  if (pulls_.empty()) {
    // A single disabled item explains why the list is empty, and Add stays disabled.
    c_.pulls.AddItem(
        "Aucun tirage (montée régulière de 1500 tr/mn au moins, à pleins gaz, sans changement de "
        "rapport).");
    c_.pulls.SetItemEnabled(0, false);
    return;
  }
  for (std::size_t i = 0; i < pulls_.size(); ++i)
    c_.pulls.AddItem(logimport::PullSummary(*log_, pulls_[i], i + 1));
  c_.add.SetEnabled(true);
}

void LogImportScreen::ReadWithChosenColumns() {
  // With no log read yet, there is no path to read again.
  if (path_.empty())
    return;
  // The two combo texts become the column choice, and ReadLog resets everything as for a first
  // reading.
  ReadLog(path_, {c_.timeColumn.Text(), c_.rpmColumn.Text()});
}

void LogImportScreen::AddCheckedPulls() {
  // The worker writes log_ and pulls_, so nothing is added while it runs or when no log came back.
  if (Reading() || !log_)
    return;
  bool any = false;
  for (std::size_t i = 0; i < pulls_.size(); ++i) {
    // The placeholder item exists only when pulls_ is empty, so here each index matches a pull.
    if (!c_.pulls.Checked(static_cast<int>(i)))
      continue;
    any = true;
    // Each checked pull becomes a run file in the program's folder, named from the log path and
    // the pull, before its curve is added.
    const std::string runFile = ProgramFile(logimport::PullRunFileName(path_, *log_, pulls_[i]));
    logimport::WritePullRunFile(runFile, *log_, pulls_[i]);
    addCurve_(runFile, pulls_[i].gear);
  }
  if (!any)
    c_.window.services().dialogs.ShowMessage("Cochez au moins un tirage à ajouter.");
}

}  // namespace kelvra::screens
