// The erasing, crop and selection tools of Map Splice and the small panel each shows over the
// canvas: the eraser (brush strokes), the pen erase (tapped corners), the workspace crop and the
// selection, the crop of one sheet, the part selection of an export, the arrow and the legend
// card. Erasing and cropping never touch a sheet's file: they add masks to the sheet.
#include "tools/map_splice/map_splice_tool_panels.h"

#include <QButtonGroup>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "tools/map_splice/map_splice_matching_card.h"
#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/map_splice_widgets.h"
#include "tools/sheet_common/sheet_control_panel.h"
#include "tools/sheet_common/sheet_erasing.h"
#include "tools/sheet_common/sheet_legend_card.h"
#include "tools/sheet_common/sheet_masks.h"
#include "tools/sheet_common/sheet_painter.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

// A selection smaller than this on screen (either side) is dropped on release.
constexpr double kMinSelectionPixels = 20;
// The legend card is grabbed within this many screen pixels around it.
constexpr double kLegendGrabPixels = 8;

// Shared by the pen erase and the corner mode of the sheet crop. Both need three corners, the
// fewest that enclose an area.
const char* const kTooFewCorners = "কমপক্ষে ৩টি point দিয়ে অংশটি ঘিরুন।";
// Shown by confirmSheetCrop when the rectangle mode has no selection to work with.
const char* const kNoSelection = "আগে Crop শুরু করে একটি অংশ নির্বাচন করুন।";

}  // namespace

// ---- the panel kit ----

QPushButton* toolPanelButton(const QString& text, const QString& key, std::function<void()> onTap,
                             bool filled, bool enabled, const char* icon) {
    // `filled` marks the panel's main command, drawn in the accent colour; the others are
    // outlined. `button` belongs to the caller until a layout or parent takes it.
    QPushButton* button = spliceKeyedButton(text, key, std::move(onTap));
    button->setEnabled(enabled);
    button->setMinimumHeight(32);
    // A filled button without an icon of its own gets the check mark in white, while an outlined
    // one stays without an icon. Passing a name such as "crop" overrides the check.
    if (filled && !icon) icon = "check";
    if (icon) {
        button->setIcon(
            namedFontIcon(icon, filled ? QColor(Qt::white) : QColor(0x33, 0x41, 0x55), 16));
        button->setIconSize(QSize(16, 16));
        button->setProperty("iconName", QString::fromLatin1(icon));
    }
    button->setStyleSheet(filled
                              ? QStringLiteral("QPushButton { background: #4F46E5; color: white; "
                                               "border: none; border-radius: 10px; "
                                               "padding: 0 12px; font-weight: 600; }"
                                               "QPushButton:disabled { background: #A5B4FC; }")
                              : QStringLiteral("QPushButton { background: white; border: 1px "
                                               "solid #C7CBD1; border-radius: 8px; "
                                               "padding: 0 8px; }"
                                               "QPushButton:disabled { color: #9CA3AF; }"));
    return button;
}

// The button shows a glyph and no text, so the tooltip and the accessible name carry its label.
// What closing means is left to `onTap`: the area panel, for instance, passes a handler that works
// in two steps.
QPushButton* toolPanelClose(const QString& key, std::function<void()> onTap) {
    QPushButton* button = spliceKeyedButton(QString(), key, std::move(onTap));
    button->setIcon(namedFontIcon("close", QColor(0xDC, 0x26, 0x26), 20));
    button->setIconSize(QSize(20, 20));
    button->setProperty("iconName", QStringLiteral("close"));
    button->setToolTip(u("বন্ধ করুন"));
    button->setAccessibleName(u("বন্ধ করুন"));
    button->setFixedSize(32, 32);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; "
                       "border-radius: 16px; }"
                       "QPushButton:pressed { background: #FEE2E2; }"));
    return button;
}

QLabel* toolPanelIcon(const char* icon, const QColor& colour) {
    auto* label = new QLabel();
    // The glyph is rendered at 18 and centred in a box of 20, which leaves 1 free on each side.
    label->setPixmap(namedFontIcon(icon, colour, 18).pixmap(18, 18));
    label->setFixedSize(20, 20);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("iconName", QString::fromLatin1(icon));
    return label;
}

QLabel* toolPanelText(const QString& text, const QString& key, const QString& colour) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    framework::setKey(label, key);
    label->setStyleSheet(
        QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(colour));
    return label;
}

// ---- erase targets and masks ----

std::vector<std::int64_t> SpliceWorkspace::eraseTargets() const {
    // An empty eraseSheetId_ means no single sheet has been picked; the eraser panel then titles
    // itself as working on all maps.
    return eraseTargetsOf(project_.maps, eraseSheetId_);
}

void SpliceWorkspace::applySheetMask(const std::string& kind,
                                     const std::vector<SheetPoint>& polygon,
                                     std::optional<std::vector<std::int64_t>> targets) {
    // Leaving `targets` out means the current erase targets. An explicit list is taken as it
    // stands, even when empty, and does not fall back. The crop commands rely on this to reach
    // their own sheets whatever the eraser is set to.
    const std::vector<std::int64_t> ids = targets ? *targets : eraseTargets();
    // One undo step for the whole call, even when no sheet can take the mask.
    pushUndoSnapshot();
    setState([&] { appendPolygonMasks(project_, kind, polygon, ids); });
}

// ---- the rail ----

void SpliceWorkspace::chooseAreaTool(SplTool tool) {
    // The tool is set after resetToolState, so the new choice is the value that stays. Choosing
    // the selection tool also drops a single-sheet erase target, so a later eraseSelection is not
    // limited to a sheet picked earlier for the eraser.
    setState([&] {
        resetToolState();
        tool_ = tool;
        if (tool == SplTool::select) eraseSheetId_.reset();
    });
}

framework::Future<void> SpliceWorkspace::startSheetCrop() {
    // The crop belongs to the selected sheet, and one without an image has nothing to crop; the
    // message then leaves the current tool as it was. A new crop begins in rectangle mode,
    // whatever mode the previous one ended in.
    const SpliceSheetLayer* sheet =
        project_.selectedId ? project_.findSheet(*project_.selectedId) : nullptr;
    if (!sheet || !sheet->source) return showMessage(kNoSheetLoadedMessage);
    setState([&] {
        resetToolState();
        tool_ = SplTool::sheetCrop;
        polygonCrop_ = false;
    });
    return framework::readyFuture();
}

// ---- the panels' commands ----

void SpliceWorkspace::closeToolPanel() {
    // Discards the unfinished work of whichever tool is open and returns to moving. Masks already
    // added to sheets stay, and so does the chosen erase target. Nothing in the project changes,
    // so no undo snapshot is needed.
    setState([&] {
        draftPoints_.clear();
        selectionRect_.reset();
        annotationDraft_.reset();
        tool_ = SplTool::move;
    });
}

// Takes back the last tapped corner. Draft corners are not part of the undo history, so this is
// separate from undo() and does nothing when there are none.
void SpliceWorkspace::undoDraftPoint() {
    if (draftPoints_.empty()) return;
    setState([&] { draftPoints_.pop_back(); });
}

// With two corners the message appears and the corners are kept, so the user can go on tapping.
// From three on, the outline becomes a mask on the current erase targets.
framework::Future<void> SpliceWorkspace::confirmPenErase() {
    if (draftPoints_.size() < 3) return showMessage(kTooFewCorners);
    // Has to come before the clearing below: the polygon is passed by reference, and an empty
    // draft would give an empty mask.
    applySheetMask(kMaskPolygon, draftPoints_);
    setState([&] {
        draftPoints_.clear();
        tool_ = SplTool::move;
    });
    return framework::readyFuture();
}

void SpliceWorkspace::cropWorkspace() {
    // Without a selection the method ends before applySheetMask, so no undo step is taken for a
    // crop that does nothing.
    if (!selectionRect_) return;
    // Every sheet with an image is clipped, visible or not, whatever the erase target.
    applySheetMask(kMaskKeep, rectCorners(*selectionRect_), sheetsWithImage(project_));
    // The rectangle has been turned into masks by now. Dropping it together with the tool ends the
    // selection, so a repeated call returns at the check above.
    setState([&] {
        selectionRect_.reset();
        tool_ = SplTool::move;
    });
}

// The counterpart of cropWorkspace: the polygon mask removes what lies inside the rectangle, where
// the keep mask there removes what lies outside. It also goes to the current erase targets instead
// of the sheets with an image.
void SpliceWorkspace::eraseSelection() {
    if (!selectionRect_) return;
    applySheetMask(kMaskPolygon, rectCorners(*selectionRect_));
    setState([&] {
        selectionRect_.reset();
        tool_ = SplTool::move;
    });
}

// Closes in two steps. With a selection, the first press drops the rectangle and keeps the tool,
// so a new area can be drawn at once; the next press, with no selection left, leaves the tool.
void SpliceWorkspace::closeAreaPanel() {
    setState([&] {
        if (selectionRect_) {
            selectionRect_.reset();
        } else {
            tool_ = SplTool::move;
        }
    });
}

// Corners and rectangle belong to different modes, so a switch throws both away. The panel calls
// this just when the mode really changes; calling it for the mode already active would lose the
// corners tapped so far.
void SpliceWorkspace::setPolygonCrop(bool polygon) {
    setState([&] {
        polygonCrop_ = polygon;
        draftPoints_.clear();
        selectionRect_.reset();
    });
}

void SpliceWorkspace::clearSheetCrops() {
    const SpliceSheetLayer* sheet =
        project_.selectedId ? project_.findSheet(*project_.selectedId) : nullptr;
    // Tested before the snapshot, so a sheet without a crop adds no empty undo step.
    if (!sheet || !hasCropMask(*sheet)) return;
    const std::int64_t id = sheet->id;
    pushUndoSnapshot();
    // The sheet is fetched again by id because the pointer above is const and was taken before
    // pushUndoSnapshot.
    setState([&] { removeCropMasks(*project_.findSheet(id)); });
}

framework::Future<void> SpliceWorkspace::confirmSheetCrop() {
    const SpliceSheetLayer* sheet =
        project_.selectedId ? project_.findSheet(*project_.selectedId) : nullptr;
    if (!sheet) return framework::readyFuture();
    std::vector<SheetPoint> polygon;
    // The outline comes from the mode in use. Corner mode needs at least three draft points,
    // rectangle mode a selection; failing that, the method returns with a message and leaves draft
    // and tool untouched.
    if (polygonCrop_) {
        if (draftPoints_.size() < 3) return showMessage(kTooFewCorners);
        polygon = draftPoints_;
    } else {
        if (!selectionRect_) return showMessage(kNoSelection);
        polygon = rectCorners(*selectionRect_);
    }
    // Id and name are copied out before the mask is added, so the steps after it do not depend on
    // a pointer into the changed project.
    const std::int64_t id = sheet->id;
    const std::string name = sheet->name;
    // The target is given explicitly. Without it the mask would go to the eraser's targets, which
    // may be other sheets than the one being cropped.
    applySheetMask(kMaskKeep, polygon, std::vector<std::int64_t>{id});
    setState([&] {
        draftPoints_.clear();
        selectionRect_.reset();
        tool_ = SplTool::move;
    });
    // The toast needs a live screen to stand on, so it is left out once the workspace is no longer
    // mounted. The crop itself is already done by then.
    if (mounted()) showSheetToolToast(screen(), q(name) + u(" ক্রপ হয়েছে · মূল ফাইল অপরিবর্তিত"));
    return framework::readyFuture();
}

// ---- the gestures of the mask tools and the legend card ----

bool SpliceWorkspace::startMaskDrag(SheetPoint world) {
    // Returns true when a drag of the current tool has begun, and then gesture_ tells moveMaskDrag
    // how to go on. On false no mask, selection or legend gesture has started and no snapshot has
    // been taken.
    const double zoom = clampViewZoom(project_.zoom);
    switch (tool_) {
        case SplTool::brush: {
            const std::vector<std::int64_t> targets = eraseTargets();
            if (targets.empty()) return false;
            // One snapshot is taken at the start of the stroke, before the first point. The points
            // added by moveMaskDrag take none, so a long stroke over several sheets is undone in a
            // single step.
            pushUndoSnapshot();
            setState([&] {
                gesture_ = SpliceDrag::stroke;
                activeStrokes_.clear();
                for (const std::int64_t id : targets) {
                    SpliceSheetLayer* sheet = project_.findSheet(id);
                    // The radius is worked out separately per sheet from the zoom at the start,
                    // because masks are kept in a sheet's own image coordinates. It is passed
                    // along with the first point and is not computed again while the stroke goes
                    // on.
                    const std::optional<double> radius =
                        sheet ? eraserImageRadius(*sheet, zoom) : std::nullopt;
                    // A sheet whose placement has no inverse takes no stroke.
                    if (!radius || !appendWorldMask(*sheet, kMaskStroke, {world}, *radius)) {
                        continue;
                    }
                    // Remembers where the new mask sits in its sheet. If the sheet had two masks,
                    // the stroke is the third and its index is 2. moveMaskDrag adds points through
                    // this pair, so the masks must not be reordered during the drag.
                    activeStrokes_.emplace_back(id, sheet->masks.size() - 1);
                }
            });
            return true;
        }
        case SplTool::sheetCrop:
            // Corner mode takes taps through tapDraftPoint, so a drag is declined here. Rectangle
            // mode goes on to the same selection code as the other area tools.
            if (polygonCrop_) return false;
            [[fallthrough]];
        case SplTool::crop:
        case SplTool::select:
        case SplTool::exportCrop:
            // The selection starts as a rectangle of zero size at the pressed point and grows from
            // selectionAnchor_ as the pointer moves. It is not project data, so no snapshot is
            // taken.
            setState([&] {
                gesture_ = SpliceDrag::selection;
                selectionAnchor_ = world;
                selectionRect_ = SheetRect{world.x, world.y, world.x, world.y};
            });
            return true;
        case SplTool::legend: {
            const QSizeF size = project_.legend.size();
            // Dividing by the zoom keeps the margin the same on screen. At zoom 2 the 8 pixels are
            // 4 world units, at zoom 0.5 they are 16, so a small card stays easy to grab in a
            // distant view.
            const double grow = kLegendGrabPixels / zoom;
            const SheetPoint p = project_.legend.position;
            if (world.x < p.x - grow || world.y < p.y - grow ||
                world.x > p.x + size.width() + grow || world.y > p.y + size.height() + grow) {
                return false;
            }
            // Comes after the hit test, so a press beside the card leaves no undo step, and before
            // the first move, so the whole drag is undone at once.
            pushUndoSnapshot();
            gesture_ = SpliceDrag::legend;
            // The position at the press is the base for the move. moveMaskDrag adds the total
            // distance to it on each event.
            legendDragStart_ = p;
            return true;
        }
        default:
            return false;
    }
}

void SpliceWorkspace::moveMaskDrag(SheetPoint world) {
    // The distance is measured from the start of the drag, not from the previous event. The legend
    // branch is the one that uses it; the others work with `world` itself.
    const SheetPoint delta{world.x - dragStartWorld_.x, world.y - dragStartWorld_.y};
    switch (gesture_) {
        case SpliceDrag::stroke:
            setState([&] {
                for (const auto& [id, index] : activeStrokes_) {
                    SpliceSheetLayer* sheet = project_.findSheet(id);
                    // The sheet or its mask may have gone since the stroke began, for example
                    // through an undo. Such an entry is skipped, while the other sheets of the
                    // stroke go on.
                    if (!sheet || index >= sheet->masks.size()) continue;
                    // One pointer position becomes a different image point on each sheet, as they
                    // are placed and scaled differently. Where the conversion gives no point, the
                    // sheet misses this one and keeps the rest of its stroke.
                    if (const auto p = worldToSheetImage(*sheet, world)) {
                        sheet->masks[index].points.push_back(*p);
                    }
                }
            });
            break;
        case SpliceDrag::selection:
            // The rectangle is rebuilt from the fixed anchor on each move, so the drag may run in
            // any direction and cross over the point where it began.
            setState([&] { selectionRect_ = spannedRect(selectionAnchor_, world); });
            break;
        case SpliceDrag::legend:
            setState([&] {
                // Start plus total distance, so repeated moves add up no error. A card at (100,
                // 50) dragged by (30, -10) stands at (130, 40), however many events the drag took.
                project_.legend.position = {legendDragStart_.x + delta.x,
                                            legendDragStart_.y + delta.y};
            });
            break;
        default:
            break;
    }
}

void SpliceWorkspace::endMaskDrag() {
    const double zoom = clampViewZoom(project_.zoom);
    if (gesture_ == SpliceDrag::selection) {
        // Sizes are compared in screen pixels, not world units. A side of 30 units is 15 pixels at
        // zoom 0.5 and too small, but 60 at zoom 2 and kept. One short side is enough to drop the
        // selection, which catches a plain click.
        if (!selectionRect_ || selectionRect_->width() * zoom < kMinSelectionPixels ||
            selectionRect_->height() * zoom < kMinSelectionPixels) {
            selectionRect_.reset();
        }
    }
    // Forgets the indexes alone; the finished strokes stay in their sheets' masks. The brush
    // branch of startMaskDrag fills the list anew.
    activeStrokes_.clear();
}

bool SpliceWorkspace::tapDraftPoint(SheetPoint world) {
    // Taps count as corners for the pen erase and for the sheet crop in corner mode. For other
    // tools the false tells that the tap was not used.
    if (tool_ != SplTool::pen && !(tool_ == SplTool::sheetCrop && polygonCrop_)) return false;
    setState([&] { draftPoints_.push_back(world); });
    return true;
}

// ---- the panels ----

std::string SpliceWorkspace::restToolPanelSignature(ToolPanel panel) const {
    // Sums up the state that buildRestToolPanel shows for a panel, so two states with equal text
    // look alike. A value newly shown in a panel must be added here too, or a change of it will
    // leave the signature as it was.
    std::string signature;
    const auto add = [&signature](const auto& value) {
        signature += '|';
        // Text is appended as it is, while numbers and bools go through std::to_string, so true
        // becomes 1. The bar before each value keeps neighbours apart: 1 and 23 give |1|23, not
        // the same as 12 and 3. An enum class fits neither branch and has to be cast first.
        if constexpr (std::is_convertible_v<decltype(value), std::string>) {
            signature += value;
        } else {
            signature += std::to_string(value);
        }
    };
    const SpliceSheetLayer* selected =
        project_.selectedId ? project_.findSheet(*project_.selectedId) : nullptr;
    add(static_cast<int>(panel));
    switch (panel) {
        case ToolPanel::none:
        case ToolPanel::movePoint:
        case ToolPanel::text:
        case ToolPanel::nudge:
            // Those panels are built afresh every time.
            return {};
        case ToolPanel::guide: {
            // Relies on guideSheetId_ and guideMode_ holding values and on the sheet being in the
            // project whenever the guide panel is asked for. buildRestToolPanel reads
            // guideSheetId_ on the same terms.
            const SpliceSheetLayer* sheet = project_.findSheet(*guideSheetId_);
            add(*guideMode_);
            add(sheet->id);
            add(sheet->name);
            add(sheet->recolor);
            add(guideHelpOpen_);
            add(sheet->cleanLevel);
            add(sheet->rotation);
            break;
        }
        case ToolPanel::eraser:
            // Whether the stacks are empty is enough: the panel shows it through its two buttons
            // and does not show how many steps there are.
            add(undoStack_.empty());
            add(redoStack_.empty());
            add(eraseSheetId_.value_or(-1));
            if (eraseSheetId_) {
                const SpliceSheetLayer* sheet = project_.findSheet(*eraseSheetId_);
                // The marker keeps a sheet that is no longer found apart from one whose name is
                // empty.
                add(sheet ? sheet->name : std::string("\x01"));
            }
            break;
        case ToolPanel::penErase:
            add(draftPoints_.empty());
            break;
        case ToolPanel::area:
            // The workspace crop and the selection share this panel but differ in title and
            // buttons, so the tool belongs in the signature.
            add(static_cast<int>(tool_));
            add(selectionRect_.has_value());
            break;
        case ToolPanel::sheetCrop:
            add(selected ? selected->name : std::string("\x01"));
            add(selected && hasCropMask(*selected));
            add(polygonCrop_);
            // Counts above three are written as 3, because the confirm button is ready from the
            // third corner on and further ones change nothing in the panel. Going from 2 to 3
            // alters the signature; going from 3 to 7 does not.
            add(draftPoints_.size() >= 3 ? 3 : static_cast<int>(draftPoints_.size()));
            add(selectionRect_.has_value());
            break;
        case ToolPanel::exportCrop:
            add(selectionRect_.has_value());
            break;
        case ToolPanel::arrow:
            add(arrowColor_);
            break;
        case ToolPanel::legend:
            add(project_.legend.scale);
            break;
    }
    return signature;
}

QWidget* SpliceWorkspace::buildRestToolPanel(ToolPanel panel) {
    // The content of the panel goes into the sheet tools' raised card, bordered in the panel's
    // tint and keyed by the panel.
    const auto card = [](QWidget* content, const QString& key, const QString& tint) {
        QWidget* frame = sheetToolCard(content, tint);
        framework::setKey(frame, key);
        return frame;
    };
    // Turns a command into an empty function when it has nothing to work on, which tells the
    // button builder that there is no action behind it.
    const auto action = [](bool enabled, std::function<void()> onTap) {
        return enabled ? std::move(onTap) : std::function<void()>();
    };
    switch (panel) {
        case ToolPanel::guide:
            return buildGuidePanel(*project_.findSheet(*guideSheetId_));
        case ToolPanel::eraser: {
            auto* content = new QWidget();
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(toolPanelIcon("auto_fix_normal", QColor(0xF9, 0x73, 0x16)));
            std::string target = "সকল ম্যাপ";
            if (eraseSheetId_) {
                const SpliceSheetLayer* sheet = project_.findSheet(*eraseSheetId_);
                target = sheet ? sheet->name : std::string();
            }
            row->addWidget(toolPanelText(u("ইরেজার · ") + q(target),
                                         QStringLiteral("splice-eraser-title"), u("#0F1B2D")),
                           1);
            // Whether the button has an action is settled while the panel is built, not at the
            // click. That is why restToolPanelSignature includes the emptiness of both stacks.
            row->addWidget(sheetToolActionButton(QStringLiteral("Undo"),
                                                 QStringLiteral("splice-eraser-undo"),
                                                 action(!undoStack_.empty(), [this] { undo(); })));
            row->addWidget(sheetToolActionButton(QStringLiteral("Redo"),
                                                 QStringLiteral("splice-eraser-redo"),
                                                 action(!redoStack_.empty(), [this] { redo(); })));
            row->addWidget(toolPanelClose(QStringLiteral("splice-eraser-close"),
                                          [this] { closeToolPanel(); }));
            return card(content, QStringLiteral("splice-eraser-panel"), u("#E0E3DE"));
        }
        case ToolPanel::penErase: {
            auto* content = new QWidget();
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(toolPanelText(u("Pen point বসান"), QStringLiteral("splice-pen-title"),
                                         u("#6D28D9")),
                           1);
            row->addWidget(
                sheetToolActionButton(QStringLiteral("Undo"), QStringLiteral("splice-pen-undo"),
                                      action(!draftPoints_.empty(), [this] { undoDraftPoint(); })));
            // Given its handler even with too few corners: confirmPenErase answers that case with
            // a message, which explains more than a button without effect would.
            row->addWidget(sheetToolActionButton(
                u("ইরেজ নিশ্চিত"), QStringLiteral("splice-pen-confirm"),
                [this] { confirmPenErase(); }, true));
            row->addWidget(
                toolPanelClose(QStringLiteral("splice-pen-close"), [this] { closeToolPanel(); }));
            return card(content, QStringLiteral("splice-pen-panel"), u("#DDD6FE"));
        }
        case ToolPanel::area: {
            const bool crop = tool_ == SplTool::crop;
            auto* content = new QWidget();
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            auto* row = new QHBoxLayout();
            column->addLayout(row);
            // The panel has three faces: without a selection a title asking for an area, with one
            // either the single crop command or, for the selection tool, erasing, saving and
            // sending to the print desk.
            if (!selectionRect_) {
                row->addWidget(
                    toolPanelIcon(crop ? "crop" : "highlight_alt", QColor(0x4F, 0x46, 0xE5)));
                row->addWidget(toolPanelText(u(crop ? "ক্রপ" : "সিলেক্ট") + u(" · এরিয়া সিলেক্ট করুন"),
                                             QStringLiteral("splice-area-title"), u("#0F1B2D")),
                               1);
            } else if (crop) {
                row->addStretch(1);
                row->addWidget(sheetToolActionButton(
                    u("ক্রপ ওয়ার্কস্পেস"), QStringLiteral("splice-area-crop"),
                    [this] { cropWorkspace(); }, true, "crop"));
            } else {
                row->addWidget(sheetToolActionButton(u("ইরেজ"), QStringLiteral("splice-area-erase"),
                                                     [this] { eraseSelection(); }));
                row->addStretch(1);
                auto* saves = new QHBoxLayout();
                const std::pair<const char*, const char*> formats[] = {{"সেভ JPG", "jpg"},
                                                                       {"সেভ PNG", "png"},
                                                                       {"সেভ PDF", "pdf"},
                                                                       {"সেভ TIFF", "tif"}};
                for (const auto& [label, format] : formats) {
                    // Each button keeps its own copy of the format. The same short name ends the
                    // button's key, so the TIFF button passes "tif" and is keyed
                    // splice-area-save-tif.
                    const std::string f = format;
                    saves->addWidget(sheetToolActionButton(
                        u(label), QStringLiteral("splice-area-save-") + u(format),
                        [this, f] { quickExportSelectedPart(f); }));
                }
                column->addLayout(saves);
                auto* desk = new QHBoxLayout();
                desk->addWidget(sheetToolActionButton(u("প্রিন্ট ডেস্কতে সংরক্ষণ"),
                                                      QStringLiteral("splice-area-desk-store"),
                                                      [this] { sendPartToPrintDesk(false); }));
                desk->addWidget(sheetToolActionButton(
                    u("প্রিন্ট ডেস্কতে পাঠান"), QStringLiteral("splice-area-desk-open"),
                    [this] { sendPartToPrintDesk(true); }, true, "open_in_new"));
                column->addLayout(desk);
            }
            // Added after the branches, so it ends the first row in each of them. It calls
            // closeAreaPanel rather than closeToolPanel, which gives the two-step closing.
            row->addWidget(
                toolPanelClose(QStringLiteral("splice-area-close"), [this] { closeAreaPanel(); }));
            return card(content, QStringLiteral("splice-area-panel"), u("#E0E3DE"));
        }
        case ToolPanel::sheetCrop: {
            // May be null when nothing is selected. The title then has an empty name and the
            // button for removing the crop is left out.
            const SpliceSheetLayer* sheet =
                project_.selectedId ? project_.findSheet(*project_.selectedId) : nullptr;
            auto* content = new QWidget();
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            auto* head = new QHBoxLayout();
            head->addWidget(toolPanelIcon("crop", QColor(0x4F, 0x46, 0xE5)));
            head->addWidget(toolPanelText(u("সিট ক্রপ · ") + q(sheet ? sheet->name : ""),
                                          QStringLiteral("splice-sheet-crop-title"), u("#0F1B2D")),
                            1);
            // The group makes the two checkable segments exclusive, so one stays pressed. It is a
            // child of `content` and goes away with the panel.
            auto* group = new QButtonGroup(content);
            const std::pair<const char*, bool> modes[] = {{"আয়ত", false}, {"পেন", true}};
            for (const auto& [label, polygon] : modes) {
                const bool p = polygon;
                QPushButton* segment =
                    spliceKeyedButton(u(label),
                                      p ? QStringLiteral("splice-sheet-crop-corners")
                                        : QStringLiteral("splice-sheet-crop-rectangle"),
                                      [this, p] {
                                          // Tapping the segment already active must not reach
                                          // setPolygonCrop, which would throw away the corners or
                                          // rectangle drawn so far.
                                          if (polygonCrop_ != p) setPolygonCrop(p);
                                      });
                segment->setCheckable(true);
                segment->setChecked(polygonCrop_ == p);
                group->addButton(segment);
                head->addWidget(segment);
            }
            head->addWidget(toolPanelClose(QStringLiteral("splice-sheet-crop-close"),
                                           [this] { closeToolPanel(); }));
            column->addLayout(head);
            column->addWidget(
                toolPanelText(u(polygonCrop_ ? "রাখতে চাওয়া অংশের কোণে কোণে ট্যাপ করুন (বর্ডার ধরে)।"
                                             : "রাখতে চাওয়া অংশের উপর আঙুল টেনে আয়ত আঁকুন।"),
                              QStringLiteral("splice-sheet-crop-hint"), u("#4A5A70")));
            auto* row = new QHBoxLayout();
            if (sheet && hasCropMask(*sheet)) {
                row->addWidget(sheetToolActionButton(u("ক্রপ মুছুন"),
                                                     QStringLiteral("splice-sheet-crop-clear"),
                                                     [this] { clearSheetCrops(); }));
            }
            // Taking back a corner makes sense in corner mode alone; a rectangle is simply drawn
            // again.
            if (polygonCrop_) {
                row->addWidget(sheetToolActionButton(
                    QStringLiteral("Undo"), QStringLiteral("splice-sheet-crop-undo"),
                    action(!draftPoints_.empty(), [this] { undoDraftPoint(); })));
            }
            row->addStretch(1);
            // The same conditions as in confirmSheetCrop, which tests them again on its own. Keep
            // the two in step: looser here, the button would lead to a message; stricter here, a
            // valid outline could not be confirmed.
            const bool ready = polygonCrop_ ? draftPoints_.size() >= 3 : selectionRect_.has_value();
            row->addWidget(
                sheetToolActionButton(u("ক্রপ করুন"), QStringLiteral("splice-sheet-crop-confirm"),
                                      action(ready, [this] { confirmSheetCrop(); }), true, "crop"));
            column->addLayout(row);
            return card(content, QStringLiteral("splice-sheet-crop-panel"), u("#C7D2FE"));
        }
        case ToolPanel::exportCrop: {
            auto* content = new QWidget();
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            // The hint changes from how to choose a part to how to confirm it once a selection
            // exists, which is why the signature of this panel holds that one flag.
            row->addWidget(
                toolPanelText(
                    u(selectionRect_ ? "নির্বাচন ঠিক থাকলে “কনফার্ম” চাপুন; প্রয়োজনে আবার drag করুন।"
                                     : "প্রয়োজনীয় অংশটি Pan/Zoom করে সামনে আনুন, তারপর ক্যানভাসে drag "
                                       "করে অংশটি নির্বাচন করুন।"),
                    QStringLiteral("splice-export-crop-hint"), u("#0F1B2D")),
                1);
            row->addWidget(sheetToolActionButton(u("বাতিল"),
                                                 QStringLiteral("splice-export-crop-cancel"),
                                                 [this] { endPartSelection(); }));
            row->addWidget(sheetToolActionButton(
                u("কনফার্ম"), QStringLiteral("splice-export-crop-confirm"),
                [this] { confirmPartSelection(); }, true));
            return card(content, QStringLiteral("splice-export-crop-panel"), u("#C7D2FE"));
        }
        case ToolPanel::arrow: {
            auto* content = new QWidget();
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(toolPanelIcon("north_east", QColor(0xF9, 0x73, 0x16)));
            row->addWidget(toolPanelText(u("অ্যারো · ক্লিক করে ড্র্যাগ করুন।"),
                                         QStringLiteral("splice-arrow-title"), u("#0F1B2D")),
                           1);
            // The swatch is both display and button: its fill is the current arrow colour and a
            // tap opens the choice. The colour is part of the signature, so a new one alters it.
            QPushButton* swatch = spliceKeyedButton(
                QString(), QStringLiteral("splice-arrow-colour"), [this] { chooseArrowColour(); });
            swatch->setFixedSize(26, 26);
            swatch->setStyleSheet(
                QStringLiteral("QPushButton { background: %1; border-radius: 13px; "
                               "border: 1px solid #CBD5E1; }")
                    .arg(QColor::fromRgba(static_cast<QRgb>(arrowColor_)).name(QColor::HexRgb)));
            row->addWidget(swatch);
            row->addWidget(
                toolPanelClose(QStringLiteral("splice-arrow-close"), [this] { closeToolPanel(); }));
            return card(content, QStringLiteral("splice-arrow-panel"), u("#E0E3DE"));
        }
        case ToolPanel::legend: {
            auto* content = new QWidget();
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            auto* texts = new QVBoxLayout();
            texts->addWidget(toolPanelText(u("সাংকেতিক কার্ডটি drag করে বসান"),
                                           QStringLiteral("splice-legend-title"), u("#0F1B2D")));
            auto* sub = new QLabel(u("Size ও অবস্থান export-এ একই থাকবে"));
            sub->setStyleSheet(QStringLiteral("font-size: 11px; color: #4A5A70;"));
            texts->addWidget(sub);
            row->addLayout(texts, 1);
            // The scale text stands between the smaller and larger buttons. This panel has no
            // close button; it offers confirmLegend as its way to finish.
            row->addWidget(sheetToolActionButton(
                u("ছোট"), QStringLiteral("splice-legend-smaller"),
                [this] { stepLegendScale(false); }, false, "remove"));
            row->addWidget(toolPanelText(q(legendScaleText(project_.legend.scale)),
                                         QStringLiteral("splice-legend-scale"), u("#0F1B2D")));
            row->addWidget(sheetToolActionButton(
                u("বড়"), QStringLiteral("splice-legend-larger"), [this] { stepLegendScale(true); },
                false, "add"));
            row->addWidget(sheetToolActionButton(
                QStringLiteral("Confirm"), QStringLiteral("splice-legend-confirm"),
                [this] { confirmLegend(); }, true));
            return card(content, QStringLiteral("splice-legend-panel"), u("#DDD6FE"));
        }
        // Reached for none, movePoint, text and nudge, the same panels that get an empty signature
        // above. A caller has to expect null for them.
        default:
            return nullptr;
    }
}

}  // namespace quillmark::sheets
