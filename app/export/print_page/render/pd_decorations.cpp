/*
 * Draws the decorative parts of a page frame onto a vector canvas: borders, stripes, the inch
 * ruler, the scale bar and the compass. One entry point reads an element's kind and its area, then
 * hands over to the painter for that kind, which takes its remaining values from the element's
 * JSON with a fallback for each. Nothing is kept between calls, so the order of the canvas calls
 * alone decides what covers what: fills come first, then lines, then texts. Sizes that should grow
 * with the template are multiplied by the element's factor "k".
 */
#include "export/print_page/render/pd_decorations.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/render/pd_page_recording.h"
#include "shell/common/bengali_text.h"

namespace quillmark::print_page {

namespace {

// Colours are written as alpha, red, green, blue; the leading FF makes them opaque.
constexpr ArgbColour kInk = 0xFF111827u;
constexpr ArgbColour kDarkGrey = 0xFF374151u;
constexpr ArgbColour kLightGrey = 0xFFD1D5DBu;
constexpr ArgbColour kRed = 0xFFB91C1Cu;

// Counts read from a page file are bounded far beyond what the largest paper shows, so that a
// damaged file cannot make a recording that grows until the program runs out of memory.
constexpr double kMostRulerInches = 1000;
// At the narrowest spacing of 1.5 this still covers a width of 30000 units.
constexpr int kMostStripes = 20000;

// Converts from four edges to a corner with width and height; passing the edges straight through
// would make shapes too large by their offset.
PdVecRect vecRect(const PdRect& r) {
    return {r.left, r.top, r.width(), r.height()};
}

PdRect shrunk(const PdRect& r, double by) {
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

void paintFrame(VectorCanvas& canvas, const PdElement& element, const PdRect& area) {
    const VectorPath outline = vpath::rectPath(vecRect(area));
    // Only an element that has the key is filled, so a frame without it leaves what lies beneath
    // visible. The fill comes before the outline, which would otherwise lose its inner half.
    if (element.map.contains("fill")) {
        canvas.drawPath(outline, parseHexColour(element.at("fill"), 0xFFFFFFFFu), std::nullopt);
    }
    std::optional<std::vector<double>> dash;
    const PdJson& dashValue = element.at("dash");
    // A missing or empty list means no dash pattern at all, and an unreadable entry counts as 0.
    if (dashValue.is_array() && !dashValue.empty()) {
        dash.emplace();
        for (const PdJson& entry : dashValue) dash->push_back(looseDoubleOr(entry, 0));
    }
    canvas.drawPath(outline, std::nullopt, parseHexColour(element.at("stroke"), kInk),
                    elementNumberOr(element, "strokeWidth", 1), StrokeCap::butt, StrokeJoin::miter,
                    dash);
}

void paintStripes(VectorCanvas& canvas, const PdElement& element, const PdRect& area) {
    // The lower bound also keeps the step positive, so that a spacing of zero or less still moves
    // the loop on.
    const double spacing = std::max(1.5, elementNumberOr(element, "spacing", 3.6));
    VectorPath lines;
    int count = 0;
    // The first stripe stands half a spacing inside the left edge. For a width of 100 and a
    // spacing of 3.6 the stripes run from 1.8 to 99, which makes 28.
    for (double x = area.left + spacing / 2; x < area.right && count < kMostStripes;
         x += spacing, ++count) {
        vpath::addLine(lines, {x, area.top}, {x, area.bottom});
    }
    canvas.drawPath(lines, std::nullopt, parseHexColour(element.at("color"), 0xFF9CA3AFu),
                    elementNumberOr(element, "strokeWidth", 0.8));
}

std::string inchText(int j) {
    return std::to_string(j) + "\"";
}

void paintRuler(VectorCanvas& canvas, const PdElement& element, const PdRect& outer) {
    // Without a usable inner rectangle the band is 24 units wide on every side.
    const PdRect inner = decoRect(element.at("inner"), shrunk(outer, 24));
    const double ppi = elementNumberOr(element, "ppi", 96);
    const double k = elementNumberOr(element, "k", 1);
    // A negative count numbers nothing; -1 stands for all of them.
    const auto inches = [&](const char* key) {
        // Fractions are cut off, so 7.9 counts as 7 whole inches.
        const double n = std::trunc(looseDoubleOr(element.at(key), 0));
        return static_cast<int>(std::clamp(n, -1.0, kMostRulerInches));
    };
    const int nx = inches("nx");
    const int ny = inches("ny");

    if (element.map.contains("fill")) {
        canvas.drawPath(vpath::rectPath(vecRect(inner)),
                        parseHexColour(element.at("fill"), 0xFFFDF7D7u), std::nullopt);
    }
    // The two rectangles share one path so that the band is coloured as a ring and the inner fill
    // painted just before stays visible.
    VectorPath band;
    vpath::addRect(band, vecRect(outer));
    vpath::addRect(band, vecRect(inner));
    canvas.drawPath(band, parseHexColour(element.at("band"), kLightGrey), std::nullopt, 1,
                    StrokeCap::butt, StrokeJoin::miter, std::nullopt, true);
    canvas.drawPath(vpath::rectPath(vecRect(outer)), std::nullopt, kInk, 1.4 * k);
    canvas.drawPath(vpath::rectPath(vecRect(inner)), std::nullopt, kInk, 1.2 * k);

    VectorPath ticks;
    // The steps are half inches: even ones get the long tick, odd ones the short one. With 96
    // pixels per inch, j = 3 lies 144 units from the inner edge and is 5k long. Ticks point
    // outwards into the band, clear of the body.
    for (int j = 0; j <= 2 * nx; ++j) {
        const double x = inner.left + j * ppi / 2;
        const double len = (j % 2 == 0 ? 9 : 5) * k;
        vpath::addLine(ticks, {x, inner.top}, {x, inner.top - len});
        vpath::addLine(ticks, {x, inner.bottom}, {x, inner.bottom + len});
    }
    for (int j = 0; j <= 2 * ny; ++j) {
        const double y = inner.top + j * ppi / 2;
        const double len = (j % 2 == 0 ? 9 : 5) * k;
        vpath::addLine(ticks, {inner.left, y}, {inner.left - len, y});
        vpath::addLine(ticks, {inner.right, y}, {inner.right + len, y});
    }
    canvas.drawPath(ticks, std::nullopt, kInk, 0.9 * k);

    const double depth = inner.top - outer.top;
    // The text shrinks with a narrow band: at k = 1 a depth of 24 gives size 12 and a depth of 16
    // gives 8.
    const double t = std::min(12 * k, 0.5 * depth);
    for (int j = 0; j <= nx; ++j) {
        const double x = inner.left + j * ppi - 2;
        canvas.drawText(inchText(j), kInk, PdTextAlign::right, x, outer.top + 0.62 * depth, t);
        // The zero is written only in the top row; the bottom row and both sides start at 1.
        if (j >= 1) {
            canvas.drawText(inchText(j), kInk, PdTextAlign::right, x, outer.bottom - 0.2 * depth,
                            t);
        }
    }
    for (int j = 1; j <= ny; ++j) {
        const double y = inner.top + j * ppi - 3;
        canvas.drawText(inchText(j), kInk, PdTextAlign::centre, (outer.left + inner.left) / 2, y,
                        t);
        canvas.drawText(inchText(j), kInk, PdTextAlign::centre, (outer.right + inner.right) / 2, y,
                        t);
    }
}

std::string feetLabel(double feet) {
    return formatBengaliDigits(scaleFeetText(feet)) + "'";
}

void paintScaleBar(VectorCanvas& canvas, const PdElement& element, const PdRect& area) {
    const double ppi = elementNumberOr(element, "ppi", 96);
    const double k = elementNumberOr(element, "k", 1);
    const double width = area.width();
    const double m = width - 6;
    // Segments are whole inches when at least two fit, otherwise half inches. At 96 pixels per
    // inch a width of 300 gives three segments of 96, and a width of 150 gives three of 48.
    const bool wholeInch = m / ppi >= 2;
    double a = wholeInch ? ppi : ppi / 2;
    const double f = wholeInch ? 1 : 0.5;
    const int n = std::clamp(static_cast<int>(std::floor(m / a)), 1, 4);
    // This applies only when not even one segment fitted and the count was raised to 1; that
    // segment is then squeezed into the width.
    if (n * a > width - 2) a = (width - 4) / n;
    const double cx = area.left + width / 2;
    const double L = cx - n * a / 2;
    const double R = L + n * a;
    // 13k above the bar is kept for the caption and 12k below it for the labels. At k = 1 and a
    // height of 50 the bar is 25 high and the labels stand at 47. A lower box still gets a bar of
    // at least 14k, which may reach past its bottom edge.
    const double T = area.top + 13 * k;
    const double hb = std::max(14 * k, area.height() - 25 * k);
    const double B = T + hb;

    canvas.drawPath(vpath::rectPath({L, T, a / 5, hb}), kLightGrey, std::nullopt);
    VectorPath bar;
    vpath::addRect(bar, {L, T, R - L, hb});
    for (double q : {0.25, 0.5, 0.75}) vpath::addLine(bar, {L, T + q * hb}, {R, T + q * hb});
    for (int j = 1; j <= n; ++j) vpath::addLine(bar, {L + j * a, T}, {L + j * a, B});
    // Each diagonal moves one fifth of a segment across over the full height. Between two of the
    // horizontal lines it therefore moves a twentieth, which allows finer readings in the first
    // segment.
    for (int i = 0; i < 5; ++i) {
        vpath::addLine(bar, {L + i * a / 5, T}, {L + (i + 1) * a / 5, B});
    }
    canvas.drawPath(bar, std::nullopt, kInk, 0.9 * k);

    const double inPerMile = looseDoubleOr(element.at("inPerMile"), 0);
    // Without a positive scale the bar is drawn but carries no figures; this also guards the
    // division below.
    if (!(inPerMile > 0)) return;
    // Feet per segment, from 5280 feet in a mile: 16 inches per mile give 330 for a whole inch and
    // 165 for a half.
    const double v = 5280 / inPerMile * f;
    const double size = 8.5 * k;
    const double baseline = B + 9 * k;
    // Zero stands at the first division, not at the left end, since the first segment is the
    // subdivided one and counts leftwards. Three segments of 330 feet read 330, 0, 330, 660.
    canvas.drawText(feetLabel(v), kInk, PdTextAlign::centre, L, baseline, size);
    canvas.drawText("০", kInk, PdTextAlign::centre, L + a, baseline, size);
    for (int j = 2; j <= n; ++j) {
        canvas.drawText(feetLabel((j - 1) * v), kInk, PdTextAlign::centre, L + j * a, baseline,
                        size);
    }
    // Dividing by f turns the segment's value back into feet per whole inch, so the caption is
    // right for half-inch segments too.
    canvas.drawText("১ ইঞ্চি = " + feetLabel(v / f), kRed, PdTextAlign::centre, cx, T - 3 * k,
                    9.5 * k);
}

void paintCompass(VectorCanvas& canvas, const PdRect& area, double k) {
    const PdVecPoint c{area.left + area.width() / 2, area.top + area.height() / 2};
    const double s = std::min(area.width(), area.height());
    const double t = std::max(7 * k, std::min(11 * k, 0.16 * s));
    // The letters stand outside the ring, so their size is taken off the radius first. A box of
    // 100 at k = 1 gives t = 11 and r = 38.
    const double r = s / 2 - t - 1;
    // A box too small for a readable ring draws nothing: a side of 20 leaves a radius of only 2.
    if (r <= 4) return;
    VectorPath outerRing;
    vpath::addCircle(outerRing, c, r);
    canvas.drawPath(outerRing, std::nullopt, kDarkGrey, 1.2 * k);
    VectorPath innerRing;
    vpath::addCircle(innerRing, c, 0.42 * r);
    canvas.drawPath(innerRing, std::nullopt, kDarkGrey, k);
    VectorPath cross;
    vpath::addLine(cross, {c.x - r, c.y}, {c.x + r, c.y});
    vpath::addLine(cross, {c.x, c.y - r}, {c.x, c.y + r});
    canvas.drawPath(cross, std::nullopt, kInk, 2.2 * k);
    // North is up and east is right. The lower letter is moved down by its own size as well,
    // because text is placed by its baseline.
    canvas.drawText("উঃ", kDarkGrey, PdTextAlign::centre, c.x, c.y - r - 2, t, true);
    canvas.drawText("দঃ", kDarkGrey, PdTextAlign::centre, c.x, c.y + r + t, t, true);
    canvas.drawTextMiddle("পূ", kDarkGrey, true, c.x + r + 1, c.y, t, PdTextAlign::left);
    canvas.drawTextMiddle("প", kDarkGrey, true, c.x - r - 1, c.y, t, PdTextAlign::right);
}

}  // namespace

PdRect decoRect(const PdJson& value, const PdRect& fallback) {
    // The fallback replaces the rectangle only as a whole, when it is not a list of four. A single
    // unreadable entry becomes 0 and the others are kept.
    if (!value.is_array() || value.size() != 4) return fallback;
    return {looseDoubleOr(value[0], 0), looseDoubleOr(value[1], 0), looseDoubleOr(value[2], 0),
            looseDoubleOr(value[3], 0)};
}

std::string scaleFeetText(double feet) {
    const double whole = std::round(feet);
    // Values that would round to a trailing ".0" are written whole: 329.97 becomes 330, while 12.5
    // stays 12.5.
    if (std::fabs(feet - whole) < 0.05) return QString::number(whole, 'f', 0).toStdString();
    return QString::number(feet, 'f', 1).toStdString();
}

void paintDecoElement(VectorCanvas& canvas, const PdElement& element) {
    const std::string kind = element.text("kind");
    // The element's own rectangle serves as the area when no valid "frame" is given. A kind not
    // listed below draws nothing.
    const PdRect area = decoRect(element.at("frame"), element.rect());
    if (kind == "frame") {
        paintFrame(canvas, element, area);
    } else if (kind == "stripes") {
        paintStripes(canvas, element, area);
    } else if (kind == "ruler") {
        paintRuler(canvas, element, area);
    } else if (kind == "scalebar") {
        paintScaleBar(canvas, element, area);
    } else if (kind == "compass") {
        paintCompass(canvas, area, elementNumberOr(element, "k", 1));
    }
}

}  // namespace quillmark::print_page
