/*
 * Fits the quadrilateral plot into a page rectangle and records it there as paths and texts. The
 * mapping is built first from the four corners, and everything but the frame is then placed
 * through it, so the layers share one scale and offset. They go from back to front: frame, road
 * strips, part fills, part edge lengths, part names and areas, plot outline, side captions, corner
 * letters. Later records lie over earlier ones, so moving a step can hide text. The work state and
 * the division result are only read.
 */
#include "tools/tetrawise/solver/tw_division_figure.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {

// The opacity goes first in colourToArgb, before the channels; the alpha held by `colour` itself
// is not read.
ArgbColour twArgb(const QColor& colour, double opacity) {
    return colourToArgb(opacity, colour.redF(), colour.greenF(), colour.blueF());
}

namespace {

constexpr ArgbColour kDark = 0xFF1E293B;
constexpr ArgbColour kWhite = 0xFFFFFFFF;

std::vector<TwPt> fourCorners(const TwWorkState& state) {
    return {twCornerA(state), twCornerB(state), twCornerC(state), twCornerD(state)};
}

PathOps closedPath(const TwReportFigureMapping& m, const TwPolygon& points) {
    std::vector<PagePoint> mapped;
    mapped.reserve(points.size());
    for (const TwPt& p : points) mapped.push_back(m.map(p));
    PathOps path = PathOps::allocate();
    path.addPoints(mapped, true);
    return path;
}

}  // namespace

// The tighter direction sets the one scale, so angles and proportions stay true, and the other
// direction is centred. A plot of 100 x 50 feet in a rectangle of 480 x 380 points has the choice
// of 400 / 100 = 4 and 300 / 50 = 6; 4 wins, which leaves 40 points at the left and right and 90
// above and below. The rectangle must be more than 80 points wide and high for a positive scale.
TwReportFigureMapping::TwReportFigureMapping(const TwWorkState& state, const PageRect& rect) {
    const std::vector<TwPt> corners = fourCorners(state);
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const TwPt& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double spanX = twNonZeroOr(maxX - minX, 1);
    const double spanY = twNonZeroOr(maxY - minY, 1);
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    scale = std::min((width - 80) / spanX, (height - 80) / spanY);
    offX = rect.left + (width - spanX * scale) / 2 - minX * scale;
    offY = rect.top + (height - spanY * scale) / 2 - minY * scale;
    // Comes last because map() reads the scale and both offsets set above.
    centre = map(twPolygonCentroid(corners));
}

void TwReportFigureMapping::drawTwReportEdgeLabel(DrawingRecording& page, const TwPt& p,
                                                  const TwPt& q, const std::string& text,
                                                  double size, bool outside,
                                                  ArgbColour colour) const {
    const PagePoint a = map(p);
    const PagePoint b = map(q);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a length that is not a number is refused too; past this line
    // `d` can be divided by.
    if (!(d >= 14) || text.empty()) return;
    PagePoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    if (outside) {
        double nx = -dy / d, ny = dx / d;
        // The normal may point to either side of the edge, so it is flipped when it points towards
        // the centre. For an edge from (0, 0) to (100, 0) with the centre at (50, 50), the normal
        // (0, 1) gives -50 and becomes (0, -1), which puts the label at (50, -11).
        if ((mid.x - centre.x) * nx + (mid.y - centre.y) * ny < 0) {
            nx = -nx;
            ny = -ny;
        }
        mid = {mid.x + nx * 11, mid.y + ny * 11};
    }
    double angle = std::atan2(dy, dx);
    // Half a turn keeps the text from standing on its head: 170 degrees becomes 350, which reads
    // as -10. Exactly 90 either way is left alone.
    if (angle > std::numbers::pi / 2 || angle < -std::numbers::pi / 2) angle += std::numbers::pi;
    page.save();
    page.translate(mid.x, mid.y);
    page.rotate(angle);
    page.addText(text, {0, 0.35 * size}, colour, size, PdfTextFont::bold, PdfTextAlign::centre,
                 kWhite, 2.2);
    page.restore();
}

void drawTwDivisionFigure(DrawingRecording& page, const TwWorkState& state, const PageRect& rect,
                          const TwDivisionResult& result) {
    const TwReportFigureMapping m(state, rect);

    PathOps frame = PathOps::allocate();
    frame.addRect(rect);
    page.addPath(frame, kWhite, false, 0xFFCBD5E1, 1);

    for (const TwRoadPiece& road : result.roads) {
        if (road.polygon.size() < 3) continue;
        page.addPath(closedPath(m, road.polygon), 0xFFE5E7EB, false, 0xFF9CA3AF, 0.8);
        std::string caption = "রাস্তা";
        if (state.division && state.division->roadWidth > 0) {
            caption += " " + twFormatFeetInches(state.division->roadWidth);
        }
        const PagePoint c = m.map(twPolygonCentroid(road.polygon));
        page.addText(caption, {c.x, c.y + 3}, 0xFF4B5563, 7.5, PdfTextFont::regular,
                     PdfTextAlign::centre);
    }

    // Fills, edge lengths and names run in three separate loops, so the fill of one part cannot
    // cover the texts of a neighbour drawn before it.
    for (const TwResultPart& part : result.parts) {
        const QColor colour = twColourFromHex(part.color, QColor(0x1E, 0x29, 0x3B));
        page.addPath(closedPath(m, part.polygon), twArgb(colour, 0.16), false, kDark, 1.1,
                     StrokeCap::butt, StrokeJoin::round);
    }
    for (const TwResultPart& part : result.parts) {
        const std::size_t count = part.polygon.size();
        for (std::size_t i = 0; i < count; ++i) {
            const TwPt& p = part.polygon[i];
            const TwPt& q = part.polygon[(i + 1) % count];
            m.drawTwReportEdgeLabel(page, p, q, twFormatFeetInches(twPointDistance(p, q)));
        }
    }
    for (const TwResultPart& part : result.parts) {
        const QColor colour = twColourFromHex(part.color, QColor(0x1E, 0x29, 0x3B));
        const PagePoint c = m.map(twPolygonCentroid(part.polygon));
        page.addText(part.name, {c.x, c.y - 1}, twArgb(colour), 9.5, PdfTextFont::bold,
                     PdfTextAlign::centre, kWhite, 2.4);
        // The stored area is divided by 435.6 to give the printed unit: 4356 becomes 10.000.
        page.addText(formatBengaliFixed(3, part.area / 435.6) + " শতক", {c.x, c.y + 10}, 0xFF047857,
                     8, PdfTextFont::bold, PdfTextAlign::centre, kWhite, 2.2);
    }

    const std::vector<TwPt> corners = fourCorners(state);
    page.addPath(closedPath(m, corners), std::nullopt, false, kDark, 1.6, StrokeCap::butt,
                 StrokeJoin::round);

    struct SideCaption {
        const char* word;
        const char* key;
        int from;
        int to;
    };
    static const SideCaption captions[] = {
        {"উত্তর", "N", 0, 1}, {"পূর্ব", "E", 1, 2}, {"দক্ষিণ", "S", 2, 3}, {"পশ্চিম", "W", 3, 0}};
    for (const SideCaption& caption : captions) {
        const TwPt& p = corners[static_cast<std::size_t>(caption.from)];
        const TwPt& q = corners[static_cast<std::size_t>(caption.to)];
        const double stored = state.side(caption.key);
        // A stored side length wins over the distance between the drawn corners; the distance
        // serves when nothing above zero is stored.
        const double length = stored > 0 ? stored : twPointDistance(p, q);
        m.drawTwReportEdgeLabel(page, p, q,
                                std::string(caption.word) + ": " + twFormatFeetInches(length), 8,
                                true, 0xFFB91C1C);
    }

    static const char* const letters[] = {"A", "B", "C", "D"};
    static const double offsets[4][2] = {{-9, -6}, {9, -6}, {9, 12}, {-9, 12}};
    for (std::size_t i = 0; i < 4; ++i) {
        const PagePoint c = m.map(corners[i]);
        page.addText(letters[i], {c.x + offsets[i][0], c.y + offsets[i][1]}, kDark, 9,
                     PdfTextFont::bold, PdfTextAlign::centre);
    }
}

}  // namespace quillmark::tetrawise
