// Move Point: the points of a joined sheet's joint are dragged one at a time with the magnifier,
// the joint is fitted again at every move, and the end of the drag names the adjusted point.
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>
#include <limits>

#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/sheet_annotations.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

// A press this close to a marker (screen pixels) takes that point.
constexpr double kRefineGrabPixels = 30;
// Colours are 0xAARRGGBB with full alpha. Red marks the reference points, here and in the wizard's
// inset.
constexpr std::uint32_t kReferenceMarkerColour = 0xFFDC2626u;
// Blue marks the points of the joined sheet's side, so the markers show which side is being moved.
constexpr std::uint32_t kOffsetMarkerColour = 0xFF2563EBu;

}  // namespace

// Enters Move Point for one joint; a sheet without a joint is ignored. targetSide true moves the
// joined sheet's points, false the reference picks, the same meaning as the answer of
// choosePointSideDialog.
void SpliceWorkspace::beginRefine(std::int64_t sheetId, bool targetSide) {
    if (!project_.joints.contains(sheetId)) return;
    // The reset comes first so that it cannot wipe the tool, sheet and side set below.
    resetToolState();
    setState([&] {
        tool_ = SplTool::refine;
        refineSheetId_ = sheetId;
        refineTargetSide_ = targetSide;
        project_.selectedId = sheetId;
    });
}

// Leaves the mode and drops any running drag. Nothing has to be stored here, as movePointUpdate
// writes each move into the project. The index goes back to -1 because movePointUpdate takes a
// non-negative one as a sign that a point is held.
void SpliceWorkspace::finishMovePoint() {
    setState([&] {
        tool_ = SplTool::move;
        gesture_ = SpliceDrag::none;
        draggedPointIndex_ = -1;
        loupe_.reset();
    });
}

// Gives one marker per point in the order of the joint's points. startRefineDrag uses the marker's
// position in this list as the point index, so no entry may be left out or reordered.
std::vector<NumberedMarker> SpliceWorkspace::refineMarkers() const {
    std::vector<NumberedMarker> markers;
    if (!refineSheetId_) return markers;
    const auto joint = project_.joints.find(*refineSheetId_);
    if (joint == project_.joints.end()) return markers;
    std::vector<SheetPoint> points;
    if (refineTargetSide_) {
        if (const auto world = referenceWorldPoints(project_, joint->second)) points = *world;
    } else {
        for (const JointReferencePoint& pick : joint->second.reference) {
            const SpliceSheetLayer* sheet = project_.findSheet(pick.sheet);
            // One unusable sheet empties the whole list. Skipping just its point would shift the
            // later ones, and a drag would then change the wrong pick.
            if (!sheet || !sheet->source) return {};
            // A pick is stored in the coordinates of its own sheet; the placement turns it into a
            // world position, so the marker follows the sheet.
            points.push_back(sheet->placement().apply(pick.point));
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        NumberedMarker marker;
        marker.point = points[i];
        // Labels count from one: index 0 is shown as ১.
        marker.label = QString::fromStdString(bengaliIntegerText(static_cast<std::int64_t>(i + 1)));
        marker.color = refineTargetSide_ ? kOffsetMarkerColour : kReferenceMarkerColour;
        marker.highlighted =
            gesture_ == SpliceDrag::point && draggedPointIndex_ == static_cast<int>(i);
        markers.push_back(marker);
    }
    return markers;
}

// Looks for the nearest marker under the press and, if there is one, prepares the drag. It returns
// false without changing anything when the mode is off or no marker is close enough.
bool SpliceWorkspace::startRefineDrag(SheetPoint focal, SheetPoint world) {
    if (tool_ != SplTool::refine || !refineSheetId_) return false;
    const std::vector<NumberedMarker> markers = refineMarkers();
    double best = std::numeric_limits<double>::infinity();
    int index = -1;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        // Distances are measured on the screen and not in the world, so a marker is equally easy
        // to grab at any zoom.
        const SheetPoint p = worldToScreen(markers[i].point, project_.pan, project_.zoom);
        const double d = std::hypot(p.x - focal.x, p.y - focal.y);
        // Both comparisons are strict: of markers 12 and 20 pixels away the nearer wins, on a tie
        // the lower number stays, and a distance of exactly 30 is a miss.
        if (d < kRefineGrabPixels && d < best) {
            best = d;
            index = static_cast<int>(i);
        }
    }
    if (index < 0) return false;
    // Taken after a point was found, so a miss adds no undo step. movePointUpdate takes no
    // snapshot, which makes the whole drag one step for undo.
    pushUndoSnapshot();
    // at() finds the joint here, because refineMarkers gives no markers when it is absent and the
    // method would have returned above.
    const SheetJoint& joint = project_.joints.at(*refineSheetId_);
    const auto at = static_cast<std::size_t>(index);
    // The offsets may be fewer than the reference points; a missing one counts as zero.
    refineDragStartOffset_ = at < joint.offsets.size() ? joint.offsets[at] : SheetPoint{};
    dragStartWorld_ = world;
    gesture_ = SpliceDrag::point;
    draggedPointIndex_ = index;
    // The magnifier is aimed at the marker itself and not at the finger, which may be up to 30
    // pixels off.
    loupe_ = LoupeState{focal, markers[at].point, std::nullopt};
    return true;
}

// Works on a copy of the joint, so an early return leaves the stored one as it was. A reference
// pick is set to the pointer's position, while a joined point changes by the distance dragged
// since the press.
void SpliceWorkspace::movePointUpdate(SheetPoint focal, SheetPoint world) {
    if (!refineSheetId_ || draggedPointIndex_ < 0) return;
    const auto found = project_.joints.find(*refineSheetId_);
    if (found == project_.joints.end()) return;
    const auto index = static_cast<std::size_t>(draggedPointIndex_);
    SheetJoint moved = found->second;
    if (!refineTargetSide_) {
        if (index >= moved.reference.size()) return;
        JointReferencePoint& pick = moved.reference[index];
        const SpliceSheetLayer* sheet = project_.findSheet(pick.sheet);
        // There is no inverse when the sheet is gone or its placement cannot be inverted; this
        // move is then ignored.
        const auto inverse = sheet ? sheet->placement().inverse() : std::optional<RescAffine>();
        if (!inverse) return;
        // The world position is taken back into the sheet's own coordinates, the reverse of what
        // refineMarkers does to show it.
        pick.point = inverse->apply(world);
    } else {
        if (index >= moved.reference.size()) return;
        if (moved.offsets.size() < moved.reference.size()) {
            // Padded with zero offsets up to the number of reference points, so that the index is
            // valid and the points not yet moved stay where they are.
            moved.offsets.resize(moved.reference.size(), SheetPoint{});
        }
        // Counted from the start of the drag and not from the last move, so errors do not add up:
        // a start offset of 3, a press at x = 100 and a pointer now at 112 give 15.
        moved.offsets[index] = {refineDragStartOffset_.x + world.x - dragStartWorld_.x,
                                refineDragStartOffset_.y + world.y - dragStartWorld_.y};
    }
    setState([&] {
        try {
            runJoint(project_, moved, moved.mode);
        } catch (const FitError&) {
            // The point keeps its new place; the sheet keeps its last good placement.
            project_.joints[*refineSheetId_] = moved;
        }
        // Read again after the fit, so the magnifier shows the point where it is now. The list can
        // come back empty, hence the index check.
        const std::vector<NumberedMarker> markers = refineMarkers();
        if (index < markers.size()) loupe_ = LoupeState{focal, markers[index].point, std::nullopt};
    });
}

// The magnifier is closed before the index is tested, so it goes away even when no point was held.
// The number in the message is index + 1, the same as on the marker.
void SpliceWorkspace::endRefineDrag() {
    const int index = draggedPointIndex_;
    loupe_.reset();
    if (index < 0) return;
    showSheetToolToast(screen(),
                       QString::fromUtf8("Point ") +
                           QString::fromStdString(bengaliIntegerText(index + 1)) +
                           QString::fromUtf8(" adjusted · Undo দিয়ে আগের অবস্থায় ফিরতে পারবেন"));
}

}  // namespace quillmark::sheets

namespace quillmark::sheets {

// Gives the markers of the reference picks made so far in the wizard's draft. Outside step 2, or
// without a draft, there is no inset at all.
std::optional<ReferenceInset> SpliceWorkspace::referenceInset() const {
    if (tool_ != SplTool::wizard || wizardStep_ != 2 || !jointDraft_) return std::nullopt;
    ReferenceInset inset;
    inset.sheetIds = pendingReferenceIds();
    for (std::size_t i = 0; i < jointDraft_->reference.size(); ++i) {
        const JointReferencePoint& pick = jointDraft_->reference[i];
        const SpliceSheetLayer* sheet = project_.findSheet(pick.sheet);
        // Here a pick without a usable sheet is skipped. The label comes from the pick's own
        // index, so with the second of three missing the others still read 1 and 3.
        if (!sheet || !sheet->source) continue;
        NumberedMarker marker;
        marker.point = sheet->placement().apply(pick.point);
        marker.label = QString::fromStdString(bengaliIntegerText(static_cast<std::int64_t>(i + 1)));
        marker.color = kReferenceMarkerColour;
        inset.markers.push_back(marker);
    }
    return inset;
}

}  // namespace quillmark::sheets

// ---- choosing the joint and the side ----

namespace quillmark::sheets {

namespace {

// The names of the sheets that hold a joint's reference points, in the order of the points,
// joined by " + " (a sheet that no longer exists gives an empty name).
QString referenceSheetNames(const SpliceProject& project, const SheetJoint& joint) {
    std::vector<std::int64_t> ids;
    // Keeps the order of first appearance, which a sorted set would lose: picks on sheets B, A, B
    // give "B + A".
    for (const JointReferencePoint& pick : joint.reference)
        if (std::find(ids.begin(), ids.end(), pick.sheet) == ids.end()) ids.push_back(pick.sheet);
    QStringList names;
    for (std::int64_t id : ids) {
        const SpliceSheetLayer* sheet = project.findSheet(id);
        names << (sheet ? QString::fromStdString(sheet->name) : QString());
    }
    return names.join(QStringLiteral(" + "));
}

// Which joint's points move, when several sheets are joined and none is selected: one row per
// joined sheet, in sheet order.
framework::Future<std::optional<std::int64_t>> chooseJointDialog(QWidget* context,
                                                                 const SpliceProject& project) {
    // Holds copies of the texts and colour, so the dialog needs nothing from the project after it
    // has opened.
    struct Row {
        std::int64_t id;
        QString name, subtitle;
        std::uint32_t colour;
    };
    std::vector<Row> rows;
    for (const SpliceSheetLayer& s : project.maps) {
        const auto joint = project.joints.find(s.id);
        // Going through the sheets and not through the joints gives the sheet order; a joint whose
        // sheet is not in the list gets no row.
        if (joint == project.joints.end()) continue;
        rows.push_back({s.id, QString::fromStdString(s.name),
                        referenceSheetNames(project, joint->second), s.color});
    }
    // The rows are captured by value, because the builder is handed to a dialog that answers
    // through a future, after this function may have returned.
    auto builder = [rows](QWidget*) -> QWidget* {
        std::vector<QWidget*> content;
        for (const Row& row : rows) {
            content.push_back(sheetDiscRow(
                "join_inner", QColor::fromRgba(row.colour), row.name, row.subtitle,
                std::any(row.id), QStringLiteral("splice-move-point-sheet-%1").arg(row.id)));
        }
        // An empty answer stands for no choice, and startMovePoint then stops without changing
        // anything.
        auto* cancel = dialogAnswerButton(QString::fromUtf8("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("splice-move-point-sheets-cancel"));
        auto* holder = new QWidget();
        framework::setKey(holder, QStringLiteral("splice-move-point-sheets"));
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new DialogFrame({QString::fromUtf8("কোন জয়েন্টের point সরাবেন?"),
                                           {},
                                           namedFontIcon("open_with", QColor(0x4F46E5), 18),
                                           content,
                                           {cancel},
                                           360}));
        return holder;
    };
    return showLightThemedDialogFor<std::int64_t>(context, builder);
}

// Which side of the joint moves: the reference picks (false) or the joined sheet's (true).
framework::Future<std::optional<bool>> choosePointSideDialog(QWidget* context,
                                                             const SpliceProject& project,
                                                             std::int64_t sheetId) {
    const SpliceSheetLayer* sheet = project.findSheet(sheetId);
    const auto joint = project.joints.find(sheetId);
    const QString references =
        joint == project.joints.end() ? QString() : referenceSheetNames(project, joint->second);
    const QString name = sheet ? QString::fromStdString(sheet->name) : QString();
    // Without a sheet the disc falls back to the blue of the joined side's markers.
    const QColor colour = QColor::fromRgba(sheet ? sheet->color : 0xFF2563EBu);
    auto builder = [references, name, colour](QWidget*) -> QWidget* {
        auto* holder = new QWidget();
        framework::setKey(holder, QStringLiteral("splice-move-point-side"));
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // False is a real answer here, unlike the empty one of the cancel button; startMovePoint
        // therefore tests first whether there is an answer and then reads it.
        auto* reference =
            sheetDiscRow("map", QColor(0xEF4444), QString::fromUtf8("রেফারেন্স point"), references,
                         std::any(false), QStringLiteral("splice-move-point-reference"));
        auto* joined = sheetDiscRow("map", colour, QString::fromUtf8("যুক্ত point"), name,
                                    std::any(true), QStringLiteral("splice-move-point-joined"));
        auto* cancel = dialogAnswerButton(QString::fromUtf8("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("splice-move-point-cancel"));
        layout->addWidget(
            new DialogFrame({QString::fromUtf8("কোন ম্যাপের point সরাবেন?"),
                             QString::fromUtf8("আগে map, তারপর নির্দিষ্ট point unlock করুন"),
                             namedFontIcon("open_with", QColor(0x4F46E5), 18),
                             {reference, joined},
                             {cancel},
                             360}));
        return holder;
    };
    return showLightThemedDialogFor<bool>(context, builder);
}

}  // namespace

// Settles the joint first and the side second, then hands both to beginRefine. The joint is that
// of the selected sheet, or the single one there is, or the one picked in a dialog. Cancelling
// either dialog leaves the current tool in place.
framework::Future<void> SpliceWorkspace::startMovePoint() {
    if (project_.joints.empty()) return showMessage("আগে “জয়েন্ট করুন” থেকে পয়েন্ট বসান।");
    std::optional<std::int64_t> chosen;
    if (project_.selectedId && project_.joints.contains(*project_.selectedId)) {
        chosen = project_.selectedId;
    } else if (project_.joints.size() == 1) {
        chosen = project_.joints.begin()->first;
    }
    // A joint known at once is wrapped in a finished future, so both ways continue through the
    // same steps below.
    framework::Future<std::optional<std::int64_t>> sheet = framework::readyFuture(chosen);
    // Several joints and none selected: the joined sheets are offered by name.
    if (!chosen) sheet = chooseJointDialog(screen(), project_);
    return sheet.then([this, alive = aliveCheck()](
                          const std::optional<std::int64_t>& id) -> framework::Future<void> {
        // The workspace may be gone by the time the dialog is answered, so alive() is asked before
        // any member is used.
        if (!id || !alive()) return framework::readyFuture();
        const std::int64_t sheetId = *id;
        return choosePointSideDialog(screen(), project_, sheetId)
            .then([this, alive, sheetId](const std::optional<bool>& side) {
                // beginRefine checks the joint once more, as it may have been removed while the
                // dialog was open.
                if (side && alive()) beginRefine(sheetId, *side);
            });
    });
}

}  // namespace quillmark::sheets

// ---- long press ----

namespace quillmark::sheets {

// In the wizard a long press opens the magnifier on the snapped point; with the move tool it opens
// the editor of the text under the finger. Other tools ignore it.
void SpliceWorkspace::longPressStart(SheetPoint screenPoint) {
    const SheetPoint world = screenToWorld(screenPoint, project_.pan, clampViewZoom(project_.zoom));
    if (tool_ == SplTool::wizard && jointDraft_) {
        const std::vector<std::int64_t> side = wizardSideIds();
        setState([&] { loupe_ = LoupeState{screenPoint, snapPoint(world, side), side}; });
        return;
    }
    if (tool_ != SplTool::move) return;
    const int hit = hitTestAnnotations(project_.annotations, world, clampViewZoom(project_.zoom),
                                       TextHitBox::halfOpen);
    // A negative result means that nothing was hit; otherwise it is an index into the annotations.
    if (hit < 0) return;
    const SheetAnnotation& annotation = project_.annotations[static_cast<std::size_t>(hit)];
    if (annotation.type == SheetAnnotationType::text) editTextAnnotation(annotation.id);
}

// Follows the finger with the same snapping as longPressStart. Without an open magnifier there was
// no such start, and nothing happens.
void SpliceWorkspace::longPressMove(SheetPoint screenPoint) {
    if (!loupe_ || tool_ != SplTool::wizard) return;
    const SheetPoint world = screenToWorld(screenPoint, project_.pan, clampViewZoom(project_.zoom));
    const std::vector<std::int64_t> side = wizardSideIds();
    setState([&] { loupe_ = LoupeState{screenPoint, snapPoint(world, side), side}; });
}

void SpliceWorkspace::longPressEnd() {
    if (!loupe_) return;
    // Copied out before the reset destroys it. This is the snapped position last shown, so the
    // point lands where the magnifier pointed and not under the finger.
    const SheetPoint at = loupe_->world;
    setState([&] { loupe_.reset(); });
    // The tool is checked again, since the magnifier is also used by Move Point, where no wizard
    // point may be placed.
    if (tool_ == SplTool::wizard) placeWizardPoint(at);
}

}  // namespace quillmark::sheets
