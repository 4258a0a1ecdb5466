#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/button_controls.h"
#include "form/list_controls.h"
#include "form/text_controls.h"
#include "form/timer.h"
#include "link/adapter_detection.h"
#include "link/link_engine.h"

namespace kelvra::screens {

// The controls of "Pilotage port série", "Pilotage manuel" and the hidden debug controls.
struct ConnectionControls {
  form::ComboBox& portList;         // ComComboBox1
  form::ComboBox& interfaceList;    // cbIf: "ELM323", "ELM327", "mOByDic"
  form::Label& rateLabel;           // Label110 "Vitesse :"
  form::RadioButton& rate9600;      // rb9600
  form::RadioButton& rate38400;     // rb38400
  form::CheckBox& alternativePort;  // cbAltCom
  form::CheckBox& debugAuto;        // CheckBox1 "debug : selection auto"
  form::Button& connectButton;      // Button1 "Connecter"
  form::Button& disconnectButton;   // Button8 "Déconnecter"
  form::Button& resetButton;        // btReset "Reset"
  form::Edit& manualCommand;        // edManuCmd
  form::Button& sendManual;         // btCmd "Envoi manuel de commande"
  form::Button& dryStart;           // Button13 "1 start"
  form::Button& onlineToggle;       // Button10 "2 debug : obdonline"
  form::Button& sendToBuffer;       // btDebugSend "3 debug:send2tampon"
  form::Edit& debugText;            // edDebugSend
  form::Button& simulatedRun;       // Button14 "sequence acquisition auto"
  form::Timer& simulationTimer;     // Timer1, 25 ms
  form::Button& detectButton;       // btDetect "Détecter", beside the port list
  form::RadioButton& rate115200;    // rb115200
  form::RadioButton& rate500000;    // rb500000
};

// Binds the connection panel to the link engine: connect, disconnect, reset, the interface and
// rate choice, the manual command, and the debug actions that simulate a connection and a run.
// The engine reads the port's name, the alternative port and the debug selection from these
// controls whenever it needs them.
class ConnectionPanel {
 public:
  static constexpr int kSimulationStepMs = 25;

  ConnectionPanel(link::LinkEngine& engine, ConnectionControls controls,
                  link::SerialPort& componentPort, link::SerialPort& alternativePort);
  ~ConnectionPanel();
  ConnectionPanel(const ConnectionPanel&) = delete;
  ConnectionPanel& operator=(const ConnectionPanel&) = delete;

  void Connect();     // Button1 "Connecter"
  void Disconnect();  // Button8 "Déconnecter"
  void Reset();       // btReset "Reset"
  // cbIf changed: the rate choice is for ELM chips only.
  void ShowRateChoiceForInterface();
  void SendManualCommand();  // btCmd
  // Button13 "1 start": the connection sequence as if a port were open, nothing transmitted.
  void StartDryRun();
  void ToggleOnline();  // Button10 "2 debug : obdonline"
  // btDebugSend "3 debug:send2tampon": edDebugSend's text handled as a complete response.
  void SendDebugResponse();
  // Button14 "sequence acquisition auto": a dry start, online, and an acquisition fed with rising
  // engine speeds every 25 ms until it stops.
  void StartSimulatedRun();
  void SimulatedRunStep();  // Timer1

  link::InterfaceKind SelectedKind() const;
  // The speed chosen, in bauds.
  int SelectedBaudRate() const;

  // btDetect "Détecter": tries the port typed, the simulated car when it is chosen, or else every
  // serial port of the list, and fills the port, the interface and the speed with what answered.
  // Clicked again while it searches ("Arrêter"), it gives the search up.
  void DetectAdapter();
  bool Detecting() const { return detection_ && detection_->Running(); }
  // The ports the search opens, one at a time: the window's serial ports. Without it the button
  // does nothing.
  link::AdapterDetection::PortFactory makeDetectionPort;
  // The serial ports of the system, as the port list shows them.
  std::vector<std::string> serialPorts;

  // Turns the port list's entry into the device to open (the simulated car's entry into its pty).
  std::function<std::string(const std::string& entry, link::InterfaceKind kind)> resolvePort;
  // The run recorder's actions, for the simulated run.
  std::function<void()> launchAcquisition;
  std::function<void()> stopAcquisition;

 private:
  link::LinkEngine& engine_;
  ConnectionControls controls_;
  link::SerialPort& componentPort_;
  link::SerialPort& alternativePort_;
  long long simulationCounter_ = 0;
  std::unique_ptr<link::AdapterDetection> detection_;
  // The port list's entries behind the devices the search tries.
  std::vector<std::pair<std::string, std::string>> detectionEntries_;

  void DetectionAttempted(const link::DetectionAttempt& attempt, int rank, int planned);
  void DetectionFinished(const std::optional<link::DetectedAdapter>& found);
};

}  // namespace kelvra::screens
