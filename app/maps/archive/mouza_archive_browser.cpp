/*
 * Shows the map archive as a screen with three tabs (the archive itself, favourites, saved maps)
 * and turns clicks and keys on its tiles into opening, picking, hearting or downloading a map.
 * What is shown derives from `state_`, the favourites list and the saved-maps list; a change in
 * one of them schedules a rebuild, which runs after the current event and builds the tiles anew.
 * User actions therefore change the state or a list and leave the drawing to the rebuild. Keyboard
 * selection has no store of its own: it is read from whichever tile holds the focus and copied
 * into the base view before a move or an open. Closing the screen closes `state_` first, then pops
 * the route.
 */
#include "maps/archive/mouza_archive_browser.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/motion.h"
#include "framework/navigator.h"
#include "framework/tween.h"
#include "maps/archive/archive_catalogue_widgets.h"
#include "maps/archive/archive_empty_state.h"
#include "maps/archive/archive_filter_chip.h"
#include "maps/archive/archive_filter_row.h"
#include "maps/archive/archive_map_download.h"
#include "maps/archive/archive_screen_actions.h"
#include "maps/archive/mouza_favorites.h"
#include "maps/archive/mouza_saved_maps.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/app_style.h"
#include "shell/frame/window_class.h"
#include "shell/icons/font_icon.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/settings/platform_wording.h"

namespace quillmark {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

QString u8(const std::string& text) {
    return QString::fromStdString(text);
}

// The values equal the tab numbers in `tab_`. `tileFor` gets one of them to decide which buttons a
// tile has.
enum List { allMaps = 0, favouritesList = 1, savedList = 2 };

// Removes and schedules for deletion everything inside `holder`.
QVBoxLayout* emptied(QWidget* holder) {
    // The cast is unchecked, so `holder` must carry a QVBoxLayout, as the widgets from `holderIn`
    // do.
    auto* layout = static_cast<QVBoxLayout*>(holder->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, so the widget is hidden now to vanish at once.
            // The hidden flag also tells later lookups, such as those for the picker and the tile
            // grid, that a child found is on its way out.
            widget->hide();
            widget->deleteLater();
        }
        // `takeAt` hands the item over to the caller. Deleting it frees the layout's entry, not
        // the widget it pointed to.
        delete item;
    }
    return layout;
}

// Gives a plain widget with the vertical layout that `emptied` relies on. The holder stays for the
// life of the screen while its contents are replaced.
QWidget* holderIn(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return holder;
}

// The ink of the archive's icons on light ground.
const QColor kIconInk(0x47, 0x55, 0x69);

QPushButton* cardButton(const QString& text, const char* icon, QWidget* parent,
                        const QString& key) {
    auto* button = new QPushButton(namedFontIcon(icon, kIconInk, 18), text, parent);
    button->setIconSize(QSize(18, 18));
    framework::setKey(button, key);
    return button;
}

// `button` may be null when the card offers no action. The cards share one key, whichever tab or
// reason they stand for.
ArchiveEmptyState* emptyCard(const char* icon, const char* title, const QString& text,
                             QAbstractButton* button, QWidget* parent) {
    auto* card = new ArchiveEmptyState(namedFontIcon(icon, QColor(0x94, 0xA3, 0xB8), 40), u8(title),
                                       text, button, parent);
    framework::setKey(card, u8("mouza-archive-empty"));
    return card;
}

// A bold name of at most four lines, cut with an ellipsis at the width it is given.
class FourLineName : public QLabel {
  public:
    // The full text is kept apart from the label's own text, which `resizeEvent` may replace with
    // a shortened one.
    FourLineName(QString text, QWidget* parent) : QLabel(parent), full_(std::move(text)) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        setFont(bold);
        setText(full_);
    }
    QString fullText() const { return full_; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Elides from the full name and not from the text now shown, so a label that grows wider
        // gets its lost words back. Widths under 40 are treated as 40, which keeps a label not yet
        // laid out from being cut to almost nothing.
        const QString shown = elideToLines(full_, font(), std::max(width(), 40), 4);
        // Setting a label's text asks for a new layout, which can lead to another resize. Skipping
        // equal text lets that sequence come to rest.
        if (shown != text()) setText(shown);
    }

  private:
    QString full_;
};

// The start-up loads of the screen view: the divisions (ending on source 2's base folder), the
// favourites and the saved maps, together.
// A map chosen by the keyboard opens as a click on its tile does: its preview while browsing,
// the pick when a tool asked for one.
ArchiveServices withDivisionsLoad(ArchiveServices services, MouzaArchiveBrowser* browser) {
    // Replaces any `loadListing` the caller gave, while `openArchiveMap` below is filled in only
    // when the caller left it empty. Both lambdas merely keep the pointer here: the browser is
    // still being constructed at this point, and `state_` is made later in its constructor body.
    services.loadListing = [browser](ArchiveScreenView&) {
        return browser->state().loadArchiveDivisions();
    };
    if (!services.openArchiveMap) {
        services.openArchiveMap = [browser](ArchiveScreenView&, const ArchiveMapFile& file) {
            if (browser->pickMode()) {
                browser->pickArchiveMap(file);
            } else {
                browser->previewMap(file);
            }
            // Neither the pick nor the preview gives a future to wait for, so the caller gets one
            // that is already complete.
            return framework::readyFuture();
        };
    }
    return services;
}

}  // namespace

// The header's backdrop: a diagonal gradient from the accent to the accent mixed 25 % toward
// black, its lower corners rounded.
class MouzaArchiveBrowser::Backdrop : public QWidget {
  public:
    explicit Backdrop(QWidget* parent)
        : QWidget(parent), shift_(std::chrono::milliseconds(300), this) {
        // Value 1 means the shift is over, so the first paint shows `accent_` without an
        // animation.
        shift_.setValue(1.0);
        shiftListener_ = shift_.listen([this] { update(); });
    }
    ~Backdrop() override {
        // The listener goes first, so disposing the controller cannot call back into a widget that
        // is being destroyed.
        shiftListener_ = {};
        shift_.dispose();
    }
    // A new source's colour is reached over 300 ms, from the colour shown at that moment.
    void setAccent(QColor accent) {
        // `rebuild` passes the accent each time it runs. Without this return, a rebuild in the
        // middle of a shift would start the animation again.
        if (accent == accent_) return;
        // Must come before `accent_` changes, because `shown()` mixes the old pair of colours.
        // Halfway from A to B, a change to C thus starts at the A-B midpoint and the colour does
        // not jump.
        from_ = shown();
        accent_ = accent;
        shift_.setDuration(framework::motionDurationOf(this, std::chrono::milliseconds(300)));
        shift_.forward(0.0);
        update();
    }
    QColor accent() const { return accent_; }
    bool shifting() const { return shift_.isAnimating(); }
    // The colour drawn now: on its way from the previous source's colour to this one's.
    QColor shown() const {
        const double t = shift_.value();
        // At the end the accent is returned as it is, so the resting colour carries no rounding
        // from the interpolation.
        return t >= 1.0 ? accent_ : framework::lerp(from_, accent_, t);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = shown();
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, colour);
        // Three quarters of each channel is the 25 % mix toward black: a channel of 200 ends at
        // 150.
        gradient.setColorAt(1, QColor::fromRgbF(colour.redF() * 0.75f, colour.greenF() * 0.75f,
                                                colour.blueF() * 0.75f));
        // The two shapes overlap: winding fill keeps their union, where the default odd-even
        // rule would leave the overlap (the band behind the title) unpainted.
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        const QRectF box(rect());
        // The rounded box has all four corners round; the rectangle over its upper half then fills
        // in the top two. With a height of 100, the rectangle covers 0 to 50 and the rounding
        // remains at the bottom.
        path.addRoundedRect(box, 22, 22);
        path.addRect(QRectF(box.left(), box.top(), box.width(), box.height() / 2));
        painter.fillPath(path.simplified(), gradient);
    }

  private:
    // Must be declared before `from_`, which is initialised from it.
    QColor accent_ = sourceAccentColour(2);
    QColor from_ = accent_;
    framework::AnimationController shift_;
    framework::ListenerHandle shiftListener_;
};

// Holds the subscriptions together so that one reset ends them. `guarded` is the route the pop
// guards were put on, kept for comparison in `guardRoute`; it does not own the route.
struct MouzaArchiveBrowser::Listeners {
    framework::ListenerHandle state;
    framework::ListenerHandle favourites;
    framework::ListenerHandle saved;
    framework::Subscription popGuard;
    framework::Subscription popRefused;
    framework::Route* guarded = nullptr;
};

MouzaArchiveBrowser::MouzaArchiveBrowser(bool pickMode, ArchiveServices services,
                                         MouzaArchiveClient* client, QWidget* parent)
    : ArchiveScreenView(pickMode, withDivisionsLoad(std::move(services), this), parent),
      listeners_(std::make_unique<Listeners>()) {
    framework::setKey(this, u8("mouza-archive-browser"));
    setFocusPolicy(Qt::StrongFocus);
    // A null client falls back to `mouzaArchiveClient()`. The state has to exist before the
    // widgets below are built, since `accent()` and the source selector read from it.
    state_ = std::make_unique<ArchiveBrowserState>(client ? *client : mouzaArchiveClient());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    backdrop_ = new Backdrop(this);
    framework::setKey(backdrop_, u8("mouza-archive-header"));
    auto* headColumn = new QVBoxLayout(backdrop_);
    headColumn->setContentsMargins(12, 8, 12, 14);
    headColumn->setSpacing(10);
    ToolHeaderBarConfig config;
    config.title = pickMode ? u8("মৌজা ম্যাপ সিলেক্ট করুন") : u8("মৌজা ম্যাপ");
    config.subtitle = pickMode ? u8("আর্কাইভ থেকে ম্যাপ বেছে নিন") : u8("সারাদেশের সকল মৌজা ম্যাপ");
    // Goes straight to `closeScreen`, whereas the back keys go through `handleBackRequest` and
    // step out of an open folder first.
    config.backAction = [this] { closeScreen(); };
    config.backTooltip = u8("ফিরে যান");
    config.style = ToolHeaderBarStyle::onDark();
    auto* help = new ToolIconButton(
        namedFontIcon("help_outline", QColor(Qt::white), 22),
        [this] { showMapFindingHelpSheet(this); }, u8("ম্যাপ খুঁজে পাচ্ছেন না?"), QColor(Qt::white),
        backdrop_);
    framework::setKey(help, u8("mouza-archive-help"));
    help->setSurface(config.style.surface, config.style.border);
    config.trailing.push_back(help);
    header_ = new ToolHeaderBar(std::move(config), backdrop_);
    headColumn->addWidget(header_);
    filters_ = new ArchiveFilterRow(
        favorites(), savedMaps(), ArchiveFilter::all,
        [this](ArchiveFilter filter) {
            // Maps the filter to the tab number: all is 0, favourites 1, saved 2. `selectTab`
            // holds the reverse mapping, so the two must change together.
            selectTab(filter == ArchiveFilter::all         ? 0
                      : filter == ArchiveFilter::favorites ? 1
                                                           : 2);
        },
        backdrop_);
    headColumn->addWidget(filters_);
    column->addWidget(backdrop_);

    // A click only tells the state. The selector's mark and the colours follow when `rebuild`
    // reads the source back.
    sources_ = new ArchiveSourceSelector(
        state_->source(), accent(), [this](int source) { state_->selectArchiveSource(source); },
        this);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->setContentsMargins(16, 0, 16, 0);
    sourceRow->addWidget(sources_);
    column->addLayout(sourceRow);

    tabs_ = new QStackedWidget(this);
    column->addWidget(tabs_, 1);

    // All maps: the division picker, the search field, the crumbs and the list, scrolling.
    allScroll_ = new QScrollArea(tabs_);
    allScroll_->setWidgetResizable(true);
    allScroll_->setFrameShape(QFrame::NoFrame);
    auto* allBody = new QWidget(allScroll_);
    auto* allColumn = new QVBoxLayout(allBody);
    allColumn->setSpacing(10);
    divisionHolder_ = holderIn(allBody);
    allColumn->addWidget(divisionHolder_);
    search_ = new QLineEdit(allBody);
    framework::setKey(search_, u8("mouza-archive-search"));
    search_->setPlaceholderText(u8("ফাইল খুঁজুন..."));
    searchIconColour_ = accent();
    searchIcon_ = search_->addAction(namedFontIcon("search", searchIconColour_, 20),
                                     QLineEdit::LeadingPosition);
    // A child laid over the field, not part of a layout, so it has to be shown and placed by hand
    // whenever the text changes.
    auto* clear = new QToolButton(search_);
    framework::setKey(clear, u8("mouza-archive-search-clear"));
    clear->setIcon(namedFontIcon("close", kIconInk, 18));
    clear->setToolTip(u8("লেখা মুছুন"));
    clear->setAutoRaise(true);
    clear->setCursor(Qt::ArrowCursor);
    clear->hide();
    connect(clear, &QToolButton::clicked, this, [this] { search_->clear(); });
    connect(search_, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        // Places the button 4 px from the right edge and centres it vertically. In a field 300
        // wide, a button 24 wide stands at x = 272.
        clear->move(search_->width() - clear->sizeHint().width() - 4,
                    (search_->height() - clear->sizeHint().height()) / 2);
        // The state is told last. Its listener may look at the field at once and finds the same
        // text there, so it does not write it back.
        state_->setQuery(text.toStdString());
    });
    allColumn->addWidget(search_);
    crumbHolder_ = holderIn(allBody);
    allColumn->addWidget(crumbHolder_);
    listHolder_ = holderIn(allBody);
    allColumn->addWidget(listHolder_);
    allColumn->addStretch(1);
    allScroll_->setWidget(allBody);
    tabs_->addWidget(allScroll_);

    // Fills the two holder members through their addresses, as both tabs have the same build. The
    // pages enter the stack as archive, favourites, saved, and that order must match the numbers
    // in `tab_`.
    for (QWidget** holder : {&favouritesHolder_, &savedHolder_}) {
        auto* scroll = new QScrollArea(tabs_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* body = new QWidget(scroll);
        auto* bodyColumn = new QVBoxLayout(body);
        *holder = holderIn(body);
        bodyColumn->addWidget(*holder);
        bodyColumn->addStretch(1);
        scroll->setWidget(body);
        tabs_->addWidget(scroll);
    }

    // The query can also change without typing, so it is copied back into the field. The
    // comparison breaks the circle of field to state to field, and it spares the cursor a reset
    // while the user types.
    listeners_->state = state_->listen([this] {
        if (search_->text().toStdString() != state_->query()) {
            search_->setText(QString::fromStdString(state_->query()));
        }
        scheduleRebuild();
    });
    // Both lists also affect the archive tab, where tiles carry the heart and the saved mark, so a
    // change in either rebuilds the whole screen.
    listeners_->favourites = favorites().list().listen([this] { scheduleRebuild(); });
    listeners_->saved = savedMaps().list().listen([this] { scheduleRebuild(); });
    // The first build is done directly, so the screen has its contents before the event loop runs.
    rebuild();
}

MouzaArchiveBrowser::~MouzaArchiveBrowser() {
    // A load that completes after the screen has gone changes nothing.
    state_->close();
    // Ends the callbacks here, while the members and child widgets they touch still exist.
    listeners_.reset();
}

QColor MouzaArchiveBrowser::shownHeaderColour() const {
    return backdrop_->shown();
}

bool MouzaArchiveBrowser::headerShifting() const {
    return backdrop_->shifting();
}

QColor MouzaArchiveBrowser::accent() const {
    return sourceAccentColour(state_->source());
}

// Numbers outside 0 to 2 are ignored, which keeps `tab_` fit as an index into the stack and the
// grid names. The page itself changes in the rebuild, not here.
void MouzaArchiveBrowser::selectTab(int tab) {
    if (tab < 0 || tab > 2) return;
    tab_ = tab;
    filters_->select(tab == 0   ? ArchiveFilter::all
                     : tab == 1 ? ArchiveFilter::favorites
                                : ArchiveFilter::saved);
    scheduleRebuild();
}

// A compact window gets one column whatever its width; otherwise the width decides.
int MouzaArchiveBrowser::tileColumnsFor(AppWindowClass windowClass, double innerWidth) {
    if (windowClass == AppWindowClass::compact) return 1;
    return archiveTileColumns(innerWidth);
}

// The width left for tiles once both side margins are off. A viewport of 800 with the fallback
// margin of 12 leaves 776, and a very narrow one gives 0 and not a negative width. Tiles of the
// other tabs are measured by the archive tab's viewport too.
double MouzaArchiveBrowser::innerWidth() const {
    const double width = allScroll_->viewport()->width();
    const double side = contentSidePadding(this, width).value_or(12.0);
    return std::max(0.0, width - 2 * side);
}

void MouzaArchiveBrowser::scheduleRebuild() {
    // Lists are rebuilt after the event in hand: a tile's own click may be what changed them.
    if (rebuildPending_) return;
    // Several changes within one event, such as a query and a list update, lead to a single
    // rebuild. The flag stays set until that rebuild starts.
    rebuildPending_ = true;
    QPointer<MouzaArchiveBrowser> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->rebuild();
    });
}

void MouzaArchiveBrowser::rebuild() {
    // Cleared before the work, so a change reported during the rebuild can schedule another one
    // and is not lost.
    rebuildPending_ = false;
    const QColor colour = accent();
    backdrop_->setAccent(colour);
    sources_->setCurrent(state_->source(), colour);
    // The icon is drawn anew only for a new colour, since rebuilds also come from typing, resizing
    // and list changes.
    if (colour != searchIconColour_) {
        searchIconColour_ = colour;
        searchIcon_->setIcon(namedFontIcon("search", colour, 20));
    }
    // The source choice applies to the archive tab and is hidden on the other two.
    sources_->setVisible(tab_ == 0);
    tabs_->setCurrentIndex(tab_);
    // `tileLayout` sets this again for the tab on show. It stays 0 when that tab has no tiles, for
    // instance while it loads.
    shownColumns_ = 0;
    // The three tabs are rebuilt together, hidden ones included, so switching tabs never shows
    // tiles with an outdated heart or accent.
    rebuildAllTab();
    rebuildFavouritesTab();
    rebuildSavedTab();
}

void MouzaArchiveBrowser::rebuildAllTab() {
    // The same margin that `innerWidth` subtracts. The two must agree, or the column count would
    // be worked out for a width the tiles do not have.
    const int side =
        static_cast<int>(contentSidePadding(this, allScroll_->viewport()->width()).value_or(12.0));
    allScroll_->widget()->layout()->setContentsMargins(side, 4, side, 16);

    // The picker stays while it shows the same divisions, so that a new choice moves over. It
    // shows once the division answer is in, also when that answer lists none.
    const bool pickerShown = state_->source() == 2 && state_->divisions().has_value();
    auto* picker =
        divisionHolder_->findChild<DivisionPicker*>(QString(), Qt::FindDirectChildrenOnly);
    // An earlier picker may still be a child here, hidden and waiting for deletion. The hidden
    // check keeps it from being taken for the live one.
    if (pickerShown && picker && !picker->isHidden() &&
        picker->shows(state_->divisions()->divisions)) {
        picker->select(state_->rootToken(), accent());
    } else {
        // Reached when the divisions differ, when there is no live picker, or when none should
        // show. In the last case the holder is just left empty.
        QVBoxLayout* divisions = emptied(divisionHolder_);
        if (pickerShown) {
            divisions->addWidget(new DivisionPicker(
                state_->divisions()->divisions, state_->rootToken(), accent(),
                [this](const MouzaDivision& division) { state_->selectDivision(division); },
                divisionHolder_));
        }
    }

    QVBoxLayout* crumbs = emptied(crumbHolder_);
    const std::vector<ArchiveBreadcrumb>& trail = state_->crumbs();
    if (!trail.empty()) {
        auto* bar = new QWidget(crumbHolder_);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 12);
        row->setSpacing(4);
        // The trail may run on past the current folder, which is what makes going forward
        // possible. With three crumbs and index 1, both arrows are enabled and crumbs 0 and 1 are
        // drawn.
        const int index = state_->crumbIndex();
        auto* back = new QToolButton(bar);
        framework::setKey(back, u8("mouza-crumb-back"));
        back->setIcon(namedFontIcon("arrow_back", kIconInk, 20));
        back->setToolTip(u8("পিছনে"));
        back->setEnabled(index >= 1);
        // Large enough to hit, as every pressable control of the archive.
        back->setMinimumSize(28, 28);
        // Reads the index at the moment of the click. A value captured here could be out of date
        // if the state moved before the pending rebuild.
        connect(back, &QToolButton::clicked, this,
                [this] { state_->goToArchiveCrumb(state_->crumbIndex() - 1); });
        row->addWidget(back);
        auto* forward = new QToolButton(bar);
        framework::setKey(forward, u8("mouza-crumb-forward"));
        forward->setIcon(namedFontIcon("arrow_forward", kIconInk, 20));
        forward->setToolTip(u8("সামনে"));
        forward->setEnabled(index < static_cast<int>(trail.size()) - 1);
        forward->setMinimumSize(28, 28);
        connect(forward, &QToolButton::clicked, this,
                [this] { state_->goToArchiveCrumb(state_->crumbIndex() + 1); });
        row->addWidget(forward);
        // One line that scrolls sideways without bars of its own: a bar shown under an
        // overflowing trail took the strip's height, and the page around it could then show
        // and hide its own bar without end. It stands scrolled to its end, on the chosen crumb.
        auto* strip = new QScrollArea(bar);
        strip->setFrameShape(QFrame::NoFrame);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setWidgetResizable(true);
        auto* trailBody = new QWidget(strip);
        auto* trailRow = new QHBoxLayout(trailBody);
        trailRow->setContentsMargins(0, 0, 0, 0);
        trailRow->setSpacing(2);
        // Stops at the current crumb. Folders further along are reached with the forward arrow,
        // not drawn.
        for (int i = 0; i <= index && i < static_cast<int>(trail.size()); ++i) {
            if (i > 0) {
                auto* chevron = new QLabel(trailBody);
                framework::setKey(chevron, u8("mouza-crumb-chevron"));
                chevron->setPixmap(
                    namedFontIcon("chevron_right", QColor(0x94, 0xA3, 0xB8), 18).pixmap(18, 18));
                trailRow->addWidget(chevron);
            }
            auto* crumb = new QToolButton(trailBody);
            framework::setKey(crumb, u8("mouza-crumb-" + std::to_string(i)));
            crumb->setText(u8(trail[static_cast<std::size_t>(i)].title));
            crumb->setAutoRaise(true);
            crumb->setMinimumHeight(28);
            // The current folder is marked with the accent and disabled, as a click on it would
            // lead nowhere new.
            if (i == index) {
                crumb->setEnabled(false);
                crumb->setStyleSheet(
                    QStringLiteral("QToolButton{color:%1;font-weight:800;}").arg(accent().name()));
            } else {
                connect(crumb, &QToolButton::clicked, this,
                        [this, i] { state_->goToArchiveCrumb(i); });
            }
            trailRow->addWidget(crumb);
        }
        trailRow->addStretch(1);
        strip->setWidget(trailBody);
        // With both scroll bars off, the strip needs just the crumbs' own height plus 4 px.
        strip->setFixedHeight(trailBody->sizeHint().height() + 4);
        // Each change of its range (a new width, the trail laid out) keeps the end in view.
        QScrollBar* along = strip->horizontalScrollBar();
        connect(along, &QScrollBar::rangeChanged, strip,
                [along](int, int maximum) { along->setValue(maximum); });
        row->addWidget(strip, 1);
        crumbs->addWidget(bar);
    }

    QVBoxLayout* list = emptied(listHolder_);
    // Loading is tested before the error, so a load in progress shows placeholders even if an
    // error text is still held.
    if (state_->loading()) {
        for (int i = 0; i < 6; ++i) {
            auto* skeleton = new ArchiveSkeletonTile(listHolder_);
            framework::setKey(skeleton, u8("archive-skeleton"));
            list->addWidget(skeleton);
        }
    } else if (state_->errorText()) {
        auto* retry =
            cardButton(u8("পুনরায় চেষ্টা করুন"), "refresh", listHolder_, u8("mouza-archive-retry"));
        connect(retry, &QPushButton::clicked, this, [this] { state_->retry(); });
        list->addWidget(
            emptyCard("wifi_off", "লোড করা যায়নি", u8(*state_->errorText()), retry, listHolder_));
    } else {
        const std::vector<ArchiveMapFile> shown = state_->filterArchiveFiles();
        if (!shown.empty()) {
            std::vector<QWidget*> tiles;
            // Tiles are created without a parent; `tileLayout` takes them into its grid, which
            // then owns them.
            for (const ArchiveMapFile& file : shown)
                tiles.push_back(tileFor(file, allMaps, nullptr));
            list->addWidget(tileLayout(u8("mouza-archive-tiles"), tiles, listHolder_));
        } else if (!state_->query().empty()) {
            list->addWidget(emptyCard("folder_open", "কিছু পাওয়া যায়নি",
                                      u8("অন্য নাম দিয়ে খুঁজে দেখুন।"), nullptr, listHolder_));
        } else {
            list->addWidget(emptyCard("folder_open", "ফোল্ডারটি ফাঁকা",
                                      u8("এখানে কোনো ফাইল বা সার্চ রেজাল্ট পাওয়া যায়নি।"), nullptr,
                                      listHolder_));
        }
    }

    // A folder entered (or left) starts at the top of its list.
    const std::string folder =
        trail.empty() ? std::string()
                      : trail[static_cast<std::size_t>(std::clamp(
                                  state_->crumbIndex(), 0, static_cast<int>(trail.size()) - 1))]
                            .token;
    // The scroll position is reset only when the folder's token changes. Rebuilds caused by a
    // heart, a resize or typing leave the user where they were. The index is clamped above, so an
    // index outside the trail cannot read past its ends.
    if (folder != shownFolder_) {
        shownFolder_ = folder;
        allScroll_->verticalScrollBar()->setValue(0);
    }
}

ArchiveMapFile MouzaArchiveBrowser::favouriteFile(const std::string& token, const std::string& name,
                                                  const std::string& previewUrl) const {
    // Turns a stored entry into the same type the archive lists, so one tile class serves every
    // tab. Size, time and download are left unset: the type comes from the name's ending, and
    // `tileFor` adds the download.
    ArchiveMapFile file;
    file.name = name;
    file.isFolder = false;
    file.mimeType = mimeTypeForName(name);
    file.token = token;
    // An empty stored address becomes none, the form the file type uses for a missing preview.
    if (!previewUrl.empty()) file.previewUrl = previewUrl;
    return file;
}

void MouzaArchiveBrowser::rebuildFavouritesTab() {
    QVBoxLayout* column = emptied(favouritesHolder_);
    const std::vector<FavoriteMouzaMap>& list = favorites().list().value();
    if (list.empty()) {
        auto* browse = cardButton(u8("ম্যাপ ব্রাউজ করুন"), "folder_copy", favouritesHolder_,
                                  u8("mouza-browse-maps"));
        // The tab change is drawn by a later rebuild, so this button is not replaced while its own
        // click is being handled.
        connect(browse, &QPushButton::clicked, this, [this] { selectTab(0); });
        column->addWidget(emptyCard(
            "favorite_border", "এখনো কোনো প্রিয় ম্যাপ নেই",
            u8("সকল ম্যাপ ট্যাব থেকে যেকোনো ম্যাপের পাশে ♥ আইকনে ক্লিক করলে সেটি এখানে যোগ হবে।"),
            browse, favouritesHolder_));
        return;
    }
    std::vector<QWidget*> tiles;
    for (const FavoriteMouzaMap& entry : list) {
        tiles.push_back(tileFor(favouriteFile(entry.token, entry.name, entry.previewUrl),
                                favouritesList, nullptr));
    }
    column->addWidget(tileLayout(u8("mouza-favorite-tiles"), tiles, favouritesHolder_));
}

void MouzaArchiveBrowser::rebuildSavedTab() {
    QVBoxLayout* column = emptied(savedHolder_);
    const std::vector<SavedMouzaMap>& list = savedMaps().list().value();
    if (list.empty()) {
        auto* browse =
            cardButton(u8("ম্যাপ ব্রাউজ করুন"), "folder_copy", savedHolder_, u8("mouza-browse-maps"));
        connect(browse, &QPushButton::clicked, this, [this] { selectTab(0); });
        column->addWidget(emptyCard(
            "offline_pin", "এখনো কোনো সেভ ম্যাপ নেই",
            u8("যে ম্যাপ একবার লোড বা ডাউনলোড করবেন সেটি এখানে জমা থাকবে — পরের বার আর ডাউনলোড হবে "
               "না, এই কম্পিউটার থেকেই খুলবে।"),
            browse, savedHolder_));
        return;
    }
    std::int64_t total = 0;
    // The sum is 64-bit: a few large maps together can pass the 2 GB that a 32-bit int could hold.
    for (const SavedMouzaMap& map : list) total += map.size;
    auto* summary = new QFrame(savedHolder_);
    framework::setKey(summary, u8("saved-maps-summary"));
    summary->setObjectName(u8("saved-maps-summary"));
    // The style names this one frame. QLabel is itself a QFrame, so a bare QFrame rule would draw
    // the border and background around the labels inside as well.
    summary->setStyleSheet(
        QStringLiteral("QFrame#saved-maps-summary{background:#ECFDF5;border:1px solid #A7F3D0;"
                       "border-radius:14px;}"));
    auto* summaryRow = new QHBoxLayout(summary);
    auto* storage = new QLabel(summary);
    framework::setKey(storage, u8("saved-maps-summary-icon"));
    storage->setPixmap(namedFontIcon("storage", QColor(0x05, 0x96, 0x69), 24).pixmap(24, 24));
    summaryRow->addWidget(storage);
    auto* lines = new QVBoxLayout;
    auto* count = new QLabel(u8(PlatformWording::savedMapsCountText(
                                 bengaliDigitsOf(static_cast<long long>(list.size())))),
                             summary);
    framework::setKey(count, u8("saved-maps-summary-count"));
    count->setStyleSheet(QStringLiteral("font-weight:700;color:#065F46;"));
    lines->addWidget(count);
    auto* size = new QLabel(u8(formatByteSize(total) + " · ইন্টারনেট ছাড়াই খুলবে"), summary);
    framework::setKey(size, u8("saved-maps-summary-size"));
    size->setStyleSheet(QStringLiteral("font-size:11px;color:#64748B;"));
    lines->addWidget(size);
    summaryRow->addLayout(lines, 1);
    column->addWidget(summary);

    std::vector<QWidget*> tiles;
    for (const SavedMouzaMap& map : list) {
        ArchiveMapFile file = favouriteFile(map.token, map.name, map.previewUrl);
        // The type stored with the map wins; the one guessed from the name stands in only when
        // none was stored.
        if (!map.mimeType.empty()) file.mimeType = map.mimeType;
        file.size = map.size;
        tiles.push_back(tileFor(file, savedList, nullptr));
    }
    column->addWidget(tileLayout(u8("mouza-saved-tiles"), tiles, savedHolder_));
}

// Lays the tiles out row by row in the order given. `shownTiles` reads them back in that order, so
// the arrow keys depend on it.
QWidget* MouzaArchiveBrowser::tileLayout(const QString& key, const std::vector<QWidget*>& tiles,
                                         QWidget* parent) {
    auto* grid = new QWidget(parent);
    framework::setKey(grid, key);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(8);
    const int columns = tileColumnsFor(windowClassOf(this), innerWidth());
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
        tiles[static_cast<std::size_t>(i)]->setParent(grid);
        // With three columns, tile 4 goes to row 1, column 1 (4 / 3 and 4 % 3), counting from 0.
        // `columns` must be at least 1.
        layout->addWidget(tiles[static_cast<std::size_t>(i)], i / columns, i % columns);
    }
    // Equal stretch keeps the columns the same width, also when the last row is not full.
    for (int c = 0; c < columns; ++c) layout->setColumnStretch(c, 1);
    // The columns of the list on the shown tab.
    const bool onShownTab = (parent == listHolder_ && tab_ == 0) ||
                            (parent == favouritesHolder_ && tab_ == 1) ||
                            (parent == savedHolder_ && tab_ == 2);
    // The tabs are rebuilt one after another, so the count is kept just for the one on show. The
    // Up and Down keys use it as their step.
    if (onShownTab) shownColumns_ = columns;
    return grid;
}

// `list` is one of the `List` values. It changes the marks and buttons, while the file and the
// pick mode decide what a click does.
QWidget* MouzaArchiveBrowser::tileFor(const ArchiveMapFile& entry, int list, QWidget* parent) {
    // Every map shown carries its real download.
    const ArchiveMapFile file = entry.isFolder ? entry : withArchiveDownload(entry);
    const bool favourite = favorites().isFavoriteMap(file.token);
    // A tile on the saved tab counts as saved without a lookup.
    const bool saved = list == savedList || savedMaps().findSavedMap(file.token).has_value();
    const bool pick = pickMode();
    ArchiveMapTile::Actions actions;
    QPointer<MouzaArchiveBrowser> self(this);
    if (file.isFolder) {
        // The handlers hold their own copy of the file, as the list it came from is gone by the
        // time of a click. The guarded pointer makes a late call do nothing once the browser no
        // longer exists.
        actions.onClick = [self, file] {
            if (self) self->state_->enterArchiveFolder(file);
        };
    } else {
        auto preview = [self, file] {
            if (self) self->previewMap(file);
        };
        auto choose = [self, file] {
            if (self) self->pickArchiveMap(file);
        };
        auto heart = [self, file] {
            if (self) toggleFavoriteMapWithNotice(*self, file);
        };
        auto menu = [self, file] {
            if (self) self->showArchiveActions(file);
        };
        // A click previews while browsing and picks in pick mode. There the preview moves to a
        // long press, so it stays within reach.
        actions.onClick = pick ? std::function<void()>(choose) : preview;
        if (pick) {
            actions.onHold = preview;
            actions.onPick = choose;
        }
        const bool heartShown = !pick || list == favouritesList;
        // While browsing, maps have both the heart and the menu. In pick mode the archive tab has
        // neither, favourites have both, and saved maps have the menu alone.
        if (heartShown) actions.onHeart = heart;
        const bool menuShown = !pick || list != allMaps;
        if (menuShown) actions.onMenu = menu;
    }
    // On the favourites tab the heart is drawn filled without relying on the lookup.
    auto* tile = new ArchiveMapTile(file, accent(), list == favouritesList || favourite, saved,
                                    std::move(actions), parent);
    framework::setKey(tile, u8("archive-tile-" + file.token));
    return tile;
}

void MouzaArchiveBrowser::previewMap(const ArchiveMapFile& file) {
    // Files from tiles already carry their download; it is added here for a file that comes
    // without one.
    openArchiveMapPreview(*this, file.download ? file : withArchiveDownload(file));
}

void MouzaArchiveBrowser::pickArchiveMap(const ArchiveMapFile& file) {
    // Copied out before anything closes, since `file` may belong to a tile that goes away with the
    // screen.
    const ArchivePick pick{file.token, file.name, file.previewUrl.value_or("")};
    state_->close();
    if (framework::Navigator* navigator = framework::Navigator::maybeOf(this)) {
        // The result travels as `std::any`, so whoever opened this screen must read it back as
        // exactly `ArchivePick`.
        if (navigator->canPop()) navigator->pop(std::any(pick));
    }
}

void MouzaArchiveBrowser::showArchiveActions(const ArchiveMapFile& entry) {
    const ArchiveMapFile file = entry.download ? entry : withArchiveDownload(entry);
    QPointer<MouzaArchiveBrowser> self(this);
    framework::AdaptiveSheetOptions options;
    options.dialogKey = u8("mouza-actions-dialog");
    options.sheetKey = u8("mouza-actions-dialog");
    // The heart and saved states are read once, when the menu opens, and its labels keep to them.
    // The favourite entry itself toggles, so it acts on the state at the time of the click.
    const bool favourite = favorites().isFavoriteMap(file.token);
    const std::optional<SavedMouzaMap> saved = savedMaps().findSavedMap(file.token);
    framework::showAdaptiveSheet(
        this,
        [self, file, favourite, saved](QWidget* parent) -> QWidget* {
            auto* content = new QWidget(parent);
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(16, 8, 16, 16);
            auto* name = new FourLineName(u8(file.name), content);
            framework::setKey(name, u8("mouza-actions-name"));
            name->setToolTip(u8(file.name));
            column->addWidget(name);
            QPointer<QWidget> holder(content);
            // This helper captures by reference and is used only while the sheet is being built.
            // The click handler inside it outlives that, so it takes copies.
            auto entryButton = [&](const char* key, const QString& text, QIcon icon,
                                   std::function<void(MouzaArchiveBrowser&)> act) {
                auto* button = new QPushButton(icon, text, content);
                button->setIconSize(QSize(20, 20));
                framework::setKey(button, u8(key));
                button->setFlat(true);
                button->setStyleSheet(QStringLiteral("text-align:left;padding:8px;"));
                QObject::connect(button, &QPushButton::clicked, content, [holder, self, act] {
                    // The menu closes first; the entry then acts.
                    if (holder) framework::closeModal(holder);
                    // The browser can have gone while the menu was open, so it is checked again
                    // after the menu closes.
                    if (self) act(*self);
                });
                column->addWidget(button);
            };
            entryButton("mouza-action-preview", u8("প্রিভিউ দেখুন"),
                        namedFontIcon("visibility", kIconInk, 20),
                        [file](MouzaArchiveBrowser& browser) { browser.previewMap(file); });
            entryButton(
                "mouza-action-download", u8("ডাউনলোড করুন"), namedFontIcon("download", kIconInk, 20),
                [file](MouzaArchiveBrowser& browser) { downloadArchiveMap(browser, file); });
            entryButton("mouza-action-favorite",
                        favourite ? u8("প্রিয় থেকে সরান") : u8("প্রিয়তে যোগ করুন"),
                        favourite ? namedFontIcon("favorite", QColor(0xEC, 0x48, 0x99), 20)
                                  : namedFontIcon("favorite_border", kIconInk, 20),
                        [file](MouzaArchiveBrowser& browser) {
                            toggleFavoriteMapWithNotice(browser, file);
                        });
            // The entry appears only if a stored copy was found when the menu opened. It carries
            // its own copy of that record for the removal.
            if (saved) {
                entryButton("mouza-action-remove-saved",
                            u8("সেভ ম্যাপ থেকে সরান\nলোকাল স্টোরেজ থেকে মুছে যাবে, পরের বার আবার "
                               "ডাউনলোড হবে"),
                            namedFontIcon("delete", QColor(0xDC, 0x26, 0x26), 20),
                            [saved](MouzaArchiveBrowser& browser) {
                                removeSavedMapWithNotice(browser, *saved);
                            });
            }
            return content;
        },
        options);
}

void MouzaArchiveBrowser::handleBackRequest() {
    // `goBack` reports whether it moved within the archive; when it did not, the screen closes.
    if (!state_->goBack()) closeScreen();
}

void MouzaArchiveBrowser::closeScreen() {
    // Done before the pop, so a load that finishes during the closing no longer changes the state.
    state_->close();
    framework::Navigator* navigator = framework::Navigator::maybeOf(this);
    if (navigator && navigator->canPop()) {
        navigator->pop();
        return;
    }
    // The first page of a tool tab: the root's back closes the tool.
    framework::Navigator* root = framework::Navigator::maybeOf(this, true);
    // When the nearest navigator is already the root, there is nothing further out to ask.
    // `maybePop` leaves the decision to the root's own route.
    if (root && root != navigator) root->maybePop();
}

// Reloads the folder or the favourites, according to the tab. The saved tab has no reload here; it
// follows its list through the listener.
void MouzaArchiveBrowser::refreshShownTab() {
    if (tab_ == 0) {
        state_->refreshArchiveFolder();
    } else if (tab_ == 1) {
        favorites().loadFavoriteMaps();
    }
}

void MouzaArchiveBrowser::keyPressEvent(QKeyEvent* event) {
    // Escape counts as back only without modifiers, and Left only together with Alt. This has to
    // be tested before the arrow keys, where a plain Left moves the selection.
    const bool back = event->key() == Qt::Key_Back ||
                      (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier) ||
                      (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier);
    if (back) {
        handleBackRequest();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F5) {
        refreshShownTab();
        event->accept();
        return;
    }
    // Qt marks keypad keys, among them the keypad's Enter, with their own modifier, so it is let
    // through. Arrows with Shift or Ctrl go on to the base class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        // Both calls return false for keys they do not use, and also when there is no tile to act
        // on, so the base class still gets those presses.
        if (moveSelection(event->key()) || openSelection(event->key())) {
            event->accept();
            return;
        }
    }
    ArchiveScreenView::keyPressEvent(event);
}

void MouzaArchiveBrowser::resizeEvent(QResizeEvent* event) {
    ArchiveScreenView::resizeEvent(event);
    // The margins and the column count depend on the width. The steps of a drag that fall within
    // one turn of the event loop share a single rebuild.
    scheduleRebuild();
}

void MouzaArchiveBrowser::guardRoute() {
    framework::Route* route = framework::Route::of(this);
    // Called on each show. Without a route it does nothing and gets another chance at the next
    // show; with the same route it returns, so the guards are not added twice.
    if (!route || route == listeners_->guarded) return;
    listeners_->guarded = route;
    // The navigator's own back (a pop that asks first) goes up one folder while one is open.
    listeners_->popGuard = route->addPopGuard([this] { return state_->crumbIndex() < 1; });
    // The guard merely answers whether the page may go; the step out of the folder happens here,
    // after the refusal. At index 2 a back press is refused and moves within the archive, while at
    // index 0 the pop goes through.
    listeners_->popRefused = route->onPopRefused([this] { state_->goBack(); });
}

void MouzaArchiveBrowser::showEvent(QShowEvent* event) {
    ArchiveScreenView::showEvent(event);
    // Done on show rather than in the constructor, as the route is looked up through the widget's
    // place in the tree.
    guardRoute();
    scheduleRebuild();
}

void installMouzaArchive() {
    setMouzaMapArchiveBuilder([](QWidget* context) -> QWidget* {
        // Browsing mode with default services. The null client makes the constructor take the
        // common one, and `context` becomes the parent.
        return new MouzaArchiveBrowser(false, {}, nullptr, context);
    });
}

std::vector<ArchiveMapTile*> MouzaArchiveBrowser::shownTiles() const {
    // Indexed by `tab_`. The names must match the keys given to `tileLayout`, or the keyboard
    // finds no tiles.
    static const char* const kGrids[] = {"mouza-archive-tiles", "mouza-favorite-tiles",
                                         "mouza-saved-tiles"};
    QWidget* holder = tab_ == 0 ? listHolder_ : tab_ == 1 ? favouritesHolder_ : savedHolder_;
    std::vector<ArchiveMapTile*> tiles;
    if (!holder) return tiles;
    for (QWidget* grid : holder->findChildren<QWidget*>(u8(kGrids[tab_]))) {
        // Passes over a grid that `emptied` has hidden but the event loop has not yet deleted. Its
        // tiles belong to the list before the last rebuild.
        if (!grid->isVisibleTo(holder) || !grid->layout()) continue;
        QLayout* layout = grid->layout();
        for (int i = 0; i < layout->count(); ++i) {
            if (auto* tile = qobject_cast<ArchiveMapTile*>(layout->itemAt(i)->widget())) {
                tiles.push_back(tile);
            }
        }
        // The first live grid is the one on show, so the search ends there.
        break;
    }
    return tiles;
}

// Returns the index of the focused tile, or -1 when the focus is elsewhere. Folders enter the base
// view's list without a file, so their index stays in step with the tiles.
int MouzaArchiveBrowser::syncSelection(const std::vector<ArchiveMapTile*>& tiles) {
    // The screen's entries are the tiles of the shown tab, in their order; the selected one is
    // the tile that has the keyboard.
    std::vector<ArchiveEntry> entries;
    int selected = -1;
    QWidget* focused = QApplication::focusWidget();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const ArchiveMapFile& file = tiles[i]->file();
        entries.push_back(ArchiveEntry{
            file.name, file.isFolder ? std::nullopt : std::optional<ArchiveMapFile>(file)});
        // Focus on a control inside a tile, such as a button, counts as the tile itself.
        if (focused && (focused == tiles[i] || tiles[i]->isAncestorOf(focused))) {
            selected = static_cast<int>(i);
        }
    }
    // The entries go in before the index, because the index refers to this new list.
    setEntries(std::move(entries));
    setSelectedIndex(selected);
    return selected;
}

bool MouzaArchiveBrowser::moveSelection(int key) {
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
        return false;
    }
    const std::vector<ArchiveMapTile*> tiles = shownTiles();
    if (tiles.empty()) return false;
    const int count = static_cast<int>(tiles.size());
    // Guards against a step of 0, which would leave Up and Down without effect.
    const int columns = std::max(1, shownColumns_);
    const int current = syncSelection(tiles);
    int next = 0;
    if (current >= 0) {
        const int step = key == Qt::Key_Left    ? -1
                         : key == Qt::Key_Right ? 1
                         : key == Qt::Key_Up    ? -columns
                                                : columns;
        // With 7 tiles in 3 columns, Down from tile 5 aims at 8 and lands on 6, the last; Up from
        // tile 1 aims at -2 and lands on 0. Without a focused tile the first arrow press goes to
        // tile 0.
        next = std::clamp(current + step, 0, count - 1);
    }
    ArchiveMapTile* tile = tiles[static_cast<std::size_t>(next)];
    // Moving the focus is what moves the selection: the next key press finds the current tile
    // through it.
    tile->setFocus(Qt::OtherFocusReason);
    // The tab's own scroll area brings the tile into view.
    for (QWidget* up = tile->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            // Scrolls just far enough to show the tile with 8 px around it. The walk upward stops
            // at the nearest scroll area, which belongs to the tab.
            area->ensureWidgetVisible(tile, 8, 8);
            break;
        }
    }
    setSelectedIndex(next);
    return true;
}

bool MouzaArchiveBrowser::openSelection(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const std::vector<ArchiveMapTile*> tiles = shownTiles();
    // Needed before the open below, which works on the base view's selection and not on the tile.
    const int selected = syncSelection(tiles);
    if (selected < 0) return false;
    // A copy, so it stays valid when entering the folder leads to the tiles being replaced.
    const ArchiveMapFile file = tiles[static_cast<std::size_t>(selected)]->file();
    if (file.isFolder) {
        state_->enterArchiveFolder(file);
        return true;
    }
    openSelectedArchiveMap(*this).catchError([](std::exception_ptr) { return false; });
    return true;
}

}  // namespace quillmark
