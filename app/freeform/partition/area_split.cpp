#include "freeform/partition/area_split.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "freeform/document/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

// The colours of automatic pieces; entry 0 (white) is kept for hand-made plots and never used.
constexpr std::array<const char*, 9> kAutoColors{"#ffffff", "#f87171", "#fbbf24",
                                                 "#34d399", "#60a5fa", "#818cf8",
                                                 "#f472b6", "#c084fc", "#94a3b8"};

double dot(PlanePoint p, PlanePoint e) {
    return p.x * e.x + p.y * e.y;
}

double absArea(std::span<const PlanePoint> points) {
    return std::abs(signedPolygonArea(points));
}

struct PlacedShare {
    const AllocatedShare* share;
    int position;
};

}  // namespace

std::vector<PlanePoint> clipPolygonHalfPlane(std::span<const PlanePoint> polygon,
                                             PlanePoint direction, bool keepLow, double c) {
    const std::size_t n = polygon.size();
    if (n == 0) {
        return {};
    }
    const auto inside = [&](PlanePoint p) {
        return keepLow ? dot(p, direction) <= c + 1e-8 : dot(p, direction) >= c - 1e-8;
    };
    std::vector<PlanePoint> raw;
    raw.reserve(n + 2);
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint p = polygon[(i + n - 1) % n];
        const PlanePoint q = polygon[i];
        const bool pInside = inside(p);
        const bool qInside = inside(q);
        if (pInside != qInside) {
            double divisor = dot(q, direction) - dot(p, direction);
            if (divisor == 0) {
                divisor = 1;
            }
            raw.push_back(p + (q - p) * ((c - dot(p, direction)) / divisor));
        }
        if (qInside) {
            raw.push_back(q);
        }
    }
    // A cut through a vertex yields the vertex twice.
    std::vector<PlanePoint> out;
    out.reserve(raw.size());
    for (const PlanePoint& p : raw) {
        if (out.empty() || !(boundaryDistance(out.back(), p) < 1e-6)) {
            out.push_back(p);
        }
    }
    return out;
}

PolygonCut cutPieceOfArea(std::span<const PlanePoint> polygon, PlanePoint direction, double area) {
    const double total = absArea(polygon);
    const std::vector<PlanePoint> copy(polygon.begin(), polygon.end());
    if (area >= total) {
        return {copy, {}};
    }
    // An area that is not a number asks for nothing.
    if (area <= 0 || std::isnan(area)) {
        return {{}, copy};
    }
    double lo = dot(polygon.front(), direction);
    double hi = lo;
    for (const PlanePoint& p : polygon) {
        lo = std::min(lo, dot(p, direction));
        hi = std::max(hi, dot(p, direction));
    }
    for (int i = 0; i < 64; ++i) {
        const double mid = (lo + hi) / 2;
        if (absArea(clipPolygonHalfPlane(polygon, direction, true, mid)) >= area) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    const double mid = (lo + hi) / 2;
    return {clipPolygonHalfPlane(polygon, direction, true, mid),
            clipPolygonHalfPlane(polygon, direction, false, mid)};
}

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

SubPlot makeAutoSubPlot(std::span<const PlanePoint> points, const AllocatedShare& share,
                        int position, const ObjectIdSource& idGen) {
    SubPlot plot;
    plot.points.assign(points.begin(), points.end());
    plot.id = idGen("PLOT");
    plot.pointIds.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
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
