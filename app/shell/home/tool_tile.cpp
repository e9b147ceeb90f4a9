/*
 * Builds one tool's tile: a painted card with badge, title, subtitle and bottom row, wrapped in a
 * pressable tile, with a separate pin button floating over the top right corner. A press on the
 * card, by mouse or through accessibility, ends in `press()`, while the pin runs its own callback.
 * Texts and arrow are created without a colour and inked by `applyInk()`, which runs once at the
 * end of construction and again on each palette change. The status chip measures and paints itself
 * from one shared table of looks.
 */
#include "shell/home/tool_tile.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "framework/keys.h"
#include "shell/frame/app_style.h"
#include "shell/home/elided_text.h"
#include "shell/home/home_icons.h"
#include "shell/home/home_style.h"
#include "shell/icons/tool_badges.h"
#include "shell/kits/press_scale_tile.h"
#include "shell/tabs/accessible_nodes.h"

namespace quillmark {

namespace {

struct ChipLook {
    QString text;
    HomeIcon icon;
    QColor ink;
    QColor fill;
};

// Chip colours are fixed per badge and do not follow the palette. A badge without its own branch
// takes its label from the badge data and a neutral grey look.
ChipLook chipLook(ToolStatusBadge badge) {
    if (badge == ToolStatusBadge::maintenance) {
        return {QStringLiteral("রক্ষণাবেক্ষণ"), HomeIcon::wrench, QColor(0xB4, 0x53, 0x09),
                QColor(0xFE, 0xF3, 0xC7)};
    }
    if (badge == ToolStatusBadge::isNew) {
        return {QStringLiteral("নতুন"), HomeIcon::sparkle, QColor(0x04, 0x78, 0x57),
                QColor(0xD1, 0xFA, 0xE5)};
    }
    // The label is passed with its length, since a string view need not end in a null character.
    return {
        QString::fromUtf8(dataOf(badge).label.data(), static_cast<int>(dataOf(badge).label.size())),
        HomeIcon::sparkle, QColor(0x37, 0x41, 0x51), QColor(0xE5, 0xE7, 0xEB)};
}

// The card surface of a tile: rounded, bordered, with a soft shadow 4 below.
class TileCard : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Read at paint time, so the card picks up a new palette without help from `applyInk()`.
        const auto& palette = paletteOf(this);
        // Leaves 1 free on the top and sides and 5 at the bottom, the room in which the shadow
        // shows.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -5);
        QColor shadow(0x0F, 0x1B, 0x2D);
        // Each pass is 1 lower and 0.5 wider per side than the one before. At 2.5% each, the four
        // add up to just under 10% where all overlap and thin out towards the rim, which imitates
        // a blur without a graphics effect.
        for (int i = 0; i < 4; ++i) {
            shadow.setAlphaF(0.025f);
            p.setPen(Qt::NoPen);
            p.setBrush(shadow);
            p.drawRoundedRect(box.translated(0, 1 + i).adjusted(-i * 0.5, 0, i * 0.5, i * 0.5), 20,
                              20);
        }
        p.setPen(QPen(palette.border, 1));
        p.setBrush(palette.cardSurface);
        p.drawRoundedRect(box, 20, 20);
    }
};

}  // namespace

ToolStatusChip::ToolStatusChip(ToolStatusBadge badge, QWidget* parent)
    : QWidget(parent), badge_(badge) {
    const std::string_view name = enumName(badge);
    framework::setKey(this, QStringLiteral("tool-status-") +
                                QString::fromLatin1(name.data(), static_cast<int>(name.size())));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString ToolStatusChip::text() const {
    return chipLook(badge_).text;
}

// Width is padding 7, icon 10, gap 3, text, padding 7: a text 40 wide gives 67. The font has to
// match the one in `paintEvent`, or the text no longer fits.
QSize ToolStatusChip::sizeHint() const {
    const QFontMetrics metrics(homeFont(10, 700));
    return {7 + 10 + 3 + metrics.horizontalAdvance(text()) + 7, std::max(10, metrics.height()) + 6};
}

void ToolStatusChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ChipLook look = chipLook(badge_);
    p.setPen(Qt::NoPen);
    p.setBrush(look.fill);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
    paintHomeIcon(p, look.icon, QRectF(7, (height() - 10) / 2.0, 10, 10), look.ink);
    p.setPen(look.ink);
    p.setFont(homeFont(10, 700));
    // Text starts at 20 (7 + 10 + 3) and gets the width less 27, so a chip 67 wide leaves exactly
    // the 40 that `sizeHint()` measured.
    p.drawText(QRectF(20, 0, width() - 27, height()), Qt::AlignVCenter | Qt::AlignLeft, look.text);
}

ToolTile::ToolTile(const ToolCatalogEntry& entry, std::function<void()> onPress, bool pinned,
                   std::function<void()> onTogglePin, std::optional<ToolStatusBadge> badge,
                   const QString& key, QWidget* parent)
    : QWidget(parent), entry_(entry), onPress_(std::move(onPress)), pinned_(pinned) {
    if (!key.isEmpty()) framework::setKey(this, key);
    auto* card = new TileCard;
    auto* column = new QVBoxLayout(card);
    // The bottom margin includes the 5 that TileCard keeps for its shadow, leaving 12 inside the
    // card's edge against 13 at the sides.
    column->setContentsMargins(14, 14, 14, 17);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(new ToolIconBadge(entry, 56));
    top->addStretch(1);
    // Reserves the part of the row under the pin button: the button reaches 50 in from the tile's
    // right edge (48 + 2), of which the card margin already covers 14, leaving 36.
    top->addSpacing(36);
    column->addLayout(top);
    column->addSpacing(12);
    auto* title = new ElidedText(entry.title, homeFont(15, 800), QColor(), 2);
    title_ = title;
    framework::setKey(title, QStringLiteral("tool-tile-title"));
    title->setLineHeight(1.25);
    title->setToolTip(entry.title);
    // A widget transparent to the mouse gets no tooltip, so the title has to accept mouse events
    // for its full text to show on hover.
    title->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    column->addWidget(title);
    column->addSpacing(4);
    auto* subtitle = new ElidedText(entry.subtitle, homeFont(11.5, 400), QColor(), 1);
    subtitle_ = subtitle;
    subtitle->setLineHeight(1.4);
    column->addWidget(subtitle);
    column->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    // A status chip takes the place of the "open" label. `open_` is then left unset, which is why
    // `applyInk()` checks it.
    if (badge) {
        bottom->addWidget(new ToolStatusChip(*badge));
    } else {
        auto* open = new QLabel(QStringLiteral("খুলুন"));
        framework::setKey(open, QStringLiteral("tool-tile-open"));
        open->setFont(homeFont(11, 700));
        open_ = open;
        bottom->addWidget(open);
    }
    bottom->addStretch(1);
    arrow_ = new HomeIconView(HomeIcon::openArrow, 15, QColor());
    bottom->addWidget(arrow_);
    column->addLayout(bottom);

    tile_ = new PressScaleTile(
        card, [this] { press(); }, true, this);
    // One button for assistive technology, named by the title and subtitle; the texts drawn on
    // the card are not read twice.
    markAccessibleItem(tile_, [this] { press(); });
    tile_->setAccessibleName(entry.title + QStringLiteral(", ") + entry.subtitle);
    tile_->setCursor(Qt::PointingHandCursor);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(tile_);

    // A child of the tile itself and in no layout, so `resizeEvent` has to place it.
    pin_ = new QToolButton(this);
    framework::setKey(pin_, QStringLiteral("tool-pin"));
    pin_->setAutoRaise(true);
    pin_->setFixedSize(48, 48);
    pin_->setCursor(Qt::PointingHandCursor);
    pin_->setFocusPolicy(Qt::TabFocus);
    // Names what a click will do, not the present state: a pinned tool offers to unpin. The same
    // text serves as the accessible name, as the button shows only an icon.
    pin_->setToolTip(entry.title +
                     (pinned ? QStringLiteral(" আনপিন করুন") : QStringLiteral(" পিন করুন")));
    pin_->setAccessibleName(pin_->toolTip());
    pin_->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    auto* pinIcon =
        new HomeIconView(pinned ? HomeIcon::pinFilled : HomeIcon::pinOutlined, 18,
                         pinned ? QColor(0xB7, 0x79, 0x1F) : QColor(0x91, 0xA1, 0x98), pin_);
    // Centres the 18 wide icon in the 48 wide button: (48 - 18) / 2 = 15.
    pinIcon->move(15, 15);
    // The handler changes nothing on the tile: icon and tooltip were chosen from the `pinned`
    // value given at construction.
    connect(pin_, &QToolButton::clicked, this, [cb = std::move(onTogglePin)] {
        if (cb) cb();
    });
    // The button overlaps its sibling `tile_` and must lie above it, or clicks in that corner
    // would press the tile instead.
    pin_->raise();
    // Has to come last, since it uses the title, subtitle and arrow created above.
    applyInk();
}

void ToolTile::applyInk() {
    const auto& palette = paletteOf(this);
    title_->setColour(palette.ink);
    subtitle_->setColour(palette.mutedText);
    if (open_) {
        QPalette pal = open_->palette();
        pal.setColor(QPalette::WindowText, palette.ink);
        open_->setPalette(pal);
    }
    arrow_->setColour(palette.mutedText);
}

void ToolTile::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Colours were pushed into the child widgets, so they must be pushed again when the theme
    // changes.
    if (event->type() == QEvent::PaletteChange) applyInk();
}

void ToolTile::press() {
    if (onPress_) onPress_();
}

void ToolTile::resizeEvent(QResizeEvent* event) {
    // Only the pin is placed by hand; the outer layout sizes `tile_`.
    QWidget::resizeEvent(event);
    // The 48 x 48 button stands 2 in from the top and the right, its icon centred in it, over
    // the empty end of the card's top row.
    pin_->move(width() - 2 - pin_->width(), 2);
}

}  // namespace quillmark
