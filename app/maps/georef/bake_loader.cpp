#include "maps/georef/bake_loader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <array>
#include <cmath>

#include "framework/motion.h"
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

// The scan picture over the preview: a faint grid, a band that sweeps down while the map is
// being placed, a pulsing ring on each control point and corner brackets.
class BakeScanOverlay : public QWidget {
  public:
    BakeScanOverlay(QColor colour, std::vector<PixelPoint> points, int imageWidth, int imageHeight,
                    QWidget* parent)
        : QWidget(parent),
          colour_(colour),
          points_(std::move(points)),
          imageWidth_(imageWidth),
          imageHeight_(imageHeight) {
        setObjectName(QStringLiteral("bake-scan"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setPhases(double scan, double pulse) {
        scan_ = scan;
        pulse_ = pulse;
        update();
    }
    void setDone(bool done) {
        if (done_ == done) return;
        done_ = done;
        update();
    }
    double scan() const { return scan_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const double h = height();
        const auto tint = [](QColor c, double alpha) {
            c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
            return c;
        };
        p.setPen(QPen(tint(colour_, 0.1), 1));
        for (double x = 26; x < w; x += 26) p.drawLine(QPointF(x, 0), QPointF(x, h));
        for (double y = 26; y < h; y += 26) p.drawLine(QPointF(0, y), QPointF(w, y));
        const QColor mint(0x9C, 0xFF, 0xD8);
        if (!done_) {
            const double middle = scan_ * (h + 70) - 35;
            QLinearGradient band(0, middle - 35, 0, middle + 35);
            band.setColorAt(0, tint(colour_, 0));
            band.setColorAt(0.5, tint(colour_, 0.42));
            band.setColorAt(1, tint(colour_, 0));
            p.fillRect(QRectF(0, middle - 35, w, 70), band);
            p.setPen(QPen(tint(mint, 0.85), 1.6));
            p.drawLine(QPointF(0, middle), QPointF(w, middle));
        }
        if (imageWidth_ > 0 && imageHeight_ > 0) {
            const double k = std::min(w / imageWidth_, h / imageHeight_);
            const QPointF origin((w - imageWidth_ * k) / 2, (h - imageHeight_ * k) / 2);
            const QColor gold(0xFF, 0xD1, 0x66);
            for (const PixelPoint& point : points_) {
                const QPointF at = origin + QPointF(point.x * k, point.y * k);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(tint(gold, (1 - pulse_) * 0.55), 2));
                const double ring = 7 + 7 * pulse_;
                p.drawEllipse(at, ring, ring);
                p.setPen(Qt::NoPen);
                p.setBrush(gold);
                p.drawEllipse(at, 4.2, 4.2);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(QColor(0, 0, 0, 140), 1.2));
                p.drawEllipse(at, 4.2, 4.2);
            }
        }
        p.setPen(QPen(mint, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const auto bracket = [&p](QPointF a, QPointF b, QPointF c) {
            const QPointF line[] = {a, b, c};
            p.drawPolyline(line, 3);
        };
        bracket({12, 34}, {12, 12}, {34, 12});
        bracket({w - 12, 34}, {w - 12, 12}, {w - 34, 12});
        bracket({12, h - 34}, {12, h - 12}, {34, h - 12});
        bracket({w - 12, h - 34}, {w - 12, h - 12}, {w - 34, h - 12});
    }

  private:
    QColor colour_;
    std::vector<PixelPoint> points_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    double scan_ = 0;
    double pulse_ = 0;
    bool done_ = false;
};

// The progress bar with its sheen: a band of white sweeping from left to right over the filled
// part as the sweep loop runs, clipped to the bar's rounded ends.
class SheenBar : public QProgressBar {
  public:
    explicit SheenBar(QWidget* parent) : QProgressBar(parent) {}
    void setSheen(double t) {
        sheen_ = t;
        update();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QProgressBar::paintEvent(event);
        const double span =
            maximum() > minimum() ? double(value() - minimum()) / (maximum() - minimum()) : 0.0;
        const double w = width() * std::clamp(span, 0.0, 1.0);
        if (!(w > 0)) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, w, height()), 8, 8);
        p.setClipPath(clip);
        const double left = sheen_ * (w + 60) - 60;
        QLinearGradient band(left, 0, left + 60, 0);
        band.setColorAt(0, QColor(255, 255, 255, 0));
        band.setColorAt(0.5, QColor(255, 255, 255, 140));
        band.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(left, 0, 60, height()), band);
    }

  private:
    double sheen_ = 0;
};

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
    scan_ = new BakeScanOverlay(inputs_.accent, inputs_.imagePoints, inputs_.imageWidth,
                                inputs_.imageHeight, previewLabel_);
    // The sweep repeats from its start every 2.4 s; the pulse runs forth and back in 1.3 s.
    // With motion off both stand still.
    sweep_ = new QVariantAnimation(this);
    sweep_->setObjectName(QStringLiteral("bake-sweep"));
    sweep_->setStartValue(0.0);
    sweep_->setEndValue(1.0);
    sweep_->setDuration(2400);
    sweep_->setLoopCount(-1);
    pulse_ = new QVariantAnimation(this);
    pulse_->setObjectName(QStringLiteral("bake-pulse"));
    pulse_->setStartValue(0.0);
    pulse_->setKeyValueAt(0.5, 1.0);
    pulse_->setEndValue(0.0);
    pulse_->setDuration(2600);
    pulse_->setLoopCount(-1);
    const auto repaint = [this] {
        static_cast<BakeScanOverlay*>(scan_)->setPhases(sweep_->currentValue().toDouble(),
                                                        pulse_->currentValue().toDouble());
        if (auto* bar = dynamic_cast<SheenBar*>(bar_))
            bar->setSheen(sweep_->currentValue().toDouble());
    };
    connect(sweep_, &QVariantAnimation::valueChanged, this, repaint);
    connect(pulse_, &QVariantAnimation::valueChanged, this, repaint);
    static_cast<BakeScanOverlay*>(scan_)->setPhases(0.5, 0);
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
    bar_ = new SheenBar(this);
    bar_->setObjectName(QStringLiteral("bake-bar"));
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
    const int stage = bakeStage(v, workerReady, finished);
    const bool moved = stage != stage_;
    stage_ = stage;
    static_cast<BakeScanOverlay*>(scan_)->setDone(finished);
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
    if (moved) emit stageChanged(stage_);
}

void BakeLoader::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (framework::motionLevelOf(this) == framework::MotionLevel::off) return;
    sweep_->start();
    pulse_->start();
}

void BakeLoader::hideEvent(QHideEvent* event) {
    sweep_->stop();
    pulse_->stop();
    QWidget::hideEvent(event);
}

void BakeLoader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize card = bakePreviewSize(width(), inputs_.imageWidth, inputs_.imageHeight);
    previewLabel_->setFixedSize(card);
    scan_->setGeometry(QRect(QPoint(0, 0), card));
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
