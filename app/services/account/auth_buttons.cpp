/*
 * Builds the push buttons of the sign-in pages and the small pieces drawn inside them. The base
 * class owns the action and the loading flag and derives the enabled state and the dimming from
 * both. setLoading() stores the flag, refreshes that derived state and then calls showLoading(),
 * which each button implements in its own way: the primary one cross-fades two stacked contents,
 * the Google one swaps its mark for a spinner. The surfaces are painted in paintEvent(), while
 * labels and icons are child widgets on top.
 */
#include "services/account/auth_buttons.h"

#include <QGraphicsOpacityEffect>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include "framework/motion.h"
#include "framework/theme.h"
#include "services/account/account_icon.h"
#include "services/account/account_motion.h"
#include "shell/frame/app_style.h"
#include "shell/icons/shell_art.h"

namespace quillmark {

namespace {

const QColor kGreenTop(0x1F, 0x6F, 0x52);
// The room at either side of the primary button's content.
constexpr int kContentMargin = 16;
const QColor kGreenBottom(0x0E, 0x3B, 0x2C);

// The white disc the Google mark sits in (seen on the dark theme's button surface).
class MarkDisc : public QWidget {
  public:
    explicit MarkDisc(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("google-mark-disc"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(rect()));
    }
};

}  // namespace

ProgressRing* authSpinner(int size, QColor colour, QWidget* parent) {
    // The stroke grows with the ring, 18 / 8.0 = 2.25 for the buttons here, and the floor of 2
    // takes over below a size of 16. Dividing by 8.0 keeps the fraction that integer division
    // would drop.
    auto* ring = new ProgressRing(parent, size, colour, std::max(2.0, size / 8.0));
    ring->setObjectName(QStringLiteral("auth-spinner"));
    return ring;
}

GoogleMark::GoogleMark(int size, QWidget* parent) : QWidget(parent), size_(size) {
    setObjectName(QStringLiteral("google-mark"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GoogleMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSignInMark(painter, QRectF(0, 0, size_, size_));
}

AuthButtonBase::AuthButtonBase(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A disabled button emits nothing for the user's clicks, so this test is a second barrier.
        // It matters if the signal is emitted in code: calling an empty std::function throws
        // std::bad_function_call.
        if (onPressed_ && !loading_) onPressed_();
    });
}

void AuthButtonBase::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    refreshState();
}

void AuthButtonBase::setLoading(bool loading) {
    if (loading_ == loading) return;
    loading_ = loading;
    // The button's own dimming is settled first: a content fading inside a dimmed button would
    // carry an effect inside an effect.
    refreshState();
    showLoading(loading);
}

// Loading counts as full strength although refreshState() has disabled the button by then, so the
// spinner and its text are not dimmed.
double AuthButtonBase::contentOpacity() const {
    return (isEnabled() || loading_) ? 1.0 : 0.6;
}

void AuthButtonBase::refreshState() {
    // Comes before contentOpacity(), which reads isEnabled(): with the order turned round the
    // dimming would follow the previous state.
    setEnabled(onPressed_ && !loading_);
    // Dimmed through an effect only while dimmed: a settled button paints without one.
    const double opacity = contentOpacity();
    if (opacity < 1.0) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    } else if (qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect())) {
        setGraphicsEffect(nullptr);
    }
}

AuthPrimaryButton::AuthPrimaryButton(const QString& label, AccountGlyph icon,
                                     std::function<void()> onPressed, QWidget* parent)
    : AuthButtonBase(parent) {
    setMinimumHeight(54);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The idle and the loading contents lie over each other in the middle of the button (placed
    // by resizeEvent), so that the one can fade into the other.
    idle_ = new QWidget(this);
    idle_->setObjectName(QStringLiteral("auth-button-idle"));
    idle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* idleRow = new QHBoxLayout(idle_);
    idleRow->setContentsMargins(0, 0, 0, 0);
    idleRow->setSpacing(8);
    idleRow->addStretch(1);
    icon_ = new AccountIcon(icon, 20, Qt::white, idle_);
    idleRow->addWidget(icon_);
    label_ = new QLabel(label, idle_);
    QFont font = label_->font();
    font.setBold(true);
    font.setPixelSize(16);
    label_->setFont(font);
    label_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    idleRow->addWidget(label_);
    idleRow->addStretch(1);

    busy_ = new QWidget(this);
    busy_->setObjectName(QStringLiteral("auth-button-loading"));
    busy_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* busyRow = new QHBoxLayout(busy_);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->setSpacing(10);
    busyRow->addStretch(1);
    busyRow->addWidget(authSpinner(18, Qt::white, busy_));
    auto* wait = new QLabel(QStringLiteral("অপেক্ষা করুন…"), busy_);
    wait->setFont(font);
    wait->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    busyRow->addWidget(wait);
    busyRow->addStretch(1);
    busy_->hide();

    crossFade_ = new QVariantAnimation(this);
    crossFade_->setObjectName(QStringLiteral("auth-button-cross-fade"));
    crossFade_->setStartValue(0.0);
    crossFade_->setEndValue(1.0);
    connect(crossFade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        // The roles follow loading(), which setLoading() has changed before the fade starts, so
        // one animation rising towards 1 serves both directions.
        QWidget* arriving = loading() ? busy_ : idle_;
        QWidget* leaving = loading() ? idle_ : busy_;
        if (auto* in = qobject_cast<QGraphicsOpacityEffect*>(arriving->graphicsEffect())) {
            in->setOpacity(t);
        }
        if (auto* out = qobject_cast<QGraphicsOpacityEffect*>(leaving->graphicsEffect())) {
            out->setOpacity(1.0 - t);
        }
    });
    connect(crossFade_, &QVariantAnimation::finished, this, [this] { settleContents(); });

    setAccessibleName(label);
    // Runs last: it applies the enabled state and the dimming for the first time, so a button made
    // with an empty action starts disabled at opacity 0.6.
    setOnPressed(std::move(onPressed));
}

QString AuthPrimaryButton::label() const {
    return label_->text();
}

void AuthPrimaryButton::setLabel(const QString& label, AccountGlyph icon) {
    label_->setText(label);
    icon_->setGlyph(icon);
    // The text lives in a child label and not in QAbstractButton::text(), so the button's
    // accessible name has to be changed along with it.
    setAccessibleName(label);
}

QSize AuthPrimaryButton::sizeHint() const {
    return {240, 54};
}

// Computed by hand because the two contents are not in a layout of the button. The wider one
// decides, so that a switch of state needs no more room: contents of 120 and 150 pixels give 150 +
// 2 * 16 = 182.
QSize AuthPrimaryButton::minimumSizeHint() const {
    const QSize idle = idle_->minimumSizeHint();
    const QSize busy = busy_->minimumSizeHint();
    return {std::max(idle.width(), busy.width()) + 2 * kContentMargin, 54};
}

void AuthPrimaryButton::resizeEvent(QResizeEvent* event) {
    const QRect content = rect().adjusted(kContentMargin, 0, -kContentMargin, 0);
    idle_->setGeometry(content);
    busy_->setGeometry(content);
    AuthButtonBase::resizeEvent(event);
}

// Reads loading(), so the flag must already hold the new state. Runs at the natural end of a fade,
// or from showLoading() when there is nothing to animate.
void AuthPrimaryButton::settleContents() {
    crossFade_->stop();
    idle_->setGraphicsEffect(nullptr);
    busy_->setGraphicsEffect(nullptr);
    idle_->setVisible(!loading());
    busy_->setVisible(loading());
}

void AuthPrimaryButton::showLoading(bool loading) {
    QWidget* arriving = loading ? busy_ : idle_;
    QWidget* leaving = loading ? idle_ : busy_;
    // A fade inside an ancestor's effect would not be painted as its own, so none is run there
    // (nor when motion is off or the button is not on screen).
    bool insideEffect = false;
    for (QWidget* above = this; above; above = above->parentWidget()) {
        // The walk starts at the button itself: when loading ends and there is no action,
        // refreshState() has just dimmed it, and the contents are swapped at once.
        if (above->graphicsEffect()) insideEffect = true;
    }
    const std::chrono::milliseconds length =
        insideEffect ? std::chrono::milliseconds(0)
                     : framework::motionDurationOf(this, std::chrono::milliseconds(150));
    if (length.count() <= 0 || !isVisible() || leaving->isHidden()) {
        settleContents();
        return;
    }
    // A change back while a fade runs starts from the opacities it had reached.
    const auto opacityOf = [](QWidget* part) {
        if (part->isHidden()) return 0.0;
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(part->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    // Read before the effects below are installed, since installing one deletes the one it
    // replaces. If the loading content had come to 0.4 when loading ends, the idle content is at
    // 0.6: it goes on from 0.6 to 1 while the other falls from 0.4 to 0.
    const double from = opacityOf(arriving);
    crossFade_->stop();
    auto* in = new QGraphicsOpacityEffect(arriving);
    in->setOpacity(from);
    arriving->setGraphicsEffect(in);
    auto* out = new QGraphicsOpacityEffect(leaving);
    out->setOpacity(1.0 - from);
    leaving->setGraphicsEffect(out);
    arriving->show();
    leaving->show();
    crossFade_->setStartValue(from);
    crossFade_->setDuration(int(length.count()));
    crossFade_->start();
}

void AuthPrimaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, width(), height());
    fill.setColorAt(0, kGreenTop);
    fill.setColorAt(1, kGreenBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
    if (hasFocus()) {
        painter.setPen(QPen(QColor(0xF5, 0xC8, 0x4C), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 2 pixel pen so that the ring is not cut off at the widget's edge; the
        // radius shrinks by the same 1 pixel, from 16 to 15, to stay parallel to the fill.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 15, 15);
    }
}

GoogleSignInButton::GoogleSignInButton(const QString& label, int markSize,
                                       std::function<void()> onPressed, QWidget* parent)
    : AuthButtonBase(parent) {
    setMinimumHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    row->addStretch(1);
    markCircle_ = new MarkDisc(this);
    markCircle_->setFixedSize(30, 30);
    markCircle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* circle = new QHBoxLayout(markCircle_);
    circle->setContentsMargins(0, 0, 0, 0);
    circle->addWidget(new GoogleMark(markSize, markCircle_), 0, Qt::AlignCenter);
    row->addWidget(markCircle_);
    spinner_ = authSpinner(18, QColor(0x42, 0x85, 0xF4), this);
    spinner_->hide();
    row->addWidget(spinner_);
    label_ = new QLabel(label, this);
    label_->setObjectName(QStringLiteral("auth-google-label"));
    QFont font = label_->font();
    font.setBold(true);
    font.setPixelSize(15);
    label_->setFont(font);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    applyLook();
    row->addWidget(label_);
    row->addStretch(1);
    setAccessibleName(label);
    setOnPressed(std::move(onPressed));
}

// The ink colour is written into the style sheet as text, so it has to be built anew for another
// theme. update() repaints the surface, whose colours paintEvent() looks up each time.
void GoogleSignInButton::applyLook() {
    label_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(paletteOf(this).ink.name()));
    update();
}

void GoogleSignInButton::changeEvent(QEvent* event) {
    // The test of label_ covers a palette change that arrives before the constructor has created
    // the label.
    if (event->type() == QEvent::PaletteChange && label_) applyLook();
    AuthButtonBase::changeEvent(event);
}

QString GoogleSignInButton::label() const {
    return label_->text();
}

void GoogleSignInButton::setLabel(const QString& label) {
    label_->setText(label);
    setAccessibleName(label);
}

QSize GoogleSignInButton::sizeHint() const {
    return {240, 52};
}

// The two sit side by side in the row and only one is visible, so the layout gives the place to
// that one; the label stays throughout.
void GoogleSignInButton::showLoading(bool loading) {
    markCircle_->setVisible(!loading);
    spinner_->setVisible(loading);
}

void GoogleSignInButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = framework::themeOf(this).brightness == framework::Brightness::dark;
    painter.setPen(QPen(QColor(0x9C, 0xA3, 0xAF), 1));
    painter.setBrush(dark ? paletteOf(this).raisedSurface : QColor(Qt::white));
    // The half pixel inset puts the 1 pixel outline on pixel centres: at a width of 240 it runs
    // from 0.5 to 239.5, inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

}  // namespace quillmark
