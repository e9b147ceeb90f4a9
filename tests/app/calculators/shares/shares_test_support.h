#pragma once
// Helpers of the share calculator tests: typing into a field as keystrokes, changing the
// measuring preferences, focusing a field, and finding the picker cells of an open sheet.

#include <QKeyEvent>
#include <QString>
#include <ostream>

#include "framework/text_field.h"
#include "shell/prefs/app_measure_preferences.h"
#include "tests/app/shell/panels/kit_test_support.h"

// Failing comparisons of texts print the text itself rather than its bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace quillmark::testing {

// Types `text` one character at a time, as keystrokes reach the field.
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

inline void setPreferences(const MeasurePreferencesChanges& changes) {
    appMeasurePreferences().setValue(appMeasurePreferences().value().copyWith(changes));
    pumpTurns();
}

// Gives `field` the keyboard focus the way a click would, and lets the screen rebuild.
inline bool focusField(KitWindow& w, QWidget* field) {
    w.window->activateWindow();
    field->setFocus(Qt::MouseFocusReason);
    pumpTurns();
    return field->hasFocus();
}

}  // namespace quillmark::testing
