#pragma once
// The plot shapes the area calculator knows: for each its id, Bengali name, optional note and
// inputs (with the texts of the input rows and of the field help), the outline of its small icon
// and its help figure. All of it is constant data built into the program.

#include <QPointF>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace quillmark::area {

// One length the user types for a shape.
struct ShapeInput {
    QString key;          // the key under which the formulas read the value
    QString label;        // row title and help-sheet heading
    QString description;  // row description
    bool optional = false;
    QString caption;  // the help sheet's caption under the figure
};

struct AreaShape {
    QString id;
    QString name;
    std::vector<ShapeInput> inputs;
    std::optional<QString> note;
    // Icon outline in a 100 × 100 design box, x to the right and y downwards.
    std::vector<QPointF> outline;
    // Inner icon lines as pairs of outline indexes.
    std::vector<std::pair<int, int>> innerLines;

    const ShapeInput* input(const QString& key) const;
};

// The shapes in the order of the shape tiles; the first is the one the calculator opens with.
const std::vector<AreaShape>& areaShapes();
// The shape of an id, or null.
const AreaShape* findAreaShape(const QString& id);

// A line of a help figure, in the 100 × 100 design box.
struct FigureSegment {
    QPointF from;
    QPointF to;
    bool dashed = false;
};

struct ShapeFigureDef {
    std::vector<QPointF> outline;
    std::vector<FigureSegment> guideLines;
    std::vector<std::pair<QString, FigureSegment>> segments;  // by input key

    const FigureSegment* segment(const QString& key) const;
};

// The help figure of a shape id; the empty figure (no points, lines or segments) for an id
// without one.
const ShapeFigureDef& shapeFigure(const QString& shapeId);
// The marked segment of one input of a shape, or null when the figure has none for it.
const FigureSegment* findFigureSegment(const QString& shapeId, const QString& key);

// The sample text (Bengali digits) a field of an input key opens with; empty for a key without.
QString areaSampleValue(const QString& key);

}  // namespace quillmark::area
