/*
 * Builds a page of tool cards narrowed by a category and a search text, with two panes in wide
 * windows and one scrolling column otherwise. A tap, typed text or a status change updates the
 * state, and the affected widgets are then built anew from it. buildFrame replaces the whole
 * layout and carries the search field and update card across; fillCategories and fillSections
 * replace only their own part. Replaced widgets are hidden and deleted later, since the tap behind
 * a rebuild can come from one of them. Resizing and showing go through scheduleRebuild, which acts
 * only when the layout choice has changed.
 */
#include "program/all_tools_screen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/theme.h"
#include "shell/catalogue/catalogue_glyphs.h"
#include "shell/catalogue/catalogue_model.h"
#include "shell/catalogue/catalogue_widgets.h"
#include "shell/catalogue/search_field.h"
#include "shell/frame/app_style.h"
#include "shell/kits/drag_scroll_area.h"
#include "shell/kits/two_pane_layout.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/registry/tool_status.h"

namespace quillmark {

namespace {

constexpr int kSidePaneWidth = 300;
constexpr int kCellMax = 190;
constexpr int kCellGap = 12;

QScrollArea* scrollingPage(QWidget* content, const QString& key, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    framework::setKey(area, key);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which switches the content's background filling on; set earlier,
    // this would be undone and the content would paint over what lies behind it.
    content->setAutoFillBackground(false);
    return area;
}

// The soft circular badge of the empty state.
class EmptyBadge : public QWidget {
  public:
    explicit EmptyBadge(QWidget* parent) : QWidget(parent) { setFixedSize(72, 72); }

  protected:
    void paintEvent(QPaintEvent*) override {
        const QColor accent = framework::themeOf(this).primary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, width(), height());
        QColor a = accent;
        a.setAlphaF(0.18);
        QColor b = accent;
        b.setAlphaF(0.06);
        gradient.setColorAt(0, a);
        gradient.setColorAt(1, b);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(QRectF(rect()));
        // The glyph sits in the middle: 22 + 28 + 22 = 72, the fixed size of the badge. Another
        // badge size needs other numbers here.
        paintCatalogueGlyph(painter, CatalogueGlyph::searchOff, QRectF(22, 22, 28, 28), accent);
    }
};

}  // namespace

AllToolsScreen::AllToolsScreen(QWidget* parent, AllToolsEnvironment environment)
    : QWidget(parent), env_(std::move(environment)) {
    framework::setKey(this, QStringLiteral("all-tools-screen"));
    // The defaults go in before anything below uses env_: the listener needs status, wideNow needs
    // isWide, and the first fill needs both status and catalogue.
    if (!env_.status) env_.status = &toolStatusService();
    if (!env_.catalogue) env_.catalogue = &toolCatalog();
    if (!env_.isWide) env_.isWide = [](const QWidget* at) { return isWideWindow(at); };
    if (!env_.openTool) {
        env_.openTool = [](QWidget* context, const ToolCatalogEntry& entry) {
            launchToolFromCatalog(context, entry);
        };
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const framework::ThemeData& theme = framework::themeOf(this);
    auto* title = catalogueLabel(QStringLiteral("সকল টুলস"), 22, 800, theme.palette.ink, this);
    framework::setKey(title, QStringLiteral("all-tools-title"));
    title->setContentsMargins(20, 14, 20, 0);
    outer->addWidget(title);

    search_ = new CatalogueSearchField(
        QStringLiteral("tools-search-field"), QStringLiteral("টুল খুঁজুন..."),
        [this](const QString& text) {
            // Only the sections depend on the query. The counts in the side pane come from
            // categoryList, which is not given the text, so the categories can stay as they are
            // while the user types.
            query_ = text;
            fillSections();
        },
        this);
    updateCard_ = new UpdateCheckCard(env_.updateCard, this);
    // The cards read their status badges while they are built, so a status change has to rebuild
    // them to show. This happens at once, not through the queue.
    statusListener_ = env_.status->listen([this] { rebuildNow(); });
    // Must be set before buildFrame, which picks the layout by it. From then on wide_ names the
    // layout that is built, which can differ from wideNow() until a queued rebuild has run.
    wide_ = wideNow();
    buildFrame();
}

AllToolsScreen::~AllToolsScreen() {
    *alive_ = false;
}

QWidget* buildAllToolsScreen(QWidget* parent) {
    return new AllToolsScreen(parent);
}

bool AllToolsScreen::wideNow() const {
    return env_.isWide(this);
}

// No value means all tools. Both the categories and the sections are rebuilt, even when the choice
// stays the same.
void AllToolsScreen::selectCategory(std::optional<QString> category) {
    category_ = std::move(category);
    rebuildNow();
}

void AllToolsScreen::clearFilters() {
    // Reset before the field is cleared, so that the redraw the field sets off already covers all
    // categories.
    category_.reset();
    // Clearing the field stores the empty query and redraws the sections.
    search_->clear();
    query_.clear();
    rebuildNow();
}

void AllToolsScreen::rebuildNow() {
    fillCategories();
    fillSections();
}

void AllToolsScreen::scheduleRebuild() {
    // Several resize events in one turn share a single queued rebuild, as the flag stays set until
    // that rebuild runs.
    if (rebuildPending_) return;
    rebuildPending_ = true;
    // Expires together with the page's alive_ member, so the queued call can tell that the page is
    // gone before it touches any member.
    std::weak_ptr<bool> alive = alive_;
    QMetaObject::invokeMethod(
        this,
        [this, alive] {
            if (alive.expired()) return;
            rebuildPending_ = false;
            // Asked again because the window may have changed back since the call was queued:
            // going from wide to narrow and back within one turn builds nothing.
            const bool wide = wideNow();
            if (wide != wide_) {
                wide_ = wide;
                // Tiles made for a new layout start in their own look.
                tilesBuilt_ = false;
                buildFrame();
            }
        },
        Qt::QueuedConnection);
}

void AllToolsScreen::placeNarrowMargins() {
    if (wide_ || !narrowBox_) return;
    // A page without a width yet is treated as 800 wide. When contentSidePadding gives no value,
    // the side margin is 16.
    const double available = width() > 0 ? width() : 800;
    const int side = static_cast<int>(contentSidePadding(this, available).value_or(16));
    const bool compact = framework::windowClassOf(this) == framework::AppWindowClass::compact;
    narrowBox_->setContentsMargins(side, 16, side, compact ? 110 : 32);
}

void AllToolsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeNarrowMargins();
    if (wideNow() != wide_) scheduleRebuild();
}

void AllToolsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window may have crossed the wide limit while the page was hidden, so the choice is
    // checked again on showing.
    if (wideNow() != wide_) scheduleRebuild();
}

void AllToolsScreen::buildFrame() {
    // The search field and the update card live as long as the page; only their places change.
    search_->setParent(this);
    // Both widgets must leave the old frame before it is deleted, or they would be deleted with it
    // as its descendants.
    updateCard_->setParent(this);
    if (frame_) {
        frame_->hide();
        frame_->deleteLater();
    }
    // These three point into the old frame. Left set, a later fill or resize would use widgets and
    // a layout that were deleted along with it.
    categories_ = nullptr;
    sections_ = nullptr;
    narrowBox_ = nullptr;
    const framework::ThemeData& theme = framework::themeOf(this);

    if (wide_) {
        auto* startContent = new QWidget();
        auto* startBox = new QVBoxLayout(startContent);
        startBox->setContentsMargins(0, 16, 0, 32);
        startBox->setSpacing(0);
        startBox->addWidget(search_);
        startBox->addSpacing(12);
        auto* tilesHolder = new QWidget(startContent);
        categoriesBox_ = new QVBoxLayout(tilesHolder);
        categoriesBox_->setContentsMargins(0, 0, 0, 0);
        categoriesBox_->setSpacing(0);
        startBox->addWidget(tilesHolder);
        // Each tile is followed by 6 (the last one too), then 12 before the update card.
        startBox->addSpacing(6 + 12);
        startBox->addWidget(updateCard_);
        startBox->addStretch(1);
        auto* start = scrollingPage(startContent, QStringLiteral("tools-category-pane"), nullptr);

        auto* endContent = new QWidget();
        sectionsBox_ = new QVBoxLayout(endContent);
        sectionsBox_->setContentsMargins(0, 16, 0, 32);
        sectionsBox_->setSpacing(0);
        auto* end = scrollingPage(endContent, QStringLiteral("tools-grid-pane"), nullptr);
        frame_ = new TwoPaneLayout(start, end, kSidePaneWidth, 1, 1, this);
    } else {
        auto* content = new QWidget();
        auto* box = new QVBoxLayout(content);
        narrowBox_ = box;
        // Comes after narrowBox_ is set, because the method returns at once while that pointer is
        // null.
        placeNarrowMargins();
        box->setSpacing(0);
        box->addWidget(search_);
        box->addSpacing(12);
        auto* chipsContent = new QWidget();
        categoriesBox_ = nullptr;
        auto* chipsRow = new QHBoxLayout(chipsContent);
        chipsRow->setContentsMargins(0, 0, 0, 0);
        chipsRow->setSpacing(8);
        auto* chips = new QScrollArea(content);
        framework::setKey(chips, QStringLiteral("tools-category-chips"));
        chips->setFrameShape(QFrame::NoFrame);
        chips->setFixedHeight(40);
        chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The row scrolls sideways by wheel and drag; a bar would cover the 40-pixel chips.
        chips->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        chips->setWidgetResizable(true);
        chips->setWidget(chipsContent);
        // Mouse users pull the row along as touch users do.
        auto* dragRow = new DragScrollArea(chips, content);
        framework::setKey(dragRow, QStringLiteral("tools-category-chips-drag"));
        box->addWidget(dragRow);
        box->addSpacing(12);
        box->addWidget(updateCard_);
        auto* sectionsHolder = new QWidget(content);
        sectionsBox_ = new QVBoxLayout(sectionsHolder);
        sectionsBox_->setContentsMargins(0, 0, 0, 0);
        sectionsBox_->setSpacing(0);
        // The stretch hands the sections the height left over in the view, which the empty state
        // needs to stand in its middle.
        box->addWidget(sectionsHolder, 1);
        frame_ = scrollingPage(content, QStringLiteral("tools-page-scroll"), this);
        // Here categories_ is the chip row's content widget, which fillCategories empties and
        // keeps; in the wide layout it is a widget that each fill replaces as a whole.
        categories_ = chipsContent;
    }
    Q_UNUSED(theme);
    // The cast relies on the QVBoxLayout installed by the constructor. The title stays on top, and
    // an old frame still waiting for deletion is hidden and so takes no room.
    static_cast<QVBoxLayout*>(layout())->addWidget(frame_, 1);
    frame_->show();
    // Changing a widget's parent hides it, so the two carried widgets have to be shown again.
    search_->show();
    updateCard_->show();
    // Must come before rebuildNow, since both fill methods return without doing anything until
    // this is set.
    frameBuilt_ = true;
    rebuildNow();
}

void AllToolsScreen::fillCategories() {
    if (!frameBuilt_) return;
    const framework::ThemeData& theme = framework::themeOf(this);
    Q_UNUSED(theme);
    if (wide_) {
        if (categories_) {
            categories_->hide();
            categories_->deleteLater();
        }
        categories_ = new QWidget();
        auto* column = new QVBoxLayout(categories_);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        // Each tile changes from the look it had under the choice before.
        const std::optional<QString> before = tilesBuilt_ ? tileCategory_ : category_;
        tilesBuilt_ = true;
        // Overwritten only after `before` has taken the former choice. Going from A to B, tile A
        // is built unselected with changeFrom(true) and tile B selected with changeFrom(false). On
        // a first build `before` equals category_, so every tile starts in its final look.
        tileCategory_ = category_;
        for (const CategoryItem& item : categoryList(*env_.status, *env_.catalogue)) {
            // The entry for all tools has no title, and two empty optionals compare equal, so it
            // is the selected one while no category is chosen.
            const bool selected = item.title == category_;
            const QString label = item.title ? *item.title : QStringLiteral("সব");
            const QString key = QStringLiteral("tools-category-") +
                                (item.title ? *item.title : QStringLiteral("all"));
            auto* tile = new CatalogueCategoryTile(
                item.icon, label, item.count, selected,
                [this, title = item.title] {
                    // The side pane only selects; tapping the selected tile keeps it.
                    selectCategory(title);
                },
                categories_);
            framework::setKey(tile, key);
            tile->changeFrom(item.title == before);
            column->addWidget(tile);
        }
        categoriesBox_->addWidget(categories_);
        return;
    }
    // Chips: rebuild the row's content.
    auto* row = static_cast<QHBoxLayout*>(categories_->layout());
    // Empties the row including the stretch at its end, which has no widget. takeAt hands over the
    // layout item, so it is deleted here; the chip is not owned by that item and goes separately,
    // later, because its own tap may still be running.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Each chip changes from the look it had under the choice before.
    const std::optional<QString> before = chipsBuilt_ ? chipCategory_ : category_;
    chipsBuilt_ = true;
    chipCategory_ = category_;
    auto* all = new CatalogueFilterChip(
        allToolsIcon(), QStringLiteral("সব"), !category_, [this] { selectCategory(std::nullopt); },
        categories_);
    framework::setKey(all, QStringLiteral("tools-chip-all"));
    row->addWidget(all);
    all->changeFrom(!before);
    for (const ToolCatalogCategory& group : *env_.catalogue) {
        const bool selected = category_ == group.title;
        // entries[0] needs at least one entry, so an empty group takes the icon for all tools.
        const ToolIcon icon = group.entries.empty() ? allToolsIcon() : group.entries[0].icon;
        auto* chip = new CatalogueFilterChip(
            icon, group.title, selected,
            [this, title = group.title] {
                // A tap on the selected chip clears the filter.
                if (category_ == title) {
                    selectCategory(std::nullopt);
                } else {
                    selectCategory(title);
                }
            },
            categories_);
        framework::setKey(chip, QStringLiteral("tools-chip-") + group.title);
        row->addWidget(chip);
        chip->changeFrom(before == group.title);
    }
    // Takes up the spare width, so that a few chips stay together at the start of the row.
    row->addStretch(1);
}

void AllToolsScreen::fillSections() {
    if (!frameBuilt_) return;
    if (sections_) {
        sections_->hide();
        sections_->deleteLater();
    }
    // The first header ends up 22 below the top edge in the wide pane, as 6 adds to the box's own
    // top margin of 16. The narrow box has no such margin and needs the full 22 below the update
    // card.
    sections_ = buildSections(nullptr, wide_ ? 6 : 22);
    sectionsBox_->addWidget(sections_);
}

QWidget* AllToolsScreen::buildSections(QWidget* parent, int firstTop) {
    const std::vector<CatalogueGroup> groups =
        catalogueGroups(*env_.status, *env_.catalogue, category_, query_);
    auto* holder = new QWidget(parent);
    framework::setKey(holder, QStringLiteral("tools-sections"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (groups.empty()) {
        // Centred in the rest of the view.
        column->addStretch(1);
        column->addWidget(emptyState(holder));
        column->addStretch(1);
        return holder;
    }
    bool first = true;
    for (const CatalogueGroup& group : groups) {
        column->addSpacing(first ? firstTop : 22);
        first = false;
        auto* header = new CatalogueGroupHeader(group.title, static_cast<int>(group.entries.size()),
                                                QStringLiteral("টি"), holder);
        framework::setKey(header, QStringLiteral("tools-group-") + group.title);
        column->addWidget(header);
        column->addSpacing(12);
        auto* grid = SquareGrid::withMaxCell(kCellMax, kCellGap, holder);
        framework::setKey(grid, QStringLiteral("tools-grid-") + group.title);
        for (const ToolCatalogEntry& entry : group.entries) {
            // The tap handler keeps its own copy of the entry: `groups` is local and ends with
            // this call, while the card lives on.
            auto* card = new CatalogueToolCard(
                entry, toolStatusBadgeOf(toolStatusFor(*env_.status, entry.slug)),
                [this, entry] { env_.openTool(this, entry); }, grid);
            framework::setKey(card,
                              QStringLiteral("tools-card-") + QString::fromStdString(entry.slug));
            grid->addCell(card);
        }
        column->addWidget(grid);
    }
    // Holds the groups at the top when they are shorter than the view.
    column->addStretch(1);
    return holder;
}

QWidget* AllToolsScreen::emptyState(QWidget* parent) {
    const framework::ThemeData& theme = framework::themeOf(this);
    auto* box = new QWidget(parent);
    framework::setKey(box, QStringLiteral("tools-empty"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(10);
    column->addWidget(new EmptyBadge(box), 0, Qt::AlignHCenter);
    auto* title =
        catalogueLabel(QStringLiteral("কোনো টুল পাওয়া যায়নি"), 16, 700, theme.palette.ink, box);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(
        catalogueLabel(QStringLiteral("অন্য নামে খুঁজে দেখুন"), 13, 400, theme.palette.mutedText, box),
        0, Qt::AlignHCenter);
    auto* clear = new QPushButton(QStringLiteral("ফিল্টার মুছুন"), box);
    framework::setKey(clear, QStringLiteral("tools-clear-filters"));
    QPixmap refresh(36, 36);
    refresh.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the pixmap is made into an icon. The pixmap
        // has twice the shown size of 18, and the glyph leaves 6 free on each side: 6 + 24 + 6 =
        // 36.
        QPainter painter(&refresh);
        paintCatalogueGlyph(painter, CatalogueGlyph::refresh, QRectF(6, 6, 24, 24), theme.primary);
    }
    clear->setIcon(QIcon(refresh));
    clear->setCursor(Qt::PointingHandCursor);
    // An outlined button: the theme's outline around the accent-coloured label, with round ends.
    clear->setFixedHeight(40);
    clear->setIconSize(QSize(18, 18));
    // The radius of 20 is half the fixed height of 40, which makes the ends half circles; the two
    // numbers have to change together.
    clear->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; "
                                        "border: 1px solid %2; border-radius: 20px; "
                                        "padding: 0px 18px; font-weight: 600; }")
                             .arg(theme.primary.name(), theme.palette.border.name()));
    // clearFilters replaces the sections that hold this very button, which lasts through its own
    // click only because their deletion is deferred.
    connect(clear, &QPushButton::clicked, this, [this] { clearFilters(); });
    column->addWidget(clear, 0, Qt::AlignHCenter);
    return box;
}

}  // namespace quillmark
