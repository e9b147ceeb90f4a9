#include "services/account_hub/google_desktop_sign_in.h"

#include <QStringDecoder>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "framework/timer.h"
#include "services/account_hub/sign_in_result_page.h"
#include "services/client/account_service.h"
#include "services/client/qt_http_client.h"
#include "services/client/service_client.h"
#include "shell/common/json_limits.h"

namespace quillmark {

using framework::Future;
using framework::Promise;

struct GoogleDesktopSignIn::State {
    GoogleDesktopConfig config;
    OpenBrowser openBrowser;
    Options options;
    framework::ValueNotifier<GoogleDesktopStage> stage{GoogleDesktopStage::starting};
    std::optional<Promise<std::shared_ptr<LoopbackRequest>>> pending;
    std::optional<std::string> authorizationUrl;
    std::optional<std::string> redirectUri;
    bool used = false;

    // Owned by one run, released by its clean-up.
    std::shared_ptr<LoopbackServer> server;
    std::unique_ptr<framework::Timer> timer;
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<LoopbackRequest> request;
    bool cleanedUp = false;
};

namespace {

using State = GoogleDesktopSignIn::State;

std::exception_ptr failureError(GoogleDesktopFailure failure) {
    return std::make_exception_ptr(GoogleDesktopSignInException(failure));
}

std::optional<GoogleDesktopFailure> flowFailureOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const GoogleDesktopSignInException& e) {
        return e.failure();
    } catch (...) {
        return std::nullopt;
    }
}

void failPending(State& s, GoogleDesktopFailure failure) {
    if (s.pending && !s.pending->isCompleted()) s.pending->completeError(failureError(failure));
}

void handleRequest(State& s, std::shared_ptr<LoopbackRequest> request) {
    if (s.pending && !s.pending->isCompleted() && request->method() == "GET" &&
        request->path() == "/") {
        s.pending->complete(std::move(request));
        return;
    }
    sendSignInPage(*request, 404, std::nullopt, false);
}

// Runs once on every path after the listener was bound, in this order.
void cleanUp(State& s) {
    if (s.cleanedUp) return;
    s.cleanedUp = true;
    if (s.timer) s.timer->cancel();
    s.timer.reset();
    s.stage.setValue(GoogleDesktopStage::done);
    s.client.reset();
    if (s.server) {
        s.server->cancelSubscription();
        s.server->closeForcibly();
    }
    s.server.reset();
    s.request.reset();
}

// Binds the listener; a socket failure is tried again at once, at most kBindAttempts in all.
Future<std::shared_ptr<LoopbackServer>> bindWithRetry(const std::shared_ptr<State>& s,
                                                      int attempt) {
    Future<std::shared_ptr<LoopbackServer>> bound;
    try {
        bound = s->options.bindServer();
    } catch (...) {
        bound = Future<std::shared_ptr<LoopbackServer>>::failed(std::current_exception());
    }
    Promise<std::shared_ptr<LoopbackServer>> result;
    bound.onComplete([s, attempt, result](const Future<std::shared_ptr<LoopbackServer>>& f) {
        if (!f.hasError()) {
            if (f.value()) {
                result.complete(f.value());
            } else {
                result.completeError(
                    std::make_exception_ptr(LoopbackSocketError("no listener was bound")));
            }
            return;
        }
        try {
            std::rethrow_exception(f.error());
        } catch (const LoopbackSocketError&) {
            if (attempt < GoogleDesktopSignIn::kBindAttempts) {
                result.completeFrom(bindWithRetry(s, attempt + 1));
            } else {
                result.completeError(failureError(GoogleDesktopFailure::loopbackUnavailable));
            }
        } catch (...) {
            result.completeError(f.error());
        }
    });
    return result.future();
}

void finishWithError(const std::shared_ptr<State>& s, const Promise<AuthSession>& result,
                     std::exception_ptr error) {
    cleanUp(*s);
    result.completeError(std::move(error));
}

// Steps after the redirect arrived: checks, exchange, the service's sign-in, the browser page.
void completeAfterRedirect(const std::shared_ptr<State>& s, const Promise<AuthSession>& result,
                           const std::string& expectedState, const std::string& verifier) {
    s->stage.setValue(GoogleDesktopStage::finishing);
    LoopbackRequest& request = *s->request;
    const auto rejected = [&](GoogleDesktopFailure failure) {
        sendSignInPage(request, 400, failure, false);
        finishWithError(s, result, failureError(failure));
    };
    const std::optional<std::string> state = request.queryValue("state");
    if (!state || !constantTimeEquals(*state, expectedState)) {
        rejected(GoogleDesktopFailure::stateMismatch);
        return;
    }
    if (const auto error = request.queryValue("error")) {
        rejected(*error == "access_denied" ? GoogleDesktopFailure::denied
                                           : GoogleDesktopFailure::providerError);
        return;
    }
    const std::optional<std::string> code = request.queryValue("code");
    if (!code || code->empty()) {
        rejected(GoogleDesktopFailure::providerError);
        return;
    }
    Future<std::string> exchanged = exchangeAuthorizationCode(
        *s->client, s->config, *code, verifier, *s->redirectUri, s->options.exchangeTimeout);
    exchanged.onComplete([s, result](const Future<std::string>& f) {
        if (f.hasError()) {
            const auto failure = flowFailureOf(f.error());
            if (failure && s->request && !s->request->answered()) {
                sendSignInPage(*s->request, 400, failure, false);
            }
            finishWithError(s, result, f.error());
            return;
        }
        Future<AuthSession> signedIn;
        try {
            signedIn = s->options.signInWithIdToken(f.value());
        } catch (...) {
            signedIn = Future<AuthSession>::failed(std::current_exception());
        }
        signedIn.onComplete([s, result](const Future<AuthSession>& g) {
            if (g.hasError()) {
                if (s->request)
                    sendSignInPage(*s->request, 200, GoogleDesktopFailure::serverLogin, false);
                s->request.reset();
                finishWithError(s, result, g.error());
                return;
            }
            if (s->request) sendSignInPage(*s->request, 200, std::nullopt, true);
            cleanUp(*s);
            result.complete(g.value());
        });
    });
}

void runAfterBound(const std::shared_ptr<State>& s, const Promise<AuthSession>& result,
                   std::shared_ptr<LoopbackServer> server) {
    s->server = std::move(server);
    const std::uint16_t port = s->server->port();
    std::weak_ptr<State> weak = s;
    s->server->listen([weak](std::shared_ptr<LoopbackRequest> request) {
        if (auto locked = weak.lock()) {
            handleRequest(*locked, std::move(request));
        } else {
            sendSignInPage(*request, 404, std::nullopt, false);
        }
    });
    s->timer = framework::Timer::once(s->options.timeout, [weak] {
        if (auto locked = weak.lock()) failPending(*locked, GoogleDesktopFailure::timedOut);
    });
    s->client = s->options.makeHttpClient();

    s->redirectUri = "http://127.0.0.1:" + std::to_string(port);
    const std::string state = randomUrlSafeToken(32, s->options.random);
    const std::string verifier = randomUrlSafeToken(64, s->options.random);
    const std::string challenge = pkceChallengeOf(verifier);
    s->authorizationUrl =
        withQuery(s->config.authorizationEndpoint, {{"client_id", s->config.clientId},
                                                    {"redirect_uri", *s->redirectUri},
                                                    {"response_type", "code"},
                                                    {"scope", "openid email profile"},
                                                    {"state", state},
                                                    {"code_challenge", challenge},
                                                    {"code_challenge_method", "S256"},
                                                    {"prompt", "select_account"}});

    s->stage.setValue(GoogleDesktopStage::waitingForBrowser);
    Future<bool> opened;
    try {
        opened = s->openBrowser(*s->authorizationUrl);
    } catch (...) {
        opened = Future<bool>::failed(std::current_exception());
    }
    opened.onComplete([weak](const Future<bool>& f) {
        auto locked = weak.lock();
        if (!locked) return;
        if (f.hasError() || !f.value()) {
            failPending(*locked, GoogleDesktopFailure::browserUnavailable);
        }
    });

    s->pending->future().onComplete(
        [s, result, state, verifier](const Future<std::shared_ptr<LoopbackRequest>>& f) {
            if (f.hasError()) {
                finishWithError(s, result, f.error());
                return;
            }
            s->request = f.value();
            completeAfterRedirect(s, result, state, verifier);
        });
}

bool isStrictUtf8(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text =
        decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    (void)text;
    return !decoder.hasError();
}

}  // namespace

GoogleDesktopSignIn::GoogleDesktopSignIn(GoogleDesktopConfig config, OpenBrowser openBrowser)
    : GoogleDesktopSignIn(std::move(config), std::move(openBrowser), Options()) {}

GoogleDesktopSignIn::GoogleDesktopSignIn(GoogleDesktopConfig config, OpenBrowser openBrowser,
                                         Options options)
    : state_(std::make_shared<State>()) {
    state_->config = std::move(config);
    state_->openBrowser = std::move(openBrowser);
    if (!options.bindServer) options.bindServer = &bindLoopbackServer;
    if (!options.random) options.random = systemSecureRandom();
    if (!options.makeHttpClient) {
        options.makeHttpClient = [] {
            return std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        };
    }
    if (!options.signInWithIdToken) options.signInWithIdToken = &signInWithGoogleIdToken;
    state_->options = std::move(options);
}

GoogleDesktopSignIn::~GoogleDesktopSignIn() {
    // An attempt still waiting ends as cancelled; its clean-up follows from that.
    failPending(*state_, GoogleDesktopFailure::cancelled);
}

Future<AuthSession> GoogleDesktopSignIn::run() {
    const std::shared_ptr<State> s = state_;
    if (s->used) {
        return Future<AuthSession>::failed(
            std::make_exception_ptr(std::logic_error("GoogleDesktopSignIn is single use")));
    }
    s->used = true;
    if (!isGoogleDesktopConfigured(s->config)) {
        s->stage.setValue(GoogleDesktopStage::done);
        return Future<AuthSession>::failed(failureError(GoogleDesktopFailure::notConfigured));
    }
    s->pending.emplace();
    Promise<AuthSession> result;
    bindWithRetry(s, 1).onComplete([s, result](const Future<std::shared_ptr<LoopbackServer>>& f) {
        if (f.hasError()) {
            s->stage.setValue(GoogleDesktopStage::done);
            result.completeError(f.error());
            return;
        }
        try {
            runAfterBound(s, result, f.value());
        } catch (...) {
            finishWithError(s, result, std::current_exception());
        }
    });
    return result.future();
}

Future<bool> GoogleDesktopSignIn::reopenBrowser() {
    const std::shared_ptr<State> s = state_;
    if (!s->authorizationUrl || s->stage.value() != GoogleDesktopStage::waitingForBrowser) {
        return framework::readyFuture(false);
    }
    try {
        return s->openBrowser(*s->authorizationUrl).catchError([](std::exception_ptr) {
            return false;
        });
    } catch (...) {
        return framework::readyFuture(false);
    }
}

void GoogleDesktopSignIn::cancel() {
    fail(GoogleDesktopFailure::cancelled);
}

void GoogleDesktopSignIn::fail(GoogleDesktopFailure failure) {
    failPending(*state_, failure);
}

framework::ValueNotifier<GoogleDesktopStage>& GoogleDesktopSignIn::stage() {
    return state_->stage;
}

const GoogleDesktopConfig& GoogleDesktopSignIn::config() const {
    return state_->config;
}

std::optional<std::string> GoogleDesktopSignIn::authorizationUrl() const {
    return state_->authorizationUrl;
}

std::optional<std::string> GoogleDesktopSignIn::redirectUri() const {
    return state_->redirectUri;
}

bool GoogleDesktopSignIn::used() const {
    return state_->used;
}

Future<std::string> exchangeAuthorizationCode(HttpClient& client, const GoogleDesktopConfig& config,
                                              const std::string& code, const std::string& verifier,
                                              const std::string& redirectUri,
                                              std::chrono::milliseconds limit) {
    HttpFields fields = {{"grant_type", "authorization_code"},
                         {"code", code},
                         {"redirect_uri", redirectUri},
                         {"client_id", config.clientId}};
    if (!config.clientSecret.empty()) fields.emplace_back("client_secret", config.clientSecret);
    fields.emplace_back("code_verifier", verifier);

    HttpRequest request;
    request.method = "POST";
    request.url = config.tokenEndpoint;
    request.headers = {{"Accept", "application/json"},
                       {"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = formUrlEncode(fields);
    request.timeout = limit;
    return client.send(std::move(request)).then([](const HttpResponse& response) -> std::string {
        const auto refused = [] {
            return GoogleDesktopSignInException(GoogleDesktopFailure::exchangeFailed);
        };
        if (!response.arrived() || response.status != 200) throw refused();
        if (!isStrictUtf8(response.body)) throw refused();
        const nlohmann::json body = parseJsonLimited<nlohmann::json>(response.body, nullptr, false);
        if (!body.is_object()) throw refused();
        const auto token = body.find("id_token");
        if (token == body.end() || !token->is_string()) throw refused();
        const std::string idToken = token->get<std::string>();
        int dots = 0;
        for (const char c : idToken) dots += c == '.' ? 1 : 0;
        if (dots != 2) throw refused();
        return idToken;
    });
}

Future<AuthSession> signInWithGoogleIdToken(const std::string& idToken) {
    return accountService().signInWithGoogle(idToken);
}

}  // namespace quillmark
