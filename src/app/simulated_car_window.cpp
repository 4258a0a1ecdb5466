/*
 * Builds a window with three driving groups (full-throttle pull, steady speed, neutral coast-down)
 * and a set of loose buttons. Each click goes to the running simulator and then refreshes the
 * status line. The simulator is looked up through the SimulatedCarEntry on every use, so the
 * window exists before the first connection and follows a car restarted for another interface
 * kind. A timer refreshes the status line while the window is shown. The model's figures are
 * computed only once, at construction, from the entry's car description, and their label is not
 * changed afterwards.
 */
#include "app/simulated_car_window.h"

#include <cmath>

#include "common/errors.h"
#include "common/number_text.h"
#include "form/layout.h"

namespace kelvra::app {

namespace {

constexpr const char* kNoCarMessage =
    "Pas de voiture simulée : connectez-vous d'abord au port « Simulateur ».";

std::vector<std::string> GearItems() {
  return {"1", "2", "3", "4", "5", "6"};
}

// Rounds to the nearest tenth before formatting: 9.87 becomes 98.7, rounds to 99, and gives 9.9.
std::string OneDecimal(double value) {
  return FormatGeneral(std::round(value * 10) / 10);
}

// Engine speeds are cast to whole tr/mn, dropping any fraction. A car with no 0-100 km/h time
// reads "jamais à 100 km/h" in place of a time.
std::string FiguresText(const CarFigures& f) {
  std::string text = "Modèle : ";
  text += f.zeroTo100s ? "0-100 km/h en " + OneDecimal(*f.zeroTo100s) + " s"
                       : std::string("jamais à 100 km/h");
  text += " ; " + OneDecimal(f.peakPowerCv) + " cv à " +
          FormatInteger(static_cast<std::int64_t>(f.peakPowerRpm)) + " tr/mn ; " +
          OneDecimal(f.peakTorqueNm) + " Nm à " +
          FormatInteger(static_cast<std::int64_t>(f.peakTorqueRpm)) + " tr/mn";
  return text;
}

// The items are "1" to "6" in order, so item index 2, where both lists start, is gear 3.
int GearOf(const form::ComboBox& gears) {
  return gears.ItemIndex() + 1;
}

}  // namespace

// Each group is created inline as the parent of its first control. The later controls of that
// group reach it through that control's Parent().
SimulatedCarWindow::SimulatedCarWindow(form::Services& services, SimulatedCarEntry& entry)
    : form::Window(services, "FormSimu", "Voiture simulée", kWidth, kHeight),
      pullGear(Add<form::ComboBox>("cbPullGear",
                                   &form::Group(*this, "gbPull", nullptr, "Pleine charge"))),
      pullRpm(Add<form::Edit>("edPullRpm", pullGear.Parent(), "1500")),
      pull(Add<form::Button>("btPull", pullGear.Parent(), "Accélérer à fond")),
      holdGear(Add<form::ComboBox>("cbHoldGear",
                                   &form::Group(*this, "gbHold", nullptr, "Vitesse stabilisée"))),
      holdSpeed(Add<form::Edit>("edHoldSpeed", holdGear.Parent(), "50")),
      hold(Add<form::Button>("btHold", holdGear.Parent(), "Rouler à cette vitesse")),
      coastSpeed(Add<form::Edit>(
          "edCoastSpeed", &form::Group(*this, "gbCoast", nullptr, "Roue libre au point mort"),
          "125")),
      coastWind(Add<form::Edit>("edCoastWind", coastSpeed.Parent(), "0")),
      coastSlope(Add<form::Edit>("edCoastSlope", coastSpeed.Parent(), "0")),
      coast(Add<form::Button>("btCoast", coastSpeed.Parent(), "Aller")),
      coastBack(Add<form::Button>("btCoastBack", coastSpeed.Parent(), "Retour")),
      standingStart(Add<form::Button>("btSprint", nullptr, "Départ arrêté (0-100 km/h)")),
      idle(Add<form::Button>("btIdle", nullptr, "Retour au ralenti")),
      dropAnswer(Add<form::Button>("btDrop", nullptr, "Perdre la prochaine réponse")),
      garbleAnswer(Add<form::Button>("btGarble", nullptr, "Brouiller la prochaine réponse")),
      state(Add<form::Label>("lbSimState", nullptr, kNoCarMessage)),
      figures(Add<form::Label>("lbSimFigures")),
      statusTimer(Add<form::Timer>("tmSimStatus", nullptr, kStatusIntervalMs)),
      entry_(entry),
      figures_(FiguresOf(entry.CarModel())) {
  pullGear.Parent()->SetBounds(8, 4, 484, 50);
  form::Caption(*this, "lbPullGear", pullGear.Parent(), "Rapport :", 8, 22);
  pullGear.SetBounds(62, 18, 40, 22);
  Add<form::Label>("lbPullRpm", pullGear.Parent(), "Régime de départ (tr/mn) :")
      .SetBounds(112, 22, 0, 0);
  pullRpm.SetBounds(268, 18, 56, 21);
  pull.SetBounds(330, 16, 146, 25);

  holdGear.Parent()->SetBounds(8, 58, 484, 50);
  form::Caption(*this, "lbHoldGear", holdGear.Parent(), "Rapport :", 8, 22);
  holdGear.SetBounds(62, 18, 40, 22);
  form::Caption(*this, "lbHoldSpeed", holdGear.Parent(), "Vitesse (km/h) :", 112, 22);
  holdSpeed.SetBounds(268, 18, 56, 21);
  hold.SetBounds(330, 16, 146, 25);

  coastSpeed.Parent()->SetBounds(8, 112, 484, 50);
  form::Caption(*this, "lbCoastSpeed", coastSpeed.Parent(), "km/h :", 8, 22);
  coastSpeed.SetBounds(52, 18, 32, 21);
  form::Caption(*this, "lbCoastWind", coastSpeed.Parent(), "Vent (m/s) :", 90, 22);
  coastWind.SetBounds(170, 18, 32, 21);
  form::Caption(*this, "lbCoastSlope", coastSpeed.Parent(), "Pente (%) :", 208, 22);
  coastSlope.SetBounds(278, 18, 32, 21);
  coast.SetBounds(316, 16, 78, 25);
  coastBack.SetBounds(398, 16, 78, 25);

  standingStart.SetBounds(8, 172, 238, 25);
  idle.SetBounds(254, 172, 238, 25);
  dropAnswer.SetBounds(8, 202, 238, 25);
  garbleAnswer.SetBounds(254, 202, 238, 25);
  state.SetBounds(8, 236, 484, 16);
  figures.SetBounds(8, 258, 484, 16);

  for (form::ComboBox* gears : {&pullGear, &holdGear}) {
    gears->SetItems(GearItems());
    gears->SetItemIndex(2);
  }
  figures.SetCaption(FiguresText(figures_));

  // Car() throws before anything is sent when no simulator runs yet, so the rest of the handler is
  // skipped.
  pull.onClick = [this](form::Control&) {
    Car().StartPull(GearOf(pullGear), ParseReal(pullRpm.Text()));
    RefreshStatus();
  };
  hold.onClick = [this](form::Control&) {
    Car().HoldSpeed(GearOf(holdGear), ParseReal(holdSpeed.Text()));
    RefreshStatus();
  };
  // A coast-down in neutral, outward or back, with the wind and slope typed.
  for (auto [button, returnRun] : {std::pair{&coast, false}, std::pair{&coastBack, true}}) {
    // returnRun is copied into each lambda, so "Aller" starts the outward run and "Retour" the
    // return run. Wind and slope are set on the road before the run is started from the typed
    // speed.
    button->onClick = [this, returnRun = returnRun](form::Control&) {
      Car().SetCoastRoad(ParseReal(coastWind.Text()), ParseReal(coastSlope.Text()));
      Car().StartCoast(ParseReal(coastSpeed.Text()), returnRun);
      RefreshStatus();
    };
  }
  standingStart.onClick = [this](form::Control&) {
    Car().StartStandingStart();
    RefreshStatus();
  };
  idle.onClick = [this](form::Control&) {
    Car().SetIdle();
    RefreshStatus();
  };
  // These two handlers do not refresh the status line; the timer does that.
  dropAnswer.onClick = [this](form::Control&) { Car().DropNextAnswer(); };
  garbleAnswer.onClick = [this](form::Control&) { Car().GarbleNextAnswer(); };
  statusTimer.onTimer = [this](form::Control&) { RefreshStatus(); };
  // Closing stops the timer and Open starts it again, so a closed window stops polling the
  // simulator.
  onClose = [this](form::Window&) { statusTimer.SetEnabled(false); };
}

// The status is refreshed before the window is shown, so it opens on the car's current state
// rather than on the text it was created with.
void SimulatedCarWindow::Open() {
  RefreshStatus();
  Show();
  statusTimer.SetEnabled(true);
}

// Only the state label changes here; the figures label keeps its text from construction.
void SimulatedCarWindow::RefreshStatus() {
  simulator::PtySimulator* car = entry_.Car();
  if (car == nullptr) {
    state.SetCaption(kNoCarMessage);
    return;
  }
  const simulator::SimulatorStatus status = car->Status();
  std::string text = "Régime " + FormatInteger(static_cast<std::int64_t>(status.rpm)) + " tr/mn, " +
                     OneDecimal(status.speedKmh) + " km/h, ";
  // Gear 0 reads as neutral above 0,05 km/h and as stopped at or below it: 0,03 km/h in gear 0
  // shows "à l'arrêt".
  text += status.gear != 0         ? "rapport " + std::to_string(status.gear)
          : status.speedKmh > 0.05 ? std::string("point mort")
                                   : std::string("à l'arrêt");
  state.SetCaption(text);
}

// Looked up on every call because the entry may create or replace its simulator at any connection.
// Throws Error with kNoCarMessage when none runs.
simulator::PtySimulator& SimulatedCarWindow::Car() {
  simulator::PtySimulator* car = entry_.Car();
  if (car == nullptr)
    throw Error(kNoCarMessage);
  return *car;
}

}  // namespace kelvra::app
