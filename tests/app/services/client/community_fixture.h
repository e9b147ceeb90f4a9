#pragma once
// Shared by the community tests: the widget application, the fake web service with a community
// client that talks to it, and a sign-in the test switches on and off.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "services/client/community_rest_client.h"
#include "services/client/qt_http_client.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/app/services/client/test_await.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

// Made first in a fixture, so that widgets can exist before the fake service starts.
struct WidgetApp {
    WidgetApp() { ensureApp(); }
};

inline AuthSession signedInAs(std::string header) {
    return AuthSession{std::move(header), "রহিম", "r@x.bd", "", std::string("ref")};
}

class CommunityServiceFixture : public ::testing::Test {
  public:
    CommunityServiceFixture() {
        client = makeClient();
        useServiceRestClient(client.get());
    }
    ~CommunityServiceFixture() override { useServiceRestClient(nullptr); }

    // A client of the fake service that has cached no session yet.
    std::unique_ptr<CommunityRestClient> makeClient() {
        CommunityRestClient::Collaborators c;
        c.communityBase = service.origin() + prefix + "/wp-json/quillmark-community/v1";
        c.directoryBase = service.origin() + prefix + "/wp-json/quillmark-directory/v1";
        c.http = http;
        c.loadSession = [this] {
            std::optional<AuthSession> next = session;
            if (!sessionsToLoad.empty()) {
                next = sessionsToLoad.front();
                sessionsToLoad.pop_front();
            }
            return framework::readyFuture(next);
        };
        c.clock = clock.clock();
        return std::make_unique<CommunityRestClient>(std::move(c));
    }

    std::string communityPath(const std::string& path) const {
        return prefix + "/wp-json/quillmark-community/v1" + path;
    }
    // Gives the service a new address space, so cases of a table never share scripted answers:
    // the next client talks to the service under "/case<n>".
    void startCase(int n) {
        prefix = "/case" + std::to_string(n);
        client = makeClient();
        useServiceRestClient(client.get());
    }
    std::string community(const std::string& path) const {
        return service.origin() + communityPath(path);
    }

    // Put before the service's paths; empty outside table cases.
    std::string prefix;
    WidgetApp app;
    FakeWebService service;
    FakeClock clock;
    std::shared_ptr<HttpClient> http =
        std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
    std::optional<AuthSession> session = signedInAs("Bearer tok");
    std::deque<std::optional<AuthSession>> sessionsToLoad;
    std::unique_ptr<CommunityRestClient> client;
};

}  // namespace quillmark::testing
