#pragma once

#include <optional>
#include <string>

namespace kelvra::app {

// What the main window takes up again at the next start: kept in "session.ini" in the data folder,
// beside vehicules.ini.
struct WindowSession {
  std::string vehicle;        // the vehicle last selected
  std::string port;           // the port list's text: a device, "Simulateur" or a tcp:// address
  std::string interfaceKind;  // "mOByDic", "ELM323" or "ELM327"
  bool rate38400 = false;     // the ELM's speed
  int otherBaudRate = 0;      // 115200 or 500000 when one of those was chosen, else 0
  std::string startRpm;       // the recorder's thresholds, as typed (tr/mn)
  std::string stopRpm;
  bool english = false;
  std::optional<int> left, top;  // the main window's frame on the screen, in pixels

  bool operator==(const WindowSession&) const = default;
};

inline constexpr const char* kSessionFileName = "session.ini";

// The session kept in the folder; a missing or unreadable file, or a key that is missing or
// makes no sense, gives what a first start has (empty texts, French, no placement).
WindowSession ReadWindowSession(const std::string& folder);
// Replaces the file at once (a temporary file renamed over it), so that a crash leaves the old
// session or the new one whole. Throws FileError with a French message when it cannot be written.
void WriteWindowSession(const std::string& folder, const WindowSession& session);

}  // namespace kelvra::app
