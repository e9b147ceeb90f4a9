#include "shell/launcher/tool_route_page.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/registry/tool_status.h"

namespace quillmark {

ToolRoutePage::ToolRoutePage(std::string slug, const ScreenBuilder& screen, QWidget* parent)
    : QWidget(parent), slug_(std::move(slug)) {
    framework::setKey(this, QStringLiteral("tool-route-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (screen) {
        screen_ = screen(this);
        if (screen_) layout->addWidget(screen_);
    }
    statusListener_ = toolStatusService().listen([this] { statusChanged(); });
}

ToolRoutePage::~ToolRoutePage() {
    if (waitingOn_) waitingOn_->removeEventFilter(this);
}

void ToolRoutePage::statusChanged() {
    if (isToolAvailable(toolStatusService(), slug_)) return;
    // Every notification that finds the tool off checks again after the frame: a status that
    // turns back before then, or a page already gone, leaves it.
    QPointer<ToolRoutePage> self(this);
    framework::afterThisFrame([self] {
        if (self) self->leaveIfStillOff();
    });
}

void ToolRoutePage::leaveIfStillOff() {
    framework::Route* route = framework::Route::of(this);
    // Pages or dialog routes above the tool do not keep it: the route goes while it is active.
    if (!route || !route->isActive()) return;
    if (isToolAvailable(toolStatusService(), slug_)) return;
    // A window-modal dialog runs its own event loop, often from inside the tool's code; taking
    // the page away under it would delete what that code still uses. Wait for it to close and
    // look again then.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (waitingOn_ != modal) {
            if (waitingOn_) waitingOn_->removeEventFilter(this);
            waitingOn_ = modal;
            modal->installEventFilter(this);
        }
        return;
    }
    // Removed, not popped: the tool asks no leave question.
    if (framework::Navigator* navigator = route->navigator()) navigator->removeRoute(route);
}

bool ToolRoutePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == waitingOn_ &&
        (event->type() == QEvent::Hide || event->type() == QEvent::Destroy)) {
        waitingOn_->removeEventFilter(this);
        waitingOn_ = nullptr;
        statusChanged();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillmark
