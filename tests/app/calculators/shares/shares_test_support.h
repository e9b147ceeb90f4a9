#pragma once
// Helpers of the share calculator tests: typing into a field as keystrokes, changing the
// measuring preferences, focusing a field, and finding the picker cells of an open sheet.

#include <QKeyEvent>
#include <QString>
#include <ostream>

#include "framework/text_field.h"
#include "shell/prefs/app_measure_preferences.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/support/qstring_print.h"
#include "tests/toolkit/framework/typing.h"

namespace quillmark::testing {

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
