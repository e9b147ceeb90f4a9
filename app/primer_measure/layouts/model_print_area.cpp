/*
 * Runs a CAD print from the editor down to the call that does the printing. Selection, held
 * rectangle and layouts are gathered into an offer, the dialog returns a key, and the key is
 * resolved into a rectangle, a layout or the start of the window tool. A rectangle dragged with
 * that tool comes back through useModelWindow, which holds it and enters openCadPrint again with
 * the area already chosen, so no second dialog opens.
 */
#include "primer_measure/layouts/model_print_area.h"

#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/export/model_print.h"
#include "primer_measure/layouts/layout_print.h"
#include "primer_measure/layouts/print_area.h"
#include "primer_measure/partition/editor_sheets.h"

namespace quillmark::primer {

// The tests run in order of priority: a given rectangle wins over selectionOnly, and the dialog
// opens only when neither applies.
framework::Future<void> openCadPrint(MeasureEditorState& state, std::optional<QRectF> chosenArea,
                                     bool selectionOnly, const DrawingRenderServices& services,
                                     const ModelPdfDelivery& delivery) {
    if (chosenArea) return printModel(state, chosenArea, false, services, delivery);

    // "Only the selection" draws the selection widened to whole groups, over its bounds.
    const PrintSelection selection = printSelection(state);
    ModelPrintFilter only;
    only.items = selection.items;
    only.cadHandles = selection.cadHandles;
    if (selectionOnly) return printModel(state, selection.bounds, true, services, delivery, only);
    // Selected elements and selection bounds are offered separately, because a selection may have
    // no bounds; it then gets the "only" line but not the "selection" line.
    PrintAreaOffer offer;
    offer.somethingSelected = selection.somethingSelected();
    offer.selectionBoundsExist = selection.bounds.has_value();
    offer.printWindowHeld = heldPrintWindow(state).has_value();
    if (state.editor().cadDrawing) {
        // When no model can be had from the stored drawing, the dialog still opens, just without
        // layout lines.
        if (const std::optional<cad::CadDrawing> drawing = measureCadModel(state)) {
            for (const CadLayout& layout : listCadLayouts(*drawing)) {
                offer.layouts.emplace_back(layout.handle, layout.name);
            }
        }
    }
    const MeasureEditorPtr editor = state.editorPtr();
    MeasureEditorState* at = &state;
    const std::optional<QRectF> bounds = selection.bounds;
    // The continuation runs after this function has returned, so services and delivery are
    // captured by value. The selection is the one from before the dialog, while the visible area
    // and held rectangle are read when the answer arrives.
    return showPrintAreaDialog(state, printAreaOptions(offer))
        .then([editor, at, bounds, only, services,
               delivery](const std::optional<std::string>& key) -> framework::Future<void> {
            // The captured pointer keeps the editor alive, so mounted() can be asked first; the
            // raw state pointer is dereferenced only if the editor is still mounted.
            if (!key || !editor->mounted() || at->disposed()) return framework::readyFuture();
            const ResolvedPrintArea resolved =
                resolvePrintArea(*key, visibleArea(*at), heldPrintWindow(*at), bounds);
            if (resolved.startWindowTool) {
                setHeldPrintWindow(*at, std::nullopt);
                selectTool(*at, MeasureEditorTool::modelWindow);
                // The hint is shown only if the tool really became the window tool. Nothing prints
                // on this path; the future completes at once and the drag starts its own print.
                if (at->tool == MeasureEditorTool::modelWindow) {
                    at->setStatusHint(QString::fromUtf8(kPrintWindowHint));
                }
                at->update();
                return framework::readyFuture();
            }
            // A layout leaves the area empty, so it must be handled before the model prints below,
            // where an empty area means the whole drawing.
            if (resolved.layoutHandle) {
                return printLayout(*at, *resolved.layoutHandle, services, delivery);
            }
            // "only" and "selection" share one rectangle; "only" also passes the filter, while
            // "selection" prints that part of the model unfiltered.
            if (resolved.onlySelection) {
                return printModel(*at, resolved.area, true, services, delivery, only);
            }
            return printModel(*at, resolved.area, false, services, delivery);
        });
}

framework::Future<void> useModelWindow(MeasureEditorState& state, const QRectF& rect,
                                       const DrawingRenderServices& services,
                                       const ModelPdfDelivery& delivery) {
    // Held before printing, so that the next dialog can offer it as "chosen".
    setHeldPrintWindow(state, rect);
    return openCadPrint(state, rect, false, services, delivery);
}

}  // namespace quillmark::primer
