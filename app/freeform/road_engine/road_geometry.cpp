/*
 * Works out road ends, junctions, centre lines, label and colour values and land totals from road
 * models passed in, keeping no state between calls. Two centre lines are in play: end caps and the
 * curve test read the effective line, while open ends and junctions read the stored one, so an
 * index from one group fits the other only when both lines have the same point count. Junction
 * finding and open-end detection both compare ends through the rounded text key, so they agree on
 * which ends meet. Cap edges are recognised by asking for the cap at each end and matching its two
 * points.
 */
#include "freeform/road_engine/road_geometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <variant>

#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/measure/measurement_keys.h"
#include "geometry/polygon_helpers.h"
#include "geometry/polygon_overlap.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

using geometry::lengthOrOne;
using geometry::polygonOverlapArea;

namespace {

// The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
// non-ASCII byte can be.
std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Accepts lower-case digits only, so the text has to be lower-cased first; "#A1B2C3" fails here
// while "#a1b2c3" passes.
bool isSixDigitHex(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    return std::all_of(text.begin() + 1, text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Returns a reference, so the fallback is a static empty vector that outlives the call; otherwise
// the reference is into the road and lasts only as long as its centre line does.
const std::vector<PlanePoint>& centerlineOrEmpty(const RoadModel& road) {
    static const std::vector<PlanePoint> kNone;
    return road.centerline ? *road.centerline : kNone;
}

bool within(PlanePoint p, PlanePoint q, double tolerance) {
    return boundaryDistance(p, q) <= tolerance;
}

}  // namespace

std::vector<PlanePoint> effectiveCenterline(const RoadModel& road) {
    if (road.renderedCenterline && road.renderedCenterline->size() >= 2) {
        return *road.renderedCenterline;
    }
    // This may hold no points or a single one, so callers check the size before they index.
    return centerlineOrEmpty(road);
}

std::optional<RoadEndCap> endCap(const RoadModel& road, int end) {
    const std::vector<PlanePoint> line = effectiveCenterline(road);
    const int count = static_cast<int>(line.size());
    if (count < 2) return std::nullopt;
    const int last = count - 1;
    if (end != 0 && end != last) return std::nullopt;
    RoadEndCap result;
    result.endPoint = line[static_cast<std::size_t>(end)];
    result.neighbourPoint = line[static_cast<std::size_t>(end == 0 ? 1 : last - 1)];
    const std::vector<PlanePoint>& outline = road.points;
    const int outlineCount = static_cast<int>(outline.size());
    // The cap can be read by index only when the outline has two points for each centre-line
    // point. With 3 centre-line points and 6 outline points, the start cap is points 0 and 5 and
    // the far cap is points 2 and 3. Otherwise the cap stays empty and only the position is
    // estimated.
    if (outlineCount >= 2 * count) {
        result.cap = end == 0 ? std::pair{outline.front(), outline.back()}
                              : std::pair{outline[static_cast<std::size_t>(count - 1)],
                                          outline[static_cast<std::size_t>(count)]};
        result.position = (result.cap->first + result.cap->second) * 0.5;
    } else {
        // The band's middle is measured along the centre line's own direction at both ends; at
        // the start that is from the end point towards its neighbour (taken the other way round
        // the shift would land on the far side of a road with unequal widths).
        result.position = end == 0 ? bandPointAt(road, result.endPoint, result.neighbourPoint, 0.0)
                                   : bandPointAt(road, result.neighbourPoint, result.endPoint, 1.0);
    }
    return result;
}

// With offsets 12 left and 8 right the shift is 2, so for a = (0, 0), b = (10, 0) and f = 0.5 the
// result is (5, 2). Swapping a and b flips the normal, and with it the side the shift goes to.
PlanePoint bandPointAt(const RoadModel& road, PlanePoint a, PlanePoint b, double f) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = lengthOrOne(dx, dy);
    const double shift = (road.leftOffset - road.rightOffset) / 2;
    const PlanePoint normal{-dy / length, dx / length};
    return a + (b - a) * f + normal * shift;
}

// Rounding makes fixed cells, not a distance test: x values 0.00049 and 0.00051 get the keys 0 and
// 1 although they nearly coincide.
std::string pointKey(PlanePoint p) {
    const auto whole = [](double v) {
        return std::to_string(static_cast<long long>(roundHalfUp(v * 1000)));
    };
    return whole(p.x) + "," + whole(p.y);
}

std::vector<RoadEnd> roadEndMarkers(std::span<const RoadModel> roads, int i) {
    if (i < 0 || i >= static_cast<int>(roads.size())) return {};
    const RoadModel& road = roads[static_cast<std::size_t>(i)];
    const std::vector<PlanePoint>& line = centerlineOrEmpty(road);
    const int count = static_cast<int>(line.size());
    if (count < 2) return {};
    const int last = count - 1;
    const RoadEnd first{0, 1, boundaryDistance(line[0], line[1])};
    const RoadEnd lastEnd{last, last - 1,
                          boundaryDistance(line[static_cast<std::size_t>(last)],
                                           line[static_cast<std::size_t>(last - 1)])};
    // Has to come before the counting: two absent groups compare equal, so roads outside any
    // network would otherwise count as one network.
    if (!road.networkGroup) return {first, lastEnd};
    std::map<std::string, int> occurrences;
    for (const RoadModel& other : roads) {
        if (other.networkGroup != road.networkGroup) continue;
        const std::vector<PlanePoint>& otherLine = centerlineOrEmpty(other);
        if (otherLine.size() < 2) continue;
        ++occurrences[pointKey(otherLine.front())];
        ++occurrences[pointKey(otherLine.back())];
    }
    std::vector<RoadEnd> open;
    // The loop also counts this road's own ends, so a count of 1 means nothing else meets there. A
    // road that closes on itself counts 2 at its shared point and has no open end.
    if (occurrences[pointKey(line.front())] == 1) open.push_back(first);
    if (occurrences[pointKey(line.back())] == 1) open.push_back(lastEnd);
    return open;
}

std::vector<RoadJunction> networkJunctions(std::span<const RoadModel> roads,
                                           const std::string& group) {
    std::vector<RoadJunction> junctions;
    std::map<std::string, std::size_t> byKey;
    for (std::size_t r = 0; r < roads.size(); ++r) {
        const RoadModel& road = roads[r];
        if (road.networkGroup != group) continue;
        const std::vector<PlanePoint>& line = centerlineOrEmpty(road);
        if (line.empty()) continue;
        const int last = static_cast<int>(line.size()) - 1;
        // A one-point centre line has both ends at index 0 and so enters its junction twice.
        for (const int end : {0, last}) {
            const PlanePoint at = line[static_cast<std::size_t>(end)];
            const std::string key = pointKey(at);
            // The index offered is the one the next junction will get; if the key is already
            // known, emplace leaves the map alone and yields the earlier index. The junction keeps
            // the position of the first end met, even if later ends differ within the rounding.
            auto [it, added] = byKey.emplace(key, junctions.size());
            if (added) junctions.push_back({key, at, {}});
            junctions[it->second].members.emplace_back(end, static_cast<int>(r));
        }
    }
    return junctions;
}

std::vector<PlanePoint> centerlineOfPath(const RoadNetwork& network,
                                         std::span<const PlanePoint> path, bool smooth) {
    std::vector<PlanePoint> copy(path.begin(), path.end());
    if (copy.size() == 2) {
        const auto first = nearestCurvedEdge(network, copy[0]);
        const auto second = nearestCurvedEdge(network, copy[1]);
        if (first && second && first->edgeIndex == second->edgeIndex) {
            const std::vector<PlanePoint>& polygon = network.boundary.exactPoints;
            const int n = static_cast<int>(polygon.size());
            const int e = first->edgeIndex;
            // The solved corners take the measured height: the drawn one is in drawing units
            // and would stand the centre line off the side the taps were snapped to.
            std::optional<CurvedEdge> curve;
            if (n > 0 && e >= 0 && e < n) {
                curve = network.boundary.edgeCurve(e, polygon[static_cast<std::size_t>(e)],
                                                   polygon[static_cast<std::size_t>((e + 1) % n)],
                                                   true);
            }
            // Without a curve the path comes back as drawn; smoothing is not applied on this
            // route, even when asked for.
            if (!curve) return copy;
            const double t1 = first->t;
            const double t2 = second->t;
            // Sixty steps for a whole side, never fewer than 12: ends at t = 0.25 and 0.75 give 30
            // steps and 31 points.
            const int count = std::max(12, static_cast<int>(std::ceil(std::abs(t2 - t1) * 60)));
            std::vector<PlanePoint> along;
            along.reserve(static_cast<std::size_t>(count) + 1);
            for (int j = 0; j <= count; ++j) {
                // The signed difference keeps the drawn direction when t2 is below t1. The first
                // and last points lie on the curve and replace the drawn ones.
                along.push_back(curve->pointAt(t1 + (t2 - t1) * j / count));
            }
            return along;
        }
    }
    if (smooth) return smoothPolyline(copy);
    return copy;
}

bool hasCurvedCenterline(const RoadModel& road) {
    if (road.smooth || road.sourceSmooth) return true;
    const std::vector<PlanePoint> line = effectiveCenterline(road);
    const int count = static_cast<int>(line.size());
    // More than one bend needs at least two inner points, hence four in all.
    if (count < 4) return false;
    int bends = 0;
    double largest = 0;
    for (int j = 1; j <= count - 2; ++j) {
        const PlanePoint in =
            line[static_cast<std::size_t>(j)] - line[static_cast<std::size_t>(j - 1)];
        const PlanePoint out =
            line[static_cast<std::size_t>(j + 1)] - line[static_cast<std::size_t>(j)];
        const double inLength = std::hypot(in.x, in.y);
        const double outLength = std::hypot(out.x, out.y);
        // A segment this short has no dependable direction, and a zero length would divide by zero
        // below.
        if (inLength < 1e-6 || outLength < 1e-6) continue;
        // Rounding can push the quotient just past 1, where acos gives NaN.
        const double cosine =
            std::clamp((in.x * out.x + in.y * out.y) / (inLength * outLength), -1.0, 1.0);
        const double turn = std::acos(cosine);
        if (turn > 0.008) ++bends;
        largest = std::max(largest, turn);
    }
    // A single right-angle corner fails on both counts: one bend, and a turn of about 1.57.
    return bends > 1 && largest < 0.7;
}

bool isEndCapEdge(const RoadModel& road, PlanePoint a, PlanePoint b, double zoom) {
    if (centerlineOrEmpty(road).size() < 2) return false;
    // The tolerance shrinks as the zoom grows: 0.8 at zoom 1, 0.08 at zoom 10, and the floor of
    // 0.025 from zoom 32 on.
    const double tolerance = std::max(0.8 / std::max(zoom, 0.001), 0.025);
    const int last = static_cast<int>(effectiveCenterline(road).size()) - 1;
    for (const int end : {0, last}) {
        const auto capped = endCap(road, end);
        if (!capped || !capped->cap) continue;
        const auto [c0, c1] = *capped->cap;
        if ((within(a, c0, tolerance) && within(b, c1, tolerance)) ||
            (within(a, c1, tolerance) && within(b, c0, tolerance))) {
            return true;
        }
    }
    return false;
}

double roadLabelScale(std::span<const RoadModel> roads) {
    if (roads.empty()) return 1;
    double scale = roads.front().guidedFontScale;
    // NaN has to be replaced before the clamp, which would let it through; 0 becomes 1 here
    // instead of being raised to 0.55.
    if (scale == 0 || std::isnan(scale)) scale = 1;
    return std::clamp(scale, 0.55, 4.0);
}

std::string roadFillColorText(const std::optional<std::string>& colour, bool customized) {
    const std::string text = lowerCase(colour.value_or(std::string()));
    // Tested before the old defaults, so a customized white stays "#ffffff" while an uncustomized
    // one is replaced. A customized text in another form, such as "#FFF", falls through and
    // returns as "#fff".
    if (customized && isSixDigitHex(text)) return text;
    if (text.empty() || text == "#ffffff" || text == "#94a3b8" || text == "#64748b") {
        return "#e2e8f0";
    }
    return text;
}

double insideRoadsArea(std::span<const RoadModel> roads) {
    std::vector<const RoadModel*> inside;
    for (const RoadModel& road : roads) {
        if (road.location != RoadLocation::outside) inside.push_back(&road);
    }
    double total = 0;
    // The signed area depends on the winding of the outline, so the absolute value keeps roads of
    // opposite winding from cancelling out.
    for (const RoadModel* road : inside) total += std::abs(signedPolygonArea(road->points));
    for (std::size_t i = 0; i < inside.size(); ++i) {
        for (std::size_t j = i + 1; j < inside.size(); ++j) {
            // Two roads of 100 and 80 that share 10 come to 170.
            total -= polygonOverlapArea(inside[i]->points, inside[j]->points);
        }
    }
    return std::max(total, 0.0);
}

}  // namespace quillmark::freeform
