#include "shell/home_panels/survey_slides_hero.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/motion.h"
#include "shell/frame/app_style.h"
#include "shell/frame/auto_carousel.h"
#include "shell/frame/motion_elements.h"
#include "shell/frame/motion_level.h"
#include "shell/frame/window_class.h"
#include "shell/home_panels/hero_controls.h"

namespace quillmark {

namespace {

const QColor kPanel(0x10, 0x3D, 0x32);
const QColor kMissingPicture(0x15, 0x3F, 0x30);
const QColor kGold(0xE4, 0xCB, 0x94);
const QColor kDotIdle(0x8C, 0xA9, 0x9A);

// Where the program's own pictures lie: "data/" next to the program, else the working folder.
QString assetFile(const QString& path) {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + path;
    if (QFileInfo::exists(beside)) return beside;
    return path;
}

// One slide: the picture (or the dark green box), the left-to-right shade, and the texts with the
// button that opens the slide's tool.
class SlidePage : public QWidget {
  public:
    SlidePage(const SurveySlide& slide, bool first, std::function<void()> onOpen, bool compact,
              QWidget* parent)
        : QWidget(parent) {
        framework::setKey(this, QStringLiteral("survey-slide-") + slide.id);
        setAccessibleDescription(slide.pictureDescription);
        QImageReader reader(assetFile(slide.picture));
        picture_ = reader.read();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(compact ? 20 : 72, 16, 18, 14);
        column->setSpacing(0);
        auto* brand = new QLabel(QStringLiteral("QUILLMARK · জমি মাপের কর্মশালা"), this);
        brand->setStyleSheet(
            QStringLiteral("color: %1; font-size: 10pt; font-weight: 600;").arg(kGold.name()));
        column->addWidget(brand);
        column->addSpacing(7);
        title_ = new QLabel(slide.title, this);
        framework::setKey(title_, QStringLiteral("survey-slide-title"));
        title_->setWordWrap(true);
        title_->setStyleSheet(QStringLiteral("color: white; font-size: 23pt; font-weight: 700;"));
        column->addWidget(title_);
        column->addSpacing(8);
        auto* text = new QLabel(slide.text, this);
        framework::setKey(text, QStringLiteral("survey-slide-text"));
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: #E1EAE0; font-size: 12pt;"));
        column->addWidget(text);
        column->addStretch(1);
        auto* button = new QPushButton(slide.buttonLabel, this);
        framework::setKey(button, first ? QStringLiteral("home-measure-open")
                                        : QStringLiteral("home-banner-open-") + slide.id);
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: #123D30; background: #F3E5C8; border: none; border-radius: 12px;"
            " padding: 10px 14px; font-size: 12pt; font-weight: 700; }"));
        QObject::connect(button, &QPushButton::clicked, this, [onOpen] {
            if (onOpen) onOpen();
        });
        column->addWidget(button, 0, Qt::AlignLeft);
        texts_ = {brand, title_, text, button};
    }

    bool hasPicture() const { return !picture_.isNull(); }

    // On medium and wider windows the picture moves with a pointer highlight.
    void attachGlow(bool resting) {
        glow_ = new PointerGlow(this, resting);
        glowListener_ = glow_->listen([this] { update(); });
    }
    PointerGlow* glow() const { return glow_; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const int maxText = static_cast<int>(width() * 0.72);
        for (QWidget* w : texts_) {
            if (w != texts_.back()) w->setMaximumWidth(std::max(0, std::min(maxText, 560)));
        }
        title_->setStyleSheet(QStringLiteral("color: white; font-size: %1pt; font-weight: 700;")
                                  .arg(width() >= 320 ? 26 : 23));
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (picture_.isNull()) {
            p.fillRect(rect(), kMissingPicture);
        } else {
            // Cover the page, aligned to the right middle.
            const QSizeF size =
                QSizeF(picture_.size()).scaled(QSizeF(size_()), Qt::KeepAspectRatioByExpanding);
            const QRectF target(width() - size.width(), (height() - size.height()) / 2,
                                size.width(), size.height());
            SlideImagePlacement placement;
            if (glow_) {
                placement = slideImagePlacement(glow_->sweep(), glow_->opacity(), glow_->position(),
                                                QSizeF(this->size()));
            }
            p.save();
            if (placement.scale != 1.0) {
                p.setClipRect(rect());
                const QPointF centre = QRectF(rect()).center();
                p.translate(centre + placement.offset);
                p.scale(placement.scale, placement.scale);
                p.translate(-centre);
            }
            p.drawImage(target, picture_);
            p.restore();
        }
        QLinearGradient shade(0, 0, width(), 0);
        shade.setColorAt(0, QColor(0x07, 0x1C, 0x13, 235));
        shade.setColorAt(0.52, QColor(0x07, 0x1C, 0x13, 171));
        shade.setColorAt(1, QColor(0x07, 0x1C, 0x13, 24));
        p.fillRect(rect(), shade);
    }

  private:
    QSize size_() const { return size(); }
    QImage picture_;
    PointerGlow* glow_ = nullptr;
    framework::ListenerHandle glowListener_;
    QLabel* title_ = nullptr;
    std::vector<QWidget*> texts_;
};

// A dot of the control row: a gold pill for the shown slide, a small grey-green one otherwise.
class SlideDot : public QAbstractButton {
  public:
    SlideDot(int i, QWidget* parent) : QAbstractButton(parent) {
        framework::setKey(this, QStringLiteral("survey-slide-dot-%1").arg(i));
        setToolTip(QStringLiteral("স্লাইড %1").arg(i + 1));
        setAccessibleName(toolTip());
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(28, 44);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = isChecked() ? 20 : 6;
        p.setPen(Qt::NoPen);
        p.setBrush(isChecked() ? kGold : kDotIdle);
        p.drawRoundedRect(QRectF((width() - w) / 2, (height() - 6) / 2.0, w, 6), 3, 3);
    }
};

}  // namespace

const std::vector<SurveySlide>& surveySlides() {
    static const std::vector<SurveySlide> slides = {
        {QStringLiteral("digital-survey"),
         QStringLiteral("assets/marketing/home/digital-survey.png"),
         QStringLiteral("ডিজিটাল\nভূমি জরিপ"), QStringLiteral("নকশা, প্লট ও পরিমাপ এক জায়গায়।"),
         QStringLiteral("মাপ শুরু করুন"), QStringLiteral("measure-primer"),
         QStringLiteral("সবুজ মাঠে Total Station দিয়ে কাজ করছেন একজন ডিজিটাল সার্ভেয়ার")},
        {QStringLiteral("total-station"), QStringLiteral("assets/marketing/home/total-station.png"),
         QStringLiteral("মাঠের জরিপ,\nডিজিটাল কাজে"),
         QStringLiteral("সার্ভের ফাইল ও নকশা নিয়ে কাজ করুন।"), QStringLiteral("মৌজা ম্যাপ পরিমাপ খুলুন"),
         QStringLiteral("measure-primer"),
         QStringLiteral("মাঠে ট্রাইপডে বসানো Total Station এবং সার্ভে প্রিজম")},
        {QStringLiteral("survey-tools"), QStringLiteral("assets/marketing/home/survey-tools.png"),
         QStringLiteral("ফিতা ও স্কেলে\nজমির মাপ"),
         QStringLiteral("মৌজা নকশা থেকে সঠিক পথে কাজ শুরু।"), QStringLiteral("মৌজা ম্যাপ দেখুন"),
         QStringLiteral("mouza-map"),
         QStringLiteral("মৌজা নকশায় জমি মাপার ফিতা, ২ ইঞ্চি গুনিয়া স্কেল ও কাঁটা কম্পাস")},
    };
    return slides;
}

SlideImagePlacement slideImagePlacement(double sweep, double fade, QPointF highlight, QSizeF size) {
    static constexpr framework::Curve settle = framework::Curve::cubic(0.25, 0.46, 0.45, 0.94);
    const double k = (1.0 - settle.transform(std::clamp(sweep, 0.0, 1.0))) * 0.035 +
                     std::clamp(fade, 0.0, 1.0) * 0.015;
    SlideImagePlacement placement;
    placement.scale = 1.0 + k;
    placement.offset = QPointF(-highlight.x() * std::min(6.0, size.width() * k / 2),
                               -highlight.y() * std::min(4.0, size.height() * k / 2));
    return placement;
}

int surveySlidesHeroHeight(AppWindowClass windowClass, double textScale, double panelWidth) {
    const double s = std::max(0.0, textScale - 1.0);
    const double base = 264 + 150 * s;
    if (windowClass == AppWindowClass::compact) return static_cast<int>(std::lround(base));
    return static_cast<int>(std::lround(std::max(base, std::min(panelWidth * 6 / 16, 440.0))));
}

SurveySlidesHero::SurveySlidesHero(OpenSlide open, QWidget* parent)
    : QWidget(parent), open_(std::move(open)) {
    framework::setKey(this, QStringLiteral("home-measure-hero"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    slideArea_ = new QWidget(this);
    slideArea_->setMouseTracking(true);
    slideArea_->installEventFilter(this);
    auto* areaLayout = new QVBoxLayout(slideArea_);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    rotator_ = new SlideRotator(slideArea_);
    framework::setKey(rotator_, QStringLiteral("home-survey-slider"));
    rotator_->installEventFilter(this);
    rotator_->setMouseTracking(true);
    areaLayout->addWidget(rotator_);
    const bool compact = windowClassOf(this) == AppWindowClass::compact;
    std::vector<QWidget*> pages;
    const auto& slides = surveySlides();
    for (std::size_t i = 0; i < slides.size(); ++i) {
        const SurveySlide slide = slides[i];
        pages.push_back(new SlidePage(
            slide, i == 0,
            [this, slide] {
                if (open_) open_(slide);
            },
            compact, nullptr));
    }
    if (!compact) {
        for (std::size_t i = 0; i < pages.size(); ++i) {
            static_cast<SlidePage*>(pages[i])->attachGlow(i != 0);
        }
    }
    slidePages_ = pages;
    rotator_->setPages(std::move(pages));
    QObject::connect(rotator_, &AutoCarousel::pageChanged, this, [this] { refreshControls(); });

    prev_ = new HeroIconButton(HeroGlyph::chevronLeft, QStringLiteral("আগের স্লাইড"), slideArea_);
    framework::setKey(prev_, QStringLiteral("survey-prev"));
    next_ = new HeroIconButton(HeroGlyph::chevronRight, QStringLiteral("পরের স্লাইড"), slideArea_);
    framework::setKey(next_, QStringLiteral("survey-next"));
    for (HeroIconButton* arrow : {prev_, next_}) {
        arrow->setFixedSize(44, 44);
        arrow->setGlyphSize(22);
        arrow->setColours(Qt::white, QColor(0x07, 0x1C, 0x13, 204));
        arrow->hide();
    }
    QObject::connect(prev_, &QAbstractButton::clicked, this,
                     [this] { goToSlide((index() + 2) % 3); });
    QObject::connect(next_, &QAbstractButton::clicked, this,
                     [this] { goToSlide((index() + 1) % 3); });
    column->addWidget(slideArea_, 1);

    auto* controls = new QWidget(this);
    framework::setKey(controls, QStringLiteral("survey-controls"));
    controls->setFixedHeight(48);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        auto* dot = new SlideDot(i, controls);
        QObject::connect(dot, &QAbstractButton::clicked, this, [this, i] { goToSlide(i); });
        dots_.push_back(dot);
        row->addWidget(dot);
    }
    row->addStretch(1);
    pausePlay_ = new HeroIconButton(HeroGlyph::pause, QStringLiteral("স্লাইড থামান"), controls);
    framework::setKey(pausePlay_, QStringLiteral("survey-pause"));
    QObject::connect(pausePlay_, &QAbstractButton::clicked, this, [this] { setPaused(!paused()); });
    row->addWidget(pausePlay_);
    rowNext_ = new HeroIconButton(HeroGlyph::forward, QStringLiteral("পরের স্লাইড"), controls);
    framework::setKey(rowNext_, QStringLiteral("survey-next-button"));
    QObject::connect(rowNext_, &QAbstractButton::clicked, this,
                     [this] { goToSlide((index() + 1) % 3); });
    row->addWidget(rowNext_);
    column->addWidget(controls);

    if (framework::MotionSource* motion = framework::motionSourceOf(this)) {
        motionListener_ = motion->listen([this] { refreshControls(); });
    }
    if (framework::MediaSettingsHost* media = framework::mediaSettingsHostOf(this)) {
        mediaListener_ = media->listen([this] {
            updateHeight();
            refreshControls();
        });
    }
    updateHeight();
    refreshControls();
}

SurveySlidesHero::~SurveySlidesHero() = default;

void SurveySlidesHero::setActiveTab(bool active) {
    if (active == activeTab_) return;
    activeTab_ = active;
    restartSlideTimer();
}

int SurveySlidesHero::index() const {
    return rotator_->currentPage();
}

bool SurveySlidesHero::paused() const {
    return rotator_->paused();
}

bool SurveySlidesHero::mayAdvance() const {
    return rotator_->autoAdvanceAllowed();
}

bool SurveySlidesHero::timerRunning() const {
    return rotator_->timerRunning();
}

void SurveySlidesHero::goToSlide(int i, bool byUser) {
    if (byUser) {
        rotator_->goToPage(i);  // pauses and restarts the timer, which then stays off
    } else {
        const bool wasPaused = rotator_->paused();
        rotator_->goToPage(i);
        rotator_->setPaused(wasPaused);
    }
    refreshControls();
}

void SurveySlidesHero::restartSlideTimer() {
    rotator_->setAutoAdvance(activeTab_);
    // The rotator restarts its own timer on every change of these flags, of the motion level, the
    // lifecycle and its visibility.
    rotator_->setHold(pointerHeld_);
    refreshControls();
}

void SurveySlidesHero::timerTick() {
    if (!rotator_->timerRunning()) return;
    rotator_->timerTick();
    refreshControls();
}

void SurveySlidesHero::setPaused(bool paused) {
    rotator_->setPaused(paused);
    refreshControls();
}

void SurveySlidesHero::setPointer(std::optional<QPointF> pointer) {
    if (motionLevelOf(this) != MotionLevel::full) pointer.reset();
    pointer_ = pointer;
    for (QWidget* page : slidePages_) {
        if (PointerGlow* glow = static_cast<SlidePage*>(page)->glow()) glow->setPointer(pointer_);
    }
}

void SurveySlidesHero::refreshControls() {
    const int shown = index();
    for (std::size_t i = 0; i < slidePages_.size(); ++i) {
        if (PointerGlow* glow = static_cast<SlidePage*>(slidePages_[i])->glow()) {
            glow->setResting(static_cast<int>(i) != shown);
        }
    }
    if (motionLevelOf(this) != MotionLevel::full && pointer_) setPointer(std::nullopt);
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        static_cast<QAbstractButton*>(dots_[i])->setChecked(static_cast<int>(i) == shown);
    }
    const bool may = mayAdvance();
    pausePlay_->setVisible(may);
    pausePlay_->setGlyph(paused() ? HeroGlyph::play : HeroGlyph::pause);
    pausePlay_->setToolTip(paused() ? QStringLiteral("স্লাইড চালু করুন")
                                    : QStringLiteral("স্লাইড থামান"));
    pausePlay_->setAccessibleName(pausePlay_->toolTip());
}

void SurveySlidesHero::updateHeight() {
    const int h = surveySlidesHeroHeight(windowClassOf(this),
                                         framework::mediaSettingsOf(this).textScale, width());
    if (minimumHeight() != h || maximumHeight() != h) setFixedHeight(h);
}

void SurveySlidesHero::placeArrows() {
    const int mid = (slideArea_->height() - 44) / 2;
    prev_->move(12, mid);
    next_->move(slideArea_->width() - 12 - 44, mid);
    prev_->raise();
    next_->raise();
}

void SurveySlidesHero::setHovered(bool hovered) {
    hovered_ = hovered;
    // The arrows show (and take input) only while the mouse is over the slides of a window wider
    // than compact.
    const bool show = hovered_ && windowClassOf(this) != AppWindowClass::compact;
    prev_->setVisible(show);
    next_->setVisible(show);
    if (show) placeArrows();
}

bool SurveySlidesHero::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rotator_ && event->type() == QEvent::MouseMove) {
        // The pages sit inside the rotator, which fills the slide area.
        return eventFilter(slideArea_, event);
    }
    if (watched == slideArea_) {
        switch (event->type()) {
            case QEvent::Enter:
                setHovered(true);
                break;
            case QEvent::Leave:
                setHovered(false);
                setPointer(std::nullopt);
                break;
            case QEvent::MouseMove: {
                const QSize area = slideArea_->size();
                if (motionLevelOf(this) == MotionLevel::full && area.width() > 0 &&
                    area.height() > 0) {
                    const QPointF at = static_cast<QMouseEvent*>(event)->position();
                    setPointer(QPointF(std::clamp(at.x() / area.width() * 2 - 1, -1.0, 1.0),
                                       std::clamp(at.y() / area.height() * 2 - 1, -1.0, 1.0)));
                }
                break;
            }
            case QEvent::Resize:
                placeArrows();
                break;
            default:
                break;
        }
    } else if (watched == rotator_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                pointerHeld_ = true;
                rotator_->setHold(true);
                break;
            case QEvent::MouseButtonRelease:
                pointerHeld_ = false;
                rotator_->setPaused(true);
                rotator_->setHold(false);
                refreshControls();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SurveySlidesHero::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateHeight();
}

void SurveySlidesHero::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateHeight();
    refreshControls();
}

void SurveySlidesHero::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) updateHeight();
}

void SurveySlidesHero::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    p.fillPath(shape, kPanel);
    p.setPen(QPen(paletteOf(this).border, 1));
    p.drawPath(shape);
}

QWidget* buildSurveySlidesHero(QWidget* parent, SurveySlidesHero::OpenSlide open, bool activeTab) {
    auto* hero = new SurveySlidesHero(std::move(open), parent);
    hero->setActiveTab(activeTab);
    return hero;
}

}  // namespace quillmark
