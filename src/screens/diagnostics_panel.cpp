/*
 * Builds the controls of the tab "Diagnostique": six captioned group panels, then the PID display,
 * the live modes and the performance test, each made by a local builder that returns the struct of
 * references the screen later binds to. The constructor's initialisers create the groups before
 * the builders that place children in them, and the body then sets the groups' bounds.
 * FillFromPidTable, called afterwards, gives the check list its items and the display labels their
 * captions.
 */
#include "screens/diagnostics_panel.h"

#include <string>

#include "form/layout.h"

namespace kelvra::screens {

using form::Caption;
using form::Group;
using form::Placed;

namespace {

// The PID labels go in the data group, while clbPid and btVisDiag go in the rows group. The log
// switch and the log file name sit on the page itself, below both groups.
DisplayControls MakeDisplay(form::Window& w, form::Container* page, form::Panel& rows,
                            form::Panel& data) {
  std::array<form::Label*, diagnostics::kPidCount> displays{};
  const auto& table = diagnostics::PidTable();
  for (int row = 0; row < diagnostics::kPidCount; ++row) {
    // Label i is PID row i: the first text is the row's display field, and FillFromPidTable later
    // replaces it with the row's label. Rows are 15 pixels apart from y 18, so row 3 sits at y 63.
    displays[row] = &w.Add<form::Label>(std::string(table[row].display), &data);
    displays[row]->SetBounds(10, 18 + row * 15, 0, 0);
  }
  return DisplayControls{
      Placed<form::CheckListBox>(w, "clbPid", &rows, {6, 18, 224, 204}),
      Placed<form::Button>(w, "btVisDiag", &rows, {6, 228, 224, 25}, "Activer visualisation"),
      displays,
      Placed<form::CheckBox>(w, "cbLogDiag", page, {4, 276, 236, 18},
                             "Enregistrer données acquises"),
      Placed<form::Edit>(w, "edSaveLogDiag", page, {4, 298, 236, 21}, "logdiag1.log")};
}

LiveModeControls MakeModes(form::Window& w, form::Panel& power, form::Panel& consumption,
                           form::Panel& chart, form::Edit* given) {
  Caption(w, "Label73", &power, "Couple (Nm) :", 90, 18);
  Caption(w, "Label74", &power, "Puissance (cv) :", 90, 38);
  Caption(w, "lbDiagLitresHTitre", &consumption, "Litres/h :", 90, 18);
  Caption(w, "lbDiagLitres100Titre", &consumption, "Litres/100km :", 90, 38);
  Caption(w, "Label120", &chart, "Pression atmo (mBar)", 8, 20);
  Caption(w, "lbDiagSurpressionTitre", &chart, "Surpression max", 8, 46);
  // When the caller passes an existing edGPatm it is reused instead of created, so the window
  // holds a single edit of that name.
  form::Edit& atmosphere = given != nullptr ? *given : w.Add<form::Edit>("edGPatm", &chart, "1070");
  // The text is set even for a reused edit, so the station's edit, created with "1013", shows 1070
  // once the panel is built.
  atmosphere.SetText("1070");
  atmosphere.SetBounds(140, 16, 60, 21);
  // This is aggregate initialisation, so the order must follow the field order of
  // LiveModeControls; the shared atmosphere edit fills the seventh field.
  return LiveModeControls{
      Placed<form::Button>(w, "Button15", &power, {8, 22, 75, 25}, "Activer"),
      Placed<form::Label>(w, "lbCouple", &power, {190, 18, 0, 0}, "0"),
      Placed<form::Label>(w, "lbPowa", &power, {190, 38, 0, 0}, "0"),
      Placed<form::Button>(w, "Button16", &consumption, {8, 22, 75, 25}, "Activer"),
      Placed<form::Label>(w, "lbCh", &consumption, {190, 18, 0, 0}, "0"),
      Placed<form::Label>(w, "lbC100", &consumption, {190, 38, 0, 0}, "—"),
      atmosphere,
      Placed<form::Edit>(w, "Edit6", &chart, {140, 42, 60, 21}, "1200"),
      Placed<form::CheckBox>(w, "cbBarAlert", &chart, {8, 70, 120, 18}, "Activer Alerte"),
      Placed<form::Button>(w, "Button33", &chart, {206, 14, 70, 25}, "Auto"),
      Placed<form::Button>(w, "Button31", &chart, {130, 68, 70, 25}, "Afficher"),
      Placed<form::Button>(w, "Button32", &chart, {206, 68, 70, 25}, "RAZ")};
}

// All five radio buttons share the group "perfs", so checking one unchecks the others; rb0100
// starts checked. Rows are kRow apart: rbLance is at y 30 + 4 × 18 = 102. The edits on a radio
// button's row lie within that button's width, over the blanks in its caption; for example, edDe
// at x 48 sits inside rbDea, which spans x 8 to 138.
PerformanceControls MakePerformance(form::Window& w, form::Panel& g) {
  constexpr int kRow = 18;
  const char* group = "perfs";
  Caption(w, "Label85", &g, "Tests d'acceleration et de reprise :", 8, 14);
  Caption(w, "Label87", &g, "Résultats :", 397, 14);
  Caption(w, "Label88", &g, "Temps :", 397, 32);
  Caption(w, "Label90", &g, "Vitesse de passage :", 397, 32 + kRow);
  Caption(w, "lbDiagAccTitre", &g, "Accélération :", 397, 32 + 2 * kRow);
  Caption(w, "lbDiagMaxAccTitre", &g, "Maximum :", 397, 32 + 3 * kRow);
  // This label sits just below cbBeep (200, 30), and its text continues that check box's caption.
  Caption(w, "Label86", &g, " début et à la fin de la mesure", 216, 48);
  return PerformanceControls{
      Placed<form::RadioButton>(w, "rb0100", &g, {8, 30, 80, 18}, "0-100", true, group),
      Placed<form::RadioButton>(w, "rbDea", &g, {8, 30 + kRow, 130, 18}, "De            à", false,
                                group),
      Placed<form::Edit>(w, "edDe", &g, {48, 30 + kRow, 32, 17}, "80"),
      Placed<form::Edit>(w, "edA", &g, {106, 30 + kRow, 36, 17}, "120"),
      Placed<form::RadioButton>(w, "rb400m", &g, {8, 30 + 2 * kRow, 90, 18}, "400m DA", false,
                                group),
      Placed<form::RadioButton>(w, "rb1000m", &g, {8, 30 + 3 * kRow, 90, 18}, "1000m DA", false,
                                group),
      Placed<form::RadioButton>(w, "rbLance", &g, {8, 30 + 4 * kRow, 180, 18},
                                "           m lancé à", false, group),
      Placed<form::Edit>(w, "edM", &g, {26, 30 + 4 * kRow, 38, 17}, "1000"),
      Placed<form::Edit>(w, "edMA", &g, {146, 30 + 4 * kRow, 36, 17}, "50"),
      Placed<form::CheckBox>(w, "cbBeep", &g, {200, 30, 184, 18}, "Emettre un signal sonore au",
                             true),
      Placed<form::Button>(w, "Button18", &g, {200, 74, 110, 25}, "Démarrer"),
      Placed<form::Label>(w, "lbPerfT", &g, {527, 32, 0, 0}, "0s"),
      Placed<form::Label>(w, "lbPerfV", &g, {527, 32 + kRow, 0, 0}, "0km/h"),
      Placed<form::Label>(w, "lbAcc", &g, {527, 32 + 2 * kRow, 0, 0}, "0m/s²"),
      Placed<form::Label>(w, "lbMaxAcc", &g, {527, 32 + 3 * kRow, 0, 0}, "0m/s²"),
      Placed<form::Button>(w, "Button17", &g, {397, 104, 110, 22}, "Remise à 0")};
}

}  // namespace

DiagnosticsPanel::DiagnosticsPanel(form::Window& window, form::Container* page,
                                   form::Edit* atmosphere)
    : rowsGroup(Group(window, "GroupBox11", page, "Paramètres à visualiser")),
      dataGroup(Group(window, "GroupBox15", page, "Données")),
      powerGroup(Group(window, "GroupBox18", page, "Puissance / Couple instantanné")),
      consumptionGroup(Group(window, "GroupBox19", page, "Consommation instantannée")),
      chartGroup(Group(window, "gbDiagGraphe", page,
                       "Graphe alternatif en fonction du temps : Régime surpression")),
      performanceGroup(Group(window, "gbDiagPerfs", page, "Performances")),
      display(MakeDisplay(window, page, rowsGroup, dataGroup)),
      modes(MakeModes(window, powerGroup, consumptionGroup, chartGroup, atmosphere)),
      performance(MakePerformance(window, performanceGroup)) {
  // The right-hand column is as wide as the live chart group's long caption.
  rowsGroup.SetBounds(4, 4, 236, 262);
  // The left column spans x 4 to 240 and the data group x 246 to 490, so the right-hand groups
  // start at 494 and end at 850.
  dataGroup.SetBounds(246, 4, 244, 262);
  powerGroup.SetBounds(494, 4, 356, 62);
  consumptionGroup.SetBounds(494, 70, 356, 62);
  chartGroup.SetBounds(494, 136, 356, 100);
  // The rows and data groups end at y 4 + 262 = 266, so this group starts just below them. It
  // starts at x 260 so it clears the log controls, which span x 4 to 240 at y 276 and 298.
  performanceGroup.SetBounds(260, 272, 590, 132);
}

// Items are appended in table order, so check list item i matches PID row i, which TickedRows and
// the display labels rely on. Each call appends again: a second call would leave 2 × kPidCount
// items while there is still one label per row.
void DiagnosticsPanel::FillFromPidTable() {
  const auto& table = diagnostics::PidTable();
  for (int row = 0; row < diagnostics::kPidCount; ++row) {
    display.pidList.AddItem(table[row].label);
    display.displays[row]->SetCaption(table[row].label);
  }
}

}  // namespace kelvra::screens
