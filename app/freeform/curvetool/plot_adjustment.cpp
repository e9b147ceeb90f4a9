/*
 * Works out which single measurement could change, and to what value, so that the plot reaches a
 * target area. Each trial puts one value into a copy of the plan, solves it again and takes the
 * adjusted total of its breakdown; the plan passed in stays unchanged. The search samples a range
 * of values, then halves the intervals in which the area crosses the target. The recommendations
 * run that search for each candidate key and rank the proposals by how far the value itself moves
 * and how much it disturbs the other sides, angles and diagonals. Areas are in square feet, and
 * angle keys are told from length keys by their prefix.
 */
#include "freeform/curvetool/plot_adjustment.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "freeform/curvetool/trial_area.h"
#include "freeform/document/project_document.h"
#include "freeform/entry/local_number.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/measure_geometry.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {

using geometry::interiorAngleAt;
using geometry::pointDistance;
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    // `substr` clamps the count, so a text shorter than the prefix simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool isAngleKey(std::string_view key) {
    return startsWith(key, "angle_");
}

}  // namespace

bool isAngleKeyText(std::string_view key) {
    return isAngleKey(key);
}

namespace {

bool isStationKey(std::string_view key) {
    return startsWith(key, "curve_station_");
}

// The stored value of the key; absent or NaN reads 0.
double currentValue(const MeasurementPlan& plan, const std::string& key) {
    const double v = plan.input(key);
    return std::isnan(v) ? 0.0 : v;
}

TrialBreakdown breakdownOf(const MeasurementPlan& trial, const SolveResult& result) {
    return trialBreakdown(trial, result.inputs, result.points);
}

// The integer of the third "_"-separated part of a key; 0 when it does not read as one.
int thirdPartIndex(const std::string& key) {
    // Skips two underscores: "curve_station_4" gives 4, and anything after a further underscore is
    // ignored.
    std::size_t start = 0;
    for (int part = 0; part < 2; ++part) {
        start = key.find('_', start);
        if (start == std::string::npos) return 0;
        ++start;
    }
    const std::size_t end = key.find('_', start);
    const std::string part =
        key.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty()) return 0;
    // One leading sign is allowed, but a sign with no digits after it reads 0.
    std::size_t i = part[0] == '-' || part[0] == '+' ? 1 : 0;
    if (i == part.size()) return 0;
    for (std::size_t k = i; k < part.size(); ++k) {
        if (part[k] < '0' || part[k] > '9') return 0;
    }
    // Only digits are left by now, yet `stoi` still throws when the number does not fit an int.
    try {
        return std::stoi(part);
    } catch (...) {
        return 0;
    }
}

std::optional<AreaSample> sampleAt(const MeasurementPlan& plan, const std::string& key,
                                   double value, double target) {
    const TrialArea trial = areaWithValue(plan, key, value);
    if (!trial.area) return std::nullopt;
    // The difference is signed, trial minus target; the search relies on a change of sign to find
    // a crossing.
    return AreaSample{value, *trial.area, *trial.area - target};
}

double sideEffectWeight(std::string_view key) {
    // A 10% shift of another side costs 0.28, of an angle 0.028 and of a diagonal 0.016, so
    // proposals that disturb other sides rank far lower.
    if (startsWith(key, "side_")) return 2.8;
    if (startsWith(key, "diag_")) return 0.16;
    return 0.28;
}

// Overwrites in place, so keys stay unique and keep the order in which they were first added.
void putValue(FigureValues& values, const std::string& key, double value) {
    for (auto& entry : values) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    values.emplace_back(key, value);
}

}  // namespace

MeasurementPlan planWithValue(const MeasurementPlan& plan, const std::string& key, double value) {
    MeasurementInputs inputs = plan.inputs();
    // Adds the key when the plan has no such input yet.
    inputs[key] = value;
    return plan.copyWith(std::nullopt, std::move(inputs));
}

TrialArea areaWithValue(const MeasurementPlan& plan, const std::string& key, double value) {
    TrialArea out;
    // Also rejects NaN. In this case the result has neither area nor points.
    if (!(value > 0)) return out;
    const MeasurementPlan trial = planWithValue(plan, key, value);
    const SolveResult result = trial.solve();
    // The points are handed over before the checks below, so a trial without an area can still
    // carry points, some of them possibly missing.
    out.points = result.points;
    const bool byAngles =
        trial.method() == MeasurementMethod::angle || trial.method() == MeasurementMethod::tieLine;
    // The closure error rules out a trial only for the angle and tie-line methods; the other
    // methods go on to the checks on points and sections.
    if (byAngles && result.closureError && *result.closureError > 0.005) return out;
    for (const auto& p : result.points) {
        if (!p || !p->isFinite()) return out;
    }
    const TrialBreakdown breakdown = breakdownOf(trial, result);
    if (!breakdown.sectionsSound) return out;
    const double area = breakdown.adjustedTotal;
    if (std::isfinite(area) && area > 0) out.area = area;
    return out;
}

// Works in three stages: sample the whole range, bisect each interval where the difference changes
// sign, then round the winner and measure it again. There is no result when the current value is
// not positive, no sample gives an area, or the best one stays too far from the target.
std::optional<MeasurementProposal> searchMeasurementForArea(const MeasurementPlan& plan,
                                                            const std::string& key, bool ftIn,
                                                            double target) {
    const double a = currentValue(plan, key);
    if (!(a > 0)) return std::nullopt;
    const bool angle = isAngleKey(key);
    const bool station = isStationKey(key);
    // A length of 40 is searched from 1.2 to 800, an angle from 1 to 359 degrees.
    const double lo = angle ? 1.0 : std::max(0.03 * a, 0.001);
    double hi = 0;
    if (station) {
        double side = currentValue(plan, sideKey(thirdPartIndex(key)));
        // Without a positive side to bound it, a station may go up to about twice its current
        // value: 10 gives an upper end of 19.999.
        if (side == 0) side = 2 * a;
        // The station stays short of the side's end, and the outer `max` keeps the range from
        // being empty.
        hi = std::max(lo + 0.001, side - 0.001);
    } else {
        hi = angle ? 359.0 : 20 * a;
    }

    std::vector<AreaSample> samples;
    const bool linear = angle || station;
    const int intervals = linear ? 58 : 68;
    for (int j = 0; j <= intervals; ++j) {
        const double f = static_cast<double>(j) / intervals;
        // Lengths grow by a constant factor, about 1.1 per step over the usual range, so small and
        // large values are covered equally well in proportion. Angles and stations move in equal
        // steps, about 6.2 degrees for an angle.
        const double v = linear ? lo + f * (hi - lo) : lo * std::pow(hi / lo, f);
        // Values without a valid area are skipped, so two neighbours in `samples` may lie more
        // than one step apart.
        if (auto s = sampleAt(plan, key, v, target)) samples.push_back(*s);
    }
    if (samples.empty()) return std::nullopt;

    AreaSample best = samples.front();
    for (const auto& s : samples) {
        // The smallest area difference wins, not the value nearest the current one; on a tie the
        // earlier, smaller value stays.
        if (std::abs(s.difference) < std::abs(best.difference)) best = s;
    }

    // For a target of 5000 this is 0.05; targets under 1000 use 0.01.
    const double tolerance = std::max(1e-5 * target, 0.01);
    for (std::size_t k = 0; k + 1 < samples.size(); ++k) {
        AreaSample left = samples[k];
        AreaSample right = samples[k + 1];
        // Only a positive product is skipped, so an interval with an exact hit at one end is still
        // examined.
        if (left.difference * right.difference > 0) continue;
        for (int step = 0; step < 34; ++step) {
            const auto mid = sampleAt(plan, key, (left.value + right.value) / 2, target);
            // The midpoint may fall in a gap where the figure has no valid area; this interval is
            // then given up, while `best` keeps what was found.
            if (!mid) break;
            if (std::abs(mid->difference) < std::abs(best.difference)) best = *mid;
            if (std::abs(mid->difference) <= tolerance) break;
            // Replaces the end whose sign matches the midpoint, so the crossing stays between
            // `left` and `right`.
            if (mid->difference * left.difference > 0) {
                left = *mid;
            } else {
                right = *mid;
            }
        }
    }

    // A target of 5000 accepts a miss of up to 10; targets of 125 or less accept 0.25.
    if (std::abs(best.difference) > std::max(0.002 * target, 0.25)) return std::nullopt;

    double rounded = best.value;
    // Rounds to the nearest inch but never below one inch: 10.30 feet is 123.6 inches, which
    // becomes 124 inches or about 10.333 feet. Angles are left as found.
    if (!angle && ftIn) rounded = std::max(std::floor(best.value * 12 + 0.5) / 12, 1.0 / 12);
    const TrialArea trial = areaWithValue(plan, key, rounded);
    // Rounding moves the area, so the proposal reports the area of the rounded value. If that
    // value has no valid area, the unrounded best stands.
    if (trial.area) best = AreaSample{rounded, *trial.area, *trial.area - target};

    MeasurementProposal proposal;
    proposal.key = key;
    proposal.value = trial.area ? rounded : best.value;
    proposal.area = best.area;
    proposal.current = a;
    proposal.points = trial.points;
    // A change from 40 to 44 gives 0.1. The current value is the base, so lengths and angles can
    // be compared.
    proposal.relativeChange = std::abs(proposal.value - a) / std::max(a, 0.001);
    return proposal;
}

std::optional<MeasurementProposal> proposeForMeasurement(const MeasurementPlan& plan,
                                                         const std::string& key, bool ftIn,
                                                         double target) {
    // The search itself does not check the target, so callers do it first.
    if (!(target > 0) || !(currentValue(plan, key) > 0)) return std::nullopt;
    return searchMeasurementForArea(plan, key, ftIn, target);
}

std::vector<std::string> recommendationCandidates(const MeasurementPlan& plan) {
    std::vector<std::string> keys;
    const int n = plan.pointCount();
    for (int i = 0; i < n; ++i) keys.push_back(sideKey(i));
    if (plan.method() == MeasurementMethod::angle) {
        for (int k : plan.anglePatternCorners()) keys.push_back(angleInputKey(k));
    }
    if (plan.method() == MeasurementMethod::diagonal) {
        for (const auto& d : plan.requiredDiagonals()) keys.push_back(d.key);
    }
    // Curve heights are candidates but stations are not; a station is searched only when its key
    // is asked for directly.
    for (const auto& entry : plan.curves()) keys.push_back(curveInputKey(entry.first));

    std::vector<std::string> out;
    for (const auto& key : keys) {
        // Keeps the first occurrence. The order sides, angles, diagonals, curves matters later,
        // because equal scores keep it.
        if (std::find(out.begin(), out.end(), key) != out.end()) continue;
        if (currentValue(plan, key) > 0) out.push_back(key);
    }
    return out;
}

FigureValues figureValues(const MeasurementPlan& plan, const SolvedPoints& points) {
    FigureValues out;
    if (points.empty()) return out;
    std::vector<PlanePoint> corners;
    for (const auto& p : points) {
        // One unsolved corner gives an empty list, since the wrap-around of sides and angles needs
        // the whole ring.
        if (!p) return out;
        corners.push_back(*p);
    }
    const int n = static_cast<int>(corners.size());
    for (int j = 0; j < n; ++j) {
        // Lengths are taken straight between the solved corners, so they also cover sides and
        // diagonals that were never entered as inputs.
        putValue(out, sideKey(j),
                 pointDistance(corners[static_cast<std::size_t>(j)],
                               corners[static_cast<std::size_t>((j + 1) % n)]));
        const auto angle = interiorAngleAt(corners, j);
        if (angle && std::isfinite(*angle)) putValue(out, angleInputKey(j), *angle);
    }
    for (const auto& d : plan.diagonalCandidates()) {
        // Skips diagonals whose ends are not among the solved corners.
        if (d.from < 0 || d.from >= n || d.to < 0 || d.to >= n) continue;
        putValue(out, d.key,
                 pointDistance(corners[static_cast<std::size_t>(d.from)],
                               corners[static_cast<std::size_t>(d.to)]));
    }
    return out;
}

std::vector<AffectedMeasurement> affectedMeasurements(const MeasurementPlan& plan,
                                                      const MeasurementProposal& proposal,
                                                      const FigureValues& baseline) {
    std::vector<AffectedMeasurement> out;
    for (const auto& [key, x] : figureValues(plan, proposal.points)) {
        // The proposed key is the change itself, already counted in `relativeChange`.
        if (key == proposal.key) continue;
        const auto base =
            std::find_if(baseline.begin(), baseline.end(),
                         [&key = key](const auto& entry) { return entry.first == key; });
        // A figure that the current plan could not supply has nothing to be compared with.
        if (base == baseline.end()) continue;
        const double d = base->second;
        if (!std::isfinite(d)) continue;
        // Shifts under 0.08 degrees, or under half an inch for lengths in feet, are left out as
        // too small to matter.
        const double threshold = isAngleKey(key) ? 0.08 : 1.0 / 24;
        if (std::abs(x - d) < threshold) continue;
        out.push_back({key, std::abs(x - d) / std::max(std::abs(d), 0.001)});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& l, const auto& r) {
        return l.relativeChange > r.relativeChange;
    });
    // Keeps the four largest shifts; `smartRecommendations` sums its side effect over these alone.
    if (out.size() > 4) out.resize(4);
    return out;
}

std::vector<MeasurementProposal> smartRecommendations(const MeasurementPlan& plan, bool ftIn,
                                                      double target) {
    std::vector<MeasurementProposal> out;
    if (!(target > 0)) return out;
    // Solved once from the unchanged plan, so all the proposals are compared with the same
    // figures.
    const FigureValues baseline = figureValues(plan, plan.solve().points);
    for (const auto& key : recommendationCandidates(plan)) {
        auto proposal = searchMeasurementForArea(plan, key, ftIn, target);
        if (!proposal) continue;
        proposal->affected = affectedMeasurements(plan, *proposal, baseline);
        double sideEffect = 0;
        for (const auto& a : proposal->affected) {
            sideEffect += sideEffectWeight(a.key) * a.relativeChange;
        }
        proposal->sideEffect = sideEffect;
        // The lowest score is best. A side changed by 10% that shifts one diagonal by 5% scores
        // 0.1 + 0.16 × 0.05 - 0.035 = 0.073; the deduction favours sides over other measurements.
        proposal->score = proposal->relativeChange + sideEffect -
                          (startsWith(proposal->key, "side_") ? 0.035 : 0.0);
        out.push_back(std::move(*proposal));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& l, const auto& r) { return l.score < r.score; });
    if (out.size() > 3) out.resize(3);
    return out;
}

std::optional<double> previewArea(const MeasurementPlan& plan, const std::string& key, double v) {
    if (!(v > 0)) return std::nullopt;
    const MeasurementPlan trial = planWithValue(plan, key, v);
    // Unlike `areaWithValue`, this applies no closure, point or section checks, so it can return a
    // number where the search would find none.
    const double area = breakdownOf(trial, trial.solve()).adjustedTotal;
    if (!std::isfinite(area)) return std::nullopt;
    return area;
}

std::optional<double> parseTargetArea(std::string_view text, std::string_view areaUnitKey) {
    const auto number = parseNumberPrefix(bengaliToAsciiDigits(text));
    // Zero, negative and infinite numbers give no target, so a returned value can go on to the
    // search.
    if (!number || !(*number > 0) || !std::isfinite(*number)) return std::nullopt;
    return *number * squareFeetPerUnit(areaUnitFromKey(areaUnitKey));
}

std::string formatMeasurementValue(const std::string& key, double value,
                                   const std::optional<std::string>& inputUnitKey) {
    if (isAngleKey(key)) return formatBengaliDigits(toStringAsFixed(value, 2)) + "°";
    return formatLength(value, lengthUnitFromKey(inputUnitKey));
}

MeasurementPlan adjustmentPlan(FreeformWorkspace& workspace) {
    return workspaceMeasurementPlan(workspace).copyWith(
        std::nullopt, workspaceMeasurementStatus(workspace).inputs);
}

std::optional<double> workspaceSolvedArea(FreeformWorkspace& workspace) {
    // Once per revision: the panels ask for it on every rebuild.
    return workspace.derivedValue<std::optional<double>>(
        "curvetool.solvedArea", [&workspace]() -> std::optional<double> {
            // The solver's outcome is cached per revision already; only the area is derived here.
            const std::optional<CalculationOutcome> outcome =
                workspaceCalculationOutcome(workspace);
            if (!outcome || outcome->failure != CalculationFailure::none || !outcome->result) {
                // An empty result is cached like an area, so a figure that failed to solve is not
                // tried again within the revision.
                return std::nullopt;
            }
            const double area =
                breakdownOf(workspaceMeasurementPlan(workspace), *outcome->result).adjustedTotal;
            if (!std::isfinite(area)) return std::nullopt;
            return area;
        });
}

std::string settingsAreaUnitKey(const FreeformWorkspace& workspace) {
    // The first main unit counts; "decimal" stands in when the list is empty.
    const auto& units = workspace.settings().mainAreaUnits;
    return units.empty() ? std::string("decimal") : units.front();
}

}  // namespace quillmark::freeform

namespace quillmark::freeform {

std::string recommendationInitialText(const std::string& key, double value,
                                      const std::optional<std::string>& inputUnitKey) {
    // Text for an editable field, so it has no degree sign, unlike `formatMeasurementValue`.
    if (isAngleKeyText(key)) return toStringAsFixed(value, 2);
    const LengthInputUnit unit = lengthUnitFromKey(inputUnitKey);
    // Feet-and-inches input starts from the plain decimal number: 10.5 is filled in as 10.5, not
    // split into feet and inches.
    if (unit == LengthInputUnit::ftin) return jsNumberText(value);
    return formatLengthInUnit(unit, value);
}

}  // namespace quillmark::freeform
