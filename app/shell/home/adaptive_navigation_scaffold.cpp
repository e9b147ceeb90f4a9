/*
 * Places a body beside a navigation rail or behind a floating bottom bar, depending on the
 * window's size class. All placing happens in relayout, which rebuilds the navigation when the
 * class changes or rebuildNavigation forces it, and otherwise only moves the widgets.
 */
#include "shell/home/adaptive_navigation_scaffold.h"

#include <QEvent>

#include "framework/keys.h"
#include "shell/frame/window_class.h"
#include "shell/home/home_layout.h"

namespace quillmark {

AdaptiveNavigationScaffold::AdaptiveNavigationScaffold(QWidget* body, BarBuilder bottomBar,
                                                       RailBuilder rail, QWidget* parent)
    : QWidget(parent),
      body_(body),
      barBuilder_(std::move(bottomBar)),
      railBuilder_(std::move(rail)) {
    framework::setKey(this, QStringLiteral("adaptive-scaffold"));
    bodyBox_ = new QWidget(this);
    framework::setKey(bodyBox_, QStringLiteral("adaptive-body"));
    body_->setParent(bodyBox_);
    body_->show();
    railBox_ = new QWidget(this);
    framework::setKey(railBox_, QStringLiteral("adaptive-rail"));
}

void AdaptiveNavigationScaffold::rebuildNavigation() {
    relayout(true);
}

void AdaptiveNavigationScaffold::relayout(bool force) {
    const AppWindowClass now = windowClassOf(this);
    // The laidOut_ flag makes the first pass build the navigation whatever class_ holds by then.
    if (force || !laidOut_ || now != class_) {
        laidOut_ = true;
        class_ = now;
        // Deletion is deferred because a click inside the old bar or rail may have led here; the
        // pointers are cleared at once so that nothing below uses them.
        if (bar_) bar_->deleteLater();
        if (rail_) rail_->deleteLater();
        bar_ = nullptr;
        rail_ = nullptr;
        if (usesBottomDock(now)) {
            if (barBuilder_) bar_ = barBuilder_(this);
        } else if (railBuilder_) {
            rail_ = railBuilder_(railBox_, now);
        }
        if (bar_) bar_->show();
        if (rail_) rail_->show();
    }
    // A width of 0 means no rail: its box is hidden and the body starts at the left edge.
    const int railWidth = navigationRailWidth(class_);
    railBox_->setVisible(railWidth > 0);
    railBox_->setGeometry(0, 0, railWidth, height());
    if (rail_) rail_->setGeometry(0, 0, railWidth, height());
    // On compact windows the content runs on behind the floating dock.
    bodyBox_->setGeometry(railWidth, 0, width() - railWidth, height());
    body_->setGeometry(0, 0, bodyBox_->width(), bodyBox_->height());
    if (bar_) {
        const int h = bar_->sizeHint().height();
        // In a 400 by 800 window a bar 64 high stands at x 12 and y 726, 376 wide.
        bar_->setGeometry(12, height() - 10 - h, width() - 24, h);
        bar_->raise();
    }
}

void AdaptiveNavigationScaffold::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout(false);
}

bool AdaptiveNavigationScaffold::event(QEvent* event) {
    // A new parent can mean another window, and with it another size class without any resize.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) relayout(false);
    return QWidget::event(event);
}

}  // namespace quillmark
