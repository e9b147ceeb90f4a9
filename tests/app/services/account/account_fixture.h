#pragma once
// Shared by the account screen tests: the fake web service with the real account calls over it,
// the sessions they stored, and a window with a message host around a navigator where the pages
// are pushed.

#include <QTest>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "services/account/launch_external.h"
#include "services/client/account_service.h"
#include "shell/app_services.h"
#include "shell/settings/service_links.h"
#include "tests/app/services/client/service_client_fixture.h"
#include "typing.h"

namespace quillmark::testing {

inline constexpr const char* kSignInReply =
    R"({"access_token":"acc","refresh_token":"ref","user":{"name":"রহিম","email":"r@x.bd"}})";

// The service's error envelope for `code`.
inline std::string errorBody(const std::string& code, const std::string& message = "server says",
                             const std::string& email = "") {
    std::string details = email.empty() ? "" : R"(,"details":{"email":")" + email + R"("})";
    return R"({"error":{"code":")" + code + R"(","message":")" + message + "\"" + details + "}}";
}

class AccountScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        appServiceSeams().webHost = "https://quillmark.example";
        serviceLinks().supportNumber = "01711000000";
        serviceLinks().supportChatLink = "https://chat.example/8801711000000";
        setExternalLauncher([this](const std::string& address) {
            opened.push_back(address);
            return framework::readyFuture(launcherAnswer);
        });
        AccountService::Collaborators c;
        c.webHost = service.origin();
        c.headers = &headers;
        c.saveSession = [this](const AuthSession& s) {
            if (saveFails) throw std::runtime_error("store broken");
            saved.push_back(s);
            return framework::readyFuture();
        };
        c.refreshAccessToken = [](const std::string&) {
            return framework::readyFuture(std::optional<std::string>());
        };
        account = std::make_unique<AccountService>(std::move(c));

        window = std::make_unique<framework::MessageHost>();
        navigator = new framework::Navigator();
        window->setContent(navigator);
        window->resize(900, 1100);
        window->show();
        // Focus lands only in the active window, as on a user's desktop; no test should depend on
        // an earlier one having left a window active.
        QApplication::setActiveWindow(window.get());
    }

    void TearDown() override {
        setExternalLauncher({});
        window.reset();
        pumpTurns();
    }

    // Pushes a page built by `builder` on the navigator and lets it mount.
    void pushPage(framework::PageRoute::Builder builder) {
        navigator->push(std::make_shared<framework::PageRoute>(std::move(builder)));
        pumpTurns(8);
    }

    template <class T = QWidget>
    T* find(const QString& key) const {
        return framework::findByKey<T>(window.get(), key);
    }

    // The requests that reached `path`.
    std::vector<RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<RecordedRequest> found;
        for (const auto& request : service.requests) {
            if (request.path == path) found.push_back(request);
        }
        return found;
    }

    static std::string endpoint(const std::string& path) { return "/wp-json/quillmark/v1/" + path; }

    FakeWebService service;
    ClientHeaders headers{knownHeaderSources()};
    std::unique_ptr<AccountService> account;
    std::vector<AuthSession> saved;
    bool saveFails = false;
    std::vector<std::string> opened;
    bool launcherAnswer = true;
    std::unique_ptr<framework::MessageHost> window;
    framework::Navigator* navigator = nullptr;
};

}  // namespace quillmark::testing
