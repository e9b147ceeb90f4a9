#pragma once
// Plots, lines and picked points of a hand sketch: the corners (`SketchVertex`), the links of a
// picked point to a corner or a place on a side, hatches, and their JSON readers and writers.
// Sides of a plot are numbered by the corner they start from; side i joins corner i and corner
// (i + 1) mod n. The readers are tolerant: defects take defaults, except a missing or malformed
// `points` list, which throws `SketchReadError`.

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/hand_sketch/document/sketch_values.h"

class QPainterPath;

namespace quillmark::sketch {

struct HatchGeometry;

// A sketch JSON that cannot be read (an element that is not a map, a missing points list).
class SketchReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SketchVertex {
    double x = 0;
    double y = 0;
    std::string id = newSketchObjectId();
    // Vertices of different plots and lines that share one corner carry the same node id.
    std::string nodeId = id;

    // A vertex at (x, y); an empty id becomes a new one, an empty node id the vertex's id.
    static SketchVertex make(double x, double y, std::string id = {}, std::string nodeId = {});
    Vec2 pos() const { return {x, y}; }
    Json toJson() const;
    static SketchVertex fromJson(const Json& value);
    bool operator==(const SketchVertex&) const = default;
};

struct SketchVertexRef {
    std::string type = "plot";  // "plot" or "line"
    std::string owner;
    std::string vertex;
    Json toJson() const;
    static std::optional<SketchVertexRef> fromJson(const Json& value);
    bool operator==(const SketchVertexRef&) const = default;
};

struct SketchEdgeSplit {
    std::string owner;
    int edge = 0;
    double t = 0;
    Json toJson() const;
    static std::optional<SketchEdgeSplit> fromJson(const Json& value);
    bool operator==(const SketchEdgeSplit&) const = default;
};

struct SketchPoint {
    double x = 0;
    double y = 0;
    std::optional<SketchVertexRef> ref;
    std::optional<std::string> nodeId;
    std::optional<SketchEdgeSplit> split;
    // How the editor placed the point ("point", "edge", "grid", "angle", "ortho"); in memory only.
    std::optional<std::string> snapKind;

    Json toJson() const;
    static SketchPoint fromJson(const Json& value);
    // Equal in everything that is written (the snap kind aside).
    bool sameStored(const SketchPoint& other) const;
};

struct SketchHatch {
    std::string style = "diagonal";  // "none", "diagonal", "cross", "dots"
    std::string color = "#475569";
    double spacing = 12;
    double angle = 45;
    std::string preset;
    std::string label;
    Json toJson() const;
    static std::optional<SketchHatch> fromJson(const Json& value);
    bool operator==(const SketchHatch&) const = default;
};

struct SketchPlot {
    std::string id = newSketchObjectId();
    std::string name;
    bool visible = true;
    bool locked = false;
    std::string color = "#ef4444";
    double width = 2;
    std::optional<std::string> fill;
    std::optional<SketchHatch> hatch;
    std::vector<SketchVertex> points;
    std::map<int, std::string> labels;
    std::map<int, Vec2> curves;
    std::set<int> hiddenEdges;
    std::string dag;
    std::string cornerStyle = "none";  // "none", "number", "letter", "latin"
    bool showName = false;

    static SketchPlot make(std::string name, std::vector<SketchVertex> corners);
    std::vector<Vec2> corners() const;
    // "দাগ " + the trimmed dag when there is one, else the plot's name.
    std::string title() const;
    // Open path of side `edge` (move to its start corner, then a quadratic curve or a straight
    // line to the next corner); empty for an index outside the corners (sketch_geometry.h).
    QPainterPath edgePath(int edge) const;
    // The closed outline through every side, curved sides as quadratic curves; empty for a plot
    // without points.
    QPainterPath path() const;
    // The corners, each curved side's start corner followed by 31 points of its curve.
    std::vector<Vec2> outlinePoints() const;
    // The hatch's lines and dots over the outline (sketch_layout.h); nothing without a hatch.
    HatchGeometry hatchGeometry(double minSpacing = 0, bool clipDots = true) const;
    Json toJson() const;
    // `position` is the plot's place in its list (0-based) for the default name.
    static SketchPlot fromJson(const Json& value, int position);
    bool operator==(const SketchPlot&) const = default;
};

struct SketchLine {
    std::string id = newSketchObjectId();
    std::string name;
    bool visible = true;
    bool locked = false;
    std::vector<SketchVertex> points;
    std::string color = "#0f172a";
    double width = 2;
    std::string lineStyle = "solid";  // "solid", "dashed", "dotted"
    std::string text;

    static SketchLine make(std::string name, std::vector<SketchVertex> points);
    Json toJson() const;
    static SketchLine fromJson(const Json& value, int position);
    bool operator==(const SketchLine&) const = default;
};

// Reads `points` of a plot, line or dimension map: a list of maps, else SketchReadError.
const Json& requirePointList(const Json& map);

}  // namespace quillmark::sketch
