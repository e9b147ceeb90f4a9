/*
 * Computes and paints the details of one corner: the two coloured side lines and the card. The
 * lines and the card are separate calls that share the two side colours, which is how a reader
 * matches a length to its side. The card takes finished texts for the area and lengths, but
 * formats the angle itself and places itself by the corner's position. Each painter saves and
 * restores the painter state.
 */
#include "freeform/layers/vertex_info_card.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "freeform/layers/outline_canvas_text.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {
namespace {

constexpr double kCardWidth = 214;
constexpr double kCardTop = 64;
const QColor kPreviousSide = QColor::fromRgb(0x3B, 0x82, 0xF6);
const QColor kNextSide = QColor::fromRgb(0xF5, 0x9E, 0x0B);

}  // namespace

double vertexAngleDegrees(PlanePoint previous, PlanePoint corner, PlanePoint next) {
    const PlanePoint a = previous - corner;
    const PlanePoint b = next - corner;
    const double la = std::hypot(a.x, a.y);
    const double lb = std::hypot(b.x, b.y);
    if (la < 1e-9 || lb < 1e-9) return 0;
    // Rounding can push the cosine slightly past 1 for sides in line, where acos would give no
    // number; the clamp prevents that. Arms (1, 0) and (1, 1) give 1 / 1.414 and so 45 degrees.
    const double c = std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0, 1.0);
    return std::acos(c) * 180 / std::numbers::pi;
}

void paintVertexSideLines(QPainter& painter, QPointF previous, QPointF corner, QPointF next) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& [to, colour] :
         {std::pair{previous, kPreviousSide}, std::pair{next, kNextSide}}) {
        QColor c = colour;
        c.setAlphaF(0.75F);
        QPen pen(c, 4);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(corner, to);
    }
    painter.restore();
}

// On a canvas 400 wide a corner at x = 300 gives 176, so the 214 wide card ends at 390, 10 short
// of the edge. A corner exactly in the middle counts as left.
double vertexInfoCardLeft(ViewportSize canvas, QPointF corner) {
    if (corner.x() <= canvas.width / 2) return 10;
    return std::max(10.0, canvas.width - 224);
}

// The tolerance matches the one printed decimal: 89.96 reads as 90.0 and is marked as well.
bool isRightAngle(double degrees) {
    return std::abs(degrees - 90) < 0.05;
}

std::string vertexAngleText(double degrees) {
    std::string text = "কোণ " + formatBengaliDigits(toStringAsFixed(degrees, 1)) + "°";
    if (isRightAngle(degrees)) text += " · সমকোণ";
    return text;
}

void paintVertexInfoCard(QPainter& painter, ViewportSize canvas, QPointF corner,
                         const std::string& areaText, const std::string& nextSideText,
                         const std::string& previousSideText, double angleDegrees,
                         const std::optional<std::string>& note) {
    const double left = vertexInfoCardLeft(canvas, corner);
    // The extra 18 pixels hold the note, whose line is 18 below that of the angle.
    const double height = note ? 88 : 70;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x0F, 0x17, 0x2A, 242));
    painter.drawRoundedRect(QRectF(left, kCardTop, kCardWidth, height), 12, 12);

    CanvasTextOptions bold;
    CanvasTextOptions regular;
    regular.bold = false;
    drawCanvasText(painter, areaText, {left + 107, 79}, Qt::white, 13.5, bold);

    const QColor sideText = QColor::fromRgb(0xE2, 0xE8, 0xF0);
    // The two columns are centred near 58 and 156 of the 214 pixels; each dot sits 46 to the left
    // of its centre.
    const double previousX = 0.27 * kCardWidth;
    const double nextX = 0.73 * kCardWidth;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPreviousSide);
    painter.drawEllipse(QPointF(left + previousX - 46, 100), 4.5, 4.5);
    drawCanvasText(painter, previousSideText, {left + previousX + 4, 100}, sideText, 11.5, regular);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNextSide);
    painter.drawEllipse(QPointF(left + nextX - 46, 100), 4.5, 4.5);
    drawCanvasText(painter, nextSideText, {left + nextX + 4, 100}, sideText, 11.5, regular);

    // The same test also decides the wording, so colour, weight and text agree.
    const bool right = isRightAngle(angleDegrees);
    drawCanvasText(painter, vertexAngleText(angleDegrees), {left + 107, 120},
                   right ? QColor::fromRgb(0x4A, 0xDE, 0x80) : QColor::fromRgb(0xCB, 0xD5, 0xE1),
                   11.5, right ? bold : regular);
    if (note) {
        drawCanvasText(painter, *note, {left + 107, 138}, QColor::fromRgb(0x93, 0xC5, 0xFD), 11,
                       regular);
    }
    painter.restore();
}

}  // namespace quillmark::freeform
