/*
 * Paints the quadrilateral and, once it is divided, its roads and parts, and reports where the
 * labels that can be picked lie. Each call builds a fresh painter object that derives the view
 * from the canvas size, zoom and pan and maps feet to screen positions through it. Label boxes are
 * collected in those same screen coordinates while the labels are drawn, so a pointer position can
 * be tested against them later. Part outlines leave through a callback, in the order of the parts.
 * With fitOnly, zoom and pan are ignored and no boxes come back.
 */
#include "tools/tetrawise/solver/tw_figure_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {
namespace {

constexpr double kPi = std::numbers::pi;
const QColor kTint(0x1A, 0x6E, 0xF5);
const QColor kRoadFill(0xE5, 0xE7, 0xEB);
const QColor kRoadStroke(0x9C, 0xA3, 0xAF);
const QColor kRoadText(0x4B, 0x55, 0x63);
const QColor kDefaultPartName(0x1D, 0x4E, 0xD8);
const QColor kLockedArea(0xEA, 0x58, 0x0C);
const QColor kFreeArea(0x05, 0x96, 0x69);
const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kCaptionRed(0xE0, 0x3E, 0x3E);
const QColor kInk(0x1A, 0x1E, 0x2E);

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// White at about 95 percent, so lines under a label fade enough for the text to stay readable.
QColor labelBackground() {
    return withAlpha(Qt::white, 242.0 / 255.0);
}

// The text laid out on one line in the figure's font.
struct TwLabelText {
    QString text;
    QFont font;
    QColor colour;
    double w = 0;
    double h = 0;
};

// Measures while it builds, so callers can centre a text before painting it. The font size is
// rounded and kept at 1 pixel or more, because Qt accepts only positive pixel sizes. A line height
// of 0 takes the font's own height; otherwise size 12 gives 12 x 1.15 = 13.8.
TwLabelText twLabelText(const std::string& text, const QColor& colour, double size,
                        int weight = 700, double lineHeight = 1.15) {
    TwLabelText out;
    out.text = QString::fromStdString(text);
    out.font = QFont(QStringLiteral("SolaimanLipi"));
    out.font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    out.font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    out.colour = colour;
    const QFontMetricsF metrics(out.font);
    out.w = metrics.horizontalAdvance(out.text);
    out.h = lineHeight > 0 ? size * lineHeight : metrics.height();
    return out;
}

void paintTextAt(QPainter& painter, const TwLabelText& label, const QPointF& topLeft) {
    painter.setFont(label.font);
    painter.setPen(label.colour);
    // The extra pixel of width leaves room for rounding in the measured advance.
    painter.drawText(QRectF(topLeft, QSizeF(label.w + 1, label.h)),
                     Qt::AlignLeft | Qt::AlignVCenter, label.text);
}

// Turns text that would stand on its head by half a turn: 170 degrees becomes 350, the same as
// -10. It expects an angle from atan2, between minus and plus half a turn.
double uprightAngle(double angle) {
    if (angle > kPi / 2 || angle < -kPi / 2) return angle + kPi;
    return angle;
}

// Holds what one painting run needs: colours, view, mapped centre and the collected boxes. An
// object is meant for a single run(), since boxes and outlines are only ever added to.
class FigurePainter {
  public:
    FigurePainter(QPainter& painter, const QSizeF& size, const TwSolver& solver, bool fitOnly)
        : p_(painter), size_(size), solver_(solver), s_(solver.state), fitOnly_(fitOnly) {
        const TwDisplaySettings& set = solver.settings;
        lineCol_ = twColourFromHex(set.lineCol, QColor(0x1E, 0x29, 0x3B));
        diagCol_ = twColourFromHex(set.diagCol, QColor(0xE6, 0xA8, 0x17));
        arcLineCol_ = twColourFromHex(set.arcLineCol, QColor(0xF5, 0x9E, 0x0B));
        arcBgCol_ = twColourFromHex(set.arcBgCol, QColor(Qt::white));
        // The view and the four corners have to be set before the centre, which is the average of
        // the mapped corners. drawEdgeLabel uses that centre to tell outside from inside.
        view_ = twViewTransform(size, solver, fitOnly);
        a_ = twCornerA(s_);
        b_ = twCornerB(s_);
        c_ = twCornerC(s_);
        d_ = twCornerD(s_);
        centre_ = (view_.map(a_) + view_.map(b_) + view_.map(c_) + view_.map(d_)) / 4.0;
    }

    // Order decides what stays visible. The canvas is cleared first, the road and part fills come
    // next, and the texts follow, so no fill covers a label. It also sets the order of the boxes,
    // and twLabelBoxAt answers with the first match.
    std::vector<TwLabelBox> run(const std::function<void(TwPartOutlines)>& onPartOutlines) {
        p_.setRenderHint(QPainter::Antialiasing);
        p_.fillRect(QRectF(QPointF(0, 0), size_), Qt::white);
        const bool divided = !s_.partitions.empty();
        if (!divided) {
            QPainterPath path;
            path.addPolygon(
                QPolygonF({view_.map(a_), view_.map(b_), view_.map(c_), view_.map(d_)}));
            path.closeSubpath();
            p_.fillPath(path, withAlpha(kTint, 15.0 / 255.0));
            p_.strokePath(path, QPen(lineCol_, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        } else {
            drawRoads();
            drawParts();
            for (std::size_t j = 0; j < s_.partitions.size(); ++j) drawPartLabels(j);
        }
        drawEdgeLabel(a_, b_, twSideCaption(s_, "উত্তর", "N"), true, mainEdge("N"));
        drawEdgeLabel(b_, c_, twSideCaption(s_, "পূর্ব", "E"), true, mainEdge("E"));
        drawEdgeLabel(c_, d_, twSideCaption(s_, "দক্ষিণ", "S"), true, mainEdge("S"));
        drawEdgeLabel(d_, a_, twSideCaption(s_, "পশ্চিম", "W"), true, mainEdge("W"));
        // The main diagonal and the corner angles belong to the undivided figure; once there are
        // parts, drawPartLabels draws both for each part instead.
        if (!divided && s_.diagView != "none") drawMainDiagonal();
        if (!divided && s_.showAngle) {
            drawCornerAngle(a_, d_, b_, twInteriorAngle(a_, b_, d_));
            drawCornerAngle(b_, a_, c_, twInteriorAngle(b_, a_, c_));
            drawCornerAngle(c_, b_, d_, twInteriorAngle(c_, b_, d_));
            drawCornerAngle(d_, c_, a_, twInteriorAngle(d_, a_, c_));
        }
        const std::pair<const char*, QPointF> letters[] = {{"A", view_.map(a_) + QPointF(-15, -15)},
                                                           {"B", view_.map(b_) + QPointF(15, -15)},
                                                           {"C", view_.map(c_) + QPointF(15, 15)},
                                                           {"D", view_.map(d_) + QPointF(-15, 15)}};
        for (const auto& [letter, at] : letters) {
            const TwLabelText text = twLabelText(letter, kInk, 12);
            paintTextAt(p_, text, QPointF(at.x() - text.w / 2, at.y() - 0.75 * text.h));
        }
        // The callback is called for an undivided plot too, with an empty list, so a receiver can
        // drop outlines from an earlier painting.
        if (onPartOutlines) onPartOutlines(outlines_);
        return fitOnly_ ? std::vector<TwLabelBox>{} : boxes_;
    }

  private:
    // The arc size as set; the settings take a signed whole number and it is drawn as given.
    double arcRadius() const { return static_cast<double>(solver_.settings.arcSize); }

    std::optional<TwLabelTarget> mainEdge(const std::string& side) const {
        if (fitOnly_) return std::nullopt;
        // The third field names the rail of a part edge, the fourth the side of the plot and the
        // fifth the diagonal; fields that do not apply stay empty. With fitOnly there is no
        // target, and so no box.
        return TwLabelTarget{"mainEdge", 0, {}, side, {}};
    }

    void drawRoads() {
        if (!solver_.divisionResult) return;
        // The width serves the caption only; the strip itself has the shape given in the division
        // result.
        const double width = s_.division ? s_.division->roadWidth : 0;
        for (const TwRoadPiece& road : solver_.divisionResult->roads) {
            if (road.polygon.size() < 3) continue;
            QPainterPath path = screenPath(road.polygon);
            p_.fillPath(path, kRoadFill);
            p_.strokePath(path, QPen(kRoadStroke, 1.2));
            const std::string caption = width > 0 ? "রাস্তা " + twFormatFeetInches(width) : "রাস্তা";
            const TwLabelText text = twLabelText(caption, kRoadText, 10);
            const QPointF at = view_.map(twPolygonCentroid(road.polygon));
            paintTextAt(p_, text, QPointF(at.x() - text.w / 2, at.y() - text.h / 2));
        }
    }

    QPainterPath screenPath(const TwPolygon& polygon) const {
        QPolygonF points;
        for (const TwPt& point : polygon) points << view_.map(point);
        QPainterPath path;
        path.addPolygon(points);
        path.closeSubpath();
        return path;
    }

    void drawParts() {
        for (const TwPart& part : s_.partitions) {
            if (!part.geometry || part.geometry->size() < 3) {
                // A part without a usable shape still adds an empty outline, so that outline j
                // always belongs to partition j.
                outlines_.emplace_back();
                continue;
            }
            QPainterPath path = screenPath(*part.geometry);
            outlines_.push_back(path);
            // A colour text that cannot be read gives the reader's own slate, as every colour
            // text of the tool does; only a part without any colour stays white.
            const QColor fill =
                part.color ? withAlpha(twColourFromHex(*part.color), 0.16) : QColor(Qt::white);
            p_.fillPath(path, fill);
            p_.strokePath(path, QPen(lineCol_, 2));
        }
    }

    // Draws the texts of one part in layers: name and area, diagonal, corner angles, then edge
    // lengths on top. A part without a shape is skipped, which also guarantees the three corners
    // that the code below indexes.
    void drawPartLabels(std::size_t j) {
        const TwPart& part = s_.partitions[j];
        if (!part.geometry || part.geometry->size() < 3) return;
        const TwPolygon& g = *part.geometry;
        const std::size_t n = g.size();
        QRectF bounds;
        {
            QPolygonF screen;
            for (const TwPt& point : g) screen << view_.map(point);
            bounds = screen.boundingRect();
        }
        // Measured in pixels after zoom, so a part that is small at first gets its full labels
        // when the user zooms in.
        const bool small = bounds.height() < 58 || bounds.width() < 58;
        const int index = static_cast<int>(j);
        const TwDisplaySettings& set = solver_.settings;

        if (s_.showLabels) {
            TwPt anchor;
            if (small) {
                anchor = twPolygonCentroid(g);
            } else {
                for (const TwPt& point : g) {
                    anchor.x += point.x / static_cast<double>(n);
                    anchor.y += point.y / static_cast<double>(n);
                }
                if (s_.diagView != "none") {
                    // Moves the label off the diagonal about to be drawn. In a part with corners
                    // (0, 0), (100, 0), (100, 50) and (0, 50) the average is (50, 25). Diagonal X
                    // runs from the first corner to the third, and the label goes to (70, 15);
                    // diagonal Y joins the other two, and it goes to (30, 15).
                    const double fx = s_.diagView == "X" ? 0.4 : -0.4;
                    anchor.x += (g[1].x - anchor.x) * fx;
                    anchor.y += (g[1].y - anchor.y) * 0.4;
                }
            }
            const QPointF mo = view_.map(anchor);
            const double L = set.labelSize;
            const QColor nameColour = part.color ? twColourFromHex(*part.color) : kDefaultPartName;
            const double shatak = part.computedSqft / 435.6;
            // An area that is not a number is shown as zero instead of being passed to the
            // formatter.
            std::string areaText =
                (std::isnan(shatak) ? std::string("০") : formatBengaliFixed(3, shatak)) + " শতক";
            if (part.lockedArea) areaText += " 🔒";
            const QColor areaColour = part.lockedArea ? kLockedArea : kFreeArea;
            if (small) {
                // A small part gets name, dot and area in one row, in smaller type and with the
                // font's own line height; the three widths are added up first so that the row can
                // be centred.
                const TwLabelText name = twLabelText(part.name, nameColour, L - 3, 900, 0);
                const TwLabelText dot = twLabelText(" · ", areaColour, L - 4, 700, 0);
                const TwLabelText area = twLabelText(areaText, areaColour, L - 4, 700, 0);
                const double w = name.w + dot.w + area.w;
                const double h = std::max({name.h, dot.h, area.h});
                QPainterPath box;
                box.addRoundedRect(QRectF(mo.x() - (w + 8) / 2, mo.y() - (h + 2) / 2, w + 8, h + 2),
                                   4, 4);
                p_.fillPath(box, labelBackground());
                double x = mo.x() - w / 2;
                for (const TwLabelText* segment : {&name, &dot, &area}) {
                    paintTextAt(p_, *segment, QPointF(x, mo.y() - h / 2));
                    x += segment->w;
                }
                // The box to pick is larger than the painted plate, by 7 pixels in width and 8 in
                // height, which makes small labels easier to hit.
                if (!fitOnly_)
                    boxes_.push_back({mo, w + 15, h + 10, 0, {"area", index, {}, {}, {}}});
            } else {
                const TwLabelText name = twLabelText(part.name, nameColour, L, 900);
                const TwLabelText area = twLabelText(areaText, areaColour, L - 2, 700);
                // The two lines are set around the anchor by label size: at 14 the name is centred
                // 5 pixels above it and the area 11 below.
                const QPointF nameAt(mo.x(), mo.y() - (L / 2 - 2));
                const QPointF areaAt(mo.x(), mo.y() + L / 2 + 4);
                paintTextAt(p_, name, nameAt - QPointF(name.w / 2, name.h / 2));
                paintTextAt(p_, area, areaAt - QPointF(area.w / 2, area.h / 2));
                if (!fitOnly_) {
                    boxes_.push_back(
                        {mo, std::max(name.w, area.w) + 15, 35, 0, {"area", index, {}, {}, {}}});
                }
            }
        }

        // Needs exactly four corners, as it joins opposite ones, and is left out in small parts,
        // where it would run through the label.
        if (s_.diagView != "none" && n == 4 && !small) {
            const bool x = s_.diagView == "X";
            const TwPt& from = x ? g[0] : g[1];
            const TwPt& to = x ? g[2] : g[3];
            const QPointF sf = view_.map(from);
            const QPointF st = view_.map(to);
            drawDashedLine(sf, st, QPen(diagCol_, 1.5), 4, 4);
            // The length comes from the coordinates in feet, while the angle below comes from the
            // mapped points, since it only turns the text on the screen.
            const double length = robustHypot(to.x - from.x, to.y - from.y);
            const double angle = uprightAngle(std::atan2(st.y() - sf.y(), st.x() - sf.x()));
            std::optional<TwLabelTarget> target;
            if (!fitOnly_) target = TwLabelTarget{"subDiag", index, {}, {}, {}};
            // With fitOnly this label gets no plate behind it, unlike the other rotated labels.
            drawRotatedLabel((sf + st) / 2, angle, twFormatFeetInches(length), set.diagSize, 4,
                             set.diagSize + 8, diagCol_, std::nullopt, 1, 3, !fitOnly_, target);
        }

        if (s_.showAngle) {
            for (std::size_t i = 0; i < n; ++i) {
                const TwPt& v = g[i];
                const TwPt& prev = g[(i + n - 1) % n];
                const TwPt& next = g[(i + 1) % n];
                const auto [start, sweep] = twArcAngles(v, prev, next);
                const QPointF at = view_.map(v);
                drawAngleSector(at, start, sweep, arcRadius());
                const TwLabelText text =
                    twLabelText(formatBengaliFixed(1, std::fabs(sweep) * 180 / kPi) + "°",
                                arcLineCol_, set.angSize);
                const double m = start + sweep / 2;
                // The text sits on the bisector of the angle, at 55 percent of the radius: with a
                // radius of 40, a start of 0 and a sweep of 90 degrees it lands about 15.6 pixels
                // right of and below the corner. The radius is in pixels and does not grow with
                // the zoom.
                const QPointF c = at + QPointF(std::cos(m), std::sin(m)) * (arcRadius() * 0.55);
                QPainterPath box;
                box.addRoundedRect(QRectF(c.x() - text.w / 2 - 2, c.y() - 6, text.w + 4, 12), 2, 2);
                p_.fillPath(box, labelBackground());
                paintTextAt(p_, text, c - QPointF(text.w / 2, text.h / 2));
            }
        }

        for (std::size_t i = 0; i < n; ++i) {
            const TwPt& from = g[i];
            const TwPt& to = g[(i + 1) % n];
            std::optional<TwLabelTarget> target;
            // In a four-cornered part of a simple division, edge 1 lies on the second rail ("v")
            // and edge 3 on the first ("u"). Only these can be picked; the edges between them are
            // the cuts or the ends of the plot.
            if (!fitOnly_ && s_.divType == "simple" && (i == 1 || i == 3)) {
                target = TwLabelTarget{"subEdge", index, i == 1 ? "v" : "u", {}, {}};
            }
            drawEdgeLabel(from, to, twFormatFeetInches(twPointDistance(from, to)), false, target);
        }
    }

    // With a known length the diagonal is dashed and its label can be picked. Without one it
    // appears only on step 2, as a solid line with its name and no target. In any other case
    // nothing is drawn.
    void drawMainDiagonal() {
        const bool x = s_.diagView == "X";
        const TwPt& from = x ? a_ : b_;
        const TwPt& to = x ? c_ : d_;
        const double value = x ? s_.diagX : s_.diagY;
        const QPointF sf = view_.map(from);
        const QPointF st = view_.map(to);
        const double angle = uprightAngle(std::atan2(st.y() - sf.y(), st.x() - sf.x()));
        const TwDisplaySettings& set = solver_.settings;
        if (value > 0) {
            drawDashedLine(sf, st, QPen(diagCol_, 1.5), 5, 5);
            std::optional<TwLabelTarget> target;
            if (!fitOnly_) target = TwLabelTarget{"mainDiag", 0, {}, {}, x ? "X" : "Y"};
            drawRotatedLabel(
                (sf + st) / 2, angle, std::string(x ? "X" : "Y") + ": " + twFormatFeetInches(value),
                set.diagSize, 6, set.diagSize + 6, diagCol_, kAmber, 1.5, 4, true, target);
        } else if (s_.currentStep == 2) {
            p_.setPen(QPen(diagCol_, 2.5));
            p_.drawLine(sf, st);
            drawRotatedLabel((sf + st) / 2, angle, x ? "AC কর্ণ" : "BD কর্ণ", set.diagSize, 6,
                             set.diagSize + 6, diagCol_, diagCol_, 1.5, 4, true, std::nullopt);
        }
    }

    // The printed degrees come from the caller, and the arc angles computed here only place the
    // sector and its text. The label sits a little further out than in the parts, at 65 percent of
    // the radius.
    void drawCornerAngle(const TwPt& v, const TwPt& p1, const TwPt& p2, double degrees) {
        const TwDisplaySettings& set = solver_.settings;
        const auto [start, sweep] = twArcAngles(v, p1, p2);
        const QPointF at = view_.map(v);
        drawAngleSector(at, start, sweep, arcRadius());
        const TwLabelText text =
            twLabelText(formatBengaliFixed(1, degrees) + "°", arcLineCol_, set.angSize);
        const double m = start + sweep / 2;
        const QPointF c = at + QPointF(std::cos(m), std::sin(m)) * (arcRadius() * 0.65);
        QPainterPath box;
        box.addRoundedRect(QRectF(c.x() - text.w / 2 - 3, c.y() - 8, text.w + 6, 16), 2, 2);
        p_.fillPath(box, labelBackground());
        paintTextAt(p_, text, c - QPointF(text.w / 2, text.h / 2));
    }

    void drawAngleSector(const QPointF& centre, double start, double sweep, double radius) {
        QPainterPath path;
        // Starting at the centre makes arcTo add the first straight side, and closing the path
        // adds the second, which gives a full slice to fill.
        path.moveTo(centre);
        const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        // Qt's arcTo counts angles anticlockwise on a y-down canvas, so both are negated.
        path.arcTo(circle, -start * 180 / kPi, -sweep * 180 / kPi);
        path.closeSubpath();
        p_.fillPath(path, arcBgCol_);
        p_.strokePath(path, QPen(arcLineCol_, 1.5));
    }

    // Steps along the line by hand: a length of 20 with dash 4 and gap 4 gives strokes from 0 to
    // 4, 8 to 12 and 16 to 20. Dash and gap together must be above zero, or the loop would not
    // end. The last dash is cut at the end point.
    void drawDashedLine(const QPointF& from, const QPointF& to, const QPen& pen, double dash,
                        double gap) {
        const QPointF delta = to - from;
        const double length = robustHypot(delta.x(), delta.y());
        // Equal end points have no direction, and the division below would fail.
        if (!(length > 0)) return;
        const QPointF u = delta / length;
        // Each dash ends flat where its length ends, so the gaps keep their length.
        QPen flat(pen);
        flat.setCapStyle(Qt::FlatCap);
        p_.setPen(flat);
        for (double t = 0; t < length;) {
            const double end = std::min(t + dash, length);
            p_.drawLine(from + u * t, from + u * end);
            t = end + gap;
        }
    }

    // Moves the origin to the label's centre and then turns it, so plate and text can be laid out
    // around (0, 0) as if level. The angle is in radians and is converted for QPainter, which
    // takes degrees.
    void drawRotatedLabel(const QPointF& centre, double angle, const std::string& textValue,
                          double size, double margin, double boxHeight, const QColor& colour,
                          const std::optional<QColor>& border, double borderWidth, double radius,
                          bool fill, const std::optional<TwLabelTarget>& target) {
        const TwLabelText text = twLabelText(textValue, colour, size);
        p_.save();
        p_.translate(centre);
        p_.rotate(angle * 180 / kPi);
        QPainterPath box;
        box.addRoundedRect(
            QRectF(-text.w / 2 - margin, -boxHeight / 2, text.w + 2 * margin, boxHeight), radius,
            radius);
        if (fill) p_.fillPath(box, labelBackground());
        if (border) p_.strokePath(box, QPen(*border, borderWidth));
        paintTextAt(p_, text, QPointF(-text.w / 2, -text.h / 2));
        p_.restore();
        // Stored with the untouched centre and the angle in radians, which is the form that
        // TwLabelBox::contains expects.
        if (target) boxes_.push_back({centre, text.w + 2 * margin, boxHeight, angle, *target});
    }

    void drawEdgeLabel(const TwPt& p, const TwPt& q, const std::string& text, bool outside,
                       const std::optional<TwLabelTarget>& target) {
        const QPointF sp = view_.map(p);
        const QPointF sq = view_.map(q);
        const QPointF mid = (sp + sq) / 2;
        const double dx = sq.x() - sp.x();
        const double dy = sq.y() - sp.y();
        const double len = robustHypot(dx, dy);
        // Edges under 10 pixels get no label and no box, so they cannot be picked until the user
        // zooms in. A length that is not a number is refused as well.
        if (!(len >= 10)) return;
        QPointF at = mid;
        if (outside) {
            QPointF normal(-dy / len, dx / len);
            const QPointF away = mid - centre_;
            // Picks the normal that leads away from the figure. For an edge from (0, 0) to (100,
            // 0) and a centre at (50, 40), the normal (0, 1) points inwards and is flipped, and
            // the caption goes 30 pixels out to (50, -30).
            if (away.x() * normal.x() + away.y() * normal.y() < 0) normal = -normal;
            at = mid + normal * 30;
        }
        const double angle = uprightAngle(std::atan2(dy, dx));
        const TwDisplaySettings& set = solver_.settings;
        if (outside) {
            drawRotatedLabel(at, angle, text, set.edgeSize + 2, 5, set.edgeSize + 10, kCaptionRed,
                             std::nullopt, 1, 4, true, target);
        } else {
            // An amber and thicker border marks an edge length that can be picked; the others take
            // the line colour.
            drawRotatedLabel(at, angle, text, set.edgeSize, 5, set.edgeSize + 6, kInk,
                             target ? kAmber : lineCol_, target ? 1.5 : 1, 4, true, target);
        }
    }

    QPainter& p_;
    QSizeF size_;
    // Borrowed, like the painter and the state below, so all of them must outlive this object; s_
    // is the state inside this solver.
    const TwSolver& solver_;
    const TwWorkState& s_;
    bool fitOnly_;
    QColor lineCol_;
    QColor diagCol_;
    QColor arcLineCol_;
    QColor arcBgCol_;
    TwViewTransform view_;
    TwPt a_, b_, c_, d_;
    QPointF centre_;
    // In screen coordinates and in drawing order, so labels of parts come before the side
    // captions.
    std::vector<TwLabelBox> boxes_;
    TwPartOutlines outlines_;
};

}  // namespace

// Turns the point back by the label's angle around its centre, after which a plain width and
// height test will do; the border counts as inside. For a label of 60 x 20 turned by 90 degrees, a
// point 25 below the centre becomes 25 along the text and is a hit.
bool TwLabelBox::contains(const QPointF& point) const {
    const double dx0 = point.x() - centre.x();
    const double dy0 = point.y() - centre.y();
    const double c = std::cos(-angle);
    const double s = std::sin(-angle);
    const double dx = dx0 * c - dy0 * s;
    const double dy = dx0 * s + dy0 * c;
    return std::fabs(dx) <= width / 2 && std::fabs(dy) <= height / 2;
}

// Where boxes overlap, the one drawn first wins. The pointer leads into `boxes` and is valid only
// as long as that vector lives unchanged; null means no label was hit.
const TwLabelBox* twLabelBoxAt(const std::vector<TwLabelBox>& boxes, const QPointF& point) {
    for (const TwLabelBox& box : boxes) {
        if (box.contains(point)) return &box;
    }
    return nullptr;
}

TwViewTransform twViewTransform(const QSizeF& size, const TwSolver& solver, bool fitOnly) {
    const TwWorkState& s = solver.state;
    const TwPt corners[] = {twCornerA(s), twCornerB(s), twCornerC(s), twCornerD(s)};
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const TwPt& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    const double spanX = twNonZeroOr(maxX - minX, 1);
    const double spanY = twNonZeroOr(maxY - minY, 1);
    const double fit = std::min((size.width() - 100) / spanX, (size.height() - 100) / spanY);
    const double zoom = fitOnly ? 1.0 : solver.zoom;
    const double scale = fit * zoom;
    TwViewTransform view;
    view.scale = scale;
    view.offX = (size.width() - spanX * scale) / 2 - minX * scale + (fitOnly ? 0 : solver.panX);
    view.offY = (size.height() - spanY * scale) / 2 - minY * scale + (fitOnly ? 0 : solver.panY);
    return view;
}

std::vector<TwLabelBox> paintQuadFigure(QPainter& painter, const QSizeF& size,
                                        const TwSolver& solver,
                                        const std::function<void(TwPartOutlines)>& onPartOutlines,
                                        bool fitOnly) {
    FigurePainter figure(painter, size, solver, fitOnly);
    return figure.run(onPartOutlines);
}

// Returns the direction from v to p1 and the shorter turn from there to p2, in radians, positive
// when clockwise on the screen. With p1 at 350 degrees and p2 at 20 the difference is -330, which
// is brought to +30, so the sector crosses zero without going the long way round.
std::pair<double, double> twArcAngles(const TwPt& v, const TwPt& p1, const TwPt& p2) {
    double a1 = std::atan2(p1.y - v.y, p1.x - v.x);
    double a2 = std::atan2(p2.y - v.y, p2.x - v.x);
    if (a1 < 0) a1 += 2 * kPi;
    if (a2 < 0) a2 += 2 * kPi;
    double sweep = a2 - a1;
    while (sweep <= -kPi) sweep += 2 * kPi;
    while (sweep > kPi) sweep -= 2 * kPi;
    return {a1, sweep};
}

// Uses the law of cosines: lengths 3 and 4 at the corner with 5 opposite give a cosine of 0 and so
// 90 degrees. The clamp catches rounding just beyond 1, for which acos has no value. Both p and q
// must differ from v, as their distances are the divisor.
double twInteriorAngle(const TwPt& v, const TwPt& p, const TwPt& q) {
    const double a = twPointDistance(v, p);
    const double b = twPointDistance(v, q);
    const double c = twPointDistance(p, q);
    const double cosine = std::clamp((a * a + b * b - c * c) / (2 * a * b), -1.0, 1.0);
    return std::acos(cosine) * 180 / kPi;
}

std::string twSideCaption(const TwWorkState& state, const std::string& word,
                          const std::string& key) {
    const double length = state.side(key);
    if (length > 0) return word + ": " + twFormatFeetInches(length);
    // Without a positive length the caption is the side's name alone, so an unmeasured side never
    // shows a figure.
    return word + " বাহু";
}

}  // namespace quillmark::tetrawise
