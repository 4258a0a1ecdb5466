/*
 * Keeps a widget in step with a form control: the binding names the widget after the control and
 * observes the control from construction until destruction. Each change notice goes through
 * ControlChanged, which handles the common aspects itself with the widget's signals blocked and
 * then passes every aspect, common ones included, to the kind's Update. SyncAll replays the
 * aspects once after creation, with visibility set last.
 */
#include "qt/control_binding.h"

#include <QPalette>
#include <QSignalBlocker>

#include "qt/display_list_painter.h"

namespace kelvra::qt {

ControlBinding::ControlBinding(form::Control& control, QWidget* widget)
    : control_(control), widget_(widget) {
  widget_->setObjectName(ToQ(control.Name()));
  control_.AddObserver(this);
}

ControlBinding::~ControlBinding() {
  // Unregisters, so the control never notifies a binding that is gone.
  control_.RemoveObserver(this);
}

void ControlBinding::SyncAll() {
  for (form::Aspect aspect :
       {form::Aspect::Text, form::Aspect::Font, form::Aspect::Bounds, form::Aspect::Enabled,
        form::Aspect::ReadOnly, form::Aspect::Items, form::Aspect::Lines, form::Aspect::Checked,
        form::Aspect::Selection, form::Aspect::Range, form::Aspect::Position, form::Aspect::Panels,
        form::Aspect::Drawing, form::Aspect::Chart, form::Aspect::ActivePage}) {
    ControlChanged(control_, aspect);
  }
  UpdateVisible();
}

void ControlBinding::ControlChanged(form::Control&, form::Aspect aspect) {
  // Without the blocker, setting the widget here would fire its signals, and the connected slots
  // would report the change back to the control as a user action.
  const QSignalBlocker blocker(widget_);
  switch (aspect) {
    case form::Aspect::Enabled:
      widget_->setEnabled(control_.Enabled());
      break;
    case form::Aspect::Visible:
      UpdateVisible();
      break;
    case form::Aspect::Bounds:
      UpdateBounds();
      break;
    case form::Aspect::Font:
      UpdateFont();
      break;
    default:
      break;
  }
  Update(aspect);
  // A control without a size follows its text.
  if (aspect == form::Aspect::Text && control_.GetBounds().width <= 0)
    UpdateBounds();
}

void ControlBinding::UpdateVisible() {
  widget_->setVisible(control_.Visible());
}

void ControlBinding::UpdateBounds() {
  const form::Bounds& b = control_.GetBounds();
  // A size is used as is only when both sides are positive; width 0 and height 20, say, takes the
  // widget's own size hint and keeps just the position.
  if (b.width > 0 && b.height > 0) {
    widget_->setGeometry(b.left, b.top, b.width, b.height);
  } else {
    widget_->adjustSize();
    widget_->move(b.left, b.top);
  }
}

void ControlBinding::UpdateFont() {
  const form::FontStyle& style = control_.Font();
  QFont font = widget_->font();
  font.setBold(style.bold);
  font.setPointSize(std::max(1, style.size));
  widget_->setFont(font);
  // The colour of an enabled control only: a disabled one keeps the style's grey, so that it shows
  // as such.
  QPalette palette = widget_->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, ToQColor(style.color));
    palette.setColor(group, QPalette::Text, ToQColor(style.color));
  }
  widget_->setPalette(palette);
}

}  // namespace kelvra::qt
