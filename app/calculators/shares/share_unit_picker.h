#pragma once
// The tap of one share-unit cell of the share calculators (ana, ganda, kora, kranti, til): the
// cell's number picker opens as a bottom sheet with a transparent background, so the picker's own
// panel gives the sheet its shape. A number the picker closes with goes to the cell's change
// action; dismissing the sheet changes nothing.

#include <functional>

#include "framework/future.h"
#include "framework/modal_route.h"

class QWidget;

namespace quillmark {

struct ShareUnitCell {
    // The picker's content; a pick closes the sheet with the picked number (an int).
    framework::ContentBuilder picker;
    std::function<void(int)> onChange;
};

// Opens `cell`'s picker over `context`; completes when the sheet has closed.
framework::Future<void> openShareUnitPicker(QWidget* context, ShareUnitCell cell);

}  // namespace quillmark
