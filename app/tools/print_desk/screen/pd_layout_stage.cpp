/*
 * Turns mouse, touch, wheel, trackpad and key input on the canvas into view changes and edits of
 * the controller's document, and paints the result. The view is an offset in canvas pixels plus
 * the zoom stored in the document: a page point p lies at offset + p * zoom. A press in
 * `pointerDown` settles on one gesture, `pointerMove` applies it measured from the state saved at
 * the press, and `pointerUp` finishes it, so these must come in that order. Changes reported by
 * the controller or the image cache lead to a repaint, with the page first and the selection
 * overlay on top. The rotation knob is a separate small widget that turns one element, using the
 * stage for its coordinates.
 */
#include "tools/print_desk/screen/pd_layout_stage.h"

#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "export/print_page/render/pd_image_cache.h"
#include "export/print_page/render/pd_page_recording.h"
#include "export/print_page/render/pd_replay.h"
#include "framework/frame_scheduler.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_element_geometry.h"
#include "tools/print_desk/screen/pd_hit_test.h"
#include "tools/print_desk/screen/pd_label_drag.h"

namespace quillmark::printdesk {

namespace {

const QColor kCanvasGrey(0xDC, 0xE1, 0xDC);
const QColor kGridLine(0, 0, 0, 18);
const QColor kGridLineMajor(0, 0, 0, 31);
const QColor kPageShadow(0, 0, 0, 46);
const QColor kPageBorder(0, 0, 0, 51);
// In canvas pixels, so the shadow keeps its softness at every zoom.
constexpr double kShadowSigma = 10;
const QColor kSelectionBlue(0x25, 0x63, 0xEB);
const QColor kPointRing(0x0F, 0x17, 0x2A);
const QColor kPointBase(0x0E, 0xA5, 0xE9);
const QColor kPointMoving(0xF9, 0x73, 0x16);

QPointF toQt(PdPoint p) {
    return {p.x, p.y};
}
PdPoint toPd(QPointF p) {
    return {p.x(), p.y()};
}
double length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

// The share of a unit step from `from` to `to` under a normal blur of kShadowSigma at `t`.
double blurredStep(double t, double from, double to) {
    // Normal distribution written with erf: the value is about 1 well inside a wide step, 0.5 on
    // its edge and near 0 far outside it.
    const double k = 1 / (kShadowSigma * std::numbers::sqrt2);
    return 0.5 * (std::erf((t - from) * k) - std::erf((t - to) * k));
}

// A rectangle filled with `colour` under a normal blur: the blur of a rectangle is the product of
// the blurred steps across and down, so only the visible part of the canvas is computed.
void fillBlurredRect(QPainter& painter, const QRectF& rect, const QColor& colour, QSizeF canvas) {
    // Past three sigma (30 pixels) about 0.1 percent of the blur is left, which rounds to zero at
    // the shadow's alpha of 46, so nothing visible is cut off.
    const double reach = 3 * kShadowSigma;
    const QRectF spread = rect.adjusted(-reach, -reach, reach, reach);
    // Cutting to the canvas keeps the image small when the page is zoomed far beyond it. The
    // second cut is needed because `toAlignedRect` rounds outwards and may add a pixel row or
    // column outside the canvas.
    const QRect area = spread.intersected(QRectF(QPointF(0, 0), canvas))
                           .toAlignedRect()
                           .intersected(QRect(QPoint(0, 0), canvas.toSize()));
    if (area.isEmpty()) return;
    // The horizontal factors are the same for every row, so they are worked out once; the loop
    // below then needs one further blur value per row.
    std::vector<double> across(static_cast<std::size_t>(area.width()));
    for (int i = 0; i < area.width(); ++i) {
        // The added 0.5 samples the blur at the pixel's centre, not at its left edge.
        across[static_cast<std::size_t>(i)] =
            blurredStep(area.left() + i + 0.5, rect.left(), rect.right());
    }
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int j = 0; j < area.height(); ++j) {
        const double down = blurredStep(area.top() + j + 0.5, rect.top(), rect.bottom());
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        for (int i = 0; i < area.width(); ++i) {
            const int alpha = static_cast<int>(
                std::lround(colour.alpha() * down * across[static_cast<std::size_t>(i)]));
            // The image format holds premultiplied colours, so red, green and blue must be scaled
            // by alpha before they are stored.
            line[i] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alpha));
        }
    }
    painter.drawImage(area.topLeft(), image);
}

}  // namespace

// Dashes are 4 pixels long with gaps of 4, counted from `from`. A line of length 10 gets the
// dashes 0 to 4 and 8 to 10, the last one cut at the line's end.
void drawDashedLine(QPainter& painter, QPointF from, QPointF to, const QPen& pen) {
    const QPointF along = to - from;
    const double total = length(along);
    // Guards the division below against a length of zero; written as a negation, it also returns
    // for not-a-number.
    if (!(total > 0)) return;
    const QPointF unit = along / total;
    painter.save();
    // Flat ends: a dash covers exactly its 4 pixels, whatever the pen's width.
    QPen flat(pen);
    flat.setCapStyle(Qt::FlatCap);
    painter.setPen(flat);
    for (double start = 0; start < total; start += 8) {
        painter.drawLine(from + unit * start, from + unit * std::min(start + 4, total));
    }
    painter.restore();
}

// ---------------------------------------------------------------------------------------------
// Painters

PdPagePainter::PdPagePainter(std::shared_ptr<const PageRecording> recording, QPointF offset,
                             double zoom, PdImageCache* images)
    : recording_(std::move(recording)), offset_(offset), zoom_(zoom), images_(images) {}

// Spacing of the grid in canvas pixels: 96 page units, widened by fives until the lines are at
// least 18 pixels apart. At zoom 0.1 the inch is 9.6 pixels, so the lines stand 48 apart.
double PdPagePainter::gridSpacing(double zoom) {
    double spacing = 96 * zoom;
    // A spacing of zero would stay zero however often it is multiplied, and the loop below would
    // not end. Not-a-number and infinity are caught here too, since `paint` steps through the
    // canvas by this value.
    if (!(spacing > 0) || !std::isfinite(spacing)) return 18;
    while (spacing < 18) spacing *= 5;
    return spacing;
}

// Paints from back to front: canvas and grid, page shadow, page content, page border. The grid
// appears even while there is no recording or image cache.
void PdPagePainter::paint(QPainter& painter, QSizeF size) const {
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), size), kCanvasGrey);
    const double spacing = gridSpacing(zoom_);
    // Without smoothing the one-pixel lines stay sharp at fractional offsets instead of spreading
    // over two pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Lines are numbered from the page origin, so every fifth one (the darker) stays on the page's
    // inch marks whatever the offset.
    const auto firstIndex = [&](double origin) {
        // Index of the first line at or right of the canvas edge. With origin 200 and spacing 96
        // it is -2, giving x = 8; with origin -100 it is 2, giving x = 92. Negative indices work
        // with the test for every fifth line, as -5 % 5 is 0.
        return static_cast<long long>(std::ceil(-origin / spacing));
    };
    for (long long i = firstIndex(offset_.x());; ++i) {
        const double x = offset_.x() + static_cast<double>(i) * spacing;
        if (x > size.width()) break;
        painter.setPen(QPen(i % 5 == 0 ? kGridLineMajor : kGridLine, 1));
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    }
    for (long long i = firstIndex(offset_.y());; ++i) {
        const double y = offset_.y() + static_cast<double>(i) * spacing;
        if (y > size.height()) break;
        painter.setPen(QPen(i % 5 == 0 ? kGridLineMajor : kGridLine, 1));
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    }
    painter.restore();
    // Checked after the grid's `restore`, so that leaving here keeps the painter's saved states
    // balanced.
    if (!recording_ || !images_) return;
    const QRectF page(offset_,
                      QSizeF(recording_->size.width * zoom_, recording_->size.height * zoom_));
    // A page wholly off the canvas is neither shadowed, replayed nor bordered.
    if (!(page.right() > 0) || !(page.left() < size.width()) || !(page.bottom() > 0) ||
        !(page.top() < size.height())) {
        return;
    }
    // The shadow lies 4 pixels below the page and reaches 2 pixels past it on each side before the
    // blur. These are canvas pixels, so it is drawn before the painter is scaled.
    fillBlurredRect(painter, page.translated(0, 4).adjusted(-2, -2, 2, 2), kPageShadow, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Set while the painter still works in canvas coordinates, because `page` is given in them.
    // Intersecting keeps the clip the caller has set.
    painter.setClipRect(page, Qt::IntersectClip);
    // Translate must come before scale: a recorded point p then lands at offset + p * zoom, the
    // same place `pageToView` gives. In the other order the offset itself would be scaled.
    painter.translate(offset_);
    painter.scale(zoom_, zoom_);
    replayVectorOps(painter, recording_->ops, *images_);
    painter.restore();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Drawn outside the scaled state, so the border stays one canvas pixel wide at any zoom.
    painter.setPen(QPen(kPageBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(page);
    painter.restore();
}

// Recordings are compared by pointer, not by content: a newly made recording repaints even when it
// draws the same page.
bool PdPagePainter::shouldRepaint(const PdPagePainter& old) const {
    // Not-a-number never equals itself, so such a zoom always repaints.
    return recording_ != old.recording_ || offset_ != old.offset_ || !(zoom_ == old.zoom_) ||
           images_ != old.images_;
}

PdSelectionOverlayPainter::PdSelectionOverlayPainter(const PdController& controller, QPointF offset,
                                                     double zoom)
    : controller_(&controller), offset_(offset), zoom_(zoom) {}

// The painter points at the live controller and keeps no copy of the selection or the alignment
// points, so there is no earlier state to compare with.
bool PdSelectionOverlayPainter::shouldRepaint(const PdSelectionOverlayPainter&) const {
    return true;
}

// Draws the selection frame with its handles, then the picked alignment points. Handle points are
// computed for the current offset and zoom, so they are already canvas pixels and the painter is
// not scaled.
void PdSelectionOverlayPainter::paint(QPainter& painter, QSizeF) const {
    const PdController& c = *controller_;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const PdElement* selected = c.selectedId ? c.document.elementById(*c.selectedId) : nullptr;
    if (selected && selected->isVisible()) {
        const PdPoint origin = toPd(offset_);
        const auto corners = cornerHandlePoints(*selected, origin, zoom_);
        // A solid frame with handles means the element can be changed by hand now; a dashed frame
        // marks a selection that cannot, because the element does not allow it or edit mode is
        // off.
        const bool solid = canManipulate(*selected) && c.editMode;
        const QPen outline(kSelectionBlue, 1.25);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        if (solid) {
            QPolygonF polygon;
            for (const PdPoint& p : corners) polygon << toQt(p);
            painter.drawPolygon(polygon);
        } else {
            for (std::size_t i = 0; i < corners.size(); ++i) {
                // The remainder wraps the last corner back to the first, which closes the frame.
                drawDashedLine(painter, toQt(corners[i]), toQt(corners[(i + 1) % corners.size()]),
                               outline);
            }
        }
        if (solid) {
            QPen ring(kSelectionBlue, 1.25);
            painter.setPen(ring);
            if (hasRotationHandle(*selected)) {
                // The stem of the rotation handle starts midway between the first two corners, so
                // the order in which `cornerHandlePoints` returns them matters here.
                const QPointF top = (toQt(corners[0]) + toQt(corners[1])) / 2;
                const QPointF handle = toQt(rotationHandlePoint(*selected, origin, zoom_));
                painter.drawLine(top, handle);
                painter.setBrush(Qt::white);
                painter.drawEllipse(handle, 5, 5);
            }
            painter.setBrush(Qt::white);
            for (const PdPoint& p : corners) {
                // Nine pixels square with the corner in the middle, whatever the zoom.
                painter.drawRect(QRectF(p.x - 4.5, p.y - 4.5, 9, 9));
            }
        }
    }
    const std::vector<PdPoint> points = alignmentPoints(c);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Alignment points are kept in page units and must be brought to the canvas here, unlike
        // the handle points above.
        const QPointF p = offset_ + toQt(points[i]) * zoom_;
        painter.setPen(Qt::NoPen);
        // Three discs of radius 8, 6 and 4 painted over one another leave a dark ring, a white
        // ring and a coloured centre, which stands out on light and dark drawings alike.
        painter.setBrush(kPointRing);
        painter.drawEllipse(p, 8, 8);
        painter.setBrush(Qt::white);
        painter.drawEllipse(p, 6, 6);
        // Points 0 and 1 get the base colour and later ones the moving colour, so the colour
        // follows from the order of picking.
        painter.setBrush(i < 2 ? kPointBase : kPointMoving);
        painter.drawEllipse(p, 4, 4);
    }
    painter.restore();
}

// ---------------------------------------------------------------------------------------------
// The stage

PdLayoutStage::PdLayoutStage(PdController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("pd-layout-stage"));
    setFocusPolicy(Qt::StrongFocus);
    // Needed for touches to reach `event` as touch events with their own point ids, on which the
    // pinch relies.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Tells Qt not to clear the widget before painting. This holds because `PdPagePainter` first
    // fills the whole canvas; a paint path that skipped that fill would leave old pixels behind.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ownImages_ = std::make_unique<PdImageCache>();
    images_ = ownImages_.get();
    // The listener handles are kept as members, tying the subscriptions to the stage whose `this`
    // the callbacks use.
    imageListener_ = images_->listen([this] { update(); });
    controllerListener_ = controller_.listen([this] { onControllerChanged(); });
    lastTapTime_ = nowMs();
}

PdLayoutStage::~PdLayoutStage() = default;

void PdLayoutStage::setImageCache(PdImageCache* cache) {
    // A null cache returns the stage to its own one. A cache passed in is only borrowed, so it
    // must outlive its use here.
    PdImageCache* next = cache ? cache : ownImages_.get();
    if (next == images_) return;
    images_ = next;
    // The stage must listen to the cache it paints from; otherwise a change in the new cache would
    // not bring a repaint.
    imageListener_ = images_->listen([this] { update(); });
    update();
}

PdImageCache& PdLayoutStage::imageCache() {
    return *images_;
}

std::int64_t PdLayoutStage::nowMs() const {
    return controller_.scheduler().nowMs();
}

double PdLayoutStage::zoom() const {
    // Read from the document on every call and not stored here, so a zoom set elsewhere takes
    // effect at once.
    return controller_.document.zoom;
}

void PdLayoutStage::setOffset(QPointF offset) {
    offset_ = offset;
    update();
}

// The inverse of `pageToView`. With offset (100, 50) and zoom 2, the canvas point (300, 250) is
// the page point (100, 100). The zoom must not be zero.
PdPoint PdLayoutStage::viewToPage(QPointF p) const {
    const double z = zoom();
    return {(p.x() - offset_.x()) / z, (p.y() - offset_.y()) / z};
}

QPointF PdLayoutStage::pageToView(PdPoint p) const {
    return offset_ + toQt(p) * zoom();
}

std::shared_ptr<const PageRecording> PdLayoutStage::recording() {
    return controllerPageRecording(controller_);
}

PdElement* PdLayoutStage::elementById(const std::optional<std::string>& id) {
    return id ? controller_.document.elementById(*id) : nullptr;
}

void PdLayoutStage::select(const std::optional<std::string>& id) {
    // An empty id clears the selection. The change goes through `refreshView` and makes no commit.
    controller_.selectedId = id;
    controller_.refreshView();
}

// --- view ----------------------------------------------------------------------------------------

void PdLayoutStage::fitPage() {
    const double w = width();
    const double h = height();
    // A widget without a size yet cannot be fitted; `layoutCheck` asks again once it has one.
    if (!(w > 0) || !(h > 0)) return;
    const PdPageSize page = controller_.document.pageSize();
    if (!(page.width > 0) || !(page.height > 0)) return;
    // Leaves 16 pixels on each side along the tighter direction. A canvas of 832 by 632 and a page
    // of 800 by 1200 give the ratios 1 and 0.5, so 0.5 is used. The lower limit keeps the zoom
    // positive on canvases narrower than the margins.
    const double z = std::max(std::min((w - 32) / page.width, (h - 32) / page.height), 0.05);
    controller_.setZoom(z);
    // Centres with the zoom as the controller stored it, which need not be the value asked for. In
    // the example above the offset becomes (216, 16).
    const double stored = zoom();
    offset_ = QPointF((w - page.width * stored) / 2, (h - page.height * stored) / 2);
    update();
}

// Changes the zoom while the page point under `focal` stays where it is; without a focal point the
// middle of the canvas is held. From offset (0, 0), zoom 1 and focal (200, 100), zoom 2 gives the
// offset (-200, -100).
void PdLayoutStage::zoomAbout(double zoom, std::optional<QPointF> focal) {
    const QPointF f = focal.value_or(QPointF(width() / 2.0, height() / 2.0));
    // Must be read before `setZoom`, while offset and zoom still belong together.
    const PdPoint page = viewToPage(f);
    controller_.setZoom(zoom);
    offset_ = f - toQt(page) * this->zoom();
    update();
}

void PdLayoutStage::zoomIn() {
    zoomAbout(zoom() * kZoomStep);
}

void PdLayoutStage::zoomOut() {
    zoomAbout(zoom() / kZoomStep);
}

void PdLayoutStage::scheduleFit() {
    // Several requests before the callback runs end in a single fit.
    if (fitScheduled_) return;
    fitScheduled_ = true;
    // The callback may run after the stage is gone; the guarded pointer is then null.
    QPointer<PdLayoutStage> self(this);
    framework::afterThisFrame([self] {
        if (!self) return;
        // Cleared before fitting, so that a request raised by the fit itself, for example through
        // the controller's listener, can be scheduled again.
        self->fitScheduled_ = false;
        self->fitPage();
    });
}

// Decides whether the page must be fitted again; called on resize, on show and after controller
// changes. The fit is put off until after the frame and not done in the middle of these calls.
void PdLayoutStage::layoutCheck() {
    const QSizeF size(width(), height());
    if (size != lastCanvasSize_) {
        // The first usable size always brings a fit. After that a change of width by more than one
        // pixel does, while a change of height alone leaves the user's view as it is.
        const bool due = !fitted_ || std::abs(size.width() - lastCanvasSize_.width()) > 1;
        lastCanvasSize_ = size;
        if (due && size.width() > 0 && size.height() > 0) {
            fitted_ = true;
            scheduleFit();
        }
    }
    const PdPageSize page = controller_.document.pageSize();
    if (!(page == lastPageSize_)) {
        // An empty last size means no page has been seen yet. The first page size is only noted,
        // since the first canvas size already brings the fit; a later change, such as another
        // paper format, fits again.
        const bool hadPage = !(lastPageSize_ == PdPageSize{});
        lastPageSize_ = page;
        if (hadPage) scheduleFit();
    }
}

void PdLayoutStage::onControllerChanged() {
    // The document may have a new page size, so the layout is checked along with every repaint the
    // controller causes.
    layoutCheck();
    update();
}

// --- handles -------------------------------------------------------------------------------------

std::array<QPointF, 4> PdLayoutStage::cornerHandlePoints(const PdElement& element) const {
    // The view offset is handed over as the page origin, which is why the points come back in
    // canvas pixels and match those the overlay paints.
    const auto points = printdesk::cornerHandlePoints(element, toPd(offset_), zoom());
    std::array<QPointF, 4> out;
    for (std::size_t i = 0; i < points.size(); ++i) out[i] = toQt(points[i]);
    return out;
}

QPointF PdLayoutStage::rotationHandlePoint(const PdElement& element) const {
    return toQt(printdesk::rotationHandlePoint(element, toPd(offset_), zoom()));
}

bool PdLayoutStage::hasRotationHandle(const PdElement& element) {
    return printdesk::hasRotationHandle(element);
}

std::optional<std::string> PdLayoutStage::handleAt(const PdElement& element,
                                                   QPointF canvasPoint) const {
    return printdesk::handleAt(element, toPd(canvasPoint), toPd(offset_), zoom());
}

// --- pointers ------------------------------------------------------------------------------------

bool PdLayoutStage::longPressPending() const {
    return longPressTimer_ && longPressTimer_->isActive();
}

void PdLayoutStage::cancelLongPress() {
    // May be called with no timer running, as most gesture paths do.
    if (longPressTimer_) longPressTimer_->cancel();
    longPressTimer_.reset();
}

// Arms the timer that opens the element menu for a resting pointer. The callback keeps the
// element's id and not a pointer, since the document can change before it fires.
void PdLayoutStage::startLongPress(const std::string& elementId, PdPoint pagePoint) {
    cancelLongPress();
    longPressFired_ = false;
    QPointer<PdLayoutStage> self(this);
    longPressTimer_ = controller_.scheduler().after(
        std::chrono::milliseconds(kLongPressMs), [self, elementId, pagePoint] {
            // The press no longer counts once the pointer has moved, has been lifted or has been
            // joined by a second one.
            if (!self || self->moved_ || self->pointers_.size() != 1) return;
            // The flag keeps the later release from counting as a tap, and dropping the gesture
            // keeps further movement from dragging the element under the menu.
            self->longPressFired_ = true;
            self->gesture_ = PdCanvasGesture::none;
            // The element may have gone while the finger rested; then there is no menu to open.
            if (self->controller_.document.elementById(elementId) && self->onElementMenu) {
                self->onElementMenu(elementId, pagePoint);
            }
        });
}

void PdLayoutStage::pointerDown(int pointerId, QPointF position, PdPointerKind kind,
                                Qt::MouseButton button) {
    // Taking the focus here lets the arrow, delete and undo keys work right after a click on the
    // canvas.
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const double z = zoom();
    PdDocument& doc = controller_.document;
    // A right press only opens the menu and returns before the pointer is recorded, so on its own
    // it starts no gesture and its release has nothing to end.
    if (kind == PdPointerKind::mouse && button == Qt::RightButton) {
        const PdPoint page = viewToPage(position);
        // Two canvas pixels expressed in page units: 4 units at zoom 0.5, 1 unit at zoom 2. The
        // reach therefore feels the same at every zoom.
        if (PdElement* hit = hitTestElement(doc, page, {}, 2 / z)) {
            // The id is copied because the menu's handler may change the document, after which
            // `hit` could no longer be relied on.
            const std::string id = hit->id();
            if (onElementMenu) onElementMenu(id, page);
        }
        return;
    }
    pointers_[pointerId] = position;
    // A second mouse button arrives under the same pointer id. Removing the old entry first keeps
    // ids unique, which the pinch needs when it takes the first two as its fingers.
    pointerOrder_.erase(std::remove(pointerOrder_.begin(), pointerOrder_.end(), pointerId),
                        pointerOrder_.end());
    pointerOrder_.push_back(pointerId);
    if (pointers_.size() >= 2) {
        startPinch();
        return;
    }
    // State of a new single-pointer gesture. Everything later is measured from these values, and
    // flags left from the last press would otherwise turn this one into a wrong tap.
    downPosition_ = position;
    moved_ = false;
    longPressFired_ = false;
    tapOnEmpty_ = false;
    lockedTapId_.reset();
    activeElementId_.reset();
    panStartOffset_ = offset_;
    const PdPoint page = viewToPage(position);

    // From here the order of the tests is the order of precedence: middle-button pan, alignment
    // pick, open side label, handles of the selection, plot numbers, and last the element itself
    // or the empty canvas.
    if (kind == PdPointerKind::mouse && button == Qt::MiddleButton) {
        gesture_ = PdCanvasGesture::pan;
        return;
    }

    // During an alignment a press only picks a point. The filter lets the hit test pass over text
    // and other elements lying above a drawing or image; without a hit the handler gets an empty
    // layer id.
    if (controller_.layerAlignment) {
        const auto layers = [](const PdElement& e) {
            const std::string type = e.type();
            return e.isInBody() && e.isVisible() && (type == "drawing" || type == "image");
        };
        std::optional<std::string> layerId;
        if (PdElement* hit = hitTestElement(doc, page, layers)) layerId = hit->id();
        gesture_ = PdCanvasGesture::none;
        if (onPickAlignmentPoint) onPickAlignmentPoint(layerId, page);
        return;
    }

    if (controller_.sideLabelEdit && sideLabelDragRequested(controller_)) {
        if (PdElement* element = sideLabelEditElement(controller_)) {
            const auto label = sideLabelAt(controller_, *element, page, z);
            // Pressing nearer to another label, or away from the labels, falls through to the
            // ordinary handling below.
            if (label && label->labelIndex == sideLabelEditIndex(controller_)) {
                const PdPoint q = canvasToPayloadPoint(*element, page);
                activeElementId_ = element->id();
                // Distance from the pointer to the label's centre in payload units, so the label
                // does not jump under the pointer. Centre (50, 20) grabbed at (47, 22) gives (3,
                // -2); with the pointer at (60, 30) the centre is placed at (63, 28).
                grabOffset_ = QPointF(label->x - q.x, label->y - q.y);
                gesture_ = PdCanvasGesture::placeLabel;
                return;
            }
        }
    }

    // Handles are tested before any element is looked for, because they can lie outside the
    // selected element and over a neighbour.
    if (controller_.editMode) {
        PdElement* selected = elementById(controller_.selectedId);
        if (selected && selected->isVisible() && canManipulate(*selected)) {
            if (const auto handle = handleAt(*selected, position)) {
                activeElementId_ = selected->id();
                if (*handle == "rot") {
                    const PdRect b = elementBounds(*selected);
                    const PdPoint c{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
                    // Only the change of this angle is used later, so grabbing the handle off its
                    // centre does not make the element jump.
                    rotationStartAngle_ = std::atan2(page.y - c.y, page.x - c.x);
                    rotationStartDegrees_ = selected->rotation();
                    gesture_ = PdCanvasGesture::rotate;
                } else {
                    handle_ = *handle;
                    // The corner is measured on the edit rectangle that `resizeElement` gets back.
                    // Here the grab offset is in page units, unlike the payload units used for
                    // labels.
                    startRect_ = elementEditRect(*selected);
                    const PdPoint corner = handlePagePoint(*selected, startRect_, handle_);
                    grabOffset_ = QPointF(corner.x - page.x, corner.y - page.y);
                    gesture_ = PdCanvasGesture::resize;
                }
                return;
            }
        }
    }

    PdElement* hit = hitTestElement(doc, page, {}, 2 / z);
    const std::optional<std::string> hitId =
        hit ? std::optional<std::string>(hit->id()) : std::nullopt;

    // Plot numbers can be grabbed only when the element is already selected or is the one named
    // for moving its numbers. Otherwise a press on a number acts on the whole element.
    if (controller_.editMode && hit && isPrimerPlotSet(*hit) && hit->isInBody() &&
        !hit->isLocked() &&
        (controller_.selectedId == hitId || controller_.plotNumberMoveId == hitId)) {
        if (const auto label = hitIdentityLabel(controller_, *hit, page, z)) {
            const PdPoint q = canvasToPayloadPoint(*hit, page);
            activeElementId_ = hitId;
            labelIndex_ = label->labelIndex;
            grabOffset_ = QPointF(label->x - q.x, label->y - q.y);
            gesture_ = PdCanvasGesture::identity;
            return;
        }
    }

    // Outside edit mode, or on something that cannot be moved, dragging shifts the view. What a
    // tap will do is noted here and carried out in `pointerUp`.
    if (!controller_.editMode || !hit || !canManipulate(*hit)) {
        gesture_ = PdCanvasGesture::pan;
        if (!hit) {
            tapOnEmpty_ = true;
            return;
        }
        if (controller_.editMode && hit->isLocked()) {
            const std::string type = hit->type();
            // These locked elements can still be selected by a tap: those outside the body,
            // images, drawings and body annotations, but not boxes. Others leave `lockedTapId_`
            // empty.
            if (type != "box" && (!hit->isInBody() || type == "image" || type == "drawing" ||
                                  hit->flag("bodyAnnotation"))) {
                lockedTapId_ = hitId;
                lockedTapWasSelected_ = controller_.selectedId == hitId;
            }
        }
    } else {
        // Must be read before `select` changes it: the first tap on an element selects it, and
        // only a tap on one already selected reports `onElementTap`.
        wasSelected_ = controller_.selectedId == hitId;
        activeElementId_ = hitId;
        startRect_ = hit->rect();
        gesture_ = PdCanvasGesture::drag;
        if (!wasSelected_) select(hitId);
    }
    // Reached only with a hit, since the branch without one has returned; dereferencing `hitId`
    // relies on that.
    startLongPress(*hitId, page);
}

// Begins a pinch from the fingers' present places. It is also called again when one of three or
// more fingers lifts, so that the remaining two start from fresh values and the view does not
// jump.
void PdLayoutStage::startPinch() {
    cancelLongPress();
    // A second finger turns a started edit into a zoom, so the uncommitted steps are taken back.
    // If nothing has moved, these gestures have changed nothing yet.
    if (moved_ && (gesture_ == PdCanvasGesture::drag || gesture_ == PdCanvasGesture::resize ||
                   gesture_ == PdCanvasGesture::rotate || gesture_ == PdCanvasGesture::identity)) {
        controller_.revertUncommitted();
    }
    const QPointF p0 = pointers_.at(pointerOrder_[0]);
    const QPointF p1 = pointers_.at(pointerOrder_[1]);
    // At least one pixel, since `pinchStep` divides by this distance and two touches can report
    // the same point.
    pinchStartDistance_ = std::max(length(p0 - p1), 1.0);
    pinchStartZoom_ = zoom();
    pinchFocalPage_ = viewToPage((p0 + p1) / 2);
    gesture_ = PdCanvasGesture::pinch;
    // Keeps the release of the last finger from counting as a tap, which could select, deselect or
    // fit the page.
    moved_ = true;
}

void PdLayoutStage::pinchStep() {
    const QPointF p0 = pointers_.at(pointerOrder_[0]);
    const QPointF p1 = pointers_.at(pointerOrder_[1]);
    const QPointF centre = (p0 + p1) / 2;
    // Works from the values at the start and not from the last step, so rounding does not add up:
    // zoom 1 with the fingers going from 100 to 150 pixels apart gives 1.5.
    controller_.setZoom(pinchStartZoom_ * length(p0 - p1) / pinchStartDistance_, false);
    // Puts the page point first held between the fingers under their present midpoint, so moving
    // both fingers together also pans.
    offset_ = centre - toQt(pinchFocalPage_) * zoom();
    update();
}

void PdLayoutStage::pointerMove(int pointerId, QPointF position) {
    auto tracked = pointers_.find(pointerId);
    // Moves without a recorded press, such as after a right click, are ignored.
    if (tracked == pointers_.end()) return;
    tracked->second = position;
    if (gesture_ == PdCanvasGesture::pinch && pointers_.size() > 1) {
        pinchStep();
        return;
    }
    const QPointF delta = position - downPosition_;
    if (!moved_) {
        // Within the slop the press may still become a tap or a long press. Once past it `moved_`
        // stays set, even when the pointer comes back to where it started.
        if (length(delta) <= kTapSlop) return;
        moved_ = true;
        cancelLongPress();
    }
    const double z = zoom();
    const PdPoint page = viewToPage(position);
    // Looked up by id on each move, as the element may have been removed since the press; the
    // element gestures then do nothing.
    PdElement* element = elementById(activeElementId_);
    switch (gesture_) {
        case PdCanvasGesture::pan:
            offset_ = panStartOffset_ + delta;
            update();
            break;
        case PdCanvasGesture::drag:
            if (element) {
                // Start position plus the whole distance moved, turned into page units: at zoom 2
                // a left edge of 100 dragged by 30 pixels goes to 115.
                moveElementTo(controller_, *element, startRect_.left + delta.x() / z,
                              startRect_.top + delta.y() / z);
            }
            break;
        case PdCanvasGesture::resize:
            if (element) {
                resizeElement(controller_, *element, startRect_, handle_,
                              {page.x + grabOffset_.x(), page.y + grabOffset_.y()});
            }
            break;
        case PdCanvasGesture::rotate:
            if (element) {
                const PdRect b = elementBounds(*element);
                const PdPoint c{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
                const double angle = std::atan2(page.y - c.y, page.x - c.x);
                const double degrees =
                    rotationStartDegrees_ + (angle - rotationStartAngle_) * 180 / std::numbers::pi;
                // Snaps to multiples of 45 degrees when less than 3 away: 43.5 becomes 45, while
                // 41 stays 41. The value is not brought into the range 0 to 360 here.
                const double snapped = std::round(degrees / 45) * 45;
                setElementRotation(controller_, *element,
                                   std::abs(degrees - snapped) < 3 ? snapped : degrees);
            }
            break;
        case PdCanvasGesture::identity:
            if (element) {
                const PdPoint q = canvasToPayloadPoint(*element, page);
                // Without recording, so the many steps of a drag leave no undo steps; the release
                // stores the final place with one.
                setIdentityLabelOffset(controller_, element->id(), labelIndex_,
                                       {q.x + grabOffset_.x(), q.y + grabOffset_.y()}, false);
            }
            break;
        case PdCanvasGesture::placeLabel:
            if (element) {
                const PdPoint q = canvasToPayloadPoint(*element, page);
                setLabelManualPosition(controller_, {q.x + grabOffset_.x(), q.y + grabOffset_.y()},
                                       false);
            }
            break;
        case PdCanvasGesture::none:
        case PdCanvasGesture::pinch:
            break;
    }
}

void PdLayoutStage::pointerUp(int pointerId, QPointF position, bool cancelled) {
    // A release of an unknown pointer has no gesture to end, as after a right click.
    if (pointers_.erase(pointerId) == 0) return;
    pointerOrder_.erase(std::remove(pointerOrder_.begin(), pointerOrder_.end(), pointerId),
                        pointerOrder_.end());
    // Ending a pinch depends on how many fingers remain: two or more begin a new pinch, one goes
    // on as a pan.
    if (gesture_ == PdCanvasGesture::pinch) {
        if (pointers_.size() >= 2) {
            startPinch();
        } else if (pointers_.size() == 1) {
            gesture_ = PdCanvasGesture::pan;
            // The pan starts at the place of the remaining finger and with the present offset,
            // which avoids a jump. Setting `moved_` lets it follow at once, without the slop, and
            // rules out a tap.
            downPosition_ = pointers_.begin()->second;
            panStartOffset_ = offset_;
            moved_ = true;
        } else {
            gesture_ = PdCanvasGesture::none;
            // The pinch steps passed false to `setZoom`; this last call repeats the value without
            // it to close the series.
            controller_.setZoom(zoom());
        }
        return;
    }
    cancelLongPress();
    const PdPoint page = viewToPage(position);
    PdElement* element = elementById(activeElementId_);
    // A cancelled touch, or one that has already opened the menu, must not act as a tap.
    const bool tap = !moved_ && !longPressFired_ && !cancelled;
    switch (gesture_) {
        case PdCanvasGesture::drag:
            if (moved_) {
                // The moves changed the element step by step; the edit is finished once, here,
                // when the pointer is released.
                if (element) finishElementEdit(controller_, *element);
            } else if (tap && element && wasSelected_ && onElementTap) {
                onElementTap(element->id(), page);
            }
            break;
        case PdCanvasGesture::pan:
            if (tap) {
                PdElement* locked = elementById(lockedTapId_);
                // Covers both the empty canvas and elements that a tap cannot select. `tapEmpty`
                // tells them apart by `tapOnEmpty_`, which is set only when the press hit nothing.
                if (!locked) {
                    tapEmpty(position);
                } else if (lockedTapWasSelected_) {
                    if (onElementTap) onElementTap(locked->id(), page);
                } else {
                    select(locked->id());
                }
            }
            break;
        case PdCanvasGesture::resize:
            if (moved_ && element) finishElementEdit(controller_, *element, true);
            break;
        case PdCanvasGesture::rotate:
            if (moved_ && element) finishElementEdit(controller_, *element);
            break;
        case PdCanvasGesture::identity:
            if (element) {
                const PdPoint q = canvasToPayloadPoint(*element, page);
                setIdentityLabelOffset(controller_, element->id(), labelIndex_,
                                       {q.x + grabOffset_.x(), q.y + grabOffset_.y()}, true);
            }
            break;
        case PdCanvasGesture::placeLabel:
            if (element) {
                const PdPoint q = canvasToPayloadPoint(*element, page);
                // Finishing closes the side-label edit and commits it, so a later drag needs the
                // edit to be opened again.
                setLabelManualPosition(controller_, {q.x + grabOffset_.x(), q.y + grabOffset_.y()},
                                       true);
            }
            break;
        case PdCanvasGesture::none:
        case PdCanvasGesture::pinch:
            break;
    }
    // Reset after every release, so a later stray move cannot go on with the old gesture.
    gesture_ = PdCanvasGesture::none;
}

void PdLayoutStage::tapEmpty(QPointF position) {
    // Only a press that hit nothing clears the selection, but the double-tap check below applies
    // to other taps passed here as well.
    if (tapOnEmpty_ && controller_.selectedId) select(std::nullopt);
    const std::int64_t now = nowMs();
    if (now - lastTapTime_ < kDoubleTapMs &&
        length(position - lastTapPosition_) < kDoubleTapDistance) {
        fitPage();
        // The next tap is then compared with time zero and not with this one, so three quick taps
        // do not count as two double taps.
        lastTapTime_ = 0;
    } else {
        lastTapTime_ = now;
        lastTapPosition_ = position;
    }
}

// --- wheel, trackpad and keys ----------------------------------------------------------------

void PdLayoutStage::scrollBy(QPointF position, QPointF delta, bool shift) {
    if (shift) {
        // With Shift the axes are swapped, so a vertical wheel moves the page sideways: delta (0,
        // 120) takes 120 off the horizontal offset.
        offset_ -= QPointF(delta.y(), delta.x());
        update();
        return;
    }
    // The exponential makes equal turns multiply the zoom by equal factors, and opposite turns
    // cancel out. A delta of 120 gives about 0.835 and -120 about 1.197, whose product is 1.
    zoomAbout(zoom() * std::exp(-delta.y() * 0.0015), position);
}

void PdLayoutStage::scaleBy(QPointF position, double scale) {
    zoomAbout(zoom() * scale, position);
}

void PdLayoutStage::panZoomStart(QPointF position) {
    // Start values for `panZoomUpdate`, which must follow this call: its scale counts from here
    // and not from the previous step.
    panZoomStartZoom_ = zoom();
    panZoomFocalPage_ = viewToPage(position);
}

void PdLayoutStage::panZoomUpdate(QPointF position, QPointF pan, double scale) {
    controller_.setZoom(panZoomStartZoom_ * scale, false);
    // The page point held at the start is placed under the position plus the pan, using the zoom
    // as stored by the line above.
    offset_ = position + pan - toQt(panZoomFocalPage_) * zoom();
    update();
}

void PdLayoutStage::panZoomEnd() {
    controller_.setZoom(zoom());
}

// Says which keys the stage claims before the window's shortcuts. It has to agree with
// `handleKey`: a key claimed here but not handled there would be lost to the shortcut.
bool PdLayoutStage::wantsKey(int key, Qt::KeyboardModifiers modifiers) const {
    const bool ctrl = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    if (key == Qt::Key_Escape) {
        // Escape is claimed only while there is something to end, so it otherwise stays available
        // to the window.
        return controller_.layerAlignment.has_value() || controller_.selectedId.has_value();
    }
    if (ctrl && (key == Qt::Key_Z || key == Qt::Key_Y || key == Qt::Key_Equal ||
                 key == Qt::Key_Plus || key == Qt::Key_Minus || key == Qt::Key_0)) {
        return true;
    }
    // The selected id may name an element that no longer exists; the keys for editing are then not
    // claimed.
    const bool selected =
        controller_.selectedId && controller_.document.elementById(*controller_.selectedId);
    if (!selected) return false;
    switch (key) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return false;
    }
}

bool PdLayoutStage::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    const bool shift = modifiers & Qt::ShiftModifier;
    if (key == Qt::Key_Escape) {
        // An open alignment ends first and the selection stays; a second Escape then clears the
        // selection.
        if (controller_.layerAlignment) {
            cancelAlignment(controller_, true);
            return true;
        }
        if (controller_.selectedId) {
            select(std::nullopt);
            return true;
        }
        return false;
    }
    if (ctrl) {
        if (key == Qt::Key_Z && !shift) {
            controller_.undo();
            return true;
        }
        // Z without Shift was handled above, so this is redo by Ctrl+Shift+Z or Ctrl+Y.
        if (key == Qt::Key_Z || key == Qt::Key_Y) {
            controller_.redo();
            return true;
        }
        // Plus shares its key with the equals sign on many keyboards, so both are taken and
        // zooming in works without Shift.
        if (key == Qt::Key_Equal || key == Qt::Key_Plus) {
            zoomIn();
            return true;
        }
        if (key == Qt::Key_Minus) {
            zoomOut();
            return true;
        }
        if (key == Qt::Key_0) {
            fitPage();
            return true;
        }
    }
    PdElement* selected = elementById(controller_.selectedId);
    if (!selected) return false;
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        // A copy, because the handler may delete the element that owns the string.
        const std::string id = selected->id();
        if (onDeleteElement) onDeleteElement(id);
        return true;
    }
    const double step = shift ? 10 : 1;
    switch (key) {
        case Qt::Key_Left:
            nudgeSelected(controller_, -step, 0);
            return true;
        case Qt::Key_Right:
            nudgeSelected(controller_, step, 0);
            return true;
        case Qt::Key_Up:
            nudgeSelected(controller_, 0, -step);
            return true;
        case Qt::Key_Down:
            nudgeSelected(controller_, 0, step);
            return true;
        default:
            return false;
    }
}

// --- Qt events ---------------------------------------------------------------------------------

void PdLayoutStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    const QSizeF size(width(), height());
    // The painter object holds a shared pointer to the recording, which keeps it alive for this
    // paint even if the controller drops its own.
    PdPagePainter page(recording(), offset_, zoom(), images_);
    page.paint(painter, size);
    PdSelectionOverlayPainter(controller_, offset_, zoom()).paint(painter, size);
}

void PdLayoutStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCheck();
}

void PdLayoutStage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layoutCheck();
    // The stage takes the keyboard focus when it is first shown, not at every later showing.
    if (!focusTaken_) {
        focusTaken_ = true;
        if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    }
}

namespace {
// Qt can send mouse events made from touches. Taking them as well would count one finger as two
// pointers and start a pinch, so the mouse handlers pass them over.
bool fromTouchScreen(const QPointerEvent* event) {
    const QInputDevice* device = event->device();
    return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}
}  // namespace

void PdLayoutStage::mousePressEvent(QMouseEvent* event) {
    if (fromTouchScreen(event)) return event->ignore();  // handled as touch
    pointerDown(kMousePointer, event->position(), PdPointerKind::mouse, event->button());
    event->accept();
}

void PdLayoutStage::mouseMoveEvent(QMouseEvent* event) {
    if (fromTouchScreen(event)) return event->ignore();
    pointerMove(kMousePointer, event->position());
    event->accept();
}

void PdLayoutStage::mouseReleaseEvent(QMouseEvent* event) {
    if (fromTouchScreen(event)) return event->ignore();
    // With several buttons down the pointer ends with the last one.
    if (event->buttons() & (Qt::LeftButton | Qt::MiddleButton)) return event->accept();
    pointerUp(kMousePointer, event->position());
    event->accept();
}

void PdLayoutStage::wheelEvent(QWheelEvent* event) {
    // Scroll deltas as pixels, positive downwards like a scroll offset: a wheel notch is 120.
    QPointF delta = !event->pixelDelta().isNull() ? QPointF(-event->pixelDelta())
                                                  : QPointF(-event->angleDelta());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Some platforms already turn a Shift+wheel into a sideways scroll; take it back to the wheel's
    // own direction, which the rule below turns sideways.
    if (shift && delta.y() == 0 && delta.x() != 0) delta = QPointF(0, delta.x());
    // Turning the wheel away from the user gives a positive angle in Qt, so the delta is negative
    // here and zooms in about the pointer.
    scrollBy(event->position(), delta, shift);
    event->accept();
}

void PdLayoutStage::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PdLayoutStage::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            auto* touch = static_cast<QTouchEvent*>(event);
            // One event can carry several fingers in different states. Those that rest unchanged
            // fall to the default branch and keep their last place in `pointers_`.
            for (const QEventPoint& point : touch->points()) {
                switch (point.state()) {
                    case QEventPoint::Pressed:
                        pointerDown(point.id(), point.position(), PdPointerKind::touch);
                        break;
                    case QEventPoint::Updated:
                        pointerMove(point.id(), point.position());
                        break;
                    case QEventPoint::Released:
                        pointerUp(point.id(), point.position());
                        break;
                    default:
                        break;
                }
            }
            // The begin event must be accepted, or Qt sends no further events of this touch to the
            // widget.
            event->accept();
            return true;
        }
        case QEvent::TouchCancel: {
            // A copy is walked because `pointerUp` erases from `pointers_`, which would spoil the
            // loop over the map itself.
            const std::map<int, QPointF> open = pointers_;
            for (const auto& [id, position] : open) pointerUp(id, position, true);
            event->accept();
            return true;
        }
        case QEvent::ShortcutOverride: {
            // The stage's own keys win over the window's shortcuts while it has the focus.
            auto* key = static_cast<QKeyEvent*>(event);
            if (wantsKey(key->key(), key->modifiers())) {
                // Accepting the override makes Qt deliver the key as an ordinary press, which then
                // reaches `keyPressEvent`.
                event->accept();
                return true;
            }
            return QWidget::event(event);
        }
        case QEvent::NativeGesture: {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            switch (gesture->gestureType()) {
                case Qt::BeginNativeGesture:
                    panZoomStart(gesture->position());
                    nativeScale_ = 1;
                    break;
                case Qt::ZoomNativeGesture:
                    // The gesture reports the change since its last event, while `panZoomUpdate`
                    // wants the scale since the beginning, so the factors are multiplied: two
                    // steps of 0.1 give 1.21.
                    nativeScale_ *= 1 + gesture->value();
                    panZoomUpdate(gesture->position(), QPointF(), nativeScale_);
                    break;
                case Qt::EndNativeGesture:
                    panZoomEnd();
                    break;
                default:
                    break;
            }
            event->accept();
            return true;
        }
        default:
            return QWidget::event(event);
    }
}

// ---------------------------------------------------------------------------------------------
// The rotation knob

PdRotationKnob::PdRotationKnob(PdLayoutStage& stage, PdController& controller,
                               std::string elementId, QWidget* parent)
    : QWidget(parent),
      stage_(stage),
      controller_(controller),
      elementId_(std::move(elementId)),
      painter_(false, kSelectionBlue) {
    setObjectName(QStringLiteral("pd-rotation-knob"));
    setToolTip(QStringLiteral("ধরে ঘোরান"));
    setCursor(Qt::OpenHandCursor);
}

QSize PdRotationKnob::sizeHint() const {
    return {36, 36};
}

// Centre of the element, not of the knob, in stage coordinates; an element that is gone gives (0,
// 0).
QPointF PdRotationKnob::centreOnStage() const {
    const PdElement* element = controller_.document.elementById(elementId_);
    if (!element) return {};
    return stage_.pageToView(element->center());
}

// Notes the pointer's angle about the element's centre and the element's rotation. The point must
// be in stage coordinates, the same ones `centreOnStage` uses. For a missing element no turn
// begins, so the later calls do nothing.
void PdRotationKnob::beginTurn(QPointF stagePoint) {
    const PdElement* element = controller_.document.elementById(elementId_);
    if (!element) return;
    const QPointF c = centreOnStage();
    startAngle_ = std::atan2(stagePoint.y() - c.y(), stagePoint.x() - c.x());
    startDegrees_ = element->rotation();
    turning_ = true;
    refreshPainter();
}

void PdRotationKnob::updateTurn(QPointF stagePoint) {
    if (!turning_) return;
    PdElement* element = controller_.document.elementById(elementId_);
    if (!element) return;
    const QPointF c = centreOnStage();
    const double angle = std::atan2(stagePoint.y() - c.y(), stagePoint.x() - c.x());
    // Start rotation plus the angle swept since the press: from 30 degrees, a quarter turn
    // clockwise on screen gives 120. Unlike the handle on the canvas, the knob does not snap to 45
    // degrees.
    setElementRotation(controller_, *element,
                       startDegrees_ + (angle - startAngle_) * 180 / std::numbers::pi);
}

void PdRotationKnob::endTurn() {
    if (!turning_) return;
    // Cleared before the edit is finished, so the knob shows its resting look even if the element
    // has gone in the meantime.
    turning_ = false;
    refreshPainter();
    if (PdElement* element = controller_.document.elementById(elementId_)) {
        finishElementEdit(controller_, *element);
    }
}

void PdRotationKnob::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter_.paint(painter, QSizeF(size()));
}

// To be called after each change of `turning_`. The painter is an unchanging snapshot, so a new
// one is built and compared with the last, and the widget repaints only when they differ.
void PdRotationKnob::refreshPainter() {
    PdRotationKnobPainter next(turning_, kSelectionBlue);
    const bool repaint = next.shouldRepaint(painter_);
    painter_ = next;
    if (repaint) {
        ++repaints_;
        update();
    }
}

PdRotationKnobPainter::PdRotationKnobPainter(bool turning, QColor accent)
    : turning_(turning), accent_(accent) {}

bool PdRotationKnobPainter::shouldRepaint(const PdRotationKnobPainter& old) const {
    return turning_ != old.turning_ || accent_ != old.accent_;
}

void PdRotationKnobPainter::paint(QPainter& painter, QSizeF size) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Drawn one pixel inside the widget, so the outline is not cut off at its edge.
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(QColor(0xCB, 0xD5, 0xE1), 1));
    painter.setBrush(turning_ ? QColor(0xDB, 0xEA, 0xFE) : QColor(Qt::white));
    painter.drawRoundedRect(box, 8, 8);
    // A rotate-right mark: three quarters of a circle with an arrow head at its end.
    const double r = std::min(box.width(), box.height()) * 0.26;
    const QPointF c = box.center();
    QPainterPath arc;
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // Qt counts these angles counter-clockwise from three o'clock. From 120 degrees, a sweep of
    // -270 runs clockwise and ends at -150, in the lower left of the circle.
    arc.arcMoveTo(circle, 120);
    arc.arcTo(circle, 120, -270);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent_, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(arc);
    const QPointF end = arc.currentPosition();
    QPolygonF head;
    // The corners are multiples of the radius from the arc's end, so the arrow head grows with the
    // knob. They are fitted to this end point and must change with the arc's angles.
    head << end + QPointF(-r * 0.55, -r * 0.1) << end + QPointF(r * 0.1, r * 0.55)
         << end + QPointF(r * 0.35, -r * 0.35);
    painter.setBrush(accent_);
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(head);
    painter.restore();
}

void PdRotationKnob::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return event->ignore();
    // Goes through global coordinates, because the angle is measured on the stage and not inside
    // the small knob.
    beginTurn(stage_.mapFromGlobal(event->globalPosition()));
    event->accept();
}

void PdRotationKnob::mouseMoveEvent(QMouseEvent* event) {
    // Safe to forward every move, since `updateTurn` returns at once when no turn has begun.
    updateTurn(stage_.mapFromGlobal(event->globalPosition()));
    event->accept();
}

void PdRotationKnob::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return event->ignore();
    endTurn();
    event->accept();
}

}  // namespace quillmark::printdesk
