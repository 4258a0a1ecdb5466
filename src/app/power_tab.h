#pragma once

#include <array>

#include "app/dyno_sheet_saver.h"
#include "form/button_controls.h"
#include "form/control.h"
#include "form/file_dialog.h"
#include "form/image.h"
#include "form/list_controls.h"
#include "form/page_controls.h"
#include "form/range_controls.h"
#include "form/text_controls.h"
#include "power/curve_chart.h"
#include "power/curve_computation.h"

namespace kelvra::app {

class MainWindow;

// tsPuissance "Détermination puissance": the group "Contrôle", the chart with its legend and the
// group "Statistiques :". It computes into the main window's power workspace and shows the
// selected vehicle's stored curve when the selection asks for it.
class PowerTab {
 public:
  // lbStats before the pointer reads a curve.
  static constexpr const char* kReadoutCaption = "Puissance / couple / régime";

  explicit PowerTab(MainWindow& window);
  PowerTab(const PowerTab&) = delete;
  PowerTab& operator=(const PowerTab&) = delete;

  // Adds the curve of the run file named in Edit28 ("Ajouter une courbe").
  void AddRunFileCurve();
  // Adds the stored curve of the vehicle named in edVehName (the vehicle selection).
  void ShowVehicleCurve();
  void ClearCurves();         // "Effacer"
  void ExportCurveData();     // "Exporter données"
  void LinkCurveToVehicle();  // "Affecter au veh."
  // Reads the run file of Edit28 into the samples without drawing ("load+der", hidden).
  void LoadRunSamples();
  // The readout under the pointer, over the curves or their axes.
  void ShowReadoutAt(const form::MouseEvent& event);
  // The legend row clicked chooses the curve the readout follows.
  void ChooseReadoutCurve(const form::MouseEvent& event);
  // The curve of a pull just recorded (its run file named in Edit28), over the curves held; an
  // empty path draws the curves held again.
  void ShowPulledCurve(const std::string& runPath);
  // A curve given by its coefficients (the mean of pulls), over the curves held.
  void AddStoredCurve(const vehicle::StoredCurve& curve);
  power::PowerInputs Inputs() const;
  power::ChartOptions Options() const;
  // Every curve corrected to the chosen standard at the editor's weather ("Appliquer à toutes les
  // courbes"); the next curves take the choice anyway.
  void ApplyCorrectionToAllCurves();  // btNormeToutes
  // The figures, the scales and the readout in the units chosen ("Unités").
  void ShowInUnits();  // cbUnitP, cbUnitC
  power::Units ChosenUnits() const;
  power::CorrectionStandard ChosenStandard() const;

  form::Panel& control;         // GroupBox14 "Contrôle"
  form::Button& addCurve;       // btGraphC
  form::Button& clear;          // Button11
  form::Button& exportData;     // Button4
  form::Button& assign;         // Button21
  form::CheckBox& power;        // cbPower
  form::CheckBox& torque;       // cbCouple
  form::CheckBox& grid;         // cbGrille
  form::ComboBox& standard;     // cbNorme, where "Corrigé SAE" was
  form::Button& applyToAll;     // btNormeToutes
  form::CheckBox& rawData;      // cbRawDat
  form::Button& directPull;     // btEssaiDirect "Essai direct"
  form::Button& history;        // btHistorique "Historique des essais"
  form::Button& loadRun;        // Button3 "load+der", hidden
  form::CheckBox& rotating;     // cb2 "tstin", hidden, checked
  form::Button& importLog;      // btImportJournal "Importer un journal…"
  form::Bevel& chartFrame;      // the frame around the chart
  form::Image& curves;          // Image1
  form::Image& axes;            // img2, over Image1
  form::Bevel& legendFrame;     // the frame around the legend
  form::Image& legend;          // imLeg
  form::Panel& statistics;      // GroupBox9 "Statistiques :"
  form::Label& maxPower;        // lbPmax
  form::Label& maxTorque;       // lbCmax
  form::Label& elasticity;      // lbElasticite
  form::Label& ratioAtPower;    // lbPCratio
  form::Label& meanPressure;    // lbMeanPsi
  form::Label& specificPower;   // lbPspe
  form::Label& specificTorque;  // lbCspe
  form::Label& fillFactor;      // lbCoeffRempl
  form::Label& meanPower;       // lbPowEff
  form::Label& correction;      // lbNorme: the newest curve's standard and weather
  form::Label& readout;         // lbStats
  form::Label& smoothingValue;  // the position of tbLisse, which the slider itself does not show
  form::Label& powerAxisUnit;   // Label133 "P(CV)"
  form::Label& torqueAxisUnit;  // Label134 "C(Nm)"
  form::Memo& runText;          // Memo1, hidden
  form::Memo& trace;            // Memo2, hidden
  form::Memo& rpmList;          // Memo3, hidden
  form::Memo& torqueList;       // Memo4, hidden until a curve is not linked
  form::ComboBox& powerUnit;    // cbUnitP: cv, kW, hp
  form::ComboBox& torqueUnit;   // cbUnitC: N·m, lb·ft (beside lbUnites "Unités :")
  power::CurveChart chart;
  DynoSheetSaver sheet;  // btFiche "Fiche de puissance…"

 private:
  void Compute(const power::CurveRequest& request);
  // The chart again from the curves held, with the raw points when asked for.
  void Redraw();
  // The legend row of curve k: its text and its correction.
  std::string LegendOf(const std::string& text, int k) const;
  void ShowLists();
  void FillStatistics();
  void BlankStatistics();
  void ShowSmoothing();
  void Layout();

  MainWindow& window_;
  power::PowerWorkspace& workspace_;
  bool rawOfNewest_ = false;  // the samples held are the newest curve's run
};

}  // namespace kelvra::app
