// The mouza archive client against the fake web service (reply handling, offline listings, the
// download configuration kept for the run, resolving a file) and the archive browser's state
// (sources and divisions, the folder trail, late answers, search).
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "archive_test_support.h"
#include "maps/archive/archive_browser_state.h"
#include "maps/archive/mouza_archive_client.h"
#include "maps/archive/mouza_favorites.h"
#include "services/client/qt_http_client.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/services/client/service_fakes.h"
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

std::string errorOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

class ArchiveClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        ASSERT_TRUE(dir.isValid());
        client = makeClient(service.origin());
    }
    void TearDown() override {
        // The offline copies the client writes land before the folder goes, or they would make
        // it again.
        client.reset();
        quillmark::testing::settleQueuedFileWrites();
    }

    std::unique_ptr<MouzaArchiveClient> makeClient(const std::string& origin) {
        MouzaArchiveClient::Collaborators c;
        c.webHost = origin;
        c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        c.loadSession = [this] {
            return framework::readyFuture(
                signedIn ? std::optional<AuthSession>(
                               AuthSession{"Bearer tok-1", "রহিম", "r@x.bd", "", std::nullopt})
                         : std::optional<AuthSession>());
        };
        c.appDataFolder = fixedFolder(dir.path().toStdString());
        return std::make_unique<MouzaArchiveClient>(std::move(c));
    }

    void route(const std::string& path, ScriptedReply reply) {
        service.route("GET", kBase + path, std::move(reply));
    }

    QTemporaryDir dir;
    FakeWebService service;
    bool signedIn = true;
    std::unique_ptr<MouzaArchiveClient> client;
};

TEST(ArchiveRecords, KeyHashIsFnv1aOverUtf16CodeUnits) {
    // FNV-1a of nothing is the offset basis; "a" is a known value; Bengali letters hash as their
    // 16-bit units, so the name is always 8 lower-case hex digits.
    EXPECT_EQ(archiveKeyHash(""), "811c9dc5");
    EXPECT_EQ(archiveKeyHash("a"), "e40c292c");
    const std::string bengali = archiveKeyHash("রামপুর");
    EXPECT_EQ(bengali.size(), 8u);
    EXPECT_EQ(bengali.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(bengali, archiveKeyHash("রামপুরা"));
}

TEST(ArchiveRecords, EntriesReadLenientlyAndWriteBackInTheServicesOrder) {
    const ArchiveMapFile file = readArchiveMapFile(Json::parse(
        R"({"id":5,"size":2048.9,"previewUrl":null,"name":"plan.pdf","isFolder":1,"token":"k"})"));
    EXPECT_EQ(file.name, "plan.pdf");
    EXPECT_FALSE(file.isFolder) << "only the JSON true marks a folder";
    EXPECT_EQ(file.size, 2048);
    EXPECT_FALSE(file.previewUrl.has_value());
    EXPECT_EQ(archiveMapFileJson(file).dump(),
              R"({"name":"plan.pdf","isFolder":false,"mimeType":"","modifiedTime":"",)"
              R"("size":2048,"token":"k","previewUrl":null})");
    // A size no 64-bit count holds is none.
    for (const char* huge : {R"({"size":1e300})", R"({"size":-9.3e18})"}) {
        EXPECT_FALSE(readArchiveMapFile(Json::parse(huge)).size.has_value()) << huge;
    }
    EXPECT_THROW(readArchiveMapFile(Json::parse(R"({"name":5})")), std::invalid_argument);
    EXPECT_THROW(readFolderListing(Json::parse(R"({"files":[{"name":"a"},3]})")),
                 std::invalid_argument);

    const MouzaDivisions divisions = readDivisions(
        Json::parse(R"({"divisions":[{"id":1,"name":"ঢাকা","token":"d1","icon":"fa-city"},)"
                    R"({"name":"খুলনা","short":"খু","token":"d2"},)"
                    R"({"name":"বরিশাল","short":"","token":"d3"}],"source1_token":"s1"})"));
    ASSERT_EQ(divisions.divisions.size(), 3u);
    EXPECT_EQ(divisions.divisions[0].shortName, "ঢাকা") << "no short name: the name";
    EXPECT_EQ(divisions.divisions[1].shortName, "খু");
    EXPECT_EQ(divisions.divisions[2].shortName, "বরিশাল") << "an empty short name: the name";
    EXPECT_EQ(divisions.source1Token, "s1");
    EXPECT_EQ(divisions.source3Token, "");

    EXPECT_EQ(readDownloadConfig(Json::parse(R"({"drive_api_keys":["a","","b"],"app_key":"x"})"))
                  .driveApiKeys,
              (std::vector<std::string>{"a", "b"}));
    EXPECT_THROW(readDownloadConfig(Json::parse(R"({"drive_api_keys":["a",2]})")),
                 std::invalid_argument);
}

TEST_F(ArchiveClientTest, RepliesGiveTheObjectOrTheServicesMessage) {
    struct Case {
        int status;
        std::string body;
        std::string expected;  // "" for success
    };
    const std::vector<Case> cases = {
        {200, R"({"divisions":[]})", ""},
        {500, R"({"message":""})", "সার্ভারে সমস্যা হয়েছে (HTTP 500)"},
        {403, R"({"message":"অনুমতি নেই"})", "অনুমতি নেই"},
        {200, R"([1,2])", "সার্ভারে সমস্যা হয়েছে (HTTP 200)"},
        // An endpoint the service has not switched on: its message as it stands, whatever code.
        {404,
         R"({"code":"rest_no_route","message":"No route was found matching the URL and request method.","data":{"status":404}})",
         "No route was found matching the URL and request method."},
        {404, R"({"code":"rest_no_route"})", "সার্ভারে সমস্যা হয়েছে (HTTP 404)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string path = "/case" + std::to_string(++n);
        route(path, ScriptedReply::json(c.status, c.body));
        auto answer = client->getArchiveJson(path, {{"q", "রাম পুর"}});
        ASSERT_TRUE(settled(answer));
        if (c.expected.empty()) {
            EXPECT_FALSE(answer.hasError());
        } else {
            ASSERT_TRUE(answer.hasError());
            EXPECT_EQ(errorOf(answer.error()), c.expected);
        }
    }
    const auto& request = service.requests.front();
    EXPECT_EQ(request.header("authorization"), "Bearer tok-1");
    EXPECT_EQ(request.header("accept"), "application/json");

    // Signed out: no Authorization header at all.
    signedIn = false;
    route("/anon", ScriptedReply::json(200, "{}"));
    ASSERT_TRUE(settled(client->getArchiveJson("/anon")));
    EXPECT_FALSE(service.requests.back().hasHeader("authorization"));

    // A body that is no JSON fails with the parser's error, not the service's text.
    route("/broken", ScriptedReply::raw(200, "<html>"));
    auto broken = client->getArchiveJson("/broken");
    ASSERT_TRUE(settled(broken));
    ASSERT_TRUE(broken.hasError());
    EXPECT_EQ(errorOf(broken.error()).find("সার্ভারে"), std::string::npos);
}

TEST_F(ArchiveClientTest, ListingsAreKeptOfflineAndServeWhenTheServiceFails) {
    route("/list-files", ScriptedReply::json(200, listingJson("f1", {"a.jpg", "sub"})));
    auto first = client->listFolder("f1");
    ASSERT_TRUE(settled(first));
    ASSERT_FALSE(first.hasError());
    EXPECT_EQ(first.value().files.size(), 2u);
    EXPECT_TRUE(first.value().files[1].isFolder);
    EXPECT_NE(service.requests.back().query.find("folder=f1"), std::string::npos);
    const QString copy =
        dir.path() + "/mouza/" + QString::fromStdString(archiveKeyHash("f1")) + ".json";
    ASSERT_TRUE(pumpUntil([&] { return QFile::exists(copy); }));

    // The service now fails: the offline copy answers; a folder never seen fails.
    auto offline = makeClient(FakeWebService::closedOrigin());
    auto again = offline->listFolder("f1");
    ASSERT_TRUE(settled(again));
    ASSERT_FALSE(again.hasError());
    EXPECT_EQ(again.value().files.front().name, "a.jpg");
    auto unseen = offline->listFolder("f2");
    ASSERT_TRUE(settled(unseen));
    EXPECT_TRUE(unseen.hasError());
}

TEST_F(ArchiveClientTest, TheDownloadConfigIsAskedUntilOneAnswerSucceeds) {
    route("/config", ScriptedReply::json(500, "{}"));
    route("/config", ScriptedReply::json(200, R"({"drive_api_keys":["k1"]})"));
    auto failed = client->fetchDownloadConfig();
    ASSERT_TRUE(settled(failed));
    EXPECT_TRUE(failed.hasError());
    auto got = client->fetchDownloadConfig();
    ASSERT_TRUE(settled(got));
    ASSERT_FALSE(got.hasError());
    const std::size_t asked = service.requests.size();
    auto kept = client->fetchDownloadConfig();
    ASSERT_TRUE(settled(kept));
    EXPECT_EQ(kept.value().driveApiKeys, (std::vector<std::string>{"k1"}));
    EXPECT_EQ(service.requests.size(), asked) << "kept for the rest of the run";
}

TEST_F(ArchiveClientTest, ResolvingNeedsANonEmptyId) {
    route("/resolve", ScriptedReply::json(200, R"({"id":""})"));
    route("/resolve", ScriptedReply::json(200, R"({"id":"drive-9"})"));
    auto missing = client->resolveCloudFileId("tok");
    ASSERT_TRUE(settled(missing));
    ASSERT_TRUE(missing.hasError());
    EXPECT_EQ(errorOf(missing.error()), kArchiveFileNotFoundMessage);
    auto found = client->resolveCloudFileId("tok");
    ASSERT_TRUE(settled(found));
    EXPECT_EQ(found.value(), "drive-9");
    EXPECT_NE(service.requests.back().query.find("file=tok"), std::string::npos);
}

class ArchiveBrowserTest : public ArchiveClientTest {
  protected:
    void SetUp() override {
        ArchiveClientTest::SetUp();
        route("/divisions",
              ScriptedReply::json(200, R"({"divisions":[{"name":"ঢাকা","token":"dhaka"},)"
                                       R"({"name":"খুলনা","token":"khulna"}],)"
                                       R"("source1_token":"all1","source3_token":"all3"})"));
        state = std::make_unique<ArchiveBrowserState>(*client);
    }

    void list(const std::string& folder, std::vector<std::string> names) {
        service.replaceRoute("GET", kBase + "/list-files",
                             ScriptedReply::json(200, listingJson(folder, names)));
    }
    std::vector<std::string> names() const { return names(*state); }
    static std::vector<std::string> names(const ArchiveBrowserState& browsing) {
        std::vector<std::string> out;
        for (const ArchiveMapFile& f : browsing.filterArchiveFiles()) out.push_back(f.name);
        return out;
    }
    std::vector<std::string> trail() const {
        std::vector<std::string> out;
        for (const ArchiveBreadcrumb& c : state->crumbs()) out.push_back(c.title);
        return out;
    }

    std::unique_ptr<ArchiveBrowserState> state;
};

TEST_F(ArchiveBrowserTest, OpensOnTheFirstDivisionAndReloadsNothingForTheSameChoice) {
    list("dhaka", {"রামপুর.jpg", "উপজেলা"});
    EXPECT_TRUE(state->loading());
    ASSERT_TRUE(settled(state->loadArchiveDivisions()));
    EXPECT_EQ(state->source(), 2);
    EXPECT_EQ(state->rootToken(), "dhaka");
    EXPECT_EQ(trail(), (std::vector<std::string>{"ঢাকা"}));
    EXPECT_FALSE(state->loading());
    EXPECT_EQ(names(), (std::vector<std::string>{"রামপুর.jpg", "উপজেলা"}));

    const std::size_t asked = service.requests.size();
    ASSERT_TRUE(settled(state->selectArchiveSource(2)));
    ASSERT_TRUE(settled(state->selectDivision(state->divisions()->divisions[0])));
    EXPECT_EQ(service.requests.size(), asked);

    // Another source opens its country-wide root.
    list("all3", {"x.pdf"});
    ASSERT_TRUE(settled(state->selectArchiveSource(3)));
    EXPECT_EQ(trail(), (std::vector<std::string>{kCountrySource3Title}));
    EXPECT_EQ(names(), (std::vector<std::string>{"x.pdf"}));
}

TEST_F(ArchiveBrowserTest, TheTrailKeepsItsForwardHistoryUntilAnotherFolderIsEntered) {
    list("dhaka", {"a"});
    ASSERT_TRUE(settled(state->loadArchiveDivisions()));
    ArchiveMapFile folder;
    folder.isFolder = true;
    for (const char* name : {"b", "c"}) {
        folder.name = name;
        folder.token = std::string("t-") + name;
        list(folder.token, {"x.jpg"});
        ASSERT_TRUE(settled(state->enterArchiveFolder(folder)));
    }
    EXPECT_EQ(trail(), (std::vector<std::string>{"ঢাকা", "b", "c"}));
    EXPECT_EQ(state->crumbIndex(), 2);

    EXPECT_TRUE(state->goBack());
    EXPECT_EQ(state->crumbIndex(), 1);
    EXPECT_EQ(trail().size(), 3u) << "going back keeps the forward crumbs";
    ASSERT_TRUE(settled(state->goToArchiveCrumb(2)));
    EXPECT_EQ(state->crumbIndex(), 2);
    ASSERT_TRUE(settled(state->goToArchiveCrumb(7)));  // outside the trail: nothing
    EXPECT_EQ(state->crumbIndex(), 2);

    ASSERT_TRUE(settled(state->goToArchiveCrumb(1)));
    folder.name = "d";
    folder.token = "t-d";
    list("t-d", {});
    ASSERT_TRUE(settled(state->enterArchiveFolder(folder)));
    EXPECT_EQ(trail(), (std::vector<std::string>{"ঢাকা", "b", "d"}));

    ASSERT_TRUE(settled(state->goToArchiveCrumb(0)));
    EXPECT_FALSE(state->goBack()) << "at the root the back request closes the screen";
}

TEST_F(ArchiveBrowserTest, SearchTrimsAndIgnoresCaseAndOpeningAFolderEmptiesIt) {
    list("dhaka", {"Rampur.JPG", "rampura", "Sonapur.jpg"});
    ASSERT_TRUE(settled(state->loadArchiveDivisions()));
    state->setQuery("   ");
    EXPECT_EQ(names().size(), 3u);
    state->setQuery("  RAMPUR ");
    EXPECT_EQ(names(), (std::vector<std::string>{"Rampur.JPG", "rampura"}));
    state->setQuery("zzz");
    EXPECT_TRUE(names().empty());
    list("dhaka", {"Rampur.JPG"});
    ASSERT_TRUE(settled(state->refreshArchiveFolder()));
    EXPECT_EQ(state->query(), "");
}

TEST_F(ArchiveBrowserTest, FailuresShowTheirTextUnlessAnOfflineCopyIsShown) {
    // The divisions fail: the service's message, or the fixed text without one.
    service.replaceRoute("GET", kBase + "/divisions",
                         ScriptedReply::json(500, R"({"message":"রক্ষণাবেক্ষণ চলছে"})"));
    ArchiveBrowserState failing(*client);
    ASSERT_TRUE(settled(failing.loadArchiveDivisions()));
    EXPECT_EQ(failing.errorText(), std::optional<std::string>("রক্ষণাবেক্ষণ চলছে"));
    EXPECT_FALSE(failing.loading());

    // A folder seen once opens offline without an error; one never seen shows the failure.
    list("dhaka", {"a.jpg"});
    ASSERT_TRUE(settled(state->openArchiveRoot("dhaka", "ঢাকা")));
    ASSERT_TRUE(
        pumpUntil([&] { return QDir(dir.path() + "/mouza").entryList(QDir::Files).size() >= 1; }));
    auto offline = makeClient(FakeWebService::closedOrigin());
    ArchiveBrowserState away(*offline);
    ASSERT_TRUE(settled(away.openArchiveRoot("dhaka", "ঢাকা")));
    EXPECT_EQ(away.files().size(), 1u);
    EXPECT_FALSE(away.errorText().has_value());
    ASSERT_TRUE(settled(away.openArchiveRoot("never", "x")));
    EXPECT_TRUE(away.files().empty());
    EXPECT_TRUE(away.errorText().has_value());
}

TEST_F(ArchiveBrowserTest, ALateAnswerForAFolderLeftOrAClosedBrowserChangesNothing) {
    // Answers held back and released in the order the test chooses.
    auto http = std::make_shared<quillmark::testing::FakeHttpClient>();
    http->holdReplies = true;
    MouzaArchiveClient::Collaborators c;
    c.webHost = "https://archive.test";
    c.http = http;
    c.appDataFolder = fixedFolder(dir.path().toStdString() + "/held");
    QDir().mkpath(dir.path() + "/held");
    MouzaArchiveClient held(std::move(c));
    ArchiveBrowserState browsing(held);
    auto answer = [&](std::size_t i, const std::string& folder, std::vector<std::string> files) {
        http->held[i].complete(
            quillmark::testing::FakeHttpClient::ok(listingJson(folder, std::move(files))));
    };

    auto root = browsing.openArchiveRoot("root", "মূল");
    ASSERT_TRUE(pumpUntil([&] { return http->held.size() == 1; }));
    answer(0, "root", {"root.jpg"});
    ASSERT_TRUE(settled(root));
    ArchiveMapFile sub;
    sub.isFolder = true;
    sub.name = "sub";
    sub.token = "t-sub";
    auto left = browsing.enterArchiveFolder(sub);
    auto back = browsing.goToArchiveCrumb(0);
    ASSERT_TRUE(pumpUntil([&] { return http->held.size() == 3; }));
    // The root answers first; the sub-folder's answer comes after the user has left it.
    answer(2, "root", {"root.jpg", "new.jpg"});
    ASSERT_TRUE(settled(back));
    answer(1, "t-sub", {"late.jpg"});
    ASSERT_TRUE(settled(left));
    EXPECT_EQ(browsing.crumbIndex(), 0);
    EXPECT_EQ(names(browsing), (std::vector<std::string>{"root.jpg", "new.jpg"}));

    // A browser closed before its answer arrives keeps what it had.
    auto pending = browsing.refreshArchiveFolder();
    browsing.close();
    ASSERT_TRUE(pumpUntil([&] { return http->held.size() == 4; }));
    answer(3, "root", {"other.jpg"});
    ASSERT_TRUE(settled(pending));
    EXPECT_TRUE(browsing.files().empty()) << "the refresh had emptied the list and stays so";
}

}  // namespace
