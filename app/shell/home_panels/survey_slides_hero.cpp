/*
 * Shows a banner of three survey slides with arrows, position dots and a pause button. The rotator
 * holds the current page, the paused state and the advance timer; the hero passes it the tab and
 * press flags and reads the result back. After such changes refreshControls derives the dots,
 * arrows, pause button and resting glows again from the rotator. Mouse events reach the hero
 * through one event filter, which drives the hover state, the pointer highlight and the hold
 * during a press. The panel's height is computed from the window class, text scale and width.
 */
#include "shell/home_panels/survey_slides_hero.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/animation_controller.h"
#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/motion.h"
#include "framework/tween.h"
#include "shell/frame/app_style.h"
#include "shell/frame/auto_carousel.h"
#include "shell/frame/motion_elements.h"
#include "shell/frame/motion_level.h"
#include "shell/frame/window_class.h"
#include "shell/home_panels/hero_controls.h"
#include "shell/kits/elided_lines.h"
#include "shell/kits/kit_label.h"

namespace quillmark {

namespace {

const QColor kPanel(0x10, 0x3D, 0x32);
const QColor kMissingPicture(0x15, 0x3F, 0x30);
const QColor kGold(0xE4, 0xCB, 0x94);
const QColor kDotIdle(0x8C, 0xA9, 0x9A);

// Where the program's own pictures lie: "data/" next to the program, else the working folder.
QString assetFile(const QString& path) {
    // The fallback path is returned without a check. If no picture can be read there,
    // decodePicture leaves the plain box.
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
        // The page stands for its picture: assistive technology reads the picture's description.
        setAccessibleName(slide.pictureDescription);
        setAccessibleDescription(slide.pictureDescription);
        pictureFile_ = assetFile(slide.picture);
        // Gives the page a picture before its first resize. resizeEvent decodes again once the
        // real width and pixel ratio are known.
        decodePicture(kMinPictureWidth);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(compact ? 20 : 72, 16, 18, 14);
        column->setSpacing(0);
        compact_ = compact;
        // The brand line, the title and the text keep to 1, 3 and 2 lines, each cut with an
        // ellipsis; the title's and the text's lines stand 1.12 and 1.3 of their size apart.
        kit::TextLook brandLook;
        brandLook.size = 10;
        brandLook.weight = 600;
        brandLook.color = kGold;
        brandLook.maxLines = 1;
        auto* brand =
            new kit::KitLabel(QStringLiteral("QUILLMARK · জমি মাপের কর্মশালা"), brandLook, this);
        column->addWidget(brand);
        column->addSpacing(7);
        titleLook_.size = 23;
        titleLook_.weight = 700;
        titleLook_.color = Qt::white;
        titleLook_.lineHeight = 1.12;
        titleLook_.maxLines = 3;
        title_ = new kit::KitLabel(slide.title, titleLook_, this);
        framework::setKey(title_, QStringLiteral("survey-slide-title"));
        column->addWidget(title_);
        column->addSpacing(8);
        kit::TextLook textLook;
        textLook.size = 12;
        textLook.color = QColor(0xE1, 0xEA, 0xE0);
        textLook.lineHeight = 1.3;
        textLook.maxLines = 2;
        auto* text = new kit::KitLabel(slide.text, textLook, this);
        framework::setKey(text, QStringLiteral("survey-slide-text"));
        column->addWidget(text);
        column->addStretch(1);
        auto* button = new QPushButton(slide.buttonLabel, this);
        framework::setKey(button, first ? QStringLiteral("home-measure-open")
                                        : QStringLiteral("home-banner-open-") + slide.id);
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: #123D30; background: #F3E5C8; border: none; border-radius: 12px;"
            " padding: 10px 14px; font-size: 12px; font-weight: 700; }"));
        // The page is the connection's context object, so the connection ends with the page. An
        // empty onOpen makes the button do nothing.
        QObject::connect(button, &QPushButton::clicked, this, [onOpen] {
            if (onOpen) onOpen();
        });
        column->addWidget(button, 0, Qt::AlignLeft);
        // The button must stay last: resizeEvent limits the width of every entry except the last
        // one.
        texts_ = {brand, title_, text, button};
    }

    bool hasPicture() const { return !picture_.isNull(); }
    int decodedWidth() const { return picture_.isNull() ? 0 : picture_.width(); }

    // On medium and wider windows the picture moves with a pointer highlight.
    void attachGlow(bool resting) {
        // Pages without this call keep glow_ null, so the painting and the hero test the pointer
        // before using it. Each change of the glow repaints the page, because the picture's
        // placement is derived from it.
        glow_ = new PointerGlow(this, resting);
        glowListener_ = glow_->listen([this] { update(); });
    }
    PointerGlow* glow() const { return glow_; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Must run before the text width is worked out, since a change of window class replaces
        // the left margin used below.
        followWindowClass();
        decodePicture(slidePictureDecodeWidth(devicePixelRatioF(), width()));
        // The text column is 0.72 of the page wide, at most 560 except on compact windows, and
        // never wider than the page inside its margins.
        const QMargins margins = layout()->contentsMargins();
        // A page 800 wide on a larger window gives 576, cut to 560. A page 300 wide there gives
        // 216, but the margins of 72 and 18 leave only 210, so 210 is used. The outer max keeps a
        // very narrow page from asking for a negative width.
        int maxText = static_cast<int>(width() * 0.72);
        if (!compact_) maxText = std::min(maxText, 560);
        maxText = std::max(0, std::min(maxText, width() - margins.left() - margins.right()));
        for (QWidget* w : texts_) {
            if (w != texts_.back()) w->setMaximumWidth(maxText);
        }
        const double titleSize = width() >= 320 ? 26 : 23;
        // The look is set again only when the width crosses 320, not on each resize step.
        if (titleLook_.size != titleSize) {
            titleLook_.size = titleSize;
            title_->setLook(titleLook_);
        }
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        // The page paints inside the panel's rounded outline, so the panel's corners stay round
        // where the picture and its shade reach them.
        if (QWidget* panel = panelOf()) {
            QPainterPath outline;
            outline.addRoundedRect(
                QRectF(QPointF(mapFrom(panel, QPoint(0, 0))), QSizeF(panel->size())), 24, 24);
            p.setClipPath(outline);
        }
        if (picture_.isNull()) {
            p.fillRect(rect(), kMissingPicture);
        } else {
            // Cover the page, aligned to the right middle.
            const QSizeF size =
                QSizeF(picture_.size()).scaled(QSizeF(size_()), Qt::KeepAspectRatioByExpanding);
            // The scaled picture is at least as large as the page, so x is zero or negative and
            // any surplus width is cut on the left. A 4:3 picture on a 300 by 300 page becomes 400
            // by 300 and starts at x = −100. Surplus height is cut equally above and below.
            const QRectF target(width() - size.width(), (height() - size.height()) / 2,
                                size.width(), size.height());
            SlideImagePlacement placement;
            if (glow_) {
                placement = slideImagePlacement(glow_->sweep(), glow_->opacity(), glow_->position(),
                                                QSizeF(this->size()));
            }
            // The save and restore keep the zoom and its extra clip away from the shade, which
            // must cover the page unscaled.
            p.save();
            if (placement.scale != 1.0) {
                // Intersecting keeps the rounded outline set above; replacing the clip would let
                // the picture reach into the panel's corners.
                p.setClipRect(rect(), Qt::IntersectClip);
                const QPointF centre = QRectF(rect()).center();
                // The painter applies these to a point in reverse order: the page's centre moves
                // to the origin, the picture is scaled there, then it goes back with the
                // highlight's offset added. The zoom thus grows evenly from the centre.
                p.translate(centre + placement.offset);
                p.scale(placement.scale, placement.scale);
                p.translate(-centre);
            }
            p.drawImage(target, picture_);
            p.restore();
        }
        // The shade is darkest on the left, where the texts stand, and nearly clear on the right,
        // where the picture is aligned. It is drawn over the plain box too.
        QLinearGradient shade(0, 0, width(), 0);
        shade.setColorAt(0, QColor(0x07, 0x1C, 0x13, 235));
        shade.setColorAt(0.52, QColor(0x07, 0x1C, 0x13, 171));
        shade.setColorAt(1, QColor(0x07, 0x1C, 0x13, 24));
        p.fillRect(rect(), shade);
    }

  private:
    QSize size_() const { return size(); }

    // The window may change class while the slides stand: the texts keep 20 from the left on
    // compact windows and 72 on the others.
    void followWindowClass() {
        const bool compact = windowClassOf(this) == AppWindowClass::compact;
        // compact_ holds the class the margins were last set for, so an unchanged class leaves the
        // layout alone.
        if (compact == compact_) return;
        compact_ = compact;
        QMargins margins = layout()->contentsMargins();
        margins.setLeft(compact ? 20 : 72);
        layout()->setContentsMargins(margins);
        update();
    }

    // The hero panel this page is drawn in, or none while the page stands alone.
    QWidget* panelOf() const {
        // Looked up at each paint because the hero builds its pages without a parent and the
        // rotator receives them afterwards.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (qobject_cast<SurveySlidesHero*>(w)) return w;
        }
        return nullptr;
    }

    // Decodes the picture at `targetWidth` pixels (its height in proportion); a file that cannot
    // be read leaves the dark green box.
    void decodePicture(int targetWidth) {
        // One failed read is final: the file is not tried again at other widths. Asking for the
        // width already decoded costs nothing, so resizes that change only the height do not read
        // the file.
        if (pictureMissing_ || targetWidth == decodedFor_) return;
        QImageReader reader(pictureFile_);
        const QSize full = reader.size();
        if (full.isValid() && full.width() > 0) {
            // A 1600 by 900 file at a target of 800 is decoded as 800 by 450. The lower bound of 1
            // keeps a very flat picture from rounding to no height. When the reader cannot tell
            // the size beforehand, the picture is read unscaled.
            reader.setScaledSize(QSize(
                targetWidth,
                std::max(1, static_cast<int>(
                                std::lround(double(full.height()) * targetWidth / full.width())))));
        }
        QImage image = reader.read();
        if (image.isNull()) {
            pictureMissing_ = true;
            picture_ = QImage();
            return;
        }
        // Remembers the width asked for, not the image's own, as the two differ when the picture
        // was read unscaled. Comparing with the image would then decode again on each call.
        decodedFor_ = targetWidth;
        picture_ = std::move(image);
        update();
    }

    bool compact_ = false;
    QString pictureFile_;
    bool pictureMissing_ = false;
    int decodedFor_ = 0;
    QImage picture_;
    PointerGlow* glow_ = nullptr;
    framework::ListenerHandle glowListener_;
    kit::TextLook titleLook_;
    kit::KitLabel* title_ = nullptr;
    std::vector<QWidget*> texts_;
};

// A dot of the control row: a gold pill for the shown slide, a small grey-green one otherwise;
// `amount` runs between the two (0 idle, 1 the shown slide).
class SlideDot : public QAbstractButton {
  public:
    SlideDot(int i, QWidget* parent) : QAbstractButton(parent) {
        framework::setKey(this, QStringLiteral("survey-slide-dot-%1").arg(i));
        setToolTip(QStringLiteral("স্লাইড %1").arg(i + 1));
        setAccessibleName(toolTip());
        // Checked marks the shown slide for assistive technology; only the hero changes it.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // The clickable area is much larger than the drawn pill, which is 6 high and at most 20
        // wide.
        setFixedSize(28, 44);
    }

    void setAmount(double amount) {
        amount = std::clamp(amount, 0.0, 1.0);
        if (amount == amount_) return;
        amount_ = amount;
        update();
    }
    // Runs from 6 when idle to 20 for the shown slide, for example 13 at an amount of 0.5.
    double pillWidth() const { return 6 + 14 * amount_; }

  protected:
    // The base class calls this on a click to toggle a checkable button. Doing nothing leaves the
    // mark to setChecked, while clicked is still emitted and moves the slides.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = pillWidth();
        p.setPen(Qt::NoPen);
        p.setBrush(framework::lerp(kDotIdle, kGold, amount_));
        p.drawRoundedRect(QRectF((width() - w) / 2, (height() - 6) / 2.0, w, 6), 3, 3);
    }

  private:
    double amount_ = 0.0;
};

}  // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. The hero makes three dots and steps its index modulo 3, so the number of slides here must
// change together with those places.
const std::vector<SurveySlide>& surveySlides() {
    static const std::vector<SurveySlide> slides = {
        {QStringLiteral("digital-survey"),
         QStringLiteral("assets/marketing/home/digital-survey.png"),
         QStringLiteral("ডিজিটাল\nভূমি জরিপ"), QStringLiteral("নকশা, প্লট ও পরিমাপ এক জায়গায়।"),
         QStringLiteral("মাপ শুরু করুন"), QStringLiteral("measure-primer"),
         QStringLiteral("সবুজ মাঠে Total Station দিয়ে কাজ করছেন একজন ডিজিটাল সার্ভেয়ার")},
        {QStringLiteral("total-station"), QStringLiteral("assets/marketing/home/total-station.png"),
         QStringLiteral("মাঠের জরিপ,\nডিজিটাল কাজে"),
         QStringLiteral("সার্ভের ফাইল ও নকশা নিয়ে কাজ করুন।"), QStringLiteral("মৌজা ম্যাপ পরিমাপ খুলুন"),
         QStringLiteral("measure-primer"),
         QStringLiteral("মাঠে ট্রাইপডে বসানো Total Station এবং সার্ভে প্রিজম")},
        {QStringLiteral("survey-tools"), QStringLiteral("assets/marketing/home/survey-tools.png"),
         QStringLiteral("ফিতা ও স্কেলে\nজমির মাপ"),
         QStringLiteral("মৌজা নকশা থেকে সঠিক পথে কাজ শুরু।"), QStringLiteral("মৌজা ম্যাপ দেখুন"),
         QStringLiteral("mouza-map"),
         QStringLiteral("মৌজা নকশায় জমি মাপার ফিতা, ২ ইঞ্চি গুনিয়া স্কেল ও কাঁটা কম্পাস")},
    };
    return slides;
}

SlideImagePlacement slideImagePlacement(double sweep, double fade, QPointF highlight, QSizeF size) {
    static constexpr framework::Curve settle = framework::Curve::cubic(0.25, 0.46, 0.45, 0.94);
    // The zoom has two parts: up to 0.035 that settles away as the sweep runs to 1, and up to
    // 0.015 that follows the fade. Sweep 0 with fade 1 gives k = 0.05 and a scale of 1.05.
    const double k = (1.0 - settle.transform(std::clamp(sweep, 0.0, 1.0))) * 0.035 +
                     std::clamp(fade, 0.0, 1.0) * 0.015;
    SlideImagePlacement placement;
    placement.scale = 1.0 + k;
    // Zooming by k leaves size × k / 2 of spare picture beyond each edge, and the offset never
    // exceeds it for a highlight within −1 to 1, so no gap opens. At a width of 600, k = 0.015
    // allows 4.5 pixels; k = 0.05 would allow 15, which is held to 6. The minus signs move the
    // picture against the pointer.
    placement.offset = QPointF(-highlight.x() * std::min(6.0, size.width() * k / 2),
                               -highlight.y() * std::min(4.0, size.height() * k / 2));
    return placement;
}

double easedChangeAmount(double value, bool rising, const framework::Curve& curve) {
    const double v = std::clamp(value, 0.0, 1.0);
    // A falling value is read on the mirrored curve, so a change eases the same way in both
    // directions. If the curve takes 0.25 to 0.6, a rising value of 0.25 gives 0.6, and a falling
    // one at 0.75, equally far into its change, gives 1 − 0.6 = 0.4.
    return rising ? curve.transform(v) : 1.0 - curve.transform(1.0 - v);
}

HeroArrowLook heroArrowLook(double value, bool entering, bool richMotion) {
    HeroArrowLook look;
    look.opacity = std::clamp(value, 0.0, 1.0);
    if (richMotion) {
        // The shift is a share of the arrow's size: 0.12 while hidden and 0 when fully shown.
        // Without rich motion only the opacity changes.
        look.shift =
            0.12 * (1.0 - easedChangeAmount(value, entering, framework::Curves::easeOutCubic));
    }
    return look;
}

QString textWithinLines(const QString& text, const QFont& font, double width, int maxLines) {
    // With no width or no line to fill there is nothing to measure against, so the text comes back
    // whole. Text that fits is also returned untouched, keeping its own line breaks; only cut text
    // is rebuilt from the laid lines.
    if (width <= 0 || maxLines < 1) return text;
    const kit::ElidedLines laid = kit::elidedLines(text, font, width, maxLines);
    return laid.cut ? laid.lines.join(QLatin1Char('\n')) : text;
}

int slidePictureDecodeWidth(double devicePixelRatio, double pageWidth) {
    // Works in device pixels: a page 400 wide at a ratio of 2 asks for 800 before the limits
    // apply. The limits keep the decoded size bounded on very small and very large pages.
    return static_cast<int>(std::clamp<long>(std::lround(devicePixelRatio * pageWidth),
                                             kMinPictureWidth, kMaxPictureWidth));
}

int surveySlidesHeroHeight(AppWindowClass windowClass, double textScale, double panelWidth) {
    // Text scales below 1 do not shrink the panel; a scale of 1.2 raises the base from 264 to 294.
    const double s = std::max(0.0, textScale - 1.0);
    const double base = 264 + 150 * s;
    if (windowClass == AppWindowClass::compact) return static_cast<int>(std::lround(base));
    // At text scale 1 a panel 600 wide would get 225 and keeps 264, one 960 wide gets 360, and one
    // 1400 wide would get 525 and stops at 440. The base wins even over 440: at scale 2.5 it is
    // 489, so large text keeps its room.
    return static_cast<int>(std::lround(std::max(base, std::min(panelWidth * 6 / 16, 440.0))));
}

// Builds the slides, then the arrows, then the control row, and only then connects the setting
// listeners and refreshes. refreshControls uses the arrows, dots and pause button without null
// tests, so it must not run before all of them exist.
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
    // Watched for presses, its own hiding and mouse moves; the slide area around it is watched for
    // entering, leaving and resizing.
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
            // Only the first page is shown at the start, so the others begin at rest.
            // refreshControls moves the resting state along with the page.
            static_cast<SlidePage*>(pages[i])->attachGlow(i != 0);
        }
    }
    slidePages_ = pages;
    // A press on a slide's own button is a press on the slides too: the user has taken over.
    for (QWidget* page : pages) {
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            button->installEventFilter(this);
            slideButtons_.push_back(button);
        }
    }
    rotator_->setPages(std::move(pages));
    // Connected after setPages, so that a page change signalled while the pages are handed over
    // cannot reach refreshControls before the controls are built.
    QObject::connect(rotator_, &AutoCarousel::pageChanged, this, [this] { refreshControls(); });

    prev_ = new HeroIconButton(HeroGlyph::chevronLeft, QStringLiteral("আগের স্লাইড"), slideArea_);
    framework::setKey(prev_, QStringLiteral("survey-prev"));
    next_ = new HeroIconButton(HeroGlyph::chevronRight, QStringLiteral("পরের স্লাইড"), slideArea_);
    framework::setKey(next_, QStringLiteral("survey-next"));
    for (HeroIconButton* arrow : {prev_, next_}) {
        arrow->setFixedSize(44, 44);
        arrow->setGlyphSize(22);
        arrow->setColours(Qt::white, QColor(0x07, 0x1C, 0x13, 204));
        // The arrows start unseen and let the mouse through to the slides; applyArrowLook opens
        // them to input when the pointer enters the area.
        arrow->setPaintOpacity(0.0);
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        arrow->setVisible(!compact);
    }
    arrowController_ = std::make_unique<framework::AnimationController>(
        std::chrono::milliseconds(kHeroArrowMs), this);
    arrowListener_ = arrowController_->listen([this] { applyArrowLook(); });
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
        DotMotion motion;
        motion.controller = std::make_unique<framework::AnimationController>(
            std::chrono::milliseconds(kHeroDotMs), this);
        // The start value is set before the listener is attached, so building the row sets off no
        // dot update.
        motion.controller->setValue(i == 0 ? 1.0 : 0.0);
        motion.rising = i == 0;
        motion.listener =
            motion.controller->listen([this, i = static_cast<std::size_t>(i)] { applyDotLook(i); });
        dotMotion_.push_back(std::move(motion));
        dot->setAmount(i == 0 ? 1.0 : 0.0);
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
            // The text scale is part of these settings and feeds the panel's height.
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
        // goToPage pauses the rotator as if the user had chosen the page, so the earlier state is
        // put back for moves that are not the user's.
        const bool wasPaused = rotator_->paused();
        rotator_->goToPage(i);
        rotator_->setPaused(wasPaused);
    }
    refreshControls();
}

void SurveySlidesHero::restartSlideTimer() {
    // Both flags are handed over again from the hero's own copies, so a tab change during a held
    // press keeps the hold.
    rotator_->setAutoAdvance(activeTab_);
    // The rotator restarts its own timer on every change of these flags, of the motion level, the
    // lifecycle and its visibility.
    rotator_->setHold(pointerHeld_);
    refreshControls();
}

void SurveySlidesHero::timerTick() {
    // A tick that arrives while the timer is off is dropped, so it cannot move a paused or held
    // slide.
    if (!rotator_->timerRunning()) return;
    rotator_->timerTick();
    refreshControls();
}

void SurveySlidesHero::setPaused(bool paused) {
    rotator_->setPaused(paused);
    refreshControls();
}

void SurveySlidesHero::setPointer(std::optional<QPointF> pointer) {
    // Below full motion each position is turned into "no pointer", whatever the caller passes, so
    // the glows lose their highlight.
    if (motionLevelOf(this) != MotionLevel::full) pointer.reset();
    pointer_ = pointer;
    for (QWidget* page : slidePages_) {
        // The cast relies on slidePages_ holding nothing but SlidePage objects, which the
        // constructor ensures.
        if (PointerGlow* glow = static_cast<SlidePage*>(page)->glow()) glow->setPointer(pointer_);
    }
}

// Can be called at any time after construction and in any state: it reads the current page and
// flags afresh, and dots already moving the right way are left to finish.
void SurveySlidesHero::refreshControls() {
    const int shown = index();
    for (std::size_t i = 0; i < slidePages_.size(); ++i) {
        if (PointerGlow* glow = static_cast<SlidePage*>(slidePages_[i])->glow()) {
            glow->setResting(static_cast<int>(i) != shown);
        }
    }
    // Clears a highlight left over from before the motion level dropped. setPointer does not call
    // back here, so there is no loop.
    if (motionLevelOf(this) != MotionLevel::full && pointer_) setPointer(std::nullopt);
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        static_cast<QAbstractButton*>(dots_[i])->setChecked(static_cast<int>(i) == shown);
    }
    retargetDots();
    applyArrowLook();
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
    // Setting the height causes a resize, and resizeEvent calls this again. The height does not
    // depend on itself, so the second pass finds it unchanged and the comparison ends the cycle.
    if (minimumHeight() != h || maximumHeight() != h) setFixedHeight(h);
}

void SurveySlidesHero::placeArrows() {
    const HeroArrowLook look = arrowLook();
    const int mid = (slideArea_->height() - 44) / 2;
    // A hidden arrow stands 5 pixels further out (0.12 × 44 = 5.28, rounded). In an area 800 wide
    // the left one moves from 7 to 12 and the right one from 749 to 744 as they appear.
    const int shift = static_cast<int>(std::lround(look.shift * 44));
    prev_->move(12 - shift, mid);
    next_->move(slideArea_->width() - 12 - 44 + shift, mid);
    // The arrows share their parent with the rotator, so they are raised to stay above the slides.
    prev_->raise();
    next_->raise();
}

bool SurveySlidesHero::richMotion() const {
    return motionLevelOf(this) == MotionLevel::full;
}

HeroArrowLook SurveySlidesHero::arrowLook() const {
    return heroArrowLook(arrowController_->value(), arrowsEntering_, richMotion());
}

void SurveySlidesHero::applyArrowLook() {
    const HeroArrowLook look = arrowLook();
    // The arrows belong to windows wider than compact and take input only while hovered.
    const bool wide = windowClassOf(this) != AppWindowClass::compact;
    for (HeroIconButton* arrow : {prev_, next_}) {
        arrow->setVisible(wide);
        arrow->setPaintOpacity(look.opacity);
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents, !hovered_);
    }
    placeArrows();
}

void SurveySlidesHero::retargetArrows() {
    // Set before the controller moves, because its listener reads the direction to choose the
    // easing.
    arrowsEntering_ = hovered_;
    const double target = hovered_ ? 1.0 : 0.0;
    const auto duration =
        framework::motionDurationOf(this, std::chrono::milliseconds(kHeroArrowMs));
    // With no motion allowed the value jumps to its end instead of running an animation of zero
    // length.
    if (duration.count() <= 0) {
        arrowController_->setValue(target);
    } else if (arrowController_->value() != target) {
        arrowController_->setDuration(duration);
        if (hovered_) {
            arrowController_->forward();
        } else {
            arrowController_->reverse();
        }
    }
    // Also needed when the controller does not move, since whether the arrows take the mouse
    // depends on hovered_ alone.
    applyArrowLook();
}

void SurveySlidesHero::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    retargetArrows();
}

framework::AnimationController& SurveySlidesHero::dotController(int i) const {
    // at() throws std::out_of_range for a number outside the dots; a negative one turns into a
    // huge index and throws as well.
    return *dotMotion_.at(static_cast<std::size_t>(i)).controller;
}

int SurveySlidesHero::slidePictureWidth(int i) const {
    return static_cast<SlidePage*>(slidePages_.at(static_cast<std::size_t>(i)))->decodedWidth();
}

double SurveySlidesHero::dotWidth(int i) const {
    return static_cast<SlideDot*>(dots_.at(static_cast<std::size_t>(i)))->pillWidth();
}

void SurveySlidesHero::applyDotLook(std::size_t i) {
    // A controller's listener is attached before its dot joins the list, so an early call finds no
    // dot and returns.
    if (i >= dots_.size()) return;
    const DotMotion& motion = dotMotion_[i];
    static_cast<SlideDot*>(dots_[i])->setAmount(easedChangeAmount(
        motion.controller->value(), motion.rising, framework::Curves::easeOutCubic));
}

void SurveySlidesHero::retargetDots() {
    // The pills change over 280 ms on windows wider than compact with rich motion, else at once.
    const bool animate = richMotion() && windowClassOf(this) != AppWindowClass::compact;
    const auto duration =
        animate ? framework::motionDurationOf(this, std::chrono::milliseconds(kHeroDotMs))
                : std::chrono::milliseconds(0);
    const int shown = index();
    for (std::size_t i = 0; i < dotMotion_.size(); ++i) {
        DotMotion& motion = dotMotion_[i];
        const bool selected = static_cast<int>(i) == shown;
        const double target = selected ? 1.0 : 0.0;
        // The value alone is not enough: a dot that has just begun to leave its target still holds
        // that value and must be turned round.
        if (motion.controller->value() == target && !motion.controller->isAnimating()) continue;
        // A dot already on its way to the right end keeps its run, so frequent refreshes do not
        // restart the change.
        if (motion.rising == selected && motion.controller->isAnimating()) continue;
        // Updated before the controller starts, as applyDotLook reads it to pick the curve's
        // direction.
        motion.rising = selected;
        if (duration.count() <= 0) {
            motion.controller->setValue(target);
        } else {
            motion.controller->setDuration(duration);
            if (selected) {
                motion.controller->forward();
            } else {
                motion.controller->reverse();
            }
        }
        applyDotLook(i);
    }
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
                    // Maps the position to −1 to 1 on each axis with 0 in the middle: in an area
                    // of 800 by 300 the point (600, 75) becomes (0.5, −0.5). The clamp holds
                    // positions reported outside the area, as during a drag.
                    setPointer(QPointF(std::clamp(at.x() / area.width() * 2 - 1, -1.0, 1.0),
                                       std::clamp(at.y() / area.height() * 2 - 1, -1.0, 1.0)));
                }
                break;
            }
            case QEvent::Resize:
                // The arrows belong to no layout, so each resize of the area has to place them
                // again.
                placeArrows();
                break;
            default:
                break;
        }
    } else if (watched == rotator_ ||
               std::find(slideButtons_.begin(), slideButtons_.end(), watched) !=
                   slideButtons_.end()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                // Kept in the hero as well as in the rotator, so that restartSlideTimer can hand
                // the hold over again.
                pointerHeld_ = true;
                rotator_->setHold(true);
                break;
            case QEvent::MouseButtonRelease:
                pointerHeld_ = false;
                // Pausing comes before the hold ends; the other way round the rotator would for a
                // moment be free to start its timer.
                rotator_->setPaused(true);
                rotator_->setHold(false);
                refreshControls();
                break;
            case QEvent::Hide:
                // Hidden under a held press, the slides never see its release: the press is
                // cancelled, which ends the hold and leaves paused as it was. (A slide's button
                // hides whenever its page slides out of view; only the slides' own hiding counts.)
                if (watched == rotator_ && pointerHeld_) {
                    pointerHeld_ = false;
                    rotator_->setHold(false);
                    refreshControls();
                }
                break;
            default:
                break;
        }
    }
    // The events are only watched, so a slide's button still gets its press and release and opens
    // its tool.
    return QWidget::eventFilter(watched, event);
}

void SurveySlidesHero::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateHeight();
    // A resize can come with a new window class, which decides whether the arrows are shown at
    // all.
    applyArrowLook();
}

void SurveySlidesHero::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateHeight();
    refreshControls();
}

void SurveySlidesHero::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The window class and media settings are looked up from this widget, so a new parent can
    // change the height they give.
    if (event->type() == QEvent::ParentChange) updateHeight();
}

void SurveySlidesHero::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1-pixel border on pixel centres and keeps it wholly inside the
    // widget.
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
