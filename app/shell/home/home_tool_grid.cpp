/*
 * Shows the tools a user may see as a grid of tiles, which lift under the mouse outside compact
 * windows. Changes of pins, statuses or the pinned filter, and a crossing of the compact width,
 * lead to rebuild(), which replaces every cell; other size or text scale changes only lay the
 * existing cells out again. builtFor_ holds the window class of the last build, and the handlers
 * compare it with the current one to choose. In the lift wrapper, mouse events set two flags, the
 * flags give a target, and an animated value moves the child and fades its shadow.
 */
#include "shell/home/home_tool_grid.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/motion.h"
#include "shell/frame/window_class.h"
#include "shell/home/home_layout.h"
#include "shell/home/tool_tile.h"
#include "shell/registry/tool_status.h"
#include "shell/settings/local_lists.h"

namespace quillmark {

// ---------------------------------------------------------------------------------------------

HoverLiftTile::HoverLiftTile(QWidget* child, const QString& key, QWidget* parent)
    : QWidget(parent), child_(child) {
    framework::setKey(this, key);
    child_->setParent(this);
    child_->installEventFilter(this);
    // A press can land on a widget inside the tile, so the descendants are watched as well; ones
    // added to the child later are not.
    for (auto* inner : child_->findChildren<QWidget*>()) inner->installEventFilter(this);
    lift_ = std::make_unique<framework::ImplicitValue<double>>(
        0.0, std::chrono::milliseconds(150), framework::Curves::easeOutCubic, this);
    sub_ = lift_->listen([this] {
        place();
        update();
    });
}

HoverLiftTile::~HoverLiftTile() {
    // The subscription ends first, so that disposing of the value cannot call place() on a
    // half-destroyed wrapper.
    sub_.reset();
    if (lift_) lift_->dispose();
}

double HoverLiftTile::target() const {
    if (!hovered_) return 0.0;
    return pressed_ ? 0.35 : 1.0;
}

double HoverLiftTile::value() const {
    return lift_->value();
}

void HoverLiftTile::retarget() {
    const double goal = target();
    // An event that leaves the goal unchanged does not disturb a running animation.
    if (goal == lift_->target()) return;
    const auto duration = framework::motionDurationOf(this, std::chrono::milliseconds(150));
    lift_->setDuration(duration);
    if (duration.count() == 0) {
        lift_->jumpTo(goal);
    } else {
        lift_->setTarget(goal);
    }
}

void HoverLiftTile::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovered_ = true;
    retarget();
}

void HoverLiftTile::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    // Cleared as well, so that a returning pointer starts from the full target of 1 and not from
    // 0.35.
    pressed_ = false;
    retarget();
}

bool HoverLiftTile::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            pressed_ = true;
            retarget();
            break;
        case QEvent::MouseButtonRelease:
            pressed_ = false;
            retarget();
            break;
        default:
            break;
    }
    // The base class answers false, so the watched widget still gets the press and its click
    // works.
    return QWidget::eventFilter(watched, event);
}

void HoverLiftTile::place() {
    const double lift = framework::motionLevelOf(this) == framework::MotionLevel::full ? 3.0 : 0.0;
    // The child rests 4 below the top, which is its headroom: at full motion a value of 1 gives dy
    // 3 and y 1, and 0.35 gives 1.05, rounded to dy 1 and y 3. Below full motion the child stays
    // at y 4 and only the shadow changes.
    const int dy = static_cast<int>(std::lround(lift * lift_->value()));
    child_->setGeometry(0, 4 - dy, width(), height() - 4);
}

void HoverLiftTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void HoverLiftTile::paintEvent(QPaintEvent*) {
    const double v = lift_->value();
    if (v <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF card = QRectF(child_->geometry()).adjusted(1, 1, -1, -5);
    // Two soft shadows (#0F1B2D at 6 % blurred 16 down 6, and at 4 % down 1), faded by the lift.
    for (int i = 0; i < 8; ++i) {
        // Each of the eight layers is one pixel wider on either side than the last and has alpha
        // 0.015 at full lift; their overlap makes the shadow densest inside and soft at its edge.
        QColor c(0x0F, 0x1B, 0x2D);
        c.setAlphaF(static_cast<float>(0.06 * v / 8.0 * 2));
        p.setBrush(c);
        p.drawRoundedRect(card.translated(0, 6).adjusted(-i, -i + 4, i, i), 20 + i, 20 + i);
    }
    QColor near(0x0F, 0x1B, 0x2D);
    near.setAlphaF(static_cast<float>(0.04 * v));
    p.setBrush(near);
    p.drawRoundedRect(card.translated(0, 1), 20, 20);
}

// ---------------------------------------------------------------------------------------------

HomeToolGrid::HomeToolGrid(std::vector<ToolCatalogEntry> catalogue, bool pinnedOnly,
                           HomeGridActions actions, ToolStatusService& statuses, QWidget* parent)
    : QWidget(parent),
      catalogue_(std::move(catalogue)),
      pinnedOnly_(pinnedOnly),
      actions_(std::move(actions)),
      statuses_(statuses) {
    framework::setKey(this, QStringLiteral("home-tool-grid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    pinsSub_ = pinnedTools().listen([this] { rebuild(); });
    statusSub_ = statuses_.listen([this] { rebuild(); });
    rebuild();
}

void HomeToolGrid::mediaSettingsChanged() {
    // Compact cells are bare tiles and the others are wrapped, so crossing that border needs new
    // cells. Otherwise only the tile height can differ, and the parent layout has to ask for it
    // again.
    if ((builtFor_ == AppWindowClass::compact) !=
        (windowClassOf(this) == AppWindowClass::compact)) {
        rebuild();
        return;
    }
    updateGeometry();
    layoutTiles();
}

void HomeToolGrid::rebuild() {
    std::vector<ToolCatalogEntry> visible = visibleOrderedTools(statuses_, catalogue_);
    const auto& pins = pinnedTools().value();
    auto isPinned = [&pins](const std::string& slug) {
        return std::find(pins.begin(), pins.end(), slug) != pins.end();
    };
    shown_.clear();
    for (auto& entry : visible) {
        if (!pinnedOnly_ || isPinned(entry.slug)) shown_.push_back(std::move(entry));
    }
    // A rebuild can start inside a tile's own pin action, so the old cells are hidden and detached
    // now but deleted later, once that call has returned. A wrapped tile goes with its wrapper.
    for (QWidget* cell : cells_) {
        cell->hide();
        cell->setParent(nullptr);
        cell->deleteLater();
    }
    cells_.clear();
    tiles_.clear();
    builtFor_ = windowClassOf(this);
    const bool lift = builtFor_ != AppWindowClass::compact;
    for (const auto& entry : shown_) {
        const QString slug = QString::fromStdString(entry.slug);
        // The entry is captured by value because shown_ is refilled on the next rebuild.
        auto open = [this, entry] {
            if (actions_.open) actions_.open(entry);
        };
        auto pin = [this, slug = entry.slug] {
            if (actions_.togglePin) actions_.togglePin(slug);
        };
        auto* tile = new ToolTile(entry, open, isPinned(entry.slug), pin,
                                  toolStatusBadgeOf(toolStatusFor(statuses_, entry.slug)),
                                  QStringLiteral("home-tool-") + slug, this);
        tiles_.push_back(tile);
        QWidget* cell = tile;
        if (lift) cell = new HoverLiftTile(tile, QStringLiteral("home-tool-lift-") + slug, this);
        // Qt does not show children added to an already visible parent, so each cell is shown
        // explicitly; the tile inside a wrapper appears with it.
        cell->show();
        cells_.push_back(cell);
    }
    updateGeometry();
    layoutTiles();
    if (onRebuilt_) onRebuilt_();
}

void HomeToolGrid::setPinnedOnly(bool pinnedOnly) {
    if (pinnedOnly == pinnedOnly_) return;
    pinnedOnly_ = pinnedOnly;
    rebuild();
}

ToolTile* HomeToolGrid::tileFor(const std::string& slug) const {
    for (ToolTile* tile : tiles_) {
        if (tile->entry().slug == slug) return tile;
    }
    return nullptr;
}

int HomeToolGrid::columnsFor(int width) const {
    return homeGridColumns(windowClassOf(this), width);
}

int HomeToolGrid::columns() const {
    return columnsFor(width());
}

double HomeToolGrid::tileHeight() const {
    // The text scale of a 14-point text divided by 14.
    return homeTileHeight(framework::mediaSettingsOf(this).textScale);
}

int HomeToolGrid::heightForWidth(int width) const {
    if (shown_.empty()) return 0;
    const int cols = columnsFor(width);
    // Rounds up to whole rows: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows, with 2 gaps between
    // them. The column count must be at least 1.
    const int rows = static_cast<int>((shown_.size() + cols - 1) / cols);
    return static_cast<int>(std::ceil(rows * tileHeight() + (rows - 1) * kHomeGridSpacing));
}

QSize HomeToolGrid::sizeHint() const {
    // Before the first layout there may be no width yet, so 360 stands in for it.
    const int w = width() > 0 ? width() : 360;
    return {w, heightForWidth(w)};
}

void HomeToolGrid::layoutTiles() {
    if (cells_.empty()) return;
    const int cols = columnsFor(width());
    const double cellWidth = (width() - (cols - 1) * kHomeGridSpacing) / cols;
    const double cellHeight = tileHeight();
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const int row = static_cast<int>(i) / cols;
        const int column = static_cast<int>(i) % cols;
        // Positions come from the unrounded cell size, so rounding errors do not add up along a
        // row. Index 5 in 3 columns is row 1, column 2.
        const double x = column * (cellWidth + kHomeGridSpacing);
        const double y = row * (cellHeight + kHomeGridSpacing);
        cells_[i]->setGeometry(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                               static_cast<int>(std::lround(cellWidth)),
                               static_cast<int>(std::lround(cellHeight)));
    }
}

void HomeToolGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wasCompact = builtFor_ == AppWindowClass::compact;
    if (wasCompact != (windowClassOf(this) == AppWindowClass::compact)) {
        rebuild();
        return;
    }
    layoutTiles();
}

bool HomeToolGrid::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        // The window class can differ once the grid joins another parent or is shown, without any
        // resize. rebuild() updates builtFor_, so a later event in the same class does not build
        // again.
        if ((builtFor_ == AppWindowClass::compact) !=
            (windowClassOf(this) == AppWindowClass::compact)) {
            rebuild();
        }
    }
    return QWidget::event(event);
}

}  // namespace quillmark
