/*
 * Draws three families of line glyphs: tool icons looked up by slug, navigation glyphs chosen by
 * kind, and the title bar's caption marks. A tool icon goes from its slug through the
 * toolPainters() table to a small function that draws on a ToolCanvas. Tool and navigation glyphs
 * share a 24 x 24 design grid scaled onto the target box, so their strokes grow with it. Caption
 * marks skip the grid and measure about 10 logical pixels, with PixelSnap moving their edges onto
 * device pixels. Later shapes cover earlier ones, so the order of calls within an icon matters.
 */
#include "shell/icons/shell_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <unordered_map>

#include "shell/icons/glyph_canvas.h"

namespace quillmark {

namespace {

using glyphs::GridCanvas;

// In grid units, so it scales with the icon: a 48-pixel box doubles it to 2.1 pixels.
constexpr double kToolStroke = 1.05;
constexpr double kDotRadius = 1.25;
const QColor kDotFill(0xF1, 0xF5, 0xF0);

// The pens and shapes every tool icon is drawn with, on the 24-unit grid.
class ToolCanvas : public GridCanvas {
  public:
    ToolCanvas(QPainter& painter, const QColor& main, const QColor& accent)
        : GridCanvas(painter, main, accent, kToolStroke) {}

    // A closed outline; filled first with the main colour at 6 % when `filled`.
    void outline(std::initializer_list<QPointF> points, bool filled) {
        // This two-argument outline() hides the one inherited from GridCanvas, so a tool icon has
        // to say whether its shape is filled.
        const QPolygonF polygon{QList<QPointF>(points)};
        if (filled) {
            // Tinted before the stroke, so the outline keeps its full colour on top.
            QColor fill = main();
            fill.setAlphaF(0.06f);
            QPainterPath path;
            path.addPolygon(polygon);
            path.closeSubpath();
            painter().fillPath(path, fill);
        }
        painter().setPen(mainPen());
        painter().setBrush(Qt::NoBrush);
        painter().drawPolygon(polygon);
    }
    // A corner marker: a light disc ringed in the main colour, or in the accent when emphasised.
    void dot(QPointF centre, bool emphasised) {
        // The light disc hides whatever lines meet at the corner, so dots have to be drawn after
        // them.
        painter().setPen(Qt::NoPen);
        painter().setBrush(kDotFill);
        painter().drawEllipse(centre, kDotRadius, kDotRadius);
        circle(centre, kDotRadius, emphasised);
    }
    // Dots on every corner of a plot; `emphasise` picks which of them by index.
    void dots(std::initializer_list<QPointF> corners, const std::function<bool(int)>& emphasise) {
        // Counts from 0 in list order, so the corner order at the call decides which dot
        // `emphasise` picks.
        int index = 0;
        for (const QPointF& corner : corners) dot(corner, emphasise(index++));
    }
};

bool noneFilled(int) {
    return false;
}
// Index 1 is the second corner listed, (16, 4) for landPlotDots().
bool second(int index) {
    return index == 1;
}
bool every(int) {
    return true;
}

void landPlot(ToolCanvas& c) {
    c.outline({{4, 8}, {16, 4}, {20, 15}, {8, 20}}, true);
}
// Kept apart from landPlot() so that an icon can draw lines between the two and still have the
// markers on top; both lists must hold the same corners.
void landPlotDots(ToolCanvas& c) {
    c.dots({{4, 8}, {16, 4}, {20, 15}, {8, 20}}, second);
}

// The page with a folded corner shared by the document icons.
void document(ToolCanvas& c) {
    c.outline({{5, 3}, {15, 3}, {19, 7}, {19, 21}, {5, 21}}, false);
    c.polyline({{15, 3}, {15, 7}, {19, 7}}, false);
}

// Both inheritance icons use this; `centreDrop` adds the accent line down to the middle box, the
// only difference between them.
void familyTree(ToolCanvas& c, bool centreDrop) {
    c.circle({12, 5}, 2.5, false);
    c.line({12, 8}, {12, 12}, false);
    c.line({5, 12}, {19, 12}, false);
    c.line({5, 12}, {5, 15}, false);
    c.line({19, 12}, {19, 15}, false);
    if (centreDrop) c.line({12, 12}, {12, 15}, true);
    c.roundedRect({2, 16}, {8, 21}, 1.5, false);
    c.roundedRect({9, 16}, {15, 21}, 1.5, true);
    c.roundedRect({16, 16}, {22, 21}, 1.5, false);
}

void measurePlot(ToolCanvas& c) {
    c.outline({{4, 6}, {15, 3.5}, {20, 13}, {7, 17}}, true);
    c.line({6, 21}, {20, 17}, true);
    c.line({6, 19}, {6, 22}, true);
    c.line({20, 15}, {20, 19}, true);
    c.dots({{4, 6}, {15, 3.5}, {20, 13}, {7, 17}}, every);
}

// `low` is where the second crease ends and has to equal 24 - `top` to reach the sheet's lower
// edge: the callers pass 3 with 21 and 4 with 20.
void foldedMap(ToolCanvas& c, double top, double low) {
    // The sheet zig-zags between `top` and 6 along its upper edge, mirrored along the lower one.
    const double bottom = 24 - top;
    c.outline({{3, 6}, {9, top}, {15, 6}, {21, top}, {21, 18}, {15, bottom}, {9, 18}, {3, bottom}},
              false);
    c.line({9, top}, {9, 18}, false);
    c.line({15, 6}, {15, low}, false);
}

using ToolPainter = void (*)(ToolCanvas&);

// Built on the first call and shared afterwards. The lambdas capture nothing, so they convert to
// plain function pointers and keep no state between icons. hasToolGlyph(), drawnToolSlugs() and
// paintToolGlyph() all read this table, so a new entry is enough to make a slug drawable.
const std::unordered_map<std::string, ToolPainter>& toolPainters() {
    static const std::unordered_map<std::string, ToolPainter> table{
        {"freeform-divider",
         [](ToolCanvas& c) {
             c.outline({{4, 9}, {11, 3.5}, {20, 7}, {18, 19}, {6, 20}}, true);
             // Runs from the emphasised corner (index 1) to the lower side, which passes through
             // (12, 19.5) between (18, 19) and (6, 20).
             c.line({11, 3.5}, {12, 19.5}, true);
             c.dots({{4, 9}, {11, 3.5}, {20, 7}, {18, 19}, {6, 20}}, second);
         }},
        {"measure-primer", measurePlot},
        {"measure-primer-easy", measurePlot},
        {"google-map-measure", measurePlot},
        {"tetrawise",
         [](ToolCanvas& c) {
             c.outline({{5, 5}, {19, 7}, {17, 19}, {4, 17}}, true);
             c.line({5, 5}, {17, 19}, true);
             // Drawn last so that the markers at corners 0 and 2 cover the ends of the diagonal.
             c.dots({{5, 5}, {19, 7}, {17, 19}, {4, 17}}, noneFilled);
         }},
        {"land-measurement",
         [](ToolCanvas& c) {
             landPlot(c);
             landPlotDots(c);
         }},
        {"land-subdivision",
         [](ToolCanvas& c) {
             landPlot(c);
             c.line({10, 6}, {14, 18}, true);
             landPlotDots(c);
         }},
        {"fast-land-measure",
         [](ToolCanvas& c) {
             c.roundedRect({4, 3}, {20, 21}, 1.5, false);
             c.line({7, 7}, {17, 7}, true);
             for (double y : {11.0, 15.0, 18.0}) {
                 c.line({8, y}, {9, y}, false);
                 c.line({14, y}, {16, y}, false);
             }
         }},
        {"mouza-map",
         [](ToolCanvas& c) {
             foldedMap(c, 3, 21);
             c.polyline({{5, 14}, {12, 10}, {18, 12}}, true);
             c.dot({12, 10}, true);
         }},
        {"comparative-rescaler",
         [](ToolCanvas& c) {
             c.outline({{5, 17}, {11, 5}, {19, 10}, {13, 21}}, true);
             c.line({11, 5}, {4, 2}, false);
             c.line({19, 10}, {22, 5}, false);
             c.line({5, 17}, {3, 21}, false);
             c.dots({{5, 17}, {11, 5}, {19, 10}, {13, 21}}, second);
         }},
        {"map-splice",
         [](ToolCanvas& c) {
             c.roundedRect({3, 5}, {12, 19}, 1.5, false);
             c.roundedRect({12, 3}, {21, 17}, 1.5, false);
             c.line({8, 11}, {16, 11}, true);
             c.line({13, 8}, {16, 11}, true);
             c.line({13, 14}, {16, 11}, true);
         }},
        {"pdf-to-jpg",
         [](ToolCanvas& c) {
             c.roundedRect({3, 3}, {15, 18}, 1.5, false);
             c.roundedRect({10, 10}, {21, 21}, 1.5, false);
             c.polyline({{12, 18}, {15, 14}, {18, 17}, {20, 15}}, false);
             c.disc({18, 12.5}, 0.7, true);
         }},
        {"area-calculator",
         [](ToolCanvas& c) {
             c.outline({{4, 19}, {19, 19}, {19, 4}}, true);
             c.line({8, 16}, {11, 16}, true);
             c.line({16, 12}, {16, 10}, true);
             c.line({3, 5}, {9, 5}, false);
             c.line({6, 2}, {6, 8}, false);
         }},
        {"ana-gonda",
         [](ToolCanvas& c) {
             c.circle({8, 9}, 5, false);
             c.circle({16, 15}, 5, false);
             // The last two points are the back ends of the head strokes, 2 units behind the tip;
             // the two arrows point opposite ways.
             c.arrow({13, 4}, {21, 4}, {19, 2}, {19, 6}, true);
             c.arrow({11, 20}, {3, 20}, {5, 18}, {5, 22}, true);
         }},
        {"ratio-calculator",
         [](ToolCanvas& c) {
             c.roundedRect({3, 4}, {9, 20}, 1.5, false);
             c.roundedRect({15, 8}, {21, 20}, 1.5, false);
             c.line({6, 8}, {6, 16}, true);
             c.line({18, 12}, {18, 16}, true);
             c.disc({12, 10}, 0.8, false);
             c.disc({12, 15}, 0.8, false);
         }},
        {"land-unit-converter",
         [](ToolCanvas& c) {
             c.roundedRect({2.5, 4}, {10.5, 12}, 1.5, false);
             c.roundedRect({13.5, 12}, {21.5, 20}, 1.5, true);
             c.arrow({13, 6}, {20, 6}, {18, 4}, {18, 8}, true);
             c.arrow({11, 18}, {4, 18}, {6, 16}, {6, 20}, false);
         }},
        {"kmz-maker-lite",
         [](ToolCanvas& c) {
             foldedMap(c, 4, 20);
             c.circle({12, 9.5}, 3.2, true);
             // The stem starts where the ring ends: 9.5 + 3.2 = 12.7.
             c.line({12, 12.7}, {12, 15.5}, true);
             c.dot({12, 9.5}, true);
         }},
        {"mouza-map-on-google-map",
         [](ToolCanvas& c) {
             // A width above 0 replaces the canvas's stroke for this one shape.
             c.circle({12, 12}, 9, false, 1.4);
             c.line({3, 12}, {21, 12}, false);
             c.line({12, 3}, {12, 21}, false);
             c.roundedRect({8, 8}, {16, 16}, 1.5, true);
             c.dot({16, 8}, true);
         }},
        {"dag-portion",
         [](ToolCanvas& c) {
             c.outline({{4, 4}, {20, 4}, {20, 20}, {4, 20}}, false);
             c.line({4, 15}, {20, 8}, true);
             // Ends on the sloping line, which at x 11 is at y 15 - 7 * 7 / 16, about 11.9; the
             // dot drawn last hides the small difference.
             c.line({11, 4}, {11, 12}, false);
             c.line({11, 12}, {16, 20}, false);
             c.dot({11, 12}, true);
         }},
        {"inheritance-muslim", [](ToolCanvas& c) { familyTree(c, false); }},
        {"inheritance-hindu", [](ToolCanvas& c) { familyTree(c, true); }},
        {"hissa-calculator",
         [](ToolCanvas& c) {
             c.circle({12, 12}, 8.5, false);
             c.line({12, 3.5}, {12, 12}, true);
             c.line({12, 12}, {20, 15}, true);
             c.line({12, 12}, {6, 18}, true);
             // Starts at twelve o'clock, a quarter turn before three, and sweeps 1.9 radians
             // (about 109 degrees) clockwise, which ends close to the spoke towards (20, 15) and
             // so marks the first share.
             c.arc(QRectF(QPointF(5.5, 5.5), QPointF(18.5, 18.5)), -std::numbers::pi / 2, 1.9,
                   true);
         }},
        {"khotian-bisleshon",
         [](ToolCanvas& c) {
             document(c);
             c.line({8, 8}, {12, 8}, false);
             c.line({8, 11}, {15, 11}, false);
             c.circle({14, 16}, 3.2, true);
             c.line({16.5, 18.5}, {21, 23}, true);
         }},
        {"tofasil-division",
         [](ToolCanvas& c) {
             document(c);
             c.line({5, 10}, {19, 10}, false);
             c.line({5, 15}, {19, 15}, false);
             c.line({10, 10}, {10, 21}, true);
         }},
        {"land-formula",
         [](ToolCanvas& c) {
             c.outline({{3, 4},
                        {9, 4},
                        {12, 6},
                        {15, 4},
                        {21, 4},
                        {21, 20},
                        {15, 20},
                        {12, 22},
                        {9, 20},
                        {3, 20}},
                       false);
             c.line({12, 6}, {12, 22}, false);
             c.line({6, 9}, {9, 9}, true);
             c.line({15, 9}, {18, 9}, true);
             c.line({6, 13}, {9, 13}, false);
             c.line({15, 13}, {18, 13}, false);
         }},
        {"hand-sketch-to-digital-report",
         [](ToolCanvas& c) {
             c.roundedRect({3, 3}, {19, 21}, 1.5, false);
             c.polyline({{6, 17}, {10, 13}, {13, 15}, {16, 10}}, false);
             // Two parallel strokes form the pencil's sides; the two after them join their lower
             // ends at (12, 11).
             c.line({13, 8}, {19, 2}, true);
             c.line({15, 9}, {21, 3}, true);
             c.line({13, 8}, {12, 11}, true);
             c.line({12, 11}, {15, 9}, true);
         }},
        {"print-desk-v2",
         [](ToolCanvas& c) {
             c.outline({{7, 3}, {17, 3}, {17, 8}, {7, 8}}, false);
             c.outline({{4, 8}, {20, 8}, {20, 16}, {4, 16}}, true);
             c.outline({{7, 13}, {17, 13}, {17, 21}, {7, 21}}, false);
             c.line({9.5, 16.5}, {14.5, 16.5}, true);
             c.line({9.5, 18.8}, {12.5, 18.8}, false);
             c.dot({17, 10.8}, true);
         }},
        {"surveyor-memo",
         [](ToolCanvas& c) {
             document(c);
             c.line({8, 9}, {12, 9}, true);
             c.line({8, 13}, {16, 13}, false);
             c.line({8, 17}, {12, 17}, false);
             c.line({15, 17}, {16, 17}, true);
         }},
    };
    return table;
}

// Snaps caption glyph coordinates to the device pixel grid: whole device pixels, plus half a
// pixel where an odd-width stroke needs it to stay sharp.
class PixelSnap {
  public:
    // A zero or negative ratio counts as 1, which keeps the later divisions valid.
    explicit PixelSnap(qreal ratio) : ratio_(ratio > 0 ? ratio : 1.0) {
        const long whole = std::lround(ratio_);
        // A stroke an odd number of device pixels wide is sharp when centred in a pixel, an even
        // one when centred on a pixel boundary. Ratio 1.25 rounds to 1 and takes the half; 1.5
        // rounds to 2 and takes none.
        offset_ = (whole < 2 || whole % 2 == 1) ? 0.5 : 0.0;
        // At least one device pixel, even where a ratio below 0.5 rounds to 0.
        strokeDevice_ = std::max(1L, whole);
    }
    // From logical to device pixels, snapped, and back: at ratio 1.25, 20 becomes 25, then 25.5,
    // then 20.4.
    qreal operator()(qreal v) const { return (std::floor(v * ratio_) + offset_) / ratio_; }
    qreal strokeWidth() const { return qreal(strokeDevice_) / ratio_; }

  private:
    qreal ratio_;
    qreal offset_ = 0.5;
    long strokeDevice_ = 1;
};

}  // namespace

// The match is exact; paintToolGlyph() draws nothing for a slug this rejects.
bool hasToolGlyph(const std::string& slug) {
    return toolPainters().count(slug) > 0;
}

const std::vector<std::string>& drawnToolSlugs() {
    static const std::vector<std::string> slugs = [] {
        std::vector<std::string> out;
        for (const auto& [slug, painter] : toolPainters()) out.push_back(slug);
        // The hash table has no dependable order, so sorting gives callers a stable list.
        std::sort(out.begin(), out.end());
        return out;
    }();
    return slugs;
}

void paintToolGlyph(QPainter& painter, const std::string& slug, const QRectF& box,
                    const QColor& main, const QColor& accent) {
    const auto found = toolPainters().find(slug);
    if (found == toolPainters().end() || box.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    ToolCanvas canvas(painter, main, accent);
    found->second(canvas);
    painter.restore();
}

// `strokeWidth` is in grid units: 2 in a 36-pixel box comes out 3 pixels wide.
void paintNavGlyph(QPainter& painter, DockGlyphKind kind, const QRectF& box, const QColor& line,
                   const QColor& accent, double strokeWidth) {
    if (box.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    GridCanvas c(painter, line, accent, strokeWidth);
    switch (kind) {
        case DockGlyphKind::home:
            c.polyline({{3.5, 11.5}, {12, 4.5}, {20.5, 11.5}}, false);
            c.polyline({{5.5, 10.2}, {5.5, 19.5}, {18.5, 19.5}, {18.5, 10.2}}, false);
            c.fillRoundedRect({10.1, 13.6}, {13.9, 19.5}, 1.2, true);
            break;
        case DockGlyphKind::tools:
            c.roundedRect({4, 4}, {11, 11}, 2.2, false);
            c.roundedRect({13, 4}, {20, 11}, 2.2, false);
            c.roundedRect({4, 13}, {11, 20}, 2.2, false);
            // Filled without a stroke, so it ends up half a stroke smaller on every side than the
            // outlined three.
            c.fillRoundedRect({13, 13}, {20, 20}, 2.2, true);
            break;
        case DockGlyphKind::search:
            c.circle({10.5, 10.5}, 6.3, false);
            c.line({15.3, 15.3}, {20.5, 20.5}, false);
            // A highlight inside the lens: 3.6 radians is about 206 degrees, past nine o'clock,
            // and the sweep of 1.3 carries it to about 281, just past twelve.
            c.arc(QRectF(10.5 - 3.4, 10.5 - 3.4, 6.8, 6.8), 3.6, 1.3, true);
            break;
        case DockGlyphKind::tabs:
            c.outline({{12, 3.8}, {20.2, 8.2}, {12, 12.6}, {3.8, 8.2}});
            c.polyline({{4.4, 12.2}, {12, 16.3}, {19.6, 12.2}}, false);
            c.polyline({{4.4, 16}, {12, 20.2}, {19.6, 16}}, true);
            break;
        // The braces give `handle` its own scope; without them the later case label would jump
        // past its initialisation, which does not compile.
        case DockGlyphKind::services: {
            c.roundedRect({3.5, 8}, {20.5, 20}, 2.6, false);
            QPainterPath handle(QPointF(9, 8));
            handle.lineTo(9, 6);
            handle.quadTo(9, 4.4, 10.6, 4.4);
            handle.lineTo(13.4, 4.4);
            handle.quadTo(15, 4.4, 15, 6);
            handle.lineTo(15, 8);
            c.strokePath(handle, false);
            // The band stops at 9.6 and resumes at 14.4, leaving a gap around the clasp, which
            // spans 10.3 to 13.7.
            c.line({3.5, 13.2}, {9.6, 13.2}, false);
            c.line({14.4, 13.2}, {20.5, 13.2}, false);
            c.fillRoundedRect({10.3, 11.6}, {13.7, 14.8}, 0.9, true);
            break;
        }
        case DockGlyphKind::profile: {
            c.circle({12, 8.6}, 3.9, false);
            QPainterPath shoulders(QPointF(4.8, 20));
            // Both curves have their control point at y 14.3, level with the point where they
            // meet, so the top of the shoulders has no kink.
            shoulders.quadTo(5.2, 14.3, 12, 14.3);
            shoulders.quadTo(18.8, 14.3, 19.2, 20);
            c.strokePath(shoulders, false);
            c.disc({12, 17.4}, 1.1, true);
            break;
        }
    }
    painter.restore();
}

// `maximized` matters only for the maximize button, and `devicePixelRatio` must be that of the
// surface painted on for the snapping to hit its pixels. A button 46 x 32 at ratio 1 gives left
// 18.5, top 11.5, right 28.5 and bottom 21.5.
void paintCaptionGlyph(QPainter& painter, TitleBarButton kind, bool maximized, const QRectF& button,
                       const QColor& colour, qreal devicePixelRatio) {
    const PixelSnap snap(devicePixelRatio);
    // Snapped relative to the button's own corner, which layouts keep on whole pixels.
    const qreal left = snap((button.width() - 10) / 2);
    const qreal top = snap((button.height() - 10) / 2);
    const qreal right = snap(left + 10);
    const qreal bottom = snap(top + 10);

    painter.save();
    painter.translate(button.topLeft());
    QPen pen(colour, snap.strokeWidth());
    // Flat caps end the strokes exactly at the snapped coordinates; round or square ones would
    // reach half a stroke further.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
        case TitleBarButton::minimize: {
            const qreal y = snap(top + 5);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.drawLine(QPointF(left, y), QPointF(right, y));
            break;
        }
        case TitleBarButton::maximize:
            painter.setRenderHint(QPainter::Antialiasing, true);
            if (!maximized) {
                painter.drawRoundedRect(QRectF(QPointF(left, top), QPointF(right, bottom)), 1.5,
                                        1.5);
            } else {
                // The offset is the difference of two snapped values, hence whole device pixels,
                // so edges moved by it stay sharp: with left at 18 and ratio 1.25 it is 2.4, three
                // device pixels.
                const qreal d = snap(left + 2) - left;
                painter.drawRoundedRect(QRectF(QPointF(left, top + d), QPointF(right - d, bottom)),
                                        1.5, 1.5);
                // Traces only the part of the back window that the front one leaves visible,
                // beginning and ending on the front's edges.
                QPainterPath back(QPointF(left + d, top + d));
                back.lineTo(left + d, top);
                back.lineTo(right, top);
                back.lineTo(right, bottom - d);
                back.lineTo(right - d, bottom - d);
                painter.drawPath(back);
            }
            break;
        case TitleBarButton::close:
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.drawLine(QPointF(left, top), QPointF(right, bottom));
            painter.drawLine(QPointF(right, top), QPointF(left, bottom));
            break;
    }
    painter.restore();
}

}  // namespace quillmark
