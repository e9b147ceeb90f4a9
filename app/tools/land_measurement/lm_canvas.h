#pragma once
// The drawing canvas of the land measurement screen and the shape operations it runs.
//
// The canvas fills the figure box: the figure, the drawing toolbar (drawing step only), the
// tracing picture panel, the floating total (result step), the status pill, the view toolbar and
// the busy veil, in that order from below. Presses, moves and releases of the mouse and of touch
// points become taps, drags, pans, pinches and long presses; the wheel does nothing.
//
// Canvas point s and drawing point w are related by s = w × zoom + pan. Hit radii are screen
// pixels divided by the zoom, so they stay constant on screen.

#include <QPointF>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "tools/land_measurement/lm_document.h"

class QLabel;
class QSlider;
class QToolButton;

namespace quillmark::landmeasure {

class LandMeasureState;

// ---- curve geometry ----
// The control point of the quadratic curve of a side A→B whose apex lies at A + (B − A) × t
// shifted by `sagitta` along the side's left normal; the curve passes through the apex.
QPointF curveControlPoint(QPointF a, QPointF b, double sagitta, double t);
QPointF quadraticPoint(QPointF a, QPointF c, QPointF b, double u);
// Even-odd rule: whether `point` lies inside `polygon`.
bool insidePolygon(const std::vector<QPointF>& polygon, QPointF point);

// ---- shape operations (each changes only the fields it names) ----
void addCorner(LandMeasureDocument& document, QPointF w);
void removeLastCorner(LandMeasureDocument& document);
void clearOutline(LandMeasureDocument& document);
// Rotates the corners (and the exact shape) by `radians` about their centroids.
void rotateOutline(LandMeasureDocument& document, double radians);
void levelFirstSide(LandMeasureDocument& document);
void moveCorner(LandMeasureDocument& document, int i, QPointF w);
// True when the side now has a curve to shape.
bool toggleSideCurve(LandMeasureDocument& document, int i);
void bendSide(LandMeasureDocument& document, int i, QPointF w);
void dropFlatCurve(LandMeasureDocument& document, int i, double zoom);

// ---- hit tests (-1 or none when nothing is hit) ----
int hitCorner(const LandMeasureDocument& document, QPointF w, double zoom);
int hitSide(const LandMeasureDocument& document, QPointF w, double zoom);
std::optional<std::string> hitPickedDiagonal(const LandMeasureDocument& document, QPointF w,
                                             double zoom);

// ---- picking diagonals ----
// In the input step with the diagonal, Brahmagupta or average method and picked diagonals.
bool pickedDiagonalMode(const LandMeasureDocument& document);
// One tap while picking: the message to show, none when the tap changed nothing.
std::optional<std::string> pickDiagonalCorner(LandMeasureDocument& document, QPointF w,
                                              double zoom);

// The canvas widget ("lm-canvas") with its overlays.
class LandCanvas : public QWidget {
    Q_OBJECT
  public:
    explicit LandCanvas(LandMeasureState& state, QWidget* parent = nullptr);
    // Brings the overlays up to date with the state and repaints.
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void buildOverlays();
    void placeOverlays();

    LandMeasureState& state_;
    QWidget* drawToolbar_ = nullptr;
    QWidget* viewToolbar_ = nullptr;
    QWidget* tracingPanel_ = nullptr;
    QSlider* tracingSlider_ = nullptr;
    QLabel* floatingTotal_ = nullptr;
    QLabel* statusPill_ = nullptr;
    QLabel* statusIcon_ = nullptr;
    QWidget* busyVeil_ = nullptr;
    QToolButton* fullscreenButton_ = nullptr;
};

}  // namespace quillmark::landmeasure
