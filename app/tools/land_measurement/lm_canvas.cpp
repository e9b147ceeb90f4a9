/*
 * Turns mouse and touch input on the land figure into view changes and document edits, and draws
 * the figure with its toolbars and panels on top. LandCanvas hands presses, moves and releases as
 * CanvasPointerEvents to LandMeasureState, which tracks the pointers held down and runs one
 * gesture at a time. Zoom, pan, tool and document live in the state and the widget reads them
 * back: refresh() sets which overlays show and how, placeOverlays() positions them, and
 * paintEvent() draws the figure. Toolbar buttons call the state directly. buildOverlays() has to
 * run before refresh() or placeOverlays(), since both use the overlay widgets without a null
 * check.
 */
#include "tools/land_measurement/lm_canvas.h"

#include <QColor>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <numbers>
#include <vector>

#include "shell/icons/font_icon.h"
#include "tools/land_measurement/lm_area.h"
#include "tools/land_measurement/lm_figure_painter.h"
#include "tools/land_measurement/lm_qt_text.h"
#include "tools/land_measurement/lm_result_actions.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark::landmeasure {

namespace {

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

using Edit = LandMeasureState::Edit;

// A shape operation without a message, for applyEdit.
template <class F>
Edit quietEdit(F operation) {
    // The operation is captured by value, so the edit stays usable after the caller's temporary
    // lambda is gone.
    return [operation](LandMeasureDocument& document) -> std::optional<std::string> {
        operation(document);
        return std::nullopt;
    };
}

// In radians, about 0.0873; the two rotate buttons pass it with opposite signs.
constexpr double kFiveDegrees = 5 * std::numbers::pi / 180;
constexpr int kToolbarIcon = 20;
// The status pill: its side padding, its information mark and the gap after the mark.
constexpr int kPillPadding = 14;
constexpr int kPillIcon = 16;
constexpr int kPillIconGap = 6;

// A square icon button of a canvas toolbar; its label is its tooltip.
// A square toolbar button showing the icon-font glyph `glyph` (20 pixels), its label as tooltip.
QToolButton* toolbarButton(const char* glyph, const char* label, int size, const char* key,
                           std::function<void()> action,
                           const QColor& iconColour = QColor(0x33, 0x41, 0x55)) {
    auto* button = new QToolButton();
    button->setToolTip(q(label));
    button->setAccessibleName(q(label));
    if (key) button->setObjectName(QString::fromLatin1(key));
    button->setFixedSize(size, size);
    // The colour and glyph are kept as properties because setActiveLook() and tintGlyph() rebuild
    // the icon from them whenever the button's state changes.
    button->setProperty("iconColour", iconColour.name());
    button->setProperty("glyph", QString::fromLatin1(glyph));
    button->setIconSize(QSize(kToolbarIcon, kToolbarIcon));
    button->setIcon(namedFontIcon(glyph, iconColour, kToolbarIcon));
    button->setFocusPolicy(Qt::NoFocus);
    if (action) {
        QObject::connect(button, &QToolButton::clicked, button, [action] { action(); });
    } else {
        // A button given no action stays disabled instead of reacting to clicks with nothing.
        button->setEnabled(false);
    }
    return button;
}

// Paints the button's glyph in `colour`.
void tintGlyph(QToolButton* button, const QColor& colour) {
    const QByteArray glyph = button->property("glyph").toString().toLatin1();
    if (glyph.isEmpty()) return;
    button->setIcon(namedFontIcon(glyph.constData(), colour, kToolbarIcon));
}

// Restyles the button for one of three looks, tested in this order: disabled, active, idle. A
// disabled button is drawn grey even when `active` is true, so a caller that also changes the
// enabled state must do that first. The idle look brings back the colour stored by
// toolbarButton().
void setActiveLook(QToolButton* button, bool active) {
    button->setProperty("active", active);
    const QString colour = button->property("iconColour").toString();
    if (!button->isEnabled()) {
        tintGlyph(button, QColor(100, 116, 139, 102));
        button->setStyleSheet(
            QStringLiteral("QToolButton { background: transparent; border: none; }"));
    } else if (active) {
        tintGlyph(button, QColor(0x4F, 0x46, 0xE5));
        button->setStyleSheet(
            QStringLiteral("QToolButton { background: #EEF2FF; border: 1.5px solid #4F46E5; "
                           "border-radius: 10px; }"));
    } else {
        tintGlyph(button, QColor(colour));
        button->setStyleSheet(QStringLiteral(
            "QToolButton { background: transparent; border: none; border-radius: 10px; }"));
    }
}

QWidget* separator() {
    auto* line = new QWidget();
    line->setFixedSize(1, 26);
    line->setStyleSheet(QStringLiteral("background: #E2E8F0;"));
    return line;
}

// The strip of a toolbar. Its scroll bars stay hidden, so on a canvas narrower than the bar a
// plain mouse wheel, which turns up and down, scrolls it sideways: otherwise its last buttons
// could not be reached without a sideways swipe.
class ToolbarStrip : public QScrollArea {
  protected:
    void wheelEvent(QWheelEvent* event) override {
        QScrollBar* sideways = horizontalScrollBar();
        // With nothing to scroll the event is left unaccepted, so it can pass on to the parent
        // widget.
        if (sideways->maximum() <= 0) {
            event->ignore();
            return;
        }
        // A device that reports exact pixels is followed one to one; the angle is the fallback for
        // wheels that report only that. Whichever axis turned further counts, so a sideways swipe
        // works as well as an upright wheel.
        const QPoint pixels = event->pixelDelta();
        const QPoint angle = event->angleDelta();
        const bool across = std::abs(angle.x()) > std::abs(angle.y());
        int delta = 0;
        if (!pixels.isNull()) {
            delta = across ? pixels.x() : pixels.y();
        } else {
            // One notch (120) moves three single steps, as a scroll bar does.
            delta = (across ? angle.x() : angle.y()) * 3 * sideways->singleStep() / 120;
        }
        // Subtracting makes a downward turn, whose delta is negative, move the strip towards its
        // right end. The scroll bar clamps the value to its own range.
        sideways->setValue(sideways->value() - delta);
        event->accept();
    }
};

// The busy veil's spinner: an arc of three quarters of a circle turning while it is shown.
class BusySpinner : public QWidget {
  public:
    BusySpinner() {
        setObjectName(QStringLiteral("lm-busy-spinner"));
        setFixedSize(40, 40);
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        // Six degrees every 16 milliseconds makes 60 steps, so a full turn takes a little under
        // one second.
        turn_.setInterval(16);
        QObject::connect(&turn_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 6) % 360;
            update();
        });
    }

  protected:
    // The timer runs just between show and hide, so a hidden veil causes no repaints. The angle is
    // kept, and the arc goes on from where it stopped.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        turn_.start();
    }
    void hideEvent(QHideEvent* event) override {
        turn_.stop();
        QWidget::hideEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(QColor(0x4F, 0x46, 0xE5), 4);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // The 4 pixel pen reaches 2 pixels outside the ring, so the inset of 4 keeps the round
        // caps inside the widget.
        const QRectF ring = QRectF(rect()).adjusted(4, 4, -4, -4);
        // drawArc() takes sixteenths of a degree and counts anticlockwise; the negated start angle
        // therefore makes the spinner turn clockwise.
        painter.drawArc(ring, -angle_ * 16, 270 * 16);
    }

  private:
    QTimer turn_;
    int angle_ = 0;
};

// A white rounded bar that scrolls horizontally when the canvas is narrow.
QWidget* toolbarBar(const char* key, const std::vector<QWidget*>& items, int height) {
    auto* strip = new ToolbarStrip();
    strip->setObjectName(QString::fromLatin1(key));
    // A press between the buttons is the bar's own, not a tap on the figure under it.
    strip->setAttribute(Qt::WA_NoMousePropagation, true);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setStyleSheet(QStringLiteral(
        "QScrollArea { background: rgba(255,255,255,235); border: 1px solid #E2E8F0; "
        "border-radius: 14px; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    for (QWidget* item : items) layout->addWidget(item, 0, Qt::AlignVCenter);
    strip->setWidget(row);
    // The extra 10 pixels hold the row's 4 pixel margins above and below and the 1 pixel border on
    // both edges: buttons of 40 give a bar of 50, buttons of 36 a bar of 46.
    strip->setFixedHeight(height + 10);
    auto* shadow = new QGraphicsDropShadowEffect(strip);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 30));
    strip->setGraphicsEffect(shadow);
    return strip;
}

// Packs the held buttons into bits: left 1, right 2, middle 4, so left and right together give 3.
// onCanvasPointerDown() compares with exactly 2 or 4, so a combination does not start a pan there.
int buttonsOf(Qt::MouseButtons buttons) {
    int value = 0;
    if (buttons & Qt::LeftButton) value |= 1;
    if (buttons & Qt::RightButton) value |= 2;
    if (buttons & Qt::MiddleButton) value |= 4;
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// View actions and document settings of the canvas

QPointF LandMeasureState::toWorld(QPointF canvasPoint) const {
    return (canvasPoint - pan_) / zoom_;
}

void LandMeasureState::zoomBy(double factor) {
    const QPointF centre(canvasSize_.width() / 2, canvasSize_.height() / 2);
    // Moves the pan so that the world point at the canvas centre stays put. With a width of 400,
    // pan 0, zoom 1 and factor 1.2, the pan becomes 200 - 200 * 1.2 = -40, and (200 + 40) / 1.2 is
    // still 200. The old pan is needed here, along with the same factor that then scales the zoom.
    pan_ = centre - (centre - pan_) * factor;
    zoom_ *= factor;
    shown();
}

void LandMeasureState::resetView() {
    zoom_ = 1;
    pan_ = QPointF();
    shown();
}

void LandMeasureState::toggleHandTool() {
    handTool_ = !handTool_;
    shown();
    showMessage(handTool_ ? "হ্যান্ড টুল অন।" : "হ্যান্ড টুল অফ।");
}

void LandMeasureState::toggleMaximised() {
    maximised_ = !maximised_;
    shown();
}

void LandMeasureState::selectTool(LandTool tool) {
    // Tools belong to the drawing phase; in the other phases the call changes nothing and shows no
    // message.
    if (document_.phase != LandPhase::drawing) return;
    // The hand tool takes precedence in onCanvasPointerDown(), so if it stayed on, presses would
    // pan and the chosen tool would not receive them.
    handTool_ = false;
    document_.tool = tool;
    markChanged();
    switch (tool) {
        case LandTool::draw:
            showMessage("ক্যানভাসে ক্লিক করে জমির কোণা বসান");
            break;
        case LandTool::move:
            showMessage("যেকোনো কোণা ধরে টেনে অবস্থান পরিবর্তন করুন");
            break;
        case LandTool::curve:
            showMessage("যেকোনো লাইন ধরে টেনে বাঁকা করুন");
            break;
    }
}

void LandMeasureState::toggleSnap() {
    document_.snap = !document_.snap;
    markChanged();
    showMessage(document_.snap ? "স্মার্ট স্ন্যাপ অন হয়েছে" : "স্মার্ট স্ন্যাপ অফ হয়েছে");
}

void LandMeasureState::freezePrintView() {
    // Takes the view as it is at this moment, with `true` passed to figureView(); paintEvent()
    // asks for its own view afresh at each paint.
    printView_ = figureView(true);
    shown();
    showMessage("প্রিন্টের জন্য চিত্র সেট হয়েছে!");
}

// ---------------------------------------------------------------------------------------------
// Gestures

void LandMeasureState::cancelLongPress() {
    cancelTimer(longPressTimer_);
    longPressTimer_ = 0;
}

// Records the pointer, then picks the gesture that later moves and the release will carry out. The
// order of the tests sets the priority: a second finger, then the hand tool or a right or middle
// button, then the phase, then the drawing tool. Hit tests get world coordinates plus the zoom.
void LandMeasureState::onCanvasPointerDown(const CanvasPointerEvent& event) {
    // An id that is already held gets its position updated instead of a second entry; a duplicate
    // would raise the count to two and start a pinch with a single pointer.
    auto known = std::ranges::find(pointers_, event.id, &std::pair<int, QPointF>::first);
    if (known != pointers_.end()) {
        known->second = event.position;
    } else {
        pointers_.emplace_back(event.id, event.position);
    }
    if (pointers_.size() == 2) {
        // Without this the timer could fire in mid-pinch, remove the diagonal and reset the
        // gesture.
        cancelLongPress();
        // The pinch replaces the drag, so the release will not pass through the dragCurve branch
        // that normally does this check.
        if (gesture_ == CanvasGesture::dragCurve && dragIndex_ >= 0)
            dropFlatCurve(document_, dragIndex_, zoom_);
        const QPointF p0 = pointers_[0].second;
        const QPointF p1 = pointers_[1].second;
        gesture_ = CanvasGesture::pinch;
        // The floor of 1 pixel keeps the division in onCanvasPointerMove() valid when both fingers
        // report the same spot.
        pinchStartDistance_ = std::max(distance(p0, p1), 1.0);
        pinchStartZoom_ = zoom_;
        // The start values stay fixed for the whole pinch, and each move is computed from them
        // rather than from the previous move, so rounding errors do not add up.
        pinchStartFocal_ = (p0 + p1) / 2;
        pinchStartPan_ = pan_;
        return;
    }
    // A third finger is tracked but leaves the running gesture as it is.
    if (pointers_.size() >= 3) return;

    downPosition_ = event.position;
    const QPointF w = toWorld(event.position);
    // Touch events arrive with buttons 0, so one finger pans from here through the hand tool
    // alone; in the other modes it pans after missing a target or leaving a tap.
    if (handTool_ || event.buttons == 2 || event.buttons == 4) {
        gesture_ = CanvasGesture::pan;
        return;
    }
    switch (document_.phase) {
        case LandPhase::result:
            gesture_ = CanvasGesture::tap;
            return;
        case LandPhase::input: {
            // A press on a picked diagonal waits for the long press. When it misses, or the mode
            // has no picked diagonals, it is an ordinary tap that may still turn into a pan.
            std::optional<std::string> hit;
            if (pickedDiagonalMode(document_)) hit = hitPickedDiagonal(document_, w, zoom_);
            if (!hit) {
                gesture_ = CanvasGesture::tap;
                return;
            }
            gesture_ = CanvasGesture::pressDiagonal;
            pressedDiagonal_ = hit;
            cancelLongPress();
            // If the pointer lifts, moves more than 9 pixels or is joined by a second one before
            // the time is up, the timer is cancelled and the diagonal stays.
            longPressTimer_ = startTimer(std::chrono::milliseconds(kLandLongPressMs),
                                         [this] { longPressFired(); });
            return;
        }
        case LandPhase::drawing:
            break;
    }
    switch (document_.tool) {
        case LandTool::curve: {
            const int side = hitSide(document_, w, zoom_);
            if (side < 0) {
                gesture_ = CanvasGesture::pan;
                return;
            }
            // The undo step is taken before toggleSideCurve() edits the document, and once per
            // press. The moves that follow add none, so one undo covers the whole drag.
            pushUndo();
            const bool shaping = toggleSideCurve(document_, side);
            dragIndex_ = side;
            // When the toggle leaves nothing to shape, the gesture is none and further movement of
            // this press has no effect.
            gesture_ = shaping ? CanvasGesture::dragCurve : CanvasGesture::none;
            markChanged();
            return;
        }
        case LandTool::move: {
            const int corner = hitCorner(document_, w, zoom_);
            if (corner < 0) {
                gesture_ = CanvasGesture::pan;
                return;
            }
            // Pushed at the press, before the first move shifts the corner, so the drag is undone
            // as one step.
            pushUndo();
            dragIndex_ = corner;
            gesture_ = CanvasGesture::dragPoint;
            shown();
            return;
        }
        case LandTool::draw:
            // The corner is not placed yet: the tap is handled on release, which leaves time for
            // the press to become a pan or a pinch.
            gesture_ = CanvasGesture::tap;
            return;
    }
}

void LandMeasureState::onCanvasPointerMove(const CanvasPointerEvent& event) {
    auto known = std::ranges::find(pointers_, event.id, &std::pair<int, QPointF>::first);
    // A move of a pointer that is not held down is ignored.
    if (known == pointers_.end()) return;
    // Panning adds the distance since the last event, so the old position is read before it is
    // overwritten.
    const QPointF previous = known->second;
    known->second = event.position;

    if (gesture_ == CanvasGesture::pinch) {
        // After one finger of a pinch has lifted, the gesture stays pinch and the remaining finger
        // moves nothing.
        if (pointers_.size() < 2) return;
        const QPointF p0 = pointers_[0].second;
        const QPointF p1 = pointers_[1].second;
        const double d = std::max(distance(p0, p1), 1.0);
        // The zoom follows the ratio of finger distances: starting at zoom 2 with 100 pixels
        // between the fingers, 150 pixels give zoom 3. The clamp keeps it between 0.1 and 40.
        const double z = std::clamp(pinchStartZoom_ * d / pinchStartDistance_, 0.1, 40.0);
        // The world point that lay midway between the fingers at the start is kept under their
        // present midpoint. With a start midpoint of 200, pan 0 and zoom 1 the anchor is 200; at
        // zoom 2 with the midpoint now at 220, the pan is 220 - 400 = -180. The clamped zoom has
        // to be used, or the point would drift at the limits.
        const QPointF anchor = (pinchStartFocal_ - pinchStartPan_) / pinchStartZoom_;
        zoom_ = z;
        pan_ = (p0 + p1) / 2 - anchor * z;
        shown();
        return;
    }
    const double moved = distance(event.position, downPosition_);
    switch (gesture_) {
        case CanvasGesture::pan:
            pan_ += event.position - previous;
            shown();
            return;
        case CanvasGesture::tap:
            // Up to and including 8 pixels a press still counts as a tap, which allows for an
            // unsteady hand.
            if (moved > 8) {
                gesture_ = CanvasGesture::pan;
                // The whole way since the press is added, not just the last step, so the figure
                // catches up with the pointer. Pressing at x 100 and moving to 109 shifts it by 9
                // at once.
                pan_ += event.position - downPosition_;
                shown();
            }
            return;
        case CanvasGesture::dragPoint:
            // During a drag the document changes with each move, but markChanged() waits for the
            // release. The raised revision tells the painter, which receives it in paintEvent(),
            // that the figure differs.
            moveCorner(document_, dragIndex_, toWorld(event.position));
            ++revision_;
            shown();
            return;
        case CanvasGesture::dragCurve:
            bendSide(document_, dragIndex_, toWorld(event.position));
            ++revision_;
            shown();
            return;
        case CanvasGesture::pressDiagonal:
            if (moved > 9) {
                // Moving away gives up the long press. Unlike a tap that becomes a pan, the
                // distance covered so far is not added; the figure follows from the next move on.
                cancelLongPress();
                pressedDiagonal_.reset();
                gesture_ = CanvasGesture::pan;
            }
            return;
        case CanvasGesture::none:
        case CanvasGesture::pinch:
            return;
    }
}

void LandMeasureState::onCanvasPointerUp(const CanvasPointerEvent& event) {
    auto known = std::ranges::find(pointers_, event.id, &std::pair<int, QPointF>::first);
    if (known == pointers_.end()) return;
    pointers_.erase(known);
    if (gesture_ == CanvasGesture::pinch) {
        // A pinch ends when the last finger lifts. Ending it earlier would let the finger left
        // behind go on as a different gesture or place a corner.
        if (pointers_.empty()) gesture_ = CanvasGesture::none;
        return;
    }
    if (!pointers_.empty()) return;
    const CanvasGesture ended = gesture_;
    // Reset before the ending is handled, so the work below starts with no gesture running;
    // `ended` keeps what is needed for the choice.
    gesture_ = CanvasGesture::none;
    const QPointF w = toWorld(event.position);
    switch (ended) {
        case CanvasGesture::dragCurve:
            dropFlatCurve(document_, dragIndex_, zoom_);
            markChanged();
            break;
        case CanvasGesture::dragPoint:
            markChanged();
            break;
        case CanvasGesture::pressDiagonal:
            cancelLongPress();
            pressedDiagonal_.reset();
            break;
        case CanvasGesture::tap:
            // A cancelled touch must not place a corner or select something. A cancelled drag, in
            // contrast, keeps the position it reached and is marked as changed.
            if (!event.cancelled) handleCanvasTap(w);
            break;
        case CanvasGesture::pan:
        case CanvasGesture::none:
        case CanvasGesture::pinch:
            break;
    }
    dragIndex_ = -1;
}

// Runs while the pointer is still down. Clearing the gesture makes the rest of this press, its
// release included, do nothing, and exchanging the key for an empty value keeps it from being used
// twice.
void LandMeasureState::longPressFired() {
    longPressTimer_ = 0;
    gesture_ = CanvasGesture::none;
    const std::optional<std::string> key = std::exchange(pressedDiagonal_, std::nullopt);
    // The timer may fire after the screen has gone, hence the check before editing.
    if (!key || !mounted()) return;
    applyEdit(
        [key = *key](LandMeasureDocument& document) { return document.removeManualDiagonal(key); });
}

// ---------------------------------------------------------------------------------------------
// The canvas widget

LandCanvas::LandCanvas(LandMeasureState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("lm-canvas"));
    // Qt delivers touch events only to widgets with this attribute; event() depends on it.
    setAttribute(Qt::WA_AcceptTouchEvents, true);
    setMinimumSize(120, 120);
    buildOverlays();
}

// Creates the overlays once, as children of the canvas. The button handlers hold a plain pointer
// to the state, so the state has to outlive this widget. The object names are also lookup keys:
// refresh() finds toolbar buttons by them, so a name changed here must be changed there too.
void LandCanvas::buildOverlays() {
    LandMeasureState* s = &state_;
    // Drawing toolbar.
    std::vector<QWidget*> drawItems = {
        toolbarButton("edit", "কোণা বসান", 40, "lm-tool-draw",
                      [s] { s->selectTool(LandTool::draw); }),
        toolbarButton("open_with", "কোণা সরান", 40, "lm-tool-move",
                      [s] { s->selectTool(LandTool::move); }),
        toolbarButton("gesture", "বাহু বাঁকা করুন", 40, "lm-tool-curve",
                      [s] { s->selectTool(LandTool::curve); }),
        separator(),
        toolbarButton("grid_on", "স্মার্ট স্ন্যাপ", 40, "lm-snap", [s] { s->toggleSnap(); }),
        toolbarButton("image", "ছবি ট্রেসিং", 40, "lm-trace", [s] { openTracingPicture(*s); }),
        separator(),
        toolbarButton(
            "backspace", "বাতিল", 40, "lm-undo-point",
            [s] { s->applyEdit(quietEdit([](auto& d) { removeLastCorner(d); })); },
            QColor(0xDC, 0x26, 0x26)),
        toolbarButton(
            "delete", "মুছুন", 40, "lm-clear",
            [s] {
                // Clearing the outline also returns to zoom 1 and no pan, so the next drawing
                // starts from the plain view.
                s->applyEdit(quietEdit([](auto& d) { clearOutline(d); }));
                s->resetView();
            },
            QColor(0xDC, 0x26, 0x26)),
    };
    drawToolbar_ = toolbarBar("lm-draw-toolbar", drawItems, 40);
    drawToolbar_->setParent(this);

    fullscreenButton_ =
        toolbarButton("fullscreen", "ফুলস্ক্রিন", 36, "lm-fullscreen", [s] { s->toggleMaximised(); });
    std::vector<QWidget*> viewItems = {
        toolbarButton("add", "জুম ইন", 36, "lm-zoom-in", [s] { s->zoomBy(1.2); }),
        toolbarButton("remove", "জুম আউট", 36, "lm-zoom-out", [s] { s->zoomBy(0.8); }),
        toolbarButton("fit_screen", "রিসেট", 36, "lm-reset-view", [s] { s->resetView(); }),
        separator(),
        toolbarButton("pan_tool", "হ্যান্ড টুল", 36, "lm-pan", [s] { s->toggleHandTool(); }),
        fullscreenButton_,
        separator(),
        toolbarButton(
            "rotate_left", "বাম ঘুরান", 36, "lm-rotate-left",
            [s] { s->applyEdit(quietEdit([](auto& d) { rotateOutline(d, -kFiveDegrees); })); }),
        toolbarButton(
            "rotate_right", "ডান ঘুরান", 36, "lm-rotate-right",
            [s] { s->applyEdit(quietEdit([](auto& d) { rotateOutline(d, kFiveDegrees); })); }),
        toolbarButton("straighten", "ভূমি সমান্তরাল করুন", 36, "lm-level",
                      [s] { s->applyEdit(quietEdit([](auto& d) { levelFirstSide(d); })); }),
        separator(),
        toolbarButton("download", "ডাউনলোড", 36, "lm-download", [s] { saveLandFigurePicture(*s); }),
        toolbarButton(
            "center_focus_strong", "প্রিন্ট ভিউ সেট", 36, "lm-print-view",
            [s] { s->freezePrintView(); }, QColor(0x05, 0x96, 0x69)),
    };
    viewToolbar_ = toolbarBar("lm-zoom-toolbar", viewItems, 36);
    viewToolbar_->setParent(this);

    // Tracing panel.
    tracingPanel_ = new QWidget(this);
    tracingPanel_->setObjectName(QStringLiteral("lm-tracing-panel"));
    tracingPanel_->setAttribute(Qt::WA_StyledBackground, true);
    tracingPanel_->setStyleSheet(QStringLiteral(
        "#lm-tracing-panel { background: rgba(255,255,255,235); border: 1px solid #E2E8F0; "
        "border-radius: 12px; }"));
    tracingPanel_->setFixedWidth(150);
    // As with the toolbars, a press on the panel beside its controls is kept from reaching the
    // canvas, where it could place a corner.
    tracingPanel_->setAttribute(Qt::WA_NoMousePropagation, true);
    auto* tracingColumn = new QVBoxLayout(tracingPanel_);
    tracingColumn->setContentsMargins(8, 6, 8, 6);
    tracingColumn->setSpacing(4);
    auto* caption = new QLabel(q("নকশার স্বচ্ছতা"));
    caption->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: bold; color: #334155;"));
    tracingColumn->addWidget(caption);
    tracingSlider_ = new QSlider(Qt::Horizontal);
    tracingSlider_->setObjectName(QStringLiteral("lm-tracing-opacity"));
    tracingSlider_->setRange(1, 10);  // tenths: 0.1 … 1.0 in nine steps
    QObject::connect(tracingSlider_, &QSlider::valueChanged, this,
                     [s](int tenths) { s->setTracingOpacity(tenths / 10.0); });
    tracingColumn->addWidget(tracingSlider_);
    auto* clear = new QPushButton(q("ছবি মুছুন"));
    clear->setObjectName(QStringLiteral("lm-tracing-clear"));
    clear->setFlat(true);
    clear->setStyleSheet(QStringLiteral("color: #DC2626; font-weight: bold;"));
    QObject::connect(clear, &QPushButton::clicked, this, [s] { s->setTracingImage(std::nullopt); });
    tracingColumn->addWidget(clear);

    floatingTotal_ = new QLabel(this);
    floatingTotal_->setObjectName(QStringLiteral("lm-floating-total"));
    floatingTotal_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    floatingTotal_->setStyleSheet(
        QStringLiteral("background: #10B981; color: white; font-weight: bold; border-radius: 14px; "
                       "padding: 5px 12px;"));

    statusPill_ = new QLabel(this);
    statusPill_->setObjectName(QStringLiteral("lm-toast"));
    statusPill_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    statusPill_->setWordWrap(true);
    statusPill_->setAlignment(Qt::AlignCenter);
    // The blue information mark stands in the pill's left padding, before the message.
    statusPill_->setStyleSheet(
        QStringLiteral(
            "background: rgba(17,24,39,230); color: white; font-weight: bold; font-size: 13px; "
            "border-radius: 16px; padding: 7px 14px 7px %1px;")
            .arg(kPillPadding + kPillIcon + kPillIconGap));
    // A child of the pill, so it moves, hides and shows with it. placeOverlays() sets its place
    // inside the pill once the pill's height is known.
    statusIcon_ = new QLabel(statusPill_);
    statusIcon_->setObjectName(QStringLiteral("lm-toast-icon"));
    statusIcon_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    statusIcon_->setFixedSize(kPillIcon, kPillIcon);
    // The pill's style sheet has no selector and so applies to its children as well; this undoes
    // its background and padding for the icon.
    statusIcon_->setStyleSheet(QStringLiteral("background: transparent; padding: 0;"));
    statusIcon_->setPixmap(
        namedFontIcon("info", QColor(0x60, 0xA5, 0xFA), kPillIcon).pixmap(kPillIcon, kPillIcon));
    statusIcon_->setProperty("iconName", QStringLiteral("info"));

    busyVeil_ = new QWidget(this);
    busyVeil_->setObjectName(QStringLiteral("lm-busy"));
    busyVeil_->setAttribute(Qt::WA_StyledBackground, true);
    busyVeil_->setStyleSheet(QStringLiteral("#lm-busy { background: rgba(255,255,255,51); }"));
    auto* veilLayout = new QVBoxLayout(busyVeil_);
    veilLayout->addWidget(new BusySpinner(), 0, Qt::AlignCenter);
}

// Brings the overlays in line with the state. It reads the state and does not edit it, and it
// finishes with placeOverlays(), which needs the visibility and texts set here.
void LandCanvas::refresh() {
    const LandMeasureDocument& document = state_.document();
    const bool drawing = document.phase == LandPhase::drawing;
    const bool handTool = state_.handTool();
    drawToolbar_->setVisible(drawing);
    if (drawing) {
        auto look = [this](const char* key, bool active,
                           std::optional<bool> enabled = std::nullopt) {
            auto* button = drawToolbar_->findChild<QToolButton*>(QString::fromLatin1(key));
            if (!button) return;
            // Enabled state first, because setActiveLook() reads it to choose the look. Without a
            // value the button keeps the state it has.
            if (enabled) button->setEnabled(*enabled);
            setActiveLook(button, active);
        };
        // While the hand tool is on, no drawing tool is highlighted, since presses pan then.
        look("lm-tool-draw", document.tool == LandTool::draw && !handTool);
        look("lm-tool-move", document.tool == LandTool::move && !handTool);
        look("lm-tool-curve", document.tool == LandTool::curve && !handTool);
        look("lm-snap", document.snap);
        look("lm-trace", state_.tracingImage().has_value());
        const bool hasCorners = !document.points.empty();
        // With no corners there is nothing to take back or clear, so both buttons are disabled.
        look("lm-undo-point", false, hasCorners);
        look("lm-clear", false, hasCorners);
    }
    for (QToolButton* button : viewToolbar_->findChildren<QToolButton*>())
        setActiveLook(button, button->objectName() == QLatin1String("lm-pan") && handTool);
    // Enter or leave the maximised figure box.
    fullscreenButton_->setProperty("glyph", state_.maximised() ? QStringLiteral("fullscreen_exit")
                                                               : QStringLiteral("fullscreen"));
    // The loop above painted this button with its earlier glyph, so it is painted again after the
    // property has changed.
    setActiveLook(fullscreenButton_, false);

    tracingPanel_->setVisible(state_.tracingImage().has_value());
    if (state_.tracingImage()) {
        // Setting the value would otherwise emit valueChanged and send the rounded opacity back to
        // the state: 0.75 would show as step 8 and return as 0.8.
        const QSignalBlocker block(tracingSlider_);
        tracingSlider_->setValue(static_cast<int>(std::lround(state_.tracingOpacity() * 10)));
    }

    const bool showTotal = document.phase == LandPhase::result && document.result.has_value();
    floatingTotal_->setVisible(showTotal);
    if (showTotal) {
        const double total = roundToDecimals(3, document.result->area);
        floatingTotal_->setText(q("মোট: ") + QString::fromStdString(groupedBengaliNumber(total)) +
                                q(" sqft"));
        // Resized right after the text changes, because placeOverlays() aligns the label's right
        // edge by its width.
        floatingTotal_->adjustSize();
    }

    const auto& message = state_.statusMessage();
    statusPill_->setVisible(message.has_value());
    if (message) statusPill_->setText(QString::fromStdString(*message));
    busyVeil_->setVisible(state_.calculating());
    placeOverlays();
    update();
}

void LandCanvas::placeOverlays() {
    const int w = width();
    const int h = height();
    const bool drawing = state_.document().phase == LandPhase::drawing;
    auto centredBar = [w](QWidget* bar, int y) {
        // The cast relies on both bars having been made by toolbarBar(), which returns a
        // ToolbarStrip.
        auto* strip = static_cast<QScrollArea*>(bar);
        const int wanted = strip->widget()->sizeHint().width() + 4;
        // The bar is as wide as its row, but leaves 8 pixels on either side. On a canvas of 400 a
        // row of 500 gets 384 at x 8, and ToolbarStrip scrolls the rest. The floor of 0 covers a
        // canvas narrower than 16.
        const int width = std::min(wanted, std::max(w - 16, 0));
        bar->setGeometry((w - width) / 2, y, width, bar->height());
    };
    centredBar(drawToolbar_, 8);
    centredBar(viewToolbar_, h - 8 - viewToolbar_->height());
    tracingPanel_->adjustSize();
    // In the drawing phase the toolbar takes up the range from 8 to 58, so 64 puts the panel just
    // under it.
    tracingPanel_->move(w - 8 - tracingPanel_->width(), drawing ? 64 : 8);
    floatingTotal_->move(w - 8 - floatingTotal_->width(), 8);
    if (statusPill_->isVisible()) {
        // A pill as wide as its message (wrapped when the canvas is narrower), centred between
        // 12 pixels from the left and from the right.
        const int room = std::max(w - 24, 0);
        // Applies the style sheet's bold 13 pixel font now; the text would otherwise be measured
        // in the default font and the width come out wrong.
        statusPill_->ensurePolished();
        const int text = statusPill_->fontMetrics().horizontalAdvance(statusPill_->text());
        // The paddings, icon and gap add 50 pixels, plus 6 to spare so that a message that fits
        // does not wrap. A text of 200 on a canvas of 400 gives min(376, 256) = 256, placed at 12
        // + (376 - 256) / 2 = 72.
        const int width = std::min(room, text + 2 * kPillPadding + kPillIcon + kPillIconGap + 6);
        // The width is fixed first so that adjustSize() can work out the height of the wrapped
        // text, which the icon and the search below depend on.
        statusPill_->setFixedWidth(width);
        statusPill_->adjustSize();
        statusIcon_->move(kPillPadding, (statusPill_->height() - kPillIcon) / 2);
        const int centred = 12 + (room - width) / 2;
        const int top = drawing ? 64 : 44;
        QPoint at(centred, top);
        if (drawing) {
            // The corners placed, with their letters, stay in sight: where the pill would hide
            // one, it stands at the top's left or right end, or above the view toolbar, where it
            // hides none (or the fewest).
            const int high = statusPill_->height();
            const auto hidden = [&](QPoint place) {
                // The box grows by 16 pixels on all sides, so a corner close to the pill counts as
                // hidden too and its letter has room.
                const QRect box = QRect(place, QSize(width, high)).adjusted(-16, -16, 16, 16);
                int count = 0;
                for (const LandPoint& p : state_.document().points) {
                    const QPointF shown = QPointF(p.x, p.y) * state_.zoom() + state_.pan();
                    count += box.contains(shown.toPoint());
                }
                return count;
            };
            const int below = h - 8 - viewToolbar_->height() - 8 - high;
            std::vector<QPoint> places{at, QPoint(12, top), QPoint(w - 12 - width, top)};
            // On a low canvas the spot above the view toolbar would lie at or over the top row, so
            // it is left out.
            if (below > top) places.emplace_back(centred, below);
            int fewest = hidden(at);
            for (const QPoint& place : places) {
                if (fewest == 0) break;
                const int count = hidden(place);
                // The strict comparison lets the earlier place win a tie. Counts of 2, 1, 1, 0 for
                // centre, left, right and below put the pill below; 2, 1, 1, 1 puts it on the
                // left.
                if (count < fewest) {
                    fewest = count;
                    at = place;
                }
            }
        }
        statusPill_->move(at);
    }
    busyVeil_->setGeometry(rect());
    // The overlays keep their order above the figure.
    drawToolbar_->raise();
    tracingPanel_->raise();
    floatingTotal_->raise();
    statusPill_->raise();
    viewToolbar_->raise();
    // Raised last so that the veil and its spinner lie over the toolbars as well.
    busyVeil_->raise();
}

void LandCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!state_.maximised()) {
        // The figure box's rounded corners stay in sight: the canvas sits one pixel inside the
        // box's border, so its own corners follow the rounding less that pixel.
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), kFigureBoxRadius - 1, kFigureBoxRadius - 1);
        // Set before the white fill, which would otherwise paint over the rounded corners. When
        // maximised, the canvas fills its full rectangle.
        painter.setClipPath(rounded);
    }
    painter.fillRect(rect(), Qt::white);
    LandFigureView view = state_.figureView();
    // The corner letters and the sides' lengths keep out from under the bars and panels that lie
    // over the figure.
    for (QWidget* overlay : std::initializer_list<QWidget*>{drawToolbar_, viewToolbar_,
                                                            tracingPanel_, floatingTotal_}) {
        // The status pill is not in this list, since placeOverlays() moves the pill away from the
        // corners instead.
        if (overlay->isVisibleTo(this)) view.keepClear.emplace_back(overlay->geometry());
    }
    const LandCanvasPainter figure(state_.document(), std::move(view), state_.revision());
    figure.paint(painter, QSizeF(size()));
}

void LandCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The state keeps the size because zoomBy() needs the canvas centre.
    state_.setCanvasSize(QSizeF(size()));
    placeOverlays();
}

void LandCanvas::mousePressEvent(QMouseEvent* event) {
    // Mouse events that were made from touches are dropped in all three mouse handlers. event()
    // already passes on the touches themselves, so a finger would otherwise count as two pointers.
    if (event->source() != Qt::MouseEventNotSynthesized) return;
    state_.onCanvasPointerDown({0, event->position(), buttonsOf(event->buttons()), false});
}

void LandCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (event->source() != Qt::MouseEventNotSynthesized) return;
    state_.onCanvasPointerMove({0, event->position(), buttonsOf(event->buttons()), false});
}

void LandCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // On release event->buttons() no longer contains the button just let go, which does no harm
    // because onCanvasPointerUp() does not read the buttons.
    if (event->source() != Qt::MouseEventNotSynthesized) return;
    state_.onCanvasPointerUp({0, event->position(), buttonsOf(event->buttons()), false});
}

// Accepting the event also stops it from travelling on to a parent widget.
void LandCanvas::wheelEvent(QWheelEvent* event) {
    // Neither zoom nor pan on the wheel: only presses, moves and releases drive the view.
    event->accept();
}

// One touch event carries all fingers on the canvas, so it is split into one pointer event per
// finger, by the finger's own state.
bool LandCanvas::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            auto* touch = static_cast<QTouchEvent*>(event);
            const bool cancelled = event->type() == QEvent::TouchCancel;
            // Touch ids are offset so they never meet the mouse pointer's id 0.
            for (const QEventPoint& point : touch->points()) {
                const CanvasPointerEvent pointer{point.id() + 1, point.position(), 0, cancelled};
                // A cancelled sequence releases its pointers whatever their state, so none stays
                // in the list and turns the next press into a pinch.
                if (cancelled) {
                    state_.onCanvasPointerUp(pointer);
                    continue;
                }
                switch (point.state()) {
                    case QEventPoint::Pressed:
                        state_.onCanvasPointerDown(pointer);
                        break;
                    case QEventPoint::Updated:
                        state_.onCanvasPointerMove(pointer);
                        break;
                    case QEventPoint::Released:
                        state_.onCanvasPointerUp(pointer);
                        break;
                    // A finger that rests while another one moves has nothing to report.
                    default:
                        break;
                }
            }
            // TouchBegin has to be accepted for Qt to go on sending the updates and the end of the
            // sequence here.
            event->accept();
            return true;
        }
        default:
            return QWidget::event(event);
    }
}

}  // namespace quillmark::landmeasure
