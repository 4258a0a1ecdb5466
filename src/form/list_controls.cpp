/*
 * Combo boxes, list boxes and check list boxes that keep their items and a selected index, where
 * any index outside the items becomes -1, meaning no selection. Views learn of changes through
 * Notify. The User* methods ignore disabled controls and bad indices, change state through the
 * program-side setters, then raise onChange, onClick, onDoubleClick or onClickCheck. After each
 * change to its items, ListBox calls its ItemInserted, ItemDeleted and ItemsCleared hooks, which
 * CheckListBox uses to keep per-item check and enabled states aligned index for index with the
 * items.
 */
#include "form/list_controls.h"

#include <algorithm>

#include "common/windows1252.h"

namespace kelvra::form {

namespace {

// Negative indices fail before the cast, so -1 is never turned into a huge size_t that could pass
// the bound.
bool InRange(int index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) < size;
}

}  // namespace

ComboBox::ComboBox(Window& owner, std::string name, Container* parent, bool editable)
    : Control(owner, std::move(name), ControlKind::ComboBox, parent), editable_(editable) {}

// A kept selection survives only if it still indexes the new list; e.g. index 5 with a 3-item list
// becomes -1, while the shown text stays as it was.
void ComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  if (!InRange(itemIndex_, items_.size()))
    itemIndex_ = -1;
  Notify(Aspect::Items);
}

void ComboBox::AddItem(std::string_view item) {
  items_.emplace_back(item);
  Notify(Aspect::Items);
}

void ComboBox::SetItemIndex(int index) {
  if (!InRange(index, items_.size()))
    index = -1;
  // Selecting the same index again still resets the text to that item, but notifies Selection only
  // when the index moved; selecting -1 leaves the text as it is.
  const bool changed = index != itemIndex_;
  itemIndex_ = index;
  // The shown text follows the selection without raising the change event.
  if (index >= 0)
    Control::SetText(items_[index]);
  if (changed)
    Notify(Aspect::Selection);
}

int ComboBox::IndexOf(std::string_view item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// onChange is raised even when the user picks the item that was already selected.
void ComboBox::UserSelect(int index) {
  if (!Enabled() || !InRange(index, items_.size()))
    return;
  SetItemIndex(index);
  Raise(onChange);
}

// Typing moves the selection to the first item equal to the text, or to -1 when none matches, and
// raises onChange only when the text itself differs.
void ComboBox::UserSetText(std::string_view text) {
  if (!Enabled() || !editable_)
    return;
  const int index = IndexOf(text);
  if (index != itemIndex_) {
    itemIndex_ = index;
    Notify(Aspect::Selection);
  }
  // The index is synced before this early return, so retyping the current text still sets the
  // selection.
  if (Text() == text)
    return;
  Control::SetText(text);
  Raise(onChange);
}

ListBox::ListBox(Window& owner, std::string name, Container* parent, bool sorted)
    : ListBox(owner, std::move(name), parent, ControlKind::ListBox, sorted) {}

ListBox::ListBox(Window& owner, std::string name, Container* parent, ControlKind kind, bool sorted)
    : Control(owner, std::move(name), kind, parent), sorted_(sorted) {}

int ListBox::AddItem(std::string_view item) {
  auto pos = items_.end();
  // Items are compared through FoldCase, and upper_bound puts the new item after every existing
  // item that compares equal to it, so equal items keep their order of insertion; unsorted lists
  // append.
  if (sorted_) {
    const std::string key = FoldCase(item);
    pos = std::upper_bound(
        items_.begin(), items_.end(), key,
        [](const std::string& k, const std::string& v) { return k < FoldCase(v); });
  }
  const int index = static_cast<int>(pos - items_.begin());
  items_.insert(pos, std::string(item));
  // An insertion at or above the selected row shifts the selection down with its item; -1 stays -1
  // because index is never negative.
  if (itemIndex_ >= index)
    ++itemIndex_;
  // The hook runs before views are notified, so per-item state in a subclass already has the new
  // row.
  ItemInserted(index);
  Notify(Aspect::Items);
  return index;
}

void ListBox::DeleteItem(int index) {
  if (!InRange(index, items_.size()))
    return;
  items_.erase(items_.begin() + index);
  // Deleting the selected row clears the selection; deleting a row above it moves the selection up
  // by one.
  if (itemIndex_ == index) {
    itemIndex_ = -1;
  } else if (itemIndex_ > index) {
    --itemIndex_;
  }
  ItemDeleted(index);
  Notify(Aspect::Items);
}

void ListBox::Clear() {
  items_.clear();
  itemIndex_ = -1;
  ItemsCleared();
  Notify(Aspect::Items);
}

int ListBox::IndexOf(std::string_view item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ListBox::SetItemIndex(int index) {
  if (!InRange(index, items_.size()))
    index = -1;
  Change(itemIndex_, index, Aspect::Selection);
}

std::string ListBox::SelectedText() const {
  return InRange(itemIndex_, items_.size()) ? items_[itemIndex_] : std::string();
}

// onClick is raised even when the clicked row was already selected.
void ListBox::UserClickItem(int index) {
  if (!Enabled() || !InRange(index, items_.size()))
    return;
  SetItemIndex(index);
  Raise(onClick);
}

void ListBox::UserDoubleClickItem(int index) {
  if (!Enabled() || !InRange(index, items_.size()))
    return;
  // Going through UserClickItem means handlers see the row selected and onClick raised before
  // onDoubleClick.
  UserClickItem(index);
  Raise(onDoubleClick);
}

CheckListBox::CheckListBox(Window& owner, std::string name, Container* parent)
    : ListBox(owner, std::move(name), parent, ControlKind::CheckListBox, false) {}

// An index with no state reads as unchecked, and writes to it are ignored.
bool CheckListBox::Checked(int index) const {
  return InRange(index, states_.size()) && states_[index].checked;
}

void CheckListBox::SetChecked(int index, bool checked) {
  if (InRange(index, states_.size()))
    Change(states_[index].checked, checked, Aspect::Checked);
}

bool CheckListBox::ItemEnabled(int index) const {
  return InRange(index, states_.size()) && states_[index].enabled;
}

void CheckListBox::SetItemEnabled(int index, bool enabled) {
  if (InRange(index, states_.size()))
    Change(states_[index].enabled, enabled, Aspect::Checked);
}

void CheckListBox::UserToggleItem(int index) {
  // ItemEnabled also fails for out-of-range indices, so the states_ access below is in range; the
  // row is selected, toggled, then onClickCheck raised.
  if (!Enabled() || !ItemEnabled(index))
    return;
  SetItemIndex(index);
  SetChecked(index, !states_[index].checked);
  Raise(onClickCheck);
}

void CheckListBox::ItemInserted(int index) {
  // A new row gets a default ItemState at the same index as its item.
  states_.insert(states_.begin() + index, ItemState{});
}

void CheckListBox::ItemDeleted(int index) {
  states_.erase(states_.begin() + index);
}

void CheckListBox::ItemsCleared() {
  states_.clear();
}

}  // namespace kelvra::form
