#pragma once
// The drawing the report tests share, at 0.5 ft per map pixel: a 100 × 50 ft plot whose east
// side bulges outward by a half circle, a circle of 10 ft radius, a line, and a hidden plot.
// In feet (north up) the plot's corners are A (0, 0), B (100, 0), C (100, 50), D (0, 50).

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "primer_measure/document/measure_document.h"
#include "export/report/plot_report_data.h"

namespace quillmark::plotreport::testing {

inline primer::MeasureDocument fixtureDocument() {
    using Json = nlohmann::ordered_json;
    primer::MeasureDocument document;
    document.name = "Test Project";
    document.feetPerPixel = 0.5;
    // Map pixels have y downwards, so the outward bulge that runs counter-clockwise in feet is
    // stored with the opposite sign.
    document.items.push_back(primer::makeMeasureItem(
        "plot", {{0, 0}, {200, 0}, {200, -100}, {0, -100}},
        Json{{"name", "North plot"}, {"dagNo", "101"}, {"edgeBulge", {{"1", -1.0}}}}));
    document.items.push_back(primer::makeMeasureItem(
        "circle", {{400, 100}, {420, 100}},
        Json{{"name", "Well"},
             {"dagNo", 102},
             {"circleData", {{"cx", 400}, {"cy", 100}, {"radiusPx", 20}}}}));
    document.items.push_back(
        primer::makeMeasureItem("line", {{0, 0}, {50, 50}}, Json{{"name", "Road"}}));
    document.items.push_back(primer::makeMeasureItem("plot", {{0, 200}, {20, 200}, {20, 220}},
                                                     Json{{"name", "Hidden"}, {"visible", false}}));
    return document;
}

// The same plot and circle as entries in feet (area left to the report).
inline std::vector<PlotReportEntry> fixtureEntries() {
    PlotReportEntry plot;
    plot.name = "North plot";
    plot.dagNo = "101";
    plot.points = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    plot.sideBulges = {{1, 1.0}};
    PlotReportEntry circle;
    circle.name = "Well";
    circle.dagNo = "102";
    circle.centre = ReportPoint{200, -50};
    circle.radius = 10;
    return {plot, circle};
}

}  // namespace quillmark::plotreport::testing
