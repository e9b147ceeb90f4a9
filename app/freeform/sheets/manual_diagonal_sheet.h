#pragma once
// The manual diagonal sheet of the measuring phase: while the diagonals picked by hand are not
// yet confirmed, a long press on one of them offers to delete it (one undo step).

#include <optional>
#include <string>

#include "freeform/sheets/object_sheet.h"

namespace quillmark::freeform {

// Canvas pixels within which a diagonal is picked, for the mouse and for touch alike.
inline constexpr double kManualDiagonalPickPixels = 24;

inline constexpr const char* kManualDiagonalDeleteLabel = "কর্ণ মুছুন";
inline constexpr const char* kManualDiagonalDeleted = "কর্ণ মুছে দেওয়া হয়েছে—Undo করলে ফেরত আসবে।";
inline constexpr const char* kManualDiagonalDeleteKey = "manual-diagonal-delete";

// Whether hand-picked diagonals may be edited now: the measuring phase, the manual diagonal entry
// mode, and the diagonals not confirmed.
bool manualDiagonalsEditable(FreeformWorkspace& workspace);

// Removes the first occurrence of the diagonal's key from the hand-picked diagonals (one undo
// step, info toast). Nothing happens when the key is not there or the diagonals are no longer
// editable.
void deleteManualDiagonal(FreeformWorkspace& workspace, const std::string& key);

// The provider's answer: the first hand-picked diagonal (in the plan's order) whose segment
// between the drawn corners lies within 24 px of the pointer.
std::optional<ObjectSheet> manualDiagonalSheetAt(FreeformWorkspace& workspace,
                                                 const CanvasPointerEvent& event);

}  // namespace quillmark::freeform
