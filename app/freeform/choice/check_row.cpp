/*
 * Paints a tick box with its label and turns a tap into a request for the opposite flag. The tap
 * leaves ticked_ alone: the callback gets the wanted value, and the box changes once setTicked is
 * called.
 */
#include "freeform/choice/check_row.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmark::freeform {

namespace {
constexpr int kBox = 18;
constexpr int kGap = 10;
}  // namespace

CheckRow::CheckRow(bool ticked, const QString& label, OnChanged onChanged, QWidget* parent)
    : TapFrame(
          [this] {
              // The base receives this lambda before onChanged_ exists, so it must not run during
              // construction. The copy keeps the function alive if the callback deletes the row.
              const auto callback = onChanged_;
              if (callback) callback(!ticked_);
          },
          parent),
      ticked_(ticked),
      label_(label),
      onChanged_(std::move(onChanged)) {
    setMinimumHeight(34);
    setAccessibleName(label);
    // The text starts at 2 + 18 + 10 = 30, so 6 of these 36 extra pixels stay free after it.
    setMinimumWidth(kBox + kGap + fontMetrics().horizontalAdvance(label) + 8);
}

void CheckRow::setTicked(bool ticked) {
    if (ticked_ == ticked) return;
    ticked_ = ticked;
    update();
}

void CheckRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2, (height() - kBox) / 2.0, kBox, kBox);
    if (ticked_) {
        const QColor green(0x1b, 0x5e, 0x20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(green);
        painter.drawRoundedRect(box, 3, 3);
        QPainterPath tick;
        tick.moveTo(box.left() + 4, box.center().y());
        tick.lineTo(box.left() + 7.5, box.bottom() - 4.5);
        tick.lineTo(box.right() - 3.5, box.top() + 4.5);
        painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), 2));
        painter.setBrush(Qt::NoBrush);
        // The 2 px pen straddles its path; the inset keeps the outer size equal to the ticked box.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(box.right() + kGap, 0, width() - box.right() - kGap, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, label_);
}

}  // namespace quillmark::freeform
