#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/date_time.h"

namespace kelvra::diagnostics {

// One line of the diagnostic log: the date-time serial, "<", the PID code, ">", the value text,
// CR LF. "40155,6314220139<010C>2500\r\n".
std::string DiagLogLine(DateTime now, std::string_view pidCode, std::string_view value);

// The first free name logdiag1.log, logdiag2.log, ... in the folder, as a full path.
std::string NextDiagLogFile(const std::string& folder);

// The diagnostic log file, which grows line by line under its own name while it is open, so that it
// can be watched. Each line goes to the disk as it is written, so a crash loses at most the line
// being written; a line that cannot be written (a full disk) is an error, never dropped in silence,
// and is taken back whole: the file never ends in a cut line. An existing log is added to, never
// emptied, so its lines stay whole whatever happens to the new ones.
class DiagLog {
 public:
  DiagLog() = default;
  ~DiagLog();
  DiagLog(const DiagLog&) = delete;
  DiagLog& operator=(const DiagLog&) = delete;

  // Creates the file, or opens an existing one to add lines after its own; throws FileError when it
  // cannot be created, when its folder is missing, when the path names a fifo, a device or a
  // folder, or one of the files the program reads.
  void Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  // Appends one line (Windows-1252) and flushes it; throws FileError when it cannot be written.
  void Write(DateTime now, std::string_view pidCode, std::string_view value);

 private:
  int fd_ = -1;
  std::string path_;
  std::int64_t size_ = 0;    // the length of the file's whole lines
  bool needsBreak_ = false;  // an older log that ends in the middle of a line
};

}  // namespace kelvra::diagnostics
