/*
 * Shows the measuring editor's drawing in a widget and turns mouse, touch, wheel and key input
 * into view changes or calls on the pointer object. A paint has two layers: a kept picture of
 * maps, CAD drawing and grid, and the items, drafts and selection painted over it; one function
 * builds the painter's inputs for both. Input runs the other way: an event reaches the pointer
 * object, which works on the shared editor state, and a refresh then places the child widgets and
 * queues a repaint. The state's view transform joins the two paths, since painting, panning,
 * zooming and the overlays placed on drawing points all go through it. Checks that keep a fitted
 * view fitted wait for the next turn of the event loop, when the panels have their places.
 */
#include "primer_measure/canvas/measure_canvas_view.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMarginsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSizeF>
#include <QTimer>
#include <QToolButton>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "measuring/label_rules.h"
#include "primer_measure/canvas/measure_corner_pin.h"
#include "primer_measure/canvas/measure_print_window.h"
#include "primer_measure/canvas/measure_step_guide.h"
#include "primer_measure/canvas/measure_view_math.h"
#include "primer_measure/document/measure_auto_dimensions.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_symbols.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/overlays/cut_preview_painter.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "primer_measure/taps/measure_midpoints.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/prefs/app_measure_preferences.h"

namespace quillmark::primer {

namespace {

// The tap box of one side midpoint dot: a 32 x 32 button, clear but for the dot in its middle, a
// white disc with an indigo ring and plus. The button takes its own press and release, so the
// canvas never sees them.
class MidpointDotBox : public QAbstractButton {
  public:
    explicit MidpointDotBox(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(static_cast<int>(kMidpointTapBoxPx), static_cast<int>(kMidpointTapBoxPx));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QString::fromUtf8(kMidpointDotLabel));
        setToolTip(QString::fromUtf8(kMidpointDotLabel));
        // A plain child marks the dot's own square inside the tap box and carries its object name.
        // It lets mouse events through, so a press on the dot still reaches the button around it.
        dot_ = new QWidget(this);
        dot_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Boxes are reused from one placement to the next, so everything that ties a box to a side is
    // written again here. The click handler reads item and side from the box, so a value left over
    // from an earlier dot would act on the wrong side.
    void setDot(const MidpointDot& dot) {
        dot_->setObjectName(dot.dotKey());
        setObjectName(dot.tapKey());
        item = dot.item;
        side = dot.side;
        diameter_ = dot.diameter;
        border_ = dot.borderWidth;
        icon_ = dot.iconSize;
        // The square holds the disc and its ring with at least a pixel to spare on each side. A
        // diameter of 18 with a border of 2 gives 20 + 2 = 22, which starts at 5 in a 32 pixel
        // box.
        const int box = static_cast<int>(std::ceil(diameter_ + border_)) + 2;
        dot_->setGeometry((width() - box) / 2, (height() - box) / 2, box, box);
        update();
    }

    std::size_t item = 0;
    std::size_t side = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink(QString::fromLatin1(kMidpointColour));
        const QPointF centre(width() / 2.0, height() / 2.0);
        painter.setPen(QPen(ink, border_));
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, diameter_ / 2, diameter_ / 2);
        // Half the length of the plus's bars. An icon size of 10 gives 3.5, so each bar is 7 long
        // without its round caps, and its pen is 10 / 8 = 1.25 wide.
        const double arm = icon_ / 2 * 0.7;
        painter.setPen(QPen(ink, std::max(1.0, icon_ / 8), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
        painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    }

  private:
    QWidget* dot_ = nullptr;
    double diameter_ = 0;
    double border_ = 0;
    double icon_ = 0;
};

}  // namespace

using Tool = MeasureEditorTool;

// The circular magnifier over the canvas: the drawing around the loupe's point, 2.5 times larger,
// with the cross mark in its centre.
class MeasureLoupe : public QWidget {
  public:
    explicit MeasureLoupe(MeasureCanvasView& view) : QWidget(&view), view_(view) {
        setObjectName(QStringLiteral("measure-loupe"));
        // The loupe stands over the canvas during a gesture, so pointer events have to pass
        // through it to the canvas below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(kLoupeDiameter, kLoupeDiameter);
        cross_ = new LoupeCrosshair(this);
        cross_->move((kLoupeDiameter - kLoupeCrosshairSize) / 2,
                     (kLoupeDiameter - kLoupeCrosshairSize) / 2);
    }
    // The canvas position shown in the centre.
    void setFocus(QPointF focus) {
        focus_ = focus;
        update();
    }
    QPointF focusPoint() const { return focus_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double r = kLoupeDiameter / 2.0;
        QPainterPath circle;
        circle.addEllipse(QPointF(r, r), r - 1, r - 1);
        p.save();
        p.setClipPath(circle);
        p.fillRect(rect(), view_.backgroundColor());
        // These three steps act on a point in reverse order: the focus moves to the origin, the
        // drawing is enlarged about it, and the origin moves to the middle of the loupe. With the
        // focus at (100, 50), the canvas point (104, 50) lands 4 x 2.5 = 10 pixels right of the
        // centre.
        p.translate(r, r);
        p.scale(kLoupeMagnification, kLoupeMagnification);
        p.translate(-focus_.x(), -focus_.y());
        // The loupe keeps labels of its own, so the canvas's label boxes stay those of the
        // last canvas paint.
        std::vector<PlacedLabel> labels;
        // Both layers are painted anew through the enlarging painter instead of stretching the
        // canvas's kept underlay picture, so lines stay sharp in the loupe.
        view_.paintDrawing(p, labels);
        p.restore();
        p.setPen(QPen(QColor(0x4F, 0x46, 0xE5), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(r, r), r - 1, r - 1);
    }

  private:
    MeasureCanvasView& view_;
    LoupeCrosshair* cross_ = nullptr;
    QPointF focus_;
};

namespace {

// Grows the running right and bottom edges to take in a point. Each coordinate is checked by
// itself: a NaN or infinite x is dropped while a finite y of the same point still counts, so one
// such value cannot spoil the content size.
void extend(double& right, double& bottom, double x, double y) {
    if (std::isfinite(x)) right = std::max(right, x);
    if (std::isfinite(y)) bottom = std::max(bottom, y);
}

QString u(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

// The extent handed to the painter, in drawing points from the origin. It starts at 1400 x 1400,
// only grows, and gets a margin of 200 at the end: an empty document gives 1600 x 1600, and an
// item point at x = 2000 makes the width 2200. A map still waiting to be placed counts too. Points
// left of or above the origin do not change the size.
QSizeF canvasContentSize(const MeasureEditorState& state) {
    const MeasureEditor& editor = state.editor();
    double right = 1400;
    double bottom = 1400;
    if (editor.cadDrawing && state.cadDisplayBounds) {
        if (auto bounds = state.cadDisplayBounds())
            extend(right, bottom, bounds->right(), bounds->bottom());
    }
    for (const MeasureMapLayer& layer : editor.mapLayers) {
        extend(right, bottom, layer.x + layer.drawWidth, layer.y + layer.drawHeight);
    }
    if (state.pendingMapPlacement) {
        const auto& p = *state.pendingMapPlacement;
        extend(right, bottom, p.x + p.width, p.y + p.height);
    }
    for (const MeasureItem& item : editor.document.items) {
        for (const auto& [x, y] : item.points) extend(right, bottom, x, y);
    }
    return {right + 200, bottom + 200};
}

// The first number of the active vertex does not always name an item: two reserved values stand
// for the plot draft and the line draft, which keep their points in lists of their own. Both
// indexes are checked against the lists as they are now, so a vertex whose item or point is gone
// gives none, and placeOverlays then hides the pin.
std::optional<MeasurePoint> selectedVertexPoint(const MeasureEditorState& state) {
    if (!state.activeVertex) return std::nullopt;
    const MeasureDocument& document = state.editor().document;
    const int item = signedItemIndex(state.activeVertex->first);
    const std::vector<MeasurePoint>* points = nullptr;
    if (item == kPlotDraftItem) {
        points = &document.currentPoints;
    } else if (item == kLineDraftItem) {
        points = &document.nativeLineDraft;
    } else if (item >= 0 && static_cast<std::size_t>(item) < document.items.size()) {
        points = &document.items[static_cast<std::size_t>(item)].points;
    }
    if (points == nullptr || state.activeVertex->second >= points->size()) return std::nullopt;
    return (*points)[state.activeVertex->second];
}

// Lets the pin grow and shrink with the labels on screen, within limits. The fixed-size preference
// and unusable numbers give 1.
double cornerPinScale(const MeasureEditorState& state) {
    if (appMeasurePreferences().value().measureCornerPinSize == kCornerPinFixed) return 1;
    const MeasureEditor& editor = state.editor();
    std::optional<double> height;
    // The map scale counts only for a drawing of map layers without a CAD drawing.
    if (!editor.mapLayers.empty() && !editor.cadDrawing) {
        const double rounded = std::round(state.mapScale * 1000.0) / 1000.0;
        height =
            measuring::labelHeightForMapScale(rounded, currentMeasureDisplayDefaults().textFtAt16);
    }
    const double h = height.value_or(8.0);
    const double f = editor.document.feetPerPixel;
    const double v = measureViewScale(state);
    // The comparisons are negated so that a NaN is turned away along with zero and negative
    // values; the division below needs a positive feetPerPixel.
    if (!(h > 0) || !(f > 0) || !(v > 0)) return 1;
    // h / f is the label height in drawing points, and times v it is the height on screen, which
    // is compared with 12 pixels. With h = 8, f = 0.5 and v = 0.75 that is 16 x 0.75 / 12 = 1; at
    // twice the zoom it would be 2, which the clamp cuts to 1.8.
    const double scale = h / f * v / 12;
    if (!std::isfinite(scale)) return 1;
    return std::clamp(scale, 0.55, 1.8);
}

// The selected layer goes before the one being dragged. Both indexes are checked against the layer
// list, and an index past its end counts as none. The result points into the editor's own vector,
// so it must not be kept beyond a change of the layers; painterInputs asks for it anew each time.
const MeasureMapLayer* focusedMapLayer(const MeasureEditorState& state,
                                       const MeasureCanvasGesture& gesture) {
    const auto& layers = state.editor().mapLayers;
    if (state.selectedMapLayer && *state.selectedMapLayer < layers.size()) {
        return &layers[*state.selectedMapLayer];
    }
    if (gesture.draggedMap && *gesture.draggedMap < layers.size()) {
        return &layers[*gesture.draggedMap];
    }
    return nullptr;
}

// Shows where the chosen items would land, without touching the document: each is rebuilt through
// its JSON form and only that copy is moved. A base point of (10, 10) and a target of (25, 5)
// shift the copies by (15, -5). Without both points, or in another tool, the list is empty, and an
// index past the item list is skipped.
std::vector<MeasureItem> baseMoveGhosts(const MeasureEditorState& state) {
    std::vector<MeasureItem> ghosts;
    const BasePointMove& move = state.basePointMove;
    if (state.tool != Tool::basePoint || !move.basePoint || !move.targetPoint) return ghosts;
    const MeasurePoint delta{move.targetPoint->first - move.basePoint->first,
                             move.targetPoint->second - move.basePoint->second};
    const auto& items = state.editor().document.items;
    for (std::size_t index : move.itemIndexes) {
        if (index >= items.size()) continue;
        MeasureItem ghost = itemFromJson(itemToJson(items[index]));
        translateItem(ghost, delta);
        ghosts.push_back(std::move(ghost));
    }
    return ghosts;
}

MeasureCanvasView::MeasureCanvasView(MeasureEditorState& state, QWidget* parent)
    : QWidget(parent), state_(state), pointer_(std::make_unique<MeasureCanvasPointer>(state)) {
    setObjectName(QStringLiteral("measure-canvas"));
    // Without this attribute Qt would offer touches to the widget as mouse events, and handleTouch
    // would never see a second finger.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // paintEvent covers the whole widget with the underlay picture, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);

    // The state learns the canvas's size and tells the canvas of every change; earlier listeners
    // keep being told.
    const std::weak_ptr<bool> alive = alive_;
    // A named type rather than a lambda, so that the destructor can get the reader back by its
    // type and see whether it is this canvas's own.
    state_.canvasSize = CanvasSizeReader{this, alive};
    state_.canvasCovered = [this, alive] { return alive.expired() ? QMarginsF() : covered(); };
    // Puts the canvas in front of whatever listener the slot already holds: the canvas refreshes
    // first, then the earlier one is called. The wrapper stays in the state after the canvas is
    // destroyed, so it checks the weak pointer before it touches the canvas; from then on it only
    // passes the call along.
    const auto chain = [this, alive](std::function<void()>& slot) {
        slot = [this, alive, previous = slot] {
            if (!alive.expired()) refresh();
            if (previous) previous();
        };
    };
    chain(state_.onRepaint);
    chain(state_.onViewChanged);
    // A canvas is usually made while the editor's refresh runs (the screen builds its working
    // column then): replacing that function now would destroy it while it runs. The canvas joins
    // it once the running event has returned, and shows the state now by itself.
    QTimer::singleShot(0, this, [this, chain] { chain(state_.editor().onRefresh); });

    guide_ = new QFrame(this);
    guide_->setObjectName(QStringLiteral("measure-step-guide"));
    guide_->setAttribute(Qt::WA_TransparentForMouseEvents);
    guide_->setStyleSheet(QStringLiteral(
        "#measure-step-guide { background: rgba(15, 23, 42, 0.88); border-radius: 12px; }"));
    guide_->setMaximumWidth(520);
    guide_->hide();

    banner_ = new QFrame(this);
    banner_->setObjectName(QStringLiteral("dwg-view-only-banner"));
    banner_->setStyleSheet(
        QStringLiteral("#dwg-view-only-banner { background: #FFF8E1; border: 1px solid #FFB300; "
                       "border-radius: 10px; }"));
    banner_->hide();

    loupe_ = new MeasureLoupe(*this);
    loupe_->hide();

    pin_ = new CornerPin(this);
    // The pin's mouse events are caught in eventFilter, where they become canvas positions.
    pin_->installEventFilter(this);
    pin_->hide();
    pinDelete_ = new QToolButton(this);
    pinDelete_->setObjectName(QStringLiteral("corner-pin-delete"));
    pinDelete_->setToolTip(u("এই পয়েন্ট মুছুন"));
    // The close glyph of the icon font, white on the red disc.
    pinDelete_->setIcon(namedFontIcon("close", Qt::white, 18));
    pinDelete_->setIconSize(QSize(18, 18));
    pinDelete_->setProperty("glyph", QStringLiteral("close"));
    pinDelete_->setFixedSize(26, 26);
    pinDelete_->setStyleSheet(
        QStringLiteral("QToolButton { background: #DC2626; color: white; border-radius: 13px; "
                       "font-size: 13px; }"));
    pinDelete_->hide();
    // The button takes its own press and release, so the canvas never sees them as a tap.
    connect(pinDelete_, &QToolButton::clicked, this, [this] {
        deleteActiveVertex(state_, pointer_->gesture());
        refresh();
    });
    // Has to come after all the overlays are made: placeOverlays uses the guide, banner, loupe,
    // pin and delete button without asking whether they exist.
    refresh();
}

MeasureCanvasView::~MeasureCanvasView() {
    // Comes first, since the wrapped listeners stay in the state: from here on they see that the
    // canvas is gone and leave it alone.
    alive_.reset();
    // A newer canvas of the same state may report the size by now; only this one's reader goes.
    const auto* reader = state_.canvasSize.target<CanvasSizeReader>();
    if (reader != nullptr && reader->view == this) state_.canvasSize = nullptr;
}

// Gives none for a canvas that is gone or has no area yet, so that nothing is worked out from an
// empty size. The weak pointer must be asked first, because the view pointer dangles once the
// canvas is destroyed.
std::optional<QSizeF> MeasureCanvasView::CanvasSizeReader::operator()() const {
    if (alive.expired() || view->width() <= 0 || view->height() <= 0) return std::nullopt;
    return QSizeF(view->size());
}

std::optional<MeasureCadUnderlay> MeasureCanvasView::currentCadUnderlay() const {
    return cadUnderlay ? cadUnderlay() : std::nullopt;
}

QColor MeasureCanvasView::backgroundColor() const {
    return backgroundColor(currentCadUnderlay());
}

// The painter decides the colour from the document and the CAD drawing; it is built here with just
// these two and paints nothing. Taking the CAD underlay as a parameter lets a paint pass on the
// one it has already fetched.
QColor MeasureCanvasView::backgroundColor(const std::optional<MeasureCadUnderlay>& cad) const {
    MeasurePainterInputs inputs;
    inputs.document = &state_.editor().document;
    inputs.cadDrawing = cad;
    return MeasurePainter(std::move(inputs)).canvasColor();
}

// Builds the inputs of one layer. For the background it returns early with what the underlay
// needs; otherwise it goes on to selection, guides, marquee and ghosts, painted without a
// background of their own. The document, the map layers and the focused layer are referred to, not
// copied, so the result has to be used before the state changes.
MeasurePainterInputs MeasureCanvasView::painterInputs(
    bool background, const std::optional<MeasureCadUnderlay>& cad) const {
    const MeasureEditor& editor = state_.editor();
    const MeasureCanvasGesture& g = pointer_->gesture();
    MeasurePainterInputs in;
    in.document = &editor.document;
    in.mapLayers = std::span<const MeasureMapLayer>(editor.mapLayers);
    in.zoom = measureViewScale(state_);
    in.devicePixelRatio = devicePixelRatioF();
    // The part of the drawing in sight: the canvas rectangle taken back through the view. With a
    // view that doubles and then shifts by 100 to the right, a canvas of 800 x 600 shows x from
    // -50 to 350 and y from 0 to 300. The viewport stays unset when the size is unknown or the
    // view cannot be inverted.
    if (auto size = state_.canvasSize ? state_.canvasSize() : std::nullopt) {
        bool invertible = false;
        const QTransform inverse = state_.viewTransform().inverted(&invertible);
        if (invertible) in.viewport = inverse.mapRect(QRectF(QPointF(0, 0), *size));
    }
    in.cadDrawing = cad;
    if (background) {
        in.mapSourcePainter = mapSourcePainter;
        // The grid shows only when the style holds showGrid as the boolean true. A missing key or
        // a value of another type counts as off, and the type is checked first because reading
        // such a value as a bool would throw.
        const auto grid = editor.document.drawingStyle.find("showGrid");
        in.showGrid =
            grid != editor.document.drawingStyle.end() && grid->is_boolean() && grid->get<bool>();
        in.underlayOnly = true;
        return in;
    }
    in.transparentBackground = true;
    in.itemsOnly = true;
    in.lightPointMarks = true;
    for (std::size_t index : state_.itemSelection())
        in.selectedItems.insert(static_cast<int>(index));
    const Tool tool = state_.tool;
    const bool drawTool = tool == Tool::draw || tool == Tool::line;
    const auto& draft = currentDraft(state_);
    // While a draft is being drawn, the guide runs from its last point to the hover point. In all
    // other cases the tool's picked points are shown instead.
    if (drawTool && g.hoverPoint && !draft.empty()) {
        in.guidePoints = {draft.back(), *g.hoverPoint};
    } else {
        in.guidePoints = state_.pickedPoints;
    }
    if (drawTool) in.hoverPoint = g.hoverPoint;
    // There is one marquee, so the order of these branches is its priority: a map waiting for its
    // place, then the model window being dragged, then the selection rectangle, then the held
    // print window. The held window therefore gives way during a drag and shows again when the
    // drag's rectangle is gone.
    if (state_.pendingMapPlacement) {
        const auto& p = *state_.pendingMapPlacement;
        in.marqueeRect = QRectF(p.x, p.y, p.width, p.height);
        in.marqueeCaption = "ম্যাপের জায়গা · ট্যাপ করে বসান";
    } else if (g.modelWindowRect) {
        in.marqueeRect = g.modelWindowRect;
        in.marqueeCaption = kHeldPrintWindowLabel;
    } else if (g.selectionRect) {
        in.marqueeRect = g.selectionRect;
        in.marqueeCaption = g.crossingSelection ? "ছুঁয়ে যাওয়া সব" : "ভিতরের সব";
        in.marqueeMode = g.crossingSelection ? "crossing" : "window";
    } else if (const std::optional<QRectF> held = heldPrintWindow(state_)) {
        // The part a model print keeps stays marked until another part is chosen.
        in.marqueeRect = held;
        in.marqueeCaption = kHeldPrintWindowLabel;
    }
    in.selectToolActive = tool == Tool::select;
    if (state_.selectionPath.size() >= 2) in.lassoPoints = state_.selectionPath;
    in.lassoMode = state_.selectionShape == "fence" ? "fence"
                   : g.crossingSelection            ? "crossing"
                                                    : "window";
    // This is the vertex of the running drag. The state's active vertex is marked by the pin in
    // placeOverlays instead.
    if (g.draggedVertexRecord) {
        in.activeVertex = std::make_pair(static_cast<int>(g.draggedVertexRecord->first),
                                         static_cast<int>(g.draggedVertexRecord->second));
    }
    in.selectedMapLayer = focusedMapLayer(state_, g);
    in.ghostItems = baseMoveGhosts(state_);
    if (state_.selectedSide) {
        in.highlightedSide = std::make_pair(static_cast<int>(state_.selectedSide->item),
                                            static_cast<int>(state_.selectedSide->side));
    }
    if (tool == Tool::cut && state_.cut.item) in.labelFreeItem = static_cast<int>(*state_.cut.item);
    return in;
}

void MeasureCanvasView::paintDrawing(QPainter& canvas, std::vector<PlacedLabel>& labels) {
    paintDrawing(canvas, labels, currentCadUnderlay());
}

void MeasureCanvasView::paintDrawing(QPainter& canvas, std::vector<PlacedLabel>& labels,
                                     const std::optional<MeasureCadUnderlay>& cad) {
    paintUnderlay(canvas, cad);
    paintOverUnderlay(canvas, labels, cad);
}

void MeasureCanvasView::paintUnderlay(QPainter& canvas,
                                      const std::optional<MeasureCadUnderlay>& cad) {
    const QSizeF content = canvasContentSize(state_);
    canvas.save();
    // The view is combined with the transform the painter already has. Replacing that would lose
    // the loupe's shift and enlargement when the loupe paints through here.
    canvas.setTransform(state_.viewTransform(), true);
    MeasurePainterInputs in = painterInputs(true, cad);
    // The underlay's labels have a list of their own, emptied for each underlay paint, and so stay
    // apart from the list that paintOverUnderlay fills for its caller.
    backgroundLabels_.clear();
    in.labelRegistry = &backgroundLabels_;
    MeasurePainter(std::move(in)).paintDrawing(canvas, content);
    canvas.restore();
}

void MeasureCanvasView::paintOverUnderlay(QPainter& canvas, std::vector<PlacedLabel>& labels,
                                          const std::optional<MeasureCadUnderlay>& cad) {
    const QSizeF content = canvasContentSize(state_);
    canvas.save();
    canvas.setTransform(state_.viewTransform(), true);
    {
        MeasurePainterInputs in = painterInputs(false, cad);
        in.labelRegistry = &labels;
        installDimensionPainting(in);
        in.paintSymbol = paintSymbol;
        MeasurePainter(std::move(in)).paintDrawing(canvas, content);
    }
    // The cut tool's preview over the drawing, still in drawing coordinates.
    paintMeasureCutOverlay(canvas, state_);
    canvas.restore();
}

// Gathers what decides how the underlay looks; paintEvent keeps its picture as long as two keys
// are equal. Whatever paintUnderlay newly comes to depend on needs a place in this key too, or the
// canvas would go on showing an old picture.
MeasureCanvasView::UnderlayKey MeasureCanvasView::underlayKey(const QColor& background) const {
    const MeasureEditor& editor = state_.editor();
    UnderlayKey key;
    key.signature = measurePainterSignature(
        editor.document, signatureCad ? signatureCad() : nullptr,
        std::span<const MeasureMapLayer>(editor.mapLayers), signatureRenderer);
    key.transform = state_.viewTransform();
    key.size = size();
    key.pixelRatio = devicePixelRatioF();
    key.background = background.rgba();
    // The grid switch and the other drawing settings the underlay reads.
    key.settings = std::hash<std::string>{}(editor.document.drawingStyle.dump());
    // A layer's picture may be replaced in place (a cleaned or re-cropped map).
    for (const MeasureMapLayer& layer : editor.mapLayers) {
        // Qt gives a picture a new cache key when its contents are altered, so a change in place
        // is noticed without comparing pixels. The layer's extra data is added as a hash beside
        // it.
        key.layerImages.push_back(layer.image.cacheKey());
        key.layerImages.push_back(
            static_cast<qint64>(std::hash<std::string>{}(layer.extra.dump())));
    }
    // painterInputs takes its viewport from this reader, which may belong to a newer canvas of the
    // same state, so the widget's own size does not stand in for it.
    key.canvasSize = state_.canvasSize ? state_.canvasSize() : std::nullopt;
    return key;
}

void MeasureCanvasView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The CAD underlay is asked for once per paint: each answer copies the CAD selection.
    const std::optional<MeasureCadUnderlay> cad = currentCadUnderlay();
    const QColor background = backgroundColor(cad);
    // The underlay (maps, CAD drawing, grid) is dear to paint and changes far less often than
    // the items, drafts and selection over it: it is kept and painted again only when its
    // signature or the view changed.
    UnderlayKey key = underlayKey(background);
    if (underlay_.isNull() || underlayKey_ != key) {
        const qreal ratio = devicePixelRatioF();
        // The picture is made in device pixels: a canvas of 800 x 600 at a ratio of 1.5 gets 1200
        // x 900. With the ratio set on it, painting into it and drawing it on the widget both go
        // on in logical pixels, and it stays sharp.
        QImage picture((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(background);
        QPainter under(&picture);
        under.setRenderHint(QPainter::Antialiasing);
        paintUnderlay(under, cad);
        // The painter has to let go of the picture before it is moved into the kept one.
        under.end();
        underlay_ = std::move(picture);
        underlayKey_ = std::move(key);
        ++underlayPaints_;
    }
    p.drawImage(QPointF(0, 0), underlay_);
    paintOverUnderlay(p, measureTapContext(state_).labelHitBoxes, cad);
}

void MeasureCanvasView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A panel opening under the canvas or closing, a row over it, or the window itself changes
    // the canvas's size. A fitted view is fitted again to what is left (once the panels over the
    // canvas stand where they go); any other view keeps what stood at the canvas's centre there,
    // at the user's zoom, so that the canvas's bottom edge moving up does not take the middle
    // of what he was looking at with it.
    if (!state_.viewFitted()) state_.keepViewCentre(QSizeF(event->oldSize()), QSizeF(size()));
    // Comes after the view's shift, because the pin, the midpoint dots and the loupe are placed
    // through the view transform.
    placeOverlays();
    keepFittedLater();
}

// The strips at the top and bottom that the guide and the chips cover. QRect's bottom is the last
// row inside, hence the + 1: a guide at 8 that is 40 high ends in row 47 and gives a margin of 48.
// isHidden asks about the widget itself, so the answer also holds while the window is not on
// screen yet.
QMarginsF MeasureCanvasView::covered() const {
    QMarginsF margins;
    if (!guide_->isHidden()) margins.setTop(guide_->geometry().bottom() + 1);
    // The side annotation chips stand over the canvas's lower left, placed by the editor.
    if (const auto* chips = findChild<QWidget*>(QStringLiteral("measure-side-annotation"),
                                                Qt::FindDirectChildrenOnly);
        chips && !chips->isHidden()) {
        margins.setBottom(std::max(0, height() - chips->geometry().top()));
    }
    return margins;
}

// Whether points are being set: a draft or picked points exist, or a pointer is down. The fit
// check hands this to the state together with its request.
bool MeasureCanvasView::placingPoints() const {
    return !currentDraft(state_).empty() || !state_.pickedPoints.empty() ||
           !pointer_->gesture().activePointers.empty();
}

void MeasureCanvasView::keepFittedLater() {
    // After the running event, once the panels that cover the canvas stand where they go; one
    // check for all the changes of one turn of the event loop.
    if (fitCheckPending_) return;
    fitCheckPending_ = true;
    const std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, this, [this, alive] {
        if (alive.expired()) return;
        // Cleared before the call: a view change made in there comes back through refresh and
        // keepFittedLater, and with the flag still set that new request would be dropped.
        fitCheckPending_ = false;
        state_.keepFitted(placingPoints());
    });
}

// Where the wrapped state listeners and the input handlers end up. Overlays are placed at once,
// while the repaint and the fit check are only queued, so several calls within one event do not
// each cost a paint.
void MeasureCanvasView::refresh() {
    placeOverlays();
    update();
    // The editor places the side annotation chips over the canvas as it rebuilds: a change of
    // their height is seen here.
    keepFittedLater();
}

void MeasureCanvasView::rebuildStepGuide() {
    // During a pinch there is no guide, as if the tool had none.
    const auto content = pointer_->gesture().multiTouch ? std::nullopt : toolStepGuide(state_);
    const bool wasShown = !guide_->isHidden();
    if (!content) {
        guide_->hide();
        if (wasShown) keepFittedLater();
        return;
    }
    // Rebuilt only when what it shows changed.
    const QString signature =
        content->steps.join(QChar(0x1F)) + QString::number(content->current) + content->hint;
    if (guide_->property("signature").toString() != signature) {
        // A widget takes no second layout while it has one, so the old one must go first. Deleting
        // it leaves the labels alive, as they are children of the frame, and so they are deleted
        // one by one.
        delete guide_->layout();
        for (QWidget* child : guide_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            delete child;
        }
        auto* column = new QVBoxLayout(guide_);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(4);
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        for (int i = 0; i < content->steps.size(); ++i) {
            // With three steps and current at 1, the first badge is green with a check, the second
            // indigo with its number and a bold label, and the third pale with a faint label.
            const bool done = i < content->current;
            const bool current = i == content->current;
            auto* badge = new QLabel(guide_);
            // A done step shows the font's check glyph; the program's fonts carry no check sign.
            if (done) {
                showSign(badge, QStringLiteral("check"), 12, Qt::white);
            } else {
                badge->setText(formatBengaliDigits(QString::number(i + 1)));
            }
            badge->setProperty("done", done);
            badge->setObjectName(QStringLiteral("measure-step-badge-%1").arg(i));
            badge->setAlignment(Qt::AlignCenter);
            badge->setFixedSize(16, 16);
            const QString fill = done      ? QStringLiteral("#16A34A")
                                 : current ? QStringLiteral("#4F46E5")
                                           : QStringLiteral("rgba(255,255,255,0.2)");
            badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px; "
                                                "font-size: 10px;")
                                     .arg(fill));
            auto* label = new QLabel(content->steps[i], guide_);
            label->setObjectName(QStringLiteral("measure-step-%1").arg(i));
            label->setProperty("current", current);
            label->setStyleSheet(current ? QStringLiteral("color: white; font-weight: bold;")
                                         : QStringLiteral("color: rgba(255,255,255,0.6);"));
            row->addWidget(badge);
            row->addWidget(label);
        }
        row->addStretch(1);
        column->addLayout(row);
        auto* hint = new QLabel(content->hint, guide_);
        hint->setObjectName(QStringLiteral("measure-step-hint"));
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color: white;"));
        column->addWidget(hint);
        guide_->setProperty("signature", signature);
        guide_->setProperty("currentStep", content->current);
    }
    // At most 520 wide, with 8 pixels free on each side of a narrow canvas: a width of 400 gives
    // 384 at x = 8, a width of 1000 gives 520 at x = 240. The width is fixed before adjustSize, so
    // that the height suits the wrapped hint.
    const int w = std::min(520, std::max(0, width() - 16));
    guide_->setFixedWidth(w);
    guide_->adjustSize();
    const QRect before = guide_->geometry();
    guide_->move((width() - w) / 2, 8);
    guide_->show();
    guide_->raise();
    if (!wasShown || guide_->geometry().bottom() != before.bottom()) keepFittedLater();
}

void MeasureCanvasView::rebuildBanner() {
    if (!isReadOnlyCad(state_)) {
        banner_->hide();
        return;
    }
    const bool withButton = static_cast<bool>(onOpenDxf);
    // The banner's content is kept between calls and built anew only when a DXF handler has
    // appeared or gone, since that decides whether there is a button. The property remembers which
    // form was built.
    if (banner_->layout() == nullptr || banner_->property("withButton").toBool() != withButton) {
        delete banner_->layout();
        for (QWidget* child : banner_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            delete child;
        }
        auto* row = new QHBoxLayout(banner_);
        row->setContentsMargins(10, 6, 10, 6);
        auto* eye = new QLabel(banner_);
        eye->setObjectName(QStringLiteral("dwg-view-only-icon"));
        showSign(eye, QStringLiteral("visibility"), 18, QColor(0xB4, 0x53, 0x09));
        auto* text =
            new QLabel(u("DWG · শুধু দেখার মোড — এডিট করতে AutoCAD থেকে DXF করে খুলুন"), banner_);
        text->setObjectName(QStringLiteral("dwg-view-only-text"));
        text->setWordWrap(true);
        row->addWidget(eye);
        row->addWidget(text, 1);
        if (withButton) {
            auto* open = new QPushButton(u("DXF খুলুন"), banner_);
            open->setObjectName(QStringLiteral("dwg-open-dxf"));
            connect(open, &QPushButton::clicked, this, [this] {
                if (onOpenDxf) onOpenDxf();
            });
            row->addWidget(open);
        }
        banner_->setProperty("withButton", withButton);
    }
    banner_->setFixedWidth(std::max(0, width() - 16));
    banner_->adjustSize();
    banner_->move(8, 8);
    banner_->show();
    banner_->raise();
}

void MeasureCanvasView::placeOverlays() {
    const MeasureCanvasGesture& g = pointer_->gesture();
    rebuildStepGuide();
    rebuildBanner();
    placeMidpointDots();

    // Loupe: above the finger, inside the canvas.
    const bool loupeShown =
        g.magnifierPoint && g.fingerPoint && appMeasurePreferences().value().measureMagnifier;
    if (loupeShown) {
        // The upper limit is kept at zero or more because std::clamp needs its low bound not to
        // exceed the high one, which would fail on a canvas narrower than the loupe.
        const double maxLeft = std::max(0, width() - kLoupeDiameter);
        const double left = std::clamp(g.fingerPoint->x() - kLoupeDiameter / 2.0, 0.0, maxLeft);
        // A finger at y = 400 puts the loupe's top at 250; for one above 150 it stays at the
        // canvas's top edge.
        const double top = std::max(0.0, g.fingerPoint->y() - 150);
        loupe_->move(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
        // This is the loupe's own setFocus, not the keyboard focus. The magnifier point is a
        // drawing point and is turned into the canvas position the loupe expects.
        loupe_->setFocus(drawingToCanvas(state_.viewTransform(), *g.magnifierPoint));
        loupe_->show();
        loupe_->raise();
    } else {
        loupe_->hide();
    }

    // Point pin: its tip on the active vertex.
    const auto vertex = selectedVertexPoint(state_);
    if (vertex && !g.multiTouch) {
        const double s = cornerPinScale(state_);
        pin_->setLook(g.pinDragging, s);
        const QPointF at = drawingToCanvas(state_.viewTransform(), *vertex);
        // The middle of the pin's top edge lies on the vertex and the pin hangs below it, so the
        // left edge is half the scaled width to the left. The delete button goes 2 pixels to the
        // right of the pin.
        pin_->move(static_cast<int>(std::lround(at.x() - kCornerPinWidth / 2 * s)),
                   static_cast<int>(std::lround(at.y())));
        pin_->show();
        pin_->raise();
        pinDelete_->move(static_cast<int>(std::lround(at.x() + kCornerPinWidth / 2 * s + 2)),
                         static_cast<int>(std::lround(at.y() + 44 * s)));
        pinDelete_->show();
        pinDelete_->raise();
    } else {
        pin_->hide();
        pinDelete_->hide();
    }
}

// Keeps a store of tap boxes that grows to the largest number of dots needed so far. Boxes beyond
// the present count are hidden and lose their object name, so that no idle box can be found under
// the name of a dot.
void MeasureCanvasView::placeMidpointDots() {
    const MeasureCanvasGesture& g = pointer_->gesture();
    const std::vector<MidpointDot> dots =
        midpointDots(state_, QSizeF(size()), MidpointGesture{g.multiTouch, g.pinDragging});
    while (midpointBoxes_.size() < dots.size()) {
        auto* box = new MidpointDotBox(this);
        QPointer<MidpointDotBox> guard(box);
        // Item, side and gesture are read at the click and not when the box is made, because by
        // then the box may stand for another side.
        connect(box, &QAbstractButton::clicked, this, [this, guard] {
            if (!guard) return;
            const MeasureCanvasGesture& now = pointer_->gesture();
            insertSideMidpoint(state_, guard->item, guard->side, !now.activePointers.empty(),
                               now.multiTouch);
            refresh();
        });
        midpointBoxes_.push_back(box);
    }
    for (std::size_t i = 0; i < midpointBoxes_.size(); ++i) {
        auto* box = static_cast<MidpointDotBox*>(midpointBoxes_[i]);
        if (i >= dots.size()) {
            box->hide();
            box->setObjectName(QString());
            continue;
        }
        box->setDot(dots[i]);
        const QPointF corner =
            dots[i].centre - QPointF(kMidpointTapBoxPx / 2, kMidpointTapBoxPx / 2);
        box->move(static_cast<int>(std::lround(corner.x())),
                  static_cast<int>(std::lround(corner.y())));
        box->show();
        box->raise();
    }
}

void MeasureCanvasView::panBy(QPointF delta) {
    // The shift is multiplied on after the view, so it counts in canvas pixels at any zoom. Put in
    // front, a drag of 10 pixels at zoom 2 would move the picture by 20.
    state_.setViewTransform(state_.viewTransform() *
                            QTransform::fromTranslate(delta.x(), delta.y()));
}

// Has to run after the pointer object has seen the move, since it relies on the gesture as that
// left it. Until the gesture counts as moved, the anchor stays at the press, so the first pan
// makes up the whole way: pressed at x = 100 and first counted at 110, the view shifts by 10 at
// once.
void MeasureCanvasView::afterPointerMove(QPointF position) {
    MeasureCanvasGesture& g = pointer_->gesture();
    if (panAnchor_ && g.activePointers.size() == 1 && !g.multiTouch && g.pointerMoved &&
        pointer_->oneFingerPans()) {
        panBy(position - *panAnchor_);
        panAnchor_ = position;
    }
    refresh();
}

void MeasureCanvasView::mousePressEvent(QMouseEvent* event) {
    // Takes the keyboard focus so that Esc reaches keyPressEvent.
    setFocus(Qt::MouseFocusReason);
    CanvasPointerEvent e;
    e.position = event->position();
    e.secondaryMouseButton = (event->buttons() & Qt::RightButton) != 0;
    panAnchor_ = event->position();
    pointer_->pointerDown(e);
    refresh();
}

void MeasureCanvasView::mouseMoveEvent(QMouseEvent* event) {
    CanvasPointerEvent e;
    e.position = event->position();
    pointer_->pointerMove(e);
    afterPointerMove(event->position());
}

void MeasureCanvasView::mouseReleaseEvent(QMouseEvent* event) {
    CanvasPointerEvent e;
    e.position = event->position();
    panAnchor_.reset();
    pointer_->pointerUp(e);
    refresh();
}

void MeasureCanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (state_.tool == Tool::pan && event->button() == Qt::LeftButton) {
        state_.zoomToFit();
        return;
    }
    // Other tools take the second click as a press of its own.
    mousePressEvent(event);
}

void MeasureCanvasView::wheelEvent(QWheelEvent* event) {
    const QPoint pixels = event->pixelDelta();
    if (!pixels.isNull() && !(event->modifiers() & Qt::ControlModifier)) {
        // A trackpad's two-finger scroll pans.
        panBy(QPointF(pixels));
        event->accept();
        return;
    }
    // A common wheel notch is 120 units. One notch zooms by 1.2, two by 1.44, and one back by 1 /
    // 1.2, which undoes the first exactly but for rounding.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    double factor = std::pow(1.2, steps);
    const double scale = measureViewScale(state_);
    // The scale stops at 1e-6, so that the view does not shrink towards zero. At a scale of 2e-6 a
    // factor of 0.4 would give 8e-7, so the factor becomes 0.5.
    if (scale * factor < 1e-6) factor = 1e-6 / scale;
    state_.setViewTransform(zoomViewAbout(state_.viewTransform(), event->position(), factor));
    event->accept();
}

void MeasureCanvasView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        pointer_->cancelOnEscape();
        refresh();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MeasureCanvasView::handleTouch(QTouchEvent* event) {
    MeasureCanvasGesture& g = pointer_->gesture();
    const auto& points = event->points();
    // Two fingers zoom and pan the view about their centre.
    if (points.size() >= 2 && event->type() == QEvent::TouchUpdate) {
        const QPointF a0 = points[0].lastPosition();
        const QPointF b0 = points[1].lastPosition();
        const QPointF a1 = points[0].position();
        const QPointF b1 = points[1].position();
        const double before = QLineF(a0, b0).length();
        const double after = QLineF(a1, b1).length();
        // Two touch points on the same spot have no distance to divide by, so such a step leaves
        // the view as it is.
        if (before > 0 && after > 0) {
            double k = after / before;
            const double scale = measureViewScale(state_);
            if (scale * k < 1e-6) k = 1e-6 / scale;
            const QPointF c0 = (a0 + b0) / 2;
            const QPointF c1 = (a1 + b1) / 2;
            // Read from left to right: the view, the old centre moved to the origin, the scaling,
            // the origin moved to the new centre. Fingers going from x = 100 and 200 to 100 and
            // 300 give k = 2 and centres 150 and 200; what lay under the second finger lands at
            // (200 - 150) x 2 + 200 = 300, still under it.
            state_.setViewTransform(
                state_.viewTransform() * QTransform::fromTranslate(-c0.x(), -c0.y()) *
                QTransform::fromScale(k, k) * QTransform::fromTranslate(c1.x(), c1.y()));
        }
    }
    for (const QEventPoint& point : points) {
        CanvasPointerEvent e;
        // Touch ids are kept apart from the mouse's pointer 0.
        e.pointer = point.id() + 1;
        e.position = point.position();
        switch (point.state()) {
            case QEventPoint::Pressed:
                if (g.activePointers.empty()) panAnchor_ = point.position();
                pointer_->pointerDown(e);
                break;
            case QEventPoint::Updated:
                pointer_->pointerMove(e);
                // With more fingers the view was already moved above, so the one-finger pan is
                // left out.
                if (points.size() == 1) afterPointerMove(point.position());
                break;
            case QEventPoint::Released:
                e.cancel = event->type() == QEvent::TouchCancel;
                pointer_->pointerUp(e);
                if (g.activePointers.empty()) panAnchor_.reset();
                break;
            default:
                break;
        }
    }
    if (event->type() == QEvent::TouchCancel) {
        // Ends the pointers that are still down after the loop above. It runs over a copy of the
        // set, because pointerUp may take ids out of the gesture's own set, which would upset an
        // iteration over it.
        for (int id : std::set<int>(g.activePointers)) {
            CanvasPointerEvent e;
            e.pointer = id;
            e.cancel = true;
            pointer_->pointerUp(e);
        }
        panAnchor_.reset();
    }
    refresh();
    return true;
}

bool MeasureCanvasView::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            // Qt sends the rest of a touch sequence only to a widget that accepted its beginning.
            // Accepted touches are also not repeated as mouse events, so a gesture is not handled
            // twice.
            event->accept();
            return handleTouch(static_cast<QTouchEvent*>(event));
        default:
            return QWidget::event(event);
    }
}

bool MeasureCanvasView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != pin_) return QWidget::eventFilter(watched, event);
    // The pin drags its vertex; its events are handled in canvas coordinates.
    const auto canvasEvent = [this](QMouseEvent* mouse) {
        CanvasPointerEvent e;
        // The pin moves along with its vertex during the drag, so positions within the pin shift
        // under the mouse. Mapped to the canvas they keep a fixed origin.
        e.position = pin_->mapToParent(mouse->position());
        return e;
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons are swallowed here, so a right press on the pin neither starts a drag
            // nor reaches the canvas.
            if (mouse->button() != Qt::LeftButton) return true;
            pointer_->pinPointerDown(canvasEvent(mouse));
            refresh();
            return true;
        }
        // Qt keeps sending mouse events to the widget that was pressed until the release, so the
        // drag goes on here even when the mouse has left the pin.
        case QEvent::MouseMove:
            pointer_->pointerMove(canvasEvent(static_cast<QMouseEvent*>(event)));
            refresh();
            return true;
        case QEvent::MouseButtonRelease:
            pointer_->pointerUp(canvasEvent(static_cast<QMouseEvent*>(event)));
            refresh();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace quillmark::primer
