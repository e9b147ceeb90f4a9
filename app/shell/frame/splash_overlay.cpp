#include "shell/frame/splash_overlay.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizePolicy>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/animation_controller.h"
#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "shell/app_observables.h"
#include "shell/frame/motion_level.h"
#include "shell/frame/splash_pieces.h"
#include "shell/frame/wrap_layout.h"

namespace quillmark {

// ---- SplashOverlayState ----

SplashOverlayState::SplashOverlayState(ArmTimer arm, framework::ValueNotifier<bool>* ready)
    : arm_(std::move(arm)), appReady_(ready ? ready : &appReady()) {}

SplashOverlayState::~SplashOverlayState() = default;

void SplashOverlayState::start() {
    if (started_) return;
    started_ = true;
    minimumTimer_ = arm_(kMinimum, [this] { onMinimumShown(); });
    fallbackTimer_ = arm_(kMaximum, [this] { dismiss(); });
    readyListener_ = appReady_->listen([this] { checkReady(); });
}

void SplashOverlayState::onMinimumShown() {
    minimumShown_ = true;
    checkReady();
}

void SplashOverlayState::checkReady() {
    if (minimumShown_ && appReady_->value()) dismiss();
}

void SplashOverlayState::dismiss() {
    if (fading_ || removed_) return;
    fading_ = true;
    notifyListeners();
}

void SplashOverlayState::markRemoved() {
    if (removed_) return;
    removed_ = true;
    minimumTimer_.reset();
    fallbackTimer_.reset();
    readyListener_.reset();
    notifyListeners();
}

void SplashOverlayState::release() {
    minimumTimer_.reset();
    fallbackTimer_.reset();
    readyListener_.reset();
    removed_ = true;
}

std::shared_ptr<SplashOverlayState> splashOverlayState() {
    static auto model = std::make_shared<SplashOverlayState>();
    return model;
}

// ---- drawing ----

namespace {

const QColor kVeilGreen(0x0B, 0x2B, 0x1F);

// The tagline: centred lines that wrap at the label's width and stand 1.3 times the type size
// apart, each line centred in its own band.
class TaglineLabel : public QLabel {
  public:
    static constexpr double kLineHeight = 1.3;

    TaglineLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return static_cast<int>(std::ceil(lineCount(width) * pitch()));
    }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(text())));
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {0, heightForWidth(width())}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        QTextLayout layout(text(), font());
        lay(layout, width());
        layout.draw(&painter, QPointF(0, 0));
    }

  private:
    double pitch() const { return kLineHeight * font().pixelSize(); }

    // Breaks the text into lines of the width, centred, each in a band of the line pitch.
    int lay(QTextLayout& layout, int width) const {
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            line.setPosition(QPointF(0, count * pitch() + (pitch() - line.height()) / 2));
            ++count;
        }
        layout.endLayout();
        return count;
    }
    int lineCount(int width) const {
        QTextLayout layout(text(), font());
        return lay(layout, width);
    }
};

// The logo with its glow, the tagline, the feature chips and the progress bar with the web host
// line, from the shared splash pieces; the bar follows the content's entrance.
QWidget* buildVeilContent(QWidget* parent) {
    auto* content = new QWidget(parent);
    framework::setKey(content, QStringLiteral("splash-content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SplashLogo(content), 0, Qt::AlignHCenter);
    column->addSpacing(30);

    auto* tagline = new TaglineLabel(QStringLiteral("জমি মাপ ও নকশার ডিজিটাল সহায়ক"), content);
    framework::setKey(tagline, QStringLiteral("splash-tagline"));
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(21);
    font.setBold(true);
    tagline->setFont(font);
    QPalette palette = tagline->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    tagline->setPalette(palette);
    column->addWidget(tagline);
    column->addSpacing(12);

    auto* chips = new QWidget(content);
    framework::setKey(chips, QStringLiteral("splash-chips"));
    // A centred wrap, 6 apart in a line and between lines, so a narrow window keeps every chip.
    auto* row = new kit::WrapLayout(chips, 6, 6, Qt::AlignHCenter);
    for (const QString& text : splashChipTexts()) row->addWidget(new SplashChip(text, chips));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    chips->setSizePolicy(policy);
    column->addWidget(chips);
    column->addSpacing(34);
    column->addWidget(new SplashProgress(0, content), 0, Qt::AlignHCenter);
    return content;
}

}  // namespace

// ---- SplashOverlay ----

SplashOverlay::SplashOverlay(std::shared_ptr<SplashOverlayState> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    framework::setKey(this, QStringLiteral("startup-veil"));
    if (model_->removed()) {
        // The veil runs once per process: later it is an empty box.
        becomeEmpty();
        return;
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, false);

    // The content stands centred in the window and scrolls up and down when the window is too
    // low for it; it always takes the window's width, where the tagline and the chips wrap.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    framework::setKey(scroll, QStringLiteral("splash-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{background:transparent;width:8px;margin:4px 2px;}"
                       "QScrollBar::handle:vertical{background:rgba(255,255,255,70);"
                       "border-radius:2px;min-height:24px;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical"
                       "{background:transparent;}"));
    auto* page = new QWidget(scroll);
    framework::setKey(page, QStringLiteral("splash-page"));
    // As wide as the window whatever the content's own minimum; as high as the content needs at
    // that width.
    QSizePolicy pagePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pagePolicy.setHeightForWidth(true);
    page->setSizePolicy(pagePolicy);
    column_ = new QVBoxLayout(page);
    column_->setContentsMargins(28, 32, 28, 32);
    column_->addStretch(1);
    content_ = buildVeilContent(page);
    column_->addWidget(content_);
    column_->addStretch(1);
    scroll->setWidget(page);
    // The scroll area gives its page a ground of its own; the veil paints the one behind.
    page->setAutoFillBackground(false);
    outer->addWidget(scroll);

    entrance_ =
        std::make_unique<framework::AnimationController>(std::chrono::milliseconds(620), this);
    entranceListener_ = entrance_->listen([this] { applyEntrance(); });
    if (motionLevelOf(parent ? static_cast<QObject*>(parent) : this) == MotionLevel::full) {
        auto* effect = new QGraphicsOpacityEffect(content_);
        effect->setOpacity(0);
        content_->setGraphicsEffect(effect);
        entrance_->forward(0.0);
    } else {
        entrance_->setValue(1.0);
    }
    // The first picture already stands where the entrance starts.
    applyEntrance();

    modelListener_ = model_->listen([this] { follow(); });
    model_->start();
    follow();
}

SplashOverlay::~SplashOverlay() {
    // Our own listener first, so that the release below reaches no half-destroyed widget.
    modelListener_.reset();
    fadeListener_.reset();
    entranceListener_.reset();
    model_->release();
}

double SplashOverlay::opacity() const {
    if (model_->removed()) return 0;
    return fade_ ? 1.0 - framework::Curves::easeOut.transform(fade_->value()) : 1.0;
}

double SplashOverlay::entrance() const {
    return entrance_ ? framework::Curves::easeOutCubic.transform(entrance_->value()) : 1.0;
}

void SplashOverlay::applyEntrance() {
    if (!content_) return;
    const double t = entrance();
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(content_->graphicsEffect())) {
        effect->setOpacity(t);
        if (t >= 1.0) content_->setGraphicsEffect(nullptr);
    }
    if (auto* progress = content_->findChild<SplashProgress*>()) progress->setValue(t);
    // The content rises 10 pixels into place. What the top margin gains the bottom one gives
    // back, so the column keeps its height and the content, centred between the two, moves by
    // the whole amount (a top margin alone would move it only half as far).
    const int rise = static_cast<int>(std::lround(10 * (1 - t)));
    if (column_) column_->setContentsMargins(28, 32 + rise, 28, 32 - rise);
    update();
}

void SplashOverlay::follow() {
    if (model_->removed()) {
        becomeEmpty();
    } else if (model_->fading()) {
        startFade();
    }
}

void SplashOverlay::startFade() {
    if (fadeStarted_) return;
    fadeStarted_ = true;
    // Once fading, the screen below takes the pointer.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // The entrance is long over by now; settle it so that only one opacity effect is in use.
    if (entrance_) {
        entrance_->stop();
        entrance_->setValue(1.0);
    }
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1.0);
    setGraphicsEffect(effect);
    const auto length = motionDuration(this, std::chrono::milliseconds(300));
    fade_ = std::make_unique<framework::AnimationController>(length, this);
    fadeListener_ = fade_->listen([this] {
        if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect())) {
            e->setOpacity(1.0 - framework::Curves::easeOut.transform(fade_->value()));
        }
    });
    fade_->forward(0.0).then([self = QPointer<SplashOverlay>(this)] {
        if (self && self->model_->fading()) self->model_->markRemoved();
    });
}

void SplashOverlay::becomeEmpty() {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setGraphicsEffect(nullptr);
    if (content_) {
        content_->hide();
        content_->deleteLater();
        content_ = nullptr;
    }
    fadeListener_.reset();
    entranceListener_.reset();
    update();
}

void SplashOverlay::paintEvent(QPaintEvent*) {
    if (model_->removed()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    p.fillRect(area, kVeilGreen);
    // Centred at (0, −0.3) in alignment coordinates, radius 1.05 of the shorter side.
    const double shortest = std::min(area.width(), area.height());
    const QPointF centre(area.center().x(), area.center().y() - 0.3 * area.height() / 2);
    QRadialGradient gradient(centre, 1.05 * shortest);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0.0, QColor(0x17, 0x57, 0x3D));
    gradient.setColorAt(0.62, QColor(0x0B, 0x2B, 0x1F));
    gradient.setColorAt(1.0, QColor(0x06, 0x1A, 0x12));
    p.fillRect(area, gradient);

    // The decorative glow behind the content follows its entrance.
    const QSizeF glowSize(310, 390);
    QColor inner(0xB4, 0xD8, 0xBD);
    inner.setAlphaF(static_cast<float>(0.16 * entrance()));
    QColor outer = inner;
    outer.setAlpha(0);
    const QPointF middle = area.center();
    QRadialGradient glow(middle, glowSize.height() / 2);
    glow.setColorAt(0.0, inner);
    glow.setColorAt(1.0, outer);
    p.save();
    p.translate(middle);
    p.scale(glowSize.width() / glowSize.height(), 1.0);
    p.translate(-middle);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(middle, glowSize.height() / 2, glowSize.height() / 2);
    p.restore();
}

}  // namespace quillmark
