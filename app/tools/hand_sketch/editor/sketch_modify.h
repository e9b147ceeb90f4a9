#pragma once
// The Modify sheet's geometry: transforming an object (move, turn, scale, mirror), offsetting a
// plot's outline, cutting a corner straight or round, and the values the sheet holds while open.

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/hand_sketch/document/sketch_document.h"

namespace quillmark::sketch {

// The object a selection names; empty kind when it names none. The pointer of the kind is set.
struct SketchObjectHandle {
    std::string kind;  // "plot", "line", "dim", "text", "mark"
    int index = -1;
    SketchPlot* plot = nullptr;
    SketchLine* line = nullptr;
    SketchDimension* dim = nullptr;
    SketchText* text = nullptr;
    SketchMark* mark = nullptr;
    explicit operator bool() const { return !kind.empty(); }
    bool locked() const;
};

// One opening of the Modify sheet: the typed texts and switches, the selection it opened with
// and the way to close it.
struct ModifySheetState {
    std::string mode = "transform";  // transform, line-end, offset, corner
    std::string moveX = "0", moveY = "0", rotate = "0", scale = "1";
    bool copy = false, mirrorH = false, mirrorV = false;
    std::string startAmount = "0", endAmount = "0";
    std::string offset = "10";
    bool offsetCopy = true;
    std::string cornerNumber = "1", cornerDistance = "10";
    int cornerCount = 1;
    std::string kind;
    int index = -1;
    std::function<void(std::any)> close;
};

// Scales about the pivot (the polygon centroid when none), turns by `angle` degrees, then moves.
std::vector<Vec2> transformSketchPoints(const std::vector<Vec2>& points, double dx, double dy,
                                        double angle = 0, std::optional<Vec2> pivot = std::nullopt,
                                        double sx = 1, std::optional<double> sy = std::nullopt);
// Transforms the object in place; false for a locked object or one without a transform.
bool transformSketchObject(const SketchDocument& document, SketchObjectHandle object, double dx,
                           double dy, double angle, double sx, double sy);
// The parallel outline at distance d (positive outwards), mitred; none when it is not simple.
std::optional<std::vector<Vec2>> offsetSketchPolygon(const std::vector<Vec2>& points, double d);
// Where two infinite lines meet; none when they are (nearly) parallel.
std::optional<Vec2> intersectSketchLines(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2);
// Replaces corner k by two corners d along its sides, joined straight or by a curve.
bool roundOrChamferCorner(SketchPlot& plot, int k, bool round, double d);

}  // namespace quillmark::sketch
