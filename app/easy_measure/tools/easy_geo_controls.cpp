/*
 * Lays the map controls, the project bar and the geographic underlay around the canvas, and holds
 * the view changes behind the buttons. installEasyGeoLayers builds the widgets once;
 * syncEasyGeoLayers then sets what is shown and what the buttons do, and placeEasyGeoLayers sets
 * where they stand. The two later steps find the widgets by key under the workspace's screen, so
 * keys and tree must stay in step. Placing relies on sizes that follow from the last sync. The
 * view functions work on the model alone and fall back step by step when there is no overlay, view
 * size or drawing.
 */
#include "easy_measure/tools/easy_geo_controls.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "easy_measure/document/easy_project_zip.h"
#include "easy_measure/tools/easy_canvas_widget.h"
#include "easy_measure/tools/easy_side_marks.h"
#include "easy_measure/workspace/easy_geo_mode.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/progress_ring.h"

namespace quillmark::easy {

namespace {

constexpr double kPi = std::numbers::pi;
const QString kUnderlayKey = QStringLiteral("easy-geo-underlay");
const QString kControlsKey = QStringLiteral("map-controls");
const QString kProjectBarKey = QStringLiteral("easy-project-bar");

// The pointer looks into the project's own optional, so it holds only until the overlay is
// replaced or removed.
const GeoOverlay* geoOf(const EasyWorkspaceModel& model) {
    return model.project.geoOverlay ? &*model.project.geoOverlay : nullptr;
}

// Room around the buttons for their shadows.
constexpr int kShadowRoom = 6;

}  // namespace

void zoomByPowerOfTwo(EasyWorkspaceModel& model, int exponent) {
    // An exponent of 1 doubles the scale and -1 halves it, about the middle of the view.
    model.zoomAt(model.view.centre(), std::pow(2.0, exponent));
}

void resetNorthUp(EasyWorkspaceModel& model) {
    if (model.view.rotation == 0) return;
    const GeoOverlay* geo = geoOf(model);
    // Centre and level are read before the rotation is cleared, since both are worked out from the
    // view; read afterwards, they could describe another place.
    const auto centre = viewCenterLatLon(model.view, geo);
    const auto level = geoZoom(model.view, geo);
    model.view.rotation = 0;
    // Without a known place and a finite level there is nothing to restore, so the whole map is
    // fitted instead.
    if (centre && level && std::isfinite(*level)) {
        setModelGeoView(model, centre->lat, centre->lon, *level);
    } else {
        fitMapToView(model);
    }
}

std::optional<ViewRect> drawingBoundsFit(const EasyWorkspaceModel& model) {
    // Stays empty until the first point, so that an empty drawing gives none rather than a box at
    // 0,0. A single point gives a box of no size, which fitGeoViewToRect accepts.
    std::optional<ViewRect> box;
    const auto add = [&box](const EasyPoint& p) {
        if (!box) {
            box = ViewRect{p.x, p.y, p.x, p.y};
            return;
        }
        box->left = std::min(box->left, p.x);
        box->top = std::min(box->top, p.y);
        box->right = std::max(box->right, p.x);
        box->bottom = std::max(box->bottom, p.y);
    };
    const EasyDrawing& d = model.drawing();
    for (const auto& plot : d.plots) {
        for (const auto& p : plot.points) add(p);
    }
    for (const auto& line : d.savedLines) {
        for (const auto& p : line.points) add(p);
    }
    // Points of a line still being drawn count too, so fitting in the middle of drawing keeps them
    // in view.
    for (const auto& p : d.currentPoints) add(p);
    return box;
}

bool fitGeoViewToRect(EasyWorkspaceModel& model, const ViewRect& rect, double fill) {
    const GeoOverlay* geo = geoOf(model);
    if (!geo || !model.view.hasSize()) return false;
    const double w = std::abs(rect.width());
    const double h = std::abs(rect.height());
    // Each side that has a length proposes a scale and the smaller one wins, so both fit. In a
    // view of 432 by 820, a box of 200 by 100 gives 400 / 200 = 2 by width and 600 / 100 = 6 by
    // height, so 2 is used.
    std::optional<double> scale;
    if (w > 0) scale = (model.view.viewWidth - 32) / w;
    if (h > 0) {
        const double byHeight = (model.view.viewHeight - 220) / h;
        scale = scale ? std::min(*scale, byHeight) : byHeight;
    }
    // This level stands for a single point, which has no scale. It also stands when the view is
    // less than 220 high and the scale by height turns negative.
    double level = 18;
    if (scale && *scale > 0) {
        level = geo->frame.zoomForScale(*scale * fill);
        // The finite test must come before the clamp, which would pass a NaN on unchanged.
        if (!std::isfinite(level)) level = 18;
        level = std::clamp(level, 3.0, 20.0);
    }
    const ViewPoint c = rect.centre();
    const auto place = geo->frame.pixelToLatLon(c.x, c.y);
    setModelGeoView(model, place.lat, place.lon, level);
    return true;
}

bool fitGeoViewToBackground(EasyWorkspaceModel& model) {
    const GeoOverlay* geo = geoOf(model);
    if (!geo || !model.view.hasSize()) return false;
    if (fitToKmz(model, kGeoFitFill)) return true;
    // Only the presence of the three values is tested, so a latitude or longitude of 0 still
    // counts.
    if (geo->lat && geo->lon && geo->zoom) {
        setModelGeoView(model, *geo->lat, *geo->lon, *geo->zoom);
        return true;
    }
    return false;
}

void fitToDrawing(EasyWorkspaceModel& model) {
    // An empty drawing has no box, and a project without an overlay makes the fit return false;
    // both go on to the next choice. The plain map fit at the end is therefore what a project
    // without an overlay gets.
    if (const auto box = drawingBoundsFit(model); box && fitGeoViewToRect(model, *box)) return;
    if (fitGeoViewToBackground(model)) return;
    fitMapToView(model, 100);
}

bool viewIsTurned(double rotationRadians) {
    const double degrees = rotationRadians * 180 / kPi;
    double rest = std::fmod(degrees, 360.0);
    if (rest < 0) rest += 360.0;
    // The distance to the nearest full turn is what counts: 359.8 degrees is 0.2 away and not
    // turned, while -90 becomes 270, which is 90 away and turned.
    return std::min(rest, 360.0 - rest) > 0.5;
}

MapControlButton::MapControlButton(const QString& key, const char* glyph, const QString& label,
                                   QWidget* parent)
    : QAbstractButton(parent), glyph_(QString::fromLatin1(glyph)) {
    framework::setKey(this, key);
    setToolTip(label);
    setAccessibleName(label);
    setCheckable(true);
    setFixedSize(48, 48);
    setCursor(Qt::PointingHandCursor);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(15, 23, 42, 56));
    setGraphicsEffect(shadow);
}

void MapControlButton::setBusy(bool busy) {
    // The column sends the state with each sync, so an unchanged one must stop here; otherwise
    // each sync during a lookup would add another ring.
    if (busy == busy_) return;
    busy_ = busy;
    // A busy button takes no presses; its look stays that of the button under the ring.
    setEnabled(!busy);
    const QString ringKey = QStringLiteral("map-ctl-busy");
    if (busy) {
        auto* ring = new ProgressRing(this, 36, QColor(0x0F, 0x17, 0x2A), 2.5);
        framework::setKey(ring, ringKey);
        // Centres the ring: 36 wide in a button of 48, it starts at 6, 6.
        ring->move((width() - ring->width()) / 2, (height() - ring->height()) / 2);
        // A child added to a widget already on the screen stays hidden until it is shown.
        ring->show();
    } else {
        delete findChild<ProgressRing*>(ringKey, Qt::FindDirectChildrenOnly);
    }
    update();
}

void MapControlButton::setSelected(bool selected) {
    setChecked(selected);
    update();
}

void MapControlButton::setSignTurn(double degrees) {
    // An unchanged angle causes no repaint, which matters as each sync passes one in.
    if (degrees == signTurn_) return;
    signTurn_ = degrees;
    // The angle is also kept as a Qt property, so it can be read from outside without access to
    // the field.
    setProperty("signTurn", degrees);
    update();
}

void MapControlButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QColor dark(0x0F, 0x17, 0x2A);
    QColor fill = selected ? dark : QColor(255, 255, 255);
    if (!selected) fill.setAlphaF(0.96);
    p.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
    p.setBrush(fill);
    // Drawing half a pixel inside keeps the 1 px outline within the widget, where it would
    // otherwise be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    // While busy the ring child goes round the sign, which stays in sight under it.
    p.translate(width() / 2.0, height() / 2.0);
    // The origin was moved to the middle first, so the sign turns about its own centre; its box
    // from -11 to 11 is laid around that point.
    p.rotate(signTurn_);
    paintSign(p, glyph_, QRectF(-11, -11, 22, 22), selected ? QColor(Qt::white) : dark);
}

MapControlColumn::MapControlColumn(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, kControlsKey);
    auto* column = new QVBoxLayout(this);
    // The margin belongs to the column's size, so placeEasyGeoLayers takes it off again when it
    // lines up the buttons.
    column->setContentsMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom);
    column->setSpacing(8);
    locate_ = new MapControlButton(QStringLiteral("map-ctl-locate"), "my_location",
                                   QStringLiteral("আমার অবস্থান"), this);
    auto* zoomIn = new MapControlButton(QStringLiteral("map-ctl-zoom-in"), "add",
                                        QStringLiteral("জুম ইন"), this);
    auto* zoomOut = new MapControlButton(QStringLiteral("map-ctl-zoom-out"), "remove",
                                         QStringLiteral("জুম আউট"), this);
    north_ = new MapControlButton(QStringLiteral("map-ctl-north"), "navigation",
                                  QStringLiteral("উত্তর দিক উপরে"), this);
    auto* fit = new MapControlButton(QStringLiteral("map-ctl-fit"), "fit_screen",
                                     QStringLiteral("সব দেখান"), this);
    // Zoom in and out stand together, 4 px apart; the groups are 8 px apart.
    auto* zoom = new QVBoxLayout;
    zoom->setContentsMargins(0, 0, 0, 0);
    zoom->setSpacing(4);
    zoom->addWidget(zoomIn);
    zoom->addWidget(zoomOut);
    column->addWidget(locate_);
    column->addLayout(zoom);
    column->addWidget(north_);
    column->addWidget(fit);
    // The connections are made once and name a field of the config, not a function. The action is
    // looked up at the click, so setConfig can replace it without connecting again, and an empty
    // one is skipped.
    const auto run = [this](std::function<void()> MapControlColumnConfig::*action) {
        return [this, action] {
            if (const auto& f = config_.*action) f();
        };
    };
    connect(locate_, &QAbstractButton::clicked, this, run(&MapControlColumnConfig::locate));
    connect(zoomIn, &QAbstractButton::clicked, this, run(&MapControlColumnConfig::zoomIn));
    connect(zoomOut, &QAbstractButton::clicked, this, run(&MapControlColumnConfig::zoomOut));
    connect(north_, &QAbstractButton::clicked, this, run(&MapControlColumnConfig::northUp));
    connect(fit, &QAbstractButton::clicked, this, run(&MapControlColumnConfig::fit));
}

void MapControlColumn::setConfig(MapControlColumnConfig config) {
    config_ = std::move(config);
    // While a lookup runs the locate control shows its ring and waits.
    locate_->setBusy(config_.locating);
    // The north button appears only while the view is turned by more than half a degree.
    north_->setVisible(viewIsTurned(config_.rotation));
    // The view's rotation turns the drawing (clockwise on the screen for a positive angle), so
    // north is drawn turned the same way: the arrow follows it, against the camera's turn.
    north_->setSignTurn(config_.rotation * 180 / kPi);
    // Showing or hiding the north button changes the height, so the column is sized anew.
    adjustSize();
}

QWidget* buildProjectBar(EasyWorkspace& workspace, QWidget* parent) {
    auto* bar = new QWidget(parent);
    framework::setKey(bar, kProjectBarKey);
    bar->setAttribute(Qt::WA_StyledBackground);
    // The style rules find the bar and its close button by object name, which is the key, so
    // renaming a key means changing the rule with it.
    bar->setStyleSheet(QStringLiteral(
        "#easy-project-bar{background:#0F172A; border-radius:18px;}"
        "QToolButton{color:white; background:#1E293B; border-radius:14px; padding:6px 12px;}"
        "QToolButton#easy-project-close{background:#DC2626;}"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    EasyWorkspace* ws = &workspace;
    const auto chip = [&](const char* key, const QString& text, std::function<void()> tap,
                          const char* glyph = nullptr) {
        auto* button = new QToolButton(bar);
        framework::setKey(button, QString::fromUtf8(key));
        button->setText(text);
        if (glyph) {
            button->setIcon(namedFontIcon(glyph, Qt::white, 16));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        button->setFont(kit::kitFont(12, 700));
        button->setCursor(Qt::PointingHandCursor);
        // The bar is the connection's context, so the action is dropped with it. The lambda is
        // mutable because calling the guarded function may need a non-const object.
        QObject::connect(button, &QToolButton::clicked, bar,
                         [run = ws->guarded(std::move(tap))]() mutable { run(); });
        row->addWidget(button);
    };
    chip(
        "easy-project-save", QStringLiteral("Save Project"),
        [ws] {
            // The panel closes before the work starts. A failure ends in the empty handler, so
            // nothing is reported from here.
            ws->setProjectPanelOpen(false);
            saveProjectZip(*ws).catchError([](std::exception_ptr) {});
        },
        "save");
    chip(
        "easy-project-load", QStringLiteral("Load Project"),
        [ws] {
            ws->setProjectPanelOpen(false);
            importProjectZip(*ws).catchError([](std::exception_ptr) {});
        },
        "folder");
    chip(
        "easy-project-close", QString(), [ws] { ws->setProjectPanelOpen(false); }, "close");
    // The close chip has only an icon, so it gets its name as a tooltip.
    if (auto* close = bar->findChild<QToolButton*>(QStringLiteral("easy-project-close"))) {
        close->setToolTip(QStringLiteral("বন্ধ"));
    }
    bar->adjustSize();
    return bar;
}

namespace {

// The column's actions on the workspace's view, with the state it shows now.
MapControlColumnConfig geoControlsConfig(EasyWorkspace& workspace) {
    // A snapshot: rotation and lookup state are those of this moment, and the buttons show them
    // until the next sync. The actions hold the workspace by pointer and read its model when they
    // run.
    EasyWorkspace* ws = &workspace;
    MapControlColumnConfig config;
    config.locate = workspace.guarded(
        [ws] { centreOnLocation(*ws, false).catchError([](std::exception_ptr) {}); });
    config.locating = geoLocating(workspace);
    config.zoomIn = workspace.guarded([ws] { zoomByPowerOfTwo(ws->model(), 1); });
    config.zoomOut = workspace.guarded([ws] { zoomByPowerOfTwo(ws->model(), -1); });
    config.rotation = workspace.model().view.rotation;
    config.northUp = workspace.guarded([ws] { resetNorthUp(ws->model()); });
    config.fit = workspace.guarded([ws] { fitToDrawing(ws->model()); });
    return config;
}

}  // namespace

MapControlColumn* buildGeoControls(EasyWorkspace& workspace, QWidget* parent) {
    auto* column = new MapControlColumn(parent);
    column->setConfig(geoControlsConfig(workspace));
    return column;
}

void installEasyGeoLayers(EasyWorkspace& workspace, QWidget* root, QWidget* canvas) {
    auto* underlay = new EasyGeoUnderlay(workspace.sharedModel(), root);
    // Qt can stack one widget under another only when they are siblings, so the canvas must be a
    // child of this root.
    underlay->stackUnder(canvas);
    buildGeoControls(workspace, root);
    buildProjectBar(workspace, root)->hide();
    // The first sync decides whether the fresh column is shown at all, as it belongs only to
    // projects with an overlay.
    syncEasyGeoLayers(workspace);
}

void syncEasyGeoLayers(EasyWorkspace& workspace) {
    QWidget* root = workspace.screen();
    if (!root) return;
    EasyWorkspaceModel& model = workspace.model();
    const bool geo = model.project.geoOverlay.has_value();
    // The attribute promises Qt that the canvas fills its whole area. With an overlay that is not
    // so, and leaving it on would keep the underlay from being drawn beneath.
    if (QWidget* canvas = workspace.canvasWidget()) {
        // Over the satellite map the canvas paints no ground of its own.
        canvas->setAttribute(Qt::WA_OpaquePaintEvent, !geo);
    }
    // The cast relies on this key being given to a MapControlColumn and to no other kind of
    // widget.
    if (auto* controls =
            static_cast<MapControlColumn*>(framework::findByKey<QWidget>(root, kControlsKey))) {
        const bool sidePanel =
            workspace.historyOpen() || workspace.rotatePanelOpen() || workspace.projectPanelOpen();
        // An absent edit action compares unequal to "paste", so no separate test is needed.
        const bool pasting = model.editAction == std::optional<std::string>("paste");
        controls->setVisible(geo && !sidePanel && !pasting);
        controls->setConfig(geoControlsConfig(workspace));
        // Raised again on each sync, so that the column stays above widgets added or raised since.
        if (controls->isVisible()) controls->raise();
    }
    if (auto* bar = framework::findByKey<QWidget>(root, kProjectBarKey)) {
        bar->setVisible(workspace.projectPanelOpen());
        if (bar->isVisible()) bar->raise();
    }
}

void placeEasyGeoLayers(EasyWorkspace& workspace, const QRect& area, int firstFree) {
    QWidget* root = workspace.screen();
    if (!root) return;
    if (auto* underlay = framework::findByKey<QWidget>(root, kUnderlayKey)) {
        underlay->setGeometry(area);
    }
    if (auto* controls = framework::findByKey<QWidget>(root, kControlsKey)) {
        // Hidden buttons take no room in the layout, so this size is right only after a sync has
        // shown or hidden the north button.
        const QSize size = controls->sizeHint();
        // The buttons stand 6 from the left, 8 below the first free line under the header.
        // The side-label style box on that line pushes them 72 further down, and further still
        // while the box stands taller than its one row (its size row open), so that its chips
        // never lie over the buttons.
        int below = firstFree + (sideMarkPanelShown(workspace) ? 80 : 8);
        // QRect's bottom is the last row inside, hence the 1 before the gap of 8. With firstFree
        // 100 the panel gives 180; a style box ending at row 219 pushes that to 228.
        if (const QRect style = sideMarkPanelBox(workspace); !style.isEmpty())
            below = std::max(below, style.bottom() + 1 + 8);
        // The shadow margin is taken off both coordinates, so the buttons themselves, not the box,
        // stand at 6 and `below`.
        QRect box(6 - kShadowRoom, below - kShadowRoom, size.width(), size.height());
        // The bottom tool column shares the left edge: where its open view tools would reach
        // the buttons, the column of map controls stands beside it instead.
        if (auto* bottom = framework::findByKey<QWidget>(root, QStringLiteral("easy-bottom-tools"));
            bottom && bottom->isVisible() && bottom->y() < box.bottom() - kShadowRoom + 8) {
            // The height stays and only the left edge moves: tools ending at x 59 put the box at
            // 61 and its buttons at 67.
            box.moveLeft(bottom->geometry().right() + 8 - kShadowRoom);
        }
        controls->setGeometry(box);
    }
    if (auto* bar = framework::findByKey<QWidget>(root, kProjectBarKey)) {
        const QSize size = bar->sizeHint();
        // The bar is centred by its preferred width: 300 in an area of 360 starts at 30. A bar
        // wider than the area starts at 0, so its first button stays in reach.
        bar->setGeometry(std::max(0, (area.width() - size.width()) / 2), firstFree, size.width(),
                         size.height());
        if (bar->isVisible()) bar->raise();
    }
}

}  // namespace quillmark::easy
