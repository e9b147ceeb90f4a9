/*
 * Draws the spliced sheets with everything that lies over them, and turns mouse, touch and wheel
 * input into taps, drags, long presses and zooming. The widget keeps only the state of the current
 * press or pinch; the project, the tool and the drafts belong to the workspace. Each paint event
 * gathers a fresh input from the workspace and hands it to the painter, which does not know the
 * widget. Mouse and single-finger input share one path of down, move and up, while two fingers are
 * handled apart as a pinch.
 */
#include "tools/map_splice/map_splice_canvas.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPolygonF>
#include <QResizeEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "shell/common/bengali_qstring.h"
#include "tools/map_splice/map_splice_screen.h"

namespace quillmark::sheets {

namespace {
const QColor kIndigo(0x4F, 0x46, 0xE5);
// A press that moves less than this many pixels is a tap.
constexpr double kTapSlop = 6;
// A still press this long (milliseconds) is a long press.
constexpr int kLongPressMs = 500;
}  // namespace

// Draws the sheets in the order of the project, so a later sheet covers an earlier one. Pan and
// zoom are parameters because the inset and the lens draw the same sheets at other values than the
// project's. Without an id list every sheet qualifies, while an empty list shows none; a sheet
// with no image is passed over.
void SpliceCanvasPainter::paintSheetLayers(
    QPainter& canvas, QSizeF size, SheetPoint pan, double zoom,
    const std::optional<std::vector<std::int64_t>>& onlySheetIds) const {
    if (!input_.project) return;
    canvas.save();
    // Translating before scaling keeps the pan in screen pixels: with pan (100, 50) and zoom 2,
    // world point (10, 20) lands at (120, 90).
    canvas.translate(pan.x, pan.y);
    canvas.scale(zoom, zoom);
    const SheetRect visible = visibleWorldRect(size, pan, zoom);
    for (const SpliceSheetLayer& sheet : input_.project->maps) {
        if (onlySheetIds &&
            std::find(onlySheetIds->begin(), onlySheetIds->end(), sheet.id) == onlySheetIds->end())
            continue;
        const auto image = input_.images.find(sheet.id);
        if (image == input_.images.end() || !image->second) continue;
        // Tells the image source how large the image is drawn in device pixels, so that it can
        // choose its detail. Zoom 2 on a display with ratio 1.5 and a sheet scaled by 0.5 gives
        // 1.5.
        const double detail = zoom * input_.devicePixelRatio * sheet.placement().scaleFactor();
        const SheetImageSource& source = image->second;
        paintSheetLayer(canvas, sheet, visible,
                        [&](QPainter& c, const QRectF& imageRect, const QRectF& visibleImage) {
                            source(c, imageRect, visibleImage, detail);
                        });
    }
    canvas.restore();
}

// Paints from back to front in two coordinate systems. Sheets, outlines, annotations and drafts
// are drawn in world coordinates under the pan and zoom; name labels and numbered markers follow
// in screen coordinates, so the zoom does not scale them. The inset and the lens come last and
// cover the rest.
void SpliceCanvasPainter::paintSpliceCanvas(QPainter& canvas, QSizeF size) const {
    if (!input_.project) return;
    const SpliceCanvasInput& input = input_;
    const SpliceProject& project = *input.project;
    const double zoom = clampViewZoom(project.zoom);
    const SheetPoint pan = project.pan;
    const QRectF canvasRect(QPointF(0, 0), size);

    canvas.save();
    canvas.setClipRect(canvasRect);
    canvas.fillRect(
        canvasRect,
        QColor::fromRgba(static_cast<QRgb>(project.background.value_or(kSpliceCanvasBackground))));
    paintSheetLayers(canvas, size, pan, zoom, input.onlySheetIds);
    canvas.save();
    canvas.translate(pan.x, pan.y);
    canvas.scale(zoom, zoom);
    // While the joining wizard limits the sheets to one side of the joint, the overlaps, the
    // texts, the arrows and the legend of the whole map stay out of the way.
    const bool wholeMap = !input.onlySheetIds.has_value();
    // Declared outside the overlap block because the name labels, painted after the world
    // transform is undone, use the same outlines.
    std::vector<SpliceOutline> outlines;
    if (project.overlapPreview && wholeMap) {
        std::vector<std::int64_t> drawable;
        for (const auto& [id, image] : input.images) {
            if (image) drawable.push_back(id);
        }
        outlines = spliceOverlapOutlines(project, drawable);
        paintOverlapPreview(canvas, project, outlines, zoom);
    }
    if (input.highlightedId) {
        const SpliceSheetLayer* sheet = project.findSheet(*input.highlightedId);
        const auto image = sheet ? input.images.find(sheet->id) : input.images.end();
        if (sheet && sheet->matchesPainterSet(input.images) && image->second) {
            QPolygonF outline;
            for (const SheetPoint& p : sheet->corners()) outline << QPointF(p.x, p.y);
            QColor colour = kIndigo;
            colour.setAlpha(204);
            canvas.setBrush(Qt::NoBrush);
            // The transform scales the pen as well, so dividing by the zoom keeps the outline 2
            // pixels wide at any zoom.
            canvas.setPen(QPen(colour, 2 / zoom));
            canvas.drawPolygon(outline);
        }
    }
    if (wholeMap) {
        paintSheetAnnotation(canvas, project.annotations, zoom, input.selectedAnnotationId);
        paintSymbolLegend(canvas, project.legend, zoom, input.legendActive);
    }
    if (input.annotationDraft) paintSheetAnnotation(canvas, {*input.annotationDraft}, zoom);
    paintSelectionDraft(canvas, input.selectionRect, input.draftPoints, zoom);
    // Ends the world transform; from here on, points must go through worldToScreen first.
    canvas.restore();

    if (project.overlapPreview && wholeMap)
        paintSheetNameLabels(canvas, project, outlines, pan, zoom);
    for (const NumberedMarker& marker : input.markers) {
        const SheetPoint p = worldToScreen(marker.point, pan, zoom);
        paintNumberedMarker(canvas, QPointF(p.x, p.y), marker);
    }
    for (std::size_t i = 0; i < input.draftPoints.size(); ++i) {
        const SheetPoint p = worldToScreen(input.draftPoints[i], pan, zoom);
        // The points are counted from 1 in Bengali digits, so the first point picked is marked ১.
        paintNumberedMarker(canvas, QPointF(p.x, p.y),
                            {input.draftPoints[i], formatBengaliDigits(QString::number(i + 1)),
                             0xFF7C3AEDu, false});
    }
    if (input.referenceInset || input.loupe) {
        // The sheets again at another pan and zoom, for the inset and the lens.
        const SpliceSheetDrawer drawSheets =
            [&](QPainter& c, SheetPoint at, double scale,
                const std::optional<std::vector<std::int64_t>>& ids) {
                paintSheetLayers(c, size, at, scale, ids);
            };
        const QColor background = QColor::fromRgba(
            static_cast<QRgb>(project.background.value_or(kSpliceCanvasBackground)));
        if (input.referenceInset) {
            paintReferenceInset(canvas, size, project, *input.referenceInset, background,
                                drawSheets);
        }
        if (input.loupe) {
            paintLoupe(canvas, size, *input.loupe, zoom, background, input.markers, drawSheets);
        }
    }
    canvas.restore();
}

void paintSpliceCanvas(QPainter& canvas, QSizeF size, const SpliceCanvasInput& input) {
    SpliceCanvasPainter(input).paintSpliceCanvas(canvas, size);
}

MapSpliceCanvas::MapSpliceCanvas(SpliceWorkspace* state, QWidget* parent)
    : QWidget(parent), state_(state) {
    // Qt does not clear the background of an opaque widget, so painting has to cover the whole
    // area; the painter's background fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents, true);
    longPressTimer_ = new QTimer(this);
    longPressTimer_->setSingleShot(true);
    longPressTimer_->setInterval(kLongPressMs);
    connect(longPressTimer_, &QTimer::timeout, this, [this] {
        // The timer may only turn a still press into a long press: not after a release, and not
        // once the press has become a drag.
        if (!press_ || dragging_) return;
        longPressing_ = true;
        state_->longPressStart({last_.x(), last_.y()});
    });
}

// Builds the painter's input from the workspace's present state on every paint, so nothing is
// cached here that could go stale.
void MapSpliceCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    SpliceCanvasInput input;
    input.project = &state_->project();
    input.devicePixelRatio = devicePixelRatioF();
    for (const SpliceSheetLayer& sheet : state_->project().maps) {
        mapsources::MapSourcePtr source = state_->sourceOf(sheet);
        if (!source) continue;
        // The function keeps its own copy of the source pointer, because it is called after this
        // loop's variable is gone. A sheet without a source gets no entry, and the painter leaves
        // it out.
        input.images[sheet.id] = [source](QPainter& canvas, const QRectF& imageRect,
                                          const QRectF& visibleImage, double detail) {
            source->paint(canvas, imageRect, visibleImage, detail);
        };
    }
    const SplTool tool = state_->tool();
    if ((tool == SplTool::move || tool == SplTool::sheetCrop) && !state_->project().bound) {
        input.highlightedId = state_->project().selectedId;
    }
    // The joining wizard shows only the sheets its step asks points on: the reference candidates
    // first, then the sheet being joined.
    if (tool == SplTool::wizard && state_->jointDraft())
        input.onlySheetIds = state_->wizardSideIds();
    input.markers =
        state_->tool() == SplTool::refine ? state_->refineMarkers() : state_->wizardMarkers();
    input.loupe = state_->loupe();
    input.referenceInset = state_->referenceInset();
    input.annotationDraft = state_->annotationDraft();
    input.selectionRect = state_->selectionRect();
    input.draftPoints = state_->draftPoints();
    input.legendActive = state_->tool() == SplTool::legend;
    input.selectedAnnotationId = state_->selectedAnnotationId();
    SpliceCanvasPainter(input).paintSpliceCanvas(p, QSizeF(size()));
}

void MapSpliceCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    state_->setCanvasSize(QSizeF(event->size()));
    state_->placeOverlays();
}

bool MapSpliceCanvas::event(QEvent* event) {
    // A panel over the canvas whose content asks for another size (a text that wraps anew, a row
    // shown later) is placed again at once, not on whatever rebuild comes next: the fit follows
    // the panel as it really is.
    if (event->type() == QEvent::LayoutRequest) state_->placeOverlays();
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            touchPoints(*static_cast<QTouchEvent*>(event));
            // An accepted touch is not turned into mouse events by Qt; otherwise one finger would
            // reach pointerDown twice, as a touch and as a mouse press.
            event->accept();
            return true;
        default:
            return QWidget::event(event);
    }
}

// Sorts a touch event into pinch or single finger. Once a pinch has begun, it takes every event
// until the last finger is up, so the finger that remains cannot start a drag or a tap halfway
// through.
void MapSpliceCanvas::touchPoints(const QTouchEvent& event) {
    std::vector<QPointF> down;
    for (const QEventPoint& point : event.points()) {
        if (point.state() != QEventPoint::Released) down.push_back(point.position());
    }
    const bool over = event.type() == QEvent::TouchEnd || event.type() == QEvent::TouchCancel;
    if (pinchStartDistance_) {
        if (!pinchEnded_ && (down.size() < 2 || over)) {
            // A lifted finger ends the pinch; the other one does nothing until it lifts too.
            pinchEnded_ = true;
            state_->dragEnd();
        } else if (!pinchEnded_) {
            const QPointF focal = (down[0] + down[1]) / 2;
            const double distance = QLineF(down[0], down[1]).length();
            // The scale is relative to the start of the pinch, not to the last event: fingers 200
            // pixels apart at first and 300 now give 1.5, and back at 200 they give 1 again.
            state_->dragMove({focal.x(), focal.y()}, distance / *pinchStartDistance_);
        }
        if (over || down.empty()) {
            pinchStartDistance_.reset();
            pinchEnded_ = false;
        }
        return;
    }
    // During a long press a second finger starts no pinch; the first one goes on steering the long
    // press.
    if (down.size() >= 2 && !longPressing_) {
        // A second finger: whatever the first one was doing ends as if released, then the two
        // pinch about the point between them.
        longPressTimer_->stop();
        press_.reset();
        dragging_ = false;
        const QPointF focal = (down[0] + down[1]) / 2;
        // At least 1, since later moves divide by this distance and two fingers could report the
        // same point.
        pinchStartDistance_ = std::max(QLineF(down[0], down[1]).length(), 1.0);
        pinchEnded_ = false;
        state_->dragStart({focal.x(), focal.y()}, 2);
        return;
    }
    // One finger at a time acts as the mouse: the one that came down first.
    if (event.type() == QEvent::TouchBegin) primaryTouch_ = event.points().front().id();
    const QEventPoint* primary = nullptr;
    for (const QEventPoint& point : event.points()) {
        if (point.id() == primaryTouch_) primary = &point;
    }
    if (!primary) return;
    const QEventPoint& first = *primary;
    switch (first.state()) {
        case QEventPoint::Pressed:
            pointerDown(first.position());
            break;
        case QEventPoint::Updated:
            pointerMove(first.position());
            break;
        case QEventPoint::Released:
            pointerUp(first.position());
            break;
        default:
            // When the whole touch is over, the press has to end even if this point is not
            // reported as released; otherwise it would stay open.
            if (over) pointerUp(first.position());
            break;
    }
}

void MapSpliceCanvas::mousePressEvent(QMouseEvent* event) {
    pointerDown(event->position());
}

void MapSpliceCanvas::mouseMoveEvent(QMouseEvent* event) {
    pointerMove(event->position());
}

void MapSpliceCanvas::mouseReleaseEvent(QMouseEvent* event) {
    pointerUp(event->position());
}

// Starts a press that is still undecided. It becomes a long press if the timer runs out, a drag if
// it moves far enough, or a tap if it is released before either.
void MapSpliceCanvas::pointerDown(QPointF at) {
    press_ = at;
    last_ = *press_;
    dragging_ = false;
    longPressing_ = false;
    longPressTimer_->start();
}

void MapSpliceCanvas::pointerMove(QPointF now) {
    if (!press_) return;
    if (longPressing_) {
        last_ = now;
        state_->longPressMove({now.x(), now.y()});
        return;
    }
    // Pressed at (100, 100), a move to (103, 104) is 5 pixels and may still be a tap, while (106,
    // 108) is 10 and starts a drag. Once dragging, coming back near the start does not make it a
    // tap again.
    if (!dragging_ && QLineF(*press_, now).length() < kTapSlop) return;
    longPressTimer_->stop();
    // The drag starts at the point of the press, not where the threshold was passed, so it picks
    // up what was under the finger and loses none of the movement.
    if (!dragging_) state_->dragStart({press_->x(), press_->y()});
    dragging_ = true;
    state_->dragMove({now.x(), now.y()});
    last_ = now;
}

// Ends the press in exactly one way: a long press, a tap or a drag. The timer is stopped first so
// that it cannot fire after the release. A release without a press, as after a cleared one, does
// nothing in the workspace.
void MapSpliceCanvas::pointerUp(QPointF at) {
    longPressTimer_->stop();
    if (longPressing_) {
        longPressing_ = false;
        press_.reset();
        state_->longPressEnd();
        return;
    }
    if (press_ && !dragging_) state_->handleCanvasTap({at.x(), at.y()});
    if (dragging_) state_->dragEnd();
    press_.reset();
    dragging_ = false;
}

void MapSpliceCanvas::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch reports 120, and finer devices report parts of it. One notch zooms by
    // 1.1, two by 1.21, and one backwards by about 0.91; purely sideways scrolling gives 0 and is
    // ignored.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    const QPointF at = event->position();
    const double factor = std::pow(1.1, steps);
    state_->updateProject([&](SpliceProject& project) {
        const ViewPlacement view =
            zoomViewAbout({at.x(), at.y()}, project.pan, project.zoom, factor);
        // Zoom and pan come from one calculation about the pointer and have to be stored together;
        // the new zoom with the old pan would make the map jump.
        project.zoom = view.zoom;
        project.pan = view.pan;
    });
}

}  // namespace quillmark::sheets
