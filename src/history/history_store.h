#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/pull_record.h"

namespace kelvra::history {

// The name of the history's folder in the data folder, and of its index in that folder.
inline constexpr const char* kHistoryFolderName = "historique";
inline constexpr const char* kIndexFileName = "historique.csv";
// Where deleted pulls wait, in the history's folder.
inline constexpr const char* kBinFolderName = "corbeille";

// The history of recorded pulls: one run file per pull ("essai-12.txt") and one line per pull in
// the index. Every change is made under the folder's lock (the one vehicules.ini is saved under),
// re-reads the index and writes it whole to a temporary file renamed over it: a save killed
// half-way leaves the index of before or after, and two programs saving at once lose nothing.
// File errors throw FileError with a French message.
class HistoryStore {
 public:
  // folder: the history's own folder (see HistoryFolder), made when a pull is first added.
  explicit HistoryStore(std::string folder);

  const std::string& Folder() const { return folder_; }
  std::string IndexPath() const;
  std::string RunPath(int id) const;

  // Every pull, newest first; with a vehicle, only that vehicle's.
  std::vector<PullRecord> List(const std::optional<std::string>& vehicle = std::nullopt) const;
  std::optional<PullRecord> Find(int id) const;

  // Gives the record the next free id, writes its run, then its index line. Returns the record as
  // stored.
  PullRecord Add(PullRecord record, const std::vector<std::string>& runLines);
  // Replaces the note of a pull; false when the pull is not in the index.
  bool SetNote(int id, const std::string& note);
  // Replaces the peaks of a pull (computed once its run is kept); false when it is not there.
  bool SetPeaks(const PullRecord& record);
  // Moves the pull's run to the bin and drops its line; the record, to restore it, or none when
  // the pull is not in the index.
  std::optional<PullRecord> Delete(int id);
  // Puts a deleted pull back, with its id, when its run is still in the bin; false otherwise.
  bool Restore(const PullRecord& record);

 private:
  std::vector<PullRecord> ReadIndex() const;
  void WriteIndex(const std::vector<PullRecord>& records) const;
  std::string BinPath(int id) const;
  int NextId(const std::vector<PullRecord>& records) const;

  std::string folder_;
};

// The history's folder in a data folder.
std::string HistoryFolder(const std::string& dataFolder);

// The date-time's local text as the index keeps it ("2026-12-13 04:45:12").
std::string DateText(double dateTime);

}  // namespace kelvra::history
