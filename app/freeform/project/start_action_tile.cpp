#include "freeform/project/start_action_tile.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmark::freeform {
namespace {

const QColor kAccent(0x25, 0x63, 0xEB);

}  // namespace

StartActionTile::StartActionTile(StartActionTileOptions options, QWidget* parent)
    : QAbstractButton(parent), options_(std::move(options)) {
    setObjectName(options_.key);
    setText(options_.title);
    setToolTip(options_.subtitle);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (options_.handler) options_.handler();
    });
}

QSize StartActionTile::minimumSizeHint() const {
    return {120, 58};
}

QSize StartActionTile::sizeHint() const {
    const QFontMetrics metrics(font());
    return {260, std::max(58, metrics.lineSpacing() * 4 + 20)};
}

void StartActionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    const QColor text = options_.emphasised ? Qt::white : palette().color(QPalette::WindowText);
    painter.fillPath(path, options_.emphasised ? kAccent : palette().color(QPalette::Base));
    painter.setPen(QPen(options_.emphasised ? kAccent : palette().color(QPalette::Mid), 1));
    painter.drawPath(path);

    QFont iconFont = font();
    iconFont.setPointSizeF(22);
    painter.setFont(iconFont);
    painter.setPen(text);
    const QRect iconBox(12, 0, 32, height());
    painter.drawText(iconBox, Qt::AlignCenter, options_.icon);

    const int left = 56;
    const int right = options_.badge.isEmpty() ? 12 : 80;
    const QRect textBox(left, 8, width() - left - right, height() - 16);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const QRect titleBox(textBox.left(), textBox.top(), textBox.width(),
                         boldMetrics.lineSpacing() * 2);
    const QRect titleUsed =
        boldMetrics.boundingRect(titleBox, Qt::TextWordWrap | Qt::AlignLeft, options_.title);
    painter.setFont(bold);
    painter.drawText(titleBox, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, options_.title);
    painter.setFont(font());
    const int subtitleTop = std::min(titleUsed.bottom(), titleBox.bottom()) + 2;
    const QRect subtitleBox(textBox.left(), subtitleTop, textBox.width(),
                            QFontMetrics(font()).lineSpacing() * 2);
    painter.drawText(subtitleBox, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     options_.subtitle);
    if (!options_.badge.isEmpty()) {
        const QRect badgeBox(width() - 76, 8, 68, 20);
        QPainterPath pill;
        pill.addRoundedRect(badgeBox, 10, 10);
        painter.fillPath(pill, QColor(0xFB, 0xBF, 0x24));
        painter.setPen(Qt::black);
        painter.drawText(badgeBox, Qt::AlignCenter, options_.badge);
    }
}

}  // namespace quillmark::freeform
