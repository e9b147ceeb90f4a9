#pragma once
// The one builder through which the measuring tools (land measurement, Tetrawise, the hand sketch
// editor) send their plots to Print Desk: plots measured in feet are fitted into a drawing of about
// 600 units with an 80-unit margin, and become the shapes, labels, plot table and drawing style of
// a Print Desk hand-off document.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/common/pd_json.h"

namespace quillmark {

struct HandoffPoint {
    double x = 0;
    double y = 0;
    bool operator==(const HandoffPoint&) const = default;
};

struct HandoffDiagonal {
    int from = 0;
    int to = 0;
    std::string text;
};

// One measured plot, in feet. Side i runs from corner i to corner i + 1, the last one closing to
// corner 0; a curved side's intermediate points run from corner i towards corner i + 1.
struct PlotShapeInput {
    std::vector<HandoffPoint> points;
    double areaDecimal = 0;
    std::string plotName;
    std::string dagNo;
    std::vector<std::optional<std::string>> sideTexts;
    std::vector<HandoffDiagonal> diagonals;
    std::map<int, std::vector<HandoffPoint>> sideCurves;
    std::vector<std::string> cornerLetters;
};

struct OutlineInput {
    std::vector<HandoffPoint> points;
    std::vector<std::optional<std::string>> sideTexts;
};

struct LineInput {
    std::vector<HandoffPoint> points;
    std::string text;
    bool dashed = false;
    double strokeWidth = 2;
};

struct SegmentInput {
    HandoffPoint from;
    HandoffPoint to;
    std::string text;
};

struct TextInput {
    HandoffPoint position;
    std::string text;
    double fontSize = 12;
    double rotationDeg = 0;
};

// The scale text of a drawing laid out to fit the page.
inline constexpr const char* kHandoffDefaultScaleLabel =
    "স্কেল: পাতার মাপে সাজানো — প্রতিটি বাহুর মাপ ফুটে লেখা";

struct HandoffExtras {
    std::vector<OutlineInput> outlines;
    std::vector<LineInput> lines;
    std::vector<SegmentInput> segments;
    std::vector<TextInput> texts;
    std::string lineColor = "#dc2626";
    std::string version = "2.2";
    std::string scaleLabel = kHandoffDefaultScaleLabel;
    std::optional<std::string> mapImageDataUrl;
    // Milliseconds since the epoch for "ts"; the system clock when not set.
    std::function<std::int64_t()> clock;
};

// Drawing units per foot and the box of the fitted geometry in feet.
struct HandoffFit {
    double scale = 1;
    double minX = 0;
    double minY = 0;
    double W = 0;
    double H = 0;
    HandoffPoint toDrawing(const HandoffPoint& feet) const {
        return {(feet.x - minX) * scale + 80, (feet.y - minY) * scale + 80};
    }
};

// The fit of every finite point of the valid plots (corners and curve points), the valid outlines,
// the lines, the text positions and both ends of the segments; none when there is no extent.
std::optional<HandoffFit> fitHandoffDrawing(const std::vector<PlotShapeInput>& plots,
                                            const std::vector<LineInput>& lines,
                                            const std::vector<SegmentInput>& segments,
                                            const std::vector<TextInput>& texts,
                                            const std::vector<OutlineInput>& outlines);

// The hand-off document; none when no plot has at least three finite points or the geometry has
// no extent. Plots, outlines and lines with a non-finite point are left out.
std::optional<loose_json::PdJson> buildPrintDeskHandoff(
    const loose_json::PdJson& meta, const std::vector<PlotShapeInput>& plots,
    const std::string& source, const HandoffExtras& extras = HandoffExtras());

// A point well inside the polygon for its name: the centroid or the deepest of a 6 x 6 grid over
// the polygon's box (the centroid favoured by 15 %).
HandoffPoint interiorLabelPoint(const std::vector<HandoffPoint>& polygon);

// The angle of the line from a to b, turned by half a turn when the text would read upside down.
double uprightAngle(const HandoffPoint& a, const HandoffPoint& b);

}  // namespace quillmark
