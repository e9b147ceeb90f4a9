/*
 * Holds the highlight, the flash and the flash's timer in function-local statics, so one of each
 * exists for the whole process, whichever workspace set it. Setters change the slot first and then
 * notify the canvas, so a repaint reads the new value. The flash ends by its timer, and its expiry
 * lets a reader tell the same from the clock alone.
 */
#include "freeform/curvetool/curve_markers.h"

#include <memory>

#include "framework/timer.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

// Kept among the workspace's side records: it dies with the workspace, so a flash timer that
// outlives its workspace finds the token gone and touches nothing.
struct FlashToken {
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

std::optional<SideCurveFocus>& highlightSlot() {
    static std::optional<SideCurveFocus> slot;
    return slot;
}

CurveAreaFlash& flashSlot() {
    static CurveAreaFlash slot;
    return slot;
}

std::unique_ptr<framework::Timer>& flashTimer() {
    static std::unique_ptr<framework::Timer> timer;
    return timer;
}

void repaintCanvas(FreeformWorkspace& workspace) {
    // A disposed workspace may still be passed in, and its listeners must not be notified.
    if (!workspace.isDisposed()) workspace.repaint().notifyListeners();
}

}  // namespace

std::optional<SideCurveFocus> sideCurveFocus() {
    return highlightSlot();
}

void setSideCurveFocus(FreeformWorkspace& workspace, std::optional<int> side,
                       std::optional<std::string> field) {
    if (side && field) {
        highlightSlot() = SideCurveFocus{*side, std::move(*field)};
    } else {
        highlightSlot().reset();
    }
    repaintCanvas(workspace);
}

const CurveAreaFlash& curveAreaFlash() {
    return flashSlot();
}

bool curveAreaFlashActive(std::int64_t now) {
    const CurveAreaFlash& flash = flashSlot();
    // The expiry itself is outside the flash: started at 10000, it expires at 11800 and is last
    // active at 11799.
    return flash.edgeIndex.has_value() && flash.expiry.has_value() && now < *flash.expiry;
}

void flashCurveAdjustment(FreeformWorkspace& workspace, int edgeIndex, bool added) {
    CurveAreaFlash& flash = flashSlot();
    flash.edgeIndex = edgeIndex;
    flash.added = added;
    flash.expiry = workspace.now() + kCurveFlashDuration.count();
    // The timer holds a weak pointer, so it can tell that the workspace is gone without keeping
    // the token alive.
    std::weak_ptr<int> alive = workspace.attachment<FlashToken>("curvetool.flashToken").alive;
    FreeformWorkspace* target = &workspace;
    flashTimer() = framework::Timer::once(kCurveFlashDuration, [alive, target] {
        // The slot is process-wide and outlives any workspace, so it is cleared before the test;
        // only the repaint needs a living target.
        flashSlot().edgeIndex.reset();
        flashSlot().expiry.reset();
        if (!alive.expired()) repaintCanvas(*target);
    });
    repaintCanvas(workspace);
}

void resetCurveMarkers() {
    // The timer is cancelled before it is dropped, so its callback cannot clear a flash that
    // starts later.
    if (flashTimer()) flashTimer()->cancel();
    flashTimer().reset();
    flashSlot() = CurveAreaFlash{};
    highlightSlot().reset();
}

}  // namespace quillmark::freeform
