/*
 * Implements whole-file reading, replacement by temporary file and rename, and a folder-wide
 * advisory lock for saves. ReadFileIfPresent checks that the path is a regular file twice: with
 * stat, then with fstat after a non-blocking open. ReplaceFileContents resolves links through
 * WriteTarget, writes a temporary named after the process beside the target, flushes it and
 * renames it over the target, then sweeps temporaries left by dead processes. CheckWritable and
 * ProtectedFileRefusal run the same path resolution ahead of a save. FileLock retries flock on the
 * folder's lock file, timed by a LockClock that SetLockClock can replace process-wide, so tests
 * drive the wait without real sleeps.
 */
#include "common/file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "common/errors.h"
#include "common/program_folder.h"
#include "common/system_error_text.h"

namespace kelvra {

namespace {

constexpr char kLockFileName[] = ".kelvra.lock";
constexpr char kStoreFileName[] = "vehicules.ini";
constexpr char kTemporarySuffix[] = ".tmp";

// Files the program reads in its folder, beside the store and its lock: what it remembers of the
// window between two runs.
constexpr const char* kSettingsFileNames[] = {"session.ini"};

// Loops because write may store fewer bytes than asked. EINTR is retried. A zero count is turned
// into ENOSPC, so a caller that gets false always has an errno to report.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
      return false;
    if (count == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// A bare name such as "vehicules.ini" has an empty parent, which becomes "." so that opendir, stat
// and access work on the current folder.
std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::string NameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// A file created by root in someone else's folder is given to the folder's owner, so that a save
// made once with sudo does not lock the user out of his own files.
void GiveToFolderOwner(int fd, const std::string& folder) {
  // Only a process running as root hands the file over; any other process leaves the file as the
  // writer's own.
  if (::geteuid() != 0)
    return;
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0 && info.st_uid != 0) [[maybe_unused]]
    const int ignored = ::fchown(fd, info.st_uid, info.st_gid);
}

// "name.tmp1234" of target name "name": the process number, else nothing.
std::optional<pid_t> TemporaryOwner(std::string_view entry, std::string_view name) {
  // Example: for name "vehicules.ini", the entry "vehicules.ini.tmp1234" gives 1234, while
  // "vehicules.ini.tmp", "vehicules.ini.tmp12a" and "vehicules.ini.tmp0" give nothing.
  const std::string prefix = std::string(name) + kTemporarySuffix;
  if (entry.size() <= prefix.size() || entry.substr(0, prefix.size()) != prefix)
    return std::nullopt;
  long pid = 0;
  for (char c : entry.substr(prefix.size())) {
    // The bound is checked before multiplying, so at most nine digits are taken and the value
    // stays well inside long.
    if (c < '0' || c > '9' || pid > 99999999)
      return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  return pid > 0 ? std::optional<pid_t>(static_cast<pid_t>(pid)) : std::nullopt;
}

// Temporary files of a save killed half-way are as large as the file: left alone, they pile up.
// Only those of processes that no longer exist go; a save running now keeps its own.
void RemoveAbandonedTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string name = NameOf(target);
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr)
    return;
  while (const dirent* entry = ::readdir(directory)) {
    const auto pid = TemporaryOwner(entry->d_name, name);
    // Entries not shaped like this target's temporaries are skipped, and so is the running
    // process's own temporary.
    if (!pid || *pid == ::getpid())
      continue;
    // Signal 0 only probes the process. Success means it lives, and any error other than ESRCH
    // (EPERM for another user's process, say) is taken as possibly alive, so the file stays.
    if (::kill(*pid, 0) == 0 || errno != ESRCH)
      continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info {};
    // lstat rather than stat, so a symbolic link or a non-regular entry with a matching name is
    // never unlinked.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      ::unlink(path.c_str());
  }
  ::closedir(directory);
}

// weakly_canonical resolves links in the existing part of the path and accepts a missing tail. If
// it fails, the absolute, lexically normalised path is used, so comparisons still get a comparable
// string.
std::string Canonical(const std::string& path) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? std::filesystem::absolute(path, error).lexically_normal().string()
               : canonical.string();
}

class SystemLockClock : public LockClock {
 public:
  std::int64_t NowMilliseconds() override {
    // steady_clock measures the wait independently of changes to the wall clock.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Sleep(std::int64_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

// Process-wide override set by SetLockClock; null selects the system clock below. Each FileLock
// constructor reads it without synchronisation.
LockClock* lockClock = nullptr;

LockClock& CurrentLockClock() {
  static SystemLockClock system;
  return lockClock != nullptr ? *lockClock : system;
}

std::string LockOpenMessage(const std::string& path, const std::string& lockPath, int error,
                            bool existed) {
  const std::string head = "Enregistrement impossible de " + path + " : le verrou " + lockPath;
  if (error == EISDIR)
    return head +
           " est un dossier. Supprimez ce dossier (le verrou est un fichier vide), puis "
           "réessayez.";
  if (error == ELOOP || error == EMLINK)
    return head + " est un lien symbolique. Supprimez ce lien, puis réessayez.";
  if (error == ENXIO || error == ENODEV)
    return head + " n'est pas un fichier ordinaire. Supprimez-le, puis réessayez.";
  // On a lock that already existed, EACCES or EPERM means the read-only retry failed too. On a
  // missing lock, the same errors mean the folder refused the creation, which falls through to the
  // generic write message.
  if (existed && (error == EACCES || error == EPERM)) {
    return head +
           " appartient à un autre utilisateur et ne peut pas être lu (permission refusée). "
           "Supprimez ce fichier vide, ou donnez-vous le droit de le lire, puis réessayez.";
  }
  // Not there and not creatable: for the same reason as the file itself could not be written.
  return WriteErrorMessage(path, error);
}

}  // namespace

std::string NotARegularFileMessage(const std::string& path) {
  return "Le chemin " + path +
         " ne désigne pas un fichier ordinaire (dossier, tube ou périphérique) : choisissez un "
         "fichier ordinaire.";
}

std::optional<std::string> ProtectedFileRefusal(const std::string& path) {
  // The candidate and the store both go through WriteTarget and then Canonical, so a link, a
  // relative path or "." segments cannot hide one of the protected files.
  const std::string candidate = Canonical(WriteTarget(path));
  const std::string candidateFolder = FolderOf(candidate);
  const std::string candidateName = NameOf(candidate);
  const std::string store = ProgramFile(kStoreFileName);
  const std::string refused = "Écriture refusée : " + path + " est ";
  const std::string advice = " Choisissez un autre nom de fichier.";
  // The program's folder, and the folder the store really lives in when it is a link.
  for (const std::string& folder :
       {Canonical(ProgramFolder()), FolderOf(Canonical(WriteTarget(store)))}) {
    if (candidateFolder != folder)
      continue;
    if (candidateName == kStoreFileName || candidate == Canonical(WriteTarget(store)))
      return refused + "le fichier des véhicules (" + store + ")." + advice;
    if (candidateName == kLockFileName)
      return refused + "le verrou du fichier des véhicules." + advice;
    // Any name of the form vehicules.ini.tmpN with N a positive number is refused, whether or not
    // process N still exists.
    if (TemporaryOwner(candidateName, kStoreFileName))
      return refused + "un fichier temporaire du fichier des véhicules." + advice;
    for (const char* settings : kSettingsFileNames) {
      if (candidateName == settings)
        return refused + "le fichier des réglages de Kelvra." + advice;
    }
  }
  if (candidate == Canonical(WriteTarget(store)))
    return refused + "le fichier des véhicules (" + store + ")." + advice;
  std::error_code error;
  // /proc/self/exe is the Linux link to the running binary. If it cannot be resolved (no /proc,
  // for instance), this check is skipped.
  const std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe", error);
  if (!error && candidate == executable.string())
    return refused + "le programme en cours d'exécution." + advice;
  return std::nullopt;
}

std::optional<std::string> ReadFileIfPresent(const std::string& path) {
  struct stat info {};
  // A missing file, or a path whose folder part is not a folder, counts as absent. Every other
  // stat failure throws rather than returning an empty file.
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return std::nullopt;
    throw FileError(ReadErrorMessage(path, errno));
  }
  if (!S_ISREG(info.st_mode))
    throw FileError(NotARegularFileMessage(path));
  // Non-blocking, in case the path was swapped for a fifo since the check.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    throw FileError(ReadErrorMessage(path, errno));
  // Checking again on the open descriptor covers the path having been replaced between stat and
  // open.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw FileError(NotARegularFileMessage(path));
  }
  std::string bytes;
  // st_size only sizes the reservation. The loop reads until end of file, so a file that grows or
  // shrinks meanwhile is still read to its end.
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0) {
      // errno is saved first because close could overwrite it.
      const int error = errno;
      ::close(fd);
      throw FileError(ReadErrorMessage(path, error));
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
  // compare gives nonzero once fewer than three bytes remain, so the loop stops at the end.
  // Example: two marks followed by "x" give head 6 and leave "x".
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
    // readlink does not add a terminator, so length bounds the copy. A failed or empty read leaves
    // the current path as the target.
    const ssize_t length = ::readlink(target.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0)
      return target;
    const std::filesystem::path link(std::string(buffer, static_cast<std::size_t>(length)));
    // A relative link is resolved against the link's own folder: "data/v.ini" pointing to
    // "../x.ini" becomes "data/../x.ini".
    target = link.is_absolute() ? link.string()
                                : (std::filesystem::path(target).parent_path() / link).string();
  }
  return target;
}

void CheckWritable(const std::string& path) {
  // Protected files are refused first, so their message wins over any later filesystem error.
  if (auto refusal = ProtectedFileRefusal(path))
    throw FileError(*refusal);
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
  } else {
    // The temporary file's name is the longest one written.
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // sizeof kTemporarySuffix counts ".tmp" plus its terminator, 5, and 10 more allow for the pid
    // digits. For "vehicules.ini" that is 13 + 5 + 10 = 28 characters.
    const std::size_t length = NameOf(target).size() + sizeof kTemporarySuffix + 10;
    // pathconf returns -1 when there is no limit or it fails; no length check is made then.
    if (longest > 0 && length > static_cast<std::size_t>(longest))
      error = ENAMETOOLONG;
  }
  if (error != 0)
    throw FileError(WriteErrorMessage(path, error));
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const std::string target = WriteTarget(path);
  struct stat existing {};
  // Whether the target exists decides where the new file's mode and owner come from: the old file
  // or the folder's owner.
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode))
    throw FileError(NotARegularFileMessage(path));
  // The pid in the name keeps concurrent processes off each other's temporaries. It also lets
  // RemoveAbandonedTemporaries tell whose file it is.
  const std::string temporary = target + kTemporarySuffix + std::to_string(::getpid());
  // The temporary is created in the target's folder so that rename stays on one filesystem and
  // swaps the file in one step. O_TRUNC clears a leftover from an earlier process that had the
  // same pid.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    throw FileError(WriteErrorMessage(path, errno));
  bool ok = WriteAll(fd, bytes);
  if (ok && exists) {
    ::fchmod(fd, existing.st_mode & 07777);
    // Fails but for root or the owner himself, who keep the owner either way.
    [[maybe_unused]] const int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
  } else if (ok) {
    GiveToFolderOwner(fd, FolderOf(target));
  }
  // fsync comes before rename, so the new bytes are on disk before the name points at them.
  ok = ok && ::fsync(fd) == 0;
  // errno is captured now because close below may change it.
  int error = ok ? 0 : errno;
  // A close failure is recorded only if nothing failed earlier, so the message reports the first
  // cause.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  // On any failure the rename has not happened, so the old file is untouched; only the temporary
  // needs removing.
  if (!ok) {
    ::unlink(temporary.c_str());
    throw FileError(WriteErrorMessage(path, error));
  }
  // The sweep runs only after a successful save, and its own failures are ignored.
  RemoveAbandonedTemporaries(target);
}

void SetLockClock(LockClock* clock) {
  lockClock = clock;
}

FileLock::FileLock(const std::string& path, const LockNotice& notice) {
  // The lock lives in the folder of the resolved write target, so a save through a link and a save
  // through the real path take the same lock.
  const std::string folder = FolderOf(WriteTarget(path));
  const std::string lockPath = folder + "/" + kLockFileName;
  struct stat info {};
  // Whether the lock file already existed decides the read-only retry, the wording of errors and
  // the handover of a new lock to the folder's owner.
  const bool existed = ::lstat(lockPath.c_str(), &info) == 0;
  // Non-blocking: a fifo put in the lock's place would block the opening.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  // O_NOFOLLOW makes a link in the lock's place fail with ELOOP, which LockOpenMessage reports as
  // a link.
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  // Another user's lock: a lock needs only reading.
  if (fd_ < 0 && existed && (errno == EACCES || errno == EPERM))
    fd_ = ::open(lockPath.c_str(), O_RDONLY | kFlags);
  if (fd_ < 0)
    throw FileError(LockOpenMessage(path, lockPath, errno, existed));
  // A fifo or device that opened anyway is reported as ENXIO, meaning not a regular file.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    throw FileError(LockOpenMessage(path, lockPath, ENXIO, true));
  }
  if (!existed)
    GiveToFolderOwner(fd_, folder);

  LockClock& clock = CurrentLockClock();
  const std::int64_t start = clock.NowMilliseconds();
  bool told = false;
  for (;;) {
    // flock accepts a read-only descriptor as well, which is why the read-only retry is enough to
    // take the lock.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
      return;
    const int error = errno;
    if (error == EINTR)
      continue;
    // Only EWOULDBLOCK means another holder; any other error ends the attempt at once.
    if (error != EWOULDBLOCK) {
      ::close(fd_);
      throw FileError("Enregistrement impossible de " + path + " : le verrou " + lockPath +
                      " ne peut pas être pris (" + ErrorText(error).reason + "). " +
                      ErrorText(error).advice);
    }
    // Example with the defaults: tries come at 0, 250, 500 ms and so on. The try made once 10000
    // ms have passed is the last, about 41 in all, since sleeps may run long.
    if (clock.NowMilliseconds() - start >= kLockPatienceMilliseconds) {
      ::close(fd_);
      throw FileError(
          "Enregistrement abandonné : " + path + " est utilisé par un autre programme depuis " +
          std::to_string(kLockPatienceMilliseconds / 1000) + " s (il tient le verrou " + lockPath +
          "). Rien n'a été écrit. Fermez l'autre programme (une fenêtre de Kelvra "
          "restée ouverte, un script arrêté), puis réessayez.");
    }
    // The notice goes out once, on the first failed try, before the first sleep.
    if (!told && notice)
      notice(kLockBusyMessage);
    told = true;
    clock.Sleep(kLockRetryMilliseconds);
  }
}

// Each failing path of the constructor closes fd_ and throws, so a constructed lock always holds
// an open descriptor for this close.
FileLock::~FileLock() {
  ::close(fd_);  // releases the lock
}

}  // namespace kelvra
