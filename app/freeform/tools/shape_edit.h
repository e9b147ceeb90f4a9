#pragma once
// Editing the drawn shape after it was measured, and the small document edits that finishing a
// polyline uses. Editing starts with "drawing.editShape" (the outline's signature is saved); when
// it ends, the measurements are kept only when no point and no curved side was added, removed,
// exchanged or changed in kind since then.

#include <optional>
#include <string>
#include <string_view>

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct ProjectDocument;

inline constexpr std::string_view kDagNumberMissing = "দাগ নম্বর লিখুন।";

// Ends editing the shape through the measuring step's way back (`returnToMeasuring`).
void finishShapeEdit(FreeformWorkspace& workspace);

// The polyline command is switched off.
void setPolylineOff(ProjectDocument& document);
// The main plot's dag number becomes `text` without surrounding white space.
void setMainPlotDagNumber(ProjectDocument& document, const std::string& text);
// The message for an entry that is empty after trimming; none otherwise.
std::optional<std::string> dagNumberError(const std::string& text);

}  // namespace quillmark::freeform
