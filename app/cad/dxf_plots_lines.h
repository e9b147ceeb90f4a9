#pragma once
// The plots (closed outlines) and lines (open polylines and lines) of a decoded drawing, in
// feet, for the tools that do not show CAD drawings: x is the drawing's x times the scale, y the
// drawing's y times the scale with its sign turned, so y grows downwards as on screen. Arcs of
// polylines become chains of points.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cad/cad_object_list.h"

namespace quillmark::cad {

struct DxfDrawing;

struct CadOffset {
    double x = 0;
    double y = 0;
};

struct CadOutline {
    // A closed outline does not repeat its first point at the end.
    std::vector<CadOffset> points;
    std::string layer;
    // Its layer is one the file switched off or froze: the tools show it hidden at first.
    bool hiddenInFile = false;
};

struct CadPlotsAndLines {
    std::vector<CadOutline> plots;  // closed, at least 3 points each
    std::vector<CadOutline> lines;  // open, at most kMaxCadLines
    std::int64_t insUnits = 0;      // the drawing's $INSUNITS, 0 when it has none
};

// Open outlines beyond this many are dropped so that the receiving workspace is not flooded.
inline constexpr std::size_t kMaxCadLines = 5000;

// The drawing's model-space plots and lines. Without a scale, the feet per unit of the drawing's
// $INSUNITS, or 1.0 when that names no unit. Throws std::invalid_argument when an entity's
// "points" or "bulges" is not a list or its "flag" is not a number.
CadPlotsAndLines cadPlotsAndLines(const CadObjectList& list,
                                  std::optional<double> feetPerUnit = std::nullopt);
// The same from the drawing as the decoder holds it (its object list is made for the model).
CadPlotsAndLines cadPlotsAndLines(const DxfDrawing& drawing,
                                  std::optional<double> feetPerUnit = std::nullopt);

// The points strictly between `a` and `b` of the arc with the given bulge (tan of a quarter of
// its included angle, positive counter-clockwise): at least 3, one per 7.5° of turn otherwise.
std::vector<CadOffset> bulgeArcPoints(CadOffset a, CadOffset b, double bulge);

// A point value ([x, y] or [x, y, z]) as an offset in feet; anything else counts as [0, 0].
CadOffset cadPointToFeet(const nlohmann::ordered_json& point, double scale);

}  // namespace quillmark::cad
