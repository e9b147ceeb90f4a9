/*
 * Shows a two-tab panel, customer reviews and experts, each tab with a summary line over a sliding
 * row of cards and one footer shared by both. Two loads fill the held lists, and a failed or empty
 * load puts samples in their place. A change writes the members first, rebuilds the affected row's
 * pages where cards change, and then calls refresh(), which derives texts, visibility and button
 * states from those members. Load answers arrive later, so a generation number and a shared alive
 * flag decide whether they may still touch the panel. The slot builder at the end ties the
 * automatic sliding to an outside flag.
 */
#include "community/reviews/community_preview.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "community/experts/community_expert_directory.h"
#include "community/experts/expert_widgets.h"
#include "community/messages/message_bubble.h"
#include "community/reviews/customer_review_card.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "shell/common/bengali_qstring.h"
#include "shell/community_kit/community_badges.h"
#include "shell/community_kit/community_cards.h"
#include "shell/frame/app_style.h"
#include "shell/frame/auto_carousel.h"
#include "shell/frame/wrap_layout.h"
#include "shell/home_panels/hero_controls.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/hover_scope.h"
#include "shell/kits/messages_entry_button.h"
#include "shell/settings/support_contact.h"

namespace quillmark {

namespace {

// The upper bound on expert cards: a loaded list of 12 keeps its first 8 in the order delivered, a
// list of 5 keeps all 5.
constexpr int kMaxExperts = 8;

// Takes text that is already formatted, so a whole string such as "3 / 8" goes through in one call
// with its separators in place.
QString previewDigits(const QString& text) {
    return formatBengaliDigits(text);
}

// A card's own lines (a name, the work offered) in the ink colour of the theme they sit in.
QString inkCss(const QWidget* context, int size, int weight) {
    return QStringLiteral("font-size: %1px; font-weight: %2; color: %3;")
        .arg(size)
        .arg(weight)
        .arg(paletteOf(context).ink.name());
}

// The small muted lines of the panel and its cards, in the muted colour of the theme they sit in.
QString mutedCss(const QWidget* context) {
    return QStringLiteral("font-size: 12px; color: %1;").arg(paletteOf(context).mutedText.name());
}

// The colours are read once, when the frame is made, so a card does not follow a later theme
// change; the rebuild methods make new cards for that.
QFrame* cardFrame(const QString& key, QWidget* parent) {
    auto* card = new QFrame(parent);
    framework::setKey(card, key);
    const auto& palette = paletteOf(card);
    // The rule matches by object name because QLabel is itself a QFrame: a plain QFrame selector
    // would draw the border and background around each label inside the card too. It takes effect
    // only when the frame's object name equals the key.
    card->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 18px; }")
            .arg(key, palette.cardSurface.name(), palette.border.name()));
    return card;
}

// With maxLines at 1 the text stays on one line; a larger value turns word wrap on and sets no cap
// on the number of lines.
QLabel* previewText(const QString& value, const QString& css, QWidget* parent, int maxLines = 2) {
    auto* label = new QLabel(value, parent);
    label->setWordWrap(maxLines > 1);
    label->setStyleSheet(css);
    return label;
}

// The shared review card in its compact form, keyed for the strip.
QWidget* reviewCard(const CustomerReview& review, bool marked, std::function<void()> markHelpful,
                    QWidget* parent) {
    // A link that cannot be opened is told on the card's screen.
    auto shownOn = std::make_shared<QPointer<QWidget>>();
    // The callback needs the card, which exists only after this call returns, so it gets a shared
    // box that is filled just below. The box holds a QPointer, which turns null when the card is
    // deleted, so a late call passes null and not a dangling pointer.
    QWidget* card = customerReviewCard(
        review, marked, std::move(markHelpful), {}, true,
        [shownOn](const std::string& address) {
            community::openExternalLink(shownOn->data(), address);
        },
        parent);
    *shownOn = card;
    framework::setKey(card, QStringLiteral("home-review-%1").arg(review.id));
    return card;
}

// The community's own expert card, with its rating line and the button to the profile.
QWidget* expertCard(const ExpertProfile& expert, std::function<void()> open, QWidget* parent) {
    QWidget* card = experts::makeExpertCard(experts::fullProfileFor(expert), std::move(open), true,
                                            QStringLiteral("প্রোফাইল দেখুন"), parent);
    framework::setKey(card, QStringLiteral("home-expert-%1").arg(expert.id));
    return card;
}

// Built by hand from the sample's few fields. The index i, the sample's place in its list, keeps
// the keys of the card and its button distinct.
QWidget* sampleExpertCard(const SampleExpert& expert, int i, std::function<void()> help,
                          QWidget* parent) {
    auto* card = cardFrame(QStringLiteral("home-sample-expert-%1").arg(i), parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    auto* head = new QHBoxLayout();
    head->setSpacing(10);
    // The community's name avatar: the sample has no picture, so its initial shows.
    CommunityAvatar::Options avatar;
    avatar.name = expert.name;
    avatar.radius = 21;
    head->addWidget(new CommunityAvatar(avatar, card), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout();
    names->addWidget(
        previewText(expert.name, inkCss(card, 14, 700), card));
    names->addWidget(
        previewText(expert.district, mutedCss(card), card, 1));
    head->addLayout(names, 1);
    column->addLayout(head);
    column->addSpacing(10);
    column->addWidget(previewText(expert.speciality, inkCss(card, 13, 400), card));
    column->addSpacing(6);
    // A filled gold star, then the rating and the jobs done.
    auto* ratingRow = new QHBoxLayout();
    ratingRow->setSpacing(4);
    auto* star = new QLabel(card);
    showSign(star, QStringLiteral("star"), 16, paletteOf(card).gold);
    ratingRow->addWidget(star);
    // One decimal is kept even for whole ratings: 5 with 120 jobs reads "5.0 · 120" before the
    // word for jobs, with both numbers passed through previewDigits().
    auto* rating =
        previewText(previewDigits(QString::number(expert.rating, 'f', 1)) + QStringLiteral(" · ") +
                        previewDigits(QString::number(expert.jobs)) + QStringLiteral("টি কাজ"),
                    mutedCss(card), card, 1);
    framework::setKey(rating, QStringLiteral("home-sample-expert-rating"));
    ratingRow->addWidget(rating, 1);
    column->addLayout(ratingRow);
    // The stretch takes the spare height, so the button sits at the bottom of the card however
    // long the texts above it are.
    column->addStretch(1);
    auto* button = new QPushButton(QStringLiteral("সহায়তা নিন"), card);
    framework::setKey(button, QStringLiteral("home-sample-expert-help-%1").arg(i));
    button->setIcon(namedFontIcon("chat_bubble_outline", paletteOf(card).ink, 17));
    button->setIconSize(QSize(17, 17));
    // An outlined button in the app's button look.
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    // The arguments follow the place numbers, not their order in the text: ink fills %1, the label
    // colour, and the border colour fills %2, although %2 comes first in the sheet.
    button->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %2;border-radius:16px;"
                                         "padding:0 16px;font-size:14px;font-weight:700;color:%1;"
                                         "background:transparent;}"
                                         "QPushButton:hover{background:rgba(46,125,50,0.06);}")
                              .arg(paletteOf(card).ink.name(), paletteOf(card).border.name()));
    // The card is the connection's context, so the connection ends with the card. The action is
    // copied into the lambda, and an empty one makes the press do nothing.
    QObject::connect(button, &QPushButton::clicked, card, [help] {
        if (help) help();
    });
    column->addWidget(button);
    return card;
}

// A summary line that asks for the width of its whole text on one line, wrapping onto a second
// line only when the row leaves it less (a word-wrapped label asks for far less and would wrap a
// short summary).
class SummaryText : public QLabel {
  public:
    explicit SummaryText(QWidget* parent) : QLabel(parent) { setWordWrap(true); }
    // Finds the narrowest one-line width by binary search over heightForWidth(), so that margins
    // and wrapping are judged by the label's own layout and not by separate font arithmetic. The
    // base hint serves for empty text, which has no line to measure.
    QSize sizeHint() const override {
        // Polishing applies the style sheet's font first; without it the first measurement could
        // use the default font and give a wrong width.
        ensurePolished();
        if (text().isEmpty()) return QLabel::sizeHint();
        // The narrowest width at which the label's own layout keeps the text to one line.
        constexpr int kWide = 4000;
        const int oneLine = heightForWidth(kWide);
        int low = 1;
        int high = kWide;
        // The search relies on the height not growing as the width grows, and ends after about 12
        // halvings. For a text that needs 210: 2000, 1000, 500 and 250 fit, 125 does not, so low
        // becomes 126, and the two bounds then close in on 210.
        while (low < high) {
            const int mid = (low + high) / 2;
            if (heightForWidth(mid) <= oneLine) {
                high = mid;
            } else {
                low = mid + 1;
            }
        }
        return {low, oneLine};
    }
};

// A card as a page of its row: the card with 10 free below it.
QWidget* cardPage(QWidget* card) {
    // The page starts without a parent, and adding the card to its layout moves the card out of
    // the parent it was built in. The caller has to give the page an owner, as the rebuild methods
    // do by handing it to setPages().
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(0);
    layout->addWidget(card);
    return page;
}

// Three of the community's placeholder cards side by side while a row loads.
QWidget* skeletonRow(const QString& key, QWidget* parent) {
    auto* row = new QWidget(parent);
    framework::setKey(row, key);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 10);
    for (int i = 0; i < 3; ++i) {
        QWidget* card = makeSkeletonCard(2, row);
        // The placeholders share whatever width the row has: their bars' natural widths must
        // not hold the card area (and with it the whole home page) wider than a narrow window,
        // also while the row is not the one shown.
        QSizePolicy policy = card->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        card->setSizePolicy(policy);
        // With the natural widths ignored, the equal stretch of 1 gives the three cards the same
        // share of the row's width.
        layout->addWidget(card, 1);
    }
    return row;
}

// Calls back whenever the watched widget is resized.
class ResizeWatcher : public QObject {
  public:
    ResizeWatcher(QObject* parent, std::function<void()> onResize)
        : QObject(parent), onResize_(std::move(onResize)) {}

  protected:
    // The new size is already set when a resize event is delivered, so the callback can read the
    // widget's current width. The base result is returned so that the event still goes on to the
    // widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && onResize_) onResize_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> onResize_;
};

// The box of the two tabs, in the raised-surface colour.
class CommunityTabBar : public QWidget {
  public:
    explicit CommunityTabBar(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(paletteOf(this).raisedSurface);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

// One tab: an icon of 20 and a bold label, in the ink colour on the card surface while chosen,
// else muted on no background.
class CommunityTabSegment : public QAbstractButton {
  public:
    CommunityTabSegment(const QString& label, const char* icon, QWidget* parent)
        : QAbstractButton(parent), icon_(QString::fromLatin1(icon)) {
        setText(label);
        setAccessibleName(label);
        // Checkable, so that screen readers hear which tab is chosen.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(48);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Room for the icon and label with 8 before, between and after them: a label 100 wide asks for
    // 144. The same font as in painting is measured, so the hint fits what is drawn.
    QSize sizeHint() const override {
        const QFontMetrics metrics(labelFont());
        return {8 + 20 + 8 + metrics.horizontalAdvance(text()) + 8, 48};
    }

  protected:
    // QAbstractButton draws nothing itself, so background, icon and label are all painted here.
    // The colours are looked up at each paint, which is why a theme change needs no rebuilding of
    // the tabs.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& palette = paletteOf(this);
        const bool chosen = isChecked();
        if (chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.cardSurface);
            p.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        const QColor colour = chosen ? palette.ink : palette.mutedText;
        const QFont font = labelFont();
        // The label gets what is left after 8 at each side, the icon and the gap: 136 in a tab 180
        // wide. A tab narrower than 44 leaves 0, never a negative width, and longer labels end in
        // an ellipsis.
        const double room = std::max(0.0, width() - 16.0 - 20 - 8);
        const QString label =
            QFontMetricsF(font).elidedText(text(), Qt::ElideRight, static_cast<qreal>(room));
        const double labelWidth = QFontMetricsF(font).horizontalAdvance(label);
        // Icon and label are centred as one block. In a tab 180 wide with a label of 60 the block
        // is 88, so the icon starts at 46 and the label at 74.
        const double x = (width() - (20 + 8 + labelWidth)) / 2;
        paintSign(p, icon_, QRectF(x, (height() - 20) / 2.0, 20, 20), colour);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRectF(x + 28, 0, labelWidth + 1, height()), Qt::AlignVCenter, label);
    }

  private:
    // The font follows the user's text scale and is worked out afresh at each call: a scale of 1.5
    // gives 21 pixels. The lower bound of 1 is there because setPixelSize() accepts only sizes
    // above zero.
    QFont labelFont() const {
        QFont font(QStringLiteral("SolaimanLipi"));
        font.setPixelSize(std::max(
            1, static_cast<int>(std::lround(14 * framework::mediaSettingsOf(this).textScale))));
        font.setBold(true);
        return font;
    }

    QString icon_;
};

// The sheet set here has no colour. It holds until applyTheme() replaces it with one that adds the
// theme's ink colour.
QPushButton* textButton(const QString& label, const QString& key, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    framework::setKey(button, key);
    button->setMinimumHeight(44);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("font-weight: 700; padding: 0 8px;"));
    return button;
}

}  // namespace

CommunityPreview::CommunityPreview(CommunityPreviewActions actions, CommunityPreviewLoads loads,
                                   QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), loads_(std::move(loads)) {
    framework::setKey(this, QStringLiteral("home-community"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Tab bar: two equal segments on the raised surface.
    auto* tabs = new CommunityTabBar(this);
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(4, 4, 4, 4);
    tabRow->setSpacing(0);
    reviewsTab_ = new CommunityTabSegment(QStringLiteral("রিভিউ"), "star_outline", tabs);
    framework::setKey(reviewsTab_, QStringLiteral("home-community-tab-reviews"));
    expertsTab_ = new CommunityTabSegment(QStringLiteral("বিশেষজ্ঞ"), "support_agent", tabs);
    framework::setKey(expertsTab_, QStringLiteral("home-community-tab-providers"));
    tabRow->addWidget(reviewsTab_, 1);
    tabRow->addWidget(expertsTab_, 1);
    connect(reviewsTab_, &QAbstractButton::clicked, this, [this] { selectExperts(false); });
    connect(expertsTab_, &QAbstractButton::clicked, this, [this] { selectExperts(true); });
    column->addWidget(tabs);
    column->addSpacing(8);

    // Summary lines with their retry and see-all buttons; a button that leaves the summary too
    // little room moves to a line of its own below it.
    auto summaryRow = [&](bool experts, const QString& key, QLabel*& label, QAbstractButton*& retry,
                          const QString& retryKey, QAbstractButton*& all, const QString& allLabel,
                          const QString& allKey, SeeAllPlacement& placement) {
        // Called once for each tab. The reference parameters are the panel's own members, so both
        // calls fill a parallel set of widgets that refresh(), applyTheme() and
        // placeSeeAllButtons() use later.
        auto* row = new QWidget(this);
        framework::setKey(row, key);
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        auto* layout = new QHBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        lines->addLayout(layout);
        // The second line starts with a stretch only; when the see-all button is moved here, the
        // stretch keeps it at the right end.
        auto* own = new QHBoxLayout;
        own->setContentsMargins(0, 0, 0, 0);
        own->addStretch(1);
        lines->addLayout(own);
        label = new SummaryText(row);
        label->setStyleSheet(mutedCss(row));
        framework::setKey(label, key + QStringLiteral("-text"));
        // The mark before the summary: the experts' verified badge, or the reviews' star.
        auto* mark = new QLabel(row);
        framework::setKey(mark, key + QStringLiteral("-mark"));
        showSign(mark, experts ? QStringLiteral("verified") : QStringLiteral("star_outline"), 15,
                 paletteOf(row).mutedText);
        layout->addWidget(mark);
        if (experts) expertsMark_ = mark;
        if (!experts) {
            reviewsLoadingStar_ = mark;
            // The note over sample reviews is a small notice with an info mark.
            auto* noteMark = new QLabel(row);
            framework::setKey(noteMark, key + QStringLiteral("-note-mark"));
            showSign(noteMark, QStringLiteral("info_outline"), 15, paletteOf(row).mutedText);
            reviewsNoteMark_ = noteMark;
            layout->addWidget(noteMark);
            auto* stars = new QWidget(row);
            framework::setKey(stars, QStringLiteral("home-reviews-stars"));
            // The row of stars stays empty until the first answer arrives; loadReviews() swaps its
            // contents at each answer after that.
            auto* starsRow = new QHBoxLayout(stars);
            starsRow->setContentsMargins(0, 0, 0, 0);
            reviewsStars_ = stars;
            layout->addWidget(stars);
        }
        layout->addWidget(label);
        // The retry follows the note it belongs to; the see-all button keeps to the end.
        auto* refresh = new HeroIconButton(HeroGlyph::refresh, QStringLiteral("আবার চেষ্টা"), row);
        framework::setKey(refresh, retryKey);
        refresh->setColours(paletteOf(row).ink, Qt::transparent);
        refresh->setFixedSize(36, 36);
        retry = refresh;
        layout->addWidget(refresh);
        layout->addStretch(1);
        all = textButton(allLabel, allKey, row);
        // The arrow follows the label.
        all->setLayoutDirection(Qt::RightToLeft);
        all->setIcon(namedFontIcon("arrow_forward", paletteOf(row).ink, 18));
        all->setIconSize(QSize(18, 18));
        // On wider windows, where a mouse points, the label is underlined while it is pointed at.
        auto* hover = new HoverScope(all, row);
        // The hover scope goes into the layout in place of the button, so it is the scope, kept as
        // placement.item, that has to be moved between the two lines.
        layout->addWidget(hover);
        QAbstractButton* button = all;
        placement.row = row;
        placement.summaryLine = layout;
        placement.ownLine = own;
        placement.button = all;
        placement.item = hover;
        placement.label = allLabel;
        // Must match where the button was just placed, since placeSeeAllButtons() moves it only
        // when this value changes.
        placement.sharesLine = true;
        placement.hover = hover->flag()->listen([button] {
            QFont font = button->font();
            font.setUnderline(isHoveredAt(button) && framework::windowClassOf(button) !=
                                                         framework::AppWindowClass::compact);
            button->setFont(font);
        });
        // The watcher is a child of the row and goes away with it. A resize of either row checks
        // the buttons of both.
        row->installEventFilter(new ResizeWatcher(row, [this] { placeSeeAllButtons(); }));
        column->addWidget(row);
        return row;
    };
    // Entry 0 of seeAll_ belongs to the reviews and entry 1 to the experts; seeAllSharesLine()
    // indexes by the same order.
    reviewsSummary_ = summaryRow(false, QStringLiteral("home-reviews-summary"), reviewsSummaryText_,
                                 reviewsRetry_, QStringLiteral("home-reviews-retry"), allReviews_,
                                 QStringLiteral("সব রিভিউ দেখুন"),
                                 QStringLiteral("home-community-all-reviews"), seeAll_[0]);
    expertsSummary_ = summaryRow(true, QStringLiteral("home-experts-summary"), expertsSummaryText_,
                                 expertsRetry_, QStringLiteral("home-experts-retry"), allExperts_,
                                 QStringLiteral("সব বিশেষজ্ঞ দেখুন"),
                                 QStringLiteral("home-community-all-experts"), seeAll_[1]);
    // A retry is simply a new load: its higher generation number makes an answer still under way
    // for the previous load count for nothing.
    connect(reviewsRetry_, &QAbstractButton::clicked, this, [this] { loadReviews(); });
    connect(expertsRetry_, &QAbstractButton::clicked, this, [this] { loadExperts(); });
    connect(allReviews_, &QAbstractButton::clicked, this, [this] {
        if (actions_.openAllReviews) actions_.openAllReviews();
    });
    connect(allExperts_, &QAbstractButton::clicked, this, [this] {
        if (actions_.openExpertsDirectory) actions_.openExpertsDirectory();
    });
    column->addSpacing(6);

    // The card area: the selected row, or its placeholders while it loads.
    cards_ = new QStackedWidget(this);
    updateCardAreaHeight();
    // Height and button placement both depend on the text scale, so both are worked out again when
    // the media settings change. Without such a host they are not updated from here.
    if (framework::MediaSettingsHost* media = framework::mediaSettingsHostOf(this)) {
        mediaListener_ = media->listen([this] {
            updateCardAreaHeight();
            placeSeeAllButtons();
        });
    }
    reviewSkeleton_ = skeletonRow(QStringLiteral("home-review-skeleton"), cards_);
    expertSkeleton_ = skeletonRow(QStringLiteral("home-provider-skeleton"), cards_);
    // The rows' cards start at the left edge: the card in front lines up with the summary above.
    AutoCarousel::Options rowOptions;
    rowOptions.padEnds = false;
    reviewRow_ = new AutoCarousel(rowOptions, cards_);
    framework::setKey(reviewRow_, QStringLiteral("home-review-slides"));
    expertRow_ = new AutoCarousel(rowOptions, cards_);
    framework::setKey(expertRow_, QStringLiteral("home-provider-slides"));
    // The order in the stack carries no meaning, as refresh() picks the page by its pointer and
    // not by an index.
    for (QWidget* w : {reviewSkeleton_, expertSkeleton_, static_cast<QWidget*>(reviewRow_),
                       static_cast<QWidget*>(expertRow_)}) {
        cards_->addWidget(w);
    }
    for (AutoCarousel* row : {reviewRow_, expertRow_}) {
        // Page changes also come from the row itself, for example when it advances, and the
        // position text has to follow them.
        connect(row, &AutoCarousel::pageChanged, this, [this] { refresh(); });
    }
    column->addWidget(cards_);
    column->addSpacing(8);

    // Footer.
    // Two groups pushed apart, the second wrapping onto a line of its own when narrow.
    auto* footer = new QWidget(this);
    framework::setKey(footer, QStringLiteral("home-community-footer"));
    auto* footerWrap = new kit::WrapLayout(footer, 8, 4, Qt::AlignJustify);
    footerWrap->setContentsMargins(0, 0, 0, 0);
    const auto footerGroup = [footer] {
        auto* group = new QWidget(footer);
        // Maximum makes a group's natural width its upper bound, so spare width ends up between
        // the groups and not inside them.
        group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        auto* row = new QHBoxLayout(group);
        row->setContentsMargins(0, 0, 0, 0);
        return std::pair{group, row};
    };
    const auto [leftGroup, footerRow] = footerGroup();
    writeReview_ = textButton(QStringLiteral("রিভিউ দিন"),
                              QStringLiteral("home-community-write-review"), leftGroup);
    writeReview_->setIcon(namedFontIcon("rate_review", paletteOf(footer).ink, 19));
    writeReview_->setIconSize(QSize(19, 19));
    writeReview_->setStyleSheet(QStringLiteral("font-weight: 700; padding: 0 14px;"));
    connect(writeReview_, &QAbstractButton::clicked, this, [this] {
        if (actions_.openWriteReview) actions_.openWriteReview();
    });
    footerRow->addWidget(writeReview_);
    inbox_ = new MessagesEntryButton(false, leftGroup);
    footerRow->addWidget(inbox_);
    footerWrap->addWidget(leftGroup);
    const auto [rightGroup, controlsRow] = footerGroup();
    position_ =
        previewText(QString(), mutedCss(rightGroup), rightGroup, 1);
    framework::setKey(position_, QStringLiteral("home-community-position"));
    controlsRow->addWidget(position_);
    pausePlay_ =
        new HeroIconButton(HeroGlyph::pause, QStringLiteral("তালিকা স্লাইড থামান"), rightGroup);
    framework::setKey(pausePlay_, QStringLiteral("home-community-pause"));
    previous_ = new HeroIconButton(HeroGlyph::chevronLeft, QStringLiteral("আগের কার্ড"), rightGroup);
    framework::setKey(previous_, QStringLiteral("home-community-prev"));
    next_ = new HeroIconButton(HeroGlyph::chevronRight, QStringLiteral("পরের কার্ড"), rightGroup);
    framework::setKey(next_, QStringLiteral("home-community-next"));
    for (HeroIconButton* b : {pausePlay_, previous_, next_}) {
        b->setColours(paletteOf(footer).ink, Qt::transparent);
        b->setFixedSize(40, 40);
        controlsRow->addWidget(b);
    }
    footerWrap->addWidget(rightGroup);
    connect(pausePlay_, &QAbstractButton::clicked, this, [this] {
        // The row owns the paused state; the refresh() that follows only reads it back to set the
        // button's glyph and tooltip.
        if (AutoCarousel* row = selectedRow()) row->togglePause();
        refresh();
    });
    connect(previous_, &QAbstractButton::clicked, this, [this] {
        const int count = cardCount();
        // Wraps from the first card to the last. Adding count first keeps the left side of % from
        // going negative: with 5 cards at index 0, (0 + 5 - 1) % 5 is 4. The check on count also
        // rules out a division by zero.
        if (count > 0) goToCard((cardIndex() + count - 1) % count);
    });
    connect(next_, &QAbstractButton::clicked, this, [this] {
        const int count = cardCount();
        // Wraps from the last card to the first: with 5 cards at index 4, 5 % 5 is 0.
        if (count > 0) goToCard((cardIndex() + 1) % count);
    });
    column->addWidget(footer, 0, Qt::AlignTop);

    // The local helpful marks: any change redraws the review cards.
    if (loads_.helpfulMarks) {
        marksListener_ = loads_.helpfulMarks->listen([this] {
            // Nothing is redrawn while a load is under way; its answer rebuilds the row and reads
            // the marks at that moment.
            if (reviewsLoading_) return;
            rebuildReviews();
            refresh();
        });
    }
    // Asked for after the listener is in place, so that marks arriving through this call can
    // redraw the cards.
    if (loads_.loadHelpfulMarks) loads_.loadHelpfulMarks();
    // From here on the order matters: applyTheme() and refresh() use widgets from each part built
    // above, so they cannot run earlier. The loads come last because each of them calls refresh()
    // straight away.
    applyTheme();
    refresh();
    loadReviews();
    loadExperts();
}

// A new parent may sit in another theme, so a move in the widget tree is treated like a change of
// colours.
void CommunityPreview::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The theme host hands a new palette down the tree when the user picks other colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        applyTheme();
    }
}

void CommunityPreview::applyTheme() {
    const bool dark = framework::themeOf(this).brightness == framework::Brightness::dark;
    // An empty optional is not equal to either bool value, so the first call always passes; after
    // that only a switch between dark and light does.
    if (themedDark_ == dark) return;
    const bool first = !themedDark_.has_value();
    themedDark_ = dark;
    const auto& palette = paletteOf(this);
    const QColor ink = palette.ink;
    const QColor muted = palette.mutedText;
    for (QLabel* line : {reviewsSummaryText_, expertsSummaryText_, position_}) {
        line->setStyleSheet(mutedCss(this));
    }
    showSign(expertsMark_, QStringLiteral("verified"), 15, muted);
    showSign(reviewsLoadingStar_, QStringLiteral("star_outline"), 15, muted);
    showSign(reviewsNoteMark_, QStringLiteral("info_outline"), 15, muted);
    // The retry buttons are held as QAbstractButton but were created as HeroIconButton in the
    // constructor, which is what makes these casts valid.
    for (HeroIconButton* b : {static_cast<HeroIconButton*>(reviewsRetry_),
                              static_cast<HeroIconButton*>(expertsRetry_), pausePlay_, previous_,
                              next_}) {
        b->setColours(ink, Qt::transparent);
    }
    const QString buttonCss = QStringLiteral("font-weight: 700; padding: 0 %1px; color: %2;");
    for (QAbstractButton* all : {allReviews_, allExperts_}) {
        all->setIcon(namedFontIcon("arrow_forward", ink, 18));
        // The first arg() fills %1, the side padding, and the second fills %2, the colour. The
        // see-all buttons keep 8 and the write-review button 14, as when they were made.
        all->setStyleSheet(buttonCss.arg(8).arg(ink.name()));
    }
    writeReview_->setIcon(namedFontIcon("rate_review", ink, 19));
    writeReview_->setStyleSheet(buttonCss.arg(14).arg(ink.name()));
    // The placeholder cards paint in the theme they sit in.
    for (QWidget* skeleton : {reviewSkeleton_, expertSkeleton_}) skeleton->update();
    // The cards take the theme when they are built: those shown are built again in place.
    if (!first) {
        // A row that is still loading is left out, since its answer will build the cards in the
        // new theme anyway.
        if (!reviewsLoading_) rebuildReviews();
        if (!expertsLoading_) rebuildExperts();
        refresh();
    }
}

// Callbacks still waiting for an answer hold the flag weakly. Clearing it first also stops one
// that has managed to lock it while the members are being destroyed.
CommunityPreview::~CommunityPreview() {
    *alive_ = false;
}

// The button counts as its label plus 50, and the summary must keep at least 150 times the text
// scale. A row of 360 with a label of 120 leaves 190, enough at scale 1; at scale 1.5 the summary
// needs 225, so the button gets its own line. Exactly 150 left at scale 1 still shares.
bool seeAllSharesSummaryLine(double rowWidth, double labelWidth, double textScale) {
    return rowWidth - (labelWidth + 50) >= 150 * textScale;
}

bool CommunityPreview::seeAllSharesLine(bool experts) const {
    return seeAll_[experts ? 1 : 0].sharesLine;
}

void CommunityPreview::placeSeeAllButtons() {
    const double textScale = framework::mediaSettingsOf(this).textScale;
    for (SeeAllPlacement& placement : seeAll_) {
        // An entry whose summary row has not been built yet has nothing to move.
        if (!placement.row) continue;
        // The label is measured in bold because the button's style sheet draws it at weight 700;
        // the change is made to a copy and leaves the button's own font alone.
        QFont bold = placement.button->font();
        bold.setBold(true);
        const double labelWidth = QFontMetricsF(bold).horizontalAdvance(placement.label);
        const bool shares = seeAllSharesSummaryLine(placement.row->width(), labelWidth, textScale);
        // Moving the button changes the row's height and so brings another resize. The width is
        // then the same, the answer is too, and this check ends the round.
        if (shares == placement.sharesLine) continue;
        placement.sharesLine = shares;
        if (shares) {
            placement.ownLine->removeWidget(placement.item);
            // Appending puts the button behind the line's stretch, which returns it to the right
            // end.
            placement.summaryLine->addWidget(placement.item);
        } else {
            placement.summaryLine->removeWidget(placement.item);
            placement.ownLine->addWidget(placement.item);
        }
    }
}

// Grows with larger text but never shrinks below 262: a scale of 1.3 gives 262 + 90 = 352, while
// 0.8 gives 262 just as 1.0 does.
int communityCardAreaHeight(double textScale) {
    return static_cast<int>(std::lround(262 + 300 * std::max(0.0, textScale - 1.0)));
}

void CommunityPreview::updateCardAreaHeight() {
    // A fixed height keeps the panel the same size whether placeholders, reviews or experts are
    // shown.
    cards_->setFixedHeight(communityCardAreaHeight(framework::mediaSettingsOf(this).textScale));
}

void CommunityPreview::setActiveTab(bool active) {
    activeTab_ = active;
    // Both rows get the flag, not just the visible one, so a later change of tab needs no further
    // call.
    reviewRow_->setAutoAdvance(active);
    expertRow_->setAutoAdvance(active);
    refresh();
}

void CommunityPreview::selectExperts(bool experts) {
    // The click has already toggled the checkable segment, so pressing the chosen tab again leaves
    // it unchecked; refresh() puts the check back.
    if (experts == showExperts_) {
        refresh();
        return;
    }
    showExperts_ = experts;
    // A change of tab hands the advance back to the timer.
    reviewRow_->setPaused(false);
    expertRow_->setPaused(false);
    refresh();
}

// Counts the held list, not the pages built from it. A load replaces the list only when its answer
// comes, so during a retry this still gives the previous count.
int CommunityPreview::cardCount() const {
    if (!showExperts_) return static_cast<int>(reviews_.size());
    return expertsAreSamples_ ? static_cast<int>(sampleExperts().size())
                              : static_cast<int>(experts_.size());
}

AutoCarousel* CommunityPreview::selectedRow() const {
    return showExperts_ ? expertRow_ : reviewRow_;
}

int CommunityPreview::cardIndex() const {
    return cardCount() == 0 ? 0 : selectedRow()->currentPage();
}

bool CommunityPreview::paused() const {
    return selectedRow()->paused();
}

bool CommunityPreview::timerRunning() const {
    return selectedRow()->timerRunning();
}

void CommunityPreview::goToCard(int i, bool byUser) {
    AutoCarousel* row = selectedRow();
    // Both counts are checked because the list and the row's pages are filled at different
    // moments.
    if (cardCount() == 0 || row->pageCount() == 0) return;
    const bool wasPaused = row->paused();
    row->goToPage(i);
    // A move by the user keeps whatever paused state goToPage() leaves; for other moves the
    // earlier state is put back, so a jump from code does not change whether the row slides on.
    if (!byUser) row->setPaused(wasPaused);
    refresh();
}

// Counts from 1 for the reader: index 2 of 8 cards gives "3 / 8", and an empty list gives "0 / 0".
QString CommunityPreview::positionText() const {
    const int count = cardCount();
    const int shown = count == 0 ? 0 : cardIndex() + 1;
    return previewDigits(QStringLiteral("%1 / %2").arg(shown).arg(count));
}

// A missing loader, an exception thrown by the call and a failed future all end in the same
// callback, so there is one place that falls back to the samples.
void CommunityPreview::loadReviews() {
    reviewsLoading_ = true;
    // Each load takes the next number. If load 1 is still under way when a retry starts load 2,
    // the answer to 1 is dropped because 1 no longer equals the current value.
    const int generation = ++reviewsGeneration_;
    refresh();
    framework::Future<CustomerReviewPage> load;
    try {
        if (!loads_.loadReviewPreview) throw std::runtime_error("no review load");
        load = loads_.loadReviewPreview();
    } catch (...) {
        load = framework::Future<CustomerReviewPage>::failed(std::current_exception());
    }
    std::weak_ptr<bool> alive = alive_;
    load.onComplete([this, alive, generation](const framework::Future<CustomerReviewPage>& f) {
        const auto live = alive.lock();
        // The flag has to be tested before the generation, which is a member and may be read only
        // while the panel exists.
        if (!live || !*live || generation != reviewsGeneration_) return;
        // Reset at each answer, so that an earlier "coming soon" does not stay on after a retry
        // that ends differently.
        reviewsComingSoon_ = false;
        CustomerReviewPage page;
        bool ok = false;
        if (f.hasError()) {
            try {
                std::rethrow_exception(f.error());
            } catch (const CommunityRestError& error) {
                // Tells a server without this route from other failures; refresh() picks its
                // wording from it and offers no retry in that case.
                reviewsComingSoon_ = isRestNoRoute(error);
            } catch (...) {
            }
        } else {
            page = f.value();
            // An answer without a single review counts like a failure and brings the samples, so
            // the row does not come up empty after a successful call.
            ok = !page.reviews.empty();
        }
        if (!ok) page = sampleCustomerReviewPage();
        reviewsAreSamples_ = !ok;
        // List, average and verified count are taken from one page, so the summary describes the
        // same reviews the cards show.
        reviews_ = page.reviews;
        averageRating_ = page.averageRating;
        verifiedCount_ = page.verifiedCount;
        // The stars of the average, drawn as the community draws every rating.
        auto* starsRow = static_cast<QHBoxLayout*>(reviewsStars_->layout());
        // Each item is taken out of the layout before its widget and then the item itself are
        // deleted; takeAt() returns null once the row is empty, which ends the loop.
        while (QLayoutItem* item = starsRow->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        starsRow->addWidget(new experts::StarRating(averageRating_, 15, reviewsStars_));
        // Cleared before the refresh() below, which would otherwise go on showing the
        // placeholders.
        reviewsLoading_ = false;
        rebuildReviews();
        refresh();
    });
}

// Works like loadReviews(), with its own generation number, so the two loads can overlap or be
// retried without disturbing each other.
void CommunityPreview::loadExperts() {
    expertsLoading_ = true;
    const int generation = ++expertsGeneration_;
    refresh();
    framework::Future<std::vector<ExpertProfile>> load;
    try {
        if (!loads_.loadExpertShowcase) throw std::runtime_error("no expert load");
        load = loads_.loadExpertShowcase();
    } catch (...) {
        load = framework::Future<std::vector<ExpertProfile>>::failed(std::current_exception());
    }
    std::weak_ptr<bool> alive = alive_;
    load.onComplete(
        [this, alive, generation](const framework::Future<std::vector<ExpertProfile>>& f) {
            const auto live = alive.lock();
            if (!live || !*live || generation != expertsGeneration_) return;
            // Emptied first, so that a failure leaves no older experts behind and the test for
            // samples below holds for failed and empty answers alike.
            experts_.clear();
            if (!f.hasError()) {
                const auto& list = f.value();
                experts_.assign(list.begin(),
                                list.begin() + std::min<std::size_t>(list.size(), kMaxExperts));
            }
            expertsAreSamples_ = experts_.empty();
            expertsLoading_ = false;
            rebuildExperts();
            refresh();
        });
}

// Two sources count: the flag on the held review and the local store of marks. Taking a mark back
// therefore has to clear both.
bool CommunityPreview::isMarked(const CustomerReview& review) const {
    return review.helpfulMarked || (loads_.isMarkedHelpful && loads_.isMarkedHelpful(review.id));
}

// Changes the first held review with this id in place and rebuilds the whole row, since cards are
// not edited once built.
void CommunityPreview::replaceReview(long long id,
                                     const std::function<void(CustomerReview&)>& change) {
    for (CustomerReview& review : reviews_) {
        if (review.id != id) continue;
        change(review);
        rebuildReviews();
        refresh();
        return;
    }
    // The row no longer holds the review: nothing changes.
}

void CommunityPreview::showMessage(const QString& message) {
    // The host is looked up when the message is due; without one above the panel the message is
    // dropped.
    if (auto* host = framework::MessageHost::maybeOf(this)) {
        framework::SnackBar bar;
        bar.message = message;
        bar.duration = std::chrono::milliseconds(4000);
        host->showSnackBar(bar);
    }
}

// Shows the mark and the higher count at once and sends the request afterwards; the answer either
// settles the count or takes the mark back.
void CommunityPreview::markHelpful(long long id) {
    const auto found = std::find_if(reviews_.begin(), reviews_.end(),
                                    [id](const CustomerReview& r) { return r.id == id; });
    // Stops for a review no longer held, a sample, one already marked and a missing request
    // function, so a second press cannot raise the count again.
    if (found == reviews_.end() || found->sample || isMarked(*found) || !loads_.markReviewHelpful) {
        return;
    }
    const int oldCount = found->helpfulCount;
    // Pausing keeps the marked card from sliding away while its answer is awaited.
    reviewRow_->setPaused(true);
    replaceReview(id, [oldCount](CustomerReview& r) {
        r.helpfulMarked = true;
        r.helpfulCount = oldCount + 1;
    });
    if (loads_.rememberHelpfulMark) loads_.rememberHelpfulMark(id);
    framework::Future<HelpfulAnswer> answer;
    try {
        answer = loads_.markReviewHelpful(id);
    } catch (...) {
        answer = framework::Future<HelpfulAnswer>::failed(std::current_exception());
    }
    std::weak_ptr<bool> alive = alive_;
    answer.onComplete([this, alive, id, oldCount](const framework::Future<HelpfulAnswer>& f) {
        const auto live = alive.lock();
        // No generation is compared here: the answer is applied by review id, so after a reload it
        // still reaches the same review, or changes nothing when that review is gone.
        if (!live || !*live) return;
        if (!f.hasError()) {
            const HelpfulAnswer result = f.value();
            // A negative count means the answer carried none, so it is worked out from the count
            // before the press. From 7, an answer of 12 shows 12, no count shows 8, and no count
            // with "already" shows 7, as the earlier mark is part of the 7.
            const long long count = result.helpfulCount >= 0
                                        ? result.helpfulCount
                                        : (result.already ? oldCount : oldCount + 1);
            replaceReview(id, [count](CustomerReview& r) {
                r.helpfulMarked = true;
                r.helpfulCount = static_cast<int>(count);
            });
            // An earlier mark is still a success: the card stays marked and only the message is
            // added.
            if (result.already) {
                showMessage(QStringLiteral("আপনি আগেই এই রিভিউটি উপকারী বলেছেন — ধন্যবাদ!"));
            }
            return;
        }
        QString message = QStringLiteral("উপকারী বলা যায়নি, আবার চেষ্টা করুন");
        try {
            // Rethrown to get at the error's type. Only a CommunityRestError changes the text;
            // anything else keeps the general message set above.
            std::rethrow_exception(f.error());
        } catch (const CommunityRestError& error) {
            message = isRestNoRoute(error)
                          ? QStringLiteral("উপকারী চিহ্ন দেওয়ার সুবিধা শীঘ্রই আসছে")
                          : QStringLiteral("উপকারী বলা যায়নি — ") + QString::fromUtf8(error.what());
        } catch (...) {
        }
        // Forgotten before the card is rebuilt, because isMarked() also asks the local store and a
        // mark still remembered there would show the card as marked again.
        if (loads_.forgetHelpfulMark) loads_.forgetHelpfulMark(id);
        replaceReview(id, [oldCount](CustomerReview& r) {
            r.helpfulMarked = false;
            r.helpfulCount = oldCount;
        });
        showMessage(message);
    });
}

void CommunityPreview::rebuildReviews() {
    std::vector<QWidget*> pages;
    for (const CustomerReview& review : reviews_) {
        const bool marked = isMarked(review);
        std::function<void()> mark;
        // Samples offer no helpful mark; a marked review shows its thanks, disabled.
        if (!review.sample && loads_.markReviewHelpful) {
            // The callback keeps the id and not a reference, since reviews_ may have been replaced
            // by the time the button is pressed; markHelpful() looks the review up again.
            const long long id = review.id;
            mark = [this, id] { markHelpful(id); };
        }
        // Built inside the row, so that the card takes the theme the panel sits in.
        pages.push_back(cardPage(reviewCard(review, marked, std::move(mark), reviewRow_)));
    }
    reviewRow_->setPages(std::move(pages));
}

void CommunityPreview::rebuildExperts() {
    std::vector<QWidget*> pages;
    if (expertsAreSamples_) {
        const auto& samples = sampleExperts();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            pages.push_back(cardPage(
                sampleExpertCard(samples[i], static_cast<int>(i), actions_.getHelp, expertRow_)));
        }
    } else {
        for (const ExpertProfile& expert : experts_) {
            // Action and expert are both copied into the callback, so it does not point into
            // experts_, which the next answer clears.
            auto open = actions_.openExpertProfile;
            pages.push_back(cardPage(expertCard(
                expert,
                [open, expert] {
                    if (open) open(expert);
                },
                expertRow_)));
        }
    }
    expertRow_->setPages(std::move(pages));
}

// Derives the visible state from the members and builds no cards, so it can be called repeatedly
// without harm. Cards whose data changed must be rebuilt before this is called.
void CommunityPreview::refresh() {
    // setChecked() emits toggled() but not clicked(), so setting the tabs here does not call
    // selectExperts() again.
    reviewsTab_->setChecked(!showExperts_);
    expertsTab_->setChecked(showExperts_);
    reviewsSummary_->setVisible(!showExperts_);
    expertsSummary_->setVisible(showExperts_);

    // Exactly one of these three shows: the outlined star while loading, the info mark over
    // samples, and the rating stars over loaded reviews.
    reviewsLoadingStar_->setVisible(reviewsLoading_);
    reviewsNoteMark_->setVisible(!reviewsLoading_ && reviewsAreSamples_);
    reviewsStars_->setVisible(!reviewsLoading_ && !reviewsAreSamples_);
    if (reviewsLoading_) {
        reviewsSummaryText_->setText(QStringLiteral("রিভিউ আনা হচ্ছে…"));
        reviewsRetry_->hide();
    } else if (reviewsAreSamples_) {
        reviewsSummaryText_->setText(reviewsComingSoon_
                                         ? QStringLiteral("নমুনা রিভিউ — সরাসরি রিভিউ শীঘ্রই আসছে")
                                         : QStringLiteral("নমুনা রিভিউ — সরাসরি রিভিউ লোড হয়নি"));
        // With the route missing on the server, trying again at once would meet the same answer,
        // so the button is left out.
        reviewsRetry_->setVisible(!reviewsComingSoon_);
    } else {
        // An average of 0 is shown as a dash and not as a rating of "0.0"; an average of 4.6 with
        // 128 verified reviews starts "4.6 · 128".
        const QString average = averageRating_ > 0
                                    ? previewDigits(QString::number(averageRating_, 'f', 1))
                                    : QStringLiteral("—");
        reviewsSummaryText_->setText(average + QStringLiteral(" · ") +
                                     previewDigits(QString::number(verifiedCount_)) +
                                     QStringLiteral("টি যাচাইকৃত রিভিউ"));
        reviewsRetry_->hide();
    }
    // The summary of the tab not shown is kept current too, so a change of tab brings up the right
    // text without further work.
    if (expertsLoading_) {
        expertsSummaryText_->setText(QStringLiteral("বিশেষজ্ঞ তালিকা আনা হচ্ছে…"));
        expertsRetry_->hide();
    } else if (expertsAreSamples_) {
        expertsSummaryText_->setText(QStringLiteral("নমুনা সেবাদাতা — তালিকা লোড হয়নি"));
        expertsRetry_->show();
    } else {
        expertsSummaryText_->setText(QStringLiteral("যাচাইকৃত সার্ভেয়ার, আইনজীবী ও ভূমি পরামর্শক"));
        expertsRetry_->hide();
    }

    if (showExperts_) {
        // Each tab looks only at its own loading flag, so one can show its cards while the other
        // still has placeholders.
        cards_->setCurrentWidget(expertsLoading_ ? expertSkeleton_
                                                 : static_cast<QWidget*>(expertRow_));
    } else {
        cards_->setCurrentWidget(reviewsLoading_ ? reviewSkeleton_
                                                 : static_cast<QWidget*>(reviewRow_));
    }

    // Both buttons share the left group of the footer: writing a review goes with the reviews, the
    // messages button with the experts.
    writeReview_->setVisible(!showExperts_);
    inbox_->setVisible(showExperts_);
    position_->setText(positionText());
    AutoCarousel* row = selectedRow();
    // Without automatic sliding there is nothing to pause, so the button is hidden. Its glyph
    // shows what a press will do: play while the row is paused, pause while it is not.
    pausePlay_->setVisible(row->autoAdvanceAllowed());
    pausePlay_->setGlyph(row->paused() ? HeroGlyph::play : HeroGlyph::pause);
    pausePlay_->setToolTip(row->paused() ? QStringLiteral("তালিকা স্লাইড চালু করুন")
                                         : QStringLiteral("তালিকা স্লাইড থামান"));
    const bool any = cardCount() > 0;
    previous_->setEnabled(any);
    next_->setEnabled(any);
}

QWidget* buildCommunityPreview(QWidget* parent, CommunityPreviewActions actions, bool activeTab) {
    auto* preview = new CommunityPreview(std::move(actions), communityPreviewLoads(), parent);
    // The constructor has already started both loads; the flag governs only the automatic sliding,
    // so an inactive tab still gets its data.
    preview->setActiveTab(activeTab);
    return preview;
}

QWidget* buildCommunityPreviewSlot(QWidget* parent, framework::ValueNotifier<bool>& isActiveTab) {
    CommunityPreviewActions actions = communityPreviewActions();
    // The sample experts' help button opens the support chat unless another action is installed.
    if (!actions.getHelp) {
        // Captures the parent, as the preview does not exist yet at this point.
        actions.getHelp = [parent] { openSupportChat(parent); };
    }
    // The builder returns a plain QWidget but always creates a CommunityPreview, which makes the
    // cast valid. The current flag value is passed in because the listener below hears only of
    // later changes.
    auto* preview = static_cast<CommunityPreview*>(
        buildCommunityPreview(parent, std::move(actions), isActiveTab.value()));
    // The preview follows the flag for as long as it lives.
    auto handle = std::make_shared<framework::ListenerHandle>(isActiveTab.listen(
        [preview, &isActiveTab] { preview->setActiveTab(isActiveTab.value()); }));
    // This connection holds the last reference to the handle and so keeps the listener in place.
    // Resetting it when the preview is destroyed stops the flag from calling a deleted widget. The
    // notifier is held by reference and has to outlive the preview.
    QObject::connect(preview, &QObject::destroyed, [handle]() mutable { handle->reset(); });
    return preview;
}

}  // namespace quillmark
