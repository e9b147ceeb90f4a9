/*
 * Paints a small red dot whose opacity is read from a pulse object at each paint, with every
 * notification from the pulse requesting a repaint.
 */
#include "shell/home/popup_notices_off_marker.h"

#include <QPainter>

#include "framework/keys.h"
#include "shell/frame/motion_elements.h"

namespace quillmark {

PopupNoticesOffMarker::PopupNoticesOffMarker(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("notice-permission-red-marker"));
    setToolTip(QStringLiteral("Popup নোটিশ বন্ধ আছে"));
    setAccessibleName(toolTip());
    setFixedSize(10, 10);
    pulse_ = new BreathingPulse(this);
    sub_ = pulse_->listen([this] { update(); });
}

// Ends the subscription before the rest of the widget is torn down, as its callback calls
// `update()` on `this`.
PopupNoticesOffMarker::~PopupNoticesOffMarker() {
    sub_.reset();
}

double PopupNoticesOffMarker::opacity() const {
    return pulse_->value();
}

void PopupNoticesOffMarker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xDC, 0x26, 0x26));
    p.drawEllipse(QRectF(rect()));
}

}  // namespace quillmark
