#include "easy_measure/tools/easy_tool_pulse.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

#include "framework/keys.h"
#include "shell/frame/motion_elements.h"

namespace quillmark::easy {

namespace {

const QColor kRing{0xF5, 0x9E, 0x0B};
// The ring grows from the button's edge by at most this much while it fades.
constexpr double kMaxSpread = 3.0;

}  // namespace

std::optional<QString> waitingToolKey(const std::optional<std::string>& plotPick) {
    if (plotPick == std::optional<std::string>("hatch")) return QStringLiteral("easy-tool-hatch");
    if (plotPick == std::optional<std::string>("road")) return QStringLiteral("easy-tool-road");
    return std::nullopt;
}

EasyToolPulse::EasyToolPulse(QWidget* button) : QWidget(button) {
    framework::setKey(this, QStringLiteral("easy-tool-pulse"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(button->rect());
    button->installEventFilter(this);
    pulse_ = new RepeatingPulse(this);
    listener_ = pulse_->listen([this] { update(); });
    show();
}

EasyToolPulse::~EasyToolPulse() {
    // The listener goes before the pulse and its controller.
    listener_ = {};
    delete pulse_;
    pulse_ = nullptr;
}

double EasyToolPulse::value() const {
    return pulse_ ? pulse_->value() : 0.0;
}

bool EasyToolPulse::pulsing() const {
    return pulse_ && pulse_->isRunning();
}

double EasyToolPulse::ringOpacity() const {
    return 1.0 - 0.65 * std::clamp(value(), 0.0, 1.0);
}

double EasyToolPulse::ringSpread() const {
    return kMaxSpread * std::clamp(value(), 0.0, 1.0);
}

bool EasyToolPulse::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void EasyToolPulse::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ring = kRing;
    ring.setAlphaF(ringOpacity());
    p.setPen(QPen(ring, 2.5));
    p.setBrush(Qt::NoBrush);
    // The ring sits inside the button (a child cannot paint outside it) and moves inwards less
    // as it spreads, so it reads as growing outwards.
    const double inset = 1.5 + kMaxSpread - ringSpread();
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 11, 11);
}

}  // namespace quillmark::easy
