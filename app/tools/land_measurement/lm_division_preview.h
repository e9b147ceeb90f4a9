#pragma once
// The two small previews of a proportional division: the plot with its sides lettered and the
// side the cuts run parallel to picked out, and the resulting pieces in their colours with their
// names and areas. Plus fitting a point set into a box and centred text.

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <memory>
#include <variant>
#include <vector>

#include "tools/land_measurement/lm_geometry.h"
#include "tools/land_measurement/lm_keys.h"

class QPainter;

namespace quillmark::landmeasure {

// A point p goes to (p.x * scale + offsetX, p.y * scale + offsetY).
struct PointFit {
    double scale = 1;
    double offsetX = 0;
    double offsetY = 0;
    QPointF map(LandPoint p) const { return {p.x * scale + offsetX, p.y * scale + offsetY}; }
};

// Scales the points into `size` less `margin` on every side, centred; an extent below 1 counts
// as 1.
PointFit fitPointsToBox(const std::vector<LandPoint>& points, QSizeF size, double margin);

// Bold text centred on `centre`.
void drawCentredText(QPainter& painter, const QString& text, QPointF centre,
                     const QColor& colour = QColor(0x0F, 0x1B, 0x2D), double size = 12);

// The plot with its sides lettered and the side `sideIndex` (corner sideIndex to the next)
// picked out. Lists are compared by identity: a new list repaints, the same list does not.
class DivisionSidePreview {
  public:
    DivisionSidePreview(std::shared_ptr<const std::vector<LandPoint>> points, int sideIndex);
    DivisionSidePreview(std::vector<LandPoint> points, int sideIndex);
    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const DivisionSidePreview& old) const;
    const std::vector<LandPoint>& points() const { return *points_; }
    int sideIndex() const { return sideIndex_; }

  private:
    std::shared_ptr<const std::vector<LandPoint>> points_;
    int sideIndex_ = 0;
};

// The division's pieces in their colours, named, with their areas in shatak.
class DivisionPiecesPreview {
  public:
    explicit DivisionPiecesPreview(std::shared_ptr<const std::vector<DivisionPiece>> pieces);
    explicit DivisionPiecesPreview(std::vector<DivisionPiece> pieces);
    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const DivisionPiecesPreview& old) const;
    const std::vector<DivisionPiece>& pieces() const { return *pieces_; }

  private:
    std::shared_ptr<const std::vector<DivisionPiece>> pieces_;
};

// A widget that shows one of the two previews and paints again only when a newly given
// preview asks for it.
class DivisionPreviewView : public QWidget {
  public:
    explicit DivisionPreviewView(QWidget* parent = nullptr);
    void setPreview(DivisionSidePreview preview);
    void setPreview(DivisionPiecesPreview preview);
    // How many times a newly given preview asked for a repaint.
    int repaintRequests() const { return repaintRequests_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::variant<std::monostate, DivisionSidePreview, DivisionPiecesPreview> preview_;
    int repaintRequests_ = 0;
};

}  // namespace quillmark::landmeasure
