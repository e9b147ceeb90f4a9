/*
 * Splits the plot into owners' parts and decides whether the outcome may be used. A run takes one
 * of two paths, chosen by the settings: the division engine, or a layout between two rails, where
 * parts with their shares are written to the work state first and applyLocks then lays them out.
 * The functions share the partitions, the boundary nodes and the division result in the solver,
 * and these must change together. A change of settings wraps a run and can roll it back. Default
 * plots take their side from a ranking of even layouts, and the output check chooses its test by
 * the same two paths.
 */
#include "tools/tetrawise/solver/tw_division_step.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/tetrawise/solver/tw_division.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {
namespace {

constexpr int kMaxPlots = 50;

TwDivisionResult failedResult(double totalSqft, const std::string& error) {
    TwDivisionResult result;
    result.totalSqft = totalSqft;
    result.error = error;
    return result;
}

// A count read from the document: 0 or not a number gives 2; truncated and held to 1..50.
int plotCount(double raw) {
    // Not a number has to go before the clamp, which would let it through to the integer cast.
    // Examples: 7.9 gives 7, 0.5 is cut to 0 and raised to 1, and 80 gives 50.
    if (raw == 0 || std::isnan(raw)) raw = 2;
    raw = std::trunc(raw);
    return static_cast<int>(std::clamp(raw, 1.0, static_cast<double>(kMaxPlots)));
}

bool isSideName(const std::string& side) {
    return side == "N" || side == "E" || side == "S" || side == "W";
}

// A tie-breaker added to the penalty in scoreSmartCandidate. At most 0.06, it decides only between
// sides whose other costs are nearly equal, in the order W, E, N, S.
double sideBias(const std::string& side) {
    if (side == "W") return 0.0;
    if (side == "E") return 0.02;
    if (side == "N") return 0.04;
    if (side == "S") return 0.06;
    return 0.0;
}

}  // namespace

// ---- results ----

double sumTwPartAreas(const TwDivisionResult& result) {
    double sum = 0;
    for (const auto& part : result.parts) sum += part.area;
    return sum;
}

bool isTwDivisionBalanced(const TwDivisionResult& result) {
    if (result.error || result.parts.empty()) return false;
    const double s = sumTwPartAreas(result) + twRoadArea(result);
    // The tolerance grows with the plot: a total of 4356 allows a difference of 0.004356, and
    // totals below 1 allow 0.000001. A sum that is not a number fails the comparison and counts as
    // unbalanced.
    return std::fabs(s - result.totalSqft) <= 1e-6 * std::max(result.totalSqft, 1.0);
}

// Both runDivision and validateTwOutput ask this question, so parts are checked by the rule of the
// path that made them. Keep the two on the same test.
bool isTwRailLayoutSpec(const TwDivisionSpec& spec) {
    const bool railCut = spec.cut == TwCutMode::rails || spec.cut == TwCutMode::sideLength;
    // A width that is not a number counts as a road: `!(w <= 0)`.
    const bool road = spec.road != TwRoadMode::none && !(spec.roadWidth <= 0);
    return railCut && !road;
}

// ---- division run ----

void runDivision(TwSolver& solver) {
    TwWorkState& s = solver.state;
    TwDivisionSpec& spec = solver.ensureTwDivisionSpec();
    s.divPartsCount = spec.count;
    s.inputs["parts"] = std::to_string(spec.count);
    // Cut positions of an earlier run belong to the old settings; on the rail path below,
    // divideBySideLengths may set new ones before the layout.
    s.boundaryNodes.clear();

    const TwReadiness r = solver.checkTwDivisionReadiness();
    if (!r.ok) {
        // Every refusal in this function clears the parts and stores a failed result with its
        // text, so old parts never stand beside a new error.
        s.partitions.clear();
        solver.divisionResult = failedResult(s.areaSqft, r.title);
        return;
    }
    if (!isTwRailLayoutSpec(spec)) {
        solver.applyDivisionSpec(spec);
        return;
    }

    // Used only once the direction was chosen: the side the layout starts from is then written to
    // the work state and the "dir" input, while the settings keep their own side and the reverse
    // flag apart.
    const std::string layoutSide = spec.reverse ? oppositeSide(spec.side) : spec.side;
    if (!s.divisionDirectionTouched) {
        // The side kept in the work state (the smart default or an earlier choice) wins.
        spec.side = s.divSide;
    } else {
        s.divSide = layoutSide;
        s.inputs["dir"] = layoutSide;
    }

    const TwOwnerTargets t = spec.ownerTargets(s.areaSqft);
    if (t.error) {
        s.partitions.clear();
        solver.divisionResult = failedResult(s.areaSqft, *t.error);
        return;
    }
    // A negative count is raised to 0 first, since the cast would turn it into a huge size.
    const std::size_t count = static_cast<std::size_t>(std::max(spec.count, 0));
    if (t.targets.size() != count || spec.owners.size() != count) {
        // The engine answers one target per owner of normalised settings; anything else would
        // pair owners with the wrong areas.
        s.partitions.clear();
        solver.divisionResult = failedResult(s.areaSqft, kTwSideCutFailedMessage);
        return;
    }

    s.divMetric = "equal";
    s.partitions.clear();
    for (std::size_t j = 0; j < count; ++j) {
        TwPart part;
        part.id = static_cast<int>(j);
        part.name = spec.owners[j].name;
        // The share is a percentage of the plot: a target of 1000 in a plot of 4000 gives 25.
        // Without a positive area the parts get even shares, which avoids a division by zero.
        part.metricVal =
            s.areaSqft > 0 ? t.targets[j] / s.areaSqft * 100 : 100.0 / static_cast<double>(count);
        part.color = spec.owners[j].color;
        s.partitions.push_back(std::move(part));
    }

    // Needs the side and the partitions set above: it takes its rails from divSide and the number
    // of cuts from the partition count.
    if (spec.cut == TwCutMode::sideLength) {
        if (const auto error = divideBySideLengths(solver, spec, t.targets)) {
            s.partitions.clear();
            s.boundaryNodes.clear();
            solver.divisionResult = failedResult(s.areaSqft, *error);
            return;
        }
    }

    // Remembers the queue length so that a refused layout can drop what applyLocks added and keep
    // the older messages. The later min() makes sure resize only ever shortens the queue.
    const std::size_t mark = solver.messages.size();
    if (solver.applyLocks()) {
        solver.divisionResult = solver.twDivisionResultFromParts(t.note);
        return;
    }
    // The layout's own messages are not shown: the panel shows the error of the result.
    solver.messages.resize(std::min(mark, solver.messages.size()));
    s.partitions.clear();
    s.boundaryNodes.clear();
    solver.divisionResult = failedResult(s.areaSqft, s.partitionError);
}

// Snapshots of the state, the result and the queue length are taken before the settings are
// created or changed, so the way back also covers settings made by this very call.
bool changeTwDivision(TwSolver& solver, const std::function<void(TwDivisionSpec&)>& change) {
    // A refused division must not cost the owners the parts they were given a moment ago.
    TwWorkState kept = solver.state;
    std::optional<TwDivisionResult> keptResult = solver.divisionResult;
    const std::size_t mark = solver.messages.size();
    TwDivisionSpec& spec = solver.ensureTwDivisionSpec();
    change(spec);
    // The run relies on normalised settings, for example on one owner per counted part, so this
    // has to stand between the change and the run.
    spec.normalise();
    solver.state.divisionDirectionTouched = true;
    runDivision(solver);
    const bool refused = solver.divisionResult && solver.divisionResult->error;
    if (!refused || kept.partitions.empty()) return true;
    // The text is copied out now because the result that holds it is replaced a few lines below.
    std::string reason = *solver.divisionResult->error;
    if (reason.empty()) reason = kTwUnbalancedMessage;
    solver.state = std::move(kept);
    solver.divisionResult = std::move(keptResult);
    solver.messages.resize(std::min(mark, solver.messages.size()));
    solver.messages.push_back(std::move(reason));
    return false;
}

// The tests go from the figure to the division. A plot without parts passes once its own figure is
// ready; engine divisions are judged by their total, and rail layouts part by part against the
// target areas. Each refusal returns at once, which keeps it to a single message.
bool validateTwOutput(TwSolver& solver) {
    const TwWorkState& s = solver.state;
    if (!s.geometryReady || !checkTwMethodReadiness(solver).ok) {
        solver.messages.push_back(kTwRoughOutputMessage);
        return false;
    }
    if (s.partitions.empty()) return true;
    if (s.division && !isTwRailLayoutSpec(*s.division)) {
        if (solver.divisionResult && isTwDivisionBalanced(*solver.divisionResult)) return true;
        solver.messages.push_back(kTwUnbalancedMessage);
        return false;
    }
    const TwReadiness r = solver.checkTwDivisionReadiness();
    const auto [error, targets] = solver.validateDivisionAmounts();
    if (!r.ok || !error.empty()) {
        std::string text = !r.title.empty() ? r.title : error;
        // A refusal always says something.
        if (text.empty()) text = kTwUnbalancedMessage;
        solver.messages.push_back(text);
        return false;
    }
    // Much tighter than the balance test and applied to each part: a plot of 4356 allows
    // 0.00004356. A part without a shape, without a target or with an area that is not a number
    // does not fit.
    const double tolerance = std::max(s.areaSqft, 1.0) * 1e-8;
    for (std::size_t j = 0; j < s.partitions.size(); ++j) {
        const TwPart& part = s.partitions[j];
        const bool fits = part.geometry && j < targets.size() &&
                          std::fabs(twShoelaceArea(*part.geometry) - targets[j]) <= tolerance;
        if (!fits) {
            solver.messages.push_back(kTwUnbalancedMessage);
            return false;
        }
    }
    return true;
}

// ---- default plots and the frontage division ----

void switchToEqualMetric(TwSolver& solver) {
    solver.state.divMetric = "equal";
    applyPartsAndDirection(solver);
}

// Copies the two inputs into the work state, and builds plots only on step 4 when there are none;
// parts that already exist are neither recounted nor laid out again here.
void applyPartsAndDirection(TwSolver& solver) {
    TwWorkState& s = solver.state;
    const auto parts = s.inputs.find("parts");
    s.divPartsCount = plotCount(parseLeadingInt(parts != s.inputs.end() ? parts->second : ""));
    const auto dirInput = s.inputs.find("dir");
    std::string dir = dirInput != s.inputs.end() ? dirInput->second : std::string();
    // Only a side name is a direction; anything else falls back as an empty input does.
    if (!isSideName(dir)) dir = "N";
    // Cut positions are measured along the rails of one side, so they lose their meaning when the
    // side changes.
    if (dir != s.divSide) {
        s.divSide = dir;
        s.boundaryNodes.clear();
    }
    if (s.currentStep == 4 && s.partitions.empty()) buildDefaultPartitions(solver);
}

// Readiness is tested before anything is cleared, so a refusal leaves the present parts in place.
// True means that the plots were made; the outcome of applyLocks is not part of the answer.
bool buildDefaultPartitions(TwSolver& solver) {
    TwWorkState& s = solver.state;
    const TwReadiness r = solver.checkTwDivisionReadiness();
    if (!r.ok) {
        solver.setPartitionError(r.title);
        return false;
    }
    const int count = plotCount(static_cast<double>(s.divPartsCount));
    s.divPartsCount = count;
    s.partitions.clear();
    s.boundaryNodes.clear();
    for (int j = 0; j < count; ++j) {
        TwPart part;
        part.id = j;
        part.name = defaultOwnerName(static_cast<std::size_t>(j));
        part.metricVal = 100.0 / count;
        s.partitions.push_back(std::move(part));
    }
    // The ranking comes after the parts are stored because smartCandidateTargets reads their
    // amounts. Its best side is used only while the user has not chosen a direction.
    if (!s.divisionDirectionTouched) {
        const auto candidates = rankSmartCandidates(solver);
        if (!candidates.empty()) {
            s.divSide = candidates.front().side;
            s.inputs["dir"] = candidates.front().side;
        }
    }
    solver.applyLocks();
    return true;
}

double railLength(const TwRail& rail) {
    return twPointDistance(rail.start, rail.end);
}

// Walks the cuts from the first part to the last but one, as the last owner takes what remains.
// Positions are fractions of a rail, u on the first and v on the second. With a fixed rail of 100
// feet and a previous cut at 0.3, a frontage of 25 gives 0.55, and one of 80 is held at 1.
std::optional<std::string> divideBySideLengths(TwSolver& solver, const TwDivisionSpec& spec,
                                               const std::vector<double>& targets) {
    TwWorkState& s = solver.state;
    const std::size_t count = s.partitions.size();
    if (count < 2) return std::nullopt;
    const auto [rail1, rail2] = solver.railsForSide(s.divSide);
    const bool onSecond = spec.lockRail == "v";
    const double locked = railLength(onSecond ? rail2 : rail1);
    // Also catches a length that is not a number; the frontages are divided by this value below.
    if (!(locked > 0)) return std::string(kTwSideCutFailedMessage);

    std::vector<TwBoundaryNode> nodes(count - 1);
    double uPrev = 0;
    double vPrev = 0;
    double remaining = s.areaSqft;
    bool allLocked = true;
    for (std::size_t j = 0; j + 1 < count; ++j) {
        const double e = j < spec.owners.size() ? parseFeetInches(spec.owners[j].length) : 0;
        const double target = j < targets.size() ? targets[j] : 0;
        // The area asked for never exceeds what the earlier cuts left over and never drops below
        // zero.
        const double a = std::max(std::min(target, remaining), 0.0);
        TwBoundaryNode& node = nodes[j];
        if (e > 0) {
            if (onSecond) {
                node.v = std::min(e / locked + vPrev, 1.0);
                node.lockedSide = "v";
            } else {
                node.u = std::min(e / locked + uPrev, 1.0);
                node.lockedSide = "u";
            }
        } else {
            allLocked = false;
        }
        // Gets the fixed position, if there is one, and the area to cut off, and returns both ends
        // of the cut; these are where the next part starts.
        const auto [u, v] = solveCutPositions(rail1, rail2, node, uPrev, vPrev, a, remaining);
        node.u = u;
        node.v = v;
        uPrev = u;
        vPrev = v;
        remaining = std::max(remaining - a, 0.0);
    }
    // The nodes stay local until here, so a missing frontage cannot leave half of the cuts locked.
    if (allLocked) s.boundaryNodes = std::move(nodes);
    return std::nullopt;
}

// ---- smart pattern ----

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n % 2 == 1) return values[n / 2];
    return (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Scales the weights so that the targets add up to the plot area: weights 1, 1 and 2 on an area of
// 4000 give 1000, 1000 and 2000. The weights are the parts' amounts when their number matches the
// plot count, otherwise all equal. An empty answer means that there is nothing to rank.
std::vector<double> smartCandidateTargets(const TwSolver& solver) {
    const TwWorkState& s = solver.state;
    const int count = plotCount(static_cast<double>(s.divPartsCount));
    const TwCorners c = solver.corners();
    double area = twShoelaceArea({c[0], c[1], c[2], c[3]});
    if (area == 0 || std::isnan(area)) area = std::isnan(s.areaSqft) ? 0 : s.areaSqft;
    if (!(area > 0)) return {};

    std::vector<double> weights;
    if (s.partitions.size() == static_cast<std::size_t>(count)) {
        auto [error, amounts] = solver.validateDivisionAmounts();
        if (!error.empty()) return {};
        weights = std::move(amounts);
    }
    double sum = 0;
    for (const double w : weights) sum += w;
    if (weights.size() != static_cast<std::size_t>(count) || !(sum > 0)) {
        weights.assign(static_cast<std::size_t>(count), 1.0);
        sum = count;
    }
    if (sum == 0 || std::isnan(sum)) sum = count;
    std::vector<double> targets;
    targets.reserve(weights.size());
    for (const double w : weights) targets.push_back(w * area / sum);
    return targets;
}

// Turns a layout into a penalty, where lower is better, and a score for display. Area errors weigh
// most: a single plot that is 1 percent off costs 900 x 0.01 + 1200 x 0.01 = 21. False, for no
// plots or a plot with fewer than four corners, tells the ranking to drop the layout.
bool scoreSmartCandidate(TwRailLayout& candidate) {
    const std::size_t n = candidate.polygons.size();
    if (n == 0) return false;
    const double l1 = std::max(railLength(candidate.rail1), 1e-8);
    const double l2 = std::max(railLength(candidate.rail2), 1e-8);
    double root = std::sqrt(candidate.totalSqft);
    if (root == 0 || std::isnan(root)) root = 1;

    double sumE = 0, maxE = 0, sumW = 0, maxW = 0, sumS = 0, sumK = 0, cutTotal = 0, sumA = 0;
    std::vector<double> aspects;
    aspects.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        const TwPolygon& plot = candidate.polygons[j];
        if (plot.size() < 4) return false;
        const TwPt& p0 = plot[0];
        const TwPt& p1 = plot[1];
        const TwPt& p2 = plot[2];
        const TwPt& p3 = plot[3];
        const double target =
            std::max(j < candidate.targets.size() ? candidate.targets[j] : 0.0, 1e-8);
        const double e = std::fabs(twShoelaceArea(plot) - target) / target;
        // Corner order matters: p0-p3 lies on the first rail, p1-p2 on the second, p0-p1 is the
        // near end of the plot and p2-p3 the far end.
        const double u = twPointDistance(p3, p0);
        const double v = twPointDistance(p2, p1);
        const double w = std::fabs(u / l1 - v / l2);
        const double c0 = twPointDistance(p1, p0);
        const double c1 = twPointDistance(p2, p3);
        const double width = std::max((c0 + c1) / 2, 1e-8);
        const double depth = std::max((u + v) / 2, 1e-8);
        const double a = std::max(width, depth) / std::min(width, depth);
        // Long plots cost more, with a steep extra above 3 to 1. A plot of 20 x 80 has an aspect
        // of 4 and costs 8 x ln 4 + 14 x 1, about 25.1.
        const double shape = 8 * std::fabs(std::log(std::max(a, 1.0))) + 14 * std::max(a - 3, 0.0);
        const double taper = 3 * std::fabs(c0 - c1) / std::max({c0, c1, 1e-8});
        // The far end of a plot is the cut it shares with the next one, so each cut is counted
        // once and the plot's outer edge is left out.
        if (j + 1 < n) cutTotal += c1;
        sumE += e;
        maxE = std::max(maxE, e);
        sumW += w;
        maxW = std::max(maxW, w);
        sumS += shape;
        sumK += taper;
        sumA += a;
        aspects.push_back(a);
    }
    double med = medianOf(aspects);
    if (med == 0 || std::isnan(med)) med = 1;
    double last = aspects.back();
    if (last == 0 || std::isnan(last)) last = med;
    // Compares the last plot with the typical one: an aspect of 4 against a median of 2 gives ln
    // 2, about 0.69, and adds 6.9 to the penalty.
    const double lambda = std::fabs(std::log(std::max(last / med, 1e-8)));
    const double count = static_cast<double>(n);
    const double penalty = 900 * sumE + 1200 * maxE + 240 * sumW + 360 * maxW + sumS / count +
                           sumK / count + 10 * lambda + 0.42 * cutTotal / root +
                           sideBias(candidate.side);
    candidate.penalty = penalty;
    candidate.meanAspect = sumA / count;
    // A penalty that is not a number ranks as the worst score.
    const double capped = std::isnan(penalty) ? 72.0 : std::min(penalty, 72.0);
    // A penalty of 12.3 leaves 87.7 and shows as 88. The cap of 72 means that even a very poor
    // layout shows 28.
    candidate.score = static_cast<int>(std::clamp(twRoundHalfUp(100 - capped), 1.0, 100.0));
    return true;
}

// The layouts are only computed, not stored in the solver, so callers take the side of the first
// entry and lay out the plots themselves. Sides that cannot be laid out or scored are left out,
// and the list may be empty.
std::vector<TwRailLayout> rankSmartCandidates(const TwSolver& solver) {
    if (!solver.checkTwDivisionReadiness().ok) return {};
    const std::vector<double> targets = smartCandidateTargets(solver);
    if (targets.empty()) return {};
    std::vector<TwRailLayout> ranked;
    for (const char* side : {"N", "S", "E", "W"}) {
        auto layout = solver.evenRailLayout(side, targets);
        if (!layout) continue;
        if (scoreSmartCandidate(*layout)) ranked.push_back(std::move(*layout));
    }
    // A penalty that is not a number sorts last, so the order stays a strict weak order.
    const auto key = [](const TwRailLayout& layout) {
        return std::isnan(layout.penalty) ? std::numeric_limits<double>::infinity()
                                          : layout.penalty;
    };
    std::stable_sort(
        ranked.begin(), ranked.end(),
        [&key](const TwRailLayout& a, const TwRailLayout& b) { return key(a) < key(b); });
    return ranked;
}

}  // namespace quillmark::tetrawise
