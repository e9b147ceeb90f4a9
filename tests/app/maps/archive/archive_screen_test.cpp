// The archive screen's actions offscreen, by control keys: the favourite toggle from the preview
// against the fake web service (optimistic flip, restoration and the failure message), the
// preview's buttons and its open-in-drive action through the link opener, the download dialog
// closing before the outcome message, the removal of a saved map, the start-up loads and the
// opening of the selected map.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>

#include "archive_test_support.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "maps/archive/archive_filter_chip.h"
#include "maps/archive/archive_filter_row.h"
#include "maps/archive/archive_message.h"
#include "maps/archive/archive_screen_actions.h"
#include "maps/archive/archive_screen_view.h"
#include "maps/archive/map_preview_page.h"
#include "maps/archive/mouza_favorites.h"
#include "maps/archive/mouza_saved_maps.h"
#include "services/client/http_client.h"
#include "services/client/qt_http_client.h"
#include "shell/seams/service_files.h"
#include "storage/files/saved_exports.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/shell/settings/settings_test_support.h"
#include "tests/app/storage/files/settle_file_writes.h"
#include "tests/app/storage/files/temporary_home.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::FakeWebService;
using quillmark::testing::NativeSide;
using quillmark::testing::pumpUntil;
using quillmark::testing::ScriptedReply;
using quillmark::testing::settled;

namespace {

// Runs the archive screen's actions on a live widget tree and checks their three visible results:
// the observable lists, the files in a temporary folder, and what the widgets show. The fixture
// nests a navigator in a message host in a window; openScreen pushes the screen there, and the
// actions take that screen as their first argument. Widgets are looked up by key, never by
// position. Answers arrive through the event loop, so a check that depends on one first waits with
// pumpUntil or settled. A few tests do without the fixture and build a preview page, or a
// thumbnail address, directly.
const char* const kFavoritesPath = "/wp-json/quillmark/v1/mouza/favorites";

// The literals are UTF-8 bytes; turning them into QString lets them be compared with label and
// tooltip text.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// ASSERT_TRUE leaves just this helper, not the calling test, which goes on with the failure
// recorded. The length is in bytes, so Bengali text, at three bytes a letter, is written whole.
void writeText(const QString& path, const std::string& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
}

// Members are destroyed in reverse order after TearDown, so `dir`, declared first, outlives the
// favourites and saved maps that keep their files in it. `host` and `navigator` are plain pointers
// into the window's tree and must not be used once `window` is reset.
class ArchiveScreenTest : public ::testing::Test {
  protected:
    // The application object must exist before the first QWidget is made. If an assertion here
    // fails, gtest skips the test body but still runs TearDown, which copes with a window that was
    // never created.
    void SetUp() override {
        quillmark::testing::ensureApp();
        ASSERT_TRUE(dir.isValid());
        // HOME and the XDG folders in a temporary home, put back when the test ends.
        home = std::make_unique<quillmark::testing::TemporaryHome>();
        // These favourites talk to the fixture's own `service`. A test that needs another service,
        // or none at all, calls makeFavorites again with a different origin.
        favorites = makeFavorites(service.origin());
        saved = std::make_unique<MouzaSavedMaps>(fixedFolder(dir.path().toStdString()));

        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        // The logical size repeats the window's 900 by 700, so a layout that reads the media
        // settings agrees with the real geometry.
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(900, 700), 1.0, true});
        host = new framework::MessageHost(window.get());
        host->setGeometry(0, 0, 900, 700);
        navigator = new framework::Navigator();
        host->setContent(navigator);
        // The window is shown before a page is pushed, because the tests read isVisible and the
        // screen's start-up loads wait for it to be shown.
        window->show();
    }
    // The window goes first, since its pages hold pointers to the favourites and saved maps.
    // Turning the event loop then lets pending deletions and callbacks finish while those two
    // objects still exist.
    void TearDown() override {
        window.reset();
        quillmark::testing::pumpTurns();
        quillmark::testing::settleQueuedFileWrites();  // the saved maps' files, before `dir` goes
    }

    // Builds favourites with a signed-in session and a cache in `dir`. Every instance made here
    // shares the one file mouza-favorites.json, so cacheText reads whichever of them wrote last.
    std::unique_ptr<MouzaFavorites> makeFavorites(const std::string& origin) {
        MouzaFavorites::Collaborators c;
        c.webHost = origin;
        c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        // The session is ready at once, so a toggle never waits for a sign-in. Its token is what
        // the authorization header is checked against later.
        c.loadSession = [] {
            return framework::readyFuture(std::optional<AuthSession>(
                AuthSession{"Bearer tok-1", "রহিম", "r@x.bd", "", std::nullopt}));
        };
        c.appDataFolder = fixedFolder(dir.path().toStdString());
        return std::make_unique<MouzaFavorites>(std::move(c));
    }

    // Pushes the archive screen as the navigator's page.
    ArchiveScreenView* openScreen(bool picking, ArchiveServices services = {}) {
        // Whatever the caller left null is filled with the fixture's object. `services` is a copy,
        // so the caller's own struct stays as it was.
        if (!services.favorites) services.favorites = favorites.get();
        if (!services.savedMaps) services.savedMaps = saved.get();
        ArchiveScreenView* screen = nullptr;
        // `screen` is set when the navigator runs this builder. The lambda holds references to
        // locals of openScreen, so it has to run before the function returns; if it has not, the
        // result is null.
        navigator->push(std::make_shared<framework::PageRoute>([&](QWidget* parent) {
            screen = new ArchiveScreenView(picking, services, parent);
            return screen;
        }));
        quillmark::testing::pumpTurns();
        return screen;
    }

    // Searches afresh at each call, so null means that no preview is in the window at that moment.
    // Tests wait for a page to close by polling this.
    MapPreviewPage* preview() const {
        return findByKey<MapPreviewPage>(window.get(), "map-preview-page");
    }
    QAbstractButton* button(const char* key) const {
        return findByKey<QAbstractButton>(window.get(), key);
    }

    // The text of the floating message that shows, empty when none.
    QString barText() const {
        // No bar and a bar without text both give an empty string, so "a message is showing" is
        // tested as a non-empty result. Labels without text are passed over and the first one with
        // text is taken.
        QWidget* bar = host->currentBar();
        if (!bar) return {};
        for (QLabel* label : bar->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) return label->text();
        }
        return {};
    }

    // An absent file gives nullopt, which keeps "the cache was never written" apart from "an empty
    // list was written", read as "[]".
    std::optional<std::string> cacheText() const {
        return readWholeFile(dir.path().toStdString() + "/mouza-favorites.json");
    }

    static ArchiveMapFile mapOf(std::string token, std::string name = "রামপুর মৌজা.jpg") {
        ArchiveMapFile map;
        map.token = std::move(token);
        map.name = std::move(name);
        map.size = 300;
        map.previewUrl = "https://drive.test/file/" + map.token;
        return map;
    }

    // Takes every page away (the first one too, which a pop keeps).
    void clearPages() {
        for (framework::Route* route : navigator->routes()) navigator->removeRoute(route);
        // A message left over from one case would satisfy the next case's wait for barText at
        // once, with the old text.
        host->clearSnackBars();
        // The pages have to be gone before the loop body ends, because the services they point to
        // are often locals of that body.
        quillmark::testing::pumpTurns();
    }

    // The screen's start-up load sends a GET to the same path, so a plain count of the requests
    // would include it. Filtering by method leaves the toggles.
    static std::vector<quillmark::testing::RecordedRequest> posts(const FakeWebService& web) {
        std::vector<quillmark::testing::RecordedRequest> found;
        for (const auto& request : web.requests) {
            if (request.method == "POST") found.push_back(request);
        }
        return found;
    }

    QTemporaryDir dir;
    std::unique_ptr<quillmark::testing::TemporaryHome> home;
    FakeWebService service;
    std::unique_ptr<MouzaFavorites> favorites;
    std::unique_ptr<MouzaSavedMaps> saved;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::MediaSettingsHost> media;
    framework::MessageHost* host = nullptr;
    framework::Navigator* navigator = nullptr;
    // The list as it stands before a toggle; a failed toggle must bring back exactly this value.
    const std::vector<FavoriteMouzaMap> older{{"t-old", "পুরনো", "https://p/old"}};
};

}  // namespace

// Follows one click through its whole course: the list and the heart change at once, the request
// fails, and both return to their former state by the time the message shows. A refusal by the
// service and a connection that cannot be made must look the same to the user.
TEST_F(ArchiveScreenTest, AFailedToggleFromThePreviewComesBackAndTellsTheFailureOnly) {
    struct Case {
        const char* what;
        std::optional<ScriptedReply> reply;  // none: nothing listens
    };
    const Case cases[] = {
        {"service refusal", ScriptedReply::json(500, R"({"message":"ডাটাবেস বন্ধ"})")},
        {"no connection", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A service of its own for each case starts with no recorded requests, so the count of one
        // POST below belongs to this case alone.
        FakeWebService local;
        if (c.reply) local.route("POST", kFavoritesPath, *c.reply);
        auto caseFavorites =
            makeFavorites(c.reply ? local.origin() : FakeWebService::closedOrigin());
        // The list is set directly and no cache file is written here. That is what lets the later
        // cacheText check show that the failed toggle saved nothing.
        caseFavorites->list().setValue(older);
        ArchiveServices services;
        services.favorites = caseFavorites.get();
        ArchiveScreenView* screen = openScreen(false, services);
        ASSERT_NE(screen, nullptr);
        openArchiveMapPreview(*screen, mapOf("t-new"));
        quillmark::testing::pumpTurns();
        ASSERT_NE(preview(), nullptr);
        QAbstractButton* favorite = button("map-preview-favorite");
        ASSERT_NE(favorite, nullptr);
        EXPECT_EQ(favorite->toolTip(), u8("প্রিয়তে যোগ করুন"));

        // Nothing waits between the click and the next checks, so they see the optimistic state:
        // "t-new" put before "t-old", two entries in all.
        QTest::mouseClick(favorite, Qt::LeftButton);
        // Before any answer: the map leads the list and the page shows it as a favourite.
        ASSERT_EQ(caseFavorites->list().value().size(), 2u);
        EXPECT_EQ(caseFavorites->list().value()[0].token, "t-new");
        EXPECT_EQ(favorite->toolTip(), u8("প্রিয় থেকে সরান"));

        // The list is read right after the message appears, without a further wait, so the
        // restoration must be complete before the failure is told.
        ASSERT_TRUE(pumpUntil([&] { return !barText().isEmpty(); }, 10000));
        // The text is the same in both cases; the message inside the 500 reply, "ডাটাবেস বন্ধ", is
        // not passed on to the user.
        EXPECT_EQ(barText(), u8("প্রিয় ম্যাপ সেভ করা যায়নি"));
        EXPECT_EQ(caseFavorites->list().value(), older);
        EXPECT_EQ(favorite->toolTip(), u8("প্রিয়তে যোগ করুন"));
        EXPECT_FALSE(cacheText().has_value());
        if (c.reply) {
            // Exactly one POST also means that a refused toggle is not sent a second time.
            ASSERT_EQ(posts(local).size(), 1u);
            EXPECT_EQ(posts(local)[0].path, kFavoritesPath);
        }
        // Must come before the end of the loop body, where `caseFavorites` is destroyed while the
        // screen would still point to it.
        clearPages();
    }
}

// The service's answer replaces the optimistic list instead of being merged with it. Taking "t-1"
// out locally would leave "t-old"; a null list in the answer counts as empty, so "t-old" goes too.
TEST_F(ArchiveScreenTest, ANullListFromTheServiceEmptiesTheFavouritesAndTheCacheNotThePreview) {
    service.route("POST", kFavoritesPath, ScriptedReply::json(200, R"({"favorites":null})"));
    favorites->list().setValue({{"t-1", "এক", ""}, older[0]});
    ArchiveScreenView* screen = openScreen(false);
    openArchiveMapPreview(*screen, mapOf("t-1"));
    quillmark::testing::pumpTurns();
    QAbstractButton* favorite = button("map-preview-favorite");
    ASSERT_NE(favorite, nullptr);
    EXPECT_EQ(favorite->toolTip(), u8("প্রিয় থেকে সরান"));

    // The screen's own action: the list and its cache change, while the open preview keeps the
    // heart it opened with, which only its own click changes.
    auto done = toggleFavoriteMapWithNotice(*screen, mapOf("t-1"));
    // A completed future covers the list, which is checked at once. The cache file is written
    // through a queue and may appear later, hence the separate wait for it.
    ASSERT_TRUE(settled(done));
    EXPECT_TRUE(favorites->list().value().empty());
    ASSERT_TRUE(pumpUntil([&] { return cacheText().has_value(); }));
    EXPECT_EQ(*cacheText(), "[]");
    quillmark::testing::pumpTurns();
    EXPECT_EQ(favorite->toolTip(), u8("প্রিয় থেকে সরান"));
    EXPECT_TRUE(preview()->isFavorite());
    ASSERT_TRUE(pumpUntil([&] { return !barText().isEmpty(); }));
    EXPECT_EQ(barText(), u8("প্রিয় ম্যাপ থেকে সরানো হয়েছে"));
    ASSERT_EQ(posts(service).size(), 1u);
    EXPECT_EQ(posts(service)[0].path, kFavoritesPath);
    EXPECT_EQ(posts(service)[0].header("authorization"), "Bearer tok-1");
    EXPECT_EQ(posts(service)[0].header("accept"), "application/json");
    // The body is compared as one string, so the order of the fields (token, name, previewUrl)
    // matters as well as their values. The token is sent for a removal just as it would be for an
    // addition.
    EXPECT_EQ(posts(service)[0].body, formEncode({{"token", "t-1"},
                                                  {"name", "রামপুর মৌজা.jpg"},
                                                  {"previewUrl", "https://drive.test/file/t-1"}}));
}

// A screen opened for a tool that is picking a map gives its preview no favourite action, so the
// heart is missing; download and open-in-drive are offered in both modes.
TEST_F(ArchiveScreenTest, ThePreviewOffersTheFavouriteOnlyWhenNoToolIsPickingAMap) {
    for (const bool picking : {false, true}) {
        SCOPED_TRACE(picking ? "picking" : "browsing");
        ArchiveScreenView* screen = openScreen(picking);
        openArchiveMapPreview(*screen, mapOf("t-9"));
        quillmark::testing::pumpTurns();
        ASSERT_NE(preview(), nullptr);
        EXPECT_EQ(button("map-preview-favorite") != nullptr, !picking);
        EXPECT_EQ(preview()->hasFavoriteAction(), !picking);
        ASSERT_NE(button("mouza-viewer-download"), nullptr);
        EXPECT_EQ(button("mouza-viewer-download")->toolTip(), u8("ডাউনলোড করুন"));
        ASSERT_NE(button("map-preview-drive"), nullptr);
        EXPECT_EQ(button("map-preview-drive")->text(), u8("গুগল ড্রাইভে খুলুন"));
        if (picking) {
            // Without a favourite action the toggle changes nothing and asks nobody.
            ASSERT_TRUE(settled(preview()->toggleFavorite()));
            EXPECT_FALSE(preview()->isFavorite());
            // The record spans both rounds of the loop, so this also covers the browsing round,
            // which opened a preview but did not touch its heart.
            EXPECT_TRUE(posts(service).empty());
        }
        // The click starts the closing, and the page may leave the tree some turns later, so its
        // absence is waited for.
        QTest::mouseClick(button("map-preview-back"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return preview() == nullptr; }));
        clearPages();
    }
}

// Builds the page alone, without a screen or navigator, and holds the action's answer in a
// promise. The test can then look at the page while the answer is pending, and choose whether the
// page still exists when it comes.
TEST(MapPreviewPage, TheFlagFlipsAtOnceAndComesBackWhenTheActionFailsWhileShown) {
    quillmark::testing::ensureApp();
    struct Case {
        const char* what;
        bool fails;
        bool closeFirst;
        // Not looked at in the closed case, since there is no page left to ask.
        bool flagAfter;
    };
    const Case cases[] = {
        {"confirmed", false, false, true},
        {"failed", true, false, false},
        {"failed after closing", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Completing this by hand puts the moment of the answer under the test's control; until
        // then the toggle stays in its optimistic state.
        framework::Promise<void> outcome;
        int runs = 0;
        auto page = std::make_unique<MapPreviewPage>(
            ArchiveMapFile{}, false,
            [&] {
                ++runs;
                return outcome.future();
            },
            [] {});
        auto toggled = page->toggleFavorite();
        EXPECT_TRUE(page->isFavorite());
        EXPECT_EQ(findByKey<QAbstractButton>(page.get(), "map-preview-favorite")->toolTip(),
                  u8("প্রিয় থেকে সরান"));
        // Destroys the page while its action is still running. The answer that comes next must not
        // reach into the deleted page, yet the future returned by toggleFavorite still has to
        // complete.
        if (c.closeFirst) page.reset();
        if (c.fails) {
            outcome.completeError(std::make_exception_ptr(std::runtime_error("refused")));
        } else {
            outcome.complete();
        }
        // Holds for the failing cases too: a refused action ends the toggle instead of leaving its
        // caller waiting.
        ASSERT_TRUE(settled(toggled));
        EXPECT_EQ(runs, 1);
        if (page) {
            EXPECT_EQ(page->isFavorite(), c.flagAfter);
            EXPECT_EQ(findByKey<QAbstractButton>(page.get(), "map-preview-favorite")->toolTip(),
                      u8(c.flagAfter ? "প্রিয় থেকে সরান" : "প্রিয়তে যোগ করুন"));
        }
    }
}

// An address is passed on when it is a full https address without a user part. A missing or empty
// address, the file and javascript schemes, "user@" before the host and an address without a
// scheme all stop before the opener is even asked.
TEST(MapPreviewPage, OpenInDriveHandsOnlyWebAddressesToTheLinkOpener) {
    quillmark::testing::ensureApp();
    NativeSide native;
    native.installLauncher();
    const std::optional<std::string> addresses[] = {
        std::nullopt,
        std::string(),
        std::string("file:///etc/passwd"),
        std::string("javascript:alert(1)"),
        std::string("https://user@drive.test/x"),
        std::string("drive.test/relative"),
        std::string("https://drive.test/file/1"),
    };
    for (const auto& address : addresses) {
        SCOPED_TRACE(address.value_or("<none>"));
        ArchiveMapFile map;
        map.previewUrl = address;
        // The third argument is the favourite action; it is empty because opening in drive does
        // not need it.
        MapPreviewPage page(map, false, {}, [] {});
        // openInDrive completes for a refused address as well, so a caller may wait for it
        // whatever the map holds.
        ASSERT_TRUE(settled(page.openInDrive()));
    }
    // `asked` records the question whether an address can be opened, `launched` the opening
    // itself. One entry in each after seven pages shows that the first six got to neither.
    EXPECT_EQ(native.asked(), std::vector<std::string>{"https://drive.test/file/1"});
    EXPECT_EQ(native.launched(), std::vector<std::string>{"https://drive.test/file/1"});

    // An address the desktop says it cannot open is not opened.
    NativeSide refusing;
    // With a launcher that answers no, the question is still recorded but no launch may follow it.
    refusing.installLauncher([](const std::string&) { return false; });
    ArchiveMapFile map;
    map.previewUrl = "https://drive.test/file/2";
    MapPreviewPage page(map, false, {}, [] {});
    ASSERT_TRUE(settled(page.openInDrive()));
    EXPECT_EQ(refusing.asked(), std::vector<std::string>{"https://drive.test/file/2"});
    EXPECT_TRUE(refusing.launched().empty());
}

// Holds the thumbnail's bytes back in a promise, so that the loading state can be examined step by
// step before the picture arrives.
TEST_F(ArchiveScreenTest, ThePreviewShowsTheThumbnailsLoadingShareThenThePicture) {
    framework::Promise<std::vector<std::uint8_t>> bytes;
    DownloadProgressCallback report;
    std::vector<std::string> asked;
    ArchiveMapFile map = mapOf("t-pic");
    // The part between "/d/" and "/view" is the drive id. Its space must be escaped, so "drive id"
    // becomes "drive%20id" in the request.
    map.previewUrl = "https://drive.test/file/d/drive id/view";
    bool downloaded = false;
    // Fails on purpose and leaves a mark, so that a preview which turned to the full download
    // would be noticed.
    map.download = [&](DownloadProgressCallback) {
        downloaded = true;
        return framework::Future<std::vector<std::uint8_t>>::failed(
            std::make_exception_ptr(std::runtime_error("not for previews")));
    };
    ArchiveServices services;
    // The host ends in a slash here, and the expected address still has a single slash before
    // "thumbnail".
    services.thumbnailHost = "https://thumbs.test/";
    services.fetchThumbnail = [&](const std::string& url, DownloadProgressCallback progress) {
        asked.push_back(url);
        report = std::move(progress);
        return bytes.future();
    };
    ArchiveScreenView* screen = openScreen(false, services);
    openArchiveMapPreview(*screen, map);
    quillmark::testing::pumpTurns();
    ASSERT_NE(preview(), nullptr);
    // The callback is captured when the fetch starts. Calling an empty one would throw, so its
    // presence is asserted before the reports below.
    ASSERT_TRUE(report);
    EXPECT_EQ(asked,
              std::vector<std::string>{"https://thumbs.test/thumbnail?id=drive%20id&sz=w4000"});
    EXPECT_TRUE(preview()->isLoadingPicture());
    auto* text = findByKey<QLabel>(window.get(), "map-loading-text");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->text(), u8("ম্যাপ লোড হচ্ছে..."));
    // 1 of 200 is 0.5 percent, which rounds up to ১%.
    report(1, 200);  // 0.005
    EXPECT_EQ(text->text(), u8("১%"));
    // Without a total the share is unknown again, so the text leaves the percentage and goes back
    // to the loading words.
    report(150, std::nullopt);
    EXPECT_EQ(text->text(), u8("ম্যাপ লোড হচ্ছে..."));

    // The picture is encoded as PNG in memory. PNG is lossless, so the red drawn later can be
    // compared exactly.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    bytes.complete(std::vector<std::uint8_t>(png.begin(), png.end()));
    // Decoding may finish some turns after the bytes arrive, so the end of the loading state is
    // awaited rather than assumed.
    ASSERT_TRUE(pumpUntil([&] { return !preview()->isLoadingPicture(); }));
    EXPECT_FALSE(findByKey<QWidget>(window.get(), "map-loading-overlay")->isVisible());
    EXPECT_EQ(preview()->picture().size(), QSize(8, 6));
    EXPECT_FALSE(preview()->showsFallback());
    // The whole map is not downloaded to preview it.
    EXPECT_FALSE(downloaded);
    // The picture is drawn fitted in the view: its centre is red.
    QWidget* view = findByKey<QWidget>(window.get(), "map-preview-image");
    ASSERT_NE(view, nullptr);
    // An 8 by 6 picture fitted into a view of another shape may leave margins on two sides, but
    // the centre lies inside it whatever the view's proportions.
    const QImage painted = view->grab().toImage();
    EXPECT_EQ(QColor(painted.pixel(painted.width() / 2, painted.height() / 2)), QColor(Qt::red));
}

// Takes a download through its four endings: saved, failed with a known reason, failed otherwise,
// and refused at the save. In each the dialog must have left the navigator before a message may
// show.
TEST_F(ArchiveScreenTest, TheDownloadDialogClosesBeforeTheOutcomeMessage) {
    struct Case {
        const char* what;
        // Ends the pending download, with bytes or with an error, once the dialog has been
        // examined.
        std::function<void(framework::Promise<std::vector<std::uint8_t>>&)> finish;
        bool nativeSaves;
        const char* message;  // none on success
    };
    const Case cases[] = {
        {"saved",
         [](auto& p) {
             p.complete({1, 2, 3});
         },
         true, nullptr},
        {"known download failure",
         [](auto& p) {
             // The text of a MapDownloadError is meant for the user and is shown as it stands; the
             // runtime_error below has its "socket" replaced by a general sentence.
             p.completeError(std::make_exception_ptr(MapDownloadError("কী পাওয়া যায়নি")));
         },
         true, "কী পাওয়া যায়নি"},
        {"other download failure",
         [](auto& p) { p.completeError(std::make_exception_ptr(std::runtime_error("socket"))); },
         true, "ডাউনলোড করা যায়নি"},
        {"save refused", [](auto& p) { p.complete({9}); }, false, "ফাইলটি সেভ করা যায়নি"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NativeSide native;
        native.answer(
            "quillmark/app_dir", "saveToDownloads",
            [&c](const embedding::EncodableValue&) -> std::optional<embedding::EncodableValue> {
                // An answer without a value stands for a save that was refused; the string
                // returned otherwise is the path of the saved file.
                if (!c.nativeSaves) return std::nullopt;
                return embedding::EncodableValue(std::string("/home/u/Downloads/m.jpg"));
            });
        framework::Promise<std::vector<std::uint8_t>> bytes;
        DownloadProgressCallback report;
        // A long name would widen the dialog past its limit.
        const std::string longName =
            "রামপুর_মৌজা_সিট_নম্বর_১২_থেকে_১৮_পর্যন্ত_সকল_দাগের_নকশা_সংশোধিত_সংস্করণ.jpg";
        ArchiveMapFile map = mapOf("t-d", longName);
        // With no MIME type on the map, the save request must carry application/octet-stream,
        // which is checked at the end of the loop.
        map.mimeType = "";
        map.download = [&](DownloadProgressCallback progress) {
            report = std::move(progress);
            return bytes.future();
        };
        ArchiveServices services;
        // Goes through saveExportFile, so the save ends up as a recorded native call whose
        // arguments can be read.
        services.saver = [](std::vector<std::uint8_t> data, std::string name, std::string mime) {
            return storage::saveExportFile(std::move(data), std::move(name), std::move(mime));
        };
        ArchiveScreenView* screen = openScreen(false, services);
        // Counted with the archive screen already pushed, so an open dialog is this number plus
        // one.
        const int routesBefore = navigator->routeCount();
        // The future cannot complete yet, because `bytes` is still pending; it is awaited after
        // c.finish has run.
        auto done = downloadArchiveMap(*screen, map);
        quillmark::testing::pumpTurns();

        QWidget* dialog = findByKey<QWidget>(window.get(), "mouza-download-dialog");
        ASSERT_NE(dialog, nullptr);
        // The window is wider: the dialog takes its full width and no more.
        EXPECT_EQ(dialog->width(), 480);
        EXPECT_EQ(findByKey<QLabel>(dialog, "mouza-download-title")->text(), u8("ডাউনলোড হচ্ছে"));
        EXPECT_EQ(findByKey<QLabel>(dialog, "mouza-download-name")->text(),
                  QString::fromStdString(longName));
        auto* amount = findByKey<QLabel>(dialog, "mouza-download-amount");
        // Nothing has been reported yet, so the total of 300 comes from the map's own size.
        EXPECT_EQ(amount->text(), u8("০ B / ৩০০ B"));
        ASSERT_TRUE(report);
        report(100, 300);
        EXPECT_EQ(amount->text(), u8("১০০ B / ৩০০ B"));

        // The user cannot close it.
        QTest::keyClick(dialog, Qt::Key_Escape);
        // maybePop returns false and the route count stays one higher: neither the Escape key nor
        // a back request gets past the dialog.
        EXPECT_FALSE(navigator->maybePop());
        quillmark::testing::pumpTurns();
        EXPECT_EQ(navigator->routeCount(), routesBefore + 1);

        c.finish(bytes);
        // The order is watched at every poll, because a look after the end would find the dialog
        // gone in any case. A message seen while the route count is still raised sets the flag.
        bool messageWhileOpen = false;
        ASSERT_TRUE(pumpUntil(
            [&] {
                if (!barText().isEmpty() && navigator->routeCount() != routesBefore) {
                    messageWhileOpen = true;
                }
                return done.isCompleted();
            },
            10000));
        EXPECT_FALSE(messageWhileOpen);
        EXPECT_EQ(navigator->routeCount(), routesBefore);
        quillmark::testing::pumpTurns();
        // A successful save shows no message on this screen, so the expected text is then empty.
        EXPECT_EQ(barText(), c.message ? u8(c.message) : QString());

        // True where the bytes arrived: the "saved" case and the refused save. Those two make one
        // save call each; a failed download must make none.
        const bool downloaded = std::string(c.what) == "saved" || !c.nativeSaves;
        const auto saves =
            std::count_if(native.calls.begin(), native.calls.end(),
                          [](const auto& call) { return call.method == "saveToDownloads"; });
        EXPECT_EQ(saves, downloaded ? 1 : 0);
        // Covers whatever native calls were recorded, so a call without "mime" and "filename"
        // would fail here as well.
        for (const auto& call : native.calls) {
            const embedding::EncodableValue* mime =
                embedding::findStringKey(call.arguments, "mime");
            const embedding::EncodableValue* name =
                embedding::findStringKey(call.arguments, "filename");
            ASSERT_TRUE(mime && mime->is<std::string>());
            EXPECT_EQ(mime->as<std::string>(), "application/octet-stream");
            ASSERT_TRUE(name && name->is<std::string>());
            EXPECT_EQ(name->as<std::string>(), longName);
        }
        clearPages();
    }
}

// A file that has already disappeared must not block the removal: the entry leaves the list and
// the stored index, the other map keeps its file, and the user reads the usual success message.
TEST_F(ArchiveScreenTest, RemovingASavedMapWhoseFileIsGoneStillRemovesAndTellsSo) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("mouza-maps"));
    writeText(dir.path() + "/mouza-maps/a.jpg", "AAAA");
    // The 4 agrees with the four bytes written to each file.
    const SavedMouzaMap a{"a", "এ", "", "image/jpeg", "a.jpg", 4, 1700000000000};
    const SavedMouzaMap b{"b", "বি", "", "image/jpeg", "b.jpg", 4, 1700000000000};
    writeText(dir.path() + "/mouza-saved.json", savedMapsJson({a, b}));
    writeText(dir.path() + "/mouza-maps/b.jpg", "BBBB");
    ArchiveScreenView* screen = openScreen(false);
    ASSERT_TRUE(settled(saved->loadSavedMaps()));
    ASSERT_EQ(saved->list().value().size(), 2u);
    // Deleted after the load, so both entries are in the list when the removal finds that the file
    // of "b" is missing.
    ASSERT_TRUE(QFile::remove(dir.path() + "/mouza-maps/b.jpg"));

    ASSERT_TRUE(settled(removeSavedMapWithNotice(*screen, b)));
    EXPECT_EQ(saved->list().value(), std::vector<SavedMouzaMap>{a});
    // The index is read back from disk, since a change to the in-memory list alone would bring "b"
    // back at the next load.
    EXPECT_EQ(readSavedMapList(
                  readWholeFile(dir.path().toStdString() + "/mouza-saved.json").value_or("")),
              std::vector<SavedMouzaMap>{a});
    EXPECT_TRUE(QFile::exists(dir.path() + "/mouza-maps/a.jpg"));
    ASSERT_TRUE(pumpUntil([&] { return !barText().isEmpty(); }));
    EXPECT_EQ(barText(), u8("সেভ ম্যাপ থেকে সরানো হয়েছে"));
}

// Showing the screen starts the favourites request and the folder listing. Both must happen once
// for the life of the screen, not at every show event.
TEST_F(ArchiveScreenTest, TheStartUpLoadsRunOnceWhenTheScreenIsFirstShown) {
    service.route("GET", kFavoritesPath,
                  ScriptedReply::json(200, R"({"favorites":[{"token":"srv","name":"স"}]})"));
    writeText(dir.path() + "/mouza-saved.json", "[]");
    int listings = 0;
    ArchiveServices services;
    // Counts its calls and sends nothing, which leaves the favourites GET as the one request that
    // the service may record.
    services.loadListing = [&listings](ArchiveScreenView&) {
        ++listings;
        return framework::readyFuture();
    };
    ArchiveScreenView* screen = openScreen(false, services);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->startedUp());
    EXPECT_EQ(listings, 1);
    ASSERT_TRUE(pumpUntil([&] { return !favorites->list().value().empty(); }, 10000));
    // The reply's entry has no preview address, and it is read as an empty string instead of being
    // dropped.
    EXPECT_EQ(favorites->list().value(), (std::vector<FavoriteMouzaMap>{{"srv", "স", ""}}));
    // Hiding and showing again causes a second show event, as when the user returns to the screen.
    screen->hide();
    screen->show();
    quillmark::testing::pumpTurns();
    EXPECT_EQ(listings, 1);
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].method, "GET");
    EXPECT_EQ(service.requests[0].path, kFavoritesPath);
}

// The selection is a bare index that may point to no entry or to a folder. The action must answer
// false in those cases, without calling the opener.
TEST_F(ArchiveScreenTest, OpeningTheSelectedMapTakesOnlyAMapEntryInRange) {
    std::vector<std::string> opened;
    ArchiveServices services;
    services.openArchiveMap = [&opened](ArchiveScreenView&, const ArchiveMapFile& map) {
        opened.push_back(map.token);
        return framework::readyFuture();
    };
    ArchiveScreenView* screen = openScreen(true, services);
    // Entry 0 carries no map and so is a folder; entry 1 carries one. Of the indexes tried, -1
    // lies before the list and 2 just past its end.
    screen->setEntries({{"ফোল্ডার", std::nullopt}, {"ম্যাপ", mapOf("t-sel")}});
    struct Case {
        int index;
        bool opens;
    };
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.index);
        screen->setSelectedIndex(c.index);
        auto result = openSelectedArchiveMap(*screen);
        ASSERT_TRUE(settled(result));
        EXPECT_EQ(result.value(), c.opens);
    }
    // One token after four attempts shows that the three false answers opened nothing.
    EXPECT_EQ(opened, std::vector<std::string>{"t-sel"});
}

TEST_F(ArchiveScreenTest, AMessageReplacesTheOneShowingAndStaysForFourSeconds) {
    ArchiveScreenView* screen = openScreen(false);
    showArchiveMessage(screen, u8("প্রথম"));
    ASSERT_TRUE(pumpUntil([&] { return barText() == u8("প্রথম"); }));
    // If messages were queued, the second would have to wait for the first to run out; here it
    // takes its place and the queue stays empty.
    showArchiveMessage(screen, u8("দ্বিতীয়"));
    ASSERT_TRUE(pumpUntil([&] { return barText() == u8("দ্বিতীয়"); }));
    EXPECT_EQ(host->queuedCount(), 0);
    EXPECT_EQ(framework::keyOf(host->currentBar()), QStringLiteral("archive-message"));
    // Three seconds is less than the time the message stays, so it must still be there; the wait
    // after it lets it run out.
    QTest::qWait(3000);
    EXPECT_EQ(barText(), u8("দ্বিতীয়"));
    EXPECT_TRUE(pumpUntil([&] { return host->currentBar() == nullptr; }, 10000));
}

// The row is built without a screen, straight on the two lists. Its badges must follow setValue by
// themselves, with nobody telling the row to refresh.
TEST_F(ArchiveScreenTest, TheFilterRowBadgesTheListsItFollowsAndSelectsOneChip) {
    std::vector<ArchiveFilter> changes;
    ArchiveFilterRow row(*favorites, *saved, ArchiveFilter::all,
                         [&changes](ArchiveFilter filter) { changes.push_back(filter); });
    row.resize(480, 48);
    row.show();
    // A missing chip, a missing badge and a hidden badge all give nullopt. isVisibleTo(chip) asks
    // whether the badge would show if the chip did, so the answer does not depend on the window's
    // state.
    auto badgeOf = [&row](const char* key) -> std::optional<QString> {
        auto* chip = findByKey<ArchiveFilterChip>(&row, key);
        auto* badge = chip ? findByKey<QLabel>(chip, "archive-chip-badge") : nullptr;
        if (!badge || !badge->isVisibleTo(chip)) return std::nullopt;
        return badge->text();
    };
    EXPECT_EQ(findByKey<ArchiveFilterChip>(&row, "archive-filter-all")->label(), u8("সকল ম্যাপ"));
    EXPECT_EQ(findByKey<ArchiveFilterChip>(&row, "archive-filter-favorites")->label(),
              u8("প্রিয় ম্যাপ"));
    EXPECT_EQ(findByKey<ArchiveFilterChip>(&row, "archive-filter-saved")->label(), u8("সেভ ম্যাপ"));
    EXPECT_EQ(badgeOf("archive-filter-all"), std::nullopt);
    EXPECT_EQ(badgeOf("archive-filter-favorites"), std::nullopt);
    EXPECT_EQ(badgeOf("archive-filter-saved"), std::nullopt);

    // Twelve copies of one map: the badge counts entries, not different tokens, and shows ১২.
    favorites->list().setValue(std::vector<FavoriteMouzaMap>(12, older[0]));
    SavedMouzaMap one;
    one.token = "a";
    SavedMouzaMap two;
    two.token = "b";
    saved->list().setValue({one, two});
    EXPECT_EQ(badgeOf("archive-filter-favorites"), std::optional<QString>(u8("১২")));
    EXPECT_EQ(badgeOf("archive-filter-saved"), std::optional<QString>(u8("২")));
    // Emptying the list takes the badge away; a zero is not shown.
    favorites->list().setValue({});
    EXPECT_EQ(badgeOf("archive-filter-favorites"), std::nullopt);

    // The second click lands on the chip that is already selected, so it must not report a change;
    // `changes` ends with one entry.
    QTest::mouseClick(findByKey<ArchiveFilterChip>(&row, "archive-filter-saved"), Qt::LeftButton);
    QTest::mouseClick(findByKey<ArchiveFilterChip>(&row, "archive-filter-saved"), Qt::LeftButton);
    EXPECT_EQ(row.selected(), ArchiveFilter::saved);
    EXPECT_EQ(changes, std::vector<ArchiveFilter>{ArchiveFilter::saved});
    EXPECT_TRUE(row.chip(ArchiveFilter::saved)->isSelected());
    EXPECT_FALSE(row.chip(ArchiveFilter::all)->isSelected());
    EXPECT_FALSE(row.chip(ArchiveFilter::favorites)->isSelected());
}

// The drive id goes into the query as a URI component: the marks such a component keeps stay
// as they are, anything else is escaped.
TEST(ArchiveThumbnailAddress, EncodesTheDriveIdAsAUriComponent) {
    // Each id is placed between "/d/" and "/view" and looked for again after "id=". In "a+b=c$d"
    // the three marks have a meaning in a query, so they become %2B, %3D and %24; the letter ম is
    // escaped byte by byte from its UTF-8 form, E0 A6 AE.
    struct Case {
        const char* id;
        const char* encoded;
    };
    const Case cases[] = {
        {"abc-_.~123", "abc-_.~123"},
        {"a!b'c(d)e*f", "a!b'c(d)e*f"},
        {"a b", "a%20b"},
        {"a+b=c$d", "a%2Bb%3Dc%24d"},
        {"ম", "%E0%A6%AE"},
    };
    for (const Case& c : cases) {
        ArchiveMapFile map;
        map.token = "t";
        map.previewUrl = std::string("https://drive.test/file/d/") + c.id + "/view";
        // The width goes into the size parameter, so 2048 gives "sz=w2048". The host has no
        // closing slash here, and the slash before "thumbnail" is added.
        EXPECT_EQ(archiveThumbnailUrl(map, 2048, "https://thumbs.test"),
                  std::string("https://thumbs.test/thumbnail?id=") + c.encoded + "&sz=w2048")
            << c.id;
    }
    ArchiveMapFile none;
    none.token = "t";
    // Without a preview address there is no drive id, so no thumbnail address can be made and
    // callers must expect nullopt.
    EXPECT_EQ(archiveThumbnailUrl(none, 4000, "https://thumbs.test"), std::nullopt);
}
