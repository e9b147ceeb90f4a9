#include "maps/archive/map_loading_overlay.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "shell/common/bengali_text.h"

namespace quillmark {

const char* const kMapLoadingText = "ম্যাপ লোড হচ্ছে...";

namespace {

// Held to 0..1; none for a missing share or one that is not a number.
std::optional<double> heldShare(std::optional<double> fraction) {
    if (!fraction || std::isnan(*fraction)) return std::nullopt;
    return std::clamp(*fraction, 0.0, 1.0);
}

const QColor kOverlayWhite(255, 255, 255, 179);  // white at 70 %

}  // namespace

QString mapLoadingText(std::optional<double> fraction) {
    const std::optional<double> share = heldShare(fraction);
    if (!share) return QString::fromUtf8(kMapLoadingText);
    // std::llround rounds halves away from zero, as the percent is meant to read.
    const long long percent = std::llround(*share * 100.0);
    return QString::fromStdString(formatBengaliDigits(percent) + "%");
}

std::optional<double> mapLoadingFraction(long long loaded, std::optional<long long> expected) {
    if (!expected || *expected <= 0) return std::nullopt;
    return static_cast<double>(loaded) / static_cast<double>(*expected);
}

MapLoadingRing::MapLoadingRing(QWidget* parent) : QWidget(parent), turn_(new QTimer(this)) {
    setFixedSize(46, 46);
    turn_->setInterval(16);
    connect(turn_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 8) % 360;
        update();
    });
}

void MapLoadingRing::setFraction(std::optional<double> fraction) {
    fraction_ = heldShare(fraction);
    syncTurning();
    update();
}

void MapLoadingRing::syncTurning() {
    if (!fraction_ && isVisible()) {
        turn_->start();
    } else {
        turn_->stop();
    }
}

void MapLoadingRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncTurning();
}

void MapLoadingRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    turn_->stop();
}

void MapLoadingRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 3.0;
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPen pen(Qt::white, stroke, Qt::SolidLine, Qt::FlatCap);
    if (fraction_) {
        // The unfilled track faintly, then the loaded share from twelve o'clock, clockwise.
        pen.setColor(QColor(255, 255, 255, 51));
        painter.setPen(pen);
        painter.drawEllipse(box);
        pen.setColor(Qt::white);
        painter.setPen(pen);
        painter.drawArc(box, 90 * 16, -static_cast<int>(std::lround(*fraction_ * 360 * 16)));
    } else {
        painter.setPen(pen);
        painter.drawArc(box, -angle_ * 16, 100 * 16);
    }
}

MapLoadingOverlay::MapLoadingOverlay(std::optional<double> fraction, QWidget* parent)
    : QWidget(parent), ring_(new MapLoadingRing(this)), label_(new QLabel(this)) {
    framework::setKey(ring_, QStringLiteral("map-loading-ring"));
    framework::setKey(label_, QStringLiteral("map-loading-text"));
    QFont font = label_->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    label_->setFont(font);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, kOverlayWhite);
    label_->setPalette(palette);
    label_->setAlignment(Qt::AlignCenter);
    label_->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addStretch(1);
    layout->addWidget(ring_, 0, Qt::AlignHCenter);
    layout->addWidget(label_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setFraction(fraction);
}

void MapLoadingOverlay::setFraction(std::optional<double> fraction) {
    ring_->setFraction(fraction);
    label_->setText(mapLoadingText(fraction));
}

QString MapLoadingOverlay::text() const {
    return label_->text();
}

}  // namespace quillmark
