/*
 * Clears, inverts and restores the selection, treating item indexes and CAD handles as two halves
 * of one selection. Clearing first copies both halves into the remembered fields, and restoring
 * reads them back without emptying them, so it can be repeated. The CAD half is touched only while
 * a CAD drawing is present. Each command ends in finish, which sets the hint and refreshes the
 * view.
 */
#include "primer_measure/survey/measure_selection_commands.h"

#include <QRectF>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/clip/measure_area_pick.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/taps/measure_tap_actions.h"

namespace quillmark::primer {
namespace {

bool hasCad(const MeasureEditorState& state) {
    return state.editor().cadDrawing.has_value();
}

void finish(MeasureEditorState& state, const QString& hint) {
    state.setStatusHint(hint);
    state.repaint();
    state.update();
}

}  // namespace

void rememberMeasureSelection(MeasureEditorState& state) {
    // Without a CAD drawing, handles left in cadSelection count as nothing selected.
    const bool noCad = !hasCad(state) || state.cadSelection.empty();
    if (state.itemSelection().empty() && noCad) return;
    // Both halves are replaced together: remembering a selection of CAD entities alone also
    // empties the remembered items, so a restore never mixes two selections.
    state.previousItemSelection = {state.itemSelection().begin(), state.itemSelection().end()};
    state.previousCadSelection.clear();
    if (hasCad(state)) {
        state.previousCadSelection = {state.cadSelection.begin(), state.cadSelection.end()};
    }
}

void clearMeasureSelection(MeasureEditorState& state) {
    // This has to come before the clearing, since it copies the live selection.
    rememberMeasureSelection(state);
    state.itemSelection().clear();
    if (hasCad(state)) state.cadSelection.clear();
    state.selectedSide.reset();
    state.selectedCadText.reset();
    state.selectedMapLayer.reset();
    finish(state, QString::fromUtf8(kSelectionCleared));
}

void invertMeasureSelection(MeasureEditorState& state) {
    state.selectedSide.reset();
    state.selectedCadText.reset();
    const auto& items = state.editor().document.items;
    const std::set<std::size_t> selected(state.itemSelection().begin(),
                                         state.itemSelection().end());
    // With items 0 to 3 visible except 3, and 1 selected, this collects 0 and 2. Hidden items stay
    // out whether or not they were selected.
    std::set<std::size_t> unselected;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (isVisible(items[i]) && !selected.count(i)) unselected.insert(i);
    }
    const std::set<std::size_t> widened =
        expandSelectionToGroups(state.editor().document, unselected);
    state.itemSelection().assign(widened.begin(), widened.end());
    if (hasCad(state)) {
        // If no CAD model can be had, this stays empty and the CAD selection ends up cleared.
        std::vector<std::string> inverted;
        if (const auto model = measureCadModel(state)) {
            constexpr double kFar = 1e9;
            const std::set<std::string> before(state.cadSelection.begin(),
                                               state.cadSelection.end());
            // A square reaching 1e9 units each way from the origin stands for the whole drawing,
            // so the ordinary rectangle pick lists the candidates.
            const QRectF everywhere(QPointF(-kFar, -kFar), QPointF(kFar, kFar));
            for (std::string& handle : cadHandlesInRect(*model, everywhere, true)) {
                if (!before.count(handle)) inverted.push_back(std::move(handle));
            }
        }
        state.cadSelection = std::move(inverted);
    }
    // The status text is built from the state, so both halves must already hold the inverted
    // selection.
    finish(state, selectionStatusText(state));
}

void restorePreviousMeasureSelection(MeasureEditorState& state) {
    const std::size_t count = state.editor().document.items.size();
    std::vector<std::size_t> items;
    for (std::size_t index : state.previousItemSelection) {
        // Items may have been removed since the selection was remembered, and an index past the
        // end would break later lookups.
        if (index < count) items.push_back(index);
    }
    state.itemSelection() = std::move(items);
    if (hasCad(state)) {
        state.cadSelection.assign(state.previousCadSelection.begin(),
                                  state.previousCadSelection.end());
    }
    const bool empty =
        state.itemSelection().empty() && (!hasCad(state) || state.cadSelection.empty());
    finish(state, empty ? QString::fromUtf8(kNoPreviousSelection) : selectionStatusText(state));
}

}  // namespace quillmark::primer
