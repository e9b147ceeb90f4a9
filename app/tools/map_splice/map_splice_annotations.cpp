// Map Splice's arrows and texts on the canvas: writing and editing a text through the shared text
// dialog with Map Splice's presets, drawing an arrow, moving an annotation by a drag, selecting a
// text by a tap, and the text panel's size, turn, colour and removal.
#include <algorithm>

#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/resc_affine.h"
#include "tools/sheet_common/sheet_annotations.h"
#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_settings_dialog.h"
#include "tools/sheet_common/sheet_text_presets.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

// An arrow shorter than this (screen pixels) when the finger lifts is dropped.
constexpr double kShortestArrowPixels = 8;
// The text panel's size step in screen pixels.
constexpr double kTextSizeStepPixels = 2;

// Finds an annotation by its id with a linear search; an empty id or one that is gone gives null.
// The pointer goes into the project's vector, so it is good only until that vector changes. Code
// that waits for a dialog therefore keeps the id and looks the annotation up again afterwards.
SheetAnnotation* annotationById(SpliceProject& project, std::optional<std::int64_t> id) {
    if (!id) return nullptr;
    for (SheetAnnotation& a : project.annotations) {
        if (a.id == *id) return &a;
    }
    return nullptr;
}

}  // namespace

// Runs in three steps that each wait for the one before: read the presets, show the dialog, add
// the text. The screen may close during either wait, so the alive check comes before any member is
// touched. A cancelled dialog leaves the project and the undo history as they were.
framework::Future<void> SpliceWorkspace::addTextAnnotation() {
    return readTextPresets(SheetToolKind::mapSplice)
        .then([this, alive = aliveCheck()](const TextPresets& presets) -> framework::Future<void> {
            if (!alive()) return framework::readyFuture();
            return showTextAnnotationDialog(screen(), presets, SheetToolKind::mapSplice)
                .then([this, alive](const std::optional<TextAnnotationStyle>& answer) {
                    if (!answer || !alive()) return;
                    // The snapshot is taken before the change, so undoing brings back the project
                    // without the new text.
                    pushUndoSnapshot();
                    const double zoom = clampViewZoom(project_.zoom);
                    // Pan and zoom are read after the answer, so the text lands in the middle of
                    // the view as it is now. On an 800 by 600 canvas with pan (100, 50) and zoom
                    // 2, the centre (400, 300) becomes world point (150, 125).
                    const SheetPoint centre = screenToWorld(
                        {canvasSize().width() / 2, canvasSize().height() / 2}, project_.pan, zoom);
                    setState([&] { appendTextAnnotation(*answer, centre); });
                });
        });
}

// Changes the project without a snapshot or a state change of its own; the caller takes the
// snapshot first and calls this inside setState.
void SpliceWorkspace::appendTextAnnotation(const TextAnnotationStyle& style, SheetPoint position) {
    project_.annotations.push_back(
        newTextAnnotation(style, position, clampViewZoom(project_.zoom), newAnnotationId()));
    // Only the move tool lets an existing annotation be dragged, so the new text can be put in
    // place at once.
    tool_ = SplTool::move;
}

// Carries the id, not a pointer, through both waits, and looks the text up after each of them. An
// arrow or an unknown id ends quietly before the dialog is shown.
framework::Future<void> SpliceWorkspace::editTextAnnotation(std::int64_t annotationId) {
    return readTextPresets(SheetToolKind::mapSplice)
        .then([this, alive = aliveCheck(),
               annotationId](const TextPresets& presets) -> framework::Future<void> {
            if (!alive()) return framework::readyFuture();
            const SheetAnnotation* existing = annotationById(project_, annotationId);
            if (!existing || existing->type != SheetAnnotationType::text) {
                return framework::readyFuture();
            }
            return showTextAnnotationDialog(screen(), presets, SheetToolKind::mapSplice, *existing)
                .then([this, alive,
                       annotationId](const std::optional<TextAnnotationStyle>& answer) {
                    // The text may have gone (undo, removal) while the dialog was open.
                    if (!answer || !alive() || !annotationById(project_, annotationId)) return;
                    pushUndoSnapshot();
                    setState([&] {
                        applyTextAnnotationEdit(*annotationById(project_, annotationId), *answer);
                    });
                });
        });
}

// The tool is set after the reset, so the arrow tool stands whatever the reset leaves behind.
void SpliceWorkspace::startArrowTool() {
    resetToolState();
    setState([&] { tool_ = SplTool::arrow; });
}

// Returns true when the press now belongs to an annotation, either a new arrow or an existing one
// under the move tool. With another tool, or with nothing under the finger, it returns false and
// leaves the gesture untouched.
bool SpliceWorkspace::startAnnotationDrag(SheetPoint world) {
    const double zoom = clampViewZoom(project_.zoom);
    if (tool_ == SplTool::arrow) {
        gesture_ = SpliceDrag::arrow;
        // The new arrow lives in the draft, outside the project, until the finger lifts. That is
        // why no undo snapshot is taken here.
        annotationDraft_ = newArrowAnnotation(world, arrowColor_, newAnnotationId());
        return true;
    }
    if (tool_ != SplTool::move) return false;
    const int hit = hitTestAnnotations(project_.annotations, world, zoom, TextHitBox::halfOpen);
    if (hit < 0) return false;
    const SheetAnnotation& annotation = project_.annotations[static_cast<std::size_t>(hit)];
    // One snapshot at the grab makes the whole drag a single undo step, however many moves follow.
    pushUndoSnapshot();
    gesture_ = SpliceDrag::annotation;
    movingAnnotationId_ = annotation.id;
    movingStartPosition_ = annotation.position;
    movingStartEnd_ = annotation.end;
    return true;
}

void SpliceWorkspace::moveAnnotationDrag(SheetPoint world) {
    if (gesture_ == SpliceDrag::arrow) {
        if (!annotationDraft_) return;
        setState([&] { annotationDraft_->end = world; });
        return;
    }
    if (gesture_ != SpliceDrag::annotation) return;
    // The offset is measured from the start of the drag and added to the stored start positions,
    // so rounding does not build up from move to move. A text grabbed at (5, 5) and dragged to (8,
    // 9) moves by (3, 4), from (10, 10) to (13, 14).
    const SheetPoint delta{world.x - dragStartWorld_.x, world.y - dragStartWorld_.y};
    setState([&] {
        SheetAnnotation* moving = annotationById(project_, movingAnnotationId_);
        if (!moving) return;
        moving->position = {movingStartPosition_.x + delta.x, movingStartPosition_.y + delta.y};
        moving->end = {movingStartEnd_.x + delta.x, movingStartEnd_.y + delta.y};
    });
}

// Decides whether a drawn arrow stays. A moved annotation needs nothing more than its id cleared,
// since each move has already written its position.
void SpliceWorkspace::endAnnotationDrag() {
    if (gesture_ == SpliceDrag::arrow && annotationDraft_) {
        const SheetAnnotation drawn = *annotationDraft_;
        // Length is judged on the screen, not in the world: an arrow 5 world units long is dropped
        // at zoom 1 (5 pixels) but kept at zoom 2 (10 pixels). Exactly 8 pixels is still dropped.
        if (arrowScreenLength(drawn, clampViewZoom(project_.zoom)) > kShortestArrowPixels) {
            pushUndoSnapshot();
            setState([&] {
                project_.annotations.push_back(drawn);
                annotationDraft_.reset();
                tool_ = SplTool::move;
            });
        } else {
            // Too short to be meant: nothing stays and the arrow tool goes on.
            setState([&] { annotationDraft_.reset(); });
        }
    }
    movingAnnotationId_.reset();
}

// Returns whether the tap hit an annotation. Only texts can be selected: a tap on an arrow counts
// as a hit but clears the selection, and a tap on nothing clears it too.
bool SpliceWorkspace::tapAnnotation(SheetPoint world) {
    const int hit = hitTestAnnotations(project_.annotations, world, clampViewZoom(project_.zoom),
                                       TextHitBox::halfOpen);
    if (hit < 0) {
        if (selectedAnnotationId_) setState([&] { selectedAnnotationId_.reset(); });
        return false;
    }
    const SheetAnnotation& annotation = project_.annotations[static_cast<std::size_t>(hit)];
    setState([&] {
        if (annotation.type == SheetAnnotationType::text) {
            selectedAnnotationId_ = annotation.id;
        } else {
            selectedAnnotationId_.reset();
        }
    });
    return true;
}

void SpliceWorkspace::resizeSelectedText(bool larger) {
    setState([&] {
        SheetAnnotation* text = annotationById(project_, selectedAnnotationId_);
        if (!text) return;
        // Dividing by the zoom keeps the step the same on the screen: at zoom 0.5 the 2 pixels are
        // 4 world units.
        const double step = kTextSizeStepPixels / clampViewZoom(project_.zoom);
        text->size =
            larger ? text->size + step : std::clamp(text->size - step, kTextSizeMin, kTextSizeMax);
    });
}

void SpliceWorkspace::rotateSelectedText(double degrees) {
    setState([&] {
        SheetAnnotation* text = annotationById(project_, selectedAnnotationId_);
        if (text) text->rotate = normaliseDegrees(text->rotate + degrees);
    });
}

framework::Future<void> SpliceWorkspace::chooseSelectedTextColour() {
    const SheetAnnotation* text = annotationById(project_, selectedAnnotationId_);
    if (!text) return framework::readyFuture();
    // The selection may change while the dialog is open; the id ties the answer to the text the
    // dialog was opened for.
    const std::int64_t id = text->id;
    return showColourChoiceDialog(screen(), text->color)
        .then([this, alive = aliveCheck(), id](const std::optional<std::uint32_t>& colour) {
            if (!colour || !alive()) return;
            setState([&] {
                if (SheetAnnotation* chosen = annotationById(project_, id)) chosen->color = *colour;
            });
        });
}

// Sets the colour that the next arrows start with; arrows already drawn keep their own.
framework::Future<void> SpliceWorkspace::chooseArrowColour() {
    return showColourChoiceDialog(screen(), arrowColor_)
        .then([this, alive = aliveCheck()](const std::optional<std::uint32_t>& colour) {
            if (colour && alive()) setState([&] { arrowColor_ = *colour; });
        });
}

framework::Future<void> SpliceWorkspace::deleteSelectedText() {
    const SheetAnnotation* text = annotationById(project_, selectedAnnotationId_);
    if (!text) return framework::readyFuture();
    const std::int64_t id = text->id;
    return confirmSheetAction(screen(), QString::fromUtf8("টেক্সট"),
                              QString::fromUtf8("এই টেক্সটটি মুছে ফেলবেন?"), QString(), true)
        .then([this, alive = aliveCheck(), id](bool yes) {
            // The text is looked up again after the question, so one that has gone meanwhile does
            // not leave an undo step that changes nothing.
            if (!yes || !alive() || !annotationById(project_, id)) return;
            pushUndoSnapshot();
            setState([&] {
                std::erase_if(project_.annotations,
                              [id](const SheetAnnotation& a) { return a.id == id; });
                selectedAnnotationId_.reset();
            });
        });
}

void SpliceWorkspace::closeTextPanel() {
    setState([&] { selectedAnnotationId_.reset(); });
}

}  // namespace quillmark::sheets
