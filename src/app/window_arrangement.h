#pragma once

#include "qt/window_view.h"

namespace kelvra::app {

// Where each window first opens: the main window in the middle of the screen, the gear speed
// dialog and the race over the middle of it, the live chart beside it on the right and the
// simulated car on the left where the screen has room, else in the corners that cover least of it,
// all wholly on the screen.
void ArrangeWindows(qt::WindowView& main, qt::WindowView& gearSpeeds, qt::WindowView& liveChart,
                    qt::WindowView& race, qt::WindowView& simulatedCar);

}  // namespace kelvra::app
