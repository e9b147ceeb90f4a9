/*
 * Divides a four-cornered plot among owners, with an optional road along one side or between the
 * parts. divideQuadrilateral leads: it takes off a side road, has ownerTargets turn the shares
 * into areas, passes these to cutByMode, and collects the parts, roads and cut lengths. Three
 * cutters do the work, by rails between opposite sides, by a line swept in one direction, and by a
 * fan from a corner. Each finds its cuts by bisection and leaves the last part what remains, so
 * the targets must add up to the land on hand. Failures travel as an error text in the result.
 */
#include "tools/tetrawise/solver/tw_division.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <regex>

#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {
namespace {

constexpr const char* kEmptyPartText = "একটি ভাগ শূন্য হয়ে যাচ্ছে — অংশগুলো যাচাই করুন";
constexpr const char* kLandUsedUpText = "রাস্তা ও ভাগ মিলিয়ে জমি শেষ — রাস্তা সরু করুন বা ভাগ কমান";
constexpr const char* kNoLastPartText = "শেষ ভাগের জন্য জমি অবশিষ্ট নেই — রাস্তা বা অন্য ভাগ ছোট করুন";
constexpr const char* kNoLastFanPartText = "শেষ ভাগের জন্য জমি অবশিষ্ট নেই";

// For a direction of length 1 this is the signed distance of `p` along `d` from the origin. The
// cuts compare these values as levels.
double dot(const TwPt& p, TwDir d) {
    return p.x * d.dx + p.y * d.dy;
}

TwCutResult cutError(const char* text) {
    TwCutResult result;
    result.error = text;
    return result;
}

// Turning the direction round makes a sweep start at the far side, so the first owner gets the
// land there.
TwDir reversedIf(TwDir d, bool reverse) {
    return reverse ? TwDir{-d.dx, -d.dy} : d;
}

TwPolygon cornersPolygon(const TwNamedCorners& c) {
    return {c.at("A"), c.at("B"), c.at("C"), c.at("D")};
}

// A side that is not in the table is treated as "N", so callers always get two corner names.
const std::pair<std::string, std::string>& sideEnds(const std::string& side) {
    const auto it = twSideCorners.find(side);
    return it == twSideCorners.end() ? twSideCorners.at("N") : it->second;
}

// Every run of white space (no-break, thin, ideographic and the other spaces a pasted share
// may carry) as one ASCII space, since the fraction patterns below only see ASCII spaces.
std::string withAsciiSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view rest = text.substr(pos);
        // What trimming the front removes is the white space at `pos`, counted in bytes. A
        // no-break space takes two bytes in UTF-8, so stepping by one would split it.
        const std::size_t space = rest.size() - trimTwWhiteSpace(rest, true, false).size();
        if (space > 0) {
            out += ' ';
            pos += space;
        } else {
            out += text[pos];
            ++pos;
        }
    }
    return out;
}

}  // namespace

// ---- owner targets ----

const std::array<TwAreaUnitInfo, 4> kTwAreaUnits = {{
    {"shatak", "শতক", 435.6, 3},
    {"katha", "কাঠা", 720.0, 3},
    {"ojutangsho", "অযুতাংশ", 4.356, 2},
    {"sqft", "বর্গফুট", 1.0, 2},
}};

// An unknown key gives the first unit, so the caller always has a factor to divide by.
const TwAreaUnitInfo& twAreaUnitOf(std::string_view key) {
    for (const auto& unit : kTwAreaUnits) {
        if (key == unit.key) return unit;
    }
    return kTwAreaUnits[0];
}

// Reads a share as a mixed number, a fraction or a plain number: "1 1/2" gives 1.5, "2.5/10" gives
// 0.25 and "1,200" gives 1200. Empty text, a zero denominator, a negative number and other text
// give none, and ownerTargets decides what none counts as.
std::optional<double> parseShareFraction(std::string_view text) {
    std::string ascii = bengaliDigitsToAscii(text);
    ascii.erase(std::remove(ascii.begin(), ascii.end(), ','), ascii.end());
    const std::string t = withAsciiSpaces(trimTwWhiteSpace(ascii));
    if (t.empty()) return std::nullopt;
    // The white space after the whole number tells the two forms apart: "1 1/2" is 1.5, while
    // "11/2" is 5.5.
    static const std::regex mixed(R"(^(\d+)\s+(\d+)\s*/\s*(\d+)$)");
    static const std::regex fraction(R"(^(\d+(?:\.\d+)?)\s*/\s*(\d+(?:\.\d+)?)$)");
    std::smatch m;
    if (std::regex_match(t, m, mixed)) {
        const double denominator = asciiDecimalValue(m[3].str());
        if (denominator == 0) return std::nullopt;
        return asciiDecimalValue(m[1].str()) + asciiDecimalValue(m[2].str()) / denominator;
    }
    if (std::regex_match(t, m, fraction)) {
        const double denominator = asciiDecimalValue(m[2].str());
        if (denominator == 0) return std::nullopt;
        return asciiDecimalValue(m[1].str()) / denominator;
    }
    double value = 0;
    if (!parseFullDouble(t, value) || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// Turns the owners' shares into areas that add up to `x`, the land they get together. A share that
// cannot be read counts as 1 by ratio and as 0 by percent or area.
TwOwnerTargets TwDivisionSpec::ownerTargets(double x) const {
    const TwDivisionSpec& spec = *this;
    TwOwnerTargets out;
    const std::size_t n = spec.owners.size();
    // Written as a negation so that a NaN area is refused too.
    if (n == 0 || !(x > 0)) {
        out.error = "ভাগ করার মতো জমি নেই";
        return out;
    }
    std::vector<std::optional<double>> values;
    values.reserve(n);
    for (const auto& owner : spec.owners) values.push_back(parseShareFraction(owner.share));

    switch (spec.shareMode) {
        case TwShareMode::equal:
            out.targets.assign(n, x / static_cast<double>(n));
            return out;
        case TwShareMode::ratio: {
            double total = 0;
            // Shares 1, 1.4 and 1 of 340 total 3.4 and give 100, 140 and 100.
            for (const auto& v : values) total += v.value_or(1.0);
            // If every share is 0 the total is 0, and the division below would have no meaning.
            if (!(total > 0)) {
                out.error = "অংশের মান শূন্য — প্রতিটি মালিকের অংশ দিন";
                return out;
            }
            for (const auto& v : values) out.targets.push_back(v.value_or(1.0) * x / total);
            return out;
        }
        case TwShareMode::percent: {
            // A single owner gets everything, whatever the share text says.
            if (n == 1) {
                out.targets = {x};
                return out;
            }
            double p = 0;
            for (std::size_t j = 0; j + 1 < n; ++j) p += values[j].value_or(0.0);
            // The bound lies just under 100, so shares that reach 100 but for rounding are refused
            // as well.
            if (p >= 99.999999999) {
                out.error = "শতাংশের যোগফল ১০০-এর বেশি বা সমান — শেষ মালিকের জন্য কিছু থাকছে না";
                return out;
            }
            // The last owner's own figure is only compared, not used. With 40, 30 and a written 20
            // the total is 90, so the note tells that the last owner gets the remaining 30.
            if (values.back()) {
                const double total = p + *values.back();
                if (std::fabs(total - 100) > 1e-6) {
                    out.note = "শতাংশের যোগফল " + formatBengaliFixed(2, total) +
                               "%; শেষ মালিক বাকি " + formatBengaliFixed(2, 100 - p) + "% পাচ্ছেন";
                }
            }
            for (std::size_t j = 0; j + 1 < n; ++j)
                out.targets.push_back(values[j].value_or(0.0) * x / 100);
            out.targets.push_back(x * (100 - p) / 100);
            return out;
        }
        case TwShareMode::area: {
            if (n == 1) {
                out.targets = {x};
                return out;
            }
            const TwAreaUnitInfo& unit = twAreaUnitOf(spec.areaUnit);
            double s = 0;
            std::vector<double> areas;
            for (std::size_t j = 0; j + 1 < n; ++j) {
                areas.push_back(values[j].value_or(0.0) * unit.sqftPerUnit);
                s += areas.back();
            }
            // With 4356 square feet and 4 shatak for the first of two owners, the first gets
            // 1742.4 and the last the other 2613.6. Nothing left for the last owner is an error.
            if (s >= x - 1e-9) {
                out.error = "ভাগ করা জমি মোট (" +
                            formatBengaliFixed(unit.decimals, x / unit.sqftPerUnit) + " " +
                            unit.label + ") ছাড়িয়ে গেছে";
                return out;
            }
            // The tolerance grows with the land, so that rounding in the unit conversion alone
            // does not raise a note.
            if (values.back() &&
                std::fabs(*values.back() * unit.sqftPerUnit - (x - s)) > 1e-6 * std::max(x, 1.0)) {
                out.note = "শেষ মালিক বাকি " +
                           formatBengaliFixed(unit.decimals, (x - s) / unit.sqftPerUnit) + " " +
                           unit.label + " পাচ্ছেন (লেখা মান নয়)";
            }
            out.targets = std::move(areas);
            out.targets.push_back(x - s);
            return out;
        }
    }
    return out;
}

// ---- polygon primitives ----

double twPolygonArea(const TwPolygon& polygon) {
    return twShoelaceArea(polygon);
}

// Drops points that repeat the one before them. The polygon is closed, so a last point equal to
// the first is dropped too.
TwPolygon cleanPolygon(const TwPolygon& polygon) {
    TwPolygon kept;
    for (const TwPt& p : polygon) {
        if (kept.empty() || twPointDistance(kept.back(), p) > 1e-9) kept.push_back(p);
    }
    if (kept.size() > 1 && twPointDistance(kept.back(), kept.front()) <= 1e-9) kept.pop_back();
    return kept;
}

// Keeps the part of the polygon on one side of the line where dot(p, d) equals `level`. It walks
// the edges, keeps the corners inside and adds a point where an edge crosses. The square from 0 to
// 10, cut at x = 4 and kept below, becomes a 4 by 10 rectangle.
TwPolygon clipHalfPlane(const TwPolygon& polygon, TwDir d, double level, bool keepBelow) {
    if (polygon.size() < 3) return {};
    const auto inside = [&](const TwPt& p) {
        // The small tolerance counts a point on the line as inside for both halves, so
        // neighbouring bands share their border.
        return keepBelow ? dot(p, d) <= level + 1e-12 : dot(p, d) >= level - 1e-12;
    };
    TwPolygon out;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TwPt& cur = polygon[i];
        const TwPt& next = polygon[(i + 1) % n];
        const bool curIn = inside(cur);
        if (curIn) out.push_back(cur);
        if (curIn != inside(next)) {
            const double sc = dot(cur, d) - level;
            const double sn = dot(next, d) - level;
            // One end is inside and the other is not, so the two distances differ and the division
            // is defined. Distances -4 and 6 give 0.4 of the way.
            const double t = sc / (sc - sn);
            out.push_back({cur.x + (next.x - cur.x) * t, cur.y + (next.y - cur.y) * t});
        }
    }
    out = cleanPolygon(out);
    // A sliver that collapses to a point or a line comes back empty, which is what the cutters
    // test for.
    if (out.size() < 3) return {};
    return out;
}

TwPolygon clipBand(const TwPolygon& polygon, TwDir d, double low, double high) {
    // If the first clip leaves nothing, the second passes the empty polygon on.
    return clipHalfPlane(clipHalfPlane(polygon, d, low, false), d, high, true);
}

// Adds up the edges lying on the cut line, since a line may meet a bent outline in several pieces.
// The tolerance is wider than the clip's because the crossing points carry rounding.
double cutLineLength(const TwPolygon& polygon, TwDir d, double level) {
    double sum = 0;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TwPt& p = polygon[i];
        const TwPt& q = polygon[(i + 1) % n];
        if (std::fabs(dot(p, d) - level) < 1e-6 && std::fabs(dot(q, d) - level) < 1e-6) {
            sum += twPointDistance(p, q);
        }
    }
    return sum;
}

TwDir sideDirection(const TwNamedCorners& corners, const std::string& side) {
    const auto& [first, second] = sideEnds(side);
    const TwPt a = corners.at(first);
    const TwPt b = corners.at(second);
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    // The floor keeps a side without length from dividing by zero; its direction then comes out as
    // 0, 0.
    const double length = std::max(robustHypot(ex, ey), 1e-12);
    return {ex / length, ey / length};
}

TwDir sideInwardNormal(const TwNamedCorners& corners, const std::string& side) {
    const auto& [first, second] = sideEnds(side);
    const TwPt a = corners.at(first);
    const TwPt b = corners.at(second);
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double length = std::max(robustHypot(ex, ey), 1e-12);
    // Turns the side's direction by a right angle. A side from (0, 0) to (10, 0) gives (0, 1).
    TwDir n{-ey / length, ex / length};
    const TwPt c = twPolygonCentroid(cornersPolygon(corners));
    // The centroid must lie ahead of the side. Flipping the normal otherwise makes the result
    // independent of whether the corners run clockwise or not.
    if (dot(c, n) < dot(a, n)) n = {-n.dx, -n.dy};
    return n;
}

std::string oppositeSide(const std::string& side) {
    if (side == "N") return "S";
    if (side == "S") return "N";
    if (side == "E") return "W";
    if (side == "W") return "E";
    return side;
}

TwPt twPointAlong(const TwPt& a, const TwPt& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// ---- cuts ----

std::pair<std::pair<TwPt, TwPt>, std::pair<TwPt, TwPt>> railCornerOrder(
    const TwNamedCorners& corners, const std::string& side) {
    const TwPt a = corners.at("A");
    const TwPt b = corners.at("B");
    const TwPt c = corners.at("C");
    const TwPt d = corners.at("D");
    // Each pair is one rail, running from the named side to the opposite one; for "N" they are A
    // to D and B to C. Values other than the three tested take the last return.
    if (side == "N") return {{a, d}, {b, c}};
    if (side == "S") return {{d, a}, {c, b}};
    if (side == "W") return {{a, b}, {d, c}};
    return {{b, a}, {c, d}};
}

// Cuts the quadrilateral with lines that join equal fractions of the two rails. The targets count
// only as proportions here: 1, 1.4 and 1 on a plot of 340 put the cuts where the areas from the
// start are 100 and 240.
std::vector<TwPolygon> railCut(const TwNamedCorners& corners, const std::string& side,
                               const std::vector<double>& targets) {
    if (targets.empty()) return {};
    const auto [rail1, rail2] = railCornerOrder(corners, side);
    const auto [p0, p1] = rail1;
    const auto [q0, q1] = rail2;
    const auto r1 = [p0 = p0, p1 = p1](double f) { return twPointAlong(p0, p1, f); };
    const auto r2 = [q0 = q0, q1 = q1](double f) { return twPointAlong(q0, q1, f); };
    const double total = twPolygonArea({p1, q1, q0, p0});
    if (!(total > 0)) return {};
    const std::size_t n = targets.size();
    double w = 0;
    for (const double t : targets) w += std::isnan(t) ? 0.0 : std::max(t, 0.0);
    std::vector<TwPolygon> parts;
    double fPrev = 0;
    double cumulative = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const double t = std::isnan(targets[j]) ? 0.0 : std::max(targets[j], 0.0);
        // When every target is 0, the parts become equal instead of dividing by zero.
        const double share = w > 0 ? total * t / w : total / static_cast<double>(n);
        double f = 1;
        if (j + 1 < n) {
            // Each cut is sought by the area from the first side on, not from the previous cut, so
            // small errors do not add up from part to part.
            cumulative = std::min(cumulative + share, total);
            double lo = fPrev;
            double hi = 1;
            // Halving a range of at most 1 this often goes down to the precision of a double. The
            // search relies on the area growing with the fraction.
            for (int round = 0; round < 64; ++round) {
                const double mid = (lo + hi) / 2;
                const double area = twPolygonArea({p0, q0, r2(mid), r1(mid)});
                // A NaN area counts as too large, so the search closes in on its lower bound.
                if (std::isnan(area) || area >= cumulative)
                    hi = mid;
                else
                    lo = mid;
            }
            // Holding the fraction at or above the previous one keeps the cuts in order.
            f = std::max(fPrev, std::min((lo + hi) / 2, 1.0));
        }
        // The order of the points matters: cutByMode measures the cut between points 2 and 3,
        // which are the ends of the far edge.
        parts.push_back({r1(fPrev), r2(fPrev), r2(f), r1(f)});
        fPrev = f;
    }
    return parts;
}

// Sweeps a line across the land along `d` and stops where the band since the last cut has the
// wanted area. In a 10 by 10 square, targets 40 and 60 put the cut at 4. `d` needs length 1 for
// `gap` to be the true road width.
TwCutResult sweepCut(const TwPolygon& usable, const std::vector<double>& targets, TwDir d,
                     double gap) {
    double sMin = 0;
    double sMax = 0;
    if (!usable.empty()) {
        sMin = sMax = dot(usable.front(), d);
        for (const TwPt& p : usable) {
            sMin = std::min(sMin, dot(p, d));
            sMax = std::max(sMax, dot(p, d));
        }
    }
    TwCutResult result;
    double low = sMin;
    for (std::size_t j = 0; j + 1 < targets.size(); ++j) {
        double lo = low;
        double hi = sMax;
        for (int round = 0; round < 100; ++round) {
            const double mid = (lo + hi) / 2;
            const double area = twPolygonArea(clipBand(usable, d, low, mid));
            if (std::isnan(area) || area >= targets[j])
                hi = mid;
            else
                lo = mid;
        }
        const double cut = (lo + hi) / 2;
        TwPolygon part = clipBand(usable, d, low, cut);
        // A target of 0 ends here, since its cut falls on the band's own start.
        if (part.empty()) return cutError(kEmptyPartText);
        result.cutLengths.push_back(cutLineLength(part, d, cut));
        result.parts.push_back(std::move(part));
        if (gap > 0) {
            // The road takes the strip just after the cut, and the next part begins beyond it: a
            // cut at 4 with a gap of 1 resumes at 5.
            TwPolygon band = clipBand(usable, d, cut, cut + gap);
            if (band.size() >= 3) result.roads.push_back(std::move(band));
            low = cut + gap;
        } else {
            low = cut;
        }
        if (low >= sMax - 1e-9) return cutError(kLandUsedUpText);
    }
    TwPolygon last = clipHalfPlane(usable, d, low, false);
    // The last part is not compared with its target. With roads between the parts,
    // divideQuadrilateral searches for the total that makes the two agree.
    if (last.empty() || !(twPolygonArea(last) > 1e-9)) return cutError(kNoLastPartText);
    result.parts.push_back(std::move(last));
    // The last part ends at the border and has no cut, but the entry keeps `cutLengths` in step
    // with `parts`.
    result.cutLengths.push_back(std::nullopt);
    return result;
}

// Cuts with lines from one vertex to the outline across from it. `path` holds the other vertices
// in order and a cut is a distance along it. From a corner of a 10 by 10 square the path is 20
// long, and two targets of 50 put the cut at 10, the opposite corner.
TwCutResult cornerFanCut(const TwPolygon& usable, std::size_t start,
                         const std::vector<double>& targets, bool reverse) {
    const std::size_t v = usable.size();
    if (v < 3 || start >= v) return cutError("কোণা থেকে ভাগ করার মতো আকৃতি নয়");
    const TwPt apex = usable[start];
    TwPolygon path;
    for (std::size_t i = 1; i < v; ++i) {
        // Adding `v` before taking `i` away keeps the unsigned index from wrapping below zero.
        path.push_back(reverse ? usable[(start + v - i) % v] : usable[(start + i) % v]);
    }
    std::vector<double> lengths;
    double pathLength = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        lengths.push_back(twPointDistance(path[i], path[i + 1]));
        pathLength += lengths.back();
    }
    if (!(pathLength > 0)) return cutError("কোণা থেকে ভাগ করার মতো আকৃতি নয়");

    const auto pointAt = [&](double s) {
        double segStart = 0;
        std::size_t index = lengths.size() - 1;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            if (segStart + lengths[i] >= s) {
                index = i;
                break;
            }
            segStart += lengths[i];
        }
        // When rounding puts `s` past the end, the loop runs out with the last segment already
        // added to `segStart`. With lengths 6 and 4 it would stand at 10, so it is summed again to
        // 6.
        if (index == lengths.size() - 1) {
            segStart = 0;
            for (std::size_t i = 0; i < index; ++i) segStart += lengths[i];
        }
        const double fraction =
            lengths[index] > 0 ? std::clamp((s - segStart) / lengths[index], 0.0, 1.0) : 0.0;
        return std::pair<TwPt, std::size_t>{twPointAlong(path[index], path[index + 1], fraction),
                                            index};
    };
    // The area between the first edge and the line to `s`: the apex, the vertices passed on the
    // way, then the point itself.
    const auto fanArea = [&](double s) {
        const auto [point, index] = pointAt(s);
        TwPolygon fan{apex};
        for (std::size_t k = 0; k <= index; ++k) fan.push_back(path[k]);
        fan.push_back(point);
        return twPolygonArea(fan);
    };

    TwCutResult result;
    double cumulative = 0;
    double lower = 0;
    TwPt previous = path[0];
    std::size_t previousIndex = 0;
    for (std::size_t j = 0; j + 1 < targets.size(); ++j) {
        // fanArea measures from the start of the path, so the targets are summed as well.
        cumulative += targets[j];
        double lo = lower;
        double hi = pathLength;
        for (int round = 0; round < 100; ++round) {
            const double mid = (lo + hi) / 2;
            const double area = fanArea(mid);
            if (std::isnan(area) || area >= cumulative)
                hi = mid;
            else
                lo = mid;
        }
        const double s = (lo + hi) / 2;
        const auto [cutPoint, index] = pointAt(s);
        // The part runs from the apex to the previous cut, over the vertices passed since then, to
        // the new cut. Two cuts on one segment pass no vertex and give a triangle.
        TwPolygon part{apex, previous};
        for (std::size_t k = previousIndex + 1; k <= index; ++k) part.push_back(path[k]);
        part.push_back(cutPoint);
        // A cut that lands on a vertex would list that point twice.
        part = cleanPolygon(part);
        if (part.size() < 3) return cutError(kEmptyPartText);
        result.parts.push_back(std::move(part));
        result.cutLengths.push_back(twPointDistance(cutPoint, apex));
        previous = cutPoint;
        previousIndex = index;
        lower = s;
    }
    TwPolygon last{apex, previous};
    for (std::size_t k = previousIndex + 1; k < path.size(); ++k) last.push_back(path[k]);
    last = cleanPolygon(last);
    if (last.size() < 3 || !(twPolygonArea(last) > 1e-9)) return cutError(kNoLastFanPartText);
    result.parts.push_back(std::move(last));
    result.cutLengths.push_back(std::nullopt);
    return result;
}

namespace {

// True when the polygon has four vertices and each named corner is one of them.
bool isQuadrilateralOf(const TwPolygon& polygon, const TwNamedCorners& corners) {
    if (polygon.size() != 4) return false;
    for (const char* key : {"A", "B", "C", "D"}) {
        const auto it = corners.find(key);
        if (it == corners.end()) return false;
        const bool found = std::any_of(polygon.begin(), polygon.end(), [&](const TwPt& v) {
            return twPointDistance(v, it->second) < 1e-7;
        });
        if (!found) return false;
    }
    return true;
}

}  // namespace

// Picks the cutter for the mode. `usable` is the land to divide, while `corners` names its sides
// and corners; after a side road they need not describe the same shape.
TwCutResult cutByMode(const TwPolygon& usable, const TwNamedCorners& corners,
                      const TwDivisionSpec& spec, const std::vector<double>& targets, double gap) {
    switch (spec.cut) {
        case TwCutMode::rails: {
            // railCut leaves no room between parts, so with roads between them this mode is swept
            // from the chosen side instead.
            if (gap > 0) {
                return sweepCut(usable, targets,
                                reversedIf(sideInwardNormal(corners, spec.side), spec.reverse),
                                gap);
            }
            // The rails join the four named corners, so they divide the usable land only when
            // that land is the quadrilateral of those corners. After a road strip that cut a
            // corner away it is not, and parts laid on the plot's own corners would cover the road.
            if (!isQuadrilateralOf(usable, corners))
                return cutError(kTwRailsNeedFourCornersMessage);
            // Rails are reversed by starting from the opposite side; the sweeps reverse their
            // direction instead.
            const std::vector<TwPolygon> parts =
                railCut(corners, spec.reverse ? oppositeSide(spec.side) : spec.side, targets);
            if (parts.empty()) return cutError("এই দিক থেকে ভাগ করা গেল না");
            TwCutResult result;
            for (std::size_t j = 0; j < parts.size(); ++j) {
                if (j + 1 < parts.size())
                    result.cutLengths.push_back(twPointDistance(parts[j][3], parts[j][2]));
                else
                    result.cutLengths.push_back(std::nullopt);
            }
            result.parts = parts;
            return result;
        }
        case TwCutMode::parallel:
            return sweepCut(usable, targets,
                            reversedIf(sideInwardNormal(corners, spec.side), spec.reverse), gap);
        // The sweep moves along the side, so the cut lines stand at right angles to it.
        case TwCutMode::perpendicular:
            return sweepCut(usable, targets,
                            reversedIf(sideDirection(corners, spec.side), spec.reverse), gap);
        case TwCutMode::corner: {
            if (gap > 0) {
                return cutError(
                    "কোণা থেকে ভাগে ভাগের মাঝে রাস্তা দেওয়া যায় না — বাহুর পাশে রাস্তা দিন");
            }
            const auto it = corners.find(spec.corner);
            const TwPt target = it != corners.end() ? it->second : corners.at("A");
            // A road strip may have taken the named corner away, so the fan starts from the vertex
            // of the usable land nearest to it.
            std::size_t start = 0;
            double best = std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < usable.size(); ++i) {
                const double distance = twPointDistance(usable[i], target);
                if (distance < best) {
                    best = distance;
                    start = i;
                }
            }
            return cornerFanCut(usable, start, targets, spec.reverse);
        }
        case TwCutMode::angle: {
            // The angle is that of the sweep, and the cut lines stand across it: 0 moves along x
            // and cuts along y.
            const double theta = spec.angleDeg * std::numbers::pi / 180;
            return sweepCut(usable, targets,
                            reversedIf({std::cos(theta), std::sin(theta)}, spec.reverse), gap);
        }
        case TwCutMode::sideLength:
            return cutError(
                "বাহুর মাপ ঠিক রেখে ভাগে রাস্তা দেওয়া যায় না — রাস্তা বন্ধ করুন বা অন্য পদ্ধতি বাছুন");
    }
    return cutError("এই দিক থেকে ভাগ করা গেল না");
}

// ---- engine ----

double twPolygonLeastWidth(const TwPolygon& polygon) {
    // Points with a NaN coordinate would break the ordering that the sort relies on, so only
    // finite points are used.
    TwPolygon points;
    for (const TwPt& p : polygon) {
        if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back(p);
    }
    if (points.size() < 3) return 0;
    std::sort(points.begin(), points.end(),
              [](const TwPt& a, const TwPt& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Twice the signed area of the triangle. It is positive for a turn one way, negative for the
    // other and 0 for points in a line.
    const auto turn = [](const TwPt& o, const TwPt& a, const TwPt& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // The convex hull, by the monotone chain.
    TwPolygon hull(2 * points.size());
    // `k` counts the hull points in use. Points that turn the wrong way or lie on a straight line
    // are taken back before the next is added.
    std::size_t k = 0;
    for (const TwPt& p : points) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // The second pass runs back from the last point but one to close the other half; `lower` keeps
    // it from removing the first half.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The second pass ends on the starting point, which would otherwise be in the hull twice.
    hull.resize(k > 1 ? k - 1 : k);
    if (hull.size() < 3) return 0;
    // The least width lies across one of the hull's sides: the farthest corner from its line.
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const TwPt& a = hull[i];
        const TwPt& b = hull[(i + 1) % hull.size()];
        const double length = twPointDistance(a, b);
        if (!(length > 0)) continue;
        double farthest = 0;
        // The doubled area divided by the side's length is the height over that side. A 20 by 3
        // rectangle gives 3 over its long sides and 20 over its short ones, so its least width is
        // 3.
        for (const TwPt& p : hull) farthest = std::max(farthest, std::fabs(turn(a, b, p)) / length);
        least = std::min(least, farthest);
    }
    return std::isfinite(least) ? least : 0;
}

// Returns the strip first and the remaining land second. The normal points into the plot and has
// length 1 for a side of ordinary length, so levels from `f` to `f + width` cover the road's true
// width.
std::pair<TwPolygon, TwPolygon> roadStripAlongSide(const TwNamedCorners& corners,
                                                   const std::string& side, double width) {
    const TwDir n = sideInwardNormal(corners, side);
    const double f = dot(corners.at(sideEnds(side).first), n);
    const TwPolygon plot = cornersPolygon(corners);
    return {clipBand(plot, n, f, f + width), clipHalfPlane(plot, n, f + width, false)};
}

// Gives the vertices left after a side road the names of the corners they stand for. With a road
// along the side from A to B, the new points on D-A and B-C become A and B. None is returned
// unless the four names come out once each.
std::optional<TwNamedCorners> remapCornersAfterRoad(const TwNamedCorners& corners,
                                                    const TwPolygon& rest,
                                                    const std::string& side) {
    if (rest.size() != 4) return std::nullopt;
    const TwDir n = sideInwardNormal(corners, side);
    static const std::array<std::pair<const char*, const char*>, 4> edges = {
        {{"A", "B"}, {"B", "C"}, {"C", "D"}, {"D", "A"}}};
    TwNamedCorners out;
    for (const TwPt& v : rest) {
        std::string name;
        for (const char* key : {"A", "B", "C", "D"}) {
            if (twPointDistance(v, corners.at(key)) < 1e-7) name = key;
        }
        if (name.empty()) {
            for (const auto& [xName, yName] : edges) {
                const TwPt x = corners.at(xName);
                const TwPt y = corners.at(yName);
                // For a point on the edge the two distances add up to the edge's length, so the
                // difference is close to 0.
                const double off =
                    twPointDistance(v, x) + twPointDistance(y, v) - twPointDistance(y, x);
                if (std::fabs(off) < 1e-6) {
                    // The end lower along the inward normal is nearer the road and is the one cut
                    // off, so the new point takes its name.
                    name = dot(x, n) < dot(y, n) ? xName : yName;
                    break;
                }
            }
        }
        if (name.empty() || out.contains(name)) return std::nullopt;
        out[name] = v;
    }
    if (out.size() != 4) return std::nullopt;
    return out;
}

// Normalises `spec` in place, so the caller's object changes as well.
TwDivisionResult divideQuadrilateral(const TwNamedCorners& cornersIn, TwDivisionSpec& spec) {
    spec.normalise();
    TwDivisionResult result;
    const TwPolygon plot = cornersPolygon(cornersIn);
    const double total = twPolygonArea(plot);
    result.totalSqft = total;
    if (!(total > 0)) {
        result.error = "আগে জমির মাপ দিন";
        return result;
    }
    TwPolygon usable = plot;
    TwNamedCorners corners = cornersIn;
    std::vector<TwRoadPiece> roads;
    if (spec.road == TwRoadMode::side && spec.roadWidth > 0) {
        auto [strip, rest] = roadStripAlongSide(cornersIn, spec.roadSide, spec.roadWidth);
        if (rest.size() < 3 || !(twPolygonArea(rest) > 1e-9)) {
            result.error = "রাস্তা পুরো জমি নিয়ে নিচ্ছে — রাস্তার প্রস্থ কমান";
            return result;
        }
        roads.push_back({strip, twPolygonArea(strip)});
        // If the names cannot be carried over, the plot's own corners stay. They still give the
        // sweeps their directions, while the rails mode checks the shape and refuses.
        if (auto renamed = remapCornersAfterRoad(cornersIn, rest, spec.roadSide))
            corners = *renamed;
        usable = std::move(rest);
    }
    const double gap =
        (spec.road == TwRoadMode::between && spec.roadWidth > 0) ? spec.roadWidth : 0.0;
    double roadSum = 0;
    for (const auto& road : roads) roadSum += road.area;
    const double available = total - roadSum;

    // A failed result still carries the total and the side road, but no parts.
    const auto fail = [&](const std::string& text) {
        result.error = text;
        result.roads = roads;
        return result;
    };

    TwOwnerTargets targets;
    TwCutResult cut;
    if (gap <= 0) {
        targets = spec.ownerTargets(available);
        if (targets.error) return fail(*targets.error);
        cut = cutByMode(usable, corners, spec, targets.targets, 0);
        if (cut.error) return fail(*cut.error);
    } else {
        // The area of the roads between parts depends on where the cuts fall, and these on the
        // targets, so the owners' total is searched for. In a 10 by 10 square with two equal
        // owners and a road of 1, it settles at 90: parts of 45 and a road of 10.
        double lo = 1e-7 * available;
        double hi = available;
        std::optional<std::pair<TwOwnerTargets, TwCutResult>> best;
        std::string lastError;
        for (int round = 0; round < 56; ++round) {
            const double m = (lo + hi) / 2;
            TwOwnerTargets candidate = spec.ownerTargets(m);
            if (candidate.error) {
                lastError = *candidate.error;
                // Targets that fail may need more land, as when fixed areas exceed `m`, so the
                // total goes up. A cut that fails needs more room, so it goes down.
                lo = m;
                continue;
            }
            TwCutResult candidateCut = cutByMode(usable, corners, spec, candidate.targets, gap);
            if (candidateCut.error) {
                lastError = *candidateCut.error;
                hi = m;
                continue;
            }
            double bands = 0;
            for (const auto& band : candidateCut.roads) bands += twPolygonArea(band);
            const double spare = available - bands - m;
            // The cuts and roads fit when the last part has at least its target left; a larger
            // total is then tried.
            if (std::isnan(spare) || spare >= 0) {
                best = std::make_pair(std::move(candidate), std::move(candidateCut));
                lo = m;
            } else {
                hi = m;
            }
        }
        if (!best) return fail(lastError.empty() ? std::string(kLandUsedUpText) : lastError);
        // The owners' total is the largest that fits, so no other total gives wider parts: when
        // the roads leave the parts slivers, the land is used up.
        for (const TwPolygon& part : best->second.parts) {
            // Written as a negation so that a NaN width is refused too.
            if (!(twPolygonLeastWidth(part) >= kTwThinnestPart)) return fail(kLandUsedUpText);
        }
        targets = std::move(best->first);
        cut = std::move(best->second);
    }

    for (std::size_t j = 0; j < cut.parts.size(); ++j) {
        TwResultPart part;
        part.index = static_cast<int>(j);
        // A part without a matching owner keeps the default name and colour.
        if (j < spec.owners.size()) {
            part.name = spec.owners[j].name;
            part.color = spec.owners[j].color;
        }
        part.polygon = cut.parts[j];
        part.area = twPolygonArea(part.polygon);
        if (j < cut.cutLengths.size()) part.cutLength = cut.cutLengths[j];
        result.parts.push_back(std::move(part));
    }
    result.roads = roads;
    // The side road comes first in the list, then the roads between parts in the order they were
    // cut.
    for (const auto& band : cut.roads) result.roads.push_back({band, twPolygonArea(band)});
    result.note = targets.note;
    return result;
}

// Divides a fixed sample plot into three parts weighted 1, 1.4 and 1, so that the modes can be
// compared on the same land.
std::optional<std::vector<TwPolygon>> previewDivision(TwCutMode mode) {
    const TwNamedCorners sample = {
        {"A", {10, 12}}, {"B", {110, 6}}, {"C", {114, 72}}, {"D", {6, 76}}};
    // cutByMode answers the side-length mode with an error, so its preview is drawn with rails.
    if (mode == TwCutMode::rails || mode == TwCutMode::sideLength) {
        return railCut(sample, "W", {1.0, 1.4, 1.0});
    }
    TwDivisionSpec spec;
    spec.count = 3;
    spec.side = "N";
    spec.shareMode = TwShareMode::ratio;
    spec.owners = {{"", "1", "", ""}, {"", "1.4", "", ""}, {"", "1", "", ""}};
    spec.angleDeg = 30;
    spec.corner = "A";
    spec.cut = mode;
    const TwDivisionResult result = divideQuadrilateral(sample, spec);
    if (result.error) return std::nullopt;
    std::vector<TwPolygon> polygons;
    for (const auto& part : result.parts) polygons.push_back(part.polygon);
    return polygons;
}

}  // namespace quillmark::tetrawise
