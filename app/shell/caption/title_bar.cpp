/*
 * Paints the title bar and keeps its caption buttons, window title and colours in step with the
 * application. Changes in the title bar state, start-up readiness, the session manager and the
 * active session's title all lead to rebuild(), which recomputes the page text and colours, hands
 * each button its Look and requests a repaint. It also schedules syncWindowChrome(), which reports
 * the button positions and sends the title later from the event loop, so several changes in a row
 * share one run. Resizing and showing the bar place the buttons and schedule the same run.
 */
#include "shell/caption/title_bar.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

#include "framework/media_settings.h"
#include "framework/motion.h"
#include "framework/theme.h"
#include "shell/app_observables.h"
#include "shell/caption/caption_button.h"
#include "shell/frame/app_logo.h"
#include "shell/icons/shell_glyphs.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

namespace {

constexpr double kLeadingGap = 16;
constexpr double kLogoSide = 20;
constexpr double kLogoRadius = 6;
constexpr double kLogoTextGap = 12;
const QColor kLogoTile(0x0E, 0x24, 0x17);
const QString kSeparator = QStringLiteral("  ·  ");

QFont titleFont(const QFont& base, int pixelSize, int weight) {
    QFont font = base;
    font.setFamily(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Scales the alpha the colour already has instead of replacing it, so a translucent theme colour
// stays translucent at full opacity.
QColor withOpacity(QColor colour, double opacity) {
    colour.setAlphaF(colour.alphaF() * float(opacity));
    return colour;
}

// Buttons are created in this order and button() indexes them by the enumerator's value, so the
// order here has to match the values of TitleBarButton. It is also their order from left to right.
constexpr TitleBarButton kOrder[3] = {TitleBarButton::minimize, TitleBarButton::maximize,
                                      TitleBarButton::close};

}  // namespace

TitleBar::TitleBar(ToolSessionManager& manager, ToolTitleLookup toolTitle, QWidget* parent)
    : QWidget(parent), manager_(manager), toolTitle_(std::move(toolTitle)) {
    setObjectName(QStringLiteral("window-title-bar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Qt no longer clears the widget before painting, so paintEvent() has to cover the whole
    // rectangle itself, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 0; i < 3; ++i) buttons_[i] = new CaptionButton(kOrder[i], this);
    fade_ = new QVariantAnimation(this);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    stateListener_ = titleBarState().listen([this] { rebuild(); });
    readyListener_ = appReady().listen([this] { rebuild(); });
    managerListener_ = manager_.listen([this] { rebuild(); });
    // Runs last because it uses the buttons and fade_ created above.
    rebuild();
    // The logo shows once it is in the image cache; until then its tile stands alone.
    if (!cachedAppLogo(devicePixelRatioF())) {
        // The image may arrive after the bar has been destroyed; the QPointer is null then and the
        // callback does nothing.
        precacheAppLogo(this).then([self = QPointer<TitleBar>(this)](bool) {
            if (self) self->update();
        });
    }
}

TitleBar::~TitleBar() = default;

CaptionButton* TitleBar::button(TitleBarButton kind) const {
    return buttons_[int(kind)];
}

double TitleBar::activeOpacity() const {
    return titleBarState().value().active ? 1.0 : 0.5;
}

void TitleBar::followActiveSession() {
    const std::shared_ptr<ToolSession> active = manager_.activeSession();
    if (active == followed_) return;
    // The old listener is dropped while followed_ still keeps its session, and with it the title
    // notifier, alive. Replacing followed_ first could destroy the session under a live listener.
    sessionTitleListener_ = {};
    followed_ = active;
    if (followed_) sessionTitleListener_ = followed_->title.listen([this] { rebuild(); });
}

void TitleBar::rebuild() {
    followActiveSession();
    pageText_ = titleBarPageText(manager_, toolTitle_);
    // A default QColor is invalid, so this holds only until the first rebuild has stored colours.
    // That first scheme is shown at once, with nothing to fade from.
    const bool first = !colours_.background.isValid();
    const TitleBarColours next = titleBarColours(appReady().value(), framework::themeOf(this));
    // Rebuilds also come from hover and title changes; skipping equal colours keeps those from
    // restarting a running fade.
    if (next != colours_) fadeTo(next, !first);
    colours_ = next;
    const TitleBarState& state = titleBarState().value();
    for (CaptionButton* button : buttons_) {
        const TitleBarButton kind = button->kind();
        CaptionButton::Look look;
        look.maximized = state.maximized;
        look.hovered = state.hovered == kind;
        // A button held down while the pointer is over another one is not drawn as pressed.
        look.pressed = look.hovered && state.pressed == kind;
        look.text = colours_.text;
        look.activeOpacity = activeOpacity();
        button->setLook(look);
    }
    update();
    scheduleSync();
}

void TitleBar::fadeTo(const TitleBarColours& target, bool animate) {
    fade_->stop();
    // Removes the previous fade's lambda, which would otherwise keep writing its own colours next
    // to the new one.
    disconnect(fade_, &QVariantAnimation::valueChanged, this, nullptr);
    const auto duration = framework::motionDurationOf(this, std::chrono::milliseconds(280));
    if (!animate || duration.count() <= 0) {
        shownBackground_ = target.background;
        shownLine_ = target.bottomLine;
        return;
    }
    const QColor fromBackground = shownBackground_;
    const QColor fromLine = shownLine_;
    auto mix = [](const QColor& a, const QColor& b, double t) {
        auto lerp = [t](float x, float y) { return x + (y - x) * float(t); };
        QColor out;
        out.setRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()),
                    lerp(a.blueF(), b.blueF()), lerp(a.alphaF(), b.alphaF()));
        return out;
    };
    // Captures copies of the target and both starting colours, since the animation runs on after
    // this call and the caller's object are gone. At the end the target is taken as it is, so no
    // rounding from the mix remains. Only the background and bottom line fade; the text colours
    // switch at once.
    connect(fade_, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double t = value.toDouble();
        shownBackground_ = t >= 1.0 ? target.background : mix(fromBackground, target.background, t);
        shownLine_ = t >= 1.0 ? target.bottomLine : mix(fromLine, target.bottomLine, t);
        update();
    });
    fade_->setDuration(int(duration.count()));
    fade_->start();
}

// Places the buttons from the right edge inwards: at a width of 800 close starts at 754, maximize
// at 708 and minimize at 662.
void TitleBar::layoutButtons() {
    int x = width();
    for (int i = 2; i >= 0; --i) {
        x -= kCaptionButtonWidth;
        buttons_[i]->move(x, 0);
    }
}

void TitleBar::scheduleSync() {
    if (syncScheduled_) return;
    syncScheduled_ = true;
    // After the frame: the posted call runs once the pending layout and paint have been done.
    QTimer::singleShot(0, this, [this] {
        // A direct call to syncWindowChrome() clears the flag, and the timer still pending then
        // finds nothing to do.
        if (syncScheduled_) syncWindowChrome();
    });
}

void TitleBar::syncWindowChrome() {
    // Cleared before the early returns, so a run that finds the bar hidden does not block later
    // scheduling; showEvent() asks again.
    syncScheduled_ = false;
    if (!isVisible()) return;
    for (CaptionButton* button : buttons_) {
        if (!button->isVisible() || button->width() <= 0) return;
    }
    reporter_.report(button(TitleBarButton::close), button(TitleBarButton::maximize),
                     button(TitleBarButton::minimize));
    const QString title = desiredWindowTitle();
    // lastTitleSent_ starts empty, which differs from any string, so the first run sends a title.
    if (lastTitleSent_ != title) {
        // Recorded before sending: a failing native side is not asked again for the same title.
        lastTitleSent_ = title;
        // The window channel's title, not the widget's own.
        quillmark::setWindowTitle(title);
    }
}

void TitleBar::resizeEvent(QResizeEvent*) {
    layoutButtons();
    scheduleSync();
}

int TitleBar::titlePixelSize() const {
    // Rounded to whole pixels: a text scale of 1.1 gives 14.3 and so 14, and 1.2 or more gives
    // 15.6 and so 16.
    return static_cast<int>(
        std::lround(titleBarTextPixelSize(framework::mediaSettingsOf(this).textScale)));
}

void TitleBar::showEvent(QShowEvent*) {
    layoutButtons();
    scheduleSync();
}

void TitleBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) rebuild();
    QWidget::changeEvent(event);
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), shownBackground_);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), shownLine_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double opacity = activeOpacity();

    // The logo on its dark green tile.
    const QRectF logo(kLeadingGap, (height() - kLogoSide) / 2, kLogoSide, kLogoSide);
    // The saved state confines the opacity and the clip to the logo; the text below applies the
    // opacity through its pen colour instead.
    painter.save();
    painter.setOpacity(opacity);
    QPainterPath tile;
    tile.addRoundedRect(logo, kLogoRadius, kLogoRadius);
    painter.fillPath(tile, kLogoTile);
    if (const auto image = cachedAppLogo(devicePixelRatioF())) {
        painter.setClipPath(tile);
        // Fits the image inside the square without distortion and centres it: a 200 by 100 image
        // becomes 20 by 10, with 5 pixels of tile above and below.
        const QSizeF fitted = QSizeF(image->size()).scaled(logo.size(), Qt::KeepAspectRatio);
        const QRectF target(logo.center().x() - fitted.width() / 2,
                            logo.center().y() - fitted.height() / 2, fitted.width(),
                            fitted.height());
        painter.drawPixmap(target, *image, QRectF(image->rect()));
    }
    painter.restore();

    // The name in two runs, then the page text, cut with an ellipsis where the buttons begin.
    double x = logo.right() + kLogoTextGap;
    // Leaves 8 pixels before the three buttons, so a bar 800 wide ends its text at 654.
    const double limit = width() - 3.0 * kCaptionButtonWidth - 8;
    const double baselineCentre = height() / 2.0;
    const QString name = QString::fromLatin1(kProgramName);
    // Each run starts where the last one ended, as x is captured by reference and advanced by the
    // width actually drawn. Once x reaches the limit, later runs are skipped.
    auto drawRun = [&](const QString& text, const QFont& font, const QColor& colour) {
        if (x >= limit || text.isEmpty()) return;
        const QFontMetricsF metrics(font);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, limit - x);
        painter.setFont(font);
        painter.setPen(withOpacity(colour, opacity));
        // Centres the span from ascent to descent, not the baseline: with a height of 40, an
        // ascent of 12 and a descent of 4 the baseline is 24 and the text covers 12 to 28.
        const double baseline = baselineCentre + (metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(QPointF(x, baseline), shown);
        x += metrics.horizontalAdvance(shown);
    };
    const QFont nameFont = titleFont(font(), titlePixelSize(), 800);
    drawRun(name.left(kProgramNameFirstRun), nameFont, colours_.text);
    drawRun(name.mid(kProgramNameFirstRun), nameFont, colours_.accent);
    if (pageText_) {
        const QFont pageFont = titleFont(font(), titlePixelSize(), 600);
        drawRun(kSeparator + *pageText_, pageFont, colours_.page);
    }
}

}  // namespace quillmark
