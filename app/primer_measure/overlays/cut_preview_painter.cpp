/*
 * Turns a computed cut preview into painted shapes and labels, working in drawing coordinates with
 * screen sizes multiplied by k. paintMeasureCutOverlay asks cutPreview for the geometry and hands
 * it to a temporary CutPreviewPainter, whose paint lays down fills, cut line, inside segments,
 * labels, crossing marks and handles in that order, so that later layers cover earlier ones. The
 * label list is built apart from the drawing: labels() decides text, place and colours, and
 * drawCutLabel renders one entry. Label placement rests on the cut line's normal form, whose sign
 * tells the two sides apart, and on measureCutLabel, which has to agree with what drawCutLabel
 * draws.
 */
#include "primer_measure/overlays/cut_preview_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/partition/plot_division.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/common/bengali_text.h"

namespace quillmark::primer {

namespace {

// Label texts are laid out at this pixel size and scaled to theirs.
constexpr double kLayoutPx = 64;
// Line box height as a multiple of the text size. Pill heights and the distance that part labels
// keep from the cut line both follow from it.
constexpr double kLabelLineHeight = 1.15;

double dist(MeasurePoint a, MeasurePoint b) {
    return std::hypot(b.first - a.first, b.second - a.second);
}

QPointF qp(MeasurePoint p) {
    return {p.first, p.second};
}

// Replaces the colour's own alpha. The clamp keeps the value in the range that setAlphaF accepts.
QColor withAlpha(QRgb rgb, double alpha) {
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// A centred block of lines: its glyphs with the block's centre at the origin, and its size.
struct CentredText {
    QPainterPath glyphs;
    QSizeF size;
};

// Lays the text out as outlines at a fixed large size and scales the path down. QFont pixel sizes
// are whole numbers above 0, while a label's size in drawing units can be a fraction: 13 px at
// zoom 20 is 0.65 units. The result is in the same units as `size`.
CentredText layoutCentred(const QString& text, double size, int weight) {
    QFont font;
    font.setFamilies({QStringLiteral("SolaimanLipi"), QStringLiteral("QuillmarkSymbols"),
                      QStringLiteral("Roboto")});
    font.setPixelSize(static_cast<int>(kLayoutPx));
    font.setWeight(static_cast<QFont::Weight>(weight));
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const double lineBox = kLabelLineHeight * kLayoutPx;
    // Centres ascent plus descent within the line box, so the space added by the line height is
    // split evenly above and below the text.
    const double baseline =
        (lineBox - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    double width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    const double height = lineBox * static_cast<double>(lines.size());
    QPainterPath glyphs;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double w = metrics.horizontalAdvance(lines[i]);
        // Lines are centred one by one around x = 0, and the block as a whole around y = 0, so
        // callers need only translate to the label's centre.
        glyphs.addText(QPointF(-w / 2, -height / 2 + static_cast<double>(i) * lineBox + baseline),
                       font, lines[i]);
    }
    // With the path's default odd-even rule, overlapping contours within the glyphs would show as
    // holes.
    glyphs.setFillRule(Qt::WindingFill);
    const double scale = size / kLayoutPx;
    return {QTransform::fromScale(scale, scale).map(glyphs), QSizeF(width * scale, height * scale)};
}

// Leaves the painter without a pen, as strokeRing leaves it without a brush. Code that draws after
// either one has to set its own.
void fillDisc(QPainter& canvas, MeasurePoint centre, double radius, const QColor& colour) {
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(colour);
    canvas.drawEllipse(qp(centre), radius, radius);
}

void strokeRing(QPainter& canvas, MeasurePoint centre, double radius, const QColor& colour,
                double width) {
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(colour, width));
    canvas.drawEllipse(qp(centre), radius, radius);
}

// The text of a length in every length unit of the drawing.
QString lengthText(const nlohmann::ordered_json& settings, double feet) {
    return QString::fromStdString(formatSideLengthLabel(settings, feet));
}

}  // namespace

// The sign of n · p − d tells on which side of the line a point lies. For (2, 3) to (6, 3) the
// length is 4, n = (0, 1) and d = 3, so points with y below 3 are on the negative side. Swapping
// the ends swaps the sides.
std::optional<std::pair<MeasurePoint, double>> cutLineNormalForm(MeasurePoint start,
                                                                 MeasurePoint end) {
    const double length = dist(start, end);
    // Written as a negated comparison so that a NaN length is rejected too, before the division
    // below.
    if (!(length >= 1e-9)) return std::nullopt;
    const MeasurePoint n{-(end.second - start.second) / length, (end.first - start.first) / length};
    return std::make_pair(n, start.first * n.first + start.second * n.second);
}

// Gathers the shoelace sums for the centroid and the vertex sums for the fallback in one pass. The
// ring is closed by the modulo, so the first point need not be repeated at the end.
MeasurePoint polygonLabelPoint(const std::vector<MeasurePoint>& points) {
    if (points.empty()) return {0, 0};
    const std::size_t n = points.size();
    double a = 0, cx = 0, cy = 0, sx = 0, sy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const MeasurePoint p = points[i];
        const MeasurePoint q = points[(i + 1) % n];
        const double cross = p.first * q.second - q.first * p.second;
        a += cross;
        cx += (p.first + q.first) * cross;
        cy += (p.second + q.second) * cross;
        sx += p.first;
        sy += p.second;
    }
    const MeasurePoint average{sx / static_cast<double>(n), sy / static_cast<double>(n)};
    // `a` is twice the signed area. Near zero the division below would blow up, so a degenerate
    // polygon takes the vertex average.
    if (std::fabs(a) < 1e-12) return average;
    // The divisor 3a is six times the signed area, and its sign cancels for either winding. The
    // square (0, 0), (2, 0), (2, 2), (0, 2) gives a = 8 and cx = 24, hence x = 24 / 24 = 1.
    const MeasurePoint c{cx / (3 * a), cy / (3 * a)};
    if (measurePolygonContains(points, c)) return c;
    std::vector<double> xs;
    for (std::size_t i = 0; i < n; ++i) {
        const MeasurePoint p = points[i];
        const MeasurePoint q = points[(i + 1) % n];
        // Comparing with a strict "above" on both ends counts a vertex lying exactly on the line
        // consistently, and skips horizontal edges, so the division below never has a zero
        // divisor.
        if ((p.second > c.second) != (q.second > c.second)) {
            xs.push_back(p.first +
                         (q.first - p.first) * (c.second - p.second) / (q.second - p.second));
        }
    }
    std::sort(xs.begin(), xs.end());
    std::optional<MeasurePoint> best;
    double widest = -1;
    // Sorted crossings of a closed ring pair up as entry and exit, so steps of two visit the
    // inside runs and skip the gaps. Of equally wide runs the leftmost wins.
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        if (xs[i + 1] - xs[i] > widest) {
            widest = xs[i + 1] - xs[i];
            best = MeasurePoint{(xs[i] + xs[i + 1]) / 2, c.second};
        }
    }
    return best.value_or(average);
}

// The size 13, the bold weight and the 10 k and 4 k padding must match the part labels made in
// labels() and the pill in drawCutLabel; otherwise the clearance from the cut line is computed for
// a different box.
QSizeF measureCutLabel(const QString& text, double zoom) {
    const double k = 1 / std::max(zoom, 1e-9);
    const CentredText laid = layoutCentred(text, 13 * k, 700);
    return {laid.size.width() + 10 * k, laid.size.height() + 4 * k};
}

// The range kept is above −π/2 up to and including π/2, so both directions of a vertical side read
// the same way: −90° becomes 90°. A side running left, at 180°, becomes 360°, which is upright.
double uprightCutLabelAngle(double angle) {
    if (angle > std::numbers::pi / 2 || !(angle > -std::numbers::pi / 2)) {
        return angle + std::numbers::pi;
    }
    return angle;
}

// Everything is drawn around the origin after translating and rotating, so the pill and glyphs
// share one centre. The save and restore pair keeps that transform from reaching the next label.
void drawCutLabel(QPainter& canvas, QPointF centre, const QString& text, bool bold,
                  const QColor& textColour, double angle, double size, const QColor& background,
                  double zoom) {
    const double k = 1 / std::max(zoom, 1e-9);
    const double turned = uprightCutLabelAngle(angle);
    const CentredText laid = layoutCentred(text, size * k, bold ? 700 : 600);
    canvas.save();
    canvas.translate(centre);
    canvas.rotate(turned * 180 / std::numbers::pi);
    const double w = laid.size.width() + 10 * k;
    const double h = laid.size.height() + 4 * k;
    QPainterPath pill;
    pill.addRoundedRect(QRectF(-w / 2, -h / 2, w, h), 6 * k, 6 * k);
    canvas.setPen(Qt::NoPen);
    // The offset of one screen pixel is applied in the turned frame, so the shadow falls below the
    // text's own baseline direction rather than straight down the canvas.
    canvas.fillPath(pill.translated(0, k), QColor(0, 0, 0, 51));
    QColor fill = background;
    fill.setAlphaF(0.95f);
    canvas.fillPath(pill, fill);
    // rgb() ignores alpha, so the test depends on the colour alone.
    if (background.rgb() == QColor(Qt::white).rgb()) {
        QColor edge = textColour;
        edge.setAlphaF(0.7f);
        canvas.strokePath(pill, QPen(edge, k));
    }
    canvas.fillPath(laid.glyphs, textColour);
    canvas.restore();
}

// Drawing units per screen pixel: zoom 4 gives 0.25. The floor keeps a zero zoom from dividing by
// zero.
double CutPreviewPainter::k() const {
    return 1 / std::max(zoom_, 1e-9);
}

// Lengths and areas are computed from this scale, so without a usable one labels() returns an
// empty list while paint still draws the shapes.
bool CutPreviewPainter::showsLabels() const {
    return std::isfinite(feetPerUnit_) && feetPerUnit_ > 0;
}

// Builds side labels first, then the cut lengths, then the part names. paint draws them in list
// order, so part labels end up on top where they overlap. Centres are in drawing units, but `size`
// stays in screen pixels until drawCutLabel scales it.
std::vector<CutPreviewPainter::Label> CutPreviewPainter::labels() const {
    std::vector<Label> out;
    if (!showsLabels()) return out;
    const double k = this->k();
    const QColor partOne = QColor::fromRgba(kCutPartOneColour);
    const QColor partTwo = QColor::fromRgba(kCutPartTwoColour);
    const auto line = cutLineNormalForm(preview_.lineStart, preview_.lineEnd);
    std::vector<const MeasurePolygon*> parts;
    for (const auto& p : preview_.firstPieces) parts.push_back(&p);
    for (const auto& p : preview_.secondPieces) parts.push_back(&p);

    struct Piece {
        MeasurePoint a;
        MeasurePoint b;
        bool partOneSide = false;
        bool cut = false;
    };
    std::vector<Piece> pieces;
    std::vector<std::size_t> splitIndexes;
    // A crossed side becomes two measured pieces. A side from (0, 0) to (10, 0) crossed at (4, 0),
    // with its start on the negative side, gives a piece of 4 in part one's colour and one of 6 in
    // part two's.
    for (const CrossedSide& side : preview_.crossedSides) {
        pieces.push_back({side.start, side.crossing, side.startNegative, true});
        pieces.push_back({side.crossing, side.end, !side.startNegative, true});
        splitIndexes.push_back(side.side);
    }
    const std::size_t n = preview_.outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Sides already split above are left out here, or their full length would be labelled over
        // the two pieces.
        if (std::find(splitIndexes.begin(), splitIndexes.end(), i) != splitIndexes.end()) {
            continue;
        }
        const MeasurePoint a = preview_.outline[i];
        const MeasurePoint b = preview_.outline[(i + 1) % n];
        const MeasurePoint mid{(a.first + b.first) / 2, (a.second + b.second) / 2};
        // An uncrossed side is classed by its midpoint. Negative means part one, the same
        // convention as startNegative above.
        const bool side = line.has_value() && (mid.first * line->first.first +
                                               mid.second * line->first.second - line->second) < 0;
        pieces.push_back({a, b, side, false});
    }
    for (const Piece& piece : pieces) {
        const double dx = piece.b.first - piece.a.first;
        const double dy = piece.b.second - piece.a.second;
        const double length = std::hypot(dx, dy);
        if (!(length >= 1e-9)) continue;
        MeasurePoint normal{-dy / length, dx / length};
        const MeasurePoint mid{(piece.a.first + piece.b.first) / 2,
                               (piece.a.second + piece.b.second) / 2};
        // Probes just beside the side to learn which way is inward. The 5% limit keeps the probe
        // near short sides: with length 10 and k = 0.5 it is 0.5 units, not 1. If neither part
        // contains the probe, the normal is flipped, which makes the result independent of the
        // outline's winding.
        const double step = std::min(0.05 * length, 2 * k);
        const MeasurePoint probe{mid.first + normal.first * step,
                                 mid.second + normal.second * step};
        const bool inAny = std::any_of(parts.begin(), parts.end(), [&](const MeasurePolygon* p) {
            return measurePolygonContains(*p, probe);
        });
        if (!inAny) normal = {-normal.first, -normal.second};
        Label label;
        label.centre = {mid.first + normal.first * 13 * k, mid.second + normal.second * 13 * k};
        label.text = lengthText(settings_, length * feetPerUnit_);
        label.bold = piece.cut;
        label.textColour = Qt::white;
        label.angle = std::atan2(dy, dx);
        label.size = piece.cut ? 11.5 : 10.5;
        label.background = piece.partOneSide ? partOne : partTwo;
        out.push_back(label);
    }
    for (const auto& [a, b] : preview_.insideSegments) {
        const double length = dist(a, b);
        if (!(length >= 1e-9)) continue;
        Label label;
        // A quarter of the way along rather than the middle, where the centre drag handle, painted
        // later, could cover the text.
        label.centre = {a.first + 0.25 * (b.first - a.first),
                        a.second + 0.25 * (b.second - a.second)};
        label.text = QString::fromUtf8("কাট ") + lengthText(settings_, length * feetPerUnit_);
        label.bold = true;
        label.textColour = QColor::fromRgba(kCutRedColour);
        label.angle = std::atan2(b.second - a.second, b.first - a.first);
        label.size = 11.5;
        label.background = Qt::white;
        out.push_back(label);
    }
    const auto partLabels = [&](const std::vector<MeasurePolygon>& polygons, const char* name,
                                const QColor& colour) {
        for (std::size_t m = 0; m < polygons.size(); ++m) {
            const MeasurePolygon& polygon = polygons[m];
            if (polygon.size() < 3) continue;
            std::string first = name;
            // Numbers are added when a part has several polygons, and come from the list position,
            // so a skipped degenerate polygon still uses up its number.
            if (polygons.size() >= 2) first += " · " + formatBengaliDigits(std::to_string(m + 1));
            const QString text = QString::fromStdString(
                first + "\n" +
                formatAreaLabel(settings_, polygonAreaScaled(polygon, feetPerUnit_)));
            MeasurePoint c = polygonLabelPoint(polygon);
            if (line) {
                const QSizeF size = measureCutLabel(text, zoom_);
                const MeasurePoint nn = line->first;
                const double s = c.first * nn.first + c.second * nn.second - line->second;
                // Half the upright label box projected onto the line's normal, plus 24 screen
                // pixels. For a horizontal line, k = 1 and a box 34 high, it is 17 + 24 = 41; a
                // centre at s = 10 then moves 31 along the normal, keeping its side and its
                // position along the line. This relies on part labels having angle 0.
                const double need =
                    (std::fabs(nn.first) * size.width() + std::fabs(nn.second) * size.height()) /
                        2 +
                    24 * k;
                if (std::fabs(s) < need) {
                    const double target = s >= 0 ? need : -need;
                    c = {c.first + nn.first * (target - s), c.second + nn.second * (target - s)};
                }
            }
            Label label;
            label.centre = qp(c);
            label.text = text;
            label.bold = true;
            label.textColour = colour;
            label.angle = 0;
            label.size = 13;
            label.background = Qt::white;
            out.push_back(label);
        }
    };
    partLabels(preview_.firstPieces, "অংশ ১", partOne);
    partLabels(preview_.secondPieces, "অংশ ২", partTwo);
    return out;
}

void CutPreviewPainter::paint(QPainter& canvas) const {
    const double k = this->k();
    const QColor red = QColor::fromRgba(kCutRedColour);
    const QColor green = QColor::fromRgba(kCutHandleColour);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);

    // Part fills.
    const auto fillPart = [&](const std::vector<MeasurePolygon>& polygons, QRgb colour) {
        for (const MeasurePolygon& polygon : polygons) {
            if (polygon.size() < 3) continue;
            QPolygonF shape;
            for (const MeasurePoint& p : polygon) shape << qp(p);
            canvas.setPen(QPen(QColor::fromRgba(colour), 1.6 * k));
            canvas.setBrush(withAlpha(colour, 0.26));
            canvas.drawPolygon(shape);
        }
    };
    fillPart(preview_.firstPieces, kCutPartOneColour);
    fillPart(preview_.secondPieces, kCutPartTwoColour);

    // The cut line, dashed far beyond its ends, solid between them.
    const MeasurePoint start = preview_.lineStart;
    const MeasurePoint end = preview_.lineEnd;
    const double length = dist(start, end);
    // Guards the division for the unit direction. When both ends coincide the line is skipped, but
    // the handles below are still drawn.
    if (length > 1e-9) {
        const MeasurePoint u{(end.first - start.first) / length,
                             (end.second - start.second) / length};
        // Grows to the distance from the start to the farthest vertex, so the dashed extension
        // passes the whole plot on both sides.
        double reach = length;
        for (const auto* part : {&preview_.firstPieces, &preview_.secondPieces}) {
            for (const MeasurePolygon& polygon : *part) {
                for (const MeasurePoint& p : polygon) reach = std::max(reach, dist(start, p));
            }
        }
        const double over = reach + 40 * k;
        const QPointF from(start.first - u.first * over, start.second - u.second * over);
        const QPointF to(end.first + u.first * over, end.second + u.second * over);
        const double total = length + 2 * over;
        const double dash = 8 * k;
        // The period is 14 k, so the number of dashes grows with the zoom: 2000 units at zoom 2000
        // (k = 0.0005) would take about 285,714, which is over the limit below.
        const double period = dash + 6 * k;
        // Dashes are separate solid strokes, so the cap must be flat; the pen's default square cap
        // would lengthen them and narrow the gaps.
        QPen dashed(withAlpha(kCutRedColour, 0.55), 1.2 * k, Qt::SolidLine, Qt::FlatCap);
        canvas.setPen(dashed);
        const QPointF along(u.first, u.second);
        // A line that would need an unreasonable number of dashes is drawn whole.
        if (total / period > 200000) {
            canvas.drawLine(from, to);
        } else {
            for (double at = 0; at < total; at += period) {
                // The last dash is cut short at the line's end.
                canvas.drawLine(from + along * at, from + along * std::min(at + dash, total));
            }
        }
        canvas.setPen(QPen(withAlpha(kCutRedColour, 0.8), 1.8 * k, Qt::SolidLine, Qt::FlatCap));
        canvas.drawLine(qp(start), qp(end));
    }

    // The pieces of the line inside the plot.
    for (const auto& [a, b] : preview_.insideSegments) {
        // The wider white stroke goes first and leaves a rim of 1.1 k on either side of the red
        // one.
        canvas.setPen(QPen(Qt::white, 5.4 * k, Qt::SolidLine, Qt::RoundCap));
        canvas.drawLine(qp(a), qp(b));
        canvas.setPen(QPen(red, 3.2 * k, Qt::SolidLine, Qt::RoundCap));
        canvas.drawLine(qp(a), qp(b));
    }

    for (const Label& label : labels()) {
        drawCutLabel(canvas, label.centre, label.text, label.bold, label.textColour, label.angle,
                     label.size, label.background, zoom_);
    }

    for (const MeasurePoint& p : preview_.crossings) {
        fillDisc(canvas, p, 5.5 * k, Qt::white);
        strokeRing(canvas, p, 5.5 * k, red, 2.2 * k);
        fillDisc(canvas, p, 2 * k, red);
    }

    const MeasurePoint middle{(start.first + end.first) / 2, (start.second + end.second) / 2};
    // The order must match the numbering of activeHandle_. The middle comes last and so lies on
    // top when a short line makes the handles overlap.
    const MeasurePoint handles[3] = {start, end, middle};
    for (int index = 0; index < 3; ++index) {
        const MeasurePoint at = handles[index];
        const bool active = activeHandle_ == index;
        const bool isMiddle = index == 2;
        fillDisc(canvas, at, (active ? 24 : 20) * k,
                 withAlpha(kCutHandleColour, active ? 0.22 : 0.12));
        const double radius = (isMiddle ? 13 : 12) * k;
        fillDisc(canvas, at, radius, Qt::white);
        const QColor mark = active ? red : green;
        strokeRing(canvas, at, radius, mark, 2.6 * k);
        if (isMiddle) {
            canvas.setPen(QPen(mark, 1.8 * k, Qt::SolidLine, Qt::RoundCap));
            const QPointF c = qp(at);
            // Four arrows from the centre, `turned` being the direction rotated by a quarter turn.
            // For (1, 0) the tip is 6.5 k to the right and the barbs run back to 4.3 k, 2.2 k
            // above and below.
            for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
                const QPointF turned(-d.y(), d.x());
                const QPointF tip = c + d * (6.5 * k);
                canvas.drawLine(c, tip);
                canvas.drawLine(tip, tip - d * (2.2 * k) + turned * (2.2 * k));
                canvas.drawLine(tip, tip - d * (2.2 * k) - turned * (2.2 * k));
            }
        } else {
            fillDisc(canvas, at, 3.6 * k, mark);
        }
    }
    canvas.restore();
}

bool paintMeasureCutOverlay(QPainter& canvas, const MeasureEditorState& state) {
    std::optional<CutPreview> preview = cutPreview(state);
    if (!preview) return false;
    const MeasureDocument& document = state.editor().document;
    // No dragged handle becomes −1, which matches none of the three indexes, so all handles are
    // drawn in their resting look.
    CutPreviewPainter(std::move(*preview), measureViewScale(state), document.feetPerPixel,
                      document.drawingStyle, state.cut.draggedHandle.value_or(-1))
        .paint(canvas);
    return true;
}

}  // namespace quillmark::primer
