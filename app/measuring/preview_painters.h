#pragma once
// Small painters that draw figures outside the measuring canvas, each into the box it is given,
// and the marker shapes that the canvas's point markers share. None of them reads a model; each
// is given all it draws.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace quillmark::measuring {

// One marker shape ("square", "cross", "hollow", "ring", anything else a dot) of radius `radius`
// at `centre`, outlined in `outline` at 90 % of its opacity; `strokeScale` scales its stroke
// widths (the canvas passes one over the zoom so the strokes keep their screen width).
void drawMarkerGlyph(QPainter& canvas, QPointF centre, const std::string& shape,
                     const QColor& colour, double radius, const QColor& outline = Qt::white,
                     double strokeScale = 1.0);

// The radius of a marker style choice: 1.25 × the shape's factor.
double markerPreviewRadius(const std::string& shape);

// A short line ending in a marker of the given shape, centred in its box (the marker style
// choices of the display settings).
class MarkerStylePreviewPainter {
  public:
    MarkerStylePreviewPainter(std::string shape, QColor colour, QColor outline = Qt::white)
        : shape_(std::move(shape)), colour_(colour), outline_(outline) {}
    void paint(QPainter& canvas, QSizeF size) const;
    bool shouldRepaint(const MarkerStylePreviewPainter& old) const {
        return old.shape_ != shape_ || old.colour_ != colour_ || old.outline_ != outline_;
    }

  private:
    std::string shape_;
    QColor colour_;
    QColor outline_;
};

// The letter of corner j of a thumbnail: A..Z, then the number j + 1.
std::string sideLetter(int index);
// The label of side i of a polygon of n corners ("A-B", ..., the last one wrapping).
std::string sideLetterLabel(int side, int count);

// A plot outline with its sides lettered A-B, B-C and so on, and one side highlighted.
class SideLetterThumbnailPainter {
  public:
    SideLetterThumbnailPainter(std::vector<QPointF> points, int highlightedSide)
        : points_(std::move(points)), highlighted_(highlightedSide) {}
    void paint(QPainter& canvas, QSizeF size) const;
    bool shouldRepaint(const SideLetterThumbnailPainter& old) const {
        return old.points_ != points_ || old.highlighted_ != highlighted_;
    }
    // The points fitted into a box of `size` (not flipped), and the label centre of each side.
    std::vector<QPointF> fittedPoints(QSizeF size) const;
    std::vector<QPointF> labelCentres(QSizeF size) const;

  private:
    std::vector<QPointF> points_;
    int highlighted_ = -1;
};

// Maps survey points into a box: the points' bounds centred in it, scaled to leave 22 pixels on
// every side, y flipped (survey coordinates grow northwards).
struct PreviewFit {
    double scale = 1;
    QPointF centre;     // of the points' bounds
    QPointF boxCentre;  // of the box

    static PreviewFit of(const std::vector<QPointF>& points, QSizeF box);
    QPointF map(QPointF p) const;
    // The index of the nearest fitted point within `radius` pixels of `tap`; -1 when none.
    int pointNear(const std::vector<QPointF>& points, QPointF tap, double radius = 24) const;
};

// Survey points and the boundary picked through them, with the picking order and side lengths.
class SurveyBoundaryPreviewPainter {
  public:
    struct Input {
        std::vector<QPointF> points;  // east and north
        std::vector<std::string> names;
        std::vector<int> order;  // picked point indexes in picking order
        bool closed = false;
        std::function<std::string(double length)> lengthText;
        std::function<void(QSizeF size)> onSize;
    };
    explicit SurveyBoundaryPreviewPainter(Input input) : input_(std::move(input)) {}
    void paint(QPainter& canvas, QSizeF size) const;

    // The boundary is drawn closed (and filled) only with at least three picks.
    bool drawsClosed() const { return input_.closed && input_.order.size() >= 3; }
    // Point names are written only for up to 400 points.
    bool drawsNames() const { return input_.points.size() <= 400; }

  private:
    Input input_;
};

}  // namespace quillmark::measuring
