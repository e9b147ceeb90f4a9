#pragma once
// The desktop Google sign-in against the fake provider and the fake web service: the flow's
// browser is the test, which reads the authorisation address, lets the provider issue a code and
// then calls the loopback address as the provider's redirect would.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_google_provider.h"
#include "services/account_hub/google_desktop_sign_in.h"
#include "services/client/account_service.h"
#include "tests/app/services/client/service_client_fixture.h"

namespace quillmark::testing {

inline constexpr const char* kGoogleLoginPath = "/wp-json/quillmark/v1/auth/google";
inline constexpr const char* kServiceSignInReply =
    R"({"access_token":"acc-g","refresh_token":"ref-g","user":{"name":"করিম","email":"k@x.bd"}})";

class GoogleSignInFixture : public ::testing::Test {
  protected:
    GoogleSignInFixture() {
        config.clientId = "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.example";
        config.clientSecret = "SECRET-abcdefghijklmnopqrstuvwxyz01";
        config.authorizationEndpoint = provider.authorizationEndpoint();
        config.tokenEndpoint = provider.tokenEndpoint();
        service.route("GET", "/wp-json/wp/v2/users/me", ScriptedReply::json(404, "{}"));
    }

    AccountService& account() {
        if (!account_) {
            AccountService::Collaborators c;
            c.webHost = service.origin();
            c.headers = &headers;
            c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
            c.saveSession = [this](const AuthSession& s) {
                saved.push_back(s);
                return framework::readyFuture();
            };
            c.refreshAccessToken = [](const std::string&) {
                return framework::readyFuture(std::optional<std::string>());
            };
            account_ = std::make_unique<AccountService>(std::move(c));
        }
        return *account_;
    }

    GoogleDesktopSignIn::Options options() {
        GoogleDesktopSignIn::Options o;
        o.timeout = std::chrono::milliseconds(timeoutMs);
        o.signInWithIdToken = [this](const std::string& idToken) {
            return account().signInWithGoogle(idToken);
        };
        return o;
    }

    // A browser that records the addresses it is asked to open and answers `browserAnswer`.
    GoogleDesktopSignIn::OpenBrowser browser() {
        return [this](const std::string& address) {
            opened.push_back(address);
            return framework::readyFuture(browserAnswer);
        };
    }

    std::unique_ptr<GoogleDesktopSignIn> make() {
        return std::make_unique<GoogleDesktopSignIn>(config, browser(), options());
    }

    // Waits until the browser was opened.
    bool awaitBrowser(std::size_t count = 1) {
        return pumpUntil([&] { return opened.size() >= count; }, 5000);
    }

    // A request to the flow's loopback address, as a browser sends it.
    HttpResponse callLoopback(const GoogleDesktopSignIn& flow, HttpFields query,
                              const std::string& method = "GET", const std::string& path = "/") {
        HttpRequest request;
        request.method = method;
        request.url = flow.redirectUri().value_or("http://127.0.0.1:1") + path;
        request.query = std::move(query);
        request.timeout = std::chrono::milliseconds(5000);
        auto reply = browserClient.send(std::move(request));
        EXPECT_TRUE(awaitFuture(reply));
        return reply.isCompleted() && !reply.hasError() ? reply.value() : HttpResponse();
    }

    // Starts the request without waiting for its answer.
    framework::Future<HttpResponse> startLoopbackCall(const GoogleDesktopSignIn& flow,
                                                      HttpFields query) {
        HttpRequest request;
        request.url = *flow.redirectUri() + "/";
        request.query = std::move(query);
        request.timeout = std::chrono::milliseconds(5000);
        return browserClient.send(std::move(request));
    }

    FakeGoogleProvider provider;
    FakeWebService service;
    ClientHeaders headers{knownHeaderSources()};
    QtHttpClient browserClient{QtHttpClient::Connection::fresh};
    GoogleDesktopConfig config;
    int timeoutMs = 10000;
    bool browserAnswer = true;
    std::vector<std::string> opened;
    std::vector<AuthSession> saved;

  private:
    std::unique_ptr<AccountService> account_;
};

}  // namespace quillmark::testing
