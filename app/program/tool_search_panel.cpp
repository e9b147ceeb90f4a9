/*
 * Shows the tool search as a full page on compact windows and as a dialog elsewhere. The panel's
 * constructor fills empty environment members with the app's defaults and lays out the title,
 * field, count line and scroll area. After that rebuild() is the one path that changes what is
 * listed; typing, a status change and a change of the pinned list all lead to it. A pressed tile
 * goes through choose(), which opens the tool above the page, or closes the dialog first and opens
 * from the widget that asked for the search.
 */
#include "program/tool_search_panel.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "shell/catalogue/catalogue_glyphs.h"
#include "shell/catalogue/catalogue_model.h"
#include "shell/catalogue/catalogue_widgets.h"
#include "shell/catalogue/search_field.h"
#include "shell/home/tool_tile.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/registry/tool_status.h"
#include "shell/settings/local_lists.h"

namespace quillmark {

namespace {

QWidget* defaultTile(QWidget* parent, const ToolCatalogEntry& entry, bool pinned,
                     std::function<void()> onPress, std::function<void()> onTogglePin) {
    // The tool tile of the home grid: badge, title, subtitle, status chip and pin button.
    auto* tile = new ToolTile(entry, std::move(onPress), pinned, std::move(onTogglePin),
                              toolStatusBadgeOf(toolStatusFor(toolStatusService(), entry.slug)),
                              QString(), parent);
    framework::setKey(tile->pinButton(),
                      QStringLiteral("tool-pin-") + QString::fromStdString(entry.slug));
    return tile;
}

}  // namespace

// Allocated once and not freed, so the reference holds until the process ends. A panel copies the
// factory when it is constructed; one installed later affects panels opened afterwards, not one
// already showing.
ToolTileFactory& toolSearchTileFactory() {
    static auto* factory = new ToolTileFactory();
    return *factory;
}

namespace {
// The search dialog's width, less where the window is narrower (32 from each edge).
constexpr int kSearchDialogWidth = 840;
}  // namespace

// The 64 is the dialog's 32-pixel inset on both sides, the 40 the results' 20-pixel margins, and
// 840 has to stay equal to kSearchDialogWidth. A 1000-wide window gives 800 / 190 = 4.2, so 4
// columns; 700 gives 596 / 190 = 3.1, so 3; 400 gives 296 / 190 = 1.6, cut to 1 and raised to 2.
int searchDialogColumns(double windowWidth) {
    const double usable = std::clamp(windowWidth - 64, 0.0, 840.0) - 40;
    const int columns = static_cast<int>(std::floor(usable / 190));
    return std::clamp(columns, 2, 4);
}

// A window 800 high gives 680; 400 gives 340, raised to 360; 1000 gives 850, lowered to 760.
// Fractions are cut off.
int searchDialogMaxHeight(double windowHeight) {
    return static_cast<int>(std::clamp(windowHeight * 0.85, 360.0, 760.0));
}

ToolSearchPanel::ToolSearchPanel(bool inDialog, QWidget* dialogOpener,
                                 ToolSearchEnvironment environment, QWidget* parent)
    : QWidget(parent), inDialog_(inDialog), opener_(dialogOpener), env_(std::move(environment)) {
    framework::setKey(this, QStringLiteral("tool-search-panel"));
    // The defaults come before anything that reads env_. The status service and the pinned
    // notifier are plain pointers, so ones passed in have to outlive the panel.
    if (!env_.status) env_.status = &toolStatusService();
    if (env_.allEntries.empty()) env_.allEntries = allCatalogEntries();
    if (!env_.openTool) {
        env_.openTool = [](QWidget* context, const ToolCatalogEntry& entry) {
            launchToolFromCatalog(context, entry);
        };
    }
    if (!env_.pinned) env_.pinned = [] { return pinnedTools().value(); };
    if (!env_.togglePin) env_.togglePin = [](const std::string& slug) { toggleToolPin(slug); };
    if (!env_.pinnedChanged) env_.pinnedChanged = &pinnedTools();
    // The app-wide factory may itself be empty, hence the second check, which falls back to
    // defaultTile.
    if (!env_.tileFactory) env_.tileFactory = toolSearchTileFactory();
    if (!env_.tileFactory) env_.tileFactory = defaultTile;

    const framework::ThemeData& theme = framework::themeOf(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(20, 18, 14, 0);
    auto* title = catalogueLabel(QStringLiteral("টুল খুঁজুন"), 20, 800, theme.palette.ink, this);
    framework::setKey(title, QStringLiteral("search-panel-title"));
    header->addWidget(title, 1);
    if (inDialog_) {
        auto* close = new QToolButton(this);
        framework::setKey(close, QStringLiteral("search-panel-close"));
        close->setToolTip(QStringLiteral("বন্ধ করুন"));
        close->setAccessibleName(QStringLiteral("বন্ধ করুন"));
        close->setAutoRaise(true);
        QPixmap glyph(36, 36);
        glyph.fill(Qt::transparent);
        {
            QPainter painter(&glyph);
            paintCatalogueGlyph(painter, CatalogueGlyph::close, QRectF(6, 6, 24, 24),
                                theme.palette.ink);
        }
        close->setIcon(QIcon(glyph));
        connect(close, &QToolButton::clicked, this, [this] {
            if (framework::Navigator* navigator = framework::Navigator::maybeOf(this)) {
                navigator->pop();
            }
        });
        header->addWidget(close);
    }
    column->addLayout(header);

    field_ = new CatalogueSearchField(
        QStringLiteral("tool-search-field"), QStringLiteral("যেকোনো টুলের নাম লিখুন..."),
        [this](const QString& text) {
            query_ = text;
            rebuild();
        },
        this);
    auto* fieldRow = new QHBoxLayout();
    fieldRow->setContentsMargins(20, 14, 20, 0);
    fieldRow->addWidget(field_);
    column->addLayout(fieldRow);

    count_ = catalogueLabel(QString(), 13, 700, theme.palette.mutedText, this);
    framework::setKey(count_, QStringLiteral("tool-search-count"));
    count_->setContentsMargins(22, 12, 22, 0);
    column->addWidget(count_);

    auto* scrollContent = new QWidget();
    resultsBox_ = new QVBoxLayout(scrollContent);
    resultsBox_->setContentsMargins(20, 12, 20, inDialog_ ? 20 : 110);
    auto* scroll = new QScrollArea(this);
    framework::setKey(scroll, QStringLiteral("tool-search-results"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(scrollContent);
    // The tiles lie on the panel's own surface (a scroll area fills its content's background,
    // which would square off the dialog's rounded foot).
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() turns background filling on for its content, so this has to come
    // after it.
    scrollContent->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    statusListener_ = env_.status->listen([this] { rebuild(); });
    pinnedListener_ = env_.pinnedChanged->listen([this] { rebuild(); });
    setFocusProxy(field_);
    // Comes last because it needs the count line, the results box and the completed environment.
    rebuild();
}

// openToolSearch() sets the maximum height after construction and the hint asks for all of it: a
// window 800 high gives 840 by 680. QWIDGETSIZE_MAX means no limit was set, and 760, the greatest
// dialog height, is used.
QSize ToolSearchPanel::sizeHint() const {
    if (!inDialog_) return QWidget::sizeHint();
    const int limit = maximumHeight() < QWIDGETSIZE_MAX ? maximumHeight() : 760;
    return QSize(kSearchDialogWidth, limit);
}

// Off in the dialog, so that layouts take the height from sizeHint() and not from what the current
// tiles would need.
bool ToolSearchPanel::hasHeightForWidth() const {
    return !inDialog_ && QWidget::hasHeightForWidth();
}

// Measures the window, not the panel, whose own width is not settled yet when the constructor runs
// the first rebuild().
int ToolSearchPanel::columnsNow() const {
    if (!inDialog_) return 2;
    const QWidget* top = window();
    return searchDialogColumns(top ? top->width() : 800);
}

int ToolSearchPanel::columns() const {
    return columnsNow();
}

QString ToolSearchPanel::countText() const {
    return count_->text();
}

std::vector<std::string> ToolSearchPanel::listedSlugs() const {
    return listed_;
}

void ToolSearchPanel::rebuild() {
    const std::vector<ToolCatalogEntry> entries =
        searchResults(*env_.status, env_.allEntries, query_);
    count_->setText(searchCountText(query_, static_cast<int>(entries.size()),
                                    static_cast<int>(env_.allEntries.size())));
    listed_.clear();
    if (results_) {
        // A pin press inside a tile can lead straight back here through the pinned list's
        // notification, so the old results are deleted later and not under the running click.
        // Hiding them keeps them from showing beside the new ones until then.
        results_->hide();
        results_->deleteLater();
        results_ = nullptr;
    }
    // Empty the results box, the spacer below the last grid too: spacers left from earlier
    // redraws would stand above the new tiles and push them down the panel.
    while (QLayoutItem* item = resultsBox_->takeAt(0)) delete item;
    // Cleared before the return for an empty result, so resizeEvent() does not reach a grid that
    // is about to be deleted.
    grid_ = nullptr;
    if (entries.empty()) {
        auto* empty = catalogueLabel(QStringLiteral("কোনো টুল পাওয়া যায়নি"), 14, 600,
                                     framework::themeOf(this).palette.mutedText);
        framework::setKey(empty, QStringLiteral("tool-search-empty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(160);
        results_ = empty;
        resultsBox_->addWidget(results_);
        return;
    }
    const std::vector<std::string> pinned = env_.pinned();
    grid_ = SquareGrid::withColumns(columnsNow(), 13);
    framework::setKey(grid_, QStringLiteral("tool-search-grid"));
    for (const ToolCatalogEntry& entry : entries) {
        // An entry without a slug is not marked as pinned, even if the pinned list holds an empty
        // string.
        const bool isPinned = !entry.slug.empty() &&
                              std::find(pinned.begin(), pinned.end(), entry.slug) != pinned.end();
        // The actions hold copies of the entry and its slug, because the local `entries` ends with
        // this call while the tiles live on.
        QWidget* tile = env_.tileFactory(
            grid_, entry, isPinned, [this, entry] { choose(entry); },
            [this, slug = entry.slug] { env_.togglePin(slug); });
        if (framework::keyOf(tile).isEmpty()) {
            framework::setKey(tile,
                              QStringLiteral("search-tool-") + QString::fromStdString(entry.slug));
        }
        grid_->addCell(tile);
        listed_.push_back(entry.slug);
    }
    results_ = grid_;
    resultsBox_->addWidget(results_);
    // The tiles start at the top; the rest of the panel stays empty below them.
    resultsBox_->addStretch(1);
}

void ToolSearchPanel::choose(const ToolCatalogEntry& entry) {
    if (!inDialog_) {
        // On the page the search stays beneath the tool.
        env_.openTool(this, entry);
        return;
    }
    // The opener and the action are copied out first, because popping the route can end the panel
    // and its members with it.
    QPointer<QWidget> opener = opener_;
    auto open = env_.openTool;
    if (framework::Navigator* navigator = framework::Navigator::maybeOf(this)) navigator->pop();
    // The opener serves as context since the panel is leaving. If it was destroyed in the
    // meantime, the dialog closes and no tool opens.
    if (opener) open(opener, entry);
}

void ToolSearchPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    field_->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void ToolSearchPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizing the window can change the dialog's count, for example from 4 to 3 between widths
    // 1000 and 700. Comparing first avoids a new grid layout on resizes that change nothing; the
    // grid is null while the empty message shows.
    if (grid_ && grid_->columnsFor(grid_->width()) != columnsNow()) grid_->setColumns(columnsNow());
}

framework::Future<void> openToolSearch(QWidget* context) {
    const bool compact = framework::windowClassOf(context) == framework::AppWindowClass::compact;
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    if (!navigator) return framework::readyFuture();
    if (compact) {
        // No opener is passed, because on the page choose() opens tools from the panel itself.
        auto route = std::make_shared<framework::PageRoute>(
            [](QWidget* parent) { return new ToolSearchPanel(false, nullptr, {}, parent); },
            framework::RouteSettings{QStringLiteral("/search"), {}});
        return navigator->push(route).then([](const std::any&) {});
    }
    QPointer<QWidget> opener(context);
    const QWidget* top = context->window();
    const int maxHeight = searchDialogMaxHeight(top ? top->height() : 800);
    framework::DialogOptions options;
    options.key = QStringLiteral("search-panel");
    options.routeName = QStringLiteral("/search");
    options.cornerRadius = 28;
    options.insetPadding = QMargins(32, 32, 32, 32);
    options.maxWidth = kSearchDialogWidth;
    options.minWidth = kSearchDialogWidth;
    options.transitionDuration = std::chrono::milliseconds(100);
    return framework::showAppDialog(
               context,
               [opener, maxHeight](QWidget* parent) {
                   auto* panel = new ToolSearchPanel(true, opener, {}, parent);
                   // Set before the panel is handed to the dialog, since sizeHint() reads this
                   // limit. It is worked out once from the window's height at opening.
                   panel->setMaximumHeight(maxHeight);
                   return panel;
               },
               options)
        .then([](const std::any&) {});
}

}  // namespace quillmark
