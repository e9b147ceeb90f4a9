#include "freeform/partition/area_split.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "geometry/plane_polygon.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

// The colours of automatic pieces; entry 0 (white) is kept for hand-made plots and never used.
constexpr std::array<const char*, 9> kAutoColors{"#ffffff", "#f87171", "#fbbf24",
                                                 "#34d399", "#60a5fa", "#818cf8",
                                                 "#f472b6", "#c084fc", "#94a3b8"};

struct PlacedShare {
    const AllocatedShare* share;
    int position;
};

}  // namespace

std::vector<SubPlot> splitPolygonByAreas(std::span<const PlanePoint> polygon,
                                         std::span<const AllocatedShare> shares, PlanePoint along,
                                         PlanePoint across, int rows, bool reverse,
                                         const ObjectIdSource& idGen) {
    std::vector<SubPlot> out;
    const auto n = static_cast<int>(shares.size());
    if (n == 0) {
        return out;
    }
    std::vector<PlacedShare> placed;
    placed.reserve(shares.size());
    for (int j = 0; j < n; ++j) {
        placed.push_back({&shares[static_cast<std::size_t>(j)], j});
    }
    if (reverse) {
        std::ranges::reverse(placed);
    }
    const int r = std::clamp(rows, 1, n);
    std::vector<std::vector<PlacedShare>> rowShares(static_cast<std::size_t>(r));
    for (int j = 0; j < n; ++j) {
        const int row = std::min(r - 1, r * j / n);
        rowShares[static_cast<std::size_t>(row)].push_back(placed[static_cast<std::size_t>(j)]);
    }

    std::vector<PlanePoint> remaining(polygon.begin(), polygon.end());
    for (int row = 0; row < r; ++row) {
        const auto& members = rowShares[static_cast<std::size_t>(row)];
        std::vector<PlanePoint> rowPolygon;
        if (row + 1 < r) {
            double rowArea = 0;
            for (const PlacedShare& member : members) {
                rowArea += member.share->targetArea;
            }
            PolygonCut cut = cutPieceOfArea(remaining, across, rowArea);
            rowPolygon = std::move(cut.piece);
            remaining = std::move(cut.rest);
        } else {
            rowPolygon = std::move(remaining);
        }
        for (std::size_t k = 0; k < members.size(); ++k) {
            std::vector<PlanePoint> piece;
            if (k + 1 < members.size()) {
                PolygonCut cut = cutPieceOfArea(rowPolygon, along, members[k].share->targetArea);
                piece = std::move(cut.piece);
                rowPolygon = std::move(cut.rest);
            } else {
                piece = std::move(rowPolygon);
            }
            if (piece.size() >= 3) {
                out.push_back(
                    makeAutoSubPlot(piece, *members[k].share, members[k].position, idGen));
            }
        }
    }
    return out;
}

std::optional<std::vector<SubPlot>> balancedQuadSplit(std::span<const AllocatedShare> shares,
                                                      int startSide,
                                                      std::span<const PlanePoint> corners,
                                                      bool outlineHasExtraPoints,
                                                      const ObjectIdSource& idGen) {
    if (corners.size() != 4 || outlineHasExtraPoints || shares.empty()) {
        return std::nullopt;
    }
    const auto corner = [&](int i) { return corners[static_cast<std::size_t>(((i % 4) + 4) % 4)]; };
    // Convex: every turn that is not straight turns the same way.
    std::optional<bool> positive;
    for (int j = 0; j < 4; ++j) {
        const PlanePoint d1 = corner(j + 1) - corner(j);
        const PlanePoint d2 = corner(j + 2) - corner(j + 1);
        const double turn = d1.x * d2.y - d1.y * d2.x;
        if (!(std::abs(turn) > 1e-8)) {
            continue;
        }
        if (!positive) {
            positive = turn > 0;
        } else if (*positive != (turn > 0)) {
            return std::nullopt;
        }
    }
    if (!positive) {
        return std::nullopt;
    }
    const PlanePoint p0 = corner(startSide);
    const PlanePoint p1 = corner(startSide + 1);
    const PlanePoint q0 = corner(startSide - 1);
    const PlanePoint q1 = corner(startSide + 2);
    const double total = absArea(std::array<PlanePoint, 4>{q0, q1, p1, p0});
    if (!(total > 0)) {
        return std::nullopt;
    }
    const auto left = [&](double t) { return p0 + (q0 - p0) * t; };
    const auto right = [&](double t) { return p1 + (q1 - p1) * t; };

    std::vector<SubPlot> pieces;
    double reached = 0;
    double t0 = 0;
    const auto count = static_cast<int>(shares.size());
    for (int j = 0; j < count; ++j) {
        const AllocatedShare& share = shares[static_cast<std::size_t>(j)];
        double t1 = 1;
        if (j + 1 < count) {
            const double target = std::isnan(share.targetArea) ? 0.0 : share.targetArea;
            reached = std::min(reached + std::max(target, 0.0), total);
            double lo = t0;
            double hi = 1;
            for (int i = 0; i < 60; ++i) {
                const double mid = (lo + hi) / 2;
                if (absArea(std::array<PlanePoint, 4>{p0, p1, right(mid), left(mid)}) >= reached) {
                    hi = mid;
                } else {
                    lo = mid;
                }
            }
            t1 = (lo + hi) / 2;
        }
        const std::array<PlanePoint, 4> piece{left(t0), right(t0), right(t1), left(t1)};
        if (absArea(piece) > 1e-6) {
            pieces.push_back(makeAutoSubPlot(piece, share, j, idGen));
        }
        t0 = t1;
    }
    if (pieces.size() != shares.size()) {
        return std::nullopt;
    }
    return pieces;
}

namespace {

// A closed outline walked by length: vertex k lies at `at[k]` from vertex 0, `total` all round.
struct WalkedOutline {
    std::vector<PlanePoint> points;
    std::vector<double> at;
    double total = 0;

    // The point at length u (taken round the outline as often as needed).
    PlanePoint pointAt(double u) const {
        const std::size_t n = points.size();
        double w = std::fmod(u, total);
        if (w < 0) w += total;
        const auto next = std::upper_bound(at.begin(), at.end(), w);
        const std::size_t k = static_cast<std::size_t>(next - at.begin()) - 1;
        const double end = k + 1 < n ? at[k + 1] : total;
        const double length = end - at[k];
        const double f = length > 0 ? (w - at[k]) / length : 0;
        const PlanePoint a = points[k];
        const PlanePoint b = points[(k + 1) % n];
        return a + (b - a) * f;
    }

    // Whether the straight cut p -> q stays inside the outline: it crosses no edge and its
    // middle lies inside.
    bool chordInside(PlanePoint p, PlanePoint q) const {
        const auto side = [](PlanePoint a, PlanePoint b, PlanePoint c) {
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        const double scale = std::max(total, 1.0);
        const double eps = 1e-9 * scale * scale;
        const std::size_t n = points.size();
        for (std::size_t k = 0; k < n; ++k) {
            const PlanePoint c = points[k];
            const PlanePoint d = points[(k + 1) % n];
            const double s1 = side(p, q, c);
            const double s2 = side(p, q, d);
            const double s3 = side(c, d, p);
            const double s4 = side(c, d, q);
            if (((s1 > eps && s2 < -eps) || (s1 < -eps && s2 > eps)) &&
                ((s3 > eps && s4 < -eps) || (s3 < -eps && s4 > eps))) {
                return false;
            }
        }
        return pointInPolygon(points, (p + q) * 0.5, 1e-9, true);
    }

    // The vertex positions below `from` and above `to` (to < from), from the highest down,
    // then `to` itself.
    std::vector<double> positionsDown(double from, double to) const {
        std::vector<double> out;
        const double top = std::floor(from / total) * total;
        for (int round = 0; round < 3; ++round) {
            const double base = top - round * total;
            for (std::size_t k = points.size(); k-- > 0;) {
                const double position = base + at[k];
                if (position < from - 1e-12 && position > to + 1e-12) out.push_back(position);
            }
        }
        out.push_back(to);
        return out;
    }

    // The outline walked forward from length u to length v (u <= v < u + 2 total): the two
    // ends and every vertex between them.
    void appendWalk(double u, double v, std::vector<PlanePoint>& out) const {
        const auto add = [&out](PlanePoint p) {
            if (out.empty() || boundaryDistance(out.back(), p) > 1e-9) out.push_back(p);
        };
        add(pointAt(u));
        const std::size_t n = points.size();
        const double lap = std::floor(u / total) * total;
        for (int round = 0; round < 3; ++round) {
            const double base = lap + round * total;
            for (std::size_t k = 0; k < n; ++k) {
                const double position = base + at[k];
                if (position > u + 1e-12 && position < v - 1e-12) add(points[k]);
            }
        }
        add(pointAt(v));
    }
};

std::vector<PlanePoint> closed(std::vector<PlanePoint> points) {
    if (points.size() > 1 && boundaryDistance(points.front(), points.back()) <= 1e-9) {
        points.pop_back();
    }
    return points;
}

}  // namespace

std::optional<std::vector<SubPlot>> equalFrontageSplit(
    std::span<const std::vector<PlanePoint>> sidePaths, std::span<const int> frontageSides,
    std::span<const AllocatedShare> shares, const ObjectIdSource& idGen) {
    const auto n = static_cast<int>(sidePaths.size());
    std::vector<int> sides(frontageSides.begin(), frontageSides.end());
    std::sort(sides.begin(), sides.end());
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    if (n < 3 || shares.empty() || sides.empty() || sides.size() > 2) return std::nullopt;
    if (sides.front() < 0 || sides.back() >= n) return std::nullopt;

    // The outline with where each side starts and ends along it.
    WalkedOutline walk;
    std::vector<double> sideStart(static_cast<std::size_t>(n));
    std::vector<double> sideEnd(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::vector<PlanePoint>& path = sidePaths[static_cast<std::size_t>(i)];
        if (path.size() < 2) return std::nullopt;
        sideStart[static_cast<std::size_t>(i)] = walk.total;
        for (std::size_t k = 0; k + 1 < path.size(); ++k) {
            walk.points.push_back(path[k]);
            walk.at.push_back(walk.total);
            walk.total += boundaryDistance(path[k], path[k + 1]);
        }
        sideEnd[static_cast<std::size_t>(i)] = walk.total;
    }
    if (!(walk.total > 0)) return std::nullopt;
    const double orientation = signedPolygonArea(walk.points) >= 0 ? 1 : -1;
    const double regionArea = std::abs(signedPolygonArea(walk.points));
    const auto signedArea = [&](const std::vector<PlanePoint>& points) {
        return orientation * signedPolygonArea(points);
    };

    const std::size_t s = shares.size();
    const auto k = static_cast<std::size_t>(sides.front());
    const double startK = sideStart[k];
    const double lengthK = sideEnd[k] - startK;
    if (!(lengthK > 1e-9)) return std::nullopt;
    // Cut i (1 .. s-1) runs from a[i], i equal steps along the first side, to b[i].
    std::vector<double> a(s + 1);
    std::vector<double> b(s + 1);
    for (std::size_t i = 0; i <= s; ++i) {
        a[i] = startK + lengthK * static_cast<double>(i) / static_cast<double>(s);
    }
    if (sides.size() == 2) {
        const auto j = static_cast<std::size_t>(sides.back());
        const double lengthJ = sideEnd[j] - sideStart[j];
        if (!(lengthJ > 1e-9)) return std::nullopt;
        // The pieces lie in turn along both sides, so the second side is stepped back from its
        // end.
        for (std::size_t i = 0; i <= s; ++i) {
            b[i] = sideEnd[j] - lengthJ * static_cast<double>(i) / static_cast<double>(s);
        }
    } else {
        // The far end of each cut: the point that leaves the pieces before it exactly their
        // shares. While that end runs along one straight stretch of outline the area before
        // the cut changes linearly, so the stretches are walked back from the previous cut's end
        // (the area need not grow steadily round a plot with inner corners) and the first one
        // that reaches the share holds the point.
        b[0] = startK + walk.total;
        double before = 0;
        const auto areaBefore = [&](double end, double from) {
            std::vector<PlanePoint> part;
            walk.appendWalk(end, from + walk.total, part);
            return signedArea(closed(std::move(part)));
        };
        for (std::size_t i = 1; i < s; ++i) {
            const double target = shares[i - 1].targetArea;
            before += std::isfinite(target) ? std::max(target, 0.0) : 0.0;
            const double lo = sideEnd[k];
            double previous = b[i - 1];
            double previousArea = areaBefore(previous, a[i]);
            std::optional<double> end;
            // The previous cut's end may already be right (cuts fanning out from one corner).
            if (std::abs(previousArea - before) <= 1e-9 * std::max(regionArea, 1.0) &&
                walk.chordInside(walk.pointAt(a[i]), walk.pointAt(previous))) {
                end = previous;
            }
            for (const double position : walk.positionsDown(previous, lo)) {
                if (end) break;
                const double area = areaBefore(position, a[i]);
                if ((previousArea < before) != (area < before)) {
                    const double f = (before - previousArea) / (area - previousArea);
                    const double u = previous + (position - previous) * f;
                    // Round an inner corner the share can be met by a cut that leaves the
                    // plot; the walk goes on to the next place that meets it.
                    if (walk.chordInside(walk.pointAt(a[i]), walk.pointAt(u))) {
                        end = u;
                        break;
                    }
                }
                previous = position;
                previousArea = area;
            }
            if (!end) return std::nullopt;
            b[i] = *end;
        }
    }

    std::vector<SubPlot> pieces;
    pieces.reserve(s);
    double made = 0;
    for (std::size_t i = 0; i < s; ++i) {
        std::vector<PlanePoint> points;
        if (s == 1) {
            points = walk.points;
        } else if (i == 0) {
            walk.appendWalk(b[1], a[1] + walk.total, points);
        } else if (i + 1 == s) {
            walk.appendWalk(a[i], b[i], points);
        } else {
            walk.appendWalk(a[i], a[i + 1], points);
            walk.appendWalk(b[i + 1], b[i], points);
        }
        points = closed(std::move(points));
        const double area = signedArea(points);
        const double target = shares[i].targetArea;
        // Each piece must be its share: a cut that cannot give it (two sides fix every cut, and
        // an outline that folds back can hide the share from a cut) is no division.
        if (points.size() < 3 || !(std::abs(area - target) <= kEqualFrontageAreaTolerance)) {
            return std::nullopt;
        }
        made += area;
        pieces.push_back(makeAutoSubPlot(points, shares[i], static_cast<int>(i), idGen));
    }
    // Together the pieces are the region, none counted twice.
    if (!(std::abs(made - regionArea) <= kEqualFrontageAreaTolerance * static_cast<double>(s))) {
        return std::nullopt;
    }
    return pieces;
}

SubPlot makeAutoSubPlot(std::span<const PlanePoint> points, const AllocatedShare& share,
                        int position, const ObjectIdSource& idGen) {
    SubPlot plot;
    plot.points.assign(points.begin(), points.end());
    // A cut through a corner leaves that corner twice (or a fold of no width): one corner is
    // one point of the piece.
    for (const std::size_t i : idleCorners(plot.points)) {
        plot.points.erase(plot.points.begin() + static_cast<std::ptrdiff_t>(i));
    }
    plot.id = idGen("PLOT");
    plot.pointIds.reserve(plot.points.size());
    for (std::size_t i = 0; i < plot.points.size(); ++i) {
        plot.pointIds.emplace_back(idGen("VTX"));
    }
    plot.label = share.name.empty() ? "প্লট " + formatBengaliDigits(position + 1) : share.name;
    plot.color = kAutoColors[static_cast<std::size_t>(((position % 8) + 8) % 8) + 1];
    plot.targetArea = share.targetArea;
    plot.allocationSqFt = share.targetArea;
    plot.areaLocked = true;
    plot.ownerIndex = share.index;
    plot.autoGenerated = true;
    plot.fillOpacity = 0.55;
    plot.labelFontScale = 1;
    plot.areaDisplayUnit = "decimal";
    plot.isRoad = false;
    plot.location = "inside";
    return plot;
}

}  // namespace quillmark::freeform
