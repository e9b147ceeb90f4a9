/*
 * Draws the buttons, chips and white cards of the panels with QPainter instead of the platform
 * style. The action buttons share one set of layout helpers, so the size they ask for, the lines
 * they wrap to and what they paint rest on the same padding, gap and icon size. Clickable controls
 * store their callback and look it up at each click; for action buttons and chips an empty
 * callback also means disabled. Chips blend from the look on screen to a target look. The cards
 * reserve shadow room in their layout margins and take the same room off again when painting.
 */
#include "shell/kits/panel_controls.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "framework/keys.h"
#include "framework/motion.h"
#include "shell/kits/elided_lines.h"
#include "shell/kits/kit_icons.h"
#include "shell/kits/kit_style.h"

namespace quillmark::kit {

namespace {

// Left and right only; the height helpers add their own 12 pixels to the height of the text.
constexpr int kButtonPadding = 14;
constexpr int kIconGap = 8;
constexpr double kButtonRadius = 12;
// The icon of a filled button is 17 pixels, that of an outlined one 16.
constexpr int kFilledIcon = 17;
constexpr int kOutlineIcon = 16;
constexpr int kCardShadow = 3;  // room kept around a card for its shadow
constexpr double kCardRadius = 14;

QFont filledFont() {
    return kit::kitFont(14, 700);
}
QFont outlineFont() {
    return kit::kitFont(13, 600);
}

// A soft shadow under a rounded card: a few widening translucent outlines.
void paintSoftShadow(QPainter& painter, const QRectF& card, double radius) {
    painter.setPen(Qt::NoPen);
    // Drawn from the widest outline to the narrowest. The translucent layers add up, so the shade
    // is darkest next to the card and fades outwards; each is moved down by one pixel, which puts
    // more shadow below than above. The card has to be painted afterwards, over the middle.
    for (int i = kCardShadow; i >= 1; --i) {
        QColor shade(0x0F, 0x1B, 0x2D, 10);
        painter.setBrush(shade);
        painter.drawRoundedRect(card.adjusted(-i, -i + 1, i, i + 1), radius + i, radius + i);
    }
}

// The icon and the label lines of a button, centred in `area`.
void paintButtonContent(QPainter& painter, const QRect& area, const QIcon& icon, int iconSize,
                        const QStringList& lines, const QFont& font, const QColor& colour,
                        qreal dpr) {
    const QFontMetrics metrics(font);
    int textWidth = 0;
    for (const QString& line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const bool hasIcon = !icon.isNull();
    // Icon, gap and widest line are centred as one block. In an area 172 wide, a 17-pixel icon and
    // an 80-pixel line make 105, so the block starts 33 pixels in. Without lines the gap is
    // dropped, which centres a lone icon.
    const int contentWidth =
        textWidth + (hasIcon ? iconSize + (lines.isEmpty() ? 0 : kIconGap) : 0);
    // Content wider than the area starts at its left edge instead of running out on both sides.
    int x = area.left() + std::max(0, (area.width() - contentWidth) / 2);
    if (hasIcon) {
        const QPixmap pixmap = kit::tintedIcon(icon, iconSize, colour, dpr);
        painter.drawPixmap(QRect(x, area.center().y() - iconSize / 2, iconSize, iconSize),
                           pixmap);
        x += iconSize + kIconGap;
    }
    painter.setFont(font);
    painter.setPen(colour);
    const int lineHeight = metrics.height();
    // The lines are centred as a stack around the middle of the area, while each one starts at the
    // same x, so a short second line is left-aligned under the first.
    int y = area.center().y() - (lineHeight * static_cast<int>(lines.size())) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRect(x, y, std::max(textWidth, 1), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

// The width left for the label of a button `width` wide.
int labelWidth(int width, int iconSize) {
    // A button 200 wide with a 17-pixel icon leaves 200 - 28 - 25 = 147. An iconSize of 0 means no
    // icon and no gap; the result is at least 1, so the line breaking gets a positive width even
    // in a button squeezed to nothing.
    return std::max(1, width - 2 * kButtonPadding - (iconSize > 0 ? iconSize + kIconGap : 0));
}

// A button's label in at most two lines of `width`.
QStringList buttonLines(const QString& label, const QFont& font, int width) {
    return kit::elidedLines(label, font, width, 2).lines;
}

int buttonHeightForWidth(const QString& label, const QFont& font, int iconSize, int height,
                         int width) {
    const auto lines = buttonLines(label, font, labelWidth(width, iconSize));
    return std::max(height, static_cast<int>(lines.size()) * QFontMetrics(font).height() + 12);
}

QSize buttonSizeHint(const QString& label, const QFont& font, int iconSize, int height) {
    // Rounded up from fractional advances, so that the label fits unbroken at this width.
    const QFontMetricsF metrics(font);
    const int text = static_cast<int>(std::ceil(metrics.horizontalAdvance(label))) + 1;
    // The reverse of labelWidth: a text of 81 with a 17-pixel icon gives 28 + 81 + 25 = 134, and
    // labelWidth(134, 17) is 81 again. A change to the padding or gap must reach both.
    const int width = 2 * kButtonPadding + text + (iconSize > 0 ? iconSize + kIconGap : 0);
    return {width, std::max(height, static_cast<int>(std::ceil(metrics.height())) + 12)};
}

// Puts `child` in the place of the one held in `slot` (deleting that one) in `layout`.
void replaceChild(QWidget*& slot, QWidget* child, QLayout* layout) {
    // Setting the same child again must do nothing, or it would be deleted and then added back.
    if (slot == child) return;
    if (slot) {
        layout->removeWidget(slot);
        // Deleted at once, not later, so a swap must not be made from inside a signal handler of
        // the old child. A null `child` just leaves the place empty.
        delete slot;
    }
    slot = child;
    if (slot) layout->addWidget(slot);
}

}  // namespace

// ---- ActionButton ----

ActionButton::ActionButton(const QString& key, const QString& label,
                           std::function<void()> onPressed, const QIcon& icon, int height,
                           const QFont& font, int iconSize, QWidget* parent)
    : QPushButton(label, parent), height_(height), iconSize_(iconSize) {
    framework::setKey(this, key);
    setIcon(icon);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(height_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Lets the layout ask heightForWidth(), so a button too narrow for its label becomes taller
    // for the second line. With the Fixed vertical policy alone it would stay at the height of the
    // hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Connected once; the callback is looked up at click time, so setOnPressed can replace it
    // without connecting again.
    connect(this, &QPushButton::clicked, this, [this] {
        if (onPressed_) onPressed_();
    });
    setOnPressed(std::move(onPressed));
}

void ActionButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    setEnabled(static_cast<bool>(onPressed_));
    update();
}

int ActionButton::shownIconSize() const {
    // 0 stands for "no icon" in the size helpers, which then leave out the gap as well.
    return icon().isNull() ? 0 : iconSize_;
}

QStringList ActionButton::shownLines() const {
    // Broken anew from the current width with the same helpers as heightForWidth(), so the lines
    // painted are those the height was worked out for.
    return buttonLines(text(), font(), labelWidth(width(), shownIconSize()));
}

QSize ActionButton::sizeHint() const {
    return buttonSizeHint(text(), font(), shownIconSize(), height_);
}

int ActionButton::heightForWidth(int width) const {
    return buttonHeightForWidth(text(), font(), shownIconSize(), height_, width);
}

QSize ActionButton::minimumSizeHint() const {
    // Leaves the label out on purpose of squeezing: a layout may go below the size hint, and the
    // label then wraps to two lines and is shortened after that.
    return {2 * kButtonPadding + shownIconSize(), height_};
}

void ActionButton::paintContent(QPainter& painter, const QColor& colour) {
    // iconSize_ can be passed as it is, because paintButtonContent checks for a null icon itself.
    paintButtonContent(painter, rect().adjusted(kButtonPadding, 0, -kButtonPadding, 0), icon(),
                       iconSize_, shownLines(), font(), colour, devicePixelRatioF());
}

// ---- FilledActionButton ----

FilledActionButton::FilledActionButton(const QString& key, const QString& label,
                                       std::function<void()> onPressed, const QIcon& icon,
                                       std::optional<QColor> color, int height, QWidget* parent)
    : ActionButton(key, label, std::move(onPressed), icon, height, filledFont(), kFilledIcon,
                   parent),
      color_(color) {}

void FilledActionButton::setColor(std::optional<QColor> color) {
    color_ = color;
    update();
}

QColor FilledActionButton::fillColor() const {
    // Being disabled wins over a colour set by the caller.
    if (!isEnabled()) return panel_colors::kLine;
    return color_.value_or(panel_colors::kAccent);
}

void FilledActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = fillColor();
    // darker(112) divides the brightness by 1.12, a slight dimming while pressed.
    if (isDown()) fill = fill.darker(112);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kButtonRadius,
                            kButtonRadius);
    // The focus ring lies inside the button, as a widget cannot paint beyond its own rectangle. It
    // takes its tone from the fill, so it follows a custom colour and the pressed state.
    if (hasFocus()) {
        painter.setPen(QPen(fill.lighter(150), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), kButtonRadius - 2,
                                kButtonRadius - 2);
    }
    paintContent(painter, contentColor());
}

// ---- OutlineActionButton ----

OutlineActionButton::OutlineActionButton(const QString& key, const QString& label,
                                         std::function<void()> onPressed, const QIcon& icon,
                                         int height, bool danger, QWidget* parent)
    : ActionButton(key, label, std::move(onPressed), icon, height, outlineFont(), kOutlineIcon,
                   parent),
      danger_(danger) {}

void OutlineActionButton::setDanger(bool danger) {
    danger_ = danger;
    update();
}

QColor OutlineActionButton::borderColor() const {
    return danger_ ? kit::withOpacity(panel_colors::kDanger, 0.4) : panel_colors::kLine;
}

QColor OutlineActionButton::contentColor() const {
    return danger_ ? panel_colors::kDanger : panel_colors::kMuted;
}

void OutlineActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor content = contentColor();
    if (!isEnabled()) content = kit::withOpacity(content, 0.5);
    // Focus is shown by a border of double width; there is no separate ring as on the filled
    // button.
    painter.setPen(QPen(borderColor(), hasFocus() ? 2.0 : 1.0));
    // The pressed tint comes from the content colour, so it is reddish or grey along with the
    // label, at 8 percent.
    painter.setBrush(isDown() ? kit::withOpacity(content, 0.08) : QColor(Qt::white));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kButtonRadius,
                            kButtonRadius);
    paintContent(painter, content);
}

// ---- PartitionBarFrame ----

PartitionBarFrame::PartitionBarFrame(const QString& key, QWidget* child,
                                     std::optional<QColor> accentColor, QMargins margin,
                                     QWidget* parent)
    : QWidget(parent), accent_(accentColor), margin_(margin) {
    framework::setKey(this, key);
    auto* layout = new QVBoxLayout(this);
    // Padding of the card plus its shadow room: the child starts 15 pixels in from the sides and
    // 13 from top and bottom, with the outer margin added to that.
    const QMargins inner(12 + kCardShadow, 10 + kCardShadow, 12 + kCardShadow, 10 + kCardShadow);
    layout->setContentsMargins(margin_ + inner);
    // Comes after the layout is created, since setChild puts the child into layout().
    setChild(child);
}

void PartitionBarFrame::setChild(QWidget* child) {
    replaceChild(child_, child, layout());
}

QRect PartitionBarFrame::cardRect() const {
    // Takes off the same margin and shadow room as the constructor's layout margins, so the child
    // keeps its 12 and 10 pixels of padding inside the card. With no margin, a 200 by 60 widget
    // gets a card of 194 by 54 at (3, 3).
    return rect().marginsRemoved(margin_).adjusted(kCardShadow, kCardShadow, -kCardShadow,
                                                   -kCardShadow);
}

void PartitionBarFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(cardRect());
    paintSoftShadow(painter, card, kCardRadius);
    const double border = borderWidth();
    painter.setPen(QPen(borderColor(), border));
    painter.setBrush(Qt::white);
    // The pen is centred on the path, so moving the path in by half the border keeps the whole
    // stroke inside the card at whatever width borderWidth() gives.
    painter.drawRoundedRect(card.adjusted(border / 2, border / 2, -border / 2, -border / 2),
                            kCardRadius, kCardRadius);
}

// ---- BarCloseButton ----

BarCloseButton::BarCloseButton(std::function<void()> onTap, const QString& key, QWidget* parent)
    : QPushButton(parent), onTap_(std::move(onTap)) {
    if (!key.isEmpty()) framework::setKey(this, key);
    setToolTip(QStringLiteral("বন্ধ"));
    // The button has no text, only a painted cross, so screen readers need a name set here.
    setAccessibleName(QStringLiteral("বন্ধ"));
    setFixedSize(34, 34);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this] {
        if (onTap_) onTap_();
    });
}

void BarCloseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::withOpacity(panel_colors::kMuted, isDown() ? 0.16 : 0.08));
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    painter.setPen(QPen(panel_colors::kMuted, 1.8, Qt::SolidLine, Qt::RoundCap));
    // The centre is (17, 17) in the fixed 34-pixel square, so the strokes run from 11.5 to 22.5
    // both ways, with round caps beyond that.
    const QPointF c = QRectF(rect()).center();
    constexpr double arm = 5.5;
    painter.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    painter.drawLine(c + QPointF(arm, -arm), c + QPointF(-arm, arm));
}

// ---- BarChip ----

BarChip::BarChip(const QString& key, const QString& label, std::function<void()> onTap, bool soft,
                 std::optional<QColor> color, const QIcon& icon, bool selected, QWidget* parent)
    : QPushButton(label, parent), soft_(soft), color_(color), selected_(selected) {
    framework::setKey(this, key);
    setIcon(icon);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        // The target is worked out anew at each step while from_ stays fixed during a run. Alpha
        // is blended too: a fill going from 0.12 to 1 stands at 0.56 halfway.
        const Look to = targetLook();
        auto mix = [t](const QColor& a, const QColor& b) {
            return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                                    static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                                    static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                                    static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
        };
        shown_ = {mix(from_.fill, to.fill), mix(from_.border, to.border),
                  mix(from_.label, to.label)};
        update();
    });
    connect(this, &QPushButton::clicked, this, [this] {
        if (onTap_) onTap_();
    });
    // Must be stored before targetLook() is called below, which picks the disabled label colour
    // when there is no callback. Shown and starting look are both set to the target, so a new chip
    // appears finished instead of fading in.
    onTap_ = std::move(onTap);
    setEnabled(static_cast<bool>(onTap_));
    shown_ = targetLook();
    from_ = shown_;
    setFont(kit::kitFont(13, labelWeight()));
}

BarChip::~BarChip() = default;

void BarChip::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    setEnabled(static_cast<bool>(onTap_));
    // The label colour depends on whether there is a callback, so gaining or losing one changes
    // the look.
    restyle();
}

void BarChip::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    restyle();
}

void BarChip::setSoft(bool soft) {
    if (soft_ == soft) return;
    soft_ = soft;
    restyle();
}

void BarChip::setColor(std::optional<QColor> color) {
    color_ = color;
    restyle();
}

BarChip::Look BarChip::targetLook() const {
    const QColor a = color_.value_or(panel_colors::kAccent);
    Look look;
    // Selected wins over soft, and a plain chip ignores its own colour. Without a callback only
    // the label turns grey; fill and border still tell whether the chip is selected.
    if (selected_) {
        look = {a, a, QColor(Qt::white)};
    } else if (soft_) {
        look = {kit::withOpacity(a, 0.12), a, a};
    } else {
        look = {QColor(Qt::white), panel_colors::kLine, panel_colors::kMuted};
    }
    if (!onTap_) look.label = panel_colors::kDisabledText;
    return look;
}

QColor BarChip::fillColor() const {
    // These getters report the look the chip is heading for, not the blend on screen in the middle
    // of an animation.
    return targetLook().fill;
}
QColor BarChip::borderColor() const {
    return targetLook().border;
}
QColor BarChip::labelColor() const {
    return targetLook().label;
}
int BarChip::labelWeight() const {
    return selected_ || soft_ ? 700 : 500;
}

void BarChip::restyle() {
    // Weight and size change at once, since a bolder label needs a wider chip; only the colours
    // are animated.
    setFont(kit::kitFont(13, labelWeight()));
    updateGeometry();
    animation_->stop();
    // Starts from what is on screen, so a chip changed again in the middle of a blend continues
    // from there without a jump. The old run is stopped first, or it would go on from a changed
    // starting look.
    from_ = shown_;
    const auto duration = framework::motionDurationOf(this, std::chrono::milliseconds(200));
    // With no motion time the target is taken over directly, without starting the animation.
    if (duration.count() <= 0) {
        shown_ = targetLook();
        update();
        return;
    }
    animation_->setDuration(static_cast<int>(duration.count()));
    animation_->start();
}

QSize BarChip::sizeHint() const {
    // Measured with fractional advances and rounded up: the label is elided against the same
    // fractional width when painted, so a hint rounded down would cut every other label.
    const QFontMetricsF metrics(font());
    const int iconPart = icon().isNull() ? 0 : 16 + 6;
    const int textWidth = static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 1;
    // The 24 is 12 pixels at each end. A label measuring 50.3 counts as 52, so with an icon the
    // chip asks for 24 + 22 + 52 = 98.
    return {24 + iconPart + textWidth,
            std::max(30, static_cast<int>(std::ceil(metrics.height())) + 10)};
}

void BarChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(shown_.border, 1.0));
    painter.setBrush(shown_.fill);
    // A radius of half the height makes the ends full half circles at any chip height.
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    int x = 12;
    if (!icon().isNull()) {
        const QPixmap pixmap = kit::tintedIcon(icon(), 16, shown_.label, devicePixelRatioF());
        painter.drawPixmap(QRect(x, (height() - 16) / 2, 16, 16), pixmap);
        x += 16 + 6;
    }
    painter.setFont(font());
    painter.setPen(shown_.label);
    // Must match sizeHint(): at 98 wide with an icon, x is 34 and 98 - 34 - 12 leaves the 52
    // counted for the label. Only a chip squeezed below its hint shortens the text.
    const QRect textRect(x, 0, std::max(1, width() - x - 12), height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textRect.width()));
}

QIcon chipTickBoxIcon(bool ticked) {
    // Drawn at 32 pixels, twice the 16 at which a chip shows its icon, so the strokes appear at
    // half their width. White serves as a plain shape colour: a chip passes its icon through
    // tintedIcon with the current label colour.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(4, 4, 24, 24), 5, 5);
    if (ticked) {
        QPen tick(Qt::white, 4);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter.setPen(tick);
        const QPointF points[] = {{9, 16.5}, {14, 21.5}, {23, 11}};
        painter.drawPolyline(points, 3);
    }
    return QIcon(pixmap);
}

// ---- RoadPanelCard ----

RoadPanelCard::RoadPanelCard(QWidget* child, const QString& key, QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, key);
    auto* layout = new QVBoxLayout(this);
    // Set in from the canvas edges by 8, with room for the shadow and the card's padding.
    const int inset = 8 + kCardShadow;
    layout->setContentsMargins(inset + 12, inset + 10, inset + 12, inset + 10);
    setChild(child);
}

void RoadPanelCard::setChild(QWidget* child) {
    replaceChild(child_, child, layout());
}

QRect RoadPanelCard::cardRect() const {
    // The same inset as in the constructor; if only one of them changed, the child would no longer
    // sit evenly inside the painted card.
    const int inset = 8 + kCardShadow;
    return rect().adjusted(inset, inset, -inset, -inset);
}

void RoadPanelCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(cardRect());
    // Shadow first, then the opaque white card over its middle, leaving only the soft rim visible.
    paintSoftShadow(painter, card, kCardRadius);
    painter.setPen(QPen(panel_colors::kLine, 1.0));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
}

}  // namespace quillmark::kit
