/*
 * Draws the small explanatory diagrams of the formula rows, chosen by a text id. Each diagram is
 * laid out with fixed coordinates in a design box, and fitFigure works out the scale and offset
 * that centre this box in the space given. FormulaFigurePainter::paint applies that transform and
 * then lets drawFigure pick the shapes, which are put together from the polygon, ellipse, dashed
 * line and label helpers. FormulaFigureView holds one such painter and runs it on each paint
 * event. An id must be spelled alike in the id list, the design boxes and drawFigure.
 */
#include "calculators/formula/formula_figures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillmark {

namespace {

// The figure families' colours.
const QColor kWarningRed(0xEF, 0x44, 0x44);
const QColor kGreen(0x10, 0xB9, 0x81);
const QColor kDeepGreen(0x05, 0x96, 0x69);
const QColor kIndigo(0x4F, 0x46, 0xE5);
const QColor kTeal(0x0F, 0x76, 0x6E);
const QColor kSlateGrey(0x8B, 0x98, 0xAC);

// Works on a copy, so the shared colour constants keep their full opacity for outlines and labels.
QColor tenPercent(const QColor& colour) {
    QColor faint = colour;
    faint.setAlphaF(0.10f);
    return faint;
}

// rx and ry are radii, not diameters. Filling and outlining are separate passes, the first without
// a pen and the second without a brush. The brush is left empty and the pen set to the outline.
void fillAndStrokeEllipse(QPainter& painter, const QPointF& centre, double rx, double ry,
                          const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(tenPercent(colour));
    painter.drawEllipse(centre, rx, ry);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(figureStroke(colour, 2));
    painter.drawEllipse(centre, rx, ry);
}

// Clears the brush again so that shapes drawn later are not filled, but leaves the painter without
// a pen. Whatever is drawn next has to set its own, as drawDashedSegment and drawFigureLabel do.
void centreDot(QPainter& painter, const QPointF& centre, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, 2.0, 2.0);
    painter.setBrush(Qt::NoBrush);
}

// The compass-named plot drawn by both quadrilateral figures.
const QList<QPointF> kQuad = {{10, 20}, {100, 10}, {80, 90}, {20, 80}};

}  // namespace

const QStringList& formulaFigureIds() {
    static const QStringList ids = {
        QStringLiteral("wrong-quad"),    QStringLiteral("right-quad"),
        QStringLiteral("heron"),         QStringLiteral("right-triangle"),
        QStringLiteral("trapezium"),     QStringLiteral("square"),
        QStringLiteral("rhombus"),       QStringLiteral("rectangle"),
        QStringLiteral("parallelogram"), QStringLiteral("ellipse"),
        QStringLiteral("circle")};
    return ids;
}

bool isFormulaFigureId(const QString& id) {
    return formulaFigureIds().contains(id);
}

// The boxes must agree with the coordinates in drawFigure, because fitFigure scales by them. The
// final 100 × 100 serves "circle" as well as unknown ids, whose question mark is placed from the
// same box.
QSizeF figureDesignBox(const QString& id) {
    if (id == QLatin1String("wrong-quad") || id == QLatin1String("right-quad")) return {120, 100};
    if (id == QLatin1String("heron") || id == QLatin1String("right-triangle") ||
        id == QLatin1String("trapezium") || id == QLatin1String("square") ||
        id == QLatin1String("rhombus"))
        return {100, 80};
    if (id == QLatin1String("rectangle") || id == QLatin1String("parallelogram") ||
        id == QLatin1String("ellipse"))
        return {120, 80};
    return {100, 100};
}

// The extra 16 units reserve a margin of at least 8 on each side. For "heron" (100 × 80) in 348 ×
// 192 the candidates are 348 ÷ 116 = 3 and 192 ÷ 96 = 2; the smaller wins, and the offset is ((348
// − 200) ÷ 2, (192 − 160) ÷ 2) = (74, 16). A negative side counts as 0 and gives scale 0.
FigureFit fitFigure(const QString& id, const QSizeF& size) {
    const QSizeF design = figureDesignBox(id);
    const double width = std::max(0.0, size.width());
    const double height = std::max(0.0, size.height());
    FigureFit fit;
    fit.scale = std::min(width / (design.width() + 16), height / (design.height() + 16));
    fit.offset = QPointF((width - design.width() * fit.scale) / 2,
                         (height - design.height() * fit.scale) / 2);
    return fit;
}

// Round caps reach half the pen width past each end of a line. Dashes of length 4 drawn 2 wide
// therefore show gaps of about 2, not 4, which matters when choosing a dash length.
QPen figureStroke(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The early return protects points.front(), which is undefined on an empty list. Closing the path
// draws the last side and gives the first corner a proper join instead of two line ends.
void drawFigurePolygon(QPainter& painter, const QList<QPointF>& points, const QColor& colour) {
    if (points.isEmpty()) return;
    QPainterPath path(points.front());
    for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    path.closeSubpath();
    painter.fillPath(path, tenPercent(colour));
    painter.strokePath(path, figureStroke(colour, 2));
}

// Dash and gap are equally long, and the last dash is cut at the end of the line. Length 10 with
// dash 4 gives (0, 4) and (8, 10).
QList<QPair<double, double>> dashSpans(double length, double dashLength) {
    QList<QPair<double, double>> spans;
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values. A dash length of 0 would keep the loop from ever advancing.
    if (!(length > 0) || !(dashLength > 0)) return spans;
    for (double t = 0; t < length; t += 2 * dashLength) {
        spans.append({t, std::min(t + dashLength, length)});
    }
    return spans;
}

void drawDashedSegment(QPainter& painter, const QPointF& from, const QPointF& to,
                       const QColor& colour, double width, double dashLength) {
    const QPointF delta = to - from;
    const double length = std::hypot(delta.x(), delta.y());
    // Equal end points have no direction, and the division below would be by zero.
    if (length == 0) return;
    const QPointF unit = delta / length;
    painter.setPen(figureStroke(colour, width));
    for (const auto& [start, end] : dashSpans(length, dashLength)) {
        painter.drawLine(from + unit * start, from + unit * end);
    }
}

// The size is in design units, since the painter is already scaled when drawFigure calls this. The
// pixel size must be a whole number above 0, hence the rounding and the lower limit of 1.
void drawFigureLabel(QPainter& painter, const QString& text, const QPointF& anchor,
                     const QColor& colour, double size, double rotation) {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(QFont::Bold);
    const QFontMetricsF metrics(font);
    painter.save();
    // Moving the origin to the anchor before rotating makes the text turn about the anchor. In the
    // other order the anchor itself would be swung around the figure's origin. Positive angles
    // turn clockwise, so -90 reads upwards.
    painter.translate(anchor);
    if (rotation != 0) painter.rotate(rotation);  // degrees, as rotation × π ÷ 180 radians
    painter.setFont(font);
    painter.setPen(colour);
    // The text's top-left corner at (0, −0.8 × its height): the anchor sits about on the
    // baseline at the text's left end.
    const double top = -0.8 * metrics.height();
    // drawText with a point expects the baseline, so the ascent is added to the top edge. With a
    // height of 10 and an ascent of 8, top is -8 and the baseline falls exactly on the anchor.
    painter.drawText(QPointF(0, top + metrics.ascent()), text);
    painter.restore();
}

void FormulaFigurePainter::paint(QPainter& painter, const QSizeF& size) const {
    const FigureFit fit = fitFigure(id_, size);
    // Nothing is drawn when the area has no width or height; the negated form also stops a NaN
    // scale.
    if (!(fit.scale > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The offset is in the units of the target area, so it must be applied before the scale;
    // afterwards it would be multiplied by the scale too.
    painter.translate(fit.offset);
    painter.scale(fit.scale, fit.scale);
    drawFigure(painter);
    painter.restore();
}

// Expects the painter to be already moved and scaled by paint. Later calls cover earlier ones, so
// the filled shape comes first and helper lines and labels follow.
void FormulaFigurePainter::drawFigure(QPainter& painter) const {
    const QString& id = id_;
    if (id == QLatin1String("wrong-quad")) {
        drawFigurePolygon(painter, kQuad, kWarningRed);
        drawFigureLabel(painter, QStringLiteral("a (উত্তর)"), {50, 12}, kWarningRed, 8);
        drawFigureLabel(painter, QStringLiteral("b (পূর্ব)"), {92, 55}, kWarningRed, 8);
        drawFigureLabel(painter, QStringLiteral("c (দক্ষিণ)"), {45, 92}, kWarningRed, 8);
        drawFigureLabel(painter, QStringLiteral("d (পশ্চিম)"), {3, 55}, kWarningRed, 8);
    } else if (id == QLatin1String("right-quad")) {
        drawFigurePolygon(painter, kQuad, kGreen);
        // Joins the first and third corners of kQuad, splitting the plot into the two triangles
        // labelled T1 and T2.
        drawDashedSegment(painter, {10, 20}, {80, 90}, kDeepGreen, 2, 4);
        drawFigureLabel(painter, QStringLiteral("a"), {50, 12}, kGreen, 8);
        drawFigureLabel(painter, QStringLiteral("b"), {92, 55}, kGreen, 8);
        drawFigureLabel(painter, QStringLiteral("c"), {45, 92}, kGreen, 8);
        drawFigureLabel(painter, QStringLiteral("d"), {3, 55}, kGreen, 8);
        drawFigureLabel(painter, QStringLiteral("কর্ণ (Diagonal)"), {48, 52}, kDeepGreen, 8, 35);
        drawFigureLabel(painter, QStringLiteral("T1"), {65, 35}, kDeepGreen, 10);
        drawFigureLabel(painter, QStringLiteral("T2"), {30, 65}, kDeepGreen, 10);
    } else if (id == QLatin1String("heron")) {
        drawFigurePolygon(painter, {{10, 70}, {90, 70}, {40, 10}}, kGreen);
        drawFigureLabel(painter, QStringLiteral("a"), {45, 82}, kGreen, 10);
        drawFigureLabel(painter, QStringLiteral("c"), {15, 40}, kGreen, 10);
        drawFigureLabel(painter, QStringLiteral("b"), {70, 40}, kGreen, 10);
    } else if (id == QLatin1String("right-triangle")) {
        drawFigurePolygon(painter, {{20, 70}, {90, 70}, {20, 10}}, kIndigo);
        // The right-angle mark is a 10-unit square at the corner (20, 70). Two of its sides are
        // the triangle's own, so only the other two are drawn and the path stays open.
        QPainterPath mark(QPointF(20, 60));
        mark.lineTo(30, 60);
        mark.lineTo(30, 70);
        painter.strokePath(mark, figureStroke(kIndigo, 1.5));
        drawFigureLabel(painter, QStringLiteral("ভূমি (Base)"), {50, 82}, kIndigo, 10);
        drawFigureLabel(painter, QStringLiteral("উচ্চতা (Height)"), {0, 45}, kIndigo, 10, -90);
    } else if (id == QLatin1String("trapezium")) {
        drawFigurePolygon(painter, {{20, 20}, {70, 20}, {90, 70}, {10, 70}}, kDeepGreen);
        // The parallel sides lie at y = 20 and y = 70, so a vertical line between them is the
        // height, 50 units. It has to move with those sides.
        drawDashedSegment(painter, {20, 20}, {20, 70}, kDeepGreen, 1.5, 3);
        drawFigureLabel(painter, QStringLiteral("a (সমান্তরাল ১)"), {40, 15}, kDeepGreen, 10);
        drawFigureLabel(painter, QStringLiteral("b (সমান্তরাল ২)"), {45, 80}, kDeepGreen, 10);
        drawFigureLabel(painter, QStringLiteral("h (উচ্চতা)"), {5, 48}, kDeepGreen, 10);
    } else if (id == QLatin1String("rectangle")) {
        drawFigurePolygon(painter, {{10, 15}, {110, 15}, {110, 65}, {10, 65}}, kIndigo);
        drawFigureLabel(painter, QStringLiteral("দৈর্ঘ্য (L)"), {45, 10}, kIndigo, 10);
        drawFigureLabel(painter, QStringLiteral("প্রস্থ (W)"), {115, 45}, kIndigo, 10, 90);
    } else if (id == QLatin1String("square")) {
        drawFigurePolygon(painter, {{20, 10}, {80, 10}, {80, 70}, {20, 70}}, kIndigo);
        drawFigureLabel(painter, QStringLiteral("a"), {45, 8}, kIndigo, 10);
        drawFigureLabel(painter, QStringLiteral("a"), {10, 45}, kIndigo, 10);
    } else if (id == QLatin1String("parallelogram")) {
        drawFigurePolygon(painter, {{30, 15}, {110, 15}, {90, 65}, {10, 65}}, kTeal);
        drawDashedSegment(painter, {30, 15}, {30, 65}, kTeal, 1.5, 3);
        drawFigureLabel(painter, QStringLiteral("ভূমি (b)"), {45, 75}, kTeal, 9);
        drawFigureLabel(painter, QStringLiteral("উচ্চতা (h)"), {10, 45}, kTeal, 9);
    } else if (id == QLatin1String("rhombus")) {
        drawFigurePolygon(painter, {{50, 10}, {90, 40}, {50, 70}, {10, 40}}, kTeal);
        drawDashedSegment(painter, {10, 40}, {90, 40}, kTeal, 1, 2);
        drawDashedSegment(painter, {50, 10}, {50, 70}, kTeal, 1, 2);
        drawFigureLabel(painter, QStringLiteral("d1"), {70, 35}, kTeal, 8);
        drawFigureLabel(painter, QStringLiteral("d2"), {53, 60}, kTeal, 8);
    } else if (id == QLatin1String("circle")) {
        fillAndStrokeEllipse(painter, {50, 50}, 40, 40, kDeepGreen);
        painter.setPen(figureStroke(kDeepGreen, 2));
        painter.drawLine(QPointF(50, 50), QPointF(90, 50));
        // Drawn after the radius line so that the dot covers the line's start.
        centreDot(painter, {50, 50}, kDeepGreen);
        drawFigureLabel(painter, QStringLiteral("r"), {65, 45}, kDeepGreen, 10);
    } else if (id == QLatin1String("ellipse")) {
        fillAndStrokeEllipse(painter, {60, 40}, 50, 30, kDeepGreen);
        // The two dashed lines end on the outline because they repeat the radii above: 60 + 50 =
        // 110 across and 40 − 30 = 10 upwards.
        drawDashedSegment(painter, {60, 40}, {110, 40}, kDeepGreen, 1.5, 2);
        drawDashedSegment(painter, {60, 40}, {60, 10}, kDeepGreen, 1.5, 2);
        centreDot(painter, {60, 40}, kDeepGreen);
        drawFigureLabel(painter, QStringLiteral("a (বড়)"), {80, 52}, kDeepGreen, 9);
        drawFigureLabel(painter, QStringLiteral("b (ছোট)"), {35, 25}, kDeepGreen, 9);
    } else {
        // For an unknown id the box is 100 × 100, which puts the mark at (47, 54). The shift left
        // and down is needed because a label is anchored at the left end of its baseline, not at
        // its centre.
        const QSizeF box = figureDesignBox(id);
        drawFigureLabel(painter, QStringLiteral("?"), {box.width() / 2 - 3, box.height() / 2 + 4},
                        kSlateGrey, 12);
    }
}

// ---------------------------------------------------------------------------------------------

FormulaFigureView::FormulaFigureView(const QString& id, QWidget* parent)
    : QWidget(parent), figure_(id) {}

// The comparison must come before the assignment, otherwise the new figure would be compared with
// itself. The figure is stored either way, and the result tells whether a repaint was requested.
bool FormulaFigureView::setFigure(const FormulaFigurePainter& figure) {
    const bool repaint = figure.shouldRepaint(figure_);
    figure_ = figure;
    if (repaint) update();
    return repaint;
}

// Fits the figure to the widget's current size on every paint, so no scale is kept that a resize
// would have to refresh.
void FormulaFigureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    figure_.paint(painter, QSizeF(size()));
}

}  // namespace quillmark
