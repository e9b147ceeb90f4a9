#pragma once
// Shared by the tool-tab tests: a window with a root navigator (under the app's root key) and the
// tool session host above it, a manager and a tool-status service of the test's own, and helpers
// that open sessions the way the launcher does.

#include <QVBoxLayout>
#include <QWidget>
#include <any>
#include <memory>
#include <string>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/overlay_stack.h"
#include "shell/app_keys.h"
#include "shell/registry/tool_status.h"
#include "shell/tabs/tool_session_host.h"
#include "shell/tabs/tool_session_manager.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::tabs_test {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// The page of a fake tool: keyed "tool-page-<slug>".
inline ScreenBuilder toolPage(const std::string& slug) {
    return [slug](QWidget* parent) {
        auto* page = new QWidget(parent);
        page->setAutoFillBackground(true);
        framework::setKey(page, QStringLiteral("tool-page-") + QString::fromStdString(slug));
        return page;
    };
}

// Adds a session and brings it to front, as opening a tool from the launcher does.
inline std::shared_ptr<ToolSession> openFakeSession(ToolSessionManager& manager,
                                                    const std::string& slug,
                                                    std::optional<int> openerId = std::nullopt) {
    auto session = manager.addSession(slug);
    session->screenBuilder = toolPage(slug);
    session->openerId = openerId;
    manager.activate(session);
    return session;
}

class HostWindow {
  public:
    explicit HostWindow(QSize size = QSize(900, 640)) {
        quillmark::testing::ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new framework::OverlayStack(window.get());
        layout->addWidget(stack);
        root = new framework::Navigator(nullptr, &rootNavigatorKey());
        stack->addLayer(root, true);
        root->push(std::make_shared<framework::PageRoute>(
            [](QWidget* parent) {
                auto* home = new QWidget(parent);
                framework::setKey(home, QStringLiteral("home-page"));
                return home;
            },
            framework::RouteSettings{QStringLiteral("/"), {}}));
        host = new ToolSessionHost(stack, &manager, &status, &rootNavigatorKey());
        stack->addLayer(host, true);
        window->show();
        pumpTurns();
    }
    ~HostWindow() {
        window.reset();
        pumpTurns();
    }

    // The session's tool page once it is shown on its navigator.
    QWidget* toolPageOf(const std::shared_ptr<ToolSession>& session) const {
        return framework::findByKey<QWidget>(
            host, QStringLiteral("tool-page-") + QString::fromStdString(session->slug));
    }
    bool toolPageShown(const std::shared_ptr<ToolSession>& session) {
        framework::Navigator* nav = session->navigatorKey->currentState();
        return nav && nav->currentRoute() &&
               nav->currentRoute()->settings().name ==
                   QStringLiteral("/tool/") + QString::fromStdString(session->slug) &&
               !nav->isTransitioning();
    }

    ToolSessionManager manager;
    ToolStatusService status;
    std::unique_ptr<QWidget> window;
    framework::OverlayStack* stack = nullptr;
    framework::Navigator* root = nullptr;
    ToolSessionHost* host = nullptr;
};

}  // namespace quillmark::tabs_test
