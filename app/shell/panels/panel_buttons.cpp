/*
 * Paints push buttons by hand and gives the panels a check box that leaves its state to its owner.
 * The button's setters store colours, font and height, then ask for a repaint or a new layout;
 * sizeHint and paintEvent both read those fields. Enter and leave events keep a hover flag that
 * paintEvent turns into a tint. The metrics in sizeHint and paintEvent must stay in step, or
 * labels no longer fit the size the button asks for.
 */
#include "shell/panels/panel_buttons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_style.h"

namespace quillmark {

PanelButton::PanelButton(Kind kind, const QString& label, const QIcon& icon,
                         std::function<void()> onClick, QWidget* parent)
    : QAbstractButton(parent), kind_(kind) {
    setText(label);
    setIcon(icon);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    if (kind_ == Kind::icon) setFixedSize(36, 36);
    // An empty callback is not connected, because calling an empty std::function throws.
    if (onClick) connect(this, &QAbstractButton::clicked, this, [onClick] { onClick(); });
}

void PanelButton::setColours(const QColor& foreground, const QColor& fill) {
    foreground_ = foreground;
    fill_ = fill;
    update();
}

void PanelButton::setFontStyle(double size, int weight) {
    fontSize_ = size;
    fontWeight_ = weight;
    updateGeometry();
    update();
}

void PanelButton::setButtonHeight(int height) {
    height_ = height;
    if (height > 0) setFixedHeight(height);
    updateGeometry();
}

// Adds up the label, an 18-pixel icon with a 6-pixel gap, and the side padding, then rounds up. A
// filled button with an icon and a label 50.2 wide gives 50.2 + 24 + 32 = 106.2, so 107.
QSize PanelButton::sizeHint() const {
    if (kind_ == Kind::icon) return {36, 36};
    const QFontMetricsF metrics(kitFont(this, fontSize_, fontWeight_));
    double w = metrics.horizontalAdvance(text());
    if (!icon().isNull()) w += 18 + (text().isEmpty() ? 0 : 6);
    w += kind_ == Kind::filled ? 32 : 16;
    const int h = height_ > 0 ? height_ : static_cast<int>(std::ceil(metrics.height())) + 14;
    return {static_cast<int>(std::ceil(w)), h};
}

void PanelButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PanelButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PanelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.4);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height makes an icon button round: 36 pixels less the half-pixel insets is 35, so
    // the radius is 17.5.
    const double radius = kind_ == Kind::icon ? box.height() / 2 : 12;
    painter.setPen(Qt::NoPen);
    if (kind_ == Kind::filled) {
        painter.setBrush(fill_);
        painter.drawRoundedRect(box, radius, radius);
    }
    // The tint goes over the fill and under the icon and label. A press wins over hover, and a
    // disabled button shows neither.
    if ((hovered_ || isDown()) && isEnabled()) {
        painter.setBrush(withOpacity(foreground_, isDown() ? 0.14 : 0.08));
        painter.drawRoundedRect(box, radius, radius);
    }
    const QFont font = kitFont(this, fontSize_, fontWeight_);
    const QFontMetricsF metrics(font);
    const bool hasIcon = !icon().isNull();
    const double iconSize = kind_ == Kind::icon ? 20 : 18;
    const double textWidth = metrics.horizontalAdvance(text());
    const double gap = hasIcon && !text().isEmpty() ? 6 : 0;
    const double contentWidth = (hasIcon ? iconSize : 0) + gap + textWidth;
    // Icon, gap and label are centred as one block, so x moves past the icon before the label is
    // drawn.
    double x = (width() - contentWidth) / 2;
    if (hasIcon) {
        const QPixmap pixmap =
            tintedPixmap(icon(), foreground_, static_cast<int>(iconSize), devicePixelRatioF());
        painter.drawPixmap(QRectF(x, (height() - iconSize) / 2, iconSize, iconSize), pixmap,
                           QRectF(pixmap.rect()));
        x += iconSize + gap;
    }
    if (!text().isEmpty()) {
        painter.setFont(font);
        painter.setPen(foreground_);
        // The extra pixel is slack, so that rounding does not clip the last letter.
        painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    }
}

PanelCheckBox::PanelCheckBox(std::function<void()> onToggle, QWidget* parent)
    : QCheckBox(parent), onToggle_(std::move(onToggle)) {
    setCursor(Qt::PointingHandCursor);
}

// Qt calls this on a click to move the box to its next state. The base version is not called, so
// the tick stays as it was until the owner sets it.
void PanelCheckBox::nextCheckState() {
    if (onToggle_) onToggle_();
}

}  // namespace quillmark
