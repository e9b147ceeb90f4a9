/*
 * Moves the manual cut line sideways by whole drawing inches and works out how far it has moved.
 * The pad's state belongs to one cut id: syncFineCut drops it when the model's cut changes, and
 * toggleFineCut syncs first, then keeps the current line as the origin. nudgeManualCut and
 * dragManualLineStepped write the new ends straight into the model and notify its listeners,
 * without a commit here. fineCutOffsetInches stores no count of steps but measures the present
 * line against the origin.
 */
#include "easy_measure/tools/easy_cut_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

std::optional<std::uint64_t> cutId(const EasyWorkspaceModel& model) {
    if (!model.manualPartition) return std::nullopt;
    return model.manualPartition->id;
}

// The cut's two ends; none while no cut is laid.
std::optional<std::pair<EasyPoint, EasyPoint>> cutEnds(const EasyWorkspaceModel& model) {
    if (!model.manualPartition) return std::nullopt;
    return std::make_pair(model.manualPartition->start, model.manualPartition->end);
}

// Requires a cut in the model, as the partition is dereferenced unchecked; callers test cutEnds
// first.
void setCutEnds(EasyWorkspaceModel& model, EasyPoint start, EasyPoint end) {
    model.manualPartition->start = start;
    model.manualPartition->end = end;
}

// The unit vector to the right of the line from a to b (map y down); none for a line without
// length.
std::optional<EasyPoint> rightNormal(EasyPoint a, EasyPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    // The negated test also turns away a NaN length, which a plain "less than" would let through.
    if (!(length >= 1e-12)) return std::nullopt;
    return EasyPoint{dy / length, -dx / length};
}

}  // namespace

bool cutScaleValid(const EasyWorkspaceModel& model) {
    const double fpp = model.drawing().feetPerPixel;
    // Infinity would pass the second test alone and make an inch 0 pixels long.
    return std::isfinite(fpp) && fpp > 0;
}

double inchInMapPixels(const EasyWorkspaceModel& model) {
    // At 0.05 feet per pixel an inch is 0.0833 / 0.05, about 1.67 map pixels.
    return cutScaleValid(model) ? (1.0 / 12.0) / model.drawing().feetPerPixel : 0.0;
}

void syncFineCut(FineCutState& state, const EasyWorkspaceModel& model) {
    const auto id = cutId(model);
    if (state.madeFor == id) return;
    state = FineCutState{};
    state.madeFor = id;
}

bool toggleFineCut(FineCutState& state, const EasyWorkspaceModel& model) {
    const auto ends = cutEnds(model);
    if (!ends || !cutScaleValid(model)) return false;
    hapticFeedback();
    // Syncing comes before the flip, so that a mode left on for an earlier cut is cleared rather
    // than inverted.
    syncFineCut(state, model);
    state.fine = !state.fine;
    state.origin = state.fine ? ends : std::nullopt;
    state.stepDrag.reset();
    return true;
}

void nudgeManualCut(EasyWorkspaceModel& model, int steps) {
    const auto ends = cutEnds(model);
    if (!ends || !cutScaleValid(model)) return;
    const auto normal = rightNormal(ends->first, ends->second);
    if (!normal) return;
    // Negative steps move the line the other way; 3 steps at 0.05 feet per pixel are 5 map pixels.
    const double distance = steps * inchInMapPixels(model);
    const EasyPoint shift{normal->x * distance, normal->y * distance};
    setCutEnds(model, {ends->first.x + shift.x, ends->first.y + shift.y},
               {ends->second.x + shift.x, ends->second.y + shift.y});
    tapFeedback();
    model.notifyListeners();
}

int fineCutOffsetInches(const FineCutState& state, const EasyWorkspaceModel& model) {
    const auto ends = cutEnds(model);
    if (!state.fine || !state.origin || !ends) return 0;
    const auto [s, e] = *state.origin;
    const double dx = e.x - s.x;
    const double dy = e.y - s.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0)) return 0;
    // The midpoint of the present line is taken from the origin's start. Sliding along the line
    // adds nothing, and moving one end alone by 4 inches reads as 2.
    const double mx = (ends->first.x + ends->second.x) / 2 - s.x;
    const double my = (ends->first.y + ends->second.y) / 2 - s.y;
    const double across = (mx * -dy + my * dx) / length;
    const double inches = 12 * model.drawing().feetPerPixel * across;
    if (!std::isfinite(inches)) return 0;
    // The left-hand normal is measured, so the sign turns to match the pad's plus button.
    const long rounded = std::lround(inches);
    // With the origin from (0,0) to (100,0) at 0.05 feet per pixel, nudging by 3 gives across -5
    // and inches -3, so 3 is returned.
    return rounded == 0 ? 0 : static_cast<int>(-rounded);
}

void dragManualLineStepped(FineCutState& state, EasyWorkspaceModel& model, const std::string& kind,
                           EasyPoint image) {
    const auto ends = cutEnds(model);
    if (!ends || !cutScaleValid(model)) return;
    // With no earlier point the travel is zero, so that call only sets the reference.
    const EasyPoint previous = state.lastImage.value_or(image);
    state.lastImage = image;
    // The normal and both ends are fixed once per stepped drag. Moving one end tilts the line, and
    // a normal taken afresh would bend the handle's path.
    if (!state.stepDrag) {
        const auto normal = rightNormal(ends->first, ends->second);
        if (!normal) return;
        state.stepDrag =
            CutStepDrag{StepDrag(QPointF(normal->x, normal->y), model.drawing().feetPerPixel),
                        ends->first, ends->second};
    }
    CutStepDrag& drag = *state.stepDrag;
    const double zoom = model.view.zoom > 0 ? model.view.zoom : 1.0;
    const int change = drag.drag.advance(QPointF(image.x - previous.x, image.y - previous.y), zoom);
    if (change != 0) tapFeedback();
    const QPointF offset = drag.drag.offset();
    // Ends come from the fixed start plus the total offset, so rounding does not build up from
    // move to move.
    const EasyPoint start{drag.start.x + offset.x(), drag.start.y + offset.y()};
    const EasyPoint end{drag.end.x + offset.x(), drag.end.y + offset.y()};
    if (kind == "manualStart") {
        setCutEnds(model, start, ends->second);
    } else if (kind == "manualEnd") {
        setCutEnds(model, ends->first, end);
    } else if (kind == "manualMid") {
        setCutEnds(model, start, end);
    }
    model.notifyListeners();
}

}  // namespace quillmark::easy
