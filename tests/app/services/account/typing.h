#pragma once
// Typing any text, Bengali too, into a widget as key presses (QTest's own key clicks know only
// ASCII characters).

#include <QString>
#include <QTest>
#include <QWidget>
#include <ostream>

#include "tests/support/qstring_print.h"

namespace quillmark::testing {

inline void typeKeys(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        const Qt::Key key = c.unicode() < 0x80 && c.isLetterOrNumber()
                                ? Qt::Key(c.toUpper().unicode())
                                : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

}  // namespace quillmark::testing
