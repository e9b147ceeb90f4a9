#pragma once
// What a DXF drawing offers the measuring tools and the divider: its closed polylines (plots)
// and its open polylines and lines, in feet, with the y axis pointing down as on screen.

#include <optional>
#include <string>
#include <vector>

namespace quillmark {

struct DxfPoint {
    double x = 0;
    double y = 0;
    bool operator==(const DxfPoint&) const = default;
};

struct DxfPolyline {
    std::vector<DxfPoint> points;
    std::string layer;
    // Its layer is one the file switched off or froze: it starts hidden.
    bool hiddenInFile = false;
    bool operator==(const DxfPolyline&) const = default;
};

struct DxfPlotsAndLines {
    std::vector<DxfPolyline> plots;
    std::vector<DxfPolyline> lines;
    // Feet per drawing unit taken from the drawing's units; none when it names no known unit.
    std::optional<double> feetPerUnit;
};

}  // namespace quillmark
