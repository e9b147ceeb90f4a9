// The map hub's configuration request on the wire, against the fake web service: what is sent,
// and which replies make a configuration, a missing hub or nothing.
#include "shell/services/map_hub_http_remote.h"

#include <gtest/gtest.h>

#include "fake_web_service.h"
#include "shell/services/qt_http_client.h"
#include "test_await.h"

using namespace quillmark;
using quillmark::testing::awaitFuture;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

namespace {

// Runs the remote's configuration fetch through a real Qt HTTP client against a fake web service.
// A test scripts the reply for the hub path plus /config, lets the fixture's fetch build a remote
// and wait for its answer, then checks the answer's kind; the first test also checks the recorded
// request. A 200 with a JSON object gives config, a 404 gives notFound, and the other replies
// tried here give failed.
constexpr const char* kHubPath = "/wp-json/quillmark/v1/map-hub";

class MapHubHttpRemoteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        ASSERT_TRUE(service.listening());
    }
    MapHubConfigAnswer fetch(const std::string& origin) {
        HttpMapHubRemote remote(std::make_shared<QtHttpClient>(), base);
        auto answer = remote.fetchConfig(origin + kHubPath);
        EXPECT_TRUE(awaitFuture(answer));
        // If the wait ran out, value() is not touched: the expectation above has already failed,
        // and a default answer lets the test run on.
        return answer.isCompleted() ? answer.value() : MapHubConfigAnswer{};
    }
    FakeWebService service;
    MapHubConfig base = MapHubConfig::defaults("https://tiles.test");
};

TEST_F(MapHubHttpRemoteTest, AsksForTheConfigurationAsJsonAndReadsIt) {
    service.route("GET", std::string(kHubPath) + "/config",
                  ScriptedReply::json(200, R"({"poll_seconds":900,"cache":{"clear_epoch":4}})"));
    const MapHubConfigAnswer answer = fetch(service.origin());
    EXPECT_EQ(answer.kind, MapHubConfigAnswer::Kind::config);
    EXPECT_EQ(answer.config.pollSeconds, 900);
    EXPECT_EQ(answer.config.cacheClearEpoch, 4);
    // The reply names no ArcGIS template, so the one from base stays in the result.
    EXPECT_EQ(answer.config.arcgisImageryTemplate, base.arcgisImageryTemplate);
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].method, "GET");
    EXPECT_EQ(service.requests[0].path, std::string(kHubPath) + "/config");
    EXPECT_FALSE(service.requests[0].hasQuery);
    EXPECT_EQ(service.requests[0].header("accept"), "application/json");
}

TEST_F(MapHubHttpRemoteTest, OnlyA404MeansTheHubIsMissing) {
    // In the UTF-8 row, 0xC3 opens a two-byte sequence but 0x28 is no continuation byte, so the
    // body is invalid although its status is 200.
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
        // A service per case keeps an earlier row's route from answering.
        FakeWebService one;
        one.route("GET", std::string(kHubPath) + "/config", c.reply);
        EXPECT_EQ(fetch(one.origin()).kind, c.kind);
    }
    EXPECT_EQ(fetch(FakeWebService::closedOrigin()).kind, MapHubConfigAnswer::Kind::failed);
}

}  // namespace
