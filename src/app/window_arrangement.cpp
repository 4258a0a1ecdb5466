/*
 * Gives each of the five windows its opening placement: the main window centred on the screen, and
 * the four others placed relative to the main window as their anchor.
 */
#include "app/window_arrangement.h"

namespace kelvra::app {

void ArrangeWindows(qt::WindowView& main, qt::WindowView& gearSpeeds, qt::WindowView& liveChart,
                    qt::WindowView& race, qt::WindowView& simulatedCar) {
  main.SetPlacement(qt::Placement::CentredOnScreen);
  gearSpeeds.SetPlacement(qt::Placement::CentredOnAnchor, &main);
  race.SetPlacement(qt::Placement::CentredOnAnchor, &main);
  liveChart.SetPlacement(qt::Placement::BesideAnchor, &main);
  simulatedCar.SetPlacement(qt::Placement::BesideAnchorLeft, &main);
}

}  // namespace kelvra::app
