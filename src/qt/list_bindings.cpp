/*
 * Bindings for the three list controls. Each creates its Qt widget as a child of parent, connects
 * the widget's user signals, with Context() as receiver, to the control's User methods, and
 * mirrors the control's items, selection, text and check marks in Update with the widget's signals
 * blocked. The check list reuses the list box binding through two hooks: ItemsOwner picks whether
 * item texts are translated and ItemsRebuilt reapplies check marks and enabled states.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "form/list_controls.h"
#include "qt/bindings.h"

namespace kelvra::qt {

namespace {

// The items as the user reads them; a list of the user's own names (vehicles) passes no owner,
// so that a vehicle called "Couple" keeps its name in English.
QStringList ToQList(const std::vector<std::string>& items, const form::Control* owner) {
  QStringList list;
  list.reserve(static_cast<int>(items.size()));
  for (const auto& item : items)
    list << (owner != nullptr ? ShownText(*owner, item) : ToQ(item));
  return list;
}

class ComboBoxBinding : public ControlBinding {
 public:
  ComboBoxBinding(form::ComboBox& combo, QWidget* parent)
      : ControlBinding(combo, new QComboBox(parent)),
        combo_(combo),
        box_(static_cast<QComboBox*>(Widget())) {
    box_->setEditable(combo.Editable());
    // After the control takes the selection, the box is redrawn from the control's index and text,
    // so it shows what the control holds.
    QObject::connect(box_, &QComboBox::activated, Context(), [this](int index) {
      combo_.UserSelect(index);
      Update(form::Aspect::Text);
    });
    // Qt gives a line edit only to an editable box, so a box that is not editable has no typed
    // text to forward.
    if (box_->lineEdit() != nullptr) {
      QObject::connect(box_->lineEdit(), &QLineEdit::textEdited, Context(),
                       [this](const QString& text) { combo_.UserSetText(text.toStdString()); });
    }
  }

 protected:
  void Update(form::Aspect aspect) override {
    const QSignalBlocker blocker(box_);
    switch (aspect) {
      case form::Aspect::Items:
        box_->clear();
        box_->addItems(ToQList(combo_.Items(), &combo_));
        // The list shows its items whole even where the box is narrower than the longest.
        box_->view()->setMinimumWidth(box_->view()->sizeHintForColumn(0) +
                                      2 * box_->view()->frameWidth());
        // Clearing the items loses the current index, so a rebuild goes on to restore the
        // selection and text.
        [[fallthrough]];
      case form::Aspect::Selection:
      case form::Aspect::Text:
        box_->setCurrentIndex(combo_.ItemIndex());
        if (box_->isEditable() && box_->currentText() != ShownText(combo_, combo_.Text())) {
          box_->setEditText(ShownText(combo_, combo_.Text()));
        }
        break;
      default:
        break;
    }
  }

 private:
  form::ComboBox& combo_;
  QComboBox* box_;
};

class ListBoxBinding : public ControlBinding {
 public:
  ListBoxBinding(form::ListBox& list, QWidget* parent)
      : ControlBinding(list, new QListWidget(parent)),
        list_(list),
        widget_(static_cast<QListWidget*>(Widget())) {
    // A selection change by mouse or keyboard is the list's click; a double click comes after it.
    QObject::connect(widget_, &QListWidget::currentRowChanged, Context(), [this](int row) {
      // A row of -1, which means no current row, is not passed on.
      if (row >= 0)
        list_.UserClickItem(row);
    });
    QObject::connect(widget_, &QListWidget::itemDoubleClicked, Context(),
                     [this](QListWidgetItem*) { list_.UserDoubleClick(); });
  }

 protected:
  void Update(form::Aspect aspect) override {
    const QSignalBlocker blocker(widget_);
    if (aspect == form::Aspect::Items) {
      widget_->clear();
      widget_->addItems(ToQList(list_.Items(), ItemsOwner()));
      // The hook runs after the items exist and before the row is selected.
      ItemsRebuilt();
      widget_->setCurrentRow(list_.ItemIndex());
    } else if (aspect == form::Aspect::Selection) {
      widget_->setCurrentRow(list_.ItemIndex());
    } else if (aspect == form::Aspect::Checked) {
      ItemsRebuilt();
    }
  }
  virtual void ItemsRebuilt() {}
  virtual const form::Control* ItemsOwner() const { return nullptr; }

  form::ListBox& list_;
  QListWidget* widget_;
};

class CheckListBoxBinding : public ListBoxBinding {
 public:
  CheckListBoxBinding(form::CheckListBox& list, QWidget* parent)
      : ListBoxBinding(list, parent), checks_(list) {
    QObject::connect(widget_, &QListWidget::itemChanged, Context(), [this](QListWidgetItem* item) {
      const int row = widget_->row(item);
      const bool shown = item->checkState() == Qt::Checked;
      // itemChanged also fires for changes other than the check mark, so the control is toggled
      // only when the shown state differs from what it holds.
      if (row >= 0 && shown != checks_.Checked(row))
        checks_.UserToggleItem(row);
      // The control may refuse (a disabled item): show what it holds.
      const QSignalBlocker blocker(widget_);
      // Check states set here would raise itemChanged again if the blocker above were not in
      // place.
      ItemsRebuilt();
    });
  }

 protected:
  // The program's own texts (the PIDs' names).
  const form::Control* ItemsOwner() const override { return &checks_; }
  void ItemsRebuilt() override {
    for (int row = 0; row < widget_->count(); ++row) {
      QListWidgetItem* item = widget_->item(row);
      Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
      // A disabled item stays checkable and selectable but lacks ItemIsEnabled, so the user cannot
      // toggle it.
      if (checks_.ItemEnabled(row))
        flags |= Qt::ItemIsEnabled;
      item->setFlags(flags);
      item->setCheckState(checks_.Checked(row) ? Qt::Checked : Qt::Unchecked);
    }
  }

 private:
  form::CheckListBox& checks_;
};

}  // namespace

std::unique_ptr<ControlBinding> BindComboBox(form::ComboBox& control, QWidget* parent) {
  return std::make_unique<ComboBoxBinding>(control, parent);
}

std::unique_ptr<ControlBinding> BindListBox(form::ListBox& control, QWidget* parent) {
  return std::make_unique<ListBoxBinding>(control, parent);
}

std::unique_ptr<ControlBinding> BindCheckListBox(form::CheckListBox& control, QWidget* parent) {
  return std::make_unique<CheckListBoxBinding>(control, parent);
}

}  // namespace kelvra::qt
