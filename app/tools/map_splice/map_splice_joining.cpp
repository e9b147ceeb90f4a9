// Joining in Map Splice: starting the wizard, placing its points (snapped to sheet outlines and
// to the points of other joints), the step to the target side, the first fit with its undo step,
// the joint result dialog, and the canvas tap that selects a sheet or places a point.
#include <cmath>
#include <limits>

#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "tools/map_splice/map_splice_canvas.h"
#include "tools/map_splice/map_splice_joint_result.h"
#include "tools/map_splice/map_splice_matching_card.h"
#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/map_splice_dialogs.h"
#include "tools/sheet_common/map_splice_widgets.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

// Screen pixels within which a wizard point snaps.
constexpr double kSnapPixels = 22;
constexpr std::uint32_t kReferenceMarkerColour = 0xFFDC2626u;
constexpr std::uint32_t kTargetMarkerColour = 0xFF2563EBu;

}  // namespace

// The step 1 side of the draft; without a draft the list is empty, so callers find no sheet to
// zoom to or place a point on.
std::vector<std::int64_t> SpliceWorkspace::pendingReferenceIds() const {
    if (!jointDraft_) return {};
    return referenceSheetIds(project_, jointDraft_->sheetId, jointDraft_->referenceChoice);
}

const SpliceSheetLayer* SpliceWorkspace::pendingTargetSheet() const {
    return jointDraft_ ? project_.findSheet(jointDraft_->sheetId) : nullptr;
}

// Needs a reference sheet with an image and at least one overlay sheet with an image, otherwise it
// ends with a message. The question about the number of points is answered later, so the target
// sheet is settled in the continuation, against the project as it is then.
framework::Future<void> SpliceWorkspace::startJointMatching(std::optional<std::int64_t> targetId) {
    const SpliceSheetLayer* reference = referenceSheet(project_);
    const bool overlay = std::any_of(
        project_.maps.begin(), project_.maps.end(),
        [](const SpliceSheetLayer& s) { return s.group == RescGroup::overlay && s.source; });
    if (!reference || !reference->source || !overlay) {
        return showMessage("দয়া করে ম্যাপ ১ এবং অন্তত আরও একটি ম্যাপ আপলোড করুন।");
    }
    return choosePointCount(screen(), u(kMapSpliceTitle))
        .then([this, alive = aliveCheck(), targetId](const std::optional<bool>& two) {
            // `two` has three states: none when the question was dismissed, true for a two-point
            // fit, false for one with three or more points.
            if (!alive() || !two) return;
            // A named sheet that has gone meanwhile gives way to the next sheet to join.
            std::optional<std::int64_t> target = targetId;
            if (target && !project_.findSheet(*target)) target.reset();
            if (!target) {
                if (const SpliceSheetLayer* next = nextSheetToJoin(project_)) target = next->id;
            }
            // No sheet was named and none is left to join, so the wizard does not open.
            if (!target) return;
            startPointMatching(*target, *two);
            zoomToSheets(pendingReferenceIds());
        });
}

// Opens the wizard on an empty draft at step 1 (reference side). The tool reset runs first, so the
// wizard fields set after it stand whatever it clears. Old redo entries go too, since they belong
// to an earlier draft.
void SpliceWorkspace::startPointMatching(std::int64_t targetId, bool twoPoints) {
    setState([&] {
        resetToolState();
        tool_ = SplTool::wizard;
        SheetJoint draft;
        draft.sheetId = targetId;
        jointDraft_ = draft;
        twoPointFit_ = twoPoints;
        wizardStep_ = 1;
        pointHistory_.clear();
    });
}

// Drops the draft without touching project_: the points placed so far are lost, while the joints
// already fitted stay.
void SpliceWorkspace::closeJointMatching() {
    setState([&] {
        tool_ = SplTool::move;
        jointDraft_.reset();
        // A magnifier still held would place its point when the finger lifts.
        loupe_.reset();
    });
}

// Collects the points a tap may snap to, in world coordinates: first the outline corners of the
// given sheets, then the points of other joints lying on those sheets. The order counts, because
// snapPoint() lets a later candidate win a tie, so a joint point beats an outline corner at the
// same distance.
std::vector<SheetPoint> SpliceWorkspace::snapCandidates(
    const std::vector<std::int64_t>& sheetIds) const {
    auto inSet = [&](std::int64_t id) {
        return std::find(sheetIds.begin(), sheetIds.end(), id) != sheetIds.end();
    };
    std::vector<SheetPoint> candidates;
    for (std::int64_t id : sheetIds) {
        const SpliceSheetLayer* sheet = project_.findSheet(id);
        if (!sheet || !sheet->source) continue;
        for (const SheetPoint& corner : sheet->visibleOutline()) candidates.push_back(corner);
    }
    const bool drafting = jointDraft_.has_value();
    // The 0 is only a filler: `own` is compared just when `drafting` is true.
    const std::int64_t own = drafting ? jointDraft_->sheetId : 0;
    for (const auto& [targetId, joint] : project_.joints) {
        // When a sheet is joined again, the stored points of its previous joint are left out, so
        // that they do not attract the new ones.
        if (drafting && targetId == own) continue;
        for (const JointReferencePoint& pick : joint.reference) {
            if (!inSet(pick.sheet)) continue;
            if (const SpliceSheetLayer* sheet = project_.findSheet(pick.sheet)) {
                // Joint points are kept in the image pixels of their sheet, so they follow it when
                // it moves; the placement turns them into world coordinates.
                candidates.push_back(sheet->placement().apply(pick.point));
            }
        }
        if (inSet(targetId)) {
            if (const SpliceSheetLayer* target = project_.findSheet(targetId)) {
                for (const SheetPoint& p : joint.target) {
                    candidates.push_back(target->placement().apply(p));
                }
            }
        }
    }
    return candidates;
}

// Moves the last point of the current side to the redo history, tagged with its step. An empty
// side leaves everything as it is.
void SpliceWorkspace::undoWizardPoint() {
    if (!jointDraft_) return;
    SplicePointHistoryEntry entry;
    entry.side = wizardStep_;
    if (wizardStep_ == 1) {
        if (jointDraft_->reference.empty()) return;
        entry.pick = jointDraft_->reference.back();
    } else {
        if (jointDraft_->target.empty()) return;
        entry.point = jointDraft_->target.back();
    }
    setState([&] {
        if (wizardStep_ == 1) {
            jointDraft_->reference.pop_back();
        } else {
            jointDraft_->target.pop_back();
        }
        pointHistory_.push_back(entry);
    });
    showSheetToolToast(screen(), u("শেষ পয়েন্টটি Undo হয়েছে · Redo দিয়ে ফেরাতে পারবেন"));
}

// Puts back the newest undone point, but only on the side it came from and only within the limits
// that placeWizardPoint() also keeps.
void SpliceWorkspace::redoWizardPoint() {
    if (!jointDraft_ || pointHistory_.empty()) return;
    const SplicePointHistoryEntry entry = pointHistory_.back();
    // A point undone in step 1 cannot come back as a target point in step 2: its entry has side 1,
    // so nothing happens.
    if (entry.side != wizardStep_) return;
    // Target points pair with reference points by index, so there must not be more of them than
    // reference points.
    if (wizardStep_ == 2 && jointDraft_->target.size() >= jointDraft_->reference.size()) return;
    if (wizardStep_ == 1 && twoPointFit_ && jointDraft_->reference.size() >= 2) return;
    setState([&] {
        pointHistory_.pop_back();
        if (wizardStep_ == 1) {
            jointDraft_->reference.push_back(entry.pick);
        } else {
            jointDraft_->target.push_back(entry.point);
        }
    });
    showSheetToolToast(screen(), u("পয়েন্টটি Redo হয়েছে"));
}

// Clears only the side of the current step. The offsets and the redo history go in either case,
// because both depend on points that no longer exist.
void SpliceWorkspace::resetWizardSide() {
    if (!jointDraft_) return;
    setState([&] {
        if (wizardStep_ == 1) {
            jointDraft_->reference.clear();
        } else {
            jointDraft_->target.clear();
        }
        jointDraft_->offsets.clear();
        pointHistory_.clear();
    });
}

// The sheets that may take a point in the current step: possibly several reference sheets in step
// 1, only the sheet being joined in step 2.
std::vector<std::int64_t> SpliceWorkspace::wizardSideIds() const {
    if (!jointDraft_) return {};
    return wizardStep_ == 1 ? pendingReferenceIds()
                            : std::vector<std::int64_t>{jointDraft_->sheetId};
}

// Answers the nearest candidate within reach, or the point unchanged when snapping is off or
// nothing is near enough.
SheetPoint SpliceWorkspace::snapPoint(SheetPoint world,
                                      const std::vector<std::int64_t>& sheetIds) const {
    if (!project_.snap) return world;
    // The reach is fixed on the screen, so in world units it shrinks as the view zooms in: 22
    // pixels are 11 units at zoom 2 and 44 units at zoom 0.5.
    const double reach = kSnapPixels / clampViewZoom(project_.zoom);
    double best = std::numeric_limits<double>::infinity();
    SheetPoint snapped = world;
    for (const SheetPoint& c : snapCandidates(sheetIds)) {
        const double d = std::hypot(c.x - world.x, c.y - world.y);
        // A later candidate at the same distance wins.
        if (d <= reach && d <= best) {
            best = d;
            snapped = c;
        }
    }
    return snapped;
}

// Snaps the tapped world point, finds the sheet of the current side it belongs to and stores it in
// that sheet's image pixels. A tap that meets no sheet of the side places nothing.
void SpliceWorkspace::placeWizardPoint(SheetPoint world) {
    if (!jointDraft_) return;
    const std::vector<std::int64_t> side = wizardSideIds();
    const SheetPoint snapped = snapPoint(world, side);
    // The topmost sheet of the side under `p`, with the inverse of its placement.
    auto hit = [&](SheetPoint p) -> std::optional<std::pair<std::int64_t, RescAffine>> {
        // Walks the sheets backwards because the last one in the list lies on top.
        for (auto it = project_.maps.rbegin(); it != project_.maps.rend(); ++it) {
            if (!it->source || std::find(side.begin(), side.end(), it->id) == side.end()) continue;
            const std::optional<RescAffine> inverse = it->placement().inverse();
            // A placement without an inverse cannot lead back to image pixels, so such a sheet is
            // passed over.
            if (!inverse) continue;
            const SheetPoint image = inverse->apply(p);
            // The limits are inclusive, so a snap to the far corner still counts: (800, 600) is a
            // hit on an 800 by 600 image.
            if (image.x >= 0 && image.y >= 0 && image.x <= it->source->width &&
                image.y <= it->source->height) {
                return std::make_pair(it->id, *inverse);
            }
        }
        return std::nullopt;
    };
    // The snapped point decides first. The raw point is the fallback for a snap that lands outside
    // each image of the side, for example by rounding at an edge.
    auto sheetHit = hit(snapped);
    if (!sheetHit) sheetHit = hit(world);
    if (!sheetHit) return;
    // The sheet may have been found under the finger only; the point still goes where it
    // snapped, so that a snap to a point just off the image is not lost.
    const std::optional<std::pair<std::int64_t, SheetPoint>> found =
        std::make_pair(sheetHit->first, sheetHit->second.apply(snapped));
    // A two-point fit takes exactly two reference points. Step 2 needs no such test, as its count
    // is bound to the reference count below.
    if (wizardStep_ == 1 && twoPointFit_ && jointDraft_->reference.size() >= 2) {
        showSheetToolToast(screen(), u("২টি পয়েন্ট দেওয়া হয়েছে — এবার পরের ধাপে যান"));
        return;
    }
    setState([&] {
        // A newly placed point ends the redo chain; an older undone point put back after it would
        // get a different number and so a different partner.
        pointHistory_.clear();
        if (wizardStep_ == 1) {
            jointDraft_->reference.push_back({found->first, found->second});
        } else if (jointDraft_->target.size() < jointDraft_->reference.size()) {
            jointDraft_->target.push_back(found->second);
        }
    });
}

// Builds the numbered markers of the current step in world coordinates. Both sides number from 1
// in placing order, so the same number marks the two points of one pair.
std::vector<NumberedMarker> SpliceWorkspace::wizardMarkers() const {
    std::vector<NumberedMarker> markers;
    if (tool_ != SplTool::wizard || !jointDraft_) return markers;
    if (wizardStep_ == 1) {
        for (std::size_t i = 0; i < jointDraft_->reference.size(); ++i) {
            const JointReferencePoint& pick = jointDraft_->reference[i];
            const SpliceSheetLayer* sheet = project_.findSheet(pick.sheet);
            // A pick whose sheet is gone gets no marker, but the later ones keep their numbers,
            // because `i` counts picks and not markers.
            if (!sheet) continue;
            markers.push_back(
                {sheet->placement().apply(pick.point), formatBengaliDigits(QString::number(i + 1)),
                 kReferenceMarkerColour,
                 gesture_ == SpliceDrag::point && draggedPointIndex_ == static_cast<int>(i)});
        }
    } else if (const SpliceSheetLayer* target = pendingTargetSheet()) {
        for (std::size_t i = 0; i < jointDraft_->target.size(); ++i) {
            markers.push_back(
                {target->placement().apply(jointDraft_->target[i]),
                 formatBengaliDigits(QString::number(i + 1)), kTargetMarkerColour,
                 gesture_ == SpliceDrag::point && draggedPointIndex_ == static_cast<int>(i)});
        }
    }
    return markers;
}

// Runs twice per joint: from step 1 it checks the number of reference points and goes to the
// target side, from step 2 it fits the joint, records the undo step and opens the result dialog.
framework::Future<void> SpliceWorkspace::advanceJointMatching() {
    if (!jointDraft_) return framework::readyFuture();
    const std::size_t picks = jointDraft_->reference.size();
    if (wizardStep_ == 1) {
        // The minimum is 2 points for a two-point fit and 3 otherwise; the other method has no
        // upper limit.
        if (picks < (twoPointFit_ ? 2u : 3u)) {
            return showMessage(twoPointFit_ ? "দুটি পয়েন্ট বাছাই করুন।"
                                            : "এই পদ্ধতিতে কমপক্ষে ৩টি পয়েন্ট বাছাই করুন।");
        }
        setState([&] { wizardStep_ = 2; });
        zoomToSheets(std::vector<std::int64_t>{jointDraft_->sheetId});
        return framework::readyFuture();
    }
    if (jointDraft_->target.size() != picks) {
        return showMessage("রেফারেন্স ম্যাপের সমান সংখ্যক (" +
                           bengaliIntegerText(static_cast<std::int64_t>(picks)) +
                           "টি) পয়েন্ট নির্বাচিত ম্যাপেও দিন।");
    }
    // The undo text is taken before the fit but pushed only after it succeeds, so a failed fit
    // leaves no undo step behind.
    const std::string before = project_.toJsonText();
    // A copy, because the draft is reset below while the sheet id is still needed for the
    // selection and the result dialog.
    const SheetJoint joint = *jointDraft_;
    // The fit works on a copy of the project, so an exception halfway through cannot leave
    // project_ partly changed.
    SpliceProject fitted = project_;
    try {
        runJoint(fitted, joint, RescAlignMode::similarity);
    } catch (const FitError& e) {
        // The matching stays as it was so that the user can correct the points.
        return showMessage(spliceFitErrorMessage(e.kind()));
    }
    setState([&] {
        project_ = std::move(fitted);
        tool_ = SplTool::move;
        jointDraft_.reset();
        // Must follow the move of `fitted` into project_, which would otherwise overwrite the new
        // selection.
        project_.selectedId = joint.sheetId;
        undoStack_.push_back(before);
        // The oldest step is dropped once the limit is passed, which keeps the stack bounded.
        if (undoStack_.size() > kSpliceUndoLimit) undoStack_.erase(undoStack_.begin());
        redoStack_.clear();
    });
    zoomToSheets();
    return reviewJointResult(joint.sheetId);
}

// Shows the result of one joint and acts on the answer. Choosing another method refits and calls
// this method again, so the dialog returns with the new figures until the user closes it, goes on
// to the next sheet or a fit fails.
framework::Future<void> SpliceWorkspace::reviewJointResult(std::int64_t sheetId) {
    if (!mounted()) return framework::readyFuture();
    const auto found = project_.joints.find(sheetId);
    if (found == project_.joints.end() || !found->second.fit || !project_.findSheet(sheetId)) {
        return framework::readyFuture();
    }
    std::optional<std::string> nextName;
    if (const SpliceSheetLayer* next = nextJointOffer(project_, sheetId)) nextName = next->name;
    return showJointResultDialog(screen(), project_, sheetId, nextName)
        .then([this, alive = aliveCheck(),
               sheetId](const std::optional<JointResultChoice>& choice) -> framework::Future<void> {
            if (!alive() || !choice) return framework::readyFuture();
            // No sheet is named here, so startJointMatching() looks up the next one itself after
            // asking for the number of points.
            if (choice->next) return startJointMatching();
            if (!choice->method) return framework::readyFuture();
            // Looked up again rather than reusing `found`: the project may have changed while the
            // dialog was open, which can leave the old iterator dangling.
            const auto joint = project_.joints.find(sheetId);
            if (joint == project_.joints.end()) return framework::readyFuture();
            // The undo step comes first, as for every edit of the project.
            pushUndoSnapshot();
            // Only the copy is refitted, so `joint`, which points into project_, stays valid
            // during the call.
            SpliceProject refitted = project_;
            try {
                runJoint(refitted, joint->second, *choice->method);
            } catch (const FitError& e) {
                // The joint keeps its previous fit.
                return showMessage(spliceFitErrorMessage(e.kind()));
            }
            setState([&] { project_ = std::move(refitted); });
            return reviewJointResult(sheetId);
        });
}

// Replaces the card as a whole. The pointer is cleared before the new card is built, so it does
// not lead to the retired widget meanwhile, and the builder may answer null.
void SpliceWorkspace::buildWizardCard() {
    if (wizardCard_) {
        retireWidget(wizardCard_);
        wizardCard_ = nullptr;
    }
    wizardCard_ = buildMatchingCard(*this, canvas_);
    if (wizardCard_) wizardCard_->show();
}

// Offers the tap to one taker after another: the wizard, a draft shape, an annotation, and last
// the sheets from top to bottom. The wizard takes each tap while it is open, even one that places
// no point.
void SpliceWorkspace::handleCanvasTap(SheetPoint screenPoint) {
    const SheetPoint world = screenToWorld(screenPoint, project_.pan, clampViewZoom(project_.zoom));
    if (tool_ == SplTool::wizard) {
        placeWizardPoint(world);
        return;
    }
    // The pen erase and the sheet crop in corner mode take a corner per tap.
    if (tapDraftPoint(world)) return;
    if (tool_ != SplTool::move) return;
    if (tapAnnotation(world)) return;
    for (auto it = project_.maps.rbegin(); it != project_.maps.rend(); ++it) {
        // Hidden sheets are skipped, so a tap goes through them to the visible sheet below.
        if (!it->source || !it->visible) continue;
        if (!sheetContainsPoint(*it, world)) continue;
        // A tap on the sheet already selected changes nothing, so `bound` and the selected
        // annotation are cleared only when the selection really moves.
        if (project_.selectedId != it->id) {
            const std::int64_t id = it->id;
            setState([&] {
                project_.selectedId = id;
                project_.bound = false;
                selectedAnnotationId_.reset();
            });
        }
        return;
    }
}

}  // namespace quillmark::sheets
