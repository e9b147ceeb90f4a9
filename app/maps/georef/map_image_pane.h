#pragma once
// The scanned map on which the user marks control points: the image through a pan-and-zoom view
// transform, the numbered pins of the points, the handle of the selected point, a magnifier while
// a press is held, the point count badge and the zoom column. The point list belongs to the
// caller; the pane reports additions, moves, undo and pair deletion through its actions.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "maps/render/map_georeference.h"
#include "maps/sources/map_detail_source.h"

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace quillmark::georef {

class ControlPointHandle;
class ImageStepChip;

inline constexpr double kPaneMinScale = 0.1;
inline constexpr double kPaneMaxScale = 40.0;
inline constexpr double kPaneZoomStep = 1.3;
inline constexpr double kPaneFitShare = 0.92;
inline constexpr int kPaneLongPressMs = 500;
// How far past each edge of the image the map may be dragged, in image pixels.
inline constexpr double kPanePanMargin = 2000;

// The eight colours that the numbered pins take in turn.
QColor pinColour(int index);
// The satellite view's icon of a pin: colour `colourIndex` of the cycle and the number `number`,
// drawn at scale 3 into 114 x 150 pixels (shown at 38 x 50), as PNG bytes.
QByteArray renderPinIcon(int colourIndex, int number);

// The scale as the zoom column shows it: at most one decimal, trailing zeros dropped, in Bengali
// digits, then "×".
QString paneScaleLabel(double scale);

// What the image-only step's bottom bar says: how to move the selected point, that more points
// place the map better once the step forward is open, else how many points it still needs.
QString imageStepBarHint(bool pointSelected, bool canGoOn);

// The bottom bar of the image-only step: its hint beside "বাতিল" and "পরবর্তী ধাপ". The step
// forward is pressable only while it is given.
class ImageStepBar : public QWidget {
    Q_OBJECT
  public:
    ImageStepBar(QColor accent, std::function<void()> cancel, QWidget* parent = nullptr);
    // Whether a point is selected, and the step forward (empty: not yet possible).
    void setState(bool pointSelected, std::function<void()> next);
    QString hint() const;
    bool canGoOn() const { return static_cast<bool>(next_); }

  private:
    std::function<void()> cancel_;
    std::function<void()> next_;
    QLabel* hint_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
};

class MapImagePane : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool magnifierShown READ magnifierShown)
    Q_PROPERTY(int pointCount READ pointCount)
  public:
    struct Actions {
        std::function<void(PixelPoint)> addPoint;
        std::function<void(int, PixelPoint)> movePoint;
        std::function<void()> undo;
        // Absent in the image-only step: a pin tap only selects.
        std::function<void(int)> deletePair;
        std::function<void()> cancel;
        std::function<void()> next;
    };

    MapImagePane(bool embedded, QImage image, int width, int height, QColor accent, Actions actions,
                 QWidget* parent = nullptr);
    ~MapImagePane() override;

    void setPoints(std::vector<PixelPoint> points);
    const std::vector<PixelPoint>& points() const { return points_; }
    int pointCount() const { return static_cast<int>(points_.size()); }

    // The view transform: image pixels to pane pixels.
    const QTransform& viewTransform() const { return view_; }
    double scale() const { return view_.m11(); }
    // Fits the image into the part of w × h its cards leave free (the point badge at the top,
    // the hint card at the bottom and the zoom column at the right), at 92 % of that part and
    // centred in it, so that no corner of the map lies under a card while the pane asks for taps
    // on it; the view then follows the pane's size until it is zoomed or moved.
    void fitImagePaneToView(double w, double h);
    // The part of a w × h pane that its cards leave free for the map.
    QRectF freeViewArea(double w, double h) const;
    void zoomImagePaneAboutCentre(double factor);
    QPointF viewportToScene(QPointF view) const;
    // Adds a point where the view position falls inside the image (edges included).
    void addPointAtViewPosition(QPointF view);
    // The newest point whose pin box holds the position: 22 either side, 50 above, 4 below.
    std::optional<int> hitTestPointPin(QPointF view) const;
    // The gesture of a tap at a view position: select a pin, clear the selection or add a point.
    void tapAt(QPointF view);

    std::optional<int> selectedPoint() const;
    // Whether the magnifier shows (a press held long enough, or the handle dragged).
    bool magnifierShown() const { return magnifier_.has_value() || handleDragging_; }
    // The image-only step's bottom bar; none on the georeferencing screen.
    ImageStepBar* stepBar() const { return stepBar_; }
    void setSelectedPoint(std::optional<int> index);
    // The handle's drag: the point's view position plus the delta, mapped into the image and
    // clamped to it, reported as a move.
    void dragSelectedBy(QPointF delta);

    // Where the sharp rendering of the visible part comes from once the view is zoomed in; the
    // pane closes it when it goes. None: the scan alone is drawn.
    void setDetailSource(std::shared_ptr<mapsources::MapDetailSource> source);
    // The rectangle of the scan (in scan pixels) that the current detail image covers.
    const std::optional<QRectF>& zoomDetailRect() const { return detailRect_; }
    const QImage& zoomDetailImage() const { return detailImage_; }
    // Renders the detail of the view now (the timer's work after the view was still 140 ms).
    void renderZoomDetail();
    void clearZoomDetail();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void setView(const QTransform& view);
    void scheduleZoomDetail();
    void syncOverlayWidgets();
    void openPointSheet(int index);
    QWidget* buildZoomColumn();
    QWidget* buildBottomCard();

    bool embedded_;
    QImage image_;
    int width_;
    int height_;
    QColor accent_;
    Actions actions_;
    std::vector<PixelPoint> points_;
    QTransform view_;
    // The view is the fitted one and is fitted again when the pane changes size.
    bool followsSize_ = true;
    std::shared_ptr<mapsources::MapDetailSource> detailSource_;
    QTimer* detailTimer_ = nullptr;
    QImage detailImage_;
    std::optional<QRectF> detailRect_;
    std::int64_t detailRequest_ = 0;
    // Shared with the renders in flight, which find it false once the pane is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::optional<int> selected_;
    bool handleDragging_ = false;
    std::optional<QPointF> magnifier_;

    // Pointer state.
    QTimer* longPress_ = nullptr;
    bool pressed_ = false;
    bool panned_ = false;
    bool longPressing_ = false;
    QPointF pressPoint_;
    QPointF lastPoint_;

    ControlPointHandle* handle_ = nullptr;
    QWidget* zoomColumn_ = nullptr;
    QLabel* scaleLabel_ = nullptr;
    QToolButton* undoButton_ = nullptr;
    QWidget* badge_ = nullptr;
    QLabel* badgeCount_ = nullptr;
    QLabel* badgeTitle_ = nullptr;
    QLabel* badgeSubtitle_ = nullptr;
    ImageStepChip* badgeChip_ = nullptr;
    QWidget* bottomCard_ = nullptr;
    QLabel* bottomHint_ = nullptr;
    ImageStepBar* stepBar_ = nullptr;
};

}  // namespace quillmark::georef
