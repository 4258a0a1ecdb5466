#pragma once

#include "form/button_controls.h"
#include "form/list_controls.h"
#include "form/page_controls.h"
#include "form/text_controls.h"
#include "form/window.h"
#include "screens/recorder_panel.h"

namespace kelvra::app {

// TabSheet3 "Acquisition données": the connection panel, the manual command, the acquisition
// buttons and the two traces of the dialogue.
class AcquisitionTab {
 public:
  AcquisitionTab(form::Window& window, form::PageControl& pages);

  form::TabPage& page;
  // "Pilotage port série"
  form::Panel& serialGroup;          // gbSerial
  form::ComboBox& portList;          // ComComboBox1
  form::Button& simulatedCarButton;  // btSimCar "Voiture simulée", enabled while on "Simulateur"
  form::ComboBox& interfaceList;     // cbIf
  form::Label& rateLabel;            // Label110
  form::RadioButton& rate9600;
  form::RadioButton& rate38400;
  form::RadioButton& rate115200;
  form::RadioButton& rate500000;
  form::Button& detectButton;       // btDetect "Détecter"
  form::CheckBox& alternativePort;  // cbAltCom
  form::Button& connectButton;      // Button1
  form::Button& disconnectButton;   // Button8
  form::Button& resetButton;        // btReset
  // "Pilotage manuel"
  form::Edit& manualCommand;  // edManuCmd
  form::Button& sendManual;   // btCmd
  // "Acquisition"
  form::Button& viewRpm;            // btRrpm
  form::Button& acquire;            // btWrpm
  form::CheckBox& forceConnection;  // cbForceConn, hidden
  form::CheckBox& useSpeed;         // cbUseSpd
  form::CheckBox& coastDown;        // cbCoast "Décélération en roue libre"
  form::CheckBox& shiftAlert;       // cbShift
  form::Edit& shiftRpm;             // Edit2
  form::CheckBox& directMode;       // cbEssaiDirect: the pull's curve drawn on the power tab
  screens::RecorderPanel recorder;  // thresholds, gauge, run plot, selection, export
  // "Suivi données"
  form::Memo& stateTrace;    // Memo5
  form::Memo& dataTrace;     // meData
  form::CheckBox& saveLog;   // cbLog
  form::Button& goToDiag;    // btActiveDiag
  form::Button& showBuffer;  // Button12, hidden
};

}  // namespace kelvra::app
