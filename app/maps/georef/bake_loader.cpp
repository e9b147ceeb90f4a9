#include "maps/georef/bake_loader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "maps/georef/georef_screen_timers.h"
#include "shell/common/bengali_qstring.h"

namespace quillmark::georef {

namespace {

const std::array<const char*, 4> kStageTexts{"ছবি প্রস্তুত করা হচ্ছে…", "পয়েন্ট মিলিয়ে ম্যাপ বসানো হচ্ছে…",
                                             "স্বচ্ছ দাগ তৈরি হচ্ছে…", "ম্যাপ তৈরি সম্পন্ন!"};
const std::array<const char*, 3> kStepTexts{"ছবি লোড ও বিশ্লেষণ", "পয়েন্ট অনুযায়ী ম্যাপ বাঁকানো",
                                            "দাগ আঁকা ও ছবি তৈরি"};
const std::array<const char*, 4> kTips{
    "ম্যাপ বসে গেলে পয়েন্টে ট্যাপ করে “আনলক” চাপলে পয়েন্ট সরানো যাবে",
    "স্বচ্ছ দাগের রং ও স্বচ্ছতা পরে নিজের মতো বদলাতে পারবেন",
    "তৈরি KMZ ফাইল Google Earth-এ খুললেই ম্যাপ সঠিক জায়গায় বসবে",
    "পয়েন্ট যত বেশি দেবেন, ম্যাপ তত নিখুঁতভাবে মিলবে"};

}  // namespace

double bakeShownValue(double progress, bool finished) {
    if (finished) return 1.0;
    if (!(progress >= 0)) return 0.0;
    return std::min(progress, 0.99);
}

int bakeStage(double shownValue, bool workerReady, bool finished) {
    if (finished) return 3;
    if (!workerReady) return 0;
    return shownValue >= 0.9 ? 2 : 1;
}

QSize bakePreviewSize(int screenWidth, int imageWidth, int imageHeight) {
    const double width = std::clamp(screenWidth - 52.0, 220.0, 340.0);
    const double ratio = imageWidth > 0 ? double(imageHeight) / imageWidth : 1.0;
    const double height = std::clamp(width * ratio, 150.0, 260.0);
    return QSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

QImage bakePreviewImage(const QImage& map) {
    if (map.isNull()) return {};
    QImage image =
        map.scaledToWidth(640, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x];
            const auto channel = [](double v) {
                return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
            };
            row[x] = qRgba(channel(51 - 0.2 * qRed(c)), channel(242.25 - 0.95 * qGreen(c)),
                           channel(165.75 - 0.65 * qBlue(c)), qAlpha(c));
        }
    }
    return image;
}

BakeLoader::BakeLoader(BakeLoaderInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("bake-loader"));
    setAttribute(Qt::WA_StyledBackground, false);
    preview_ = bakePreviewImage(inputs_.map);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 40, 26, 24);
    column->setSpacing(14);
    column->addStretch(1);
    previewLabel_ = new QLabel(this);
    previewLabel_->setAlignment(Qt::AlignCenter);
    column->addWidget(previewLabel_, 0, Qt::AlignHCenter);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("bake-heading"));
    heading_->setAlignment(Qt::AlignCenter);
    heading_->setStyleSheet(
        QStringLiteral("color:%1;font-weight:bold;letter-spacing:2px;").arg(inputs_.accent.name()));
    column->addWidget(heading_);
    stageText_ = new QLabel(this);
    stageText_->setObjectName(QStringLiteral("bake-stage"));
    stageText_->setAlignment(Qt::AlignCenter);
    stageText_->setStyleSheet(QStringLiteral("color:white;font-size:20pt;font-weight:800;"));
    column->addWidget(stageText_);
    auto* barRow = new QHBoxLayout();
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(12);
    barRow->addWidget(bar_, 1);
    percent_ = new QLabel(this);
    percent_->setObjectName(QStringLiteral("bake-percent"));
    percent_->setFixedWidth(52);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent_->setStyleSheet(QStringLiteral("color:white;"));
    barRow->addWidget(percent_);
    column->addLayout(barRow);
    for (int j = 0; j < 3; ++j) {
        auto* step = new QLabel(this);
        step->setObjectName(QStringLiteral("bake-step-%1").arg(j));
        column->addWidget(step);
        steps_.push_back(step);
    }
    auto* chips = new QLabel(this);
    chips->setObjectName(QStringLiteral("bake-facts"));
    chips->setAlignment(Qt::AlignCenter);
    chips->setStyleSheet(QStringLiteral("color:white;"));
    chips->setText(formatBengaliDigits(QString::number(inputs_.imagePoints.size())) +
                   QStringLiteral("টি পয়েন্ট") + QStringLiteral("  ·  ") +
                   formatBengaliDigits(QString::number(inputs_.renderSize)) +
                   QStringLiteral("px হাই-রেজ") + QStringLiteral("  ·  ") +
                   (inputs_.warp ? QStringLiteral("ওয়ার্প মিল") : QStringLiteral("সরল মিল")));
    column->addWidget(chips);
    column->addStretch(1);
    tipText_ = new QLabel(this);
    tipText_->setObjectName(QStringLiteral("bake-tip"));
    tipText_->setWordWrap(true);
    tipText_->setStyleSheet(QStringLiteral("color:rgba(255,255,255,168);"));
    column->addWidget(tipText_);
    tipText_->setText(QString::fromUtf8(kTips[0]));
    // The tip moves on with the placement's phase timer, only while the loader is shown.
    tipTimer_ =
        new PlacementPhaseTimer([this] { return isVisible(); }, [this] { showTip(); }, this);
    tipTimer_->start();
    setProgress(0, false, false);
}

int BakeLoader::tipIndex() const {
    return tipTimer_->phase();
}

void BakeLoader::advanceTip() {
    tipTimer_->tick();
}

void BakeLoader::showTip() {
    const auto tip = static_cast<std::size_t>(tipTimer_->phase()) % kTips.size();
    tipText_->setText(QString::fromUtf8(kTips[tip]));
}

void BakeLoader::setProgress(double progress, bool workerReady, bool finished) {
    const double v = bakeShownValue(progress, finished);
    stage_ = bakeStage(v, workerReady, finished);
    heading_->setText(finished ? QStringLiteral("প্রস্তুত") : QStringLiteral("ম্যাপ বসানো হচ্ছে"));
    stageText_->setText(QString::fromUtf8(kStageTexts[static_cast<std::size_t>(stage_)]));
    bar_->setValue(static_cast<int>(std::lround(v * 1000)));
    percent_->setText(formatBengaliDigits(QString::number(static_cast<int>(std::floor(v * 100)))) +
                      QStringLiteral("%"));
    for (int j = 0; j < 3; ++j) {
        const bool done = j < stage_;
        const bool current = j == stage_;
        QLabel* step = steps_[static_cast<std::size_t>(j)];
        step->setText((done      ? QStringLiteral("✓ ")
                       : current ? QStringLiteral("◌ ")
                                 : QStringLiteral("○ ")) +
                      QString::fromUtf8(kStepTexts[static_cast<std::size_t>(j)]));
        step->setProperty("stepState", done ? "done" : current ? "current" : "pending");
        step->setStyleSheet(done      ? QStringLiteral("color:rgba(255,255,255,184);")
                            : current ? QStringLiteral("color:white;font-weight:800;")
                                      : QStringLiteral("color:rgba(255,255,255,97);"));
    }
}

void BakeLoader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize card = bakePreviewSize(width(), inputs_.imageWidth, inputs_.imageHeight);
    previewLabel_->setFixedSize(card);
    if (!preview_.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(
            preview_.scaled(card, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        previewLabel_->setPixmap(pixmap);
    }
}

void BakeLoader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient backdrop(0, 0, 0, height());
    backdrop.setColorAt(0, QColor(4, 32, 24, 245));
    backdrop.setColorAt(1, QColor(2, 16, 12, 250));
    p.fillRect(rect(), backdrop);
    QRadialGradient glow(QPointF(width() / 2.0, height() * 0.35), width() * 0.6);
    QColor accent = inputs_.accent;
    accent.setAlpha(60);
    glow.setColorAt(0, accent);
    glow.setColorAt(1, Qt::transparent);
    p.fillRect(rect(), glow);
}

}  // namespace quillmark::georef
