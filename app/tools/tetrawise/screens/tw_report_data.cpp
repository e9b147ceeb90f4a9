/*
 * Derives report texts and figures from the work state without changing it or caching anything.
 * Method labels, notes and the choice of diagonal rows depend on the method key; lengths pass
 * through one row builder so that they are worded alike. Part summaries prefer the stored area and
 * measure sides and diagonals from the stored polygon. Callers may therefore ask again after each
 * edit and get current figures.
 */
#include "tools/tetrawise/screens/tw_report_data.h"

#include <array>
#include <utility>

#include "shell/common/number_text.h"
#include "tools/tetrawise/solver/tw_division_step.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {

std::string twMethodLabel(const TwWorkState& state) {
    static const std::array<std::pair<const char*, const char*>, 5> labels = {{
        {"diag", "কর্ণ পদ্ধতি"},
        {"angle", "কোণ পদ্ধতি"},
        {"tieLine", "টাই-লাইন পদ্ধতি"},
        {"brahmagupta", "ব্রহ্মগুপ্ত পদ্ধতি"},
        {"average", "গড় পদ্ধতি"},
    }};
    // An unknown method key keeps this label, the same as that of "diag".
    std::string label = "কর্ণ পদ্ধতি";
    for (const auto& [key, text] : labels) {
        if (state.diagMethod == key) label = text;
    }
    if (state.diagMethod == "average") label += " (আনুমানিক)";
    return label;
}

std::string twMethodNote(const std::string& methodKey) {
    if (methodKey == "average") {
        return "গড় পদ্ধতির ক্ষেত্রফল আনুমানিক। চিত্রটি চার বাহু অক্ষত রেখে নির্মিত বৃত্তীয় মডেল; "
               "চিত্রকে বাস্তব জরিপ ধরে ব্যবহার করবেন না।";
    }
    if (methodKey == "brahmagupta") {
        return "বৃত্তীয় চতুর্ভুজ ধরে ব্রহ্মগুপ্ত হিসাব; চার বাহুর সর্বোচ্চ ক্ষেত্রফল। বাস্তব জমির "
               "কর্ণ/কোণ দিয়ে নিশ্চিত করুন।";
    }
    // The remaining keys, unknown ones included, share this note because their shape is rebuilt
    // from given measurements.
    return "দেওয়া বাহু ও পরিমাপ থেকে পুনর্নির্মিত আকৃতি। নির্ভুলতা মাঠে নেওয়া মাপের নির্ভুলতার "
           "ওপর নির্ভর করে।";
}

bool isTwFormulaMethod(const TwWorkState& state) {
    return state.diagMethod == "brahmagupta" || state.diagMethod == "average";
}

namespace {

// One length is given in two forms: 12.5 feet becomes a feet-and-inches text and a Bengali-digit
// decimal with two places, 12.50.
TwMeasureRow measureRow(std::string label, double feet, int kind) {
    return {std::move(label), twFormatFeetInches(feet), formatBengaliFixed(2, feet) + " ফুট", kind};
}

}  // namespace

std::vector<TwMeasureRow> twMeasureRows(const TwWorkState& state) {
    static const std::array<std::pair<const char*, const char*>, 4> sides = {{
        {"N", "উত্তর (N)"},
        {"S", "দক্ষিণ (S)"},
        {"E", "পূর্ব (E)"},
        {"W", "পশ্চিম (W)"},
    }};
    std::vector<TwMeasureRow> rows;
    for (const auto& [key, label] : sides) {
        // The lookup throws when a key is absent, so all four sides must be in the map; a side not
        // yet measured has to be present as 0, which merely yields no row.
        const double length = state.sides.at(key);
        if (length > 0) rows.push_back(measureRow(label, length, 0));
    }
    if (!isTwFormulaMethod(state)) {
        if (state.diagX > 0) rows.push_back(measureRow("কর্ণ-X (AC)", state.diagX, 1));
        if (state.diagY > 0) rows.push_back(measureRow("কর্ণ-Y (BD)", state.diagY, 2));
    }
    return rows;
}

std::vector<TwCornerRow> twCornerRows(const TwWorkState& state) {
    std::vector<TwCornerRow> rows;
    for (const char* corner : {"A", "B", "C", "D"}) {
        const TwPt& p = state.coords.at(corner);
        rows.push_back(
            {corner, "(" + toStringAsFixed(p.x, 4) + ", " + toStringAsFixed(p.y, 4) + ")"});
    }
    return rows;
}

// Parts without geometry are kept, with empty points, sides and diagonals, so summaries match the
// stored parts by position. Callers that draw must filter them, as the Print Desk hand-off does.
std::vector<TwPartSummary> summarizeTwParts(const TwWorkState& state) {
    std::vector<TwPartSummary> summaries;
    summaries.reserve(state.partitions.size());
    for (std::size_t i = 0; i < state.partitions.size(); ++i) {
        const TwPart& part = state.partitions[i];
        TwPartSummary summary;
        summary.index = i;
        summary.name = part.name;
        summary.points = part.geometry.value_or(TwPolygon{});
        const TwPolygon& pts = summary.points;
        summary.areaSqft = part.computedSqft;
        // Zero means no computed area is stored, so the polygon's shoelace area stands in; without
        // a polygon the area stays 0.
        if (summary.areaSqft == 0) summary.areaSqft = pts.empty() ? 0 : twShoelaceArea(pts);
        // Fewer than three points enclose nothing, so no sides are listed. Otherwise there is one
        // per point, the last joining the final point to the first.
        if (pts.size() > 2) {
            for (std::size_t k = 0; k < pts.size(); ++k) {
                summary.sides.push_back(twPointDistance(pts[k], pts[(k + 1) % pts.size()]));
            }
        }
        // The pairs 0-2 and 1-3 are the two diagonals only in a four-point polygon; other shapes
        // leave both empty.
        if (pts.size() == 4) {
            summary.diagonalAC = twPointDistance(pts[0], pts[2]);
            summary.diagonalBD = twPointDistance(pts[1], pts[3]);
        }
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

// The division side comes first, and its opposite is third: "E" gives E, S, W, N. Any value other
// than S, E or W is treated as north.
std::vector<std::string> twPartSideLabels(const TwWorkState& state) {
    const std::string n = "উত্তর (N)", s = "দক্ষিণ (S)", e = "পূর্ব (E)", w = "পশ্চিম (W)";
    if (state.divSide == "S") return {s, e, n, w};
    if (state.divSide == "E") return {e, s, w, n};
    if (state.divSide == "W") return {w, s, e, n};
    return {n, e, s, w};
}

bool isTwRailStripDivision(const TwDivisionSpec& spec) {
    return isTwRailLayoutSpec(spec);
}

}  // namespace quillmark::tetrawise
