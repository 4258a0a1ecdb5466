/*
 * Labels, single-line edits and multi-line memos. A memo keeps its text as lines, joined with CR
 * LF when read and split at CR, LF or CR LF when set, and raises onChange when its lines change.
 * An edit raises onChange from its TextChanged hook.
 */
#include "form/text_controls.h"

namespace kelvra::form {

Label::Label(Window& owner, std::string name, Container* parent, std::string_view caption)
    : Control(owner, std::move(name), ControlKind::Label, parent) {
  SetText(caption);
}

Edit::Edit(Window& owner, std::string name, Container* parent, std::string_view text)
    : Control(owner, std::move(name), ControlKind::Edit, parent) {
  // The initial text is part of the window's description: no change event for it.
  Control::SetText(text);
}

void Edit::SetReadOnly(bool readOnly) {
  Change(readOnly_, readOnly, Aspect::ReadOnly);
}

void Edit::TextChanged() {
  Raise(onChange);
}

Memo::Memo(Window& owner, std::string name, Container* parent)
    : Control(owner, std::move(name), ControlKind::Memo, parent) {}

std::string Memo::Text() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0)
      text += "\r\n";
    text += lines_[i];
  }
  return text;
}

void Memo::SetText(std::string_view text) {
  // E.g. "a\r\nb\n" gives ["a","b"], "a\r\rb" gives ["a","","b"], and empty text gives no lines at
  // all.
  std::vector<std::string> lines;
  if (!text.empty()) {
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\r' || c == '\n') {
        lines.push_back(std::move(line));
        line.clear();
        // A CR followed by LF counts as a single break.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
          ++i;
      } else {
        line += c;
      }
    }
    // A final line break ends the last line rather than opening an empty one.
    const char last = text.back();
    if (last != '\r' && last != '\n')
      lines.push_back(std::move(line));
  }
  SetLines(std::move(lines));
}

void Memo::SetLines(std::vector<std::string> lines) {
  // onChange follows only when Change reports the lines differ, so setting equal text raises
  // nothing.
  if (Change(lines_, std::move(lines), Aspect::Lines))
    Raise(onChange);
}

void Memo::AddLine(std::string_view line) {
  // Appending notifies LineAdded rather than Lines and raises onChange every time.
  lines_.emplace_back(line);
  Notify(Aspect::LineAdded);
  Raise(onChange);
}

void Memo::DeleteLine(int index) {
  if (index < 0 || index >= LineCount())
    return;
  lines_.erase(lines_.begin() + index);
  Notify(Aspect::Lines);
  Raise(onChange);
}

void Memo::Clear() {
  SetLines({});
}

void Memo::SetReadOnly(bool readOnly) {
  Change(readOnly_, readOnly, Aspect::ReadOnly);
}

}  // namespace kelvra::form
