/*
 * Animates a drag race between the current and the memorised envelopes. RunDragRace takes both
 * envelopes from the callbacks, starts race_ and notes the wall-clock start. Tick then runs race
 * steps until the simulated time catches up with the real elapsed time, at most 50 per tick.
 * StepOnce moves the cars and writes speeds, gap, elapsed time and result lines. Two flags share
 * the state: running_ drops when Stop is pressed, and racing_ drops once Tick sees the race end,
 * which also disables the timer.
 */
#include "app/drag_race_window.h"

#include <algorithm>

#include "common/number_text.h"
#include "common/truncation.h"
#include "form/layout.h"

namespace kelvra::app {

namespace {

// A car at distance 0 with no track offset is drawn at this x, one pixel per metre.
constexpr int kViewLeft = 20;  // left of Shape3: the track view's origin
// Vertical positions of the two cars, both inside Shape3's band from 14 to 36.
constexpr int kCarTop1 = 18;
constexpr int kCarTop2 = 26;
// Steps a late timer may catch up in one tick, so that the window keeps answering.
constexpr int kMaxStepsPerTick = 50;
// The clock's difference is multiplied by this, so a DateTime counts days: 1 second apart is about
// 1.16e-5.
constexpr double kSecondsPerDay = 86400;

// Creates an image of the given size and paints it as one filled rectangle. A white fill is
// outlined in black; any other colour is outlined in its own colour.
form::Image& Shape(form::Window& window, const char* name, int left, int top, int width, int height,
                   form::Color fill) {
  auto& image =
      form::Placed<form::Image>(window, name, nullptr, {left, top, width, height}, width, height);
  form::Canvas& canvas = image.GetCanvas();
  canvas.SetPenColor(fill == form::kWhite ? form::kBlack : fill);
  canvas.SetBrushColor(fill);
  canvas.Rectangle(0, 0, width, height);
  return image;
}

// A caption with an 8-point font in the given colour, optionally bold.
form::Label& RaceLabel(form::Window& window, const char* name, form::Container* parent,
                       const char* caption, int left, int top, form::Color color = form::kBlack,
                       bool bold = false) {
  form::Label& label = form::Caption(window, name, parent, caption, left, top);
  label.SetFont({color, 8, bold});
  return label;
}

}  // namespace

// Hidden until shown elsewhere; the envelope callbacks must be set before GO can race anything but
// empty envelopes.
DragRaceWindow::DragRaceWindow(form::Services& services)
    : form::Window(services, "Form4", "Animation", 1037, 233),
      track(Shape(*this, "Shape1", 8, 10, 1020, 30, form::kWhite)),
      firstPart(Shape(*this, "Shape3", kViewLeft, 14, 400, 22, form::kSilver)),
      mark0(RaceLabel(*this, "Label1", nullptr, "0", 17, 44)),
      mark400(RaceLabel(*this, "Label2", nullptr, "400", 409, 44)),
      mark1000(RaceLabel(*this, "Label3", nullptr, "1000", 1001, 44)),
      car1(Shape(*this, "shCar1", 16, kCarTop1, 4, 2, form::kRed)),
      car2(Shape(*this, "shCar2", 16, kCarTop2, 4, 2, form::kBlue)),
      go(Add<form::Button>("Button1", nullptr, "GO")),
      stop(Add<form::Button>("Button2", nullptr, "Stop")),
      end1000(Add<form::CheckBox>("cb1000m", nullptr, "1000m", true)),
      statistics(form::Group(*this, "GroupBox1", nullptr, "Statistiques")),
      elapsed(RaceLabel(*this, "Label4", &statistics, "0s", 110, 18)),
      gap(RaceLabel(*this, "Label11", &statistics, "0m 0km/h", 110, 38)),
      speed1(RaceLabel(*this, "Label5", &statistics, "0km/h", 150, 62, form::kRed)),
      speed2(RaceLabel(*this, "Label7", &statistics, "0km/h", 540, 62, form::kBlue)),
      results1(Add<form::Memo>("Memo1", &statistics)),
      results2(Add<form::Memo>("Memo2", &statistics)),
      pace(Add<form::Timer>("Timer1", nullptr, kStepMs, false)) {
  go.SetBounds(8, 64, 75, 25);
  stop.SetBounds(90, 64, 75, 25);
  end1000.SetBounds(175, 68, 68, 18);
  statistics.SetBounds(250, 60, 779, 168);
  RaceLabel(*this, "Label9", &statistics, "Temps écoulé :", 8, 18);
  RaceLabel(*this, "Label10", &statistics, "Ecart :", 8, 38);
  RaceLabel(*this, "Label6", &statistics, "Véhicule actuel", 8, 62, form::kRed, true);
  RaceLabel(*this, "Label8", &statistics, "Véhicule mémorisé", 390, 62, form::kBlue, true);
  results1.SetBounds(8, 82, 370, 80);
  results1.SetFont({form::kRed, 8, false});
  results1.SetReadOnly(true);
  results2.SetBounds(390, 82, 370, 80);
  results2.SetFont({form::kBlue, 8, false});
  results2.SetReadOnly(true);
  SetVisible(false);

  // Stop only clears a flag; the timer's next Tick does the rest.
  go.onClick = [this](form::Control&) { RunDragRace(); };
  stop.onClick = [this](form::Control&) { StopDragRace(); };
  pace.onTimer = [this](form::Control&) { Tick(); };
}

void DragRaceWindow::RunDragRace() {
  // One race at a time: "GO" while racing changes nothing.
  if (racing_)
    return;
  // An unset callback races an empty envelope; race_.Start then decides, and any message it
  // returns stops the race before it begins.
  const acceleration::RaceEnvelope current =
      currentEnvelope ? currentEnvelope() : acceleration::RaceEnvelope{};
  const acceleration::RaceEnvelope memorised =
      memorisedEnvelope ? memorisedEnvelope() : acceleration::RaceEnvelope{};
  if (auto message = race_.Start(current, memorised)) {
    services().dialogs.ShowMessage(*message);
    return;
  }
  running_ = true;
  racing_ = true;
  startClock_ = services().clock.Now();
  ShowTrackMarks();
  // The first step is due at once; the timer brings the others.
  Tick();
  if (racing_)
    pace.SetEnabled(true);
}

// The next Tick finds GoesOn false, clears racing_ and disables the timer.
void DragRaceWindow::StopDragRace() {
  running_ = false;
}

// With "1000m" ticked the race ends past the finish; unticked, it runs until Stop.
bool DragRaceWindow::GoesOn() const {
  return running_ && !(end1000.Checked() && race_.PastFinish());
}

void DragRaceWindow::Tick() {
  if (!racing_)
    return;
  // The whole elapsed time counts, hours included, so a long race never stalls.
  const double seconds = (services().clock.Now() - startClock_) * kSecondsPerDay;
  // The 1e-4 s slack lets a step due right now run despite rounding; the cap of 50 steps bounds
  // the work of one tick after a long stall.
  for (int n = 0; n < kMaxStepsPerTick && GoesOn() && seconds + 1e-4 >= race_.SimTime(); ++n)
    StepOnce();
  if (!GoesOn()) {
    racing_ = false;
    pace.SetEnabled(false);
  }
}

// x = 20 + dist - offset: 450 m with an offset of 400 draws the car at x 70. The value is clamped
// to ±100000 before it is narrowed to int.
void DragRaceWindow::PlaceCar(form::Image& car, float dist) {
  const form::Bounds b = car.GetBounds();
  const auto left = TruncToInt64(kViewLeft + static_cast<double>(dist) - race_.TrackOffset());
  car.SetBounds(static_cast<int>(std::clamp<std::int64_t>(left, -100000, 100000)), b.top, b.width,
                b.height);
}

// The marks follow the offset: with an offset of 504 they read 500, 900 and 1500.
void DragRaceWindow::ShowTrackMarks() {
  const int offset = race_.TrackOffset();
  mark0.SetCaption(FormatInteger(offset - 4));
  mark400.SetCaption(FormatInteger(offset + 396));
  mark1000.SetCaption(FormatInteger(offset + 996));
}

void DragRaceWindow::StepOnce() {
  const acceleration::RaceStepReport report = race_.Step();
  PlaceCar(car1, race_.Car1().dist);
  // The second car and the gap change only while race_ says car 2 runs; speed2 is rewritten on
  // every step.
  if (race_.Car2Runs()) {
    PlaceCar(car2, race_.Car2().dist);
    gap.SetCaption(race_.GapText());
  }
  elapsed.SetCaption(race_.ElapsedText());
  speed1.SetCaption(acceleration::DragRace::SpeedText(race_.Car1()));
  speed2.SetCaption(acceleration::DragRace::SpeedText(race_.Car2()));
  for (const std::string& line : report.lines1)
    results1.AddLine(line);
  for (const std::string& line : report.lines2)
    results2.AddLine(line);
  if (report.trackMoved)
    ShowTrackMarks();
}

}  // namespace kelvra::app
