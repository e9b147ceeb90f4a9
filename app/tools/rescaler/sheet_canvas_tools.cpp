// The Rescaler's canvas tools: the tool rail, tool switching, whole-project erasing with the
// brush, the pen polygon and the kept crop, the canvas gestures with their per-tool effects, the
// text and arrow annotations, and the symbol legend card.
#include "tools/rescaler/sheet_canvas_tools.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines.h"
#include "shell/kits/kit_style.h"
#include "tools/rescaler/rescaler_compare.h"
#include "tools/rescaler/rescaler_screen.h"
#include "tools/sheet_common/map_splice_widgets.h"
#include "tools/sheet_common/rail_glyph_label.h"
#include "tools/sheet_common/sheet_annotations.h"
#include "tools/sheet_common/sheet_control_panel.h"
#include "tools/sheet_common/sheet_erasing.h"
#include "tools/sheet_common/sheet_legend_card.h"
#include "tools/sheet_common/sheet_painter.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_scale_dialog.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

SheetPoint toPoint(QPointF p) {
    return {p.x(), p.y()};
}

// The two points may come in either order, since a drag can run up or to the left. A drag from
// (50, 80) to (20, 30) gives left 20, top 30, right 50, bottom 80, so width and height never come
// out negative.
SheetRect spanned(SheetPoint a, SheetPoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The corners run in order around the outline, so the polygon built from them does not cross
// itself. cropWorkspace and eraseSelection pass them on as world points to be placed on each map
// separately; on a rotated map the area is then no longer an upright rectangle, which is why four
// corners are kept and not two.
std::vector<SheetPoint> cornersOf(const SheetRect& r) {
    return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
}

// A selection smaller than this on screen (either side) is dropped on release.
constexpr double kMinSelectionPixels = 20;
// An arrow shorter than this on screen draws nothing.
constexpr double kMinArrowPixels = 8;
// The legend card is grabbed within this many screen pixels around it.
constexpr double kLegendGrabPixels = 8;

}  // namespace

namespace {

// The painted rail button: the icon font's glyph over the label's lines, centred.
class RailButton : public QPushButton {
  public:
    RailButton(const QString& label, const char* icon, bool selected)
        : QPushButton(label), icon_(QString::fromLatin1(icon)) {
        // The button paints itself, so the label is also handed over as tooltip and accessible
        // name. The text given to the QPushButton constructor stays the source for sizeHint and
        // paintEvent, which read it back through text().
        setToolTip(label);
        setAccessibleName(label);
        setCheckable(true);
        setChecked(selected);
        setMinimumSize(54, 46);
        setCursor(Qt::PointingHandCursor);
        setProperty("iconName", icon_);
    }
    // The width is the label's width plus 12, held between 54 and 84: a 30-pixel label gives 54, a
    // 60-pixel one 72 and a 100-pixel one 84. It is measured with labelFont, which is heavier for
    // a checked button, so the checked state can change the width.
    QSize sizeHint() const override {
        const QFontMetrics metrics(labelFont());
        return {std::clamp(metrics.horizontalAdvance(text()) + 12, 54, 84), 50};
    }

  protected:
    // Highlighted is what the tool says (the rail is rebuilt when that changes); a click alone
    // must not light a button whose action only opens a dialog or a menu.
    void nextCheckState() override {}
    // Does not call the base class, so nothing of the native button is drawn. The background goes
    // down first, for a checked button or else for an enabled one under the mouse, and the glyph
    // and label are painted over it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor indigo(0x4F, 0x46, 0xE5);
        QColor ink = isChecked() ? indigo : QColor(0x33, 0x41, 0x55);
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xE0, 0xE7, 0xFF));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        } else if (underMouse() && isEnabled()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x0F, 0x17, 0x2A, 10));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        }
        // Comes after the other ink choices so that disabled wins over checked: such a button
        // keeps its filled background but shows grey ink.
        if (!isEnabled()) ink = QColor(0x9C, 0xA3, 0xAF);
        paintRailGlyphAndLabel(p, *this, icon_, text(), labelFont(), ink);
    }

  private:
    QFont labelFont() const { return kit::kitFont(10, isChecked() ? 700 : 500); }

    QString icon_;
};

// The rail's divider: a one-pixel rule down the middle of a 10-pixel gap, 8 pixels in from the
// row's top and bottom.
class RailDivider : public QWidget {
  public:
    RailDivider() { setFixedWidth(10); }

  protected:
    void paintEvent(QPaintEvent*) override {
        constexpr int kInset = 8;
        QPainter p(this);
        // A row 46 pixels high gets a 30-pixel rule. Below 16 pixels the subtraction would turn
        // negative, so the height is held at 0 and nothing is drawn.
        p.fillRect(QRect(width() / 2, kInset, 1, std::max(0, height() - 2 * kInset)),
                   QColor(0xE0, 0xE3, 0xDE));
    }
};

}  // namespace

QPushButton* toolRailButton(const QString& label, const char* iconName, const QString& key,
                            std::function<void()> action, bool selected) {
    // The button is made without a parent, so the caller has to put it into a layout or give it an
    // owner.
    auto* button = new RailButton(label, iconName, selected);
    framework::setKey(button, key);
    // An empty action is how a caller asks for a disabled button; the rail does this for Undo and
    // Redo when their stack is empty. The click is then not connected either, because calling an
    // empty std::function throws.
    button->setEnabled(static_cast<bool>(action));
    if (action) {
        // The button is also the context object of the connection, so the connection and its copy
        // of the action go away together with the button.
        QObject::connect(button, &QPushButton::clicked, button, [action](bool) { action(); });
    }
    return button;
}

// ---- the rail ----

void RescalerState::buildRescalerToolbar() {
    // Rebuilt only when what it shows changes, not on every step of a drag.
    const std::string signature = std::to_string(static_cast<int>(tool_)) +
                                  (undoStack_.empty() ? "u" : "U") +
                                  (redoStack_.empty() ? "r" : "R") + (project_.bound ? "B" : "b") +
                                  (comparePanelOpen_ || project_.split ? "C" : "c");
    // The signature is the tool's number followed by one letter per flag, upper case when set.
    // Tool 3 with something to undo, nothing to redo, an unbound project and no compare gives
    // "3Urbc". A button that comes to depend on further state needs that state in the signature,
    // or the rail keeps showing the old look.
    if (signature == railSignature_) return;
    railSignature_ = signature;
    // The cast is unchecked, so the rail's layout has to be a QHBoxLayout by the time this runs.
    auto* row = static_cast<QHBoxLayout*>(rail_->layout());
    // The old items leave the row before new ones are added to the same layout; otherwise each
    // rebuild would append a second set of buttons.
    retireLayoutItems(row);
    auto divider = [row] { row->addWidget(new RailDivider()); };
    auto add = [row](QPushButton* b) { row->addWidget(b); };
    // Undo and Redo get an empty action when their stack is empty, and toolRailButton turns that
    // into a disabled button. The u/U and r/R letters of the signature bring about the rebuild
    // that enables them again.
    add(toolRailButton(QStringLiteral("Undo"), "undo", QStringLiteral("resc-rail-undo"),
                       undoStack_.empty() ? std::function<void()>()
                                          : std::function<void()>([this] { stepHistory(true); })));
    add(toolRailButton(QStringLiteral("Redo"), "redo", QStringLiteral("resc-rail-redo"),
                       redoStack_.empty() ? std::function<void()>()
                                          : std::function<void()>([this] { stepHistory(false); })));
    divider();
    add(toolRailButton(
        u("পয়েন্ট মেলান"), "gps_fixed", QStringLiteral("resc-rail-match"),
        [this] { startMatching(); }, tool_ == RescTool::wizard));
    add(toolRailButton(
        QStringLiteral("Move Point"), "open_with", QStringLiteral("resc-rail-move-point"),
        [this] { startMovePoint(); }, tool_ == RescTool::refine));
    add(toolRailButton(
        u("তুলনা"), "compare", QStringLiteral("resc-rail-compare"), [this] { toggleComparePanel(); },
        comparePanelOpen_ || project_.split));
    add(toolRailButton(u("পরিমাপ করুন"), "straighten", QStringLiteral("resc-rail-measure"),
                       [this] { sendToPrimer(); }));
    add(toolRailButton(
        u("সাংকেতিক"), "legend_toggle", QStringLiteral("resc-rail-legend"),
        [this] { openLegendMenu(); }, tool_ == RescTool::legend));
    add(toolRailButton(QStringLiteral("Text"), "title", QStringLiteral("resc-rail-text"),
                       [this] { addTextAnnotation(); }));
    add(toolRailButton(u("স্কেল"), "aspect_ratio", QStringLiteral("resc-rail-scale"),
                       [this] { editScale(); }));
    divider();
    add(toolRailButton(
        u("ক্রপ"), "crop", QStringLiteral("resc-rail-crop"), [this] { chooseTool(RescTool::crop); },
        tool_ == RescTool::crop));
    add(toolRailButton(
        u("সিলেক্ট"), "highlight_alt", QStringLiteral("resc-rail-select"),
        [this] { chooseTool(RescTool::select); }, tool_ == RescTool::select));
    add(toolRailButton(
        u("ইরেজ"), "auto_fix_normal", QStringLiteral("resc-rail-erase"), [this] { startErase(); },
        tool_ == RescTool::brush || tool_ == RescTool::pen));
    add(toolRailButton(
        u(project_.bound ? "বাইন্ড" : "আনবাইন্ড"), project_.bound ? "link" : "link_off",
        QStringLiteral("resc-rail-bind"), [this] { toggleBound(); }, project_.bound));
    // The stretch takes up the spare width at the end, which keeps the buttons packed together at
    // the start of the row.
    row->addStretch(1);
}

// ---- tool switching ----

void RescalerState::chooseTool(RescTool tool) {
    setState([&] {
        // The reset runs first, so the tool and the target set after it are the ones that stay.
        resetTools();
        tool_ = tool;
        // The selection's erase button goes through eraseTargets, so a map picked earlier for the
        // eraser would still narrow it. Clearing the target here starts the selection without such
        // a limit.
        if (tool == RescTool::select) maskTargetMapId_.reset();
    });
}

// Leaving by the close button throws away what was not finished: the pen's points or the arrow
// being drawn. Neither has reached the project yet, so no undo step is involved.
void RescalerState::returnToMoveTool() {
    setState([&] {
        if (tool_ == RescTool::pen) penPolygon_.clear();
        if (tool_ == RescTool::arrow) activeAnnotation_.reset();
        tool_ = RescTool::move;
    });
}

void RescalerState::toggleBound() {
    setState([&] { project_.bound = !project_.bound; });
}

// ---- erasing ----

framework::Future<void> RescalerState::startErase() {
    // Only maps that have an image are offered. The first of them is the dialog's initial choice,
    // which is why the empty list is turned away before front() is called.
    std::vector<EraseMapChoice> maps;
    for (const SheetLayer& map : project_.maps) {
        if (map.source) maps.push_back({map.id, map.name});
    }
    if (maps.empty()) return showMessage("দয়া করে আগে ম্যাপ আপলোড করুন।");
    const std::optional<std::int64_t> initial = maps.front().id;
    return showEraseMethodDialog(screen(), std::move(maps), initial, project_.bound,
                                 SheetToolKind::rescaler)
        .then(guarded([this](const std::optional<EraseMethod>& method) {
            // A closed dialog gives no method, and the current tool and erase target then stay as
            // they were.
            if (!method) return;
            setState([&] {
                resetTools();
                // The target is stored after resetTools, and it may be empty, which the brush bar
                // shows as all maps. It stays in place for the whole tool session and is read
                // again through eraseTargets at each stroke or pen confirmation.
                maskTargetMapId_ = method->target;
                tool_ = method->hand ? RescTool::brush : RescTool::pen;
            });
        }));
}

// The one place where the erase target is turned into map ids. Brush strokes ask it at the press,
// and addMask asks it when its caller names no maps.
std::vector<std::int64_t> RescalerState::eraseTargets() const {
    return eraseTargetsOf(project_.maps, maskTargetMapId_);
}

// Adds the same world shape as a mask to several maps at once. Leaving out `targets` means the
// current erase target, while a list that is given is used as it stands, as cropWorkspace does to
// get past that target.
void RescalerState::addMask(const std::string& kind, const std::vector<SheetPoint>& worldPoints,
                            std::optional<std::vector<std::int64_t>> targets) {
    const std::vector<std::int64_t> ids = targets ? *targets : eraseTargets();
    // Pushed once, ahead of the loop, so that one undo step covers the masks of all maps together
    // and not one map at a time.
    pushUndo();
    setState([&] {
        for (std::int64_t id : ids) {
            // A map whose placement has no inverse is skipped.
            if (SheetLayer* map = project_.findSheet(id)) appendWorldMask(*map, kind, worldPoints);
        }
    });
}

// Works on the polygon still being drawn and not on the project's history, so it takes no undo
// step; stepHistory deals with confirmed masks.
void RescalerState::undoPenPoint() {
    if (penPolygon_.empty()) return;
    setState([&] { penPolygon_.pop_back(); });
}

framework::Future<void> RescalerState::confirmPenErase() {
    // Two points enclose no area. With too few points the message is shown and both the points and
    // the pen tool stay, so the user can carry on from there.
    if (penPolygon_.size() < 3) return showMessage("কমপক্ষে ৩টি point দিয়ে অংশটি ঘিরুন।");
    // The mask has to be added before the polygon is cleared, because addMask reads the points by
    // reference.
    addMask(kMaskPolygon, penPolygon_);
    setState([&] {
        penPolygon_.clear();
        tool_ = RescTool::move;
    });
    return framework::readyFuture();
}

void RescalerState::cropWorkspace() {
    if (!exportCropRect_) return;
    // Every map with an image is clipped, visible or not, whatever the erase target.
    std::vector<std::int64_t> all;
    for (const SheetLayer& map : project_.maps) {
        if (map.source) all.push_back(map.id);
    }
    // The list is passed explicitly so that addMask does not fall back on the erase target. The
    // mask kind is the keep kind, where eraseSelection uses the polygon kind with the same four
    // corners.
    addMask(kMaskKeep, cornersOf(*exportCropRect_), all);
    setState([&] {
        exportCropRect_.reset();
        tool_ = RescTool::move;
    });
}

// Names no maps, so addMask asks eraseTargets. The rectangle is cleared only after its corners
// have been turned into masks.
void RescalerState::eraseSelection() {
    if (!exportCropRect_) return;
    addMask(kMaskPolygon, cornersOf(*exportCropRect_));
    setState([&] {
        exportCropRect_.reset();
        tool_ = RescTool::move;
    });
}

// Closing takes two steps: with an area selected the first press drops the area and keeps the
// tool, so another can be drawn, and the next press goes back to the move tool.
void RescalerState::closeAreaBar() {
    setState([&] {
        if (exportCropRect_) {
            exportCropRect_.reset();
        } else {
            tool_ = RescTool::move;
        }
    });
}

// ---- gestures ----

const SheetAnnotation* RescalerState::hitTestAnnotation(SheetPoint world) const {
    // A negative index means that nothing was hit. The pointer returned leads into
    // project_.annotations and holds only until that vector changes, so callers copy the id or
    // positions when they need them later.
    const int i = hitTestAnnotations(project_.annotations, world, project_.zoom);
    return i < 0 ? nullptr : &project_.annotations[static_cast<std::size_t>(i)];
}

// Decides once, at the press, what the drag will do, and stores the starting values that
// onDragUpdate works from. A tool that finds nothing to grab leaves the drag as a pan.
void RescalerState::onDragStart(QPointF focal, int pointerCount) {
    dragLastScreen_ = toPoint(focal);
    if (pointerCount >= 2) {
        // A second finger ends the running drag (committing or dropping it) and pinches.
        onDragEnd();
        // Set after onDragEnd, which puts dragKind_ back to none. The world point under the
        // fingers is taken here too, so that the pinch can hold it in place while the zoom
        // changes.
        dragKind_ = rescaler::Drag::pinch;
        dragStartZoom_ = project_.zoom;
        dragStartWorld_ = screenToWorld(toPoint(focal), project_.pan, project_.zoom);
        return;
    }
    const SheetPoint w = screenToWorld(toPoint(focal), project_.pan, project_.zoom);
    // Updates measure the whole distance from this point and not from the previous step, so
    // rounding does not add up over a long drag.
    dragPressWorld_ = w;
    // Pan is the default that the cases below replace when they grab something. That is why the
    // breaks for a missed legend, an unselected point or an empty target list still leave a
    // working drag.
    dragKind_ = rescaler::Drag::pan;
    switch (tool_) {
        case RescTool::crop:
        case RescTool::select:
        case RescTool::exportCrop:
            dragKind_ = rescaler::Drag::selection;
            selectionStart_ = w;
            // Starts as an area of no size, replacing any earlier selection. If the finger hardly
            // moves, onDragEnd finds it too small and drops it, so a plain press also clears the
            // old area.
            exportCropRect_ = SheetRect{w.x, w.y, w.x, w.y};
            break;
        case RescTool::legend: {
            const QSizeF size = project_.legend.size();
            // Dividing by the zoom turns screen pixels into world units, so the margin feels the
            // same at any zoom: 8 pixels are 4 units at zoom 2 and 16 units at zoom 0.5.
            const double grow = kLegendGrabPixels / project_.zoom;
            const SheetPoint p = project_.legend.position;
            if (w.x >= p.x - grow && w.y >= p.y - grow && w.x <= p.x + size.width() + grow &&
                w.y <= p.y + size.height() + grow) {
                dragKind_ = rescaler::Drag::legend;
                dragStartPosition_ = p;
            }
            break;
        }
        case RescTool::arrow:
            dragKind_ = rescaler::Drag::arrow;
            // The arrow is held apart from the project while it is drawn. onDragEnd adds it if it
            // is long enough, so a dropped one leaves no trace in the annotations or the undo
            // history.
            activeAnnotation_ = newArrowAnnotation(w, annotationColor_, newAnnotationId());
            break;
        case RescTool::refine:
            // Only the point already selected can be dragged; a press nearest another point, or
            // none, pans. The test uses the screen position `focal`, not the world position that
            // the other cases use.
            if (refinePointIndex_ &&
                nearestControlPoint(focal, refinePoints()) == *refinePointIndex_) {
                const int i = *refinePointIndex_;
                // Taken once at the press, so the whole drag is undone in one step however many
                // updates follow.
                pushUndo();
                dragKind_ = rescaler::Drag::refine;
                dragPointIndex_ = i;
                // The offsets list may be shorter than the list of points; a point without an
                // entry starts from a zero offset.
                const auto& offsets = project_.matching.targetOffsets;
                dragPointStart_ = i < static_cast<int>(offsets.size())
                                      ? offsets[static_cast<std::size_t>(i)]
                                      : SheetPoint{};
            }
            break;
        case RescTool::move:
            // Annotations are tested before the map, so a text lying over the selected map is the
            // one that moves. The id and both ends are copied because the pointer is not kept
            // beyond this press.
            if (const SheetAnnotation* hit = hitTestAnnotation(w)) {
                pushUndo();
                dragKind_ = rescaler::Drag::annotation;
                dragAnnotation_ = hit->id;
                dragStartPosition_ = hit->position;
                dragStartEnd_ = hit->end;
            } else if (const SheetLayer* map =
                           project_.selectedId ? project_.findSheet(*project_.selectedId) : nullptr;
                       map && map->source && map->visible && !map->locked && !project_.bound &&
                       worldPointOnSheet(*map, w)) {
                // Reached only when the selected map has an image, is visible and unlocked, the
                // project is not bound, and the press lies on that map. If one of these fails no
                // undo step is taken and the drag pans.
                pushUndo();
                dragKind_ = rescaler::Drag::map;
                dragMapId_ = map->id;
                dragMapCentre_ = map->center;
                // The placement is copied along with the centre, since onDragUpdate moves both. It
                // may be empty, and then the centre alone moves.
                dragMapTransform_ = map->affine;
            }
            break;
        case RescTool::brush: {
            const std::vector<std::int64_t> targets = eraseTargets();
            // Leaves before pushUndo, so with nothing to erase the drag pans and the history gains
            // no empty step.
            if (targets.empty()) break;
            pushUndo();
            dragKind_ = rescaler::Drag::stroke;
            activeStrokes_.clear();
            for (std::int64_t id : targets) {
                SheetLayer* map = project_.findSheet(id);
                const std::optional<double> radius =
                    map ? eraserImageRadius(*map, project_.zoom) : std::nullopt;
                // A map without an inverse placement takes no stroke.
                if (!radius || !appendWorldMask(*map, kMaskStroke, {w}, *radius)) continue;
                // The new mask was just appended, so it is the last one. Its index is stored, not
                // a pointer, because the mask vector may move its elements when it grows;
                // onDragUpdate checks the index again before it adds points.
                activeStrokes_.emplace_back(id, map->masks.size() - 1);
            }
            break;
        }
        case RescTool::wizard:
        case RescTool::pen:
            break;
    }
    markNeedsRebuild();
}

void RescalerState::onDragUpdate(QPointF focal, double scale) {
    const SheetPoint f = toPoint(focal);
    const SheetPoint w = screenToWorld(f, project_.pan, project_.zoom);
    // The distance from the press in world units, used by the map, annotation and legend drags.
    // Each adds it to a stored start: a start of 10 with distances 5 and then 8 ends at 18, not
    // 23.
    const SheetPoint d{w.x - dragPressWorld_.x, w.y - dragPressWorld_.y};
    switch (dragKind_) {
        case rescaler::Drag::none:
            break;
        case rescaler::Drag::pan:
            setState([&] {
                // The pan is kept in screen pixels, so it takes the raw screen step since the last
                // update, with no division by the zoom.
                project_.pan.x += f.x - dragLastScreen_.x;
                project_.pan.y += f.y - dragLastScreen_.y;
            });
            break;
        case rescaler::Drag::pinch:
            setState([&] {
                // `scale` counts from the start of the pinch, so it multiplies the starting zoom.
                // The pan then follows from screen = world × zoom + pan: world x 100 at zoom 2
                // with the fingers at 300 gives pan 100. It must use the clamped zoom, or the
                // point would slide away from the fingers at the limits.
                project_.zoom = clampViewZoom(dragStartZoom_ * scale);
                project_.pan = {f.x - dragStartWorld_.x * project_.zoom,
                                f.y - dragStartWorld_.y * project_.zoom};
            });
            break;
        case rescaler::Drag::map:
            setState([&] {
                // The map is looked up by id at each step, so one that has left the project is
                // simply not moved.
                SheetLayer* map = dragMapId_ ? project_.findSheet(*dragMapId_) : nullptr;
                if (!map) return;
                map->center = {dragMapCentre_.x + d.x, dragMapCentre_.y + d.y};
                if (dragMapTransform_) {
                    // Works on a fresh copy of the starting placement and shifts only its
                    // translation, so rotation and scale stay as they were. Centre and placement
                    // get the same shift, which keeps the two in agreement.
                    RescAffine moved = *dragMapTransform_;
                    moved.tx += d.x;
                    moved.ty += d.y;
                    map->affine = moved;
                }
            });
            break;
        case rescaler::Drag::annotation:
            setState([&] {
                for (SheetAnnotation& a : project_.annotations) {
                    if (a.id != dragAnnotation_) continue;
                    // Both ends move by the same amount, so a dragged arrow keeps its length and
                    // direction.
                    a.position = {dragStartPosition_.x + d.x, dragStartPosition_.y + d.y};
                    a.end = {dragStartEnd_.x + d.x, dragStartEnd_.y + d.y};
                    break;
                }
            });
            break;
        case rescaler::Drag::legend:
            setState([&] {
                project_.legend.position = {dragStartPosition_.x + d.x, dragStartPosition_.y + d.y};
            });
            break;
        case rescaler::Drag::refine:
            // Passes the current world position, not the distance; dragRefinePoint works the rest
            // out.
            dragRefinePoint(w);
            break;
        case rescaler::Drag::stroke:
            setState([&] {
                // Each map gets the point in its own image coordinates, since the same world point
                // falls on a different pixel in each. A missing map, an index past the end of its
                // masks or a placement without an inverse skips that map and leaves the others
                // drawing.
                for (const auto& [id, index] : activeStrokes_) {
                    SheetLayer* map = project_.findSheet(id);
                    if (!map || index >= map->masks.size()) continue;
                    if (const auto p = worldToSheetImage(*map, w)) {
                        map->masks[index].points.push_back(*p);
                    }
                }
            });
            break;
        case rescaler::Drag::selection:
            setState([&] { exportCropRect_ = spanned(selectionStart_, w); });
            break;
        case rescaler::Drag::arrow:
            setState([&] {
                if (activeAnnotation_) activeAnnotation_->end = w;
            });
            break;
    }
    // Has to come last: the pan case above still needs the previous position to work out its step.
    dragLastScreen_ = f;
}

// Finishes a drag on release, and also when onDragStart sees a second finger. In that case a long
// enough arrow is committed and a selection too small is dropped before the pinch begins.
void RescalerState::onDragEnd() {
    const double zoom = project_.zoom;
    switch (dragKind_) {
        case rescaler::Drag::selection:
            // The limit is judged on screen, so the world size is multiplied by the zoom: 30 units
            // wide at zoom 0.5 are 15 pixels and too small, while at zoom 1 the same area stays.
            // One short side is enough to drop it.
            if (!exportCropRect_ || exportCropRect_->width() * zoom < kMinSelectionPixels ||
                exportCropRect_->height() * zoom < kMinSelectionPixels) {
                exportCropRect_.reset();
            }
            break;
        case rescaler::Drag::arrow:
            if (activeAnnotation_ &&
                arrowScreenLength(*activeAnnotation_, zoom) > kMinArrowPixels) {
                // The undo step is taken only now, just before the arrow enters the project. An
                // arrow that is too short leaves the history alone and keeps the arrow tool, so
                // the user can try again.
                pushUndo();
                project_.annotations.push_back(*activeAnnotation_);
                activeAnnotation_.reset();
                tool_ = RescTool::move;
            } else {
                activeAnnotation_.reset();
            }
            break;
        case rescaler::Drag::stroke:
            // The points are already in the maps' masks; only the list of masks under the brush is
            // dropped.
            activeStrokes_.clear();
            break;
        case rescaler::Drag::refine:
            if (mounted()) {
                // Must run before dragPointIndex_ is reset below. The index counts from 0 and the
                // message from 1, so index 2 is shown as point 3.
                showSheetToolToast(
                    screen(), QStringLiteral("Point ") +
                                  QString::fromStdString(bengaliIntegerText(dragPointIndex_ + 1)) +
                                  u(" adjusted · Undo দিয়ে আগের অবস্থায় ফিরতে পারবেন"));
            }
            break;
        // The other drags wrote their values into the project as they went, so there is nothing
        // left to commit.
        default:
            break;
    }
    dragKind_ = rescaler::Drag::none;
    dragAnnotation_.reset();
    dragMapId_.reset();
    dragPointIndex_ = -1;
    markNeedsRebuild();
}

void RescalerState::onTap(QPointF screenPoint) {
    const SheetPoint w = screenToWorld(toPoint(screenPoint), project_.pan, project_.zoom);
    if (tool_ == RescTool::move) {
        // The hit pointer is used at once inside setState, before the annotations can change. A
        // tap on an arrow or on empty canvas ends the text selection.
        const SheetAnnotation* hit = hitTestAnnotation(w);
        setState([&] {
            if (hit && hit->type == SheetAnnotationType::text) {
                editingTextId_ = hit->id;
            } else {
                editingTextId_.reset();
            }
        });
        return;
    }
    // Matching, Move Point and the pen keep their own tap handling.
    onCanvasTap(screenPoint);
}

void RescalerState::onCanvasLongPress(QPointF screenPoint) {
    // Limited to the move tool, so holding a finger down while erasing or matching does not open
    // the text dialog.
    if (tool_ != RescTool::move) return;
    const SheetPoint w = screenToWorld(toPoint(screenPoint), project_.pan, project_.zoom);
    const SheetAnnotation* hit = hitTestAnnotation(w);
    if (hit && hit->type == SheetAnnotationType::text) editTextAnnotation(hit->id);
}

// ---- annotations ----

framework::Future<void> RescalerState::addTextAnnotation() {
    // The flag is asked again after each wait, once the presets are read and once the dialog
    // closes, because the screen may have gone in the meantime and `this` must not be used then.
    auto alive = guardedFlag();
    return readTextPresets(SheetToolKind::rescaler)
        .then([this, alive](const TextPresets& presets) -> framework::Future<void> {
            if (!alive()) return framework::readyFuture();
            return showTextAnnotationDialog(screen(), presets, SheetToolKind::rescaler)
                .then([this, alive](const std::optional<TextAnnotationStyle>& answer) {
                    if (!answer || !alive()) return;
                    pushUndo();
                    // Taken after the dialog closes, so the text lands in the middle of what is
                    // visible at that moment. On an 800 by 600 canvas with pan (100, 50) and zoom
                    // 2 that is world point (150, 125).
                    const SheetPoint centre =
                        screenToWorld({canvasSize().width() / 2, canvasSize().height() / 2},
                                      project_.pan, project_.zoom);
                    setState([&] {
                        project_.annotations.push_back(
                            newTextAnnotation(*answer, centre, project_.zoom, newAnnotationId()));
                        tool_ = RescTool::move;
                    });
                });
        });
}

framework::Future<void> RescalerState::editTextAnnotation(std::int64_t annotationId) {
    auto alive = guardedFlag();
    return readTextPresets(SheetToolKind::rescaler)
        .then([this, alive, annotationId](const TextPresets& presets) -> framework::Future<void> {
            if (!alive()) return framework::readyFuture();
            // Looked up after the presets have arrived, and copied, so the dialog does not depend
            // on the project's vector while it is open.
            std::optional<SheetAnnotation> existing;
            for (const SheetAnnotation& a : project_.annotations) {
                if (a.id == annotationId) existing = a;
            }
            if (!existing) return framework::readyFuture();
            return showTextAnnotationDialog(screen(), presets, SheetToolKind::rescaler, existing)
                .then(
                    [this, alive, annotationId](const std::optional<TextAnnotationStyle>& answer) {
                        if (!answer || !alive()) return;
                        // The text may have been deleted while the dialog was open.
                        const auto it = std::find_if(
                            project_.annotations.begin(), project_.annotations.end(),
                            [&](const SheetAnnotation& a) { return a.id == annotationId; });
                        if (it == project_.annotations.end()) return;
                        // The iterator found above is used again after this call, so pushUndo has
                        // to leave project_.annotations itself in place.
                        pushUndo();
                        setState([&] { applyTextAnnotationEdit(*it, *answer); });
                    });
        });
}

namespace {

// Gives null for an empty id and for one that is no longer in the project. The pointer is good
// only until the annotations change, so the callers that wait for a dialog keep the id and look it
// up again.
SheetAnnotation* findAnnotation(SheetProject& project, std::optional<std::int64_t> id) {
    if (!id) return nullptr;
    for (SheetAnnotation& a : project.annotations) {
        if (a.id == *id) return &a;
    }
    return nullptr;
}

}  // namespace

void RescalerState::resizeSelectedText(bool larger) {
    setState([&] {
        SheetAnnotation* a = findAnnotation(project_, editingTextId_);
        if (!a) return;
        // The step is 2 screen pixels in world units, 1 at zoom 2 and 4 at zoom 0.5, so a press
        // changes the text by the same visible amount at any zoom.
        const double step = 2 / project_.zoom;
        a->size = larger ? a->size + step : std::clamp(a->size - step, kTextSizeMin, kTextSizeMax);
    });
}

void RescalerState::rotateSelectedText(double degrees) {
    setState([&] {
        if (SheetAnnotation* a = findAnnotation(project_, editingTextId_)) {
            // The bar passes -5 or 5, and the sum is normalised so that repeated presses do not
            // let the angle grow without end.
            a->rotate = normaliseDegrees(a->rotate + degrees);
        }
    });
}

framework::Future<void> RescalerState::pickSelectedTextColour() {
    const SheetAnnotation* a = findAnnotation(project_, editingTextId_);
    if (!a) return framework::readyFuture();
    // The id is copied because the selection can change while the picker is open; the colour then
    // still goes to the text it was picked for, if that still exists.
    const std::int64_t id = a->id;
    return showColorPicker(screen(), a->color)
        .then(guarded([this, id](const std::optional<std::uint32_t>& colour) {
            if (!colour) return;
            setState([&] {
                if (SheetAnnotation* target = findAnnotation(project_, id)) target->color = *colour;
            });
        }));
}

framework::Future<void> RescalerState::deleteSelectedText() {
    if (!findAnnotation(project_, editingTextId_)) return framework::readyFuture();
    const std::int64_t id = *editingTextId_;
    return confirmSheetAction(screen(), u("টেক্সট"), u("এই টেক্সটটি মুছে ফেলবেন?"), QString(), true)
        .then(guarded([this, id](bool confirmed) {
            // The text is looked up again after the question, so that no undo step is pushed for
            // one that has already gone.
            if (!confirmed || !findAnnotation(project_, id)) return;
            pushUndo();
            setState([&] {
                std::erase_if(project_.annotations,
                              [id](const SheetAnnotation& a) { return a.id == id; });
                editingTextId_.reset();
            });
        }));
}

void RescalerState::clearTextSelection() {
    setState([&] { editingTextId_.reset(); });
}

framework::Future<void> RescalerState::pickArrowColour() {
    return showColorPicker(screen(), annotationColor_)
        .then(guarded([this](const std::optional<std::uint32_t>& colour) {
            // Changes the colour that onDragStart gives to new arrows; arrows already in the
            // project keep theirs.
            if (colour) setState([&] { annotationColor_ = *colour; });
        }));
}

// ---- legend ----

framework::Future<void> RescalerState::openLegendMenu() {
    auto alive = guardedFlag();
    return showLegendMenu(screen()).then(
        [this, alive](const std::optional<std::string>& key) -> framework::Future<void> {
            if (!key || !alive()) return framework::readyFuture();
            const bool empty = project_.legend.items.empty();
            if (*key == "edit") return editLegend();
            if (*key == "move" || *key == "toggle") {
                // An empty legend has nothing to move or show, so both choices lead to the editor
                // instead.
                if (empty) return editLegend();
                setState([&] {
                    if (*key == "move") {
                        project_.legend.visible = true;
                        // Moving takes back an earlier confirmation; confirmLegend sets it again
                        // and leaves the legend tool.
                        project_.legend.confirmed = false;
                        tool_ = RescTool::legend;
                    } else {
                        project_.legend.visible = !project_.legend.visible;
                    }
                });
                return framework::readyFuture();
            }
            if (*key == "delete") {
                // Only the card goes back to its defaults; the chosen tool stays as it was.
                auto drop = [this] {
                    pushUndo();
                    setState([&] { project_.legend = SymbolLegend{}; });
                };
                // An empty card is reset without asking. One with rows needs a confirmation, and
                // `alive` is checked again after it because the lambda uses `this`.
                if (empty) {
                    drop();
                    return framework::readyFuture();
                }
                return confirmSheetAction(screen(), u("সাংকেতিক চিহ্ন"),
                                          u("সাংকেতিক cardটি সম্পূর্ণ মুছে ফেলবেন?"), QString(), true)
                    .then([alive, drop](bool confirmed) {
                        if (confirmed && alive()) drop();
                    });
            }
            return framework::readyFuture();
        });
}

framework::Future<void> RescalerState::editLegend() {
    const std::vector<SymbolLegendItem> rows =
        legendEditorRows(project_.legend, defaultRescalerLegendRows(project_));
    return showLegendEditor(screen(), rows, showColorPicker)
        .then(guarded([this](const std::optional<std::vector<SymbolLegendItem>>& answer) {
            // A cancelled editor returns here, so it leaves neither a change nor an undo step.
            if (!answer) return;
            pushUndo();
            applyLegendItems(*answer);
        }));
}

void RescalerState::applyLegendItems(const std::vector<SymbolLegendItem>& items) {
    setState([&] {
        // The position is worked out from the current pan, zoom and canvas size and handed over as
        // a candidate. The result of applyLegendRows then decides whether the user goes on to
        // place the card or returns to the move tool.
        const SheetPoint fresh = freshLegendPosition(canvasSize().width(), canvasSize().height(),
                                                     project_.pan, project_.zoom);
        tool_ = applyLegendRows(project_.legend, items, fresh) ? RescTool::legend : RescTool::move;
    });
}

void RescalerState::stepLegendScale(bool larger) {
    setState([&] { project_.legend.scale = steppedLegendScale(project_.legend.scale, larger); });
}

void RescalerState::confirmLegend() {
    setState([&] {
        project_.legend.confirmed = true;
        tool_ = RescTool::move;
    });
}

// ---- the first scale of a loaded map ----

framework::Future<void> RescalerState::askFirstScale(std::int64_t mapId) {
    // The map may have been removed, or the screen closed, before this is called; then no dialog
    // is shown.
    if (!mounted() || !project_.findSheet(mapId)) return framework::readyFuture();
    return showSheetScaleDialogFor(screen(), project_, mapId, true)
        .then(guarded([this, mapId](const std::optional<SheetScaleChoice>& answer) {
            // The first scale of a new map is no undo step.
            if (answer && project_.findSheet(answer->sheetId)) {
                setState([&] {
                    applyRescalerScale(project_, answer->sheetId, answer->inchPerMile, answer->dpi);
                });
            }
            // Both calls run whether a scale was chosen or the dialog was cancelled. The view is
            // fitted after the scale is applied, so it takes the new size into account.
            fitView();
            openMapSetup(mapId);
        }));
}

// ---- the bars over the canvas that finish a tool ----

namespace {

// A bar button: its text after the icon font's glyph `icon` when one is named; a primary button
// is filled and leads with a check mark unless another glyph is named.
QPushButton* barButton(const QString& text, const QString& key, std::function<void()> onTap,
                       bool primary = false, const char* icon = nullptr) {
    auto* b = new QPushButton(text);
    framework::setKey(b, key);
    b->setMinimumHeight(32);
    // Gives a primary button its check mark only when the caller named no glyph; the crop button,
    // for one, passes its own and keeps it.
    if (primary && !icon) icon = "check";
    if (icon) {
        b->setIcon(namedFontIcon(icon, primary ? QColor(Qt::white) : QColor(0x33, 0x41, 0x55), 18));
        b->setIconSize(QSize(18, 18));
        b->setProperty("iconName", QString::fromLatin1(icon));
    }
    b->setStyleSheet(primary ? QStringLiteral("QPushButton { background: #4F46E5; color: white; "
                                              "border: none; border-radius: 10px; "
                                              "padding: 0 12px; font-weight: 600; }")
                             : QStringLiteral("QPushButton { background: white; border: 1px solid "
                                              "#C7CBD1; border-radius: 8px; padding: 0 8px; }"
                                              "QPushButton:disabled { color: #9CA3AF; }"));
    // The handler may be empty, and the click then does nothing. The button is the connection's
    // context, so the handler goes when the button is destroyed.
    QObject::connect(b, &QPushButton::clicked, b, [onTap](bool) {
        if (onTap) onTap();
    });
    return b;
}

QPushButton* closeButton(const QString& key, std::function<void()> onTap) {
    auto* b = barButton(QString(), key, std::move(onTap), false, "close");
    b->setToolTip(QString::fromUtf8("বন্ধ করুন"));
    return b;
}

QLabel* barText(const QString& text, const QString& key) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    framework::setKey(label, key);
    label->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600; color: #0F1B2D;"));
    return label;
}

// A bar's text after the icon font's glyph `icon`; the text keeps `key`, the glyph `key`-icon.
QWidget* iconBarText(const char* icon, const QString& text, const QString& key) {
    auto* holder = new QWidget();
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* glyph = new QLabel();
    showSign(glyph, QString::fromLatin1(icon), 18, QColor(0x4F, 0x46, 0xE5));
    glyph->setProperty("iconName", QString::fromLatin1(icon));
    framework::setKey(glyph, key + QStringLiteral("-icon"));
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    // The key goes to the text label inside, not to the holder, so a lookup by key finds the same
    // kind of widget as with a plain barText.
    row->addWidget(barText(text, key), 1);
    return holder;
}

}  // namespace

void RescalerState::buildToolBar() {
    // A compare slider under the finger is never replaced; only its value text follows.
    if (compareSlider_ && compareSlider_->held()) {
        // Returns without touching toolBarSignature_, so changes made while the slider is held are
        // picked up by the first call after it is let go.
        compareSlider_->updateText();
        return;
    }
    // Rebuilt only when what it shows changes, not on every step of a drag.
    std::string signature = std::to_string(static_cast<int>(tool_));
    // The separator keeps neighbouring values apart: 1 and 12 give "|1|12", while 11 and 2 give
    // "|11|2". Strings take their own branch because std::to_string accepts numbers only.
    const auto add = [&signature](const auto& value) {
        signature += '|';
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            signature += value;
        } else {
            signature += std::to_string(value);
        }
    };
    add(exportCropRect_.has_value());
    // Only whether there are points counts, not how many, since that is all the pen's Undo button
    // depends on. Adding a third point therefore does not rebuild the bar.
    add(penPolygon_.empty());
    add(undoStack_.empty());
    add(redoStack_.empty());
    // Here and below, -1 stands for "not set", so setting or clearing an id changes the signature.
    // The target's name is added as well because the brush bar prints it.
    add(maskTargetMapId_.value_or(-1));
    if (maskTargetMapId_) {
        const SheetLayer* map = project_.findSheet(*maskTargetMapId_);
        add(map ? map->name : std::string("-"));
    }
    add(annotationColor_);
    add(project_.legend.scale);
    add(comparePanelOpen_);
    add(project_.split);
    add(compareOpacityValue(project_));
    add(mapPanelStep_.value_or(""));
    add(mapPanelMapId_.value_or(-1));
    add(mapPanelMapId_ && project_.findSheet(*mapPanelMapId_) != nullptr);
    add(editingTextId_.value_or(-1));
    // The selected text's colour is part of the signature so that the swatch is rebuilt after a
    // new one is picked.
    for (const SheetAnnotation& a : project_.annotations) {
        if (editingTextId_ && a.id == *editingTextId_) add(a.color);
    }
    if (signature == toolBarSignature_) {
        if (compareSlider_) compareSlider_->updateText();
        return;
    }
    toolBarSignature_ = signature;
    // Cleared before the old bar is retired, so that the checks at the top do not reach a slider
    // that belonged to it.
    compareSlider_ = nullptr;
    if (toolBar_) {
        retireWidget(toolBar_);
        toolBar_ = nullptr;
    }
    if (!canvas_) return;
    auto* bar = new QWidget(canvas_);
    // A plain QWidget paints no style sheet background by itself; without this attribute the
    // rounded panel would not show.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setObjectName(QStringLiteral("resc-tool-bar"));
    bar->setStyleSheet(
        QStringLiteral("#resc-tool-bar, #resc-text-bar, #resc-compare-bar { "
                       "background: rgba(255, 255, 255, 247); "
                       "border: 1px solid #E0E3DE; border-radius: 14px; }"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(10, 8, 10, 8);
    auto* row = new QHBoxLayout();
    column->addLayout(row);
    // Cases that have nothing to display set this to false, and the half-built bar is thrown away
    // at the end.
    bool shown = true;
    switch (tool_) {
        case RescTool::exportCrop: {
            row->addWidget(
                barText(u(exportCropRect_
                              ? "নির্বাচন ঠিক থাকলে “কনফার্ম” চাপুন; প্রয়োজনে আবার drag করুন।"
                              : "প্রয়োজনীয় অংশটি Pan/Zoom করে সামনে আনুন, তারপর ক্যানভাসে drag করে "
                                "অংশটি নির্বাচন করুন।"),
                        QStringLiteral("resc-bar-text")),
                1);
            row->addWidget(barButton(u("বাতিল"), QStringLiteral("resc-bar-part-cancel"),
                                     [this] { endPartSelection(); }));
            row->addWidget(barButton(
                u("কনফার্ম"), QStringLiteral("resc-bar-part-confirm"),
                [this] { confirmPartSelection(); }, true));
            break;
        }
        case RescTool::crop:
        case RescTool::select: {
            const bool crop = tool_ == RescTool::crop;
            // The row has three forms: a hint while no area is selected, the crop button, or the
            // selection's erase, save and print desk buttons. The signature holds whether an area
            // exists, so the bar changes once when it appears and not as it grows.
            if (!exportCropRect_) {
                row->addWidget(iconBarText(crop ? "crop" : "highlight_alt",
                                           u(crop ? "ক্রপ" : "সিলেক্ট") + u(" · এরিয়া সিলেক্ট করুন"),
                                           QStringLiteral("resc-bar-text")),
                               1);
            } else if (crop) {
                row->addStretch(1);
                row->addWidget(barButton(
                    u("ক্রপ ওয়ার্কস্পেস"), QStringLiteral("resc-bar-crop"),
                    [this] { cropWorkspace(); }, true, "crop"));
            } else {
                row->addStretch(1);
                row->addWidget(barButton(u("ইরেজ"), QStringLiteral("resc-bar-erase-area"),
                                         [this] { eraseSelection(); }));
                // The quick saves take a row of their own under the first.
                auto* saves = new QHBoxLayout();
                column->addLayout(saves);
                for (const auto& [label, format] :
                     std::vector<std::pair<const char*, std::string>>{{"সেভ JPG", "jpg"},
                                                                      {"সেভ PNG", "png"},
                                                                      {"সেভ PDF", "pdf"},
                                                                      {"সেভ TIFF", "tif"}}) {
                    // `format = format` stores a copy in the handler. The list being walked is a
                    // temporary that is gone after the loop, long before the button is clicked.
                    saves->addWidget(barButton(
                        u(label), QStringLiteral("resc-bar-save-") + QString::fromStdString(format),
                        [this, format = format] { quickExportSelectedPart(format); }));
                }
                auto* desk = new QHBoxLayout();
                column->addLayout(desk);
                desk->addWidget(barButton(u("প্রিন্ট ডেস্কতে সংরক্ষণ"),
                                          QStringLiteral("resc-bar-desk-store"),
                                          [this] { sendPartToPrintDesk(false); }));
                desk->addWidget(barButton(
                    u("প্রিন্ট ডেস্কতে পাঠান"), QStringLiteral("resc-bar-desk-open"),
                    [this] { sendPartToPrintDesk(true); }, true, "open_in_new"));
            }
            row->addWidget(
                closeButton(QStringLiteral("resc-bar-close"), [this] { closeAreaBar(); }));
            break;
        }
        case RescTool::pen: {
            row->addWidget(barText(u("Pen point বসান"), QStringLiteral("resc-bar-text")), 1);
            // Takes back one pen point through undoPenPoint; the brush's Undo further down goes
            // through stepHistory and steps the whole project back.
            auto* undo = barButton(QStringLiteral("Undo"), QStringLiteral("resc-bar-pen-undo"),
                                   [this] { undoPenPoint(); });
            undo->setEnabled(!penPolygon_.empty());
            row->addWidget(undo);
            row->addWidget(barButton(
                u("ইরেজ নিশ্চিত"), QStringLiteral("resc-bar-pen-confirm"),
                [this] { confirmPenErase(); }, true));
            row->addWidget(
                closeButton(QStringLiteral("resc-bar-close"), [this] { returnToMoveTool(); }));
            break;
        }
        case RescTool::brush: {
            // With no target the text speaks of all maps. If the target map has since been
            // removed, its name is left empty.
            std::string target = "সকল ম্যাপ";
            if (maskTargetMapId_) {
                const SheetLayer* map = project_.findSheet(*maskTargetMapId_);
                target = map ? map->name : std::string();
            }
            row->addWidget(
                iconBarText("auto_fix_normal", u("ইরেজার · ") + QString::fromStdString(target),
                            QStringLiteral("resc-bar-text")),
                1);
            auto* undo = barButton(
                QString(), QStringLiteral("resc-bar-undo"), [this] { stepHistory(true); }, false,
                "undo");
            undo->setToolTip(QStringLiteral("Undo"));
            undo->setEnabled(!undoStack_.empty());
            auto* redo = barButton(
                QString(), QStringLiteral("resc-bar-redo"), [this] { stepHistory(false); }, false,
                "redo");
            redo->setToolTip(QStringLiteral("Redo"));
            redo->setEnabled(!redoStack_.empty());
            row->addWidget(undo);
            row->addWidget(redo);
            row->addWidget(
                closeButton(QStringLiteral("resc-bar-close"), [this] { returnToMoveTool(); }));
            break;
        }
        case RescTool::arrow: {
            row->addWidget(iconBarText("north_east", u("অ্যারো · ক্লিক করে ড্র্যাগ করুন।"),
                                       QStringLiteral("resc-bar-text")),
                           1);
            auto* swatch = barButton(QString(), QStringLiteral("resc-bar-arrow-colour"),
                                     [this] { pickArrowColour(); });
            swatch->setFixedSize(26, 26);
            // Replaces the style from barButton with a round colour patch. QColor::name() gives
            // only red, green and blue, so a translucent colour is shown as opaque.
            swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 13px; "
                                                 "border: 1px solid #CBD5E1;")
                                      .arg(QColor::fromRgba(annotationColor_).name()));
            row->addWidget(swatch);
            row->addWidget(
                closeButton(QStringLiteral("resc-bar-close"), [this] { returnToMoveTool(); }));
            break;
        }
        case RescTool::legend: {
            auto* texts = new QVBoxLayout();
            texts->addWidget(
                barText(u("সাংকেতিক কার্ডটি drag করে বসান"), QStringLiteral("resc-bar-text")));
            auto* sub = new QLabel(u("Size ও অবস্থান export-এ একই থাকবে"));
            sub->setStyleSheet(QStringLiteral("font-size: 11px; color: #4A5A70;"));
            texts->addWidget(sub);
            row->addLayout(texts, 1);
            auto* smaller = barButton(
                QString(), QStringLiteral("resc-bar-legend-smaller"),
                [this] { stepLegendScale(false); }, false, "remove");
            smaller->setToolTip(u("ছোট"));
            auto* larger = barButton(
                QString(), QStringLiteral("resc-bar-legend-larger"),
                [this] { stepLegendScale(true); }, false, "add");
            larger->setToolTip(u("বড়"));
            row->addWidget(smaller);
            row->addWidget(barText(QString::fromStdString(legendScaleText(project_.legend.scale)),
                                   QStringLiteral("resc-bar-legend-scale")));
            row->addWidget(larger);
            row->addWidget(barButton(
                QStringLiteral("Confirm"), QStringLiteral("resc-bar-legend-confirm"),
                [this] { confirmLegend(); }, true));
            break;
        }
        case RescTool::move:
        case RescTool::wizard: {
            // The map setup panel and the compare panel come before the selected text.
            const bool setupShown =
                mapPanelStep_ && mapPanelMapId_ && project_.findSheet(*mapPanelMapId_) != nullptr;
            // Stays null when nothing is selected, or when the selected id is no longer among the
            // annotations; the text bar is then not built.
            const SheetAnnotation* text = nullptr;
            for (const SheetAnnotation& a : project_.annotations) {
                if (editingTextId_ && a.id == *editingTextId_) text = &a;
            }
            if (!setupShown && comparePanelOpen_) {
                framework::setKey(bar, QStringLiteral("resc-compare-bar"));
                buildComparePanel(bar, column);
                break;
            }
            // The compare panel has been dealt with above, so this hides the bar while the map
            // setup panel is open or when no text is selected.
            if (setupShown || comparePanelOpen_ || !text) {
                shown = false;
                break;
            }
            framework::setKey(bar, QStringLiteral("resc-text-bar"));
            row->addWidget(barButton(QStringLiteral("A−"), QStringLiteral("resc-text-smaller"),
                                     [this] { resizeSelectedText(false); }));
            row->addWidget(barButton(QStringLiteral("A+"), QStringLiteral("resc-text-larger"),
                                     [this] { resizeSelectedText(true); }));
            auto* left = barButton(
                QString(), QStringLiteral("resc-text-rotate-left"),
                [this] { rotateSelectedText(-5); }, false, "rotate_left");
            left->setToolTip(u("বামে ঘোরান"));
            auto* right = barButton(
                QString(), QStringLiteral("resc-text-rotate-right"),
                [this] { rotateSelectedText(5); }, false, "rotate_right");
            right->setToolTip(u("ডানে ঘোরান"));
            auto* colour = barButton(QString(), QStringLiteral("resc-text-colour"),
                                     [this] { pickSelectedTextColour(); });
            colour->setToolTip(u("টেক্সট কালার"));
            colour->setFixedSize(26, 26);
            colour->setStyleSheet(QStringLiteral("background: %1; border-radius: 13px; "
                                                 "border: 1px solid #CBD5E1;")
                                      .arg(QColor::fromRgba(text->color).name()));
            // The edit handler holds the id and not the `text` pointer, which would dangle once
            // the annotations vector changes.
            const std::int64_t id = text->id;
            auto* edit = barButton(
                QString(), QStringLiteral("resc-text-edit"), [this, id] { editTextAnnotation(id); },
                false, "edit");
            edit->setToolTip(u("টেক্সট Edit করুন"));
            auto* remove = barButton(
                QString(), QStringLiteral("resc-text-delete"), [this] { deleteSelectedText(); },
                false, "delete");
            remove->setToolTip(u("টেক্সট মুছুন"));
            for (QWidget* w : std::initializer_list<QWidget*>{left, right, colour, edit, remove}) {
                row->addWidget(w);
            }
            row->addStretch(1);
            row->addWidget(
                closeButton(QStringLiteral("resc-text-close"), [this] { clearTextSelection(); }));
            auto* hint = new QLabel(u("টেক্সট ধরে সরান · Long press করলে সম্পূর্ণ Edit"));
            hint->setAlignment(Qt::AlignCenter);
            hint->setStyleSheet(QStringLiteral("font-size: 11px; color: #4A5A70;"));
            column->addWidget(hint);
            break;
        }
        // Covers tools without a bar here, such as Move Point.
        default:
            shown = false;
            break;
    }
    if (!shown) {
        // Deleted directly because this bar was only just made and has not been shown; its
        // children and layouts go with it.
        delete bar;
        return;
    }
    // The compare and text branches give the bar a key of their own. If the object name is still
    // the one set above, neither of them ran, and the bar gets the general key.
    if (bar->objectName() == QLatin1String("resc-tool-bar")) {
        framework::setKey(bar, QStringLiteral("resc-tool-bar"));
    }
    toolBar_ = bar;
    // Qt keeps a child hidden when it is added to a parent that is already visible, so a rebuilt
    // bar has to be shown explicitly.
    toolBar_->show();
}

}  // namespace quillmark::sheets
