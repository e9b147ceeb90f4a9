#include "easy_measure/tools/easy_geo_controls.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "easy_measure/document/easy_project_zip.h"
#include "easy_measure/tools/easy_canvas_widget.h"
#include "easy_measure/workspace/easy_geo_mode.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

constexpr double kPi = std::numbers::pi;
const QString kUnderlayKey = QStringLiteral("easy-geo-underlay");
const QString kControlsKey = QStringLiteral("map-controls");
const QString kProjectBarKey = QStringLiteral("easy-project-bar");

const GeoOverlay* geoOf(const EasyWorkspaceModel& model) {
    return model.project.geoOverlay ? &*model.project.geoOverlay : nullptr;
}

QToolButton* controlButton(const char* key, const QString& sign, const QString& tip,
                           QWidget* parent) {
    auto* button = new QToolButton(parent);
    framework::setKey(button, QString::fromUtf8(key));
    button->setText(sign);
    button->setToolTip(tip);
    button->setFixedSize(42, 42);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(kit::kitFont(17, 700));
    button->setStyleSheet(
        QStringLiteral("QToolButton{background:white; color:#0F172A; border:1px solid #E2E8F0;"
                       " border-radius:21px;} QToolButton:disabled{color:#94A3B8;}"));
    return button;
}

}  // namespace

void zoomByPowerOfTwo(EasyWorkspaceModel& model, int exponent) {
    model.zoomAt(model.view.centre(), std::pow(2.0, exponent));
}

void resetNorthUp(EasyWorkspaceModel& model) {
    if (model.view.rotation == 0) return;
    const GeoOverlay* geo = geoOf(model);
    const auto centre = viewCenterLatLon(model.view, geo);
    const auto level = geoZoom(model.view, geo);
    model.view.rotation = 0;
    if (centre && level && std::isfinite(*level)) {
        setModelGeoView(model, centre->lat, centre->lon, *level);
    } else {
        fitMapToView(model);
    }
}

std::optional<ViewRect> drawingBoundsFit(const EasyWorkspaceModel& model) {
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
    for (const auto& p : d.currentPoints) add(p);
    return box;
}

bool fitGeoViewToRect(EasyWorkspaceModel& model, const ViewRect& rect, double fill) {
    const GeoOverlay* geo = geoOf(model);
    if (!geo || !model.view.hasSize()) return false;
    const double w = std::abs(rect.width());
    const double h = std::abs(rect.height());
    std::optional<double> scale;
    if (w > 0) scale = (model.view.viewWidth - 32) / w;
    if (h > 0) {
        const double byHeight = (model.view.viewHeight - 220) / h;
        scale = scale ? std::min(*scale, byHeight) : byHeight;
    }
    double level = 18;
    if (scale && *scale > 0) {
        level = geo->frame.zoomForScale(*scale * fill);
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
    if (geo->lat && geo->lon && geo->zoom) {
        setModelGeoView(model, *geo->lat, *geo->lon, *geo->zoom);
        return true;
    }
    return false;
}

void fitToDrawing(EasyWorkspaceModel& model) {
    if (const auto box = drawingBoundsFit(model); box && fitGeoViewToRect(model, *box)) return;
    if (fitGeoViewToBackground(model)) return;
    fitMapToView(model, 100);
}

bool viewIsTurned(double rotationRadians) {
    const double degrees = rotationRadians * 180 / kPi;
    double rest = std::fmod(degrees, 360.0);
    if (rest < 0) rest += 360.0;
    return std::min(rest, 360.0 - rest) > 0.5;
}

MapControlColumn::MapControlColumn(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, kControlsKey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    locate_ =
        controlButton("map-ctl-locate", QStringLiteral("◎"), QStringLiteral("আমার অবস্থান"), this);
    auto* zoomIn =
        controlButton("map-ctl-zoom-in", QStringLiteral("+"), QStringLiteral("জুম ইন"), this);
    auto* zoomOut =
        controlButton("map-ctl-zoom-out", QStringLiteral("−"), QStringLiteral("জুম আউট"), this);
    north_ =
        controlButton("map-ctl-north", QStringLiteral("N"), QStringLiteral("উত্তর দিক উপরে"), this);
    auto* fit = controlButton("map-ctl-fit", QStringLiteral("⤢"), QStringLiteral("সব দেখুন"), this);
    for (QWidget* b : {static_cast<QWidget*>(locate_), static_cast<QWidget*>(zoomIn),
                       static_cast<QWidget*>(zoomOut), static_cast<QWidget*>(north_),
                       static_cast<QWidget*>(fit)}) {
        column->addWidget(b);
    }
    const auto run = [this](std::function<void()> MapControlColumnConfig::*action) {
        return [this, action] {
            if (const auto& f = config_.*action) f();
        };
    };
    connect(locate_, &QToolButton::clicked, this, run(&MapControlColumnConfig::locate));
    connect(zoomIn, &QToolButton::clicked, this, run(&MapControlColumnConfig::zoomIn));
    connect(zoomOut, &QToolButton::clicked, this, run(&MapControlColumnConfig::zoomOut));
    connect(north_, &QToolButton::clicked, this, run(&MapControlColumnConfig::northUp));
    connect(fit, &QToolButton::clicked, this, run(&MapControlColumnConfig::fit));
}

void MapControlColumn::setConfig(MapControlColumnConfig config) {
    config_ = std::move(config);
    // While a lookup runs the locate control waits.
    locate_->setEnabled(!config_.locating);
    locate_->setText(config_.locating ? QStringLiteral("…") : QStringLiteral("◎"));
    north_->setVisible(viewIsTurned(config_.rotation));
    adjustSize();
}

QWidget* buildProjectBar(EasyWorkspace& workspace, QWidget* parent) {
    auto* bar = new QWidget(parent);
    framework::setKey(bar, kProjectBarKey);
    bar->setAttribute(Qt::WA_StyledBackground);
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
        QObject::connect(button, &QToolButton::clicked, bar,
                         [run = ws->guarded(std::move(tap))]() mutable { run(); });
        row->addWidget(button);
    };
    chip(
        "easy-project-save", QStringLiteral("Save Project"),
        [ws] {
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
    chip("easy-project-close", QStringLiteral("×"), [ws] { ws->setProjectPanelOpen(false); });
    bar->adjustSize();
    return bar;
}

void installEasyGeoLayers(EasyWorkspace& workspace, QWidget* root, QWidget* canvas) {
    auto* underlay = new EasyGeoUnderlay(workspace.sharedModel(), root);
    underlay->stackUnder(canvas);
    new MapControlColumn(root);
    buildProjectBar(workspace, root)->hide();
    syncEasyGeoLayers(workspace);
}

void syncEasyGeoLayers(EasyWorkspace& workspace) {
    QWidget* root = workspace.screen();
    if (!root) return;
    EasyWorkspaceModel& model = workspace.model();
    const bool geo = model.project.geoOverlay.has_value();
    if (QWidget* canvas = workspace.canvasWidget()) {
        // Over the satellite map the canvas paints no ground of its own.
        canvas->setAttribute(Qt::WA_OpaquePaintEvent, !geo);
    }
    if (auto* controls =
            static_cast<MapControlColumn*>(framework::findByKey<QWidget>(root, kControlsKey))) {
        const bool sidePanel =
            workspace.historyOpen() || workspace.rotatePanelOpen() || workspace.projectPanelOpen();
        const bool pasting = model.editAction == std::optional<std::string>("paste");
        controls->setVisible(geo && !sidePanel && !pasting);
        EasyWorkspace* ws = &workspace;
        MapControlColumnConfig config;
        config.locate = workspace.guarded(
            [ws] { centreOnLocation(*ws, false).catchError([](std::exception_ptr) {}); });
        config.locating = geoLocating(workspace);
        config.zoomIn = workspace.guarded([ws] { zoomByPowerOfTwo(ws->model(), 1); });
        config.zoomOut = workspace.guarded([ws] { zoomByPowerOfTwo(ws->model(), -1); });
        config.rotation = model.view.rotation;
        config.northUp = workspace.guarded([ws] { resetNorthUp(ws->model()); });
        config.fit = workspace.guarded([ws] { fitToDrawing(ws->model()); });
        controls->setConfig(std::move(config));
        if (controls->isVisible()) controls->raise();
    }
    if (auto* bar = framework::findByKey<QWidget>(root, kProjectBarKey)) {
        bar->setVisible(workspace.projectPanelOpen());
        if (bar->isVisible()) bar->raise();
    }
}

void placeEasyGeoLayers(EasyWorkspace& workspace, const QRect& area, int top) {
    QWidget* root = workspace.screen();
    if (!root) return;
    if (auto* underlay = framework::findByKey<QWidget>(root, kUnderlayKey)) {
        underlay->setGeometry(area);
    }
    if (auto* controls = framework::findByKey<QWidget>(root, kControlsKey)) {
        const QSize size = controls->sizeHint();
        controls->setGeometry(12, top + 12, size.width(), size.height());
    }
    if (auto* bar = framework::findByKey<QWidget>(root, kProjectBarKey)) {
        const QSize size = bar->sizeHint();
        bar->setGeometry(std::max(0, (area.width() - size.width()) / 2), top + 8, size.width(),
                         size.height());
    }
}

}  // namespace quillmark::easy
