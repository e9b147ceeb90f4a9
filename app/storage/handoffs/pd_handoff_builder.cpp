/*
 * Turns plots, outlines, lines, segments and texts measured in feet into the JSON document that
 * Print Desk opens with. One fit, derived from all the geometry, maps everything into drawing
 * units. Shapes store their points relative to their own box, while labels use drawing coordinates
 * and may name their shape by its index. A single LabelSink serves the whole build, so the order
 * of plots, outlines, lines and segments decides whose text a shared side keeps. There is no
 * document without a valid plot or when all points coincide.
 */
#include "storage/handoffs/pd_handoff_builder.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/pd_polygon.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark {

using loose_json::PdJson;
using loose_json::putKey;

using geometry::distanceToSegment;
using geometry::polygonContains;

namespace {

bool finite(const HandoffPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool allFinite(const std::vector<HandoffPoint>& points) {
    return std::all_of(points.begin(), points.end(), finite);
}

// Tests the number of corners and their finiteness only; collinear or repeated corners pass.
bool validPolygon(const std::vector<HandoffPoint>& points) {
    return points.size() >= 3 && allFinite(points);
}

double distance(const HandoffPoint& a, const HandoffPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// -1 outside; else the least distance to a side, the closing side included.
double interiorDepth(const HandoffPoint& p, const std::vector<HandoffPoint>& polygon) {
    // An inside depth is zero or more, so -1 ranks every outside point below the inside ones when
    // scores are compared.
    if (!polygonContains(p, polygon)) return -1;
    double least = std::numeric_limits<double>::infinity();
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        least = std::min(least, distanceToSegment(p, polygon[i], polygon[(i + 1) % n]));
    }
    return least;
}

// Starts inverted, with the minimum at plus infinity and the maximum at minus infinity, so that
// the first finite point sets all four limits and an untouched box can be recognised.
struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    void add(const HandoffPoint& p) {
        // A point with one bad coordinate is dropped whole; its good coordinate does not widen the
        // box either.
        if (!finite(p)) return;
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // A box holding a single point has equal limits and is not empty; fitHandoffDrawing turns it
    // down later for its zero extent.
    bool empty() const { return minX > maxX; }
};

Box boxOf(const std::vector<HandoffPoint>& points) {
    Box box;
    for (const HandoffPoint& p : points) box.add(p);
    return box;
}

PdJson pointJson(const HandoffPoint& p) {
    return PdJson{{"x", p.x}, {"y", p.y}};
}

std::string bengaliCount(std::size_t n) {
    return formatBengaliDigits(std::to_string(n));
}

// One build's labels, with the sides already labelled so that a shared side is labelled once.
class LabelSink {
  public:
    PdJson labels = PdJson::array();

    // Asks and records in one step: a side not found is stored, so asking twice about the same
    // side answers true the second time. Call it only when a label will follow. Both ends must lie
    // within 3 drawing units, in either direction: after (0,0)-(100,0), the side (102,0)-(1,1)
    // counts as the same, its ends being 2 and about 1.4 units off.
    bool sideAlreadyLabelled(const HandoffPoint& a, const HandoffPoint& b) {
        for (const auto& [c, d] : segments_) {
            if ((distance(a, c) <= 3 && distance(b, d) <= 3) ||
                (distance(a, d) <= 3 && distance(b, c) <= 3)) {
                return true;
            }
        }
        segments_.emplace_back(a, b);
        return false;
    }

    // Places a label with `p` at the centre of its estimated box and stores the top-left corner.
    // Five characters at size 10 give a width of 5 * 10 * 0.62 + 8 = 39 and a height of 16, so a
    // label at (100,50) is stored at x 80.5, y 42. `rotation` is in radians and is written in
    // degrees. The returned reference points into `labels` and must be used before the next add,
    // which may move the array's elements.
    PdJson& add(const HandoffPoint& p, const std::string& text, double fontSize, double rotation,
                const std::string& colour, std::optional<int> shapeIndex = std::nullopt,
                std::optional<std::string> kind = std::nullopt,
                std::optional<std::pair<HandoffPoint, HandoffPoint>> segment = std::nullopt) {
        // The length is taken from a QString because a Bengali character fills several bytes in
        // UTF-8, and counting bytes would make the box far too wide.
        const double characters = static_cast<double>(QString::fromStdString(text).size());
        const double boxWidth = std::max(characters * fontSize * 0.62 + 8, 24.0);
        const double boxHeight = fontSize + 6;
        PdJson label = PdJson::object();
        label["x"] = p.x - boxWidth / 2;
        label["y"] = p.y - boxHeight / 2;
        label["w"] = boxWidth;
        label["h"] = boxHeight;
        label["text"] = text;
        label["fontSize"] = fontSize;
        label["color"] = colour;
        label["rotDeg"] = rotation * 180 / std::numbers::pi;
        if (shapeIndex) label["shapeIdx"] = *shapeIndex;
        if (kind) {
            label["kind"] = *kind;
            // Side labels also keep their anchor on the line itself, apart from the box corner
            // stored above.
            if (*kind == "seg") {
                label["lineMidX"] = p.x;
                label["lineMidY"] = p.y;
            }
        }
        if (segment) {
            label["segment"] = PdJson{{"x1", segment->first.x},
                                      {"y1", segment->first.y},
                                      {"x2", segment->second.x},
                                      {"y2", segment->second.y}};
        }
        labels.push_back(std::move(label));
        return labels.back();
    }

    // `corners` are in drawing units, but the points in `curves` are still in feet and go through
    // `fit` here. Text i belongs to the side from corner i to the next one, the last side
    // returning to corner 0. Surplus texts are ignored.
    void addSideLabels(const std::vector<HandoffPoint>& corners,
                       const std::vector<std::optional<std::string>>& texts, int shapeIndex,
                       const std::map<int, std::vector<HandoffPoint>>& curves,
                       const HandoffFit& fit) {
        const std::size_t n = corners.size();
        for (std::size_t i = 0; i < n && i < texts.size(); ++i) {
            // A side without text is skipped before it is recorded, so a neighbouring plot that
            // has a text for the same side can still label it.
            if (!texts[i] || texts[i]->empty()) continue;
            const HandoffPoint a = corners[i];
            const HandoffPoint b = corners[(i + 1) % n];
            if (sideAlreadyLabelled(a, b)) continue;
            HandoffPoint point{(a.x + b.x) / 2, (a.y + b.y) / 2};
            const auto curve = curves.find(static_cast<int>(i));
            // On a curved side the label moves from the middle of the chord to the middle entry of
            // the curve's point list, index 2 of 5. The text's angle still follows the chord.
            if (curve != curves.end() && !curve->second.empty()) {
                point = fit.toDrawing(curve->second[curve->second.size() / 2]);
            }
            add(point, *texts[i], 10, uprightAngle(a, b), "#000000", shapeIndex, "seg",
                std::make_pair(a, b));
        }
    }

    // Pushes each letter 14 units away from the average of the corners, so that it stands off the
    // outline. In a square from (0,0) to (100,100) the average is (50,50), and the letter for
    // (0,0) lands near (-9.9,-9.9).
    void addCornerLetters(const std::vector<HandoffPoint>& corners,
                          const std::vector<std::string>& letters) {
        if (letters.empty() || corners.empty()) return;
        HandoffPoint g;
        for (const HandoffPoint& c : corners) {
            g.x += c.x;
            g.y += c.y;
        }
        g.x /= static_cast<double>(corners.size());
        g.y /= static_cast<double>(corners.size());
        for (std::size_t i = 0; i < corners.size() && i < letters.size(); ++i) {
            if (letters[i].empty()) continue;
            double length = distance(corners[i], g);
            // A corner lying exactly on the average has no outward direction; a length of 1 avoids
            // dividing by zero and leaves the letter on the corner.
            if (length == 0) length = 1;
            const HandoffPoint point{corners[i].x + 14 * (corners[i].x - g.x) / length,
                                     corners[i].y + 14 * (corners[i].y - g.y) / length};
            add(point, letters[i], 12, 0, "#334155");
        }
    }

  private:
    std::vector<std::pair<HandoffPoint, HandoffPoint>> segments_;
};

// The box of the points grown by `grow` on every side, and the points relative to its corner.
struct RelativeShape {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    HandoffPoint relative(const HandoffPoint& p) const { return {p.x - x, p.y - y}; }
};

// Needs at least one finite point, since an empty box would give infinite values. Points spanning
// x 80 to 680 with a `grow` of 8 give x 72 and w 616, and a point at x 80 becomes 8 in the shape.
RelativeShape relativeShape(const std::vector<HandoffPoint>& points, double grow) {
    const Box box = boxOf(points);
    return {box.minX - grow, box.minY - grow, box.maxX - box.minX + 2 * grow,
            box.maxY - box.minY + 2 * grow};
}

PdJson relativePoints(const RelativeShape& shape, const std::vector<HandoffPoint>& points) {
    PdJson list = PdJson::array();
    for (const HandoffPoint& p : points) list.push_back(pointJson(shape.relative(p)));
    return list;
}

// All entries but the line colour are fixed. The builder passes the same colour it writes into
// each shape, so the style and the shapes agree.
PdJson drawingStyle(const std::string& lineColor) {
    return PdJson{{"lineColor", lineColor},
                  {"centerFontColor", "#111827"},
                  {"sideFontColor", "#111827"},
                  {"dimensionColor", "#2563eb"},
                  {"fontFamily", "SolaimanLipi"},
                  {"lineMul", 0.65},
                  {"centerFontMul", 1},
                  {"sideFontMul", 1},
                  {"sideLabelBackground", true},
                  {"showPoints", false},
                  {"cornerPointStyle", "tick"},
                  {"showDimensions", true},
                  {"showDiagonals", false},
                  {"showPlotNumbers", true},
                  {"plotIdentityMode", "dag"},
                  {"sideLabelMode", "line"},
                  {"shortLabelStrategy", "shrink"},
                  {"sideFontSizing", "auto"},
                  {"dimensionStyle", "cad"},
                  {"dimensionEndStyle", "none"},
                  {"dimensionSource", "desk"},
                  {"dimensionOffset", 9},
                  {"dimensionArrowSize", 2.5},
                  {"dimensionDensity", "smart"}};
}

// Keeps the count and order of the points, on which the indexes of side texts, curves and
// diagonals depend.
std::vector<HandoffPoint> toDrawing(const HandoffFit& fit, const std::vector<HandoffPoint>& feet) {
    std::vector<HandoffPoint> out;
    out.reserve(feet.size());
    for (const HandoffPoint& p : feet) out.push_back(fit.toDrawing(p));
    return out;
}

// Milliseconds since the epoch, used for the document's time when the caller supplies no clock.
std::int64_t systemMillis() {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return micros / 1000;
}

}  // namespace

// Turns a direction that points leftwards by half a circle, so that text along the side is not
// upside down: -135 degrees becomes 45. Exactly 90 and -90 stay as they are. The result is not
// brought back into one range; a side running straight left gives 360 degrees, which draws like 0.
double uprightAngle(const HandoffPoint& a, const HandoffPoint& b) {
    double angle = std::atan2(b.y - a.y, b.x - a.x);
    if (angle > std::numbers::pi / 2 || angle < -std::numbers::pi / 2) angle += std::numbers::pi;
    return angle;
}

// Looks for a spot well inside the plot, because the average of the corners can fall near a side
// or outside a concave plot. It compares that average with a grid of points by their distance to
// the nearest side. The answer is in the units of the input.
HandoffPoint interiorLabelPoint(const std::vector<HandoffPoint>& polygon) {
    if (polygon.empty()) return {};
    HandoffPoint g;
    for (const HandoffPoint& p : polygon) {
        g.x += p.x;
        g.y += p.y;
    }
    g.x /= static_cast<double>(polygon.size());
    g.y /= static_cast<double>(polygon.size());
    const Box box = boxOf(polygon);
    HandoffPoint best = g;
    // The average is favoured by its weight; outside the polygon that weight makes it lose to
    // any grid point, inside or not.
    double bestScore = interiorDepth(g, polygon) * 1.15;
    // Steps 1 to 6 of 7 keep the candidates off the border of the box: for a width of 70 they lie
    // 10, 20 and so on up to 60 from its left edge.
    for (int l = 1; l <= 6; ++l) {
        for (int m = 1; m <= 6; ++m) {
            const HandoffPoint candidate{box.minX + m * (box.maxX - box.minX) / 7,
                                         box.minY + l * (box.maxY - box.minY) / 7};
            const double score = interiorDepth(candidate, polygon);
            // With the weight above, an average 10 deep scores 11.5, so a grid point must be
            // deeper than 11.5 to replace it. Among equal grid points the first one stays.
            if (score > bestScore) {
                bestScore = score;
                best = candidate;
            }
        }
    }
    return best;
}

// Derives the one scale and origin that every part of the drawing shares. Anything drawn later but
// left out here could fall outside the sheet.
std::optional<HandoffFit> fitHandoffDrawing(const std::vector<PlotShapeInput>& plots,
                                            const std::vector<LineInput>& lines,
                                            const std::vector<SegmentInput>& segments,
                                            const std::vector<TextInput>& texts,
                                            const std::vector<OutlineInput>& outlines) {
    Box box;
    for (const PlotShapeInput& plot : plots) {
        if (!validPolygon(plot.points)) continue;
        for (const HandoffPoint& p : plot.points) box.add(p);
        // Curve points count too, since a curved side can bulge beyond the corners.
        for (const auto& [side, curve] : plot.sideCurves) {
            for (const HandoffPoint& p : curve) box.add(p);
        }
    }
    for (const OutlineInput& outline : outlines) {
        if (!validPolygon(outline.points)) continue;
        for (const HandoffPoint& p : outline.points) box.add(p);
    }
    // Lines, texts and segments are added without a check of their own; Box::add drops their
    // non-finite points.
    for (const LineInput& line : lines) {
        for (const HandoffPoint& p : line.points) box.add(p);
    }
    for (const TextInput& text : texts) box.add(text.position);
    for (const SegmentInput& segment : segments) {
        box.add(segment.from);
        box.add(segment.to);
    }
    if (box.empty()) return std::nullopt;
    const double width = box.maxX - box.minX;
    const double height = box.maxY - box.minY;
    const double extent = std::max(width, height);
    // Zero means that all points coincide, and the scale below would divide by it. A purely
    // vertical or horizontal drawing passes, because only the larger extent is tested.
    if (!(extent > 0)) return std::nullopt;
    HandoffFit fit;
    // The longer side becomes 600 units, and 160 more are added each way. A drawing of 300 by 150
    // feet gets scale 2, W 760 and H 460.
    fit.scale = 600 / extent;
    fit.minX = box.minX;
    fit.minY = box.minY;
    fit.W = width * fit.scale + 160;
    fit.H = height * fit.scale + 160;
    return fit;
}

std::optional<PdJson> buildPrintDeskHandoff(const PdJson& meta,
                                            const std::vector<PlotShapeInput>& plots,
                                            const std::string& source,
                                            const HandoffExtras& extras) {
    // Pointers into the caller's `plots`, which stays unchanged during the build. Outlines or
    // lines alone do not make a document; at least one valid plot is required.
    std::vector<const PlotShapeInput*> validPlots;
    for (const PlotShapeInput& plot : plots) {
        if (validPolygon(plot.points)) validPlots.push_back(&plot);
    }
    if (validPlots.empty()) return std::nullopt;
    const auto fit =
        fitHandoffDrawing(plots, extras.lines, extras.segments, extras.texts, extras.outlines);
    if (!fit) return std::nullopt;

    PdJson shapes = PdJson::array();
    PdJson rows = PdJson::array();
    LabelSink sink;

    for (std::size_t q = 0; q < validPlots.size(); ++q) {
        const PlotShapeInput& plot = *validPlots[q];
        // Taken before the shape is appended, so it is the index the shape will have and the one
        // its labels refer to.
        const int shapeIndex = static_cast<int>(shapes.size());
        const std::vector<HandoffPoint> corners = toDrawing(*fit, plot.points);
        std::vector<HandoffPoint> outline;
        // Inserts the curve points of side i between corner i and the next, so they must be listed
        // in that direction. A triangle with two curve points on its first side yields five
        // outline points, while `cornerDots` below keeps the three corners.
        for (std::size_t i = 0; i < corners.size(); ++i) {
            outline.push_back(corners[i]);
            const auto curve = plot.sideCurves.find(static_cast<int>(i));
            if (curve == plot.sideCurves.end()) continue;
            for (const HandoffPoint& p : curve->second) outline.push_back(fit->toDrawing(p));
        }
        const RelativeShape box = relativeShape(outline, 8);
        PdJson diagonals = PdJson::array();
        std::vector<std::pair<const HandoffDiagonal*, std::pair<HandoffPoint, HandoffPoint>>>
            drawnDiagonals;
        for (const HandoffDiagonal& diagonal : plot.diagonals) {
            const auto count = static_cast<int>(corners.size());
            // A diagonal naming a corner that the plot does not have is left out, both as a line
            // and as a label.
            if (diagonal.from < 0 || diagonal.to < 0 || diagonal.from >= count ||
                diagonal.to >= count) {
                continue;
            }
            const HandoffPoint a = box.relative(corners[static_cast<std::size_t>(diagonal.from)]);
            const HandoffPoint b = box.relative(corners[static_cast<std::size_t>(diagonal.to)]);
            diagonals.push_back(PdJson{{"x1", a.x}, {"y1", a.y}, {"x2", b.x}, {"y2", b.y}});
            // The shape needs the ends relative to its box, the label needs them in drawing units,
            // so the second form is kept here until the shape has been stored.
            drawnDiagonals.push_back({&diagonal,
                                      {corners[static_cast<std::size_t>(diagonal.from)],
                                       corners[static_cast<std::size_t>(diagonal.to)]}});
        }
        PdJson shape = PdJson::object();
        shape["x"] = box.x;
        shape["y"] = box.y;
        shape["w"] = box.w;
        shape["h"] = box.h;
        shape["points"] = relativePoints(box, outline);
        shape["closed"] = true;
        shape["cornerDots"] = relativePoints(box, corners);
        shape["diagonals"] = std::move(diagonals);
        shape["color"] = extras.lineColor;
        shape["strokeWidth"] = 2;
        shape["plotName"] = plot.plotName;
        shape["dagNo"] = plot.dagNo;
        shape["plotKind"] = "plot";
        shape["labelsHidden"] = false;
        shapes.push_back(std::move(shape));

        // These labels go straight to `add` without being recorded as sides, so a diagonal cannot
        // suppress the text of a side.
        for (const auto& [diagonal, ends] : drawnDiagonals) {
            const HandoffPoint middle{(ends.first.x + ends.second.x) / 2,
                                      (ends.first.y + ends.second.y) / 2};
            sink.add(middle, diagonal->text, 10, 0, "#475569", shapeIndex, "diag", ends);
        }

        // Counts the valid plots only: when the second of three is skipped, the third gets serial
        // 2.
        const std::string serial = bengaliCount(q + 1);
        const std::string identity = plot.plotName.empty() ? serial : plot.plotName;
        // The two keys below are written through the reference at once, before the side labels add
        // to the same array.
        PdJson& label = sink.add(fit->toDrawing(interiorLabelPoint(plot.points)), identity, 14, 0,
                                 "#111827", shapeIndex, "plotIdentity");
        label["serialText"] = serial;
        label["dagText"] = identity;

        // The table prefers the dag number, then the plot name, then a dash, whereas the label on
        // the drawing uses the name or else the serial. A second plot with dag "45" and no name is
        // labelled with the serial 2 but listed as 45.
        const std::string dag =
            !plot.dagNo.empty() ? plot.dagNo : (!plot.plotName.empty() ? plot.plotName : "—");
        rows.push_back(
            PdJson{{"serial", serial},
                   {"dag", dag},
                   {"area", formatBengaliDigits(toStringAsFixed(plot.areaDecimal, 3)) + " শতক"}});

        sink.addSideLabels(corners, plot.sideTexts, shapeIndex, plot.sideCurves, *fit);
        sink.addCornerLetters(corners, plot.cornerLetters);
    }

    // Outlines come after the plots, so a side that a plot has already labelled keeps the plot's
    // text. Their shape indexes continue from the plots', but they get no row in the table.
    for (const OutlineInput& outline : extras.outlines) {
        if (!validPolygon(outline.points)) continue;
        const int shapeIndex = static_cast<int>(shapes.size());
        const std::vector<HandoffPoint> corners = toDrawing(*fit, outline.points);
        const RelativeShape box = relativeShape(corners, 6);
        PdJson shape = PdJson::object();
        shape["x"] = box.x;
        shape["y"] = box.y;
        shape["w"] = box.w;
        shape["h"] = box.h;
        shape["points"] = relativePoints(box, corners);
        shape["closed"] = true;
        shape["cornerDots"] = PdJson::array();
        shape["diagonals"] = PdJson::array();
        shape["color"] = extras.lineColor;
        shape["strokeWidth"] = 2.5;
        shapes.push_back(std::move(shape));
        sink.addSideLabels(corners, outline.sideTexts, shapeIndex, {}, *fit);
        // Four letters at most: a triangle uses A to C, and a fifth corner gets none.
        sink.addCornerLetters(corners, {"A", "B", "C", "D"});
    }

    for (const LineInput& line : extras.lines) {
        // A line with even one non-finite point is left out whole.
        if (line.points.size() < 2 || !allFinite(line.points)) continue;
        const std::vector<HandoffPoint> points = toDrawing(*fit, line.points);
        const RelativeShape box = relativeShape(points, 4);
        PdJson shape = PdJson::object();
        shape["x"] = box.x;
        shape["y"] = box.y;
        shape["w"] = box.w;
        shape["h"] = box.h;
        shape["points"] = relativePoints(box, points);
        shape["closed"] = false;
        shape["cornerDots"] = PdJson::array();
        shape["diagonals"] = PdJson::array();
        shape["color"] = extras.lineColor;
        shape["strokeWidth"] = line.strokeWidth;
        if (line.dashed) shape["dashed"] = true;
        shapes.push_back(std::move(shape));
        // Only a straight two-point line is labelled, as a longer one has no single side to put
        // the text on. The duplicate test stands last because it records the side; a line without
        // text must not claim it.
        if (!line.text.empty() && points.size() == 2 &&
            !sink.sideAlreadyLabelled(points[0], points[1])) {
            const HandoffPoint middle{(points[0].x + points[1].x) / 2,
                                      (points[0].y + points[1].y) / 2};
            sink.add(middle, line.text, 10, uprightAngle(points[0], points[1]), "#000000",
                     std::nullopt, "seg", std::make_pair(points[0], points[1]));
        }
    }

    // Segments add a label and no shape, for sides whose line is already drawn or not wanted as a
    // shape.
    for (const SegmentInput& segment : extras.segments) {
        if (segment.text.empty() || !finite(segment.from) || !finite(segment.to)) continue;
        const HandoffPoint a = fit->toDrawing(segment.from);
        const HandoffPoint b = fit->toDrawing(segment.to);
        // Ends less than one drawing unit apart are skipped before the side is recorded; at scale
        // 2 that is under half a foot.
        if (distance(a, b) < 1 || sink.sideAlreadyLabelled(a, b)) continue;
        sink.add({(a.x + b.x) / 2, (a.y + b.y) / 2}, segment.text, 10, uprightAngle(a, b),
                 "#000000", std::nullopt, "seg", std::make_pair(a, b));
    }

    for (const TextInput& text : extras.texts) {
        if (QString::fromStdString(text.text).trimmed().isEmpty() || !finite(text.position)) {
            continue;
        }
        // Converted to radians because `add` expects them and turns them back into degrees. Free
        // texts take no part in the duplicate test.
        sink.add(fit->toDrawing(text.position), text.text, text.fontSize,
                 text.rotationDeg * std::numbers::pi / 180, "#111827");
    }

    PdJson document = PdJson::object();
    document["qm_pd_version"] = extras.version;
    document["source"] = source;
    document["ts"] = extras.clock ? extras.clock() : systemMillis();
    document["handoff"] = PdJson{{"token", ""}, {"sender", source}};
    // The caller's entries go in before `map`, `drawing`, `plotTable` and `style` are assigned, so
    // an entry with one of those names is overwritten by the built value.
    if (meta.is_object()) {
        for (auto it = meta.begin(); it != meta.end(); ++it) putKey(document, it.key(), it.value());
    }
    // The inverse of the fit's scale: at 2 units per foot, one unit stands for 0.5 feet.
    document["map"] = PdJson{
        {"feetPerPixel", 1 / fit->scale}, {"inPerMile", 0}, {"scaleLabel", extras.scaleLabel}};
    PdJson drawing = PdJson::object();
    drawing["W"] = fit->W;
    drawing["H"] = fit->H;
    drawing["mapImageDataUrl"] =
        extras.mapImageDataUrl ? PdJson(*extras.mapImageDataUrl) : PdJson(nullptr);
    drawing["shapes"] = std::move(shapes);
    // Empties the sink, so no label may be added after this step.
    drawing["labels"] = std::move(sink.labels);
    drawing["dimensions"] = PdJson::array();
    drawing["initialRotationDeg"] = 0;
    document["drawing"] = std::move(drawing);
    // The column titles follow the order of the row keys `serial`, `dag` and `area`; change them
    // together.
    document["plotTable"] =
        PdJson{{"columns", PdJson::array({"ক্র", "দাগ", "জমির পরিমাণ"})}, {"rows", std::move(rows)}};
    document["style"] = drawingStyle(extras.lineColor);
    return document;
}

}  // namespace quillmark
