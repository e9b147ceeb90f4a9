/*
 * Draws a flat icon-and-label button from a spec and runs the spec's handler on a click. The
 * constructor passes the texts and the enabled flag on to the Qt button. sizeHint and paintEvent
 * step through the same margin, icon, gap and label, so a change to one needs the same change in
 * the other, or the label is cut.
 */
#include "freeform/frame/header_action_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "framework/keys.h"
#include "freeform/frame/frame_glyphs.h"

namespace quillmark::freeform {

HeaderActionButton::HeaderActionButton(HeaderActionButtonSpec spec, QWidget* parent)
    : QAbstractButton(parent), spec_(std::move(spec)) {
    framework::setKey(this, spec_.key);
    setText(spec_.label);
    setToolTip(spec_.tooltip);
    setAccessibleName(spec_.label.isEmpty() ? spec_.tooltip : spec_.label);
    setEnabled(spec_.enabled);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the press may rebuild the header and with it this button.
        const std::function<void()> press = spec_.onPress;
        // Calling an empty std::function throws, so a button without a handler just does nothing.
        if (press) press();
    });
}

QFont HeaderActionButton::labelFont() const {
    QFont font = this->font();
    font.setPointSizeF(12.5 * 0.75);
    font.setBold(true);
    return font;
}

// Rounded up so that the label never loses a fraction of a pixel. An icon alone gives 5 + 21 + 5 =
// 31; with a label 40.3 wide it is 12 + 21 + 4 + 40.3 = 77.3, so 78.
QSize HeaderActionButton::sizeHint() const {
    double width = 2 * sideMargin();
    if (!spec_.icon.isEmpty()) width += kIconSize;
    if (!spec_.label.isEmpty()) {
        if (!spec_.icon.isEmpty()) width += 4;
        width += QFontMetricsF(labelFont()).horizontalAdvance(spec_.label);
    }
    return {static_cast<int>(std::ceil(width)), kHeight};
}

void HeaderActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        QColor wash = spec_.colour;
        wash.setAlphaF(isDown() ? 0.14 : 0.07);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    QColor ink = spec_.colour;
    if (!isEnabled()) ink.setAlphaF(0.4);
    double x = sideMargin();
    if (!spec_.icon.isEmpty()) {
        paintFrameGlyph(painter, spec_.icon,
                        QRectF(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize), ink);
        x += kIconSize + 4;
    }
    if (!spec_.label.isEmpty()) {
        painter.setFont(labelFont());
        painter.setPen(ink);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         spec_.label);
    }
}

}  // namespace quillmark::freeform
