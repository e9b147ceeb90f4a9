/*
 * Turns plot entries into the figures that report writers print: table rows, totals and a drawable
 * outline. buildReportFigures works a circle out from its radius alone and sends any other entry
 * through computeReportGeometry, which drops repeated points, matches bulges to the sides that
 * remain and fills side lengths, bulges and angles under one shared corner index. Curved sides
 * then go through bulgeArcPoints to become short straight steps, with the first corner as origin.
 * The label, file-name and length-text helpers stand apart from that path. Nothing is kept between
 * calls except compiled patterns.
 */
#include "export/report/plot_report_data.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "geometry/pd_polygon.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::plotreport {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Bulges smaller than this are measured and drawn as the straight chord, because the arc radius
// divides by a sine that nears zero with them.
constexpr double kBulgeEpsilon = 1e-12;

double distance(ReportPoint a, ReportPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

ReportPoint minus(ReportPoint a, ReportPoint b) {
    return {a.x - b.x, a.y - b.y};
}

// Needed before std::clamp, which would let a NaN bulge through into lengths, area and angles.
double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0.0;
}

// The turn of the arc's half angle that a bulge adds to each of the side's two corners:
// positive when the arc bulges away from the inside.
double arcCornerTurn(double bulge, double orientation) {
    if (bulge == 0) return 0;
    // A bulge of 1 is a half circle: theta is pi, so the arc leaves the chord at 90 degrees on
    // each end.
    const double theta = 4 * std::atan(std::abs(bulge));
    const double half = theta / 2 * 180 / kPi;
    // A positive bulge on a counter-clockwise outline and a negative one on a clockwise outline
    // both lie outside, so matching signs widen the corner and differing signs narrow it.
    return (bulge > 0) == (orientation > 0) ? half : -half;
}

// A run of unsafe characters becomes one dash, so "12/:3" gives "12-3". Tabs and line breaks are
// replaced in that first step, before the whitespace step could turn them into spaces. An empty
// result tells reportFileStem to try its next source.
QString cleanFileText(const QString& text) {
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\r\\n\\t]+"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString cleaned = text;
    cleaned.replace(unsafe, QStringLiteral("-"));
    cleaned.replace(spaces, QStringLiteral(" "));
    cleaned = cleaned.trimmed();
    // A text made only of unsafe characters leaves nothing of its own to name a file by.
    static const QRegularExpression onlyDashes(QStringLiteral("^[- ]*$"));
    if (onlyDashes.match(cleaned).hasMatch()) return {};
    return cleaned;
}

}  // namespace

ReportGeometry computeReportGeometry(const PlotReportEntry& entry) {
    ReportGeometry g;
    const std::vector<ReportPoint>& p = entry.points;
    const std::size_t m = p.size();

    std::vector<std::size_t> retained;
    for (std::size_t i = 0; i < m; ++i) {
        // Each point is measured against the last retained corner, not its direct neighbour, so a
        // chain of tiny steps still yields a corner once it has moved a full tolerance away.
        if (retained.empty() || distance(p[i], p[retained.back()]) >= kCornerTolerance)
            retained.push_back(i);
    }
    // The outline closes by itself, so end points lying on the first corner would create a closing
    // side without length. The size test leaves at least one corner.
    while (retained.size() >= 2 &&
           distance(p[retained.back()], p[retained.front()]) < kCornerTolerance)
        retained.pop_back();
    const std::size_t n = retained.size();
    for (std::size_t i : retained) g.corners.push_back(p[i]);

    // A retained side may stand for several of the entry's sides when repeated points were
    // dropped; the last of them with a length carries the bulge.
    for (std::size_t d = 0; d < n; ++d) {
        const std::size_t from = retained[d];
        // The last side wraps round, so its end index is raised by m and reduced again with % m
        // below. With five points and corners 0, 1 and 3 retained, the side from 1 covers entry
        // sides 1 and 2, and the last covers 3 and 4.
        const std::size_t to = d + 1 < n ? retained[d + 1] : retained[0] + m;
        double bulge = 0;
        // Walks from to - 1 down to from. The test comes before the decrement, so the unsigned
        // index does not wrap when from is 0.
        for (std::size_t j = to; j-- > from;) {
            const std::size_t side = j % m;
            if (distance(p[side], p[(side + 1) % m]) > kCornerTolerance) {
                const auto found = entry.sideBulges.find(static_cast<int>(side));
                bulge = found == entry.sideBulges.end() ? 0.0 : finiteOrZero(found->second);
                break;
            }
        }
        // Reports draw the arc the plot is drawn with, and the drawing holds a bulge to −2..2.
        g.sideBulges.push_back(std::clamp(bulge, -2.0, 2.0));
    }

    double twiceArea = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const ReportPoint a = g.corners[i];
        const ReportPoint b = g.corners[(i + 1) % n];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    g.signedArea = twiceArea / 2;
    // A zero area counts as counter-clockwise, so the sign tests below have a direction to compare
    // with.
    const double orientation = g.signedArea >= 0 ? 1.0 : -1.0;

    double arcArea = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // A lone corner has no side, but still gets an entry so that every per-side list stays as
        // long as the corner list.
        if (n < 2) {
            g.sideLengths.push_back(0);
            continue;
        }
        const double chord = distance(g.corners[k], g.corners[(k + 1) % n]);
        const double b = g.sideBulges[k];
        if (std::abs(b) >= kBulgeEpsilon) {
            const double theta = 4 * std::atan(std::abs(b));
            // Follows from chord = 2 r sin(theta / 2). A chord of 10 with bulge 1 gives radius 5
            // and length 15.708. The clamp to 2 keeps theta / 2 below pi, so the sine stays
            // positive.
            const double radius = chord / (2 * std::sin(theta / 2));
            g.sideLengths.push_back(radius * theta);
            // The segment between chord and arc adds to the area when the arc bulges outward
            // and takes away when it bulges inward, whichever way the corners run.
            const double segment = radius * radius / 2 * (theta - std::sin(theta));
            arcArea += ((b > 0) == (orientation > 0) ? 1.0 : -1.0) * segment;
        } else {
            g.sideLengths.push_back(chord);
        }
    }
    // An area supplied by the producer wins over the computed one, while signedArea still comes
    // from the corners.
    g.area = entry.area ? *entry.area : std::abs(g.signedArea) + arcArea;

    for (std::size_t u = 0; u < n; ++u) {
        if (n < 3) {
            // Fewer than three corners enclose no angle. buildReportFigures turns the NaN into an
            // absent value.
            g.interiorAngles.push_back(std::numeric_limits<double>::quiet_NaN());
            continue;
        }
        const std::size_t prev = (u + n - 1) % n;
        const ReportPoint in = minus(g.corners[u], g.corners[prev]);
        const ReportPoint out = minus(g.corners[(u + 1) % n], g.corners[u]);
        // The signed turn from the incoming to the outgoing side. A counter-clockwise square turns
        // +90 degrees at each corner and a clockwise one -90; multiplying by orientation gives an
        // interior angle of 90 for both, and more than 180 at a reflex corner.
        const double tau = std::atan2(in.x * out.y - in.y * out.x, in.x * out.x + in.y * out.y);
        g.interiorAngles.push_back((kPi - tau * orientation) * 180 / kPi +
                                   arcCornerTurn(g.sideBulges[prev], orientation) +
                                   arcCornerTurn(g.sideBulges[u], orientation));
    }
    return g;
}

std::vector<ReportPoint> bulgeArcPoints(ReportPoint s, ReportPoint e, double bulge) {
    const double chord = distance(s, e);
    // Written as a negated comparison so that a NaN bulge also takes the straight path.
    if (!(std::abs(bulge) >= kBulgeEpsilon) || chord < kBulgeEpsilon) return {s, e};
    const double theta = 4 * std::atan(bulge);
    const double radius = chord / (2 * std::sin(std::abs(theta) / 2));
    // For a half circle the two terms are equal, and rounding could make the difference slightly
    // negative; the max keeps the root from becoming NaN.
    const double h = std::sqrt(std::max(radius * radius - chord * chord / 4, 0.0));
    const ReportPoint u{(e.x - s.x) / chord, (e.y - s.y) / chord};
    // Beyond half a turn the centre lies on the other side of the chord.
    const double w = std::abs(theta) > kPi ? -1.0 : 1.0;
    const double side = (theta > 0 ? 1.0 : -1.0) * h * w;
    // (-u.y, u.x) points left of the direction of travel, where the centre of a counter-clockwise
    // arc below half a turn lies.
    const ReportPoint centre{(s.x + e.x) / 2 - u.y * side, (s.y + e.y) / 2 + u.x * side};
    const double phi0 = std::atan2(s.y - centre.y, s.x - centre.x);
    std::vector<ReportPoint> points{s};
    for (int j = 1; j <= 15; ++j) {
        const double phi = phi0 + j * theta / 16;
        points.push_back({centre.x + radius * std::cos(phi), centre.y + radius * std::sin(phi)});
    }
    // The end is added as given, not computed, so neighbouring sides meet without a rounding gap.
    points.push_back(e);
    return points;
}

std::string cornerLetter(long long n) {
    std::string letters;
    while (n >= 1) {
        // The letters have no zero digit, hence the n - 1. For 28, 27 % 26 gives B and 27 / 26
        // leaves 1, which gives A in front: "AB".
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
        n = (n - 1) / 26;
    }
    return letters;
}

std::vector<ReportFigure> buildReportFigures(const std::vector<PlotReportEntry>& entries) {
    std::vector<ReportFigure> figures;
    figures.reserve(entries.size());
    for (const PlotReportEntry& entry : entries) {
        ReportFigure f;
        f.name = entry.name;
        f.dagNo = entry.dagNo;
        if (entry.isCircle()) {
            const double r = entry.radius;
            f.area = entry.area ? *entry.area : kPi * r * r;
            f.perimeter = 2 * kPi * r;
            // A circle has this single row, with the radius standing in the side columns and no
            // angle.
            f.rows.push_back({1, "কেন্দ্র", 0, 0, "ব্যাসার্ধ", r, std::nullopt, false});
            for (int k = 0; k < 64; ++k)
                f.outline.push_back({r * std::cos(k * kPi / 32), r * std::sin(k * kPi / 32)});
            f.radius = r;
            figures.push_back(std::move(f));
            continue;
        }
        const ReportGeometry g = computeReportGeometry(entry);
        const std::size_t n = g.corners.size();
        // Corner A becomes the origin. An entry without points still produces a figure, with no
        // rows, so figures and entries keep the same index.
        const ReportPoint a = n > 0 ? g.corners[0] : ReportPoint{};
        for (std::size_t k = 0; k < n; ++k) {
            ReportCornerRow row;
            row.index = static_cast<int>(k + 1);
            row.corner = cornerLetter(static_cast<long long>(k + 1));
            row.x = g.corners[k].x - a.x;
            row.y = g.corners[k].y - a.y;
            // The modulo brings the last side back to A, so a four-cornered plot ends with "D–A".
            row.nextSide = row.corner + "–" + cornerLetter(static_cast<long long>((k + 1) % n + 1));
            row.sideLength = g.sideLengths[k];
            if (std::isfinite(g.interiorAngles[k])) row.interiorAngle = g.interiorAngles[k];
            row.curvedSide = g.sideBulges[k] != 0;
            f.rows.push_back(std::move(row));

            const ReportPoint s = minus(g.corners[k], a);
            const ReportPoint e = minus(g.corners[(k + 1) % n], a);
            if (g.sideBulges[k] != 0) {
                const auto arc = bulgeArcPoints(s, e, g.sideBulges[k]);
                // An arc has 17 points, and its last is the start of the next side, which adds
                // that point itself. Taking 16 avoids repeating it.
                const std::size_t take = std::min<std::size_t>(16, arc.size());
                f.outline.insert(f.outline.end(), arc.begin(),
                                 arc.begin() + static_cast<long>(take));
            } else {
                f.outline.push_back(s);
            }
        }
        f.area = g.area;
        f.perimeter = 0;
        for (double length : g.sideLengths) f.perimeter += length;
        figures.push_back(std::move(f));
    }
    return figures;
}

std::string reportFileStem(const std::vector<std::string>& dagNumbers,
                           const std::string& documentName) {
    static const QRegularExpression extension(
        QStringLiteral("\\.(png|jpe?g|tiff?|pdf|zip|qmk|dxf|dwg)$"),
        QRegularExpression::CaseInsensitiveOption);
    QString name = QString::fromStdString(documentName);
    // Only one ending is removed, in either letter case: "map.pdf.zip" becomes "map.pdf".
    name.remove(extension);
    const QString stem = cleanFileText(name);
    if (!stem.isEmpty()) return stem.toStdString();

    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (const std::string& dag : dagNumbers) {
        const std::string cleaned = cleanFileText(QString::fromStdString(dag)).toStdString();
        // Duplicates are judged after cleaning, so "12/3" and "12:3" count as one. The set finds
        // repeats while the vector keeps the given order.
        if (cleaned.empty() || !seen.insert(cleaned).second) continue;
        kept.push_back(cleaned);
    }
    if (kept.empty()) return "Primer Measure";
    std::string joined = "দাগ ";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i != 0) joined += ", ";
        joined += kept[i];
    }
    return joined;
}

std::string selectedPlotsLabel(std::size_t count, bool fromSelection) {
    return std::string(fromSelection ? "নির্বাচিত " : "সব ") + formatBengaliDigits(count) + "টি প্লট";
}

bool outlineContains(ReportPoint point, const std::vector<ReportPoint>& points) {
    return geometry::polygonContains(point, points);
}

ReportPoint labelAnchorPoint(const std::vector<ReportPoint>& points) {
    const std::size_t n = points.size();
    if (n == 0) return {0, 0};
    double sum = 0;
    double cx = 0;
    double cy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const ReportPoint a = points[i];
        const ReportPoint b = points[(i + 1) % n];
        const double cross = a.x * b.y - b.x * a.y;
        sum += cross;
        cx += (a.x + b.x) * cross;
        cy += (a.y + b.y) * cross;
    }
    ReportPoint centroid;
    if (std::abs(sum) >= 1e-12) {
        // sum is twice the signed area, so 3 * sum is the usual six areas. Its sign cancels, and
        // either corner direction works.
        centroid = {cx / (3 * sum), cy / (3 * sum)};
    } else {
        // Points on a line have no area to divide by, so their plain average is used.
        for (const ReportPoint& p : points) {
            centroid.x += p.x / static_cast<double>(n);
            centroid.y += p.y / static_cast<double>(n);
        }
    }
    if (n < 3) return centroid;

    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const ReportPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double width = maxX - minX;
    const double height = maxY - minY;
    const auto edgeDistance = [&](ReportPoint q) {
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < n; ++i)
            best = std::min(best, geometry::distanceToSegment(q, points[i], points[(i + 1) % n]));
        return best;
    };
    const bool centroidInside = outlineContains(centroid, points);
    // Well inside means farther from every edge than 12% of the shorter bound: more than 6 for an
    // outline 100 by 50.
    if (centroidInside && edgeDistance(centroid) > 0.12 * std::min(width, height)) return centroid;

    ReportPoint best = centroid;
    // An outside centroid scores -1, so the first grid point inside beats it. If no grid point is
    // inside, the centroid is returned after all.
    double bestScore = centroidInside ? edgeDistance(centroid) : -1;
    for (int row = 1; row <= 11; ++row) {
        for (int column = 1; column <= 11; ++column) {
            const ReportPoint candidate{minX + column * width / 12, minY + row * height / 12};
            if (!outlineContains(candidate, points)) continue;
            const double score = edgeDistance(candidate);
            // The strict comparison keeps the earlier candidate on a tie, so the result is
            // repeatable.
            if (score > bestScore) {
                best = candidate;
                bestScore = score;
            }
        }
    }
    return best;
}

std::string fixedText(double value, int decimals) {
    std::string text = toStringAsFixed(value, decimals);
    static const QRegularExpression negativeZero(QStringLiteral("^-0(\\.0+)?$"));
    if (negativeZero.match(QString::fromStdString(text)).hasMatch()) text.erase(0, 1);
    return text;
}

std::string feetInchesText(double feet) {
    // Must come first, since converting an infinite or NaN value to an integer is undefined.
    if (!std::isfinite(feet)) return "—";
    // Rounding to whole inches before splitting prevents a result of 12 inches: 5.99 feet is 71.88
    // inches, rounds to 72 and prints as 6′ 0″.
    const long long inches = static_cast<long long>(std::floor(std::abs(feet) * 12 + 0.5));
    // A length that rounds to 0″ has no minus.
    return std::string(feet < 0 && inches > 0 ? "-" : "") + std::to_string(inches / 12) + "′ " +
           std::to_string(inches % 12) + "″";
}

}  // namespace quillmark::plotreport
