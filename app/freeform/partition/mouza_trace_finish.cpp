/*
 * Turns the points drawn over a map into a stored plot and then optionally renames it from a
 * prompt. The plot is assembled completely from the live document first; one change then adds it
 * and empties the drawing. State kept beside the document is reset afterwards and its listeners
 * told. The prompt runs after the plot is stored, so cancelling it loses only the new label.
 */
#include "freeform/partition/mouza_trace_finish.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <cmath>

#include "framework/keys.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/map_layer_records.h"
#include "freeform/document/mouza_records.h"
#include "freeform/document/project_document.h"
#include "freeform/entry/length_input_field.h"
#include "freeform/prompts/workspace_text_prompt.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

std::string traceCompletedMessage(const MouzaPlot& plot) {
    // A plot without measurements is reported with zero sides, diagonals and angles.
    const MouzaMeasurements m = plot.measurements.value_or(MouzaMeasurements{});
    return plot.label.value_or("") + " সম্পন্ন • " + formatBengaliDigits(m.sides.size()) + " বাহু, " +
           formatBengaliDigits(m.diagonals.size()) + " কর্ণ ও " +
           formatBengaliDigits(m.angles.size()) + " কোণ automatic";
}

std::optional<MouzaPlot> finishMouzaTrace(FreeformWorkspace& workspace) {
    const ProjectDocument& document = workspace.document();
    if (document.mouzaTraceMode != true || document.polylineCommandActive == false)
        return std::nullopt;
    // Nothing is cleared here, so the user can go on adding points to the same trace.
    if (document.points.size() < 3) {
        workspace.showError(std::string(kTraceTooShortError));
        return std::nullopt;
    }
    MouzaPlot plot;
    plot.id = newObjectId(workspace.ids(), "MOUZA");
    // Two stored plots give the label "3", which stands until a number is entered.
    plot.label = std::to_string(document.mouzaPlots.size() + 1);
    for (const BoundaryPoint& p : document.points) {
        BoundaryPoint copy = p.copy();
        // Points that already have an id keep it; only the missing ones are generated.
        if (!copy.id) copy.id = newObjectId(workspace.ids(), "VTX");
        plot.points.push_back(std::move(copy));
    }
    for (const auto& [key, curve] : document.curves)
        plot.curves.emplace_back(key, CurveSpec::fromJson(curve.toJson()));
    // The sign depends on the drawing direction: (0,0), (4,0), (0,3) has a signed area of size 6
    // whose sign flips when the points run the other way.
    plot.area = std::abs(signedPolygonArea(plot.points));
    plot.measurements = MouzaMeasurements::fromOutline(plot.points);
    plot.measurementSource = "calibrated-map";
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    if (const MapLayer* layer = traceLayer(underlay, document)) plot.mapDocumentId = layer->id;

    const std::string message = traceCompletedMessage(plot);
    workspace.applyChange([&plot](ProjectDocument& d) {
        // Copied rather than moved, because the same plot is returned to the caller, which needs
        // its id.
        d.mouzaPlots.push_back(plot);
        d.points.clear();
        d.exactPoints.clear();
        d.curves.clear();
        d.numericInputs.clear();
        d.otherInputs = Json::object();
        // With this false, a second call stops at the guard at the top, and the partition picker
        // no longer sees an open trace.
        d.polylineCommandActive = false;
    });
    // Pending trace state lives in the underlay, outside the document change, so it is reset
    // separately and before the listeners are notified.
    underlay.tracePending.reset();
    underlay.notifyChanged(workspace);
    workspace.showSuccess(message);
    return plot;
}

framework::Future<std::optional<std::string>> promptDagNumber(QWidget* context,
                                                              FreeformWorkspace& workspace) {
    // The prompt has no hint of its own; the example goes into the entry's empty field.
    WorkspaceTextPrompt prompt = textPromptWithExample(
        QStringLiteral("দাগ নম্বর দিন"), QStringLiteral("এই নম্বরটি প্লটের মাঝখানে দেখাবে"),
        QStringLiteral("mouza-dag"), QStringLiteral("যেমন: ১২৩"));
    return promptWorkspaceText(context, workspace, std::move(prompt))
        .then([](const std::optional<WorkspaceTextAnswer>& answer) -> std::optional<std::string> {
            // None means cancelled, while an entry of blanks becomes an empty string;
            // finishTraceWithDagNumber leaves the label alone in both cases.
            if (!answer) return std::nullopt;
            return answer->text.trimmed().toStdString();
        });
}

void setMouzaPlotLabel(FreeformWorkspace& workspace, const std::string& plotId,
                       const std::string& label) {
    // Looked up first so that an unknown id applies no change at all. A plot without an id matches
    // nothing.
    bool known = false;
    for (const MouzaPlot& plot : workspace.document().mouzaPlots)
        known = known || plot.id == plotId;
    if (!known) return;
    workspace.applyChange([&](ProjectDocument& d) {
        for (MouzaPlot& plot : d.mouzaPlots) {
            if (plot.id == plotId) plot.label = label;
        }
    });
}

framework::Future<std::optional<std::string>> finishTraceWithDagNumber(
    QWidget* context, FreeformWorkspace& workspace) {
    const std::optional<MouzaPlot> plot = finishMouzaTrace(workspace);
    const std::optional<std::string> id = plot ? plot->id : std::nullopt;
    // Without a widget to ask on, the plot stays stored under its number and its id is still
    // returned.
    if (!id || context == nullptr) return framework::readyFuture(id);
    QPointer<QWidget> screen(context);
    FreeformWorkspace* target = &workspace;
    return promptDagNumber(context, workspace)
        .then([screen, target, id](const std::optional<std::string>& dag) {
            // The workspace is held by plain pointer, so the object must outlive the prompt;
            // isDisposed covers one that has been disposed but still exists.
            if (dag && !dag->empty() && screen && !target->isDisposed())
                setMouzaPlotLabel(*target, *id, *dag);
            return id;
        });
}

}  // namespace quillmark::freeform
