#pragma once
// Typing any text into a widget with real key events: QTest's key clicks know ASCII only, while
// a keyboard layout or input method delivers Bengali letters as key presses that carry them.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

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

}  // namespace quillmark::testing
