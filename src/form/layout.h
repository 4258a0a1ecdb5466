#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "form/control.h"
#include "form/text_controls.h"
#include "form/window.h"

namespace kelvra::form {

// The few shapes every window's layout is written in, so that a tab reads as a list of controls
// and their places. A null parent means the window itself, as with Window::Add.

// A control made earlier and where it stands, so that a tab's layout is one table.
struct Placement {
  Control& control;
  Bounds bounds;
};

inline void Place(std::initializer_list<Placement> placements) {
  for (const Placement& placement : placements)
    placement.control.SetBounds(placement.bounds);
}

// Makes a control at its place; args go to the control's constructor after its parent.
template <class T, class... Args>
T& Placed(Window& window, std::string name, Container* parent, Bounds bounds, Args&&... args) {
  T& control = window.Add<T>(std::move(name), parent, std::forward<Args>(args)...);
  control.SetBounds(bounds);
  return control;
}

// Makes a control that starts hidden (debug controls, lists the user never sees).
template <class T, class... Args>
T& Hidden(Window& window, std::string name, Container* parent, Args&&... args) {
  T& control = window.Add<T>(std::move(name), parent, std::forward<Args>(args)...);
  control.SetVisible(false);
  return control;
}

// A caption at (left, top), as wide and high as its text.
inline Label& Caption(Window& window, std::string name, Container* parent, std::string_view text,
                      int left, int top) {
  return Placed<Label>(window, std::move(name), parent, {left, top, 0, 0}, text);
}

// A group box: a framed panel with its caption on the frame.
inline Panel& Group(Window& window, std::string name, Container* parent, std::string_view caption) {
  return window.Add<Panel>(std::move(name), parent, caption, true);
}

inline Panel& Group(Window& window, std::string name, Container* parent, std::string_view caption,
                    Bounds bounds) {
  Panel& group = Group(window, std::move(name), parent, caption);
  group.SetBounds(bounds);
  return group;
}

}  // namespace kelvra::form
