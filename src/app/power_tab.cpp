/*
 * Builds the power tab's controls on the main window's power page and turns their events into
 * curve work on the window's PowerWorkspace, which the diagram tab also reads. Every new curve,
 * whether from a run file or a vehicle's stored curve, goes through Compute. Compute gathers gear,
 * smoothing, weather and load from the vehicle fields, adds the curve, refreshes the hidden lists,
 * draws it and fills the statistics. Unit changes, corrections, clearing and legend choice redraw
 * from the curve set. The tab must be created after every window member it lays out.
 */
#include "app/power_tab.h"

#include <string>
#include <vector>

#include "acquisition/run_file.h"
#include "app/main_window.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "form/chart.h"
#include "form/layout.h"
#include "power/curve_export.h"
#include "power/curve_statistics.h"
#include "power/run_text_loader.h"
#include "vehicle/vehicle_keys.h"

namespace kelvra::app {

using form::Caption;
using form::Group;
using form::Hidden;

namespace {

constexpr const char* kExportFilter =
    "Fichier texte (*.txt)|*.txt|Fichier CSV (*.csv)|*.csv|Fichier RPM (*.rpm)|*.rpm|"
    "Tous les fichiers (*.*)|*.*";
constexpr const char* kNoVehicleMessage = "Aucun véhicule sélectionné";
constexpr const char* kNoStatisticsMessage =
    "Statistiques impossibles à calculer (courbe nulle ou cylindrée nulle) : elles restent vides.";

double FieldValue(const form::Edit& field) {
  return ParseReal(field.Text());
}

}  // namespace

// The chart draws on three images: the curves, the axes laid over them, and the legend. workspace_
// refers to the window's power member, so the curves are kept in the window, not in this tab.
PowerTab::PowerTab(MainWindow& w)
    : control(Group(w, "GroupBox14", &w.powerPage, "Contrôle")),
      addCurve(w.Add<form::Button>("btGraphC", &control, "Ajouter une courbe")),
      clear(w.Add<form::Button>("Button11", &control, "Effacer")),
      exportData(w.Add<form::Button>("Button4", &control, "Exporter données")),
      assign(w.Add<form::Button>("Button21", &control, "Affecter au veh.")),
      power(w.Add<form::CheckBox>("cbPower", &control, "Puissance", true)),
      torque(w.Add<form::CheckBox>("cbCouple", &control, "Couple", true)),
      grid(w.Add<form::CheckBox>("cbGrille", &control, "Afficher quadrillage", true)),
      standard(w.Add<form::ComboBox>("cbNorme", &control)),
      applyToAll(
          w.Add<form::Button>("btNormeToutes", &w.powerPage, "Appliquer à toutes les courbes")),
      rawData(w.Add<form::CheckBox>("cbRawDat", &control, "Voir données brutes")),
      directPull(w.Add<form::Button>("btEssaiDirect", &w.powerPage, "Essai direct")),
      history(w.Add<form::Button>("btHistorique", &w.powerPage, "Historique des essais")),
      loadRun(Hidden<form::Button>(w, "Button3", &control, "load+der")),
      rotating(Hidden<form::CheckBox>(w, "cb2", &control, "tstin", true)),
      importLog(w.Add<form::Button>("btImportJournal", &w.powerPage, "Importer un journal…")),
      chartFrame(w.Add<form::Bevel>("Bevel1", &w.powerPage)),
      curves(w.Add<form::Image>("Image1", &w.powerPage, 538, 240)),
      axes(w.Add<form::Image>("img2", &w.powerPage, 599, 263)),
      legendFrame(w.Add<form::Bevel>("Bevel2", &w.powerPage)),
      legend(w.Add<form::Image>("imLeg", &w.powerPage, 199, 88)),
      statistics(Group(w, "GroupBox9", &w.powerPage, "Statistiques :")),
      maxPower(w.Add<form::Label>("lbPmax", &statistics)),
      maxTorque(w.Add<form::Label>("lbCmax", &statistics)),
      elasticity(w.Add<form::Label>("lbElasticite", &statistics)),
      ratioAtPower(w.Add<form::Label>("lbPCratio", &statistics)),
      meanPressure(w.Add<form::Label>("lbMeanPsi", &statistics)),
      specificPower(w.Add<form::Label>("lbPspe", &statistics)),
      specificTorque(w.Add<form::Label>("lbCspe", &statistics)),
      fillFactor(w.Add<form::Label>("lbCoeffRempl", &statistics)),
      meanPower(w.Add<form::Label>("lbPowEff", &statistics)),
      correction(w.Add<form::Label>("lbNorme", &statistics)),
      readout(w.Add<form::Label>("lbStats", &w.powerPage, kReadoutCaption)),
      smoothingValue(w.Add<form::Label>("lbLisseVal", &w.powerPage)),
      powerAxisUnit(w.Add<form::Label>("Label133", &w.powerPage, "P(CV)")),
      torqueAxisUnit(w.Add<form::Label>("Label134", &w.powerPage, "C(Nm)")),
      runText(Hidden<form::Memo>(w, "Memo1", &w.powerPage)),
      trace(Hidden<form::Memo>(w, "Memo2", &w.powerPage)),
      rpmList(Hidden<form::Memo>(w, "Memo3", &w.powerPage)),
      torqueList(Hidden<form::Memo>(w, "Memo4", &w.powerPage)),
      powerUnit(w.Add<form::ComboBox>("cbUnitP", &w.powerPage)),
      torqueUnit(w.Add<form::ComboBox>("cbUnitC", &w.powerPage)),
      chart(curves, axes, legend),
      sheet(w, *this),
      window_(w),
      workspace_(w.power) {
  // Layout runs before the handlers are attached, and ShowSmoothing runs once at the end, so the
  // number beside the slider is right from the start.
  Layout();
  addCurve.onClick = [this](form::Control&) { AddRunFileCurve(); };
  clear.onClick = [this](form::Control&) { ClearCurves(); };
  exportData.onClick = [this](form::Control&) { ExportCurveData(); };
  assign.onClick = [this](form::Control&) { LinkCurveToVehicle(); };
  loadRun.onClick = [this](form::Control&) { LoadRunSamples(); };
  // The items follow kCorrectionStandards in order, so ChosenStandard can index that array by the
  // combo's item index.
  std::vector<std::string> standards;
  for (power::CorrectionStandard each : power::kCorrectionStandards)
    standards.emplace_back(power::StandardLabel(each));
  standard.SetItems(std::move(standards));
  standard.SetItemIndex(0);
  applyToAll.onClick = [this](form::Control&) { ApplyCorrectionToAllCurves(); };
  // Item order is what ChosenUnits relies on: 0 cv, 1 kW, 2 hp; torque 1 lb·ft, and anything else
  // N·m.
  powerUnit.SetItems({"cv", "kW", "hp"});
  torqueUnit.SetItems({"N·m", "lb·ft"});
  for (form::ComboBox* unit : {&powerUnit, &torqueUnit}) {
    unit->SetItemIndex(0);
    unit->onChange = [this](form::Control&) { ShowInUnits(); };
  }
  // Both images carry the handler because the axes image lies over the curves and is wider, so the
  // mouse can be over either one.
  for (form::Image* image : {&curves, &axes}) {
    image->onMouseMove = [this](form::Control&, const form::MouseEvent& event) {
      ShowReadoutAt(event);
    };
  }
  legend.onMouseDown = [this](form::Control&, const form::MouseEvent& event) {
    ChooseReadoutCurve(event);
  };
  // The raw points show or go at once, over the curves already drawn.
  rawData.onClick = [this](form::Control&) { Redraw(); };
  // The list that a refused link shows is hidden again by a double click.
  torqueList.onDoubleClick = [this](form::Control&) { torqueList.SetVisible(false); };
  w.smoothing.onChange = [this](form::Control&) { ShowSmoothing(); };
  ShowSmoothing();
  // SelectVehicle calls this when "show curves" is checked.
  w.showStoredCurve = [this] { ShowVehicleCurve(); };
}

void PowerTab::Layout() {
  MainWindow& w = window_;
  // The power tab's children take page coordinates. Those of the control and statistics groups
  // take coordinates inside their group.
  chartFrame.SetBounds(0, 24, 601, 265);
  curves.SetBounds(32, 25, 538, 240);
  // Drawn over the curves: its white shows what lies beneath.
  axes.SetBounds(1, 25, 599, 263);
  axes.SetTransparent(true);
  powerAxisUnit.SetBounds(3, 257, 0, 0);
  // Black: every curve has its own colour, power solid and torque dashed (the legend's key).
  powerAxisUnit.SetFont({form::kBlack, 8, false});
  torqueAxisUnit.SetBounds(571, 257, 0, 0);
  torqueAxisUnit.SetFont({form::kBlack, 8, false});
  Caption(w, "Label135", &w.powerPage, "tr/mn", 571, 273);
  legendFrame.SetBounds(608, 24, 209, 105);
  Caption(w, "Label62", &w.powerPage, "Légende :", 612, 26);
  legend.SetBounds(609, 40, 199, 88);

  // Below the chart: the run file, the smoothing and the gear on the left, then "Contrôle".
  Caption(w, "Label46", &w.powerPage, "Données : ", 4, 296);
  w.runFilePath.SetBounds(4, 312, 226, 21);
  w.runFileBrowse.SetBounds(234, 310, 70, 25);
  // The slider shows no number of its own: its position stands at its right.
  w.smoothingCaption.SetBounds(4, 348, 0, 0);
  w.smoothing.SetBounds(104, 342, 120, 30);
  smoothingValue.SetBounds(230, 348, 0, 0);
  w.gearCaption.SetBounds(4, 384, 0, 0);
  w.gearChoice.SetBounds(110, 380, 50, 22);
  // Beside the gear it records in.
  directPull.SetBounds(170, 378, 130, 25);
  // The pulls kept and other loggers' logs, in the strip above the chart's left end.
  history.SetBounds(4, 0, 150, 23);
  importLog.SetBounds(158, 0, 150, 23);

  control.SetBounds(310, 292, 291, 118);
  addCurve.SetBounds(8, 16, 130, 25);
  clear.SetBounds(142, 16, 70, 25);
  exportData.SetBounds(8, 46, 130, 25);
  assign.SetBounds(142, 46, 110, 25);
  power.SetBounds(8, 76, 80, 17);
  torque.SetBounds(90, 76, 64, 17);
  grid.SetBounds(154, 76, 136, 17);
  rawData.SetBounds(8, 96, 140, 17);
  // The correction standard of the next curve where "Corrigé SAE" was; the button that gives it
  // to every curve above the chart's right end.
  standard.SetBounds(150, 94, 136, 22);
  // applyToAll belongs to the page, not the control group, so these bounds place it above the
  // chart.
  applyToAll.SetBounds(411, 0, 190, 23);
  loadRun.SetBounds(216, 16, 70, 25);

  statistics.SetBounds(608, 132, 242, 232);
  const std::array<std::pair<const char*, const char*>, 9> titles{{
      {"Label39", "Puissance max/régime :"},
      {"Label40", "Couple max/régime :"},
      {"Label41", "Elasticité :"},
      {"label49", "%Cmax à Pmax :"},
      {"Label42", "PME :"},
      {"Label43", "Puissance spécifique :"},
      {"Label44", "Couple spécifique :"},
      {"Label136", " Coeff. de remplissage :"},
      {"Label137", "Pmoy efficace :"},
  }};
  const std::array<form::Label*, 9> values{&maxPower,       &maxTorque,    &elasticity,
                                           &ratioAtPower,   &meanPressure, &specificPower,
                                           &specificTorque, &fillFactor,   &meanPower};
  // The two long texts sit below their titles, the others beside them; the correction last.
  int y = 16;
  // y runs from 16. Rows 0 and 1 put their value below the title and add 34, the others add 18.
  // That gives 16, 50, 84, then seven rows up to 210, where "Norme :" lands inside the 232-high
  // group.
  for (std::size_t row = 0; row < titles.size(); ++row) {
    Caption(w, titles[row].first, &statistics, titles[row].second, 6, y);
    if (row < 2) {
      values[row]->SetBounds(20, y + 16, 210, 17);
      y += 34;
    } else {
      values[row]->SetBounds(140, y, 98, 17);
      y += 18;
    }
  }
  Caption(w, "Label138", &statistics, "Norme :", 6, y);
  correction.SetBounds(72, y, 166, 17);
  readout.SetBounds(612, 370, 234, 17);
  // The units of every figure shown, under the readout.
  Caption(w, "lbUnites", &w.powerPage, "Unités :", 612, 394);
  powerUnit.SetBounds(660, 390, 56, 22);
  torqueUnit.SetBounds(720, 390, 60, 22);
  // Same origin as the statistics group, so when shown the coefficient list covers it.
  torqueList.SetBounds(608, 132, 238, 270);
}

power::PowerInputs PowerTab::Inputs() const {
  MainWindow& w = window_;
  power::PowerInputs inputs;
  // Clamped to 0..kGearCount-1, so no selection (-1) reads the first gear's speed field and gives
  // gear 1. An index past the last gear reads the last field.
  const int g = std::clamp(w.gearChoice.ItemIndex(), 0, static_cast<int>(vehicle::kGearCount) - 1);
  inputs.speedPer1000 =
      static_cast<float>(FieldValue(*w.GearSpeedFields()[static_cast<std::size_t>(g)]));
  inputs.gear = g + 1;
  inputs.smoothing = window_.smoothing.Position();
  inputs.correction = ChosenStandard();
  inputs.weather = {FieldValue(w.vehicles.Field(vehicle::kTemperatureField)),
                    FieldValue(w.vehicles.Field(vehicle::kPressureField)),
                    FieldValue(w.vehicles.Field(vehicle::kVapourField))};
  inputs.load.constants = window_.vehicleEditor.Editor().Constants();
  inputs.load.tyreCircumference = static_cast<float>(FieldValue(w.vehicleEditor.circumference));
  inputs.load.wheelMass =
      static_cast<float>(FieldValue(w.vehicles.Field(vehicle::kWheelMassField)));
  inputs.load.rotatingInertia =
      static_cast<float>(FieldValue(w.vehicles.Field(vehicle::kRotatingInertiaField)));
  // The rotating terms are set only when the setting is checked; otherwise PowerInputs keeps its
  // default.
  if (w.settings.firstFormInertia.Checked())
    inputs.load.rotating = power::RotatingTerms::kFirstForm;
  return inputs;
}

power::CorrectionStandard PowerTab::ChosenStandard() const {
  const int index = standard.ItemIndex();
  // Any index out of range, including -1 for no selection, gives no correction.
  if (index < 0 || index >= static_cast<int>(power::kCorrectionStandards.size()))
    return power::CorrectionStandard::kNone;
  return power::kCorrectionStandards[static_cast<std::size_t>(index)];
}

power::Units PowerTab::ChosenUnits() const {
  power::Units chosen;
  chosen.power = std::array{
      power::PowerUnit::kCv, power::PowerUnit::kKw,
      power::PowerUnit::kHp}[static_cast<std::size_t>(std::clamp(powerUnit.ItemIndex(), 0, 2))];
  chosen.torque = torqueUnit.ItemIndex() == 1 ? power::TorqueUnit::kLbFt : power::TorqueUnit::kNm;
  return chosen;
}

std::string PowerTab::LegendOf(const std::string& text, int k) const {
  // k is clamped into the correction columns, so k = -1 (no curve yet) reads column 0.
  return text +
         power::CorrectionLegendSuffix(workspace_.curves.corrections[static_cast<std::size_t>(
             std::clamp(k, 0, power::CurveSet::kColumns - 1))]);
}

void PowerTab::AddRunFileCurve() {
  Compute(power::CurveRequest::FromRunFile(window_.runFilePath.Text()));
}

power::ChartOptions PowerTab::Options() const {
  return {power.Checked(), torque.Checked(), grid.Checked()};
}

void PowerTab::ShowPulledCurve(const std::string& runPath) {
  // An empty path adds nothing and only refreshes: a redraw with curves held, otherwise a blank
  // chart.
  if (!runPath.empty()) {
    window_.runFilePath.SetText(runPath);
    AddRunFileCurve();
  }
  // The live points go; the axes follow the curves held.
  if (workspace_.curves.curveCount > 0)
    Redraw();
  else
    chart.Blank();
}

void PowerTab::AddStoredCurve(const vehicle::StoredCurve& curve) {
  Compute(power::CurveRequest::FromVehicle(curve));
}

void PowerTab::ShowVehicleCurve() {
  const std::string name = window_.vehicles.nameField.Text();
  // Looked up by the editor's name text. A vehicle with no stored curve ends silently in Compute,
  // through kNoStoredCurve.
  Compute(power::CurveRequest::FromVehicle(window_.store.ReadStoredCurve(name)));
}

// Inputs are read at call time, so the gear, smoothing and fields at the moment of the click
// decide the curve. A division by zero or a refusal shows a message and leaves the chart
// untouched, and kNoStoredCurve stays silent.
void PowerTab::Compute(const power::CurveRequest& request) {
  const power::PowerInputs inputs = Inputs();
  power::AddOutcome outcome;
  try {
    outcome = power::AddCurve(workspace_, request, inputs);
  } catch (const DivisionByZeroError& error) {
    // A weather the chosen standard cannot work at (a dry pressure of 0).
    window_.services().dialogs.ShowMessage(error.what());
    return;
  }
  if (outcome.status == power::AddOutcome::Status::kNoStoredCurve)
    return;
  if (outcome.status == power::AddOutcome::Status::kRefused) {
    window_.services().dialogs.ShowMessage(outcome.message);
    return;
  }
  ShowLists();
  // The samples are the newest curve's only when it came from a run.
  rawOfNewest_ = !request.fromVehicle;
  const power::CurveSet& set = workspace_.curves;
  const power::ChartOptions options{power.Checked(), torque.Checked(), grid.Checked()};
  chart.SetUnits(ChosenUnits());
  // When the scale grew, the chart is blanked before drawing and the axes are redrawn after.
  // Otherwise the new curve is drawn over the ones already on the chart.
  if (outcome.scaleGrew)
    chart.Blank();
  if (rawData.Checked() && rawOfNewest_)
    chart.DrawRawPoints(set, workspace_.samples, options);
  std::string legend =
      power::CurveLegendText(window_.status.PanelText(0), request.fromVehicle, request.runFilePath);
  // The first-form mark goes only on curves from runs, because stored curves were computed
  // earlier.
  if (!request.fromVehicle && inputs.load.rotating == power::RotatingTerms::kFirstForm)
    legend = power::FirstFormLegend(std::move(legend));
  chart.DrawCurves(set, options, LegendOf(legend, set.curveCount - 1));
  if (outcome.scaleGrew)
    chart.DrawAxes(set, grid.Checked());
  // Enabled only after a successful add; SelectVehicle disables it again for a new vehicle.
  assign.SetEnabled(true);
  FillStatistics();
  if (!outcome.notice.empty())
    window_.services().dialogs.ShowMessage(outcome.notice);
}

void PowerTab::ShowLists() {
  runText.SetLines(workspace_.runText);
  trace.SetLines(workspace_.trace);
  std::vector<std::string> rpms;
  std::vector<std::string> torques;
  if (!workspace_.trace.empty()) {
    // The first and last samples are left out: with 5 samples, j runs from 1 to 3. Written as j +
    // 1 < size, the test also stays false for 0 or 1 sample. With no trace, both lists are
    // emptied.
    for (std::size_t j = 1; j + 1 < workspace_.samples.size(); ++j) {
      rpms.push_back(FormatGeneral(workspace_.samples[j].rpm));
      torques.push_back(FormatGeneral(workspace_.samples[j].torque10));
    }
  }
  rpmList.SetLines(std::move(rpms));
  torqueList.SetLines(std::move(torques));
}

void PowerTab::FillStatistics() {
  // Texts that cannot be computed are blanked, never left from an earlier curve.
  BlankStatistics();
  const double displacement = FieldValue(window_.vehicles.Field(vehicle::kSweptVolumeField));
  power::StatisticsTexts texts;
  try {
    texts = power::CurveStatisticsTexts(workspace_.curves, displacement, ChosenUnits());
  } catch (const DivisionByZeroError&) {
    window_.services().dialogs.ShowMessage(kNoStatisticsMessage);
    return;
  }
  maxPower.SetCaption(texts.maxPower);
  maxTorque.SetCaption(texts.maxTorque);
  elasticity.SetCaption(texts.elasticity);
  ratioAtPower.SetCaption(texts.torqueAtPowerRatio);
  meanPressure.SetCaption(texts.meanPressure);
  specificPower.SetCaption(texts.specificPower);
  specificTorque.SetCaption(texts.specificTorque);
  fillFactor.SetCaption(texts.fillFactor);
  meanPower.SetCaption(texts.meanEffectivePower);
  const power::CurveSet& set = workspace_.curves;
  // The correction shown is the newest curve's; with no curves the index is clamped to 0.
  correction.SetCaption(power::CorrectionDescription(
      set.corrections[static_cast<std::size_t>(std::max(set.curveCount - 1, 0))]));
}

void PowerTab::ShowSmoothing() {
  smoothingValue.SetCaption(FormatInteger(window_.smoothing.Position()));
}

void PowerTab::BlankStatistics() {
  for (form::Label* label : {&maxPower, &maxTorque, &elasticity, &ratioAtPower, &meanPressure,
                             &specificPower, &specificTorque, &fillFactor, &meanPower, &correction})
    label->SetCaption("");
}

void PowerTab::ClearCurves() {
  power::ClearChart(workspace_.curves, chart, true);
  BlankStatistics();
  // The readout of a curve that is gone would read as a current one.
  readout.SetCaption(kReadoutCaption);
}

void PowerTab::Redraw() {
  const power::CurveSet& set = workspace_.curves;
  // With no curve the chart is left as it is; ClearCurves and Compute see to blanking.
  if (set.curveCount < 1)
    return;
  const power::ChartOptions options{power.Checked(), torque.Checked(), grid.Checked()};
  chart.SetUnits(ChosenUnits());
  // A full repaint: blank, raw points only when the newest curve came from a run, curves under the
  // legend text the chart already holds, then the axes.
  chart.Blank();
  if (rawData.Checked() && rawOfNewest_)
    chart.DrawRawPoints(set, workspace_.samples, options);
  chart.DrawCurves(set, options, chart.LegendTextOf(set.curveCount - 1));
  chart.DrawAxes(set, grid.Checked());
}

void PowerTab::ExportCurveData() {
  if (workspace_.curves.curveCount < 1) {
    window_.services().dialogs.ShowMessage(power::kNoCurveMessage);
    return;
  }
  // Shares the recorder's save dialog, so the filter, extension and folder are set again on each
  // export.
  form::FileDialog& dialog = window_.acquisition.recorder.saveDialog;
  dialog.SetFilter(kExportFilter);
  dialog.SetDefaultExt("txt");
  dialog.SetInitialDir(ProgramFolder());
  dialog.SetFileName(power::LegendText(window_.status.PanelText(0)) + ".csv");
  if (!dialog.Execute())
    return;
  const power::Units shown = ChosenUnits();
  const std::vector<std::string> rows = power::ExportRows(workspace_, shown);
  // The exported rows replace the workspace trace and its memo, so the hidden trace shows what was
  // written. Figures are in the units chosen on screen.
  workspace_.trace = rows;
  trace.SetLines(rows);
  acquisition::WriteRunFile(dialog.FileName(), rows);
  const power::CurveSet& set = workspace_.curves;
  window_.services().dialogs.ShowMessage(
      power::CurveExportedMessage(rows.size(), dialog.FileName(), shown,
                                  set.corrections[static_cast<std::size_t>(set.curveCount - 1)]));
}

void PowerTab::LinkCurveToVehicle() {
  const std::optional<vehicle::StoredCurve> curve = power::NewestStoredCurve(workspace_.curves);
  form::Dialogs& dialogs = window_.services().dialogs;
  if (!curve) {
    dialogs.ShowMessage(power::kNoCurveMessage);
    return;
  }
  // Answering no stores nothing and shows the curves' coefficients in the list over the statistics
  // instead.
  if (!dialogs.Confirm(power::kLinkQuestion, power::kLinkCaption)) {
    torqueList.SetVisible(true);
    torqueList.SetLines(power::CoefficientLines(workspace_.curves));
    return;
  }
  const std::string name = window_.vehicles.nameField.Text();
  // Only an empty name is refused here; the curve is then written under the editor's name and that
  // store path is reported.
  if (name.empty()) {
    dialogs.ShowMessage(kNoVehicleMessage);
    return;
  }
  window_.store.WriteStoredCurve(name, *curve);
  dialogs.ShowMessage(power::CurveLinkedMessage(name, window_.store.Path()));
}

void PowerTab::LoadRunSamples() {
  // An unreadable file gives no value and leaves the workspace's text and samples as they were.
  if (auto file = power::ReadRunFileText(window_.runFilePath.Text())) {
    workspace_.runText = std::move(file->lines);
    power::LoadRunText(workspace_.runText, workspace_.samples, power::RateMethod::kSmooth,
                       file->lineNumbers);
  }
}

void PowerTab::ShowReadoutAt(const form::MouseEvent& event) {
  // The readout changes only when the chart gives a text for that x; otherwise it keeps its last
  // value.
  if (auto text = chart.ReadoutText(workspace_.curves, event.x))
    readout.SetCaption(*text);
}

void PowerTab::ChooseReadoutCurve(const form::MouseEvent& event) {
  // A row without a curve changes nothing: the readout keeps following a curve that exists.
  const int row = chart.LegendRow(event.y);
  if (row >= workspace_.curves.curveCount || row >= power::CurveSet::kMaxCurves)
    return;
  // The chosen row becomes the readout curve, the legend is redrawn to show it, and the old figure
  // is cleared.
  workspace_.curves.readoutCurve = row;
  chart.DrawLegend(workspace_.curves);
  readout.SetCaption(kReadoutCaption);
}

void PowerTab::ApplyCorrectionToAllCurves() {
  power::CurveSet& set = workspace_.curves;
  if (set.curveCount < 1) {
    window_.services().dialogs.ShowMessage(power::kNoCurveMessage);
    return;
  }
  const power::PowerInputs inputs = Inputs();
  power::CurveCorrection correction;
  try {
    // One correction, computed from the current standard and weather, is given to every curve; an
    // impossible weather stops before any legend is changed.
    correction = power::CurveCorrection::Of(inputs.correction, inputs.weather);
  } catch (const DivisionByZeroError& error) {
    window_.services().dialogs.ShowMessage(error.what());
    return;
  }
  // Each row's text without its former correction, then with the new one.
  for (int k = 0; k < std::min(set.curveCount, power::CurveSet::kMaxCurves); ++k) {
    std::string text = chart.LegendTextOf(k);
    const std::string former =
        power::CorrectionLegendSuffix(set.corrections[static_cast<std::size_t>(k)]);
    // Only the first occurrence of the former suffix is removed. An empty suffix (no former
    // correction) removes nothing, and the new suffix is appended.
    const std::size_t at = former.empty() ? std::string::npos : text.find(former);
    if (at != std::string::npos)
      text.erase(at, former.size());
    chart.SetLegendText(k, text + power::CorrectionLegendSuffix(correction));
  }
  power::ApplyCorrectionToAll(set, correction);
  Redraw();
  FillStatistics();
  readout.SetCaption(kReadoutCaption);
}

void PowerTab::ShowInUnits() {
  const power::Units shown = ChosenUnits();
  // The axis captions follow the units even with no curve, so the next curve is drawn under the
  // right labels.
  powerAxisUnit.SetCaption(power::PowerAxisCaption(shown.power));
  torqueAxisUnit.SetCaption(power::TorqueAxisCaption(shown.torque));
  chart.SetUnits(shown);
  // A readout in the former units would read as a figure of the new ones.
  readout.SetCaption(kReadoutCaption);
  if (workspace_.curves.curveCount < 1)
    return;
  Redraw();
  FillStatistics();
}

}  // namespace kelvra::app
