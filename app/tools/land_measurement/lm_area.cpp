/*
 * Works out a plot's area from its measured lengths and writes the working as steps to show, with
 * helpers that round numbers and turn them into text. The area is the sum of quadrilaterals and
 * triangles, corrected by the curved sides, and each part adds to the total as its step is made.
 * The first length that is missing or cannot form its shape ends the work with a message in place
 * of a result. The total is kept unrounded; rounding happens only in the texts.
 */
#include "tools/land_measurement/lm_area.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "tools/land_measurement/lm_keys.h"

namespace quillmark::landmeasure {

namespace {

double readBack(const char* text) {
    return std::strtod(text, nullptr);
}

std::string f2(double x) {
    return formatFixedDecimals(2, x);
}

// A length of a part with its label; none when the lengths hold no entry for the pair.
struct LabelledLength {
    double value = 0;
    std::string label;
};

// Finds the length between two corners in either order. With n = 5, corners 1 and 2 are neighbours
// and take the letter of index 1; 0 and 4 form the closing side and take the letter of index 4; 1
// and 3 are a diagonal labelled with both letters.
std::optional<LabelledLength> lengthOf(const std::map<std::string, double>& sides,
                                       const std::map<std::string, double>& diagonals, int n, int a,
                                       int b) {
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    const std::string key = lengthKeyBetween(n, a, b);
    std::string label;
    if (hi - lo == 1) {
        label = letterForIndex(lo);
    } else if (lo == 0 && hi == n - 1) {
        label = letterForIndex(n - 1);
    } else {
        label = "কর্ণ (" + letterForIndex(lo) + letterForIndex(hi) + ")";
    }
    if (auto it = sides.find(key); it != sides.end()) return LabelledLength{it->second, label};
    if (auto it = diagonals.find(key); it != diagonals.end())
        return LabelledLength{it->second, label};
    return std::nullopt;
}

LandAreaOutcome failure(std::string message) {
    LandAreaOutcome outcome;
    outcome.message = std::move(message);
    return outcome;
}

}  // namespace

std::string LandGeometryIssue::title() const {
    return "ত্রিভুজ " + toBengaliDigits(partNumber) + " গঠন করা সম্ভব নয়!";
}

std::vector<std::pair<std::string, std::string>> LandGeometryIssue::rows() const {
    return {{"১. রেখা " + la, toBengaliDigits(f2(a)) + " ফুট"},
            {"২. রেখা " + lb, toBengaliDigits(f2(b)) + " ফুট"},
            {"৩. রেখা " + lc, toBengaliDigits(f2(c)) + " ফুট"}};
}

// Gives the range the third side must lie in for the other two: with a = 30 and b = 50 it runs
// from 20.0 to 80.0 feet.
std::string LandGeometryIssue::solution() const {
    return "রেখা " + lc + " এর মান " + toBengaliDigits(formatFixedDecimals(1, std::fabs(a - b))) +
           " থেকে " + toBengaliDigits(formatFixedDecimals(1, a + b)) + " ফুটের মধ্যে হতে হবে।";
}

std::string LandGeometryIssue::message() const {
    std::string text = title() + "\nপরিমাপগুলো জ্যামিতিকভাবে সঠিক নয়।";
    for (const auto& [label, value] : rows()) text += "\n" + label + ": " + value;
    text += "\nসম্ভাব্য সমাধান:\n" + solution();
    return text;
}

// The two formula strategies take the given quadrilaterals first and then the formula triangles;
// otherwise the triangles in use cover the whole plot. Corners are indexes into the plot's n
// corners, and the maps are keyed by the texts that lengthKeyBetween and sideKey make.
LandAreaOutcome computeLandArea(const std::map<int, LandCurveMeasurement>& curves,
                                const std::map<std::string, double>& diagonals,
                                const std::vector<std::vector<int>>& quadrilaterals,
                                const std::vector<std::vector<int>>& formulaTriangles, int n,
                                std::string_view strategyKey,
                                const std::map<std::string, double>& sides,
                                const std::vector<Triangle>& trianglesInUse) {
    const bool formulaMode = n >= 4 && (strategyKey == "brahmagupta" || strategyKey == "average");
    std::vector<LandStep> steps;
    steps.push_back({LandStepKind::header, "▶ মূল বহুভুজ ক্ষেত্রফল নির্ণয়:", {}, {}, {}, {}, {}, {}});
    double total = 0;

    std::vector<std::vector<int>> triangles;
    if (formulaMode) {
        triangles = formulaTriangles;
        std::vector<std::vector<int>> quads = quadrilaterals;
        // A four-cornered plot is itself the one quadrilateral, so it needs no list of its own.
        if (quads.empty() && n == 4) quads.push_back({0, 1, 2, 3});
        for (std::size_t j = 0; j < quads.size(); ++j) {
            const auto& q = quads[j];
            if (q.size() != 4) continue;
            double len[4];
            for (std::size_t k = 0; k < 4; ++k) {
                const auto length = lengthOf(sides, diagonals, n, q[k], q[(k + 1) % 4]);
                // Written as "not greater than 0" so that NaN is refused along with zero and
                // negative lengths.
                if (!length || !(length->value > 0)) return failure(kHybridLengthMissing);
                len[k] = length->value;
            }
            const double a = len[0], b = len[1], c = len[2], d = len[3];
            const double longest = std::max({a, b, c, d});
            // Four sides close into a shape only if the longest is shorter than the other three
            // together: 10, 20, 30 and 60 are refused because 60 is not below 60.
            if (longest >= a + b + c + d - longest) return failure(kHybridQuadInvalid);
            double area = 0;
            std::string method;
            if (strategyKey == "brahmagupta") {
                const double s = (a + b + c + d) / 2;
                const double product = (s - a) * (s - b) * (s - c) * (s - d);
                // Past the check above each factor is positive apart from rounding. The clamp
                // keeps a tiny negative product from turning the area into NaN.
                area = std::sqrt(product < 0 ? 0.0 : product);
                method = "ব্রহ্মগুপ্ত";
            } else {
                // Mean of one pair of opposite sides times the mean of the other. Sides 10, 20,
                // 30, 40 give 20 × 30 = 600, where the formula above gives about 489.9; the two
                // agree for a rectangle.
                area = ((a + c) / 2) * ((b + d) / 2);
                method = "গড় (আনুমানিক)";
            }
            LandStep step;
            step.kind = LandStepKind::quad;
            step.title =
                "চতুর্ভুজ " + toBengaliDigits(static_cast<std::int64_t>(j + 1)) + " — " + method + ":";
            step.result = toBengaliDigits(compactNumberText(roundToDecimals(3, area))) + " বর্গফুট।";
            step.partIndex = static_cast<int>(j);
            step.corners = q;
            step.value = area;
            steps.push_back(std::move(step));
            total += area;
        }
    } else {
        for (const Triangle& t : trianglesInUse) triangles.push_back({t[0], t[1], t[2]});
        steps.push_back({LandStepKind::text,
                         "জমিটিকে " + toBengaliDigits(static_cast<std::int64_t>(triangles.size())) +
                             " টি ত্রিভুজে ভাগ করা হয়েছে।",
                         {},
                         {},
                         {},
                         {},
                         {},
                         {}});
    }

    // Shared by both modes. In formula mode these triangles add to the quadrilaterals already in
    // the total, and the list may be empty.
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        const auto& corners = triangles[t];
        if (corners.size() != 3) return failure(kFillAllBoxes);
        const auto la = lengthOf(sides, diagonals, n, corners[0], corners[1]);
        const auto lb = lengthOf(sides, diagonals, n, corners[1], corners[2]);
        const auto lc = lengthOf(sides, diagonals, n, corners[2], corners[0]);
        if (!la || !lb || !lc) return failure(kFillAllBoxes);
        const double a = la->value, b = lb->value, c = lc->value;
        const double s = (a + b + c) / 2;
        const double product = s * (s - a) * (s - b) * (s - c);
        // Heron's formula: 3, 4, 5 give s = 6 and 6 × 3 × 2 × 1 = 36, so the area is 6. Sides 3,
        // 4, 7 lie flat and give 0, and 3, 4, 9 give a negative product; both are reported with
        // their labels and lengths.
        if (std::isnan(product) || !(product > 0)) {
            LandGeometryIssue issue{
                static_cast<int>(t) + 1, a, b, c, la->label, lb->label, lc->label};
            LandAreaOutcome outcome = failure(issue.message());
            outcome.geometryIssue = std::move(issue);
            return outcome;
        }
        const double area = std::sqrt(product);
        total += area;
        const auto b2 = [](double x) { return toBengaliDigits(f2(x)); };
        LandStep step;
        step.kind = LandStepKind::triangle;
        step.title = "ত্রিভুজ " + toBengaliDigits(static_cast<std::int64_t>(t + 1)) + " এর হিসাব:";
        step.lines = {
            "✓ জানা বাহু: " + la->label + "=" + b2(a) + ", " + lb->label + "=" + b2(b) + ", " +
                lc->label + "=" + b2(c) + " ফুট",
            "✓ অর্ধপরিসীমা (s) = (" + la->label + " + " + lb->label + " + " + lc->label + ") ÷ ২",
            "✓ s = (" + b2(a) + " + " + b2(b) + " + " + b2(c) + ") ÷ ২ = " + b2(s) + " ফুট",
            "✓ ক্ষেত্রফল = √(s × (s-" + la->label + ") × (s-" + lb->label + ") × (s-" + lc->label +
                "))",
            "✓ Area = √(" + b2(s) + " × " + b2(s - a) + " × " + b2(s - b) + " × " + b2(s - c) +
                ")"};
        step.result = "▶ ফলাফল = " + toBengaliDigits(formatFixedDecimals(3, area, ",")) + " বর্গফুট।";
        step.color = kLandPartColors[t % kLandPartColors.size()];
        step.partIndex = static_cast<int>(t);
        step.corners = corners;
        step.value = area;
        steps.push_back(std::move(step));
    }

    if (!curves.empty()) {
        steps.push_back(
            {LandStepKind::header, "▶ বাঁকা অংশের ক্ষেত্রফল নির্ণয়:", {}, {}, {}, {}, {}, {}});
        std::size_t coloured = 0;
        // The map runs in order of the side's index, so the steps do too. A curve without a
        // positive height or a known chord is passed over without a step and does not stop the
        // calculation.
        for (const auto& [side, curve] : curves) {
            double chord = 0;
            if (auto it = sides.find(sideKey(side)); it != sides.end()) chord = it->second;
            const double h = curve.height;
            if (!(h > 0) || !(chord > 0)) continue;
            double area = 0;
            if (curve.isArc) {
                // The angle and radius of the circle through the chord's ends and the top of the
                // bow. A chord of 10 with height 5 is a half circle: theta = 4 × atan(1) = π,
                // radius 2.5 + 2.5 = 5, area about 39.27. The parabola below gives 33.33 for the
                // same measures.
                const double theta = 4 * std::atan2(2 * h, chord);
                const double radius = chord * chord / (8 * h) + h / 2;
                area = 0.5 * radius * radius * (theta - std::sin(theta));
            } else {
                area = 2.0 / 3.0 * chord * h;
            }
            total += curve.inward ? -area : area;
            LandStep step;
            step.kind = LandStepKind::curve;
            // The last side ends at corner 0, hence the remainder; the test on n avoids dividing
            // by zero.
            step.title = "বাঁকা অংশ " + letterForIndex(side) +
                         letterForIndex(n > 0 ? (side + 1) % n : 0) + ":";
            step.lines = {"✓ সোজা জ্যা (c) = " + toBengaliDigits(f2(chord)) +
                              ", উচ্চতা (h) = " + toBengaliDigits(f2(h)),
                          curve.isArc
                              ? "✓ সূত্র (বৃত্তাংশ): ½R² × (θ − sin θ), যেখানে R = c²/(8h) + h/2"
                              : "✓ সূত্র (পরাবৃত্ত): ২/৩ × জ্যা × উচ্চতা",
                          std::string("✓ প্রয়োগ: ") +
                              (curve.inward ? "মূল ক্ষেত্রফল থেকে বাদ" : "মূল ক্ষেত্রফলের সঙ্গে যোগ")};
            step.result =
                "▶ ফলাফল = " + toBengaliDigits(formatFixedDecimals(3, area, ",")) + " বর্গফুট।";
            // The colours go on where the triangles stopped, counting just the curves that got a
            // step, and start again at the end of the palette.
            step.color = kLandPartColors[(triangles.size() + coloured) % kLandPartColors.size()];
            ++coloured;
            step.partIndex = side;
            // Stays positive for an inward curve as well; the subtraction shows in the total and
            // in the step's text.
            step.value = area;
            steps.push_back(std::move(step));
        }
    }

    steps.push_back({LandStepKind::total,
                     "সর্বমোট ক্ষেত্রফল:",
                     {},
                     toBengaliDigits(formatFixedDecimals(3, total, ",")) + " বর্গফুট",
                     {},
                     {},
                     {},
                     {}});
    LandAreaOutcome outcome;
    outcome.result = LandAreaResult{total, std::move(steps)};
    return outcome;
}

// Rounds halves away from zero as they read in decimal. 1.005 × 100 is 100.49999999999999 in
// binary; written with 15 digits it becomes 100.5, which rounds to 101 and gives 1.01. Without
// that cleaning the result would be 1.00. If the scaling overflows, the value is returned as it
// came.
double roundToDecimals(int decimals, double x) {
    if (!std::isfinite(x) || x == 0) return x == 0 ? 0.0 : x;
    decimals = std::max(decimals, 0);
    const double scale = std::pow(10.0, decimals);
    double y = x * scale;
    if (!std::isfinite(y)) return x;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", y);
    const double cleaned = readBack(buffer);
    if (std::fabs(cleaned - y) < 1e-9 * std::max(1.0, std::fabs(y))) y = cleaned;
    const double z = y >= 0 ? std::floor(y + 0.5) : std::ceil(y - 0.5);
    char out[512];
    std::snprintf(out, sizeof out, "%.*f", decimals, z / scale);
    return readBack(out);
}

std::string formatFixedDecimals(int decimals, double value, std::string_view separator) {
    const double r = roundToDecimals(decimals, value);
    if (!std::isfinite(r)) return fixedDecimals(decimals, r);
    char buffer[512];
    // The digits are made without a sign so that grouping counts digits alone; the minus is added
    // at the end, and only if some digit is not zero, so that -0.001 to two decimals reads 0.00.
    std::snprintf(buffer, sizeof buffer, "%.*f", std::max(decimals, 0), std::fabs(r));
    std::string text = buffer;
    if (!separator.empty()) {
        const std::size_t point = text.find('.');
        std::string whole = text.substr(0, point);
        const std::string rest = point == std::string::npos ? std::string() : text.substr(point);
        std::string grouped;
        const std::size_t count = whole.size();
        for (std::size_t i = 0; i < count; ++i) {
            // A separator goes in wherever a multiple of three digits is left: 1234567 has seven,
            // so it falls before the second and the fifth and gives 1,234,567.
            if (i > 0 && (count - i) % 3 == 0) grouped += separator;
            grouped += whole[i];
        }
        text = grouped + rest;
    }
    const bool readsAsZero = text.find_first_of("123456789") == std::string::npos;
    if (r < 0 && !readsAsZero) text = "-" + text;
    return text;
}

// Writes the value with p significant digits, in plain or exponent form by its size: with p = 3,
// 1234567 gives 1.23e+6. Zero keeps its digits and reads 0.00. A p outside 1..21 throws
// std::out_of_range.
std::string precisionText(double value, int p) {
    if (p < 1 || p > 21) throw std::out_of_range("precision");
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const bool negative = value < 0;
    const auto count = static_cast<std::size_t>(p);
    std::string kept(count, '0');
    int exponent = 0;
    if (value != 0) {
        // Every digit of the double (it has at most 767 significant ones), so that the cut can
        // send an exact half up, away from zero, as the program's number texts do; printf's own
        // rounding would send it to the even digit.
        char buffer[840];
        // One digit, the point and 800 more, then the exponent: about 807 characters, which fit
        // the buffer. There are far more digits than the 21 that can be kept, so the digit after
        // the cut exists.
        std::snprintf(buffer, sizeof buffer, "%.800e", std::fabs(value));
        const std::string exact = buffer;
        const std::size_t ePos = exact.find('e');
        exponent = std::atoi(exact.c_str() + ePos + 1);
        const std::string digits = exact.substr(0, 1) + exact.substr(2, ePos - 2);
        kept = digits.substr(0, count);
        if (digits[count] >= '5') {
            std::size_t i = count;
            while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
            // All kept digits were nines and the carry ran off the front: 9.96 with two digits
            // becomes "10" with the exponent raised to 1, which reads 10.
            if (i == 0) {
                kept = "1" + std::string(count - 1, '0');
                ++exponent;
            } else {
                ++kept[i - 1];
            }
        }
    }
    const std::string sign = negative ? "-" : "";
    if (exponent < -6 || exponent >= p) {
        const std::string mantissa = kept.substr(0, 1) + (count > 1 ? "." + kept.substr(1) : "");
        return sign + mantissa + "e" + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
    }
    if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        const std::string fraction = kept.substr(whole);
        return sign + kept.substr(0, whole) + (fraction.empty() ? "" : "." + fraction);
    }
    // Below one, the zeros after the point come from the exponent: 0.00123 with two digits has
    // exponent -3, so two zeros and then 12 give 0.0012.
    return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + kept;
}

std::string compactNumberText(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (value == 0) return "0";
    // Fourteen digits hide the noise of binary fractions: 0.1 + 0.2 comes out as 0.30000000000000
    // and ends as 0.3.
    std::string text = precisionText(value, 14);
    if (text.find('e') != std::string::npos) {
        // Trailing zeros of an exponent form belong to the exponent; they are kept.
        for (char& c : text) c = c == 'e' ? 'E' : c;
        return text;
    }
    // Zeros are stripped only behind a decimal point; those of a whole number such as 100 are part
    // of its value.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

}  // namespace quillmark::landmeasure
