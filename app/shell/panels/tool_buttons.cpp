#include "shell/panels/tool_buttons.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "framework/message_host.h"
#include "framework/tween.h"
#include "shell/panels/kit_decoration.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"

namespace quillmark {

using std::chrono::milliseconds;

namespace {

constexpr int kIconButtonSize = 42;

// Holds the label (and icon) of a button that paints its own surface.
class ButtonContent : public QWidget {
  public:
    ButtonContent(const QString& label, bool iconFirst, QWidget* parent = nullptr)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(0);
        text = new KitText(label, this);
        text->setObjectName(QStringLiteral("button-label"));
        text->setMaxLines(2);
        icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("button-icon"));
        if (iconFirst) {
            row->addWidget(icon, 0, Qt::AlignVCenter);
            gap = row->count();
            row->addSpacing(8);
            row->addWidget(text, 0, Qt::AlignVCenter);
        } else {
            row->addStretch(1);
            row->addWidget(text, 0, Qt::AlignVCenter);
            gap = row->count();
            row->addSpacing(8);
            row->addWidget(icon, 0, Qt::AlignVCenter);
            row->addStretch(1);
        }
    }
    void setIcon(const QPixmap& pixmap) {
        icon->setPixmap(pixmap);
        const bool shown = !pixmap.isNull();
        icon->setVisible(shown);
        if (auto* spacer = layout()->itemAt(gap)->spacerItem()) {
            spacer->changeSize(shown ? 8 : 0, 0);
            layout()->invalidate();
        }
    }
    KitText* text;
    QLabel* icon;
    int gap = 0;
};

QPixmap iconPixmap(const QWidget* at, const QIcon& icon, const QColor& colour, int size) {
    if (icon.isNull()) return {};
    return tintedPixmap(icon, colour, size, at->devicePixelRatioF());
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ToolIconButton::ToolIconButton(const QIcon& icon, Callback onTap, const QString& tooltip,
                               std::optional<QColor> colour, QWidget* parent)
    : PressableCard(nullptr, std::move(onTap), 12.0, parent), icon_(icon), colour_(colour) {
    setFixedSize(kIconButtonSize, kIconButtonSize);
    setToolTip(tooltip);
}

QColor ToolIconButton::iconColour() const {
    if (disabledColour_ && !tappable()) return *disabledColour_;
    return colour_.value_or(kitColor(kitcolor::ink));
}

void ToolIconButton::setDisabledColour(const QColor& colour) {
    disabledColour_ = colour;
    update();
}

void ToolIconButton::setIcon(const QIcon& icon) {
    icon_ = icon;
    update();
}

void ToolIconButton::setMetrics(int side, double radius, int iconSize) {
    setFixedSize(side, side);
    radius_ = radius;
    iconSize_ = iconSize;
    update();
}

void ToolIconButton::setSurface(const QColor& fill, const QColor& border) {
    surface_ = fill;
    border_ = border;
    update();
}

void ToolIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pressTransform(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border_.value_or(kitColor(kitcolor::hairline)), 1));
    painter.setBrush(surfaceColour());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    const QPixmap pixmap = iconPixmap(this, icon_, iconColour(), iconSize_);
    if (!pixmap.isNull()) {
        const QPointF topLeft((width() - iconSize_) / 2.0, (height() - iconSize_) / 2.0);
        painter.drawPixmap(QRectF(topLeft, QSizeF(iconSize_, iconSize_)), pixmap,
                           QRectF(pixmap.rect()));
    }
}

// ---------------------------------------------------------------------------------------------

ToolPrimaryButton::ToolPrimaryButton(const QString& label, const QIcon& icon, Callback onTap,
                                     const QColor& colour, QWidget* parent)
    : PressableCard(new ButtonContent(label, false), std::move(onTap), 12.0, parent),
      label_(label),
      icon_(icon),
      colour_(colour) {
    setFixedHeight(54);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const bool on = tappable();
    fill_ = std::make_unique<framework::ImplicitValue<QColor>>(
        on ? colour_ : kitColor(kitcolor::grey), milliseconds(180), framework::Curves::easeOutCubic,
        this);
    glow_ = std::make_unique<framework::ImplicitValue<double>>(
        on ? 0.32 : 0.0, milliseconds(180), framework::Curves::easeOutCubic, this);
    fillTick_ = fill_->listen([this] { update(); });
    glowTick_ = glow_->listen([this] { glowLayer_->update(); });
    glowLayer_ = new KitDecoration(this, QMargins(20, 12, 20, 28),
                                   [this](QPainter& painter, const QRectF& element) {
                                       const double opacity = glow_->value();
                                       if (opacity <= 0) return;
                                       QColor glow = colour_;
                                       glow.setAlphaF(static_cast<float>(opacity));
                                       paintSoftShadow(painter, element, 12, glow, 20, 8);
                                   });
    refreshLook();
}

ToolPrimaryButton::~ToolPrimaryButton() {
    fillTick_.reset();
    glowTick_.reset();
    fill_->dispose();
    glow_->dispose();
}

void ToolPrimaryButton::setLabel(const QString& label) {
    label_ = label;
    static_cast<ButtonContent*>(child())->text->setText(label);
}

void ToolPrimaryButton::setColour(const QColor& colour) {
    colour_ = colour;
    retarget();
}

void ToolPrimaryButton::setAction(Callback onTap) {
    setOnTap(std::move(onTap));
    retarget();
}

void ToolPrimaryButton::retarget() {
    const auto length = kitDuration(this, milliseconds(180));
    fill_->setDuration(length);
    glow_->setDuration(length);
    fill_->setTarget(tappable() ? colour_ : kitColor(kitcolor::grey));
    glow_->setTarget(tappable() ? 0.32 : 0.0);
}

QColor ToolPrimaryButton::fillColour() const {
    return fill_->value();
}

double ToolPrimaryButton::glowOpacity() const {
    return glow_->value();
}

QSize ToolPrimaryButton::sizeHint() const {
    return {PressableCard::sizeHint().width(), 54};
}

void ToolPrimaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pressTransform(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_->value());
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

void ToolPrimaryButton::refreshLook() {
    auto* content = static_cast<ButtonContent*>(child());
    content->text->setTextFont(kitFont(this, 16, kitweight::bold));
    content->text->setColour(Qt::white);
    content->text->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    content->setIcon(iconPixmap(this, icon_, Qt::white, 20));
}

// ---------------------------------------------------------------------------------------------

ToolSecondaryButton::ToolSecondaryButton(const QString& label, const QIcon& icon, Callback onTap,
                                         const QColor& colour, QWidget* parent)
    : PressableCard(new ButtonContent(label, true), std::move(onTap), 12.0, parent),
      label_(label),
      icon_(icon),
      colour_(colour) {
    setFixedHeight(50);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshLook();
}

void ToolSecondaryButton::refreshLook() {
    auto* content = static_cast<ButtonContent*>(child());
    content->setIcon(iconPixmap(this, icon_, colour_, 20));
    content->text->setColour(kitColor(kitcolor::ink));
    content->text->setTextFont(kitFont(this, 14, kitweight::semibold));
    updateGeometry();
}

QSize ToolSecondaryButton::sizeHint() const {
    return {child()->sizeHint().width(), 50};
}

void ToolSecondaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pressTransform(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kitColor(kitcolor::hairline), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// ---------------------------------------------------------------------------------------------

CopyButton::CopyButton(const QString& copyText, QWidget* parent)
    : ToolIconButton(glyphIcon(KitGlyph::copy), nullptr, QStringLiteral("কপি করুন"), std::nullopt,
                     parent),
      copyText_(copyText) {
    setObjectName(QStringLiteral("copy-button"));
    setOnTap([this] { copy(); });
}

void CopyButton::copy() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(copyText_);
    framework::showToast(this, QStringLiteral("কপি হয়েছে — ") + kitNumberText(copyText_));
}

}  // namespace quillmark
