#include "shell/launcher/tool_route_page.h"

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

void ToolRoutePage::statusChanged() {
    if (isToolAvailable(toolStatusService(), slug_)) return;
    // Every notification that finds the tool off checks again after the frame: a status that
    // turns back before then, a dialog or sheet above the tool, or a page already gone leaves it.
    QPointer<ToolRoutePage> self(this);
    framework::afterThisFrame([self] {
        if (!self || !self->isVisible()) return;
        framework::Route* route = framework::Route::of(self);
        if (!route || !route->isActive() || !route->isCurrent()) return;
        if (isToolAvailable(toolStatusService(), self->slug_)) return;
        // Removed, not popped: the tool asks no leave question.
        if (framework::Navigator* navigator = route->navigator()) navigator->removeRoute(route);
    });
}

}  // namespace quillmark
