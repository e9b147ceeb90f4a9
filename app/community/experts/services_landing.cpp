/*
 * Shows the services page: it loads the categories, the featured experts and a total, and lays out
 * three groups of widgets from whatever has arrived. Loading waits for the first show; start()
 * then keeps three futures as members, and each completion calls rebuild(), which replaces the
 * content using those members. A theme change, or a switch between narrow and wide, takes the same
 * path without loading. The category counts and the join banner outlive a rebuild: the counts are
 * cached until the next start(), and the banner is moved from the old content into the new. Taps
 * go through the links given to the constructor.
 */
#include "community/experts/services_landing.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "community/experts/community_expert_directory.h"
#include "community/experts/expert_directory_screen.h"
#include "community/experts/expert_profile_screen.h"
#include "community/experts/expert_widgets.h"
#include "community/experts/page_bar.h"
#include "community/messages/messages_screens.h"
#include "framework/animation_controller.h"
#include "framework/keys.h"
#include "framework/theme.h"
#include "framework/tween.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/community_cards.h"
#include "shell/community_kit/community_pill.h"
#include "shell/frame/app_style.h"
#include "shell/kits/messages_entry_button.h"
#include "shell/kits/surface_effect.h"
#include "shell/kits/two_pane_layout.h"
#include "shell/panels/progress_ring.h"
#include "shell/settings_page/service_blocks.h"

namespace quillmark::experts {

namespace {

QLabel* landingLabel(const QString& text, double size, int weight, const QColor& colour,
                     QWidget* parent, const QString& key = {}) {
    QLabel* l = communityLabel(text, size, weight, colour, parent);
    // Left to itself, a QLabel guesses the format and may treat text that looks like markup as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!key.isEmpty()) framework::setKey(l, key);
    return l;
}

// The green card at the top of the page.
class LandingHeroCard : public QWidget {
  public:
    explicit LandingHeroCard(QWidget* parent) : QWidget(parent) {
        // The raised card's two shadows in the card's own green: a wide one eight pixels down
        // and a tight one a pixel down.
        kit::SoftShadow wide;
        wide.color = communityAlpha(QColor(0x1B, 0x5E, 0x20), 0.32);
        wide.offset = QPointF(0, 8);
        wide.blur = 18;
        wide.cornerRadius = 22;
        kit::SoftShadow tight;
        tight.color = communityAlpha(QColor(0x0F, 0x1B, 0x2D), 0.06);
        tight.offset = QPointF(0, 1);
        tight.blur = 2;
        tight.cornerRadius = 22;
        kit::surfaceEffectOf(this)->setShadows({wide, tight});
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The gradient is made from the current rect at each paint, so it runs corner to corner
        // after a resize too. The corner radius of 22 below has to match the one given to the
        // shadows.
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor(0x2E, 0x7D, 0x32));
        gradient.setColorAt(1, QColor(0x1B, 0x5E, 0x20));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(rect()), 22, 22);
    }
};

// A bordered card that calls `onTap` when one is given. A new theme's surface and border come
// in over 200 ms rather than at once.
class JoinExpertBanner : public QWidget {
  public:
    JoinExpertBanner(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)), look_(std::chrono::milliseconds(200), this) {
        if (onTap_) setCursor(Qt::PointingHandCursor);
        // Qt delivers no mouse events to a disabled widget, so a banner without a callback neither
        // reacts to a tap nor shows the pointing hand.
        setEnabled(static_cast<bool>(onTap_));
        // The value rests at 1 whenever no fade is running, which makes paintEvent() draw exactly
        // the target colours.
        look_.setValue(1.0);
        lookListener_ = look_.listen([this] { update(); });
        settle();
    }

  protected:
    // The banner is built before its page stands in the tree: the theme that holds it is known
    // once it shows, and its first look is taken then without a change.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        framework::ThemeHost* host = framework::themeHostOf(this);
        // A rebuild moves the banner into a new group and shows it again under the same theme
        // host. Returning here leaves a running fade alone, where settle() would cut it short.
        if (host == watchedTheme_) return;
        watchedTheme_ = host;
        themeListener_ =
            host ? host->listen([this] { lookChanged(); }) : framework::ListenerHandle();
        settle();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double t = look_.value();
        painter.setPen(QPen(framework::lerp(fromBorder_, toBorder_, t), 1));
        painter.setBrush(framework::lerp(fromSurface_, toSurface_, t));
        // A 1 px pen is centred on its path, so the path is moved half a pixel inwards: the border
        // then fills whole pixels and is not clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (onTap_) onTap_();
    }

  public:
    // An empty row for the banner's content, in place of what it held.
    QHBoxLayout* freshRow() {
        // Widgets belong to the banner and not to its layout, so deleting the layout alone would
        // leave the old icons and labels behind. The old layout has to go as well before the new
        // one is made, because a QWidget that still has a layout does not accept another.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
        delete layout();
        return new QHBoxLayout(this);
    }

  private:
    // The theme's colours at once, without a change.
    void settle() {
        const framework::AppPalette& palette = framework::themeOf(this).palette;
        look_.stop();
        look_.setValue(1.0);
        // With both ends of the blend equal, the painted colour is the theme's whatever the
        // animation value is.
        fromSurface_ = toSurface_ = palette.cardSurface;
        fromBorder_ = toBorder_ = palette.border;
        update();
    }
    // The theme changed: from where the look stands now to the new colours.
    void lookChanged() {
        const framework::AppPalette& palette = framework::themeOf(this).palette;
        // The blend has to be taken before the targets are overwritten. If a second theme change
        // comes while t is 0.5, the new fade starts from the colour halfway between the previous
        // pair, which is what the banner shows at that moment, so nothing jumps.
        const double t = look_.value();
        fromSurface_ = framework::lerp(fromSurface_, toSurface_, t);
        fromBorder_ = framework::lerp(fromBorder_, toBorder_, t);
        toSurface_ = palette.cardSurface;
        toBorder_ = palette.border;
        // The new theme may use the same two colours that are already showing; then there is
        // nothing to fade and the animation is not started.
        if (fromSurface_ == toSurface_ && fromBorder_ == toBorder_) {
            settle();
            return;
        }
        (void)look_.forward(0.0);
    }

    std::function<void()> onTap_;
    framework::AnimationController look_;
    framework::ListenerHandle lookListener_;
    framework::ListenerHandle themeListener_;
    // Used just to notice that the banner now stands under a different host; the code compares
    // this pointer and does not read through it.
    const framework::ThemeHost* watchedTheme_ = nullptr;
    QColor fromSurface_;
    QColor toSurface_;
    QColor fromBorder_;
    QColor toBorder_;
};

// The service tiles: as many columns as keep each tile at most 260 wide, the tiles sharing the
// row's width evenly, every tile 168 high, 12 apart both ways.
class ServiceTileGrid : public QWidget {
  public:
    explicit ServiceTileGrid(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // The grid has no layout object: it positions its tiles by hand, so each addition runs place()
    // again to give the new tile its geometry and to raise the minimum height if a row was added.
    void addTile(QWidget* tile) {
        tile->setParent(this);
        tiles_.push_back(tile);
        place(width());
    }
    static int columnsFor(int width) {
        // This is (width + gap) / (260 + gap) rounded up, which gives the fewest columns that keep
        // a tile within 260. At 532 px it is 815 / 272 = 2 columns of exactly 260; at 533 px it is
        // 816 / 272 = 3 columns of 169.
        return std::max(1, (width + kGap + kMaxWidth + kGap - 1) / (kMaxWidth + kGap));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        if (tiles_.empty()) return 0;
        const int columns = columnsFor(width);
        // Rounds up so that a partly filled last row counts as a row. Five tiles in two columns
        // give (5 + 1) / 2 = 3 rows, and a height of 3 * 168 + 2 * 12 = 528.
        const int rows = (static_cast<int>(tiles_.size()) + columns - 1) / columns;
        return rows * kHeight + (rows - 1) * kGap;
    }
    QSize sizeHint() const override { return {kMaxWidth, heightForWidth(kMaxWidth)}; }
    // The height is worked out for the width the grid has now, since a narrower grid needs more
    // rows; a minimum width of 0 lets the page shrink it freely.
    QSize minimumSizeHint() const override { return {0, heightForWidth(std::max(1, width()))}; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        place(event->size().width());
    }

  private:
    static constexpr int kMaxWidth = 260;
    static constexpr int kHeight = 168;
    static constexpr int kGap = 12;
    void place(int width) {
        if (width <= 0) return;
        const int columns = columnsFor(width);
        // The gaps are taken off before dividing, and the division drops the remainder: at 533 px
        // three tiles of 169 and two gaps make 531, so 2 px stay empty at the end of the row.
        const int tileWidth = (width - (columns - 1) * kGap) / columns;
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            const int row = static_cast<int>(i) / columns;
            const int column = static_cast<int>(i) % columns;
            tiles_[i]->setGeometry(column * (tileWidth + kGap), row * (kHeight + kGap), tileWidth,
                                   kHeight);
        }
        // The required height depends on the width, so it is renewed with each placement. Six
        // tiles need 348 px at a width of 533 (three columns, two rows) but 528 px at 532 (two
        // columns, three rows); a stale minimum would leave the last row without room.
        const int height = heightForWidth(width);
        if (minimumHeight() != height) setMinimumHeight(height);
    }
    std::vector<QWidget*> tiles_;
};

// The colours are the page's: the groups are built before they stand in the page.
QWidget* sectionHeader(const QString& title, const std::optional<QString>& subtitle,
                       const QWidget* page, QWidget* parent) {
    const framework::AppPalette& palette = framework::themeOf(page).palette;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(landingLabel(title, 17, 800, palette.ink, box));
    if (subtitle) column->addWidget(landingLabel(*subtitle, 12.5, 400, palette.mutedText, box));
    return box;
}

}  // namespace

QString landingTotalText(const std::optional<long long>& total) {
    // No total means that the count is still loading or could not be had; the line then speaks of
    // experts in general instead of showing a zero.
    if (!total) return QStringLiteral("সারা দেশের বিশেষজ্ঞ");
    return QString::fromStdString(bengaliDigitsOf(*total)) + QStringLiteral(" জন বিশেষজ্ঞ যুক্ত আছেন");
}

ServicesLanding::ServicesLanding(ServicesLandingLinks links, QWidget* parent)
    : QWidget(parent), links_(std::move(links)) {
    framework::setKey(this, QStringLiteral("services-landing"));
    setFocusPolicy(Qt::StrongFocus);
    fillPageBackground(this);
    // Each of these four links gets a default when it is empty, so the tap handlers can call them
    // without a test. joinAsExpert gets none on purpose of use: buildGroupC() turns its absence
    // into a disabled join banner.
    if (!links_.openDirectory) {
        links_.openDirectory = [](QWidget* context, std::optional<ExpertQuery> query) {
            openExpertDirectory(context, std::move(query));
        };
    }
    if (!links_.openProfile) {
        links_.openProfile = [](QWidget* context, const ExpertProfile& expert) {
            openExpertProfile(context, expert);
        };
    }
    if (!links_.openMessages) {
        links_.openMessages = [](QWidget* context) { community::openMessageThreads(context); };
    }
    if (!links_.openSupportChat) {
        links_.openSupportChat = [](QWidget* context) { openSupportChatLink(context); };
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The bar stands outside the content holder, so rebuild() leaves it in place; followTheme() is
    // what exchanges it.
    bar_ = buildBar();
    column->addWidget(bar_);
    contentHolder_ = new QVBoxLayout;
    contentHolder_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(contentHolder_, 1);
}

ServicesLanding::~ServicesLanding() {
    *alive_ = false;
}

quillmark::ExpertDirectory& ServicesLanding::directory() {
    return links_.directory ? *links_.directory : expertDirectory();
}

QWidget* ServicesLanding::buildBar() {
    return expertPageBar(this, QStringLiteral("প্রফেশনাল সার্ভিস"), QStringLiteral("services-title"),
                         new MessagesEntryButton(/*iconOnly=*/true), false);
}

void ServicesLanding::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The theme host is found through the widget's ancestors, so it is looked up when the page
    // shows and compared again at later shows, in case the page was moved under another one.
    framework::ThemeHost* host = framework::themeHostOf(this);
    if (host != watchedTheme_) {
        watchedTheme_ = host;
        themeListener_ = host ? host->listen([this] { followTheme(); }) : framework::ListenerHandle();
    }
    // Showing the page again keeps what it has; after the first show, new data comes through
    // refresh().
    if (!started_) start();
}

void ServicesLanding::followTheme() {
    fillPageBackground(this);
    // The bar's label takes its colour when it is built, so a new theme needs a new bar rather
    // than a repaint.
    QWidget* bar = buildBar();
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) column->replaceWidget(bar_, bar);
    // Once replaced in the layout, the old bar is still a visible child of the page until the
    // event loop deletes it. Hiding it keeps it from showing over the new one in the meantime.
    bar_->hide();
    bar_->deleteLater();
    bar_ = bar;
    // Before start() there is no content to recolour, and the first build reads the theme that is
    // current by then.
    if (started_) rebuild();
}

void ServicesLanding::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A window that changes between narrow and wide rearranges what it has, without loading.
    if (started_ && isWideWindow(this) != wide_) rebuild();
}

void ServicesLanding::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ServicesLanding::start() {
    started_ = true;
    // Without this, a refresh would go on showing the counts of the previous load, including the
    // ones that failed, because countFor() answers from the cache.
    categoryCounts_.clear();
    countedSlugs_.clear();
    categories_ = loadServiceCategories(directory());
    featured_ = loadFeaturedExperts(directory());
    total_ = countServiceExperts(directory(), std::nullopt);
    // The callbacks hold a weak pointer, so a load that completes after the page was destroyed
    // finds it expired and does not touch the page.
    std::weak_ptr<bool> alive = alive_;
    // The completed value is ignored here: rebuild() reads the member futures instead. A late
    // answer from an earlier start() therefore just redraws the state of the current loads and
    // cannot bring old data back.
    const auto again = [this, alive] {
        if (!alive.expired()) rebuild();
    };
    categories_.onComplete([again](const auto&) { again(); });
    featured_.onComplete([again](const auto&) { again(); });
    total_.onComplete([again](const auto&) { again(); });
    // Draws the page at once, with placeholders for whatever has not arrived yet.
    rebuild();
}

framework::Future<void> ServicesLanding::refresh() {
    // start() replaces the three futures, so it has to run before they are copied below; otherwise
    // the caller would wait for the previous load.
    start();
    // Copies are captured because another refresh could replace the members while this chain is
    // still waiting. The chain covers the three main loads but not the separate count of each
    // category.
    framework::Future<std::vector<NamedItem>> categories = categories_;
    framework::Future<std::optional<long long>> total = total_;
    return featured_.then([](const auto&) {})
        .then([categories] { return categories.then([](const auto&) {}); })
        .then([total] { return total.then([](const auto&) {}); });
}

framework::Future<int> ServicesLanding::countFor(const std::string& slug) {
    // Each rebuild makes new cards and asks again for their counts. Keeping the future itself,
    // even while it is still running, means one request per category and load, however often the
    // page is rebuilt.
    if (auto found = categoryCounts_.find(slug); found != categoryCounts_.end())
        return found->second;
    countedSlugs_.push_back(slug);
    framework::Future<int> count =
        countServiceExperts(directory(), slug).then([](const std::optional<long long>& n) {
            // No count keeps the card's plain invitation.
            if (!n) throw std::runtime_error("no count");
            return static_cast<int>(*n);
        });
    // A failed count is kept as well, so it is not tried again before the next start().
    categoryCounts_[slug] = count;
    return count;
}

void ServicesLanding::rebuild() {
    // Recorded for resizeEvent(), which rebuilds when the window no longer matches this value.
    wide_ = isWideWindow(this);
    // Deletion has to be deferred. The join banner is still a child of the old content at this
    // point, and buildGroupC() moves it into the new content further down; an immediate delete
    // would destroy it and leave joinBanner_ pointing at nothing.
    if (content_) {
        contentHolder_->removeWidget(content_);
        content_->deleteLater();
    }
    if (!wide_) {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        const double side = contentSidePadding(this, width()).value_or(16);
        column->setContentsMargins(static_cast<int>(side), 0, static_cast<int>(side), 0);
        column->setSpacing(0);
        column->addWidget(buildGroupA(body));
        column->addSpacing(24);
        column->addWidget(buildGroupB(body));
        column->addSpacing(22);
        column->addWidget(buildGroupC(body));
        QScrollArea* list = pagePaddedList({body}, QStringLiteral("services-list"), 14, this);
        // The one list ends a little closer below its help button than the panes do.
        if (QLayout* inset = list->widget()->layout()) {
            QMargins margins = inset->contentsMargins();
            margins.setBottom(28);
            inset->setContentsMargins(margins);
        }
        content_ = list;
    } else {
        // In a wide window, groups A and C share the first pane and group B scrolls by itself in
        // the second, so the join banner follows the service tiles directly instead of coming
        // after the experts.
        auto* startBody = new QWidget;
        auto* startColumn = new QVBoxLayout(startBody);
        startColumn->setContentsMargins(0, 0, 0, 0);
        startColumn->setSpacing(0);
        startColumn->addWidget(buildGroupA(startBody));
        startColumn->addSpacing(22);
        startColumn->addWidget(buildGroupC(startBody));
        QScrollArea* start = pagePaddedList({startBody}, QStringLiteral("services-list"), 14);
        QScrollArea* end =
            pagePaddedList({buildGroupB(nullptr)}, QStringLiteral("services-list-end"), 14);
        content_ = new TwoPaneLayout(start, end, std::nullopt, 1, 1, this);
    }
    contentHolder_->addWidget(content_);
}

QWidget* ServicesLanding::buildGroupA(QWidget* parent) {
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* hero = new LandingHeroCard(group);
    framework::setKey(hero, QStringLiteral("services-hero"));
    auto* heroColumn = new QVBoxLayout(hero);
    heroColumn->setContentsMargins(18, 18, 18, 18);
    heroColumn->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* badge = new CommunityPill(communityAlpha(Qt::white, 0.16), Qt::transparent, 8, 6, hero);
    auto* shield = new CommunityIcon(CommunityGlyph::verifiedUser, 20, Qt::white, badge);
    framework::setKey(shield, QStringLiteral("services-hero-icon"));
    badge->row()->addWidget(shield);
    titleRow->addWidget(badge);
    titleRow->addWidget(
        landingLabel(QStringLiteral("যাচাইকৃত বিশেষজ্ঞের সেবা"), 17, 800, Qt::white, hero), 1);
    heroColumn->addLayout(titleRow);
    heroColumn->addWidget(
        landingLabel(QStringLiteral("সার্ভে, আইনি পরামর্শ, দলিল তল্লাশি ও নামজারি — সরাসরি অ্যাপ থেকে "
                                    "বিশেষজ্ঞকে বার্তা দিন বা কল করুন।"),
                     13, 400, communityAlpha(Qt::white, 0.92), hero));
    std::optional<long long> total;
    // The value is read only from a future that is valid, complete and free of error. In every
    // other state the total stays empty, which selects the general wording.
    if (total_.valid() && total_.isCompleted() && !total_.hasError()) total = total_.value();
    heroColumn->addWidget(landingLabel(landingTotalText(total), 14, 800, QColor(0xE4, 0xCB, 0x94),
                                       hero, QStringLiteral("services-total")));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* find = new QPushButton(QStringLiteral("বিশেষজ্ঞ খুঁজুন"), hero);
    find->setMinimumHeight(48);
    find->setCursor(Qt::PointingHandCursor);
    setGlyphIcon(find, CommunityGlyph::search, framework::themeOf(this).palette.accentGreen, 20);
    framework::setKey(find, QStringLiteral("services-find"));
    connect(find, &QPushButton::clicked, this,
            [this] { links_.openDirectory(this, std::nullopt); });
    buttons->addWidget(find, 1);
    auto* messages = new QPushButton(QStringLiteral("আমার বার্তা"), hero);
    messages->setMinimumHeight(48);
    messages->setCursor(Qt::PointingHandCursor);
    messages->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: transparent; border: 1px solid "
                       "rgba(255,255,255,178); border-radius: 12px; padding: 0 14px; }"));
    setGlyphIcon(messages, CommunityGlyph::forum, Qt::white, 20);
    framework::setKey(messages, QStringLiteral("services-messages"));
    connect(messages, &QPushButton::clicked, this, [this] { links_.openMessages(this); });
    buttons->addWidget(messages);
    heroColumn->addLayout(buttons);
    column->addWidget(new StaggeredEntrance(hero, 0, 4, group));

    column->addSpacing(22);
    column->addWidget(sectionHeader(
        QStringLiteral("সেবা বাছুন"),
        QStringLiteral("যে কাজ দরকার সেটিতে চাপুন — সেই সেবার বিশেষজ্ঞরা দেখাবে"), this, group));
    column->addSpacing(10);
    // The completion callback set in start() rebuilds the page when the list arrives, and the
    // tiles then take the place of these placeholders.
    if (!categories_.valid() || !categories_.isCompleted()) {
        auto* placeholders = new ServicePlaceholders(group);
        framework::setKey(placeholders, QStringLiteral("services-grid-loading"));
        column->addWidget(placeholders);
    } else {
        auto* grid = new ServiceTileGrid(group);
        framework::setKey(grid, QStringLiteral("services-grid"));
        // The loads never fail; a failure would already have become the built-in list.
        const std::vector<NamedItem> categories =
            categories_.hasError() ? fallbackServiceCategories() : categories_.value();
        for (const NamedItem& category : categories) {
            // The tap callback runs long after this loop and its local list are gone, so it keeps
            // its own copy of the slug.
            const std::string slug = category.slug;
            // The card receives its count as a future, so tiles appear as soon as the category
            // list is known and do not wait for the numbers. A tap opens the directory with just
            // the category set in the query.
            auto* card = new ServiceCard(
                ServiceRecord{slug, category.name}, countFor(slug),
                [this, slug] {
                    ExpertQuery query;
                    query.category = slug;
                    links_.openDirectory(this, query);
                },
                grid);
            grid->addTile(card);
        }
        column->addWidget(grid);
    }
    return group;
}

QWidget* ServicesLanding::buildGroupB(QWidget* parent) {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sectionHeader(
        QStringLiteral("যাচাইকৃত বিশেষজ্ঞ"),
        QStringLiteral("Quillmark যাচাই করা সার্ভেয়ার, আইনজীবী ও ভূমি পরামর্শক"), this, group));
    column->addSpacing(10);
    if (!featured_.valid() || !featured_.isCompleted()) {
        auto* area = new QWidget(group);
        area->setFixedHeight(120);
        framework::setKey(area, QStringLiteral("services-featured-loading"));
        auto* centre = new QVBoxLayout(area);
        auto* ring = new ProgressRing(area, 28, palette.accentGreen);
        framework::setKey(ring, QStringLiteral("services-featured-ring"));
        centre->addWidget(ring, 0, Qt::AlignCenter);
        column->addWidget(area);
    } else {
        const std::vector<quillmark::ExpertProfile> experts =
            featured_.hasError() ? std::vector<quillmark::ExpertProfile>() : featured_.value();
        // A failed load was turned into an empty list above, so failure and an empty answer both
        // end in the same line that suggests trying again.
        if (experts.empty()) {
            column->addWidget(landingLabel(
                QStringLiteral("এখন তালিকা আনা যায়নি — নিচে টেনে আবার চেষ্টা করুন।"), 13, 400,
                palette.mutedText, group, QStringLiteral("services-featured-empty")));
        } else {
            auto* list = new QWidget(group);
            framework::setKey(list, QStringLiteral("services-featured"));
            auto* rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(10);
            std::weak_ptr<bool> alive = alive_;
            for (const quillmark::ExpertProfile& thin : experts) {
                // The card's callback captures this full profile by value, because both it and the
                // list it came from end with this function.
                const ExpertProfile expert = fullProfileFor(thin);
                QWidget* card = makeExpertCard(
                    expert,
                    [this, alive, expert] {
                        if (!alive.expired()) links_.openProfile(this, expert);
                    },
                    false, QStringLiteral("প্রোফাইল দেখুন"), list);
                framework::setKey(card, QStringLiteral("services-expert-%1").arg(expert.id));
                rows->addWidget(card);
            }
            column->addWidget(list);
        }
    }
    auto* all = new QPushButton(QStringLiteral("সব বিশেষজ্ঞ দেখুন"), group);
    all->setFlat(true);
    all->setCursor(Qt::PointingHandCursor);
    // The arrow follows the label, pointing on to the directory.
    all->setLayoutDirection(Qt::RightToLeft);
    setGlyphIcon(all, CommunityGlyph::arrowForward, palette.accentGreen, 18);
    framework::setKey(all, QStringLiteral("services-all-experts"));
    connect(all, &QPushButton::clicked, this, [this] { links_.openDirectory(this, std::nullopt); });
    // The button's own direction was set to right-to-left to put the arrow after the label, and Qt
    // mirrors an item's alignment by that widget's direction. Without AlignAbsolute, AlignLeft
    // would place the button at the right edge.
    column->addWidget(all, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    column->addSpacing(18);
    column->addWidget(sectionHeader(QStringLiteral("কীভাবে সেবা নেবেন"), std::nullopt, this, group));
    column->addSpacing(10);
    column->addWidget(new ServiceSteps(group));
    return group;
}

QWidget* ServicesLanding::buildGroupC(QWidget* parent) {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    std::function<void()> join;
    if (links_.joinAsExpert) {
        join = [this] { links_.joinAsExpert(this); };
    }
    // joinBanner_ is assigned in one place, a few lines below, with a JoinExpertBanner, so the
    // cast needs no check.
    auto* banner = static_cast<JoinExpertBanner*>(joinBanner_);
    if (!banner) {
        // The callback is handed over just once, when the banner is first made. Later rebuilds
        // keep that one, which looks up links_ at the moment of the tap.
        banner = new JoinExpertBanner(std::move(join), group);
        framework::setKey(banner, QStringLiteral("services-join"));
        joinBanner_ = banner;
    } else {
        // Rescues the banner from the old content, which is waiting to be deleted. Keeping the
        // same widget lets a fade between two themes run on across the rebuild that the theme
        // change itself causes.
        banner->setParent(group);
    }
    // The icons and labels take their colours when they are made, so they are built anew each
    // time, while the banner's surface and border fade by themselves.
    auto* row = banner->freshRow();
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    auto* badgeIcon = new CommunityIcon(CommunityGlyph::badge, 30, palette.accentGreen, banner);
    framework::setKey(badgeIcon, QStringLiteral("services-join-icon"));
    row->addWidget(badgeIcon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        landingLabel(QStringLiteral("আপনি কি বিশেষজ্ঞ?"), 15, 800, palette.ink, banner));
    texts->addWidget(landingLabel(QStringLiteral("বিশেষজ্ঞ হিসেবে যোগ দিন — নতুন গ্রাহক পান"), 12.5,
                                  400, palette.mutedText, banner));
    row->addLayout(texts, 1);
    row->addWidget(new CommunityIcon(CommunityGlyph::chevronRight, 22, palette.mutedText, banner));
    column->addWidget(banner);
    // setParent() hides a widget, so a banner that was moved over from the old content has to be
    // shown again explicitly.
    banner->show();
    column->addSpacing(12);
    auto* whatsapp = new QPushButton(QStringLiteral("সাহায্য দরকার? WhatsApp করুন"), group);
    whatsapp->setMinimumHeight(50);
    whatsapp->setCursor(Qt::PointingHandCursor);
    setGlyphIcon(whatsapp, CommunityGlyph::chat, palette.accentGreen, 20);
    framework::setKey(whatsapp, QStringLiteral("services-whatsapp"));
    connect(whatsapp, &QPushButton::clicked, this, [this] { links_.openSupportChat(this); });
    column->addWidget(whatsapp);
    return group;
}

}  // namespace quillmark::experts
