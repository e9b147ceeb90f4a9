#pragma once
// Dimensions (with their style and the default style of each kind), free texts and map symbols
// of a hand sketch, with their JSON readers and writers.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/hand_sketch/document/sketch_records.h"

namespace quillmark::sketch {

struct SketchEdgeRef {
    std::string owner;  // plot id
    std::string start;  // vertex where the side starts
    std::string end;    // the next vertex
    bool operator==(const SketchEdgeRef&) const = default;
};

struct SketchCurveRef {
    std::string owner;
    int edge = 0;
    bool operator==(const SketchCurveRef&) const = default;
};

struct SketchDimension;

struct SketchDimensionStyle {
    std::string markerStyle = "standard";  // standard, filled, outside, tick, dot, plain
    std::string lineStyle = "solid";       // solid, dashed, dotted
    std::string labelPosition = "center";  // center, above, below
    std::string color = "#2563eb";
    bool extensionLines = true;
    bool labelBackground = true;
    double width = 1;
    double fontSize = 13;
    double offset = 28;
    double markerSize = 6;

    // The default style of a dimension kind; an unknown kind gets the values of "radius".
    static SketchDimensionStyle defaultsFor(std::string_view kind);
    static SketchDimensionStyle of(const SketchDimension& dimension);
    Json toJson() const;
    // The saved default style: none unless a map; numbers may be written as text.
    static std::optional<SketchDimensionStyle> fromDefaultsJson(const Json& value);
    bool operator==(const SketchDimensionStyle&) const = default;
};

bool isSketchDimensionKind(std::string_view kind);
bool isSketchMarkerStyle(std::string_view style);
bool isSketchLineStyle(std::string_view style);
bool isSketchLabelPosition(std::string_view position);

struct SketchDimension {
    std::string id = newSketchObjectId();
    std::string name;
    std::string kind = "dimension";  // dimension, diagonal, angular, radius, arc
    std::vector<SketchPoint> points;
    std::string text;
    std::string markerStyle = "standard";
    std::string lineStyle = "solid";
    std::string labelPosition = "center";
    std::string color = "#2563eb";
    bool extensionLines = true;
    bool labelBackground = true;
    double width = 1;
    double fontSize = 13;
    double offset = 28;
    double markerSize = 6;
    std::optional<SketchEdgeRef> sourceEdge;
    std::optional<SketchCurveRef> sourceCurve;
    bool scaleWithZoom = false;
    bool visible = true;
    bool locked = false;

    // A dimension of `kind` with the given style (else its kind's defaults), normalised.
    static SketchDimension make(std::string kind, std::vector<SketchPoint> points,
                                std::string text = {},
                                const std::optional<SketchDimensionStyle>& style = std::nullopt);
    void applyStyle(const SketchDimensionStyle& style);
    // Keeps kind, choices and numbers in their ranges (called after every change).
    void normalize();
    // A deep copy with the same id (points copied one by one).
    SketchDimension copy() const { return *this; }
    Json toJson() const;
    static SketchDimension fromJson(const Json& value, int position);
};

struct SketchText {
    std::string id = newSketchObjectId();
    std::string name;
    bool visible = true;
    bool locked = false;
    double x = 0;
    double y = 0;
    std::string text;
    std::string color = "#0f172a";
    std::string align = "center";  // center, left, right
    std::string backgroundColor = "#ffffff";
    double size = 14;
    double rotation = 0;
    bool bold = true;
    bool italic = false;
    bool underline = false;
    bool background = true;
    std::optional<Vec2> leader;

    Json toJson() const;
    static SketchText fromJson(const Json& value, int position);
    bool operator==(const SketchText&) const = default;
};

struct SketchMark {
    std::string id = newSketchObjectId();
    std::string kind = "khuti";
    std::string label;
    std::string color = "#0f172a";
    double x = 0;
    double y = 0;
    double size = 28;
    double rotation = 0;
    bool visible = true;
    bool locked = false;

    static SketchMark make(std::string kind, double size, double x, double y);
    Json toJson() const;
    static SketchMark fromJson(const Json& value);
    bool operator==(const SketchMark&) const = default;
};

// The ten mark kinds with their Bengali names, in the order the editor lists them.
const std::array<std::pair<std::string_view, std::string_view>, 10>& sketchMarkNames();
bool isSketchMarkKind(std::string_view kind);
// The Bengali name of a mark kind, or none.
std::optional<std::string> sketchMarkName(std::string_view kind);

// The program-wide default style for new dimensions (none until loaded or saved).
std::optional<SketchDimensionStyle>& defaultDimensionStyle();

}  // namespace quillmark::sketch
