// The mouza archive's favourite toggle against the fake web service (request sent, optimistic
// list, the service's list as the truth, restoration on every kind of failure, the cache file),
// the saved-map list with its file removal, and the download action with its dialog and
// messages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <nlohmann/json.hpp>

#include "fake_web_service.h"
#include "maps/archive/mouza_archive_actions.h"
#include "maps/archive/mouza_favorites.h"
#include "maps/archive/mouza_saved_maps.h"
#include "services/client/qt_http_client.h"
#include "shell/seams/service_files.h"
#include "test_await.h"

using namespace quillmark;
using quillmark::testing::awaitFuture;
using quillmark::testing::failureOf;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

namespace {

// Loading (GET) and toggling (POST) share this path; the fake service tells them apart by the
// method.
const char* const kFavoritesPath = "/wp-json/quillmark/v1/mouza/favorites";

// GoogleTest's fatal assertions need a function returning void. A failure here leaves this helper
// only, and the calling test goes on. The length is counted in bytes, so Bengali text is written
// whole.
void writeText(const QString& path, const std::string& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
}

// A screen double that records what the actions showed and when the dialog closed.
class RecordingScreen : public ArchiveScreenHost {
  public:
    bool isShown() const override { return shown; }
    void showArchiveMessage(const std::string& text) override {
        events.push_back("message:" + text);
    }
    // Returns a future that stays open until closeDownloadProgressDialog() completes it, as a real
    // dialog would. The value at opening is recorded first and each later change through the
    // listener, so seen holds the full course of the progress.
    framework::Future<void> showDownloadProgressDialog(
        const std::string& name,
        std::shared_ptr<framework::ValueNotifier<DownloadProgress>> progress) override {
        events.push_back("dialog:" + name);
        // Held weakly, so that the tests can see whether the notifier is released after the
        // dialog.
        dialogProgress = progress;
        seen.push_back(progress->value());
        // The listener captures a raw pointer. A shared one would make the notifier own itself
        // through its listener, and dialogProgress would never expire.
        progress->addListener([this, p = progress.get()] { seen.push_back(p->value()); });
        return dialogClosed.future();
    }
    void closeDownloadProgressDialog() override {
        events.push_back("close");
        // There is a single promise per screen, so one RecordingScreen serves one dialog; the
        // download test makes a new one for each case.
        dialogClosed.complete();
    }

    bool shown = true;
    // Messages, dialog and closing go into one list, which lets a test check their order among
    // each other.
    std::vector<std::string> events;
    std::vector<DownloadProgress> seen;
    std::weak_ptr<framework::ValueNotifier<DownloadProgress>> dialogProgress;
    framework::Promise<void> dialogClosed;
};

}  // namespace

class MouzaFavoritesTest : public ::testing::Test {
  protected:
    // The session is read from the fixture at the moment loadSession is called, so a test signs
    // out by resetting the member. The list starts without a load; tests that need entries set
    // them by hand.
    std::unique_ptr<MouzaFavorites> make() {
        MouzaFavorites::Collaborators c;
        c.webHost = service.origin();
        c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        c.loadSession = [this] { return framework::readyFuture(session); };
        c.appDataFolder = fixedFolder(dir.path().toStdString());
        return std::make_unique<MouzaFavorites>(std::move(c));
    }
    // Gives nothing while no cache file exists. Tests use that both to wait for the first write
    // and to prove that none took place.
    std::optional<std::string> cacheText() const {
        return readWholeFile(dir.path().toStdString() + "/mouza-favorites.json");
    }

    FakeWebService service;
    QTemporaryDir dir;
    std::optional<AuthSession> session =
        AuthSession{"Bearer tok-1", "রহিম", "r@x.bd", "", std::nullopt};
    const std::vector<FavoriteMouzaMap> older{{"t-old", "পুরনো", "https://p/old"}};
};

TEST_F(MouzaFavoritesTest, AddingShowsTheMapFirstAtOnceThenTakesTheServicesListAndCachesIt) {
    // The second entry has a token alone, to show what the reader makes of absent fields.
    service.route("POST", kFavoritesPath,
                  ScriptedReply::json(200, R"({"favorites":[{"token":"t-new","name":"নতুন ম্যাপ",)"
                                           R"("previewUrl":"https://p/new"},{"token":"t-srv"}]})"));
    auto favorites = make();
    favorites->list().setValue(older);
    // Not awaited yet: the checks that follow see the list as the call itself left it, before the
    // reply can be handled.
    auto toggled = favorites->toggleFavoriteMap("t-new", "নতুন ম্যাপ", std::nullopt);
    // Before the service answers, the new entry leads the old list.
    ASSERT_EQ(favorites->list().value().size(), 2u);
    // A preview that is not given becomes an empty text, in the list as in the form that is sent.
    EXPECT_EQ(favorites->list().value()[0], (FavoriteMouzaMap{"t-new", "নতুন ম্যাপ", ""}));
    EXPECT_TRUE(favorites->isFavoriteMap("t-new"));

    ASSERT_TRUE(awaitFuture(toggled));
    ASSERT_FALSE(toggled.hasError());
    // True tells that the map is now a favourite; the removal test below gets false.
    EXPECT_TRUE(toggled.value());
    // The service's list replaces the shown one instead of being merged with it: t-old, which was
    // in the list before, is gone because the service did not name it.
    const std::vector<FavoriteMouzaMap> fromService{{"t-new", "নতুন ম্যাপ", "https://p/new"},
                                                    {"t-srv", "", ""}};
    EXPECT_EQ(favorites->list().value(), fromService);
    // The cache file may arrive after the toggle has completed, so it is polled for.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return cacheText().has_value(); }));
    EXPECT_EQ(readFavoriteMapList(*cacheText()), fromService);

    ASSERT_EQ(service.requests.size(), 1u);
    const auto& request = service.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kFavoritesPath);
    EXPECT_FALSE(request.hasQuery);
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_EQ(request.header("authorization"), "Bearer tok-1");
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body,
              formEncode({{"token", "t-new"}, {"name", "নতুন ম্যাপ"}, {"previewUrl", ""}}));
}

TEST_F(MouzaFavoritesTest, RemovingAFavouriteSignedOutSendsNoAuthorizationAndGivesFalse) {
    service.route("POST", kFavoritesPath, ScriptedReply::json(200, R"({"favorites":null})"));
    session.reset();
    auto favorites = make();
    // The token t-1 stands in the list twice. Removal goes by token and takes out both, which
    // leaves exactly the older list.
    favorites->list().setValue(
        {{"t-1", "এক", ""}, {"t-old", "পুরনো", "https://p/old"}, {"t-1", "এক", "dup"}});
    auto toggled = favorites->toggleFavoriteMap("t-1", "এক", std::string("https://p/1"));
    EXPECT_EQ(favorites->list().value(), older);
    ASSERT_TRUE(awaitFuture(toggled));
    ASSERT_FALSE(toggled.hasError());
    EXPECT_FALSE(toggled.value());
    // A null list empties the favourites and the cache.
    EXPECT_TRUE(favorites->list().value().empty());
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return cacheText().has_value(); }));
    // An emptied list is written as an empty array; the file is not deleted or left out.
    EXPECT_EQ(*cacheText(), "[]");
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_FALSE(service.requests[0].hasHeader("authorization"));
    // The form is the same as for adding and does not say which way the toggle goes. What counts
    // afterwards is the list that comes back.
    EXPECT_EQ(service.requests[0].body,
              formEncode({{"token", "t-1"}, {"name", "এক"}, {"previewUrl", "https://p/1"}}));
}

TEST_F(MouzaFavoritesTest, EveryFailureRestoresTheListKeepsTheCacheAndShowsTheFailureNotice) {
    // A case without serviceMessage expects an error of some other type than MouzaServiceError.
    struct Case {
        const char* what;
        std::optional<ScriptedReply> reply;  // none: nothing listens
        std::optional<std::string> serviceMessage;
    };
    // The service's own message wins if it has text. An empty message, or JSON that is not an
    // object even with status 200, gives the general text with the status number. A body that is
    // not JSON and a refused connection never become a MouzaServiceError.
    const Case cases[] = {
        {"service message", ScriptedReply::json(500, R"({"message":"ডাটাবেস বন্ধ"})"),
         std::string("ডাটাবেস বন্ধ")},
        {"status only", ScriptedReply::json(403, R"({"message":""})"),
         std::string("সার্ভারে সমস্যা হয়েছে (HTTP 403)")},
        {"200 without object", ScriptedReply::json(200, "[1,2]"),
         std::string("সার্ভারে সমস্যা হয়েছে (HTTP 200)")},
        {"not JSON", ScriptedReply::raw(200, "<html>oops</html>"), std::nullopt},
        {"closed port", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A service of its own for each round, so that no reply of an earlier case is left to
        // answer this one. The single reply scripted here serves both toggles of the round.
        FakeWebService local;
        if (c.reply) local.route("POST", kFavoritesPath, *c.reply);
        // No loadSession is given, so these toggles run without a session.
        MouzaFavorites::Collaborators collab;
        collab.webHost = c.reply ? local.origin() : FakeWebService::closedOrigin();
        collab.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        collab.appDataFolder = fixedFolder(dir.path().toStdString());
        MouzaFavorites favorites(std::move(collab));
        favorites.list().setValue(older);

        auto screen = std::make_shared<RecordingScreen>();
        ArchiveMapFile map;
        map.token = "t-new";
        map.name = "নতুন";
        auto done = toggleFavoriteMapWithNotice(screen, favorites, map);
        // The new entry is shown at once here too; otherwise the restored list below would look
        // the same as one that was never touched.
        EXPECT_EQ(favorites.list().value().size(), 2u);
        ASSERT_TRUE(awaitFuture(done));
        // Told on screen and passed on to whoever waits for the toggle.
        EXPECT_TRUE(done.hasError());
        EXPECT_EQ(favorites.list().value(), older);
        // The user sees the same fixed notice in all five cases. The service's own words travel in
        // the error, not on the screen.
        EXPECT_EQ(screen->events, std::vector<std::string>{"message:প্রিয় ম্যাপ সেভ করা যায়নি"});

        // The error that the toggle itself passes on.
        auto again = favorites.toggleFavoriteMap("t-new", "নতুন", std::nullopt);
        ASSERT_TRUE(awaitFuture(again));
        ASSERT_TRUE(again.hasError());
        const auto refusal = failureOf<MouzaServiceError>(again);
        // First the type of the error is compared, then the text if both sides have one.
        EXPECT_EQ(refusal.has_value(), c.serviceMessage.has_value());
        if (refusal && c.serviceMessage) {
            EXPECT_EQ(refusal->message, *c.serviceMessage);
        }
    }
    // All rounds share the fixture's folder, so this one check covers each toggle above: a failed
    // one writes no cache.
    EXPECT_FALSE(cacheText().has_value());
}

TEST_F(MouzaFavoritesTest, TheNoticeTellsAdditionAndRemovalOnlyWhileTheScreenIsShown) {
    // The three replies are used up in this order: an addition, a removal, a failure.
    service.route("POST", kFavoritesPath,
                  ScriptedReply::json(200, R"({"favorites":[{"token":"a"}]})"));
    service.route("POST", kFavoritesPath, ScriptedReply::json(200, R"({"favorites":[]})"));
    service.route("POST", kFavoritesPath, ScriptedReply::json(500, R"({})"));
    auto favorites = make();
    auto screen = std::make_shared<RecordingScreen>();
    ArchiveMapFile map;
    map.token = "a";
    ASSERT_TRUE(awaitFuture(toggleFavoriteMapWithNotice(screen, *favorites, map)));
    ASSERT_TRUE(awaitFuture(toggleFavoriteMapWithNotice(screen, *favorites, map)));
    EXPECT_EQ(screen->events, (std::vector<std::string>{"message:প্রিয় ম্যাপে যোগ হয়েছে",
                                                        "message:প্রিয় ম্যাপ থেকে সরানো হয়েছে"}));
    // Closed before the failure arrives: nothing is shown, the list is still restored.
    auto pending = toggleFavoriteMapWithNotice(screen, *favorites, map);
    // The restoration depends on the favourites and not on the screen. The list was empty after
    // the second reply, so the third toggle's entry must vanish again.
    screen.reset();
    ASSERT_TRUE(awaitFuture(pending));
    EXPECT_TRUE(favorites->list().value().empty());
}

TEST_F(MouzaFavoritesTest, ReplyTextIsDecodedByItsCharsetAndLatin1WithoutOne) {
    // The single byte E9 is é in Latin-1 but broken as UTF-8, so the wrong decoding cannot give
    // the expected name by chance.
    const std::string latin1Body =
        std::string(R"({"favorites":[{"token":"x","name":"Caf)") + char(0xE9) + R"("}]})";
    ScriptedReply plain = ScriptedReply::raw(200, latin1Body);
    // The content type is added by hand without a charset, which is the very case being tested.
    plain.headers.emplace_back("Content-Type", "application/json");
    service.route("POST", kFavoritesPath, plain);
    service.route("POST", kFavoritesPath,
                  ScriptedReply::json(200, R"({"favorites":[{"token":"x","name":"মৌজা"}]})"));
    auto favorites = make();
    // Posting directly gives the parsed reply itself, without the optimistic list and the cache
    // around it.
    auto first = favorites->postFavoriteMap({"x", "", ""});
    ASSERT_TRUE(awaitFuture(first));
    ASSERT_FALSE(first.hasError());
    // C3 A9 is the same é in UTF-8, the form in which texts are held after decoding.
    EXPECT_EQ(first.value().at(0).name, "Caf\xC3\xA9");
    auto second = favorites->postFavoriteMap({"x", "", ""});
    ASSERT_TRUE(awaitFuture(second));
    ASSERT_FALSE(second.hasError());
    EXPECT_EQ(second.value().at(0).name, "মৌজা");
}

TEST_F(MouzaFavoritesTest, LoadingReadsTheCacheOnceThenTheServicesList) {
    writeText(dir.path() + "/mouza-favorites.json", favoriteMapsJson(older));
    // The replies go out in order: the first load meets the 500, the second gets the list.
    service.route("GET", kFavoritesPath, ScriptedReply::json(500, "{}"));
    service.route("GET", kFavoritesPath,
                  ScriptedReply::json(200, R"({"favorites":[{"token":"srv","name":"স"}]})"));
    auto favorites = make();
    auto first = favorites->loadFavoriteMaps();
    ASSERT_TRUE(awaitFuture(first));
    // A failed fetch does not fail the load; the cached list is a valid result.
    EXPECT_FALSE(first.hasError());
    // The failed fetch leaves the cached list.
    EXPECT_EQ(favorites->list().value(), older);

    // Emptied, so that what the second load leaves cannot be a remainder of the first.
    favorites->list().setValue({});
    auto second = favorites->loadFavoriteMaps();
    ASSERT_TRUE(awaitFuture(second));
    const std::vector<FavoriteMouzaMap> fromService{{"srv", "স", ""}};
    EXPECT_EQ(favorites->list().value(), fromService);
    // Unlike after a toggle, the file is read without polling: the load is expected to complete
    // only when the cache is written.
    EXPECT_EQ(readFavoriteMapList(cacheText().value_or("")), fromService);
    ASSERT_EQ(service.requests.size(), 2u);
    EXPECT_EQ(service.requests[1].method, "GET");
    EXPECT_EQ(service.requests[1].header("authorization"), "Bearer tok-1");
    EXPECT_EQ(service.requests[1].header("accept"), "application/json");
}

// The map files lie in mouza-maps, the list beside that folder. The file named by outside also
// lies beside it, where a stored name of ../precious.bin would lead, and it must survive.
class MouzaSavedMapsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(dir.path()).mkpath("mouza-maps"));
        outside = dir.path() + "/precious.bin";
        writeText(outside, "keep");
    }
    // All fields but token, name and file name are fixed, so complete entries can be compared. The
    // size 4 fits the four-byte files the tests write.
    static SavedMouzaMap entry(std::string token, std::string filename) {
        return {token, "ম্যাপ " + token, "", "application/pdf", filename, 4, 1700000000000};
    }
    // The name is appended as it is, so callers begin it with a slash.
    std::string path(const char* name) const { return dir.path().toStdString() + name; }

    QTemporaryDir dir;
    QString outside;
};

TEST_F(MouzaSavedMapsTest, LoadingDropsEntriesWithoutFilesOrWithUnsafeNamesAndRewritesTheList) {
    writeText(dir.path() + "/mouza-maps/a.pdf", "AAAA");
    // The third entry points at a file that does exist, so it can be dropped for its name alone;
    // the second has a harmless name and no file.
    const std::vector<SavedMouzaMap> stored = {entry("a", "a.pdf"), entry("gone", "gone.pdf"),
                                               entry("escape", "../precious.bin")};
    writeText(dir.path() + "/mouza-saved.json", savedMapsJson(stored));
    MouzaSavedMaps saved(fixedFolder(dir.path().toStdString()));
    auto load = saved.loadSavedMaps();
    ASSERT_TRUE(awaitFuture(load));
    EXPECT_EQ(saved.list().value(), std::vector<SavedMouzaMap>{entry("a", "a.pdf")});
    // The shortened list is also on disk when the load completes, so the dropped entries do not
    // return at the next start.
    EXPECT_EQ(readSavedMapList(readWholeFile(path("/mouza-saved.json")).value_or("")),
              std::vector<SavedMouzaMap>{entry("a", "a.pdf")});
    // Once per run: a changed file is not read again.
    writeText(dir.path() + "/mouza-saved.json", "[]");
    ASSERT_TRUE(awaitFuture(saved.loadSavedMaps()));
    EXPECT_EQ(saved.list().value().size(), 1u);
}

TEST_F(MouzaSavedMapsTest, RemovalDeletesTheFileAndStillTellsWhenTheFileIsAlreadyGone) {
    writeText(dir.path() + "/mouza-maps/a.pdf", "AAAA");
    writeText(dir.path() + "/mouza-maps/b.pdf", "BBBB");
    writeText(dir.path() + "/mouza-saved.json",
              savedMapsJson({entry("a", "a.pdf"), entry("b", "b.pdf")}));
    MouzaSavedMaps saved(fixedFolder(dir.path().toStdString()));
    auto screen = std::make_shared<RecordingScreen>();
    // No load comes before this. The removal has to bring in the stored list itself, or entry b
    // would be missing from the results below.
    ASSERT_TRUE(awaitFuture(removeSavedMapWithNotice(screen, saved, "a")));
    EXPECT_FALSE(QFile::exists(dir.path() + "/mouza-maps/a.pdf"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/mouza-maps/b.pdf"));
    EXPECT_EQ(saved.list().value(), std::vector<SavedMouzaMap>{entry("b", "b.pdf")});
    EXPECT_EQ(readSavedMapList(readWholeFile(path("/mouza-saved.json")).value_or("")),
              std::vector<SavedMouzaMap>{entry("b", "b.pdf")});

    ASSERT_TRUE(QFile::remove(dir.path() + "/mouza-maps/b.pdf"));
    // Set by hand, because a load would drop both entries: one has lost its file, the other has a
    // name leading out of the folder.
    saved.list().setValue({entry("b", "b.pdf"), entry("x", "../precious.bin")});
    ASSERT_TRUE(awaitFuture(removeSavedMapWithNotice(screen, saved, "b")));
    // The entry leaves the list, but its name must not be followed to the file outside.
    ASSERT_TRUE(awaitFuture(removeSavedMapWithNotice(screen, saved, "x")));
    EXPECT_TRUE(saved.list().value().empty());
    EXPECT_TRUE(QFile::exists(outside));
    // A missing or refused file makes no difference to the user: each of the three removals gives
    // the same message.
    EXPECT_EQ(screen->events, std::vector<std::string>(3, "message:সেভ ম্যাপ থেকে সরানো হয়েছে"));
}

// A damaged list is kept aside and every entry that still reads is offered; the next map saved
// offline keeps them beside itself.
TEST_F(MouzaSavedMapsTest, ADamagedListKeepsItsEntriesAsideAndInTheNextSave) {
    // All three files exist, so an entry missing from the result was lost to the damage and not to
    // a missing file.
    for (const char* file : {"a.pdf", "b.pdf", "c.pdf"})
        writeText(dir.path() + "/mouza-maps/" + file, "MAP!");
    const std::string whole =
        savedMapsJson({entry("a", "a.pdf"), entry("b", "b.pdf"), entry("c", "c.pdf")});
    std::string wrongType = whole;
    // The quoted b fits the token alone, as name and file name have more text inside their quotes.
    // The three characters become the number 12, and the document stays valid JSON.
    wrongType.replace(wrongType.find("\"b\""), 3, "12");
    std::string notUtf8 = whole;
    // The second byte of the name's first letter is overwritten by FF, which never occurs in
    // UTF-8. The length stays the same and the token is untouched.
    notUtf8[notUtf8.find("ম্যাপ b") + 1] = '\xFF';
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> offered;  // tokens
    };
    // The first cut ends before the third token's value, so two whole entries remain. The second
    // keeps the closing brace of the first entry (the +1) and continues with zeros. A wrong type
    // costs its own entry, here the middle one, while a damaged name does not cost the map.
    const Case cases[] = {
        {"cut inside the third entry", whole.substr(0, whole.find("\"c\"")), {"a", "b"}},
        {"zeros after the first entry",
         whole.substr(0, whole.find("},") + 1) + std::string(60, '\0'),
         {"a"}},
        {"a token of the wrong type", wrongType, {"a", "c"}},
        {"a name that is not UTF-8", notUtf8, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the list and the copies set aside earlier, so that exactly one copy can be
        // expected in each round.
        for (const QString& file : QDir(dir.path()).entryList({"mouza-saved.json*"}))
            QFile::remove(dir.filePath(file));
        {
            // The block closes the stream, so the damaged bytes are complete on disk before the
            // load.
            std::ofstream out(path("/mouza-saved.json"), std::ios::binary);
            out << c.bytes;
        }
        MouzaSavedMaps saved(fixedFolder(dir.path().toStdString()));
        ASSERT_TRUE(awaitFuture(saved.loadSavedMaps()));
        std::vector<std::string> tokens;
        for (const SavedMouzaMap& map : saved.list().value()) tokens.push_back(map.token);
        EXPECT_EQ(tokens, c.offered);
        const QStringList aside = QDir(dir.path()).entryList({"mouza-saved.json.damaged-*"});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readWholeFile(dir.filePath(aside[0]).toStdString()).value_or(""), c.bytes);

        ArchiveMapFile next;
        next.name = "নতুন.pdf";
        next.token = "new";
        // The save follows a load that found damage. Were it to start from an empty list, it would
        // overwrite the entries just recovered.
        ASSERT_TRUE(awaitFuture(saved.saveOfflineCopy(next, {'%', 'P', 'D', 'F'})));
        const auto written =
            readSavedMapList(readWholeFile(path("/mouza-saved.json")).value_or(""));
        // readSavedMapList refuses a list with a single bad entry, so a value here proves that the
        // new file is sound throughout.
        ASSERT_TRUE(written.has_value());
        std::vector<std::string> after;
        for (const SavedMouzaMap& map : *written) after.push_back(map.token);
        // The new map leads, and the recovered ones follow in their old order; for the first case
        // that gives new, a, b.
        std::vector<std::string> expected{"new"};
        expected.insert(expected.end(), c.offered.begin(), c.offered.end());
        EXPECT_EQ(after, expected);
        // The later save must leave the copy set aside as it was.
        EXPECT_EQ(readWholeFile(dir.filePath(aside[0]).toStdString()).value_or(""), c.bytes);
    }
}

// This reader takes a list whole or not at all. Saving what is left of a damaged list, as in the
// test above, happens outside it.
TEST(SavedMapList, ReadingIsLenientForMissingValuesAndStrictForWrongTypes) {
    const auto read = readSavedMapList(R"([{"token":"t","size":12.9,"savedAt":null,"name":null}])");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    // The size 12.9 is cut to 12, not rounded to 13. Null and absent fields alike become empty
    // texts or zero.
    EXPECT_EQ((*read)[0], (SavedMouzaMap{"t", "", "", "", "", 12, 0}));
    // A number in quotes is not converted, a lone object is not taken for a list of one, and the
    // good first entry does not save the list with the stray 3.
    for (const char* bad : {R"([{"token":5}])", R"([{"size":"12"}])", R"({"token":"t"})",
                            R"([{"token":"t"}, 3])", "not json"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(readSavedMapList(bad).has_value());
    }
}

namespace {

struct SaveCall {
    std::vector<std::uint8_t> bytes;
    std::string name;
    std::string mime;
};

// The size 300 is what the progress dialog takes as its total before the first report. The MIME
// type stays empty unless the test sets it.
ArchiveMapFile mapWithDownload(
    std::function<framework::Future<std::vector<std::uint8_t>>(DownloadProgressCallback)>
        download) {
    ArchiveMapFile map;
    map.name = "রামপুর.pdf";
    map.size = 300;
    map.token = "tok";
    map.download = std::move(download);
    return map;
}

}  // namespace

TEST(ArchiveDownload, SavesUnderTheMapsNameWithOctetStreamForAnEmptyMimeType) {
    std::vector<SaveCall> calls;
    // The arguments are moved into calls, so they can still be checked after the saver has
    // returned.
    ArchiveExportSaver saver = [&calls](std::vector<std::uint8_t> bytes, std::string name,
                                        std::string mime) {
        calls.push_back({std::move(bytes), std::move(name), std::move(mime)});
        return framework::readyFuture(std::string("/home/u/Downloads/রামপুর.pdf"));
    };
    auto map = mapWithDownload([](DownloadProgressCallback) {
        return framework::readyFuture(std::vector<std::uint8_t>{1, 2, 3});
    });
    for (const char* mime : {"", "application/pdf"}) {
        map.mimeType = mime;
        // The empty second argument means that no progress callback is passed.
        auto saved = saveArchiveMapToDownloads(map, {}, saver);
        ASSERT_TRUE(awaitFuture(saved));
        ASSERT_FALSE(saved.hasError());
        EXPECT_EQ(saved.value(), "/home/u/Downloads/রামপুর.pdf");
    }
    ASSERT_EQ(calls.size(), 2u);
    // The empty type is replaced on the way to the saver, while a type that is set passes
    // unchanged.
    EXPECT_EQ(calls[0].mime, "application/octet-stream");
    EXPECT_EQ(calls[1].mime, "application/pdf");
    EXPECT_EQ(calls[0].name, "রামপুর.pdf");
    EXPECT_EQ(calls[0].bytes, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(ArchiveDownload, TheDialogShowsProgressClosesFirstThenTheOutcomeMessageIsShown) {
    struct Case {
        const char* what;
        // A function that throws, so the loop can catch the failure and pass it on with its real
        // type, which decides the message.
        std::function<void()> failDownload;  // throws the download's failure; none: succeeds
        bool saveFails;
        std::vector<std::string> events;
    };
    const std::vector<std::string> opened{"dialog:রামপুর.pdf", "close"};
    // MapDownloadError carries text meant for the user and is shown as it is. Other download
    // errors, such as the one saying socket, give a fixed text, and a failed save has a text of
    // its own. Success adds no message here.
    const Case cases[] = {
        {"success", {}, false, opened},
        {"known download failure",
         [] { throw MapDownloadError("কী পাওয়া যায়নি"); },
         false,
         {"dialog:রামপুর.pdf", "close", "message:কী পাওয়া যায়নি"}},
        {"other download failure",
         [] { throw std::runtime_error("socket"); },
         false,
         {"dialog:রামপুর.pdf", "close", "message:ডাউনলোড করা যায়নি"}},
        {"save failure", {}, true, {"dialog:রামপুর.pdf", "close", "message:ফাইলটি সেভ করা যায়নি"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The promise keeps the download open, so progress can be reported between the start and
        // the end.
        framework::Promise<std::vector<std::uint8_t>> bytes;
        DownloadProgressCallback report;
        auto map = mapWithDownload([&](DownloadProgressCallback progress) {
            report = std::move(progress);
            return bytes.future();
        });
        ArchiveExportSaver saver = [&c](std::vector<std::uint8_t>, std::string, std::string) {
            if (c.saveFails) {
                return framework::Future<std::string>::failed(
                    std::make_exception_ptr(std::runtime_error("save-failed")));
            }
            return framework::readyFuture(std::string("/x"));
        };
        auto screen = std::make_shared<RecordingScreen>();
        auto done = downloadArchiveMap(screen, map, saver);
        // The download must have been started within the call itself, for nothing has been awaited
        // yet.
        ASSERT_TRUE(report);
        report(100, 300);
        // The total may become unknown on the way; the dialog then gets a value without one.
        report(250, std::nullopt);
        // An empty function counts as false and stands for a download that succeeds.
        if (c.failDownload) {
            try {
                c.failDownload();
            } catch (...) {
                bytes.completeError(std::current_exception());
            }
        } else {
            bytes.complete({7});
        }
        ASSERT_TRUE(awaitFuture(done));
        // The failure ends with the message on the screen, in contrast to the favourite toggle,
        // which passes its error on.
        EXPECT_FALSE(done.hasError());
        EXPECT_EQ(screen->events, c.events);
        // The first value, 0 of 300, comes from the map's size and is there before the first
        // report.
        EXPECT_EQ(screen->seen,
                  (std::vector<DownloadProgress>{{0, 300}, {100, 300}, {250, std::nullopt}}));
        // Released once the dialog has closed.
        EXPECT_TRUE(screen->dialogProgress.expired());
    }
}

// With the screen gone from view, neither the closing of the dialog nor a message follows; the
// opening is the one event recorded.
TEST(ArchiveDownload, AScreenClosedDuringTheDownloadGetsNoMessage) {
    framework::Promise<std::vector<std::uint8_t>> bytes;
    auto map = mapWithDownload([&](DownloadProgressCallback) { return bytes.future(); });
    auto screen = std::make_shared<RecordingScreen>();
    // The saver can stay empty, because the download fails before there is something to save.
    auto done = downloadArchiveMap(screen, map, {});
    screen->shown = false;
    bytes.completeError(std::make_exception_ptr(std::runtime_error("x")));
    ASSERT_TRUE(awaitFuture(done));
    EXPECT_EQ(screen->events, std::vector<std::string>{"dialog:রামপুর.pdf"});
}
