#pragma once
// Typing any text into a widget with real key events: QTest's key clicks know ASCII only, while
// a keyboard layout or input method delivers Bengali letters as key presses that carry them.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include "framework/text_field.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

// Each character of `text` as a key press and release carrying it.
inline void typeCharacters(QWidget* widget, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Focuses the field and types `text` one character at a time, as keystrokes reach it, then lets
// the screen take them in.
inline void typeInto(framework::TextField* field, const QString& text) {
    field->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
    pumpTurns();
}

}  // namespace quillmark::testing
