/*
 * Collects what is wrong or missing in a sketch as a list of issues and leaves the document
 * unchanged. validateSketch runs checkSketchPlot on each plot and puts the plot's name before the
 * messages, then adds unmeasured sides, dimensions without a value and lines without length. Edge
 * indexes in an issue count from zero, while numbers in the messages count from one.
 */
#include "tools/hand_sketch/document/drawing_check.h"

#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_layout.h"
#include "tools/hand_sketch/document/sketch_solver.h"

namespace quillmark::sketch {

std::vector<SketchIssue> checkSketchPlot(const SketchPlot& plot) {
    std::vector<SketchIssue> issues;
    const int n = static_cast<int>(plot.points.size());
    // Fewer than three points enclose nothing, so this is the only issue returned and the edge
    // checks are skipped.
    if (n < 3) {
        issues.push_back({"invalid", std::nullopt, std::nullopt, "Plot-এ কমপক্ষে ৩টি point দরকার"});
        return issues;
    }
    for (int j = 0; j < n; ++j) {
        const Vec2 a = plot.points[static_cast<std::size_t>(j)].pos();
        // The modulo closes the ring: with 4 points, edge 3 runs from point 3 back to point 0.
        const Vec2 b = plot.points[static_cast<std::size_t>((j + 1) % n)].pos();
        if (sketchPointDistance(a, b) < 1e-5) {
            issues.push_back({"zero", a, j, "শূন্য দৈর্ঘ্যের বাহু"});
        }
        if (plot.hiddenEdges.contains(j)) {
            issues.push_back({"open", lerpPoint(a, b, 0.5), j, "Boundary খোলা আছে"});
        }
    }
    if (!isSimpleSketchPolygon(plot.outlinePoints())) {
        // The mark sits at the centroid of the corners, not at the crossing itself, which is not
        // located here.
        issues.push_back(
            {"cross", polygonCentroid(plot.corners()), std::nullopt, "Boundary নিজেকে ছেদ করছে"});
    }
    return issues;
}

std::vector<SketchIssue> validateSketch(const SketchDocument& document) {
    std::vector<SketchIssue> issues;
    for (std::size_t p = 0; p < document.plots.size(); ++p) {
        const SketchPlot& plot = document.plots[p];
        for (SketchIssue issue : checkSketchPlot(plot)) {
            issue.message = plot.name + ": " + issue.message;
            issues.push_back(std::move(issue));
        }
        const PlotMeasurements m = collectPlotMeasurements(document, static_cast<int>(p));
        const int n = static_cast<int>(plot.points.size());
        for (int l = 0; l < n; ++l) {
            // checkSketchPlot has already reported a hidden edge as open, so no measurement is
            // asked for.
            if (plot.hiddenEdges.contains(l)) continue;
            const auto& text = m.sideTexts[static_cast<std::size_t>(l)];
            if (text && !trimmedText(*text).empty()) continue;
            const Vec2 a = plot.points[static_cast<std::size_t>(l)].pos();
            const Vec2 b = plot.points[static_cast<std::size_t>((l + 1) % n)].pos();
            issues.push_back(
                {"side", pointOnSketchEdge(a, b, sketchEdgeCurve(plot, l), 0.5), l,
                 plot.name + ": বাহু " + formatBengaliDigits(l + 1) + "-এর মাপ দেওয়া হয়নি"});
        }
    }
    int k = 0;
    for (const SketchDimension& dim : document.dims) {
        // Counted before the text test, so filled dimensions count too: if only the third is
        // blank, the message names number 3.
        ++k;
        if (!trimmedText(dim.text).empty()) continue;
        issues.push_back({"label", dimensionLabelPlacement(document, dim, document.zoom).anchor,
                          std::nullopt,
                          "Dimension " + formatBengaliDigits(k) + ": মান দেওয়া হয়নি"});
    }
    k = 0;
    for (const SketchLine& line : document.lines) {
        ++k;
        // A line with fewer than two points has no length either; it is reported, not read
        // past its end.
        const bool tooShort = line.points.size() < 2;
        if (tooShort || sketchPointDistance(line.points[0].pos(), line.points[1].pos()) < 1e-5) {
            // Stays empty for a line without points, so that issue has no place on the sheet.
            std::optional<Vec2> at;
            if (!line.points.empty()) at = line.points[0].pos();
            issues.push_back(
                {"zero", at, std::nullopt, "লাইন " + formatBengaliDigits(k) + ": দৈর্ঘ্য শূন্য"});
        }
    }
    return issues;
}

}  // namespace quillmark::sketch
