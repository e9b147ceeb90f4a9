/*
 * Reads the survey data kept in the document's unknown JSON keys, chooses the offset that carries
 * canvas coordinates into export ones, and does the plane geometry for labels, text angles,
 * colours and bulges. The functions share no state. exportOrigin asks surveyFrameOf first and
 * falls back to the extents of the drawing's points, labelAnchor ranks its grid points with
 * distanceToOutline, and areaWithBulges adds up bulgeSegmentArea over the edges.
 */
#include "freeform/export/export_geometry.h"

#include <QColor>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <numbers>

#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "geometry/plane_polygon.h"

namespace quillmark::freeform {
namespace {

// A finite number, or a text holding one; anything else none.
std::optional<double> finiteNumber(const Json& value) {
    // Stays NaN for a boolean, null, list or object, so the finite test at the end turns those
    // away, as it does the "inf" and "nan" that stod accepts.
    double number = std::numeric_limits<double>::quiet_NaN();
    if (value.is_number()) {
        number = value.get<double>();
    } else if (value.is_string()) {
        const std::string text = value.get<std::string>();
        std::size_t used = 0;
        try {
            // stod skips leading blanks itself and throws for text without a number or out of
            // range. For " 12.5 " used is 5 and the loop below moves it to 6, the full size;
            // "12.5m" stops at 4 and gives none.
            number = std::stod(text, &used);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        // Leading and trailing blanks are tolerated, other trailing characters are not.
        while (used < text.size() && std::isspace(static_cast<unsigned char>(text[used]))) ++used;
        if (used != text.size()) return std::nullopt;
    }
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

// The pointer leads into document.unknownKeys, so it holds only while the document lives and that
// object is unchanged.
const Json* extraKey(const ProjectDocument& document, const char* key) {
    if (!document.unknownKeys.is_object()) return nullptr;
    const auto it = document.unknownKeys.find(key);
    return it == document.unknownKeys.end() ? nullptr : &*it;
}

}  // namespace

std::vector<SurveyReferencePoint> readSurveyReferencePoints(const ProjectDocument& document) {
    std::vector<SurveyReferencePoint> points;
    const Json* list = extraKey(document, "surveyPoints");
    if (list == nullptr || !list->is_array()) return points;
    for (const Json& item : *list) {
        if (!item.is_object()) continue;
        const auto x = item.contains("x") ? finiteNumber(item["x"]) : std::nullopt;
        const auto y = item.contains("y") ? finiteNumber(item["y"]) : std::nullopt;
        if (!x || !y) continue;
        SurveyReferencePoint p;
        p.x = *x;
        p.y = *y;
        if (item.contains("z")) p.z = finiteNumber(item["z"]);
        if (item.contains("id")) {
            const Json& id = item["id"];
            if (id.is_string()) {
                p.id = id.get<std::string>();
            } else if (!id.is_null()) {
                // A number such as 7 becomes the text "7"; a null id stays empty.
                p.id = id.dump();
            }
        }
        if (item.contains("code") && item["code"].is_string())
            p.code = item["code"].get<std::string>();
        points.push_back(std::move(p));
    }
    return points;
}

std::optional<SurveyFrame> surveyFrameOf(const ProjectDocument& document) {
    const Json* value = extraKey(document, "surveyFrame");
    if (value == nullptr || !value->is_object()) return std::nullopt;
    const auto e = value->contains("originE") ? finiteNumber((*value)["originE"]) : std::nullopt;
    const auto n = value->contains("originN") ? finiteNumber((*value)["originN"]) : std::nullopt;
    if (!e || !n) return std::nullopt;
    SurveyFrame frame;
    frame.originE = *e;
    frame.originN = *n;
    const auto unit = value->find("unit");
    // Metres unless the unit is exactly the text "foot"; a missing unit counts as metres.
    frame.metres = unit == value->end() || !unit->is_string() || unit->get<std::string>() != "foot";
    const auto layout = value->find("layout");
    frame.latLon =
        layout != value->end() && layout->is_string() && layout->get<std::string>() == "latLon";
    return frame;
}

std::vector<PlanePoint> boundaryPointsForExport(const ProjectDocument& document) {
    std::vector<PlanePoint> exact = exactBoundaryPoints(document);
    if (exact.size() >= 3) return exact;
    return drawnBoundaryPoints(document);
}

ExportOrigin exportOrigin(const ProjectDocument& document, std::span<const PlanePoint> extraPoints,
                          bool useSurveyFrame) {
    if (useSurveyFrame) {
        const auto frame = surveyFrameOf(document);
        // With origin (500, 900) canvas (10, 4) is exported as (510, 896). A latitude and
        // longitude frame goes on to the local corner below.
        if (frame && !frame->latLon) return {frame->originE, frame->originN};
    }
    double minX = std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    bool any = false;
    const auto take = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        minX = std::min(minX, x);
        maxY = std::max(maxY, y);
        any = true;
    };
    for (const PlanePoint& p : boundaryPointsForExport(document)) take(p.x, p.y);
    // Sub-plot points may reach past the boundary, so they count too. A smallest x of 20 and a
    // largest y of 30 give {-20, 30}, which puts canvas (20, 30) at 0,0.
    for (const PlotRecord& record : document.subPlots) {
        for (const BoundaryPoint& p : plotBase(record).points) take(p.x, p.y);
    }
    for (const PlanePoint& p : extraPoints) take(p.x, p.y);
    if (!any) return {0, 0};
    // -0.0 would print as "-0" in some writers; a plain zero offset is meant.
    return {minX == 0 ? 0.0 : -minX, maxY};
}

double distanceToOutline(PlanePoint p, std::span<const PlanePoint> polygon) {
    double best = std::numeric_limits<double>::infinity();
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint a = polygon[i];
        const PlanePoint d = polygon[(i + 1) % n] - a;
        const double len2 = d.x * d.x + d.y * d.y;
        // A zero-length edge is measured from its one point, which avoids dividing by zero. The
        // clamp then keeps the foot between the two ends.
        double t = len2 == 0 ? 0 : ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, boundaryDistance(p, a + d * t));
    }
    return best;
}

PlanePoint labelAnchor(std::span<const PlanePoint> points) {
    if (points.empty()) return {0, 0};
    const PlanePoint average = vertexCentroid(points);
    const PlanePoint candidate = areaCentroid(points).value_or(average);
    // In a U-shaped outline the centroid can fall in the notch, and then the grid search below
    // takes over.
    if (insidePolygon(candidate, points)) return candidate;
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const PlanePoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    std::optional<PlanePoint> best;
    double bestDistance = -1;
    for (int m = 1; m <= 15; ++m) {
        for (int k = 1; k <= 15; ++k) {
            // Only inner nodes are tried: a box 32 wide is probed at 2, 4, up to 30 from its left
            // side.
            const PlanePoint g{minX + m * (maxX - minX) / 16, minY + k * (maxY - minY) / 16};
            if (!insidePolygon(g, points)) continue;
            const double d = distanceToOutline(g, points);
            if (d > bestDistance) {
                bestDistance = d;
                best = g;
            }
        }
    }
    return best.value_or(average);
}

double foldedLineAngle(PlanePoint a, PlanePoint b) {
    // atan2 stays within -180 to 180, so one half turn is enough: 135 becomes -45 and -90 becomes
    // 90.
    double angle = std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi;
    if (angle > 90) {
        angle -= 180;
    } else if (angle <= -90) {
        angle += 180;
    }
    return angle;
}

std::uint32_t cadColourOf(const std::optional<std::string>& colour, std::uint32_t defaultRgb) {
    if (!colour) return defaultRgb;
    const QString text = QString::fromStdString(*colour).trimmed();
    if (text.isEmpty()) return defaultRgb;
    QColor parsed;
    // "#aarrggbb" is read with the alpha first, as the canvas stores it.
    parsed = QColor::fromString(text);
    if (!parsed.isValid()) return defaultRgb;
    // The mask drops the alpha, so "#80ff0000" gives 0xFF0000.
    return static_cast<std::uint32_t>(parsed.rgb()) & 0xFFFFFFu;
}

double bulgeFromMidpoint(PlanePoint a, PlanePoint b, PlanePoint m) {
    const PlanePoint c = b - a;
    const double d = std::hypot(c.x, c.y);
    // Written as a negation so that a NaN distance also returns 0.
    if (!(d >= 1e-12)) return 0;
    const PlanePoint mid = (a + b) * 0.5;
    // The offset of m square to the chord; any shift along it drops out. For a (0,0), b (2,0) and
    // m (1,-1), s is 1 and the bulge 1, a half circle.
    const double s = (c.y * (m.x - mid.x) - c.x * (m.y - mid.y)) / d;
    return 2 * s / d;
}

double bulgeSegmentArea(double chord, double bulge) {
    if (bulge == 0 || !(chord > 0) || !std::isfinite(bulge)) return 0;
    // A bulge is the tangent of a quarter of the arc's angle. Bulge 1 on chord 2 gives theta pi,
    // radius 1 and area 1.571; above 1 the arc passes a half circle and the formula still holds.
    const double theta = 4 * std::atan(std::abs(bulge));
    const double r = chord / (2 * std::sin(theta / 2));
    const double area = 0.5 * r * r * (theta - std::sin(theta));
    return bulge > 0 ? area : -area;
}

double areaWithBulges(std::span<const BulgeVertex> vertices) {
    const std::size_t n = vertices.size();
    const bool anyBulge = std::any_of(vertices.begin(), vertices.end(),
                                      [](const BulgeVertex& v) { return v.bulge != 0; });
    // Two vertices can enclose an area when an edge is bulged: (0,0) and (2,0), both with bulge 1,
    // sum to 0 plus 2 x 1.571, a full circle of radius 1.
    if (n < 3 && !anyBulge) return 0;
    double sum = 0;
    double segments = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint p = vertices[i].point;
        const PlanePoint q = vertices[(i + 1) % n].point;
        sum += p.x * q.y - q.x * p.y;
        segments += bulgeSegmentArea(boundaryDistance(p, q), vertices[i].bulge);
    }
    return sum / 2 + segments;
}

}  // namespace quillmark::freeform
