/*
 * Builds the controls of the "Acquisition données" tab page and places them. The member
 * initialiser list creates each control under its group, and the body then sets bounds, fonts,
 * visibility, enabled states and the first trace lines. Several buttons start disabled and the
 * rate controls start hidden.
 */
#include "app/acquisition_tab.h"

#include "form/layout.h"
#include "link/dialogue_log.h"

namespace kelvra::app {

using form::Caption;
using form::Group;

// Members are initialised in their declaration order in the header, not in the order written here;
// sendManual, acquire, the later acquisition controls, recorder and the controls beside stateTrace
// reach their group through Parent() of an earlier member, so each must stay declared after the
// member it asks. The groups "GroupBox13", "gbAcquisition" and "GroupBox12" are made inline as a
// first control's parent and are reached afterwards only through Parent().
AcquisitionTab::AcquisitionTab(form::Window& window, form::PageControl& pages)
    : page(window.Add<form::TabPage>("TabSheet3", &pages, "Acquisition données")),
      serialGroup(Group(window, "gbSerial", &page, "Pilotage port série")),
      portList(window.Add<form::ComboBox>("ComComboBox1", &serialGroup, true)),
      simulatedCarButton(window.Add<form::Button>("btSimCar", &serialGroup, "Voiture simulée")),
      interfaceList(window.Add<form::ComboBox>("cbIf", &serialGroup)),
      rateLabel(window.Add<form::Label>("Label110", &serialGroup, "Vitesse :")),
      rate9600(window.Add<form::RadioButton>("rb9600", &serialGroup, "9600", true)),
      rate38400(window.Add<form::RadioButton>("rb38400", &serialGroup, "38400", false)),
      rate115200(window.Add<form::RadioButton>("rb115200", &serialGroup, "115200", false)),
      rate500000(window.Add<form::RadioButton>("rb500000", &serialGroup, "500000", false)),
      detectButton(window.Add<form::Button>("btDetect", &serialGroup, "Détecter")),
      alternativePort(
          window.Add<form::CheckBox>("cbAltCom", &serialGroup, "Gestion COM alternative")),
      connectButton(window.Add<form::Button>("Button1", &serialGroup, "Connecter")),
      disconnectButton(window.Add<form::Button>("Button8", &serialGroup, "Déconnecter")),
      resetButton(window.Add<form::Button>("btReset", &serialGroup, "Reset")),
      manualCommand(window.Add<form::Edit>("edManuCmd",
                                           &Group(window, "GroupBox13", &page, "Pilotage manuel"))),
      sendManual(
          window.Add<form::Button>("btCmd", manualCommand.Parent(), "Envoi manuel de commande")),
      viewRpm(window.Add<form::Button>(
          "btRrpm", &Group(window, "gbAcquisition", &page, "Acquisition"), "Visualiser régime")),
      acquire(window.Add<form::Button>("btWrpm", viewRpm.Parent(), "Lancer acquisition")),
      forceConnection(window.Add<form::CheckBox>("cbForceConn", viewRpm.Parent(),
                                                 "Forcer la connection", true)),
      useSpeed(window.Add<form::CheckBox>("cbUseSpd", viewRpm.Parent(), "Utiliser la vitesse")),
      coastDown(
          window.Add<form::CheckBox>("cbCoast", viewRpm.Parent(), "Décélération en roue libre")),
      shiftAlert(window.Add<form::CheckBox>("cbShift", viewRpm.Parent(), "Alerte régime :")),
      shiftRpm(window.Add<form::Edit>("Edit2", viewRpm.Parent(), "6000")),
      directMode(window.Add<form::CheckBox>("cbEssaiDirect", viewRpm.Parent(), "Essai direct")),
      recorder(window, viewRpm.Parent()),
      stateTrace(
          window.Add<form::Memo>("Memo5", &Group(window, "GroupBox12", &page, "Suivi données"))),
      dataTrace(window.Add<form::Memo>("meData", stateTrace.Parent())),
      saveLog(window.Add<form::CheckBox>("cbLog", stateTrace.Parent(), "Sauvegarder log")),
      goToDiag(
          window.Add<form::Button>("btActiveDiag", stateTrace.Parent(), "Activer lecture diag")),
      showBuffer(window.Add<form::Button>("Button12", stateTrace.Parent(), "afficher tampon")) {
  serialGroup.SetBounds(4, 4, 240, 190);
  Caption(window, "Label100", &serialGroup, "Port :", 10, 24);
  // "Détecter" beside the port list; "Voiture simulée" beside "Reset".
  portList.SetBounds(50, 20, 122, 22);
  detectButton.SetBounds(175, 19, 61, 24);
  detectButton.SetFont({form::kBlack, 7, false});
  simulatedCarButton.SetBounds(125, 160, 105, 25);
  simulatedCarButton.SetFont({form::kBlack, 7, false});
  simulatedCarButton.SetEnabled(false);
  Caption(window, "Label101", &serialGroup, "Interface :", 10, 52);
  interfaceList.SetItems({"ELM323", "ELM327", "mOByDic"});
  // Index 2 is "mOByDic", the third item, which is why the rate controls below start hidden.
  interfaceList.SetItemIndex(2);
  interfaceList.SetBounds(80, 48, 150, 22);
  rateLabel.SetBounds(10, 76, 0, 0);
  rate9600.SetBounds(80, 72, 70, 18);
  rate38400.SetBounds(150, 72, 80, 18);
  rate115200.SetBounds(80, 90, 70, 18);
  rate500000.SetBounds(150, 90, 80, 18);
  // The rate is for ELM chips only, and the form starts on mOByDic.
  for (form::Control* rate :
       {static_cast<form::Control*>(&rateLabel), static_cast<form::Control*>(&rate9600),
        static_cast<form::Control*>(&rate38400), static_cast<form::Control*>(&rate115200),
        static_cast<form::Control*>(&rate500000)})
    rate->SetVisible(false);
  alternativePort.SetBounds(10, 110, 220, 20);
  connectButton.SetBounds(10, 132, 105, 25);
  disconnectButton.SetBounds(125, 132, 105, 25);
  resetButton.SetBounds(10, 160, 105, 25);
  // Reset starts disabled, like the manual send, "Visualiser régime", "Lancer acquisition" and
  // "Activer lecture diag"; this constructor enables none of them.
  resetButton.SetEnabled(false);

  auto* manual = manualCommand.Parent();
  // The serial group ends at y = 4 + 190 = 194, so this group starts 4 pixels below it, at 198.
  manual->SetBounds(4, 198, 240, 76);
  manualCommand.SetBounds(10, 20, 220, 22);
  sendManual.SetBounds(10, 46, 220, 25);
  sendManual.SetEnabled(false);

  // The run plot (399 x 183) takes the right of the group; buttons, thresholds and options the
  // left, the gauge between them.
  auto* acquisition = viewRpm.Parent();
  // x = 4 + 240 + 4 = 248 puts the group right of the two left groups; its bottom at 4 + 270 = 274
  // meets the manual group's (198 + 76).
  acquisition->SetBounds(248, 4, 595, 270);
  viewRpm.SetBounds(8, 18, 150, 25);
  acquire.SetBounds(8, 46, 150, 25);
  // The three action buttons stack at a 28-pixel pitch: y = 18, 46, 74.
  recorder.stop.SetBounds(8, 74, 150, 25);
  window
      .Add<form::Label>("Label47", acquisition, "Régime moteur fonction du temps (signal acquis) :")
      .SetBounds(209, 9, 0, 0);
  viewRpm.SetEnabled(false);
  acquire.SetEnabled(false);
  recorder.startLabel.SetBounds(8, 104, 0, 0);
  // Each threshold edit is 60 wide from x = 8, so its unit label at x = 72 sits 4 pixels to its
  // right (8 + 60 = 68).
  recorder.startRpm.SetBounds(8, 120, 60, 21);
  recorder.startUnit.SetBounds(72, 123, 0, 0);
  recorder.stopLabel.SetBounds(8, 146, 0, 0);
  recorder.stopRpm.SetBounds(8, 162, 60, 21);
  recorder.stopUnit.SetBounds(72, 165, 0, 0);
  forceConnection.SetBounds(8, 248, 120, 20);
  // Hidden, while keeping the checked state it was created with.
  forceConnection.SetVisible(false);
  useSpeed.SetBounds(8, 190, 150, 20);
  // Under the export button, where the hidden live-plot switch would be.
  coastDown.SetBounds(190, 242, 200, 20);
  shiftAlert.SetBounds(8, 214, 110, 20);
  shiftRpm.SetBounds(118, 212, 40, 21);
  directMode.SetBounds(8, 236, 90, 20);
  recorder.gaugeTop.SetBounds(161, 8, 0, 0);  // over the gauge, clear of the buttons
  // The gauge starts at y = 25 and is 183 tall, the same top and height as the plot placed at
  // (190, 25).
  recorder.gauge.SetBounds(166, 25, 18, 183);
  recorder.rpmText.SetBounds(100, 244, 0, 0);
  // A plot 399 wide from x = 190 reaches 589, inside the group's 595.
  recorder.PlacePlot(190, 25);
  recorder.livePlot.SetBounds(190, 240, 160, 20);
  // The plot ends at y = 25 + 183 = 208, so the export button and "showCurves" start just below
  // it, at 212.
  recorder.exportButton.SetBounds(190, 212, 160, 25);
  recorder.showCurves.SetBounds(358, 212, 230, 25);

  auto* traces = stateTrace.Parent();
  // The manual group ends at 274, so the traces start 4 pixels lower, at 278, across both columns.
  traces->SetBounds(4, 278, 835, 132);
  // Each memo starts with its DialogueLog first line before it is sized.
  stateTrace.AddLine(link::DialogueLog::kStateFirstLine);
  dataTrace.AddLine(link::DialogueLog::kDataFirstLine);
  stateTrace.SetBounds(6, 18, 340, 108);
  dataTrace.SetBounds(352, 18, 340, 108);
  saveLog.SetBounds(700, 20, 130, 20);
  goToDiag.SetBounds(700, 46, 128, 25);
  goToDiag.SetEnabled(false);
  showBuffer.SetBounds(700, 76, 128, 25);
  // Hidden, like forceConnection.
  showBuffer.SetVisible(false);
}

}  // namespace kelvra::app
