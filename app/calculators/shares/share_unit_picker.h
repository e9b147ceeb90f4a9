#pragma once
// The tap of one share-unit cell of the heirs' share calculator (ana, ganda, kora, kranti, til):
// a bottom sheet titled "কত <unit>?" with the numbers 0 to the unit's largest value in a grid of
// four columns. Picking a number closes the sheet and hands the number to the cell; dismissing the
// sheet changes nothing.
//
// Control keys: "share-unit-picker" (the sheet's content), "share-unit-title",
// "share-unit-<n>" (the number buttons).

#include <QString>
#include <functional>

#include "framework/future.h"

class QWidget;

namespace quillmark {

struct ShareUnitCell {
    QString unitName;  // as the calculator names the unit ("আনা", "গণ্ডা", ...)
    int largest = 0;   // the largest number the cell can hold
    std::function<void(int)> onChange;
};

// Opens the picker for `cell` on a transparent-backed bottom sheet; completes when it closes.
framework::Future<void> openShareUnitPicker(QWidget* context, ShareUnitCell cell);

}  // namespace quillmark
