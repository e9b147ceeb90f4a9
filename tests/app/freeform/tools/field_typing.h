#pragma once
// Typing into an entry field as a user does: the old text selected and erased, then one key
// event per character, as a keyboard layout with Bengali digits sends them.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>

#include "framework/text_field.h"

namespace quillmark::testing {

inline void typeIntoField(framework::TextField* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field, &release);
    }
}

}  // namespace quillmark::testing
