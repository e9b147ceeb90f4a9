/*
 * Gives a tool its video guide: a header button with a count-driven red dot, and a bottom sheet of
 * video cards or a note that none exist yet. Both read the same ToolGuideSource, merge its two
 * lists the same way and listen for its changes, so videos that arrive late update an open sheet
 * as well as the button. Opening the guide asks the source to refresh, then builds the sheet from
 * what it holds at that moment. A card hands its web address to the link opener, and the support
 * buttons open the chat. The header gets its button through the builder that installToolVideoGuide
 * sets.
 */
#include "community/tutorials/tool_video_guide.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "community/tutorials/remote_image.h"
#include "community/tutorials/tutorial_links.h"
#include "community/tutorials/video_links.h"
#include "framework/animation_controller.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/theme.h"
#include "framework/tween.h"
#include "shell/catalogue/catalogue_widgets.h"
#include "shell/home/home_style.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/ink_overlay.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/registry/tool_catalog.h"
#include "shell/settings/link_launcher.h"
#include "shell/settings/support_contact.h"
#include "shell/tabs/accessible_nodes.h"

namespace quillmark {

namespace {

const QColor kGuideRed(0xDC, 0x26, 0x26);

// Holds no videos: nothing is known until the community layer installs its catalogues.
class EmptyGuideSource final : public ToolGuideSource {
  public:
    void refresh() override {}
    std::vector<GuideVideo> ownVideosFor(const std::string&) const override { return {}; }
    std::vector<GuideVideo> tutorialsFor(const std::string&) const override { return {}; }
};

// The slot is allocated once on first use and never deleted, so it stays usable while other static
// objects are being destroyed. It starts with the empty source and the setter refuses null, which
// means it can be dereferenced without a check.
std::shared_ptr<ToolGuideSource>& sourceSlot() {
    static auto* slot = new std::shared_ptr<ToolGuideSource>(std::make_shared<EmptyGuideSource>());
    return *slot;
}

// The play-screen mark: a rounded screen with a play triangle.
void paintPlayScreen(QPainter& painter, const QRectF& box, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale comes from the width alone, so the box is expected to be square. A box 22 wide
    // gives u of about 0.92 and a pen about 1.83 wide; the pen never gets thinner than 1.
    const double u = box.width() / 24.0;
    painter.setPen(QPen(colour, std::max(1.0, 2 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(box.left() + 3 * u, box.top() + 5 * u, 18 * u, 13 * u), 2 * u,
                            2 * u);
    QPainterPath play;
    play.moveTo(box.left() + 10 * u, box.top() + 8.5 * u);
    play.lineTo(box.left() + 15 * u, box.top() + 11.5 * u);
    play.lineTo(box.left() + 10 * u, box.top() + 14.5 * u);
    play.closeSubpath();
    painter.setBrush(colour);
    painter.drawPath(play);
    painter.drawLine(QPointF(box.left() + 8 * u, box.top() + 21 * u),
                     QPointF(box.left() + 16 * u, box.top() + 21 * u));
    painter.restore();
}

// The red dot of a button with guide videos: 8 across, ringed by 1.5 of the button's fill.
class GuideDot : public QWidget {
  public:
    GuideDot(QColor ring, QWidget* parent) : QWidget(parent), ring_(ring) {
        setFixedSize(8, 8);
        // The dot covers part of the button, so it lets presses through to it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ring_);
        painter.drawEllipse(QRectF(rect()));
        painter.setBrush(kGuideRed);
        // Taking 1.5 off each side leaves a red disc 5 across inside the ring.
        painter.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }

  private:
    QColor ring_;
};

void openChatFrom(QWidget* at) {
    openSupportChat(at);
}

}  // namespace

QString ToolGuideSource::toolTitleFor(const std::string& slug) const {
    // A slug without a catalogue entry is shown as it stands, so the sheet's subtitle still has
    // text for an unknown tool.
    if (const auto entry = findCatalogEntry(slug)) return entry->title;
    return QString::fromStdString(slug);
}

ToolGuideSource& toolGuideSource() {
    return *sourceSlot();
}

void setToolGuideSource(std::shared_ptr<ToolGuideSource> source) {
    // Null is ignored and the current source stays, which keeps the reference returned by
    // toolGuideSource valid to form.
    if (source) sourceSlot() = std::move(source);
}

QString guideVideoKey(const QString& url) {
    // Two addresses that yield the same video id share a key, whatever else differs between them.
    // Other addresses are compared as trimmed, lower-case text. The prefixes keep an id from
    // colliding with a plain address that has the same text.
    if (const std::optional<QString> id = youTubeVideoId(url)) return QStringLiteral("id:") + *id;
    return QStringLiteral("url:") + url.trimmed().toLower();
}

std::vector<GuideVideo> mergeGuideVideos(const std::vector<GuideVideo>& guide,
                                         const std::vector<GuideVideo>& catalogue) {
    // The guide list is copied whole, in its order and with any repeats of its own; only catalogue
    // entries are filtered. A guide of A, B and a catalogue of B, C, C give A, B, C, because the
    // second C finds its key already taken.
    std::vector<GuideVideo> list = guide;
    std::set<QString> keys;
    for (const GuideVideo& video : list) keys.insert(guideVideoKey(video.url));
    for (const GuideVideo& video : catalogue) {
        if (keys.insert(guideVideoKey(video.url)).second) list.push_back(video);
    }
    return list;
}

QString guideButtonLabel(int count) {
    if (count <= 0) return QStringLiteral("ভিডিও গাইড");
    return QStringLiteral("ভিডিও গাইড (") + QString::number(count) + QStringLiteral("টি)");
}

// ---------------------------------------------------------------------------------------------

ToolVideoGuideButton::ToolVideoGuideButton(std::string slug, int size, int radius, int iconSize,
                                           QColor fill, QColor iconColour, QColor border,
                                           ToolGuideSource* source, QWidget* parent)
    : QWidget(parent),
      slug_(std::move(slug)),
      size_(size),
      radius_(radius),
      iconSize_(iconSize),
      fill_(fill),
      iconColour_(iconColour),
      border_(border),
      source_(source ? source : &toolGuideSource()) {
    framework::setKey(this, QStringLiteral("tool-guide-button"));
    // Assistive technology announces it as a button whose press opens the guide.
    markAccessibleItem(this, [this] { openToolVideoGuide(this, slug_, source_); });
    setFixedSize(size, size);
    setToolTip(QStringLiteral("ভিডিও গাইড"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    dot_ = new GuideDot(fill, this);
    framework::setKey(dot_, QStringLiteral("tool-guide-dot"));
    // Inset from the top and the right edge by a fifth of the button.
    const int inset = static_cast<int>(std::lround(size / 5.0));
    // A button of size 40 has an inset of 8, so the dot sits at x = 40 - 8 - 8 = 24 and y = 8.
    dot_->move(size - inset - dot_->width(), inset);
    listener_ = source_->listen([this] { recount(); });
    // The direct call gives the button its first count, dot and accessible name without waiting
    // for a change in the source.
    recount();
}

void ToolVideoGuideButton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The catalogues are asked for fresh videos when the button first comes into view.
    if (refreshed_) return;
    // The flag is set before the refresh, so a show event that arrives during it cannot ask a
    // second time.
    refreshed_ = true;
    source_->refresh();
}

bool ToolVideoGuideButton::showsDot() const {
    // isHidden reports the dot's own state. isVisible would also be false while the button or its
    // window is not on screen, even with videos to show.
    return !dot_->isHidden();
}

void ToolVideoGuideButton::recount() {
    // The count is taken from the merged list, the same one the sheet builds its cards from, so a
    // video present in both lists is not counted twice.
    count_ = static_cast<int>(
        mergeGuideVideos(source_->ownVideosFor(slug_), source_->tutorialsFor(slug_)).size());
    dot_->setVisible(count_ > 0);
    setAccessibleName(guideButtonLabel(count_));
    update();
}

void ToolVideoGuideButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border_, 1));
    painter.setBrush(fill_);
    // Half a pixel is taken off each side so the border, 1 wide and centred on its path, lies
    // fully within the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    const QRectF icon((width() - iconSize_) / 2.0, (height() - iconSize_) / 2.0, iconSize_,
                      iconSize_);
    paintPlayScreen(painter, icon, iconColour_);
}

void ToolVideoGuideButton::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the button cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        openToolVideoGuide(this, slug_, source_);
    }
}

void ToolVideoGuideButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        openToolVideoGuide(this, slug_, source_);
        return;
    }
    // Other keys go to the base class, which leaves them unhandled for the parent widgets, so keys
    // such as Escape can still work further up.
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

namespace {

// A list as tall as what it holds, so the sheet around it shrink-wraps its content; the sheet's
// own maximum height makes it scroll past that.
class FittingScrollArea : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    // setWidget makes the scroll area the owner of the content, so deleting the area deletes the
    // cards too.
    void holdContent(QWidget* content) {
        setWidget(content);
        content->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The content's height follows its width (the pictures keep 16:9): tell the sheet.
        if (watched == widget() &&
            (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
            updateGeometry();
        // The base class has to see the event as well: it watches the content's events to keep its
        // scroll range right.
        return QScrollArea::eventFilter(watched, event);
    }
    QSize sizeHint() const override {
        const QSize base = QScrollArea::sizeHint();
        // The base hint limits its height to a number of text lines, which would cut a longer list
        // short. The height is therefore taken from the content's own hint, plus the frame at top
        // and bottom, while the width stays the base one.
        if (!widget()) return base;
        const int frame = 2 * frameWidth();
        return {base.width(), widget()->sizeHint().height() + frame};
    }
};

}  // namespace

namespace {

// One video: a 16:9 picture area with the red play box, the title and an open-outward mark.
// It ripples when pressed, and a change of its look (the theme's surface) runs over 200 ms.
class ToolVideoCard : public QWidget {
  public:
    // Builds the card with its picture on top and the title row below. The theme found here may
    // not be the one the card ends up under, so the surface colour is taken again in showEvent.
    ToolVideoCard(const GuideVideo& video, RemoteImageLoader* images, QWidget* parent)
        : QWidget(parent), video_(video), look_(std::chrono::milliseconds(200), this) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(video.title);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        VideoThumbnailView::Style style;
        style.cornerRadius = 16;
        // The title row continues the card below the picture, so only the top corners are rounded,
        // with the same radius of 16 as the card.
        style.roundBottom = false;
        style.playButton = QSizeF(58, 40);
        style.playRadius = 12;
        style.playArrow = 30;
        // Without a picture the area stays plain near-black.
        style.placeholderMark = false;
        std::optional<QString> still;
        if (!video.thumbnailUrl.trimmed().isEmpty()) still = video.thumbnailUrl;
        picture_ = new VideoThumbnailView(still, style, images, this);
        framework::setKey(picture_, QStringLiteral("tool-guide-thumbnail"));
        picture_->setMinimumHeight(120);
        column->addWidget(picture_);
        auto* row = new QHBoxLayout();
        row->setContentsMargins(14, 10, 14, 12);
        row->setSpacing(8);
        const framework::ThemeData& theme = framework::themeOf(this);
        auto* title = new KitText(video.title, this);
        framework::setKey(title, QStringLiteral("tool-guide-video-title"));
        title->setTextFont(homeFont(14, 700));
        title->setColour(theme.palette.ink);
        title->setMaxLines(2);
        row->addWidget(title, 1);
        auto* open = new QLabel(this);
        framework::setKey(open, QStringLiteral("tool-guide-video-open"));
        open->setPixmap(
            namedFontIcon("open_in_new", theme.palette.mutedText, 18).pixmap(QSize(18, 18)));
        row->addWidget(open, 0, Qt::AlignTop);
        column->addLayout(row);
        ink_ = new kit::InkOverlay(this, kit::withOpacity(theme.palette.ink, 0.1), 16);
        shown_ = surfaceColour();
        // Both ends of the blend start equal, so there is nothing to fade at first.
        from_ = shown_;
        look_.addListener([this] {
            // The target is read from the theme at each step, not stored. At 0 the card shows
            // from_, at 1 the theme's current surface.
            shown_ = framework::lerp(from_, surfaceColour(), look_.value());
            update();
        });
    }

  protected:
    // The picture spans the card's full width, as the column has no margins, so the card's width
    // decides its height: 320 gives 180.
    void resizeEvent(QResizeEvent*) override { picture_->setFixedHeight(width() * 9 / 16); }
    // The card is built before the sheet stands in its place: the theme that holds it is known
    // once it shows, and its first look is taken then without a change.
    void showEvent(QShowEvent*) override {
        framework::ThemeHost* host = framework::themeHostOf(this);
        // Showing again under the same host changes nothing, so a hidden and reshown card does not
        // subscribe twice. Moving to another host goes on and replaces the old subscription.
        if (host == watchedTheme_) return;
        watchedTheme_ = host;
        themeHost_ = host ? host->listen([this] { lookChanged(); }) : framework::ListenerHandle();
        look_.setValue(1.0);
        // Both colours are set after the animation is put at its end, so whatever the listener did
        // on the way is overwritten and the card appears in its final colour.
        from_ = shown_ = surfaceColour();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 16, 16);
        // The clip holds for this widget's own painting and not for its children, which is why the
        // picture rounds its corners itself.
        painter.setClipPath(clip);
        painter.fillRect(rect(), shown_);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            QWidget::mousePressEvent(event);
            return;
        }
        event->accept();
        down_ = true;
        // The ink colour is fetched at each press, because the theme may have changed since the
        // overlay was made.
        ink_->setColor(kit::withOpacity(framework::themeOf(this).palette.ink, 0.1));
        ink_->press(event->position());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release counts when the left press also began on this card, so a drag that started
        // elsewhere opens nothing.
        if (event->button() != Qt::LeftButton || !down_) return;
        down_ = false;
        ink_->release();
        // The ripple has already been let go at this point, so leaving the card before the release
        // cancels the opening but not the end of the ripple.
        if (rect().contains(event->pos())) openVideo();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space) {
            openVideo();
            return;
        }
        QWidget::keyPressEvent(event);
    }

  private:
    QColor surfaceColour() const {
        QColor surface = framework::themeOf(this).palette.raisedSurface;
        // The same half-transparent surface is used for the panel shown when there are no videos.
        surface.setAlphaF(0.5);
        return surface;
    }
    // The theme changed: the surface moves to its new colour over the look's 200 ms.
    void lookChanged() {
        // A theme change that leaves the surface as it is shown needs no animation. While one is
        // running the colours may match just by chance midway, so it is restarted in any case.
        if (surfaceColour() == shown_ && !look_.isAnimating()) return;
        // The new blend begins at the colour on screen, even halfway through an earlier one, so
        // there is no jump.
        from_ = shown_;
        (void)look_.forward(0.0);
    }

    void openVideo() {
        // Strict parsing rejects a malformed address, where the tolerant mode would try to repair
        // it. QUrl lower-cases the scheme, so "HTTPS" passes the comparison below.
        const QUrl url(video_.url.trimmed(), QUrl::StrictMode);
        // A link that is no web address opens nothing.
        if (!url.isValid() ||
            (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
            return;
        }
        openVideoLink(this, url.toString());
    }

    GuideVideo video_;
    VideoThumbnailView* picture_;
    kit::InkOverlay* ink_ = nullptr;
    bool down_ = false;
    framework::AnimationController look_;
    QColor from_;
    QColor shown_;
    const framework::ThemeHost* watchedTheme_ = nullptr;
    framework::ListenerHandle themeHost_;
};

QPushButton* supportButton(const QString& label, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setIcon(namedFontIcon("support_agent", framework::themeOf(parent).primary, 18));
    button->setIconSize(QSize(18, 18));
    button->setCursor(Qt::PointingHandCursor);
    // The button is also the connection's context, so the handler goes away with it and the
    // captured pointer is not used after that.
    QObject::connect(button, &QPushButton::clicked, button, [button] { openChatFrom(button); });
    return button;
}

}  // namespace

// Builds the content straight away and again whenever the source reports a change. A null image
// loader is passed on to the cards, whose pictures then use the app-wide one.
ToolVideoGuideSheet::ToolVideoGuideSheet(std::string slug, ToolGuideSource* source, QWidget* parent,
                                         RemoteImageLoader* images)
    : QWidget(parent),
      slug_(std::move(slug)),
      source_(source ? source : &toolGuideSource()),
      images_(images) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    listener_ = source_->listen([this] { rebuild(); });
    rebuild();
}

void ToolVideoGuideSheet::rebuild() {
    // The old content is hidden now, so it takes no room beside its replacement, and deleted
    // later, because a rebuild can be set off while one of its widgets is still handling an event.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    const framework::ThemeData& theme = framework::themeOf(this);
    auto* inner = new QWidget();
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(18, 0, 18, 20);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    auto* mark = new QLabel(inner);
    mark->setFixedSize(42, 42);
    {
        // The pixmap has 84 pixels for 42 units, which keeps the mark sharp on dense screens. The
        // ratio is set before the painter starts, so all coordinates below are in the 42-unit
        // space.
        QPixmap pixmap(84, 84);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = kGuideRed;
        tint.setAlphaF(0.1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(0, 0, 42, 42), 13, 13);
        paintPlayScreen(painter, QRectF(10, 10, 22, 22), kGuideRed);
        // Painting has to end before the label takes its copy; the painter would otherwise still
        // be active on a shared pixmap.
        painter.end();
        mark->setPixmap(pixmap);
    }
    header->addWidget(mark);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(
        catalogueLabel(QStringLiteral("ভিডিও গাইড"), 17, 800, theme.palette.ink, inner));
    // One line, cut with an ellipsis.
    auto* tool = new KitText(source_->toolTitleFor(slug_), inner);
    tool->setTextFont(homeFont(13, 400));
    tool->setColour(theme.palette.mutedText);
    tool->setMaxLines(1);
    framework::setKey(tool, QStringLiteral("tool-guide-tool-title"));
    titles->addWidget(tool);
    header->addLayout(titles, 1);
    column->addLayout(header);
    column->addSpacing(16);

    const std::vector<GuideVideo> videos =
        mergeGuideVideos(source_->ownVideosFor(slug_), source_->tutorialsFor(slug_));
    if (!videos.empty()) {
        for (std::size_t i = 0; i < videos.size(); ++i) {
            auto* card = new ToolVideoCard(videos[i], images_, inner);
            // Keys follow the position in the merged list, starting at 0, so a card's key can
            // change when the list does.
            framework::setKey(card, QStringLiteral("tool-guide-video-") + QString::number(i));
            column->addWidget(card);
            column->addSpacing(12);
        }
        auto* more = supportButton(QStringLiteral("আরও সাহায্য লাগলে WhatsApp করুন"), inner);
        framework::setKey(more, QStringLiteral("tool-guide-support"));
        column->addWidget(more);
    } else {
        auto* empty = new QWidget(inner);
        framework::setKey(empty, QStringLiteral("tool-guide-empty"));
        QColor surface = theme.palette.raisedSurface;
        surface.setAlphaF(0.5);
        // A plain widget needs this attribute to draw the background given by its style sheet.
        empty->setAttribute(Qt::WA_StyledBackground);
        // The selector names this panel, so the labels and the button inside do not get the fill
        // and the rounded corners as well. HexArgb writes the alpha into the colour; the shorter
        // form would drop it and make the panel opaque.
        empty->setStyleSheet(QStringLiteral("#tool-guide-empty { background-color: %1; "
                                            "border-radius: 16px; }")
                                 .arg(surface.name(QColor::HexArgb)));
        auto* box = new QVBoxLayout(empty);
        box->setContentsMargins(18, 18, 18, 18);
        box->setSpacing(0);
        auto* icon = new QLabel(empty);
        framework::setKey(icon, QStringLiteral("tool-guide-empty-icon"));
        icon->setPixmap(namedFontIcon("video_library", theme.palette.mutedText, 36).pixmap(36, 36));
        box->addWidget(icon, 0, Qt::AlignHCenter);
        box->addSpacing(8);
        auto* soon = catalogueLabel(QStringLiteral("এই টুলের ভিডিও গাইড শীঘ্রই আসছে"), 15, 700,
                                    theme.palette.ink, empty);
        soon->setAlignment(Qt::AlignCenter);
        box->addWidget(soon);
        box->addSpacing(4);
        auto* ask = catalogueLabel(
            QStringLiteral("ব্যবহারে সমস্যা হলে আমাদের WhatsApp এ জানান, আমরা দেখিয়ে দেব।"), 13, 400,
            theme.palette.mutedText, empty);
        ask->setWordWrap(true);
        ask->setAlignment(Qt::AlignCenter);
        box->addWidget(ask);
        box->addSpacing(12);
        auto* help = supportButton(QStringLiteral("WhatsApp এ সাহায্য নিন"), empty);
        framework::setKey(help, QStringLiteral("tool-guide-empty-support"));
        box->addWidget(help, 0, Qt::AlignHCenter);
        column->addWidget(empty);
    }
    // Spare height collects below the last item, so the cards are not spread apart when the sheet
    // is taller than its content.
    column->addStretch(1);

    auto* scroll = new FittingScrollArea(this);
    framework::setKey(scroll, QStringLiteral("tool-guide-sheet"));
    // The content takes the viewport's width, so the pictures get their height from the sheet's
    // width and no sideways scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->holdContent(inner);
    // The list lies on the sheet's own surface (a scroll area fills its content's background).
    scroll->viewport()->setAutoFillBackground(false);
    // This has to come after holdContent, since setWidget turns the content's background filling
    // on.
    inner->setAutoFillBackground(false);
    content_ = scroll;
    layout()->addWidget(content_);
}

framework::Future<void> openToolVideoGuide(QWidget* context, const std::string& slug,
                                           ToolGuideSource* source) {
    ToolGuideSource* used = source ? source : &toolGuideSource();
    // The refresh comes before the sheet is built, so results already there appear at once; later
    // ones reach the sheet through its listener.
    used->refresh();
    const QWidget* top = context ? context->window() : nullptr;
    // The limit is 82 percent of the window's height at the time of opening: 820 for a window 1000
    // high, and 656 when there is no context to measure. It is not recalculated if the window is
    // resized later.
    const int maxHeight = static_cast<int>((top ? top->height() : 800) * 0.82);
    framework::BottomSheetOptions options;
    // The sheet follows its content up to its own limit above, past the short sheets' height.
    options.fullHeight = true;
    return framework::showAppBottomSheet(
               context,
               [slug, used, maxHeight](QWidget* parent) {
                   // The builder holds its own copy of the slug, because the parameter is a
                   // reference that may be gone by the time the builder runs.
                   auto* sheet = new ToolVideoGuideSheet(slug, used, parent);
                   sheet->setMaximumHeight(maxHeight);
                   return sheet;
               },
               options)
        .then([](const std::any&) {});
}

void installToolVideoGuide() {
    // The builder passes a null source, so a button looks up the installed source when it is
    // constructed, not when this function runs. Size, corners and colours come from the header's
    // style, which makes the button match its neighbours.
    toolHeaderGuideBuilder() = [](QWidget* parent, const std::string& slug,
                                  const ToolHeaderBarStyle& style) -> QWidget* {
        return new ToolVideoGuideButton(slug, style.buttonSize, style.cornerRadius, style.iconSize,
                                        style.surface, style.ink, style.border, nullptr, parent);
    };
}

}  // namespace quillmark
