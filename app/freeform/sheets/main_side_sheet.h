#pragma once
// The main side label sheet of the measuring phase: a long press on the length caption of a side
// of the drawn main boundary offers the side's measurement and the size of its caption (this side
// or every side), and puts the caption's style back to its defaults. The size steps keep the
// panel open so that they can be pressed in a row; each is one undo step.

#include <optional>
#include <string>

#include "freeform/sheets/object_sheet.h"

namespace quillmark::freeform {

struct ProjectDocument;

inline constexpr const char* kMainSideHint = "Label ধরে টেনে প্রয়োজনমতো সরানো যাবে।";
inline constexpr const char* kMainSideEditLabel = "বাহুর পরিমাপ এডিট করুন";
inline constexpr const char* kMainSideSmallerLabel = "এই লেবেলের সাইজ কমান";
inline constexpr const char* kMainSideLargerLabel = "এই লেবেলের সাইজ বাড়ান";
inline constexpr const char* kMainSidesSmallerLabel = "সব বাহুর লেবেল ছোট করুন";
inline constexpr const char* kMainSidesLargerLabel = "সব বাহুর লেবেল বড় করুন";
inline constexpr const char* kMainSideResetLabel = "লেবেলের style ও অবস্থান reset";

inline constexpr const char* kMainSideEditKey = "main-side-edit-length";
inline constexpr const char* kMainSideSmallerKey = "main-side-label-smaller";
inline constexpr const char* kMainSideLargerKey = "main-side-label-larger";
inline constexpr const char* kMainSidesSmallerKey = "main-sides-label-smaller";
inline constexpr const char* kMainSidesLargerKey = "main-sides-label-larger";
inline constexpr const char* kMainSideResetKey = "main-side-label-reset";

// "edge_" + the id of drawn point i when it has a non-empty one, else "side_" + i.
std::string mainSideStyleKey(const ProjectDocument& document, int side);

// The main side under the pointer in the measuring phase (its caption); -1 for none or with
// fewer than three drawn points.
int mainSideAt(FreeformWorkspace& workspace, const CanvasPointerEvent& event);

// One undo step each. The size steps create the side's style when it has none (starting from the
// style the caption shows now); the reset removes it, so size, colour and offset go back to their
// defaults. A side that no longer exists changes nothing.
void stepMainSideLabelSize(FreeformWorkspace& workspace, int side, double delta);
void stepAllMainSideLabelSizes(FreeformWorkspace& workspace, double delta);
void resetMainSideLabelStyle(FreeformWorkspace& workspace, int side);

// The provider's answer: only in the measuring phase, for the side under the pointer.
std::optional<ObjectSheet> mainSideSheetAt(FreeformWorkspace& workspace,
                                           const CanvasPointerEvent& event);

}  // namespace quillmark::freeform
