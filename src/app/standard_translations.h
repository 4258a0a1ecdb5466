#pragma once

#include <QTranslator>

namespace kelvra::app {

// Qt's own French texts (the buttons of message boxes, the file dialogs), installed for the whole
// application at start and removed again when the user switches the window to English.
class StandardTranslations {
 public:
  // False when the system holds no French translation of Qt: its texts then stay English.
  bool InstallFrench();
  void Remove();

 private:
  QTranslator translator_;
  bool installed_ = false;
};

}  // namespace kelvra::app
