/*
 * Runs the polygon inspection on the targeted plot and shows its outcome in a dialog.
 * checkBoundary copies the plot, hands its outline to the inspection behind the busy message, and
 * keeps the reply in a shared slot until the follow-up step reads it. That step builds the dialog
 * from the same copy, and the texts are chosen by the validity flag passed along with the reply.
 */
#include "primer_measure/props/measure_boundary_check.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "framework/keys.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/partition/plot_partition.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer {

BoundaryCheckTexts boundaryCheckTexts(const MeasureEditorState& state, const MeasureItem& plot,
                                      const PolygonInspection& answer) {
    if (!answer.valid) {
        return {QString::fromUtf8("সীমানায় সমস্যা আছে"), QString::fromUtf8(kBoundaryInvalidText) +
                                                            QStringLiteral("\n") +
                                                            QString::fromStdString(answer.error)};
    }
    const auto settings = normalizeDrawingSettings(state.editor().document.drawingStyle);
    // Lengths scale by f and areas by f squared: a 100 by 50 pixel plot at f = 0.5 has area 5000 *
    // 0.25 = 1250 and perimeter 300 * 0.5 = 150.
    const double f = state.editor().document.feetPerPixel;
    return {QString::fromUtf8("সীমানা সঠিক"),
            QString::fromStdString(itemDisplayName(plot) + "\nক্ষেত্রফল: " +
                                   formatAreaLabel(settings, answer.area * f * f) + "\nপরিসীমা: " +
                                   formatSideLengthLabel(settings, answer.perimeter * f))};
}

namespace {

DialogFrameOptions boundaryDialogOptions(const BoundaryCheckTexts& texts) {
    // Plain text: the check's description is shown as it came.
    auto* body = new QLabel(texts.body);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    framework::setKey(body, "boundary-check-text");
    auto* ok = dialogAnswerButton(QString::fromUtf8("ঠিক আছে"), true, DialogButtonKind::filled);
    framework::setKey(ok, "boundary-check-ok");
    return {texts.title, {}, QIcon(), {body}, {ok}};
}

// Works on its own copy, so the caller's answer keeps its flag while the dialog's `valid` argument
// decides which texts are built.
PolygonInspection takenAs(PolygonInspection answer, bool valid) {
    answer.valid = valid;
    return answer;
}

}  // namespace

BoundaryCheckDialog::BoundaryCheckDialog(const MeasureEditorState& state, const MeasureItem& plot,
                                         const PolygonInspection& answer, bool valid,
                                         QWidget* parent)
    : DialogFrame(boundaryDialogOptions(boundaryCheckTexts(state, plot, takenAs(answer, valid))),
                  parent) {
    framework::setKey(this, "boundary-check-dialog");
}

framework::Future<void> checkBoundary(MeasureEditorState& state) {
    const std::optional<std::size_t> index = partitionTargetPlot(state);
    if (!index) return framework::readyFuture();
    // A copy, not a reference: the inspection finishes later, when the item at this index may have
    // changed or moved.
    const MeasureItem plot = state.editor().document.items[*index];
    // Stays empty until the inspection replies, which lets the last step tell a missing reply from
    // an invalid outline.
    auto answer = std::make_shared<std::optional<PolygonInspection>>();
    PlaneRing ring(plot.points.begin(), plot.points.end());
    MeasureEditorState* s = &state;
    std::weak_ptr<MeasureEditor> weak = state.editorPtr();
    return runMeasureSaveTask(
               state.editorPtr(), QString::fromUtf8(kBoundaryBusyText),
               [ring, answer] {
                   return inspectBoundary(ring).then(
                       [answer](const PolygonInspection& reply) { *answer = reply; });
               })
        .then([weak, s, plot, answer](bool ran) -> framework::Future<void> {
            const auto editor = weak.lock();
            // `s` is a raw pointer, so it is used only past this check, once the editor is known
            // to be alive and mounted.
            if (!ran || !*answer || !editor || !editor->mounted()) return framework::readyFuture();
            const PolygonInspection reply = **answer;
            framework::ContentBuilder builder = [s, plot, reply](QWidget*) -> QWidget* {
                return new BoundaryCheckDialog(*s, plot, reply, reply.valid);
            };
            return showEditorDialog(*s, builder).then([](const std::any&) {});
        });
}

}  // namespace quillmark::primer
