#pragma once
// When the Freeform workspace's handlers, panels and entries are live. Each rule is a pure read
// of the workspace: its workflow phase, its active tool, its document, the annotation tools'
// interface state and the division and road tools' state. The screens ask these rules instead
// of testing the phase and the tool states themselves, so that a header button, a palette entry
// and the panel it opens agree about when they apply.

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The whole-plan rotation is in progress (and the workspace is past its start page).
bool planRotationLive(const FreeformWorkspace& workspace);
// The live font-size panel is open.
bool fontSizePanelLive(const FreeformWorkspace& workspace);
// The line-thickness bar is open.
bool lineThicknessPanelLive(const FreeformWorkspace& workspace);
// A text is selected and the texts are worked as a group: multi-select is on, or more than one
// text is selected.
bool textGroupLive(const FreeformWorkspace& workspace);
// The drawing phase with no boundary point yet.
bool emptyDrawingLive(const FreeformWorkspace& workspace);
bool pastStartLive(const FreeformWorkspace& workspace);
bool startLive(const FreeformWorkspace& workspace);
// The inputting phase with a boundary of at least three points.
bool measuringLive(const FreeformWorkspace& workspace);
// The inputting phase, every required measurement given and the solved area known.
bool calculateReadyLive(const FreeformWorkspace& workspace);
// A flag of some measuring panel, live only while measurements are put in.
bool measurementFlagLive(const FreeformWorkspace& workspace, bool flag);
// The automatic division shows a pattern over the canvas: its preview is on, its panel closed
// and no pick is under way.
bool autoPreviewLive(const FreeformWorkspace& workspace);
// The division's palette may be used: the partition phase, no tool or the partition or road
// edit tool, no label turned and no automatic division previewing or picking.
bool partitionPickLive(const FreeformWorkspace& workspace);
// The division's status card may show: the partition phase with the card switched on and no
// automatic division previewing.
bool partitionPanelLive(const FreeformWorkspace& workspace);
bool directSplitLive(const FreeformWorkspace& workspace);
// A sub-plot's label is being turned in the partition phase.
bool partitionPendingLive(const FreeformWorkspace& workspace);
// An area change waits for the user's answer in the partition phase.
bool areaFixPendingLive(const FreeformWorkspace& workspace);
// The result phase with a measured area.
bool resultLive(const FreeformWorkspace& workspace);
// The partition phase, at least one road in the document, and no road tool in use.
bool roadHintLive(const FreeformWorkspace& workspace);
// The active tool draws roads: "road-pen", "road-network" or "road-extension".
bool isRoadTool(const FreeformWorkspace& workspace);
// A road change waits for the user's decision about the land it frees.
bool roadPendingLive(const FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
