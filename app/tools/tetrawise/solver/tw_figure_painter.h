#pragma once
// The painter of the quadrilateral figure: corners, sides with their captions, the measured main
// diagonal, the corner angles and, once divided, the parts with names, areas, sub-diagonals,
// sub-edge lengths and the road strips. It keeps no state between calls; it reports the tappable
// labels it placed (in drawing order, which is the order taps are tested in) and the screen
// outlines of the parts.

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/tetrawise/solver/tw_solver.h"

class QPainter;

namespace quillmark::tetrawise {

// What a tap on a label edits: "area", "subDiag", "subEdge", "mainEdge" or "mainDiag" with the
// part index, the sub-edge ("u"/"v"), the side letter or the diagonal letter.
struct TwLabelTarget {
    std::string kind;
    int index = 0;
    std::string sub;
    std::string side;
    std::string diagonal;
    friend bool operator==(const TwLabelTarget&, const TwLabelTarget&) = default;
};

// One placed tappable label: a box of width x height turned by `angle` about `centre`.
struct TwLabelBox {
    QPointF centre;
    double width = 0;
    double height = 0;
    double angle = 0;
    TwLabelTarget target;

    // Bounds included.
    bool contains(const QPointF& point) const;
};

// The first box (in list order) that holds the point; null when none does.
const TwLabelBox* twLabelBoxAt(const std::vector<TwLabelBox>& boxes, const QPointF& point);

using TwPartOutlines = std::vector<QPainterPath>;

// Paints the solver's figure into (0, 0)-size. With `fitOnly` the user's zoom and pan are left
// out, sub-diagonal labels get no background and no boxes are returned. The outlines callback
// runs once at the end with one path per stored part (empty for a part without geometry).
std::vector<TwLabelBox> paintQuadFigure(
    QPainter& painter, const QSizeF& size, const TwSolver& solver,
    const std::function<void(TwPartOutlines)>& onPartOutlines = {}, bool fitOnly = false);

// (start, sweep) in radians of the sector at v from towards p1 to towards p2; sweep in (-pi, pi].
std::pair<double, double> twArcAngles(const TwPt& v, const TwPt& p1, const TwPt& p2);
// The angle at v between p and q in degrees, 0..180.
double twInteriorAngle(const TwPt& v, const TwPt& p, const TwPt& q);
// "উত্তর: ১২০'১১\"" when the side has a length, else "উত্তর বাহু".
std::string twSideCaption(const TwWorkState& state, const std::string& word,
                          const std::string& key);

// The view transform of the figure: scale and offsets of the mapping from feet to screen units.
struct TwViewTransform {
    double scale = 1;
    double offX = 0;
    double offY = 0;
    QPointF map(const TwPt& p) const { return {p.x * scale + offX, p.y * scale + offY}; }
};
TwViewTransform twViewTransform(const QSizeF& size, const TwSolver& solver, bool fitOnly);

}  // namespace quillmark::tetrawise
