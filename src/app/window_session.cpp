/*
 * Keeps the main window's session in one section of an INI file in the data folder. Reading goes
 * through IniFile with a default for each key and falls back to an empty session on any FileError.
 * Writing builds the whole file as text, one CRLF-ended key=value line per field, and then
 * replaces the file with its Windows-1252 encoding.
 */
#include "app/window_session.h"

#include <filesystem>

#include "common/errors.h"
#include "common/file_access.h"
#include "common/ini_file.h"
#include "common/windows1252.h"

namespace kelvra::app {

namespace {

constexpr const char* kSection = "Fenetre";

std::string PathIn(const std::string& folder) {
  return (std::filesystem::path(folder) / kSessionFileName).string();
}

// One line per value: a typed text never brings a line break into the file.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n')
      c = ' ';
  }
  return text;
}

}  // namespace

WindowSession ReadWindowSession(const std::string& folder) {
  WindowSession session;
  try {
    const IniFile file(PathIn(folder));
    session.vehicle = file.ReadString(kSection, "vehicule", "");
    session.port = file.ReadString(kSection, "port", "");
    session.interfaceKind = file.ReadString(kSection, "interface", "");
    // Only three speeds survive: "vitesse=115200" gives otherBaudRate 115200 and rate38400 false,
    // while any other value, such as 57600, gives both unset and is written back as 9600.
    const int rate = file.ReadInteger(kSection, "vitesse", 9600);
    session.rate38400 = rate == 38400;
    session.otherBaudRate = rate == 115200 || rate == 500000 ? rate : 0;
    session.startRpm = file.ReadString(kSection, "regime_debut", "");
    session.stopRpm = file.ReadString(kSection, "regime_fin", "");
    session.english = file.ReadString(kSection, "langue", "fr") == "en";
    // Both keys must be present; with only one of them, neither is read and the window gets no
    // placement, matching the write side, which writes both or neither.
    if (file.ValueExists(kSection, "gauche") && file.ValueExists(kSection, "haut")) {
      session.left = file.ReadInteger(kSection, "gauche", 0);
      session.top = file.ReadInteger(kSection, "haut", 0);
    }
  } catch (const FileError&) {
    // A session that cannot be read is a first start: the window must open whatever the file.
    return WindowSession{};
  }
  return session;
}

void WriteWindowSession(const std::string& folder, const WindowSession& session) {
  std::string text = std::string("[") + kSection + "]\r\n";
  const auto line = [&text](const char* key, const std::string& value) {
    text += std::string(key) + "=" + OneLine(value) + "\r\n";
  };
  line("vehicule", session.vehicle);
  line("port", session.port);
  line("interface", session.interfaceKind);
  // otherBaudRate takes precedence over rate38400, so a session with both set writes only the
  // other rate.
  line("vitesse", session.otherBaudRate != 0 ? std::to_string(session.otherBaudRate)
                  : session.rate38400        ? "38400"
                                             : "9600");
  line("regime_debut", session.startRpm);
  line("regime_fin", session.stopRpm);
  line("langue", session.english ? "en" : "fr");
  if (session.left && session.top) {
    line("gauche", std::to_string(*session.left));
    line("haut", std::to_string(*session.top));
  }
  // The text is built in UTF-8 and converted to Windows-1252 before it replaces the file.
  ReplaceFileContents(PathIn(folder), Utf8ToCp1252(text));
}

}  // namespace kelvra::app
