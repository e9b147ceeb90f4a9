#pragma once
// Explicit accessibility nodes for navigation rows (the tab strip, the dock, the rail): a
// container node whose children are exactly the items marked inside it, and item nodes that
// stand for a whole button (its name, its selected state, its press) and hide the glyphs and
// labels drawn inside them. Only items marked inside an item (a tab's close button) stay
// reachable below it.

#include <QString>
#include <functional>

class QWidget;

namespace quillmark {

// Makes `widget` a container node named `name`; its children are the marked items below it
// (nearest first), ordered top to bottom, then left to right.
void markAccessibleContainer(QWidget* widget, const QString& name);
// Makes `button` an item node: a button with its accessible name and, when the button is
// checkable, its checked state standing for "selected". Its press action clicks the button, or
// runs `press` for a widget that is not a button. Call right after the widget is made:
// assistive technology keeps the node it made for a widget.
void markAccessibleItem(QWidget* button, std::function<void()> press = {});
// Makes `widget` a plain text node (its accessible name) that stays reachable inside an item,
// such as a count drawn on a navigation button.
void markAccessibleText(QWidget* widget);

// Makes `widget` a layer whose subtree can be taken out of the accessibility tree for a while
// (a screen drawn behind the one in front). Call right after the widget is made.
void markAccessibleLayer(QWidget* widget);
// Takes a marked layer out of the accessibility tree (`inert`) or puts it back.
void setAccessibleInert(QWidget* layer, bool inert);

}  // namespace quillmark
