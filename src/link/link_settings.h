#pragma once

#include <optional>
#include <string>

#include "link/interface_kind.h"

namespace kelvra::link {

// What the link reads of the user's choices while it works. The window supplies them from its
// controls at the moment they are read; kelvra-cli and tests from plain values.
struct LinkSettings {
  // The port as the user named it, shown in the state trace at every start ("Ouverture du port").
  std::string portName;
  // The program's own port implementation ("Gestion COM alternative") in place of the component's.
  bool alternativePort = false;
  // "debug : selection auto": no prompt to plug the mOByDic interface in before connecting.
  bool skipConnectionPrompt = false;
  // A speed found by the adapter search beyond the two of old (115200, 500000 bauds); 0 leaves
  // the speed to the connection's choice of 9600 or 38400.
  int baudRate = 0;
};

// What the answer handling reads of the user's choices, at each answer.
struct AnswerSettings {
  // "Forcer la connection": a mOByDic request refused while polling is asked again at once.
  bool forceConnection = true;
  // "Utiliser la vitesse": the engine speed follows from the vehicle speed and the gear.
  bool useSpeed = false;
  // "Alerte régime :" and its engine speed in tr/mn (nothing when the text is no number: no alert).
  bool shiftAlert = false;
  std::optional<double> shiftAlertRpm;
};

}  // namespace kelvra::link
