#include "primer_measure/report/plot_report_entries.h"

#include <optional>
#include <set>

#include "cad/cad_drawing_model.h"
#include "cad/cad_view_edits.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_side_geometry.h"

namespace quillmark::plotreport {

namespace {

std::string dataText(const primer::MeasureItem& item, const char* key) {
    const auto found = item.data.find(key);
    if (found == item.data.end() || found->is_null()) return {};
    return primer::jsonValueText(*found);
}

double numberOr0(const nlohmann::ordered_json& map, const char* key) {
    const auto found = map.find(key);
    return found != map.end() && found->is_number() ? found->get<double>() : 0.0;
}

bool isReportKind(const primer::MeasureItem& item) {
    return item.kind == "plot" || item.kind == "circle";
}

// The reference rectangle a CAD drawing is laid on the canvas by, when the document holds one:
// its canvas units are the drawing's own units, shifted onto the page and turned y down.
std::optional<cad::CadReferenceBounds> cadPlacementOf(const primer::MeasureDocument& document) {
    const nlohmann::ordered_json* stored = primer::storedCadDrawing(document);
    if (!stored) return std::nullopt;
    if (auto bounds = cad::storedCadReferenceBounds(*stored)) return bounds;
    try {
        return cad::CadDrawing::fromJson(*stored).referenceBounds();
    } catch (const std::exception&) {
        return std::nullopt;  // a damaged drawing reports in the canvas's own frame
    }
}

// A canvas point in feet, x east and y north: over a CAD drawing, at the drawing's own
// coordinates, so that the plot lies where it was traced on the drawing; else the canvas scaled.
ReportPoint reportPoint(const std::optional<cad::CadReferenceBounds>& cad, double f, double x,
                        double y) {
    if (cad) {
        const auto [cx, cy] = cad::cadToPagePoint(*cad, {x, y});
        return {cx * f, cy * f};
    }
    return {x * f, -y * f};
}

}  // namespace

PlotReportEntries buildPlotReportEntries(const primer::MeasureDocument& document,
                                         const std::vector<std::size_t>& selection) {
    const double f = document.feetPerPixel;
    const std::optional<cad::CadReferenceBounds> cad = cadPlacementOf(document);
    std::set<std::size_t> eligible;
    for (std::size_t index : selection) {
        if (index < document.items.size() && isReportKind(document.items[index]))
            eligible.insert(index);
    }

    PlotReportEntries result;
    result.fromSelection = !eligible.empty();
    for (std::size_t index = 0; index < document.items.size(); ++index) {
        const primer::MeasureItem& item = document.items[index];
        if (!isReportKind(item)) continue;
        if (!eligible.empty() ? !eligible.contains(index) : !primer::isVisible(item)) continue;

        PlotReportEntry entry;
        entry.name = dataText(item, "name");
        entry.dagNo = dataText(item, "dagNo");

        const auto circle = item.data.find("circleData");
        if (item.kind == "circle" && circle != item.data.end() && circle->is_object()) {
            entry.centre = reportPoint(cad, f, numberOr0(*circle, "cx"), numberOr0(*circle, "cy"));
            double radiusPx = 0;
            try {
                radiusPx = primer::circleRadiusPx(item);
            } catch (const primer::MeasureTypeError&) {
                radiusPx = 0;  // a damaged radius reports as a figure without corners
            }
            entry.radius = radiusPx * f;
            result.entries.push_back(std::move(entry));
            continue;
        }

        if (item.points.size() < 3) continue;
        const bool smooth = primer::isCurve(item) && primer::hasCurvedSides(item);
        const std::vector<primer::MeasurePoint> outline =
            smooth ? primer::outlinePoints(item) : item.points;
        for (const auto& [x, y] : outline) entry.points.push_back(reportPoint(cad, f, x, y));
        if (!smooth) {
            for (const auto& [side, bulge] : primer::edgeBulges(item))
                entry.sideBulges[side] = -bulge;
        }
        entry.area = primer::areaSqft(item, f);
        entry.radius = 0;
        result.entries.push_back(std::move(entry));
    }
    return result;
}

}  // namespace quillmark::plotreport
