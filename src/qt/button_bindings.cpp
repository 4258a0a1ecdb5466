/*
 * Binds the form's buttons, check boxes and radio buttons to Qt widgets. Each binding creates its
 * widget through ControlBinding and hands a click on the widget to the form control as the user's
 * action. When Update reports a change, the binding shows the control's text or checked state.
 * Check boxes and radio buttons share one template, parameterised by control type, widget type and
 * the member function a click calls.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "form/button_controls.h"
#include "qt/bindings.h"

namespace kelvra::qt {

namespace {

class ButtonBinding : public ControlBinding {
 public:
  ButtonBinding(form::Button& button, QWidget* parent)
      : ControlBinding(button, new QPushButton(parent)),
        push_(static_cast<QPushButton*>(Widget())) {
    // Context() is the connection's context object, so Qt drops the connection when that object is
    // destroyed.
    QObject::connect(push_, &QPushButton::clicked, Context(), [&button] { button.UserClick(); });
  }

 protected:
  void Update(form::Aspect aspect) override {
    // A push button shows only its caption; it has no checked state to show.
    if (aspect == form::Aspect::Text)
      push_->setText(ShownText(Control(), Control().Text()));
  }

 private:
  QPushButton* push_;
};

// A box the user ticks. The control decides its state (a radio button's exclusion included): the
// widget only shows it, and a click on the widget goes to the control as the user's action.
template <class Box, class BoxWidget, void (Box::*kUserAction)()>
class CheckableBinding : public ControlBinding {
 public:
  CheckableBinding(Box& box, QWidget* parent)
      : ControlBinding(box, new BoxWidget(parent)),
        box_(box),
        widget_(static_cast<BoxWidget*>(Widget())) {
    // Qt's own exclusion is switched off, so that ticking one radio button does not untick its
    // siblings behind the control's back.
    widget_->setAutoExclusive(false);
    QObject::connect(widget_, &BoxWidget::clicked, Context(), [this] {
      (box_.*kUserAction)();
      // The widget has already toggled itself by the time clicked fires. Reshowing the control's
      // state puts it back if the control decided otherwise. For example, clicking a radio button
      // that is already selected unticks the widget, and this ticks it again.
      Update(form::Aspect::Checked);
    });
  }

 protected:
  void Update(form::Aspect aspect) override {
    if (aspect == form::Aspect::Text) {
      widget_->setText(ShownText(box_, box_.Text()));
    } else if (aspect == form::Aspect::Checked) {
      // Blocks the widget's signals while it is set from the control, so the change is not taken
      // for the user's.
      const QSignalBlocker blocker(widget_);
      widget_->setChecked(box_.Checked());
    }
  }

 private:
  Box& box_;
  BoxWidget* widget_;
};

using CheckBoxBinding = CheckableBinding<form::CheckBox, QCheckBox, &form::CheckBox::UserToggle>;
using RadioButtonBinding =
    CheckableBinding<form::RadioButton, QRadioButton, &form::RadioButton::UserSelect>;

}  // namespace

// Each factory returns the binding it creates; the caller owns it.
std::unique_ptr<ControlBinding> BindButton(form::Button& control, QWidget* parent) {
  return std::make_unique<ButtonBinding>(control, parent);
}

std::unique_ptr<ControlBinding> BindCheckBox(form::CheckBox& control, QWidget* parent) {
  return std::make_unique<CheckBoxBinding>(control, parent);
}

std::unique_ptr<ControlBinding> BindRadioButton(form::RadioButton& control, QWidget* parent) {
  return std::make_unique<RadioButtonBinding>(control, parent);
}

}  // namespace kelvra::qt
