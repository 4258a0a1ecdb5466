/*
 * Lists the visual controls that stick out of their parent, comparing each control's bounds
 * against the parent's width and height, and skips controls or parents with no width.
 */
#include "support/control_geometry.h"

namespace kelvra::testing {

namespace {

// A control counts as under itself.
bool IsUnder(const form::Control& control, const form::Control* container) {
  for (const form::Control* up = &control; up != nullptr; up = up->Parent()) {
    if (up == container)
      return true;
  }
  return false;
}

}  // namespace

std::string ControlsOutsideTheirParents(const form::Window& window, const form::Control* within) {
  std::string outside;
  for (const auto& control : window.Controls()) {
    const form::Container* parent = control->Parent();
    const form::Bounds& b = control->GetBounds();
    if (!control->IsVisual() || parent == nullptr || b.width == 0)
      continue;
    if (within != nullptr && !IsUnder(*control, within))
      continue;
    const form::Bounds& p = parent->GetBounds();
    if (p.width == 0)
      continue;
    // Bounds are taken relative to the parent: left 90 and width 20 inside a parent 100 wide gives
    // 110 > 100, so the control is reported.
    if (b.left < 0 || b.top < 0 || b.left + b.width > p.width || b.top + b.height > p.height)
      outside += (outside.empty() ? "" : ", ") + control->Name();
  }
  return outside;
}

}  // namespace kelvra::testing
