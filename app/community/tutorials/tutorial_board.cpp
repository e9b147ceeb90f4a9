/*
 * Shows tutorial videos as groups of cards under a search field and a row of filter chips, falling
 * back to the tools' own videos when the tutorial catalogue has none. Both services' notifiers,
 * the search text, a chip click and a change of column count all lead to rebuild, which throws
 * away the body and the chips and makes them anew from the current values. The header is built
 * once and kept, so the search field survives each rebuild. Card heights follow from the board's
 * width and the text scale, and sizeCells sets them after the cards are made and on each resize.
 */
#include "community/tutorials/tutorial_board.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "community/tutorials/remote_image.h"
#include "community/tutorials/tool_video_service.h"
#include "community/tutorials/tutorial_links.h"
#include "community/tutorials/tutorial_service.h"
#include "community/tutorials/video_links.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/motion.h"
#include "framework/theme.h"
#include "shell/catalogue/catalogue_glyphs.h"
#include "shell/catalogue/catalogue_widgets.h"
#include "shell/frame/wrap_layout.h"
#include "shell/home/home_style.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/appear_transition.h"
#include "shell/kits/elided_lines_label.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/press_scale_tile.h"
#include "shell/settings/service_links.h"
#include "shell/tabs/desktop_tab_strip.h"

namespace quillmark {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

const QColor kBadgeGreen(0x16, 0xA3, 0x4A);
const QColor kBadgeAmber(0xD9, 0x77, 0x06);
const QColor kGoldBar(0xD4, 0xA0, 0x17);

// Colours are written with their alpha, so a translucent fill stays translucent in the style
// sheet.
QString pillStyle(const QColor& fill, const QColor& ink) {
    return QStringLiteral("background-color: %1; color: %2; border-radius: 9px; padding: 2px 8px;")
        .arg(fill.name(QColor::HexArgb), ink.name(QColor::HexArgb));
}

// A mark of the icon font, named in its "glyph" property.
QLabel* fontMark(const char* glyph, int size, const QColor& colour, QWidget* parent) {
    auto* mark = new QLabel(parent);
    mark->setPixmap(namedFontIcon(glyph, colour, size).pixmap(size, size));
    mark->setFixedSize(size, size);
    mark->setProperty("glyph", QString::fromLatin1(glyph));
    return mark;
}

// The colour `t` of the way from `from` to `to`.
QColor mixedColour(const QColor& from, const QColor& to, double t) {
    // Each channel is mixed on its own: a red of 0.2 going to 1.0 is 0.4 at t = 0.25. Alpha is not
    // mixed, so the result is opaque.
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
                            static_cast<float>(mix(from.greenF(), to.greenF())),
                            static_cast<float>(mix(from.blueF(), to.blueF())));
}

// A text kept to one line of the width it is given, a longer one ending in an ellipsis; it asks
// for its whole width but takes less, so a long name never widens the board. The room the label
// keeps around its text (its margins, and a style sheet's padding and box) is what its own size
// hint adds to the text's advance, so a pill with padding is as wide as its whole label.
class OneLineLabel : public QLabel {
  public:
    // The whole text is kept in full_ because fit() replaces the label's own text with the
    // shortened one.
    OneLineLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        QLabel::setText(text);
    }
    // Measured from full_ and not from the text shown: a shortened label would otherwise ask only
    // for its shortened width and not grow back when there is room. The larger of the two measures
    // is taken so that the last letter is not cut.
    QSize sizeHint() const override {
        return {std::max(fontMetrics().horizontalAdvance(full_), textBox(full_)) + chrome(),
                QLabel::sizeHint().height()};
    }
    // A label may shrink until only the ellipsis and its surrounding room are left, but a text
    // shorter than that asks for no more than its full width.
    QSize minimumSizeHint() const override {
        return {std::min(sizeHint().width(),
                         fontMetrics().horizontalAdvance(QChar(0x2026)) + chrome()),
                QLabel::minimumSizeHint().height()};
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        fit();
    }
    bool event(QEvent* event) override {
        // The base class goes first, so that the new font or padding is in force when the room is
        // measured again.
        const bool handled = QLabel::event(event);
        const QEvent::Type type = event->type();
        // A style sheet's box arrives when the label is polished: the room it asks for changes.
        if (type == QEvent::FontChange || type == QEvent::StyleChange ||
            type == QEvent::Polish || type == QEvent::ContentsRectChange) {
            updateGeometry();
            fit();
        }
        return handled;
    }

  private:
    // The width of `text` as the label measures it for its size hint.
    int textBox(const QString& text) const {
        return fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), alignment(), text).width();
    }
    // What the label's own size hint adds around the text it shows: the same for every text.
    int chrome() const { return std::max(0, QLabel::sizeHint().width() - textBox(text())); }
    // With a width of 100 and 16 of padding, the text gets 84. Text is set only when it differs,
    // because setting it asks for a new layout, which may resize the label and come back here.
    void fit() {
        const QString shown =
            fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width() - chrome()));
        if (shown != text()) QLabel::setText(shown);
    }
    QString full_;
};

QLabel* oneLineLabel(const QString& text, double size, int weight, const QColor& colour,
                     QWidget* parent) {
    auto* label = new OneLineLabel(text, parent);
    label->setFont(homeFont(size, weight));
    QPalette palette = label->palette();
    // WindowText is the palette role a label draws its text with.
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QPushButton* flatButton(const QString& text, const QString& key, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    framework::setKey(button, key);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    return button;
}

}  // namespace

// Null collaborators stand for the app-wide ones. The header has to exist before the first
// rebuild, which fills its chip row and hides or shows it. The listeners are in place before the
// loads start, so that no result is missed, and the rebuild before them gives the board content
// while they run.
TutorialBoard::TutorialBoard(QWidget* parent, ToolVideoService* toolVideos,
                             TutorialService* tutorials, RemoteImageLoader* images)
    : QWidget(parent),
      toolVideos_(toolVideos ? toolVideos : &toolVideoService()),
      tutorials_(tutorials ? tutorials : &tutorialService()),
      images_(images ? images : &remoteImageLoader()) {
    framework::setKey(this, QStringLiteral("tutorials-board"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    buildHeader();
    const auto follow = [this] { rebuild(); };
    listeners_.push_back(tutorials_->catalog().listen(follow));
    listeners_.push_back(tutorials_->busy().listen(follow));
    listeners_.push_back(tutorials_->status().listen(follow));
    listeners_.push_back(toolVideos_->videosByTool().listen(follow));
    rebuild();
    // The tools' videos are loaded even if the tutorials turn out to have videos, since rebuild
    // needs them at hand as the fallback.
    toolVideos_->ensureLoaded();
    tutorials_->ensureLoaded(false);
}

TutorialBoard::~TutorialBoard() = default;

// A width of 680 still gives two columns, 681 gives three.
int TutorialBoard::columnsFor(int width) {
    return width > 680 ? 3 : 2;
}

// Called once, from the constructor. The chip row is left empty here, since chips depend on the
// catalogue and rebuild fills them in.
void TutorialBoard::buildHeader() {
    const framework::ThemeData& theme = framework::themeOf(this);
    header_ = new QWidget(this);
    auto* box = new QVBoxLayout(header_);
    box->setContentsMargins(0, 4, 0, 0);
    box->setSpacing(10);
    auto* searchRow = new QHBoxLayout();
    searchRow->setSpacing(6);
    search_ = new QLineEdit(header_);
    framework::setKey(search_, QStringLiteral("tutorials-search"));
    search_->setPlaceholderText(QStringLiteral("ভিডিও খুঁজুন…"));
    search_->setMinimumHeight(42);
    {
        QAction* lens = search_->addAction(namedFontIcon("search", theme.palette.mutedText, 20),
                                           QLineEdit::LeadingPosition);
        lens->setObjectName(QStringLiteral("tutorials-search-icon"));
        lens->setProperty("glyph", QStringLiteral("search"));
    }
    searchRow->addWidget(search_, 1);
    clear_ = new QToolButton(header_);
    framework::setKey(clear_, QStringLiteral("tutorials-search-clear"));
    clear_->setToolTip(QStringLiteral("মুছুন"));
    clear_->setIcon(namedFontIcon("close", theme.palette.mutedText, 20));
    clear_->setIconSize(QSize(20, 20));
    clear_->setProperty("glyph", QStringLiteral("close"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->hide();
    searchRow->addWidget(clear_);
    box->addLayout(searchRow);
    // The filter uses the trimmed text but the clear button follows the raw one: typing two spaces
    // filters nothing, yet the button appears so that they can be removed.
    QObject::connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        query_ = text.trimmed();
        clear_->setVisible(!text.isEmpty());
        rebuild();
    });
    // Clearing the field emits textChanged, which resets the query, hides this button and
    // rebuilds.
    QObject::connect(clear_, &QToolButton::clicked, this, [this] { search_->clear(); });

    auto* strip = new QScrollArea(header_);
    framework::setKey(strip, QStringLiteral("tutorial-chips"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    chipStrip_ = strip;
    // The height at a text scale of 1; sizeCells replaces it with one that follows the scale.
    strip->setFixedHeight(38 + 6);
    chips_ = new QWidget(strip);
    chipRow_ = new QHBoxLayout(chips_);
    chipRow_->setContentsMargins(0, 0, 0, 0);
    chipRow_->setSpacing(8);
    strip->setWidget(chips_);
    box->addWidget(strip);
    Q_UNUSED(theme);
    column_->addWidget(header_);
}

// No key means all groups. The key is not checked here: rebuild drops one that no group carries.
void TutorialBoard::selectGroup(std::optional<std::string> key) {
    selectedKey_ = std::move(key);
    rebuild();
}

// Runs at the start of each rebuild, which may itself have been started by a click on a chip or
// button inside these widgets. They are therefore deleted later and not at once, and hidden first
// so that the old ones neither show nor take room beside the new ones.
void TutorialBoard::clearAll() {
    if (body_) {
        body_->hide();
        body_->deleteLater();
        body_ = nullptr;
    }
    // takeAt hands over the layout item but not its widget, so both are let go separately. The
    // trailing stretch is an item without a widget.
    while (QLayoutItem* item = chipRow_->takeAt(0)) {
        if (QWidget* chip = item->widget()) {
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
}

// Placeholder cards for the first load, as many as the board has columns. The picture blocks get
// no height here: they are gathered in skeletonPictures_, and the caller must run sizeCells
// afterwards.
QWidget* TutorialBoard::skeleton() {
    const framework::ThemeData& theme = framework::themeOf(this);
    auto* row = new QWidget();
    framework::setKey(row, QStringLiteral("tutorials-skeleton"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(12);
    for (int i = 0; i < columns_; ++i) {
        auto* card = new QWidget(row);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(8);
        auto* block = new QWidget(card);
        framework::setKey(block, QStringLiteral("tutorials-skeleton-picture"));
        skeletonPictures_.emplace_back(block);
        block->setAttribute(Qt::WA_StyledBackground);
        block->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 12px;")
                                 .arg(theme.palette.raisedSurface.name()));
        inner->addWidget(block);
        // The first bar takes the card's whole width (-1 sets no fixed one), the second is 90
        // wide.
        for (int width : {-1, 90}) {
            auto* bar = new QWidget(card);
            bar->setFixedHeight(12);
            if (width > 0) bar->setFixedWidth(width);
            bar->setAttribute(Qt::WA_StyledBackground);
            bar->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 6px;")
                                   .arg(theme.palette.raisedSurface.name()));
            inner->addWidget(bar);
        }
        // A board taller than its cards keeps them together at its top.
        inner->addStretch(1);
        layout->addWidget(card, 1);
    }
    return row;
}

// Stands in for the whole board when there is nothing to list. Offline changes the icon and the
// texts; both buttons are there in either case.
QWidget* TutorialBoard::emptyCard(bool offline) {
    const framework::ThemeData& theme = framework::themeOf(this);
    auto* card = new QWidget();
    framework::setKey(card, QStringLiteral("tutorials-empty"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the fill and the rounding on the card itself; without it the
    // declarations would reach the labels and buttons inside too.
    card->setStyleSheet(QStringLiteral("#tutorials-empty { background-color: %1; border-radius: "
                                       "16px; }")
                            .arg(theme.palette.raisedSurface.name()));
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(18, 18, 18, 18);
    box->setSpacing(6);
    QLabel* icon = fontMark(offline ? "wifi_off" : "video_library", 36, theme.palette.mutedText,
                            card);
    framework::setKey(icon, offline ? QStringLiteral("tutorials-empty-offline-icon")
                                    : QStringLiteral("tutorials-empty-video-icon"));
    box->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = catalogueLabel(offline ? QStringLiteral("ভিডিও আনা যায়নি")
                                         : QStringLiteral("ব্যবহারবিধির ভিডিও শীঘ্রই আসছে"),
                                 15, 700, theme.palette.ink, card);
    framework::setKey(title, QStringLiteral("tutorials-empty-title"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    box->addWidget(title);
    auto* text = catalogueLabel(
        offline ? QStringLiteral("ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।")
                : QStringLiteral("ব্যবহারে সমস্যা হলে আমাদের WhatsApp এ জানান, আমরা দেখিয়ে দেব।"),
        13, 400, theme.palette.mutedText, card);
    framework::setKey(text, QStringLiteral("tutorials-empty-text"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    box->addWidget(text);
    // Side by side, the second going under the first when the card is too narrow for both.
    auto* buttonRow = new QWidget(card);
    framework::setKey(buttonRow, QStringLiteral("tutorials-empty-buttons"));
    auto* buttons = new kit::WrapLayout(buttonRow, 10, 8, Qt::AlignHCenter);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* chat = flatButton(QStringLiteral("WhatsApp এ সাহায্য নিন"),
                            QStringLiteral("tutorials-whatsapp"), card);
    // The link is looked up at the click and not when the card is built, so it is the one in force
    // at that time.
    QObject::connect(chat, &QPushButton::clicked, this,
                     [this] { openVideoLink(this, qs(serviceLinks().supportChatLink)); });
    auto* retry = flatButton(QStringLiteral("আবার চেষ্টা"), QStringLiteral("tutorials-retry"), card);
    // Passes true where the constructor passes false. Once the service reports busy, rebuild puts
    // the skeleton in this card's place, as there are still no videos.
    QObject::connect(retry, &QPushButton::clicked, this,
                     [this] { tutorials_->ensureLoaded(true); });
    buttons->addWidget(chat);
    buttons->addWidget(retry);
    box->addWidget(buttonRow);
    return card;
}

// Shown under the chips when the chosen group and the search text together leave no video. The
// header stays, so the user can also change the search there.
QWidget* TutorialBoard::noMatchCard() {
    const framework::ThemeData& theme = framework::themeOf(this);
    auto* card = new QWidget();
    framework::setKey(card, QStringLiteral("tutorials-no-match"));
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(18, 18, 18, 18);
    box->setSpacing(6);
    box->addWidget(
        new CatalogueGlyphView(CatalogueGlyph::searchOff, 32, theme.palette.mutedText, card), 0,
        Qt::AlignHCenter);
    auto* text =
        catalogueLabel(QStringLiteral("এই নামে কোনো ভিডিও নেই"), 14, 700, theme.palette.ink, card);
    text->setAlignment(Qt::AlignCenter);
    box->addWidget(text);
    auto* all =
        flatButton(QStringLiteral("সব ভিডিও দেখুন"), QStringLiteral("tutorials-show-all"), card);
    all->setFlat(true);
    // The group is reset before the field is cleared, because clearing it may already rebuild
    // through textChanged. The last rebuild is for a field that was empty all along: no signal
    // comes then, and the group alone has changed.
    QObject::connect(all, &QPushButton::clicked, this, [this] {
        selectedKey_.reset();
        search_->clear();
        query_.clear();
        rebuild();
    });
    box->addWidget(all, 0, Qt::AlignHCenter);
    return card;
}

// Builds one card: picture, title and a label pill, wrapped in a tile that opens the video. The
// catalogue is passed along because the label may come from the video's group. The card's height
// is left to sizeCells, which sets it on the cell around the tile.
QWidget* TutorialBoard::videoCard(const TutorialCatalog& shown, const TutorialVideo& video,
                                  QWidget* parent) {
    const framework::ThemeData& theme = framework::themeOf(this);
    auto* content = new QWidget();
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    std::optional<QString> own;
    if (video.thumbnail) own = qs(*video.thumbnail);
    auto* picture =
        new VideoThumbnailView(videoThumbnailUrl(qs(video.url), own), {}, images_, content);
    framework::setKey(picture, QStringLiteral("tutorial-thumbnail"));
    box->addWidget(picture);
    if (!video.badge.empty()) {
        // Any badge text other than "new" counts as an update, and an empty one gives no badge.
        const bool fresh = video.badge == "new";
        auto* badge = new QLabel(fresh ? QStringLiteral("নতুন") : QStringLiteral("আপডেট"), picture);
        framework::setKey(badge, QStringLiteral("tutorial-badge"));
        badge->setStyleSheet(pillStyle(fresh ? kBadgeGreen : kBadgeAmber, Qt::white));
        // The badge is a child of the picture outside any layout, so it is placed by hand and lies
        // over the image.
        badge->move(8, 8);
    }
    // Two lines at most, a longer title ending in an ellipsis.
    auto* title = new kit::ElidedLinesLabel(qs(video.title), 2, content);
    title->setFont(kit::kitFont(13.5, 700));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(theme.palette.ink.name()));
    framework::setKey(title, QStringLiteral("tutorial-video-title"));
    box->addWidget(title);
    QString label;
    // The first tool named by the video gives the label, even if it names several. Without a tool
    // the group's label is used, but not for the fallback catalogue made from tool videos, where
    // such a card gets no pill.
    if (!video.toolSlugs.empty()) {
        label = toolNameForSlug(video.toolSlugs.front());
    } else if (!shown.fromToolVideos) {
        label = videoGroupLabel(shown, video);
    }
    if (!label.isEmpty()) {
        auto* pill = new OneLineLabel(label, content);
        framework::setKey(pill, QStringLiteral("tutorial-video-label"));
        pill->setStyleSheet(pillStyle(theme.palette.raisedSurface, theme.palette.mutedText));
        box->addWidget(pill, 0, Qt::AlignLeft);
    }
    // Takes up the spare height, since cards in a grid share one fixed height while titles may
    // fill one line or two.
    box->addStretch(1);
    // Copied for the click handler: the video belongs to a local catalogue of rebuild that is gone
    // by the time of a click.
    const QString url = qs(video.url);
    auto* tile = new PressScaleTile(
        content, [this, url] { openVideoLink(this, url); }, false, parent);
    framework::setKey(tile, QStringLiteral("tutorial-video-") + qs(video.id));
    tile->setAccessibleName(QStringLiteral("ভিডিও: ") + qs(video.title));
    tile->setCursor(Qt::PointingHandCursor);
    return tile;
}

// Makes the chips and the body from the current catalogue, group choice and query. It ends early
// in two states, loading and empty, which hide the header; the normal path shows it again. It is
// cheap to call twice, since nothing but the chips' remembered selection is carried over from the
// last run.
void TutorialBoard::rebuild() {
    clearAll();
    cells_.clear();
    skeletonPictures_.clear();
    const framework::ThemeData& theme = framework::themeOf(this);
    const TutorialCatalog& catalog = tutorials_->catalog().value();
    // The two sources are not mixed: one tutorial video is enough to leave the tools' videos out.
    const TutorialCatalog shown =
        catalog.hasVideos() ? catalog : catalogFromToolVideos(toolVideos_->videosByTool().value());
    // A refresh while videos are at hand keeps them on screen; the skeleton is only for a load
    // with nothing to show yet.
    const bool skeletonShown = tutorials_->busy().value() && !shown.hasVideos();
    const std::vector<TutorialGroup> groups = groupTutorialVideos(shown);
    // A chosen group can vanish when a new catalogue arrives. Falling back to all avoids an empty
    // board with no chip checked.
    if (selectedKey_ && std::none_of(groups.begin(), groups.end(), [&](const TutorialGroup& g) {
            return g.key == *selectedKey_;
        })) {
        selectedKey_.reset();
    }
    std::vector<TutorialGroup> visible;
    for (const TutorialGroup& group : groups) {
        if (selectedKey_ && group.key != *selectedKey_) continue;
        // The group is copied so that its title, key and channel stay while its videos are
        // filtered. With groups of 3 and 2 videos and a query that fits one video of the first,
        // one group with one video is left, and the chips still say 3 and 2.
        TutorialGroup copy = group;
        copy.videos.clear();
        for (const TutorialVideo& video : group.videos) {
            if (tutorialMatches(shown, video, query_)) copy.videos.push_back(video);
        }
        if (!copy.videos.empty()) visible.push_back(std::move(copy));
    }
    // Counts the whole catalogue, whatever the filter, for the first chip and the footer.
    const int total = static_cast<int>(shown.videos.size());

    body_ = new QWidget(this);
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column_->addWidget(body_);

    if (skeletonShown) {
        header_->hide();
        body->addWidget(skeleton());
        // The blocks were just made without a height, so they are sized before this early return.
        sizeCells(width());
        return;
    }
    if (total == 0) {
        header_->hide();
        body->addWidget(emptyCard(tutorials_->status().value() == TutorialStatus::offline));
        return;
    }
    header_->show();

    // Chips: all, then one per group (not only the visible ones).
    const auto addChip = [this, &theme](const QString& text, int count, const QString& key,
                                        bool selected, std::optional<std::string> target) {
        // The title arrives already shortened and the count is added after it, so the ellipsis
        // does not swallow the number.
        auto* chip = new QPushButton(text + QStringLiteral("  ") + QString::number(count), chips_);
        framework::setKey(chip, key);
        chip->setCheckable(true);
        chip->setChecked(selected);
        chip->setMaximumWidth(180 + 40);
        chip->setCursor(Qt::PointingHandCursor);
        // The selected look (ink fill, white text) laid over the plain one by `level`.
        const QColor ink = theme.palette.ink;
        const QColor border = theme.palette.border;
        // Read before the chip gets its own style sheet, so this is the plain text colour of the
        // theme.
        const QColor plainText = chip->palette().color(QPalette::ButtonText);
        // At level 0 the fill is fully transparent, at 1 it is solid ink; at 0.5 the fill is half
        // transparent and text and border stand midway. The colours are captured by value because
        // an animation calls this after rebuild has returned.
        const auto look = [chip, ink, border, plainText](double level) {
            QColor fill = ink;
            fill.setAlphaF(static_cast<float>(level));
            chip->setProperty("level", level);
            chip->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border: 1px solid "
                                               "%3; border-radius: 15px; padding: 6px 12px;")
                                    .arg(fill.name(QColor::HexArgb),
                                         mixedColour(plainText, Qt::white, level).name(),
                                         mixedColour(border, ink, level).name()));
        };
        // Chips are made anew each time, so their last selection is kept by key in chipStates_. A
        // key not seen before counts as unchanged and does not animate. Going from all to one
        // group, the first chip fades from 1 to 0 and the group's from 0 to 1.
        const auto known = chipStates_.find(key);
        const bool was = known == chipStates_.end() ? selected : known->second;
        // Stored before the animation ends, so a rebuild halfway through shows the final look at
        // once.
        chipStates_[key] = selected;
        const double level = selected ? 1.0 : 0.0;
        const auto duration = framework::motionDurationOf(this, std::chrono::milliseconds(150));
        // A duration of zero, as when motion is turned off, goes straight to the final look.
        if (was != selected && duration.count() > 0) {
            // The starting look is set first, so the chip is not seen unstyled before the
            // animation's first step.
            look(was ? 1.0 : 0.0);
            // Owned by the chip, so it ends with it if a rebuild comes first.
            auto* change = new QVariantAnimation(chip);
            change->setStartValue(was ? 1.0 : 0.0);
            change->setEndValue(level);
            change->setDuration(static_cast<int>(duration.count()));
            change->setEasingCurve(QEasingCurve::OutCubic);
            QObject::connect(change, &QVariantAnimation::valueChanged, chip,
                             [look](const QVariant& value) { look(value.toDouble()); });
            change->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            look(level);
        }
        // A click toggles the button, but the rebuild that follows sets the checked state from
        // selectedKey_, so clicking the selected chip leaves it selected.
        QObject::connect(chip, &QPushButton::clicked, this,
                         [this, target] { selectGroup(target); });
        chipRow_->addWidget(chip);
    };
    addChip(QStringLiteral("সব"), total, QStringLiteral("tutorial-chip-all"), !selectedKey_,
            std::nullopt);
    for (const TutorialGroup& group : groups) {
        QString title = group.title;
        const QFontMetrics metrics(font());
        // Only the title is held to 180; the chip's maximum of 220 leaves room for the count and
        // the padding.
        title = metrics.elidedText(title, Qt::ElideRight, 180);
        addChip(title, static_cast<int>(group.videos.size()),
                QStringLiteral("tutorial-chip-") + qs(group.key),
                selectedKey_ && *selectedKey_ == group.key, group.key);
    }
    // Keeps a few chips together at the start of the row and does not spread them over its width.
    chipRow_->addStretch(1);

    // The loop below then has no groups to show, and the footer still follows with the full count.
    if (visible.empty()) {
        body->addSpacing(10);
        body->addWidget(noMatchCard());
    }
    // Naming the channel helps only when there are two or more to tell apart; the line is also
    // left out where it would repeat the group's title.
    const bool channelNames = shown.channels.size() >= 2 && !shown.fromToolVideos;
    bool first = true;
    bool firstGroup = true;
    for (const TutorialGroup& group : visible) {
        // The first group sits closer to the chips (10) than later groups do to the grid above
        // them (22).
        body->addSpacing(first ? 10 : 22);
        first = false;
        auto* heading = new QWidget(body_);
        framework::setKey(heading, QStringLiteral("tutorial-group-") + qs(group.key));
        auto* row = new QHBoxLayout(heading);
        row->setContentsMargins(0, 0, 0, 8);
        row->setSpacing(8);
        auto* bar = new QWidget(heading);
        bar->setFixedSize(4, 18);
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(
            QStringLiteral("background-color: %1; border-radius: 2px;").arg(kGoldBar.name()));
        row->addWidget(bar, 0, Qt::AlignTop);
        auto* titles = new QVBoxLayout();
        titles->setSpacing(2);
        auto* title = oneLineLabel(group.title, 15, 800, theme.palette.ink, heading);
        framework::setKey(title, QStringLiteral("tutorial-group-title"));
        titles->addWidget(title);
        if (channelNames && group.channel && qs(group.channel->name) != group.title) {
            auto* channel =
                oneLineLabel(qs(group.channel->name), 12, 400, theme.palette.mutedText, heading);
            framework::setKey(channel, QStringLiteral("tutorial-group-channel"));
            titles->addWidget(channel);
        }
        row->addLayout(titles, 1);
        // Counts the videos left by the filter, unlike the group's chip, which gives all of them.
        auto* count =
            new QLabel(QString::number(group.videos.size()) + QStringLiteral(" ভিডিও"), heading);
        framework::setKey(count, QStringLiteral("tutorial-group-count"));
        count->setStyleSheet(pillStyle(theme.palette.raisedSurface, theme.palette.ink));
        row->addWidget(count, 0, Qt::AlignTop);
        body->addWidget(heading);

        auto* grid = new QWidget(body_);
        framework::setKey(grid, QStringLiteral("tutorial-grid-") + qs(group.key));
        auto* cells = new QGridLayout(grid);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setHorizontalSpacing(12);
        cells->setVerticalSpacing(12);
        // All columns stretch alike, the empty ones too, so a group with a single video gets a
        // card of normal width and not one across the board.
        for (int c = 0; c < columns_; ++c) cells->setColumnStretch(c, 1);
        for (std::size_t i = 0; i < group.videos.size(); ++i) {
            // The first group's cards enter one after another; later groups' at once.
            const int position = firstGroup ? static_cast<int>(i) : 99;
            auto* cell =
                new AppearTransition(videoCard(shown, group.videos[i], nullptr), position, 4, grid);
            // The transition wrapper is the grid's cell, so it is the one whose height sizeCells
            // fixes.
            cells_.emplace_back(cell);
            // Filled row by row: with three columns, the fifth video (i = 4) goes to row 1, column
            // 1.
            cells->addWidget(cell, static_cast<int>(i) / columns_, static_cast<int>(i) % columns_);
        }
        firstGroup = false;
        body->addWidget(grid);
    }
    // New cells have no fixed height yet, and no resize need follow a rebuild, so they are sized
    // here.
    sizeCells(width());

    body->addSpacing(16);
    const QString footerText =
        (shown.fromToolVideos ? QStringLiteral("টুলের ভিডিও গাইড · ")
                              : QStringLiteral("ওয়েবসাইটের ব্যবহারবিধি থেকে · ")) +
        QString::number(total) + QStringLiteral("টি ভিডিও");
    auto* footerRow = new QHBoxLayout();
    footerRow->setSpacing(6);
    QLabel* cloud = fontMark("cloud_done", 16, theme.palette.mutedText, body_);
    framework::setKey(cloud, QStringLiteral("tutorials-footer-icon"));
    footerRow->addWidget(cloud);
    // The footer is kept to one line, so its text is shortened on a narrow board and does not
    // widen it.
    auto* footer = oneLineLabel(footerText, 12, 400, theme.palette.mutedText, body_);
    framework::setKey(footer, QStringLiteral("tutorials-footer"));
    footerRow->addWidget(footer, 1);
    body->addLayout(footerRow);
}

// Works out heights from the board's width. The 12 is the spacing of the grid and of the skeleton
// row, so the three have to change together. At width 680 with two columns and a text scale of 1,
// a column is (680 - 12) / 2 = 334, its 16:9 picture 188 and the whole cell 187.875 + 26 + 58,
// rounded to 272.
void TutorialBoard::sizeCells(int width) {
    const double scale = framework::mediaSettingsOf(this).textScale;
    // The chips' row grows with the text they carry.
    chipStrip_->setFixedHeight(static_cast<int>(std::lround(38 * scale + 6)));
    // A board not yet laid out can be narrower than its gaps; the column is then 0 and not
    // negative.
    const double column = std::max(0.0, (width - 12.0 * (columns_ - 1)) / columns_);
    const int height = static_cast<int>(std::lround(column * 9.0 / 16.0 + 26 + 58 * scale));
    // The pointers turn null when their widget is deleted, so an entry for a deleted cell is
    // passed over.
    for (const QPointer<QWidget>& cell : cells_) {
        if (cell) cell->setFixedHeight(height);
    }
    const int picture = static_cast<int>(std::lround(column * 9.0 / 16.0));
    for (const QPointer<QWidget>& block : skeletonPictures_) {
        if (block) block->setFixedHeight(picture);
    }
}

// A card's grid place depends on the column count, so a new count needs a rebuild, which sizes the
// new cells itself. While the count stays the same, only the heights change, and the cards are
// kept without entering again.
void TutorialBoard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int wanted = columnsFor(event->size().width());
    if (wanted != columns_) {
        columns_ = wanted;
        rebuild();
        return;
    }
    sizeCells(event->size().width());
}

// Uses the app-wide services and picture loader, as no others are passed; the parent owns the
// board.
QWidget* buildTutorialsView(QWidget* parent) {
    return new TutorialBoard(parent);
}

}  // namespace quillmark
