/*
 * Binds the form's panels, group boxes, bevels, page controls with their tab pages, and status
 * bars to Qt widgets. A page control uses a QTabWidget subclass that keeps each tab's caption as
 * tab data. Whenever tabs, captions or the width change, it shows every caption on two lines if
 * the one-line tab bar is wider than the widget. Tab pages add themselves to their parent tab
 * widget; their captions and visibility go through SetPageCaption and Refit, so the fitting is
 * redone. A lookup from page to widget lets the page control turn tab changes into page selections
 * and show the control's active page.
 */
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include "form/page_controls.h"
#include "qt/bindings.h"

namespace kelvra::qt {

namespace {

// A caption on two lines, broken after the "/" or at the blank nearest its middle.
QString TwoLines(const QString& caption) {
  // Picks the break whose longer half is shortest. bestLength starts at the whole length, so any
  // blank or slash beats it, and on a tie the earlier position is kept. For example, "Power /
  // torque" (14 characters) gives longer halves of 8 at the first blank, 7 at the slash and 7 at
  // the second blank, so it breaks after the slash: "Power /" and " torque".
  int best = -1;
  int bestLength = caption.size();
  // The first and last characters are never candidates, so neither line can be empty.
  for (int i = 1; i + 1 < caption.size(); ++i) {
    if (caption[i] != ' ' && caption[i] != '/')
      continue;
    // A slash stays at the end of the first line, so it counts toward that line's length.
    const int first = caption[i] == '/' ? i + 1 : i;
    const int longer = std::max(first, static_cast<int>(caption.size()) - i - 1);
    if (longer < bestLength) {
      bestLength = longer;
      best = i;
    }
  }
  // A caption with no inner blank or slash stays on one line.
  if (best < 0)
    return caption;
  if (caption[best] == '/')
    return caption.left(best + 1) + '\n' + caption.mid(best + 1);
  // At a blank, the line break takes the blank's place.
  return caption.left(best) + '\n' + caption.mid(best + 1);
}

// Page tabs that would not all fit in the control's width take two lines each, instead of hiding
// the last ones behind scroll arrows. The captions themselves stay as given (kept as tab data).
class FittingTabWidget : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;

  // Only the tab data is set here; Fit then derives the shown text from it.
  void SetCaption(int index, const QString& caption) {
    tabBar()->setTabData(index, caption);
    Fit();
  }
  // Puts back the one-line captions first, so the size hint measures them rather than an earlier
  // two-line form. fitting_ stops Fit from running again while it is still setting the texts.
  void Fit() {
    if (fitting_)
      return;
    fitting_ = true;
    QTabBar* bar = tabBar();
    for (int i = 0; i < bar->count(); ++i)
      bar->setTabText(i, bar->tabData(i).toString());
    // One tab too wide puts every tab on two lines, not only the widest.
    if (bar->sizeHint().width() > width()) {
      for (int i = 0; i < bar->count(); ++i)
        bar->setTabText(i, TwoLines(bar->tabData(i).toString()));
    }
    fitting_ = false;
  }

 protected:
  // The text given to addTab becomes the kept caption before the tab is fitted.
  void tabInserted(int index) override {
    tabBar()->setTabData(index, tabText(index));
    QTabWidget::tabInserted(index);
    Fit();
  }
  // Fitting is redone at each width, so captions go back to one line once the widget is wide
  // enough.
  void resizeEvent(QResizeEvent* event) override {
    QTabWidget::resizeEvent(event);
    Fit();
  }

 private:
  bool fitting_ = false;
};

// A plain QTabWidget has nothing to fit and gets the caption directly.
void SetPageCaption(QTabWidget* tabs, int index, const QString& caption) {
  if (auto* fitting = dynamic_cast<FittingTabWidget*>(tabs))
    fitting->SetCaption(index, caption);
  else
    tabs->setTabText(index, caption);
}

void Refit(QTabWidget* tabs) {
  if (auto* fitting = dynamic_cast<FittingTabWidget*>(tabs))
    fitting->Fit();
}

class PanelBinding : public ControlBinding {
 public:
  // A group box kind gets a QGroupBox; any other kind gets a raised QFrame. A QGroupBox is not a
  // QFrame, so the frame style below applies only to the second case.
  PanelBinding(form::Panel& panel, QWidget* parent)
      : ControlBinding(panel, panel.Kind() == form::ControlKind::GroupBox
                                  ? static_cast<QWidget*>(new QGroupBox(parent))
                                  : static_cast<QWidget*>(new QFrame(parent))) {
    if (auto* frame = qobject_cast<QFrame*>(Widget())) {
      frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    }
    // Opaque, so that a panel shown over a chart hides the curves behind it.
    Widget()->setAutoFillBackground(true);
    // Mouse events on the panel go to the form control.
    ForwardMouse(Widget(), panel);
  }

 protected:
  void Update(form::Aspect aspect) override {
    if (aspect != form::Aspect::Text)
      return;
    // Only a group box shows the control's text; a frame panel has no place for it.
    if (auto* box = qobject_cast<QGroupBox*>(Widget()))
      box->setTitle(ShownText(Control(), Control().Text()));
  }
};

class BevelBinding : public ControlBinding {
 public:
  BevelBinding(form::Bevel& bevel, QWidget* parent) : ControlBinding(bevel, new QFrame(parent)) {
    auto* frame = static_cast<QFrame*>(Widget());
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // A frame drawn over a plot: the plot underneath keeps the mouse.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void Update(form::Aspect aspect) override {
    // The frame is raised above its siblings whenever it is shown or moved, so it stays drawn over
    // the plot it outlines.
    if (aspect == form::Aspect::Visible || aspect == form::Aspect::Bounds)
      Widget()->raise();
  }
};

class PageControlBinding : public ControlBinding {
 public:
  PageControlBinding(form::PageControl& pages, QWidget* parent, WidgetLookup lookup)
      : ControlBinding(pages, new FittingTabWidget(parent)),
        pages_(pages),
        tabs_(static_cast<QTabWidget*>(Widget())),
        lookup_(std::move(lookup)) {
    // Finds the page whose widget is now shown and selects it as the user's choice. The Update
    // that follows shows the control's active page, whatever UserSelectPage decided.
    QObject::connect(tabs_, &QTabWidget::currentChanged, Context(), [this](int index) {
      QWidget* shown = tabs_->widget(index);
      for (form::TabPage* page : pages_.Pages()) {
        if (lookup_(page) == shown)
          pages_.UserSelectPage(page);
      }
      Update(form::Aspect::ActivePage);
    });
  }

 protected:
  void Update(form::Aspect aspect) override {
    if (aspect != form::Aspect::ActivePage)
      return;
    // Setting the current widget here must not come back through currentChanged as a user
    // selection.
    const QSignalBlocker blocker(tabs_);
    // A page with no widget leaves the current tab as it is.
    if (QWidget* page = lookup_(pages_.ActivePage()))
      tabs_->setCurrentWidget(page);
  }

 private:
  form::PageControl& pages_;
  QTabWidget* tabs_;
  WidgetLookup lookup_;
};

// A page lives in its page control's tab widget; its visibility is its tab's.
class TabPageBinding : public ControlBinding {
 public:
  TabPageBinding(form::TabPage& page, QWidget* parent)
      : ControlBinding(page, new QWidget), tabs_(qobject_cast<QTabWidget*>(parent)) {
    if (tabs_ != nullptr) {
      // Adding the first tab makes it current, and its currentChanged signal would otherwise be
      // taken for the user's selection.
      const QSignalBlocker blocker(tabs_);
      tabs_->addTab(Widget(), ShownText(page, page.Text()));
    } else {
      Widget()->setParent(parent);
    }
  }

 protected:
  void Update(form::Aspect aspect) override {
    if (tabs_ == nullptr)
      return;
    const int index = tabs_->indexOf(Widget());
    if (aspect == form::Aspect::Text)
      SetPageCaption(tabs_, index, ShownText(Control(), Control().Text()));
  }
  void UpdateVisible() override {
    if (tabs_ == nullptr) {
      ControlBinding::UpdateVisible();
      return;
    }
    const QSignalBlocker blocker(tabs_);
    // A page's visibility is its tab's visibility. Showing or hiding a tab changes the bar's
    // width, so the tabs are fitted again.
    tabs_->setTabVisible(tabs_->indexOf(Widget()), Control().Visible());
    Refit(tabs_);
  }

 private:
  QTabWidget* tabs_;
};

class StatusBarBinding : public ControlBinding {
 public:
  StatusBarBinding(form::StatusBar& bar, QWidget* parent)
      : ControlBinding(bar, new QFrame(parent)), bar_(bar) {
    auto* layout = new QHBoxLayout(Widget());
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(2);
  }

 protected:
  void Update(form::Aspect aspect) override {
    if (aspect != form::Aspect::Panels)
      return;
    // Labels are created as panels appear and are never removed.
    auto* layout = static_cast<QHBoxLayout*>(Widget()->layout());
    const auto& panels = bar_.Panels();
    while (labels_.size() < panels.size()) {
      auto* label = new QLabel(Widget());
      label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      // Each label is named after the bar followed by its position, so panel 0 of bar "X" is "X0".
      label->setObjectName(ToQ(bar_.Name()) + QString::number(labels_.size()));
      layout->addWidget(label);
      labels_.push_back(label);
    }
    for (size_t i = 0; i < panels.size(); ++i) {
      labels_[i]->setText(ShownText(bar_, panels[i].text));
      // The last panel takes what is left, as a status bar does.
      if (i + 1 < panels.size()) {
        // Every panel but the last keeps exactly its width.
        labels_[i]->setFixedWidth(panels[i].width);
      } else {
        labels_[i]->setMinimumWidth(panels[i].width);
        // Stretch 1 on the last label alone gives it all the width that is left, never less than
        // its own.
        layout->setStretch(static_cast<int>(i), 1);
      }
    }
  }

 private:
  form::StatusBar& bar_;
  std::vector<QLabel*> labels_;
};

}  // namespace

// Each factory returns the binding it creates; the caller owns it.
std::unique_ptr<ControlBinding> BindPanel(form::Panel& control, QWidget* parent) {
  return std::make_unique<PanelBinding>(control, parent);
}

std::unique_ptr<ControlBinding> BindBevel(form::Bevel& control, QWidget* parent) {
  return std::make_unique<BevelBinding>(control, parent);
}

std::unique_ptr<ControlBinding> BindPageControl(form::PageControl& control, QWidget* parent,
                                                const WidgetLookup& lookup) {
  return std::make_unique<PageControlBinding>(control, parent, lookup);
}

std::unique_ptr<ControlBinding> BindTabPage(form::TabPage& control, QWidget* parent) {
  return std::make_unique<TabPageBinding>(control, parent);
}

std::unique_ptr<ControlBinding> BindStatusBar(form::StatusBar& control, QWidget* parent) {
  return std::make_unique<StatusBarBinding>(control, parent);
}

}  // namespace kelvra::qt
