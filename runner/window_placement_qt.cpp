/*
 * Connects the placement rules, which work in physical pixels, with Qt's screens and their logical
 * coordinates. Each conversion picks one screen, keeps its top-left corner fixed and scales
 * distances from there by its device pixel ratio. Loading and saving collect the current screens
 * as MonitorInfo and leave the decisions to the plain-data functions. Monitor lists keep the order
 * of QGuiApplication::screens(), because an index in one is used in the other.
 */
#include "runner/window_placement_qt.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace quillmark::runner {

namespace {

int scaled(int value, double ratio) {
    return int(std::lround(value * ratio));
}

const QScreen* screenForLogical(const QRect& logical) {
    // The screen under the centre wins. If the centre lies on none, the largest overlap decides,
    // and without overlap the primary screen remains.
    if (QScreen* screen = QGuiApplication::screenAt(logical.center())) return screen;
    const QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect overlap = screen->geometry().intersected(logical);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (!overlap.isEmpty() && area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

// Logical to physical within one screen: the screen's top-left corner is the same in both.
Rect mapToPhysical(const QRect& r, const QScreen* screen) {
    // With origin 1920, ratio 1.5, x 2020 and width 800, left is 1920 + 150 = 2070 and right 2070
    // + 1200 = 3270. Scaling the width rather than the right edge keeps the size independent of
    // the position.
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const int left = origin.x() + scaled(r.x() - origin.x(), ratio);
    const int top = origin.y() + scaled(r.y() - origin.y(), ratio);
    return {left, top, left + scaled(r.width(), ratio), top + scaled(r.height(), ratio)};
}

}  // namespace

int screenDpi(const QScreen* screen) {
    return screen ? int(std::lround(96.0 * screen->devicePixelRatio())) : 96;
}

// `screen` must not be null, unlike in screenDpi.
MonitorInfo monitorOf(const QScreen* screen) {
    MonitorInfo info;
    info.name = screen->name().toStdString();
    info.geometry = mapToPhysical(screen->geometry(), screen);
    info.workArea = mapToPhysical(screen->availableGeometry(), screen);
    info.dpi = screenDpi(screen);
    return info;
}

std::vector<MonitorInfo> currentMonitors() {
    std::vector<MonitorInfo> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) monitors.push_back(monitorOf(screen));
    return monitors;
}

Rect toPhysical(const QRect& logical) {
    return mapToPhysical(logical, screenForLogical(logical));
}

QRect toLogical(const Rect& physical) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<MonitorInfo> monitors;
    for (const QScreen* screen : screens) monitors.push_back(monitorOf(screen));
    const MonitorInfo* monitor = monitorNearest(physical, monitors);
    // The pointer's offset in `monitors` is the screen's index, which holds because the vector was
    // filled from this same list.
    const QScreen* screen = monitor ? screens[qsizetype(monitor - monitors.data())] : nullptr;
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    // Rounding makes the way back inexact: at ratio 1.5, an offset of 100 becomes 67, which
    // toPhysical turns into 101.
    const int left = origin.x() + scaled(physical.left - origin.x(), 1.0 / ratio);
    const int top = origin.y() + scaled(physical.top - origin.y(), 1.0 / ratio);
    return QRect(left, top, scaled(physical.width(), 1.0 / ratio),
                 scaled(physical.height(), 1.0 / ratio));
}

InitialPlacement initialPlacementForScreens() {
    const std::vector<MonitorInfo> monitors = currentMonitors();
    const MonitorInfo* primary = nullptr;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        // Points into `monitors`, which has to outlive the call below. Without screens it stays
        // null and the default work area applies.
        if (screens[i] == QGuiApplication::primaryScreen()) primary = &monitors[size_t(i)];
    }
    return initialWindowRect(readWindowPlacement(placementFilePath()), monitors, primary);
}

bool writeWindowPlacement(const QWidget& window, const Rect& restoredRect) {
    // The window state is a set of flags, so this one can be set together with the minimised flag.
    const bool maximized = window.windowState().testFlag(Qt::WindowMaximized);
    return writeWindowPlacementFile(placementFilePath(), restoredRect, maximized,
                                    currentMonitors());
}

}  // namespace quillmark::runner
