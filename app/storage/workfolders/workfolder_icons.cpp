/*
 * Paints a line glyph with QPainter on a transparent square pixmap and returns it as an icon. The
 * folder glyphs share one outline and add their mark inside it, while the two arc glyphs and the
 * error sign are drawn without it. All coordinates are pixels of the 48 by 48 canvas, so changing
 * its side means redoing the shapes too.
 */
#include "storage/workfolders/workfolder_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillmark::workfolders {

namespace {

constexpr int kSide = 48;

QPainterPath folderOutline() {
    QPainterPath path;
    path.moveTo(6, 12);
    path.lineTo(18, 12);
    path.lineTo(22, 16);
    path.lineTo(42, 16);
    path.lineTo(42, 38);
    path.lineTo(6, 38);
    path.closeSubpath();
    return path;
}

void drawArrow(QPainter& p, QPointF from, QPointF to) {
    p.drawLine(from, to);
    // Dividing by the length gives a unit vector, so both ends must differ. From (16, 27) to (32,
    // 27) it is (1, 0), and the barbs end at (27, 32) and (27, 22).
    const QPointF dir = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF normal(-dir.y(), dir.x());
    p.drawLine(to, to - dir * 5 + normal * 5);
    p.drawLine(to, to - dir * 5 - normal * 5);
}

}  // namespace

QIcon folderGlyphIcon(FolderGlyph glyph) {
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
        case FolderGlyph::newFolder:
            p.drawPath(folderOutline());
            p.drawLine(QPointF(24, 21), QPointF(24, 33));
            p.drawLine(QPointF(18, 27), QPointF(30, 27));
            break;
        case FolderGlyph::folder:
            p.drawPath(folderOutline());
            break;
        case FolderGlyph::moveToFolder:
            p.drawPath(folderOutline());
            drawArrow(p, QPointF(16, 27), QPointF(32, 27));
            break;
        case FolderGlyph::specialFolder:
            p.drawPath(folderOutline());
            p.drawEllipse(QPointF(24, 27), 4.5, 4.5);
            break;
        case FolderGlyph::reset:
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. This arc starts at the top, (24, 10), where the arrow's tip sits, and
            // leaves the upper right quarter open.
            p.drawArc(QRectF(10, 10, 28, 28), 90 * 16, 270 * 16);
            drawArrow(p, QPointF(18, 10), QPointF(24, 10));
            break;
        case FolderGlyph::refresh:
            p.drawArc(QRectF(10, 10, 28, 28), 30 * 16, 300 * 16);
            drawArrow(p, QPointF(34, 8), QPointF(36.5, 17));
            break;
        case FolderGlyph::error:
            p.drawEllipse(QPointF(24, 24), 17, 17);
            p.drawLine(QPointF(24, 14), QPointF(24, 27));
            p.drawPoint(QPointF(24, 33));
            break;
    }
    p.end();
    return QIcon(pixmap);
}

}  // namespace quillmark::workfolders
