// The app-wide service objects: one per process, with their endpoints and starting values.
#include "shell/app_services.h"

#include <gtest/gtest.h>

#include "maps/base_map/map_hub_service.h"
#include "maps/base_map/tile_cache.h"
#include "services/client/app_connections_service.h"
#include "services/client/http_client.h"
#include "services/client/rest_clients.h"
#include "services/client/session_service.h"
#include "services/objects/app_service_objects.h"
#include "services/updates/push_registration.h"
#include "shell/seams/update_check.h"
#include "shell/tabs/tool_session_manager.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::pumpUntil;

class AppServicesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        quillmark::testing::ensureCoreApp();
        // Before the first service is built: endpoints are fixed at construction.
        appServiceSeams().webHost = "https://service.test/";
        appServiceSeams().tileServiceOrigin = "https://tiles.test";
    }
};

TEST_F(AppServicesTest, EachServiceExistsOncePerProcess) {
    EXPECT_EQ(&simpleRestClient(), &simpleRestClient());
    EXPECT_EQ(&communityRestClient(), &communityRestClient());
    EXPECT_EQ(&appConnectionsService(), &appConnectionsService());
    EXPECT_EQ(&pushRegistration(), &pushRegistration());
    EXPECT_EQ(&mapHubService(), &mapHubService());
    EXPECT_EQ(&tileCache(), &tileCache());
    EXPECT_EQ(&toolSessionManager(), &toolSessionManager());
    EXPECT_EQ(&sessionService(), &sessionService());
    EXPECT_EQ(mapHubService().tileCache(), &tileCache());
}

TEST_F(AppServicesTest, EndpointsAreTheWebHostFollowedByTheirPaths) {
    EXPECT_EQ(simpleRestClient().base(), "https://service.test/wp-json/quillmark/v1");
    EXPECT_EQ(communityRestClient().communityBase(),
              "https://service.test/wp-json/quillmark-community/v1");
    EXPECT_EQ(communityRestClient().directoryBase(),
              "https://service.test/wp-json/quillmark-directory/v1");
    EXPECT_EQ(appConnectionsService().endpoint(),
              "https://service.test/wp-json/quillmark/v1/app-connections");
    EXPECT_EQ(mapHubService().endpoint(), "https://service.test/wp-json/quillmark/v1/map-hub");
    EXPECT_EQ(mapHubService().platform(), "windows");
}

TEST(ConfiguredOriginTest, OnlyHttpOriginsAreTakenFromTheEnvironment) {
    const char* kVariable = "QUILLMARK_ORIGIN_TEST_VALUE";
    const std::string fallback(kDefaultTileServiceOrigin);
    struct Case {
        const char* value;  // null: unset
        std::string expected;
    } cases[] = {
        {nullptr, fallback},
        {"", fallback},
        {"http://127.0.0.1:8123", "http://127.0.0.1:8123"},
        {"https://tiles.example.org/", "https://tiles.example.org"},
        {"ftp://tiles.example.org", fallback},
        {"file:///etc", fallback},
        {"tiles.example.org", fallback},
        {"javascript:alert(1)", fallback},
        {"https://", fallback},
        {"https://tiles.example.org/arcgis", fallback},
        {"https://tiles.example.org?x=1", fallback},
        {"https://user:secret@tiles.example.org", fallback},
        {"http://bad host", fallback},
    };
    for (const Case& c : cases) {
        if (c.value)
            qputenv(kVariable, c.value);
        else
            qunsetenv(kVariable);
        EXPECT_EQ(configuredOrigin(kVariable, kDefaultTileServiceOrigin), c.expected)
            << (c.value ? c.value : "(unset)");
    }
    qunsetenv(kVariable);
}

TEST_F(AppServicesTest, ServicesStartFromTheirStartingValues) {
    CommunityRestClient& community = communityRestClient();
    EXPECT_EQ(community.requestTimeout(), 20s);
    EXPECT_TRUE(community.directoryPages().empty());
    EXPECT_TRUE(community.expertProfiles().empty());
    for (const auto& list : community.cachedLists()) EXPECT_FALSE(list.has_value());
    for (const auto& cache : community.textListCaches()) EXPECT_TRUE(cache.empty());
    EXPECT_FALSE(community.cachedSession().has_value());
    EXPECT_FALSE(community.cachedSessionReadAt().has_value());
    EXPECT_EQ(community.unreadMessages().value(), 0);
    EXPECT_EQ(community.unreadNotices().value(), 0);
    EXPECT_FALSE(community.ownExpertProfile().value().has_value());

    AppConnectionsService& connections = appConnectionsService();
    EXPECT_EQ(connections.value().value(), AppConnections());
    EXPECT_FALSE(connections.loadedFromCache());
    EXPECT_FALSE(connections.lastFetch().has_value());
    EXPECT_FALSE(connections.fetchInProgress());
    EXPECT_FALSE(connections.refreshTimerActive());

    PushRegistration& push = pushRegistration();
    EXPECT_FALSE(push.available());
    EXPECT_FALSE(push.permissionGranted());
    EXPECT_FALSE(push.consent());
    EXPECT_FALSE(push.offerShown());
    EXPECT_EQ(push.generation(), 0u);
    EXPECT_TRUE(push.handledKeys().empty());
    EXPECT_FALSE(push.session().has_value());

    MapHubService& hub = mapHubService();
    // The mobile app's download page lies on the web host.
    EXPECT_EQ(hub.config().value(),
              MapHubConfig::defaults("https://tiles.test", "https://service.test/app-download/"));
    EXPECT_EQ(hub.config().value().pollSeconds, 300);
    EXPECT_FALSE(hub.policy().value().has_value());
    EXPECT_EQ(hub.activeProvider().value(), MapProvider::google);
    EXPECT_TRUE(hub.usageCounts().empty());
    EXPECT_TRUE(hub.usageEvents().empty());
    EXPECT_FALSE(hub.hubAvailable());
    EXPECT_FALSE(hub.arcgisRefused());
    EXPECT_EQ(hub.googleNetworkTiles(), 0);
    EXPECT_EQ(hub.arcgisNetworkTiles(), 0);
    EXPECT_FALSE(hub.maintenanceTimerActive());
    EXPECT_FALSE(hub.configLoadInProgress());

    TileCache& cache = tileCache();
    EXPECT_EQ(cache.budget(), 314'572'800);
    EXPECT_EQ(cache.totalBytes(), 0);
    EXPECT_TRUE(cache.entries().empty());
    EXPECT_TRUE(cache.regions().empty());
    EXPECT_FALSE(cache.evicting());
    EXPECT_FALSE(cache.indexChanged());

    ToolSessionManager& tools = toolSessionManager();
    EXPECT_TRUE(tools.sessions().empty());
    EXPECT_FALSE(tools.activeSessionId().has_value());
    EXPECT_EQ(tools.nextSessionId(), 1);
    EXPECT_FALSE(tools.multiToolMode());
    EXPECT_EQ(tools.minimiseCount().value(), 0);
}

TEST_F(AppServicesTest, WithoutANetworkClientNothingIsPretendedToArrive) {
    UnavailableHttpClient client;
    auto reply = client.send(HttpRequest{});
    ASSERT_TRUE(reply.isCompleted());
    EXPECT_EQ(reply.value().failure, HttpFailure::unavailable);
    EXPECT_EQ(reply.value().status, 0);
    EXPECT_EQ(reply.value().failureMessage, "সার্ভারে পৌঁছানো যায়নি। ইন্টারনেট দেখে আবার চেষ্টা করুন।");

    auto update = updateChecker().checkForUpdate();
    ASSERT_TRUE(pumpUntil([&] { return update.isCompleted(); }));
    EXPECT_FALSE(update.value().has_value());
}

TEST_F(AppServicesTest, PromptEntryTakesTheWindowsEntryWhenThereIsOne) {
    UpdateCheckResult result;
    result.manifest.app.version = "1.0.0";
    EXPECT_EQ(promptEntryOf(result).version, "1.0.0");
    WindowsUpdateEntry windows;
    windows.versionName = "2.4.1";
    windows.versionCode = 241;
    windows.mandatory = true;
    windows.url = "https://dl.test/q.msix";
    windows.size = 1234;
    result.windowsEntry = windows;
    const AppUpdateEntry entry = promptEntryOf(result);
    EXPECT_EQ(entry.version, "2.4.1");
    EXPECT_EQ(entry.versionCode, 241);
    EXPECT_TRUE(entry.required);
    EXPECT_EQ(entry.apkUrl, "https://dl.test/q.msix");
    EXPECT_EQ(entry.apkSize, 1234);
}

TEST_F(AppServicesTest, AWindowsEntryTakesTheAppEntrysShapeFieldByField) {
    WindowsUpdateEntry windows;
    windows.versionName = "3.0.0";
    windows.versionCode = 300;
    windows.url = "https://dl.test/downloads/q.exe";
    windows.changelog = "নতুন মাপ";
    windows.updatedDate = "2025-03-01T10:20:30";
    windows.size = 99;
    const AppUpdateEntry entry = toPromptEntry(windows);
    EXPECT_EQ(entry.version, "3.0.0");
    EXPECT_EQ(entry.versionCode, 300);
    EXPECT_FALSE(entry.required);
    EXPECT_EQ(entry.apkUrl, "https://dl.test/downloads/q.exe");
    EXPECT_EQ(entry.changelog, "নতুন মাপ");
    EXPECT_EQ(entry.updatedDate, "2025-03-01T10:20:30");
    EXPECT_EQ(entry.apkSize, 99);
}
