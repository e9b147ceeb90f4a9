#pragma once
// Map Splice's canvas: the sheets in list order through their placements, the outline of the
// selected sheet (not while the sheets are bound), the annotations and the legend, and the
// numbered point markers of the joining wizard. The widget turns presses into taps and drags and
// the wheel into zoom, records its size and repaints whenever new image detail arrives.

#include <QPainter>
#include <QSizeF>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "tools/map_splice/map_splice_magnifier.h"
#include "tools/sheet_common/rescaler_canvas_painter.h"
#include "tools/sheet_common/sheet_painter.h"

class QTouchEvent;

namespace quillmark::sheets {

class SpliceWorkspace;

struct SpliceCanvasInput {
    const SpliceProject* project = nullptr;
    // The sheets whose image can be drawn, by sheet id.
    std::map<std::int64_t, SheetImageSource> images;
    double devicePixelRatio = 1;
    // The only sheets drawn (all when none); while set, neither the overlaps nor the
    // annotations and the legend are drawn.
    std::optional<std::vector<std::int64_t>> onlySheetIds;
    std::optional<std::int64_t> highlightedId;
    std::vector<NumberedMarker> markers;
    // The arrow being drawn.
    std::optional<SheetAnnotation> annotationDraft;
    // The rectangle being selected and the corners tapped so far; the legend card's border
    // shows that the legend tool is on.
    std::optional<SheetRect> selectionRect;
    std::vector<SheetPoint> draftPoints;
    bool legendActive = false;
    // The text with a selection frame.
    std::optional<std::int64_t> selectedAnnotationId;
    // The magnifier and the reference inset, drawn last.
    std::optional<LoupeState> loupe;
    std::optional<ReferenceInset> referenceInset;
};

inline constexpr std::uint32_t kSpliceCanvasBackground = 0xFFF4F6FAu;

// Draws the canvas from its inputs, which the widget fills anew for every paint.
class SpliceCanvasPainter {
  public:
    explicit SpliceCanvasPainter(const SpliceCanvasInput& input) : input_(input) {}

    // The background, the sheets, the overlaps, the selected outline, the annotations and the
    // legend, the drafts of the running tool, the markers, then the reference inset and the lens.
    void paintSpliceCanvas(QPainter& canvas, QSizeF size) const;
    // Every sheet with an image (only those of `onlySheetIds` when given), later ones over
    // earlier ones, seen at `pan` and `zoom` on a canvas of `size`; each asks its image for the
    // detail of zoom × display density × the sheet's own scale.
    void paintSheetLayers(QPainter& canvas, QSizeF size, SheetPoint pan, double zoom,
                          const std::optional<std::vector<std::int64_t>>& onlySheetIds) const;

  private:
    const SpliceCanvasInput& input_;
};

void paintSpliceCanvas(QPainter& canvas, QSizeF size, const SpliceCanvasInput& input);

class MapSpliceCanvas : public QWidget {
  public:
    explicit MapSpliceCanvas(SpliceWorkspace* state, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    // One finger or the mouse: a tap, a long press or a drag.
    void pointerDown(QPointF at);
    void pointerMove(QPointF at);
    void pointerUp(QPointF at);
    // Touch points: one finger acts as the mouse does, a second one turns the touch into a pinch.
    void touchPoints(const QTouchEvent& event);

    SpliceWorkspace* state_;
    // While two fingers pinch: their distance when the pinch began; the pinch lasts until every
    // finger is lifted.
    std::optional<double> pinchStartDistance_;
    bool pinchEnded_ = false;
    int primaryTouch_ = -1;
    std::optional<QPointF> press_;
    QPointF last_;
    bool dragging_ = false;
    // A press held still this long becomes a long press; its moves and release go to it.
    QTimer* longPressTimer_ = nullptr;
    bool longPressing_ = false;
};

}  // namespace quillmark::sheets
