#pragma once

#include <string>

namespace kelvra {

// What the system's error numbers mean for the user, in French: the reason, and what to do about
// it. The platform's own texts ("No such file or directory") are English and say nothing of what
// to do, so no message of the program shows them.
struct SystemErrorText {
  std::string reason;  // "le disque est plein"
  std::string advice;  // "Libérez de la place ou choisissez un autre disque."
};

// For a file being written or read, a port or a connection.
SystemErrorText ErrorText(int error);

// "Impossible d'écrire le fichier P : raison. Conseil" ; a symbolic link also names its target.
std::string WriteErrorMessage(const std::string& path, int error);
std::string ReadErrorMessage(const std::string& path, int error);

}  // namespace kelvra
