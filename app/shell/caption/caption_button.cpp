/*
 * Draws one caption button from a Look that its owner pushes in through setLook(). The target
 * colours are computed from that Look on demand, while shownBackground_ holds the background as
 * painted and moves towards its target through fade_. Clicks do not act on the window directly;
 * they are sent on as a title bar command.
 */
#include "shell/caption/caption_button.h"

#include <QPainter>
#include <QVariantAnimation>

#include "framework/motion.h"
#include "shell/caption/title_bar_texts.h"
#include "shell/icons/shell_glyphs.h"

namespace quillmark {

namespace {

const QColor kCloseRed(0xC4, 0x2B, 0x1C);

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

// Mixes alpha along with the colour channels, so a fade from Qt::transparent gains opacity
// gradually: towards an alpha of 0.06 it has reached 0.03 at t = 0.5.
QColor blend(const QColor& from, const QColor& to, double t) {
    auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    QColor out;
    out.setRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
    return out;
}

}  // namespace

QString captionButtonLabel(TitleBarButton kind, bool maximized) {
    switch (kind) {
        case TitleBarButton::minimize:
            return QStringLiteral("ছোট করুন");
        case TitleBarButton::maximize:
            return maximized ? QStringLiteral("আগের মাপে আনুন") : QStringLiteral("বড় করুন");
        case TitleBarButton::close:
            return QStringLiteral("বন্ধ করুন");
    }
    return {};
}

CaptionButton::CaptionButton(TitleBarButton kind, QWidget* parent)
    : QAbstractButton(parent), kind_(kind) {
    setObjectName(QStringLiteral("caption-") + QString::fromLatin1(enumName(kind).data()));
    // The runner owns the pointer over the caption buttons.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kCaptionButtonWidth, kCaptionButtonHeight);
    setAccessibleName(captionButtonLabel(kind_, false));
    shownBackground_ = Qt::transparent;
    fade_ = new QVariantAnimation(this);
    // Activation through assistive technology sends the caption command.
    connect(this, &QAbstractButton::clicked, this, [this] { sendTitleBarCommand(kind_); });
}

QColor CaptionButton::backgroundColour() const {
    // Pressed has no effect without hovered. Pressing makes the close button's red slightly
    // weaker, but strengthens the tint of the others, which is taken from the text colour.
    if (!look_.hovered) return Qt::transparent;
    if (kind_ == TitleBarButton::close) return withAlpha(kCloseRed, look_.pressed ? 0.9 : 1.0);
    return withAlpha(look_.text, look_.pressed ? 0.10 : 0.06);
}

QColor CaptionButton::glyphColour() const {
    if (kind_ == TitleBarButton::close && look_.hovered) return Qt::white;
    return look_.text;
}

double CaptionButton::glyphOpacity() const {
    return look_.hovered ? 1.0 : look_.activeOpacity;
}

void CaptionButton::setLook(const Look& look) {
    if (look == look_) return;
    // Must be read before look_ is replaced, because backgroundColour() depends on it. Comparing
    // targets lets a change of, say, activeOpacity repaint without restarting a fade that is under
    // way.
    const QColor before = backgroundColour();
    look_ = look;
    setAccessibleName(captionButtonLabel(kind_, look_.maximized));
    const QColor after = backgroundColour();
    if (before != after) {
        const auto duration = framework::motionDurationOf(this, std::chrono::milliseconds(150),
                                                          std::chrono::milliseconds(0));
        fade_->stop();
        if (duration.count() <= 0) {
            shownBackground_ = after;
        } else {
            // Starts from the colour on screen, not from the old target, so a fade interrupted
            // halfway continues without a jump.
            const QColor from = shownBackground_;
            fade_->setDuration(int(duration.count()));
            fade_->setStartValue(0.0);
            fade_->setEndValue(1.0);
            // Each fade connects a lambda with its own end colours. Without this the earlier
            // lambdas would stay connected and write their colours to shownBackground_ too.
            disconnect(fade_, &QVariantAnimation::valueChanged, this, nullptr);
            connect(fade_, &QVariantAnimation::valueChanged, this,
                    [this, from, after](const QVariant& t) {
                        shownBackground_ = blend(from, after, t.toDouble());
                        update();
                    });
            fade_->start();
        }
    }
    update();
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (shownBackground_.alpha() > 0) painter.fillRect(rect(), shownBackground_);
    // Set after the background is filled, so an inactive window dims the glyph but not the fill.
    painter.setOpacity(glyphOpacity());
    paintCaptionGlyph(painter, kind_, look_.maximized, QRectF(rect()), glyphColour(),
                      devicePixelRatioF());
}

}  // namespace quillmark
