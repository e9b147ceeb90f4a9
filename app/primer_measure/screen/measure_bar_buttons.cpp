#include "primer_measure/screen/measure_bar_buttons.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "framework/motion.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"

namespace quillmark::primer {

namespace {

// The icon (16), the gap under it (2) and the label's line (14).
constexpr double kPanelButtonContent = 32;

QColor hex(const char* text) {
    return QColor(QString::fromLatin1(text));
}

// One line of `text` centred in `box`, cut with an ellipsis.
void drawLabel(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
               const QColor& colour) {
    p.setFont(font);
    p.setPen(colour);
    const QString shown =
        QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, box.width()));
    p.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
}

QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

// The bars are built anew for every change: a panel button remembers, under its key, whether it
// was last built active, so that one built for a changed state glides to its new look.
double lastShownActive(const QString& key, double now) {
    static QHash<QString, double> shown;
    return framework::exchangeBuiltState(shown, key, now);
}

void connectAction(QAbstractButton* button, const std::function<void()>& action) {
    if (!action) return;
    QObject::connect(button, &QAbstractButton::clicked, button, [action] { action(); });
}

}  // namespace

ToolIcon barIcon(const char* name, char32_t codePoint) {
    return ToolIcon{codePoint, name, false};
}

// --- PanelButton ---------------------------------------------------------------------------

PanelButton::PanelButton(Options options, QWidget* parent)
    : QAbstractButton(parent), options_(std::move(options)) {
    setText(options_.label);
    setToolTip(options_.tooltip.isEmpty() ? options_.label : options_.tooltip);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(64, 44);
    connectAction(this, options_.action);
    level_ = options_.active ? 1.0 : 0.0;
    // The key comes right after the button is made; with it the look it had before is known.
    connect(this, &QObject::objectNameChanged, this, [this](const QString& key) {
        const double now = options_.active ? 1.0 : 0.0;
        const double before = lastShownActive(key, now);
        if (before == now) return;
        level_ = before;
        auto* glide = new QVariantAnimation(this);
        glide->setObjectName(QStringLiteral("panel-button-glide"));
        glide->setStartValue(before);
        glide->setEndValue(now);
        glide->setDuration(static_cast<int>(
            framework::motionDurationOf(this, std::chrono::milliseconds(200)).count()));
        connect(glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            level_ = value.toDouble();
            update();
        });
        glide->start();
    });
}

// The look between the resting one (level 0) and the active one (level 1): at rest the flags'
// own look, between the two while the button glides.
QColor PanelButton::foreground() const {
    if (options_.danger) return kit::kError;
    return mix(kit::kSlate, kit::kDeepIndigo, level_);
}

QColor PanelButton::fillColour() const {
    return mix(Qt::white, kit::kIndigoWash, level_);
}

QColor PanelButton::borderColour() const {
    return mix(options_.danger ? hex("#FEF2F2") : kit::kHairline, kit::kIndigo, level_);
}

double PanelButton::borderWidth() const {
    return 1.0 + 0.4 * level_;
}

int PanelButton::labelWeight() const {
    return level_ >= 0.5 ? 700 : 500;
}

QSize PanelButton::sizeHint() const {
    return {64, 44};
}

void PanelButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = borderWidth();
    const QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    p.setPen(QPen(borderColour(), w));
    p.setBrush(fillColour());
    p.drawRoundedRect(box, 10, 10);
    const QColor colour = foreground();
    // The icon over the label, the pair centred in the height: 6 above the icon in the full 44,
    // less in a lower bar that holds the button (the status bar's 35) with the label whole.
    const double top = std::max(1.0, (height() - kPanelButtonContent) / 2.0);
    paintFontIcon(p, options_.icon, QRectF((width() - 16) / 2.0, top, 16, 16), colour);
    QFont font = kit::kitFont(9.5, labelWeight());
    drawLabel(p, QRectF(3, top + 18, width() - 6, 14), options_.label, font, colour);
}

// --- ToolbarIconButton -----------------------------------------------------------------------

ToolbarIconButton::ToolbarIconButton(Options options, QWidget* parent)
    : QAbstractButton(parent), options_(std::move(options)) {
    setText(options_.label);
    setToolTip(options_.tooltip.isEmpty() ? options_.label : options_.tooltip);
    if (!options_.key.isEmpty()) setObjectName(options_.key);
    setFixedSize(40, 38);
    setEnabled(static_cast<bool>(options_.action));
    if (isEnabled()) setCursor(Qt::PointingHandCursor);
    connectAction(this, options_.action);
}

QColor ToolbarIconButton::iconColour() const {
    return options_.action ? options_.colour : kit::kHairline;
}

QColor ToolbarIconButton::labelColour() const {
    return options_.action ? options_.colour : kit::kMuted;
}

QSize ToolbarIconButton::sizeHint() const {
    return {40, 38};
}

void ToolbarIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(kit::withOpacity(options_.colour, 0.08));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    paintFontIcon(p, options_.icon, QRectF((width() - 17) / 2.0, 4, 17, 17), iconColour());
    drawLabel(p, QRectF(1, 22, width() - 2, 13), options_.label, kit::kitFont(9, 600),
              labelColour());
}

// --- ToolPaletteButton -----------------------------------------------------------------------

namespace {

QColor mixed(const QColor& from, const QColor& to, double t) {
    const auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()), mix(from.alpha(), to.alpha()));
}

QColor paletteInk(bool highlighted) {
    return highlighted ? kit::kIndigo : kit::kSlate;
}

// The wash with its colour kept when clear, so a fade passes through the wash alone.
QColor paletteFill(bool highlighted) {
    QColor fill = kit::kIndigoWash;
    if (!highlighted) fill.setAlpha(0);
    return fill;
}

}  // namespace

ToolPaletteButton::ToolPaletteButton(Options options, QWidget* parent)
    : QAbstractButton(parent), options_(std::move(options)) {
    setText(options_.label);
    setToolTip(options_.label);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(options_.opensPanel ? 70 : 62, 46);
    connectAction(this, options_.action);
    const PaletteLook own{paletteInk(options_.highlighted), paletteFill(options_.highlighted),
                          options_.highlighted, 0};
    if (options_.before) {
        const PaletteLook& was = *options_.before;
        // A changed highlight fades for the whole time; a fade cut short by a rebuild goes on
        // from where it stood for the time it had left.
        const int ms = was.highlighted != options_.highlighted
                           ? static_cast<int>(framework::motionDurationOf(
                                                  nullptr, std::chrono::milliseconds(kFadeMs))
                                                  .count())
                           : was.remainingMs;
        if (ms > 0 && (was.ink != own.ink || was.fill != own.fill)) {
            fromInk_ = was.ink;
            fromFill_ = was.fill;
            look_ = 0;
            // The fade is kept once it has run, so the change it showed can be read back.
            fade_ = new QVariantAnimation(this);
            fade_->setObjectName(QStringLiteral("measure-palette-fade"));
            fade_->setDuration(ms);
            fade_->setStartValue(0.0);
            fade_->setEndValue(1.0);
            connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
                look_ = value.toDouble();
                update();
            });
            fade_->start();
        }
    }
}

QColor ToolPaletteButton::foreground() const {
    if (look_ >= 1) return paletteInk(options_.highlighted);
    return mixed(fromInk_, paletteInk(options_.highlighted), look_);
}

QColor ToolPaletteButton::fillColour() const {
    if (look_ >= 1) return paletteFill(options_.highlighted);
    return mixed(fromFill_, paletteFill(options_.highlighted), look_);
}

std::optional<PaletteLook> paletteLookIn(const QWidget* bar, const QString& key) {
    if (bar == nullptr) return std::nullopt;
    for (const ToolPaletteButton* button : bar->findChildren<ToolPaletteButton*>()) {
        if (button->objectName() == key) return button->look();
    }
    return std::nullopt;
}

PaletteLook ToolPaletteButton::look() const {
    const bool running = fade_ && fade_->state() == QAbstractAnimation::Running;
    return {foreground(), fillColour(), options_.highlighted,
            running ? std::max(0, fade_->duration() - fade_->currentTime()) : 0};
}

QSize ToolPaletteButton::sizeHint() const {
    return size();
}

void ToolPaletteButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (const QColor fill = fillColour(); fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
    const QColor colour = foreground();
    const double iconLeft = options_.opensPanel ? (width() - 28) / 2.0 : (width() - 18) / 2.0;
    paintFontIcon(p, options_.icon, QRectF(iconLeft, 5, 18, 18), colour);
    if (options_.opensPanel) {
        const ToolIcon arrow = arrowUp() ? barIcon("keyboard_arrow_up", 0xE316)
                                         : barIcon("keyboard_arrow_down", 0xE313);
        paintFontIcon(p, arrow, QRectF(iconLeft + 18, 9, 10, 10), kit::kMuted);
    }
    drawLabel(p, QRectF(3, 25, width() - 6, 14), options_.label, kit::kitFont(10, 500), colour);
}

}  // namespace quillmark::primer
