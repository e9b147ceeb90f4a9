#pragma once
// The measuring editor's canvas: the drawing painted under the editor's view transform (one pass
// for the background, grid, maps and CAD layer, one for the items and the tool overlays), the
// gestures of the view (wheel and pinch zoom about the pointer, one-finger pan in the tools that
// pan, double click to fit in the pan tool), and above it in screen coordinates the tool's step
// guide, the read-only DWG banner, the loupe and the point pin with its delete button. Presses,
// drags and releases go to the editor's pointer handling.

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPointer>
#include <QSizeF>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "primer_measure/canvas/measure_canvas_pointer.h"
#include "primer_measure/canvas/measure_painter_signature.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_painter.h"

class QLabel;
class QFrame;
class QToolButton;
class QAbstractButton;
class QPushButton;
class QTouchEvent;

namespace quillmark::primer {

class CornerPin;
class LoupeCrosshair;
class MeasureLoupe;

inline constexpr int kLoupeDiameter = 112;
inline constexpr double kLoupeMagnification = 2.5;

// The zoomable content: 1400 or the right and bottom edges of the CAD bounds, the map layers, a
// waiting placement and every item point, whichever is larger, plus 200 (1600 × 1600 when empty).
QSizeF canvasContentSize(const MeasureEditorState& state);
// The point the pin marks: the active vertex of the plot draft, the line draft or an item; none
// when it names nothing.
std::optional<MeasurePoint> selectedVertexPoint(const MeasureEditorState& state);
// 1 with the fixed pin size; else the label height over the feet per pixel times the zoom over
// 12, within 0.55 … 1.8 (1 when any of them is not positive or the result is not finite).
double cornerPinScale(const MeasureEditorState& state);
// The selected map layer when valid, else the one being dragged.
const MeasureMapLayer* focusedMapLayer(const MeasureEditorState& state,
                                       const MeasureCanvasGesture& gesture);
// The base-point move's items moved to the target, as the painter's ghosts.
std::vector<MeasureItem> baseMoveGhosts(const MeasureEditorState& state);

class MeasureCanvasView : public QWidget {
  public:
    explicit MeasureCanvasView(MeasureEditorState& state, QWidget* parent = nullptr);
    ~MeasureCanvasView() override;

    MeasureCanvasPointer& pointer() { return *pointer_; }
    MeasureCanvasGesture& gesture() { return pointer_->gesture(); }
    MeasureEditorState& state() { return state_; }

    // The CAD drawing under the map layers (given by the CAD workspace); none without one.
    std::function<std::optional<MeasureCadUnderlay>()> cadUnderlay;
    // Paints a map layer from its open native source (tiles of the zoom in view); unset, or
    // answering false, leaves the layer to its decoded image.
    MapSourcePainter mapSourcePainter;
    // The DWG banner's "DXF খুলুন"; the button is shown only when this is set.
    std::function<void()> onOpenDxf;
    // What the underlay's painter signature reads besides the document: the CAD drawing painted
    // under the maps and the tile renderer of a layer's native source (unset: none of either).
    std::function<const cad::CadDrawing*()> signatureCad;
    LayerRendererLookup signatureRenderer;
    // How often the underlay (background, grid, maps, CAD drawing) has been painted anew: it is
    // kept as a picture and painted again only when its signature or the view changes.
    int underlayPaints() const { return underlayPaints_; }

    // #E8ECF4 under a CAD drawing with a light background, else the drawing's canvas colour.
    QColor backgroundColor() const;
    // Places the overlays from the current state and view, and repaints.
    void refresh();
    // Paints the drawing in canvas coordinates (the background pass, then the overlay pass),
    // recording the painted labels in `labels`.
    void paintDrawing(QPainter& canvas, std::vector<PlacedLabel>& labels);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The state's size reader of this canvas (the destructor tells its own from a newer one's).
    struct CanvasSizeReader {
        MeasureCanvasView* view = nullptr;
        std::weak_ptr<bool> alive;
        std::optional<QSizeF> operator()() const;
    };
    std::optional<MeasureCadUnderlay> currentCadUnderlay() const;
    QColor backgroundColor(const std::optional<MeasureCadUnderlay>& cad) const;
    MeasurePainterInputs painterInputs(bool background,
                                       const std::optional<MeasureCadUnderlay>& cad) const;
    void paintDrawing(QPainter& canvas, std::vector<PlacedLabel>& labels,
                      const std::optional<MeasureCadUnderlay>& cad);
    void paintUnderlay(QPainter& canvas, const std::optional<MeasureCadUnderlay>& cad);
    void paintOverUnderlay(QPainter& canvas, std::vector<PlacedLabel>& labels,
                           const std::optional<MeasureCadUnderlay>& cad);
    // Everything the kept underlay picture depends on.
    struct UnderlayKey {
        long long signature = 0;
        QTransform transform;
        QSize size;
        qreal pixelRatio = 1;
        QRgb background = 0;
        std::size_t settings = 0;
        std::vector<qint64> layerImages;
        std::optional<QSizeF> canvasSize;
        bool operator==(const UnderlayKey&) const = default;
    };
    UnderlayKey underlayKey(const QColor& background) const;
    void panBy(QPointF delta);
    void afterPointerMove(QPointF position);
    void placeOverlays();
    void rebuildStepGuide();
    // How far in from each edge the step guide and the side annotation chips cover the canvas.
    QMarginsF covered() const;
    // Keeps a fitted view fitted to the canvas's free area once the running event is done.
    void keepFittedLater();
    // Whether the user is placing points (a draft or picked points, or a pointer down): a fitted
    // view then waits for a change of only what covers the canvas, and holds still under his taps.
    bool placingPoints() const;
    void rebuildBanner();
    bool handleTouch(QTouchEvent* event);

    MeasureEditorState& state_;
    std::unique_ptr<MeasureCanvasPointer> pointer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool fitCheckPending_ = false;
    std::optional<QPointF> panAnchor_;
    std::vector<PlacedLabel> backgroundLabels_;
    QImage underlay_;
    std::optional<UnderlayKey> underlayKey_;
    int underlayPaints_ = 0;

    QFrame* guide_ = nullptr;
    QFrame* banner_ = nullptr;
    MeasureLoupe* loupe_ = nullptr;
    CornerPin* pin_ = nullptr;
    QToolButton* pinDelete_ = nullptr;
    // The tap boxes of the side midpoint dots, reused from one placement to the next.
    std::vector<QAbstractButton*> midpointBoxes_;
    void placeMidpointDots();
};

}  // namespace quillmark::primer
