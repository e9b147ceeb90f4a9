/*
 * Places the corners A to D of a plot from its four sides and one more measurement by splitting
 * the figure along a diagonal into two triangles. solveQuadCorners drives the work: it checks the
 * sides, obtains a diagonal from the chosen measurement, tests it with diagonalFits and places the
 * two open corners by crossing circles, while the formula methods go through cyclicCorners.
 * Results land in the shared work state, where geometryReady separates an exact figure from a
 * rough one that gets no area. updateAreas reads that flag and the stored corners, so it must run
 * after both are set.
 */
#include "tools/tetrawise/solver/tw_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "tools/tetrawise/solver/tw_measure.h"

namespace quillmark::tetrawise {
namespace {

// Marks an unknown diagonal name in diagonalLength, whose final finite test turns it into 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool validSide(double x) { return std::isfinite(x) && x > 0; }

bool allFinite(const TwCorners& corners) {
    return std::all_of(corners.begin(), corners.end(),
                       [](const TwPt& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Keeps the order A, B, C, D, which walks round the outline; the shoelace sum needs its points in
// that order.
std::vector<TwPt> asPolygon(const TwCorners& c) { return {c[0], c[1], c[2], c[3]}; }

}  // namespace

std::optional<TwPt> cornerFromTwoLengths(const TwPt& p1, const TwPt& p2, int side, double r1,
                                         double r2) {
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    const double l = robustHypot(dx, dy);
    // The circles must cross at two points: l = r1 + r2 or l = |r1 - r2| would only touch and give
    // a flat triangle. Requiring l > 0 also protects the divisions by l below.
    const bool usable = std::isfinite(l) && l > 0 && std::isfinite(r1) && r1 > 0 &&
                        std::isfinite(r2) && r2 > 0 && l < r1 + r2 && l > std::fabs(r1 - r2);
    if (!usable) return std::nullopt;
    // a is the distance from p1 along the line to the foot of the new corner, and h is its height
    // over the line. With l = 5, r1 = 3 and r2 = 4, a = (9 - 16 + 25) / 10 = 1.8 and h = sqrt(9 -
    // 3.24) = 2.4. The max keeps a rounding error in a nearly flat triangle from giving the root a
    // negative number.
    const double a = (r1 * r1 - r2 * r2 + l * l) / (2 * l);
    const double h = std::sqrt(std::max(r1 * r1 - a * a, 0.0));
    const TwPt base{p1.x + a * dx / l, p1.y + a * dy / l};
    if (side == 1) return TwPt{base.x - dy * h / l, base.y + dx * h / l};
    return TwPt{base.x + dy * h / l, base.y - dx * h / l};
}

TwCorners normaliseTwCorners(const TwCorners& corners) {
    const TwPt a = corners[0];
    const TwPt b = corners[1];
    // Turning by the negative of AB's own angle brings B onto the positive x axis; the shift by A
    // has to come before the turn.
    const double phi = -std::atan2(b.y - a.y, b.x - a.x);
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    TwCorners out;
    for (std::size_t i = 0; i < 4; ++i) {
        const double x = corners[i].x - a.x;
        const double y = corners[i].y - a.y;
        out[i] = {x * c - y * s, x * s + y * c};
    }
    // The mean height of C and D decides, so one of them may still lie below AB after the
    // mirroring. Flipping both together keeps the side lengths and diagonals unchanged.
    if ((out[2].y + out[3].y) / 2 < 0) {
        out[2].y = -out[2].y;
        out[3].y = -out[3].y;
    }
    // The turn can leave B a rounding error away from the axis, so the heights of A and B are set
    // to exactly 0.
    out[0].y = 0;
    out[1].y = 0;
    return out;
}

TwSolver::TwSolver() {
    solveQuadCorners();
    resetView();
}

void TwSolver::resetView() {
    zoom = 1.0;
    panX = 0;
    panY = 0;
}

TwCorners TwSolver::corners() const {
    return {state.corner("A"), state.corner("B"), state.corner("C"), state.corner("D")};
}

bool TwSolver::allSidesPositive() const {
    return validSide(state.side("N")) && validSide(state.side("E")) &&
           validSide(state.side("S")) && validSide(state.side("W"));
}

// Four lengths close into a quadrilateral only when the longest is shorter than the other three
// together. Sides 10, 20, 30 and 60 fail because rest - m is 0. The margin scales with the longest
// side, so rounding does not let a flat figure through, and a sum that overflows is refused.
bool TwSolver::sidesFormQuad() const {
    if (!allSidesPositive()) return false;
    const double n = state.side("N");
    const double e = state.side("E");
    const double s = state.side("S");
    const double w = state.side("W");
    const double m = std::max({n, e, s, w});
    const double rest = (n + e + s + w) - m;
    return std::isfinite(rest) && rest - m > m * 1e-12;
}

double TwSolver::diagonalLength(const std::string& which) const {
    double value = 0;
    // Until a diagonal has been measured, the values of the last solve or formula figure answer
    // here, and a name other than "X" reads diagY. Afterwards an unknown name gives 0.
    if (!state.measuredDiagonals) {
        value = which == "X" ? state.diagX : state.diagY;
    } else if (which == "X") {
        value = state.measuredDiagonals->x;
    } else if (which == "Y") {
        value = state.measuredDiagonals->y;
    } else {
        value = kNaN;
    }
    return std::isfinite(value) ? value : 0;
}

// Diagonal X (A to C) must close a triangle with N and E and another with S and W; Y (B to D) does
// so with N and W and with E and S. The allowed range is the overlap of both triangle rules. For N
// = S = 40 and E = W = 30, X must lie between 10 and 70, and the ends are excluded because they
// flatten a triangle.
bool TwSolver::diagonalFits(const std::string& which, double x) const {
    if (!sidesFormQuad() || !std::isfinite(x) || x <= 0) return false;
    const double n = state.side("N");
    const double e = state.side("E");
    const double s = state.side("S");
    const double w = state.side("W");
    double lower = 0;
    double upper = 0;
    if (which == "X") {
        lower = std::max(std::fabs(n - e), std::fabs(s - w));
        upper = std::min(n + e, s + w);
    } else {
        lower = std::max(std::fabs(n - w), std::fabs(e - s));
        upper = std::min(n + w, e + s);
    }
    const double eps = std::max({n, s, e, w}) * 1e-12;
    return x > lower + eps && x < upper - eps;
}

std::optional<TwDiagonal> TwSolver::angleDiagonal() const {
    double theta = state.angleValue;
    if (std::isnan(theta)) theta = 0;
    if (!(theta > 0 && theta < 180) || !allSidesPositive()) return std::nullopt;
    const double rad = theta * std::numbers::pi / 180;
    // Law of cosines for the side opposite the angle. With N = 30, W = 40 and 90 degrees at A, Y
    // comes out as 50.
    const auto law = [rad](double p, double q) {
        return std::sqrt(p * p + q * q - 2 * p * q * std::cos(rad));
    };
    const double n = state.side("N");
    const double e = state.side("E");
    const double s = state.side("S");
    const double w = state.side("W");
    const std::string& corner = state.angleCorner;
    // The angle at a corner fixes the diagonal joining its two neighbours: A and C give Y, B gives
    // X. Other corner names are treated like D.
    if (corner == "A") return TwDiagonal{"Y", law(n, w)};
    if (corner == "C") return TwDiagonal{"Y", law(s, e)};
    if (corner == "B") return TwDiagonal{"X", law(n, e)};
    return TwDiagonal{"X", law(s, w)};
}

std::optional<TwDiagonal> TwSolver::tieLineDiagonal() const {
    const double a = state.tieLine.a;
    const double b = state.tieLine.b;
    const double c = state.tieLine.c;
    const auto positive = [](double x) { return std::isfinite(x) && x > 0; };
    if (!positive(a) || !positive(b) || !positive(c)) return std::nullopt;
    // The tie-line triangle must be a real one; equality would mean a corner of 0 or 180 degrees,
    // which leaves no figure to build.
    if (!(2 * std::max({a, b, c}) < a + b + c)) return std::nullopt;
    double s1 = 0;
    double s2 = 0;
    std::string name;
    const std::string& corner = state.tieLine.corner;
    // The two sides at the corner (along N or S, then along E or W) and the opposite diagonal.
    if (corner == "A") {
        s1 = state.side("N");
        s2 = state.side("W");
        name = "Y";
    } else if (corner == "B") {
        s1 = state.side("N");
        s2 = state.side("E");
        name = "X";
    } else if (corner == "C") {
        s1 = state.side("S");
        s2 = state.side("E");
        name = "Y";
    } else if (corner == "D") {
        s1 = state.side("S");
        s2 = state.side("W");
        name = "X";
    } else {
        return std::nullopt;
    }
    // A mark beyond the end of its side, allowing for rounding of the typed lengths.
    if (!(a <= s1 + 1e-8) || !(b <= s2 + 1e-8)) return std::nullopt;
    // a and b are marked along the two sides from the corner and c is the distance between the
    // marks, so the small triangle has the same angle as the plot corner. Marks 3, 4 and 5 give a
    // cosine of 0, and sides of 30 and 40 then give a diagonal of 50. The clamp holds rounding
    // inside the cosine's range.
    const double cosTheta = std::clamp((a * a + b * b - c * c) / (2 * a * b), -1.0, 1.0);
    return TwDiagonal{name, std::sqrt(s1 * s1 + s2 * s2 - 2 * s1 * s2 * cosTheta)};
}

std::optional<TwCorners> TwSolver::cyclicCorners(double n, double e, double s, double w) {
    const double g = std::max({n, e, s, w});
    const double lower = std::max(std::fabs(n - e), std::fabs(s - w)) + g * 1e-12;
    const double upper = std::min(n + e, s + w) - g * 1e-12;
    if (!(lower < upper)) return std::nullopt;
    if (!(n * e + s * w > 0)) return std::nullopt;
    // The diagonal A to C of the quadrilateral whose corners lie on one circle. For N = S = 40 and
    // E = W = 30 it is sqrt(2500 * 2400 / 2400) = 50. Clamping it into the triangle range keeps
    // both apex calls solvable despite rounding.
    double x = std::sqrt(std::max((n * s + e * w) * (n * w + e * s) / (n * e + s * w), 0.0));
    x = std::max(lower, std::min(upper, x));
    const auto apex = [x](double r1, double r2, double sign) {
        const double px = (r1 * r1 - r2 * r2 + x * x) / (2 * x);
        return TwPt{px, sign * std::sqrt(std::max(r1 * r1 - px * px, 0.0))};
    };
    const TwPt a0{0, 0};
    const TwPt c0{x, 0};
    // AC lies on the x axis with B above and D below, so the triangles do not overlap. Turning AB
    // onto the axis then puts C and D below it, and callers pass the result to normaliseTwCorners
    // to mirror it upwards.
    const TwPt b0 = apex(n, e, +1);
    const TwPt d0 = apex(w, s, -1);
    const double phi = -std::atan2(b0.y, b0.x);
    const double cs = std::cos(phi);
    const double sn = std::sin(phi);
    const auto rotate = [cs, sn](const TwPt& p) {
        return TwPt{p.x * cs - p.y * sn, p.x * sn + p.y * cs};
    };
    const TwCorners out{rotate(a0), rotate(b0), rotate(c0), rotate(d0)};
    // These fields change even when the caller wants only a rough figure; geometryReady is left to
    // the caller.
    state.diagX = twPointDistance(out[0], out[2]);
    state.diagY = twPointDistance(out[1], out[3]);
    state.formulaDerivedDiagonals = true;
    return out;
}

double TwSolver::formulaArea(const std::string& method) const {
    if (!sidesFormQuad()) return 0;
    const double n = state.side("N");
    const double e = state.side("E");
    const double s = state.side("S");
    const double w = state.side("W");
    double area = 0;
    if (method == "average") {
        area = ((n + s) / 2) * ((e + w) / 2);
    } else {
        // Brahmagupta's formula, also used for method names other than "average". For N = 50, S =
        // 30 and E = W = 26 it gives sqrt(16 * 40 * 36 * 40) = 960, while the average method gives
        // 40 * 26 = 1040.
        const double half = (n + e + s + w) / 2;
        area = std::sqrt(std::max((half - n) * (half - e) * (half - s) * (half - w), 0.0));
    }
    return std::isfinite(area) ? area : 0;
}

// Keeps two areas: the one measured from the corners and the one to report, which differ for the
// formula methods. Without an exact figure both are 0, even though coords still hold a rough or
// placeholder shape.
void TwSolver::updateAreas() {
    state.geometryAreaSqft = state.geometryReady ? twShoelaceArea(asPolygon(corners())) : 0;
    if (!state.geometryReady) {
        state.areaSqft = 0;
    } else if (state.diagMethod == "average" || state.diagMethod == "brahmagupta") {
        state.areaSqft = formulaArea(state.diagMethod);
    } else {
        state.areaSqft = state.geometryAreaSqft;
    }
}

void TwSolver::placePlaceholder() {
    // Only N and W shape the placeholder rectangle. A missing or invalid side counts as 100 and a
    // tiny one is raised to 1, so the rectangle does not collapse.
    const double n = std::max(validSide(state.side("N")) ? state.side("N") : 100.0, 1.0);
    const double w = std::max(validSide(state.side("W")) ? state.side("W") : 100.0, 1.0);
    state.coords["A"] = {0, 0};
    state.coords["B"] = {n, 0};
    state.coords["C"] = {n, w};
    state.coords["D"] = {0, w};
}

// Each exit leaves the flag, message and areas matching one another. The flag is cleared first, so
// an early return cannot keep the readiness of an earlier solve.
bool TwSolver::solveQuadCorners() {
    state.geometryReady = false;
    state.measurementError.clear();
    for (const char* key : {"N", "S", "E", "W"}) {
        double& value = state.sides[key];
        // Turns NaN and negative zero into plain 0, and the lookup creates a side that was absent.
        if (value == 0 || std::isnan(value)) value = 0.0;
    }
    if (!sidesFormQuad()) {
        state.measurementError = allSidesPositive() ? kTwNotAQuadMessage : kTwRoughFigureMessage;
        placePlaceholder();
        updateAreas();
        return false;
    }
    const double n = state.side("N");
    const double e = state.side("E");
    const double s = state.side("S");
    const double w = state.side("W");
    const bool formula = state.diagMethod == "brahmagupta" || state.diagMethod == "average";

    std::optional<TwCorners> built;
    if (formula) {
        built = cyclicCorners(n, e, s, w);
    } else {
        std::optional<TwDiagonal> diagonal;
        if (state.diagMethod == "angle") {
            diagonal = angleDiagonal();
        } else if (state.diagMethod == "tieLine") {
            diagonal = tieLineDiagonal();
        } else {
            const std::string name = state.diagChoice == "Y" ? "Y" : "X";
            const double length = diagonalLength(name);
            diagonal = TwDiagonal{name, length};
            // Stores the length just used as the measured one, because a successful solve
            // overwrites diagX and diagY. The other diagonal is stored as 0, which diagonalFits
            // refuses.
            if (!state.measuredDiagonals) {
                state.measuredDiagonals = TwMeasuredDiagonals{name == "X" ? length : 0,
                                                              name == "Y" ? length : 0};
            }
        }
        if (!diagonal || !diagonalFits(diagonal->name, diagonal->length)) {
            state.measurementError = kTwNeedDatumMessage;
            // The formula figure gives a plausible shape while the measurement is missing.
            // geometryReady stays false, so updateAreas reports no area for it.
            if (const auto rough = cyclicCorners(n, e, s, w)) {
                const TwCorners normal = normaliseTwCorners(*rough);
                state.coords = {{"A", normal[0]}, {"B", normal[1]}, {"C", normal[2]}, {"D", normal[3]}};
            }
            updateAreas();
            return false;
        }
        const double d = diagonal->length;
        const TwPt a{0, 0};
        const TwPt b{n, 0};
        std::optional<TwPt> c;
        std::optional<TwPt> dd;
        if (diagonal->name == "X") {
            // C is placed left of AB and D left of AC, which is the side of AC away from B. For N
            // = S = 40, E = W = 30 and X = 50, C lands on (40, 30) and D on (0, 30).
            c = cornerFromTwoLengths(a, b, +1, d, e);
            if (c) dd = cornerFromTwoLengths(a, *c, +1, w, s);
        } else {
            // Y needs D first, since it is the corner at a known distance from both A and B. C
            // then goes to the right of B to D, away from A.
            dd = cornerFromTwoLengths(a, b, +1, w, d);
            if (dd) c = cornerFromTwoLengths(b, *dd, -1, e, s);
        }
        if (c && dd) built = TwCorners{a, b, *c, *dd};
    }

    if (built && allFinite(*built)) {
        const TwCorners normal = normaliseTwCorners(*built);
        state.coords = {{"A", normal[0]}, {"B", normal[1]}, {"C", normal[2]}, {"D", normal[3]}};
        state.geometryReady = twShoelaceArea(asPolygon(normal)) > 0;
        state.diagX = twPointDistance(normal[0], normal[2]);
        state.diagY = twPointDistance(normal[1], normal[3]);
        // Set after the build because cyclicCorners may have left it true from an earlier rough
        // figure.
        state.formulaDerivedDiagonals = formula;
        updateAreas();
        return state.geometryReady;
    }
    state.measurementError = kTwNoShapeMessage;
    updateAreas();
    return false;
}

// Applies the solver's tests in the same order but returns a title and a hint instead of building
// corners. The side checks come first, so a bad side is reported before a bad diagonal, angle or
// tie-line.
TwReadiness checkTwMethodReadiness(const TwSolver& solver) {
    const TwWorkState& s = solver.state;
    if (!solver.allSidesPositive()) {
        return {false, "আগে চার বাহুর মাপ সম্পূর্ণ করুন", "উত্তর, দক্ষিণ, পূর্ব ও পশ্চিম—সবগুলো প্রয়োজন"};
    }
    if (!solver.sidesFormQuad()) {
        return {false, "চার বাহু দিয়ে বৈধ চতুর্ভুজ হচ্ছে না",
                "সবচেয়ে বড় বাহু বাকি তিন বাহুর যোগফলের চেয়ে ছোট হতে হবে"};
    }
    if (s.diagMethod == "diag") {
        if (solver.diagonalFits(s.diagChoice, solver.diagonalLength(s.diagChoice))) {
            return {true, s.diagChoice + " কর্ণ প্রস্তুত", "পরিমাপকৃত কর্ণ দিয়ে নির্ভুল shape তৈরি হবে"};
        }
        return {false, s.diagChoice + " কর্ণের সঠিক মাপ দিন", "X অথবা Y—যেকোনো একটি কর্ণ যথেষ্ট"};
    }
    if (s.diagMethod == "angle") {
        const auto diagonal = solver.angleDiagonal();
        if (diagonal && solver.diagonalFits(diagonal->name, diagonal->length)) {
            return {true, s.angleCorner + " কোণের মাপ প্রস্তুত", "বাহু ও কোণ থেকে shape তৈরি হবে"};
        }
        return {false, "০° থেকে ১৮০°-এর মধ্যে কোণ দিন", "আগে A, B, C অথবা D কোণা নির্বাচন করুন"};
    }
    if (s.diagMethod == "tieLine") {
        const auto diagonal = solver.tieLineDiagonal();
        if (diagonal && solver.diagonalFits(diagonal->name, diagonal->length)) {
            return {true, "Tie-line পরিমাপ প্রস্তুত", "তিন মাপ থেকে প্রয়োজনীয় কর্ণ নির্ণীত হয়েছে"};
        }
        return {false, "Tie-line-এর তিনটি মাপ দিন", "a, b ও c দিয়ে একটি বৈধ ত্রিভুজ হতে হবে"};
    }
    if (!(solver.formulaArea(s.diagMethod) > 0)) {
        return {false, "চার বাহু দিয়ে বৈধ চতুর্ভুজ হচ্ছে না", "বাহুগুলোর মাপ যাচাই করুন"};
    }
    if (s.diagMethod == "brahmagupta") {
        return {true, "ব্রহ্মগুপ্ত পদ্ধতি প্রস্তুত", "বৃত্তীয় চতুর্ভুজে নির্ভুল"};
    }
    return {true, "গড় পদ্ধতি প্রস্তুত", "এটি আনুমানিক ফলাফল"};
}

bool twHasWork(const TwWorkState& state) {
    for (const auto& [name, length] : state.sides) {
        if (length != 0 || std::isnan(length)) return true;
    }
    for (const auto& [key, text] : state.inputs) {
        // A fresh document already has texts under "parts" and "dir", so they do not show that the
        // user entered something.
        if (key != "parts" && key != "dir" && !text.empty()) return true;
    }
    return false;
}

}  // namespace quillmark::tetrawise
