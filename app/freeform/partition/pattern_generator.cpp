#include "freeform/partition/pattern_generator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <utility>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/shape_solver.h"
#include "freeform/partition/area_split.h"
#include "freeform/partition/integrity_check.h"
#include "freeform/partition/partition_region.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

constexpr const char* kRegionMissing =
    "নির্বাচিত প্লটটি এখন পাওয়া যাচ্ছে না। আবার সাবপ্লট নির্বাচন করুন।";
constexpr const char* kNoStart = "বন্টন শুরুর বাহু বা reference line নির্বাচন করুন।";
constexpr const char* kNoPattern = "এই আকৃতিতে নিরাপদ pattern তৈরি হয়নি। প্লট সংখ্যা/grid বদলান।";
constexpr const char* kNoEqualFrontage =
    "নির্বাচিত বাহুতে সবাইকে সমান frontage দিয়ে প্রত্যেকের ভাগের ক্ষেত্রফল মেলানো যায়নি। অন্য "
    "বাহু বেছে নিন বা ভাগ বদলান।";
constexpr const char* kTooManyFrontageSides =
    "সমান frontage একসাথে দুইটির বেশি বাহুতে দেওয়া যায় না। একটি বা দুইটি বাহু বেছে নিন।";
constexpr const char* kNoWholePieces =
    "এই আকৃতিতে প্রতিটি অংশ এক টুকরো ও boundary-এর ভেতরে রেখে কোনো pattern তৈরি হয়নি। শুরুর বাহু, "
    "reference line বা প্লট সংখ্যা বদলান।";

// Two edges of a piece closer than this touch: a cut through a plot with bays leaves the parts
// of a row on either side of a bay as one outline joined along the cut line by a zero-width
// strip, which touches itself there.
constexpr double kTouchDistance = 1e-5;

double distanceToSegment(PlanePoint p, PlanePoint a, PlanePoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A piece side shorter than this (ft) that is not a side of the region is a stub: a cut that
// passes a hair's breadth from a corner of the region leaves the piece beyond it holding a sliver
// of the side there, a side no one can stake out.
constexpr double kStubSide = 0.01;

// Whether some piece has a stub side.
bool hasStubSide(std::span<const PlanePoint> regionCorners, const std::vector<SubPlot>& pieces) {
    const auto isCorner = [&regionCorners](PlanePoint p) {
        return std::any_of(regionCorners.begin(), regionCorners.end(),
                           [p](PlanePoint c) { return boundaryDistance(c, p) <= 1e-9; });
    };
    for (const SubPlot& piece : pieces) {
        const std::vector<PlanePoint>& points = piece.points;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PlanePoint a = points[i];
            const PlanePoint b = points[(i + 1) % points.size()];
            if (boundaryDistance(a, b) < kStubSide && !(isCorner(a) && isCorner(b))) return true;
        }
    }
    return false;
}

// Whether a piece is one valid polygon inside the region: at least three corners, no edges that
// cross or touch other than at their shared corners, no corner where the outline turns straight
// back, and every edge inside the region's outline (the integrity check's own tests).
bool isWholePieceInside(std::span<const PlanePoint> regionOutline,
                        std::span<const PlanePoint> points) {
    const std::vector<PlanePoint> outline = cleanOutline(points);
    const std::size_t m = outline.size();
    if (m < 3 || !isSimplePolygon(outline)) return false;
    for (std::size_t i = 0; i < m; ++i) {
        const PlanePoint a = outline[i];
        const PlanePoint b = outline[(i + 1) % m];
        const PlanePoint c = outline[(i + 2) % m];
        // A spike: the outline runs back along the edge it came by.
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        const double along = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
        if (along < 0 && std::abs(cross) <= 1e-9 * std::hypot(b.x - a.x, b.y - a.y) *
                                                std::hypot(c.x - b.x, c.y - b.y)) {
            return false;
        }
        for (std::size_t j = i + 2; j < m; ++j) {
            if (i == 0 && j == m - 1) continue;  // the last edge meets the first at a corner
            const PlanePoint d = outline[j];
            const PlanePoint e = outline[(j + 1) % m];
            const double gap = std::min({distanceToSegment(a, d, e), distanceToSegment(b, d, e),
                                         distanceToSegment(d, a, b), distanceToSegment(e, a, b)});
            if (gap < kTouchDistance) return false;
        }
    }
    return outlineInsideMain(cleanOutline(regionOutline), outline);
}

// The path of each side along the region's outline, corner i to corner i + 1: cut from the
// outline itself, so that the pieces made along it add up to the area the shares were taken
// from; the region's own side paths, or straight sides, when the corners are not found on it.
std::vector<std::vector<PlanePoint>> sidePathsAlongOutline(const PartitionRegion& region) {
    const std::vector<PlanePoint>& corners = region.corners;
    const std::vector<PlanePoint>& outline = region.outline;
    const std::size_t n = corners.size();
    const std::size_t m = outline.size();
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < n && m >= n; ++i) {
        std::optional<std::size_t> hit;
        for (std::size_t k = 0; k < m; ++k) {
            if (boundaryDistance(outline[k], corners[i]) <= 1e-6) {
                hit = k;
                break;
            }
        }
        if (!hit) break;
        found.push_back(*hit);
    }
    // The corners must come one after another once round the outline.
    bool ordered = found.size() == n;
    std::size_t lap = 0;
    for (std::size_t i = 0; ordered && i < n; ++i) {
        const std::size_t steps = (found[(i + 1) % n] + m - found[i]) % m;
        ordered = steps > 0;
        lap += steps;
    }
    ordered = ordered && lap == m;
    std::vector<std::vector<PlanePoint>> paths;
    if (ordered) {
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<PlanePoint> path;
            for (std::size_t k = found[i];; k = (k + 1) % m) {
                path.push_back(outline[k]);
                if (k == found[(i + 1) % n] && path.size() > 1) break;
            }
            paths.push_back(std::move(path));
        }
        return paths;
    }
    if (region.sidePaths.size() == n) return region.sidePaths;
    for (std::size_t i = 0; i < n; ++i) paths.push_back({corners[i], corners[(i + 1) % n]});
    return paths;
}

std::int64_t systemMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The shares with entries t ... s-1 first, then 0 ... t-1.
std::vector<AllocatedShare> rotated(const std::vector<AllocatedShare>& shares, int t) {
    std::vector<AllocatedShare> out;
    out.reserve(shares.size());
    const auto s = static_cast<int>(shares.size());
    for (int i = 0; i < s; ++i) out.push_back(shares[static_cast<std::size_t>((i + t) % s)]);
    return out;
}

std::vector<AllocatedShare> reversed(std::vector<AllocatedShare> shares) {
    std::reverse(shares.begin(), shares.end());
    return shares;
}

// The special share first, the others in their order; unchanged when it is not among them.
void moveSpecialShareFirst(std::vector<AllocatedShare>& shares, int specialIndex) {
    const auto it = std::find_if(shares.begin(), shares.end(),
                                 [&](const AllocatedShare& s) { return s.index == specialIndex; });
    if (it == shares.end() || it == shares.begin()) return;
    std::rotate(shares.begin(), it, it + 1);
}

// The (kind, rows) entries of the grid candidates for s shares.
std::vector<std::pair<std::string, int>> gridEntries(const PartitionOptions& options, int s) {
    std::vector<std::string> kinds;
    if (!options.frontageSides.empty()) {
        kinds = {"single"};
    } else if (!options.gridPriority.empty()) {
        kinds = options.gridPriority;
    } else {
        kinds = {"single", "double", "multiple"};
    }
    std::vector<std::pair<std::string, int>> entries;
    for (const std::string& kind : kinds) {
        if (kind == "single") {
            entries.emplace_back(kind, 1);
        } else if (kind == "double") {
            entries.emplace_back(kind, std::min(2, s));
        } else if (kind == "multiple") {
            const int root = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(s))));
            const int top = std::min(s, std::max(root + 1, 3));
            for (int rows = 3; rows <= top; ++rows) entries.emplace_back(kind, rows);
        }
    }
    return entries;
}

std::string variantSuffix(bool reverse, int shift) {
    std::string out;
    if (reverse) out += " • reverse";
    if (shift > 0) out += " • shift " + std::to_string(shift);
    return out;
}

std::string gridLabel(const std::string& kind, int rows, bool balanced) {
    if (balanced) return "সুষম Single";
    if (kind == "single") return "Single";
    if (kind == "double") return "Double";
    return std::to_string(rows) + "-row";
}

}  // namespace

double regionArea(const PartitionRegion& region) {
    return std::abs(signedPolygonArea(region.outline));
}

PlanePoint unitDirection(PlanePoint a, PlanePoint b) {
    const PlanePoint v = b - a;
    double length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0) length = 1;
    return {v.x / length, v.y / length};
}

std::optional<std::vector<SubPlot>> mergePiecesIntoPlots(const std::vector<SubPlot>& pieces,
                                                         const PartitionOptions& options,
                                                         const std::vector<SubPlot>& baseSubPlots,
                                                         const ObjectIdSource& idGen) {
    if (options.scope != kScopeSubplot) return pieces;

    std::optional<std::size_t> position;
    if (options.targetPlotId) {
        for (std::size_t i = 0; i < baseSubPlots.size(); ++i) {
            if (!baseSubPlots[i].isRoad && baseSubPlots[i].id == *options.targetPlotId) {
                position = i;
                break;
            }
        }
    }
    if (!position && options.targetIndex && *options.targetIndex >= 0) {
        position = static_cast<std::size_t>(*options.targetIndex);
    }
    if (!position || *position >= baseSubPlots.size() || baseSubPlots[*position].isRoad) {
        return std::nullopt;
    }
    const SubPlot& target = baseSubPlots[*position];

    std::string parentId = target.id;
    if (parentId.empty() && options.targetPlotId) parentId = *options.targetPlotId;
    if (parentId.empty()) parentId = idGen("PLOT");
    std::string rootId;
    if (target.rootPlotId && !target.rootPlotId->empty()) {
        rootId = *target.rootPlotId;
    } else if (target.parentPlotId && !target.parentPlotId->empty()) {
        rootId = *target.parentPlotId;
    } else {
        rootId = parentId;
    }
    const std::string parentLabel = target.label.empty() ? options.targetPlotLabel : target.label;

    std::vector<SubPlot> merged;
    merged.reserve(baseSubPlots.size() + pieces.size());
    for (std::size_t i = 0; i < baseSubPlots.size(); ++i) {
        if (i != *position) {
            merged.push_back(baseSubPlots[i]);
            continue;
        }
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            SubPlot piece = pieces[j];
            piece.parentPlotId = parentId;
            piece.rootPlotId = rootId;
            piece.partitionGeneration = options.targetGeneration + 1;
            piece.partitionChildIndex = static_cast<std::int64_t>(j);
            piece.partitionParentLabel = parentLabel;
            merged.push_back(std::move(piece));
        }
    }
    return merged;
}

PatternResult generatePartitionPattern(const ObjectIdSource& idGen,
                                       const BoundaryGeometry& geometry,
                                       const PartitionRegion* region,
                                       const PartitionOptions& options,
                                       const std::vector<SubPlot>& baseSubPlots,
                                       std::optional<std::int64_t> nowMilliseconds) {
    PatternResult result;
    result.options = options;
    if (!region) {
        result.error = kRegionMissing;
        return result;
    }
    const ShareAllocation allocation = allocateShares(options, regionArea(*region));
    if (!allocation.message.empty()) {
        result.error = allocation.message;
        return result;
    }
    const std::vector<PlanePoint>& corners = region->corners;
    const std::vector<PlanePoint>& outline = region->outline;
    if (corners.size() < 3 || outline.size() < 3) {
        result.error = kRegionMissing;
        return result;
    }

    // A plain quadrilateral (no sampled curve points) starts at its shortest side unless told.
    const bool plainQuad = corners.size() == 4 && outline.size() == 4;
    PartitionOptions& used = result.options;
    if (!used.startSide && plainQuad) {
        int shortest = 0;
        double shortestLength = boundaryDistance(corners[0], corners[1]);
        for (int i = 1; i < 4; ++i) {
            const double length = boundaryDistance(corners[static_cast<std::size_t>(i)],
                                                   corners[static_cast<std::size_t>((i + 1) % 4)]);
            if (length < shortestLength) {
                shortest = i;
                shortestLength = length;
            }
        }
        used.startSide = shortest;
    }

    const auto n = static_cast<int>(corners.size());
    const auto corner = [&](int i) { return corners[static_cast<std::size_t>(((i % n) + n) % n)]; };
    if (!used.startSide || *used.startSide < 0 || *used.startSide >= n) {
        result.error = kNoStart;
        return result;
    }
    const int v = *used.startSide;

    PlanePoint along = unitDirection(corner(v), corner(v + 1));
    if (used.startKind == "line" && used.referenceLine && used.referenceLine->size() >= 2) {
        along = unitDirection((*used.referenceLine)[0], (*used.referenceLine)[1]);
    }
    int referenceSide = v;
    if (!used.frontageSides.empty()) {
        referenceSide = used.frontageSides.front();
        if (referenceSide < 0 || referenceSide >= n) {
            result.error = kNoStart;
            return result;
        }
        along = unitDirection(corner(referenceSide), corner(referenceSide + 1));
    }

    // The across direction points from the reference side into the plot.
    PlanePoint across{-along.y, along.x};
    PlanePoint mean;
    for (const PlanePoint& p : outline) mean = mean + p;
    mean = mean * (1.0 / static_cast<double>(outline.size()));
    const PlanePoint sideMiddle = (corner(referenceSide) + corner(referenceSide + 1)) * 0.5;
    if (dot(mean - sideMiddle, across) < 0) across = {along.y, -along.x};

    const auto s = static_cast<int>(allocation.shares.size());
    std::vector<int> shifts{0};
    if (!used.keepNameOrder) {
        for (int t = 1; t < std::min(s, 4); ++t) shifts.push_back(t);
    }

    const std::string stamp =
        "AUTO-" + std::to_string(nowMilliseconds ? *nowMilliseconds : systemMilliseconds()) + "-";
    std::vector<PatternCandidate> candidates;
    // Candidates turned away because a piece was not one polygon inside the region.
    int broken = 0;
    const auto add = [&](PatternCandidate candidate, std::vector<SubPlot> pieces) {
        // A division without pieces (an options record with no shares) is no candidate.
        if (pieces.empty()) return;
        // A share's land must be one piece inside the plot: a candidate with a piece in several
        // parts, or reaching outside, is not offered (and does not count towards the caps).
        for (const SubPlot& piece : pieces) {
            if (!isWholePieceInside(outline, piece.points)) {
                ++broken;
                return;
            }
        }
        auto placed = mergePiecesIntoPlots(pieces, used, baseSubPlots, idGen);
        if (!placed) return;
        candidate.id = stamp + std::to_string(candidates.size());
        candidate.subPlots = std::move(*placed);
        candidate.pieces = std::move(pieces);
        candidates.push_back(std::move(candidate));
    };

    // Balanced strips from each side of a plain quadrilateral.
    if (!used.startKind && used.frontageSides.empty() && plainQuad) {
        for (int side = 0; side < 4; ++side) {
            for (const bool reverse : {false, true}) {
                for (const int t : shifts) {
                    if (static_cast<int>(candidates.size()) >= kMaxBalancedCandidates) continue;
                    std::vector<AllocatedShare> shares = rotated(allocation.shares, t);
                    if (reverse) shares = reversed(std::move(shares));
                    auto pieces = balancedQuadSplit(shares, side, corners, false, idGen);
                    if (!pieces) continue;
                    PatternCandidate candidate;
                    candidate.label =
                        "সুষম দিক " + formatBengaliDigits(side + 1) + variantSuffix(reverse, t);
                    candidate.gridKind = "single";
                    candidate.rows = 1;
                    candidate.balanced = true;
                    candidate.startSide = side;
                    candidate.alongDirection = unitDirection(corner(side), corner(side + 1));
                    candidate.acrossDirection = {-candidate.alongDirection.y,
                                                 candidate.alongDirection.x};
                    add(std::move(candidate), std::move(*pieces));
                }
            }
        }
    }

    // Grids of rows along the reference side.
    const bool outlineHasExtraPoints = outline.size() > corners.size();
    std::vector<std::vector<PlanePoint>> frontagePaths;
    if (!used.frontageSides.empty()) {
        std::vector<int> distinct = used.frontageSides;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        // Straight cuts give each piece two stretches of outline at most, and the first and
        // last pieces hold a side's ends: no third side can be shared out evenly.
        if (distinct.size() > 2) {
            result.error = kTooManyFrontageSides;
            return result;
        }
        frontagePaths = sidePathsAlongOutline(*region);
    }
    for (const auto& [kind, rows] : gridEntries(used, s)) {
        for (const bool reverse : {false, true}) {
            for (const int t : shifts) {
                if (static_cast<int>(candidates.size()) >= kMaxPatternCandidates) continue;
                std::vector<AllocatedShare> shares = rotated(allocation.shares, t);
                if (used.specialShapeEnabled) moveSpecialShareFirst(shares, used.specialShareIndex);
                std::vector<SubPlot> pieces;
                bool balanced = false;
                if (!used.frontageSides.empty()) {
                    // Every piece gets the same length of each frontage side; a division that
                    // cannot keep that promise is not offered at all.
                    auto fronting = equalFrontageSplit(frontagePaths, used.frontageSides,
                                                       reverse ? reversed(shares) : shares, idGen);
                    if (!fronting) continue;
                    pieces = std::move(*fronting);
                } else if (kind == "single" && rows == 1 && used.startKind != "line") {
                    auto strips =
                        balancedQuadSplit(reverse ? reversed(shares) : shares, referenceSide,
                                          corners, outlineHasExtraPoints, idGen);
                    if (strips) {
                        pieces = std::move(*strips);
                        balanced = true;
                    }
                }
                if (!balanced && used.frontageSides.empty()) {
                    pieces =
                        splitPolygonByAreas(outline, shares, along, across, rows, reverse, idGen);
                }
                if (pieces.size() != shares.size()) continue;
                PatternCandidate candidate;
                candidate.label =
                    gridLabel(kind, rows, balanced) + " grid" + variantSuffix(reverse, t);
                candidate.gridKind = kind;
                candidate.rows = rows;
                candidate.balanced = balanced;
                candidate.alongDirection = along;
                candidate.acrossDirection = across;
                add(std::move(candidate), std::move(pieces));
            }
        }
    }

    // Candidates with a stub side are offered only when there is nothing else.
    const auto stubbed = [&corners](const PatternCandidate& c) {
        return hasStubSide(corners, c.pieces);
    };
    if (!std::all_of(candidates.begin(), candidates.end(), stubbed)) {
        std::erase_if(candidates, stubbed);
    }

    if (candidates.empty()) {
        result.error = !used.frontageSides.empty() ? kNoEqualFrontage
                       : broken > 0                ? kNoWholePieces
                                                   : kNoPattern;
        return result;
    }

    for (PatternCandidate& candidate : candidates) {
        candidate.score = scorePartitionCandidate(candidate, used, *region, geometry);
        candidate.scoreDetail = measurePatternCandidate(candidate);
    }
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const PatternCandidate& a, const PatternCandidate& b) { return a.score < b.score; });
    const double lo = candidates.front().score;
    const double hi = candidates.back().score;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        PatternCandidate& candidate = candidates[i];
        candidate.scoreDetail.shapeScore =
            hi == lo ? 100
                     : static_cast<int>(roundHalfUp(100 - (candidate.score - lo) / (hi - lo) * 45));
        candidate.rank = static_cast<int>(i) + 1;
    }

    result.message = formatBengaliDigits(static_cast<int>(candidates.size())) +
                     "টি pattern তৈরি—canvas-এ preview দেখুন।";
    result.patterns = std::move(candidates);
    return result;
}

}  // namespace quillmark::freeform
