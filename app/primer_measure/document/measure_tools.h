#pragma once
// The advanced editor's tools: one is active at a time and every change of it goes through
// selectTool, which can refuse the switch (a read-only DWG template, a map layer still
// waiting for its place, calibration over a CAD or survey drawing, lengths without a scale) and
// otherwise resets what the previous tool left behind and shows the new tool's hint.

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::primer {

class MeasureEditorState;

enum class MeasureEditorTool {
    pan,
    select,
    draw,
    line,
    point,
    move,
    basePoint,
    paste,
    bend,
    cut,
    circle,
    dimension,
    totalDimension,
    marker,
    symbol,
    text,
    cadText,
    calibration,
    mapAlign,
    mapMove,
    mapPlace,
    modelWindow,
};

// Every tool once, in the order above.
const std::vector<MeasureEditorTool>& allMeasureEditorTools();
// The tool's value name ("totalDimension").
const char* measureToolName(MeasureEditorTool tool);
// The status hint shown when the tool becomes active.
const char* measureToolHint(MeasureEditorTool tool);

// Asked of a side command when no side is chosen.
inline constexpr const char* kPickSideFirst = "আগে একটি বাহু বাছুন";
inline constexpr const char* kToolPlacementPending = "আগে ম্যাপের জায়গা বাছুন অথবা বাতিল করুন";
inline constexpr const char* kCalibrationRefused =
    "CAD / জরিপের মূল একক বদলানো হবে না। ম্যাপ overlay করলে তার স্কেল ঠিক করুন।";
inline constexpr const char* kReadOnlyCadMessage =
    "DWG শুধু দেখা যায় · এডিট করতে AutoCAD-এ \"Save As → DXF\" করে DXF ফাইলটি খুলুন";
inline constexpr const char* kGuardActionJoin = " হবে না · ";

// The action names the editor's commands pass to the read-only guard.
inline constexpr const char* kGuardRecolour = "রং বদলানো";
inline constexpr const char* kGuardDelete = "মুছে ফেলা";
inline constexpr const char* kGuardMove = "সরানো";
inline constexpr const char* kGuardPaste = "পেস্ট";
inline constexpr const char* kGuardAddMap = "ম্যাপ যোগ";
inline constexpr const char* kGuardScale = "Scale";
inline constexpr const char* kGuardText = "লেখা বদলানো";
inline constexpr const char* kGuardLayer = "লেয়ার বদলানো";
inline constexpr const char* kGuardUnit = "একক বদলানো";
inline constexpr const char* kGuardTable = "টেবিল";
inline constexpr const char* kGuardExportSuffix = " বানানো";

// The guard's action name of an export: the kind in capitals + " বানানো" ("DXF বানানো").
QString exportGuardAction(const QString& kind);

// True when the project map's "cadReadOnly" is exactly true.
bool isReadOnlyCad(const MeasureEditorState& state);

// False for a project that is not a read-only CAD drawing. Otherwise shows the DWG message (after
// the action name and " হবে না · " when one is given) as an error toast and gives true; the
// caller then does nothing.
bool guardReadOnlyCad(MeasureEditorState& state, const std::optional<QString>& action = {});

// Switches to `tool` unless a guard refuses (the refusal changes nothing). Callers that need to
// know whether it switched read the active tool afterwards.
void selectTool(MeasureEditorState& state, MeasureEditorTool tool);

}  // namespace quillmark::primer
