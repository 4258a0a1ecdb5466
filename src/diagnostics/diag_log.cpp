/*
 * Writes the diagnostic log. NextDiagLogFile picks the first unused logdiagN.log name, and
 * DiagLogLine formats one timestamped PID line. Open records the file's length and whether it ends
 * in the middle of a line. Write then converts each line to Windows-1252, puts a CR LF before the
 * first new line when the file ended mid-line, and writes the whole line.
 */
#include "diagnostics/diag_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/errors.h"
#include "common/file_access.h"
#include "common/number_text.h"
#include "common/system_error_text.h"
#include "common/windows1252.h"

namespace kelvra::diagnostics {

std::string DiagLogLine(DateTime now, std::string_view pidCode, std::string_view value) {
  std::string line = FormatGeneral(now);
  line += '<';
  line += pidCode;
  line += '>';
  line += value;
  line += "\r\n";
  return line;
}

std::string NextDiagLogFile(const std::string& folder) {
  // The count has no upper bound; when exists fails with an error it returns false, so that name
  // counts as free.
  for (int n = 1;; ++n) {
    const std::filesystem::path path =
        std::filesystem::path(folder) / ("logdiag" + std::to_string(n) + ".log");
    std::error_code error;
    if (!std::filesystem::exists(path, error))
      return path.string();
  }
}

DiagLog::~DiagLog() {
  Close();
}

void DiagLog::Open(const std::string& path) {
  Close();
  CheckWritable(path);  // a fifo would block the opening, a device would swallow the log
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0)
    throw FileError(WriteErrorMessage(path, errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw FileError(NotARegularFileMessage(path));
  }
  size_ = info.st_size;
  char last = '\n';
  // pread reads the last byte without moving the file offset; a file ending in "2500" with no CR
  // LF sets needsBreak_.
  needsBreak_ = size_ > 0 && ::pread(fd, &last, 1, size_ - 1) == 1 && last != '\n';
  fd_ = fd;
  path_ = path;
}

void DiagLog::Close() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

void DiagLog::Write(DateTime now, std::string_view pidCode, std::string_view value) {
  if (fd_ < 0)
    return;
  std::string line = Utf8ToCp1252(DiagLogLine(now, pidCode, value));
  if (needsBreak_)
    line.insert(0, "\r\n");
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t count = ::write(fd_, rest.data(), rest.size());
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0) {
      // A write of zero bytes sets no errno, so it is reported as a full disk.
      const int error = count < 0 ? errno : ENOSPC;
      // What was written of the line goes: the log keeps whole lines only.
      [[maybe_unused]] const int ignored = ::ftruncate(fd_, size_);
      throw FileError(WriteErrorMessage(path_, error));
    }
    rest.remove_prefix(static_cast<std::size_t>(count));
  }
  size_ += static_cast<std::int64_t>(line.size());
  needsBreak_ = false;
}

}  // namespace kelvra::diagnostics
