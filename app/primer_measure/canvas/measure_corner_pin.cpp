/*
 * Paints two marks over the canvas, a pin whose look can change and a cross that stays the same.
 * The pin remembers a pressed flag and a scale, and the constructor and setLook both derive the
 * widget's size from that scale through one function, so the box and the painting stay in step.
 * The drawing itself is left to shared paint functions.
 */
#include "primer_measure/canvas/measure_corner_pin.h"

#include <QPainter>
#include <cmath>

#include "measuring/canvas_paints.h"
#include "primer_measure/overlays/point_move_pin.h"

namespace quillmark::primer {

QSizeF cornerPinSize(double scale) {
    return {kCornerPinWidth * scale, kCornerPinHeight * scale};
}

CornerPin::CornerPin(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("corner-pin"));
    setAccessibleName(QString::fromUtf8("পয়েন্ট সরানোর পিন"));
    setToolTip(accessibleName());
    setAttribute(Qt::WA_TranslucentBackground);
    const QSizeF box = cornerPinSize(scale_);
    resize(static_cast<int>(std::lround(box.width())), static_cast<int>(std::lround(box.height())));
}

void CornerPin::setLook(bool pressed, double scale) {
    // The scales are compared exactly, so the smallest difference counts as a change.
    if (pressed == pressed_ && scale == scale_) return;
    pressed_ = pressed;
    scale_ = scale;
    const QSizeF box = cornerPinSize(scale_);
    // Widgets take whole pixels: at scale 1.3 the box is 72.8 × 124.8 and becomes 73 × 125.
    resize(static_cast<int>(std::lround(box.width())), static_cast<int>(std::lround(box.height())));
    // A change of the pressed flag alone leaves the size as it was, so resizing would not bring a
    // repaint.
    update();
}

void CornerPin::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintPointMovePin(p, size(), pressed_, scale_);
}

LoupeCrosshair::LoupeCrosshair(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loupe-crosshair"));
    // Lets the widget underneath receive the pointer although the cross lies on top of it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kLoupeCrosshairSize, kLoupeCrosshairSize);
}

void LoupeCrosshair::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // A white halo under the indigo cross keeps it readable over dark and light maps.
    measuring::paintMagnifierCross(p, centre, QColor(255, 255, 255, 220), 4);
    measuring::paintMagnifierCross(p, centre, QColor(0x4F, 0x46, 0xE5), 2);
    // Without an outline the dot stays 3 pixels wide, as its radii say.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4F, 0x46, 0xE5));
    p.drawEllipse(centre, 1.5, 1.5);
}

}  // namespace quillmark::primer
