/*
 * Keeps the history of pulls on disk: an index text file with one line per pull, a run file per
 * pull beside it, and a bin subfolder for deleted runs. Each change takes the lock on the index,
 * reads the whole index again, edits the list in memory and writes it back whole. This keeps edits
 * made elsewhere since the last read. NextId also looks at the run files on disk. Delete and
 * Restore move a run between the folder and the bin, dropping or putting back its line.
 */
#include "history/history_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "acquisition/run_file.h"
#include "common/errors.h"
#include "common/file_access.h"

namespace kelvra::history {
namespace fs = std::filesystem;

namespace {

void MakeFolder(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  // Also throws when the path exists as a file, where no folder can be made.
  if (error || !fs::is_directory(path))
    throw FileError("Impossible de créer le dossier de l'historique : " + path);
}

// The id of a run file named "essai-12.txt", or 0.
int RunFileId(const std::string& name) {
  int id = 0;
  // The round trip through to_string refuses names sscanf would accept: "essai-012.txt",
  // "essai-+5.txt" and "essai-12.txt.bak" all give 0, so no stray file moves the next id.
  if (std::sscanf(name.c_str(), "essai-%d.txt", &id) == 1 &&
      name == "essai-" + std::to_string(id) + ".txt")
    return id;
  return 0;
}

}  // namespace

std::string HistoryFolder(const std::string& dataFolder) {
  return (fs::path(dataFolder) / kHistoryFolderName).string();
}

std::string DateText(double dateTime) {
  // Days since 30 December 1899 to a civil date (Howard Hinnant's days-from-civil inverse).
  const double whole = std::floor(dateTime);
  long long z = static_cast<long long>(whole) - 25569 + 719468;  // 1970-01-01 is day 25569
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2)
    ++y;
  // The fraction of the day in seconds, so 25569.5 gives "1970-01-01 12:00:00". A fraction a hair
  // under 1 rounds to 86400, which the clamp holds at 23:59:59 instead of printing 24:00:00.
  long long seconds = static_cast<long long>(std::llround((dateTime - whole) * 86400.0));
  seconds = std::clamp(seconds, 0LL, 86399LL);
  char text[128];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d,
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

HistoryStore::HistoryStore(std::string folder) : folder_(std::move(folder)) {}

std::string HistoryStore::IndexPath() const {
  return (fs::path(folder_) / kIndexFileName).string();
}

std::string HistoryStore::RunPath(int id) const {
  return (fs::path(folder_) / ("essai-" + std::to_string(id) + ".txt")).string();
}

std::string HistoryStore::BinPath(int id) const {
  return (fs::path(folder_) / kBinFolderName / ("essai-" + std::to_string(id) + ".txt")).string();
}

std::vector<PullRecord> HistoryStore::ReadIndex() const {
  std::vector<PullRecord> records;
  const std::optional<std::string> bytes = ReadFileIfPresent(IndexPath());
  // No index yet is an empty history, not an error.
  if (!bytes)
    return records;
  std::size_t from = 0;
  while (from < bytes->size()) {
    std::size_t end = bytes->find('\n', from);
    if (end == std::string::npos)
      end = bytes->size();
    std::string line = bytes->substr(from, end - from);
    // Lines written by WriteIndex end in "\r\n". The header, and any line that is no record, fail
    // ParseIndexLine and are skipped.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    PullRecord record;
    if (ParseIndexLine(line, record))
      records.push_back(std::move(record));
    from = end + 1;
  }
  return records;
}

void HistoryStore::WriteIndex(const std::vector<PullRecord>& records) const {
  std::string bytes = std::string(kIndexHeader) + "\r\n";
  for (const PullRecord& record : records)
    bytes += IndexLine(record) + "\r\n";
  ReplaceFileContents(IndexPath(), bytes);
}

std::vector<PullRecord> HistoryStore::List(const std::optional<std::string>& vehicle) const {
  std::vector<PullRecord> records = ReadIndex();
  if (vehicle) {
    std::erase_if(records, [&](const PullRecord& r) { return r.vehicle != *vehicle; });
  }
  // Ids grow with each save: the newest has the largest.
  std::sort(records.begin(), records.end(),
            [](const PullRecord& a, const PullRecord& b) { return a.id > b.id; });
  return records;
}

std::optional<PullRecord> HistoryStore::Find(int id) const {
  // Reads the whole index on each call; the first line with the id wins.
  for (PullRecord& record : ReadIndex()) {
    if (record.id == id)
      return std::move(record);
  }
  return std::nullopt;
}

int HistoryStore::NextId(const std::vector<PullRecord>& records) const {
  // Past every id in the index and every run in the folder or the bin: a run left by a save
  // killed before its line was written, or a pull waiting in the bin, keeps its number.
  int last = 0;
  for (const PullRecord& record : records)
    last = std::max(last, record.id);
  // A folder that cannot be read, such as a bin not yet made, sets the error and adds nothing.
  // With ids 3 and 5 in the index and essai-7.txt in the bin, the next id is 8.
  for (const fs::path& dir : {fs::path(folder_), fs::path(folder_) / kBinFolderName}) {
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
      last = std::max(last, RunFileId(it->path().filename().string()));
  }
  return last + 1;
}

PullRecord HistoryStore::Add(PullRecord record, const std::vector<std::string>& runLines) {
  // The folder is made before anything is written. If writing the run throws, the index is left as
  // it was, and the orphan run only pushes later ids up.
  MakeFolder(folder_);
  FileLock lock(IndexPath());
  std::vector<PullRecord> records = ReadIndex();
  record.id = NextId(records);
  // The run first: a line in the index always has its run.
  acquisition::WriteRunFile(RunPath(record.id), runLines);
  records.push_back(record);
  WriteIndex(records);
  return record;
}

bool HistoryStore::SetNote(int id, const std::string& note) {
  // A history never saved to has no pull, and the folder is not made here.
  if (!fs::is_directory(folder_))
    return false;
  FileLock lock(IndexPath());
  std::vector<PullRecord> records = ReadIndex();
  auto it = std::find_if(records.begin(), records.end(), [&](auto& r) { return r.id == id; });
  if (it == records.end())
    return false;
  it->note = note;
  WriteIndex(records);
  return true;
}

bool HistoryStore::SetPeaks(const PullRecord& record) {
  if (!fs::is_directory(folder_))
    return false;
  FileLock lock(IndexPath());
  std::vector<PullRecord> records = ReadIndex();
  auto it =
      std::find_if(records.begin(), records.end(), [&](auto& r) { return r.id == record.id; });
  if (it == records.end())
    return false;
  // Only the four peaks are copied; every other field of the passed record is ignored.
  it->peakPowerCv = record.peakPowerCv;
  it->peakPowerRpm = record.peakPowerRpm;
  it->peakTorqueNm = record.peakTorqueNm;
  it->peakTorqueRpm = record.peakTorqueRpm;
  WriteIndex(records);
  return true;
}

std::optional<PullRecord> HistoryStore::Delete(int id) {
  if (!fs::is_directory(folder_))
    return std::nullopt;
  FileLock lock(IndexPath());
  std::vector<PullRecord> records = ReadIndex();
  auto it = std::find_if(records.begin(), records.end(), [&](auto& r) { return r.id == id; });
  if (it == records.end())
    return std::nullopt;
  PullRecord deleted = *it;
  MakeFolder((fs::path(folder_) / kBinFolderName).string());
  std::error_code error;
  // A pull whose run file is already gone still loses its line. A rename that fails throws before
  // the index is written, so the line stays.
  if (fs::exists(RunPath(id))) {
    fs::rename(RunPath(id), BinPath(id), error);
    if (error)
      throw FileError("Impossible de mettre l'essai " + std::to_string(id) +
                      " à la corbeille : " + error.message());
  }
  records.erase(it);
  WriteIndex(records);
  return deleted;
}

bool HistoryStore::Restore(const PullRecord& record) {
  // Checked before the lock, since a run in the bin means the folder exists. A pull whose id is
  // back in the index is refused, so no id appears twice.
  if (!fs::exists(BinPath(record.id)))
    return false;
  FileLock lock(IndexPath());
  std::vector<PullRecord> records = ReadIndex();
  if (std::any_of(records.begin(), records.end(), [&](auto& r) { return r.id == record.id; }))
    return false;
  std::error_code error;
  fs::rename(BinPath(record.id), RunPath(record.id), error);
  if (error)
    throw FileError("Impossible de restaurer l'essai " + std::to_string(record.id) + " : " +
                    error.message());
  // Appended at the end; List orders by id, so the place in the file does not matter.
  records.push_back(record);
  WriteIndex(records);
  return true;
}

}  // namespace kelvra::history
