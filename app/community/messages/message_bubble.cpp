/*
 * Builds the widgets of a conversation and opens the links they lead to. A MessageBubble stacks
 * the task mark, attachment, text and footer of one message, in that order, inside a BubbleSurface
 * that paints the rounded background. Its AttachmentView picks a picture or a file tile, and for
 * an image not yet cached it settles that only when the load answers. Taps on an attachment and on
 * the coming-soon card's button both end in openExternalLink, which checks the link first.
 * Contents are laid out once, in the constructors, so a message whose state has changed needs a
 * new bubble.
 */
#include "community/messages/message_bubble.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "community/messages/message_labels.h"
#include "community/reviews/community_records.h"
#include "framework/keys.h"
#include "framework/theme.h"
#include "services/client/network_image.h"
#include "shell/community_kit/community_cards.h"
#include "shell/community_kit/community_icons.h"
#include "shell/community_kit/community_pill.h"
#include "shell/community_kit/support_contact_card.h"
#include "shell/home/elided_text.h"
#include "shell/kits/kit_style.h"
#include "shell/settings/context_messages.h"
#include "shell/settings/safe_links.h"
#include "shell/settings/service_links.h"
#include "shell/settings/support_contact.h"

namespace quillmark::community {

namespace {

// The sender's own surface has fixed colours outside the palette, because its text is white in
// both themes; a replacement must stay dark enough for white.
const QColor kMineLight{0x10, 0x3D, 0x32};
const QColor kMineDark{0x1F, 0x4A, 0x3D};
// Repeated as #FFB4AB in the style sheet of the resend button; change the two together so that the
// mark and its text keep one colour.
const QColor kFailedPink{0xFF, 0xB4, 0xAB};
const QColor kReadGreen{0x9F, 0xE1, 0xC6};

bool isDark(const QWidget* widget) {
    return framework::themeOf(widget).brightness == framework::Brightness::dark;
}

// The bubble's surface: corners of 16 except the one next to the sender's side.
class BubbleSurface : public QWidget {
  public:
    BubbleSurface(bool mine, QWidget* parent) : QWidget(parent), mine_(mine) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const framework::AppPalette& palette = framework::themeOf(this).palette;
        // A pen 1 wide straddles its path, so moving the box in by half a pixel keeps the whole
        // border inside the widget instead of having its outer half clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        const double r = 16;
        const double small = 4;
        const double tl = r;
        const double tr = r;
        // The small corner sits at the bottom on the side the bubble is aligned to: for mine,
        // bottom right is 4 and bottom left 16; for others it is the reverse.
        const double br = mine_ ? small : r;
        const double bl = mine_ ? r : small;
        path.moveTo(box.left() + tl, box.top());
        path.lineTo(box.right() - tr, box.top());
        // Each corner is a quadratic curve with the box's own corner as control point, starting
        // and ending one radius away from it. The path runs clockwise from the top left, so each
        // curve must start where the line before it stops.
        path.quadTo(box.topRight(), QPointF(box.right(), box.top() + tr));
        path.lineTo(box.right(), box.bottom() - br);
        path.quadTo(box.bottomRight(), QPointF(box.right() - br, box.bottom()));
        path.lineTo(box.left() + bl, box.bottom());
        path.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - bl));
        path.lineTo(box.left(), box.top() + tl);
        path.quadTo(box.topLeft(), QPointF(box.left() + tl, box.top()));
        // My bubbles are a plain fill without outline; the others get the palette's border, since
        // their surface is the ordinary card colour.
        if (mine_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(isDark(this) ? kMineDark : kMineLight);
        } else {
            painter.setPen(QPen(palette.border, 1));
            painter.setBrush(palette.cardSurface);
        }
        painter.drawPath(path);
    }

  private:
    bool mine_;
};

// Shows an image cropped to a fixed frame with rounded corners. It holds the decoded image itself,
// so painting needs no further load.
class PicturePreview : public QWidget {
  public:
    PicturePreview(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        // The same 220 by 160 as the placeholder in AttachmentView, so the bubble keeps its size
        // when the picture replaces it.
        setFixedSize(220, 160);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 10, 10);
        painter.setClipPath(clip);
        // Expanding fills the frame and lets the longer side overflow; centring then cuts both
        // ends equally. A 440 by 440 image scales to 220 by 220 and is drawn at y = (160 - 220) /
        // 2 = -30, losing 30 pixels at the top and 30 at the bottom.
        const QSizeF fitted =
            QSizeF(image_.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2,
                                 fitted.width(), fitted.height()),
                          image_);
    }

  private:
    QImage image_;
};

}  // namespace

// normaliseBdMobile decides what counts as a number and yields its national form; the prefix "88"
// in front makes it international. Text it does not accept gives an empty string, which callers
// must test before building a link.
std::string toInternationalBdMobile(const std::string& text) {
    const QString national = normaliseBdMobile(QString::fromStdString(text));
    return national.isEmpty() ? std::string() : "88" + national.toStdString();
}

std::string whatsAppChatLink(const std::string& internationalNumber, const std::string& text) {
    std::string link = supportChatLink(supportChatSettings().chatLinkAddress, internationalNumber);
    // The text opens the query with "?", so the link built above must not carry a query of its
    // own. Encoding keeps characters such as "&" or "#" in the text from ending the parameter
    // early.
    if (!text.empty()) link += "?text=" + encodeUriComponent(text);
    return link;
}

void openExternalLink(QWidget* context, const std::string& link) {
    const QString failure = QStringLiteral("লিংক খোলা যায়নি");
    // An attachment's address comes from message data, so it is tested here, before anything is
    // handed to the system. A refused link shows the same words as one that fails to open.
    if (!isSafeHttpsLink(link)) {
        showContextSnackBar(QPointer<QWidget>(context), failure);
        return;
    }
    openLinkOrExplain(context, link, failure.toStdString());
}

// ---- DayDivider ----

DayDivider::DayDivider(const QString& label, QWidget* parent) : QWidget(parent), label_(label) {
    framework::setKey(this, QStringLiteral("day-divider"));
    auto* row = new QHBoxLayout(this);
    // With no label the margins are the entire widget: 4 above and 4 below make a gap 8 high.
    row->setContentsMargins(0, label.isEmpty() ? 4 : 10, 0, label.isEmpty() ? 4 : 10);
    if (label.isEmpty()) return;
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* pill = new CommunityPill(palette.raisedSurface, Qt::transparent, 12, 4, this);
    QLabel* text = communityLabel(label, 11.5, 700, palette.mutedText, pill);
    framework::setKey(text, QStringLiteral("day-divider-label"));
    pill->row()->addWidget(text);
    // Equal stretches on both sides keep the pill centred at its natural width.
    row->addStretch(1);
    row->addWidget(pill);
    row->addStretch(1);
}

// ---- AttachmentView ----

AttachmentView::AttachmentView(const CommunityMessage& message, const QColor& contentColour,
                               QWidget* parent)
    : QWidget(parent),
      name_(attachmentShownName(message)),
      address_(QString::fromStdString(message.attachmentUrl)),
      colour_(contentColour) {
    framework::setKey(this, QStringLiteral("attachment"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    if (!address_.isEmpty()) setCursor(Qt::PointingHandCursor);
    // An image without an address has nothing to load, so it falls through to the file tile like
    // any other file.
    if (isImageAttachment(message) && !address_.isEmpty()) {
        // A cached image is shown at once, which spares a rebuilt conversation the flash of a
        // placeholder.
        if (auto known = cachedNetworkImage(address_)) {
            picture_ = new PicturePreview(*known, this);
            layout->addWidget(picture_);
            return;
        }
        auto* placeholder = new SkeletonBlock(220, 160, 10, this);
        layout->addWidget(placeholder);
        // The load may answer after this view is gone. The view holds the only shared pointer to
        // the flag, so the weak one expires with it, and the callback then returns before touching
        // the view or the placeholder, which is its child.
        std::weak_ptr<bool> alive = alive_;
        loadNetworkImage(address_).then(
            [this, alive, placeholder](const std::optional<QImage>& image) {
                if (alive.expired()) return;
                // Deletion waits for the event loop, but a hidden widget takes no room in a
                // layout, so the placeholder and its successor are never stacked.
                placeholder->hide();
                placeholder->deleteLater();
                if (image) {
                    picture_ = new PicturePreview(*image, this);
                    // The cast relies on the constructor having installed a QVBoxLayout;
                    // showFileTile depends on the same.
                    static_cast<QVBoxLayout*>(this->layout())->addWidget(picture_);
                } else {
                    showFileTile();
                }
            });
        return;
    }
    showFileTile();
}

AttachmentView::~AttachmentView() {
    *alive_ = false;
}

void AttachmentView::showFileTile() {
    tile_ = new QWidget(this);
    framework::setKey(tile_, QStringLiteral("attachment-file"));
    auto* row = new QHBoxLayout(tile_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Lower-casing first lets a name such as "Report.PDF" get the PDF glyph too.
    const bool pdf = name_.toLower().endsWith(QStringLiteral(".pdf"));
    row->addWidget(
        new CommunityIcon(pdf ? CommunityGlyph::pdf : CommunityGlyph::file, 22, colour_, tile_));
    // One line: a long name is cut with an ellipsis within the bubble.
    auto* name = new ElidedText(name_, kit::kitFont(13, 700), colour_, 1, Qt::AlignLeft, tile_);
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    framework::setKey(name, QStringLiteral("attachment-name"));
    row->addWidget(name, 1);
    static_cast<QVBoxLayout*>(layout())->addWidget(tile_);
}

void AttachmentView::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to where the press began, so sliding off the attachment before letting
    // go cancels the tap. Without an address the event passes on to the base class.
    if (event->button() == Qt::LeftButton && !address_.isEmpty() &&
        rect().contains(event->position().toPoint())) {
        openExternalLink(this, address_.toStdString());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- MessageBubble ----

MessageBubble::MessageBubble(const CommunityMessage& message, std::function<void()> onResend,
                             QWidget* parent)
    : QWidget(parent), message_(message) {
    framework::setKey(this, QStringLiteral("msg-") + QString::number(message.id));
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    const bool mine = message.mine;
    const QColor ink = mine ? QColor(Qt::white) : palette.ink;
    const QColor muted = mine ? communityAlpha(Qt::white, 0.75) : palette.mutedText;

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    bubble_ = new BubbleSurface(mine, this);
    auto* column = new QVBoxLayout(bubble_);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(0);

    if (message.msgType == "task") {
        auto* task = new QHBoxLayout;
        task->setSpacing(6);
        task->addWidget(new CommunityIcon(CommunityGlyph::assignment, 16, ink, bubble_));
        QLabel* label = communityLabel(QStringLiteral("কাজের অনুরোধ"), 12.5, 700, ink, bubble_);
        framework::setKey(label, QStringLiteral("msg-task"));
        task->addWidget(label);
        task->addStretch(1);
        column->addLayout(task);
    }
    // A name alone is enough for an attachment: it appears as a file tile that does not react to
    // taps.
    if (!message.attachmentUrl.empty() || !message.attachmentName.empty()) {
        column->addWidget(new AttachmentView(message, ink, bubble_));
    }
    const QString body = QString::fromStdString(message.body);
    // Text of nothing but white space adds no empty line to the bubble; other text is shown
    // untrimmed, with its own line breaks and spaces.
    if (!body.trimmed().isEmpty()) {
        // The whole text, wrapped, in lines 1.4 times as tall as its 14.5 px type (the font
        // itself is set in whole pixels).
        const QFont font = kit::kitFont(14.5, 400);
        auto* text = new ElidedText(body, font, ink, std::numeric_limits<int>::max(),
                                    Qt::AlignLeft, bubble_);
        // setLineHeight takes a factor of the font's pixel size, so the wanted 14.5 * 1.4 = 20.3
        // pixels is divided by the size really set: at 15 pixels the factor is about 1.35. The
        // font must be sized in pixels, because QFont reports -1 for one sized in points.
        text->setLineHeight(14.5 * 1.4 / font.pixelSize());
        framework::setKey(text, QStringLiteral("msg-body"));
        column->addWidget(text);
    }
    column->addSpacing(3);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(4);
    if (mine) footer->addStretch(1);
    QLabel* time = communityLabel(timeOfDayLabel(message.createdAt), 10.5, 400, muted, bubble_);
    framework::setKey(time, QStringLiteral("msg-time"));
    footer->addWidget(time);
    if (mine) {
        // The states are tested in order of weight: failed hides pending, and pending hides read.
        // A message with none of the three flags counts as sent.
        if (message.failed) {
            auto* resend = new QPushButton(bubble_);
            resend->setFlat(true);
            resend->setCursor(Qt::PointingHandCursor);
            resend->setText(QStringLiteral("আবার পাঠান"));
            // The error mark leads the text on the one tappable line.
            setGlyphIcon(resend, CommunityGlyph::error, kFailedPink, 14);
            QFont font = resend->font();
            font.setUnderline(true);
            resend->setFont(font);
            resend->setStyleSheet(
                QStringLiteral("color: #FFB4AB; border: none; background: transparent;"));
            framework::setKey(resend, QStringLiteral("msg-resend"));
            connect(resend, &QPushButton::clicked, this, [onResend] {
                // Calling an empty std::function would throw, so a bubble made without a handler
                // ignores the click.
                if (onResend) onResend();
            });
            footer->addWidget(resend);
        } else {
            CommunityIcon* tick = nullptr;
            if (message.pending) {
                tick = new CommunityIcon(CommunityGlyph::clock, 14, muted, bubble_);
                framework::setKey(tick, QStringLiteral("tick-pending"));
            } else if (message.read) {
                tick = new CommunityIcon(CommunityGlyph::doneAll, 14, kReadGreen, bubble_);
                framework::setKey(tick, QStringLiteral("tick-read"));
            } else {
                tick = new CommunityIcon(CommunityGlyph::done, 14, muted, bubble_);
                framework::setKey(tick, QStringLiteral("tick-sent"));
            }
            footer->addWidget(tick);
        }
    }
    column->addLayout(footer);

    // The stretch goes on the side away from the sender's edge: before the bubble for mine, after
    // it for others.
    if (mine) outer->addStretch(1);
    outer->addWidget(bubble_);
    if (!mine) outer->addStretch(1);
}

void MessageBubble::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
}

void MessageBubble::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At most 78 % of the window's width.
    const QWidget* top = window();
    // Measured on the window rather than this row: a window 1000 wide allows 780. The limit is
    // taken afresh whenever the row is resized.
    const int limit = static_cast<int>(0.78 * (top ? top->width() : width()));
    // A limit of 0, as from a window 1 pixel wide, would squeeze the bubble to nothing, so the
    // former maximum stays. Comparing first avoids a needless new layout pass.
    if (limit > 0 && bubble_->maximumWidth() != limit) bubble_->setMaximumWidth(limit);
}

// ---- MessagesComingSoonCard ----

MessagesComingSoonCard::MessagesComingSoonCard(const std::string& supportPhone, QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, QStringLiteral("messages-coming-soon"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::string number = toInternationalBdMobile(supportPhone);
    // Stays null when the support number cannot be read as a mobile number, and the card is then
    // built without a button rather than with a dead link.
    QPushButton* action = nullptr;
    if (!number.empty()) {
        action = new QPushButton(QStringLiteral("WhatsApp"));
        action->setCursor(Qt::PointingHandCursor);
        setGlyphIcon(action, CommunityGlyph::chat, framework::themeOf(this).palette.accentGreen, 18);
        framework::setKey(action, QStringLiteral("coming-soon-whatsapp"));
        const std::string link = whatsAppChatLink(number);
        // The link is captured by value because the local string is gone by the time of a click.
        // It carries no prefilled text.
        connect(action, &QPushButton::clicked, this,
                [this, link] { openExternalLink(this, link); });
    }
    layout->addWidget(new EmptyState(CommunityGlyph::forum, QStringLiteral("বার্তা শীঘ্রই চালু হচ্ছে"),
                                     QStringLiteral("এখন কল বা WhatsApp-এ যোগাযোগ করুন।"), action,
                                     this));
}

}  // namespace quillmark::community
