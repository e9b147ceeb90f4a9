/*
 * Draws named line icons as strokes on a 24-unit grid. paintFrameGlyph maps that grid onto the
 * target box, sets pen and brush, looks the name up in a constant table and calls the painting
 * function found there; frameGlyphIcon does the same into a transparent pixmap of double density.
 * The painting functions rely on that prepared pen, empty brush and transform, and some of them
 * change the painter without undoing it. The save and restore around the call in paintFrameGlyph
 * keep such changes from reaching the caller.
 */
#include "freeform/frame/frame_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtGlobal>
#include <array>
#include <utility>

#include "freeform/frame/magnet_glyph.h"

namespace quillmark::freeform {

namespace {

// Every glyph draws on a 24-unit grid with the pen already set to the glyph's colour.
using GlyphPainter = void (*)(QPainter&, const QColor&);

// The name is compared exactly, including case, and read as Latin-1. The painter is a plain
// function pointer, so a lambda in the table may not capture anything.
struct Glyph {
    const char* name;
    GlyphPainter paint;
};

// The outline shared by the three autosave glyphs. It starts at the left end of the flat base,
// runs up and over the top to the right end, and closing it draws the base from (17.6, 18.5) back
// to (7, 18.5).
QPainterPath cloudPath() {
    QPainterPath path;
    path.moveTo(7, 18.5);
    path.cubicTo(4.2, 18.5, 2.5, 16.6, 2.5, 14.4);
    path.cubicTo(2.5, 12.3, 4, 10.6, 6.1, 10.4);
    path.cubicTo(6.8, 7.3, 9.2, 5.5, 12, 5.5);
    path.cubicTo(15.3, 5.5, 17.7, 7.9, 18.1, 10.9);
    path.cubicTo(20.1, 11.1, 21.5, 12.7, 21.5, 14.7);
    path.cubicTo(21.5, 16.8, 19.8, 18.5, 17.6, 18.5);
    path.closeSubpath();
    return path;
}

// Appends an open V from a through the tip to b as a subpath of its own, so it is not joined to
// the shaft before it. The path is left standing at b: a caller that draws on must move first.
void arrowHead(QPainterPath& path, QPointF tip, QPointF a, QPointF b) {
    path.moveTo(a);
    path.lineTo(tip);
    path.lineTo(b);
}

// Fills a disc with no outline, since the pen would add half its width to the radius. Pen and
// brush are put back because the strokes that follow need the glyph's own pen and an empty brush.
void dot(QPainter& painter, const QColor& colour, QPointF at, double radius) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(at, radius, radius);
    painter.restore();
}

// Mirrors the painter about the grid's vertical middle.
void mirrored(QPainter& painter) {
    // The translation has to come first: a point is then flipped and shifted, so x becomes 24 - x
    // and 5 lands on 19. In the other order the drawing would leave the grid. Nothing is restored
    // here.
    painter.translate(24, 0);
    painter.scale(-1, 1);
}

// The shaft begins at the arrow's tip, runs right, bends round and comes back along the bottom.
// The redo glyph is this same drawing mirrored.
void undoArrow(QPainter& painter) {
    QPainterPath path;
    path.moveTo(5, 10);
    path.lineTo(14.5, 10);
    path.cubicTo(18, 10, 20.5, 12.5, 20.5, 15.5);
    path.cubicTo(20.5, 18.5, 18, 20, 14.5, 20);
    path.lineTo(9, 20);
    arrowHead(path, {5, 10}, {9, 6}, {9, 14});
    painter.drawPath(path);
}

void backArrow(QPainter& painter) {
    QPainterPath path;
    path.moveTo(20, 12);
    path.lineTo(4.5, 12);
    arrowHead(path, {4.5, 12}, {10.5, 6}, {10.5, 18});
    painter.drawPath(path);
}

// The map pin of the location glyphs, its head a circle about (12, 9.5).
QPainterPath pinPath() {
    QPainterPath pin;
    pin.moveTo(12, 21.5);
    pin.cubicTo(8, 17, 5, 13.5, 5, 9.5);
    // Qt counts arc angles counterclockwise from the right, so 180 with a sweep of -180 goes from
    // the left side over the top to the right. The curve before ends at (5, 9.5), just where the
    // arc starts, so no connecting line appears.
    pin.arcTo(QRectF(5, 2.5, 14, 14), 180, -180);
    pin.cubicTo(19, 13.5, 16, 17, 12, 21.5);
    pin.closeSubpath();
    return pin;
}

// The part common to both padlocks: the body, whose top edge is at y = 10.5, and the keyhole. A
// shackle's leg has to end at that height to meet the body.
void padlockBody(QPainter& painter, const QColor& colour) {
    painter.drawRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
    dot(painter, colour, {12, 15.5}, 1.4);
}

void cloudUpload(QPainter& painter, const QColor&) {
    painter.drawPath(cloudPath());
    QPainterPath path;
    path.moveTo(12, 16);
    path.lineTo(12, 10);
    arrowHead(path, {12, 10}, {9.5, 12.5}, {14.5, 12.5});
    painter.drawPath(path);
}

void cloudDone(QPainter& painter, const QColor&) {
    painter.drawPath(cloudPath());
    painter.drawPolyline(QPolygonF({{8.8, 12.6}, {11, 14.8}, {15.4, 10.4}}));
}

void cloudOff(QPainter& painter, const QColor&) {
    painter.drawPath(cloudPath());
    painter.drawLine(QPointF(3, 3), QPointF(21, 21));
}

// The names the frame can ask for. A new glyph needs just an entry here; the first match is taken,
// so names must stay distinct. Painters that fill dots use the colour argument, the others draw
// with the pen already set.
constexpr Glyph kGlyphs[] = {
    // The history of the workspace.
    {"undo", [](QPainter& p, const QColor&) { undoArrow(p); }},
    {"redo",
     [](QPainter& p, const QColor&) {
         // The mirroring affects what is drawn after it, so it must come before the arrow.
         mirrored(p);
         undoArrow(p);
     }},
    // The autosave states.
    {"cloud-upload", cloudUpload},
    {"cloud-done", cloudDone},
    {"cloud-off", cloudOff},
    // The header actions.
    {"download",
     [](QPainter& p, const QColor&) {
         QPainterPath path;
         path.moveTo(12, 3.5);
         path.lineTo(12, 15);
         arrowHead(path, {12, 15}, {7.5, 10.5}, {16.5, 10.5});
         // Starts the tray as a separate stroke; without this move it would be joined to the arrow
         // head's last end.
         path.moveTo(4.5, 16);
         path.lineTo(4.5, 20);
         path.lineTo(19.5, 20);
         path.lineTo(19.5, 16);
         p.drawPath(path);
     }},
    {"reset",
     [](QPainter& p, const QColor&) {
         QPainterPath path;
         // Moves to the top of the circle first, so that no line leads in from the origin. The
         // sweep of 300 degrees leaves a gap of 60 at the upper right, and the head at the arc's
         // start points into it, giving a clockwise turn.
         path.arcMoveTo(QRectF(4, 4, 16, 16), 90);
         path.arcTo(QRectF(4, 4, 16, 16), 90, 300);
         arrowHead(path, {12, 4}, {9, 1.5}, {9, 6.5});
         p.drawPath(path);
     }},
    {"folder",
     [](QPainter& p, const QColor&) {
         p.drawPolygon(QPolygonF({{3, 6}, {9.5, 6}, {11.5, 8.5}, {21, 8.5}, {21, 19}, {3, 19}}));
     }},
    {"settings",
     [](QPainter& p, const QColor&) {
         p.drawEllipse(QPointF(12, 12), 3, 3);
         for (int i = 0; i < 8; ++i) {
             // Each tooth is turned from the unrotated grid, so the angles do not add up: i = 2
             // gives 90 degrees, a tooth pointing right. It reaches from radius 6.5, the ring
             // drawn below, to 9.
             p.save();
             p.translate(12, 12);
             p.rotate(45.0 * i);
             p.drawLine(QPointF(0, -6.5), QPointF(0, -9));
             p.restore();
         }
         p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
     }},
    {"print",
     [](QPainter& p, const QColor&) {
         p.drawRect(QRectF(7, 3.5, 10, 5));
         p.drawRoundedRect(QRectF(3.5, 8.5, 17, 8), 1.5, 1.5);
         p.drawRect(QRectF(7, 13.5, 10, 7));
     }},
    {"back", [](QPainter& p, const QColor&) { backArrow(p); }},
    {"forward",
     [](QPainter& p, const QColor&) {
         mirrored(p);
         backArrow(p);
     }},
    // The drawing tools.
    {"polyline",
     [](QPainter& p, const QColor& colour) {
         const QPolygonF corners({{3.5, 18.5}, {9, 7.5}, {15, 14.5}, {20.5, 5}});
         p.drawPolyline(corners);
         for (const QPointF& corner : corners) dot(p, colour, corner, 2);
     }},
    {"curve",
     [](QPainter& p, const QColor&) {
         QPainterPath path;
         path.moveTo(3, 17.5);
         // The two curves meet smoothly at (12, 12): the control points (10, 5) and (14, 19) lie
         // on one line through it, 2 across and 7 down on either side. Move one and the other must
         // follow.
         path.cubicTo(5.5, 6, 10, 5, 12, 12);
         path.cubicTo(14, 19, 18.5, 18, 21, 6.5);
         p.drawPath(path);
     }},
    {"move",
     [](QPainter& p, const QColor&) {
         QPainterPath path;
         path.moveTo(12, 2.5);
         path.lineTo(12, 21.5);
         path.moveTo(2.5, 12);
         path.lineTo(21.5, 12);
         arrowHead(path, {12, 2.5}, {9, 5.5}, {15, 5.5});
         arrowHead(path, {12, 21.5}, {9, 18.5}, {15, 18.5});
         arrowHead(path, {2.5, 12}, {5.5, 9}, {5.5, 15});
         arrowHead(path, {21.5, 12}, {18.5, 9}, {18.5, 15});
         p.drawPath(path);
     }},
    {"delete",
     [](QPainter& p, const QColor&) {
         p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
         p.drawPolyline(QPolygonF({{9.5, 6.5}, {9.5, 3.5}, {14.5, 3.5}, {14.5, 6.5}}));
         p.drawPolyline(QPolygonF({{6.5, 6.5}, {7.5, 20.5}, {16.5, 20.5}, {17.5, 6.5}}));
         p.drawLine(QPointF(10, 10), QPointF(10, 17));
         p.drawLine(QPointF(14, 10), QPointF(14, 17));
     }},
    {"lock",
     [](QPainter& p, const QColor& colour) {
         padlockBody(p, colour);
         QPainterPath shackle;
         shackle.moveTo(8, 10.5);
         shackle.lineTo(8, 7.5);
         // The arc's box has its centre at (12, 7.5) and radius 4, so it begins where the left leg
         // ends and finishes above the right leg's foot.
         shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
         shackle.lineTo(16, 10.5);
         p.drawPath(shackle);
     }},
    {"lock-open",
     [](QPainter& p, const QColor& colour) {
         padlockBody(p, colour);
         // The shackle swung open: it stands on its right leg, its left end clear of the body.
         QPainterPath shackle;
         shackle.moveTo(16.5, 10.5);
         shackle.lineTo(16.5, 5.5);
         // Sweeps counterclockwise from the top of the right leg and ends at (9.5, 5.5), 5 units
         // above the body.
         shackle.arcTo(QRectF(9.5, 2, 7, 7), 0, 180);
         p.drawPath(shackle);
     }},
    {"magnet", [](QPainter& p, const QColor&) { drawMagnetGlyph(p); }},
    {"snap-off",
     [](QPainter& p, const QColor&) {
         p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
         // The stroke's ends are 8.49 from the centre, so they stop on the circle of radius 8.5.
         p.drawLine(QPointF(6, 6), QPointF(18, 18));
     }},
    // The CAD tools.
    {"tools",
     [](QPainter& p, const QColor&) {
         // A wrench and a screwdriver crossed.
         QPainterPath wrench;
         wrench.moveTo(4.5, 19.5);
         wrench.lineTo(12.5, 11.5);
         // Lifts the pen so that the head is not joined to the handle. The sweep of 280 degrees
         // leaves 80 open on the left as the jaw.
         wrench.arcMoveTo(QRectF(11.5, 3, 9, 9), 215);
         wrench.arcTo(QRectF(11.5, 3, 9, 9), 215, 280);
         p.drawPath(wrench);
         p.drawLine(QPointF(7, 7), QPointF(17.5, 17.5));
         p.save();
         // A copy of the current pen keeps its colour and round caps and changes the width alone.
         // The restore brings back the normal width for the rest of the blade.
         QPen handle = p.pen();
         handle.setWidthF(3.6);
         p.setPen(handle);
         p.drawLine(QPointF(16.5, 16.5), QPointF(19.5, 19.5));
         p.restore();
         p.drawLine(QPointF(4.5, 4.5), QPointF(7, 7));
     }},
    {"line", [](QPainter& p, const QColor&) { p.drawLine(QPointF(3.5, 12), QPointF(20.5, 12)); }},
    {"line-weight",
     [](QPainter& p, const QColor&) {
         QPen pen = p.pen();
         // Flat caps let the three lines end at the same x; round ones would reach out by half of
         // each line's width, 0.6 for the thinnest and 2 for the thickest.
         pen.setCapStyle(Qt::FlatCap);
         for (const auto& [y, width] :
              {std::pair{5.5, 1.2}, std::pair{11.0, 2.4}, std::pair{17.5, 4.0}}) {
             pen.setWidthF(width);
             p.setPen(pen);
             p.drawLine(QPointF(3.5, y), QPointF(20.5, y));
         }
     }},
    {"ruler",
     [](QPainter& p, const QColor&) {
         p.drawRect(QRectF(2.5, 8, 19, 8));
         for (const double x : {6.0, 9.5, 13.0, 16.5}) {
             // Ticks stand 3.5 apart, and the second and fourth are longer. The equality test is
             // exact because it compares with the very literals of the list.
             p.drawLine(QPointF(x, 8), QPointF(x, x == 9.5 || x == 16.5 ? 12.5 : 11));
         }
     }},
    {"crop",
     [](QPainter& p, const QColor&) {
         // The two angles cross and enclose the square from (7, 7) to (17, 17).
         p.drawPolyline(QPolygonF({{7, 2.5}, {7, 17}, {21.5, 17}}));
         p.drawPolyline(QPolygonF({{2.5, 7}, {17, 7}, {17, 21.5}}));
     }},
    {"wand",
     [](QPainter& p, const QColor&) {
         p.drawLine(QPointF(3.5, 20.5), QPointF(15, 9));
         p.drawLine(QPointF(13, 7), QPointF(17, 11));
         // Each triple is a sparkle: its centre and the half length of the two strokes that cross
         // there.
         for (const auto& [x, y, r] : {std::array{18.0, 4.0, 2.2}, std::array{21.0, 12.0, 1.6},
                                       std::array{10.0, 3.5, 1.6}}) {
             p.drawLine(QPointF(x - r, y), QPointF(x + r, y));
             p.drawLine(QPointF(x, y - r), QPointF(x, y + r));
         }
     }},
    {"text",
     [](QPainter& p, const QColor&) {
         p.drawLine(QPointF(3, 5), QPointF(14, 5));
         p.drawLine(QPointF(8.5, 5), QPointF(8.5, 19.5));
         p.drawLine(QPointF(13, 11), QPointF(21, 11));
         p.drawLine(QPointF(17, 11), QPointF(17, 19.5));
     }},
    {"rotate",
     [](QPainter& p, const QColor&) {
         // A turn to the right: the arc runs clockwise from the bottom to the right side.
         const QRectF circle(4.5, 5, 15, 15);
         QPainterPath path;
         path.arcMoveTo(circle, 250);
         path.arcTo(circle, 250, -235);
         p.drawPath(path);
         // Taken from the path, so the head follows the arc if its angles change; the arc ends at
         // 15 degrees, slightly above the right side's middle.
         const QPointF tip = path.currentPosition();
         QPainterPath head;
         arrowHead(head, tip + QPointF(0.5, 0.5), tip + QPointF(-4, 0.5), tip + QPointF(1.5, -4));
         p.drawPath(head);
     }},
    // The measuring phase.
    {"edit-location",
     [](QPainter& p, const QColor&) {
         p.drawPath(pinPath());
         p.drawLine(QPointF(9.5, 12), QPointF(14, 7.5));
         p.drawLine(QPointF(9.5, 12), QPointF(9, 12.5));
     }},
    // The partition view.
    {"pie",
     [](QPainter& p, const QColor&) {
         p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
         // Both outer ends lie on the circle, so the lines cut out its upper right quarter.
         p.drawPolyline(QPolygonF({{12, 3.5}, {12, 12}, {20.5, 12}}));
     }},
    {"dashboard",
     [](QPainter& p, const QColor&) {
         // The two columns start at 3.5 and end at 20.5, with a gap of 2.5 between the tiles of
         // each.
         p.drawRect(QRectF(3.5, 3.5, 7, 9.5));
         p.drawRect(QRectF(13.5, 3.5, 7, 5.5));
         p.drawRect(QRectF(13.5, 11.5, 7, 9));
         p.drawRect(QRectF(3.5, 15.5, 7, 5));
     }},
    {"merge",
     [](QPainter& p, const QColor&) {
         QPainterPath path;
         // The left branch and the stem are one stroke; the right branch is a second one that ends
         // at their bend, (12, 10.5).
         path.moveTo(6, 3);
         path.lineTo(12, 10.5);
         path.lineTo(12, 21);
         path.moveTo(18, 3);
         path.lineTo(12, 10.5);
         arrowHead(path, {12, 21}, {8.5, 17.5}, {15.5, 17.5});
         p.drawPath(path);
     }},
    {"donut",
     [](QPainter& p, const QColor&) {
         p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
         p.drawEllipse(QPointF(12, 12), 4, 4);
         // The dividing lines run from the inner ring to the outer one, which keeps the hole
         // empty.
         p.drawLine(QPointF(12, 3.5), QPointF(12, 8));
         p.drawLine(QPointF(15.5, 14), QPointF(19.5, 16.5));
     }},
    {"triangle",
     [](QPainter& p, const QColor&) {
         p.drawPolygon(QPolygonF({{12, 3.5}, {21, 19.5}, {3, 19.5}}));
     }},
    {"grain",
     [](QPainter& p, const QColor& colour) {
         for (const QPointF at :
              {QPointF(5, 5), QPointF(12, 7), QPointF(19, 5), QPointF(8, 12.5), QPointF(16, 12.5),
               QPointF(5, 19), QPointF(12, 18), QPointF(19, 19)}) {
             dot(p, colour, at, 1.6);
         }
     }},
    {"blur-off",
     [](QPainter& p, const QColor& colour) {
         for (const QPointF at : {QPointF(12, 4.5), QPointF(19.5, 12), QPointF(12, 19.5),
                                  QPointF(4.5, 12), QPointF(16, 8), QPointF(8, 16)}) {
             dot(p, colour, at, 1.5);
         }
         p.drawLine(QPointF(3, 3), QPointF(21, 21));
     }},
    {"add-location",
     [](QPainter& p, const QColor&) {
         p.drawPath(pinPath());
         // The plus is centred on (12, 9.5), the middle of the pin's round head.
         p.drawLine(QPointF(12, 6.5), QPointF(12, 12.5));
         p.drawLine(QPointF(9, 9.5), QPointF(15, 9.5));
     }},
};

// Searches the table from the front. The result points into constant data that lasts as long as
// the program, and is null for an unknown or empty name.
const Glyph* glyphNamed(const QString& name) {
    for (const Glyph& glyph : kGlyphs) {
        if (name == QLatin1String(glyph.name)) return &glyph;
    }
    return nullptr;
}

}  // namespace

void paintFrameGlyph(QPainter& painter, const QString& name, const QRectF& box,
                     const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Grid point (0, 0) falls on the box's top left corner and (24, 24) on its bottom right. A box
    // that is not square stretches the glyph.
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    // The width is in grid units and scales with the box: 1.9 pixels in a 24 pixel box, 3.8 in one
    // of 48. Round caps and joins soften the ends and the arrow tips.
    painter.setPen(QPen(colour, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (const Glyph* glyph = glyphNamed(name)) {
        glyph->paint(painter, colour);
    } else {
        // A name no glyph answers to is a slip of the code that names it: said in the log (the
        // screen tests fail on it) and shown as a dot, so that the button is not blank.
        qWarning("Unknown frame glyph \"%s\"", qPrintable(name));
        dot(painter, colour, {12, 12}, 4);
    }
    painter.restore();
}

QIcon frameGlyphIcon(const QString& name, const QColor& colour, int size) {
    constexpr qreal kRatio = 2.0;
    // Twice the pixels in each direction for dense screens: size 24 makes a pixmap of 48 by 48.
    // With the ratio set, painting still uses logical units, so the box below is 24 wide.
    QPixmap pixmap(static_cast<int>(size * kRatio), static_cast<int>(size * kRatio));
    pixmap.setDevicePixelRatio(kRatio);
    // A new pixmap's content is undefined, so it has to be cleared before the strokes go on.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the icon, since it must
        // not be copied while still being painted on.
        QPainter painter(&pixmap);
        paintFrameGlyph(painter, name, QRectF(0, 0, size, size), colour);
    }
    return QIcon(pixmap);
}

}  // namespace quillmark::freeform
