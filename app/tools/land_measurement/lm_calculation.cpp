// The input fields of the chosen method and the check that turns the typed measurements into a
// result, with every refusal in the user's words.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shell/common/json_text.h"
#include "tools/land_measurement/lm_document.h"

namespace quillmark::landmeasure {

namespace {

constexpr const char* kChooseDiagonalsOrPattern = "নিজে কর্ণ দিন অথবা প্যাটার্ন সিলেক্ট করুন।";
constexpr const char* kMoreDiagonalsOrFormula = "আরও কর্ণ দিন অথবা গড়/ব্রহ্মগুপ্ত সূত্র নির্বাচন করুন।";
constexpr const char* kChooseDiagonalsOrAutoPattern =
    "নিজে কর্ণ দিন অথবা অটো কর্ণ প্যাটার্ন নির্বাচন করুন।";
constexpr const char* kMoreSeparators = "বড় অংশগুলোকে আরও separator কর্ণ দিয়ে চতুর্ভুজ/ত্রিভুজ করুন।";
constexpr const char* kTieMarkTooFar = "Tie-line চিহ্নের দূরত্ব সংশ্লিষ্ট সম্পূর্ণ বাহুর চেয়ে ছোট হতে হবে।";
constexpr const char* kNoStableShape =
    "এই মাপগুলো দিয়ে স্থিতিশীল আকৃতি তৈরি করা যাচ্ছে না। বাহু ও কোণের মাপ যাচাই করুন।";
constexpr const char* kSidesAnglesDisagree =
    "বাহু ও কোণের মাপগুলোর মধ্যে অসামঞ্জস্য আছে (২.৫%-এর বেশি)। Field measurement আবার যাচাই করুন।";

// The two methods that work on quadrilateral parts. They need a chosen diagonal entry even for a
// triangle, and calculate() derives further diagonals for them.
bool isFormula(LandStrategy strategy) {
    return strategy == LandStrategy::brahmagupta || strategy == LandStrategy::average;
}

// Tests ASCII white space only. A non-breaking space in UTF-8 is not trimmed, so one in front of a
// number makes leadingNumber() refuse the text.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

// "।" becomes ".", Bengali digits become ASCII digits, white space is trimmed.
std::string normalised(std::string_view text) {
    // The danda and the Bengali digits are multi-byte UTF-8 sequences, so they are matched as
    // strings and skipped by their full size. "১২০।৫ " becomes "120.5".
    static const std::string kDanda = "।";
    static const char* kDigits[10] = {"০", "১", "২", "৩", "৪", "৫", "৬", "৭", "৮", "৯"};
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i).starts_with(kDanda)) {
            out += '.';
            i += kDanda.size();
            continue;
        }
        bool digit = false;
        for (int d = 0; d < 10; ++d) {
            const std::string_view bengali = kDigits[d];
            if (text.substr(i).starts_with(bengali)) {
                out += static_cast<char>('0' + d);
                i += bengali.size();
                digit = true;
                break;
            }
        }
        // Bytes that match nothing pass through unchanged. A match cannot begin inside another
        // character, because a UTF-8 continuation byte never equals a lead byte.
        if (!digit) out += text[i++];
    }
    return trimmed(out);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The longest leading number: sign, digits with an optional point and digits (or a point and
// digits), then an optional exponent.
std::optional<double> leadingNumber(const std::string& text) {
    // Whatever follows the number is ignored: "12 ft" reads as 12 and "1,200" as 1. "5." reads as
    // 5 and ".5" as 0.5, while a lone sign or point gives nothing.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t mantissaStart = i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (digits > 0) {
        if (i < text.size() && text[i] == '.') {
            ++i;
            while (i < text.size() && isDigit(text[i])) ++i;
        }
    } else {
        if (i >= text.size() || text[i] != '.') return std::nullopt;
        ++i;
        std::size_t fraction = 0;
        while (i < text.size() && isDigit(text[i])) ++i, ++fraction;
        if (fraction == 0) return std::nullopt;
    }
    (void)mantissaStart;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is looked at through j and taken only when it has a digit, so "5e2" reads
        // as 500 but "5e" and "5e+" as 5.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t exponentDigits = 0;
        while (j < text.size() && isDigit(text[j])) ++j, ++exponentDigits;
        if (exponentDigits > 0) i = j;
    }
    // strtod sees only the prefix matched above. Words and hexadecimal forms it would accept by
    // itself do not reach it: "inf" is refused earlier and "0x10" reads as 0.
    return std::strtod(text.substr(0, i).c_str(), nullptr);
}

struct Failure {
    std::string message;
};

}  // namespace

std::string plainNumberText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e21) {
        // Negative zero also compares equal to 0 and would print as "-0" below.
        if (value == 0) return "0";
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    return jsonNumberText(value);
}

// The list decides both which boxes exist and what calculate() demands, since that walks the same
// list and refuses when one of them has no positive number. Sides come first, each bent one
// followed by its height, then the angles, tie-line marks or diagonals of the strategy.
std::vector<LandInputField> LandMeasureDocument::inputFields() const {
    std::vector<LandInputField> fields;
    const int n = cornerCount();
    for (int i = 0; i < n; ++i) {
        const auto curve = curves.find(i);
        // A curve record with zero sagitta counts as straight: no height is asked for, and
        // calculate() skips it too. For a bent side the length asked for is that of the straight
        // chord.
        const bool bent = curve != curves.end() && curve->second.sagitta != 0;
        fields.push_back({sideKey(i), LandInputKind::side,
                          (bent ? "সোজা জ্যা " : "বাহু ") + cornerLetter(i), "যেমন: ১২০.৫", i});
        if (bent) {
            fields.push_back(
                {curveKey(i), LandInputKind::curve, "বাঁকা উচ্চতা (h)", "মাঝখানের দূরত্ব", i});
        }
    }
    const auto pattern = currentAnglePattern();
    if (strategy == LandStrategy::angle) {
        for (int c : pattern) {
            fields.push_back({angleKey(c), LandInputKind::angle,
                              cornerLetter(c) + " point-এর ভেতরের কোণ", "ডিগ্রি (°)", c});
        }
    } else if (strategy == LandStrategy::unknown) {
        for (int c : pattern) {
            fields.push_back({tiePrevKey(c), LandInputKind::tiePrev, "আগের বাহুতে", "ফুট", c});
            fields.push_back({tieNextKey(c), LandInputKind::tieNext, "পরের বাহুতে", "ফুট", c});
            fields.push_back({tieLineKey(c), LandInputKind::tieLine, "Tie-line", "ফুট", c});
        }
    } else {
        for (const DiagonalInput& diagonal : diagonalsToMeasure()) {
            fields.push_back(
                {diagonal.key, LandInputKind::diagonal,
                 "কর্ণ (" + cornerLetter(diagonal.from) + cornerLetter(diagonal.to) + ")", "মাপ দিন",
                 diagonal.number});
        }
    }
    return fields;
}

// Answers nothing on success and the first problem otherwise. The result, used lengths and phase
// are assigned only after the area is known, so a refusal returns before them. Measurements stored
// in inputs before the refusal stay there.
std::optional<LandCalculationIssue> LandMeasureDocument::calculate() {
    const int n = cornerCount();
    const auto fail = [](std::string message) {
        return std::optional<LandCalculationIssue>(LandCalculationIssue{std::move(message), {}});
    };

    // The way the diagonals are chosen must be settled first.
    if (strategy == LandStrategy::diagonal) {
        // A triangle has no diagonals, so the choice is required from four corners on.
        if (n >= 4 && !entry) return fail(kChooseDiagonalsOrPattern);
        if (entry == LandDiagonalEntry::manual && !manualDiagonalsComplete()) {
            // Too few diagonals for triangles may still cut the plot into quadrilaterals and
            // triangles. If so, the message gives the counts, such as "২ চতুর্ভুজ + ১ ত্রিভুজ",
            // and asks for a formula instead of more diagonals. Both paths refuse.
            const auto division = chosenDiagonalTriangulation(LandStrategy::average);
            if (division && division->complete) {
                return fail(
                    toBengaliDigits(static_cast<std::int64_t>(division->quadrilaterals.size())) +
                    " চতুর্ভুজ + " +
                    toBengaliDigits(static_cast<std::int64_t>(division->triangles.size())) +
                    " ত্রিভুজ প্রস্তুত—সূত্র নির্বাচন করুন।");
            }
            return fail(kMoreDiagonalsOrFormula);
        }
    } else if (isFormula(strategy)) {
        if (!entry) return fail(kChooseDiagonalsOrAutoPattern);
        if (entry == LandDiagonalEntry::manual) {
            const auto division = chosenDiagonalTriangulation();
            if (!division || !division->complete) return fail(kMoreSeparators);
        }
    }

    std::map<std::string, double> workSides;
    std::map<std::string, double> workDiagonals;
    for (const LandInputField& field : inputFields()) {
        std::string text;
        // Typed text wins over the stored number, even when it is blank, so a cleared box is
        // refused rather than filled from inputs. A stored number goes through the same parsing as
        // typed text: 120 becomes "১২০" and reads back as 120.
        if (const std::string* typed = texts.find(field.key)) {
            text = *typed;
        } else if (const auto* stored = inputs.find(field.key);
                   stored && *stored && std::isfinite(**stored)) {
            text = toBengaliDigits(plainNumberText(**stored));
        }
        if (trimmed(text).empty()) return fail(kFillAllBoxes);
        const auto value = leadingNumber(normalised(text));
        // Zero and negative numbers are refused for every kind of field, so later steps can count
        // on positive lengths, heights and angles.
        if (!value || !(*value > 0)) return fail(kNotANumber);
        inputs.set(field.key, *value);
        // The key prefix sorts the lengths for the area calculation. Angles, curve heights and
        // tie-line marks stay in inputs and are looked up there by key.
        if (field.key.starts_with("side_")) workSides[field.key] = *value;
        if (field.key.starts_with("diag_")) workDiagonals[field.key] = *value;
    }

    const auto pattern = currentAnglePattern();
    if (strategy == LandStrategy::angle) {
        for (int c : pattern) {
            const double angle = inputValue(inputs, angleKey(c));
            // Reflex corners are allowed: 270 passes, 360 does not.
            if (!(angle > 0 && angle < 360))
                return fail(cornerLetter(c) + " point-এর সঠিক কোণ দিন।");
        }
    }
    if (strategy == LandStrategy::unknown) {
        for (int c : pattern) {
            const auto outside = tieLineAngle(c);
            if (!outside || *outside == 0 || std::isnan(*outside))
                return fail(cornerLetter(c) +
                            " point-এর Tie-line-এর তিনটি মাপ দিয়ে বৈধ ত্রিভুজ হচ্ছে না।");
            const double prev = inputValue(inputs, tiePrevKey(c));
            const double next = inputValue(inputs, tieNextKey(c));
            // Side i runs from corner i to corner i + 1, so the side before corner c is c - 1.
            // Adding n first keeps the index from going negative: for corner 0 of 4 it is side 3.
            const double prevSide = inputValue(inputs, sideKey((c + n - 1) % n));
            const double nextSide = inputValue(inputs, sideKey(c));
            if (prev >= prevSide || next >= nextSide) return fail(kTieMarkTooFar);
            // The angle goes under the key a typed angle would have, before the solving step that
            // both strategies share.
            inputs.set(angleKey(c), *outside);
        }
    }
    if (strategy == LandStrategy::angle || strategy == LandStrategy::unknown) {
        exactPoints = solveShapeFromAngles(*this);
        const bool finite = std::ranges::all_of(exactPoints, [](const auto& p) {
            return p && std::isfinite(p->x) && std::isfinite(p->y);
        });
        // An empty list passes all_of, so the count is checked as well. Only after both checks may
        // solved() dereference every corner.
        if (!finite || static_cast<int>(exactPoints.size()) != n) return fail(kNoStableShape);
        const auto solved = [this](int i) { return *exactPoints[static_cast<std::size_t>(i)]; };
        double worst = 0;
        for (int i = 0; i < n; ++i) {
            const LandPoint a = solved(i), b = solved((i + 1) % n);
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            const double wanted = inputValue(inputs, sideKey(i));
            // The largest relative error over all sides decides. With 100 wanted, a solved length
            // of 102 gives 0.02 and passes, while 103 gives 0.03 and is refused. The floor of
            // 0.001 keeps a tiny side from blowing up the quotient.
            worst = std::max(worst, std::fabs(length - wanted) / std::max(wanted, 0.001));
        }
        if (worst > 0.025) return fail(kSidesAnglesDisagree);
        for (const DiagonalInput& diagonal : plannedDiagonals()) {
            if (diagonal.from < 0 || diagonal.to < 0 || diagonal.from >= n || diagonal.to >= n)
                continue;
            const LandPoint a = solved(diagonal.from), b = solved(diagonal.to);
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            // No diagonals are typed in these two strategies, so their lengths are measured on the
            // solved shape and handed on like typed ones.
            inputs.set(diagonal.key, length);
            workDiagonals[diagonal.key] = length;
        }
    }
    if (isFormula(strategy)) {
        // Must run before the loop, which collects every positive diagonal in inputs, not only
        // those that had a box.
        deriveFormulaDiagonals();
        for (const auto& [key, value] : inputs.entries()) {
            if (key.starts_with("diag_") && value && *value > 0) workDiagonals[key] = *value;
        }
    }

    std::map<int, LandCurveMeasurement> curveRecords;
    // The sign of the sagitta means inward or outward only relative to the direction in which the
    // corners run. With a negative signed area, a sagitta of -3 gives -1 * -1 = 1, an inward
    // bulge. The drawn sagitta supplies only this side; the height comes from the measurement.
    const double orientation = signedArea(points) < 0 ? -1.0 : 1.0;
    for (const int side : curvedSides()) {
        const LandCurve& curve = curves.at(side);
        if (curve.sagitta == 0) continue;
        const auto* height = inputs.find(curveKey(side));
        if (!height || !*height || **height == 0 || std::isnan(**height)) continue;
        const double sign = curve.sagitta > 0 ? 1.0 : (curve.sagitta < 0 ? -1.0 : 0.0);
        curveRecords[side] = LandCurveMeasurement{**height, curve.isArc, sign * orientation > 0};
    }

    // These lists and the key stay empty for a triangle or outside the formula strategies, and
    // computeLandArea() then works from the triangles passed along.
    std::vector<std::vector<int>> quadParts;
    std::vector<std::vector<int>> triangleParts;
    std::string strategyKey;
    if (n >= 4 && isFormula(strategy)) {
        const LandTriangulation division = currentTriangulation();
        for (const LandPart& part : division.quadrilaterals) quadParts.push_back(part.corners);
        for (const LandPart& part : division.triangles) triangleParts.push_back(part.corners);
        strategyKey = std::string(dataOf(strategy).key);
    }
    LandAreaOutcome outcome = computeLandArea(curveRecords, workDiagonals, quadParts, triangleParts,
                                              n, strategyKey, workSides, triangles);
    if (!outcome.result) {
        // The only refusal that can carry a geometry issue; those made through fail() have a
        // message alone.
        return LandCalculationIssue{std::move(outcome.message), std::move(outcome.geometryIssue)};
    }
    result = std::move(outcome.result);
    usedSides = std::move(workSides);
    usedDiagonals = std::move(workDiagonals);
    updateExactShape();
    phase = LandPhase::result;
    exactView = true;
    return std::nullopt;
}

}  // namespace quillmark::landmeasure
