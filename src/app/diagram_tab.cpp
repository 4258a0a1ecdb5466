/*
 * Runs the acceleration-diagram tab. The constructor creates and places every control, adds the
 * chart's series and wires each button to a method here. Engine rows sit in two memos paired by
 * line index, filled by hand, from a run file or from the power workspace's curves.
 * ComputeAccelerationDiagram gathers those rows, the option controls and the Sources callbacks
 * into DiagramInputs, runs diagram_.Compute and copies its points and texts into the series and
 * result memos. The in-gear estimate recomputes in m/s² and then reads diagram_'s table.
 * MemoriseEnvelope copies the Max series into the hidden last series, and the two envelope getters
 * hand both envelopes to the drag race.
 */
#include "app/diagram_tab.h"

#include "acceleration/data_source.h"
#include "acceleration/in_gear_estimate.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "form/layout.h"
#include "power/run_text_loader.h"
#include "screens/vehicle_tab.h"

namespace kelvra::app {

namespace {

using acceleration::kGears;

// Used only by kGearLooks, for the second and fourth gears.
constexpr form::Color kLightRed = 0xFF8080;
constexpr form::Color kLightBlue = 0x8080FF;

// Legend title and line colour of one gear's series.
struct GearLook {
  const char* title;
  form::Color color;
};
// Indexed by gear, first gear at 0; the constructor adds one series per entry in this order, so
// series g is gear g, as GearSeries(g) assumes.
constexpr GearLook kGearLooks[kGears] = {
    {"1ère", form::kRed}, {"2nde", kLightRed},  {"3è", form::kBlue},
    {"4è", kLightBlue},   {"5è", form::kGreen}, {"6è", form::kLime},
};

}  // namespace

using form::Caption;
using form::Group;

// Members are initialised in their declaration order, so each Group panel comes before the
// controls that name it as parent; a panel declared after its children would be handed to them
// unbuilt. The window creates the controls and these members only keep references to them.
DiagramTab::DiagramTab(form::Window& window, form::TabPage& tab, Sources sources)
    : page(tab),
      dataGroup(Group(window, "gbAccDonnees", &page, "Données")),
      engineSpeeds(window.Add<form::Memo>("meReg", &dataGroup)),
      engineValues(window.Add<form::Memo>("mePow", &dataGroup)),
      newSpeed(window.Add<form::Edit>("edDReg", &dataGroup)),
      newValue(window.Add<form::Edit>("edDPow", &dataGroup)),
      addRow(window.Add<form::Button>("Button24", &dataGroup, "Ajouter valeur")),
      removeRow(window.Add<form::Button>("Button26", &dataGroup, "Supprimer valeur")),
      clearRows(window.Add<form::Button>("Button27", &dataGroup, "Tout effacer")),
      fromFile(window.Add<form::Button>("Button25", &dataGroup, "Source fichier")),
      fromCurve(window.Add<form::Button>("Button29", &dataGroup, "Source mémoire")),
      powerCv(window.Add<form::RadioButton>("rbDCV", &page, "Puissance(cv)", true, "valeur")),
      powerKw(window.Add<form::RadioButton>("rbDKW", &page, "(kW)", false, "valeur")),
      torque(window.Add<form::RadioButton>("rbDNM", &page, "Couple (Nm)", false, "valeur")),
      chart(window.Add<form::Chart>("Chart1", &page)),
      compute(window.Add<form::Button>("Button28", &page, "Calculer")),
      scaleButton(window.Add<form::Button>("Button35", &page, "Echelle")),
      unitMs2(window.Add<form::RadioButton>("rbDms", &page, "m/s²", true, "unite")),
      unitKmhs(window.Add<form::RadioButton>("RadioButton2", &page, "km/h/s", false, "unite")),
      opti(window.Add<form::CheckBox>("CheckBox3", &page, "Opti", true)),
      optiLowSpeed(window.Add<form::Edit>("Edit9", &page, "30")),
      maxEnvelope(window.Add<form::CheckBox>("cbMax", &page, "Max", false)),
      maxResults(window.Add<form::Memo>("meDRes", &page)),
      shiftResults(window.Add<form::Memo>("meDpas", &page)),
      advanced(Group(window, "gbAccOptions", &page, "Options avancées de simulation")),
      tyreFriction(window.Add<form::CheckBox>("cbDpneu", &advanced,
                                              "Modéliser les frottements pneumatiques", true)),
      scalePanel(Group(window, "GroupBox27", &page, "Echelle")),
      autoScale(window.Add<form::CheckBox>("cbAE", &scalePanel, "Auto", true)),
      minSpeed(window.Add<form::Edit>("Edit10", &scalePanel, "0")),
      maxSpeed(window.Add<form::Edit>("Edit11", &scalePanel, "200")),
      minAccel(window.Add<form::Edit>("Edit12", &scalePanel, "-1")),
      maxAccel(window.Add<form::Edit>("Edit13", &scalePanel, LocalizeDecimal("7,5"))),
      scaleOk(window.Add<form::Button>("Button36", &scalePanel, "OK")),
      estimateGroup(Group(window, "gbAccReprises", &page, "Reprises / Accélération")),
      startSpeed(window.Add<form::Edit>("Edit5", &estimateGroup, "80")),
      endSpeed(window.Add<form::Edit>("Edit7", &estimateGroup, "120")),
      gear(window.Add<form::Edit>("Edit8", &estimateGroup, "3")),
      estimate(window.Add<form::Button>("Button34", &estimateGroup, "Calculer")),
      estimateResult(window.Add<form::Label>("lbResRepr", &estimateGroup, "0s")),
      animation(window.Add<form::Button>("Button37", &estimateGroup, "Animation")),
      memorise(window.Add<form::Button>("Button38", &estimateGroup, "Mémoriser accel. max")),
      animationHint(
          window.Add<form::Label>("lbAccAnimHint", &estimateGroup, "Cocher Max puis Calculer")),
      window_(window),
      sources_(std::move(sources)) {
  // Where each control stands, part by part.
  form::Place({
      // The data lists and their sources, on the left.
      {dataGroup, {2, 2, 200, 296}},
      {engineSpeeds, {8, 32, 90, 130}},
      {engineValues, {104, 32, 90, 130}},
      {newSpeed, {8, 166, 90, 21}},
      {newValue, {104, 166, 90, 21}},
      {addRow, {8, 190, 186, 23}},
      {removeRow, {8, 216, 186, 23}},
      {clearRows, {8, 242, 90, 23}},
      {fromFile, {104, 242, 90, 23}},
      {fromCurve, {8, 268, 186, 23}},
      {powerCv, {6, 302, 104, 18}},
      {powerKw, {110, 302, 60, 18}},
      {torque, {6, 322, 100, 18}},
      {chart, {206, 2, 440, 300}},
      // The computation and its results, on the right.
      {compute, {652, 4, 90, 25}},
      {scaleButton, {748, 4, 90, 25}},
      {unitMs2, {652, 34, 60, 18}},
      {unitKmhs, {720, 34, 70, 18}},
      {opti, {652, 56, 50, 18}},
      {optiLowSpeed, {706, 54, 40, 21}},
      {maxEnvelope, {652, 78, 60, 18}},
      {maxResults, {652, 116, 190, 96}},
      {shiftResults, {652, 232, 190, 100}},
      {advanced, {652, 336, 190, 44}},
      {tyreFriction, {8, 18, 176, 18}},
      // The scale panel over the chart's lower right corner.
      {scalePanel, {430, 120, 212, 178}},
      {autoScale, {8, 18, 60, 18}},
      {minSpeed, {150, 40, 54, 21}},
      {maxSpeed, {150, 64, 54, 21}},
      {minAccel, {150, 88, 54, 21}},
      {maxAccel, {150, 112, 54, 21}},
      {scaleOk, {150, 144, 54, 25}},
      // The in-gear estimate and the drag race's buttons, under the chart.
      {estimateGroup, {206, 304, 440, 82}},
      {startSpeed, {8, 20, 40, 21}},
      {endSpeed, {64, 20, 40, 21}},
      {gear, {126, 20, 24, 21}},
      {estimate, {170, 18, 80, 25}},
      {estimateResult, {320, 23, 100, 16}},
      {animation, {8, 50, 100, 25}},
      {memorise, {116, 50, 160, 25}},
      {animationHint, {284, 55, 150, 16}},
  });
  // The captions beside them; a scale limit's on the line of its edit.
  Caption(window, "lbAccReg", &dataGroup, "Régime (tr/mn)", 8, 16);
  // Captions are placed by coordinates within their parent, like the bounds passed to form::Place
  // above.
  Caption(window, "lbAccPow", &dataGroup, "Valeur", 104, 16);
  Caption(window, "lbAccOptiKmh", &page, "km/h", 750, 58);
  Caption(window, "lbAccMax", &page, "Accélération max :", 652, 100);
  Caption(window, "lbAccShifts", &page, "Passage optimal des rapports :", 652, 216);
  // Pairs a scale caption with the edit whose line it follows.
  struct LimitCaption {
    const char* name;
    const char* text;
    const form::Edit& edit;
  };
  const LimitCaption limits[] = {{"lbAccVmin", "Vitesse mini (km/h)", minSpeed},
                                 {"lbAccVmax", "Vitesse maxi (km/h)", maxSpeed},
                                 {"lbAccAmin", "Acceleration mini (m/s)", minAccel},
                                 {"lbAccAmax", "Acceleration maxi (m/s)", maxAccel}};
  // Runs after form::Place, since it reads the placed bounds: minSpeed's top of 40 puts its
  // caption at 42, 2 pixels lower.
  for (const LimitCaption& limit : limits)
    Caption(window, limit.name, &scalePanel, limit.text, 8, limit.edit.GetBounds().top + 2);
  Caption(window, "lbAccA", &estimateGroup, "à", 52, 23);
  Caption(window, "lbAccEn", &estimateGroup, "en", 108, 23);
  Caption(window, "lbAccE", &estimateGroup, "è", 154, 23);
  Caption(window, "lbAccRes", &estimateGroup, "Résultat :", 260, 23);
  // These two memos only show computed text.
  maxResults.SetReadOnly(true);
  shiftResults.SetReadOnly(true);
  // Shown on demand: the advanced options never, the scale panel by "Echelle", the drag race's
  // buttons once "Max" has drawn an envelope.
  advanced.SetVisible(false);
  scalePanel.SetVisible(false);
  animation.SetEnabled(false);
  memorise.SetEnabled(false);

  // The chart: the gears, "Opti", "Max" and the memorised envelope, which is not drawn.
  chart.SetBottomAxis({true, 0, 0, 0, "Vitesse (km/h)", true});
  chart.SetLeftAxis({true, 0, 0, 0, "Accélération (m/s² ou km/h/s)", true});
  // Gear series come first, at indices 0 to kGears-1, which is what kOptiSeries, kMaxSeries and
  // kMemorisedSeries count on.
  for (const GearLook& look : kGearLooks)
    chart.AddSeries(look.title, look.color, form::SeriesStyle::FastLine).SetLineWidth(2);
  // Not the red of the first gear, which it follows at low speed.
  chart.AddSeries("Opti", form::kFuchsia, form::SeriesStyle::FastLine)
      .SetLineStyle(form::PenStyle::DashDotDot);
  // Holds the envelope only while "Max" is ticked; the gear series are hidden then.
  chart.AddSeries("Max", form::kBlack, form::SeriesStyle::FastLine).SetLineWidth(2);
  // The memorised series sits last, at kMemorisedSeries; only MemoriseEnvelope fills it and no
  // compute clears it.
  chart.AddSeries("", form::kYellow, form::SeriesStyle::Line).SetVisible(false);
  // Nothing to show before "Calculer": the series and their legend come with the first diagram.
  for (int i = 0; i < chart.SeriesCount(); ++i)
    chart.Series(i).SetVisible(false);

  addRow.onClick = [this](form::Control&) { AddDataRow(); };
  removeRow.onClick = [this](form::Control&) { RemoveLastDataRow(); };
  clearRows.onClick = [this](form::Control&) { ClearData(); };
  fromFile.onClick = [this](form::Control&) { LoadDataFromFile(); };
  fromCurve.onClick = [this](form::Control&) { LoadDataFromCurve(); };
  scaleButton.onClick = [this](form::Control&) { ToggleScalePanel(); };
  // OK toggles the panel too, so it closes the panel and applies the scale in one click.
  scaleOk.onClick = [this](form::Control&) { ToggleScalePanel(); };
  // Ticking or unticking "Auto" applies the scale at once, without waiting for OK.
  autoScale.onClick = [this](form::Control&) { ApplyScale(); };
  chart.onDoubleClick = [this](form::Control&) { ResetZoom(); };
  compute.onClick = [this](form::Control&) { ComputeAccelerationDiagram(); };
  // Ticking or unticking "Max" shows the gears or the envelope at once once a diagram is drawn.
  maxEnvelope.onClick = [this](form::Control&) {
    if (computed_)
      ComputeAccelerationDiagram();
  };
  // The estimate redraws the diagram itself before reading its table.
  estimate.onClick = [this](form::Control&) { EstimateInGearTime(); };
  memorise.onClick = [this](form::Control&) { MemoriseEnvelope(); };
}

// Texts go in unparsed; each click appends to both lists, so row i of speeds pairs with row i of
// values.
void DiagramTab::AddDataRow() {
  engineSpeeds.AddLine(newSpeed.Text());
  engineValues.AddLine(newValue.Text());
}

// Each memo loses its own last line, and an empty memo is skipped, so lists of unequal length stay
// unequal.
void DiagramTab::RemoveLastDataRow() {
  for (form::Memo* memo : {&engineSpeeds, &engineValues}) {
    if (memo->LineCount() > 0)
      memo->DeleteLine(memo->LineCount() - 1);
  }
}

void DiagramTab::ClearData() {
  engineValues.Clear();
  engineSpeeds.Clear();
}

// Fills the two lists from a CSV run file chosen in the shared open dialog.
void DiagramTab::LoadDataFromFile() {
  form::FileDialog& dialog = sources_.openDialog;
  // The dialog is shared with the vehicle import and the run files: set what this use needs.
  dialog.SetFilter(screens::VehicleTab::kOpenDialogFilter);
  dialog.SetDefaultExt("");
  dialog.SetFileName("*.csv");
  // Cleared before the dialog opens, so cancelling or failing leaves both lists empty.
  ClearData();
  if (!dialog.Execute())
    return;
  // An unreadable file throws FileError naming the file instead of showing a message.
  const auto lines = power::ReadRunFile(dialog.FileName());
  if (!lines)
    throw FileError("Impossible de lire le fichier " + dialog.FileName());
  // A file that reads but does not parse shows read.message and keeps the lists empty.
  const acceleration::FileRowsResult read = acceleration::RowsFromFileLines(*lines);
  if (!read.ok) {
    window_.services().dialogs.ShowMessage(read.message);
    return;
  }
  engineSpeeds.SetLines(read.rows.speeds);
  engineValues.SetLines(read.rows.values);
}

// Replaces both lists with rows built from the power workspace's current curves.
void DiagramTab::LoadDataFromCurve() {
  ClearData();
  // Hidden while filled, so that the view does not follow each of the hundreds of lines.
  engineSpeeds.SetVisible(false);
  engineValues.SetVisible(false);
  acceleration::DataRows rows = acceleration::RowsFromCurve(sources_.power.curves);
  engineSpeeds.SetLines(std::move(rows.speeds));
  engineValues.SetLines(std::move(rows.values));
  engineSpeeds.SetVisible(true);
  engineValues.SetVisible(true);
}

// Every toggle, opening or closing, reapplies the scale from the panel's current fields.
void DiagramTab::ToggleScalePanel() {
  scalePanel.SetVisible(!scalePanel.Visible());
  ApplyScale();
}

// With "Auto" ticked all three axes scale themselves; otherwise the left and bottom axes take the
// panel's limits.
void DiagramTab::ApplyScale() {
  const bool automatic = autoScale.Checked();
  form::ChartAxis left = chart.LeftAxis();
  form::ChartAxis bottom = chart.BottomAxis();
  form::ChartAxis right = chart.RightAxis();
  // The increment of 1 is a placeholder in manual mode: left and bottom get computed increments
  // below, while the right axis keeps 1.
  for (form::ChartAxis* axis : {&left, &bottom, &right}) {
    axis->automatic = automatic;
    axis->increment = automatic ? 0 : 1;
  }
  // The right axis takes the automatic flag in both modes but never takes limits.
  chart.SetRightAxis(right);
  if (automatic) {
    chart.SetLeftAxis(left);
    chart.SetBottomAxis(bottom);
    return;
  }
  // The edit must hold an integer; otherwise -1 is used.
  left.minimum = ParseIntegerOr(minAccel.Text(), -1);
  chart.SetLeftAxis(left);
  // A maximum that is not a number ends here: the minimum is set, the rest as it was.
  left.maximum = ParseReal(maxAccel.Text());
  // One tenth of the range: the defaults -1 and 7.5 give 0.85 per step.
  left.increment = (left.maximum - left.minimum) * 0.1;
  chart.SetLeftAxis(left);
  // The bottom axis is reached only when the acceleration maximum parsed, and falls back to 0 and
  // 200.
  bottom.minimum = ParseIntegerOr(minSpeed.Text(), 0);
  bottom.maximum = ParseIntegerOr(maxSpeed.Text(), 200);
  // One twentieth of the range: 0 to 200 km/h gives a step of 10.
  bottom.increment = (bottom.maximum - bottom.minimum) * 0.05;
  chart.SetBottomAxis(bottom);
}

void DiagramTab::ResetZoom() {
  chart.ResetZoom();
}

// Reads the six gear-speed edits of another tab; each pointer in Sources is dereferenced without a
// check, so all six must be set and must outlive this tab.
std::array<std::string, kGears> DiagramTab::GearSpeedTexts() const {
  std::array<std::string, kGears> texts;
  for (int g = 0; g < kGears; ++g)
    texts[g] = sources_.gearSpeeds[g]->Text();
  return texts;
}

// Builds DiagramInputs from the current controls and sources, runs the diagram and redraws every
// series and result memo.
void DiagramTab::ComputeAccelerationDiagram() {
  acceleration::DiagramInputs in;
  in.rows.speeds = engineSpeeds.Lines();
  in.rows.values = engineValues.Lines();
  // kW wins over torque, and cv is used whenever neither of the other two is checked.
  in.kind = powerKw.Checked()  ? acceleration::ValueKind::kPowerKw
            : torque.Checked() ? acceleration::ValueKind::kTorqueNm
                               : acceleration::ValueKind::kPowerCv;
  in.gearSpeedTexts = GearSpeedTexts();
  // The callbacks run on every compute, so the constants and rotating parts reflect the fields as
  // they are now.
  in.constants = sources_.constants();
  in.rotating = sources_.rotatingParts();
  in.tyreFriction = tyreFriction.Checked();
  in.kmhPerSecond = unitKmhs.Checked();
  in.opti = opti.Checked();
  in.optiLowSpeed = optiLowSpeed.Text();
  in.envelope = maxEnvelope.Checked();
  // diagram_ keeps this computation; EstimateInGearTime later reads its GearAccelTable.
  const acceleration::DiagramResult r = diagram_.Compute(in);

  // All six gear series are refilled, even past the vehicle's gear count; the visibility loop
  // below hides the extra ones.
  for (int g = 0; g < kGears; ++g) {
    form::ChartSeries& series = GearSeries(g);
    series.Clear();
    for (const form::ChartPoint& p : r.gears[g])
      series.Add(p.x, p.y);
  }
  OptiSeries().Clear();
  for (const form::ChartPoint& p : r.opti)
    OptiSeries().Add(p.x, p.y);
  OptiSeries().SetVisible(true);
  // Max is cleared on every compute and refilled only when "Max" is ticked, so unticking it leaves
  // an empty Max line.
  MaxSeries().Clear();
  MaxSeries().SetVisible(true);
  if (in.envelope) {
    // These two buttons are never disabled here: once one envelope has been drawn, they stay
    // enabled and the hint stays hidden.
    animation.SetEnabled(true);
    memorise.SetEnabled(true);
    for (const form::ChartPoint& p : r.envelope)
      MaxSeries().Add(p.x, p.y);
  }
  if (in.envelope)
    animationHint.SetVisible(false);
  // Records the unit of the points now in the Max series, for CurrentEnvelope and
  // MemoriseEnvelope.
  maxInKmhs_ = in.kmhPerSecond;
  // The legend names the vehicle's gears only.
  for (int g = 0; g < kGears; ++g)
    GearSeries(g).SetVisible(g < r.gearCount && !in.envelope);
  // From now on, clicking "Max" recomputes at once.
  computed_ = true;
  maxResults.SetLines(r.maxLines);
  shiftResults.SetLines(r.shiftLines);
  // Read by CurrentEnvelope and TopSpeed, and copied into topSpeed2_ by MemoriseEnvelope.
  topSpeed1_ = r.topSpeed;
}

// Times a run from startSpeed to endSpeed in the gear typed in the gear edit, and shows it in
// estimateResult.
void DiagramTab::EstimateInGearTime() {
  // With no rows entered, the power workspace's curves supply them, so the estimate needs no
  // manual data.
  if (engineSpeeds.LineCount() == 0)
    LoadDataFromCurve();
  acceleration::EstimateInputs in;
  in.startSpeed = startSpeed.Text();
  in.endSpeed = endSpeed.Text();
  in.gear = gear.Text();
  in.gearSpeedTexts = GearSpeedTexts();
  in.engineSpeeds = engineSpeeds.Lines();
  // The plan checks the texts; a non-empty message stops here, before anything is recomputed.
  const acceleration::EstimatePlan plan = acceleration::PlanInGearTime(in);
  if (!plan.message.empty()) {
    window_.services().dialogs.ShowMessage(plan.message);
    return;
  }
  // The diagram is recomputed with kmhPerSecond false, so the table InGearTime reads comes from an
  // m/s² computation; the chart stays in m/s² afterwards.
  unitMs2.SetChecked(true);
  ComputeAccelerationDiagram();
  estimateResult.SetCaption(
      acceleration::InGearTime(plan, engineSpeeds.Lines(), diagram_.GearAccelTable()));
}

// Snapshots the Max series as it is now, with its top speed and unit; later computes change only
// the current envelope.
void DiagramTab::MemoriseEnvelope() {
  MemorisedSeries().Clear();
  for (const form::ChartPoint& p : MaxSeries().Points())
    MemorisedSeries().Add(p.x, p.y);
  topSpeed2_ = topSpeed1_;
  memorisedInKmhs_ = maxInKmhs_;
}

// The points, top speed and unit of the Max series as last computed; the drag race reads it when a
// race starts.
acceleration::RaceEnvelope DiagramTab::CurrentEnvelope() const {
  return {MaxSeries().Points(), topSpeed1_, maxInKmhs_};
}

acceleration::RaceEnvelope DiagramTab::MemorisedEnvelope() const {
  return {MemorisedSeries().Points(), topSpeed2_, memorisedInKmhs_};
}

}  // namespace kelvra::app
