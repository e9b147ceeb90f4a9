/*
 * Scales or places fixed drawings into the box a caller gives. The loupe runs a whole canvas
 * painter again under a transform that doubles the view about the focus point, then lays the cross
 * and ring over it. The pin is drawn in its own design units and the survey page in report pixels,
 * so one scale fits each to its box. The hash at the end folds page options into the number that
 * the survey painter's repaint test compares.
 */
#include "easy_measure/canvas/easy_magnifier.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <functional>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/canvas/easy_canvas_view.h"

namespace quillmark::easycanvas {

// ---- the loupe ----

double MagnifierPainter::diameterFor(QSizeF size) {
    const double shorter = std::min(size.width(), size.height());
    return shorter > 0 ? shorter : kMagnifierDefaultSize;
}

bool MagnifierPainter::shouldRepaint(const MagnifierPainter&) const {
    return true;
}

void MagnifierPainter::paint(QPainter& canvas, QSizeF size) const {
    const easy::EasyWorkspaceModel& model = *model_;
    const double d = diameterFor(size);
    const double g = d / 2;
    const QPointF c(g, g);
    const bool snapped = model.snapIndicator.has_value();

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(c, g, g);
    canvas.setClipPath(circle, Qt::IntersectClip);
    canvas.fillRect(QRectF(0, 0, d, d), QColor(0x0D, 0x11, 0x17));
    // Without a known view size there is no transform to draw through, so the loupe shows just its
    // dark disc, cross and ring.
    if (model.view.hasSize()) {
        const QPointF s = CanvasView::toScreen(model, focus_);
        canvas.save();
        canvas.translate(g, g);
        canvas.scale(2, 2);
        // Read from the last call back: the focus moves to the origin, is doubled, then goes to
        // the centre, so a screen point q lands at g + 2(q - s). With d = 130, a point 10 pixels
        // right of the focus lands at x = 65 + 20 = 85.
        canvas.translate(-s.x(), -s.y());
        const EasyCanvasPainter inside(model, false, true);
        // The size is the view's and not the loupe's, because the inner painter has to lay out the
        // same picture that toScreen measured the focus in.
        inside.paint(canvas, QSizeF(model.view.viewWidth, model.view.viewHeight));
        canvas.restore();
    }
    // The thicker white cross goes first and leaves a light edge around the coloured one, which
    // keeps it readable on dark maps.
    paintMagnifierCross(canvas, c, withOpacity(Qt::white, 0.96), 5);
    paintMagnifierCross(canvas, c, snapped ? QColor(0x16, 0xA3, 0x4A) : QColor(0xEF, 0x44, 0x44),
                        2.2);
    canvas.restore();

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(strokePaint(snapped ? QColor(0x22, 0xC5, 0x5E) : QColor(0x3B, 0x82, 0xF6), 2));
    // Half of the 2 wide pen lies outside the path, so radius g - 1 puts the ring's outer edge
    // exactly on the box. It is drawn after the restore, free of the circular clip.
    canvas.drawEllipse(c, g - 1, g - 1);
    canvas.restore();
}

// ---- the corner pin ----

QPainterPath CornerPinPainter::outline() {
    QPainterPath path;
    path.moveTo(32, 0);
    path.cubicTo(38, 22, 64, 40, 64, 70);
    // The lower half circle about (32, 70), from (64, 70) through (32, 102) to (0, 70).
    path.arcTo(QRectF(0, 38, 64, 64), 0, -180);
    path.cubicTo(0, 40, 26, 22, 32, 0);
    path.closeSubpath();
    return path;
}

void CornerPinPainter::paint(QPainter& canvas, QSizeF size) const {
    const QPainterPath pin = outline();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // Puts the tip, x = 32 in design units, at the middle of the box's top edge. For width 64 and
    // scale 0.5 the shift is 16, and the tip lands at 16 + 16 = 32.
    canvas.translate(size.width() / 2 - scale_ * 32, 0);
    canvas.scale(scale_, scale_);
    // A soft shadow of an element lifted by 4 units: the outline a little lower, darkened.
    canvas.fillPath(pin.translated(0, 2), QColor(0, 0, 0, 60));
    canvas.fillPath(pin.translated(0, 1), QColor(0, 0, 0, 40));
    QLinearGradient gradient(QPointF(0, 0), QPointF(64, 120));
    gradient.setColorAt(0, QColor(0x5E, 0xE8, 0x92));
    gradient.setColorAt(0.5, QColor(0x35, 0xCF, 0x72));
    gradient.setColorAt(1, QColor(0x16, 0xA3, 0x4A));
    gradient.setSpread(QGradient::PadSpread);
    canvas.fillPath(pin, gradient);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(withOpacity(Qt::white, 0.55));
    canvas.drawEllipse(QPointF(32, 71), 16, 16);
    // The move glyph comes from the first of these fonts that carries it.
    QFont font;
    font.setFamilies({QString::fromLatin1(kCanvasFontFamily), QStringLiteral("QuillmarkSymbols"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(20);
    canvas.setFont(font);
    canvas.setPen(QColor(0x1E, 0x29, 0x3B));
    canvas.drawText(QRectF(32 - 20, 71 - 15, 40, 30), Qt::AlignCenter, QStringLiteral("✥"));
    canvas.restore();
}

// ---- the survey page ----

void SurveyPagePainter::paint(QPainter& canvas, QSizeF size) const {
    // Calling an empty std::function would throw, so a painter without a renderer leaves the box
    // untouched.
    if (!render_) return;
    canvas.save();
    // The axes scale separately: a 620 × 877 box gives 0.25 for both, while a box of other
    // proportions stretches the page.
    canvas.scale(size.width() / kSurveyPageWidth, size.height() / kSurveyPageHeight);
    render_(canvas);
    canvas.restore();
}

std::size_t surveyPageOptionsHash(double first, double second, double third, double fourth,
                                  const std::string& text) {
    std::size_t hash = std::hash<std::string>{}(text);
    for (const double value : {first, second, third, fourth}) {
        // The shifts mix in the hash so far, so the order of the four numbers counts; overflow
        // simply wraps in the unsigned type.
        hash ^= std::hash<double>{}(value) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return hash;
}

}  // namespace quillmark::easycanvas
