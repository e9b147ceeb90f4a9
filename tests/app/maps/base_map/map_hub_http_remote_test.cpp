// The map hub's configuration request on the wire, against the fake web service: what is sent,
// and which replies make a configuration, a missing hub or nothing.
#include "maps/base_map/map_hub_http_remote.h"

#include <gtest/gtest.h>

#include "services/client/qt_http_client.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/services/client/test_await.h"

using namespace quillmark;
using quillmark::testing::awaitFuture;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

namespace {

// The tests pass origin plus this path as the hub's address, and the remote appends /config,
// /usage or /lease itself, so the routes are registered with that ending while the calls leave it
// off.
constexpr const char* kHubPath = "/wp-json/quillmark/v1/map-hub";

class MapHubHttpRemoteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        ASSERT_TRUE(service.listening());
    }
    // The remote stays alive until the wait is over. A wait that runs out is recorded as a failure
    // and gives a default answer, so value() is not read from an unfinished future.
    MapHubConfigAnswer fetch(const std::string& origin) {
        HttpMapHubRemote remote(std::make_shared<QtHttpClient>(), base);
        auto answer = remote.fetchConfig(origin + kHubPath);
        EXPECT_TRUE(awaitFuture(answer));
        return answer.isCompleted() ? answer.value() : MapHubConfigAnswer{};
    }
    FakeWebService service;
    // The configuration a reply is read over: a setting the reply leaves out keeps its value from
    // here.
    MapHubConfig base = MapHubConfig::defaults("https://tiles.test");
};

TEST_F(MapHubHttpRemoteTest, AsksForTheConfigurationAsJsonAndReadsIt) {
    service.route("GET", std::string(kHubPath) + "/config",
                  ScriptedReply::json(200, R"({"poll_seconds":900,"cache":{"clear_epoch":4}})"));
    const MapHubConfigAnswer answer = fetch(service.origin());
    EXPECT_EQ(answer.kind, MapHubConfigAnswer::Kind::config);
    EXPECT_EQ(answer.config.pollSeconds, 900);
    EXPECT_EQ(answer.config.cacheClearEpoch, 4);
    // The reply names no provider, so the imagery template has to come from base.
    EXPECT_EQ(answer.config.arcgis.imageryTemplate, base.arcgis.imageryTemplate);
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].method, "GET");
    EXPECT_EQ(service.requests[0].path, std::string(kHubPath) + "/config");
    EXPECT_FALSE(service.requests[0].hasQuery);
    EXPECT_EQ(service.requests[0].header("accept"), "application/json");
}

TEST_F(MapHubHttpRemoteTest, OnlyA404MeansTheHubIsMissing) {
    // The 201 row shows that success means 200 and not the whole 2xx range. In the UTF-8 row 0xC3
    // opens a two-byte sequence and 0x28 is no continuation byte, so the body is broken although
    // its braces and quotes match.
    const struct {
        const char* label;
        ScriptedReply reply;
        MapHubConfigAnswer::Kind kind;
    } cases[] = {
        {"not found", ScriptedReply::json(404, R"({"code":"rest_no_route"})"),
         MapHubConfigAnswer::Kind::notFound},
        {"server error", ScriptedReply::json(500, "{}"), MapHubConfigAnswer::Kind::failed},
        {"created is not ok", ScriptedReply::json(201, "{}"), MapHubConfigAnswer::Kind::failed},
        {"not JSON", ScriptedReply::raw(200, "<html></html>"), MapHubConfigAnswer::Kind::failed},
        {"a JSON list", ScriptedReply::json(200, "[1]"), MapHubConfigAnswer::Kind::failed},
        {"not UTF-8", ScriptedReply::json(200, "{\"a\":\"\xc3\x28\"}"),
         MapHubConfigAnswer::Kind::failed},
        {"dropped", ScriptedReply::drop(), MapHubConfigAnswer::Kind::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case has its own service, so the route of one case cannot answer the next; this is
        // why fetch takes an origin.
        FakeWebService one;
        one.route("GET", std::string(kHubPath) + "/config", c.reply);
        EXPECT_EQ(fetch(one.origin()).kind, c.kind);
    }
    // Nothing listens at this origin, and that has to end as failed too, not as a missing hub.
    EXPECT_EQ(fetch(FakeWebService::closedOrigin()).kind, MapHubConfigAnswer::Kind::failed);
}

}  // namespace

namespace {

class MapHubPostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        ASSERT_TRUE(service.listening());
    }
    // The callback supplies extra headers as a future. The tests call straight on the returned
    // temporary, which is destroyed before they wait, so a request under way must not depend on
    // the remote object.
    HttpMapHubRemote remote() {
        return HttpMapHubRemote(std::make_shared<QtHttpClient>(),
                                MapHubConfig::defaults("https://tiles.test"), [] {
                                    return framework::readyFuture(std::map<std::string, std::string>{
                                        {"X-Quillmark-Installation", "inst-7"}});
                                });
    }
    FakeWebService service;
    // The first value is expected unchanged in the authorization header, so it already holds the
    // scheme word.
    AuthSession session{"Bearer tok", "", "", "", std::nullopt};
};

TEST_F(MapHubPostTest, TheUsageGoesUpAsJsonWithTheUsersAndInstallationsHeaders) {
    service.route("POST", std::string(kHubPath) + "/usage", ScriptedReply::json(200, "{}"));
    MapUsageReport report;
    report.platform = "windows";
    report.counts[MapProvider::google] = {12, 3};
    report.events.push_back({"google_429_day", "2026-12-17T10:00:00.000Z"});
    auto sent = remote().uploadUsage(service.origin() + kHubPath, report, session);
    ASSERT_TRUE(awaitFuture(sent));
    EXPECT_TRUE(sent.value());
    ASSERT_EQ(service.requests.size(), 1u);
    const auto& r = service.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("content-type"), "application/json");
    EXPECT_EQ(r.header("accept"), "application/json");
    EXPECT_EQ(r.header("authorization"), "Bearer tok");
    EXPECT_EQ(r.header("x-quillmark-installation"), "inst-7");
    // Compared as text, so the order of the fields and the lack of spaces count as well. {12, 3}
    // above becomes network 12 and cache 3, and a provider that was not counted is not written.
    EXPECT_EQ(r.body,
              R"({"platform":"windows","counts":{"google":{"network":12,"cache":3}},"events":[{"type":"google_429_day","at":"2026-12-17T10:00:00.000Z"}]})");
}

TEST_F(MapHubPostTest, TheLeaseAnswersItsBodyOnlyOnA200) {
    service.route("POST", std::string(kHubPath) + "/lease",
                  ScriptedReply::json(200, R"({"provider":"arcgis","ttl_seconds":600})"));
    auto lease = remote().requestLease(service.origin() + kHubPath, {"windows", "map"}, session);
    ASSERT_TRUE(awaitFuture(lease));
    // The lease comes back as the raw body text, not as parsed fields.
    EXPECT_EQ(lease.value(), std::optional<std::string>(R"({"provider":"arcgis","ttl_seconds":600})"));
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].body, R"({"platform":"windows","tool":"map"})");

    for (const ScriptedReply& reply : {ScriptedReply::json(403, "{}"), ScriptedReply::drop()}) {
        FakeWebService one;
        one.route("POST", std::string(kHubPath) + "/lease", reply);
        auto refused = remote().requestLease(one.origin() + kHubPath, {"windows", "map"}, session);
        ASSERT_TRUE(awaitFuture(refused));
        EXPECT_FALSE(refused.value().has_value());
        // This service has a route for /lease only, so the upload meets no scripted success; it
        // has to finish with false rather than stay pending.
        auto upload = remote().uploadUsage(one.origin() + kHubPath, MapUsageReport{}, session);
        ASSERT_TRUE(awaitFuture(upload));
        EXPECT_FALSE(upload.value());
    }
}

}  // namespace
