/*
 * Builds the account controls as plain widgets that paint their own surfaces, in palette and theme
 * colours looked up for the widget. A control takes its data and callbacks at construction and
 * keeps them as members, and both ways of pressing it, a mouse release and the accessible action,
 * run the same stored callback. What can change later is narrow: an avatar's busy state and
 * picture, and a quick action's badge, which follows a count owned elsewhere. The grid positions
 * its tiles by hand, so its height formula and its placement have to agree, while sections and
 * rows leave that to Qt layouts.
 */
#include "shell/home_panels/account_hub.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/theme.h"
#include "shell/common/bengali_qstring.h"
#include "shell/frame/app_style.h"
#include "shell/home_panels/hero_controls.h"
#include "shell/images/image_decoding.h"
#include "shell/kits/elided_lines_label.h"
#include "shell/tabs/accessible_nodes.h"

namespace quillmark {

namespace {

constexpr int kAvatar = 58;

// Qt sends the release to the widget that took the press even when the pointer has since moved
// off, so the position test lets a user cancel by dragging away. The position is rounded first: in
// a widget 58 wide, x = 57.6 becomes 58 and counts as outside, because the rect covers 0 to 57.
bool releasedInside(const QWidget* widget, const QMouseEvent* event) {
    return event->button() == Qt::LeftButton &&
           widget->rect().contains(event->position().toPoint());
}

QLabel* iconBox(const QIcon& icon, const QColor& fill, QWidget* parent, int size = 40) {
    auto* box = new QLabel(parent);
    box->setFixedSize(size, size);
    box->setAlignment(Qt::AlignCenter);
    // The fill is written with its alpha (#AARRGGBB), since a danger row passes a translucent tint
    // that the plain colour name would turn opaque.
    box->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 12px;").arg(fill.name(QColor::HexArgb)));
    if (!icon.isNull()) box->setPixmap(icon.pixmap(22, 22));
    // Takes the box out of mouse hit testing, so a release over the icon goes to the tile or row
    // beneath it.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

}  // namespace

// ---- ProfileAvatar ----

ProfileAvatar::ProfileAvatar(Config config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)) {
    setFixedSize(kAvatar, kAvatar);
    // A button, pressed as a tap is (not while busy); enabled only when it has something to do.
    // Marked before it is named: assistive technology keeps the first node it makes.
    markAccessibleItem(this, [this] {
        // Reads the stored config when pressed, not when registered, so a later setBusy() also
        // blocks this route. It repeats the conditions of mouseReleaseEvent(), and the two should
        // stay alike.
        if (!config_.busy && config_.onTap) config_.onTap();
    });
    setAccessibleName(QStringLiteral("প্রোফাইল ছবি বদলান"));
    setEnabled(static_cast<bool>(config_.onTap));
    if (config_.onTap) setCursor(Qt::PointingHandCursor);
    // Decoded once, here. If decoding yields a null image, picture_ stays null and the avatar
    // falls back to the initial until an address picture arrives.
    if (config_.photoBytes && !config_.photoBytes->isEmpty()) {
        picture_ = decodeImageBytes(*config_.photoBytes);
    }
}

// Trimming comes first so that leading blanks are not taken for the initial: "  abc" gives "a". A
// blank name gives an empty string, which paintEvent() takes as the sign to draw the person icon.
QString ProfileAvatar::initial() const {
    const QString name = config_.displayName.trimmed();
    if (name.isEmpty()) return {};
    // One code point: a surrogate pair stays whole.
    const int length =
        name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
    return name.left(length);
}

void ProfileAvatar::setBusy(bool busy) {
    config_.busy = busy;
    update();
}

void ProfileAvatar::setAddressPicture(const QImage& picture) {
    // Bytes given directly take precedence over the address.
    if (config_.photoBytes && !config_.photoBytes->isEmpty() && !picture_.isNull()) return;
    // A null image is stored too, and brings the initial or the person icon back.
    picture_ = picture;
    update();
}

void ProfileAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Inset by half a pixel, giving a circle 57 wide centred on (29, 29). The icon's fixed
    // coordinates below are laid out around x = 29, so they depend on kAvatar being 58.
    const QRectF circle(0.5, 0.5, kAvatar - 1, kAvatar - 1);
    QPainterPath clip;
    clip.addEllipse(circle);
    const auto& palette = paletteOf(this);
    p.fillPath(clip, palette.raisedSurface);
    if (!picture_.isNull()) {
        p.save();
        p.setClipPath(clip);
        // Scales the picture to cover the circle and lets the clip cut the overhang. A 200 × 100
        // picture becomes 114 × 57 and is drawn from x = -28 to 86, losing 28.5 on either side.
        const QSizeF size =
            QSizeF(picture_.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(circle.center() - QPointF(size.width() / 2, size.height() / 2), size),
                    picture_);
        // Ends the circular clip. The camera badge reaches past the circle into the corner and
        // would be cut if the clip were still in force.
        p.restore();
    } else if (const QString letter = initial(); !letter.isEmpty()) {
        QFont font = p.font();
        font.setPointSizeF(22);
        font.setWeight(QFont::Bold);
        p.setFont(font);
        p.setPen(palette.ink);
        p.drawText(circle, Qt::AlignCenter, letter);
    } else {
        // The person icon: a head and shoulders.
        p.setPen(Qt::NoPen);
        p.setBrush(palette.mutedText);
        p.drawEllipse(QRectF(21, 12, 16, 16));
        QPainterPath body;
        body.addEllipse(QRectF(13, 31, 32, 26));
        p.fillPath(body.intersected(clip), palette.mutedText);
    }
    if (config_.busy) {
        p.fillPath(clip, QColor(0, 0, 0, 110));
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
        // starts at the top and runs 270 degrees clockwise to nine o'clock, leaving the upper left
        // quarter open.
        p.drawArc(QRectF(18, 18, 22, 22), 90 * 16, -270 * 16);
    }
    // Painted after the busy veil, so the badge is not darkened by it.
    if (config_.onTap) {
        const QRectF badge(kAvatar - 20, kAvatar - 20, 20, 20);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(framework::themeOf(this).primary);
        p.drawEllipse(badge);
        p.setPen(QPen(Qt::white, 1.3));
        p.setBrush(Qt::NoBrush);
        // The camera body is 10 × 8 and sits half a pixel below the badge's centre, which is why
        // the lens is shifted by 0.5 as well.
        p.drawRoundedRect(badge.adjusted(5, 6.5, -5, -5.5), 1.5, 1.5);
        p.drawEllipse(badge.center() + QPointF(0, 0.5), 2.2, 2.2);
    }
}

void ProfileAvatar::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (!releasedInside(this, event) || config_.busy || !config_.onTap) return;
    config_.onTap();
}

// ---- QuickActionTile ----

std::optional<QString> quickActionBadgeText(int count) {
    if (count < 1) return std::nullopt;
    // Tested before formatting, so "99+" keeps its Latin digits, while 99 still goes through the
    // Bengali formatter.
    if (count >= 100) return QStringLiteral("99+");
    return formatBengaliDigits(QString::number(count));
}

QuickActionTile::QuickActionTile(QuickAction action, QWidget* parent)
    : QWidget(parent), action_(std::move(action)) {
    // The parameter has been moved from by now, so everything from here on reads action_.
    framework::setKey(this, action_.id);
    markAccessibleItem(this, [this] {
        if (action_.onTap) action_.onTap();
    });
    setAccessibleName(action_.label);
    setCursor(Qt::PointingHandCursor);
    const auto& palette = paletteOf(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 10, 6, 8);
    column->setSpacing(6);
    iconBox_ = iconBox(action_.icon, palette.raisedSurface, this);
    column->addWidget(iconBox_, 0, Qt::AlignHCenter);
    // At most two lines, the second cut with an ellipsis.
    auto* label = new kit::ElidedLinesLabel(action_.label, 2, this);
    framework::setKey(label, QStringLiteral("quick-action-label"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(label, 1);
    if (action_.count) {
        // The listener reads action_.count afresh on every refresh, as does a resize while the
        // badge shows, so the notifier must outlive the tile.
        countListener_ = action_.count->listen([this] { refreshBadge(); });
    }
    // Called once by hand so that a count already above zero shows its badge without waiting for a
    // change.
    refreshBadge();
}

QLabel* QuickActionTile::badge() const {
    // Asks for visibility relative to the tile, so a shown badge is reported even while the tile
    // itself or its page is hidden.
    return badge_ && badge_->isVisibleTo(this) ? badge_ : nullptr;
}

// Brings the badge in line with the count: hides it when there is no text, otherwise creates it on
// first need, then sizes and places it. The label is kept when hidden and reused when the count
// rises again.
void QuickActionTile::refreshBadge() {
    const auto text = action_.count ? quickActionBadgeText(action_.count->value()) : std::nullopt;
    if (!text) {
        if (badge_) badge_->hide();
        return;
    }
    if (!badge_) {
        badge_ = new QLabel(this);
        framework::setKey(badge_, action_.id + QStringLiteral("-badge"));
        badge_->setAlignment(Qt::AlignCenter);
        badge_->setStyleSheet(
            QStringLiteral("background: #DC2626; color: white; border-radius: 9px;"
                           " padding: 0 5px; font-size: 9pt; font-weight: 700;"));
        badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    badge_->setText(*text);
    // The badge is in no layout, so it must be sized here, before the move below uses its width;
    // going from one digit to two widens it. Raising it keeps it above the icon box, which it
    // overlaps.
    badge_->adjustSize();
    badge_->show();
    badge_->raise();
    const QRect box = iconBox_->geometry();
    // Centres the badge on the icon box's top right corner. With the box at (37, 10), 40 wide, and
    // a badge of 24 × 18, right() is 76 and the badge goes to (64, 1).
    badge_->move(box.right() - badge_->width() / 2, box.top() - badge_->height() / 2);
}

void QuickActionTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout has moved the icon box for the new size by this point, so the badge is placed
    // again from its fresh geometry. This also corrects the position taken in the constructor,
    // before any layout had run.
    if (badge_ && badge_->isVisibleTo(this)) refreshBadge();
}

void QuickActionTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    p.setPen(QPen(palette.border, 1));
    p.setBrush(palette.cardSurface);
    // The half-pixel inset keeps the one-pixel border wholly inside the widget, where it would
    // otherwise be cut at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

void QuickActionTile::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (releasedInside(this, event) && action_.onTap) action_.onTap();
}

// ---- QuickActionsGrid ----

QuickActionsGrid::QuickActionsGrid(std::vector<QuickAction> actions, QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, QStringLiteral("profile-quick-actions"));
    for (QuickAction& action : actions)
        tiles_.push_back(new QuickActionTile(std::move(action), this));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int QuickActionsGrid::tileHeightFor(double textScale) {
    // The 64 is the tile's fixed part: margins of 10 and 8, the icon box of 40 and the spacing of
    // 6. The rest is two label lines of 18, the only part that scales: 100 at scale 1, 111 at 1.3.
    // Changing the tile's layout means changing this sum.
    return static_cast<int>(std::lround(textScale * 18 * 2 + 64));
}

int QuickActionsGrid::heightForWidth(int width) const {
    const int columns = columnsFor(width);
    // Rounds up to whole rows: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows, so 3 × 100 + 2 × 8
    // = 316 at scale 1.
    const int rows = (static_cast<int>(tiles_.size()) + columns - 1) / columns;
    // Without this an empty grid would ask for a height of -8, from the gap term below.
    if (rows == 0) return 0;
    return rows * tileHeightFor(framework::mediaSettingsOf(this).textScale) + (rows - 1) * 8;
}

QSize QuickActionsGrid::sizeHint() const {
    return QSize(360, heightForWidth(360));
}

void QuickActionsGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// Must use the same columns, tile height and gap as heightForWidth(), or the last row would not
// end at the grid's bottom edge.
void QuickActionsGrid::place() {
    const int w = width();
    const int columns = columnsFor(w);
    const double tileWidth = (w - (columns - 1) * 8.0) / columns;
    const int tileHeight = tileHeightFor(framework::mediaSettingsOf(this).textScale);
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        // Rounded from the exact position, so errors do not add up along a row. At 360 wide the
        // tiles are 114.67, drawn 115 wide at x = 0, 123 and 245, and the last ends exactly at
        // 360.
        const int x = static_cast<int>(std::lround(column * (tileWidth + 8)));
        tiles_[i]->setGeometry(x, row * (tileHeight + 8), static_cast<int>(std::lround(tileWidth)),
                               tileHeight);
    }
}

// ---- AccountSection ----

AccountSection::AccountSection(const QString& title, std::vector<QWidget*> rows, bool danger,
                               QWidget* parent)
    : QWidget(parent), danger_(danger) {
    const QColor titleColour = danger_ ? framework::themeOf(this).error : paletteOf(this).mutedText;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* heading = new QLabel(title, this);
    framework::setKey(heading, QStringLiteral("account-section-title"));
    heading->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(titleColour.name()));
    column->addWidget(heading);
    card_ = new QWidget(this);
    framework::setKey(card_, QStringLiteral("account-section-card"));
    auto* rowsLayout = new QVBoxLayout(card_);
    // One pixel on each side keeps the rows off the border that the section paints around the
    // card.
    rowsLayout->setContentsMargins(1, 1, 1, 1);
    rowsLayout->setSpacing(0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* divider = new QWidget(card_);
            framework::setKey(divider, QStringLiteral("account-section-divider"));
            divider->setFixedHeight(1);
            divider->setStyleSheet(
                QStringLiteral("background: %1;").arg(paletteOf(this).border.name()));
            auto* indent = new QHBoxLayout();
            // Indented past the rows' icon boxes.
            indent->setContentsMargins(66, 0, 0, 0);
            indent->addWidget(divider);
            rowsLayout->addLayout(indent);
            ++dividers_;
        }
        // Adding a row to the layout makes it a child of the card, which then owns it, whatever
        // parent it had before.
        rowsLayout->addWidget(rows[i]);
    }
    column->addWidget(card_);
}

// The section paints the card's surface, not card_ itself. A parent paints before its children, so
// the rows come out on top.
void AccountSection::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    p.setPen(QPen(danger_ ? framework::themeOf(this).error : palette.border, 1));
    p.setBrush(palette.cardSurface);
    p.drawRoundedRect(QRectF(card_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

// ---- AccountMenuRow ----

AccountMenuRow::AccountMenuRow(Config config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)) {
    if (!config_.key.isEmpty()) framework::setKey(this, config_.key);
    setMinimumHeight(52);
    const auto& palette = paletteOf(this);
    const QColor error = framework::themeOf(this).error;
    if (config_.onTap) {
        setCursor(Qt::PointingHandCursor);
        // Only a row that does something is a button.
        markAccessibleItem(this, [this] {
            if (config_.onTap) config_.onTap();
        });
        setAccessibleName(config_.title);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 12, 6);
    row->setSpacing(12);
    QColor tint = config_.danger ? error : palette.raisedSurface;
    // Only the tint, a copy, turns translucent; the texts below use the opaque error colour.
    if (config_.danger) tint.setAlphaF(0.12);
    row->addWidget(iconBox(config_.icon, tint, this));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    const QColor ink = config_.danger ? error : palette.ink;
    const QColor muted = config_.danger ? error : palette.mutedText;
    auto* title = new QLabel(config_.title, this);
    framework::setKey(title, QStringLiteral("account-row-title"));
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(ink.name()));
    // The texts wrap rather than hold the row (and the page's column) to their one-line width.
    title->setWordWrap(true);
    texts->addWidget(title);
    if (!config_.subtitle.isEmpty()) {
        auto* subtitle = new QLabel(config_.subtitle, this);
        framework::setKey(subtitle, QStringLiteral("account-row-subtitle"));
        subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 11pt;").arg(muted.name()));
        subtitle->setWordWrap(true);
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);
    // The layout makes the trailing widget a child of this row, so the row owns it from here on.
    if (config_.trailing) row->addWidget(config_.trailing);
    if (config_.onTap && config_.showChevron) {
        auto* chevron = new HeroIconButton(HeroGlyph::chevronRight, QString(), this);
        framework::setKey(chevron, QStringLiteral("account-row-chevron"));
        chevron->setColours(palette.mutedText, Qt::transparent);
        chevron->setFixedSize(20, 20);
        chevron->setGlyphSize(18);
        // The chevron is a button used as a picture only. Letting the mouse through leaves the tap
        // to the row, so it runs once and from anywhere on the row.
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        chevron_ = chevron;
        row->addWidget(chevron);
    }
}

void AccountMenuRow::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (releasedInside(this, event) && config_.onTap) config_.onTap();
}

// ---- SocialLinkTile ----

SocialLinkTile::SocialLinkTile(const QString& key, const QIcon& icon, const QString& label,
                               std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    framework::setKey(this, key);
    markAccessibleItem(this, [this] {
        // Same callback as mouseReleaseEvent(), without the position test, since an accessible
        // press has no pointer.
        if (onTap_) onTap_();
    });
    setAccessibleName(label);
    setMinimumHeight(48);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);
    auto* picture = new QLabel(this);
    picture->setAlignment(Qt::AlignCenter);
    // With a null icon the label stays empty but remains in the column above the text.
    if (!icon.isNull()) picture->setPixmap(icon.pixmap(22, 22));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(picture);
    // One line, cut with an ellipsis.
    auto* text = new kit::ElidedLinesLabel(label, 1, this);
    framework::setKey(text, QStringLiteral("social-link-label"));
    text->setAlignment(Qt::AlignCenter);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(text);
}

void SocialLinkTile::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (releasedInside(this, event) && onTap_) onTap_();
}

void SocialLinkTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    p.setPen(QPen(palette.border, 1));
    p.setBrush(palette.cardSurface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

}  // namespace quillmark
