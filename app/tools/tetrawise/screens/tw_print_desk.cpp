/*
 * Turns the work state into a Print Desk hand-off. The main plot's corners and side labels are
 * prepared first, then a choice is made: with no drawable part the hand-off holds the main plot
 * alone, otherwise it holds one plot per part and per road strip, with the main boundary as an
 * extra outline. Part figures come from summarizeTwParts, road figures from the road pieces passed
 * in. Areas are converted from square feet to shatak, lengths are sent as ready text, and points
 * stay in the state's own coordinates.
 */
#include "tools/tetrawise/screens/tw_print_desk.h"

#include <cmath>

#include "shell/common/bengali_text.h"
#include "storage/handoffs/pd_handoff_builder.h"
#include "tools/tetrawise/screens/tw_report_data.h"
#include "tools/tetrawise/solver/tw_measure.h"

namespace quillmark::tetrawise {

namespace {

using quillmark::HandoffPoint;
using quillmark::PlotShapeInput;

// This order fixes the outline's point indices: A is 0, B 1, C 2 and D 3. The side labels and the
// diagonal index pairs below rely on it.
const char* const kCornerNames[] = {"A", "B", "C", "D"};

std::vector<HandoffPoint> pointsOf(const TwPolygon& polygon) {
    std::vector<HandoffPoint> points;
    for (const TwPt& p : polygon) points.push_back({p.x, p.y});
    return points;
}

// Label i belongs to the edge from point i to point i + 1. The modulo closes the ring: with four
// points, the last edge runs from 3 to (3 + 1) % 4 = 0.
std::vector<std::optional<std::string>> edgeLabels(const TwPolygon& polygon) {
    std::vector<std::optional<std::string>> labels;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TwPt& a = polygon[i];
        const TwPt& b = polygon[(i + 1) % n];
        labels.emplace_back(twFormatFeetInches(robustHypot(b.x - a.x, b.y - a.y)));
    }
    return labels;
}

// Infinity passes a plain test against zero, so finiteness is tested too; NaN fails both.
bool positive(double value) {
    return std::isfinite(value) && value > 0;
}

}  // namespace

std::vector<std::string> twMainSideLabels(const TwWorkState& state) {
    struct Side {
        const char* key;
        const char* from;
        const char* to;
    };
    const Side sides[] = {{"N", "A", "B"}, {"E", "B", "C"}, {"S", "C", "D"}, {"W", "D", "A"}};
    std::vector<std::string> labels;
    for (const Side& side : sides) {
        const auto entered = state.sides.find(side.key);
        double length = entered != state.sides.end() ? entered->second : 0;
        // A missing side counts as 0 and so takes the drawn distance. The hand-off below has
        // already refused such sides, so this fallback serves other callers.
        if (!positive(length)) {
            const TwPt& a = state.corner(side.from);
            const TwPt& b = state.corner(side.to);
            length = robustHypot(b.x - a.x, b.y - a.y);
        }
        labels.push_back(twFormatFeetInches(length));
    }
    return labels;
}

std::optional<TwJson> buildTwPrintDeskHandoff(const TwWorkState& state,
                                              const std::vector<TwRoadPiece>& roads,
                                              bool withDivision, std::int64_t (*clock)()) {
    // Area and sides are checked before any corner is read, so an unmeasured plot ends here with
    // no hand-off.
    if (!positive(state.areaSqft)) return std::nullopt;
    for (const char* key : {"N", "S", "E", "W"}) {
        const auto side = state.sides.find(key);
        if (side == state.sides.end() || !positive(side->second)) return std::nullopt;
    }
    std::vector<HandoffPoint> outline;
    for (const char* name : kCornerNames)
        outline.push_back({state.corner(name).x, state.corner(name).y});
    std::vector<std::optional<std::string>> mainLabels;
    for (std::string& label : twMainSideLabels(state)) mainLabels.emplace_back(std::move(label));

    HandoffExtras extras;
    // A null clock leaves the default of the extras in place.
    if (clock != nullptr) extras.clock = clock;

    std::vector<TwPartSummary> parts;
    if (withDivision) {
        for (TwPartSummary& part : summarizeTwParts(state)) {
            // Parts without a polygon are dropped here; if none remains, the main plot is sent
            // even though a division was asked for, and the roads are left out.
            if (part.points.size() >= 3) parts.push_back(std::move(part));
        }
    }
    if (parts.empty()) {
        PlotShapeInput plot;
        plot.points = outline;
        plot.areaDecimal = state.areaSqft / kTwSqftPerShatak;
        plot.plotName = "মূল প্লট";
        plot.sideTexts = mainLabels;
        if (!isTwFormulaMethod(state)) {
            // Indices 0 and 2 are A and C, 1 and 3 are B and D. An unset diagonal of 0 adds no
            // line.
            if (state.diagX > 0) plot.diagonals.push_back({0, 2, twFormatFeetInches(state.diagX)});
            if (state.diagY > 0) plot.diagonals.push_back({1, 3, twFormatFeetInches(state.diagY)});
        }
        plot.cornerLetters = {"A", "B", "C", "D"};
        return buildPrintDeskHandoff(TwJson{{"title", "Tetrawise — মূল প্লট"}}, {plot}, "tetrawise",
                                     extras);
    }

    std::vector<PlotShapeInput> plots;
    for (const TwPartSummary& part : parts) {
        PlotShapeInput plot;
        plot.points = pointsOf(part.points);
        // For example, 871.2 sq ft / 435.6 gives 2 shatak.
        plot.areaDecimal = part.areaSqft / kTwSqftPerShatak;
        plot.plotName = part.name;
        for (double side : part.sides) plot.sideTexts.emplace_back(twFormatFeetInches(side));
        if (part.diagonalAC) plot.diagonals.push_back({0, 2, twFormatFeetInches(*part.diagonalAC)});
        if (part.diagonalBD) plot.diagonals.push_back({1, 3, twFormatFeetInches(*part.diagonalBD)});
        plots.push_back(std::move(plot));
    }
    for (std::size_t i = 0; i < roads.size(); ++i) {
        const TwRoadPiece& road = roads[i];
        // Skipped strips still use up their number: if the first of two has no polygon, the second
        // keeps the number 2.
        if (road.polygon.size() <= 2) continue;
        PlotShapeInput plot;
        plot.points = pointsOf(road.polygon);
        plot.areaDecimal = road.area / kTwSqftPerShatak;
        plot.plotName = "রাস্তা " + formatBengaliDigits(std::to_string(i + 1));
        plot.sideTexts = edgeLabels(road.polygon);
        plots.push_back(std::move(plot));
    }
    // The boundary goes in as an outline, not as a plot, so its area is not listed beside those of
    // the parts.
    extras.outlines.push_back({outline, mainLabels});
    return buildPrintDeskHandoff(TwJson{{"title", "Tetrawise — বন্টন রিপোর্ট"}}, plots, "tetrawise",
                                 extras);
}

}  // namespace quillmark::tetrawise
