#pragma once

#include <string>

namespace kelvra::simulator {

// A pseudo-terminal pair: the master end for the simulator, the slave end (/dev/pts/N) for the
// program. The slave is set raw (no echo, no CR/LF translation) and kept open here, so the master
// neither reports a hang-up before the program opens the slave nor when it closes it to reopen.
class PtyDevice {
 public:
  PtyDevice() = default;
  ~PtyDevice() { Close(); }
  PtyDevice(const PtyDevice&) = delete;
  PtyDevice& operator=(const PtyDevice&) = delete;

  // A new pair, its line set to baudRate (none when 0) until the program sets its own; throws
  // kelvra::Error when the system has none to give.
  void Open(int baudRate = 38400);
  // Closes both ends: whoever holds the slave sees the line hang up.
  void Close();
  bool IsOpen() const { return master_ >= 0; }
  // Non-blocking.
  int Master() const { return master_; }
  const std::string& SlavePath() const { return slavePath_; }

  // A real serial device forgets its exclusive mode (TIOCEXCL) when its last user closes it; the
  // slave held here never closes, so the mode is cleared instead, or an unprivileged program could
  // not open the port again after closing it. Returns whether the mode was set: a program opened
  // the port since the last call (every port of the program sets it).
  bool ClearExclusive() const;
  // Drops what waits for the program on the slave side (answers nobody read).
  void DropUnread() const;
  // The line speed the program last set on its end, in bauds; 0 when it cannot be read.
  int LineSpeed() const;

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

// Sets a serial line's speed in bauds as a program does (nothing for 0).
void SetLineSpeed(int fd, int baudRate);

// Makes linkPath a symbolic link to target, atomically replacing an earlier link. Throws
// kelvra::Error when linkPath names something other than a symbolic link, or cannot be written.
void PointLink(const std::string& linkPath, const std::string& target);
// Removes linkPath when it is a symbolic link to target; leaves anything else alone.
void RemoveLink(const std::string& linkPath, const std::string& target);

}  // namespace kelvra::simulator
