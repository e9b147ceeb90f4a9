#pragma once
// The hand sketch document: plots, lines, dimensions, texts and marks with the view, drawing
// aids, unit, label scales, report details, photo underlay and scale. One JSON form (version 7)
// serves the autosave, project files, the undo history and deep copies.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/hand_sketch/document/sketch_annotations.h"
#include "tools/hand_sketch/document/sketch_records.h"

namespace quillmark::sketch {

struct SketchProjectEntry {
    std::string key;
    std::string title;
    std::string updatedAt;
    Json toJson() const;
    static SketchProjectEntry fromJson(const Json& value);
    bool operator==(const SketchProjectEntry&) const = default;
};

// A fresh entry: new key, the trimmed title or "হাত নকশা " + today's date, updatedAt now.
SketchProjectEntry newSketchProjectEntry(std::string_view title = {});
// The later `updatedAt` first (ISO texts compare as times).
bool byUpdatedAtNewestFirst(const SketchProjectEntry& a, const SketchProjectEntry& b);

struct SketchReportInfo {
    std::string mouza, khatian, dag, owner, surveyor, note;
    Json toJson() const;
    static SketchReportInfo fromJson(const Json& value);
    bool operator==(const SketchReportInfo&) const = default;
};

struct DrawingAids {
    bool point = true;
    bool edge = false;
    bool grid = false;
    bool showGrid = true;
    bool angle = false;
    bool ortho = false;
    double gridSize = 25;
    int angleStep = 15;
    Json toJson() const;
    static DrawingAids fromJson(const Json& value);
    bool operator==(const DrawingAids&) const = default;
};

struct SketchUnderlay {
    std::string file;
    double x = 0;
    double y = 0;
    double scale = 1;
    double rotation = 0;
    double opacity = 0.5;
    bool visible = true;
    bool locked = false;
    int pixelW = 0;
    int pixelH = 0;
    Json toJson() const;
    static std::optional<SketchUnderlay> fromJson(const Json& value);
    bool operator==(const SketchUnderlay&) const = default;
};

// The five label kinds of `fontScale`, in their written order.
inline constexpr std::string_view kSketchFontScaleKinds[] = {"side", "line", "autoDimension",
                                                             "dimension", "text"};

struct SketchDocument {
    SketchProjectEntry project = newSketchProjectEntry();
    std::vector<SketchPlot> plots;
    std::vector<SketchLine> lines;
    std::vector<SketchDimension> dims;
    std::vector<SketchText> texts;
    std::vector<SketchMark> marks;
    double zoom = 1;
    double panX = 0;
    double panY = 0;
    std::vector<SketchPoint> draft;
    std::optional<SketchPoint> pending;
    std::string tool = "select";
    DrawingAids aids;
    std::string unit = "feet";  // feet, meter, inch
    // Kept in the order of kSketchFontScaleKinds when read.
    std::vector<std::pair<std::string, double>> fontScale = {
        {"side", 1}, {"line", 1}, {"autoDimension", 1}, {"dimension", 1}, {"text", 1}};
    SketchReportInfo report;
    std::optional<SketchUnderlay> underlay;
    std::optional<double> feetPerUnit;
    bool showScaleBar = true;

    Json toJson() const;
    // Reads any decoded JSON value; throws SketchReadError for list elements of plots, lines,
    // dims and texts that are not maps and for missing points lists.
    static SketchDocument fromJson(const Json& value);
    SketchDocument copy() const;
    bool hasContent() const;
    // The factor of a label kind; 1 for a kind that is absent.
    double fontScaleFor(std::string_view kind) const;
    // The current position of a picked point: the corner it refers to, else its own x, y.
    Vec2 resolvePoint(const SketchPoint& point) const;
};

}  // namespace quillmark::sketch
