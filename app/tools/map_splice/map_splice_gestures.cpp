// The drags of the Map Splice canvas and its view buttons: panning, pinching, moving the selected
// sheet and dragging a point of the joining wizard.
#include <cmath>
#include <limits>

#include "tools/map_splice/map_splice_screen.h"

namespace quillmark::sheets {

namespace {
// A drag that starts this close to a wizard marker (screen pixels) moves that point.
constexpr double kPointGrabPixels = 30;
constexpr double kZoomStep = 1.2;
}  // namespace

// Picks the one gesture that later moves will follow. The order is the priority: two fingers, then
// annotations, then erasing, selection and legend, and only then the active tool's own drag. If
// nothing claims the press, it pans.
void SpliceWorkspace::dragStart(SheetPoint focal, int pointers) {
    lastFocalPoint_ = focal;
    if (pointers >= 2) {
        // Finishes a one-finger drag that was under way when the second finger came down. It must
        // come before the pinch is set, because dragEnd resets `gesture_` to none.
        dragEnd();
        gesture_ = SpliceDrag::pinch;
        pinchStartZoom_ = project_.zoom;
        // The map point between the fingers when the pinch starts; dragMove keeps it under them.
        pinchFocusWorld_ = screenToWorld(focal, project_.pan, clampViewZoom(project_.zoom));
        return;
    }
    const SheetPoint c = screenToWorld(focal, project_.pan, clampViewZoom(project_.zoom));
    dragStartWorld_ = c;
    // Panning is set as the default before the helpers run, so a helper or tool branch that takes
    // the drag can overwrite it and one that declines leaves a pan.
    gesture_ = SpliceDrag::pan;
    if (startAnnotationDrag(c)) {
        // An annotation under the finger, or the arrow tool, takes the drag.
    } else if (startMaskDrag(c)) {
        // An erase stroke, a selection rectangle or the legend card.
    } else if (tool_ == SplTool::move) {
        const SpliceSheetLayer* sheet =
            project_.selectedId ? project_.findSheet(*project_.selectedId) : nullptr;
        // A hidden, locked or image-less sheet cannot be dragged, nor can one in a bound project;
        // the press then pans the view.
        if (sheet && sheet->source && sheet->visible && !sheet->locked && !project_.bound) {
            // The press is taken back into the sheet's own image pixels, so a rotated sheet is
            // grabbed by its real outline and not by an upright box around it. A placement that
            // cannot be inverted is not grabbed.
            const std::optional<RescAffine> inverse = sheet->placement().inverse();
            const std::optional<SheetPoint> image =
                inverse ? std::optional<SheetPoint>(inverse->apply(c)) : std::nullopt;
            if (image && image->x >= 0 && image->y >= 0 && image->x <= sheet->source->width &&
                image->y <= sheet->source->height) {
                // Taken only once the sheet is really grabbed and before it moves, so a pan adds
                // no undo step and undo returns the sheet to where the drag began.
                pushUndoSnapshot();
                gesture_ = SpliceDrag::map;
                dragStartCenter_ = sheet->center;
                dragStartAffine_ = sheet->affine;
            }
        }
    } else if (tool_ == SplTool::wizard) {
        const std::vector<NumberedMarker> markers = wizardMarkers();
        double best = std::numeric_limits<double>::infinity();
        int index = -1;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            // Distances are measured on screen, so the grab radius feels the same at any zoom.
            // With markers 12 and 20 pixels away the first is taken; one exactly 30 away is not.
            const SheetPoint p = worldToScreen(markers[i].point, project_.pan, project_.zoom);
            const double d = std::hypot(p.x - focal.x, p.y - focal.y);
            // The first of equal distances wins.
            if (d < kPointGrabPixels && d < best) {
                best = d;
                index = static_cast<int>(i);
            }
        }
        if (index >= 0) {
            gesture_ = SpliceDrag::point;
            draggedPointIndex_ = index;
            loupe_ = LoupeState{focal, markers[static_cast<std::size_t>(index)].point,
                                 wizardSideIds()};
        }
    } else if (tool_ == SplTool::refine) {
        startRefineDrag(focal, c);
    }
    markNeedsRebuild();
}

void SpliceWorkspace::dragMove(SheetPoint focal, double scale) {
    const SheetPoint c = screenToWorld(focal, project_.pan, clampViewZoom(project_.zoom));
    // The whole distance from the start of the drag in map units, not the step since the last
    // move.
    const SheetPoint delta{c.x - dragStartWorld_.x, c.y - dragStartWorld_.y};
    switch (gesture_) {
        case SpliceDrag::none:
            return;
        case SpliceDrag::pan:
            setState([&] {
                // Panning uses screen steps since the last move. The map position under the finger
                // depends on the pan itself, so `delta` would not do here.
                project_.pan.x += focal.x - lastFocalPoint_.x;
                project_.pan.y += focal.y - lastFocalPoint_.y;
            });
            break;
        case SpliceDrag::pinch:
            setState([&] {
                // `scale` is relative to the start of the pinch, so it multiplies the starting
                // zoom and not the current one. The pan then uses the clamped zoom, which holds
                // the focus even at a limit. For focus x 100, zoom 2 and fingers at 300, the pan
                // is 300 - 200 = 100, and the point is drawn at 100 × 2 + 100 = 300.
                project_.zoom = clampViewZoom(pinchStartZoom_ * scale);
                project_.pan = {focal.x - pinchFocusWorld_.x * project_.zoom,
                                focal.y - pinchFocusWorld_.y * project_.zoom};
            });
            break;
        case SpliceDrag::map:
            setState([&] {
                SpliceSheetLayer* sheet =
                    project_.selectedId ? project_.findSheet(*project_.selectedId) : nullptr;
                if (!sheet) return;
                // Start plus total distance, so rounding does not build up over many moves: a
                // centre at 50 dragged by 10 ends at 60 however many events arrive.
                sheet->center = {dragStartCenter_.x + delta.x, dragStartCenter_.y + delta.y};
                // A free transform carries its own translation, so it has to shift by the same
                // amount as the centre. It too starts from the saved copy.
                if (dragStartAffine_) {
                    RescAffine moved = *dragStartAffine_;
                    moved.tx += delta.x;
                    moved.ty += delta.y;
                    sheet->affine = moved;
                }
            });
            break;
        case SpliceDrag::point:
            // The refine tool shares this gesture value but has its own points, so it must branch
            // off before the wizard's draft is touched.
            if (tool_ == SplTool::refine) {
                movePointUpdate(focal, c);
                break;
            }
            setState([&] {
                // The draft can be gone in the middle of a drag, and a negative index would turn
                // into a huge one in the cast below.
                if (!jointDraft_ || draggedPointIndex_ < 0) return;
                const auto index = static_cast<std::size_t>(draggedPointIndex_);
                if (wizardStep_ == 1 && index < jointDraft_->reference.size()) {
                    JointReferencePoint& pick = jointDraft_->reference[index];
                    const SpliceSheetLayer* sheet = project_.findSheet(pick.sheet);
                    const auto inverse =
                        sheet ? sheet->placement().inverse() : std::optional<RescAffine>();
                    // Snapping works in map coordinates and is limited to the point's own sheet;
                    // the result is then stored in that sheet's image coordinates. Without an
                    // inverse the point keeps its old place.
                    if (inverse) pick.point = inverse->apply(snapPoint(c, {pick.sheet}));
                } else if (wizardStep_ == 2 && index < jointDraft_->target.size()) {
                    const SpliceSheetLayer* target = pendingTargetSheet();
                    const auto inverse =
                        target ? target->placement().inverse() : std::optional<RescAffine>();
                    if (inverse) {
                        jointDraft_->target[index] =
                            inverse->apply(snapPoint(c, {jointDraft_->sheetId}));
                    }
                }
                // The magnifier follows the dragged point.
                const std::vector<NumberedMarker> markers = wizardMarkers();
                if (index < markers.size()) {
                    loupe_ = LoupeState{focal, markers[index].point, wizardSideIds()};
                }
            });
            break;
        case SpliceDrag::arrow:
        case SpliceDrag::annotation:
            moveAnnotationDrag(c);
            break;
        case SpliceDrag::stroke:
        case SpliceDrag::selection:
        case SpliceDrag::legend:
            moveMaskDrag(c);
            break;
        default:
            break;
    }
    lastFocalPoint_ = focal;
}

// Does nothing when no drag is running, so dragStart can call it without asking. The helpers run
// while `gesture_` still names the drag being finished; clearing it first would make the refine
// check below fail.
void SpliceWorkspace::dragEnd() {
    if (gesture_ == SpliceDrag::none) return;
    endAnnotationDrag();
    endMaskDrag();
    if (tool_ == SplTool::refine && gesture_ == SpliceDrag::point) endRefineDrag();
    loupe_.reset();
    setState([&] {
        gesture_ = SpliceDrag::none;
        draggedPointIndex_ = -1;
        dragStartAffine_.reset();
    });
}

void SpliceWorkspace::zoomInStep() {
    zoomBy(kZoomStep);
}

// The reciprocal of the zoom-in factor, so one step in and one step out cancel: 1.2 × 1/1.2 = 1.
void SpliceWorkspace::zoomOutStep() {
    zoomBy(1 / kZoomStep);
}

void SpliceWorkspace::fitButton() {
    // While a joint is being made, only the sheets of the wizard's current side are fitted, so the
    // points being picked stay large.
    if (tool_ == SplTool::wizard && jointDraft_) {
        zoomToSheets(wizardSideIds());
    } else {
        zoomToSheets();
    }
}

}  // namespace quillmark::sheets
