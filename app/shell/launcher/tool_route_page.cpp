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
    if (leaving_ || isToolAvailable(toolStatusService(), slug_)) return;
    framework::Route* route = framework::Route::of(this);
    if (!route || !route->isCurrent()) return;
    leaving_ = true;
    QPointer<ToolRoutePage> self(this);
    framework::afterThisFrame([self] {
        if (!self) return;
        framework::Route* route = framework::Route::of(self);
        if (!route || !route->isActive()) return;
        if (framework::Navigator* navigator = route->navigator()) navigator->removeRoute(route);
    });
}

}  // namespace quillmark
