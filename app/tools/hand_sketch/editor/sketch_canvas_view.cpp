/*
 * Puts an editor's drawing on screen and turns mouse, pen, touch and wheel input into calls on
 * that editor. The view holds no drawing of its own: document, selection, pan and zoom stay in the
 * shared editor, and input handlers only pass positions on. refreshView copies editor state into
 * the hint, zoom label and selection bar, then places them and requests a repaint; paintEvent
 * draws the document and, when asked for, a loupe above it. The overlay widgets lie outside any
 * layout, so both refreshes and resizes must position them again.
 */
#include "tools/hand_sketch/editor/sketch_canvas_view.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <optional>

#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines.h"
#include "tools/hand_sketch/document/sketch_values.h"
#include "tools/hand_sketch/editor/sketch_chip_button.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

namespace quillmark::sketch {

namespace {

// Width and height in pixels of the square that the loupe's circle fills.
constexpr int kLoupeSize = 150;
// A fragment with no selector and no corner radius: roundPill wraps it in a QLabel rule and
// appends the radius, so it has to end with a semicolon.
const QString kHintStyle = QStringLiteral(
    "background:rgba(255,255,255,242);border:1px solid #E0E3DE;padding:6px 10px;color:#0F1B2D;");

// The tooltip also becomes the accessible name and the tail of the object name, so rewording it
// changes the name by which the button can be found. The button belongs to its parent.
QPushButton* roundButton(const char* icon, const QString& tooltip, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setIcon(namedFontIcon(icon, QColor(0x0F, 0x1B, 0x2D), 22));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setObjectName(QStringLiteral("hs-zoom-") + tooltip);
    // The style sheet's 21 px radius is half of this side, which makes the button a circle; change
    // both together.
    button->setFixedSize(42, 42);
    button->setStyleSheet(
        QStringLiteral("QPushButton{background:white;border:1px solid #E0E3DE;border-radius:21px;}"
                       "QPushButton:pressed{background:#F1F5F9;}"));
    auto* shadow = new QGraphicsDropShadowEffect(button);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(15, 27, 45, 40));
    button->setGraphicsEffect(shadow);
    return button;
}

}  // namespace

// A pill is round at both ends however many lines it holds: its corner radius is half its
// height (a style sheet radius above that is not drawn).
void roundPill(QLabel* pill, const QString& style) {
    // A pill 30 px high gets radius 15. The floor of 1 also keeps the radius different from the 0
    // that an unset property reads as, so the first call gets past the check below.
    const int radius = std::max(pill->height() / 2, 1);
    // Setting a style sheet makes Qt restyle the label, and this runs at every placement, so an
    // unchanged radius ends here. Only the radius is compared: another style passed at the same
    // height would not be applied.
    if (pill->property("pillRadius").toInt() == radius) return;
    pill->setProperty("pillRadius", radius);
    pill->setStyleSheet(QStringLiteral("QLabel{%1border-radius:%2px;}").arg(style).arg(radius));
}

namespace {

// A missing device and every type not listed, such as a touchpad, count as a mouse. The mouse
// handlers rely on the touch answer to drop events that event() handles itself.
SketchPointerDevice deviceOf(const QPointingDevice* device) {
    if (!device) return SketchPointerDevice::mouse;
    switch (device->type()) {
        case QInputDevice::DeviceType::TouchScreen:
            return SketchPointerDevice::touch;
        case QInputDevice::DeviceType::Stylus:
        case QInputDevice::DeviceType::Airbrush:
            return SketchPointerDevice::pen;
        default:
            return SketchPointerDevice::mouse;
    }
}

}  // namespace

SketchCanvasView::SketchCanvasView(SketchEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("hs-canvas"));
    // Qt then reports moves with no button held, so the editor hears of hovering too.
    setMouseTracking(true);
    // Without this attribute Qt sends the widget no touch events, and the touch branch of event()
    // would not run.
    setAttribute(Qt::WA_AcceptTouchEvents, true);
    setMinimumSize(120, 160);

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("hs-hint"));
    QFont hintFont = hint_->font();
    hintFont.setPixelSize(12);
    hintFont.setWeight(QFont::DemiBold);
    hint_->setFont(hintFont);
    roundPill(hint_, kHintStyle);

    zoomColumn_ = new QWidget(this);
    auto* column = new QVBoxLayout(zoomColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* zoomIn = roundButton("add", QStringLiteral("Zoom in"), zoomColumn_);
    auto* zoomOut = roundButton("remove", QStringLiteral("Zoom out"), zoomColumn_);
    auto* fit = roundButton("fit_screen", QStringLiteral("সম্পূর্ণ নকশা দেখুন"), zoomColumn_);
    zoomLabel_ = new QLabel(zoomColumn_);
    zoomLabel_->setObjectName(QStringLiteral("hs-zoom"));
    zoomLabel_->setAlignment(Qt::AlignCenter);
    zoomLabel_->setStyleSheet(QStringLiteral(
        "QLabel{background:rgba(255,255,255,242);border:1px solid #E0E3DE;border-radius:10px;"
        "padding:2px 6px;font-size:12px;font-weight:700;}"));
    for (QWidget* w : {static_cast<QWidget*>(zoomIn), static_cast<QWidget*>(zoomOut),
                       static_cast<QWidget*>(fit), static_cast<QWidget*>(zoomLabel_)})
        column->addWidget(w, 0, Qt::AlignRight);
    // Worked out at each click, so the buttons zoom about the middle of the canvas as it is then,
    // not as it was at construction.
    const auto centre = [this] { return QPointF(width() / 2.0, height() / 2.0); };
    connect(zoomIn, &QPushButton::clicked, this, [this, centre] { editor_.zoomAt(centre(), 1.2); });
    // The reciprocal of the zoom-in factor: 1.2 times 1/1.2 is 1.
    connect(zoomOut, &QPushButton::clicked, this,
            [this, centre] { editor_.zoomAt(centre(), 1 / 1.2); });
    connect(fit, &QPushButton::clicked, this, [this] { editor_.fitView(); });

    selectionBar_ = buildSelectionBar();
    // Has to come last, since it writes to the hint, the zoom label and the selection bar, which
    // must all exist by now.
    refreshView();
}

QWidget* SketchCanvasView::buildSelectionBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("hs-selection-bar"));
    // Lets a plain QWidget paint the border and rounded background of its style sheet. The id
    // selector keeps that border off the title and buttons inside.
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral(
        "#hs-selection-bar{background:white;border:1px solid #E0E3DE;border-radius:18px;}"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    selectionTitle_ = new QLabel(bar);
    selectionTitle_->setObjectName(QStringLiteral("hs-selection-title"));
    QFont titleFont = selectionTitle_->font();
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    selectionTitle_->setFont(titleFont);

    row->addWidget(selectionTitle_);
    // The stretch of 1 hands the chips all the width that the title and the close button leave.
    row->addWidget(buildSelectionChips(bar), 1);
    auto* close = new QPushButton(bar);
    close->setIcon(namedFontIcon("close", QColor(0x4A, 0x5A, 0x70), 20));
    close->setIconSize(QSize(20, 20));
    close->setObjectName(QStringLiteral("hs-selection-close"));
    close->setToolTip(QStringLiteral("নির্বাচন বাতিল"));
    close->setAccessibleName(close->toolTip());
    close->setFixedSize(32, 32);
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { editor_.closeSelection(); });
    row->addWidget(close);
    return bar;
}

QWidget* SketchCanvasView::buildSelectionChips(QWidget* bar) {
    // The selected plot's commands, in a row that scrolls sideways when the bar is narrow.
    auto* scroll = new QScrollArea(bar);
    scroll->setObjectName(QStringLiteral("hs-selection-chips"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea{background:transparent;}"
        "QScrollBar:horizontal{height:6px;background:transparent;}"
        "QScrollBar::handle:horizontal{background:#CBD5D1;border-radius:3px;min-width:24px;}"
        "QScrollBar::add-line:horizontal,QScrollBar::sub-line:horizontal{width:0px;}"));
    // Made without a parent because setWidget below hands its ownership to the scroll area.
    auto* strip = new QWidget();
    strip->setObjectName(QStringLiteral("hs-selection-chip-strip"));
    strip->setStyleSheet(QStringLiteral("#hs-selection-chip-strip{background:transparent;}"));
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    // The chip actions hold this pointer and not the view, so the editor must outlive the buttons.
    SketchEditor* editor = &editor_;
    // Runs at the click, not when the chips are built, so the index is checked against the plots
    // that exist then. No selection, another kind or an index out of range gives nullopt, and the
    // action does nothing.
    const auto selectedPlot = [editor]() -> std::optional<int> {
        const auto& sel = editor->selection;
        if (!sel || sel->kind != "plot" || sel->index < 0 ||
            sel->index >= static_cast<int>(editor->document.plots.size()))
            return std::nullopt;
        return sel->index;
    };
    const struct {
        const char* label;
        const char* key;
        bool highlighted;
        std::function<void()> action;
    } entries[] = {
        {"Modify", "hs-selection-modify", false, [editor] { editor->openModify(); }},
        {"ভাগ", "hs-selection-split", false, [editor] { editor->setTool("split"); }},
        {"বাহু", "hs-selection-edge", false, [editor] { editor->setTool("edge"); }},
        {"Auto Dim", "hs-selection-autodim", false, [editor] { editor->autoDimension(); }},
        {"মাপে আঁকুন", "hs-selection-solve", true,
         [editor, selectedPlot] {
             if (const auto plot = selectedPlot()) editor->openMeasureSheet(*plot);
         }},
    };
    for (const auto& entry : entries)
        chips->addWidget(new SketchChipButton(QString::fromUtf8(entry.label), entry.action,
                                              QString::fromUtf8(entry.key), entry.highlighted,
                                              strip));
    scroll->setWidget(strip);
    // The strip keeps its own width rather than being squeezed to the viewport; that is what makes
    // chips past the edge reachable by scrolling.
    scroll->setWidgetResizable(false);
    strip->adjustSize();
    // Room for the thin scroll bar that appears when the chips do not fit.
    scroll->setFixedHeight(strip->sizeHint().height() + 8);
    return scroll;
}

void SketchCanvasView::refreshView() {
    hintText_ = QString::fromStdString(editor_.hintText());
    // The label may show a shortened text, so the tooltip carries the full one.
    hint_->setToolTip(hintText_);
    hint_->setVisible(!hintText_.isEmpty());
    // The zoom reads in ASCII digits, as the canvas controls of the other tools do.
    zoomLabel_->setText(QString::number(std::lround(editor_.document.zoom * 100)) +
                        QStringLiteral("%"));

    const auto& doc = editor_.document;
    const bool drafting = !doc.draft.empty() || doc.pending.has_value();
    const bool comparing = editor_.compareIndex && editor_.compareShape;
    const auto& sel = editor_.selection;
    // The range test guards against a selection whose index no longer matches a plot; the title is
    // built from that index further down.
    const bool plotSelected = sel && sel->kind == "plot" && sel->index >= 0 &&
                              sel->index < static_cast<int>(doc.plots.size());
    // The point entry, curve and comparison panels come first; they are drawn by their own
    // parts of the editor, so the canvas does not show the plot bar meanwhile.
    const bool otherPanel = drafting || editor_.curveEdit.has_value() || comparing;
    // A comparison index hides the bar even with no shape set, although comparing needs both.
    const bool showBar = !otherPanel && plotSelected && doc.tool != "plot" && !editor_.compareIndex;
    selectionBar_->setVisible(showBar);
    if (showBar) {
        // Plots count from 0 in the document and from 1 on screen: index 0 is titled as plot 1, in
        // Bengali digits.
        selectionTitleText_ =
            QStringLiteral("প্লট ") +
            QString::fromStdString(sketchBengaliDigits(std::to_string(sel->index + 1))) +
            QStringLiteral(" নির্বাচিত");
        selectionTitle_->setToolTip(selectionTitleText_);
        elideSelectionTitle();
    }
    // Follows the text changes because the hint's height and the widths of the zoom column and
    // title depend on them.
    placeOverlays();
    update();
    // A drawing just opened (or started) is fitted or centred once the canvas has its size; when
    // the size does not change no resize comes, so it is done after this frame.
    if ((editor_.fitOnLayout || editor_.centerOnLayout) && !layoutQueued_) {
        // Several refreshes before the timer fires share one queued layout.
        layoutQueued_ = true;
        QPointer<SketchCanvasView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self) return;
            // Cleared before the layout call, so a refresh that happens during it can queue
            // another. A hidden or empty canvas is skipped here; a later refresh or resize gives
            // it another chance.
            self->layoutQueued_ = false;
            if (self->isVisible() && !self->size().isEmpty())
                self->editor_.layoutCanvas(QSizeF(self->size()));
        });
    }
}

// The order matters for the hint: its width is fixed first because elideHint measures it, the
// chosen lines then set the height, and roundPill derives the radius from that height.
void SketchCanvasView::placeOverlays() {
    const int w = width(), h = height();
    // Keeps 10 px on the left and 62 on the right, which is a 42 px zoom button with 10 px on each
    // side. A canvas 400 wide gives a hint of 328; a very narrow one stops at 60.
    const int hintWidth = std::max(w - 10 - 62, 60);
    hint_->setFixedWidth(hintWidth);
    elideHint();
    hint_->adjustSize();
    roundPill(hint_, kHintStyle);
    hint_->move(10, 10);
    zoomColumn_->adjustSize();
    zoomColumn_->move(w - 10 - zoomColumn_->width(), 10);
    if (!selectionTitleText_.isEmpty()) elideSelectionTitle();
    const int barHeight = selectionBar_->sizeHint().height();
    // Sits 8 px from the left, right and bottom edges: on a 400 by 600 canvas a bar 48 high goes
    // to y 544 and is 384 wide.
    selectionBar_->setGeometry(8, h - 8 - barHeight, std::max(w - 16, 40), barHeight);
}

void SketchCanvasView::elideHint() {
    // The pill's padding and border take 22 px of its width.
    const kit::ElidedLines lines =
        kit::elidedLines(hintText_, hint_->font(), std::max(hint_->width() - 22, 20), 2);
    hint_->setText(lines.lines.join(QChar::LineSeparator));
}

void SketchCanvasView::elideSelectionTitle() {
    // The whole title where it fits; on a narrow bar it takes at most two fifths of it (the
    // chips beside it scroll) and is cut with an ellipsis.
    const QFontMetrics metrics = selectionTitle_->fontMetrics();
    // Two pixels of slack, so that a title that fits is not cut at exactly its measured width.
    const int whole = metrics.horizontalAdvance(selectionTitleText_) + 2;
    // The width less 16 is the bar's own width. At 400 that is 384, and two fifths in whole pixels
    // is 153: a title needing 122 shows whole, one needing 200 is cut to 153.
    const int room = std::max(40, (width() - 16) * 2 / 5);
    const int shown = std::min(whole, room);
    selectionTitle_->setFixedWidth(shown);
    selectionTitle_->setText(metrics.elidedText(selectionTitleText_, Qt::ElideRight, shown));
}

void SketchCanvasView::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setClipRect(rect());
    auto& doc = editor_.document;
    SketchCanvasPainter view{SketchPainter(doc, doc.panX, doc.panY, doc.zoom)};
    // Built anew for each paint, so it follows the editor's current state.
    view.painter.overlay = editor_.makeOverlay();
    view.painter.underlayImage = editor_.underlayImage ? &*editor_.underlayImage : nullptr;
    // Only this painter is given the editor's label boxes. The loupe's painter gets none, since
    // its positions are magnified and would not match the canvas.
    view.painter.hitRegions = &editor_.labelHitBoxes;
    view.painter.scaleBarAt = QPointF(18, height() - 86);
    view.paint(canvas, QSizeF(size()));

    if (!editor_.loupeAt) return;
    canvas.save();
    // From here on the loupe is drawn in its own coordinates, with its top left corner at 0, 0.
    canvas.translate(10, 70);
    const QSizeF loupe(kLoupeSize, kLoupeSize);
    // A soft shadow under the loupe, a little below it, so the circle stands off the drawing.
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(0, 0, 0, 12));
    // Six faint ellipses, each a pixel smaller all round, add up to a soft edge: just outside the
    // circle all six overlap, about 25% black, while the outermost pixel has one layer, about 5%.
    for (int ring = 6; ring >= 1; --ring) {
        canvas.drawEllipse(
            QRectF(QPointF(0, 0), loupe).translated(0, 3).adjusted(-ring, -ring, ring, ring));
    }
    canvas.restore();
    // The magnifier receives a function rather than a finished painter, so it can ask for the same
    // drawing at a zoom and pan of its own choosing. The canvas values passed last tell it how the
    // main view is placed.
    const SketchLoupePainter magnifier{
        [this](double zoom, double panX, double panY) {
            SketchPainter inner(editor_.document, panX, panY, zoom);
            inner.overlay = editor_.makeOverlay();
            inner.underlayImage = editor_.underlayImage ? &*editor_.underlayImage : nullptr;
            return inner;
        },
        *editor_.loupeAt, doc.zoom, doc.panX, doc.panY};
    magnifier.paint(canvas, loupe);
    // The rim comes after the magnified drawing so that it lies on top, and the empty brush keeps
    // it an outline that leaves the picture visible.
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(QColor(0x0F, 0x76, 0x6E), 2));
    canvas.drawEllipse(QRectF(QPointF(0, 0), loupe));
    canvas.restore();
}

void SketchCanvasView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Gives the editor the new size on every resize, whether or not a fit or centring is waiting.
    editor_.layoutCanvas(QSizeF(size()));
    placeOverlays();
}

void SketchCanvasView::mousePressEvent(QMouseEvent* event) {
    // Qt can also deliver a finger as mouse events. Those are dropped here and in the move and
    // release handlers, or one touch would reach the editor twice.
    if (deviceOf(event->pointingDevice()) == SketchPointerDevice::touch) return;
    SketchPointerEvent pointer;
    pointer.device = deviceOf(event->pointingDevice());
    // True only while the left button alone is down; left together with right gives false.
    pointer.primaryButtonOnly = event->buttons() == Qt::LeftButton;
    pointer.position = event->position();
    editor_.onPointerDown(pointer);
}

void SketchCanvasView::mouseMoveEvent(QMouseEvent* event) {
    if (deviceOf(event->pointingDevice()) == SketchPointerDevice::touch) return;
    SketchPointerEvent pointer;
    pointer.device = deviceOf(event->pointingDevice());
    pointer.position = event->position();
    // Also reached with no button pressed, so the editor has to tell a hover from a drag itself.
    editor_.onPointerMove(pointer);
}

void SketchCanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (deviceOf(event->pointingDevice()) == SketchPointerDevice::touch) return;
    SketchPointerEvent pointer;
    pointer.device = deviceOf(event->pointingDevice());
    pointer.position = event->position();
    editor_.onPointerUp(pointer);
}

void SketchCanvasView::wheelEvent(QWheelEvent* event) {
    // Scrolling down (away from the user) zooms out.
    editor_.onScroll(event->position(), -event->angleDelta().y());
    // Stops the event from going on to a parent widget, which might scroll as well.
    event->accept();
}

// QWidget has no separate handler for touch, so it is caught here; everything else goes to the
// base class, which calls the mouse, paint and resize handlers.
bool SketchCanvasView::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            auto* touch = static_cast<QTouchEvent*>(event);
            // One event carries several fingers, each with its own state: during a pinch one point
            // can be newly pressed while another moves. The calls therefore follow the point's
            // state, not the event's type.
            for (const auto& point : touch->points()) {
                SketchPointerEvent pointer;
                // Mouse pointers use id 0; touch points are kept apart from it.
                pointer.id = point.id() + 1;
                pointer.device = SketchPointerDevice::touch;
                pointer.position = point.position();
                // A cancel applies to every point whatever its state, so it is handled before the
                // switch and no finger is reported as released.
                if (event->type() == QEvent::TouchCancel) {
                    editor_.onPointerCancel(pointer);
                    continue;
                }
                switch (point.state()) {
                    case QEventPoint::State::Pressed:
                        editor_.onPointerDown(pointer);
                        break;
                    case QEventPoint::State::Updated:
                        editor_.onPointerMove(pointer);
                        break;
                    case QEventPoint::State::Released:
                        editor_.onPointerUp(pointer);
                        break;
                    // A finger that has not moved since the last event needs no call.
                    default:
                        break;
                }
            }
            // Accepting the begin event is what makes Qt keep sending the updates and the end of
            // the same touch.
            event->accept();
            return true;
        }
        default:
            return QWidget::event(event);
    }
}

}  // namespace quillmark::sketch
