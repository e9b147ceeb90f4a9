// Part layout on two rails under area and side-length locks, the amounts check, the division
// readiness check and the division settings shared by the division screens.

#include <algorithm>
#include <cmath>

#include "tools/tetrawise/solver/tw_division.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_solver.h"

namespace quillmark::tetrawise {
namespace {

// The corners go round the outline: the old cut on rail 1 and rail 2, then the new cut on rail 2
// and rail 1. twDivisionResultFromParts relies on this order when it measures the new cut between
// corners 2 and 3.
TwPolygon quad(const TwRail& r1, const TwRail& r2, double uPrev, double vPrev, double u, double v) {
    return {railPoint(r1, uPrev), railPoint(r2, vPrev), railPoint(r2, v), railPoint(r1, u)};
}

// The fraction of [lo, 1] at which `areaAt` first reaches `target`: `rounds` bisection steps,
// an area at least the target (or NaN) moving the upper end; the last midpoint.
template <typename AreaAt>
double bisectLastMid(double lo, double hi, int rounds, double target, AreaAt areaAt) {
    // The area must not shrink as the fraction grows, or the halving can settle on a wrong place.
    // If the target is never reached the result closes in on `hi`; callers notice this only by
    // measuring the area again.
    double mid = (lo + hi) / 2;
    for (int i = 0; i < rounds; ++i) {
        mid = (lo + hi) / 2;
        const double area = areaAt(mid);
        if (std::isnan(area) || area >= target) hi = mid;
        else lo = mid;
    }
    return mid;
}

bool isLockedPart(const TwPart& part) { return part.lockedArea; }

}  // namespace

// 0 gives the start and 1 the end of the rail. `t` is not clamped, so callers keep it within 0 to
// 1.
TwPt railPoint(const TwRail& rail, double t) {
    return {rail.start.x + (rail.end.x - rail.start.x) * t,
            rail.start.y + (rail.end.y - rail.start.y) * t};
}

double twRoadArea(const TwDivisionResult& result) {
    double sum = 0;
    for (const auto& road : result.roads) sum += road.area;
    return sum;
}

// Finds the next cut as a fraction `u` on rail 1 and `v` on rail 2. A locked end keeps its stored
// fraction, and the other end is searched until the part has the target area. The max with the
// previous fraction stops a cut from crossing back over the one before it. A lock can make the
// target unreachable; that is not reported here but found by the area check in applyLocks.
std::pair<double, double> solveCutPositions(const TwRail& rail1, const TwRail& rail2,
                                            const TwBoundaryNode& node, double uPrev,
                                            double vPrev, double target, double remaining) {
    const auto searchV = [&](double u) {
        return bisectLastMid(vPrev, 1.0, 40, target, [&](double v) {
            return twShoelaceArea(quad(rail1, rail2, uPrev, vPrev, u, v));
        });
    };
    const auto searchU = [&](double v) {
        return bisectLastMid(uPrev, 1.0, 40, target, [&](double u) {
            return twShoelaceArea(quad(rail1, rail2, uPrev, vPrev, u, v));
        });
    };
    double u = 0;
    double v = 0;
    if (node.lockedSide == std::optional<std::string>("u")) {
        u = std::max(uPrev, std::min(node.u, 1.0));
        v = std::max(vPrev, std::min(1.0, searchV(u)));
    } else if (node.lockedSide == std::optional<std::string>("v")) {
        v = std::max(vPrev, std::min(node.v, 1.0));
        u = std::max(uPrev, std::min(1.0, searchU(v)));
    } else {
        // With no lock, `u` advances by the target's share of what is left, and `v` then makes up
        // the exact area. From uPrev 0.25 with target 300 of 900 remaining, u = 0.25 + 0.75 / 3 =
        // 0.5. The 1e-8 floor avoids dividing by zero, and railPartPolygons keeps the target at or
        // below the remainder so that `u` does not pass 1.
        u = uPrev + (1 - uPrev) * target / std::max(remaining, 1e-8);
        v = std::max(vPrev, std::min(1.0, searchV(u)));
    }
    return {u, v};
}

// Both rails start on the chosen side and end on the opposite one, so the first part lies along
// that side. For "N" they start at A and B. Any text other than N, S or W gets the last pair.
std::pair<TwRail, TwRail> TwSolver::railsForSide(const std::string& side) const {
    const TwPt a = state.corner("A");
    const TwPt b = state.corner("B");
    const TwPt c = state.corner("C");
    const TwPt d = state.corner("D");
    if (side == "N") return {{a, d}, {b, c}};
    if (side == "S") return {{d, a}, {c, b}};
    if (side == "W") return {{a, b}, {d, c}};
    return {{b, a}, {c, d}};
}

// An empty text clears the stored error without adding a message.
void TwSolver::setPartitionError(const std::string& text) {
    state.partitionError = text;
    if (!text.empty()) messages.push_back(text);
}

// Returns an error text with no targets, or an empty text with one target area per part in part
// order. Callers must check the text before indexing the targets.
std::pair<std::string, std::vector<double>> TwSolver::validateDivisionAmounts() const {
    const double total = state.areaSqft;
    // The tolerance scales with the plot: 0.00005 for 5000 sq ft, and never below 1e-8 for tiny
    // plots.
    const double tol = std::max(total, 1.0) * 1e-8;
    const auto& parts = state.partitions;
    for (const auto& part : parts) {
        if (!std::isfinite(part.metricVal) || part.metricVal < 0) {
            return {"ভাগের পরিমাণ সঠিক ধনাত্মক সংখ্যা হতে হবে।", {}};
        }
    }
    for (const auto& part : parts) {
        if (isLockedPart(part) && !(std::isfinite(part.lockedAreaSqft) && part.lockedAreaSqft > 0)) {
            return {"লক করা ক্ষেত্রফল যাচাই করুন।", {}};
        }
    }
    double lockedSum = 0;
    double weights = 0;
    bool allLocked = true;
    for (const auto& part : parts) {
        if (isLockedPart(part)) {
            lockedSum += part.lockedAreaSqft;
        } else {
            weights += part.metricVal;
            allLocked = false;
        }
    }
    const double free = total - lockedSum;
    if (free < -tol) return {"লক করা ভাগগুলোর যোগফল মূল জমির চেয়ে বেশি।", {}};
    if (allLocked) {
        if (std::fabs(free) > tol) return {"সব ভাগ লক করা, কিন্তু যোগফল মূল জমির সঙ্গে মেলে না।", {}};
    } else if (weights <= 0 || free <= 0) {
        return {"বাকি ভাগগুলোর জন্য জমি ও ধনাত্মক পরিমাণ রাখুন।", {}};
    }
    std::vector<double> targets;
    targets.reserve(parts.size());
    for (const auto& part : parts) {
        // Unlocked parts share the free area in proportion to their amounts. With 1000 in total,
        // 400 locked and amounts 1 and 2, the targets are 200 and 400.
        targets.push_back(isLockedPart(part) ? part.lockedAreaSqft
                                             : part.metricVal / weights * std::max(free, 0.0));
    }
    for (const double target : targets) {
        // An unlocked amount of 0 passes the first check but ends here with a target of 0. The
        // negated comparison refuses NaN as well.
        if (!(target > 0)) return {"প্রত্যেক ভাগের ক্ষেত্রফল শূন্যের বেশি হতে হবে।", {}};
    }
    return {std::string(), std::move(targets)};
}

TwReadiness TwSolver::checkTwDivisionReadiness() const {
    if (!state.geometryReady) {
        return {false,
                state.measurementError.empty() ? "আগে বৈধ পরিমাপ সম্পূর্ণ করুন।" : state.measurementError,
                ""};
    }
    const double tol = std::max(state.geometryAreaSqft, 1.0) * 1e-8;
    // Targets come from `areaSqft` while the cuts are measured on the drawn figure, so the two
    // areas must agree or the parts could not add up.
    if (std::fabs(state.areaSqft - state.geometryAreaSqft) > tol) {
        return {false,
                "গড় ফল চিত্রের প্রকৃত ক্ষেত্রফলের সঙ্গে মেলে না। নির্ভুল বণ্টনের জন্য কর্ণ/কোণ/Tie-line দিন।",
                ""};
    }
    const TwCorners p = corners();
    bool positive = false;
    bool negative = false;
    for (std::size_t j = 0; j < 4; ++j) {
        const TwPt& p0 = p[j];
        const TwPt& p1 = p[(j + 1) % 4];
        const TwPt& p2 = p[(j + 2) % 4];
        // The cross product of two neighbouring edges; its sign tells which way the outline turns
        // at p1. Turns in both directions mean a concave figure. A turn within the tolerance
        // counts as neither, so a nearly straight corner is accepted.
        const double turn = (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x);
        if (turn > tol) positive = true;
        if (turn < -tol) negative = true;
    }
    if (positive && negative) {
        return {false, "অবতল চতুর্ভুজে এই single-grid বণ্টন নিরাপদ নয়; Freeform Divider ব্যবহার করুন।", ""};
    }
    return {true, "", ""};
}

// Places each cut at the same fraction of both rails. The search measures the area from the
// starting side up to the cut rather than the single part, so small errors do not add up from part
// to part. Gives nothing when there are no amounts or the figure has no positive area.
std::optional<TwRailLayout> TwSolver::evenRailLayout(const std::string& side,
                                                     const std::vector<double>& amounts) const {
    if (amounts.empty()) return std::nullopt;
    const auto [rail1, rail2] = railsForSide(side);
    const double total = twShoelaceArea({rail1.end, rail2.end, rail2.start, rail1.start});
    if (!(total > 0)) return std::nullopt;
    const std::size_t n = amounts.size();
    double sum = 0;
    std::vector<double> clean;
    clean.reserve(n);
    for (const double amount : amounts) {
        clean.push_back((std::isnan(amount) || amount < 0) ? 0.0 : amount);
        sum += clean.back();
    }
    TwRailLayout layout;
    layout.side = side;
    layout.rail1 = rail1;
    layout.rail2 = rail2;
    layout.totalSqft = total;
    for (const double amount : clean) {
        // Amounts that are all zero, negative or NaN leave a sum of 0, and the parts then become
        // equal in area.
        layout.targets.push_back(sum > 0 ? total * amount / sum : total / static_cast<double>(n));
    }
    double b = 0;
    double cumulative = 0;
    for (std::size_t j = 0; j < n; ++j) {
        double c = 1;
        // The last part skips the search and runs to the rail ends, so there is one node fewer
        // than parts. Amounts 1, 1, 2 on a rectangle of 800 give running areas 200 and 400, hence
        // cuts at 0.25 and 0.5.
        if (j + 1 < n) {
            cumulative = std::min(total, cumulative + layout.targets[j]);
            double lo = b;
            double hi = 1;
            for (int round = 0; round < 64; ++round) {
                const double mid = (lo + hi) / 2;
                const double area =
                    twShoelaceArea({rail1.start, rail2.start, railPoint(rail2, mid), railPoint(rail1, mid)});
                if (std::isnan(area) || area >= cumulative) hi = mid;
                else lo = mid;
            }
            c = std::max(b, std::min((lo + hi) / 2, 1.0));
            layout.nodes.push_back({c, c, std::nullopt});
        }
        layout.polygons.push_back(quad(rail1, rail2, b, b, c, c));
        b = c;
    }
    return layout;
}

// Builds the outlines from each part's `computedSqft`, so the target areas must be stored there
// first. It also overwrites `boundaryNodes`, which is why applyLocks saves them before calling.
std::vector<TwPolygon> TwSolver::railPartPolygons() {
    auto& parts = state.partitions;
    if (parts.empty()) return {};
    const auto [rail1, rail2] = railsForSide(state.divSide);
    const std::size_t cuts = parts.size() - 1;
    if (state.boundaryNodes.size() != cuts) {
        // Nodes that no longer fit the number of parts are replaced by fresh ones, and any lock
        // they held goes with them.
        state.boundaryNodes.assign(cuts, TwBoundaryNode{});
    }
    const bool anyLock = std::any_of(state.boundaryNodes.begin(), state.boundaryNodes.end(),
                                     [](const TwBoundaryNode& node) { return node.lockedSide.has_value(); });
    if (!anyLock) {
        std::vector<double> amounts;
        for (const auto& part : parts) amounts.push_back(part.computedSqft);
        // When no even layout can be made, control falls through to the cut-by-cut search below.
        if (auto layout = evenRailLayout(state.divSide, amounts)) {
            state.boundaryNodes = layout->nodes;
            return layout->polygons;
        }
    }
    std::vector<TwPolygon> polygons;
    double remaining = state.areaSqft;
    double uPrev = 0;
    double vPrev = 0;
    for (std::size_t j = 0; j < cuts; ++j) {
        // The inner max keeps the upper bound from dropping below 0, since std::clamp requires
        // ordered bounds.
        const double target = std::clamp(parts[j].computedSqft, 0.0, std::max(remaining, 0.0));
        TwBoundaryNode& node = state.boundaryNodes[j];
        const auto [u, v] = solveCutPositions(rail1, rail2, node, uPrev, vPrev, target, remaining);
        node.u = u;
        node.v = v;
        polygons.push_back(quad(rail1, rail2, uPrev, vPrev, u, v));
        remaining = std::max(remaining - target, 0.0);
        uPrev = u;
        vPrev = v;
    }
    // The last part takes whatever is left up to the rail ends, so its area is a result and not a
    // searched value.
    polygons.push_back(quad(rail1, rail2, uPrev, vPrev, 1, 1));
    return polygons;
}

// Lays the parts out again under the current locks and returns whether that worked. Engine cuts
// and roads go to applyDivisionSpec; plain rail layouts are tried here and kept only if every part
// meets its target, otherwise the previous areas and nodes come back.
bool TwSolver::applyLocks() {
    if (state.division) {
        const TwDivisionSpec& spec = *state.division;
        const bool engineCut = spec.cut != TwCutMode::rails && spec.cut != TwCutMode::sideLength;
        const bool road = spec.road != TwRoadMode::none && spec.roadWidth > 0;
        if (engineCut || road) {
            applyDivisionSpec(spec);
            return divisionResult && !divisionResult->error;
        }
    }
    if (state.partitions.empty()) {
        divisionResult.reset();
        return true;
    }
    const TwReadiness readiness = checkTwDivisionReadiness();
    auto [error, targets] = validateDivisionAmounts();
    if (!readiness.ok || !error.empty()) {
        // The readiness message wins when both checks fail. Nothing has been changed yet at this
        // point, so no restoring is needed.
        setPartitionError(!readiness.title.empty() ? readiness.title : error);
        return false;
    }
    std::vector<double> savedAreas;
    for (auto& part : state.partitions) savedAreas.push_back(part.computedSqft);
    const std::vector<TwBoundaryNode> savedNodes = state.boundaryNodes;
    for (std::size_t i = 0; i < state.partitions.size(); ++i) {
        // railPartPolygons reads its targets from the parts, so they are written before the layout
        // is known to hold.
        state.partitions[i].computedSqft = targets[i];
    }

    const std::vector<TwPolygon> polygons = railPartPolygons();
    const double tol = std::max(state.areaSqft, 1.0) * 1e-8;
    bool holds = polygons.size() == state.partitions.size();
    for (std::size_t i = 0; holds && i < polygons.size(); ++i) {
        // Written as a negated "within tolerance" so that a NaN area counts as a failure.
        if (!(std::fabs(twShoelaceArea(polygons[i]) - targets[i]) <= tol)) holds = false;
    }
    if (holds) {
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            state.partitions[i].geometry = polygons[i];
            state.partitions[i].computedSqft = twShoelaceArea(polygons[i]);
        }
        setPartitionError();
        std::optional<std::string> note;
        // The note is taken out first because the next statement replaces the whole result.
        if (divisionResult) note = divisionResult->note;
        divisionResult = twDivisionResultFromParts(note);
        return true;
    }
    // Only areas and nodes need restoring; the part outlines are not touched until the layout
    // holds.
    for (std::size_t i = 0; i < state.partitions.size(); ++i) {
        state.partitions[i].computedSqft = savedAreas[i];
    }
    state.boundaryNodes = savedNodes;
    setPartitionError(kTwLockConflictMessage);
    return false;
}

// Runs the division and copies its outcome into the state: old cut nodes and their locks are
// dropped, and the stored parts are rebuilt from the result. The result is stored even when it
// carries an error, which applyLocks then reads.
void TwSolver::applyDivisionSpec(TwDivisionSpec spec) {
    TwDivisionResult result = divideQuadrilateral(state.coords, spec);
    state.boundaryNodes.clear();
    state.divMetric = "equal";
    state.divPartsCount = spec.count;
    state.inputs["parts"] = std::to_string(spec.count);
    // Corner and angle cuts leave the stored side as it was.
    if (spec.cut != TwCutMode::corner && spec.cut != TwCutMode::angle) {
        state.divSide = spec.side;
        state.inputs["dir"] = spec.side;
    }
    // Percentages are of the land without roads. With 1000 in total and 100 of road, a part of 450
    // is stored as 50.
    const double divisible = result.totalSqft - twRoadArea(result);
    state.partitions.clear();
    for (const auto& part : result.parts) {
        TwPart stored;
        stored.id = part.index;
        stored.name = part.name;
        stored.color = part.color;
        stored.geometry = part.polygon;
        stored.computedSqft = part.area;
        stored.metricVal = divisible > 0 ? part.area / divisible * 100 : 0;
        state.partitions.push_back(std::move(stored));
    }
    divisionResult = std::move(result);
}

TwDivisionSpec TwSolver::defaultTwDivisionSpec() {
    TwDivisionSpec spec;
    // More than 50 parts are cut to 50 by the normalisation below.
    spec.count = !state.partitions.empty()
                     ? static_cast<int>(std::min<std::size_t>(state.partitions.size(), 50))
                     : std::max(state.divPartsCount, 1);
    spec.side = state.divSide;
    spec.normalise();
    const std::size_t shared = std::min(state.partitions.size(), spec.owners.size());
    for (std::size_t i = 0; i < shared; ++i) {
        spec.owners[i].name = state.partitions[i].name;
        // Parts without a colour receive the owner's colour in the state too, so this method
        // changes more than the spec it returns.
        if (!state.partitions[i].color) state.partitions[i].color = spec.owners[i].color;
    }
    // A stored part without a name keeps the owner's default name.
    for (std::size_t i = 0; i < spec.owners.size(); ++i) {
        if (spec.owners[i].name.empty()) spec.owners[i].name = defaultOwnerName(i);
    }
    return spec;
}

TwDivisionSpec& TwSolver::ensureTwDivisionSpec() {
    // The spec is set before the result is rebuilt, because twDivisionResultFromParts takes
    // missing colours from its owners. The returned reference points into `state.division` and
    // ends when that is reset.
    if (!state.division) state.division = defaultTwDivisionSpec();
    if (!divisionResult && !state.partitions.empty()) divisionResult = twDivisionResultFromParts();
    return *state.division;
}

TwDivisionResult TwSolver::twDivisionResultFromParts(const std::optional<std::string>& note) const {
    TwDivisionResult result;
    const auto& parts = state.partitions;
    for (std::size_t j = 0; j < parts.size(); ++j) {
        const TwPart& part = parts[j];
        // Parts without a drawn outline are left out, but the others keep their own position as
        // index, so indices may have gaps.
        if (!part.geometry || part.geometry->size() < 3) continue;
        std::string colour;
        // The part's own colour comes first, then that of the owner at the same position, then the
        // default for the position.
        if (part.color) colour = *part.color;
        else if (state.division && j < state.division->owners.size()) colour = state.division->owners[j].color;
        else colour = twOwnerColour(j);
        std::optional<double> cutLength;
        // A cut length belongs to the cut that closes a part, so the last part has none. Outlines
        // without exactly four corners get none either, as corners 2 and 3 need not be the cut
        // there.
        if (j + 1 < parts.size() && part.geometry->size() == 4) {
            cutLength = twPointDistance((*part.geometry)[3], (*part.geometry)[2]);
        }
        result.parts.push_back({static_cast<int>(j), part.name, colour, *part.geometry,
                                part.computedSqft, cutLength});
    }
    result.totalSqft = state.areaSqft;
    result.note = note;
    return result;
}

}  // namespace quillmark::tetrawise
