#pragma once
// Signing in with a Google account on the desktop: the OAuth authorisation-code flow for
// installed applications with PKCE (S256) and a loopback redirect. One object runs one attempt:
// it binds a one-shot listener on 127.0.0.1, opens the browser at the provider's authorisation
// page, waits (at most 5 minutes) for the redirect, checks its state, exchanges the code for an
// ID token and hands that to the service, which answers with the session. Codes, tokens, the
// verifier and the client secret are never logged nor shown.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "framework/listenable.h"
#include "services/account_hub/google_desktop_config.h"
#include "services/account_hub/google_failure.h"
#include "services/account_hub/loopback_server.h"
#include "services/account_hub/oauth_tokens.h"
#include "shell/enums/account_enums.h"
#include "shell/seams/auth_session.h"

namespace quillmark {

class HttpClient;

class GoogleDesktopSignIn {
  public:
    // Opens the address in the user's browser; true when one was opened.
    using OpenBrowser = std::function<framework::Future<bool>(const std::string& address)>;
    using BindServer = std::function<framework::Future<std::shared_ptr<LoopbackServer>>()>;
    using SignInWithIdToken = std::function<framework::Future<AuthSession>(const std::string&)>;

    static constexpr int kBindAttempts = 3;

    // What the flow reaches outside itself; each member left empty takes its default.
    struct Options {
        std::chrono::milliseconds timeout{300'000};
        std::chrono::milliseconds exchangeTimeout{20'000};
        // Default: bindLoopbackServer.
        BindServer bindServer;
        // Default: the system's secure source.
        SecureRandom random;
        // The client of the token request (default: a fresh connection over Qt Network).
        std::function<std::shared_ptr<HttpClient>()> makeHttpClient;
        // Default: the app-wide account calls ("auth/google", then the saved session).
        SignInWithIdToken signInWithIdToken;
    };

    GoogleDesktopSignIn(GoogleDesktopConfig config, OpenBrowser openBrowser);
    GoogleDesktopSignIn(GoogleDesktopConfig config, OpenBrowser openBrowser, Options options);
    ~GoogleDesktopSignIn();
    GoogleDesktopSignIn(const GoogleDesktopSignIn&) = delete;
    GoogleDesktopSignIn& operator=(const GoogleDesktopSignIn&) = delete;

    // The whole flow. Fails with GoogleDesktopSignInException, with the service's
    // AccountServiceError, or (called a second time) with std::logic_error
    // "GoogleDesktopSignIn is single use".
    framework::Future<AuthSession> run();
    // Opens the browser again while it waits for the redirect; false otherwise or on failure.
    framework::Future<bool> reopenBrowser();
    void cancel();
    // Ends the wait for the redirect with `failure`; the first ending wins.
    void fail(GoogleDesktopFailure failure);

    framework::ValueNotifier<GoogleDesktopStage>& stage();
    const GoogleDesktopConfig& config() const;
    std::optional<std::string> authorizationUrl() const;
    // The redirect address of the running attempt ("http://127.0.0.1:<port>"), once bound.
    std::optional<std::string> redirectUri() const;
    bool used() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

// POSTs the code to the token endpoint (form fields grant_type, code, redirect_uri, client_id,
// client_secret when not empty, code_verifier) and answers the ID token of a 200 reply whose
// body is strict UTF-8 JSON with an "id_token" of three dot-separated parts; anything else
// fails with GoogleDesktopSignInException(exchangeFailed).
framework::Future<std::string> exchangeAuthorizationCode(
    HttpClient& client, const GoogleDesktopConfig& config, const std::string& code,
    const std::string& verifier, const std::string& redirectUri, std::chrono::milliseconds limit);

// The service's Google sign-in for an ID token, through the app-wide account calls.
framework::Future<AuthSession> signInWithGoogleIdToken(const std::string& idToken);

}  // namespace quillmark
