/*
 * Cuts a plot into strips along one side, sized by the co-sharers' shares. divideByParallelCuts
 * finds the inward normal of that side, then has cutParallelPiece take one strip after another
 * from what is left. That function bisects the position of the cut, clipping with
 * clipPolygonHalfPlane and measuring with polygonAreaShatak at each step. Lengths and targets are
 * in feet and square feet; shatak come in when the finished pieces are measured and scaled.
 * polygonLabelPoint serves both for labels and for telling which way is inward.
 */
#include "geometry/proportional_division.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "geometry/measure_geometry.h"
#include "geometry/plane_polygon.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::geometry {

namespace {

// Written with the program's fixed-decimal text (an exact half of the last digit goes up, where
// printf would go to the even digit) and read back.
double roundedThroughText(double value, int decimals) {
    // For example 100.0 / 3 with 2 decimals becomes "33.33" and then 33.33, so the stored share
    // equals its printed form.
    return std::strtod(toStringAsFixed(value, decimals).c_str(), nullptr);
}

}  // namespace

const char* shareModeLabel(ShareMode mode) {
    switch (mode) {
        case ShareMode::pct:
            return "% দিয়ে";
        case ShareMode::shatak:
            return "শতক দিয়ে";
        case ShareMode::equal:
            return "সমান ভাগে";
    }
    // Reached only by a value outside the enum.
    return "";
}

std::pair<double, double> polygonAreaShatak(const std::vector<PlanePoint>& points) {
    if (points.size() < 3) return {0, 0};
    double sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PlanePoint& p = points[i];
        const PlanePoint& q = points[(i + 1) % points.size()];
        // Shoelace sum, twice the signed area. A 66 by 66 ft square sums to 8712, which gives 4356
        // square feet or 10 shatak.
        sum += p.x * q.y - q.x * p.y;
    }
    const double squareFeet = sum == 0 ? 0.0 : std::fabs(sum / 2);
    return {squareFeet, squareFeet / kSquareFeetPerShatak};
}

std::vector<CoSharerShare> buildDefaultCoSharers(int count, ShareMode mode, double totalShatak) {
    count = std::clamp(count, 2, 20);
    std::vector<CoSharerShare> rows;
    for (int i = 1; i <= count; ++i) {
        // Rounded shares needn't add up to the whole: three rows of 33.33 make 99.99.
        // divideByParallelCuts divides by the sum of the shares, so this doesn't shift the cuts.
        const double share = mode == ShareMode::shatak ? roundedThroughText(totalShatak / count, 3)
                                                       : roundedThroughText(100.0 / count, 2);
        // The palette starts over at the eighth row.
        rows.push_back({"শরিক " + formatBengaliDigits(i), share,
                        coSharerPalette[static_cast<std::size_t>((i - 1) % 7)]});
    }
    return rows;
}

std::vector<PlanePoint> clipPolygonHalfPlane(const std::vector<PlanePoint>& polygon, double a,
                                             double b, double c) {
    constexpr double kTolerance = 1e-9;
    std::vector<PlanePoint> out;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint cur = polygon[i];
        const PlanePoint next = polygon[(i + 1) % n];
        const double v = a * cur.x + b * cur.y + c;
        const double w = a * next.x + b * next.y + c;
        // A corner within the tolerance of the line is kept as it is, and the crossing below needs
        // both ends clearly on opposite sides. A corner on the line is therefore not entered a
        // second time as a crossing.
        if (v >= -kTolerance) out.push_back(cur);
        if ((v > kTolerance && w < -kTolerance) || (v < -kTolerance && w > kTolerance)) {
            // v and w have opposite signs here, so v - w isn't 0; v = 3 and w = -1 put the
            // crossing at t = 0.75.
            const double t = v / (v - w);
            out.push_back({cur.x + (next.x - cur.x) * t, cur.y + (next.y - cur.y) * t});
        }
    }
    return out;
}

std::pair<std::vector<PlanePoint>, std::vector<PlanePoint>> cutParallelPiece(
    const std::vector<PlanePoint>& polygon, double targetSqft, double nx, double ny) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const PlanePoint& p : polygon) {
        // The position of the corner along (nx, ny); the cut is searched between the lowest and
        // the highest.
        const double s = nx * p.x + ny * p.y;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    // Returned with an empty rest when no trial cut leaves a piece of 3 points.
    std::vector<PlanePoint> piece = polygon;
    std::vector<PlanePoint> rest;
    // The area below the cut grows with m, so halving closes in on the target. A 10 by 10 square
    // with target 25 tries m = 5 (area 50), then 2.5 (area 25), and stays at 2.5 from there. The
    // fixed count ends the loop without a tolerance on the area.
    for (int iteration = 0; iteration < 60; ++iteration) {
        const double m = (lo + hi) / 2;
        // a keeps the positions up to m and b those from m on, so both share the cut line.
        auto a = clipPolygonHalfPlane(polygon, -nx, -ny, m);
        auto b = clipPolygonHalfPlane(polygon, nx, ny, -m);
        if (a.size() >= 3) {
            const double area = polygonAreaShatak(a).first;
            piece = std::move(a);
            rest = std::move(b);
            if (!(area < targetSqft)) {
                hi = m;
            } else {
                lo = m;
            }
        } else {
            // Fewer than 3 points count as no area, so the cut moves up.
            lo = m;
        }
    }
    return {std::move(piece), std::move(rest)};
}

std::vector<DivisionPiece> divideByParallelCuts(const std::vector<PlanePoint>& points,
                                                int sideIndex,
                                                const std::vector<CoSharerShare>& coSharers,
                                                ShareMode mode, std::optional<double> totalShatak) {
    std::vector<DivisionPiece> pieces;
    const std::size_t count = coSharers.size();
    const std::size_t n = points.size();
    if (count == 0 || n == 0) return pieces;
    const double totalSqft = polygonAreaShatak(points).first;
    // The second modulo brings negative indexes into range: with 4 sides, -1 becomes 3 and 5
    // becomes 1.
    const std::size_t side = static_cast<std::size_t>(
        ((sideIndex % static_cast<int>(n)) + static_cast<int>(n)) % static_cast<int>(n));
    const PlanePoint p = points[side];
    const PlanePoint q = points[(side + 1) % n];
    const double dx = q.x - p.x, dy = q.y - p.y;
    double length = hypot(dx, dy);
    if (length == 0) length = 1;
    double nx = -dy / length, ny = dx / length;
    // The outline may run either way round, so a point of the plot decides which normal leads
    // inward. With the other one the first strip would lie at the far side.
    const PlanePoint inside = polygonLabelPoint(points);
    if (nx * inside.x + ny * inside.y < nx * p.x + ny * p.y) {
        nx = -nx;
        ny = -ny;
    }
    // Shares count relative to their sum, whatever their unit: 1, 1 and 2 on 1000 square feet aim
    // at 250, 250 and 500.
    double shareSum = 0;
    for (const auto& row : coSharers) shareSum += row.share;
    if (shareSum == 0) shareSum = 1;

    std::vector<PlanePoint> rest = points;
    for (std::size_t j = 0; j < count; ++j) {
        DivisionPiece piece;
        piece.name = coSharers[j].name;
        piece.colour = coSharers[j].colour;
        if (j + 1 == count) {
            // Taking the remainder uncut leaves the small errors of the earlier cuts with the last
            // piece.
            piece.polygon = rest;
        } else {
            const double target = mode == ShareMode::equal
                                      ? totalSqft / static_cast<double>(count)
                                      : coSharers[j].share / shareSum * totalSqft;
            // Cutting from the rest, not the whole plot, puts the strips in the order of the
            // co-sharers.
            auto [cut, remaining] = cutParallelPiece(rest, target, nx, ny);
            piece.polygon = std::move(cut);
            rest = std::move(remaining);
        }
        pieces.push_back(std::move(piece));
    }
    double sum = 0;
    std::vector<double> own;
    for (const auto& piece : pieces) {
        own.push_back(polygonAreaShatak(piece.polygon).second);
        sum += own.back();
    }
    if (sum == 0) sum = 1;
    // A missing or zero total falls back to the sum, which leaves the measured areas unscaled.
    const double total = totalShatak && *totalShatak != 0 ? *totalShatak : sum;
    for (std::size_t j = 0; j < pieces.size(); ++j) {
        // Pieces measuring 2 and 3 with a total of 10 become 4 and 6, or 40 and 60 percent. The
        // percentages thus follow the cut areas, not the shares entered.
        pieces[j].areaShatak = own[j] * total / sum;
        pieces[j].percent = pieces[j].areaShatak / total * 100;
    }
    return pieces;
}

std::uint32_t nextPaletteColour(std::uint32_t colour) {
    const auto it = std::ranges::find(coSharerPalette, colour);
    // An unknown colour gives -1, so the next one is the first of the palette; the last colour
    // wraps to the first too.
    const int index =
        it == coSharerPalette.end() ? -1 : static_cast<int>(it - coSharerPalette.begin());
    return coSharerPalette[static_cast<std::size_t>((index + 1) % 7)];
}

bool pointInPolygonEvenOdd(PlanePoint point, const std::vector<PlanePoint>& polygon) {
    return insidePolygon(point, polygon);
}

double pointToSegmentDistance(PlanePoint p, PlanePoint a, PlanePoint b) {
    const double l2 = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    // Without length there is no direction to project on, and the division below would be by 0.
    if (l2 == 0) return hypot(p.x - a.x, p.y - a.y);
    const double t =
        std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / l2, 0.0, 1.0);
    return hypot(p.x - (a.x + t * (b.x - a.x)), p.y - (a.y + t * (b.y - a.y)));
}

double distanceToPolygonEdges(PlanePoint p, const std::vector<PlanePoint>& polygon) {
    // Stays infinite for an empty polygon.
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < polygon.size(); ++j)
        best = std::min(best,
                        pointToSegmentDistance(p, polygon[j], polygon[(j + 1) % polygon.size()]));
    return best;
}

PlanePoint polygonLabelPoint(const std::vector<PlanePoint>& polygon) {
    if (polygon.size() < 3) return polygon.empty() ? PlanePoint{0, 0} : polygon.front();
    double minX = polygon[0].x, maxX = polygon[0].x, minY = polygon[0].y, maxY = polygon[0].y;
    for (const PlanePoint& p : polygon) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const PlanePoint centre{(minX + maxX) / 2, (minY + maxY) / 2};
    PlanePoint best = centre;
    // -1 lets any grid point inside the polygon beat a centre that lies outside.
    double bestDistance =
        pointInPolygonEvenOdd(centre, polygon) ? distanceToPolygonEdges(centre, polygon) : -1;
    // Samples the middles of a 15 by 15 grid: a box 30 wide has a step of 2 and x = 1, 3, ... 29.
    const double sx = (maxX - minX) / 15;
    const double sy = (maxY - minY) / 15;
    // A flat box has a step of 0, with which the loops below would never reach their end.
    if (!(sx > 0) || !(sy > 0)) return centre;
    // The grid points are counted rather than accumulated: on far-off coordinates a step below
    // the spacing of representable numbers would otherwise never move on.
    for (int i = 0;; ++i) {
        const double x = minX + sx / 2 + i * sx;
        if (!(x < maxX)) break;
        for (int j = 0;; ++j) {
            const double y = minY + sy / 2 + j * sy;
            if (!(y < maxY)) break;
            const PlanePoint candidate{x, y};
            if (!pointInPolygonEvenOdd(candidate, polygon)) continue;
            const double d = distanceToPolygonEdges(candidate, polygon);
            // On a tie the earlier point stays, so the centre is preferred.
            if (d > bestDistance) {
                best = candidate;
                bestDistance = d;
            }
        }
    }
    return best;
}

}  // namespace quillmark::geometry
