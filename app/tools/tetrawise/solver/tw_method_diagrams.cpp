/*
 * Paints two small explanatory pictures, a corner with its tie line and a cut mode, and wraps each
 * in a widget. Each painter works in fixed units, 240 by 110 and 124 by 84, and scales them to the
 * given size, so coordinates, pen widths and font sizes are in those units. Save and restore keep
 * that scaling away from the caller's painter. A widget stores the choice to show; its setter
 * requests a repaint, and paintEvent draws the picture afresh.
 */
#include "tools/tetrawise/solver/tw_method_diagrams.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/tetrawise/solver/tw_division.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {

namespace {

QFont diagramFont(double size, int weight) {
    QFont font(QStringLiteral("SolaimanLipi"));
    // Qt does not accept a pixel size of zero or less, hence the minimum of 1. Sizing in pixels
    // also lets textBox use pixelSize(), which is -1 for a font sized in points.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Width and height of a one-line text at the given line height factor.
QSizeF textBox(const QFont& font, const QString& text, double lineHeight) {
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), lineHeight * font.pixelSize()};
}

void drawLine(QPainter& painter, const QPointF& a, const QPointF& b, const QColor& colour,
              double width, Qt::PenCapStyle cap = Qt::RoundCap) {
    QPen pen(colour, width);
    pen.setCapStyle(cap);
    painter.setPen(pen);
    painter.drawLine(a, b);
}

QPointF diagramPoint(const TwPt& p) {
    return {p.x, p.y};
}

// One corner of the tie-line picture. endA lies 150 units along the horizontal side, 30 short of
// the next corner, while endB is the neighbouring corner on the vertical side; the tie line joins
// the two.
struct CornerRow {
    const char* corner;
    QPointF at;
    QPointF endA;
    QPointF endB;
};

const std::array<CornerRow, 4> kCornerRows = {{
    {"A", {30, 30}, {180, 30}, {30, 90}},
    {"B", {210, 30}, {60, 30}, {210, 90}},
    {"C", {210, 90}, {60, 90}, {210, 30}},
    {"D", {30, 90}, {180, 90}, {30, 30}},
}};

// The thumbnail painter indexes this with j % 10, so the length and that divisor have to change
// together.
const std::array<const char*, 10> kThumbnailPalette = {"#2563EB", "#059669", "#D97706", "#DC2626",
                                                       "#7C3AED", "#0891B2", "#DB2777", "#65A30D",
                                                       "#9333EA", "#0D9488"};

}  // namespace

void drawTwDiagramText(QPainter& painter, const QString& text, const QPointF& position,
                       const QColor& colour, double size) {
    const QFont font = diagramFont(size, 700);
    const QSizeF box = textBox(font, text, 1.15);
    painter.setFont(font);
    painter.setPen(colour);
    // The text is centred on position.x(), but position.y() sits four fifths down the box, near
    // the baseline: at size 12 the box is 13.8 high and starts about 11 above it.
    const QRectF rect(position.x() - box.width() / 2, position.y() - 0.8 * box.height(),
                      box.width(), box.height());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void drawCentredPlateLabel(QPainter& painter, const QString& text, const QPointF& centre,
                           const QColor& colour, double size) {
    const QFont font = diagramFont(size, 800);
    // Laid out on one line, without a width limit: the plate is the text's own box, 2 units
    // wider on either side.
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(text);
    const double h = metrics.height();
    const QRectF plate(centre.x() - (w + 4) / 2, centre.y() - h / 2, w + 4, h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRoundedRect(plate, 3, 3);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font);
    painter.setPen(colour);
    // This drawText overload takes the baseline rather than the top of the box, hence the added
    // ascent.
    painter.drawText(QPointF(centre.x() - w / 2, centre.y() - h / 2 + metrics.ascent()), text);
}

// Screen y grows downwards, so the smaller y is the upper point; on a tie b is returned.
TwPt upperOfTwoPoints(const TwPt& a, const TwPt& b) {
    return a.y < b.y ? a : b;
}

void paintTwTieLineCornerDiagram(QPainter& painter, const QSizeF& size, const std::string& corner) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size.width() / 240, size.height() / 110);
    painter.fillRect(QRectF(0, 0, 240, 110), QColor(0xF9, 0xFA, 0xFB));

    CornerRow row = kCornerRows[0];
    for (const CornerRow& candidate : kCornerRows) {
        if (corner == candidate.corner) row = candidate;
    }
    const bool left = row.at.x() < 120;  // A and D
    const bool top = row.at.y() < 60;    // A and B

    QColor ring(0xE0, 0x3E, 0x3E);
    ring.setAlphaF(0.2);
    painter.setPen(QPen(ring, 14));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(row.at, 18, 18);

    const QColor blue(0x1A, 0x6E, 0xF5), green(0x0A, 0xAB, 0x7C), amber(0xE6, 0xA8, 0x17);
    // The sides end flat, exactly where their lengths end.
    drawLine(painter, row.at, row.endA, blue, 2.5, Qt::FlatCap);
    drawLine(painter, row.at, row.endB, green, 2.5, Qt::FlatCap);
    QPen dashed(amber, 2);
    // Round or square caps would add 1 unit to both ends of a dash, turning 5 on and 4 off into 7
    // on and 2 off.
    dashed.setCapStyle(Qt::FlatCap);
    dashed.setDashPattern({5.0 / 2, 4.0 / 2});  // 5 on, 4 off, in units of the pen width
    painter.setPen(dashed);
    painter.drawLine(row.endA, row.endB);

    drawTwDiagramText(painter, QStringLiteral("a"), (row.at + row.endA) / 2 + QPointF(0, -8), blue,
                      12);
    drawTwDiagramText(painter, QStringLiteral("b"), (row.at + row.endB) / 2 + QPointF(10, 0), green,
                      12);
    // The label moves off the tie line into the triangle, towards the corner's side: for A the
    // midpoint (105, 60) becomes (90, 60).
    drawTwDiagramText(painter, QStringLiteral("c"),
                      (row.endA + row.endB) / 2 + QPointF(left ? -15 : 15, 0), amber, 12);
    drawTwDiagramText(painter, QString::fromStdString(corner),
                      row.at + QPointF(left ? -12 : 10, top ? -8 : 14), QColor(0xE0, 0x3E, 0x3E),
                      13);

    painter.setPen(QPen(QColor(0xCB, 0xD5, 0xE1), 1));
    painter.drawRect(QRectF(QPointF(30, 30), QPointF(210, 90)));
    painter.restore();
}

void paintTwCutModeThumbnail(QPainter& painter, const QSizeF& size, TwCutMode mode) {
    // One factor for both axes keeps the proportions, and spare room is split evenly: 248 by 84
    // gives g = 1 and a left margin of 62. The margin is in the caller's units, so the translation
    // precedes the scaling.
    const double g = std::min(size.width() / 124, size.height() / 84);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((size.width() - 124 * g) / 2, (size.height() - 84 * g) / 2);
    painter.scale(g, g);

    const std::vector<TwPolygon> parts = previewDivision(mode).value_or(std::vector<TwPolygon>{});
    for (std::size_t j = 0; j < parts.size(); ++j) {
        QPolygonF polygon;
        for (const TwPt& p : parts[j]) polygon << diagramPoint(p);
        QColor fill = twColourFromHex(kThumbnailPalette[j % 10]);
        fill.setAlphaF(0.22);
        QPen pen(QColor(0x33, 0x41, 0x55), 1.4);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(fill);
        painter.drawPolygon(polygon);
    }
    // Without this reset the outline below would be filled with the last part's colour, hiding the
    // parts under a tint.
    painter.setBrush(Qt::NoBrush);
    const QPointF a(10, 12), b(110, 6), c(114, 72), d(6, 76);
    QPen outline(QColor(0x1E, 0x29, 0x3B), 2.2);
    outline.setJoinStyle(Qt::RoundJoin);
    painter.setPen(outline);
    painter.drawPolygon(QPolygonF({a, b, c, d}));

    const QColor mark(0xB4, 0x53, 0x09);
    switch (mode) {
        case TwCutMode::rails:
            drawLine(painter, a, b, mark, 3.2);
            drawLine(painter, d, c, mark, 3.2);
            break;
        case TwCutMode::parallel:
            drawLine(painter, a, b, mark, 3.2);
            break;
        case TwCutMode::perpendicular:
            drawLine(painter, a, b, mark, 3.2);
            if (!parts.empty() && !parts.front().empty()) {
                // The right-angle mark hangs from the topmost vertex of the first part; the checks
                // above ensure that front() exists.
                TwPt top = parts.front().front();
                for (const TwPt& p : parts.front()) top = upperOfTwoPoints(top, p);
                QPen pen(mark, 1.4);
                pen.setCapStyle(Qt::RoundCap);
                painter.setPen(pen);
                QPainterPath path;
                path.moveTo(top.x - 6, top.y);
                path.lineTo(top.x - 6, top.y + 6);
                path.lineTo(top.x, top.y + 6);
                painter.drawPath(path);
            }
            break;
        case TwCutMode::corner:
            painter.setPen(Qt::NoPen);
            painter.setBrush(mark);
            painter.drawEllipse(a, 4.5, 4.5);
            painter.setBrush(Qt::NoBrush);
            drawCentredPlateLabel(painter, QStringLiteral("A"), a + QPointF(-1, -9));
            break;
        case TwCutMode::angle: {
            drawLine(painter, QPointF(100, 29), QPointF(100, 11), QColor(0x64, 0x74, 0x8B), 1.2);
            // e is a 10 unit step, 30 degrees clockwise from straight up, about (5, -8.66). The
            // mark therefore runs from (95, 28.66) to (105, 11.34) across the upright reference
            // line.
            const double r = 30 * std::numbers::pi / 180;
            const QPointF e(std::sin(r) * 10, -std::cos(r) * 10);
            drawLine(painter, QPointF(100, 20) - e, QPointF(100, 20) + e, mark, 2);
            drawCentredPlateLabel(painter, QString::fromStdString(formatBengaliNumber(30) + "°"),
                                  QPointF(86, 22), mark, 8);
            break;
        }
        case TwCutMode::sideLength:
            drawLine(painter, a, b, mark, 3.2);
            for (std::size_t j = 0; j < parts.size() && j < 2; ++j) {
                // Vertices 0 and 3 serve as the ends of the measured side, so a part with fewer
                // than four vertices is skipped.
                if (parts[j].size() < 4) continue;
                const TwPt p0 = parts[j][0], p3 = parts[j][3];
                for (const TwPt& p : {p0, p3}) {
                    drawLine(painter, QPointF(p.x, p.y - 5), QPointF(p.x, p.y + 5), mark, 2);
                }
                // The caption is the drawn distance as a whole number: ends at (10, 12) and (40,
                // 10) are about 30.07 apart and give 30.
                const double length = twRoundHalfUp(twPointDistance(p0, p3));
                drawCentredPlateLabel(painter,
                                      QString::fromStdString(formatBengaliNumber(length) + "'"),
                                      QPointF((p0.x + p3.x) / 2, (p0.y + p3.y) / 2 + 9), mark, 8);
            }
            break;
    }
    painter.restore();
}

TwTieLineCornerDiagram::TwTieLineCornerDiagram(std::string corner, QWidget* parent)
    : QWidget(parent), corner_(std::move(corner)) {
    setObjectName(QStringLiteral("tw-tie-line-diagram"));
    setMinimumSize(120, 55);
}

void TwTieLineCornerDiagram::setCorner(const std::string& corner) {
    // An unchanged corner causes no repaint. update() merely schedules one, so several changes in
    // a row can share it.
    if (corner == corner_) return;
    corner_ = corner;
    update();
}

void TwTieLineCornerDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintTwTieLineCornerDiagram(painter, size(), corner_);
}

TwCutModeThumbnail::TwCutModeThumbnail(TwCutMode mode, bool selected, QWidget* parent)
    : QWidget(parent), mode_(mode), selected_(selected) {
    const std::string_view name = enumName(mode);
    setObjectName(QStringLiteral("tw-cut-thumbnail-") +
                  QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    // Half of 124 by 84, so at this size g is 0.5 and no margin is left.
    setMinimumSize(62, 42);
}

void TwCutModeThumbnail::setMode(TwCutMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    update();
}

void TwCutModeThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintTwCutModeThumbnail(painter, size(), mode_);
}

}  // namespace quillmark::tetrawise
