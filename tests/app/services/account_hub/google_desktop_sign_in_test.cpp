// The desktop Google sign-in end to end: the authorisation address, the loopback redirect, the
// PKCE-checked token exchange at the fake provider, the service's Google login, the browser's
// result page; and each way it can fail (state, provider error, exchange, service, time-out,
// cancel, browser, binding), the requests the listener refuses, and that no secret is logged.

#include <QTcpSocket>
#include <QtGlobal>

#include "google_sign_in_fixture.h"
#include "services/account_hub/oauth_tokens.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Empty when the run did not fail with a GoogleDesktopSignInException. Tests can therefore compare
// the result directly with an expected failure, and BindRetryTest uses the empty result to show
// that another error came through untranslated.
std::optional<GoogleDesktopFailure> flowFailure(const framework::Future<AuthSession>& run) {
    const auto error = failureOf<GoogleDesktopSignInException>(run);
    if (!error) return std::nullopt;
    return error->failure();
}

// Lookup by name only. The map sorts the fields and a repeated name keeps its last value, so order
// and duplicates have to be checked with namesOf.
std::map<std::string, std::string> formOf(const std::string& body) {
    std::map<std::string, std::string> form;
    for (const auto& [name, value] : decodeFormQuery(body)) form[name] = value;
    return form;
}

// Keeps the order of the body and any repeated name, so comparing with a full list also catches an
// extra or doubled field.
std::vector<std::string> namesOf(const std::string& body) {
    std::vector<std::string> names;
    for (const auto& [name, value] : decodeFormQuery(body)) names.push_back(name);
    return names;
}

// Tells whether something still listens on the port of the redirect address, by making a real TCP
// connection. Only the port is taken from the address; the host is fixed to the loopback. The call
// blocks for up to 1000 ms, and tests use it once a run has ended to show that the listener is
// closed.
bool canConnect(const std::string& redirectUri) {
    const QUrl url(QString::fromStdString(redirectUri));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(url.port()));
    return socket.waitForConnected(1000);
}

// Every message Qt logs while it lives.
class LogCapture {
  public:
    // The store is static and outlives each object, so it is emptied before the handler goes in;
    // otherwise lines of an earlier capture would be searched too. While the handler is installed,
    // messages are stored here and are not passed on to the previous one. Two captures must not
    // overlap, since they would share and clear the same list.
    LogCapture() {
        lines().clear();
        // Qt takes a plain function pointer, so the lambda can capture nothing, not even this.
        // That is why the lines sit behind a static function and not in a member.
        previous_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
                lines().push_back(text.toStdString());
            });
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }

  private:
    // What qInstallMessageHandler returned; the destructor puts it back so that later tests log as
    // before.
    QtMessageHandler previous_;
};

}  // namespace

TEST_F(GoogleSignInFixture, SignsInEndToEndAndAnswersTheBrowserWithTheSuccessPage) {
    service.route("POST", kGoogleLoginPath, ScriptedReply::json(200, kServiceSignInReply));
    // Starts before the flow is made, so messages from its construction onwards are searched at
    // the end of the test.
    LogCapture log;
    auto flow = make();
    std::vector<GoogleDesktopStage> stages;
    // Subscribed before run(), because the change to waitingForBrowser is the first entry expected
    // in the list below.
    auto listener = flow->stage().listen([&] { stages.push_back(flow->stage().value()); });
    auto run = flow->run();
    ASSERT_TRUE(awaitBrowser());

    // The authorisation address: the endpoint's own parameter first, then ours in order.
    const std::string& address = opened[0];
    EXPECT_EQ(flow->authorizationUrl(), address);
    const std::string redirect = *flow->redirectUri();
    EXPECT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(redirect.find('/', 17), std::string::npos);  // no path, no trailing slash
    // Parsed here separately because provider.authorize answers a sorted map, which would lose the
    // order being checked. The "hd" parameter comes from the query that authorizationEndpoint()
    // already carries, so this also shows that the flow appends to an existing query.
    const QUrlQuery query(QUrl(QString::fromStdString(address)));
    std::vector<std::string> names;
    for (const auto& item : query.queryItems()) names.push_back(item.first.toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"hd", "client_id", "redirect_uri", "response_type",
                                               "scope", "state", "code_challenge",
                                               "code_challenge_method", "prompt"}));
    // Checked on the raw address because QUrlQuery leaves a plus sign as it is and does not turn
    // it into a space.
    EXPECT_NE(address.find("scope=openid+email+profile"), std::string::npos);
    // Does two jobs: it returns the parameters, and it binds the code to this client, redirect
    // address and challenge. The exchange further down can succeed only with this same code.
    const auto params = provider.authorize(address, "4/code-one");
    EXPECT_EQ(params.at("client_id"), config.clientId);
    EXPECT_EQ(params.at("redirect_uri"), redirect);
    EXPECT_EQ(params.at("response_type"), "code");
    EXPECT_EQ(params.at("code_challenge_method"), "S256");
    EXPECT_EQ(params.at("prompt"), "select_account");
    // Unpadded base64url carries 6 bits per character, so 32 bytes (256 bits) take 43 characters.
    // The challenge has that length because it is a SHA-256 digest; the state is expected to be
    // equally long.
    EXPECT_EQ(params.at("state").size(), 43u);
    EXPECT_EQ(params.at("code_challenge").size(), 43u);

    // The browser first asks for its page icon, then follows the redirect.
    const HttpResponse icon = callLoopback(*flow, {}, "GET", "/favicon.ico");
    // A request for another path must not use up the flow: the redirect that follows still has to
    // be accepted.
    EXPECT_EQ(icon.status, 404);
    EXPECT_TRUE(icon.body.empty());
    // The page reports how the exchange ended, so this answer can come only after the token
    // request has been settled. The extra "scope" field stands for parameters that the provider
    // adds and that must not disturb the sign-in.
    const HttpResponse page = callLoopback(
        *flow, {{"state", params.at("state")}, {"code", "4/code-one"}, {"scope", "email openid"}});
    ASSERT_TRUE(awaitFuture(run));
    ASSERT_FALSE(run.hasError());
    const AuthSession expected{"Bearer acc-g", "করিম", "k@x.bd", "", std::string("ref-g")};
    EXPECT_EQ(run.value(), expected);
    ASSERT_EQ(saved.size(), 1u);

    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(headerValue(page.headers, "Content-Type"), "text/html; charset=utf-8");
    // The address of this page holds the code and the state in its query. "no-store" keeps the
    // answer out of caches, and "no-referrer" below keeps the browser from passing the address on.
    EXPECT_EQ(headerValue(page.headers, "cache-control"), "no-store");
    EXPECT_EQ(headerValue(page.headers, "Referrer-Policy"), "no-referrer");
    // Everything is blocked except inline styles, so the page has to be self-contained: a script,
    // image or external style sheet added to it would not load.
    EXPECT_EQ(headerValue(page.headers, "Content-Security-Policy"),
              "default-src 'none'; style-src 'unsafe-inline'");
    EXPECT_EQ(headerValue(page.headers, "Connection"), "close");
    EXPECT_NE(page.body.find("লগইন সম্পন্ন"), std::string::npos);
    // This colour marks the success page and #B42318 the failure page. The status cannot tell them
    // apart in every case, as a refusal by the service is also answered with 200.
    EXPECT_NE(page.body.find("#14532D"), std::string::npos);

    // The token request: PKCE verified by the provider, fields in order, the secret sent.
    ASSERT_EQ(provider.tokenRequests.size(), 1u);
    const RecordedRequest& token = provider.tokenRequests[0];
    EXPECT_EQ(token.header("accept"), "application/json");
    EXPECT_EQ(token.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(namesOf(token.body),
              (std::vector<std::string>{"grant_type", "code", "redirect_uri", "client_id",
                                        "client_secret", "code_verifier"}));
    const auto form = formOf(token.body);
    // 64 bytes in unpadded base64url: 512 bits at 6 per character give 85.3, rounded up to 86.
    // PKCE allows 43 to 128 characters.
    EXPECT_EQ(form.at("code_verifier").size(), 86u);
    // Hashing the verifier that was sent must give the challenge in the address the browser
    // opened, which ties the two requests to one sign-in.
    EXPECT_EQ(pkceChallengeOf(form.at("code_verifier")), params.at("code_challenge"));

    // The service got the ID token unchanged.
    ASSERT_GE(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].path, kGoogleLoginPath);
    EXPECT_EQ(service.requests[0].body, "id_token=header.payload.signature");

    // Clean-up: stages in order, the listener gone.
    EXPECT_EQ(stages, (std::vector<GoogleDesktopStage>{GoogleDesktopStage::waitingForBrowser,
                                                       GoogleDesktopStage::finishing,
                                                       GoogleDesktopStage::done}));
    EXPECT_FALSE(canConnect(redirect));

    // Nothing secret reached the log.
    for (const std::string& line : LogCapture::lines()) {
        for (const std::string& secret :
             {std::string("4/code-one"), provider.idToken, config.clientSecret,
              form.at("code_verifier"), params.at("state")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST_F(GoogleSignInFixture, AReloadOfTheRedirectAndOtherMethodsGet404WithAnEmptyBody) {
    service.route("POST", kGoogleLoginPath, ScriptedReply::json(200, kServiceSignInReply));
    // Keeps the token request unanswered, so the flow stays in the finishing stage long enough for
    // the reload to arrive in it.
    provider.hold = true;
    auto flow = make();
    auto run = flow->run();
    ASSERT_TRUE(awaitBrowser());
    const auto params = provider.authorize(opened[0], "c-2");
    // A POST to "/" is refused and the flow keeps waiting.
    const HttpResponse post =
        callLoopback(*flow, {{"state", params.at("state")}, {"code", "c-2"}}, "POST", "/");
    EXPECT_EQ(post.status, 404);
    EXPECT_TRUE(post.body.empty());
    EXPECT_EQ(flow->stage().value(), GoogleDesktopStage::waitingForBrowser);

    // Started without waiting: the answer comes only after provider.release(), so a blocking call
    // at this point would not get its page.
    auto first = startLoopbackCall(*flow, {{"state", params.at("state")}, {"code", "c-2"}});
    // The recorded token request proves that the first redirect was accepted. Without this wait
    // the reload could arrive first and be taken for the real redirect.
    ASSERT_TRUE(pumpUntil([&] { return provider.tokenRequests.size() == 1; }));
    EXPECT_EQ(flow->stage().value(), GoogleDesktopStage::finishing);
    const HttpResponse reload =
        callLoopback(*flow, {{"state", params.at("state")}, {"code", "c-2"}});
    EXPECT_EQ(reload.status, 404);
    EXPECT_TRUE(reload.body.empty());

    // Answers the held request. The run and the first browser call must now both succeed, which
    // shows that the reload did not disturb them.
    provider.release();
    ASSERT_TRUE(awaitFuture(run));
    EXPECT_FALSE(run.hasError());
    ASSERT_TRUE(awaitFuture(first));
    EXPECT_EQ(first.value().status, 200);
}

struct RedirectCase {
    const char* name;
    // False sends the right state with an "x" added, so the field is present but does not match.
    bool rightState;
    // Query fields sent after the state, in this order.
    std::vector<std::pair<std::string, std::string>> extra;
    GoogleDesktopFailure failure;
    const char* pageText;
};

class RedirectFailureTest : public GoogleSignInFixture,
                            public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(RedirectFailureTest, AnswersTheBrowser400AndMakesNoTokenRequest) {
    const RedirectCase& c = GetParam();
    auto flow = make();
    auto run = flow->run();
    ASSERT_TRUE(awaitBrowser());
    const auto params = provider.authorize(opened[0], "code-x");
    // The altered state still begins with the right one, so a comparison that looked only at the
    // start would let it through and fail the test.
    HttpFields query = {{"state", c.rightState ? params.at("state") : params.at("state") + "x"}};
    for (const auto& field : c.extra) query.push_back(field);
    const HttpResponse page = callLoopback(*flow, query);
    ASSERT_TRUE(awaitFuture(run));
    EXPECT_EQ(flowFailure(run), c.failure);
    EXPECT_EQ(page.status, 400);
    EXPECT_NE(page.body.find(c.pageText), std::string::npos);
    EXPECT_NE(page.body.find("#B42318"), std::string::npos);
    // The flow has to decide from the redirect alone: even in cases that carry the issued code,
    // neither the provider's token endpoint nor the service is called.
    EXPECT_TRUE(provider.tokenRequests.empty());
    EXPECT_TRUE(service.requests.empty());
    EXPECT_EQ(flow->stage().value(), GoogleDesktopStage::done);
    EXPECT_FALSE(canConnect(*flow->redirectUri()));
}

// Together the cases fix the order of the checks. The state comes first: "access_denied" with a
// wrong state gives stateMismatch, not denied. Then the error: "server_error" gives providerError
// although a usable code is sent along. The code comes last, and an empty one counts the same as
// none. Only "access_denied" is expected to give denied.
INSTANTIATE_TEST_SUITE_P(
    Redirects, RedirectFailureTest,
    ::testing::Values(
        RedirectCase{"WrongState",
                     false,
                     {{"code", "code-x"}},
                     GoogleDesktopFailure::stateMismatch,
                     "নিরাপত্তা যাচাই মেলেনি"},
        RedirectCase{
            "NoState", false, {}, GoogleDesktopFailure::stateMismatch, "নিরাপত্তা যাচাই মেলেনি"},
        RedirectCase{"ErrorWithWrongStateIsState",
                     false,
                     {{"error", "access_denied"}},
                     GoogleDesktopFailure::stateMismatch,
                     "নিরাপত্তা যাচাই মেলেনি"},
        RedirectCase{"Denied",
                     true,
                     {{"error", "access_denied"}},
                     GoogleDesktopFailure::denied,
                     "Google লগইনের অনুমতি দেওয়া হয়নি"},
        RedirectCase{"OtherError",
                     true,
                     {{"error", "server_error"}, {"code", "code-x"}},
                     GoogleDesktopFailure::providerError,
                     "গুগল দিয়ে লগইন এখন করা যাচ্ছে না"},
        RedirectCase{"EmptyCode",
                     true,
                     {{"code", ""}},
                     GoogleDesktopFailure::providerError,
                     "গুগল দিয়ে লগইন এখন করা যাচ্ছে না"},
        RedirectCase{"NoCode",
                     true,
                     {},
                     GoogleDesktopFailure::providerError,
                     "গুগল দিয়ে লগইন এখন করা যাচ্ছে না"}),
    [](const ::testing::TestParamInfo<RedirectCase>& info) {
        // The name becomes part of the test's name, so GoogleTest needs it to be unique within the
        // suite and made of ASCII letters and digits.
        return std::string(info.param.name);
    });

struct ExchangeCase {
    const char* name;
    // Empty lets the fake provider check the request itself; a value is sent back whatever the
    // request holds.
    std::optional<ScriptedReply> reply;
    // The provider receives a challenge the program never sent.
    bool foreignChallenge;
    // Put into the provider's own answer, so it has no effect when a scripted reply is set; those
    // cases leave it empty.
    std::string idToken;
};

class ExchangeFailureTest : public GoogleSignInFixture,
                            public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(ExchangeFailureTest, GivesExchangeFailedAndTheFailurePage) {
    const ExchangeCase& c = GetParam();
    provider.scripted = c.reply;
    provider.idToken = c.idToken;
    auto flow = make();
    auto run = flow->run();
    ASSERT_TRUE(awaitBrowser());
    const auto params = provider.authorize(opened[0], "code-e");
    // Overwrites the grant just issued for the same code. Client, redirect address and method stay
    // right, so the provider's comparison of verifier and challenge is the only one that can fail,
    // and it answers 400 "invalid_grant".
    if (c.foreignChallenge) {
        provider.grant("code-e", {config.clientId, *flow->redirectUri(),
                                  pkceChallengeOf("a-verifier-the-program-never-made"), "S256"});
    }
    const HttpResponse page =
        callLoopback(*flow, {{"state", params.at("state")}, {"code", "code-e"}});
    ASSERT_TRUE(awaitFuture(run));
    EXPECT_EQ(flowFailure(run), GoogleDesktopFailure::exchangeFailed);
    // (The network layer may send a POST again on a connection dropped before any answer.)
    EXPECT_GE(provider.tokenRequests.size(), 1u);
    EXPECT_EQ(page.status, 400);
    EXPECT_NE(page.body.find("লগইন হয়নি"), std::string::npos);
    // A bad answer has to be stopped before the Google login at the service, including an ID token
    // of the wrong shape.
    EXPECT_TRUE(service.requests.empty());
}

// Each case breaks one thing. "Status400" and "NotUtf8" both carry the well-formed token "a.b.c",
// so the status or the stray byte alone must cause the refusal, even though that byte sits in
// another field. The two tokens with a wrong number of parts come in an otherwise good 200 answer:
// exactly three parts separated by dots are accepted.
INSTANTIATE_TEST_SUITE_P(
    Exchanges, ExchangeFailureTest,
    ::testing::Values(
        ExchangeCase{"VerifierDoesNotMatchChallenge", std::nullopt, true, "a.b.c"},
        ExchangeCase{"TokenOfTwoParts", std::nullopt, false, "header.payload"},
        ExchangeCase{"TokenOfFourParts", std::nullopt, false, "a.b.c.d"},
        ExchangeCase{"Status400", ScriptedReply::json(400, R"({"id_token":"a.b.c"})"), false, ""},
        ExchangeCase{"NotJson", ScriptedReply::json(200, "<html>"), false, ""},
        ExchangeCase{"NotUtf8", ScriptedReply::json(200, "{\"id_token\":\"a.b.c\",\"x\":\"\xff\"}"),
                     false, ""},
        ExchangeCase{"TokenNotText", ScriptedReply::json(200, R"({"id_token":5})"), false, ""},
        ExchangeCase{"ConnectionDropped", ScriptedReply::drop(), false, ""}),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(GoogleSignInFixture, AnEmptySecretSendsNoClientSecretField) {
    // Must happen before make(), so that the flow is built with the empty secret.
    config.clientSecret.clear();
    service.route("POST", kGoogleLoginPath, ScriptedReply::json(200, kServiceSignInReply));
    auto flow = make();
    auto run = flow->run();
    ASSERT_TRUE(awaitBrowser());
    const auto params = provider.authorize(opened[0], "c-s");
    callLoopback(*flow, {{"state", params.at("state")}, {"code", "c-s"}});
    ASSERT_TRUE(awaitFuture(run));
    EXPECT_FALSE(run.hasError());
    ASSERT_EQ(provider.tokenRequests.size(), 1u);
    // The fake provider does not look at client_secret, so the successful run proves nothing about
    // it; the recorded body has to be checked.
    EXPECT_EQ(formOf(provider.tokenRequests[0].body).count("client_secret"), 0u);
}

TEST_F(GoogleSignInFixture, AServiceRefusalPassesItsErrorOnAndTellsTheBrowserToLookInTheApp) {
    service.route("POST", kGoogleLoginPath,
                  ScriptedReply::json(
                      401, R"({"error":{"code":"GOOGLE_TOKEN_INVALID","message":"বাতিল টোকেন"}})"));
    auto flow = make();
    auto run = flow->run();
    ASSERT_TRUE(awaitBrowser());
    const auto params = provider.authorize(opened[0], "c-r");
    const HttpResponse page = callLoopback(*flow, {{"state", params.at("state")}, {"code", "c-r"}});
    ASSERT_TRUE(awaitFuture(run));
    // The exchange went through and only the service refused, so the run ends with the service's
    // own error, code and message unchanged, and not with a GoogleDesktopFailure.
    const auto error = failureOf<AccountServiceError>(run);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, "GOOGLE_TOKEN_INVALID");
    EXPECT_EQ(error->message, "বাতিল টোকেন");
    // Unlike a failed exchange, which gives 400, this is answered with 200 although the text says
    // that the login failed.
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("কারণ অ্যাপে লেখা আছে"), std::string::npos);
    EXPECT_NE(page.body.find("লগইন হয়নি"), std::string::npos);
    EXPECT_TRUE(saved.empty());
}

TEST_F(GoogleSignInFixture, NoRedirectInTimeGivesTimedOutAndClosesTheListener) {
    // Short enough for a test, and set before make() so that it reaches the flow. No redirect is
    // sent, so only the time limit can end the run.
    timeoutMs = 300;
    auto flow = make();
    auto run = flow->run();
    ASSERT_TRUE(awaitBrowser());
    const std::string redirect = *flow->redirectUri();
    ASSERT_TRUE(awaitFuture(run));
    EXPECT_EQ(flowFailure(run), GoogleDesktopFailure::timedOut);
    EXPECT_EQ(flow->stage().value(), GoogleDesktopStage::done);
    EXPECT_FALSE(canConnect(redirect));
}

TEST_F(GoogleSignInFixture, CancelEndsTheWaitAndAReopenIsRefusedAfterwards) {
    auto flow = make();
    auto run = flow->run();
    ASSERT_TRUE(awaitBrowser());
    auto reopened = flow->reopenBrowser();
    ASSERT_TRUE(awaitFuture(reopened));
    EXPECT_TRUE(reopened.value());
    EXPECT_EQ(opened.size(), 2u);
    // The same address means the same state and challenge, so a redirect from either browser
    // window would fit the running flow.
    EXPECT_EQ(opened[1], opened[0]);
    const std::string redirect = *flow->redirectUri();
    flow->cancel();
    flow->fail(GoogleDesktopFailure::timedOut);  // the first ending wins
    ASSERT_TRUE(awaitFuture(run));
    EXPECT_EQ(flowFailure(run), GoogleDesktopFailure::cancelled);
    EXPECT_FALSE(canConnect(redirect));
    // After the end the call still completes, with false, and the launcher is not called again:
    // the count stays at 2.
    auto late = flow->reopenBrowser();
    ASSERT_TRUE(awaitFuture(late));
    EXPECT_FALSE(late.value());
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(GoogleSignInFixture, ABrowserThatDoesNotOpenGivesBrowserUnavailable) {
    browserAnswer = false;
    auto flow = make();
    auto run = flow->run();
    ASSERT_TRUE(awaitFuture(run));
    EXPECT_EQ(flowFailure(run), GoogleDesktopFailure::browserUnavailable);

    // The first flow had a launcher that answered false; this one throws before it returns a
    // future. Both must end as browserUnavailable, so the flow has to catch the exception around
    // the call itself. An unexpected error from bindServer, by contrast, is passed on as it is.
    auto throwing = std::make_unique<GoogleDesktopSignIn>(
        config,
        [](const std::string&) -> framework::Future<bool> {
            throw std::runtime_error("no launcher");
        },
        options());
    auto second = throwing->run();
    ASSERT_TRUE(awaitFuture(second));
    EXPECT_EQ(flowFailure(second), GoogleDesktopFailure::browserUnavailable);
}

TEST_F(GoogleSignInFixture, RunIsSingleUseAndTheSecondCallLeavesTheFirstAlone) {
    auto flow = make();
    auto first = flow->run();
    ASSERT_TRUE(awaitBrowser());
    auto second = flow->run();
    ASSERT_TRUE(awaitFuture(second));
    // Misuse is reported as a logic_error through the future, not as a sign-in failure and not by
    // throwing out of run().
    const auto usage = failureOf<std::logic_error>(second);
    ASSERT_TRUE(usage.has_value());
    EXPECT_STREQ(usage->what(), "GoogleDesktopSignIn is single use");
    EXPECT_FALSE(first.isCompleted());
    EXPECT_EQ(flow->stage().value(), GoogleDesktopStage::waitingForBrowser);
    // The first run is still waiting for a redirect; ending it here lets the test finish without
    // the time-out.
    flow->cancel();
    ASSERT_TRUE(awaitFuture(first));
}

TEST_F(GoogleSignInFixture, AnUnconfiguredClientFailsAtOnceWithoutBinding) {
    // Only spaces, so the check has to treat a blank client id like a missing one.
    config.clientId = "   ";
    int binds = 0;
    auto o = options();
    o.bindServer = [&] {
        ++binds;
        return bindLoopbackServer();
    };
    GoogleDesktopSignIn flow(config, browser(), o);
    auto run = flow.run();
    ASSERT_TRUE(awaitFuture(run));
    EXPECT_EQ(flowFailure(run), GoogleDesktopFailure::notConfigured);
    EXPECT_EQ(flow.stage().value(), GoogleDesktopStage::done);
    // The configuration is checked before anything else is started: no port is opened and no
    // browser is called, yet the stage still ends at done.
    EXPECT_EQ(binds, 0);
    EXPECT_TRUE(opened.empty());
}

struct BindCase {
    const char* name;
    // How many of the first bind calls throw LoopbackSocketError; calls after that bind a real
    // server.
    int socketFailures;
    bool otherError;
    int expectedCalls;
    // Empty both when binding succeeds and when the other error passes through; otherError tells
    // these apart.
    std::optional<GoogleDesktopFailure> failure;
};

class BindRetryTest : public GoogleSignInFixture, public ::testing::WithParamInterface<BindCase> {};

TEST_P(BindRetryTest, TriesThreeTimesOnSocketErrorsOnly) {
    const BindCase& c = GetParam();
    int calls = 0;
    auto o = options();
    o.bindServer = [&]() -> framework::Future<std::shared_ptr<LoopbackServer>> {
        ++calls;
        if (c.otherError) throw std::runtime_error("not a socket problem");
        // The counter has already been raised, so with 2 failures calls 1 and 2 throw and call 3
        // binds. With 3 failures call 3 throws as well, and no fourth call may follow.
        if (calls <= c.socketFailures) throw LoopbackSocketError("port in use");
        return bindLoopbackServer();
    };
    GoogleDesktopSignIn flow(config, browser(), o);
    auto run = flow.run();
    // A flow that has bound its server goes on to wait for a redirect. It is cancelled here, which
    // is why the success case expects cancelled further down.
    if (!c.failure && !c.otherError) {
        ASSERT_TRUE(awaitBrowser());
        flow.cancel();
    }
    ASSERT_TRUE(awaitFuture(run));
    EXPECT_EQ(calls, c.expectedCalls);
    if (c.otherError) {
        EXPECT_TRUE(failureOf<std::runtime_error>(run).has_value());
        // The original error must arrive unwrapped: it is not turned into loopbackUnavailable or
        // any other GoogleDesktopFailure.
        EXPECT_FALSE(flowFailure(run).has_value());
    } else if (c.failure) {
        EXPECT_EQ(flowFailure(run), c.failure);
        // The redirect address needs the bound port, so without a listener the browser must not be
        // opened.
        EXPECT_TRUE(opened.empty());
    } else {
        EXPECT_EQ(flowFailure(run), GoogleDesktopFailure::cancelled);
    }
    EXPECT_EQ(flow.stage().value(), GoogleDesktopStage::done);
}

INSTANTIATE_TEST_SUITE_P(
    Binding, BindRetryTest,
    ::testing::Values(BindCase{"ThirdAttemptBinds", 2, false, 3, std::nullopt},
                      BindCase{"ThreeFailuresGiveLoop", 3, false, 3,
                               GoogleDesktopFailure::loopbackUnavailable},
                      BindCase{"OtherErrorPassesAtOnce", 0, true, 1, std::nullopt}),
    [](const ::testing::TestParamInfo<BindCase>& info) { return std::string(info.param.name); });
