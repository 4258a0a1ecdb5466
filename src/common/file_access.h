#pragma once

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
// target, which keeps its permissions. Throws FileError: "Unable to write to <path>" when the
// writing fails (the old file is then whole and no temporary file is left), a French message when
// the target exists and is not a regular file.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// Refuses, with the French message of ReplaceFileContents, a target that could not be written
// later: an existing target that is not a regular file, or a folder that is missing or not
// writable. Meant for checks made before a long operation whose result would otherwise be lost.
void CheckWritable(const std::string& path);

// The French message for a path that names something other than a regular file.
std::string NotARegularFileMessage(const std::string& path);

// An exclusive advisory lock held on the file ".kelvra.lock" in the folder of the write target of
// path, for the lifetime of the object: processes that save files of that folder take turns. Throws
// FileError "Unable to write to <path>" when the lock file cannot be created.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace kelvra
