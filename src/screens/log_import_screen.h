#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "form/button_controls.h"
#include "form/list_controls.h"
#include "form/range_controls.h"
#include "form/text_controls.h"
#include "form/timer.h"
#include "form/window.h"
#include "logimport/engine_log.h"
#include "logimport/pull_finder.h"

namespace kelvra::screens {

struct LogImportControls {
  form::Window& window;
  form::Button& open;           // btJournal "Ouvrir un journal…"
  form::Label& status;          // lbJournal: the log, what was read or why not
  form::Label& columns;         // lbColonnesLues: the columns read
  form::ProgressBar& progress;  // pbJournal
  form::CheckListBox& pulls;    // clbTirages
  form::Button& add;            // btAjoutTirages "Ajouter les tirages cochés"
  form::Control& choice;        // gbColonnes, shown when a column has to be chosen
  form::ComboBox& timeColumn;   // cbColTemps
  form::ComboBox& rpmColumn;    // cbColRegime
  form::Button& readAgain;      // btRelire "Relire avec ces colonnes"
  form::Memo& preview;          // meApercu: the log's first lines
  form::Timer& poll;            // tmJournal: the reading's progress, 100 ms
};

// The import of another logger's log: the log is read and its pulls found away from the window's
// thread (a log of hundreds of megabytes takes seconds), the progress shown; the pulls checked
// become run files in the program's folder, each added as a curve in its matched gear.
class LogImportScreen {
 public:
  // The vehicle's km/h at 1000 tr/mn per gear when the reading starts; the curve of a run file
  // in a gear (nothing: the gear chosen on the power tab).
  using GearTable = std::function<std::vector<double>()>;
  using AddCurve = std::function<void(const std::string& runFile, std::optional<int> gear)>;

  LogImportScreen(LogImportControls controls, GearTable gears, AddCurve addCurve);
  ~LogImportScreen();
  LogImportScreen(const LogImportScreen&) = delete;
  LogImportScreen& operator=(const LogImportScreen&) = delete;

  void ChooseLog();  // btJournal
  // Starts reading the log with the columns found by their headers, or the chosen ones.
  void ReadLog(const std::string& path, const logimport::ColumnChoice& columns = {});
  void ReadWithChosenColumns();  // btRelire
  void AddCheckedPulls();        // btAjoutTirages
  // The reading's end shown at once rather than at the next tick (tests, closing).
  void WaitForReading();
  bool Reading() const { return worker_.joinable(); }
  const std::vector<logimport::Pull>& Pulls() const { return pulls_; }

 private:
  void ShowProgress();  // tmJournal
  void ShowOutcome();
  void Stop();

  LogImportControls c_;
  GearTable gears_;
  AddCurve addCurve_;
  std::string path_;
  std::thread worker_;
  std::atomic<bool> done_{false};
  std::atomic<bool> cancel_{false};
  std::atomic<int> percent_{0};
  // Written by the worker before done_, read after it.
  std::optional<logimport::EngineLog> log_;
  std::string error_;
  std::vector<std::string> missingHeaders_;
  int foundTime_ = -1;  // the columns found when one is missing
  int foundRpm_ = -1;
  bool columnMissing_ = false;
  std::vector<logimport::Pull> pulls_;
};

}  // namespace kelvra::screens
