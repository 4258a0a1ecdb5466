#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace kelvra::testing {

// One caption or control looked at: where its text lies (in the checked page's coordinates), how
// wide the text is and how wide its widget lets it be.
struct CheckedControl {
  QString name;
  QString kind;
  QString text;
  int needed = 0;     // pixels the text takes, with the widget's own decoration
  int available = 0;  // pixels the widget gives it
};

struct LayoutReport {
  std::vector<CheckedControl> checked;
  QStringList faults;  // "lbPspe: texte coupé (112 px pour 94)", "Label45 recouvert par cbGear"
  // The table of the controls checked, one line each, for the test's log.
  QString Table() const;
};

// Looks at every visible control under page, as the window shows it: a caption (label, check box,
// radio button, button, group title) must not be wider than its widget, nor run out of any of its
// parents, nor lie under another control; two controls must not overlap. A caption whose text
// leaves a run of blanks for a field (e.g. "Cylindrée :       cc") counts as its two pieces, so
// the field may sit in the gap but not on the words. Images and frames are drawings, not controls.
LayoutReport CheckLayout(QWidget* page);

}  // namespace kelvra::testing
