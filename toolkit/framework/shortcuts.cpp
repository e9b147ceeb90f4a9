/*
 * Creates the QShortcut as a child of the scope widget and makes that widget the connection's
 * context, so destroying the widget ends both.
 */
#include "framework/shortcuts.h"

#include <QShortcut>
#include <QWidget>

namespace quillmark::framework {

QShortcut* addShortcut(QWidget* scope, const QKeySequence& keys, std::function<void()> action,
                       Qt::ShortcutContext context) {
    auto* shortcut = new QShortcut(keys, scope);
    shortcut->setContext(context);
    QObject::connect(shortcut, &QShortcut::activated, scope, std::move(action));
    return shortcut;
}

}  // namespace quillmark::framework
