/*
 * Keeps one table of the editor's tools with their names and hints, and decides whether a switch
 * to another tool may happen. The switch first runs its refusals, each of which returns before the
 * active tool or its working state is touched. Only then does it set the tool, drop what earlier
 * tools left behind, put the new hint in the status line and request an update. The read-only
 * check is shared with other actions through a guard that also tells the user why nothing
 * happened.
 */
#include "primer_measure/document/measure_tools.h"

#include <array>

#include "primer_measure/document/cad_edit_names.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

namespace {

struct ToolRow {
    MeasureEditorTool tool;
    const char* name;
    const char* hint;
};

// The array size must match the number of rows. Extra rows do not compile, but a size larger than
// the list leaves trailing rows with null name and hint. Row order is also the order of the public
// tool list, and the first row, pan, is the fallback of the lookup.
const std::array<ToolRow, 22>& toolRows() {
    static const std::array<ToolRow, 22> rows{{
        {MeasureEditorTool::pan, "pan", "দুই আঙুলে জুম · ডাবল ট্যাপে পুরো ম্যাপ"},
        {MeasureEditorTool::select, "select",
         "ট্যাপ করলে যোগ · টেনে বাক্স/লাসো/বেড়া · বাদ দিতে “বাদ দিন”"},
        {MeasureEditorTool::draw, "draw", "কোণগুলোতে ট্যাপ করুন · শুরুর বৃত্তে ট্যাপ করলে প্লট শেষ"},
        {MeasureEditorTool::line, "line", "দূরত্ব মাপতে পরপর পয়েন্ট বসান"},
        {MeasureEditorTool::point, "point", "পয়েন্ট টেনে সরান · বাহুতে ট্যাপ করে পয়েন্ট যোগ করুন"},
        {MeasureEditorTool::move, "move",
         "আইটেম টেনে সরান · লেবেল সরাতে লেবেলে লং-প্রেস করে \"লেবেল সরান\" দিন"},
        {MeasureEditorTool::basePoint, "basePoint", "বেস পয়েন্টে ট্যাপ করুন"},
        {MeasureEditorTool::paste, "paste", "দুই আঙুলে জুম · ডাবল ট্যাপে পুরো ম্যাপ"},
        {MeasureEditorTool::bend, "bend", "যে বাহু বাঁকাতে চান তার কাছে ট্যাপ করুন"},
        {MeasureEditorTool::cut, "cut", "রেখার গোল হ্যান্ডেল টেনে ভাগ ঠিক করুন · শেষে \"কাটুন\""},
        {MeasureEditorTool::circle, "circle", "কেন্দ্র ট্যাপ করে বাস্তব ব্যাসার্ধ দিন"},
        {MeasureEditorTool::dimension, "dimension", "দুই পয়েন্ট, তারপর Dimension-এর অবস্থান"},
        {MeasureEditorTool::totalDimension, "totalDimension", "পথের পয়েন্ট বসিয়ে সম্পন্ন চাপুন"},
        {MeasureEditorTool::marker, "marker", "Reference point বসাতে ট্যাপ করুন"},
        {MeasureEditorTool::symbol, "symbol", "যেখানে চিহ্ন বসাবেন সেখানে ট্যাপ করুন · শেষ হলে ESC"},
        {MeasureEditorTool::text, "text", "যেখানে লেখা দরকার সেখানে ট্যাপ করুন"},
        {MeasureEditorTool::cadText, "cadText", "টেমপ্লেটের লেখায় ট্যাপ করে এডিট করুন · দুই আঙুলে জুম"},
        {MeasureEditorTool::calibration, "calibration", "জানা দৈর্ঘ্যের দুই প্রান্তে ট্যাপ করুন"},
        {MeasureEditorTool::mapAlign, "mapAlign", "ম্যাপ মেলানো · ধাপ অনুযায়ী ট্যাপ করুন"},
        {MeasureEditorTool::mapMove, "mapMove", "এক আঙুলে ম্যাপ টেনে মেলান · দুই আঙুলে জুম"},
        {MeasureEditorTool::mapPlace, "mapPlace", "দুই আঙুলে জুম · ডাবল ট্যাপে পুরো ম্যাপ"},
        {MeasureEditorTool::modelWindow, "modelWindow", "দুই আঙুলে জুম · ডাবল ট্যাপে পুরো ম্যাপ"},
    }};
    return rows;
}

// A tool without a row is answered with pan's name and hint, so callers never get a null from a
// missing entry.
const ToolRow& rowOf(MeasureEditorTool tool) {
    for (const ToolRow& row : toolRows()) {
        if (row.tool == tool) return row;
    }
    return toolRows().front();
}

// These tools work in real lengths, so they need a feet-per-pixel value before they can start.
bool needsScale(MeasureEditorTool tool) {
    return tool == MeasureEditorTool::circle || tool == MeasureEditorTool::dimension ||
           tool == MeasureEditorTool::totalDimension;
}

}  // namespace

const std::vector<MeasureEditorTool>& allMeasureEditorTools() {
    static const std::vector<MeasureEditorTool> tools = [] {
        std::vector<MeasureEditorTool> out;
        for (const ToolRow& row : toolRows()) out.push_back(row.tool);
        return out;
    }();
    return tools;
}

const char* measureToolName(MeasureEditorTool tool) {
    return rowOf(tool).name;
}

const char* measureToolHint(MeasureEditorTool tool) {
    return rowOf(tool).hint;
}

// For example, "pdf" becomes "PDF" followed by the suffix.
QString exportGuardAction(const QString& kind) {
    return kind.toUpper() + QString::fromUtf8(kGuardExportSuffix);
}

bool isReadOnlyCad(const MeasureEditorState& state) {
    return isCadReadOnly(state.editor().document.projectMap);
}

// Returns true when the action is blocked, and the caller must then stop; the toast has already
// been shown. With an action the message is action, joiner, reason; without one it is the reason
// alone.
bool guardReadOnlyCad(MeasureEditorState& state, const std::optional<QString>& action) {
    if (!isReadOnlyCad(state)) return false;
    QString message = QString::fromUtf8(kReadOnlyCadMessage);
    if (action) message = *action + QString::fromUtf8(kGuardActionJoin) + message;
    state.toast(message, true);
    return true;
}

void selectTool(MeasureEditorState& state, MeasureEditorTool tool) {
    using T = MeasureEditorTool;
    MeasureEditor& editor = state.editor();
    // Looking around, selecting and the model window remain usable on a read-only drawing. The
    // guard's result is ignored because the condition is already known; it is called for its
    // message.
    if (isReadOnlyCad(state) && tool != T::pan && tool != T::select && tool != T::modelWindow) {
        guardReadOnlyCad(state);
        return;
    }
    // While a map waits to be placed even pan is refused, so the placement cannot be left half
    // done by switching tools here.
    if (state.mapPlacementPending() && tool != T::mapPlace) {
        state.toast(QString::fromUtf8(kToolPlacementPending), false);
        return;
    }
    // A CAD drawing can still be calibrated once it has at least one map layer.
    if (tool == T::calibration && editor.cadDrawing && editor.mapLayers.empty()) {
        state.toast(QString::fromUtf8(kCalibrationRefused), false);
        return;
    }
    // A scale that is not a number does not stop the switch; zero or less does.
    if (needsScale(tool) && editor.document.feetPerPixel <= 0) {
        // Shown, never toggled away: choosing the tool again must not hide the panel it needs.
        if (state.openPanelName != "scale") state.openPanel("scale");
        // The previous tool stays active, and nothing here resumes the switch after a scale is
        // entered; the tool has to be chosen again.
        return;
    }
    // Runs only after all refusals, so a refused switch leaves an open text input alone.
    state.closeTextInput();

    state.tool = tool;
    // The editor's own tool knows only these three modes. Any other tool leaves it as it was:
    // going from draw to circle sets state.tool to circle while editor.tool stays draw.
    if (tool == T::pan || tool == T::draw || tool == T::select) {
        editor.tool = tool == T::pan    ? MeasureTool::pan
                      : tool == T::draw ? MeasureTool::draw
                                        : MeasureTool::select;
    }
    // The road flag survives a switch in the middle of a shape, so panning with points already
    // placed does not turn a road into something else.
    if (tool != T::draw && editor.document.currentPoints.empty()) state.drawingRoad = false;
    state.activeVertex.reset();
    state.selectedMapLayer.reset();
    state.selectedCadText.reset();
    if (editor.cadDrawing) state.cadSelection.clear();
    // Also closes a scale panel opened by an earlier refused attempt.
    state.openPanelName.reset();
    state.pickedPoints.clear();
    state.dimensionAwaitsPosition = false;
    // From here on, state tied to one tool is kept when that same tool is chosen again and dropped
    // for any other, so choosing mapAlign twice does not lose the alignment.
    if (tool != T::mapAlign) state.mapAlignment.reset();
    if (tool != T::move) state.moveDragStarted = false;
    if (tool != T::basePoint) state.basePointMove = BasePointMove{};
    state.selectedSide.reset();
    state.bendTarget.reset();
    state.bendDragging = false;
    // Kept while bend is the new tool, although the bend target itself was just cleared.
    if (tool != T::bend) state.bendReturnTool.reset();
    // Reset without a condition, even when cut is the new tool, so a caller that prepares a cut
    // must fill this in after the switch.
    state.cut = CutToolState{};
    editor.statusLine = QString::fromUtf8(measureToolHint(tool));
    state.update();
}

}  // namespace quillmark::primer
