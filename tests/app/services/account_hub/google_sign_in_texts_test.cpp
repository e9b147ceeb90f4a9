// The pieces of the desktop Google sign-in that need no network: PKCE and token encoding, the
// constant-time state comparison, form encoding, the failure messages and codes, the result
// page's escaping, and which client the config picks.

#include <gtest/gtest.h>

#include "services/account_hub/google_desktop_config.h"
#include "services/account_hub/google_failure.h"
#include "services/account_hub/loopback_server.h"
#include "services/account_hub/oauth_tokens.h"
#include "services/account_hub/sign_in_result_page.h"
#include "services/client/app_connections.h"

using namespace quillmark;

// Calls the sign-in's plain functions directly and compares their answers with fixed texts, so a
// changed code, escape or encoding shows up here. Randomness is passed in as a function, which
// lets a test supply known bytes and see how many were asked for. The failure tests walk through
// tables and name the failing row in their output. No test leaves state for another, so their
// order does not matter.
TEST(OAuthTokens, ChallengeFollowsTheS256Example) {
    // The worked example of the PKCE standard.
    EXPECT_EQ(pkceChallengeOf("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(OAuthTokens, RandomTokensUseEveryDrawAndTheUrlSafeAlphabetWithoutPadding) {
    std::vector<std::size_t> requested;
    // Notes the size of each draw and fills it with set bits, so both the amount of randomness and
    // the resulting text are known.
    const SecureRandom allOnes = [&](std::uint8_t* out, std::size_t count) {
        requested.push_back(count);
        for (std::size_t i = 0; i < count; ++i) out[i] = 0xFF;
    };
    const std::string state = randomUrlSafeToken(32, allOnes);
    const std::string verifier = randomUrlSafeToken(64, allOnes);
    EXPECT_EQ(requested, (std::vector<std::size_t>{32, 64}));
    // Base64 puts 6 bits in a character: 32 bytes are 256 bits and need 43 characters, 64 bytes
    // are 512 bits and need 86. Padding would make them 44 and 88.
    EXPECT_EQ(state.size(), 43u);
    EXPECT_EQ(verifier.size(), 86u);
    // 0xFF bytes encode as "_" in base64url ("/" in plain base64).
    EXPECT_EQ(state.substr(0, 4), "____");
    EXPECT_EQ(state.find('='), std::string::npos);
    // The bits 11111011 11111111 split into 62, 63 and, filled up with two zero bits, 60, which
    // are "-", "_" and "8".
    EXPECT_EQ(base64UrlNoPadding("\xfb\xff"), "-_8");

    const SecureRandom system = systemSecureRandom();
    EXPECT_NE(randomUrlSafeToken(32, system), randomUrlSafeToken(32, system));
}

TEST(OAuthTokens, ConstantTimeEqualityComparesWholeTexts) {
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_TRUE(constantTimeEquals("", ""));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    // A text that only begins with the other one is not equal, so the lengths must count as well
    // as the shared part.
    EXPECT_FALSE(constantTimeEquals("abc", "abcd"));
    EXPECT_FALSE(constantTimeEquals("abc", ""));
    // The left text has two characters, the second a null. A comparison that stopped at the null,
    // as C strings do, would call them equal.
    EXPECT_FALSE(constantTimeEquals(std::string("a\0", 2), "a"));
}

TEST(OAuthTokens, FormEncodingAndQueryJoining) {
    // A space becomes "+", the separators are percent-encoded so that they cannot split the value,
    // and the Bengali letter becomes its three UTF-8 bytes. The fields keep their given order.
    EXPECT_EQ(formUrlEncode({{"scope", "openid email"}, {"x", "a&b=c/ড"}}),
              "scope=openid+email&x=a%26b%3Dc%2F%E0%A6%A1");
    EXPECT_EQ(withQuery("https://p/auth", {{"a", "1"}}), "https://p/auth?a=1");
    // An address that already has a query is continued with "&"; one that ends in a bare "?" gets
    // no further separator.
    EXPECT_EQ(withQuery("https://p/auth?hd=x", {{"a", "1"}}), "https://p/auth?hd=x&a=1");
    EXPECT_EQ(withQuery("https://p/auth?", {{"a", "1"}}), "https://p/auth?a=1");
    // A name without "=" gets an empty value, and a percent sign without two hex digits stays as
    // it is instead of spoiling the whole query.
    EXPECT_EQ(decodeFormQuery("a=x+y&b=%E0%A6%A1&c&d=%zz"),
              (HttpFields{{"a", "x y"}, {"b", "ড"}, {"c", ""}, {"d", "%zz"}}));
}

TEST(GoogleFailureTexts, CodesAndMessagesOfEveryFailure) {
    struct Row {
        GoogleDesktopFailure failure;
        const char* code;
        const char* messageStart;
    };
    // A null start means that the failure has no message. The last three rows begin with the same
    // text, so only their codes tell them apart.
    const Row rows[] = {
        {GoogleDesktopFailure::notConfigured, "(কোড: G-CFG)", "কম্পিউটারে Google দিয়ে লগইন শীঘ্রই"},
        {GoogleDesktopFailure::loopbackUnavailable, "(কোড: G-LOOP)", "কম্পিউটারে Google লগইন শুরু"},
        {GoogleDesktopFailure::browserUnavailable, "(কোড: G-BROWSER)", "ব্রাউজার খোলা যায়নি।"},
        {GoogleDesktopFailure::cancelled, "(কোড: G-CANCEL)", nullptr},
        {GoogleDesktopFailure::timedOut, "(কোড: G-TIME)", "৫ মিনিটে লগইন শেষ হয়নি"},
        {GoogleDesktopFailure::stateMismatch, "(কোড: G-STATE)", "নিরাপত্তা যাচাই মেলেনি"},
        {GoogleDesktopFailure::denied, "(কোড: G-DENIED)", "Google লগইনের অনুমতি"},
        {GoogleDesktopFailure::providerError, "(কোড: G-PROVIDER)", "গুগল দিয়ে লগইন এখন"},
        {GoogleDesktopFailure::exchangeFailed, "(কোড: G-EXCHANGE)", "গুগল দিয়ে লগইন এখন"},
        {GoogleDesktopFailure::serverLogin, "(কোড: G-SERVER)", "গুগল দিয়ে লগইন এখন"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(enumName(row.failure)));
        EXPECT_EQ(googleFailureCode(row.failure), row.code);
        const auto message = googleFailureMessage(row.failure);
        if (!row.messageStart) {
            EXPECT_FALSE(message.has_value());
        } else {
            ASSERT_TRUE(message.has_value());
            // rfind from position 0 can only match at the very beginning, which makes this a
            // prefix test; the rest of the wording is left open.
            EXPECT_EQ(message->rfind(row.messageStart, 0), 0u);
        }
    }
    EXPECT_STREQ(GoogleDesktopSignInException(GoogleDesktopFailure::stateMismatch).what(),
                 "GoogleDesktopSignInException(stateMismatch)");
}

TEST(GoogleFailureTexts, ServerCodesAreCleanedAndCut) {
    // Letters are raised to upper case, digits and underscores stay, and other characters are
    // dropped. The result is cut at 32 characters, so 40 letters leave 32, and if nothing remains
    // the plain G-SERVER code is used.
    const std::pair<std::string, std::string> rows[] = {
        {"GOOGLE_TOKEN_INVALID", "(কোড: G-SERVER-GOOGLE_TOKEN_INVALID)"},
        {"bad token/x!", "(কোড: G-SERVER-BADTOKENX)"},
        {"", "(কোড: G-SERVER)"},
        {"!!/ ", "(কোড: G-SERVER)"},
        {std::string(40, 'a'), "(কোড: G-SERVER-" + std::string(32, 'A') + ")"},
        {"ক_1", "(কোড: G-SERVER-_1)"},
    };
    for (const auto& [code, expected] : rows) EXPECT_EQ(serverFailureCode(code), expected) << code;
}

TEST(SignInResultPage, EscapesInsertedTextsAndNamesTheReason) {
    // The ampersand in the input is escaped exactly once. Replacing it after the other characters
    // would also change the entities just written, such as "&lt;" into "&amp;lt;".
    EXPECT_EQ(htmlEscape(R"(<a href="x">'&'</a>)"),
              "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;&#47;a&gt;");
    const std::string success = signInResultPage(std::nullopt, true);
    EXPECT_NE(success.find("<html lang=\"bn\">"), std::string::npos);
    EXPECT_NE(success.find("<title>Quillmark — লগইন সম্পন্ন</title>"), std::string::npos);
    EXPECT_NE(success.find("&#10003;"), std::string::npos);
    EXPECT_NE(success.find("lang=\"en\""), std::string::npos);
    EXPECT_NE(success.find("Sign-in complete"), std::string::npos);
    EXPECT_EQ(success.find("<script"), std::string::npos);
    EXPECT_EQ(success.find("<img"), std::string::npos);

    const std::string denied = signInResultPage(GoogleDesktopFailure::denied, false);
    EXPECT_NE(denied.find("Google লগইনের অনুমতি দেওয়া হয়নি"), std::string::npos);
    EXPECT_NE(denied.find("Sign-in did not finish"), std::string::npos);
    EXPECT_NE(denied.find("#B42318"), std::string::npos);
    // The quotes of the time-out message arrive escaped.
    EXPECT_NE(signInResultPage(GoogleDesktopFailure::timedOut, false)
                  .find("&quot;Google দিয়ে লগইন করুন&quot;"),
              std::string::npos);
    // A cancelled sign-in has no notice in the app, but the browser page still has to state a
    // reason.
    EXPECT_EQ(signInPageReason(GoogleDesktopFailure::cancelled), "লগইন বাতিল করা হয়েছে।");
    EXPECT_EQ(signInPageReason(std::nullopt), signInPageReason(GoogleDesktopFailure::serverLogin));
}

TEST(GoogleDesktopConfigTest, ADeliveredClientWinsAndIsNeverMixedWithTheDefaultSecret) {
    const GoogleDesktopSettings settings{"default-id", "default-secret", "https://p/auth",
                                         "https://p/token"};
    AppConnections none;
    GoogleDesktopConfig config = googleDesktopConfigFor(none, settings);
    EXPECT_EQ(config, (GoogleDesktopConfig{"default-id", "default-secret", "https://p/auth",
                                           "https://p/token"}));
    AppConnections delivered;
    // Only the ID is delivered here. The default secret belongs to the default ID, so it must not
    // be paired with this one.
    delivered.googleDesktopClientId = "delivered-id";
    config = googleDesktopConfigFor(delivered, settings);
    EXPECT_EQ(config.clientId, "delivered-id");
    EXPECT_EQ(config.clientSecret, "");
    delivered.googleDesktopClientSecret = "delivered-secret";
    EXPECT_EQ(googleDesktopConfigFor(delivered, settings).clientSecret, "delivered-secret");

    // config is still the result from before the secret was delivered, so the ID is enough to
    // count as configured.
    EXPECT_TRUE(isGoogleDesktopConfigured(config));
    // An ID made only of blanks counts as missing.
    config.clientId = " \t";
    EXPECT_FALSE(isGoogleDesktopConfigured(config));
    EXPECT_FALSE(isGoogleDesktopConfigured(googleDesktopConfigFor(none, GoogleDesktopSettings{})));
}
