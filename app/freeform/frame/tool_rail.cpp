/*
 * Draws the icon-over-label buttons and the rounded white strip that carries them. A button takes
 * its spec once, at construction, and reads it again for size, colours and taps; nothing here
 * changes it afterwards, so a new state needs a new button. Clicks come in through Qt's clicked
 * signal and end in the spec's handler. The strip lays out the widgets it is given and paints a
 * background behind them.
 */
#include "freeform/frame/tool_rail.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

#include "framework/keys.h"
#include "freeform/frame/frame_glyphs.h"

namespace quillmark::freeform::frame {

namespace {

const QColor kMuted(0x8B, 0x98, 0xAC);
const QColor kDanger(0xDC, 0x26, 0x26);
const QColor kAmber(0xB4, 0x53, 0x09);
const QColor kIndigo(0x43, 0x38, 0xCA);
const QColor kSlate(0x4A, 0x5A, 0x70);
const QColor kIndigoTint(0xEE, 0xF2, 0xFF);
const QColor kAmberTint(0xFF, 0xF7, 0xED);
const QColor kViolet(0x7C, 0x3A, 0xED);
const QColor kRedTint(0xFE, 0xCA, 0xCA);
const QColor kLightGrey(0xE0, 0xE3, 0xDE);

}  // namespace

PaletteToolButton::PaletteToolButton(PaletteToolButtonSpec spec, QWidget* parent)
    : QAbstractButton(parent), spec_(std::move(spec)) {
    framework::setKey(this, spec_.key);
    setFixedSize(spec_.width, spec_.height);
    setText(spec_.label);
    setCheckable(false);
    setEnabled(spec_.enabled);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(spec_.label);
    if (!spec_.tooltip.isEmpty()) setToolTip(spec_.tooltip);
    // A disabled button ignores taps: Qt sends no click to a disabled button.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (spec_.enabled && spec_.onTap) {
            // Calls a local copy, so the callable stays alive even if the handler deletes this
            // button and its spec.
            const std::function<void()> tap = spec_.onTap;
            tap();
        }
    });
}

// The first match wins: a disabled button is grey whatever else is set, and danger beats
// attention, accent and active. paintEvent ranks fill and border differently, with active first,
// so a button both active and dangerous has red ink on an indigo tint with a violet border.
QColor PaletteToolButton::contentColour() const {
    if (!spec_.enabled) return kMuted;
    if (spec_.danger) return kDanger;
    if (spec_.attention) return kAmber;
    if (spec_.accent) return *spec_.accent;
    return spec_.active ? kIndigo : kSlate;
}

QSize PaletteToolButton::sizeHint() const {
    return {spec_.width, spec_.height};
}

void PaletteToolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill = Qt::white;
    if (spec_.active) {
        fill = kIndigoTint;
    } else if (spec_.attention) {
        fill = kAmberTint;
    }
    if (isDown()) fill = fill.darker(104);
    QPen border(kLightGrey, 1);
    if (spec_.active) {
        border = QPen(kViolet, 1.4);
    } else if (spec_.attention) {
        QColor amber = kAmber;
        amber.setAlphaF(0.5);
        border = QPen(amber, 1);
    } else if (spec_.danger) {
        border = QPen(kRedTint, 1);
    }
    painter.setPen(border);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 10, 10);

    const QColor ink = contentColour();
    const QRectF iconBox(width() / 2.0 - 8, 5, 16, 16);
    paintFrameGlyph(painter, spec_.icon, iconBox, ink);

    QFont font = this->font();
    font.setPointSizeF(9.5 * 0.75);
    font.setWeight(spec_.active ? QFont::Bold : QFont::Medium);
    const QRectF labelBox(2, 22, width() - 4, height() - 23);
    // Shrunk to fit: the label never leaves the button.
    QFontMetricsF metrics(font);
    // Starts at 7.125 points and drops by 0.5 while the wrapped text is too tall. The last size
    // tested is 4.125, so the smallest that can result is 3.625. The metrics must be rebuilt after
    // each step, as they keep the font they were made from.
    while (
        font.pointSizeF() > 4 &&
        metrics.boundingRect(labelBox, Qt::AlignHCenter | Qt::TextWordWrap, spec_.label).height() >
            labelBox.height() + 0.5) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        metrics = QFontMetricsF(font);
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, spec_.label);
}

ToolRail::ToolRail(const QString& key, std::vector<QWidget*> children, QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, key);
    setFixedHeight(50);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    for (QWidget* child : children) {
        // Null entries are skipped, so a caller may pass optional buttons; the layout makes the
        // rail the parent of the others.
        if (child) row->addWidget(child, 0, Qt::AlignTop);
    }
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void ToolRail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLightGrey, 1));
    QColor fill = Qt::white;
    fill.setAlphaF(0.96);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

}  // namespace quillmark::freeform::frame
