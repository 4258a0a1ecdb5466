#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra {

// Reading and writing whole files the safe way: only regular files are touched (a fifo or a device
// would block or never end), a file that exists but cannot be read is an error rather than an
// empty file, and a file is replaced by writing a temporary file beside it and renaming it.

// The bytes of the file, or nothing when it does not exist. Throws FileError with a French message
// when the path names something other than a regular file, or when the file cannot be read.
std::optional<std::string> ReadFileIfPresent(const std::string& path);

// Removes the UTF-8 byte-order marks from the head of the bytes.
void DropByteOrderMark(std::string& bytes);

// Where a write to path lands: the final target of a symbolic link (so that the link stays a link
// and its target is updated), else the path itself.
std::string WriteTarget(const std::string& path);

// Writes the bytes to a temporary file in the target's folder, flushes it and renames it over the
// target, which keeps its permissions and its owner (a save by root leaves a user's file his). Then
// removes the temporary files of that target left by processes that no longer exist (a save killed
// half-way). Throws FileError with a French message saying why and what to do when the writing
// fails (the old file is then whole and no temporary file is left), or when the target exists and
// is not a regular file.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// Refuses, with the French message of ReplaceFileContents, a target that could not be written
// later: one of the files the program reads in its folder (ProtectedFileRefusal), an existing
// target that is not a regular file, a name too long, or a folder that is missing or not writable.
// Meant for checks made before an operation whose result would otherwise be lost.
void CheckWritable(const std::string& path);

// The files of the program's folder that the program itself reads: the vehicle store, its lock and
// its temporary files, the remembered settings, and the running program. No output of the program
// may be one of them: the French refusal naming the file, or nothing when path is none of them.
std::optional<std::string> ProtectedFileRefusal(const std::string& path);

// The French message for a path that names something other than a regular file.
std::string NotARegularFileMessage(const std::string& path);

// The clock a save waits on while another program holds the lock; tests put a manual one in.
class LockClock {
 public:
  virtual ~LockClock() = default;
  virtual std::int64_t NowMilliseconds() = 0;
  virtual void Sleep(std::int64_t milliseconds) = 0;
};
// nullptr puts the system's clock back.
void SetLockClock(LockClock* clock);

// Told once, when a save finds the lock held and starts waiting.
using LockNotice = std::function<void(const std::string& message)>;
inline constexpr char kLockBusyMessage[] =
    "Fichier des véhicules utilisé par un autre programme, nouvel essai…";
// How long a save waits for the lock before it gives up, and how often it tries again.
inline constexpr std::int64_t kLockPatienceMilliseconds = 10000;
inline constexpr std::int64_t kLockRetryMilliseconds = 250;

// An exclusive advisory lock held on the file ".kelvra.lock" in the folder of the write target of
// path, for the lifetime of the object: processes that save files of that folder take turns. While
// another process holds it, the lock is tried again every kLockRetryMilliseconds, after the notice,
// and given up after kLockPatienceMilliseconds. Throws FileError with a French message naming the
// file and the reason: the wait given up, or a lock file that cannot be opened (a folder, a link,
// or another user's file that cannot even be read). A lock file left by another user that can be
// read serves as well as one's own.
class FileLock {
 public:
  explicit FileLock(const std::string& path, const LockNotice& notice = {});
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace kelvra
