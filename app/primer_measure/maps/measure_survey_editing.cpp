/*
 * Puts an imported survey in place of the open drawing, and turns chosen survey points into a plot
 * or a line. The import works straight on the document and its drafts and updates the state once,
 * at the end. createSurveyPlot first resolves the chosen points to a ring; a line is then added at
 * once, a plot only after its outline has been confirmed, which may be much later. Both go through
 * one closure that first looks whether the editor is still there.
 */
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/maps/measure_survey_editing.h"

#include "shell/kits/app_dialogs.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

void applySurveyImport(MeasureMapSession& session, const SurveyProjectInstall& install) {
    MeasureEditorState& state = session.state();
    MeasureEditor& editor = state.editor();
    session.sources.releaseAll(editor);
    installSurveyProject(editor, install);
    MeasureDocument& document = editor.document;
    // Every style that comes in is normalised: the writers read its sizes as numbers.
    document.drawingStyle = normalizeDrawingSettings(
        document.drawingStyle.is_object() ? std::optional<Json>(document.drawingStyle)
                                          : std::nullopt);
    // Set after the normalising, because that replaces the whole style object.
    document.drawingStyle["showGrid"] = false;
    document.currentPoints.clear();
    document.nativeLineDraft.clear();
    document.nativeDraftBulge = Json::object();
    document.nativeLineDraftBulge = Json::object();
    state.tool = MeasureEditorTool::pan;
    // The import pushes no undo step, and the old steps belong to the drawing just replaced.
    state.history.clear();
    state.pickedPoints.clear();
    state.openPanelName.reset();
    state.update();
}

// Pushes no undo step and schedules no autosave; createSurveyPlot does both around it.
void addSurveyPlotItem(MeasureEditorState& state, const PlaneRing& points,
                       const std::vector<std::string>& ids, bool closed) {
    MeasureEditor& editor = state.editor();
    MeasureItem item;
    item.kind = closed ? "plot" : "line";
    item.points = points;
    item.data = Json{{"name", kBoundaryName}, {"surveyPointIds", ids}};
    editor.document.items.push_back(std::move(item));
    // Read after the push_back: with 4 items before, the size is now 5 and the selection is {4}.
    editor.selection = {editor.document.items.size() - 1};
    state.setStatusHint(QString::fromUtf8(closed ? kSurveyPlotMade : kSurveyLineMade));
    state.update();
}

framework::Future<bool> createSurveyPlot(
    MeasureEditorState& state, const std::vector<int>& order,
    const std::vector<SurveyPoint>& points, bool closed,
    std::function<framework::Future<PolygonInspection>(PlaneRing)> inspect) {
    const std::optional<PlaneRing> ring = boundaryPoints(state.editor(), points, order);
    if (!ring) {
        state.toast(QString::fromUtf8(kBoundaryInvalid), true);
        return framework::readyFuture(false);
    }
    std::vector<std::string> ids;
    for (int index : order) ids.push_back(points[static_cast<std::size_t>(index)].id);
    MeasureEditorState* target = &state;
    std::weak_ptr<MeasureEditor> editor = state.editorPtr();
    // ring and ids are held as copies, since the arguments are references that may be gone when
    // the outline check ends.
    auto add = [target, editor, ring = *ring, ids, closed] {
        auto e = editor.lock();
        if (!e || !e->mounted() || target->disposed()) return false;
        // Pushed before the item goes in, so that undoing leads back to the drawing without it.
        pushMeasureUndo(*target, kBoundaryName);
        addSurveyPlotItem(*target, ring, ids, closed);
        target->scheduleAutosave();
        return true;
    };
    if (!closed) return framework::readyFuture(add());
    return confirmBoundaryOutline(
               *ring, inspect,
               [editor, target] {
                   auto e = editor.lock();
                   return e && e->mounted() && !target->disposed();
               },
               [editor]() -> QWidget* {
                   auto e = editor.lock();
                   return e ? e->view() : nullptr;
               })
        .then([add](bool confirmed) { return confirmed && add(); });
}

}  // namespace quillmark::primer
