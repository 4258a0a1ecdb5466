#pragma once

#include <string>

#include "form/window.h"

namespace kelvra::testing {

// The names of the window's visual controls that do not lie wholly inside their parent, as the
// window lays them out ("" when all do), for a test's message; with `within`, only the controls
// under that container. Controls without a width and parents not laid out (no width) are not
// looked at.
std::string ControlsOutsideTheirParents(const form::Window& window,
                                        const form::Control* within = nullptr);

}  // namespace kelvra::testing
