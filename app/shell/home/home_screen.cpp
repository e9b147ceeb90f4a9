/*
 * Builds the scrolling home page as one column and switches its body between the tool grid, the
 * empty state and the tutorials. A click in the section bar runs through selectSection, which
 * updates the bar and the grid's filter before refreshBody decides what is visible; a grid rebuild
 * also ends in refreshBody. Optional pieces come from the factories and callbacks in slots_. The
 * first show settles the hero and starts the entrance, whose ticks drive an opacity and lift
 * effect on each section or tile that can take one.
 */
#include "shell/home/home_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "shell/frame/app_style.h"
#include "shell/frame/motion_elements.h"
#include "shell/frame/window_class.h"
#include "shell/home/home_icons.h"
#include "shell/home/home_layout.h"
#include "shell/home/home_style.h"
#include "shell/home/home_tool_grid.h"
#include "shell/kits/appear_transition.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/registry/tool_status.h"
#include "shell/settings/local_lists.h"

namespace quillmark {

namespace {

struct TabLook {
    const char* key;
    HomeIcon icon;
    const char* label;
};

TabLook lookOf(HomeTab tab) {
    switch (tab) {
        case HomeTab::pinned:
            return {"home-tools-pinned", HomeIcon::pinOutlined, "পিন টুলস"};
        case HomeTab::tutorials:
            return {"home-tools-tutorials", HomeIcon::playCircle, "ব্যবহারবিধি"};
        case HomeTab::all:
            break;
    }
    // The fallback stands outside the switch, so the switch needs no default and the compiler can
    // warn when a new tab has no case.
    return {"home-tools-all", HomeIcon::gridView, "সকল টুলস"};
}

// Sets both roles because labels draw their text with WindowText and buttons with ButtonText.
void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::ButtonText, colour);
    widget->setPalette(pal);
}

// One segment of the section bar.
class SectionSegment : public QAbstractButton {
  public:
    SectionSegment(HomeTab tab, QWidget* parent) : QAbstractButton(parent), tab_(tab) {
        const TabLook look = lookOf(tab);
        framework::setKey(this, QString::fromLatin1(look.key));
        setText(QString::fromUtf8(look.label));
        setAccessibleName(text());
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }
    void setShowsLabel(bool shows) {
        showsLabel_ = shows;
        // The tooltip takes over the text while the label is hidden, so an icon-only segment can
        // still be identified.
        setToolTip(shows ? QString() : text());
        update();
    }
    bool showsLabel() const { return showsLabel_; }
    QSize sizeHint() const override { return {110, 48}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& palette = paletteOf(this);
        const bool selected = isChecked();
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.cardSurface);
            p.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        const QColor colour = selected ? palette.ink : palette.mutedText;
        const LabelLayout label = labelLayout();
        // Icon and label are centred as one group: 19 for the icon, then a gap of 6 and the label.
        // With a width of 110 and a label of 60 the group is 85 wide, starts at 12.5, and its text
        // starts at 37.5.
        const double total = 19 + (label.shown ? 6 + label.width : 0);
        const double x = (width() - total) / 2;
        paintHomeIcon(p, lookOf(tab_).icon, QRectF(x, (height() - 19) / 2.0, 19, 19), colour);
        if (!label.shown) return;
        p.setFont(label.font);
        const QRectF box(x + 25, 0, label.width + 1, height());
        if (!label.fades) {
            p.setPen(colour);
            p.drawText(box, Qt::AlignVCenter, text());
            return;
        }
        // Too long: the label runs to the end of its room and fades out there.
        const double fade = std::min(24.0, box.width() / 2);
        QLinearGradient ink(box.right() - fade, 0, box.right(), 0);
        QColor clear = colour;
        clear.setAlpha(0);
        ink.setColorAt(0, colour);
        ink.setColorAt(1, clear);
        // The text is inked with the gradient, so the letters themselves turn transparent and
        // whatever lies behind the segment stays untouched.
        p.setPen(QPen(QBrush(ink), 1));
        p.setClipRect(box);
        // The text rectangle has the label's full width while the clip keeps drawing inside the
        // room, so the label is cut at the end of the fade.
        p.drawText(QRectF(box.left(), 0, label.fullWidth + 1, height()), Qt::AlignVCenter, text());
    }

  public:
    // Whether the label is drawn and, being longer than its room, fades out at its end.
    bool labelFades() const { return labelLayout().fades; }

  private:
    // The measurements for one paint. When shown is false, the widths and fades keep their zero
    // defaults.
    struct LabelLayout {
        bool shown = false;
        bool fades = false;
        double width = 0;      // drawn width
        double fullWidth = 0;  // width of the whole label
        QFont font;
    };
    // Both painting and labelFades use this, so the reported state matches what is drawn. It
    // measures afresh on each call, which picks up a changed text scale or width.
    LabelLayout labelLayout() const {
        LabelLayout out;
        out.font = homeFont(13.5 * framework::mediaSettingsOf(this).textScale, 700);
        out.shown = showsLabel_ && !text().isEmpty();
        if (!out.shown) return out;
        out.fullWidth = QFontMetricsF(out.font).horizontalAdvance(text());
        // Leaves 12 for the sides, 19 for the icon and 6 for the gap: a segment 110 wide has room
        // for 73. The lower bound of zero keeps very small widths from giving a negative label
        // width.
        const double room = std::max(0.0, width() - 12.0 - 19 - 6);
        out.fades = out.fullWidth > room;
        out.width = std::min(out.fullWidth, room);
        return out;
    }

  private:
    HomeTab tab_;
    bool showsLabel_ = true;
};

// The empty state of the tool sections.
QWidget* buildEmptyPinnedState(QWidget* parent, std::function<void()> showAll) {
    // Stacks icon, title, hint and button in a column. The caller decides when it is visible; the
    // button only runs showAll, which the home screen uses to switch to the full list.
    auto* box = new QWidget(parent);
    framework::setKey(box, QStringLiteral("home-pinned-empty"));
    const auto& palette = paletteOf(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 24, 0, 12);
    column->setSpacing(0);
    column->addWidget(new HomeIconView(HomeIcon::pinOutlined, 28, palette.mutedText, box), 0,
                      Qt::AlignHCenter);
    column->addSpacing(10);
    auto* title = new QLabel(QStringLiteral("এখনও পিন টুল নেই"), box);
    title->setFont(homeFont(15, 700));
    title->setAlignment(Qt::AlignCenter);
    setTextColour(title, palette.ink);
    column->addWidget(title);
    column->addSpacing(6);
    auto* hint = new QLabel(QStringLiteral("পছন্দের টুলের পিন চিহ্ন চাপুন।"), box);
    hint->setFont(homeFont(13, 400));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    setTextColour(hint, palette.mutedText);
    column->addWidget(hint);
    auto* all = new QPushButton(QStringLiteral("সকল টুলস দেখুন"), box);
    framework::setKey(all, QStringLiteral("home-pinned-show-all"));
    all->setFlat(true);
    all->setFont(homeFont(14, 700));
    all->setCursor(Qt::PointingHandCursor);
    setTextColour(all, palette.accentGreen);
    // The box is the connection's context object, so the connection ends when the box is
    // destroyed.
    QObject::connect(all, &QPushButton::clicked, box, [showAll = std::move(showAll)] {
        if (showAll) showAll();
    });
    column->addWidget(all, 0, Qt::AlignHCenter);
    return box;
}

// A plain note standing where a piece of this build is missing.
QWidget* buildUnavailableNote(QWidget* parent, const QString& key, const QString& text) {
    auto* label = new QLabel(text, parent);
    framework::setKey(label, key);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(homeFont(13, 500));
    label->setMinimumHeight(96);
    setTextColour(label, paletteOf(parent).mutedText);
    return label;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

HomeSectionBar::HomeSectionBar(std::function<void(HomeTab)> onSelect, QWidget* parent)
    : QWidget(parent), onSelect_(std::move(onSelect)) {
    framework::setKey(this, QStringLiteral("home-tool-tabs"));
    // Segments must be stored in the enum's numeric order starting at zero, because segment,
    // setSelected and place convert between index and HomeTab by a cast.
    for (HomeTab tab : enumValues<HomeTab>()) {
        auto* segment = new SectionSegment(tab, this);
        segment->setChecked(tab == selected_);
        connect(segment, &QAbstractButton::clicked, this, [this, tab] {
            // A click on a checkable button toggles it, so clicking the selected segment would
            // leave it unchecked. setSelected checks it again before the callback runs.
            setSelected(tab);
            if (onSelect_) onSelect_(tab);
        });
        segments_.push_back(segment);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A segment height of 48 plus the margins of 4 above and below that place uses.
    setFixedHeight(48 + 8);
}

void HomeSectionBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The text scale is looked up through this widget, so a new parent may change whether the bar
    // counts as narrow.
    if (event->type() == QEvent::ParentChange) place();
}

QSize HomeSectionBar::sizeHint() const {
    return {360, 56};
}

// Updates the bar without calling onSelect_, so HomeScreen::selectSection can call it from within
// that callback without looping.
void HomeSectionBar::setSelected(HomeTab tab) {
    selected_ = tab;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        segments_[i]->setChecked(static_cast<HomeTab>(i) == tab);
    }
    place();
}

bool HomeSectionBar::isNarrow() const {
    return isSectionBarNarrow(width(), framework::mediaSettingsOf(this).textScale);
}

bool HomeSectionBar::labelFades(HomeTab tab) const {
    // The cast holds because the constructor fills segments_ with SectionSegment objects only;
    // another kind of button there would break it.
    return static_cast<const SectionSegment*>(segment(tab))->labelFades();
}

QAbstractButton* HomeSectionBar::segment(HomeTab tab) const {
    return segments_.at(static_cast<std::size_t>(tab));
}

// Lays the segments out by hand inside a margin of 4. A bar 360 wide at scale 1 is not narrow, and
// each segment gets 352 / 3, about 117. At 300 it is narrow: the unit is 292 / 4 = 73, so the
// selected segment gets 146 and the other two 73 each. Since the widths depend on the selection,
// this must run after each selection change as well as after a resize.
void HomeSectionBar::place() {
    const bool narrow = isNarrow();
    const double inner = width() - 8;
    // Narrow: the selected segment is twice as wide as each other one.
    double unit = inner / 3;
    if (narrow) unit = inner / 4;
    double x = 4;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        auto* segment = static_cast<SectionSegment*>(segments_[i]);
        const bool selected = static_cast<HomeTab>(i) == selected_;
        const double w = narrow && selected ? 2 * unit : unit;
        // x keeps its fraction between segments and is cut to whole pixels only here, so rounding
        // losses do not add up along the bar.
        segment->setGeometry(static_cast<int>(x), 4, static_cast<int>(w), height() - 8);
        segment->setShowsLabel(!narrow || selected);
        x += w;
    }
}

void HomeSectionBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void HomeSectionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(paletteOf(this).raisedSurface);
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

// ---------------------------------------------------------------------------------------------

HomeScreen::HomeScreen(HomeScreenInputs inputs, HomeScreenSlots pieces, QWidget* parent)
    : QScrollArea(parent), inputs_(std::move(inputs)), slots_(std::move(pieces)) {
    framework::setKey(this, QStringLiteral("home-workspace"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // After these defaults, statuses, openTool, togglePin and loadPins are set and are used later
    // without a check. The remaining pieces stay optional and are tested where they are used. This
    // has to come before buildContent, which dereferences statuses.
    if (!slots_.statuses) slots_.statuses = &toolStatusService();
    if (!slots_.openTool) {
        slots_.openTool = [](QWidget* context, const ToolCatalogEntry& entry) {
            launchToolFromCatalog(context, entry);
        };
    }
    if (!slots_.togglePin) slots_.togglePin = [](const std::string& slug) { toggleToolPin(slug); };
    if (!slots_.loadPins) slots_.loadPins = [] { loadToolFavourites(); };
    isActiveTab_.setValue(inputs_.isActiveTab);
    // Flattens the catalogue's groups into one list in catalogue order. The grid is built from it,
    // and openSlide searches it.
    for (const auto& group : toolCatalog()) {
        for (const auto& entry : group.entries) catalogue_.push_back(entry);
    }
    buildContent();
    // The grid shows the pins known now and rebuilds when the stored ones arrive.
    slots_.loadPins();
}

HomeScreen::~HomeScreen() = default;

// Adds the parts in the order they appear on screen. Grid, empty state and tutorials all go into
// the column, and refreshBody later hides the ones that do not apply, so switching sections builds
// nothing new.
void HomeScreen::buildContent() {
    content_ = new QWidget;
    framework::setKey(content_, QStringLiteral("home-content"));
    content_->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content_);
    column_->setSpacing(0);

    header_ = new HomeHeader(inputs_.displayName, inputs_.avatarAddress, inputs_.headerAction,
                             slots_.header, content_);
    column_->addWidget(header_);
    // Both the factory and its result may be null. Then hero_ is left unset and its spacing is not
    // added, so no gap remains.
    if (slots_.hero) {
        hero_ = slots_.hero(content_, isActiveTab_,
                            [this](const std::string& slug) { openSlide(slug); });
    }
    if (hero_) {
        column_->addSpacing(24);
        column_->addWidget(hero_);
    }
    column_->addSpacing(16);
    bar_ = new HomeSectionBar([this](HomeTab tab) { selectSection(tab); }, content_);
    column_->addWidget(bar_);
    // 12 above the tool grid, 8 above the tutorials view that stands in its place.
    belowBar_ = new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The layout owns the spacer; the pointer is kept so that refreshBody can change its height.
    column_->addSpacerItem(belowBar_);

    HomeGridActions actions;
    actions.open = [this](const ToolCatalogEntry& entry) { slots_.openTool(this, entry); };
    actions.togglePin = [this](const std::string& slug) { slots_.togglePin(slug); };
    grid_ = new HomeToolGrid(catalogue_, false, actions, *slots_.statuses, content_);
    // A rebuild can empty or fill the grid, for example when the last pin is removed, so the
    // choice between grid and empty state is made again.
    grid_->setOnRebuilt([this] { refreshBody(); });
    column_->addWidget(grid_);
    emptyState_ = buildEmptyPinnedState(content_, [this] { selectSection(HomeTab::all); });
    column_->addWidget(emptyState_);
    if (slots_.tutorials) tutorials_ = slots_.tutorials(content_);
    // The note guarantees that tutorials_ is set, which refreshBody relies on. The factory's
    // widget and the note end up under the same key.
    if (!tutorials_) {
        tutorials_ = buildUnavailableNote(content_, QStringLiteral("home-tutorials"),
                                          QStringLiteral("ব্যবহারবিধি এই সংস্করণে নেই।"));
    }
    framework::setKey(tutorials_, QStringLiteral("home-tutorials"));
    column_->addWidget(tutorials_);

    if (slots_.community) community_ = slots_.community(content_, isActiveTab_);
    if (community_) {
        framework::setKey(community_, QStringLiteral("home-community"));
        column_->addSpacing(24);
        column_->addWidget(community_);
        column_->addSpacing(12);
    } else {
        column_->addSpacing(24);
    }

    auto* howTo = new QPushButton(QStringLiteral("কাজ শুরু করা সহজ"), content_);
    framework::setKey(howTo, QStringLiteral("home-how-to"));
    howTo->setFont(homeFont(15, 700));
    howTo->setMinimumHeight(48);
    howTo->setCursor(Qt::PointingHandCursor);
    {
        const auto& palette = paletteOf(this);
        QPixmap icon(40, 40);
        icon.fill(Qt::transparent);
        // 40 device pixels at ratio 2 make a 20 by 20 logical picture. The ratio is set before the
        // painter opens, so the icon can be painted in logical units.
        icon.setDevicePixelRatio(2);
        QPainter p(&icon);
        paintHomeIcon(p, HomeIcon::helpOutline, QRectF(0, 0, 20, 20), palette.accentGreen);
        // Painting has to end before the pixmap is copied into the icon.
        p.end();
        howTo->setIcon(QIcon(icon));
        howTo->setIconSize(QSize(20, 20));
        howTo->setStyleSheet(
            QStringLiteral("QPushButton{border:1px solid #E0E3DE;border-radius:16px;"
                           "padding:0 18px;color:%1;background:transparent;}"
                           "QPushButton:hover{background:rgba(46,125,50,0.06);}")
                .arg(palette.ink.name()));
    }
    connect(howTo, &QPushButton::clicked, this, [this] {
        if (slots_.openGettingStarted) slots_.openGettingStarted(this);
    });
    // Without a handler the button stays in place but disabled, so the column looks the same
    // either way.
    howTo->setEnabled(static_cast<bool>(slots_.openGettingStarted));
    howTo_ = howTo;
    column_->addSpacing(4);
    column_->addWidget(howTo, 0, Qt::AlignHCenter);
    column_->addSpacing(20);

    auto* tagline = new QLabel(QString::fromUtf8(kHomeTagline), content_);
    framework::setKey(tagline, QStringLiteral("home-tagline"));
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setFont(homeFont(12, 400));
    setTextColour(tagline, paletteOf(this).mutedText);
    tagline_ = tagline;
    column_->addWidget(tagline);
    column_->addStretch(1);
    // The scroll area takes ownership of content_ and, being resizable, keeps it fitted to the
    // viewport.
    setWidget(content_);
    applyMargins();
    refreshBody();
}

// This also holds in the section of all tools when the grid has no entries; only tutorials rule it
// out.
bool HomeScreen::showsEmptyPinnedState() const {
    return section_ != HomeTab::tutorials && grid_->isEmpty();
}

void HomeScreen::refreshBody() {
    // The grid's callback is registered before the other two parts exist, so a rebuild reported
    // that early is ignored. buildContent calls this again once everything stands.
    if (!grid_ || !emptyState_ || !tutorials_) return;
    const bool tutorials = section_ == HomeTab::tutorials;
    // Exactly one of the three is made visible: tutorials in their section, otherwise the grid, or
    // the empty state when the grid has no tiles.
    grid_->setVisible(!tutorials && !grid_->isEmpty());
    emptyState_->setVisible(!tutorials && grid_->isEmpty());
    tutorials_->setVisible(tutorials);
    if (belowBar_ && belowBar_->sizeHint().height() != (tutorials ? 8 : 12)) {
        belowBar_->changeSize(0, tutorials ? 8 : 12, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // Changing a spacer's size does not make the layout recalculate, so it is invalidated by
        // hand.
        column_->invalidate();
    }
}

void HomeScreen::selectSection(HomeTab tab) {
    // Stored first because a grid rebuild during setPinnedOnly would call refreshBody, which reads
    // section_.
    section_ = tab;
    bar_->setSelected(tab);
    // The tutorials section leaves the grid's filter alone, since the grid is hidden there; the
    // next tool section sets it again.
    if (tab != HomeTab::tutorials) grid_->setPinnedOnly(tab == HomeTab::pinned);
    refreshBody();
}

void HomeScreen::setInputs(const HomeScreenInputs& inputs) {
    // Compared before inputs_ is overwritten. The header is replaced only when the name or avatar
    // differs, so a mere change of the active tab keeps the existing one.
    const bool headerChanged =
        inputs.displayName != inputs_.displayName || inputs.avatarAddress != inputs_.avatarAddress;
    inputs_ = inputs;
    isActiveTab_.setValue(inputs.isActiveTab);
    if (headerChanged) {
        auto* fresh = new HomeHeader(inputs_.displayName, inputs_.avatarAddress,
                                     inputs_.headerAction, slots_.header, content_);
        column_->replaceWidget(header_, fresh);
        // Deletion waits for the event loop, so a handler still running inside the old header can
        // finish. header_ is repointed straight away, and a running entrance finds the new header
        // on its next tick.
        header_->deleteLater();
        header_ = fresh;
        fresh->show();
    }
}

void HomeScreen::keyPressEvent(QKeyEvent* event) {
    // F5 is consumed only when the tutorials section takes it; elsewhere the key goes on to the
    // scroll area.
    if (event->key() == Qt::Key_F5 && pullToRefresh()) {
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

// The result says whether this section answers a refresh, not whether one ran: in tutorials it is
// true even when no refresh callback is set.
bool HomeScreen::pullToRefresh() {
    if (section_ != HomeTab::tutorials) return false;
    if (slots_.refreshTutorials) slots_.refreshTutorials();
    return true;
}

// Opens the catalogue entry with this slug through the same callback as a grid tile. An unknown
// slug does nothing.
void HomeScreen::openSlide(const std::string& slug) {
    for (const auto& entry : catalogue_) {
        if (entry.slug == slug) {
            slots_.openTool(this, entry);
            return;
        }
    }
}

void HomeScreen::applyMargins() {
    if (!column_) return;
    const AppWindowClass windowClass = windowClassOf(this);
    // Before the viewport has a width, the screen's own width stands in. Resizing and showing both
    // run this again, so an early value does not last.
    const double width = viewport()->width() > 0 ? viewport()->width() : this->width();
    const int side = static_cast<int>(contentSidePadding(windowClass, width).value_or(20));
    const bool compact = windowClass == AppWindowClass::compact;
    // The larger bottom margin on compact windows lets the end of the page scroll clear of the
    // floating dock, which is 66 to 71.4 high.
    column_->setContentsMargins(side, compact ? 14 : 24, side, compact ? 128 : 32);
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    applyMargins();
}

void HomeScreen::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    applyMargins();
    // Runs on the first show only, so returning to the page does not replay the entrance. The hero
    // is settled first because wrapping it moves it within the column.
    if (!dependenciesRead_) {
        dependenciesRead_ = true;
        appearHeroOnCompactWindow();
        startEntrance();
    }
}

void HomeScreen::appearHeroOnCompactWindow() {
    // Compact windows play no staggered entrance; the hero appears on its own instead, first in
    // line.
    if (!hero_ || !column_ || windowClassOf(this) != AppWindowClass::compact) return;
    // The position is read before the hero leaves the layout, so that the wrapper can take the
    // same place between the spacers.
    const int at = column_->indexOf(hero_);
    if (at < 0) return;
    column_->removeWidget(hero_);
    auto* appear = new AppearTransition(hero_, 0, 4, content_);
    framework::setKey(appear, QStringLiteral("home-hero-appear"));
    column_->insertWidget(at, appear);
    appear->show();
}

void HomeScreen::startEntrance() {
    entrance_ = HomeEntrance::maybeStart(this);
    // No entrance may be due; the sections then show plainly, without effects.
    if (!entrance_) return;
    // The subscription is stored before the first applyEntrance. If the entrance is already at
    // rest, that call drops it again; the other order would leave it listening. Applying at once
    // also gives the parts their starting state without waiting for a tick.
    entranceSub_ = entrance_->listen([this] { applyEntrance(); });
    applyEntrance();
}

namespace {

// Searches all levels below the section but not the section itself, whose own effect the caller
// checks separately.
bool holdsOwnEffects(const QWidget* section) {
    const QList<QWidget*> below = section->findChildren<QWidget*>();
    return std::any_of(below.begin(), below.end(),
                       [](const QWidget* w) { return w->graphicsEffect() != nullptr; });
}

// The entrance of one section or tile: drawn at its opacity and lowered by its lift, rising into
// its place as the lift runs to zero.
class EntranceEffect : public QGraphicsEffect {
  public:
    // The largest lift that is fully drawn. boundingRectFor reserves this much below the widget,
    // so a greater lift could be cut off at the bottom.
    static constexpr double kMaxLift = 8;

    explicit EntranceEffect(QObject* parent) : QGraphicsEffect(parent) {}

    void setState(double opacity, double lift) {
        // An unchanged state asks for no repaint, which spares parts whose turn has not come or
        // has passed.
        if (opacity == opacity_ && lift == lift_) return;
        opacity_ = opacity;
        lift_ = lift;
        update();
    }
    double lift() const { return lift_; }

    QRectF boundingRectFor(const QRectF& rect) const override {
        return rect.adjusted(0, 0, 0, kMaxLift);
    }

  protected:
    void draw(QPainter* painter) override {
        // At zero opacity nothing is drawn, but the widget keeps its place in the layout, so
        // nothing shifts as it appears.
        if (opacity_ <= 0) return;
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
        painter->save();
        // Multiplied with the painter's opacity, not set outright, so any fading already in force
        // is kept.
        painter->setOpacity(painter->opacity() * opacity_);
        painter->drawPixmap(QPointF(offset) + QPointF(0, lift_), picture);
        painter->restore();
    }

  private:
    // A new effect starts invisible, so a section does not flash at full strength before its first
    // state arrives.
    double opacity_ = 0;
    double lift_ = 0;
};

}  // namespace

void HomeScreen::applyEntrance() {
    if (!entrance_) return;
    // Slots: header 0, hero 1, section bar 2, the tile in row r and column c r + c + 3 (10 from
    // the eighth diagonal on), the community preview 11 and the getting-started button 12.
    std::vector<std::pair<QWidget*, int>> slotted = {
        {header_, 0}, {hero_, 1}, {bar_, 2}, {community_, 11}, {howTo_, 12}};
    // The cells are read again on each tick, so tiles rebuilt during the entrance join it at the
    // current state.
    if (grid_) {
        // The lower bound of 1 prevents a division by zero while the grid has no columns. With 4
        // columns, index 5 is row 1, column 1 and gets slot 5.
        const int columns = std::max(1, grid_->columns());
        const auto& cells = grid_->cells();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int index = static_cast<int>(i);
            slotted.emplace_back(cells[i], homeTileEntranceSlot(index / columns, index % columns));
        }
    }
    // The last slot at rest means every slot is: the controller's final tick may still report
    // itself running.
    const bool done = !entrance_->isAnimating() ||
                      (entrance_->itemOpacity(12) >= 1.0 && entrance_->itemLift(12) <= 0.0);
    for (const auto& [widget, slot] : slotted) {
        if (!widget) continue;
        if (done) {
            // Only effects of this type are removed, so a widget's own effect survives. Clearing
            // it also deletes it, and the widget paints directly again.
            if (dynamic_cast<EntranceEffect*>(widget->graphicsEffect())) {
                widget->setGraphicsEffect(nullptr);
            }
            continue;
        }
        auto* effect = dynamic_cast<EntranceEffect*>(widget->graphicsEffect());
        if (!effect) {
            // Qt cannot draw a graphics effect inside another one (the inner source's painter
            // clashes with the outer one): a section holding effects of its own (shadows, its own
            // fades) shows at once instead of fading in.
            if (widget->graphicsEffect() || holdsOwnEffects(widget)) continue;
            effect = new EntranceEffect(widget);
            // The widget owns the effect from here on, so no pointer to it is kept; later ticks
            // find it through graphicsEffect.
            widget->setGraphicsEffect(effect);
        }
        effect->setState(entrance_->itemOpacity(slot), entrance_->itemLift(slot));
        // Accessibility tools and checks read where in the entrance each part stands.
        widget->setProperty("entranceSlot", slot);
        widget->setProperty("entranceLift", effect->lift());
    }
    // Dropping the subscription ends the calls per tick once all the effects have been removed.
    if (done) entranceSub_.reset();
}

}  // namespace quillmark
