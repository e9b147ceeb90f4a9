/*
 * Builds the widgets of one review card, in a compact and a full shape. customerReviewCard reads
 * the record once and turns it into labels, icons, style sheets and click handlers, so a later
 * change to the record or the theme shows when a new card is built. The small builders before it
 * make the buttons and labels, and which buttons exist follows from the callbacks passed in and
 * the record's own fields. A private layout puts the own-review group and the contact group at the
 * two ends of the bottom row and stacks them when the width runs out.
 */
#include "community/reviews/customer_review_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "community/experts/expert_widgets.h"
#include "community/messages/message_bubble.h"
#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/community_badges.h"
#include "shell/community_kit/community_cards.h"
#include "shell/community_kit/community_icons.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines_label.h"

namespace quillmark {

namespace {

const QColor kWhatsAppGreen(0x16, 0xA3, 0x4A);
const QColor kWhatsAppGreenDark(0x4A, 0xDE, 0x80);

// Wraps by default, which suits the full card's comment; the name and the meta line switch
// wrapping off afterwards to stay on one line.
QLabel* reviewCardLabel(const QString& text, const QString& key, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    framework::setKey(l, key);
    return l;
}

QString bn(long long value) {
    return QString::fromStdString(bengaliDigitsOf(std::to_string(value)));
}

// A label kept to `lines` lines of the width it is given, the last one ending in an ellipsis.
QLabel* linesLabel(const QString& text, int lines, const QString& key, QWidget* parent) {
    auto* l = new kit::ElidedLinesLabel(text, lines, parent);
    framework::setKey(l, key);
    return l;
}

// The helpful mark of a card: "উপকারী" or, once given, a disabled "ধন্যবাদ", with the count.
QPushButton* helpfulButton(long long id, int count, bool marked, std::function<void()> onTap,
                           QWidget* parent) {
    const QString word = marked ? QStringLiteral("ধন্যবাদ") : QStringLiteral("উপকারী");
    // A count below 1 is left out, so a review without marks shows the bare word. A count of 12
    // gives the word, " · " and the digits of 12 as bn writes them.
    const QString text = count < 1 ? word : word + QStringLiteral(" · ") + bn(count);
    auto* button = new QPushButton(text, parent);
    framework::setKey(button, QStringLiteral("helpful-%1").arg(id));
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(marked ? QStringLiteral("আপনি এই রিভিউটি উপকারী বলেছেন")
                                     : QStringLiteral("এই রিভিউটি উপকারী বলুন"));
    const framework::AppPalette& palette = framework::themeOf(parent).palette;
    if (marked) {
        const QColor primary = framework::themeOf(parent).primary;
        QColor tint = primary;
        tint.setAlphaF(0.10f);
        button->setIcon(namedFontIcon("thumb_up", primary, 18));
        // A given mark is final on this card: the button is disabled and this branch connects no
        // click handler, so onTap goes unused.
        button->setEnabled(false);
        // HexArgb keeps the alpha in the color's name. Plain name() writes #RRGGBB, and the 10
        // percent tint would become a solid fill in the very color of the text.
        button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid "
                                             "%1;border-radius:12px;padding:0 12px;}")
                                  .arg(primary.name(), tint.name(QColor::HexArgb)));
    } else {
        button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;"
                                             "border:1px solid %2;border-radius:12px;"
                                             "padding:0 12px;}")
                                  .arg(palette.ink.name(), palette.border.name()));
        button->setIcon(namedFontIcon("thumb_up_off_alt", palette.ink, 18));
        // Calling an empty std::function throws std::bad_function_call, so an empty onTap is left
        // unconnected. The button is also the context object, which ends the connection when the
        // button is deleted.
        if (onTap) QObject::connect(button, &QPushButton::clicked, button, [onTap] { onTap(); });
    }
    return button;
}

// The contact of a reviewer who allows it: the chat link with a greeting.
QToolButton* whatsAppButton(const CustomerReview& review,
                            std::function<void(const std::string&)> open, QWidget* parent) {
    auto* button = new QToolButton(parent);
    framework::setKey(button, QStringLiteral("review-whatsapp-%1").arg(review.id));
    button->setToolTip(QStringLiteral("WhatsApp-এ যোগাযোগ করুন"));
    button->setMinimumSize(40, 40);
    const QColor green = whatsAppGreen(parent);
    QColor tint = green;
    tint.setAlphaF(0.14f);
    button->setStyleSheet(
        QStringLiteral("QToolButton{background:%1;border:none;border-radius:12px;}")
            .arg(tint.name(QColor::HexArgb)));
    auto* icon = new CommunityIcon(CommunityGlyph::chat, 20, green, button);
    // The icon lies over the button as its child; with this attribute, presses on its area go
    // straight to the button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // (40 - 20) / 2 = 10 centers the icon in the button's minimum size. The offset is fixed, so a
    // change to either size needs a new one.
    icon->move(10, 10);
    const std::string number =
        community::toInternationalBdMobile(normaliseBdMobile(review.whatsApp).toStdString());
    const std::string link = community::whatsAppChatLink(
        number, "আসসালামু আলাইকুম, আপনার Quillmark রিভিউ দেখে যোগাযোগ করলাম।");
    // The link is made once, while the card is built, and the handler holds its own copies of link
    // and open, because review is a reference that may be gone by the time of the click. open is
    // called without a check, so the caller has to pass a set function for a review that carries a
    // contact number.
    QObject::connect(button, &QToolButton::clicked, button, [open, link] { open(link); });
    return button;
}

// Two groups at the two ends of a row; when the row is too narrow for both, the second goes
// under the first, at the end of its own line.
class EndsRowLayout : public QLayout {
  public:
    // Qt first asks heightForWidth, which runs arrange as a dry run, and then calls setGeometry,
    // which runs arrange again and moves the items. Keeping both in one method makes the reserved
    // height agree with the placement.
    explicit EndsRowLayout(int spacing) : spacing_(spacing) {}
    // A QLayout subclass has to delete its own items, as the base destructor does not. The widgets
    // behind the items belong to their parent widget and stay. takeAt returns null once the list
    // is empty, which ends the loop.
    ~EndsRowLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    // QList::value gives null for an index out of range, which is how Qt's layout code finds the
    // end of the items. Plain indexing would break that contract.
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    // Asks for the one-line arrangement: widths 150 and 120 with spacing 8 give 278, and the
    // height is that of the taller item. The gap is skipped while the width is still 0, so an
    // empty first group adds none.
    QSize sizeHint() const override {
        int width = 0;
        int height = 0;
        for (QLayoutItem* item : items_) {
            width += item->sizeHint().width() + (width > 0 ? spacing_ : 0);
            height = std::max(height, item->sizeHint().height());
        }
        return {width, height};
    }
    // Stacking makes the wider item the narrowest useful width: 150 and 120 give 150 here against
    // 278 in sizeHint, so the card can shrink below its one-line width.
    QSize minimumSize() const override {
        int width = 0;
        int height = 0;
        for (QLayoutItem* item : items_) {
            width = std::max(width, item->sizeHint().width());
            height = std::max(height, item->sizeHint().height());
        }
        // The height at a given width is the layout's height for that width.
        return {width, height};
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

  private:
    // Places the first item at the start and the last at the end, on one line when both fit.
    int arrange(const QRect& rect, bool apply) const {
        if (items_.isEmpty()) return 0;
        const QSize first = items_.front()->sizeHint();
        if (items_.size() == 1) {
            if (apply) items_.front()->setGeometry(QRect(rect.topLeft(), first));
            return first.height();
        }
        const QSize last = items_.back()->sizeHint();
        // With widths 150 and 120 and spacing 8, the needed 278 fits a rect of 300 but not one of
        // 260. With heights 28 and 40 the first case returns 40 and the second 28 + 8 + 40 = 76.
        const bool oneLine = first.width() + spacing_ + last.width() <= rect.width();
        const int lineHeight = std::max(first.height(), last.height());
        if (apply) {
            if (oneLine) {
                items_.front()->setGeometry(QRect(
                    QPoint(rect.left(), rect.top() + (lineHeight - first.height()) / 2), first));
                // QRect::right() is left + width - 1, hence the + 1: in a rect from 0 with width
                // 300, an item 120 wide starts at 299 + 1 - 120 = 180 and ends flush with the
                // edge. The shorter item is centered on the line, so 28 beside 40 sits 6 lower.
                items_.back()->setGeometry(
                    QRect(QPoint(rect.right() + 1 - last.width(),
                                 rect.top() + (lineHeight - last.height()) / 2),
                          last));
            } else {
                items_.front()->setGeometry(QRect(rect.topLeft(), first));
                items_.back()->setGeometry(QRect(
                    QPoint(rect.right() + 1 - last.width(), rect.top() + first.height() + spacing_),
                    last));
            }
        }
        return oneLine ? lineHeight : first.height() + spacing_ + last.height();
    }

    // Owned by the layout. arrange looks at the front and the back, so the order of the addWidget
    // calls decides the ends, and an item between them would get no geometry.
    QList<QLayoutItem*> items_;
    int spacing_;
};

}  // namespace

// Callers write the result into style sheets and icons, so a theme change reaches them when those
// widgets are built again.
QColor whatsAppGreen(const QWidget* context) {
    return framework::themeOf(context).brightness == framework::Brightness::dark
               ? kWhatsAppGreenDark
               : kWhatsAppGreen;
}

QWidget* customerReviewCard(const CustomerReview& review, bool marked,
                            std::function<void()> onHelpful, std::function<void()> onEdit,
                            bool compact, std::function<void(const std::string&)> open,
                            QWidget* parent) {
    const framework::AppPalette& palette = framework::themeOf(parent).palette;
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* head = new QHBoxLayout();
    head->setSpacing(12);
    CommunityAvatar::Options avatar;
    avatar.name = review.name;
    avatar.photoUrl = review.avatarUrl;
    avatar.radius = 14;
    auto* photo = new CommunityAvatar(avatar, content);
    framework::setKey(photo, QStringLiteral("review-photo-%1").arg(review.id));
    head->addWidget(photo, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    // A compact card lets a long name take two lines of the width it gets, ending in an
    // ellipsis; a full card keeps it on one.
    QLabel* name = compact ? linesLabel(review.name, 2, QStringLiteral("review-name"), content)
                           : reviewCardLabel(review.name, QStringLiteral("review-name"), content);
    name->setWordWrap(false);
    name->setStyleSheet(QStringLiteral("font-weight:700;color:%1;").arg(palette.ink.name()));
    texts->addWidget(name);
    // Samples and the viewer's own review go without the badge even when verified; the own review
    // tells its state in the chip of the bottom row instead.
    const bool verifiedBadge =
        review.status == QStringLiteral("verified") && !review.sample && !review.isMine;
    // The order of the cases matters: a verified badge wins, then a sample shows its place, and
    // what remains shows its day. Without a date the text stays empty, yet the label is still
    // added below.
    QString meta;
    if (verifiedBadge) {
        meta = QStringLiteral("যাচাইকৃত গ্রাহক · ") + relativeDayLabel(review.createdAt);
    } else if (review.sample) {
        meta = review.district;
    } else if (review.createdAt) {
        meta = relativeDayLabel(review.createdAt);
    }
    auto* metaRow = new QHBoxLayout();
    metaRow->setSpacing(4);
    if (verifiedBadge) {
        auto* mark =
            new CommunityIcon(CommunityGlyph::verifiedUser, 14, palette.accentGreen, content);
        framework::setKey(mark, QStringLiteral("review-verified-%1").arg(review.id));
        metaRow->addWidget(mark);
    }
    QLabel* metaLabel = reviewCardLabel(meta, QStringLiteral("review-meta"), content);
    metaLabel->setWordWrap(false);
    metaLabel->setStyleSheet(
        QStringLiteral("color:%1;font-size:12px;").arg(palette.mutedText.name()));
    metaRow->addWidget(metaLabel, 1);
    texts->addLayout(metaRow);
    auto* stars = new experts::StarRating(review.rating, compact ? 15 : 16, content);
    framework::setKey(stars, QStringLiteral("review-stars"));
    texts->addWidget(stars, 0, Qt::AlignLeft);
    // The comment stands in the column beside the photo, under the stars.
    QLabel* comment =
        compact ? linesLabel(review.text, 4, QStringLiteral("review-comment"), content)
                : reviewCardLabel(review.text, QStringLiteral("review-comment"), content);
    comment->setStyleSheet(QStringLiteral("color:%1;").arg(palette.ink.name()));
    if (compact) {
        // At most four lines of the card's width, and the comment takes the card's free height.
        comment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        texts->addWidget(comment, 1);
    } else {
        texts->addWidget(comment);
    }
    head->addLayout(texts, 1);
    // The free height of a compact card reaches the comment through two stretches: this one gives
    // it to the head row, and the comment's own stretch takes it inside the text column. Dropping
    // either would leave the space elsewhere and move the bottom row.
    column->addLayout(head, compact ? 1 : 0);

    const bool contact = static_cast<bool>(onHelpful) || !review.whatsApp.isEmpty();
    if (review.isMine || contact) {
        // The own group at the start, the contact group at the end; a narrow card puts the
        // contact group on a line of its own.
        auto* ownGroup = new QWidget(content);
        auto* own = new QHBoxLayout(ownGroup);
        own->setContentsMargins(0, 0, 0, 0);
        own->setSpacing(8);
        if (review.isMine) {
            // A status other than "verified" is shown as still being checked, with the hourglass.
            const bool published = review.status == QStringLiteral("verified");
            auto* chipIcon =
                new CommunityIcon(published ? CommunityGlyph::person : CommunityGlyph::hourglass,
                                  14, palette.accentGreen);
            auto* chip = new InfoChip(
                published ? QStringLiteral("আপনার রিভিউ") : QStringLiteral("যাচাই চলছে"), chipIcon,
                ownGroup);
            framework::setKey(chip, QStringLiteral("review-own-%1").arg(review.id));
            own->addWidget(chip);
            if (onEdit) {
                auto* edit = new QPushButton(namedFontIcon("edit", palette.accentGreen, 16),
                                             QStringLiteral("সম্পাদনা"), ownGroup);
                framework::setKey(edit, QStringLiteral("review-edit-%1").arg(review.id));
                edit->setFlat(true);
                QObject::connect(edit, &QPushButton::clicked, edit, [onEdit](bool) { onEdit(); });
                own->addWidget(edit);
            }
        }
        // Both groups are made and added even when one stays empty. With a single item the row
        // layout places it at the start, so a contact group on its own would lose its place at the
        // end.
        auto* contactGroup = new QWidget(content);
        auto* contacts = new QHBoxLayout(contactGroup);
        contacts->setContentsMargins(0, 0, 0, 0);
        contacts->setSpacing(8);
        if (onHelpful)
            contacts->addWidget(
                helpfulButton(review.id, review.helpfulCount, marked, onHelpful, contactGroup));
        if (!review.whatsApp.isEmpty())
            contacts->addWidget(whatsAppButton(review, open, contactGroup));
        auto* actions = new EndsRowLayout(8);
        actions->addWidget(ownGroup);
        actions->addWidget(contactGroup);
        column->addLayout(actions);
    }
    auto* card = new CommunityCard(content, compact ? 14 : 16, {}, parent);
    // The compact card stands in the home screen's sections, which fade in under an opacity
    // effect of their own; Qt cannot paint one graphics effect inside another (the inner one's
    // painting fails), so the compact card goes without its drop shadow.
    if (compact) card->setGraphicsEffect(nullptr);
    // The card's key carries the review's id, while the keys of the name, the meta line, the stars
    // and the comment repeat from card to card and are unique just within one card.
    framework::setKey(card, QStringLiteral("review-%1").arg(review.id));
    return card;
}

}  // namespace quillmark
