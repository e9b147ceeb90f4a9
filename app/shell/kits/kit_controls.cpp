/*
 * Paints two controls over a shared base that never changes its own value on a click. The click
 * goes to the owner's callback as a proposed value, and the picture changes only once the owner
 * calls setOn. Both painters take the accent from the control and the neutral colours from the
 * theme.
 */
#include "shell/kits/kit_controls.h"

#include <QPainter>
#include <QPainterPath>

#include "framework/theme.h"

namespace quillmark::kit {

OnOffControl::OnOffControl(bool on, QColor accent, QWidget* parent)
    : QAbstractButton(parent), on_(on), accent_(accent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calls a copy, so the callback may replace onToggle_ while it runs. Without a callback
        // the click has no effect.
        if (auto toggle = onToggle_) toggle(!on_);
    });
}

void OnOffControl::setOn(bool on) {
    // Does not call onToggle_, so an owner can answer the callback with setOn without causing a
    // loop.
    if (on == on_) return;
    on_ = on;
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const framework::AppPalette& pal = framework::themeOf(this).palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the outline, whose 1.5 width reaches 0.75 beyond the track.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(track, track.height() / 2, track.height() / 2);
    p.fillPath(path, on_ ? accent_ : pal.raisedSurface);
    p.setPen(QPen(on_ ? accent_ : pal.border, 1.5));
    p.drawPath(path);
    // At 44 by 24 the track is 42 by 22 and the thumb 16 wide; its left edge is at 4 when off and
    // at 43 - 3 - 16 = 24 when on.
    const double d = track.height() - 6;
    const double x = on_ ? track.right() - 3 - d : track.left() + 3;
    p.setPen(Qt::NoPen);
    p.setBrush(on_ ? QColor(Qt::white) : pal.mutedText);
    p.drawEllipse(QRectF(x, track.top() + 3, d, d));
    if (hasFocus()) {
        p.setPen(QPen(accent_, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0,
                          height() / 2.0);
    }
}

void CheckMark::paintEvent(QPaintEvent*) {
    const framework::AppPalette& pal = framework::themeOf(this).palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath path;
    path.addRoundedRect(box, 3, 3);
    if (on_) {
        p.fillPath(path, accent_);
        QPen tick(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        QPainterPath mark;
        // The tick is placed in fractions of the box, so it scales with the control. At 20 by 20
        // the box is 16 wide and the stroke starts at about (5.5, 10.3).
        mark.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        mark.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        mark.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
        p.drawPath(mark);
    } else {
        p.setPen(QPen(pal.mutedText, 2));
        p.drawPath(path);
    }
    if (hasFocus()) {
        p.setPen(QPen(accent_, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

}  // namespace quillmark::kit
