/*
 * Creates a pseudo-terminal that stands in for a serial adapter. Open hands the simulator a
 * non-blocking master end and keeps a raw slave end whose path a program opens; the other
 * PtyDevice methods act on that slave. The helpers convert between bauds and termios codes,
 * reading custom rates through the kernel's termios2. PointLink and RemoveLink keep a symbolic
 * link to the slave path.
 */
#include "simulator/pty_device.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/errors.h"

namespace kelvra::simulator {

namespace {

// The message ends with strerror(errno), which is why callers save and restore errno around close
// before calling Fail.
[[noreturn]] void Fail(const std::string& what) {
  throw Error(what + " : " + std::strerror(errno));
}

// Any rate not listed, 38400 included, falls to B38400.
speed_t SpeedCode(int baudRate) {
  switch (baudRate) {
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    case 500000:
      return B500000;
    default:
      return B38400;
  }
}

// A result of zero tells LineSpeed the code is not one of these plain rates.
int SpeedOfCode(speed_t code) {
  switch (code) {
    case B1200:
      return 1200;
    case B2400:
      return 2400;
    case B4800:
      return 4800;
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B38400:
      return 38400;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    case B230400:
      return 230400;
    case B460800:
      return 460800;
    case B500000:
      return 500000;
    case B921600:
      return 921600;
    default:
      return 0;
  }
}

// The kernel's termios2, which carries a speed in bauds for a rate set outside the B-codes (a
// program asking for any rate): glibc's termios has no room for it.
struct KernelTermios2 {
  tcflag_t c_iflag;
  tcflag_t c_oflag;
  tcflag_t c_cflag;
  tcflag_t c_lflag;
  cc_t c_line;
  cc_t c_cc[19];
  speed_t c_ispeed;
  speed_t c_ospeed;
};

std::string ReadLink(const std::string& path) {
  char buffer[4096];
  const ssize_t size = ::readlink(path.c_str(), buffer, sizeof buffer);
  return size < 0 ? std::string() : std::string(buffer, static_cast<size_t>(size));
}

}  // namespace

void PtyDevice::Open(int baudRate) {
  // Any earlier pair is closed first, and the members are only set at the end, so a throw below
  // leaves the device closed.
  Close();
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0)
    Fail("Pas de pseudo-terminal disponible");
  char name[256];
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
      ::ptsname_r(master, name, sizeof name) != 0) {
    const int error = errno;
    ::close(master);
    errno = error;
    Fail("Pseudo-terminal inutilisable");
  }
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    const int error = errno;
    ::close(master);
    errno = error;
    Fail(std::string("Ouverture impossible de ") + name);
  }
  termios settings{};
  // If tcgetattr fails, the line keeps the kernel's default settings and no error is raised.
  if (::tcgetattr(slave, &settings) == 0) {
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, SpeedCode(baudRate));
    ::tcsetattr(slave, TCSANOW, &settings);
  }
  master_ = master;
  slave_ = slave;
  slavePath_ = name;
}

void PtyDevice::Close() {
  if (slave_ >= 0)
    ::close(slave_);
  if (master_ >= 0)
    ::close(master_);
  slave_ = master_ = -1;
}

// Reads whether a program had claimed exclusive use of the slave, then lifts that claim in every
// case so the next program can open it.
bool PtyDevice::ClearExclusive() const {
  if (slave_ < 0)
    return false;
  int exclusive = 0;
  const bool claimed = ::ioctl(slave_, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
  ::ioctl(slave_, TIOCNXCL);
  return claimed;
}

// Discards bytes waiting on the slave side, written through the master and not yet read by a
// program.
void PtyDevice::DropUnread() const {
  if (slave_ >= 0)
    ::tcflush(slave_, TCIFLUSH);
}

int PtyDevice::LineSpeed() const {
  termios settings{};
  if (slave_ < 0 || ::tcgetattr(slave_, &settings) != 0)
    return 0;
  if (const int known = SpeedOfCode(::cfgetospeed(&settings)); known != 0)
    return known;
  KernelTermios2 custom{};
  // For a rate set through termios2, such as 250000, the code read above is not listed, so the
  // speed in bauds is read from c_ospeed here.
  if (::ioctl(slave_, _IOR('T', 0x2A, KernelTermios2), &custom) == 0)
    return static_cast<int>(custom.c_ospeed);
  return 0;
}

void SetLineSpeed(int fd, int baudRate) {
  termios settings{};
  if (baudRate <= 0 || ::tcgetattr(fd, &settings) != 0)
    return;
  ::cfsetspeed(&settings, SpeedCode(baudRate));
  ::tcsetattr(fd, TCSANOW, &settings);
}

void PointLink(const std::string& linkPath, const std::string& target) {
  struct stat status {};
  // Only an existing symbolic link, or no entry at all, may be replaced. errno is set to EEXIST so
  // the thrown message carries that reason.
  if (::lstat(linkPath.c_str(), &status) == 0 && !S_ISLNK(status.st_mode)) {
    errno = EEXIST;
    Fail("Le lien " + linkPath + " ne peut remplacer ce qui existe déjà");
  }
  // Built beside the link and renamed over it, so a program never finds the name missing.
  const std::string temporary = linkPath + ".nouveau." + std::to_string(::getpid());
  ::unlink(temporary.c_str());
  // The temporary name includes the pid, so two simulators never share one, and a leftover from an
  // earlier run is unlinked first.
  if (::symlink(target.c_str(), temporary.c_str()) != 0)
    Fail("Création impossible du lien " + linkPath);
  if (::rename(temporary.c_str(), linkPath.c_str()) != 0) {
    // On a failed rename, the temporary link is removed so none is left beside the target name.
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    Fail("Création impossible du lien " + linkPath);
  }
}

void RemoveLink(const std::string& linkPath, const std::string& target) {
  // The link is removed only while it still points at target, so a link another simulator has
  // since repointed is left alone.
  if (!linkPath.empty() && ReadLink(linkPath) == target)
    ::unlink(linkPath.c_str());
}

}  // namespace kelvra::simulator
