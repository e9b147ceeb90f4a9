#include "maps/georef/georef_guidance.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "shell/common/bengali_text.h"

namespace quillmark::georef {

namespace {

QString bengali(long long value) {
    return QString::fromStdString(formatBengaliDigits(value));
}

}  // namespace

QString imageStepHintTitle(int n) {
    if (n <= 0) return QStringLiteral("ছবির উপর পয়েন্ট বসান");
    if (n == 1) {
        const int m = std::clamp(2 - n, 0, 2);
        return QStringLiteral("আরও ") + bengali(m) + QStringLiteral("টি পয়েন্ট দিন");
    }
    return QStringLiteral("দারুণ — আরও দিলে আরও নিখুঁত");
}

QString imageStepHintSubtitle() {
    return QStringLiteral("মিলে যাওয়া কোণায় ট্যাপ করুন");
}

bool imageStepHintDone(int n) {
    return n >= 2;
}

QString imageStepHintChip(int n) {
    return imageStepHintDone(n) ? QStringLiteral("✓") : QStringLiteral("নূন্যতম ") + bengali(2);
}

QString matchHintText(int geoPoints, int imagePoints, std::optional<int> selected) {
    if (selected) {
        return QStringLiteral("সবুজ হাতল ধরে পয়েন্ট ") + bengali(*selected + 1) +
               QStringLiteral(" সরান");
    }
    if (geoPoints < imagePoints) {
        return QStringLiteral("পয়েন্ট ") + bengali(geoPoints + 1) + QStringLiteral(" বসান");
    }
    return QStringLiteral("সব পয়েন্ট সম্পন্ন ✓");
}

QString matchHintCounter(int geoPoints, int imagePoints) {
    return bengali(geoPoints) + QStringLiteral("/") + bengali(imagePoints);
}

PlacementStatusTexts placementStatusTexts(bool editing, bool adding, int selectedIndex) {
    PlacementStatusTexts t;
    t.editingLook = editing || adding;
    if (adding) {
        t.title = QStringLiteral("নতুন পয়েন্ট বসান");
        t.text = QStringLiteral("ম্যাপ সরিয়ে + চিহ্নটি মৌজার ভেতরে আনুন");
        t.placeHereButton = true;
    } else if (t.editingLook) {
        t.title = QStringLiteral("আনলক — পয়েন্ট সরান");
        t.text = QStringLiteral("পয়েন্ট চেপে ধরে টানুন, মৌজা ম্যাপ সাথে সাথে সরবে");
        t.lockButton = true;
    } else {
        t.title =
            QStringLiteral("পয়েন্ট ") + bengali(selectedIndex + 1) + QStringLiteral(" নির্বাচিত");
        t.text = QStringLiteral("সবুজ হাতল ধরে টানুন, মৌজা ম্যাপ সাথে সাথে সরবে");
    }
    return t;
}

// --- BusySpinner ------------------------------------------------------------------------------

BusySpinner::BusySpinner(int size, QColor colour, QWidget* parent)
    : QWidget(parent), colour_(colour) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_ = new QTimer(this);
    timer_->setInterval(16);
    QObject::connect(timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 6) % 360;
        update();
    });
}

bool BusySpinner::turning() const {
    return timer_->isActive();
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = std::max(2.0, width() / 12.0);
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    QPen track(QColor(colour_.red(), colour_.green(), colour_.blue(), 50), stroke);
    p.setPen(track);
    p.drawEllipse(ring);
    QPen arc(colour_, stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(arc);
    // A quarter-and-a-half arc, turning clockwise.
    p.drawArc(ring, (90 - angle_) * 16, -270 * 16 / 2);
}

void BusySpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_->start();
}

void BusySpinner::hideEvent(QHideEvent* event) {
    timer_->stop();
    QWidget::hideEvent(event);
}

// --- GlassFab -------------------------------------------------------------------------------

GlassFab::GlassFab(const QString& icon, const QString& key, QColor spinnerColour, QWidget* parent)
    : QWidget(parent), icon_(icon) {
    setFixedSize(48, 48);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new QToolButton(this);
    if (!key.isEmpty()) button_->setObjectName(key);
    button_->setText(icon);
    button_->setFixedSize(48, 48);
    button_->setStyleSheet(
        QStringLiteral("QToolButton{background:rgba(255,255,255,240);color:#334155;"
                       "border:1px solid rgba(255,255,255,166);"
                       "border-radius:14px;font-size:22px;}"));
    QObject::connect(button_, &QToolButton::clicked, this, [this] { press(); });
    layout->addWidget(button_);
    spinner_ = new BusySpinner(24, spinnerColour, this);
    spinner_->setObjectName(QStringLiteral("glass-fab-busy"));
    spinner_->move(12, 12);
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    sync();
}

void GlassFab::setAction(std::function<void()> action) {
    action_ = std::move(action);
    sync();
}

void GlassFab::setBusy(bool busy) {
    busy_ = busy;
    sync();
}

double GlassFab::shownOpacity() const {
    return (action_ || busy_) ? 1.0 : 0.4;
}

void GlassFab::press() {
    if (busy_ || !action_) return;
    action_();
}

void GlassFab::sync() {
    button_->setEnabled(action_ && !busy_);
    // The spinner takes the icon's place.
    button_->setText(busy_ ? QString() : icon_);
    spinner_->setVisible(busy_);
    spinner_->raise();
    static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(shownOpacity());
}

// --- TilesLoadingBadge -------------------------------------------------------------------------

TilesLoadingBadge::TilesLoadingBadge(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mouza-tiles-loading"));
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("#mouza-tiles-loading{background:white;border-radius:14px;}"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 12, 4);
    row->addWidget(new QLabel(QStringLiteral("⟳"), this));
    auto* text = new QLabel(QStringLiteral("স্পষ্ট ম্যাপ লোড হচ্ছে…"), this);
    text->setStyleSheet(QStringLiteral("font-family:SolaimanLipi;"));
    row->addWidget(text);
    hide();
}

void TilesLoadingBadge::setLoadingCount(int count) {
    count_ = std::max(0, count);
    setVisible(count_ > 0);
}

}  // namespace quillmark::georef
