/*
 * Carries out commands on the selected items, which are first widened to whole groups and tables.
 * Copying fills the clipboard and its anchor in the editor state; pasting turns the distance from
 * anchor to tap into an offset and appends adjusted copies to the document. A base point command
 * runs over several taps: startBasePointMove stores what to act on, setBasePoint takes the base,
 * and finishBasePointMove applies the shift from there to the target. Paste and base point copy
 * share deepCopyItem and prepareCopy, so their copies get names and group ids alike. Refusals
 * return before the undo step is pushed.
 */
#include "primer_measure/clip/measure_clip_commands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>

#include "embedding/gcc_false_positive.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/canvas/measure_canvas_pointer.h"
#include "primer_measure/document/cad_edit_names.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "shell/common/bengali_text.h"
#include "shell/common/json_limits.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The item's group id under `key`; none when absent, null or an empty text.
std::optional<std::string> groupValue(const MeasureItem& item, const char* key) {
    if (!item.data.is_object()) return std::nullopt;
    auto it = item.data.find(key);
    if (it == item.data.end() || it->is_null()) return std::nullopt;
    if (it->is_string() && it->get<std::string>().empty()) return std::nullopt;
    // A value that is not text, such as a number, is turned into text and so still counts as a
    // group.
    return jsonValueText(*it);
}

bool hasGroup(const MeasureItem& item) {
    return groupValue(item, "group").has_value();
}

bool selectedItemIsGrouped(const MeasureEditorState& state) {
    const auto& items = state.editor().document.items;
    for (std::size_t index : state.itemSelection()) {
        if (index < items.size() && hasGroup(items[index])) return true;
    }
    return false;
}

// Counts distinct selected indexes that exist in the document. With five items, a selection of 2,
// 2 and 9 gives 1: the set drops the repeat and the range check drops 9.
std::size_t selectedItemCount(const MeasureEditorState& state) {
    const auto& items = state.editor().document.items;
    std::set<std::size_t> valid;
    for (std::size_t index : state.itemSelection()) {
        if (index < items.size()) valid.insert(index);
    }
    return valid.size();
}

}  // namespace

ClipCommandOffers clipCommandOffers(const MeasureEditorState& state) {
    ClipCommandOffers offers;
    const std::size_t items = selectedItemCount(state);
    const bool cad = state.editor().cadDrawing.has_value() && !state.cadSelection.empty();
    const bool grouped = selectedItemIsGrouped(state);
    offers.baseMove = items > 0 || cad;
    offers.baseCopy = items > 0;
    offers.copy = items > 0;
    offers.paste = !state.clipboard.empty();
    // The count here is of the selection before widening. One selected member of a group of three
    // counts as 1, yet grouping is offered through `grouped`, and groupSelection then works on all
    // three.
    offers.group = items > 1 || grouped;
    offers.ungroup = grouped;
    return offers;
}

bool hasMeasureSelection(const MeasureEditorState& state) {
    return !state.itemSelection().empty() || state.selectedMapLayer.has_value() ||
           (state.editor().cadDrawing.has_value() && !state.cadSelection.empty());
}

// Going through sets removes repeated indexes, so callers can edit or copy each returned item once
// without checking for duplicates.
std::vector<std::size_t> widenedItemSelection(const MeasureEditorState& state) {
    const std::set<std::size_t> chosen(state.itemSelection().begin(), state.itemSelection().end());
    const std::set<std::size_t> widened = expandSelectionToGroups(state.editor().document, chosen);
    return {widened.begin(), widened.end()};
}

std::int64_t copyStampNow() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::string newGroupId() {
    // GCC 12 takes the copy of the short literal for an unbounded, overlapping one.
    QM_GCC_FALSE_POSITIVE_2("-Wstringop-overflow", "-Wrestrict")
    return "g" + std::to_string(copyStampNow());
    QM_GCC_FALSE_POSITIVE_END
}

MeasureItem deepCopyItem(const MeasureItem& item) {
    return itemFromJson(parseJsonLimited<Json>(itemToJson(item).dump()));
}

// Changes `copy` in place, so callers pass a deep copy and never the source. The same `run` must
// be passed for all items of one paste or copy; a new run for each item would split a copied group
// into separate ones.
void prepareCopy(MeasureItem& copy, MeasurePoint offset, CopyRun& run) {
    translateItem(copy, offset);
    // Assigning by text key throws in nlohmann's JSON when the value is an array or a plain value,
    // so anything but an object is replaced before the name is written.
    if (!copy.data.is_object()) copy.data = Json::object();
    copy.data["name"] = itemDisplayName(copy) + kCopyNameSuffix;
    for (const char* key : {"group", "tableGroup"}) {
        const std::optional<std::string> old = groupValue(copy, key);
        if (!old) continue;
        // The key name is part of the map key, so a group "a" and a table group "a" get two
        // different new ids.
        const std::string mapKey = std::string(key) + ":" + *old;
        auto it = run.groupIds.find(mapKey);
        if (it == run.groupIds.end()) {
            // The map's size before insertion serves as a counter. With stamp 1000, the first id
            // "g5" becomes "g5-10000" and the next one, "g7", becomes "g7-10001". Later items with
            // "g5" find the stored entry and get "g5-10000" again.
            const std::string fresh =
                *old + "-" + std::to_string(run.stamp) + std::to_string(run.groupIds.size());
            it = run.groupIds.emplace(mapKey, fresh).first;
        }
        copy.data[key] = it->second;
    }
}

// --- Grouping --------------------------------------------------------------------------------

void groupSelection(MeasureEditorState& state) {
    const std::vector<std::size_t> list = widenedItemSelection(state);
    // The limit applies after widening, so a single selected item passes when its group or table
    // brings in a second one.
    if (list.size() < 2) {
        state.toast(QString::fromUtf8(kGroupTooFew), true);
        return;
    }
    pushMeasureUndo(state, kUndoGroup);
    const std::string id = newGroupId();
    auto& items = state.editor().document.items;
    for (std::size_t index : list) {
        if (!items[index].data.is_object()) items[index].data = Json::object();
        // Overwrites whatever group the item had, so grouping members of two groups merges them
        // into one. The "tableGroup" key is left as it is.
        items[index].data["group"] = id;
    }
    // The selection takes the widened list, so it matches the items that were just given the id.
    state.itemSelection() = list;
    state.setStatusHint(
        q(formatBengaliDigits(static_cast<long long>(list.size())) + kGroupedSuffix));
    state.update();
    state.scheduleAutosave();
}

void ungroupSelection(MeasureEditorState& state) {
    auto& items = state.editor().document.items;
    std::vector<std::size_t> grouped;
    for (std::size_t index : widenedItemSelection(state)) {
        // Tests only that the key is there, which is broader than groupValue: a null or empty
        // "group" is erased too. Table groups stay, since "tableGroup" is not touched.
        if (items[index].data.is_object() && items[index].data.contains("group")) {
            grouped.push_back(index);
        }
    }
    // Affected items are gathered before any change so that, with nothing to ungroup, no undo step
    // is recorded and no autosave is started.
    if (grouped.empty()) return;
    pushMeasureUndo(state, kUndoUngroup);
    for (std::size_t index : grouped) items[index].data.erase("group");
    state.setStatusHint(QString::fromUtf8(kUngrouped));
    state.update();
    state.scheduleAutosave();
}

// --- Clipboard -------------------------------------------------------------------------------

void copySelection(MeasureEditorState& state) {
    const std::vector<std::size_t> list = widenedItemSelection(state);
    if (list.empty()) {
        state.toast(QString::fromUtf8(kCopyNothing), true);
        return;
    }
    const auto& items = state.editor().document.items;
    std::vector<MeasureItem> copies;
    copies.reserve(list.size());
    std::optional<QRectF> joint;
    for (std::size_t index : list) {
        copies.push_back(deepCopyItem(items[index]));
        const std::optional<QRectF> bounds = itemBounds(copies.back());
        // An item without bounds is still copied; it just has no say in where the anchor lies.
        if (!bounds) continue;
        if (!joint) {
            joint = *bounds;
        } else {
            joint = QRectF(QPointF(std::min(joint->left(), bounds->left()),
                                   std::min(joint->top(), bounds->top())),
                           QPointF(std::max(joint->right(), bounds->right()),
                                   std::max(joint->bottom(), bounds->bottom())));
        }
    }
    state.clipboard = std::move(copies);
    // The anchor is the centre of the joined bounds: items spanning x 0 to 10 and 30 to 50 give x
    // 25. If no item has bounds it is the origin, and the tapped point itself becomes the paste
    // offset.
    state.pasteOffset = joint ? MeasurePoint{(joint->left() + joint->right()) / 2,
                                             (joint->top() + joint->bottom()) / 2}
                              : MeasurePoint{0, 0};
    const std::size_t count = state.clipboard.size();
    state.toast(count == 1 ? QString::fromUtf8(kCopiedOne)
                           : q(formatBengaliDigits(static_cast<long long>(count)) + kCopiedSuffix),
                false);
    state.repaint();
}

void startPaste(MeasureEditorState& state) {
    if (state.clipboard.empty()) {
        state.toast(QString::fromUtf8(kPasteEmpty), true);
        return;
    }
    selectTool(state, MeasureEditorTool::paste);
    // A refused switch has shown its own message; the paste hint would then be wrong.
    if (state.tool != MeasureEditorTool::paste) return;
    // Cleared only once the paste tool is active, so a refused switch does not lose the selection
    // through this function.
    state.itemSelection().clear();
    state.setStatusHint(QString::fromUtf8(kPasteTapHint));
    state.update();
}

void pasteAt(MeasureEditorState& state, MeasurePoint point) {
    if (guardReadOnlyCad(state, QString::fromUtf8(kGuardPaste))) return;
    if (state.clipboard.empty()) return;
    // With the anchor at (50, 20), a tap at (80, 60) gives the offset (30, 40). It is the same for
    // each copy, which keeps their arrangement.
    const MeasurePoint offset{point.first - state.pasteOffset.first,
                              point.second - state.pasteOffset.second};
    CopyRun run{copyStampNow(), {}};
    // All copies are made before anything changes.
    std::vector<MeasureItem> copies;
    copies.reserve(state.clipboard.size());
    for (const MeasureItem& source : state.clipboard) {
        copies.push_back(deepCopyItem(source));
        prepareCopy(copies.back(), offset, run);
    }
    // Pushed after the copies are ready, so an exception while copying leaves neither an undo step
    // nor a partly pasted set.
    pushMeasureUndo(state, kUndoPaste);
    auto& items = state.editor().document.items;
    std::vector<std::size_t> added;
    for (MeasureItem& copy : copies) {
        items.push_back(std::move(copy));
        added.push_back(items.size() - 1);
    }
    selectTool(state, MeasureEditorTool::move);
    state.itemSelection() = added;
    state.selectedSide.reset();
    state.setStatusHint(QString::fromUtf8(kPastedHint));
    state.update();
    state.scheduleAutosave();
}

// --- Base point ------------------------------------------------------------------------------

void startBasePointMove(MeasureEditorState& state, bool copy) {
    // Items and handles are taken as values before the tool switch, so what gets prepared does not
    // depend on what the switch does to the selection.
    const std::vector<std::size_t> items = widenedItemSelection(state);
    const std::vector<std::string> handles =
        state.editor().cadDrawing ? state.cadSelection : std::vector<std::string>{};
    if (!handles.empty() && guardReadOnlyCad(state, QString::fromUtf8(kGuardMove))) return;
    if (copy && items.empty() && !handles.empty()) {
        state.toast(QString::fromUtf8(kCadCopyRefused), true);
        return;
    }
    if (items.empty() && handles.empty()) {
        state.toast(QString::fromUtf8(kBaseMoveNothing), true);
        return;
    }
    selectTool(state, MeasureEditorTool::basePoint);
    if (state.tool != MeasureEditorTool::basePoint) return;
    BasePointMove& move = state.basePointMove;
    // Starting from an empty value drops the base point of an earlier command; otherwise the first
    // tap would be taken as a target.
    move = BasePointMove{};
    move.copy = copy;
    move.itemIndexes = items;
    // A copy never takes CAD entities, even together with items.
    if (!copy) move.cadHandles = handles;
    state.itemSelection() = items;
    state.setStatusHint(QString::fromUtf8(copy ? kBaseCopyStartHint : kBaseMoveStartHint));
    state.update();
}

void setBasePoint(MeasureEditorState& state, MeasurePoint point) {
    BasePointMove& move = state.basePointMove;
    // A base point that is already set makes this tap the target. After a copy the base point
    // remains, so each further tap places another copy measured from the same base.
    if (move.basePoint) {
        finishBasePointMove(state, point);
        return;
    }
    move.basePoint = point;
    move.targetPoint.reset();
    state.pickedPoints = {point};
    state.setStatusHint(QString::fromUtf8(move.copy ? kBaseCopyTargetHint : kBaseMoveTargetHint));
    state.update();
}

void finishBasePointMove(MeasureEditorState& state, MeasurePoint target) {
    BasePointMove& move = state.basePointMove;
    if (!move.basePoint) return;
    const MeasurePoint delta{target.first - move.basePoint->first,
                             target.second - move.basePoint->second};
    // The negated comparison also catches a delta that is not a number, since any comparison with
    // NaN is false. The base point is kept, so another target can be tapped.
    if (!(std::hypot(delta.first, delta.second) >= 1e-6)) {
        state.toast(QString::fromUtf8(kBaseSamePoint), false);
        return;
    }
    const std::size_t count = state.editor().document.items.size();
    std::vector<std::size_t> indexes;
    // The indexes were stored when the command was prepared, so they are checked again against the
    // present item count.
    for (std::size_t index : move.itemIndexes) {
        if (index < count) indexes.push_back(index);
    }
    const std::vector<std::string> handles =
        move.copy || !state.editor().cadDrawing ? std::vector<std::string>{} : move.cadHandles;
    if (indexes.empty() && handles.empty()) return;
    pushMeasureUndo(state, move.copy ? kUndoBaseCopy : kUndoBaseMove);
    if (move.copy) {
        CopyRun run{copyStampNow(), {}};
        std::vector<std::size_t> added;
        applyBasePointCopy(state, indexes, delta, run, added);
    } else {
        if (!handles.empty()) {
            // The CAD drawing's y axis points up. A refused transform leaves the entities where
            // they are; the items still move.
            try {
                // A target 5 to the right and 3 down on the canvas gives the CAD shift (5, -3).
                transformMeasureCadEntities(state, handles, {0, 0}, 1.0,
                                            MeasurePoint{delta.first, -delta.second});
            } catch (const CadEditError& error) {
                state.toast(QString::fromUtf8(error.what()), true);
            }
        }
        applyBasePointMove(state, indexes, delta);
    }
    state.update();
    state.scheduleAutosave();
}

void applyBasePointMove(MeasureEditorState& state, const std::vector<std::size_t>& indexes,
                        MeasurePoint delta) {
    auto& items = state.editor().document.items;
    std::vector<std::size_t> moved;
    for (std::size_t index : indexes) {
        if (index >= items.size()) continue;
        translateItem(items[index], delta);
        moved.push_back(index);
    }
    // A move ends the command: the prepared state is emptied and both tool fields are set to pan,
    // so the next tap is not taken as a base point.
    state.itemSelection() = moved;
    state.pickedPoints.clear();
    state.basePointMove = BasePointMove{};
    state.tool = MeasureEditorTool::pan;
    state.editor().tool = MeasureTool::pan;
    state.setStatusHint(QString::fromUtf8(kBaseMovedHint));
}

// Leaves the basePoint tool, the base point and the item selection in place for the next copy. The
// stored indexes still name the sources, because copies are only appended at the end.
void applyBasePointCopy(MeasureEditorState& state, const std::vector<std::size_t>& indexes,
                        MeasurePoint delta, CopyRun& run, std::vector<std::size_t>& newIndexes) {
    auto& items = state.editor().document.items;
    std::vector<MeasureItem> copies;
    for (std::size_t index : indexes) {
        if (index >= items.size()) continue;
        copies.push_back(deepCopyItem(items[index]));
        prepareCopy(copies.back(), delta, run);
    }
    for (MeasureItem& copy : copies) {
        items.push_back(std::move(copy));
        newIndexes.push_back(items.size() - 1);
    }
    BasePointMove& move = state.basePointMove;
    move.targetPoint.reset();
    state.pickedPoints.clear();
    // Only the base point goes back into the picked points, the same state setBasePoint left after
    // the first tap.
    if (move.basePoint) state.pickedPoints.push_back(*move.basePoint);
    state.setStatusHint(
        q(formatBengaliDigits(static_cast<long long>(newIndexes.size())) + kBaseCopiedSuffix));
}

}  // namespace quillmark::primer
