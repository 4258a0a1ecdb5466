/*
 * Finds captions that are cut, that run out of their parents, or that lie on other controls on a
 * page of Qt widgets. Describe turns each named, visible child into an Item: its kind, its text,
 * the width the text needs against the width it gets, and rectangles in page coordinates.
 * CheckLayout gathers these items, then checks each one's width and its containment in every
 * parent up to the page. It then checks every pair for overlap, adding French fault lines and one
 * table row per control to the report. Captions holding runs of three blanks or more are split
 * into pieces, so a field may sit in a gap.
 */
#include "layout_check.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <optional>

namespace kelvra::testing {
namespace {

// One checked widget; the areas are what is tested for containment and overlap, and outer replaces
// them where it is set.
struct Item {
  QWidget* widget = nullptr;
  QString kind;
  QString text;
  std::vector<QRect> areas;  // page coordinates: what must stay clear and inside the parents
  // What other controls must stay off, unless they lie inside it: a group or page control whole.
  std::optional<QRect> outer;
  // Pixel widths; they are compared only for kinds other than "champ".
  int needed = 0;
  int available = 0;
};

QRect InPage(const QWidget* widget, const QWidget* page, QRect local) {
  // Shifts a rectangle from the widget's own coordinates by the widget's origin within the page,
  // so rectangles from different widgets can be compared.
  return local.translated(widget->mapTo(page, QPoint(0, 0)));
}

// The pieces of a text drawn from x between its runs of three blanks or more.
std::vector<QRect> TextPieces(const QString& text, const QFontMetrics& metrics, int x, int height) {
  std::vector<QRect> pieces;
  // Matches non-blank runs joined by one or two spaces, so only three blanks or more split a
  // piece: "Cylindrée :       cc" gives "Cylindrée :" and "cc". The static object is compiled
  // once.
  static const QRegularExpression words(QStringLiteral("\\S+( {1,2}\\S+)*"));
  for (auto match = words.globalMatch(text); match.hasNext();) {
    const QRegularExpressionMatch word = match.next();
    // A piece's left edge is the width of all the text before it, drawn from x; every piece takes
    // the full given height.
    const int start = metrics.horizontalAdvance(text.left(word.capturedStart()));
    const int pieceWidth = metrics.horizontalAdvance(word.captured());
    pieces.emplace_back(x + start, 0, pieceWidth, height);
  }
  return pieces;
}

// The pieces of a caption between its runs of three blanks or more, in the widget's coordinates.
std::vector<QRect> TextPieces(const QLabel* label) {
  const QFontMetrics metrics = label->fontMetrics();
  const QString text = label->text();
  const QRect contents = label->contentsRect();
  const int width = metrics.horizontalAdvance(text);
  // Left alignment is the default, starting after the margin; right alignment ends the text at the
  // contents' right edge, and centring splits the spare width in two.
  int x = contents.left() + label->margin();
  if (label->alignment() & Qt::AlignRight)
    x = contents.right() - width;
  else if (label->alignment() & Qt::AlignHCenter)
    x = contents.left() + (contents.width() - width) / 2;
  return TextPieces(text, metrics, x, label->height());
}

std::optional<Item> Describe(QWidget* widget, QWidget* page) {
  Item item;
  item.widget = widget;
  const QRect whole = InPage(widget, page, widget->rect());
  const QFontMetrics metrics = widget->fontMetrics();
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    // Blank labels and picture labels draw no text, so they are not checked at all.
    if (label->text().trimmed().isEmpty() || !label->pixmap().isNull())
      return std::nullopt;
    item.kind = QStringLiteral("libellé");
    item.text = label->text();
    // The margin counts on both sides of the text, while the available width is the contents
    // rectangle.
    item.needed = metrics.horizontalAdvance(label->text()) + 2 * label->margin();
    item.available = label->contentsRect().width();
    for (const QRect& piece : TextPieces(label))
      item.areas.push_back(InPage(widget, page, piece));
  } else if (auto* box = qobject_cast<QCheckBox*>(widget);
             box != nullptr || qobject_cast<QRadioButton*>(widget) != nullptr) {
    // The static_cast holds because both branches of the condition are QAbstractButton subclasses.
    auto* button = static_cast<QAbstractButton*>(widget);
    item.kind = box ? QStringLiteral("case") : QStringLiteral("radio");
    item.text = button->text();
    item.needed = button->sizeHint().width();
    item.available = button->width();
    if (!item.text.contains(QStringLiteral("   "))) {
      // A single area cut at the widget's width: text wider than that is reported as cut by the
      // width check, not again as an overlap.
      item.areas.push_back(InPage(
          widget, page, QRect(0, 0, std::min(item.needed, item.available), widget->height())));
    } else {
      // Fields sit in the caption's gaps: the indicator and the words must stay clear, not the
      // gaps.
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      QStyle* style = button->style();
      // The style gives the indicator's rectangle and where the caption's text starts, so each
      // piece is placed as the style draws it.
      item.areas.push_back(InPage(widget, page,
                                  style->subElementRect(box ? QStyle::SE_CheckBoxIndicator
                                                            : QStyle::SE_RadioButtonIndicator,
                                                        &option, button)));
      const QRect contents = style->subElementRect(
          box ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
      for (const QRect& piece : TextPieces(item.text, metrics, contents.left(), widget->height()))
        item.areas.push_back(InPage(widget, page, piece));
    }
  } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
    item.kind = QStringLiteral("bouton");
    item.text = push->text();
    item.needed = metrics.horizontalAdvance(push->text()) + 8;
    item.available = push->width();
    // A push button's whole rectangle counts as its area, since its frame is drawn across the full
    // width.
    item.areas.push_back(whole);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    item.kind = QStringLiteral("groupe");
    item.text = group->title();
    item.needed = metrics.horizontalAdvance(group->title()) + 16;
    item.available = group->width();
    // The whole group is kept apart from outside controls, while only its title strip, starting 6
    // px in and one line high, counts against its own children.
    item.outer = whole;
    if (!group->title().isEmpty())
      item.areas.push_back(
          InPage(widget, page,
                 QRect(6, 0, metrics.horizontalAdvance(group->title()) + 4, metrics.height())));
  } else if (qobject_cast<QTabWidget*>(widget) != nullptr) {
    item.kind = QStringLiteral("onglets");
    // A tab control has only an outer rectangle and no areas, so it never overlaps its own
    // descendants.
    item.outer = whole;
  } else if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
             qobject_cast<QSlider*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
             qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QProgressBar*>(widget)) {
    // Fields take their whole rectangle; their text is kept only for the table, since their width
    // is not checked.
    item.kind = QStringLiteral("champ");
    if (auto* line = qobject_cast<QLineEdit*>(widget))
      item.text = line->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
      item.text = combo->currentText();
    item.areas.push_back(whole);
  } else {
    // Other widgets, such as frames, pictures and bare containers, are left out of every check.
    return std::nullopt;
  }
  return item;
}

}  // namespace

QString LayoutReport::Table() const {
  // A negative width in arg() pads on the right, so names and kinds are left-aligned and the
  // numbers right-aligned.
  QString table = QStringLiteral("%1 %2 %3 %4  %5\n")
                      .arg(QStringLiteral("contrôle"), -16)
                      .arg(QStringLiteral("genre"), -8)
                      .arg(QStringLiteral("besoin"), 6)
                      .arg(QStringLiteral("place"), 6)
                      .arg(QStringLiteral("texte"));
  for (const CheckedControl& c : checked) {
    table += QStringLiteral("%1 %2 %3 %4  %5\n")
                 .arg(c.name, -16)
                 .arg(c.kind, -8)
                 .arg(c.needed, 6)
                 .arg(c.available, 6)
                 .arg(c.text);
  }
  return table;
}

LayoutReport CheckLayout(QWidget* page) {
  LayoutReport report;
  std::vector<Item> items;
  for (QWidget* widget : page->findChildren<QWidget*>()) {
    const QString name = widget->objectName();
    // Unnamed widgets, Qt's own "qt_" internals and widgets hidden within the page are skipped
    // before they are described.
    if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")) || !widget->isVisibleTo(page))
      continue;
    if (auto item = Describe(widget, page))
      items.push_back(std::move(*item));
  }
  const QRect pageRect = page->rect();
  for (const Item& item : items) {
    const QString name = item.widget->objectName();
    report.checked.push_back({name, item.kind, item.text, item.needed, item.available});
    // A field's needed width stays 0, but it is excluded here by its kind in any case.
    if (item.kind != QStringLiteral("champ") && item.needed > item.available) {
      report.faults << QStringLiteral("%1 « %2 » : texte coupé (%3 px pour %4)")
                           .arg(name, item.text)
                           .arg(item.needed)
                           .arg(item.available);
    }
    // Inside every parent up to the page.
    for (QWidget* parent = item.widget->parentWidget(); parent != nullptr;
         parent = parent->parentWidget()) {
      // The page's own rect already has its origin at 0,0; every other parent is mapped into page
      // coordinates.
      const QRect parentRect = parent == page ? pageRect : InPage(parent, page, parent->rect());
      // A group or tab control must fit whole in its parents; any other item only needs its text
      // pieces inside. Empty areas never fail.
      const std::vector<QRect> shown = item.outer ? std::vector<QRect>{*item.outer} : item.areas;
      for (const QRect& area : shown) {
        if (!parentRect.contains(area)) {
          report.faults << QStringLiteral("%1 « %2 » : sort de %3")
                               .arg(name, item.text, parent->objectName());
          // One fault per parent is enough; further pieces would repeat the same report.
          break;
        }
      }
      // The walk stops at the page: its ancestors lie outside what is being checked.
      if (parent == page)
        break;
    }
  }
  // Each unordered pair is checked once, and both orders of the areas are looked at inside.
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      // A group's title counts against its own children too; a group or a page control as a
      // whole against the controls outside it. Captions keep a pixel or two of room.
      const Item& a = items[i];
      const Item& b = items[j];
      const auto areasOf = [](const Item& item, const Item& other) {
        // Against a control outside it, a group or tab control counts whole. Against its own
        // descendants it counts only its areas: a group's title, or nothing for a tab control.
        if (item.outer && !item.widget->isAncestorOf(other.widget))
          return std::vector<QRect>{*item.outer};
        std::vector<QRect> areas = item.areas;
        if (item.kind == QStringLiteral("libellé"))
          for (QRect& area : areas)
            area.adjust(-2, 0, 2, 0);
        return areas;
      };
      bool overlap = false;
      for (const QRect& ra : areasOf(a, b))
        for (const QRect& rb : areasOf(b, a))
          overlap = overlap || ra.intersects(rb);
      if (overlap) {
        report.faults << QStringLiteral("%1 « %2 » et %3 « %4 » se recouvrent")
                             .arg(items[i].widget->objectName(), items[i].text,
                                  items[j].widget->objectName(), items[j].text);
      }
    }
  }
  return report;
}

}  // namespace kelvra::testing
