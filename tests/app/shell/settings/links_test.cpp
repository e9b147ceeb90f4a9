// Which links are let through (safe https, openable, update links by platform), the launcher
// channel's guard, and the update link opener with its download-page fallback.
#include <gtest/gtest.h>

#include "settings_test_support.h"
#include "shell/settings/link_launcher.h"
#include "shell/settings/platform_wording.h"
#include "shell/settings/safe_links.h"
#include "shell/settings/service_links.h"
#include "shell/settings/update_link.h"

using namespace quillmark;
using quillmark::testing::NativeSide;
using quillmark::testing::settle;

TEST(SafeLinks, HttpsLinksWithAHostAndNoUserInformationOnly) {
    struct Case {
        const char* link;
        bool safe;
    };
    const Case cases[] = {
        {"https://example.org", true},
        {"https://example.org/a/b?x=1#y", true},
        {"HTTPS://Example.org/path", true},
        {"https://example.org:8443/p", true},
        {"http://example.org", false},
        {"javascript:alert(1)", false},
        {"https:///nohost", false},
        {"https:nohost", false},
        {"https://user@example.org", false},
        {"https://user:pw@example.org", false},
        {"https://@example.org", false},
        {"//example.org", false},
        {"/relative", false},
        {"", false},
        {"https://exa mple.org", false},
        {"data:text/html,<b>x</b>", false},
        {"file:///etc/passwd", false},
        {"mailto:a@example.org", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSafeHttpsLink(c.link), c.safe) << c.link;
    }
}

// The maker's web address is a plain site name: a setting that names a host with a port, a path
// or an address of numbers (a local service's, a path of this machine) is refused.
TEST(MakerWebAddress, OnlyAPlainSiteNameIsTaken) {
    struct Case {
        const char* set;
        const char* taken;  // null: refused
    };
    // A leading http or https scheme and one closing slash are taken off, and the letters keep
    // their case. Hyphens may stand inside a part of the name but not at its edge, empty parts are
    // refused, and so are names without a dot or with a last part of one letter, such as
    // "example.o".
    const Case cases[] = {
        {"example.org", "example.org"},
        {"https://example.org", "example.org"},
        {"http://example.org/", "example.org"},
        {"land-tools.example.com.bd", "land-tools.example.com.bd"},
        {"Example.ORG", "Example.ORG"},
        {"127.0.0.1:34439", nullptr},
        {"http://127.0.0.1:34439", nullptr},
        {"127.0.0.1", nullptr},
        {"example.org:8080", nullptr},
        {"example.org/tools", nullptr},
        {"https://example.org/a?b", nullptr},
        {"/home/user/site", nullptr},
        {"localhost", nullptr},
        {"example", nullptr},
        {"exa mple.org", nullptr},
        {"-example.org", nullptr},
        {"example-.org", nullptr},
        {"example..org", nullptr},
        {".example.org", nullptr},
        {"example.o", nullptr},
        {"user@example.org", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> taken = plainSiteName(c.set);
        // The branch keeps a null pointer away from the std::string constructor, where it would be
        // undefined behaviour.
        if (c.taken) {
            EXPECT_EQ(taken, std::optional<std::string>(c.taken)) << c.set;
        } else {
            EXPECT_EQ(taken, std::nullopt) << c.set;
        }
    }
    // The default is such a name itself; an emptied setting falls back to it.
    EXPECT_EQ(plainSiteName(kDefaultMakerWebAddress), std::string(kDefaultMakerWebAddress));
    // serviceLinks() is shared by the process and this test has no fixture to restore it, so the
    // value is kept here and put back at the end.
    const std::string kept = serviceLinks().makerWebAddress;
    serviceLinks().makerWebAddress.clear();
    EXPECT_EQ(makerWebAddress(), std::string(kDefaultMakerWebAddress));
    serviceLinks().makerWebAddress = "example.org";
    EXPECT_EQ(makerWebAddress(), "example.org");
    serviceLinks().makerWebAddress = kept;
}

TEST(SafeLinks, OpenableSupportLinkSchemes) {
    struct Case {
        const char* link;
        bool openable;
    };
    // A scheme alone is not enough: "tel:" and "mailto:" need something after them. The store
    // scheme is refused here although isPlatformUpdateLink accepts it for some platforms, so the
    // two checks have to be kept apart when either list changes.
    const Case cases[] = {
        {"tel:+8801700000000", true},
        {"tel:01700000000", true},
        {"mailto:help@example.org", true},
        {"mailto:help@example.org?subject=Hi", true},
        {"https://wa.example/8801700000000", true},
        {"tel:", false},
        {"mailto:", false},
        {"http://example.org", false},
        {"sms:01700000000", false},
        {"whatsapp://send?phone=1", false},
        {"file:///home/user/x", false},
        {"javascript:alert(1)", false},
        {"ms-windows-store://pdp/?productid=1", false},
        {"/bin/sh", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isOpenableLink(c.link), c.openable) << c.link;
    }
}

// Replaces the service host and both store prefixes with example names, so the expected links do
// not depend on the configured ones, and restores them after each test.
class UpdateLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        savedHost = appServiceSeams().webHost;
        // The whole ServiceLinks value is copied, so a test may change any of its fields without
        // restoring it.
        savedLinks = serviceLinks();
        appServiceSeams().webHost = "https://service.example";
        serviceLinks().mobileStorePrefix = "https://mobile-store.example/app?id=";
        serviceLinks().desktopStorePrefix = "https://desktop-store.example/detail/";
    }
    void TearDown() override {
        appServiceSeams().webHost = savedHost;
        serviceLinks() = savedLinks;
    }
    std::string savedHost;
    ServiceLinks savedLinks;
};

TEST_F(UpdateLinkTest, PlatformCheckOfUpdateLinks) {
    struct Case {
        const char* url;
        const char* platform;
        bool accepted;
    };
    const Case cases[] = {
        {"https://service.example", "windows", true},
        {"https://service.example/", "windows", true},
        {"https://www.service.example/app-download/", "windows", true},
        {"https://service.example.evil.example/", "windows", false},
        {"https://service.examplex/", "windows", false},
        {"http://service.example/", "windows", false},
        {"ms-windows-store://pdp/?productid=9N", "windows", true},
        {"https://desktop-store.example/detail/9N", "windows", true},
        {"https://mobile-store.example/app?id=q", "windows", false},
        {"https://mobile-store.example/app?id=q", "play", true},
        {"https://service.example/", "play", false},
        {"ms-windows-store://pdp/?productid=9N", "store", true},
        {"https://service.example/", "store", false},
        {"https://service.example/", "direct", true},
        {"ms-windows-store://pdp/?productid=9N", "direct", false},
        {"https://mobile-store.example/app?id=q", "ios", true},
        {"https://service.example/x", "ios", true},
        {"ms-windows-store://pdp/?productid=9N", "ios", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPlatformUpdateLink(c.url, c.platform), c.accepted)
            << c.url << " for " << c.platform;
    }
    serviceLinks().desktopStorePrefix.clear();  // not configured: matches nothing
    // An empty prefix is the beginning of every string, so a bare prefix comparison would accept
    // this link.
    EXPECT_FALSE(isPlatformUpdateLink("https://anything.example/", "store"));
}

TEST_F(UpdateLinkTest, OpensAValidLinkAndFallsBackToTheDownloadPage) {
    NativeSide native;
    // The fake launcher reports failure for any url containing "broken", which stands for a link
    // that is valid but does not open.
    native.installLauncher(
        [](const std::string& url) { return url.find("broken") == std::string::npos; });
    const std::string page = "https://service.example/app-download/";
    // The page address is built from webHost, so it follows the host set in SetUp.
    EXPECT_EQ(PlatformWording::downloadPageLink(), page);

    struct Case {
        const char* url;
        std::vector<std::string> launched;
    };
    // `launched` lists the urls that reach the launcher, in order. A link that fails the check is
    // not tried at all, so the download page stands alone. The "broken" link passes the check, is
    // tried, fails, and the page follows as the second url.
    const std::vector<Case> cases = {
        {"https://service.example/new-build", {"https://service.example/new-build"}},
        {"", {page}},
        {"https://other.example/update", {page}},
        {"https://service.example/broken", {"https://service.example/broken", page}},
        // There is no desktop store handler here: the launcher refuses the scheme.
        {"ms-windows-store://pdp/?productid=9N", {page}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The recorded calls are emptied so that launched() holds this case's urls and not those
        // of earlier rounds.
        native.calls.clear();
        auto opened = openUpdateLink(c.url);
        ASSERT_TRUE(settle(opened));
        // The result is true for the "broken" link as well, because opening the download page
        // counts as success.
        EXPECT_TRUE(opened.value());
        EXPECT_EQ(native.launched(), c.launched);
    }
}

TEST_F(UpdateLinkTest, ReportsFailureWithoutAHostOrALauncher) {
    {
        // The inner block ends this NativeSide before the next one is made, so the part without a
        // launcher cannot affect the part with one.
        NativeSide native;  // no launcher registered: nothing opens
        auto opened = openUpdateLink("https://service.example/x");
        ASSERT_TRUE(settle(opened));
        EXPECT_FALSE(opened.value());
    }
    // With no host there is no download page to fall back to. The launcher installed below would
    // open anything, so a false result here comes from the missing address and not from the
    // launcher.
    appServiceSeams().webHost.clear();
    NativeSide native;
    native.installLauncher();
    auto opened = openUpdateLink("");
    ASSERT_TRUE(settle(opened));
    EXPECT_FALSE(opened.value());
    // Nothing may be sent to the launcher, not even an empty url.
    EXPECT_TRUE(native.launched().empty());
}

TEST(LinkLauncher, RefusedSchemesNeverReachTheRunner) {
    quillmark::testing::ensureCoreApp();
    NativeSide native;
    native.installLauncher();
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "http://example.org",
                             "smb://host/share", "/usr/bin/xterm"}) {
        // Both functions are tried, because the question whether a link can be opened has to pass
        // the same guard as opening it.
        auto launched = launchLink(link);
        auto can = canLaunchLink(link);
        ASSERT_TRUE(settle(launched));
        ASSERT_TRUE(settle(can));
        EXPECT_FALSE(launched.value()) << link;
        EXPECT_FALSE(can.value()) << link;
    }
    // `calls` is checked rather than launched(), so a canLaunch question sent for a refused link
    // would be noticed too.
    EXPECT_TRUE(native.calls.empty());
    // A permitted link through the same setup shows that the launcher works, so the empty list
    // above is due to the guard.
    auto launched = launchLink("tel:01700000000");
    ASSERT_TRUE(settle(launched));
    EXPECT_TRUE(launched.value());
    EXPECT_EQ(native.launched(), std::vector<std::string>{"tel:01700000000"});
}

TEST(LinkLauncher, AnErrorOrANonBooleanAnswerCountsAsNotOpened) {
    quillmark::testing::ensureCoreApp();
    NativeSide native;
    // The two methods are answered by hand instead of through installLauncher, to give replies
    // that a working launcher would not. "launch" gets no value at all.
    native.answer("quillmark_plugins/url_launcher", "launch",
                  [](const embedding::EncodableValue&) { return std::nullopt; });
    native.answer(
        "quillmark_plugins/url_launcher", "canLaunch",
        [](const embedding::EncodableValue&) { return embedding::EncodableValue("yes"); });
    // "canLaunch" is answered with the text "yes": a value that is not a boolean must not be read
    // as true.
    auto launched = launchLink("https://example.org");
    auto can = canLaunchLink("https://example.org");
    ASSERT_TRUE(settle(launched));
    ASSERT_TRUE(settle(can));
    EXPECT_FALSE(launched.value());
    EXPECT_FALSE(can.value());
}
