#include "qt/window_view.h"

#include <QCloseEvent>
#include <QScreen>

namespace kelvra::qt {

WindowView::WindowView(form::Window& window, QWidget* parent) : QWidget(parent), window_(window) {
  setObjectName(ToQ(window.Name()));
  setWindowTitle(ShownText(window, window.Text()));
  // A fixed single border: the client area has the size the window describes.
  setFixedSize(window.ClientWidth(), window.ClientHeight());
  // Fixed in size, so no maximise button, which could only do nothing.
  if (parent == nullptr)
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
  widgets_[&window] = this;
  Build(window, this);
  window_.AddObserver(this);
  wordingKey_ = window_.services().wording.AddListener([this] { ShowTextsAgain(); });
  setVisible(window.Visible());
}

WindowView::~WindowView() {
  window_.services().wording.RemoveListener(wordingKey_);
  window_.RemoveObserver(this);
  // Bindings go first: the widgets they point at are deleted by QWidget's destructor after this.
  bindings_.clear();
}

QWidget* WindowView::WidgetFor(const form::Control* control) const {
  auto it = widgets_.find(control);
  return it == widgets_.end() ? nullptr : it->second;
}

void WindowView::Build(const form::Container& container, QWidget* parentWidget) {
  const WidgetLookup lookup = [this](const form::Control* c) { return WidgetFor(c); };
  for (form::Control* child : container.Children()) {
    auto binding = MakeBinding(*child, parentWidget, lookup);
    if (!binding)
      continue;
    QWidget* widget = binding->Widget();
    widgets_[child] = widget;
    ControlBinding* made = binding.get();
    bindings_.push_back(std::move(binding));
    if (auto* inner = dynamic_cast<const form::Container*>(child))
      Build(*inner, widget);
    // After the children: a page control can only show an active page that has its widget.
    made->SyncAll();
  }
}

void WindowView::ShowTextsAgain() {
  setWindowTitle(ShownText(window_, window_.Text()));
  for (const auto& binding : bindings_) {
    for (form::Aspect aspect : {form::Aspect::Text, form::Aspect::Items, form::Aspect::Lines,
                                form::Aspect::Panels, form::Aspect::Chart}) {
      binding->ControlChanged(binding->Control(), aspect);
    }
  }
}

void WindowView::ControlChanged(form::Control&, form::Aspect aspect) {
  if (aspect == form::Aspect::Text) {
    setWindowTitle(ShownText(window_, window_.Text()));
  } else if (aspect == form::Aspect::Visible) {
    if (window_.Visible())
      PlaceOnce();
    setVisible(window_.Visible());
  }
}

void WindowView::SetPlacement(Placement placement, const QWidget* anchor) {
  placement_ = placement;
  anchor_ = anchor;
  placed_ = false;
  if (isVisible())
    PlaceOnce();
}

void WindowView::PlaceOnce() {
  if (placed_ || placement_ == Placement::System)
    return;
  placed_ = true;
  const QScreen* screen = anchor_ != nullptr ? anchor_->screen() : this->screen();
  if (screen == nullptr)
    return;
  const QRect available = screen->availableGeometry();
  // Before its first show a window has no decorations yet: reserve what a window manager adds.
  QMargins frame(
      geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
      frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  if (frame.isNull())
    frame = kAssumedFrame;
  const QRect anchor = anchor_ != nullptr ? anchor_->frameGeometry() : available;
  move(PlacedAt(placement_, size(), frame, anchor, available));
}

void WindowView::closeEvent(QCloseEvent* event) {
  if (window_.UserClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace kelvra::qt
