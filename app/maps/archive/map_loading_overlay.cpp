/*
 * Shows how far a picture has loaded, as a ring with a text below it. Both are set from the same
 * share in one call and pass it through the same check, so they cannot disagree about whether the
 * amount is known.
 */
#include "maps/archive/map_loading_overlay.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/panels/progress_ring.h"

namespace quillmark {

const char* const kMapLoadingText = "ম্যাপ লোড হচ্ছে...";

namespace {

// Held to 0..1; none for a missing share or one that is not a number.
std::optional<double> heldShare(std::optional<double> fraction) {
    // The test for NaN has to come before the clamp: std::clamp would let it through, and rounding
    // it has no defined result.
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
    // A share of 0.756 becomes 75.6 and reads as 76 in Bengali digits.
    return QString::fromStdString(formatBengaliDigits(percent) + "%");
}

std::optional<double> mapLoadingFraction(long long loaded, std::optional<long long> expected) {
    // A total of 0 or less counts as unknown, which also keeps the division below from dividing by
    // zero.
    if (!expected || *expected <= 0) return std::nullopt;
    // Converted before dividing, as whole numbers would give 0 until the end: 3 of 12 is 0.25.
    return static_cast<double>(loaded) / static_cast<double>(*expected);
}

MapLoadingOverlay::MapLoadingOverlay(std::optional<double> fraction, QWidget* parent)
    : QWidget(parent), ring_(new ProgressRing(this, 46, Qt::white, 3)), label_(new QLabel(this)) {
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
    // This stretch and the equal one at the end keep ring and text together in the middle of the
    // height.
    layout->addStretch(1);
    layout->addWidget(ring_, 0, Qt::AlignHCenter);
    layout->addWidget(label_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Goes through the same path as later updates, and so has to follow the creation of both
    // children.
    setFraction(fraction);
}

void MapLoadingOverlay::setFraction(std::optional<double> fraction) {
    // A share of 1.2 fills the ring and reads as 100 %, since both sides hold it to 1.
    ring_->setFraction(heldShare(fraction));
    label_->setText(mapLoadingText(fraction));
}

std::optional<double> MapLoadingOverlay::fraction() const {
    // Answers the share the ring was given, after the hold, not the caller's raw number.
    return ring_->fraction();
}

QString MapLoadingOverlay::text() const {
    return label_->text();
}

}  // namespace quillmark
