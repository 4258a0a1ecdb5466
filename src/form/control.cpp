/*
 * Implements the base control: setters that notify observers only on a real change and then run a
 * per-kind hook, the observer list, and event raising. Every event handler runs through the owning
 * window's services' Dispatch. The User* entry points drop input while the control is disabled.
 */
#include "form/control.h"

#include <algorithm>

#include "form/window.h"

namespace kelvra::form {

Control::Control(Window& owner, std::string name, ControlKind kind, Container* parent)
    : owner_(owner), name_(std::move(name)), kind_(kind), parent_(parent) {}

Control::~Control() = default;

void Control::SetText(std::string_view text) {
  // TextChanged runs only after the new text is stored and observers are told, so an override sees
  // the new text.
  if (Change(text_, text, Aspect::Text))
    TextChanged();
}

void Control::SetEnabled(bool enabled) {
  if (Change(enabled_, enabled, Aspect::Enabled))
    EnabledChanged();
}

void Control::SetVisible(bool visible) {
  if (Change(visible_, visible, Aspect::Visible))
    VisibleChanged();
}

bool Control::Showing() const {
  // Walks up the parent chain, so a hidden ancestor hides the control even when its own flag is
  // set.
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->visible_)
      return false;
  }
  return true;
}

void Control::SetBounds(const Bounds& bounds) {
  Change(bounds_, bounds, Aspect::Bounds);
}

void Control::SetFont(const FontStyle& font) {
  Change(font_, font, Aspect::Font);
}

void Control::AddObserver(ControlObserver* observer) {
  // Adding the same observer twice keeps one entry, so it is told once per change.
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void Control::RemoveObserver(ControlObserver* observer) {
  // Removing an observer that was never added does nothing.
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Control::Notify(Aspect aspect) {
  // A copy: an observer may detach itself while being told.
  const auto observers = observers_;
  for (ControlObserver* observer : observers)
    observer->ControlChanged(*this, aspect);
}

bool Control::Raise(const Handler& handler) {
  // An unset handler returns true without calling Dispatch.
  if (!handler)
    return true;
  // The result is whatever Dispatch returns for running the handler.
  return owner_.services().Dispatch([&] { handler(*this); });
}

bool Control::RaiseMouse(const MouseHandler& handler, const MouseEvent& event) {
  if (!handler)
    return true;
  return owner_.services().Dispatch([&] { handler(*this, event); });
}

void Control::UserClick() {
  if (enabled_)
    Raise(onClick);
}

void Control::UserDoubleClick() {
  if (enabled_)
    Raise(onDoubleClick);
}

void Control::UserMouseDown(const MouseEvent& event) {
  if (enabled_)
    RaiseMouse(onMouseDown, event);
}

void Control::UserMouseMove(const MouseEvent& event) {
  if (enabled_)
    RaiseMouse(onMouseMove, event);
}

void Control::UserMouseUp(const MouseEvent& event) {
  if (enabled_)
    RaiseMouse(onMouseUp, event);
}

Panel::Panel(Window& owner, std::string name, Container* parent, std::string_view caption,
             bool groupBox)
    : Container(owner, std::move(name), groupBox ? ControlKind::GroupBox : ControlKind::Panel,
                parent) {
  SetText(caption);
}

Bevel::Bevel(Window& owner, std::string name, Container* parent)
    : Control(owner, std::move(name), ControlKind::Bevel, parent) {}

}  // namespace kelvra::form
