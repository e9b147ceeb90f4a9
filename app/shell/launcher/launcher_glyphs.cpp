/*
 * Paints one small square sign in a single colour, either from the icon font or from strokes. The
 * constructor fixes glyph, side and colour, and paintEvent does the rest: it sets up the pen,
 * tries the font for two of the signs, and otherwise draws the shape in the switch. Coordinates
 * are fractions of the side, with y growing downwards, so a shape keeps its proportions at any
 * size.
 */
#include "shell/launcher/launcher_glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include "shell/icons/font_icon.h"

namespace quillmark {

LauncherGlyphView::LauncherGlyphView(LauncherGlyph glyph, int side, QColor colour, QWidget* parent)
    : QWidget(parent), glyph_(glyph), side_(side), colour_(colour) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
}

void LauncherGlyphView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side_;
    // The stroke scales with the side: 36 gives a pen 3.24 pixels wide. The round cap also shapes
    // the single point drawn for the error sign.
    QPen pen(colour_, s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The refusal dialog's wrench and crossed-out eye are the icon font's "build" and
    // "visibility_off" glyphs; the drawn shapes below stand in only where the font is missing.
    if (!materialIconsFamily().isEmpty()) {
        // Only these two signs are taken from the font; the others go on to the switch even when
        // it is installed. The return keeps the strokes from being drawn over the glyph.
        if (glyph_ == LauncherGlyph::wrench || glyph_ == LauncherGlyph::visibilityOff) {
            paintSign(p,
                      glyph_ == LauncherGlyph::wrench ? QStringLiteral("build")
                                                      : QStringLiteral("visibility_off"),
                      QRectF(rect()), colour_);
            return;
        }
    }
    switch (glyph_) {
        case LauncherGlyph::wrench: {
            // A spanner: an open ring at the top right and a handle down to the bottom left.
            p.drawArc(QRectF(s * 0.52, s * 0.12, s * 0.36, s * 0.36), 200 * 16, 270 * 16);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
            // the ring runs from 200 to 470 degrees and is open from 110 to 200, at the upper
            // left. The handle starts at 225 degrees, about 0.17 from the centre (0.70, 0.30) of a
            // ring of radius 0.18, and so meets the stroke.
            p.drawLine(QPointF(s * 0.58, s * 0.42), QPointF(s * 0.18, s * 0.82));
            break;
        }
        case LauncherGlyph::visibilityOff: {
            QPainterPath eye;
            eye.moveTo(s * 0.1, s * 0.5);
            // A quadratic curve gets only halfway to its control point: the upper lid peaks at
            // 0.3, not 0.1, and the lower one reaches 0.7.
            eye.quadTo(s * 0.5, s * 0.1, s * 0.9, s * 0.5);
            eye.quadTo(s * 0.5, s * 0.9, s * 0.1, s * 0.5);
            p.drawPath(eye);
            p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.11, s * 0.11);
            p.drawLine(QPointF(s * 0.15, s * 0.15), QPointF(s * 0.85, s * 0.85));
            break;
        }
        case LauncherGlyph::errorCircle: {
            p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
            p.drawLine(QPointF(s * 0.5, s * 0.28), QPointF(s * 0.5, s * 0.56));
            // With the round cap this point becomes a dot as wide as the stroke, the lower part of
            // the exclamation mark.
            p.drawPoint(QPointF(s * 0.5, s * 0.72));
            break;
        }
        case LauncherGlyph::systemUpdate: {
            p.drawRoundedRect(QRectF(s * 0.25, s * 0.08, s * 0.5, s * 0.84), s * 0.08, s * 0.08);
            p.drawLine(QPointF(s * 0.5, s * 0.3), QPointF(s * 0.5, s * 0.64));
            // Both barbs end where the shaft ends, at (0.5, 0.64), which makes the tip of the down
            // arrow.
            p.drawLine(QPointF(s * 0.38, s * 0.52), QPointF(s * 0.5, s * 0.64));
            p.drawLine(QPointF(s * 0.62, s * 0.52), QPointF(s * 0.5, s * 0.64));
            break;
        }
        case LauncherGlyph::checkCircle: {
            p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
            p.drawLine(QPointF(s * 0.32, s * 0.52), QPointF(s * 0.45, s * 0.65));
            p.drawLine(QPointF(s * 0.45, s * 0.65), QPointF(s * 0.7, s * 0.38));
            break;
        }
        case LauncherGlyph::folderOpen: {
            QPainterPath folder;
            folder.moveTo(s * 0.1, s * 0.8);
            folder.lineTo(s * 0.1, s * 0.22);
            folder.lineTo(s * 0.38, s * 0.22);
            folder.lineTo(s * 0.46, s * 0.32);
            folder.lineTo(s * 0.82, s * 0.32);
            folder.lineTo(s * 0.82, s * 0.45);
            p.drawPath(folder);
            QPainterPath lid;
            // The lid starts at the same bottom left corner as the open back outline, and its
            // closed shape supplies the folder's bottom edge.
            lid.moveTo(s * 0.1, s * 0.8);
            lid.lineTo(s * 0.25, s * 0.45);
            lid.lineTo(s * 0.92, s * 0.45);
            lid.lineTo(s * 0.78, s * 0.8);
            lid.closeSubpath();
            p.drawPath(lid);
            break;
        }
    }
}

}  // namespace quillmark
