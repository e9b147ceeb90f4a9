#pragma once
// The build context of the canvas that shows a workspace: the widget the outline tools hand to
// the commands they run from a tap (the polyline finish, the curve settings), so that those can
// open their dialogs over the canvas. None while no canvas shows the workspace.

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The canvas widget of `workspace` that is shown, else any canvas widget of it; none when the
// canvas has not been built.
QWidget* canvasBuildContext(const FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
