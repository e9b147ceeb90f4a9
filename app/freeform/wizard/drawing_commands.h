#pragma once
// The drawing group's commands: "drawing.editShape" takes a measured plot back to the drawing
// phase so that its points can be moved. The outline signature it saves is the one the way back
// to measuring compares with (`returnToMeasuring`), kept with the workspace.

#include <any>
#include <memory>
#include <string_view>

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

struct DrawingStepState;

inline constexpr const char* kDrawingStepAttachment = "freeform-drawing-step";

inline constexpr std::string_view kEditShapeBackToast =
    "আকৃতি পরিবর্তন করুন। Point সরানো শেষ হলে “পরিমাপে ফিরুন” চাপুন।";
inline constexpr std::string_view kEditShapeToast =
    "Point টেনে আকৃতি ঠিক করুন। Point বা curve যোগ/বাদ হলে সংশ্লিষ্ট মাপ আবার দিতে হবে।";

// The drawing step's state of a workspace (the saved outline signature); the drawing phase's
// step bar is given this same record.
DrawingStepState& drawingStepStateOf(FreeformWorkspace& workspace);

// Starts editing the shape: saves the outline signature, marks the workspace as editing the
// shape, sets the document's drawing mode to "move", enters the drawing phase with the view
// fitted, selects the tool "move" and says what to do (`back`: the user came back from the
// measuring steps).
void startShapeEdit(FreeformWorkspace& workspace, bool back);

// Whether a command argument asks for the way back: the text "back".
bool isBackArgument(const std::any& argument);

// The group holding "drawing.editShape"; the workspace's drawing group takes it as its inner
// group.
std::shared_ptr<CommandGroup> makeDrawingCommandGroup();

}  // namespace quillmark::freeform
