#include "common/file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "common/errors.h"

namespace kelvra {

namespace {

std::string FrenchReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "permission refusée";
    case ENOSPC:
      return "plus de place sur le disque";
    case EDQUOT:
      return "quota de disque dépassé";
    case EROFS:
      return "système de fichiers en lecture seule";
    case EISDIR:
      return "c'est un dossier";
    case ENOENT:
    case ENOTDIR:
      return "dossier introuvable";
    case EIO:
      return "erreur d'entrée-sortie";
    case ELOOP:
      return "trop de liens symboliques";
    case ENAMETOOLONG:
      return "nom trop long";
    default:
      return "erreur système " + std::to_string(error);
  }
}

std::string UnableToWrite(const std::string& path) {
  return "Unable to write to " + path;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

std::string NotARegularFileMessage(const std::string& path) {
  return "Le chemin " + path +
         " ne désigne pas un fichier ordinaire (dossier, tube ou périphérique).";
}

std::optional<std::string> ReadFileIfPresent(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return std::nullopt;
    throw FileError("Impossible de lire le fichier " + path + " : " + FrenchReason(errno) + ".");
  }
  if (!S_ISREG(info.st_mode))
    throw FileError(NotARegularFileMessage(path));
  // Non-blocking, in case the path was swapped for a fifo since the check.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    throw FileError("Impossible de lire le fichier " + path + " : " + FrenchReason(errno) + ".");
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw FileError(NotARegularFileMessage(path));
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0) {
      const int error = errno;
      ::close(fd);
      throw FileError("Impossible de lire le fichier " + path + " : " + FrenchReason(error) + ".");
    }
    if (count == 0)
      break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return bytes;
}

void DropByteOrderMark(std::string& bytes) {
  // Every mark at the head: one left behind would read as three characters of Windows-1252 and
  // be dropped by the next reading of the file written back.
  std::size_t head = 0;
  while (bytes.compare(head, 3, "\xEF\xBB\xBF") == 0)
    head += 3;
  bytes.erase(0, head);
}

std::string WriteTarget(const std::string& path) {
  std::string target = path;
  // Follows a chain of links by hand, so that a link to a file not yet created is followed too.
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return target;
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(target.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0)
      return target;
    const std::filesystem::path link(std::string(buffer, static_cast<std::size_t>(length)));
    target = link.is_absolute() ? link.string()
                                : (std::filesystem::path(target).parent_path() / link).string();
  }
  return target;
}

void CheckWritable(const std::string& path) {
  const std::string target = WriteTarget(path);
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    throw FileError(NotARegularFileMessage(path));
  const std::string folder = FolderOf(target);
  int error = 0;
  if (::stat(folder.c_str(), &info) != 0) {
    error = errno;
  } else if (!S_ISDIR(info.st_mode)) {
    error = ENOTDIR;
  } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = errno;
  }
  if (error != 0) {
    throw FileError("Impossible d'écrire le fichier " + path + " : " + FrenchReason(error) + ".");
  }
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const std::string target = WriteTarget(path);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode))
    throw FileError(NotARegularFileMessage(path));
  const std::string temporary = target + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    throw FileError(UnableToWrite(path));
  bool ok = WriteAll(fd, bytes);
  if (ok && exists)
    ::fchmod(fd, existing.st_mode & 07777);
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    throw FileError(UnableToWrite(path));
  }
}

FileLock::FileLock(const std::string& path) {
  const std::string lockPath = FolderOf(WriteTarget(path)) + "/.kelvra.lock";
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0)
    throw FileError(UnableToWrite(path));
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      throw FileError(UnableToWrite(path));
    }
  }
}

FileLock::~FileLock() {
  ::close(fd_);  // releases the lock
}

}  // namespace kelvra
