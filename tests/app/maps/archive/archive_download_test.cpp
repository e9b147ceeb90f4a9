// Downloading an archive map against the fake web service standing in for both the archive and
// the cloud drive: the key order and rests, the failures' messages, progress, and the offline
// copy that answers the next time without the network.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <limits>
#include <nlohmann/json.hpp>

#include "archive_test_support.h"
#include "maps/archive/archive_map_download.h"
#include "maps/archive/mouza_archive_client.h"
#include "maps/archive/mouza_saved_maps.h"
#include "services/client/qt_http_client.h"
#include "shell/seams/service_files.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/shell/settings/settings_test_support.h"
#include "tests/app/storage/files/settle_file_writes.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using quillmark::testing::FakeWebService;
using quillmark::testing::listingJson;
using quillmark::testing::pumpUntil;
using quillmark::testing::ScriptedReply;
using quillmark::testing::settled;
using Json = nlohmann::ordered_json;

namespace {

const std::string& kBase = quillmark::testing::kArchiveBase;
const std::int64_t kNow = 1'800'000'000'000;

std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const MapDownloadError& e) {
        return e.message;
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
}

TEST(ArchiveDownloadRules, KeysStartAtTheLastGoodOneAndSkipRestingOnes) {
    const std::vector<std::string> abc{"A", "B", "C"};
    const std::string past = std::to_string(kNow - 1);
    const std::string future = std::to_string(kNow + 1000);
    auto order = [&](const std::string& state) {
        return orderDownloadKeys(abc, Json::parse(state), kNow);
    };
    EXPECT_EQ(order(R"({"activeIndex":1})"), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(order(R"({"activeIndex":5})"), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(order(R"({})"), abc);
    // A stored start beyond the int range or below zero still lands on a key.
    EXPECT_EQ(order(R"({"activeIndex":4294967297})"), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(order(R"({"activeIndex":-1})"), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(order(R"({"cooldowns":{"0":)" + future + "}}"), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(order(R"({"cooldowns":{"0":)" + past + "}}"), abc) << "a rest that has ended";
    // Every key resting: all are still tried, in the same order.
    EXPECT_EQ(orderDownloadKeys(
                  {"A", "B"},
                  Json::parse(R"({"cooldowns":{"0":)" + future + R"(,"1":)" + future + "}}"), kNow),
              (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(orderDownloadKeys({}, Json::object(), kNow).empty());
}

TEST(ArchiveDownloadRules, AnyStoredStartNumberLandsOnAKey) {
    // Starts past the int64 range saturate (max % 3 == 1, min % 3 == -2 → 1); what is not a
    // number starts at the first key.
    struct Case {
        const char* what;
        Json start;
        std::vector<std::string> order;
    };
    const std::vector<std::string> abc{"A", "B", "C"};
    const std::vector<std::string> bca{"B", "C", "A"};
    const Case cases[] = {
        {"huge", Json::parse("1e300"), bca},
        {"just past the range", Json(9.3e18), bca},
        {"largest unsigned", Json(std::numeric_limits<std::uint64_t>::max()), bca},
        {"hugely negative", Json::parse("-1e300"), bca},
        {"a fraction", Json(4.7), bca},
        {"negative fraction", Json(-1.5), (std::vector<std::string>{"C", "A", "B"})},
        {"not a number", Json(std::numeric_limits<double>::quiet_NaN()), abc},
        {"infinite", Json(std::numeric_limits<double>::infinity()), abc},
        {"a text", Json("2"), abc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json state = Json::object();
        state["activeIndex"] = c.start;
        EXPECT_EQ(orderDownloadKeys(abc, state, kNow), c.order);
    }
}

TEST(ArchiveDownloadRules, FileIdsComeFromTheLinkPathOrItsIdParameter) {
    EXPECT_EQ(cloudFileIdFromLink("https://drive.test/file/d/ABC123/view?usp=x"), "ABC123");
    EXPECT_EQ(cloudFileIdFromLink("https://drive.test/open?id=XYZ&authuser=0"), "XYZ");
    EXPECT_EQ(cloudFileIdFromLink("https://drive.test/uc?export=view&id=Q9"), "Q9");
    EXPECT_EQ(cloudFileIdFromLink("https://drive.test/folders/abc"), "");
    EXPECT_EQ(cloudFileIdFromLink(std::string()), "");
    EXPECT_EQ(cloudFileIdFromLink(std::nullopt), "");

    const ArchiveMapFile picked = archiveMapFileFromPick("t", "Plan.PDF", std::nullopt);
    EXPECT_EQ(picked.mimeType, "application/pdf");
    EXPECT_FALSE(picked.isFolder);
    EXPECT_FALSE(picked.size.has_value());
    EXPECT_EQ(archiveMapFileFromPick("t", "plan.jpg", "x").mimeType, "");
}

TEST(ArchiveDownloadRules, TypesAndExtensionsFollowTheName) {
    EXPECT_EQ(mimeTypeForName("MAP.PDF"), "application/pdf");
    EXPECT_EQ(mimeTypeForName("a.jpeg"), "image/jpeg");
    EXPECT_EQ(mimeTypeForName("a.tif"), "image/tiff");
    EXPECT_EQ(mimeTypeForName("a.b"), "application/octet-stream");
    EXPECT_EQ(mimeTypeForName("noext"), "application/octet-stream");
    EXPECT_EQ(archiveFileExtension("plan.old.pdf"), "PDF");
    EXPECT_EQ(archiveFileExtension(".hidden"), "");
    EXPECT_EQ(archiveFileExtension("ends."), "");
    EXPECT_EQ(archiveFileExtension("noext"), "");
    EXPECT_EQ(archiveFileExtension("a.b"), "B");
}

class ArchiveDownloadTest : public ::testing::Test {
  public:
    void SetUp() override {
        quillmark::testing::ensureApp();
        ASSERT_TRUE(dir.isValid());
        archive = makeArchive(service.origin());
        saved = std::make_unique<MouzaSavedMaps>(fixedFolder(dir.path().toStdString()));
        downloader = makeDownloader(service.origin(), archive.get());
    }
    // The saved maps' files are written before `dir` goes.
    void TearDown() override { quillmark::testing::settleQueuedFileWrites(); }

    std::unique_ptr<MouzaArchiveClient> makeArchive(const std::string& origin) {
        MouzaArchiveClient::Collaborators c;
        c.webHost = origin;
        c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        c.appDataFolder = fixedFolder(dir.path().toStdString());
        return std::make_unique<MouzaArchiveClient>(std::move(c));
    }
    std::unique_ptr<ArchiveMapDownloader> makeDownloader(const std::string& origin,
                                                         MouzaArchiveClient* client) {
        ArchiveMapDownloader::Collaborators c;
        c.archive = client;
        c.savedMaps = saved.get();
        c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        c.driveHost = origin;
        c.appDataFolder = fixedFolder(dir.path().toStdString());
        c.nowMs = [] { return kNow; };
        return std::make_unique<ArchiveMapDownloader>(std::move(c));
    }

    void keys(std::vector<std::string> list) {
        service.replaceRoute("GET", kBase + "/config",
                             ScriptedReply::json(200, Json{{"drive_api_keys", list}}.dump()));
    }
    // The drive's next answers, in order; the first of a case replaces what an earlier case left.
    void drive(ScriptedReply reply) {
        if (freshDrive) {
            service.replaceRoute("GET", "/drive/v3/files/ID1", std::move(reply));
            freshDrive = false;
        } else {
            service.route("GET", "/drive/v3/files/ID1", std::move(reply));
        }
    }
    bool freshDrive = true;
    static ArchiveMapFile map() {
        ArchiveMapFile m;
        m.token = "tok-1";
        m.name = "রামপুর.JPG";
        m.previewUrl = "https://drive.test/file/d/ID1/view";
        return m;
    }
    Json keyState() const {
        const auto text = readWholeFile(dir.path().toStdString() + "/mouza-drive-keys.json");
        return text ? Json::parse(*text) : Json::object();
    }
    std::vector<std::string> keysAsked() const {
        std::vector<std::string> out;
        for (const auto& r : service.requests) {
            if (r.path.rfind("/drive/", 0) != 0) continue;
            const std::size_t at = r.query.find("key=");
            out.push_back(at == std::string::npos ? "" : r.query.substr(at + 4));
        }
        return out;
    }

    QTemporaryDir dir;
    FakeWebService service;
    std::unique_ptr<MouzaArchiveClient> archive;
    std::unique_ptr<MouzaSavedMaps> saved;
    std::unique_ptr<ArchiveMapDownloader> downloader;
};

TEST_F(ArchiveDownloadTest, AUsedUpKeyRestsTheNextDeliversAndTheCopyServesOffline) {
    keys({"K0", "K1"});
    drive(ScriptedReply::json(429, "{}"));
    drive(ScriptedReply::raw(200, "map-bytes"));
    std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>> progress;
    auto got =
        downloader->download(map(), [&](std::int64_t received, std::optional<std::int64_t> total) {
            progress.emplace_back(received, total);
        });
    ASSERT_TRUE(settled(got));
    ASSERT_FALSE(got.hasError()) << messageOf(got.error());
    EXPECT_EQ(std::string(got.value().begin(), got.value().end()), "map-bytes");
    EXPECT_EQ(keysAsked(), (std::vector<std::string>{"K0", "K1"}));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().first, 9);
    EXPECT_EQ(progress.back().second, std::optional<std::int64_t>(9));
    for (const auto& step : progress) EXPECT_LE(step.first, 9) << "no error page counted";

    ASSERT_TRUE(pumpUntil([&] { return keyState().contains("activeIndex"); }));
    EXPECT_EQ(keyState()["activeIndex"], 1);
    EXPECT_EQ(keyState()["cooldowns"]["0"], kNow + 24LL * 3600 * 1000);

    // Kept offline: the next download needs no network at all.
    ASSERT_TRUE(pumpUntil([&] { return saved->findSavedMap("tok-1").has_value(); }));
    const SavedMouzaMap entry = *saved->findSavedMap("tok-1");
    EXPECT_EQ(entry.filename, archiveKeyHash("tok-1") + ".jpg");
    EXPECT_EQ(entry.mimeType, "image/jpeg");
    EXPECT_EQ(entry.size, 9);
    auto offlineArchive = makeArchive(FakeWebService::closedOrigin());
    auto offline = makeDownloader(FakeWebService::closedOrigin(), offlineArchive.get());
    progress.clear();
    auto again =
        offline->download(map(), [&](std::int64_t received, std::optional<std::int64_t> total) {
            progress.emplace_back(received, total);
        });
    ASSERT_TRUE(settled(again));
    ASSERT_FALSE(again.hasError());
    EXPECT_EQ(again.value().size(), 9u);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0], (std::pair<std::int64_t, std::optional<std::int64_t>>{9, 9}));
}

TEST_F(ArchiveDownloadTest, EachFailureHasItsMessage) {
    struct Case {
        const char* name;
        std::function<void(ArchiveDownloadTest&)> script;
        std::string expected;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"quota everywhere, in any capitals",
         [](ArchiveDownloadTest& t) {
             t.keys({"K0", "K1"});
             t.drive(ScriptedReply::json(429, "{}"));
             t.drive(ScriptedReply::json(403, R"({"reason":"dailyLimit QuotaExceeded"})"));
         },
         kDailyLimitMessage,
         {"K0", "K1"}},
        {"quota then a server error",
         [](ArchiveDownloadTest& t) {
             t.keys({"K0", "K1"});
             t.drive(ScriptedReply::json(429, "{}"));
             t.drive(ScriptedReply::json(500, "{}"));
         },
         kMapDownloadFailedMessage,
         {"K0", "K1"}},
        {"a refusal stops at once",
         [](ArchiveDownloadTest& t) {
             t.keys({"K0", "K1"});
             t.drive(ScriptedReply::json(403, R"({"reason":"forbidden"})"));
         },
         kMapDownloadFailedMessage,
         {"K0"}},
        {"no keys", [](ArchiveDownloadTest& t) { t.keys({}); }, kDownloadsClosedMessage, {}},
        {"no configuration",
         [](ArchiveDownloadTest& t) {
             t.service.replaceRoute("GET", kBase + "/config", ScriptedReply::json(500, "{}"));
         },
         kDownloadSettingsMissingMessage,
         {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh archive client each time: the download keys are kept per run once fetched.
        archive = makeArchive(service.origin());
        downloader = makeDownloader(service.origin(), archive.get());
        service.requests.clear();
        freshDrive = true;
        // The previous case's key rests are written behind its answer: let them land first.
        pumpUntil([] { return false; }, 150);
        QFile::remove(dir.path() + "/mouza-drive-keys.json");
        c.script(*this);
        ArchiveMapFile m = map();
        m.token = "case-" + std::to_string(++n);
        auto got = downloader->download(m);
        ASSERT_TRUE(settled(got));
        ASSERT_TRUE(got.hasError());
        EXPECT_EQ(messageOf(got.error()), c.expected);
        EXPECT_EQ(keysAsked(), c.asked);
    }
}

TEST_F(ArchiveDownloadTest, WithoutALinkTheArchiveResolvesTheFileId) {
    keys({"K0"});
    ArchiveMapFile m = map();
    m.previewUrl.reset();
    service.route("GET", kBase + "/resolve", ScriptedReply::json(200, R"({"id":""})"));
    service.route("GET", kBase + "/resolve", ScriptedReply::json(200, R"({"id":"ID1"})"));
    auto missing = downloader->download(m);
    ASSERT_TRUE(settled(missing));
    ASSERT_TRUE(missing.hasError());
    EXPECT_EQ(messageOf(missing.error()), kMapAddressMissingMessage);

    drive(ScriptedReply::raw(200, "xyz"));
    auto found = downloader->download(m);
    ASSERT_TRUE(settled(found));
    ASSERT_FALSE(found.hasError()) << messageOf(found.error());
    EXPECT_EQ(found.value().size(), 3u);
}

}  // namespace
