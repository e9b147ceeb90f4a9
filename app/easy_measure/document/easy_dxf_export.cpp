/*
 * Turns the workspace's drawing into DXF text and builds the name that file is saved under. A
 * Writer first collects the entities in a buffer of its own; the header and tables are written
 * after that, because the layer table depends on whether a hatch was met, and the buffer is
 * appended last. Geometry stays in canvas pixels with y growing downwards until Writer::point
 * turns it into feet with y growing upwards, so text angles change sign on the way out. Layer,
 * linetype and style names are repeated as literals in entities and tables and have to match.
 */
#include "easy_measure/document/easy_dxf_export.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "cad/dxf_tag_writer.h"
#include "easy_measure/canvas/easy_canvas_geometry.h"
#include "easy_measure/canvas/easy_canvas_painter.h"
#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/canvas/easy_map_layer.h"
#include "easy_measure/canvas/easy_plot_layer.h"
#include "easy_measure/canvas/easy_side_dimensions.h"
#include "easy_measure/canvas/easy_side_labels.h"
#include "embedding/gcc_false_positive.h"
#include "export/drawing/pd_payload_lanes.h"
#include "export/drawing/polygon_triangulation.h"
#include "geometry/hatch_geometry.h"
#include "shell/common/number_text.h"

namespace quillmark::easy {

namespace {

constexpr double kDegreesPerRadian = 180.0 / M_PI;
constexpr std::size_t kMaxChunk = 250;
// Goes to both layoutSideLabels and sideLabelLeader, so a label box and the leader drawn from it
// are computed at one scale.
constexpr double kSideLabelUnit = 0.5;
constexpr int kDxfDotCells = 2000;
constexpr int kDxfHatchLines = 1500;
// nearestAci turns this blue into index 140: (0, 127, 255) lies at a squared distance of 2553,
// while pure blue, index 5, lies at 11570.
const char* const kDimensionColour = "#2563eb";

struct Aci {
    int index;
    int r, g, b;
};
// A selection of the AutoCAD indexes, not the full table. The order matters where two entries hold
// the same colour: 2 and 40 are both (255, 255, 0), and nearestAci keeps the one listed first, so
// pure yellow gives 2.
constexpr std::array<Aci, 27> kPalette{{
    {1, 255, 0, 0},     {2, 255, 255, 0},   {3, 0, 255, 0},       {4, 0, 255, 255},
    {5, 0, 0, 255},     {6, 255, 0, 255},   {7, 255, 255, 255},   {8, 65, 65, 65},
    {9, 128, 128, 128}, {20, 255, 127, 0},  {30, 255, 191, 0},    {40, 255, 255, 0},
    {50, 191, 255, 0},  {60, 127, 255, 0},  {70, 63, 255, 0},     {90, 0, 255, 127},
    {100, 0, 255, 191}, {110, 0, 255, 255}, {140, 0, 127, 255},   {160, 0, 0, 255},
    {180, 127, 0, 255}, {200, 255, 0, 255}, {210, 255, 0, 191},   {220, 255, 0, 127},
    {230, 255, 0, 63},  {252, 83, 83, 83},  {253, 178, 178, 178},
}};

// Reals in the script-number form, texts as escapeDxfText gives them, LF line ends.
constexpr cad::DxfTagForm kEasyTags{jsNumberText, nullptr, "\n"};

// Feet, rounded to four decimals through their fixed text.
double feet(double pixels, double fpp) {
    // The text form does the rounding: 3 pixels at 0.33333 feet each make 0.99999, which is fixed
    // as "1.0000" and read back as 1.
    return std::stod(toStringAsFixed(pixels * fpp, 4));
}

struct DxfPoint {
    double x = 0;
    double y = 0;
};

// Holds the model by reference, so the model has to outlive it. Tags land in `entities` in call
// order, which becomes their order in the file, and `hatchUsed` is final only once hatches() has
// run.
struct Writer {
    const EasyWorkspaceModel& model;
    double fpp;
    cad::DxfTagWriter entities{kEasyTags};
    bool hatchUsed = false;

    // The one place where pixels become drawing coordinates: at 0.5 feet per pixel, (10, 20)
    // becomes (5, -10). Callers pass canvas points and must not scale or flip them beforehand.
    DxfPoint point(EasyPoint p) const {
        const double x = feet(p.x, fpp);
        const double y = -feet(p.y, fpp);
        // Negating a zero y gives negative zero; the comparison treats both zeros as equal and
        // puts plain 0.0 in its place.
        return {x == 0 ? 0.0 : x, y == 0 ? 0.0 : y};
    }

    // Uses the Release 12 form of a polyline: a header entity, one VERTEX per point and a closing
    // SEQEND. The three belong together, since a reader takes vertices until it meets SEQEND.
    void polyline(const std::vector<DxfPoint>& points, bool closed, const char* layer,
                  const std::string& colour) {
        entities.tag(0, "POLYLINE");
        entities.tag(8, layer);
        entities.integer(62, nearestAci(colour));
        // The header's own point is only a placeholder at zero; the real coordinates are in the
        // vertices.
        entities.tag(10, "0");
        entities.tag(20, "0");
        entities.tag(30, "0");
        // Group 66 announces that vertices follow, and bit 1 of group 70 closes the outline, so
        // the first point need not be repeated at the end.
        entities.tag(66, "1");
        entities.tag(70, closed ? "1" : "0");
        for (const DxfPoint& p : points) {
            entities.tag(0, "VERTEX");
            entities.tag(8, layer);
            entities.real(10, p.x);
            entities.real(20, p.y);
            entities.tag(30, "0");
            entities.tag(70, "0");
        }
        entities.tag(0, "SEQEND");
        entities.tag(8, layer);
    }

    void line(DxfPoint a, DxfPoint b, const char* layer, const std::string& colour,
              const char* linetype = "CONTINUOUS") {
        entities.tag(0, "LINE");
        entities.tag(8, layer);
        entities.integer(62, nearestAci(colour));
        // The linetype is written even when it is continuous. The LINES layer is declared DASHED,
        // so a solid saved line without its own linetype would take the layer's dashes.
        entities.tag(6, linetype);
        entities.real(10, a.x);
        entities.real(20, a.y);
        entities.tag(30, "0");
        entities.real(11, b.x);
        entities.real(21, b.y);
        entities.tag(31, "0");
    }

    // `radius` is already in feet and is written as given; only the centre comes through point().
    void circle(DxfPoint c, double radius, const char* layer, const std::string& colour) {
        entities.tag(0, "CIRCLE");
        entities.tag(8, layer);
        entities.integer(62, nearestAci(colour));
        entities.real(10, c.x);
        entities.real(20, c.y);
        entities.tag(30, "0");
        entities.real(40, radius);
    }

    void solid(const std::vector<DxfPoint>& points, const char* layer, const std::string& colour) {
        // Fewer than three corners enclose no area, so nothing is written. Corners after the third
        // are not used.
        if (points.size() < 3) return;
        entities.tag(0, "SOLID");
        entities.tag(8, layer);
        entities.integer(62, nearestAci(colour));
        // SOLID has four corner slots, and repeating the third point in the fourth is how DXF
        // states a triangle. The loop writes them as groups 10 to 13, 20 to 23 and 30 to 32 and
        // 33.
        const DxfPoint corners[4] = {points[0], points[1], points[2], points[2]};
        for (int i = 0; i < 4; ++i) {
            entities.real(10 + i, corners[i].x);
            entities.real(20 + i, corners[i].y);
            entities.tag(30 + i, "0");
        }
    }

    // Writes one TEXT entity per chunk. `height` is in feet and `rotationDeg` in DXF's
    // counterclockwise degrees, so callers negate canvas angles.
    void text(const std::string& raw, DxfPoint at, double height, double rotationDeg,
              const char* layer, const std::string& colour) {
        // Cut from the characters themselves: an escape followed by digits reads as one longer
        // escape once written, and a cut inside it would move the chunk boundary.
        const auto chunks = splitDxfText(raw);
        // An empty label, or one made only of white space, leaves no chunks and adds no entity.
        if (chunks.empty()) return;
        // An infinite or NaN angle has no usable number form, so such a text is written level.
        const std::string rotation = std::isfinite(rotationDeg) ? jsNumberText(rotationDeg) : "0";
        for (std::size_t j = 0; j < chunks.size(); ++j) {
            // Each further chunk sits 1.3 text heights lower: with height 2 and a start at y 10,
            // the chunks are at 10, 7.4 and 4.8.
            const double y = at.y - static_cast<double>(j) * height * 1.3;
            entities.tag(0, "TEXT");
            entities.tag(8, layer);
            entities.integer(62, nearestAci(colour));
            entities.real(10, at.x);
            entities.real(20, y);
            entities.tag(30, "0");
            entities.real(40, height);
            entities.tag(1, chunks[j]);
            entities.tag(50, rotation);
            entities.tag(7, "BENGALI");
            // Groups 72 = 1 and 73 = 2 centre the text on its point both ways. With such an
            // alignment DXF readers place the text by the second point, groups 11 and 21, so that
            // point has to be written along with the first.
            entities.tag(72, "1");
            entities.real(11, at.x);
            entities.real(21, y);
            entities.tag(31, "0");
            entities.tag(73, "2");
        }
    }

    // Runs before the other collecting methods, so fills come ahead of outlines and labels in the
    // entity list.
    void hatches() {
        for (const EasyPlot& plot : model.drawing().plots) {
            const auto hatch = easycanvas::plotHatchSpec(plot);
            if (!hatch || plot.points.size() < 3) continue;
            // Set as soon as a plot qualifies, before its pattern is looked at. The HATCH layer is
            // therefore declared even if the pattern then yields no entity.
            hatchUsed = true;
            const std::string colour = hatch->color.value_or(plot.color);
            std::vector<geometry::PlanePoint> polygon;
            for (const EasyPoint& p : plot.points) polygon.push_back({p.x, p.y});
            // The polygon is still in pixels, so the spacing has to be too: 5 feet at 0.5 feet per
            // pixel are 10 pixels.
            const double spacing = hatch->spacingFt / fpp;
            const std::string pattern = geometry::hatchPatternCatalog(hatch->pattern).id;
            if (pattern == "solid") {
                // Cut as the measuring drawing's DXF cuts its solid fills.
                std::vector<drawing_export::TrianglePoint> outline;
                for (const auto& p : polygon) outline.emplace_back(p.x, p.y);
                for (const auto& triangle : drawing_export::triangulatePolygon(outline)) {
                    std::vector<DxfPoint> corners;
                    for (const auto& [x, y] : triangle) corners.push_back(point({x, y}));
                    solid(corners, "HATCH", colour);
                }
            } else if (pattern == "dots") {
                // Written as a negated comparison so that NaN is caught with zero and negative
                // values; an infinite spacing, as a zero scale gives, is stopped by the second
                // test.
                if (!(spacing > 0) || !std::isfinite(spacing)) continue;
                // In feet, since circle() does not convert it. A 5 foot spacing gives a radius of
                // 0.3, while 0.5 feet would give 0.03 and is raised to 0.05.
                const double radius = std::max(0.05, hatch->spacingFt * 0.06);
                for (const auto& c : geometry::hatchDotPoints(polygon, spacing, kDxfDotCells)) {
                    circle(point({c.x, c.y}), radius, "HATCH", colour);
                }
            } else {
                // A pattern may have several angles; each gets its own set of segments, clipped in
                // pixels and converted one end at a time.
                for (double angle : hatch->lineAngles()) {
                    for (const auto& [a, b] :
                         geometry::hatchLineSegments(polygon, angle, spacing, kDxfHatchLines)) {
                        line(point({a.x, a.y}), point({b.x, b.y}), "HATCH", colour);
                    }
                }
            }
        }
    }

    // Lays out all labels once for the whole drawing, then walks the plots and picks each plot's
    // share by its index. Outline, side annotation and centre labels of one plot stay together in
    // the output.
    void plots() {
        const MeasureViewSettings& settings = model.settings();
        // Names the sides that have an automatic dimension, so the side label layout can leave
        // them out and a length is not given twice.
        const easycanvas::SideSkipTest skip = [this](EasyPoint p, EasyPoint q) {
            return easycanvas::sideHasAutoDimension(model, p, q);
        };
        const auto sideLabels =
            easycanvas::layoutSideLabels(model, skip, kSideLabelUnit, std::nullopt);
        // The same layout object supplies the screen unit for the side dimensions and the centre
        // labels read further down, so both rest on one scale.
        const easycanvas::PlotLabelLayout layout(model, false);
        const auto sideDimensions = easycanvas::layoutSideDimensions(model, layout.screenUnit());
        const auto& plots = model.drawing().plots;
        for (std::size_t i = 0; i < plots.size(); ++i) {
            const EasyPlot& plot = plots[i];
            std::vector<DxfPoint> outline;
            for (const EasyPoint& p : plot.points) outline.push_back(point(p));
            polyline(outline, true, "PLOTS", settings.lineColor);

            // The kind picks one of two branches: "label" writes boxes with leaders, "dimension"
            // writes measured lines with arrows. With other values the plot gets neither.
            const std::string kind =
                easycanvas::CanvasLabels::sideAnnotationForPlot(settings, plot).kind;
            const auto found = sideLabels.byPlot.find(static_cast<int>(i));
            if (kind == "label" && found != sideLabels.byPlot.end()) {
                for (const easycanvas::SideLabelBox& box : found->second) {
                    if (box.beside) {
                        const auto leader = easycanvas::sideLabelLeader(box, kSideLabelUnit);
                        line(point(leader.start), point(leader.tip), "DIMENSIONS",
                             settings.textColor);
                        if (leader.head.size() >= 3) {
                            for (int k = 0; k < 3; ++k) {
                                // The modulo closes the arrow head as three edges, 0-1, 1-2 and
                                // 2-0; it is drawn as an outline, not as a SOLID.
                                line(point(leader.head[static_cast<std::size_t>(k)]),
                                     point(leader.head[static_cast<std::size_t>((k + 1) % 3)]),
                                     "DIMENSIONS", settings.textColor);
                            }
                        }
                    }
                    // The height has a floor of 0.3 feet: scale 1 at 0.1 feet per pixel gives 0.5,
                    // while 0.04 would give 0.2 and is raised.
                    text(box.text, point(box.position), std::max(0.3, box.scale * 5 * fpp),
                         -box.angle * kDegreesPerRadian, "DIMENSIONS", settings.textColor);
                }
            }

            const auto dimensioned = sideDimensions.byPlot.find(static_cast<int>(i));
            if (kind == "dimension" && dimensioned != sideDimensions.byPlot.end()) {
                const std::string& colour = settings.dimensionColor;
                for (const easycanvas::SideDimensionItem& item : dimensioned->second) {
                    const drawing_export::DimensionGeometry& g = item.geometry;
                    for (const auto& [a, b] : g.extensionLines()) {
                        line(point({a.x, a.y}), point({b.x, b.y}), "DIMENSIONS", colour);
                    }
                    for (const auto& [a, b] : g.lineSegments()) {
                        line(point({a.x, a.y}), point({b.x, b.y}), "DIMENSIONS", colour);
                    }
                    for (const drawing_export::DimPolygon& mark :
                         drawing_export::dimensionArrowMarks(g, "arrow")) {
                        std::vector<DxfPoint> corners;
                        // Arrow marks come in pixel coordinates, so every corner is converted
                        // before solid() sees it.
                        for (const auto& c : mark) corners.push_back(point({c.x, c.y}));
                        solid(corners, "DIMENSIONS", colour);
                    }
                    text(item.text, point({g.textCentre.x, g.textCentre.y}),
                         std::max(0.3, g.fontHeight * fpp * 0.5), -g.textAngle * kDegreesPerRadian,
                         "DIMENSIONS", colour);
                }
            }

            for (const easycanvas::CentreLabel& label :
                 easycanvas::centreLabelsOf(layout, static_cast<int>(i))) {
                text(label.text, point({label.x, label.y}),
                     std::max(0.3, label.baseSize * label.scale * fpp * 0.5),
                     -label.rotation * kDegreesPerRadian, "LABELS", settings.textColor);
            }
        }
    }

    void savedLines() {
        const MeasureViewSettings& settings = model.settings();
        for (const EasyLine& saved : model.drawing().savedLines) {
            // A single point has no segment to draw or measure. It also keeps the lookups of k + 1
            // below within the list.
            if (saved.points.size() < 2) continue;
            // Style words other than "dashed" and "dotted" fall back to a solid line.
            const char* linetype = saved.lineStyle == "dashed"   ? "DASHED"
                                   : saved.lineStyle == "dotted" ? "DOTTED"
                                                                 : "CONTINUOUS";
            for (std::size_t k = 0; k + 1 < saved.points.size(); ++k) {
                line(point(saved.points[k]), point(saved.points[k + 1]), "LINES",
                     settings.lineColor, linetype);
            }
            for (std::size_t k = 0; k + 1 < saved.points.size(); ++k) {
                const EasyPoint a = saved.points[k];
                const EasyPoint b = saved.points[k + 1];
                double theta = std::atan2(b.y - a.y, b.x - a.x);
                // Keeps lengths from standing on their heads. A segment running at 135 degrees is
                // turned to 315, the same direction as -45, and one at -135 is turned to 45.
                if (theta > M_PI / 2 || theta < -M_PI / 2) theta += M_PI;
                const double length = std::hypot(b.x - a.x, b.y - a.y) * fpp;
                text(easycanvas::formatLengthInUnits(settings.measurementLabelUnits, length),
                     point({(a.x + b.x) / 2, (a.y + b.y) / 2}), std::max(0.3, 5 * fpp),
                     -theta * kDegreesPerRadian, "DIMENSIONS", settings.textColor);
            }
        }
    }

    void freeTexts() {
        for (const EasyText& item : model.drawing().textObjects) {
            if (!item.visible) continue;
            // A stored size of 0 counts as 12; at 0.1 feet per pixel that becomes a height of 12 *
            // 0.1 * 0.5 = 0.6 feet.
            const double size = item.fontSize == 0 ? 12 : item.fontSize;
            text(item.text, point({item.x, item.y}), std::max(0.3, size * fpp * 0.5), 0, "TEXT",
                 item.color.empty() ? model.settings().textColor : item.color);
        }
    }

    // Draws each shown dimension from the first to the last of its resolved points. A diagonal
    // lies directly on those points; the others are moved sideways and tied back by two extension
    // lines.
    void dimensions() {
        const easycanvas::PlotLabelLayout layout(model, false);
        const double u = layout.screenUnit();
        for (const EasyDimension& dim : model.drawing().dimensions) {
            if (!easycanvas::dimensionShown(model.drawing(), model.settings(), dim)) continue;
            const auto ends = easycanvas::resolveDimensionEnds(model.drawing(), dim);
            // Hidden dimensions and those whose points no longer resolve to at least two are
            // passed over, so front() and back() below are different entries.
            if (ends.size() < 2) continue;
            const EasyPoint j = ends.front();
            const EasyPoint l = ends.back();
            double len = std::hypot(l.x - j.x, l.y - j.y);
            // Two ends on the same spot would divide by zero. With 1 in its place the normal and
            // the shift become zero and the text stays on the point.
            if (len == 0) len = 1;
            // The unit normal to the measured line: for ends (0, 0) and (10, 0) it is (0, 1), so
            // the shift is 15 units towards larger canvas y.
            const EasyPoint n{-(l.y - j.y) / len, (l.x - j.x) / len};
            const double o = 15 * u;
            const EasyPoint shift{n.x * o, n.y * o};
            const bool diagonal = dim.kind == "auto-diagonal";
            // With three or more points the path itself is traced in dashes, in addition to the
            // straight offset line drawn below.
            if (dim.kind == "total" && ends.size() >= 3) {
                for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
                    line(point(ends[k]), point(ends[k + 1]), "DIMENSIONS", kDimensionColour,
                         "DASHED");
                }
            }
            if (diagonal) {
                line(point(j), point(l), "DIMENSIONS", kDimensionColour, "DASHED");
            } else {
                const EasyPoint js{j.x + shift.x, j.y + shift.y};
                const EasyPoint ls{l.x + shift.x, l.y + shift.y};
                line(point(j), point(js), "DIMENSIONS", kDimensionColour);
                line(point(l), point(ls), "DIMENSIONS", kDimensionColour);
                line(point(js), point(ls), "DIMENSIONS", kDimensionColour);
            }
            EasyPoint mid{(j.x + l.x) / 2, (j.y + l.y) / 2};
            // The label follows the line it belongs to: shifted with the offset line, unshifted on
            // a diagonal.
            if (!diagonal) mid = {mid.x + shift.x, mid.y + shift.y};
            const double angle = drawing_export::readableTextAngle({j.x, j.y}, {l.x, l.y});
            text(easyDimensionLabel(model, dim), point(mid), std::max(0.15, 5 * fpp),
                 -angle * kDegreesPerRadian, "DIMENSIONS", kDimensionColour);
        }
    }
};

// Works on its own copy of the text and swaps the nine characters Windows bars from file names,
// one for one: "a/b:c " becomes "a-b-c" once the outer space is trimmed.
std::string replaceUnsafe(QString text) {
    static const QString kUnsafe = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : text) {
        if (kUnsafe.contains(c)) c = QLatin1Char('-');
    }
    return text.trimmed().toStdString();
}

// Entities bring their own colour, so the colour here is the layer's default. The linetype does
// matter: polylines, circles, solids and texts name none and take the layer's.
void layerRecord(cad::DxfTagWriter& out, const char* name, int colour, const char* linetype) {
    out.tag(0, "LAYER");
    out.tag(2, name);
    out.tag(70, "0");
    out.integer(62, colour);
    out.tag(6, linetype);
}

}  // namespace

// Reads the colour leniently and returns the closest palette entry by squared RGB distance. Empty
// or unreadable text counts as black, and black gives 8, since (65, 65, 65) at 12675 is the
// nearest entry.
int nearestAci(const std::string& colour) {
    std::string text = colour.empty() ? "#000000" : colour;
    text.erase(std::remove(text.begin(), text.end(), '#'), text.end());
    // The short form doubles each digit, so "#abc" reads as "aabbcc".
    if (text.size() == 3) text = {text[0], text[0], text[1], text[1], text[2], text[2]};
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    // Only the leading run of hex digits counts; reading stops at the first other character.
    std::size_t end = start;
    while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) ++end;
    std::string digits = text.substr(start, end - start);
    // std::stoull throws when a number does not fit, and twelve hex digits take only 48 bits. Only
    // the last six digits are used below, so dropping earlier ones changes nothing.
    if (digits.size() > 12) digits = digits.substr(digits.size() - 12);
    const unsigned long long value = digits.empty() ? 0 : std::stoull(digits, nullptr, 16);
    const int r = static_cast<int>((value >> 16) & 0xff);
    const int g = static_cast<int>((value >> 8) & 0xff);
    const int b = static_cast<int>(value & 0xff);
    int best = kPalette[0].index;
    long bestDistance = -1;
    for (const Aci& entry : kPalette) {
        const long d = static_cast<long>(entry.r - r) * (entry.r - r) +
                       static_cast<long>(entry.g - g) * (entry.g - g) +
                       static_cast<long>(entry.b - b) * (entry.b - b);
        // -1 marks that no entry has been compared yet. The strict comparison lets an earlier
        // entry win a tie.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = entry.index;
        }
    }
    return best;
}

namespace {

// The cleaned text as written, one part per character: the character itself below 128,
// else its "\U+" escape (a backslash is its doubled pair).
std::vector<std::string> escapedCharacters(const std::string& text) {
    QString s = QString::fromStdString(text);
    static const QRegularExpression kBreaks(QStringLiteral("[\\r\\n\\t]+"));
    // DXF is read as alternating code and value lines, so a line break inside a label would throw
    // every later pair out of step.
    s.replace(kBreaks, QStringLiteral(" "));
    s = s.trimmed();
    std::vector<std::string> parts;
    // Walks whole code points rather than UTF-16 halves, so a character outside the basic plane
    // becomes one escape.
    for (const char32_t code : s.toUcs4()) {
        if (code == '\\') {
            parts.emplace_back("\\\\");
        } else if (code < 128) {
            parts.emplace_back(1, static_cast<char>(code));
        } else {
            char buffer[16];
            // Four digits are the minimum, not the maximum: U+0995 gives seven characters and
            // U+1F600 gives eight, "\U+1F600". The longest code point gives nine, well within the
            // buffer.
            std::snprintf(buffer, sizeof buffer, "\\U+%04X", static_cast<unsigned>(code));
            parts.emplace_back(buffer);
        }
    }
    return parts;
}

// Chunks of at most 250 characters, each closed before the part that would pass the limit.
std::vector<std::string> chunksOf(const std::vector<std::string>& parts) {
    std::vector<std::string> chunks;
    std::string open;
    for (const std::string& part : parts) {
        // The limit counts written characters, not the ones a reader sees. Of seven-character
        // escapes 35 fit, making 245; the next would make 252 and opens a new chunk. The empty
        // test keeps an empty chunk from being stored.
        if (!open.empty() && open.size() + part.size() > kMaxChunk) {
            // GCC 12 reads the moved chunk past a short-string buffer it does not use.
            QM_GCC_FALSE_POSITIVE_2("-Warray-bounds", "-Wstringop-overread")
            chunks.push_back(std::move(open));
            QM_GCC_FALSE_POSITIVE_END
            open.clear();
        }
        open += part;
    }
    // Stores the remainder. Without any parts the result is an empty list, which Writer::text
    // relies on.
    if (!open.empty()) chunks.push_back(std::move(open));
    return chunks;
}

}  // namespace

std::string escapeDxfText(const std::string& text) {
    std::string out;
    for (const std::string& part : escapedCharacters(text)) out += part;
    return out;
}

std::vector<std::string> splitDxfText(const std::string& text) {
    return chunksOf(escapedCharacters(text));
}

std::string easyDimensionLabel(const EasyWorkspaceModel& model, const EasyDimension& dim) {
    // Gives an empty text instead of asking for the label of a dimension whose ends cannot be
    // resolved.
    if (easycanvas::resolveDimensionEnds(model.drawing(), dim).size() < 2) return {};
    return easycanvas::dimensionText(model, dim);
}

std::string writeEasyMeasureDxf(const EasyWorkspaceModel& model) {
    Writer writer{model, model.drawing().feetPerPixel};
    // hatches() has to come before the tables are written, as it decides `hatchUsed`.
    writer.hatches();
    writer.plots();
    writer.savedLines();
    writer.freeTexts();
    writer.dimensions();

    cad::DxfTagWriter out(kEasyTags);
    const auto g = [&out](int code, std::string_view value) { out.tag(code, value); };
    g(0, "SECTION");
    g(2, "HEADER");
    g(9, "$ACADVER");
    // AC1009 is the version mark of Release 12, and $INSUNITS 2 below means feet, the unit
    // Writer::point produces.
    g(1, "AC1009");
    g(9, "$INSUNITS");
    g(70, "2");
    g(0, "ENDSEC");
    g(0, "SECTION");
    g(2, "TABLES");
    g(0, "TABLE");
    g(2, "LTYPE");
    // The count matches the three linetypes that follow and has to change with them.
    g(70, "3");
    g(0, "LTYPE");
    g(2, "CONTINUOUS");
    g(70, "0");
    g(3, "Solid line");
    g(72, "65");
    g(73, "0");
    g(40, "0.0");
    g(0, "LTYPE");
    g(2, "DASHED");
    g(70, "0");
    g(3, "Dashed line");
    g(72, "65");
    g(73, "2");
    // Group 40 is the length of one repeat and equals its parts: a 0.5 dash and a 0.25 gap,
    // written as a negative length, make 0.75. Group 73 counts those parts.
    g(40, "0.75");
    g(49, "0.5");
    g(74, "0");
    g(49, "-0.25");
    g(74, "0");
    g(0, "LTYPE");
    g(2, "DOTTED");
    g(70, "0");
    g(3, "Dotted line");
    g(72, "65");
    g(73, "2");
    g(40, "0.25");
    // A dash of length zero is a dot, so one repeat is just the 0.25 gap.
    g(49, "0.0");
    g(74, "0");
    g(49, "-0.25");
    g(74, "0");
    g(0, "ENDTAB");
    g(0, "TABLE");
    g(2, "LAYER");
    // Must equal the number of layerRecord calls below, six fixed ones and HATCH when it is used.
    g(70, writer.hatchUsed ? "7" : "6");
    layerRecord(out, "0", 7, "CONTINUOUS");
    layerRecord(out, "PLOTS", 7, "CONTINUOUS");
    layerRecord(out, "LINES", 5, "DASHED");
    layerRecord(out, "LABELS", 3, "CONTINUOUS");
    layerRecord(out, "DIMENSIONS", 1, "CONTINUOUS");
    layerRecord(out, "TEXT", 6, "CONTINUOUS");
    if (writer.hatchUsed) layerRecord(out, "HATCH", 8, "CONTINUOUS");
    g(0, "ENDTAB");
    g(0, "TABLE");
    g(2, "STYLE");
    g(70, "1");
    g(0, "STYLE");
    g(2, "BENGALI");
    g(70, "0");
    // A fixed height of zero leaves the height to each TEXT entity's own group 40.
    g(40, "0.0");
    g(41, "1.0");
    g(50, "0.0");
    g(71, "0");
    g(42, "1.0");
    g(3, "Nirmala UI");
    g(0, "ENDTAB");
    g(0, "ENDSEC");
    g(0, "SECTION");
    g(2, "BLOCKS");
    g(0, "ENDSEC");
    g(0, "SECTION");
    g(2, "ENTITIES");
    out.append(writer.entities);
    g(0, "ENDSEC");
    g(0, "EOF");
    return out.writtenWithoutLastLineEnd();
}

std::string easyDxfFileName(const EasyWorkspaceModel& model) {
    const std::string& uploaded = model.project.uploadedFileName;
    std::string name =
        replaceUnsafe(QString::fromStdString(uploaded.empty() ? "Primer_Measure" : uploaded));
    std::vector<std::string> dags;
    std::set<std::string> seen;
    for (const EasyPlot& plot : model.drawing().plots) {
        // Skips plots without a number and repeats, keeping the order of first appearance: "12",
        // "", "12", "15" ends as "12, 15". The set only answers whether a number was seen; its
        // sorting does not reach the name.
        if (plot.dagNo.empty() || !seen.insert(plot.dagNo).second) continue;
        dags.push_back(plot.dagNo);
    }
    if (!dags.empty()) {
        std::string joined;
        for (std::size_t i = 0; i < dags.size(); ++i) {
            if (i) joined += ", ";
            joined += dags[i];
        }
        // The numbers are cleaned separately from the base name, so "12/3" appears as "12-3".
        name += " দাগ - " + replaceUnsafe(QString::fromStdString(joined));
    }
    return name + ".dxf";
}

}  // namespace quillmark::easy
