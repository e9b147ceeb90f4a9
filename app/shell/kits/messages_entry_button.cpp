/*
 * Shows a button that opens the community inbox, with a badge for the unread messages. The
 * constructor ties the button to the process-wide links: it listens to the counter, takes the
 * polling hold and does a first refresh, so the links have to be filled before a button is built.
 * After that each counter change runs the refresh, which sets the tooltip or badge and puts the
 * badge in its corner. A click opens the inbox, and closing it asks for fresh counts.
 */
#include "shell/kits/messages_entry_button.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/common/bengali_qstring.h"
#include "shell/kits/kit_icons.h"
#include "shell/kits/kit_style.h"

namespace quillmark {

namespace {

constexpr int kSquare = 48;
constexpr int kOutside = 4;

// The unread badge as every community count shows it: a gold pill at least 18 wide with the
// count in white, extra bold, in Bengali digits, "৯৯+" from 100 on.
class CountBadgeView : public QWidget {
  public:
    explicit CountBadgeView(QWidget* parent) : QWidget(parent) {
        // The badge overlaps the button's corner; letting mouse events through keeps a press there
        // on the button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        framework::setKey(this, QStringLiteral("community-inbox-badge"));
    }
    void setCount(int count) {
        // A count of 120 is cut to "99+" before the digits are converted, which bounds the width
        // of the pill.
        text_ = formatBengaliDigits(count > 99 ? QStringLiteral("99+") : QString::number(count));
        const QFontMetrics metrics(badgeFont());
        // Five pixels of room on each side of the text. The minimum of 18 equals the height, so a
        // narrow single digit sits in a full circle. The width changes with the count, so the
        // badge has to be placed again after this call.
        setFixedSize(std::max(18, metrics.horizontalAdvance(text_) + 10), 18);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(pill, framework::themeOf(this).palette.gold);
        p.setFont(badgeFont());
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text_);
    }

  private:
    static QFont badgeFont() {
        QFont font;
        font.setPixelSize(11);
        font.setWeight(QFont::ExtraBold);
        return font;
    }

    QString text_;
};

// The square icon button in the palette's colours.
class SquareIconButton : public QToolButton {
  public:
    explicit SquareIconButton(QWidget* parent) : QToolButton(parent) {
        setFixedSize(kSquare, kSquare);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const framework::AppPalette& pal = framework::themeOf(this).palette;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Half a pixel in, so the 1-pixel outline fills whole pixels and is not cut at the edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
        p.fillPath(shape, isDown() ? pal.raisedSurface : pal.cardSurface);
        p.setPen(QPen(pal.border, 1));
        p.drawPath(shape);
        const int icon = 22;
        p.drawPixmap((width() - icon) / 2, (height() - icon) / 2,
                     kit::tintedIcon(kit::glyphIcon(kit::KitGlyph::forum), icon, pal.ink,
                                     devicePixelRatioF()));
    }
};

}  // namespace

CommunityInboxLinks& communityInboxLinks() {
    static CommunityInboxLinks links;
    return links;
}

QString inboxTooltip(int count) {
    if (count < 1) return QStringLiteral("বার্তা");
    return QStringLiteral("বার্তা (") + QString::number(count) + QStringLiteral(")");
}

MessagesEntryButton::MessagesEntryButton(bool iconOnly, QWidget* parent)
    : QWidget(parent), iconOnly_(iconOnly) {
    auto* layout = new QGridLayout(this);
    // Room for the badge outside the button's top right corner.
    layout->setContentsMargins(0, kOutside, kOutside, 0);
    if (iconOnly_) {
        button_ = new SquareIconButton(this);
    } else {
        auto* push = new QPushButton(QStringLiteral("বার্তা"), this);
        push->setFont(kit::kitFont(14, 600));
        push->setIconSize(QSize(18, 18));
        push->setCursor(Qt::PointingHandCursor);
        push->setFlat(true);
        button_ = push;
    }
    framework::setKey(button_, QStringLiteral("community-inbox"));
    layout->addWidget(button_, 0, 0);
    tintIcon();
    badge_ = new CountBadgeView(this);
    connect(button_, &QAbstractButton::clicked, this, [this] { open(); });
    // The counter is looked up for listening only here. One set later would be read by
    // unreadCount() but would not trigger a refresh.
    if (framework::ValueNotifier<int>* counter = communityInboxLinks().unreadMessages) {
        countListener_ = counter->listen([this] { refresh(); });
    }
    if (auto hold = communityInboxLinks().holdUnreadCounts) unreadCountsHold_ = hold();
    refresh();
}

MessagesEntryButton::~MessagesEntryButton() = default;

int MessagesEntryButton::unreadCount() const {
    framework::ValueNotifier<int>* counter = communityInboxLinks().unreadMessages;
    return counter ? counter->value() : 0;
}

void MessagesEntryButton::refresh() {
    const int count = unreadCount();
    if (iconOnly_) button_->setToolTip(inboxTooltip(count));
    // The cast holds because the constructor creates badge_ as a CountBadgeView and nothing
    // replaces it.
    auto* badge = static_cast<CountBadgeView*>(badge_);
    badge->setVisible(count > 0);
    if (count > 0) {
        // Text first, place second: the badge is aligned by its right edge, so placing it needs
        // the new width.
        badge->setCount(count);
        placeBadge();
    }
}

void MessagesEntryButton::placeBadge() {
    // The button keeps 4 pixels free above and to its right: the badge's top right corner
    // sits there, 4 pixels outside the button's.
    badge_->move(width() - badge_->width(), 0);
    badge_->raise();
}

void MessagesEntryButton::tintIcon() {
    if (iconOnly_ || !button_) return;
    const QColor ink = framework::themeOf(this).palette.ink;
    button_->setIcon(
        QIcon(kit::tintedIcon(kit::glyphIcon(kit::KitGlyph::forum), 18, ink, devicePixelRatioF())));
}

void MessagesEntryButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The icon is a finished pixmap in the old ink, so it is made again when the palette changes
    // or a new parent may bring another theme. The square button looks its colours up at each
    // paint and needs no such step.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        tintIcon();
    }
}

void MessagesEntryButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBadge();
}

void MessagesEntryButton::open() {
    CommunityInboxLinks& links = communityInboxLinks();
    if (!links.openInbox) return;
    // Copied, so that the completion does not touch this button, which may be gone by the time the
    // inbox closes.
    auto refreshCounts = links.refreshUnreadCounts;
    links.openInbox(this).onComplete([refreshCounts](const auto&) {
        if (refreshCounts) refreshCounts();
    });
}

}  // namespace quillmark
