#pragma once
// Keyboard shortcuts bound to a widget's subtree.

#include <QKeySequence>
#include <functional>

class QShortcut;
class QWidget;

namespace quillmark::framework {

// Runs `action` when `keys` are pressed while focus is within `scope` (or, with
// Qt::WindowShortcut, anywhere in its window). The shortcut lives as long as `scope`.
QShortcut* addShortcut(QWidget* scope, const QKeySequence& keys, std::function<void()> action,
                       Qt::ShortcutContext context = Qt::WidgetWithChildrenShortcut);

}  // namespace quillmark::framework
