/*
 * Builds the hint texts of the point placement and paints the small controls that float over the
 * map. The texts are plain functions of the counts and flags passed in. The animated controls keep
 * a level or an opacity that a QVariantAnimation moves from its present value towards the new
 * state, so a change reversed halfway does not jump. The frosted switch draws over a blurred
 * picture that FrostedBackdrop grabs from the map: events on the map or the pane schedule a grab,
 * which runs on a later turn of the event loop and repaints the pane only if the picture differs.
 */
#include "maps/georef/georef_guidance.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "framework/motion.h"
#include "shell/common/bengali_text.h"
#include "shell/gate/backdrop_blur.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/progress_ring.h"

namespace quillmark::georef {

namespace {

QString bengali(long long value) {
    return QString::fromStdString(formatBengaliDigits(value));
}

}  // namespace

QString imageStepHintTitle(int n) {
    if (n <= 0) return QStringLiteral("ছবির উপর পয়েন্ট বসান");
    if (n == 1) {
        // Only n = 1 gets here, so m is 2 - 1 = 1 and the title asks for one more point.
        const int m = std::clamp(2 - n, 0, 2);
        return QStringLiteral("আরও ") + bengali(m) + QStringLiteral("টি পয়েন্ট দিন");
    }
    return QStringLiteral("দারুণ — আরও দিলে আরও নিখুঁত");
}

QString imageStepHintSubtitle() {
    return QStringLiteral("মিলে যাওয়া কোণায় ট্যাপ করুন");
}

// The threshold of two points decides both the chip's text and, through setPointCount, when the
// chip changes its look.
bool imageStepHintDone(int n) {
    return n >= 2;
}

QString imageStepHintChip(int n) {
    return imageStepHintDone(n) ? QStringLiteral("✓") : QStringLiteral("নূন্যতম ") + bengali(2);
}

// `selected` counts from zero and the text from one, so index 0 reads as point 1. With nothing
// selected, 2 map points against 4 image points ask for point 3; equal counts, including none of
// either, read as complete.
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

// Adding wins when both flags are set: it brings the place button and not the lock button, though
// editingLook is true in both cases. `selectedIndex` counts from zero and is read only when
// neither flag is set.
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

// --- GlassFab -------------------------------------------------------------------------------

GlassFab::GlassFab(const QString& icon, const QString& key, QColor spinnerColour, QWidget* parent)
    : QWidget(parent), icon_(icon) {
    setFixedSize(48, 48);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new QToolButton(this);
    if (!key.isEmpty()) button_->setObjectName(key);
    button_->setFixedSize(48, 48);
    button_->setIconSize(QSize(22, 22));
    button_->setStyleSheet(
        QStringLiteral("QToolButton{background:rgba(255,255,255,240);color:#334155;"
                       "border:1px solid rgba(255,255,255,166);"
                       "border-radius:14px;font-size:22px;}"));
    QObject::connect(button_, &QToolButton::clicked, this, [this] { press(); });
    layout->addWidget(button_);
    // The ring stands outside the layout so that it can overlap the button, and is centred by
    // hand: (48 - 24) / 2 = 12.
    spinner_ = new ProgressRing(this, 24, spinnerColour, 2.5);
    spinner_->setObjectName(QStringLiteral("glass-fab-busy"));
    spinner_->move(12, 12);
    // The effect has to be installed before the first sync(), which casts graphicsEffect() and
    // uses it without a null test.
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    sync();
}

void GlassFab::setAction(std::function<void()> action) {
    action_ = std::move(action);
    sync();
}

void GlassFab::setLabel(const QString& label) {
    button_->setToolTip(label);
    button_->setAccessibleName(label);
}

void GlassFab::setIconColour(const QColor& colour) {
    iconColour_ = colour;
    sync();
}

void GlassFab::setBusy(bool busy) {
    busy_ = busy;
    sync();
}

// A busy button is drawn at full strength even without an action, so that its spinner is not
// dimmed.
double GlassFab::shownOpacity() const {
    return (action_ || busy_) ? 1.0 : 0.4;
}

// Callers can reach this without going through the button, so the disabled state set in sync() is
// not enough and both conditions are tested again.
void GlassFab::press() {
    if (busy_ || !action_) return;
    action_();
}

// Derives the button's whole look from action_, busy_ and iconColour_. Each setter that changes
// one of these has to end with it, or the picture and the enabled state fall behind.
void GlassFab::sync() {
    button_->setEnabled(action_ && !busy_);
    // The spinner takes the icon's place.
    button_->setIcon(
        busy_ ? QIcon() : namedFontIcon(icon_.toUtf8().constData(), iconColour_, 22));
    spinner_->setVisible(busy_);
    // The spinner and the button are siblings and overlap, so the spinner is put on top.
    spinner_->raise();
    static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(shownOpacity());
}

// --- ImageStepChip ---------------------------------------------------------------------------

ImageStepChip::ImageStepChip(QColor accent, QWidget* parent) : QWidget(parent), accent_(accent) {
    setObjectName(QStringLiteral("mouza-point-badge-chip"));
    // Presses pass through the chip to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    change_ = new QVariantAnimation(this);
    change_->setObjectName(QStringLiteral("image-step-chip-change"));
    QObject::connect(change_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        level_ = v.toDouble();
        update();
    });
}

// Follows done_, which switches at once, while the painted picture follows level_ and may still be
// gliding.
QString ImageStepChip::text() const {
    return done_ ? QStringLiteral("✓") : imageStepHintChip(0);
}

QSize ImageStepChip::sizeHint() const {
    QFont font = this->font();
    font.setFamily(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(12);
    font.setBold(true);
    // The width is measured from the minimum's text whatever the state, in the font paintEvent
    // uses, so the chip keeps its size when the check mark replaces the words. The extra 20 leaves
    // 10 px at each end.
    const int textWidth = QFontMetrics(font).horizontalAdvance(imageStepHintChip(0));
    return {textWidth + 20, 26};
}

namespace {

// Moves a control's level (0 to 1) to `target` over `length`: at once the first time, while the
// control is hidden, or without motion.
void glideTo(QWidget* control, QVariantAnimation* change, double& level, bool& started,
             double target, std::chrono::milliseconds length) {
    // Stopping first keeps a running glide from writing over a level that is set directly below.
    change->stop();
    if (!started || !control->isVisible() || length.count() <= 0) {
        started = true;
        level = target;
        control->update();
        return;
    }
    change->setDuration(static_cast<int>(length.count()));
    // Starting from the present level lets a reversal at 0.3 run from 0.3 back to 0. It still
    // takes the full length, since the duration is not scaled to the distance.
    change->setStartValue(level);
    change->setEndValue(target);
    change->start();
}

}  // namespace

void ImageStepChip::setPointCount(int imagePoints) {
    const bool done = imageStepHintDone(imagePoints);
    // Only crossing the threshold matters: going from 2 to 3 points leaves a running glide alone.
    // The first call always passes, because started_ is still false, and glideTo then sets the
    // level without motion.
    if (started_ && done == done_) return;
    done_ = done;
    const double target = done ? 1.0 : 0.0;
    const auto length = framework::motionDurationOf(this, std::chrono::milliseconds(220));
    glideTo(this, change_, level_, started_, target, length);
}

void ImageStepChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor pale(0xFE, 0xF3, 0xC7);
    // Linear in each channel: t = 0 gives `a` and t = 1 gives `b`. The alpha is not carried over,
    // so the result is opaque.
    const auto mix = [](const QColor& a, const QColor& b, double t) {
        return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                                static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                                static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
    };
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(mix(pale, accent_, level_));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // The minimum fades out over the first half, the check mark in over the second.
    if (level_ < 0.5) {
        QFont font = p.font();
        font.setFamily(QStringLiteral("SolaimanLipi"));
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        QColor ink(0xB4, 0x53, 0x09);
        // The alpha falls from 1 at level 0 through 0.5 at level 0.25 to nothing at 0.5, where the
        // check mark starts from zero. The two are therefore never drawn together.
        ink.setAlphaF(static_cast<float>(1 - 2 * level_));
        p.setPen(ink);
        p.drawText(box, Qt::AlignCenter, imageStepHintChip(0));
    } else {
        QColor ink(Qt::white);
        ink.setAlphaF(static_cast<float>(2 * level_ - 1));
        // At the hinted height of 26 the box is 25 high, which makes the mark 17 px square.
        const double side = box.height() - 8;
        paintSign(p, QStringLiteral("check"),
                  QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side),
                  ink);
    }
}

// --- TilesLoadingBadge -------------------------------------------------------------------------

TilesLoadingBadge::TilesLoadingBadge(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mouza-tiles-loading"));
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("#mouza-tiles-loading{background:white;border-radius:14px;}"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(8);
    auto* ring = new ProgressRing(this, 14, QColor::fromRgb(kGuidanceAccent), 2);
    ring->setObjectName(QStringLiteral("mouza-tiles-loading-ring"));
    row->addWidget(ring);
    auto* text = new QLabel(QStringLiteral("স্পষ্ট ম্যাপ লোড হচ্ছে…"), this);
    text->setStyleSheet(QStringLiteral("font-family:SolaimanLipi;"));
    row->addWidget(text);
    opacity_ = new QGraphicsOpacityEffect(this);
    opacity_->setOpacity(0);
    setGraphicsEffect(opacity_);
    fade_ = new QVariantAnimation(this);
    fade_->setObjectName(QStringLiteral("mouza-tiles-loading-fade"));
    QObject::connect(fade_, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) { opacity_->setOpacity(v.toDouble()); });
    // This runs after a fade in as well, so the count decides: the badge is hidden only if nothing
    // is loading by the time the fade ends.
    QObject::connect(fade_, &QVariantAnimation::finished, this, [this] {
        if (count_ == 0) hide();
    });
    // An explicit hide keeps the badge from appearing along with its parent before setLoadingCount
    // shows it.
    hide();
}

double TilesLoadingBadge::shownOpacity() const {
    return isVisible() ? opacity_->opacity() : 0.0;
}

void TilesLoadingBadge::setLoadingCount(int count) {
    const bool was = count_ > 0;
    count_ = std::max(0, count);
    const bool now = count_ > 0;
    // Only the change between none and some starts a fade; going from 3 tiles to 5 just stores the
    // count. Negative counts have already become 0.
    if (was == now) return;
    // Fades in while tiles load and out once none does, over 200 ms as the motion level allows.
    const double target = now ? 1.0 : 0.0;
    const auto length = framework::motionDurationOf(this, std::chrono::milliseconds(200));
    fade_->stop();
    // The widget has to be visible before it can fade in. On the way out it stays visible until
    // the fade has finished.
    if (now) show();
    // Under a hidden or absent parent the fade would not be seen, so the end state is set at once,
    // including the hide that the finished handler would otherwise do.
    if (length.count() <= 0 || !parentWidget() || !parentWidget()->isVisible()) {
        opacity_->setOpacity(target);
        if (!now) hide();
        return;
    }
    fade_->setDuration(static_cast<int>(length.count()));
    fade_->setStartValue(opacity_->opacity());
    fade_->setEndValue(target);
    fade_->start();
}

// --- EditModeSwitch ----------------------------------------------------------------------------

namespace {

// Unlike the chip's mix, this one blends the alpha channel too.
QColor mixed(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

const QColor kSegmentIdleInk(0x64, 0x74, 0x8B);

}  // namespace

EditModeSegment::EditModeSegment(const QString& iconName, const QString& label, const QString& key,
                                 QWidget* parent)
    : QPushButton(label, parent), iconName_(iconName) {
    setObjectName(key);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    change_ = new QVariantAnimation(this);
    change_->setObjectName(QStringLiteral("edit-mode-segment-change"));
    QObject::connect(change_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        level_ = v.toDouble();
        update();
    });
}

QColor EditModeSegment::ink() const {
    return mixed(kSegmentIdleInk, QColor(Qt::white), level_);
}

// Makes a new icon on each call, in the ink of the present level, so a read during a glide gives
// an in-between colour.
QIcon EditModeSegment::shownIcon() const {
    return namedFontIcon(iconName_.toUtf8().constData(), ink(), 18);
}

QSize EditModeSegment::sizeHint() const {
    QFont font = this->font();
    font.setFamily(QStringLiteral("SolaimanLipi"));
    font.setBold(true);
    // 18 for the icon, 6 for the gap and 28 for the ends, 14 on each side. paintEvent relies on
    // the same 18 and 6.
    return {QFontMetrics(font).horizontalAdvance(text()) + 18 + 6 + 28, 36};
}

void EditModeSegment::setActive(bool active) {
    // A click toggles the check itself; the segment shows the screen's state, never the click's.
    setChecked(active);
    // The check is put right before this return, because a click may have flipped it while active_
    // stayed the same.
    if (started_ && active == active_) return;
    active_ = active;
    const double target = active ? 1.0 : 0.0;
    const auto length = framework::motionDurationOf(this, std::chrono::milliseconds(180));
    glideTo(this, change_, level_, started_, target, length);
}

void EditModeSegment::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QColor fill(kGuidanceAccent);
    // The level serves as the fill's alpha, so the green fades in place while the ink moves from
    // grey-blue to white.
    fill.setAlphaF(static_cast<float>(level_));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    QFont font = p.font();
    font.setFamily(QStringLiteral("SolaimanLipi"));
    font.setBold(true);
    p.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    // Icon, gap and label are centred as one block. A label 40 px wide makes 64 in all, so the
    // icon starts 32 left of the centre and the text 24 after it.
    const double left = box.center().x() - (18 + 6 + textWidth) / 2.0;
    const QColor colour = ink();
    paintSign(p, iconName_, QRectF(left, box.center().y() - 9, 18, 18), colour);
    p.setPen(colour);
    p.drawText(QRectF(left + 24, box.top(), textWidth + 2, box.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
}

// --- frosted panes -------------------------------------------------------------------------------

QImage frostedBlur(const QImage& source, double sigma) {
    if (source.isNull()) return source;
    const QImage base = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Written as a negation so that a NaN sigma also returns the unblurred copy.
    if (!(sigma > 0)) return base;
    // A Gaussian this wide loses nothing on a copy a quarter the size.
    const int factor = sigma >= 8 ? 4 : (sigma >= 4 ? 2 : 1);
    // The lower bound of 1 keeps a very narrow or flat image from being scaled to nothing.
    const QImage small = factor == 1 ? base
                                     : base.scaled(std::max(1, base.width() / factor),
                                                   std::max(1, base.height() / factor),
                                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The blur shrinks with the picture: a sigma of 32 gives factor 4 and is worked out as 8 on
    // the small copy, which scaling back widens to about 32 again.
    QImage out = gaussianBlurred(small, sigma / factor);
    if (factor != 1) {
        out = out.scaled(base.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // With the source's pixel ratio the result covers the same logical size as the source.
    out.setDevicePixelRatio(source.devicePixelRatio());
    return out;
}

// The pane is the parent and so owns this object, which is why a plain pointer to it is enough.
FrostedBackdrop::FrostedBackdrop(QWidget* pane, double sigma)
    : QObject(pane), pane_(pane), sigma_(sigma) {
    pane_->installEventFilter(this);
}

void FrostedBackdrop::setBehind(QWidget* behind) {
    if (behind_ == behind) return;
    if (behind_) behind_->removeEventFilter(this);
    behind_ = behind;
    // The old picture shows another widget, so it is dropped at once; until the next grab paint()
    // draws nothing.
    picture_ = QImage();
    if (behind_) behind_->installEventFilter(this);
    schedule();
}

bool FrostedBackdrop::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // render() in take() sends `behind_` a paint event of its own. Without the flag each grab
    // would schedule the next one without end.
    if (watched == behind_ && type == QEvent::Paint && !grabbing_) {
        schedule();
    } else if (watched == pane_ &&
               (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)) {
        schedule();
    }
    return QObject::eventFilter(watched, event);
}

void FrostedBackdrop::schedule() {
    // Requests made before the timer fires are merged into a single grab. Waiting for the event
    // loop also keeps the map from being rendered from within its own paint event.
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the grab so that a request arriving during take() is scheduled and not
        // swallowed.
        scheduled_ = false;
        take();
    });
}

void FrostedBackdrop::take() {
    // Nothing is rescheduled here: the pane's Show event or the next paint of `behind_` asks
    // again.
    if (!behind_ || !pane_->isVisible() || !behind_->isVisible()) return;
    // Going through global coordinates works whether or not one widget is an ancestor of the
    // other.
    const QPoint at = behind_->mapFromGlobal(pane_->mapToGlobal(QPoint(0, 0)));
    // With a sigma of 16 the margin is 32 px, so the blur at the pane's edge draws on the real map
    // around it. At the border of `behind_` the margin is cut off.
    const int margin = static_cast<int>(std::ceil(2 * sigma_));
    const QRect wanted =
        QRect(at, pane_->size()).adjusted(-margin, -margin, margin, margin) & behind_->rect();
    // Recorded even when nothing overlaps; otherwise paint() would see a mismatch and ask for
    // another grab at every repaint.
    takenAt_ = at;
    takenSize_ = pane_->size();
    QImage picture;
    if (!wanted.isEmpty()) {
        // The map alone, without the widgets over it: the pane itself is one of them, and a
        // grab with it would blur its own green segment into its ground, deeper at every take.
        const qreal ratio = pane_->devicePixelRatioF();
        QPixmap shot(wanted.size() * ratio);
        shot.setDevicePixelRatio(ratio);
        shot.fill(Qt::white);
        grabbing_ = true;
        behind_->render(&shot, QPoint(), QRegion(wanted), QWidget::DrawWindowBackground);
        grabbing_ = false;
        // The shot is in device pixels, so sigma is scaled as well: 16 at a ratio of 2 becomes 32.
        const QImage blurred = frostedBlur(shot.toImage(), sigma_ * ratio);
        // Where the pane lies inside the shot. With a margin of 32, a pane at (100, 50) gives (32,
        // 32); at (10, 50) the left margin is cut to 10 and the offset is (10, 32).
        const QPoint offset = at - wanted.topLeft();
        // Cuts the margin off again. Where the pane reaches beyond `behind_`, the copied rectangle
        // leaves the shot and QImage fills that part with transparent pixels.
        picture = blurred.copy(
            QRect(QPoint(qRound(offset.x() * ratio), qRound(offset.y() * ratio)),
                  QSize(qRound(pane_->width() * ratio), qRound(pane_->height() * ratio))));
        picture.setDevicePixelRatio(ratio);
    }
    ++takes_;
    // A repaint of the pane repaints the map under it: the same picture asks for no other.
    if (picture == picture_) return;
    picture_ = picture;
    pane_->update();
}

void FrostedBackdrop::paint(QPainter& p, const QPainterPath& shape) {
    // When an ancestor moves, the pane gets no Move event of its own, so the place is compared at
    // each paint. The old picture is still drawn this time, and the new one follows after the
    // scheduled grab.
    if (behind_ && (behind_->mapFromGlobal(pane_->mapToGlobal(QPoint(0, 0))) != takenAt_ ||
                    pane_->size() != takenSize_)) {
        schedule();
    }
    if (picture_.isNull()) return;
    p.save();
    // Intersecting keeps a clip the painter already has, and the save and restore around it keep
    // this one from leaking to the caller.
    p.setClipPath(shape, Qt::IntersectClip);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(pane_->size())), picture_);
    p.restore();
}

namespace {

// Keeps a pill button's shadow on while it can be pressed.
class ShadowWhileEnabled : public QObject {
  public:
    ShadowWhileEnabled(QWidget* button, QGraphicsDropShadowEffect* shadow)
        : QObject(button), shadow_(shadow) {
        button->installEventFilter(this);
        // The filter hears only of later changes, so the present state is applied here.
        shadow_->setEnabled(button->isEnabled());
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // This event also arrives when a parent is enabled or disabled, so the shadow follows the
        // button's effective state.
        if (event->type() == QEvent::EnabledChange) {
            shadow_->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QGraphicsDropShadowEffect* shadow_;
};

}  // namespace

void raisePillButton(QWidget* button) {
    auto* shadow = new QGraphicsDropShadowEffect(button);
    shadow->setObjectName(QStringLiteral("pill-elevation"));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 72));
    // A widget holds one graphics effect, so this deletes any the button had before. The button
    // owns the shadow from here on.
    button->setGraphicsEffect(shadow);
    // Not kept in a variable: the button is its parent and deletes it.
    new ShadowWhileEnabled(button, shadow);
}

// The switch only lays out the segments. Their clicks and active state are left to the code that
// reaches them through adding() and moving().
EditModeSwitch::EditModeSwitch(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mouza-edit-mode-switch"));
    backdrop_ = new FrostedBackdrop(this, 16);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(14);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(15, 27, 45, 46));
    setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    adding_ = new EditModeSegment(QStringLiteral("add_location"), QStringLiteral("নতুন"),
                                  QStringLiteral("mouza-point-mode-new"), this);
    moving_ = new EditModeSegment(QStringLiteral("open_with"), QStringLiteral("সরান"),
                                  QStringLiteral("mouza-point-mode-move"), this);
    row->addWidget(adding_);
    row->addWidget(moving_);
}

void EditModeSwitch::setBackdropSource(QWidget* behind) {
    backdrop_->setBehind(behind);
}

void EditModeSwitch::paintEvent(QPaintEvent*) {
    // Frosted: the map behind blurred, under a 94 % white ground inside a 65 % white edge.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel keeps the 1 px edge, which is centred on the outline, inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    // The backdrop has to come first: the ground drawn over it has an alpha of 240 of 255, so
    // about 6 % of the blur shows through. Without a picture the pill is just the white ground.
    backdrop_->paint(p, pill);
    p.setPen(QPen(QColor(255, 255, 255, 166), 1));
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

}  // namespace quillmark::georef
