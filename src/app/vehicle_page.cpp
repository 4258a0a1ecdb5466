/*
 * Lays out the vehicle editor tab: a page control of work tabs, their groups, the controls this
 * page creates itself, and the captions and planned bounds of edit fields and radio buttons it
 * does not create. Those plans go into places_ and are applied in Attach, once the vehicle tab has
 * made its controls. Attach then builds the editor, influence plot, coast-down screen and file
 * choosers on top of them. Fields that sit inside the blanks of their caption are also kept in
 * gapPlaces_, so FitGapFields can move them when the caption text changes, measuring text with a
 * font advance table.
 */
#include "app/vehicle_page.h"

#include <algorithm>

#include "common/number_text.h"
#include "common/truncation.h"
#include "form/layout.h"

namespace kelvra::app {

namespace {

// The captions the language switch knows by name; the others are named after their field.
constexpr std::pair<std::string_view, std::string_view> kCaptionNames[] = {
    {"edRcc", "Label4"},       {"edR1", "Label5"},        {"edR2", "Label6"},
    {"edR3", "Label7"},        {"edR4", "Label8"},        {"edR5", "Label9"},
    {"edR6", "Label10"},       {"edRv1", "Label14"},      {"edRv2", "Label15"},
    {"edRv3", "Label16"},      {"edRv4", "Label17"},      {"edRv5", "Label18"},
    {"edRv6", "Label19"},      {"edJante", "Label11"},    {"edLargeur", "Label23"},
    {"edCirc", "Label13"},     {"edSCXTitle", "Label24"}, {"edMasse", "Label29"},
    {"edTemp", "Label20"},     {"edAltitude", "Label21"}, {"edSMasse", "Label78"},
    {"edF", "Label26"},        {"edPT", "Label28"},       {"edInertieR", "label"},
    {"edInertieT", "Label30"}, {"edCyl", "Label32"},      {"edNbCyl", "Label33"},
    {"edHumidite", "Label22"}, {"edPVmax", "Label38"},    {"edRTsto", "Label68"},
    {"edRTrhoD", "Label69"},   {"edRTrempl", "Label71"},  {"edRTcyl", "Label72"},
    {"edRTrhoE", "Label70"},   {"rbRTCLV", "Label67"},
};

// Rows step by 26 px, and a Row's caption sits 4 px below the top of its 21 px field.
constexpr int kRowHeight = 26;
constexpr int kEditHeight = 21;

}  // namespace

using form::Group;
using form::Placed;

// Controls named here are created at once with fixed bounds. Tab pages are added to pages in
// order, with the coast-down page added last.
VehiclePage::VehiclePage(form::Window& window, form::TabPage& tab)
    : pages(Placed<form::PageControl>(window, "pagectrl", &tab, {238, 4, 612, 405})),
      transmission(window.Add<form::TabPage>("TabSheet5", &pages, "Transmission/liaison au sol")),
      weather(window.Add<form::TabPage>("TabSheet6", &pages, "Aérodynamique/Conditions météo")),
      special(window.Add<form::TabPage>("TabSheet7", &pages, "Paramètres spéciaux")),
      constants(window.Add<form::TabPage>("tsK", &pages, "Verif. Constantes")),
      liveSettings(window.Add<form::TabPage>("TabSheet4", &pages, "Param. Calculs RT")),
      gearRatios(Group(window, "GroupBox1", &transmission, "Rapports de boite", {8, 4, 190, 216})),
      gearSpeeds(
          Group(window, "GroupBox2", &transmission, "Vitesse à 1000tr (km/h)", {206, 4, 190, 216})),
      tyres(Group(window, "GroupBox3", &transmission, "Pneumatiques", {404, 4, 202, 150})),
      aerodynamics(Group(window, "GroupBox5", &weather, "Aérodynamique / Masse", {8, 4, 340, 140})),
      atmosphere(
          Group(window, "GroupBox4", &weather, "Conditions atmosphériques", {356, 4, 250, 90})),
      specialParameters(
          Group(window, "GroupBox6", &special, "Paramètres spéciaux", {8, 4, 600, 160})),
      performance(Group(window, "GroupBox7", &special, "Infos performances", {8, 170, 600, 170})),
      influenceGroup(Group(window, "GroupBox8", &constants, "Tracer influence des membres",
                           {416, 4, 192, 124})),
      consumption(Group(window, "GroupBox16", &liveSettings, "Calcul Consommation instantannée",
                        {8, 4, 600, 250})),
      liveTorque(Group(window, "GroupBox17", &liveSettings, "Calcul couple et puissance instannés",
                       {8, 262, 600, 80})),
      completeGears(Placed<form::Button>(window, "Button2", &transmission, {8, 226, 388, 25},
                                         "Calculer les vitesses à 1000tr / rapports de boite")),
      gearSpeedDialog(Placed<form::Button>(window, "Button30", &transmission, {8, 256, 388, 25},
                                           "Calculer / Etalonner automatiquement les vitesses")),
      circumference(Placed<form::Edit>(window, "edCirc", &tyres,
                                       {8, 18 + 4 * kRowHeight, 120, kEditHeight},
                                       LocalizeDecimal("1,8144"))),
      rollingFriction(Placed<form::Edit>(window, "edF", &specialParameters,
                                         {420, 20, 70, kEditHeight}, LocalizeDecimal("0,015"))),
      wheelPerimeter(Placed<form::Edit>(window, "edPerim", &specialParameters,
                                        {420, 20 + kRowHeight, 70, kEditHeight}, "1")),
      maxPowerRpm(Placed<form::Edit>(window, "edRpmpmax", &performance,
                                     {420, 20 + 2 * kRowHeight, 70, kEditHeight}, "5000")),
      intakeDelta(Placed<form::Edit>(window, "Edit1", &performance,
                                     {420, 20 + 4 * kRowHeight, 70, kEditHeight}, "10")),
      k1(Placed<form::Label>(window, "lbK1", &constants, {200, 46, 0, 0}, "= 0 W/(km/h)^3")),
      k2(Placed<form::Label>(window, "lbK2", &constants, {200, 66, 0, 0}, "= 0 W/km.h")),
      k3(Placed<form::Label>(window, "lbK3", &constants, {200, 86, 0, 0}, "= 0 W/km².h^3")),
      sae(Placed<form::Label>(window, "lbSAE", &constants, {120, 110, 0, 0}, "1")),
      influenceSpeed(Placed<form::Edit>(window, "edPVmax", &influenceGroup,
                                        {110, 18, 60, kEditHeight}, "100")),
      influenceAero(Placed<form::RadioButton>(window, "rbAero", &influenceGroup, {8, 44, 150, 20},
                                              "Aérodynamique", false, "influence")),
      influenceFrot(Placed<form::RadioButton>(window, "rbFrot", &influenceGroup, {8, 68, 150, 20},
                                              "Frott. solides", false, "influence")),
      influenceEc(Placed<form::RadioButton>(window, "rbEc", &influenceGroup, {8, 92, 150, 20},
                                            "Energie cinétique", false, "influence")),
      influencePlot(Placed<form::Image>(window, "imp", &constants, {73, 150, 513, 177}, 513, 177)),
      influenceAxis(Placed<form::Image>(window, "impy", &constants, {16, 150, 57, 177}, 57, 177)),
      influenceUnit(Placed<form::Label>(window, "lbUnit1", &constants, {30, 134, 0, 0}, "kW")),
      influenceReadout(Placed<form::Label>(window, "lbXY1", &constants, {73, 332, 0, 0},
                                           "Vitesse : 0 km/h ; Puissance/Energie : 0 kW/kJ")),
      mouseX(Placed<form::Label>(window, "lbx1", &constants, {500, 332, 0, 0}, "0")),
      mouseY(Placed<form::Label>(window, "lby1", &constants, {540, 332, 0, 0}, "0")),
      coastPage(window.Add<form::TabPage>("tsCoast", &pages, "Roue libre")),
      coastRun(Placed<form::Edit>(window, "edCoastRun", &coastPage, {110, 64, 380, kEditHeight})),
      coastRunBrowse(
          Placed<form::Button>(window, "btCoastRun", &coastPage, {496, 62, 100, 25}, "Parcourir")),
      coastReturn(
          Placed<form::Edit>(window, "edCoastRun2", &coastPage, {110, 94, 380, kEditHeight})),
      coastReturnBrowse(
          Placed<form::Button>(window, "btCoastRun2", &coastPage, {496, 92, 100, 25}, "Parcourir")),
      coastFit(Placed<form::Button>(window, "btCoastFit", &coastPage, {8, 126, 260, 25},
                                    "Ajuster la résistance à l'avancement")),
      coastCoefficients(Placed<form::Label>(window, "lbCoastF", &coastPage, {8, 162, 0, 0},
                                            "F0, F1, F2 : pas encore mesurés")),
      coastDragArea(
          Placed<form::Label>(window, "lbCoastSCx", &coastPage, {8, 186, 0, 0}, "SCx mesuré : -")),
      coastRolling(Placed<form::Label>(window, "lbCoastRoll", &coastPage, {8, 210, 0, 0},
                                       "Roulement mesuré : -")),
      coastApply(Placed<form::Button>(window, "btCoastApply", &coastPage, {8, 236, 200, 25},
                                      "Appliquer au véhicule")),
      window_(window) {
  // Transmission is the tab shown first.
  pages.SetActivePage(&transmission);
  form::Caption(window, "lbCoastHelp1", &coastPage,
                "Décélérations au point mort de 110-130 km/h à 15 km/h (onglet Acquisition, "
                "« Décélération en roue libre »),",
                8, 10);
  form::Caption(window, "lbCoastHelp2", &coastPage,
                "de préférence aller et retour sur la même route, pour annuler pente et vent.", 8,
                28);
  // The run file captions sit 4 px below their edit fields, which are at y 64 and 94.
  form::Caption(window, "lbCoastRun", &coastPage, "Essai aller :", 8, 68);
  form::Caption(window, "lbCoastRun2", &coastPage, "Essai retour :", 8, 98);
  // Shown with the other work tabs when a vehicle is selected.
  constants.SetTabVisible(false);

  // Transmission: ratios, speeds at 1000 tr/mn, tyres.
  Row(gearRatios, "edRcc", "Couple conique :", 20, 110);
  const char* const gears[] = {
      "Première :", "Seconde :", "Troisième :", "Quatrième :", "Cinquième :", "Sixième :"};
  // Ratio rows start one row below the "Couple conique" row, while speed rows start at the top of
  // their group. Gear 1 has its ratio field at y 46 and its speed field at y 20.
  for (int gear = 0; gear < 6; ++gear) {
    const std::string n = std::to_string(gear + 1);
    Row(gearRatios, "edR" + n, gears[gear], 20 + (gear + 1) * kRowHeight, 110);
    Row(gearSpeeds, "edRv" + n, gears[gear], 20 + gear * kRowHeight, 110);
  }
  // Tyre fields sit at x 140 and are 56 px wide. The circumference field is created in the
  // initializer list, so only its caption is placed here.
  Row(tyres, "edJante", "Taille jante (pouce)", 20, 140, 56);
  Row(tyres, "edAspect", "Aspect (%)", 20 + kRowHeight, 140, 56);
  Row(tyres, "edLargeur", "Largeur (mm)", 20 + 2 * kRowHeight, 140, 56);
  FieldCaption(tyres, "edCirc", "Circonférence approx (m)", 8, 24 + 3 * kRowHeight);

  // Aerodynamics and weather.
  FieldCaption(aerodynamics, "edSCXTitle", "Maître couple (surface frontale x Cx)", 8, 20);
  Row(aerodynamics, "edSCX", "SCx (m²)", 40, 250, 70);
  Row(aerodynamics, "edMasse", " Masse à vide (kg)", 40 + kRowHeight, 250, 70);
  Row(aerodynamics, "edSMasse", "Surpoids (passagers, équipts) (kg)", 40 + 2 * kRowHeight, 250, 70);
  Row(atmosphere, "edTemp", "Température extérieure (°C)", 20, 180, 60);
  Row(atmosphere, "edAltitude", "Pression ambiante (mBar)", 20 + kRowHeight, 180, 60);

  // Special parameters and engine data.
  FieldCaption(specialParameters, "edF",
               "Coefficient de frottement des pneumatiques sur asphalte :", 8, 24);
  FieldCaption(specialParameters, "edPerim", "Coefficient de périmètre réel des roues :", 8,
               24 + kRowHeight, false);
  // The perimeter coefficient is hidden and disabled, caption and field alike, and keeps its
  // start-up text "1".
  wheelPerimeter.SetVisible(false);
  wheelPerimeter.SetEnabled(false);
  Row(specialParameters, "edPT", "Coefficient de pertes de transmission (%) :", 20 + 2 * kRowHeight,
      420, 70);
  Row(specialParameters, "edInertieR", "Poids d'une roue (kg) :", 20 + 3 * kRowHeight, 420, 70);
  Row(specialParameters, "edInertieT",
      "Moment d'inertie transmission+moteur (kg.m²) :", 20 + 4 * kRowHeight, 420, 70);
  // The engine rows of the performance group line their fields up at x 420, like the special
  // parameters above.
  Row(performance, "edCyl", "Cylindrée (cm^3) :", 20, 420, 70);
  Row(performance, "edNbCyl", "Nombre de cylindres :", 20 + kRowHeight, 420, 70);
  FieldCaption(performance, "edRpmpmax", "Régime puissance max constructeur (tr/mn) :", 8,
               24 + 2 * kRowHeight, false);
  // The maximum-power speed here and the intake delta below are hidden with their captions and
  // keep their start-up texts.
  maxPowerRpm.SetVisible(false);
  Row(performance, "edHumidite", "Pression de vapeur (mBar) :", 20 + 3 * kRowHeight, 420, 70);
  FieldCaption(performance, "Edit1", "DeltaT(°C) collecteur admission :", 8, 24 + 4 * kRowHeight,
               false);
  intakeDelta.SetVisible(false);

  // The constants and the influence of each term.
  FieldCaption(constants, "Formula",
               "P(w) = ( K1*v^3 + K2*v + (K3 + Ki1)*v*(dv/dt) ) * Kgl + Ki2*w*(dw/dt)", 8, 12);
  // Captions whose key is in no table row are named "lbCaption" plus the key, for example
  // "lbCaptionK1".
  FieldCaption(constants, "K1", "K1 = 1/2*rho*SCx*(1/3.6)^3", 8, 46);
  FieldCaption(constants, "K2", "K2 = m*g*f*(1/3.6)", 8, 66);
  FieldCaption(constants, "K3", "K3 = m*(1/3.6)^2", 8, 86);
  // The rotating parts as they are counted: the wheels (uniform discs) after the transmission
  // like the road, the engine and gearbox before it.
  form::Caption(window_, "lbKi", &constants,
                "Ki1 = 2*m(roue)*(1/3.6)^2  Ki2 = I moteur+boîte  Kgl = 1/(1-pertes)", 8, 28);
  FieldCaption(constants, "SAE", "Coefficient SAE :", 8, 110);
  FieldCaption(influenceGroup, "edPVmax", "Jusqu'à (km/h) :", 8, 22);
  // The mouse coordinate labels stay hidden; the influence plot receives them in Attach.
  mouseX.SetVisible(false);
  mouseY.SetVisible(false);

  // Live consumption and power settings: the small fields sit in the gaps of their captions.
  GapRow(consumption, "edRTsto", "Rapport Air/Gazole extremum :           : 1", 44);
  GapRow(consumption, "edRTrhoD", "Masse volumique Gazole :                g/l", 44 + kRowHeight);
  GapRow(consumption, "edRTmolD", "Masse molaire Gazole :                g/mol",
         44 + 2 * kRowHeight);
  GapRow(consumption, "edRTrempl", "==>  Taux de remplissage            %", 44 + 2 * kRowHeight,
         300);
  GapRow(consumption, "edRTcyl", "Cylindrée :               cc", 44 + 3 * kRowHeight, 300);
  GapRow(consumption, "edRTrhoE", "Masse volumique Essence :              g/l",
         44 + 4 * kRowHeight);
  GapRow(consumption, "edRTmolE", "Masse molaire Essence :                g/mol",
         44 + 5 * kRowHeight);
  FieldCaption(liveTorque, "rbRTCLV", "Indexer le taux de charge sur :", 8, 22);
  // The radio buttons get no caption here, only planned bounds that Attach applies.
  places_.push_back({"rbRTdiesel", &consumption, {8, 20, 200, 20}});
  places_.push_back({"rbRTess", &consumption, {8, 44 + 3 * kRowHeight, 200, 20}});
  places_.push_back({"rbRTMAF", &consumption, {300, 44, 200, 20}});
  places_.push_back({"rbRTnoMAF", &consumption, {300, 44 + kRowHeight, 200, 20}});
  places_.push_back({"rbRTCLV", &liveTorque, {220, 20, 250, 20}});
  places_.push_back({"rbRTATP", &liveTorque, {220, 44, 250, 20}});
}

VehiclePage::~VehiclePage() = default;

// "edRcc" gives "Label4"; "edAspect", which is not in the table, gives "lbCaptionedAspect".
std::string VehiclePage::CaptionName(std::string_view field) {
  for (const auto& [named, caption] : kCaptionNames) {
    if (named == field)
      return std::string(caption);
  }
  return "lbCaption" + std::string(field);
}

void VehiclePage::FieldCaption(form::Container& parent, std::string_view field,
                               std::string_view text, int x, int y, bool shown) {
  // With shown false, the caption is hidden at creation; the field it labels is hidden separately.
  form::Caption(window_, CaptionName(field), &parent, text, x, y).SetVisible(shown);
}

void VehiclePage::Row(form::Container& parent, std::string_view field, std::string_view caption,
                      int y, int editX, int editWidth, int captionX) {
  // The two molar-mass captions are always created hidden, and Attach also hides their fields.
  const bool hidden = field == "edRTmolD" || field == "edRTmolE";
  FieldCaption(parent, field, caption, captionX, y + 4, !hidden);
  // Only bounds are recorded here; Attach applies them once the field exists.
  places_.push_back({std::string(field), &parent, {editX, y, editWidth, kEditHeight}});
}

// The field sits in the run of blanks of its caption, clear of the words on either side. The
// widths are the advances of the program's face, DejaVu Sans at 8 points on a 96 dpi screen.
void VehiclePage::GapRow(form::Container& parent, std::string_view field, std::string_view caption,
                         int y, int captionX) {
  // Bounds are computed now from the caption given here. FitGapFields recomputes them from the
  // caption as shown, using the field, caption name, row and caption x kept in gapPlaces_.
  const form::Bounds bounds = GapBounds(caption, y, captionX);
  Row(parent, field, caption, y, bounds.left, bounds.width, captionX);
  gapPlaces_.push_back({std::string(field), CaptionName(field), y, captionX});
}

form::Bounds VehiclePage::GapBounds(std::string_view caption, int y, int captionX) {
  // 651 is the space's advance in CaptionWidth's table, so kBlankWidth is the width of one blank
  // in pixels.
  constexpr double kBlankWidth = 651 * kEmPixels;
  constexpr int kMargin = 4;
  constexpr int kWidthAfter = 44;
  // A run of a few blanks is spacing, not room for a field ("==>   Fill rate (%) :").
  const std::size_t gap = caption.find("      ");
  // With no such run, the field follows the caption's text, kMargin past its measured end and
  // kWidthAfter wide.
  if (gap == std::string_view::npos) {
    const int start = captionX + TruncToInt(CaptionWidth(caption)) + kMargin;
    return {start, y, kWidthAfter, kEditHeight};
  }
  const std::size_t after = caption.find_first_not_of(' ', gap);
  const double gapStart = captionX + CaptionWidth(caption.substr(0, gap));
  // The gap is the number of blanks times one blank's width. The field starts kMargin into it,
  // leaves kMargin before the next word, and is at least 20 px wide: a gap measured at 60 px gives
  // a 52 px field.
  const double gapWidth = static_cast<double>(after - gap) * kBlankWidth;
  const int start = TruncToInt(gapStart) + kMargin;
  const int width = std::max(20, TruncToInt(gapWidth) - 2 * kMargin);
  return {start, y, width, kEditHeight};
}

// Reads each gap caption as it is currently shown and moves its field into that caption's gap,
// since different words put the blanks in different places.
void VehiclePage::FitGapFields() {
  for (const GapPlace& place : gapPlaces_) {
    // The caption as shown: its gaps move with the language.
    const std::string caption = window_.services().wording.Shown(
        place.caption, window_.Get<form::Label>(place.caption).Caption());
    window_.Get<form::Edit>(place.field).SetBounds(GapBounds(caption, place.y, place.captionX));
  }
}

// In 2048ths of an em, DejaVu Sans' advances of the characters the gap captions use; others count
// as a wide lower-case letter.
double VehiclePage::CaptionWidth(std::string_view text) {
  // Widths add up per character: "Cyl" is 1430 + 1212 + 569 = 3211 units, times kEmPixels.
  static constexpr std::pair<char, int> kAdvances[] = {
      {' ', 651},  {'%', 1946}, {'/', 690},  {':', 690},  {'=', 1716}, {'>', 1716}, {'1', 1303},
      {'A', 1401}, {'C', 1430}, {'E', 1294}, {'G', 1577}, {'M', 1767}, {'R', 1423}, {'T', 1251},
      {'a', 1255}, {'b', 1300}, {'c', 1126}, {'d', 1300}, {'e', 1260}, {'g', 1300}, {'i', 569},
      {'l', 569},  {'m', 1995}, {'n', 1298}, {'o', 1253}, {'p', 1300}, {'r', 842},  {'s', 1067},
      {'t', 803},  {'u', 1298}, {'v', 1212}, {'x', 1212}, {'y', 1212}, {'z', 1075},
  };
  double width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80)
      continue;  // the rest of an accented letter, counted with its first byte
    // A character that is not in the table counts 1300. A 0xC3 lead byte counts as "e", and its
    // continuation byte is skipped, so "é" adds 1260 once.
    int advance = 1300;
    if (c == 0xC3)
      advance = 1260;  // é, è: as e
    // A table entry, when present, replaces the default.
    for (const auto& [character, units] : kAdvances) {
      if (character == static_cast<char>(c))
        advance = units;
    }
    width += advance * kEmPixels;
  }
  return width;
}

// Gives the container recorded by Row or the constructor for a field or radio button, or nullptr
// for a name never recorded.
form::Container* VehiclePage::ParentOf(std::string_view controlName) const {
  for (const Place& place : places_) {
    if (place.field == controlName)
      return place.parent;
  }
  return nullptr;
}

// Must run after vehicles has created the fields named in places_. The order below also matters:
// the influence plot takes the editor's constants and the coast screen takes the editor itself, so
// the editor is built first.
void VehiclePage::Attach(screens::VehicleTab& vehicles) {
  for (const Place& place : places_) {
    form::Control* control = window_.Find(place.field);
    // A name that is not found, or is found under another parent, is left where it is.
    if (control != nullptr && control->Parent() == place.parent)
      control->SetBounds(place.bounds);
  }
  // The molar-mass fields are hidden whatever bounds they just received, matching their hidden
  // captions.
  for (std::string_view hidden : {"edRTmolD", "edRTmolE"})
    window_.Get<form::Edit>(hidden).SetVisible(false);

  // The list and its buttons on the left of the editor.
  vehicles.listLabel.SetBounds(8, 6, 0, 0);
  // The list, name field and four buttons sit in the strip left of the page control, which starts
  // at x 238.
  vehicles.vehicleList.SetBounds(8, 22, 200, 198);
  vehicles.nameLabel.SetBounds(4, 226, 0, 0);
  vehicles.nameField.SetBounds(8, 244, 200, kEditHeight);
  vehicles.saveButton.SetBounds(8, 270, 98, 25);
  vehicles.deleteButton.SetBounds(110, 270, 98, 25);
  vehicles.exportButton.SetBounds(8, 298, 98, 25);
  vehicles.importButton.SetBounds(110, 298, 98, 25);

  // EditorControls gathers this page's circumference and friction fields, gear button and constant
  // labels for the editor.
  editor_ = std::make_unique<screens::VehicleEditor>(
      vehicles,
      screens::EditorControls{circumference, rollingFriction, completeGears, k1, k2, k3, sae});
  // Besides its own controls, the influence plot gets the vehicle tab's wheel-mass field.
  influence_ = std::make_unique<screens::InfluencePlot>(
      screens::InfluenceControls{influenceSpeed, influenceAero, influenceFrot, influenceEc,
                                 influencePlot, influenceAxis, influenceUnit, influenceReadout,
                                 mouseX, mouseY, vehicles.Field(vehicle::kWheelMassField)},
      editor_->Constants());
  // Besides its own page's controls, the coast screen gets the rolling-friction field.
  coast_ = std::make_unique<screens::CoastScreen>(
      window_, vehicles, *editor_,
      screens::CoastControls{coastRun, coastReturn, coastFit, coastCoefficients, coastDragArea,
                             coastRolling, coastApply, rollingFriction});
  // Each coast-down measurement is passed to the influence plot. The callback captures this, so
  // the page must outlive coast_, which it owns.
  coast_->onMeasured = [this] { influence_->SetMeasured(coast_->Measured()); };
  // Each chooser ties a Browse button to its run field, and both use the vehicle tab's open
  // dialog.
  coastRunChooser_ =
      std::make_unique<screens::RunFileChooser>(coastRunBrowse, coastRun, vehicles.openDialog);
  coastReturnChooser_ = std::make_unique<screens::RunFileChooser>(coastReturnBrowse, coastReturn,
                                                                  vehicles.openDialog);
}

}  // namespace kelvra::app
