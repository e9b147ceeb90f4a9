// The mouza archive browser offscreen against the fake web service, by control keys: opening on
// the first division, the tabs' badges and the saved summary, search and empty states, the crumb
// trail with the back key, pick mode's result, the actions menu, the tile layout's columns, and
// the catalogue pieces' readings (division icons, titles and badges, sizes, the download dialog).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <nlohmann/json.hpp>

#include "archive_test_support.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "framework/motion.h"
#include "framework/navigator.h"
#include "maps/archive/archive_catalogue_readings.h"
#include "maps/archive/archive_catalogue_widgets.h"
#include "maps/archive/archive_empty_state.h"
#include "maps/archive/map_preview_page.h"
#include "maps/archive/mouza_archive_browser.h"
#include "maps/archive/mouza_archive_client.h"
#include "maps/archive/mouza_favorites.h"
#include "maps/archive/mouza_saved_maps.h"
#include "services/client/qt_http_client.h"
#include "shell/icons/font_icon.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/panels/tool_header_bar.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/shell/settings/settings_test_support.h"
#include "tests/app/storage/files/settle_file_writes.h"
#include "tests/app/storage/files/temporary_home.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::FakeWebService;
using quillmark::testing::FixedMotion;
using quillmark::testing::listingJson;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::ScriptedReply;
using quillmark::testing::settled;
using Json = nlohmann::ordered_json;

namespace {

// The prefix of the archive's routes. It is read inside running tests, when the program's global
// strings have been built.
const std::string& kBase = quillmark::testing::kArchiveBase;

// The expected texts are Bengali in UTF-8, while Qt's strings are UTF-16. `u8("...")` calls this
// function; written without the parentheses, `u8"..."` would be the language's own literal prefix
// and give no QString.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

class BrowserScreenTest : public ::testing::Test {
  protected:
    // The order counts. The application object has to exist before the widgets, the routes before
    // anything asks for them, and the saved maps must have loaded before a test sets that list
    // itself. A failed assertion here ends the set-up.
    void SetUp() override {
        quillmark::testing::ensureApp();
        ASSERT_TRUE(dir.isValid());
        // HOME and the XDG folders in a temporary home, put back when the test ends.
        home = std::make_unique<quillmark::testing::TemporaryHome>();
        // Two divisions in a fixed order, so that the first, token "dhaka", is the one opened.
        // Source 2 starts from these divisions; sources 1 and 3 start from the country tokens
        // "all1" and "all3". The second division has no icon, which is a valid entry.
        service.route("GET", kBase + "/divisions",
                      ScriptedReply::json(
                          200, R"({"divisions":[{"name":"ঢাকা","token":"dhaka","icon":"fa-city"},)"
                               R"({"name":"খুলনা","short":"খুল","token":"khulna"}],)"
                               R"("source1_token":"all1","source3_token":"all3"})"));
        service.route("GET", kBase + "/favorites", ScriptedReply::json(200, R"({"favorites":[]})"));
        // One picture, one folder and one PDF, so that the default listing covers three kinds of
        // tile. An entry's token is "t-" and its name, which is how the tests find the tiles, as
        // in "t-নকশা.pdf". Most tests wait for the first picture through open().
        list("dhaka", {"রামপুর.jpg", "উপজেলা", "নকশা.pdf"});

        MouzaArchiveClient::Collaborators c;
        c.webHost = service.origin();
        c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        // A session that is ready at once and empty: the client runs as for someone who is not
        // signed in, without waiting for a sign-in.
        c.loadSession = [] { return framework::readyFuture(std::optional<AuthSession>()); };
        c.appDataFolder = caseFolder();
        client = std::make_unique<MouzaArchiveClient>(std::move(c));
        MouzaFavorites::Collaborators f;
        f.webHost = service.origin();
        f.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        f.loadSession = [] { return framework::readyFuture(std::optional<AuthSession>()); };
        f.appDataFolder = caseFolder();
        favorites = std::make_unique<MouzaFavorites>(std::move(f));
        saved = std::make_unique<MouzaSavedMaps>(fixedFolder(dir.path().toStdString()));
        // The saved maps load once per run: done before the tests set the list themselves.
        auto loaded = saved->loadSavedMaps();
        ASSERT_TRUE(pumpUntil([&] { return loaded.isCompleted(); }));

        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        // The size repeats the window's own 900 by 700. The last flag, true, switches the window's
        // animations off, so that most tests see final states at once; the motion tests put false
        // in its place before they open the browser.
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(900, 700), 1.0, true});
        host = new framework::MessageHost(window.get());
        // No layout ties the host to the window, so its geometry is set by hand. A test that
        // resizes the window has to resize the host as well.
        host->setGeometry(0, 0, 900, 700);
        navigator = new framework::Navigator();
        host->setContent(navigator);
        // An empty page lies at the bottom of the stack, so that the browser is a page pushed over
        // another and closing it has somewhere to return to.
        navigator->push(std::make_shared<framework::PageRoute>(
            [](QWidget* parent) { return new QWidget(parent); }));
        // Without this, isVisible() would be false for each widget in the window, and key() and
        // emptyTitle() choose by it.
        window->show();
        pumpTurns();
    }
    // The case's folder while the case runs; nothing once it has ended.
    FolderResolver caseFolder() const {
        // The lambda holds its own share of the flag and its own copy of the path, not `this`. The
        // client and the favourites outlive the fixture, so a late call must still find both. Once
        // the flag is false it answers with no folder.
        return [open = folderOpen, path = dir.path().toStdString()] {
            return framework::readyFuture(*open ? std::optional<std::string>(path)
                                                : std::optional<std::string>());
        };
    }
    // Takes the screen apart from the outside in: the window, the writes still queued, the
    // folder's flag, and then the services. The temporary folder itself goes later, with the
    // fixture's members.
    void TearDown() override {
        // The window goes first, because the browser in it holds plain pointers to the client, the
        // favourites and the saved maps. From here `host`, `navigator` and `browser` point at
        // deleted widgets.
        window.reset();
        pumpTurns();
        quillmark::testing::settleQueuedFileWrites();  // the saved maps' files, before `dir` goes
        // Answers that arrive later write no offline copy into a folder that has gone.
        *folderOpen = false;
        // The services' continuations hold their objects (the app keeps one of each for the
        // run): answers still travelling when a test ends must find them alive.
        static std::vector<std::shared_ptr<void>> retired;
        // A `shared_ptr<void>` made from a typed one remembers how to delete the real type, so
        // three unrelated classes can share one list. The list is static: it grows by three with
        // each test and is emptied when the program ends.
        retired.push_back(std::shared_ptr<MouzaArchiveClient>(std::move(client)));
        retired.push_back(std::shared_ptr<MouzaFavorites>(std::move(favorites)));
        retired.push_back(std::shared_ptr<MouzaSavedMaps>(std::move(saved)));
    }

    // The favourites as the service answers them and as the list holds them now, so that the
    // screen's own reload agrees.
    void setFavourites(const std::vector<FavoriteMouzaMap>& entries) {
        // Begun as an array, so that no entries give `[]`. A default Json value would be written
        // as null. This is what lets `setFavourites({})` clear the favourites again.
        Json list = Json::array();
        for (const FavoriteMouzaMap& e : entries) {
            list.push_back({{"token", e.token}, {"name", e.name}, {"previewUrl", e.previewUrl}});
        }
        service.replaceRoute("GET", kBase + "/favorites",
                             ScriptedReply::json(200, Json{{"favorites", list}}.dump()));
        favorites->list().setValue(entries);
    }

    // There is one listing for the whole service: the route is matched by its path, so whichever
    // folder is asked for next gets these names. Hence the tests call this before the click that
    // opens a folder, and once more before going back to an earlier one.
    void list(const std::string& folder, const std::vector<std::string>& names) {
        service.replaceRoute("GET", kBase + "/list-files",
                             ScriptedReply::json(200, listingJson(folder, names)));
    }

    // Pushes the browser and waits for the first folder's tiles.
    framework::Future<std::any> open(bool pick) {
        // The page builder below captures this local by reference, so it has to run before open()
        // returns. The wait for the first tile sees to that, since a tile cannot appear before the
        // browser is built.
        ArchiveServices services;
        services.favorites = favorites.get();
        services.savedMaps = saved.get();
        auto shown = navigator->push(std::make_shared<framework::PageRoute>([&](QWidget* parent) {
            browser = new MouzaArchiveBrowser(pick, services, client.get(), parent);
            return browser;
        }));
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot be
        // used in a function that returns one. The listing must hold this picture, or the wait
        // runs out; tests with their own listing therefore keep it in.
        EXPECT_TRUE(pumpUntil([&] { return tile("t-রামপুর.jpg") != nullptr; }, 10000));
        // The start-up reload of the favourites ends by writing their cache.
        EXPECT_TRUE(pumpUntil([&] { return QFile::exists(favouritesCache()); }, 10000));
        pumpTurns();
        // The future completes when the browser closes. It carries the pick, or an empty value
        // when nothing was picked.
        return shown;
    }
    // The file's existence is what open() takes as the sign that the favourites have finished
    // reloading. It stays after the browser closes, so a test that opens the browser twice can
    // remove it in between to make the second wait mean something.
    QString favouritesCache() const { return dir.path() + "/mouza-favorites.json"; }

    // Null when no tile has the token. A tile that is found may still be hidden, so a test about
    // what the user sees asks for visibility too.
    QWidget* tile(const std::string& token) const {
        return findByKey<QWidget>(window.get(), QString::fromStdString("archive-tile-" + token));
    }
    // The shown widget of the key (lists are rebuilt, and a replaced widget lingers hidden until
    // it is deleted); else any.
    template <class T = QWidget>
    T* key(const char* name) const {
        // The visible widget is preferred, but a hidden one is still returned when there is no
        // other. So a test can check that a bar is hidden, while waiting for null means waiting
        // until the widget has really been deleted.
        for (T* candidate : window->findChildren<T*>(QString::fromUtf8(name))) {
            if (candidate->isVisible()) return candidate;
        }
        return findByKey<T>(window.get(), name);
    }
    // The number on a tab's chip, or nothing when the label is missing or hidden. Visibility is
    // asked relative to the chip, so that only the label's own state counts and not whether the
    // chip itself is on show.
    std::optional<QString> badgeOf(const char* chip) const {
        auto* label = findByKey<QLabel>(key(chip), "archive-chip-badge");
        if (!label || !label->isVisibleTo(key(chip))) return std::nullopt;
        return label->text();
    }
    QString emptyTitle() const {
        // Each tab has its own card; the one on the shown tab counts.
        for (auto* card : window->findChildren<ArchiveEmptyState*>()) {
            if (framework::keyOf(card) == u8("mouza-archive-empty") && card->isVisible()) {
                return card->title();
            }
        }
        // No card on show gives a null string. Qt compares it equal to an empty one, so tests can
        // expect `u8("")` for "no card".
        return {};
    }
    // The press lands ten pixels in from the top left corner, so the widget has to be larger than
    // that. A null widget fails the check and leaves this helper, but the calling test goes on to
    // its next line.
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(10, 10));
        pumpTurns();
    }

    std::shared_ptr<bool> folderOpen = std::make_shared<bool>(true);
    // Declared ahead of the service and the window, and so destroyed after them, as members go in
    // reverse order. Its destructor removes the folder from the disk.
    QTemporaryDir dir;
    std::unique_ptr<quillmark::testing::TemporaryHome> home;
    FakeWebService service;
    std::unique_ptr<MouzaArchiveClient> client;
    std::unique_ptr<MouzaFavorites> favorites;
    std::unique_ptr<MouzaSavedMaps> saved;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::MediaSettingsHost> media;
    // Plain pointers into the window's widget tree, which the fixture does not delete itself.
    // `browser` is set by the page builder and names the browser opened last.
    framework::MessageHost* host = nullptr;
    framework::Navigator* navigator = nullptr;
    MouzaArchiveBrowser* browser = nullptr;
};

// A saved map with the fields the lists read. The name is the token with ".jpg" added, so a test
// that uses a PDF's token and cares about the name sets the name afterwards.
SavedMouzaMap savedMap(const std::string& token, std::int64_t size) {
    SavedMouzaMap map;
    map.token = token;
    map.name = token + ".jpg";
    map.size = size;
    return map;
}

TEST_F(BrowserScreenTest, OpensOnAllMapsSourceTwoAndTheFirstDivisionWithBadgesFollowingTheLists) {
    open(false);
    EXPECT_EQ(browser->tab(), 0);
    // Source 2 is the one that has divisions, so the division cells and the first crumb checked
    // below depend on it.
    EXPECT_EQ(browser->state().source(), 2);
    auto* dhaka = key<DivisionCell>("division-cell-dhaka");
    ASSERT_NE(dhaka, nullptr);
    EXPECT_TRUE(dhaka->isSelected());
    EXPECT_FALSE(key<DivisionCell>("division-cell-khulna")->isSelected());
    EXPECT_EQ(key<QToolButton>("mouza-crumb-0")->text(), u8("ঢাকা"));
    EXPECT_TRUE(key<QToolButton>("archive-source-2")->isChecked());
    // isVisibleTo() asks whether the selector would show if the window did. That leaves the state
    // of the window itself out of the question; the same call below proves that the saved tab
    // hides the selector.
    EXPECT_TRUE(key("archive-source-selector")->isVisibleTo(window.get()));

    // No favourites and no saved maps: no badges, and the saved tab says so.
    EXPECT_EQ(badgeOf("archive-filter-favorites"), std::nullopt);
    EXPECT_EQ(badgeOf("archive-filter-saved"), std::nullopt);
    browser->selectTab(2);
    pumpTurns();
    EXPECT_EQ(emptyTitle(), u8("এখনো কোনো সেভ ম্যাপ নেই"));
    EXPECT_FALSE(key("archive-source-selector")->isVisibleTo(window.get()));

    // Three saved maps and a favourite: badged, summarised and listed.
    saved->list().setValue({savedMap("a", 2048), savedMap("b", 1024), savedMap("c", 0)});
    // The favourite's token is in no folder listing: the tab's badge counts the list of
    // favourites, not the tiles of the open folder.
    setFavourites({{"f1", "প্রিয়.pdf", ""}});
    pumpTurns();
    EXPECT_EQ(badgeOf("archive-filter-saved"), u8("৩"));
    EXPECT_EQ(badgeOf("archive-filter-favorites"), u8("১"));
    EXPECT_EQ(key<QLabel>("saved-maps-summary-count")->text(), u8("৩টি ম্যাপ এই কম্পিউটারে সেভ আছে"));
    // The sizes 2048, 1024 and 0 add up to 3072 bytes, which is 3 KB at 1024 bytes each. The map
    // of size 0 adds nothing here but is still one of the three in the count.
    EXPECT_EQ(key<QLabel>("saved-maps-summary-size")->text(), u8("৩ KB · ইন্টারনেট ছাড়াই খুলবে"));
    ASSERT_NE(tile("a"), nullptr);
    EXPECT_NE(findByKey<QWidget>(tile("a"), "archive-tile-saved"), nullptr);

    // Back to none: the badges go again.
    saved->list().setValue({});
    setFavourites({});
    pumpTurns();
    EXPECT_EQ(badgeOf("archive-filter-saved"), std::nullopt);
    EXPECT_EQ(badgeOf("archive-filter-favorites"), std::nullopt);

    // The favourites tab's empty card leads back to all maps.
    browser->selectTab(1);
    pumpTurns();
    EXPECT_EQ(emptyTitle(), u8("এখনো কোনো প্রিয় ম্যাপ নেই"));
    click(key("mouza-browse-maps"));
    EXPECT_EQ(browser->tab(), 0);
}

TEST_F(BrowserScreenTest, SearchFiltersTheFolderAndTellsWhichEmptinessItIs) {
    open(false);
    auto* search = key<QLineEdit>("mouza-archive-search");
    ASSERT_NE(search, nullptr);
    // `shown` holds the tokens that should stay visible for the text, and `empty` the title of the
    // card, with "" for no card.
    struct Case {
        const char* text;
        std::vector<std::string> shown;
        const char* empty;
    };
    // Blanks around the text are dropped: three spaces filter nothing, and " নকশা " still finds
    // the PDF. "zzz" matches none of the three names, which brings up the "nothing found" card.
    // The empty folder further down has a different title.
    const std::vector<Case> cases = {
        {"   ", {"t-রামপুর.jpg", "t-উপজেলা", "t-নকশা.pdf"}, ""},
        {" নকশা ", {"t-নকশা.pdf"}, ""},
        {"zzz", {}, "কিছু পাওয়া যায়নি"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        search->setText(u8(c.text));
        pumpTurns();
        for (const std::string token : {"t-রামপুর.jpg", "t-উপজেলা", "t-নকশা.pdf"}) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), token) != c.shown.end();
            // A tile that was removed and one that is merely hidden both count as filtered out, so
            // the test does not depend on which of the two the screen does.
            EXPECT_EQ(tile(token) != nullptr && tile(token)->isVisibleTo(window.get()), expected)
                << token;
        }
        EXPECT_EQ(emptyTitle(), u8(c.empty));
    }
    // The clear button empties the search; an empty folder says it is empty.
    click(key("mouza-archive-search-clear"));
    EXPECT_EQ(browser->state().query(), "");
    // The answer is set before the click, as the division's folder is asked for as soon as its
    // cell is pressed.
    list("khulna", {});
    click(key("division-cell-khulna"));
    ASSERT_TRUE(pumpUntil([&] { return emptyTitle() == u8("ফোল্ডারটি ফাঁকা"); }, 10000));
    EXPECT_EQ(browser->state().rootToken(), "khulna");
}

TEST_F(BrowserScreenTest, CrumbsGoBackAndForwardAndTheBackKeyClimbsThenCloses) {
    auto closed = open(false);
    list("t-উপজেলা", {"মৌজা১.jpg"});
    click(tile("t-উপজেলা"));
    ASSERT_TRUE(pumpUntil([&] { return tile("t-মৌজা১.jpg") != nullptr; }, 10000));
    EXPECT_EQ(key<QToolButton>("mouza-crumb-1")->text(), u8("উপজেলা"));
    EXPECT_TRUE(key<QToolButton>("mouza-crumb-back")->isEnabled());
    EXPECT_FALSE(key<QToolButton>("mouza-crumb-forward")->isEnabled());

    // Back keeps the forward crumb; forward returns to it.
    list("dhaka", {"রামপুর.jpg", "উপজেলা"});
    click(key("mouza-crumb-back"));
    // Both conditions are waited for. If the index had moved but the folder were still loading,
    // the next call to list() could change the answer to a request already on its way.
    ASSERT_TRUE(pumpUntil(
        [&] { return browser->state().crumbIndex() == 0 && !browser->state().loading(); }, 10000));
    // Going back moves the index from 1 to 0 and leaves the trail at two crumbs. The second one is
    // what the forward button returns to.
    EXPECT_EQ(browser->state().crumbs().size(), 2u);
    EXPECT_TRUE(key<QToolButton>("mouza-crumb-forward")->isEnabled());
    list("t-উপজেলা", {"মৌজা১.jpg"});
    click(key("mouza-crumb-forward"));
    ASSERT_TRUE(pumpUntil([&] { return tile("t-মৌজা১.jpg") != nullptr; }, 10000));
    EXPECT_EQ(browser->state().crumbIndex(), 1);

    // The navigator's own back (a pop that asks first) also goes up instead of closing.
    list("dhaka", {"রামপুর.jpg", "উপজেলা"});
    // False means that the page was not popped. The browser used the request to climb from crumb 1
    // to crumb 0, which is waited for next.
    EXPECT_FALSE(navigator->maybePop());
    ASSERT_TRUE(pumpUntil(
        [&] { return browser->state().crumbIndex() == 0 && !browser->state().loading(); }));
    pumpTurns();
    EXPECT_FALSE(closed.isCompleted());
    list("t-উপজেলা", {"মৌজা১.jpg"});
    click(key("mouza-crumb-forward"));
    ASSERT_TRUE(pumpUntil([&] { return browser->state().crumbIndex() == 1; }));

    // The back key goes up one level, then closes the screen without a result.
    QTest::keyClick(browser, Qt::Key_Escape);
    pumpTurns();
    // The first Escape is spent on the climb from 1 to 0, so the screen's future is still open. At
    // crumb 0 there is no level left, and the second Escape closes the screen.
    EXPECT_EQ(browser->state().crumbIndex(), 0);
    EXPECT_FALSE(closed.isCompleted());
    QTest::keyClick(browser, Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    EXPECT_FALSE(closed.value().has_value());
}

// A trail of long folder names overflows the crumb strip, which scrolls along its one line to the
// chosen crumb; the window taken through widths and heights from wide to narrow settles each time
// (the page's scroll bar once came and went without end around the division grid, whose height
// follows its width, and around the strip's own bar).
TEST_F(BrowserScreenTest, ALongCrumbTrailSettlesAtEveryWindowWidth) {
    auto closed = open(false);
    // From the first folder's "উপজেলা" down three folders of long names.
    const std::vector<std::string> names = {"উপজেলা", "ইউনিয়ন পরিষদ উত্তর পাড়া পুরাতন জরিপের নকশা",
                                            "সিএস আরএস বিএস দিয়ারা জরিপের সব শিট একসাথে",
                                            "সদর দক্ষিণ পূর্ব অঞ্চলের মৌজা নকশার সংগ্রহ"};
    // Each step sets the next folder's listing before clicking into it: a picture and the
    // following name, or just the picture for the last. The first folder comes from the default
    // listing. Four clicks take the index from 0 to 4.
    for (std::size_t level = 0; level < names.size(); ++level) {
        const std::string token = "t-" + names[level];
        ASSERT_TRUE(pumpUntil([&] { return tile(token) != nullptr; }, 10000)) << level;
        list(token, level + 1 < names.size()
                        ? std::vector<std::string>{"রামপুর.jpg", names[level + 1]}
                        : std::vector<std::string>{"রামপুর.jpg"});
        click(tile(token));
        ASSERT_TRUE(pumpUntil(
            [&] { return browser->state().crumbIndex() == static_cast<int>(level) + 1; }, 10000));
    }
    ASSERT_TRUE(pumpUntil([&] { return !browser->state().loading(); }, 10000));
    // The first crumb is number 0, the division, so after four folders the last one is
    // "mouza-crumb-4", which is the number of names.
    auto* last = key<QToolButton>(("mouza-crumb-" + std::to_string(names.size())).c_str());
    ASSERT_NE(last, nullptr);
    // Nine heights, 700 down to 380, each with 197 widths from 1300 down to 320: 1773 sizes in
    // all. There are no checks inside, as getting through the loop is itself the test. Each new
    // height starts wide again, which adds a large jump to the small steps.
    for (int height = 700; height >= 380; height -= 40) {
        for (int width = 1300; width >= 320; width -= 5) {
            window->resize(width, height);
            host->setGeometry(0, 0, width, height);
            pumpTurns(1);
        }
    }
    // The strip keeps one line, and the chosen crumb, the last, in view at the narrowest.
    last = key<QToolButton>(("mouza-crumb-" + std::to_string(names.size())).c_str());
    // The crumb is looked up again after the resizing, because a pointer taken before it could
    // belong to a button that has since been replaced.
    ASSERT_NE(last, nullptr);
    QWidget* up = last;
    while (up && !qobject_cast<QScrollArea*>(up)) up = up->parentWidget();
    // The climb through the parents stops at the nearest scroll area around the crumb, which is
    // the strip. Without one it ends at null, and the next check fails.
    auto* strip = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(strip, nullptr);
    pumpTurns();
    // One button's height and eight pixels for the frame. A second row of crumbs, or a scroll bar
    // taking up its full space, would exceed this.
    EXPECT_LE(strip->height(), last->height() + 8);
    // Both rectangles are in screen coordinates, since the crumb and the viewport have different
    // parents. The viewport is used and not the strip, so that a crumb hidden behind the strip's
    // border or bar does not count as seen.
    const QRect seen(strip->viewport()->mapToGlobal(QPoint(0, 0)), strip->viewport()->size());
    const QRect crumb(last->mapToGlobal(QPoint(0, 0)), last->size());
    EXPECT_TRUE(seen.intersects(crumb)) << "the chosen crumb is scrolled out of view";
}

TEST_F(BrowserScreenTest, TheHeadersBackClosesAtOnceFromASubFolder) {
    auto closed = open(false);
    list("t-উপজেলা", {});
    click(tile("t-উপজেলা"));
    ASSERT_TRUE(pumpUntil([&] { return browser->state().crumbIndex() == 1; }));
    // Called at crumb 1, where Escape would climb. closeScreen() skips the trail and completes the
    // future without a result.
    browser->closeScreen();
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    EXPECT_FALSE(closed.value().has_value());
}

TEST_F(BrowserScreenTest, PickModeHandsBackThePickWithAnEmptyPreviewAddressWhenThereIsNone) {
    auto picked = open(true);
    auto* header = key("mouza-archive-header")->findChild<ToolHeaderBar*>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title(), u8("মৌজা ম্যাপ সিলেক্ট করুন"));
    QWidget* file = tile("t-রামপুর.jpg");
    ASSERT_NE(file, nullptr);
    // Picking a file from all maps: a select button, no heart and no menu.
    EXPECT_NE(findByKey<QPushButton>(file, "archive-tile-pick"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(file, "archive-tile-heart"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(file, "archive-tile-menu"), nullptr);
    click(file);
    ASSERT_TRUE(pumpUntil([&] { return picked.isCompleted(); }));
    // The pointer form of any_cast gives null for an empty value or another type, where the
    // reference form would throw. The check below can then fail in the ordinary way.
    const ArchivePick* pick = std::any_cast<ArchivePick>(&picked.value());
    ASSERT_NE(pick, nullptr);
    // The listing gives this file no preview address, and the pick carries that as an empty
    // string. The first two fields are the token and the shown name.
    EXPECT_EQ(*pick, (ArchivePick{"t-রামপুর.jpg", "রামপুর.jpg", ""}));
}

TEST_F(BrowserScreenTest, EachListWiresItsTileControlsByMode) {
    struct Case {
        bool pick;
        int tab;
        bool pickButton, heart, menu;
    };
    // Each row is the mode, the tab, and then the select button, heart and menu. Browsing gives
    // the same controls on all three tabs. Picking shows the select button on all three, the heart
    // on the favourites tab alone, and the menu on the favourites and saved tabs.
    const std::vector<Case> cases = {
        {false, 0, false, true, true}, {true, 0, true, false, false}, {false, 1, false, true, true},
        {true, 1, true, true, true},   {false, 2, false, true, true}, {true, 2, true, false, true},
    };
    for (const bool pick : {false, true}) {
        // open() waits for this file to appear. The one left from the first mode would end that
        // wait at once, before the second browser had reloaded its favourites.
        QFile::remove(favouritesCache());
        open(pick);
        // The same token is in the folder, the favourites and the saved maps, so each tab has a
        // tile under one key and the cases can share the search below.
        setFavourites({{"t-নকশা.pdf", "নকশা.pdf", ""}});
        SavedMouzaMap kept = savedMap("t-নকশা.pdf", 10);
        saved->list().setValue({kept});
        for (const Case& c : cases) {
            if (c.pick != pick) continue;
            SCOPED_TRACE(std::to_string(c.pick) + " tab " + std::to_string(c.tab));
            browser->selectTab(c.tab);
            pumpTurns();  // the lists are rebuilt after the change
            // Several tabs hold a tile of this key and a replaced tile may linger, so the visible
            // one is picked out. The search starts at the browser, which keeps it to the screen of
            // the current mode.
            QWidget* shown = nullptr;
            ASSERT_TRUE(pumpUntil([&] {
                shown = findByKey<QWidget>(browser, "archive-tile-t-নকশা.pdf");
                for (QWidget* tile : browser->findChildren<QWidget*>("archive-tile-t-নকশা.pdf")) {
                    if (tile->isVisible()) shown = tile;
                }
                return shown && shown->isVisible();
            }));
            EXPECT_EQ(findByKey<QWidget>(shown, "archive-tile-pick") != nullptr, c.pickButton);
            EXPECT_EQ(findByKey<QWidget>(shown, "archive-tile-heart") != nullptr, c.heart);
            EXPECT_EQ(findByKey<QWidget>(shown, "archive-tile-menu") != nullptr, c.menu);
            // The saved mark is expected in all six cases, because the map is in the saved list
            // whichever tab shows it.
            EXPECT_NE(findByKey<QWidget>(shown, "archive-tile-saved"), nullptr);
            if (auto* heart = findByKey<FavouriteHeartButton>(shown, "archive-tile-heart")) {
                EXPECT_TRUE(heart->isFavourite());
            }
        }
        browser->closeScreen();
        // Null here means that the browser has been deleted, not just hidden, since key() returns
        // hidden widgets too. Otherwise the second mode could find the first one's widgets.
        ASSERT_TRUE(pumpUntil([&] { return key("mouza-archive-browser") == nullptr; }));
        setFavourites({});
        saved->list().setValue({});
    }
}

TEST_F(BrowserScreenTest, WithoutDivisionsTheErrorCardRetriesTheDivisions) {
    service.replaceRoute("GET", kBase + "/divisions",
                         ScriptedReply::json(200, R"({"divisions":[]})"));
    // open() is not used, because it waits for a tile and a service without divisions brings none.
    // The browser is pushed by hand and the error card is waited for.
    ArchiveServices services;
    services.favorites = favorites.get();
    services.savedMaps = saved.get();
    navigator->push(std::make_shared<framework::PageRoute>([&](QWidget* parent) {
        browser = new MouzaArchiveBrowser(false, services, client.get(), parent);
        return browser;
    }));
    ASSERT_TRUE(pumpUntil([&] { return emptyTitle() == u8("লোড করা যায়নি"); }, 10000));
    EXPECT_TRUE(key<QLabel>("archive-empty-text")
                    ->text()
                    .contains(QString::fromUtf8(kArchiveLoadFailedMessage)));
    // The picker stands over the card with its title and no division to choose.
    auto* picker = key<DivisionPicker>("division-picker");
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->cells().empty());
    EXPECT_EQ(key<QLabel>("division-picker-title")->text(), u8("আপনার বিভাগ নির্বাচন করুন"));

    // The divisions come back: the retry loads them and opens the first one.
    service.replaceRoute(
        "GET", kBase + "/divisions",
        ScriptedReply::json(200, R"({"divisions":[{"name":"ঢাকা","token":"dhaka"}]})"));
    click(key("mouza-archive-retry"));
    // The new answer has one division, no icon and no country tokens. That is enough for source 2:
    // the division opens by its own token and the default listing fills it.
    ASSERT_TRUE(pumpUntil([&] { return tile("t-রামপুর.jpg") != nullptr; }, 10000));
    EXPECT_EQ(emptyTitle(), QString());
}

TEST_F(BrowserScreenTest, TheActionsMenuListsItsEntriesByFavouriteAndSavedState) {
    open(false);
    setFavourites({{"t-নকশা.pdf", "নকশা.pdf", ""}});
    // This makes the PDF saved as well as favourite, while the picture in the same folder is
    // neither. One menu of each sort is opened below.
    SavedMouzaMap kept = savedMap("t-নকশা.pdf", 10);
    kept.name = "নকশা.pdf";
    saved->list().setValue({kept});
    pumpTurns();
    struct Case {
        std::string token;
        const char* favouriteText;
        bool removable;
    };
    // The picture offers to add a favourite and has no entry for removing a saved copy; the PDF
    // offers both removals.
    for (const Case& c : std::vector<Case>{{"t-রামপুর.jpg", "প্রিয়তে যোগ করুন", false},
                                           {"t-নকশা.pdf", "প্রিয় থেকে সরান", true}}) {
        SCOPED_TRACE(c.token);
        QWidget* file = tile(c.token);
        ASSERT_NE(file, nullptr);
        // The event is sent by hand, as a simulated right press on a widget does not by itself
        // become a context menu event. sendEvent() delivers it before returning, so it can live on
        // the stack.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        QApplication::sendEvent(file, &rightClick);
        ASSERT_TRUE(pumpUntil([&] { return key("mouza-actions-dialog") != nullptr; }));
        EXPECT_EQ(key<QPushButton>("mouza-action-preview")->text(), u8("প্রিভিউ দেখুন"));
        EXPECT_EQ(key<QPushButton>("mouza-action-download")->text(), u8("ডাউনলোড করুন"));
        EXPECT_EQ(key<QPushButton>("mouza-action-favorite")->text(), u8(c.favouriteText));
        EXPECT_EQ(key("mouza-action-remove-saved") != nullptr, c.removable);
        // An entry closes the menu before it acts.
        click(key("mouza-action-preview"));
        ASSERT_TRUE(pumpUntil([&] { return key("mouza-actions-dialog") == nullptr; }));
        // The page of the chosen entry comes after the menu has gone. It is popped and waited away
        // before the next row, so that the next menu opens over the browser and not over a
        // preview.
        ASSERT_TRUE(pumpUntil([&] { return key("map-preview-page") != nullptr; }));
        navigator->pop();
        ASSERT_TRUE(pumpUntil([&] { return key("map-preview-page") == nullptr; }));
    }
}

// A long file name in the actions menu: bold, four lines at most, cut with an ellipsis.
TEST_F(BrowserScreenTest, TheActionsMenuCutsALongNameAtFourLines) {
    // Forty numbered pieces make a name of more than 500 characters, far beyond four lines. The
    // spaces and hyphens give the text places to break.
    std::string longName;
    for (int i = 0; i < 40; ++i) longName += "মৌজা-নকশা-" + std::to_string(i) + " ";
    longName += "শেষ.pdf";
    // Set before open(), so that the first load already has the long name. The short picture stays
    // in the list because open() waits for its tile.
    list("dhaka", {"রামপুর.jpg", longName});
    open(false);
    QWidget* file = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (file = tile("t-" + longName)) != nullptr; }, 10000));
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(file, &rightClick);
    ASSERT_TRUE(pumpUntil([&] { return key("mouza-actions-dialog") != nullptr; }));
    // A few more turns, since where the text is cut depends on the label's width, which is known
    // once the dialog is laid out.
    pumpTurns(10);
    auto* name = key<QLabel>("mouza-actions-name");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->font().bold());
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
    // Four times the line spacing, with four pixels to spare. A fifth line would add a whole
    // spacing and fail.
    EXPECT_LE(name->height(), 4 * name->fontMetrics().lineSpacing() + 4);
    // What is shown is the name's beginning, broken into lines (at spaces or after hyphens).
    const auto letters = [](QString text) {
        // The line separator is removed by name, because `\s` in Qt's expressions matches just the
        // ASCII blanks unless told otherwise. With separators and blanks gone from both texts, the
        // comparison no longer depends on where the lines break.
        return text.remove(QChar::LineSeparator).remove(QRegularExpression(QStringLiteral("\\s")));
    };
    // The last character is the ellipsis, which is not part of the name, so it is taken off before
    // comparing.
    const QString shown = name->text().chopped(1);
    EXPECT_TRUE(letters(u8(longName.c_str())).startsWith(letters(shown))) << shown.toStdString();
    // An empty label would also pass the prefix check, as every text starts with an empty one.
    // More than forty letters proves that a real part of the name is shown.
    EXPECT_GT(letters(shown).size(), 40);
    QTest::keyClick(key("mouza-actions-dialog"), Qt::Key_Escape);
}

TEST_F(BrowserScreenTest, ATilesLongTitleIsCutWithAnEllipsisAtTwoLines) {
    std::string longName;
    for (int i = 0; i < 30; ++i) longName += "মৌজা-নকশা-" + std::to_string(i) + " ";
    longName += "শেষ.jpg";
    list("dhaka", {"রামপুর.jpg", longName});
    open(false);
    QWidget* file = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            file = tile("t-" + longName);
            // Being found is not enough here: the title's width and height are measured below, so
            // the tile has to be on show and laid out.
            return file && file->isVisible();
        },
        10000));
    pumpTurns(10);
    auto* title = findByKey<QLabel>(file, "archive-tile-title");
    ASSERT_NE(title, nullptr);
    const int line = title->fontMetrics().lineSpacing();
    // The whole title stands in the label's height: two lines, the second ending in "…".
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    // The text is measured afresh at the label's width, in a box far taller than needed, so the
    // height that comes back is the text's own. It is then held against two lines and against the
    // label, which would cut off anything taller.
    const QRect laid = title->fontMetrics().boundingRect(QRect(0, 0, title->width(), 100000),
                                                         Qt::TextWordWrap, title->text());
    EXPECT_LE(laid.height(), 2 * line + 2);
    EXPECT_LE(laid.height(), title->height());
    const auto letters = [](QString text) {
        return text.remove(QChar::LineSeparator).remove(QRegularExpression(QStringLiteral("\\s")));
    };
    const QString shown = title->text().chopped(1);
    EXPECT_TRUE(letters(u8(longName.c_str())).startsWith(letters(shown))) << shown.toStdString();
    // As the prefix check alone would accept an empty title, this asks for more than twenty
    // letters.
    EXPECT_GT(letters(shown).size(), 20);
    // A short title is shown whole.
    auto* other = findByKey<QLabel>(tile("t-রামপুর.jpg"), "archive-tile-title");
    ASSERT_NE(other, nullptr);
    // The extension is dropped from the title: রামপুর.jpg is shown as রামপুর, with no ellipsis.
    EXPECT_EQ(other->text(), u8("রামপুর"));
}

TEST_F(BrowserScreenTest, AnotherSourceOpensItsCountryRootWithItsAccentAndTheHelpSheetOpens) {
    open(false);
    EXPECT_EQ(browser->accent(), QColor(0x7C, 0x3A, 0xED));
    list("all1", {"জেলা"});
    click(key("archive-source-1"));
    ASSERT_TRUE(pumpUntil([&] { return tile("t-জেলা") != nullptr; }, 10000));
    EXPECT_EQ(browser->state().source(), 1);
    // The number in the crumb's text is a label for the user and not the value of source(): source
    // 1 reads "(সোর্স ২)" here.
    EXPECT_EQ(key<QToolButton>("mouza-crumb-0")->text(), u8("সারাদেশ (সোর্স ২)"));
    EXPECT_EQ(key("division-picker"), nullptr) << "divisions belong to source 2 only";
    EXPECT_EQ(browser->accent(), QColor(0x4F, 0x46, 0xE5));
    EXPECT_TRUE(key<QToolButton>("archive-source-1")->isChecked());
    EXPECT_FALSE(key<QToolButton>("archive-source-2")->isChecked());

    // The current source again reloads nothing.
    const std::size_t asked = service.requests.size();
    click(key("archive-source-1"));
    pumpTurns();
    // The number of requests is compared before and after the click. Any reload, of the folder or
    // of anything else, would raise it.
    EXPECT_EQ(service.requests.size(), asked);

    click(key("mouza-archive-help"));
    ASSERT_TRUE(pumpUntil([&] { return key("map-help-sheet") != nullptr; }));
    EXPECT_EQ(key<QLabel>("map-help-title")->text(), u8("ম্যাপ খুঁজে পাওয়ার উপায়"));
}

TEST_F(BrowserScreenTest, TheHeaderMovesToAnotherSourcesColourUnlessMotionIsOff) {
    const QColor purple(0x7C, 0x3A, 0xED);
    const QColor indigo(0x4F, 0x46, 0xE5);
    // The same steps run with full motion and with none, and both must end at the same colour.
    // Only the way there differs.
    for (const auto level : {framework::MotionLevel::full, framework::MotionLevel::off}) {
        SCOPED_TRACE(framework::motionLevelName(level));
        FixedMotion motion(level);
        // The default source is a plain pointer to a local of this round, so it is set before the
        // browser is built and taken back to null before the local goes.
        framework::setDefaultMotionSource(&motion);
        // The other tests run with the window's animations switched off.
        media->setValue(framework::MediaSettings{QSizeF(900, 700), 1.0, false});
        open(false);
        EXPECT_EQ(browser->shownHeaderColour(), purple);
        EXPECT_FALSE(browser->headerShifting());
        list("all1", {"জেলা"});
        QWidget* chip = key("archive-source-1");
        ASSERT_NE(chip, nullptr);
        // Clicked directly and not through click(), whose extra turns could already use up part of
        // the colour's shift before the test starts looking for it.
        QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(10, 10));
        if (level == framework::MotionLevel::full) {
            // The shift starts from the colour shown and runs on after the switch.
            ASSERT_TRUE(pumpUntil([&] { return browser->headerShifting(); }));
            ASSERT_TRUE(pumpUntil([&] { return !browser->headerShifting(); }));
        } else {
            // Without motion there is no shift to wait for, so the test waits for the new accent
            // and then checks that nothing is running.
            ASSERT_TRUE(pumpUntil([&] { return browser->accent() == indigo; }));
            pumpTurns();
            EXPECT_FALSE(browser->headerShifting());
        }
        EXPECT_EQ(browser->shownHeaderColour(), indigo);
        framework::setDefaultMotionSource(nullptr);
        // The browser is closed at the end of the round, so that the next one opens a new browser
        // built under the other motion level.
        navigator->pop();
        pumpTurns();
    }
}

namespace {

// Whether `shown` (what a label or button paints) is the icon-font glyph `name` in `colour`.
bool showsGlyph(const QPixmap& shown, const char* name, const QColor& colour, int size) {
    if (shown.isNull()) return false;
    // The comparison is pixel by pixel, so name, colour and size must all agree. Both pictures are
    // brought to one format first, as images of different formats are not equal even when they
    // look the same.
    return shown.toImage().convertToFormat(QImage::Format_ARGB32) ==
           namedFontIcon(name, colour, size)
               .pixmap(size, size)
               .toImage()
               .convertToFormat(QImage::Format_ARGB32);
}
// Writes the window as a picture when QM_SHOT_DIR names a folder, to be looked at by eye.
void shootWindow(QWidget* window, const char* name) {
    // In an ordinary run the variable is unset and nothing is written. With it set, some more
    // turns are pumped first, so that the picture shows a settled window.
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (dir.isEmpty()) return;
    pumpTurns(20);
    window->grab().save(dir + "/" + QString::fromUtf8(name) + ".png");
}
// A null widget, or one that is not a label, gives false. Tests can pass the result of a search
// straight in and get a failed check, not a crash.
bool labelShowsGlyph(QWidget* widget, const char* name, const QColor& colour, int size) {
    auto* label = qobject_cast<QLabel*>(widget);
    return label && showsGlyph(label->pixmap(), name, colour, size);
}
bool buttonShowsGlyph(QWidget* widget, const char* name, const QColor& colour, int size) {
    // Qt's buttons and the app's own pressable cards both carry their icon as a property.
    if (!widget) return false;
    // Reading the property by name works for any class that has one. A widget without it gives an
    // empty icon, whose null picture showsGlyph() turns down.
    const QIcon icon = widget->property("icon").value<QIcon>();
    return showsGlyph(icon.pixmap(size, size), name, colour, size);
}

}  // namespace

// Every icon the lists name is the icon font's glyph, not a style's stock picture or a text
// sign: the kinds' icons in their colours, the saved pin, the folder chevron, the menu's dots,
// the search icon in the source's accent, the crumbs' arrows and chevrons, the empty cards'.
TEST_F(BrowserScreenTest, TheListsAndCardsShowTheIconsTheyName) {
    ASSERT_FALSE(materialIconsFamily().isEmpty()) << "the icon font is installed with the program";
    open(false);
    // Only the picture is marked as saved. The PDF next to it stays unmarked and serves further
    // down to show that the pin is not put on each tile.
    saved->list().setValue({savedMap("t-রামপুর.jpg", 2048)});
    pumpTurns();
    shootWindow(window.get(), "archive-tiles");
    const QColor purple(0x7C, 0x3A, 0xED);
    struct Kind {
        const char* token;
        const char* glyph;
        QColor colour;
    };
    // The folder's symbol takes the source's accent, here the purple of source 2. The PDF's red
    // and the picture's pink belong to the kind of file.
    for (const Kind& k : {Kind{"t-উপজেলা", "folder", purple},
                          Kind{"t-নকশা.pdf", "picture_as_pdf", QColor(0xDC, 0x26, 0x26)},
                          Kind{"t-রামপুর.jpg", "image", QColor(0xDB, 0x27, 0x77)}}) {
        SCOPED_TRACE(k.token);
        ASSERT_NE(tile(k.token), nullptr);
        EXPECT_TRUE(labelShowsGlyph(findByKey<QWidget>(tile(k.token), "archive-tile-symbol"),
                                    k.glyph, k.colour, 22));
    }
    EXPECT_TRUE(labelShowsGlyph(findByKey<QWidget>(tile("t-উপজেলা"), "archive-tile-chevron"),
                                "chevron_right", QColor(0x94, 0xA3, 0xB8), 22));
    EXPECT_TRUE(labelShowsGlyph(findByKey<QWidget>(tile("t-রামপুর.jpg"), "archive-tile-saved-icon"),
                                "offline_pin", QColor(0x05, 0x96, 0x69), 12));
    EXPECT_EQ(findByKey<QLabel>(tile("t-রামপুর.jpg"), "archive-tile-saved-label")->text(),
              u8("সেভ"));
    EXPECT_EQ(findByKey<QWidget>(tile("t-নকশা.pdf"), "archive-tile-saved"), nullptr);
    auto* menu = findByKey<QToolButton>(tile("t-নকশা.pdf"), "archive-tile-menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->text().isEmpty()) << menu->text().toStdString();
    EXPECT_TRUE(buttonShowsGlyph(menu, "more_vert", QColor(0x64, 0x74, 0x8B), 20));
    EXPECT_EQ(menu->toolTip(), u8("আরও কাজ"));

    // The search icon takes the source's accent, and follows it to another source.
    auto* search = key<QLineEdit>("mouza-archive-search");
    ASSERT_NE(search, nullptr);
    // A function and not a stored picture, because the icon changes with the source and has to be
    // read afresh at each check.
    auto searchIcon = [&] { return search->actions().value(0)->icon().pixmap(20, 20); };
    EXPECT_TRUE(showsGlyph(searchIcon(), "search", purple, 20));
    list("all3", {"জেলা"});
    click(key("archive-source-3"));
    ASSERT_TRUE(pumpUntil([&] { return tile("t-জেলা") != nullptr; }, 10000));
    EXPECT_TRUE(showsGlyph(searchIcon(), "search", QColor(0x05, 0x96, 0x69), 20));
    // The chosen source's icon is white and the other two are slate, so these three checks also
    // show which source is selected.
    EXPECT_TRUE(buttonShowsGlyph(key("archive-source-3"), "public", Qt::white, 18));
    EXPECT_TRUE(buttonShowsGlyph(key("archive-source-2"), "map", QColor(0x33, 0x41, 0x55), 18));
    EXPECT_TRUE(buttonShowsGlyph(key("archive-source-1"), "layers", QColor(0x33, 0x41, 0x55), 18));

    // One folder down: arrows and a chevron between the crumbs.
    list("t-জেলা", {});
    click(tile("t-জেলা"));
    ASSERT_TRUE(pumpUntil([&] { return key("mouza-crumb-1") != nullptr; }, 10000));
    shootWindow(window.get(), "archive-crumbs");
    const QColor ink(0x47, 0x55, 0x69);
    EXPECT_TRUE(buttonShowsGlyph(key("mouza-crumb-back"), "arrow_back", ink, 20));
    EXPECT_TRUE(buttonShowsGlyph(key("mouza-crumb-forward"), "arrow_forward", ink, 20));
    EXPECT_TRUE(
        labelShowsGlyph(key("mouza-crumb-chevron"), "chevron_right", QColor(0x94, 0xA3, 0xB8), 18));
    // The folder opened last was given no files, so its card can be checked with the crumbs still
    // one level down.
    ASSERT_TRUE(pumpUntil([&] { return emptyTitle() == u8("ফোল্ডারটি ফাঁকা"); }, 10000));
    EXPECT_TRUE(
        labelShowsGlyph(key("archive-empty-symbol"), "folder_open", QColor(0x94, 0xA3, 0xB8), 40));
    // Any text will do: it is there to give the clear button a search to clear.
    search->setText(u8("x"));
    pumpTurns();
    EXPECT_TRUE(buttonShowsGlyph(key("mouza-archive-search-clear"), "close", ink, 18));

    // The header's help, the tabs and the favourites' empty card.
    EXPECT_TRUE(buttonShowsGlyph(key("mouza-archive-help"), "help_outline", Qt::white, 22));
    struct Chip {
        const char* key;
        const char* glyph;
    };
    for (const Chip& c :
         {Chip{"archive-filter-all", "folder_copy"}, Chip{"archive-filter-favorites", "favorite"},
          Chip{"archive-filter-saved", "offline_pin"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(labelShowsGlyph(findByKey<QWidget>(key(c.key), "archive-chip-symbol"), c.glyph,
                                    Qt::white, 14));
    }
    // The saved list is emptied so that the saved tab, visited last, shows its empty card. The
    // favourites were empty from the start.
    saved->list().setValue({});
    browser->selectTab(1);
    pumpTurns();
    EXPECT_TRUE(labelShowsGlyph(key("archive-empty-symbol"), "favorite_border",
                                QColor(0x94, 0xA3, 0xB8), 40));
    EXPECT_TRUE(buttonShowsGlyph(key("mouza-browse-maps"), "folder_copy", ink, 18));
    browser->selectTab(2);
    pumpTurns();
    EXPECT_TRUE(
        labelShowsGlyph(key("archive-empty-symbol"), "offline_pin", QColor(0x94, 0xA3, 0xB8), 40));
}

// Choosing another division moves the fill from the old cell to the new one over 250 ms (at once
// with motion off); the cells stay, and the filled cell is painted in the accent.
TEST_F(BrowserScreenTest, ADivisionsSelectionMovesOverItsTimeUnlessMotionIsOff) {
    for (const auto level : {framework::MotionLevel::full, framework::MotionLevel::off}) {
        SCOPED_TRACE(framework::motionLevelName(level));
        FixedMotion motion(level);
        framework::setDefaultMotionSource(&motion);
        // The other tests run with the window's animations switched off.
        media->setValue(framework::MediaSettings{QSizeF(900, 700), 1.0, false});
        open(false);
        // These pointers are used again after the click. That works because choosing a division
        // changes the cells in place and does not rebuild them.
        auto* dhaka = key<DivisionCell>("division-cell-dhaka");
        auto* khulna = key<DivisionCell>("division-cell-khulna");
        ASSERT_NE(dhaka, nullptr);
        ASSERT_NE(khulna, nullptr);
        EXPECT_EQ(dhaka->fill(), 1.0);
        EXPECT_EQ(khulna->fill(), 0.0);
        // The division's folder needs a listing before the click. Its one name differs from the
        // first division's.
        list("khulna", {"বটিয়াঘাটা.jpg"});
        // Clicked without pumping afterwards, so that the first look at the new cell comes early
        // in the change and not after it.
        QTest::mouseClick(khulna, Qt::LeftButton, {}, khulna->rect().center());
        ASSERT_TRUE(pumpUntil([&] { return khulna->isSelected(); }, 10000));
        EXPECT_EQ(key<DivisionCell>("division-cell-khulna"), khulna) << "the same cell";
        if (level == framework::MotionLevel::full) {
            // Selection and fill are separate: the cell is selected at once, while its fill is
            // still on the way from 0 to 1. The old cell empties in the same time, so the wait
            // covers both.
            EXPECT_TRUE(khulna->changing());
            EXPECT_LT(khulna->fill(), 1.0);
            ASSERT_TRUE(pumpUntil([&] { return !khulna->changing() && !dhaka->changing(); }));
        } else {
            pumpTurns();
            EXPECT_FALSE(khulna->changing());
        }
        EXPECT_EQ(khulna->fill(), 1.0);
        EXPECT_EQ(dhaka->fill(), 0.0);
        EXPECT_FALSE(dhaka->isSelected());
        const QImage cell = khulna->grab().toImage();
        // A point near the lower left corner, eight pixels in from both edges, where the fill
        // shows. rgb() leaves transparency out of the comparison.
        const QColor middle = cell.pixelColor(8, cell.height() - 8);
        EXPECT_EQ(middle.rgb(), QColor(0x7C, 0x3A, 0xED).rgb()) << middle.name().toStdString();
        framework::setDefaultMotionSource(nullptr);
        navigator->pop();
        pumpTurns();
    }
}

// The heart moves from the outline to the filled heart over its 220 ms when motion is on, and
// at once when it is off.
TEST_F(BrowserScreenTest, TheFavouriteHeartChangesOverItsTimeUnlessMotionIsOff) {
    for (const auto level : {framework::MotionLevel::full, framework::MotionLevel::off}) {
        SCOPED_TRACE(framework::motionLevelName(level));
        FixedMotion motion(level);
        framework::setDefaultMotionSource(&motion);
        // The other tests run with the window's animations switched off.
        media->setValue(framework::MediaSettings{QSizeF(900, 700), 1.0, false});
        // Made inside the window, under the media settings set just above, and with no action, as
        // nothing clicks it. It is a local, so it leaves the window at the end of each round.
        FavouriteHeartButton heart(false, nullptr, window.get());
        heart.show();
        // A copy of the picture before the change. The one taken afterwards must differ from it,
        // which shows that the icon itself changed and not just the flag and the tooltip.
        const QImage outline = heart.icon().pixmap(20, 20).toImage();
        EXPECT_EQ(heart.toolTip(), u8("পছন্দে রাখুন"));
        heart.setFavourite(true);
        EXPECT_EQ(heart.toolTip(), u8("পছন্দ থেকে সরান"));
        if (level == framework::MotionLevel::full) {
            EXPECT_TRUE(heart.changing());
            ASSERT_TRUE(pumpUntil([&] { return !heart.changing(); }));
        } else {
            pumpTurns();
            EXPECT_FALSE(heart.changing());
        }
        const QImage filled = heart.icon().pixmap(20, 20).toImage();
        EXPECT_NE(filled, outline);
        // The filled heart is pink at its middle.
        const QColor middle = filled.pixelColor(filled.width() / 2, filled.height() / 2);
        // A transparent pixel reads as red 0 and would fail here, so an outline with an empty
        // middle does not pass as a filled heart.
        EXPECT_GT(middle.red(), 200);
        EXPECT_LT(middle.green(), 120);
        framework::setDefaultMotionSource(nullptr);
    }
}

namespace {

// A picture whose left half is red and right half blue, as PNG bytes.
std::string halvesPng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // All blue first, then the columns below half the width in red. With a width of 40, columns 0
    // to 19 are red and 20 to 39 blue; an odd width would give the middle column to blue.
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width / 2; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    }
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer has to be open before the image can be written to it. The bytes end up in `png`
    // and are copied out whole, zero bytes included.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toStdString();
}

// A folder with one picture, which may have a preview address. An empty `preview` leaves the field
// out altogether, so the browser sees a file that has none.
std::string listingWithPreview(const std::string& name, const std::string& preview) {
    Json file = {
        {"name", name}, {"isFolder", false}, {"mimeType", "image/jpeg"}, {"token", "t-" + name}};
    if (!preview.empty()) file["previewUrl"] = preview;
    // The library reads nested pairs that begin with a string as an object. The list of files is
    // therefore made with Json::array(), which keeps a single file in an array.
    return Json{{"folder_token", "dhaka"}, {"files", Json::array({file})}}.dump();
}

}  // namespace

// The same fixture with thumbnails added. A test scripts the thumbnail answers, opens the preview
// with previewByClick(), and then works the page by key while thumbnailQueries() tells what was
// fetched.
class PreviewFromBrowserTest : public BrowserScreenTest {
  protected:
    // Opens the browser over a folder holding one map and clicks its tile.
    MapPreviewPage* previewByClick(bool pick, const std::string& preview) {
        service.replaceRoute("GET", kBase + "/list-files",
                             ScriptedReply::json(200, listingWithPreview("রামপুর.jpg", preview)));
        ArchiveServices services;
        services.favorites = favorites.get();
        services.savedMaps = saved.get();
        // Thumbnails are asked for at the test's own service, so the script decides what each
        // width gets and the requests can be counted. The address in the listing still supplies
        // the file's id.
        services.thumbnailHost = service.origin();
        services.fetchThumbnail =
            archiveThumbnailFetch(std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh));
        navigator->push(std::make_shared<framework::PageRoute>([&, pick](QWidget* parent) {
            browser = new MouzaArchiveBrowser(pick, services, client.get(), parent);
            return browser;
        }));
        EXPECT_TRUE(pumpUntil([&] { return tile("t-রামপুর.jpg") != nullptr; }, 10000));
        pumpTurns();
        QWidget* file = tile("t-রামপুর.jpg");
        // Null tells the test that there is no page. Tests check for it before using the result,
        // since the EXPECT lines here do not stop them.
        if (!file) return nullptr;
        if (pick) {
            // In pick mode a click picks; a right click previews.
            QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
            QApplication::sendEvent(file, &rightClick);
        } else {
            QTest::mouseClick(file, Qt::LeftButton, {}, QPoint(10, 10));
        }
        EXPECT_TRUE(pumpUntil([&] { return key("map-preview-page") != nullptr; }));
        // By now the page is known to exist. A click reaches it in browse mode and a right click
        // in pick mode, and both ways end at the same key.
        return key<MapPreviewPage>("map-preview-page");
    }
    // The thumbnail requests in the order they were made, without the listing and other calls that
    // the service also records. Both the order of the widths and their number can be read from it.
    std::vector<std::string> thumbnailQueries() const {
        std::vector<std::string> out;
        for (const auto& r : service.requests) {
            if (r.path == "/thumbnail") out.push_back(r.query);
        }
        return out;
    }
    QString percent() const { return key<QPushButton>("map-preview-zoom-percent")->text(); }
};

TEST_F(PreviewFromBrowserTest, WidthsFallBackTo1200AndTheZoomBarButtonsKeysAndDoubleClickWork) {
    // route() called several times for one path lines the answers up: the first request gets 404,
    // the second 500 and the third the picture. That makes the page work down its widths from 4000
    // through 2048 to 1200.
    service.route("GET", "/thumbnail", ScriptedReply::raw(404, ""));
    service.route("GET", "/thumbnail", ScriptedReply::raw(500, "<html>"));
    ScriptedReply png = ScriptedReply::raw(200, halvesPng(40, 30));
    png.headers.emplace_back("Content-Type", "image/png");
    service.route("GET", "/thumbnail", png);
    MapPreviewPage* page = previewByClick(false, "https://drive.google.com/file/d/F-1/view");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !page->picture().isNull(); }, 10000));
    EXPECT_EQ(thumbnailQueries(),
              (std::vector<std::string>{"id=F-1&sz=w4000", "id=F-1&sz=w2048", "id=F-1&sz=w1200"}));
    // Attempts count from 0, so the third width is attempt 2.
    EXPECT_EQ(page->attempt(), 2);
    EXPECT_FALSE(page->failed());
    EXPECT_FALSE(key("map-preview-fallback")->isVisible());
    EXPECT_TRUE(key("map-preview-zoom-bar")->isVisible());
    EXPECT_TRUE(key("map-preview-favorite")->isVisible()) << "browse mode offers the heart";
    EXPECT_TRUE(page->hasFocus());
    EXPECT_EQ(percent(), u8("১০০%"));

    // What is painted: the fitted picture, red on the left and blue on the right of the centre.
    QWidget* view = key("map-preview-image");
    const QImage painted = view->grab().toImage();
    const int mid = painted.height() / 2;
    // The checks are made twenty pixels to either side of the centre, clear of the seam where
    // scaling may blend red and blue.
    EXPECT_EQ(QColor(painted.pixel(painted.width() / 2 - 20, mid)), QColor(Qt::red));
    EXPECT_EQ(QColor(painted.pixel(painted.width() / 2 + 20, mid)), QColor(Qt::blue));

    // At 100 % zooming out changes nothing, by button, key or keypad key.
    click(key("map-preview-zoom-out"));
    QTest::keyClick(page, Qt::Key_Minus);
    QTest::keyClick(page, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(percent(), u8("১০০%"));
    // The view is compared as a whole: zooming out at the lower limit must not shift the picture
    // either.
    EXPECT_TRUE(page->view().isIdentity());

    // Three steps in: 140 %, 196 %, 274 % (button, equals sign, keypad plus).
    click(key("map-preview-zoom-in"));
    EXPECT_EQ(percent(), u8("১৪০%"));
    QTest::keyClick(page, Qt::Key_Equal);
    EXPECT_EQ(percent(), u8("১৯৬%"));
    QTest::keyClick(page, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(percent(), u8("২৭৪%"));
    // 1.4 × 1.4 × 1.4 is 2.744. The label shows whole percents, 274, while the scale keeps the
    // rest, so later steps do not build on a rounded value.
    EXPECT_NEAR(page->scale(), 2.744, 1e-9);
    // A key with a modifier is not a zoom key.
    QTest::keyClick(page, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(percent(), u8("২৭৪%"));
    // The percentage resets; so does the digit 0.
    click(key("map-preview-zoom-percent"));
    // A reset goes back to 100 % in one step, from whatever scale had been reached.
    EXPECT_EQ(percent(), u8("১০০%"));
    QTest::keyClick(page, Qt::Key_Equal);
    QTest::keyClick(page, Qt::Key_0, Qt::KeypadModifier);
    EXPECT_EQ(percent(), u8("১০০%"));

    // Up to 1,000 % and no further.
    for (int i = 0; i < 10; ++i) click(key("map-preview-zoom-in"));
    // Six steps of 1.4 give about 7.53 and the seventh would give 10.54, so it is held at 10. The
    // remaining clicks of the ten find the limit already reached.
    EXPECT_EQ(percent(), u8("১০০০%"));
    const QTransform atTop = page->view();
    click(key("map-preview-zoom-in"));
    // The whole transform is compared, so a click at the limit must not move the picture either.
    EXPECT_EQ(page->view(), atTop);
    QTest::keyClick(page, Qt::Key_0);

    // A double click at 100 % zooms to 300 % about its point; one at 300 % returns to 100 %.
    const QPoint spot(view->width() / 2 - 30, mid + 5);
    QTest::mouseDClick(view, Qt::LeftButton, {}, spot);
    EXPECT_EQ(percent(), u8("৩০০%"));
    EXPECT_EQ(page->view().map(QPointF(spot)), QPointF(spot)) << "the clicked point stays";
    const QImage zoomed = view->grab().toImage();
    EXPECT_EQ(QColor(zoomed.pixel(spot)), QColor(Qt::red));
    // Zooming by 3 about a point 30 pixels left of the centre moves the seam, once at the centre,
    // to 90 pixels right of that point. It now lies 60 past the centre, so 10 past the centre is
    // still red.
    EXPECT_EQ(QColor(zoomed.pixel(view->width() / 2 + 10, mid)), QColor(Qt::red))
        << "the red half now reaches past the centre";
    QTest::mouseDClick(view, Qt::LeftButton, {}, spot);
    EXPECT_EQ(percent(), u8("১০০%"));
    // At 110 % a double click still zooms to 300 %.
    page->zoomAt(QPointF(spot), 1.1);
    // The double click sets the scale to 3 and does not multiply: 1.1 × 3 would read 330 %.
    QTest::mouseDClick(view, Qt::LeftButton, {}, spot);
    EXPECT_EQ(percent(), u8("৩০০%"));

    // The wheel zooms about the pointer; a drag pans, but never past the picture's edge.
    click(key("map-preview-zoom-percent"));
    const QPointF pointer(view->width() / 2 + 40, mid - 10);
    // A wheel notch is 120 units, so 240 is two notches. Each zooms by 1.1, and 1.1 × 1.1 is the
    // 1.21 checked below.
    QWheelEvent wheel(pointer, view->mapToGlobal(pointer), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_NEAR(page->scale(), 1.21, 1e-9);
    // The point under the pointer has to stay where it was. The small allowance is for rounding in
    // the two steps.
    EXPECT_LT((page->view().map(pointer) - pointer).manhattanLength(), 1e-6);
    // (Pressed after the double-click interval, so that it is a press of its own.)
    const QTransform wheeled = page->view();
    const int pause = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100), pause);
    QTest::mouseMove(view, QPoint(160, 130));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(160, 130));
    // The drags begin at a height of 100, so the bar must end by there, or the press would land on
    // the bar and not on the picture.
    EXPECT_LE(key("map-preview-top-bar")->height(), 100) << "the bar leaves the picture free";
    // The drag runs from (100, 100) to (160, 130), so the picture moves by 60 and 30. Zooming by
    // 1.21 about the pointer left dx at minus 0.21 times the pointer's x, which is more than 60 to
    // the left, so this drag is not cut short.
    EXPECT_NEAR(page->view().dx(), wheeled.dx() + 60, 1e-9);
    EXPECT_NEAR(page->view().dy(), wheeled.dy() + 30, 1e-9);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100), pause);
    QTest::mouseMove(view, QPoint(500, 500));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(500, 500));
    // This drag asks for 400 more each way, beyond what is left. The offset stops at 0, where the
    // picture's edge meets the edge of the view.
    EXPECT_DOUBLE_EQ(page->view().dx(), 0) << "held at the left edge";
    EXPECT_DOUBLE_EQ(page->view().dy(), 0) << "held at the top edge";
    EXPECT_NEAR(page->scale(), 1.21, 1e-9);

    // Closing returns to the browser unchanged.
    click(key("map-preview-back"));
    ASSERT_TRUE(pumpUntil([&] { return key("map-preview-page") == nullptr; }));
    EXPECT_NE(tile("t-রামপুর.jpg"), nullptr);
}

TEST_F(PreviewFromBrowserTest, EveryWidthFailingShowsTheFallbackWithoutTheZoomBarAndItsDownload) {
    // Three different failures, one for each width: not found, a good answer whose bytes are no
    // picture, and forbidden. The page has to treat all three as a reason to try the next width.
    service.route("GET", "/thumbnail", ScriptedReply::raw(404, ""));
    service.route("GET", "/thumbnail", ScriptedReply::raw(200, "not a picture"));
    service.route("GET", "/thumbnail", ScriptedReply::raw(403, ""));
    MapPreviewPage* page = previewByClick(false, "https://drive.google.com/open?id=F-2");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return page->failed(); }, 10000));
    // Three requests and no more: after the last width the page gives up and does not begin again.
    EXPECT_EQ(thumbnailQueries().size(), 3u);
    EXPECT_TRUE(key("map-preview-fallback")->isVisible());
    EXPECT_EQ(key<QLabel>("map-preview-fallback-title")->text(),
              u8("ম্যাপটির প্রিভিউ দেখানো যাচ্ছে না"));
    EXPECT_FALSE(key("map-preview-zoom-bar")->isVisible());
    EXPECT_FALSE(key("map-loading-overlay")->isVisible());
    EXPECT_EQ(key<QPushButton>("map-preview-drive")->text(), u8("গুগল ড্রাইভে খুলুন"));
    // The fallback's download is the browser's download with its dialog.
    click(key("map-preview-fallback-download"));
    ASSERT_TRUE(pumpUntil([&] { return key("mouza-download-dialog") != nullptr; }, 10000));
}

TEST_F(PreviewFromBrowserTest, AFileWithoutADriveIdShowsTheFallbackAtOnceAndKeepsTheZoomBar) {
    for (const bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "pick" : "browse");
        // An empty preview leaves the file without an address to take an id from, so there is
        // nothing to fetch.
        MapPreviewPage* page = previewByClick(pick, "");
        ASSERT_NE(page, nullptr);
        pumpTurns();
        EXPECT_TRUE(page->showsFallback());
        // failed() tells that the widths were tried in vain. None was tried here, so the fallback
        // is on show while failed() stays false. This is the difference from the test before.
        EXPECT_FALSE(page->failed());
        EXPECT_TRUE(key("map-preview-fallback")->isVisible());
        EXPECT_TRUE(key("map-preview-zoom-bar")->isVisible());
        EXPECT_TRUE(thumbnailQueries().empty());
        // Pick mode's preview has no heart.
        EXPECT_EQ(key("map-preview-favorite") != nullptr, !pick);
        // Two pops: the first leaves the preview and the second the browser under it, so that the
        // next mode starts from the empty page.
        navigator->pop();
        ASSERT_TRUE(pumpUntil([&] { return key("map-preview-page") == nullptr; }));
        navigator->pop();
        pumpTurns();
    }
}

TEST_F(PreviewFromBrowserTest, AThumbnailLargerThanTheLimitIsDroppedOnTheWay) {
    struct Case {
        std::size_t body;
        std::size_t limit;
        bool loads;
    };
    const std::string png = halvesPng(40, 30);
    // The limit itself is still allowed: a body of exactly that many bytes loads, and one byte
    // less in the limit turns it away. The third row sends 3 MiB against 64 KiB, so that the body
    // is far over the limit.
    for (const Case& c : std::vector<Case>{{png.size(), png.size(), true},
                                           {png.size(), png.size() - 1, false},
                                           {3u << 20, 64u << 10, false}}) {
        SCOPED_TRACE(std::to_string(c.body) + " bytes, limit " + std::to_string(c.limit));
        std::string body = png;
        // Padded with zero bytes after the picture. The rows differ in length and limit, and the
        // fetch reports an error without anyone decoding the body.
        if (c.body > body.size()) body.resize(c.body, '\0');
        service.replaceRoute("GET", "/thumbnail", ScriptedReply::raw(200, body));
        const ThumbnailFetch fetch = archiveThumbnailFetch(
            std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh), c.limit);
        auto got = fetch(service.origin() + "/thumbnail?id=F&sz=w4000", {});
        ASSERT_TRUE(settled(got));
        EXPECT_EQ(!got.hasError(), c.loads);
        if (c.loads) {
            EXPECT_EQ(got.value().size(), png.size());
        }
    }
}

TEST_F(BrowserScreenTest, InstallingTheArchiveGivesTheLauncherABrowseModeBuilder) {
    // The builder is a setting of the whole program. It is emptied first, so that the one found
    // below must come from the install, and emptied again at the end for the tests that follow.
    setMouzaMapArchiveBuilder({});
    installMouzaArchive();
    ASSERT_TRUE(static_cast<bool>(mouzaMapArchiveBuilder()));
    QWidget parent;
    // The first call fetches the builder and the second runs it. The new screen belongs to
    // `parent`, which deletes it when the test ends.
    auto* screen = qobject_cast<MouzaArchiveBrowser*>(mouzaMapArchiveBuilder()(&parent));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->pickMode());
    setMouzaMapArchiveBuilder({});
}

TEST(ArchiveTileLayout, ColumnsFollowTheInnerWidthOutsideCompactWindows) {
    struct Case {
        AppWindowClass windowClass;
        double width;
        int columns;
    };
    // A width of 879 gives one column and 900 two. A width of 1320 gives three, and 2000 gives no
    // more than that. A compact window keeps to one column even at 1320.
    for (const Case& c : std::vector<Case>{{AppWindowClass::medium, 879, 1},
                                           {AppWindowClass::medium, 900, 2},
                                           {AppWindowClass::large, 1320, 3},
                                           {AppWindowClass::large, 2000, 3},
                                           {AppWindowClass::compact, 1320, 1}}) {
        EXPECT_EQ(MouzaArchiveBrowser::tileColumnsFor(c.windowClass, c.width), c.columns)
            << c.width;
    }
    // Two tiles of 446 take 892 of the 900, which leaves 8 for the gap between them.
    EXPECT_DOUBLE_EQ(archiveTileWidth(900, 2), 446);
}

TEST(ArchiveCatalogue, DivisionIconKeysAreMatchedWhole) {
    struct Case {
        const char* key;
        DivisionIcon icon;
    };
    // Three known keys, and three that fall back to the map pin: one that merely begins with a
    // known key, an empty one, and one in capitals.
    for (const Case& c : std::vector<Case>{{"fa-city", DivisionIcon::city},
                                           {"fa-seedling", DivisionIcon::seedling},
                                           {"fa-water", DivisionIcon::water},
                                           {"fa-city-hall", DivisionIcon::mapPin},
                                           {"", DivisionIcon::mapPin},
                                           {"FA-CITY", DivisionIcon::mapPin}}) {
        EXPECT_EQ(divisionIconFor(c.key), c.icon) << c.key;
    }
}

TEST(ArchiveCatalogue, TilesShowTitleBadgeKindAndDetails) {
    quillmark::testing::ensureApp();
    struct Case {
        std::string name;
        std::string mime;
        std::optional<std::int64_t> size;
        const char* title;
        const char* badge;
        ArchiveTileKind kind;
        const char* details;
    };
    // The last dot divides the name: "plan.old.PDF" keeps "plan.old" as its title. A leading dot
    // starts no extension, and a dot at the end is dropped without leaving a badge. In the last
    // row the type decides the kind, PDF, while the badge still reads TIF from the name. 3145728
    // bytes are 3 × 1048576, shown with two decimals, while 2048 bytes are plain 2 KB.
    const std::vector<Case> cases = {
        {"plan.old.PDF", "", std::nullopt, "plan.old", "PDF", ArchiveTileKind::pdf, ""},
        {".hidden", "", 2048, ".hidden", "", ArchiveTileKind::file, "২ KB"},
        {"নকশা.", "image/png", 3145728, "নকশা", "", ArchiveTileKind::image, "৩.০০ MB"},
        {"scan.tif", "application/pdf", std::nullopt, "scan", "TIF", ArchiveTileKind::pdf, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveMapFile file;
        file.name = c.name;
        file.mimeType = c.mime;
        file.size = c.size;
        ArchiveMapTile tile(file, sourceAccentColour(2), false, false, {});
        EXPECT_EQ(tile.title(), u8(c.title));
        EXPECT_EQ(tile.extensionBadge(), u8(c.badge));
        // With no extension the badge label is not made at all, so no empty box is left on the
        // tile.
        EXPECT_EQ(findByKey<QLabel>(&tile, "archive-tile-extension") != nullptr,
                  std::string(c.badge).size() > 0);
        EXPECT_EQ(tile.kind(), c.kind);
        EXPECT_EQ(tile.details(), u8(c.details));
    }
    ArchiveMapFile folder;
    folder.name = "ঢাকা.পুরনো";
    folder.isFolder = true;
    // A time that cannot be read adds nothing to the details, and a folder has no size here, so
    // the line stays empty.
    folder.modifiedTime = "not a time";
    ArchiveMapTile folderTile(folder, sourceAccentColour(2), false, false, {});
    EXPECT_EQ(folderTile.title(), u8("ঢাকা.পুরনো")) << "a folder keeps its whole name";
    EXPECT_EQ(folderTile.details(), QString());
    EXPECT_NE(findByKey<QWidget>(&folderTile, "archive-tile-chevron"), nullptr);
}

TEST(ArchiveCatalogue, ARightClickRunsTheHoldActionWhenGivenElseTheMenu) {
    quillmark::testing::ensureApp();
    ArchiveMapFile file;
    file.name = "a.jpg";
    for (const bool withHold : {false, true}) {
        int held = 0;
        int menus = 0;
        ArchiveMapTile::Actions actions;
        actions.onMenu = [&] { ++menus; };
        // The menu action is set in both rounds. In the second the two actions compete, and the
        // counts show that the hold action runs in the menu's place, not in addition to it.
        if (withHold) actions.onHold = [&] { ++held; };
        ArchiveMapTile tile(file, sourceAccentColour(1), true, true, actions);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        QApplication::sendEvent(&tile, &rightClick);
        EXPECT_EQ(held, withHold ? 1 : 0);
        EXPECT_EQ(menus, withHold ? 0 : 1);
        // The flags given to the tile are both true, yet there is no heart: what brings the button
        // is an action to run, not the favourite state.
        auto* heart = findByKey<FavouriteHeartButton>(&tile, "archive-tile-heart");
        EXPECT_EQ(heart, nullptr) << "no heart action, no heart";
    }
    FavouriteHeartButton heart(true, {});
    EXPECT_EQ(heart.toolTip(), u8("পছন্দ থেকে সরান"));
    heart.setFavourite(false);
    EXPECT_EQ(heart.toolTip(), u8("পছন্দে রাখুন"));
}

TEST(ArchiveCatalogue, TheDownloadDialogReadsTheProgressRecord) {
    quillmark::testing::ensureApp();
    struct Case {
        std::optional<std::int64_t> total;
        std::int64_t received;
        const char* amount;
        bool determinate;
        const char* percent;
    };
    // An unknown total shows just the amount received. A total of 0 is named in the text, but no
    // share can be worked out from it, so the bar stays busy. 2048 of 4096 is 50 %. 4096 of 1024
    // would be 400 % and is held at 100 %.
    const std::vector<Case> cases = {
        {std::nullopt, 2048, "২ KB", false, ""},
        {0, 2048, "২ KB / ০ B", false, ""},
        {4096, 2048, "২ KB / ৪ KB", true, "৫০%"},
        {1024, 4096, "৪ KB / ১ KB", true, "১০০%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        auto progress = std::make_shared<framework::ValueNotifier<DownloadProgress>>(
            DownloadProgress{0, std::nullopt});
        ArchiveDownloadDialog dialog(u8("রামপুর.jpg"), progress);
        // The value is set after the dialog has been built, so the readings below prove that the
        // dialog follows the record and does not just read it once.
        progress->setValue(DownloadProgress{c.received, c.total});
        EXPECT_EQ(findByKey<QLabel>(&dialog, "mouza-download-amount")->text(), u8(c.amount));
        auto* bar = findByKey<QProgressBar>(&dialog, "mouza-download-bar");
        // A Qt progress bar whose minimum and maximum are both 0 shows a busy movement without a
        // share, so a maximum above 0 is what marks a known share.
        EXPECT_EQ(bar->maximum() > 0, c.determinate);
        auto* percent = findByKey<QLabel>(&dialog, "mouza-download-percent");
        EXPECT_EQ(percent->text(), u8(c.percent));
        EXPECT_EQ(percent->isVisibleTo(&dialog), c.determinate);
    }
}

TEST(ArchiveCatalogue, TheHelpSheetNamesTheLandTaxServiceAndTheChatLinkTakesTheCountryCode) {
    quillmark::testing::ensureApp();
    // These settings are shared by the whole program. They are filled in before the sheet is made,
    // which puts the address into its texts, and set back to their defaults below.
    mapFindingHelpSettings().landTaxAddress = "tax.example";
    MapFindingHelpSheet sheet;
    const std::vector<QString> steps = sheet.steps();
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0],
              u8("1. tax.example তে গিয়ে প্রতিনিধি পেমেন্ট এ বিভাগ, জেলা, উপজেলা সিলেক্ট করুন।"));
    EXPECT_TRUE(steps[3].startsWith(u8("4. ")));
    EXPECT_EQ(findByKey<QPushButton>(&sheet, "map-help-open-service")->text(),
              u8("tax.example খুলুন"));
    mapFindingHelpSettings() = MapFindingHelpSettings{};
    // A number in the local form loses its hyphen and gains 88 before its leading 0. One that
    // already has the country code just loses the plus sign. A text without digits gives an empty
    // link.
    EXPECT_EQ(whatsAppChatLink("01711-000000"), "https://wa.me/8801711000000");
    EXPECT_EQ(whatsAppChatLink("+8801711000000"), "https://wa.me/8801711000000");
    EXPECT_EQ(whatsAppChatLink("none"), "");
}

// The help sheet's land-tax button and its contact number open their addresses only when the
// desktop says it can open them, and say nothing when an address does not open.
TEST(ArchiveCatalogue, TheHelpSheetOpensItsLinksOnlyWhenTheDesktopCanAndSaysNothingOtherwise) {
    using embedding::EncodableValue;
    quillmark::testing::ensureApp();
    // Both addresses are set before any sheet is built. The contact is a number in local form, and
    // the link expected for it below has the country code.
    mapFindingHelpSettings().landTaxHomeUrl = "https://tax.example/home";
    mapFindingHelpSettings().contactNumber = "01711-000000";
    struct Link {
        const char* key;
        const char* address;
    };
    struct Case {
        bool canOpen;
        bool opens;
    };
    for (const Link& link : {Link{"map-help-open-service", "https://tax.example/home"},
                             Link{"map-help-contact", "https://wa.me/8801711000000"}}) {
        // The first row would open if asked, but the desktop says it cannot, so the launch must
        // not be tried. The second is tried and fails, and the third succeeds.
        for (const Case& c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
            SCOPED_TRACE(std::string(link.key) + (c.canOpen ? " can" : " cannot") +
                         (c.opens ? " opens" : " fails"));
            // Made anew for each case, so that its record of calls starts empty. The answers are
            // registered before the button is pressed.
            quillmark::testing::NativeSide native;
            native.answer("quillmark_plugins/url_launcher", "canLaunch",
                          [c](const EncodableValue&) { return EncodableValue(c.canOpen); });
            native.answer("quillmark_plugins/url_launcher", "launch",
                          [c](const EncodableValue&) { return EncodableValue(c.opens); });
            QWidget window;
            window.resize(600, 800);
            // A message host stands around the sheet so that a message would have somewhere to
            // appear. Without it, finding no message would prove nothing.
            auto* host = new framework::MessageHost(&window);
            host->setGeometry(0, 0, 600, 800);
            auto* sheet = new MapFindingHelpSheet();
            host->setContent(sheet);
            window.show();
            pumpTurns();
            auto* button = findByKey<QPushButton>(sheet, link.key);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            ASSERT_TRUE(pumpUntil([&] { return !native.calls.empty(); }));
            // The first call seen may be the question alone. These extra turns leave time for the
            // launch that follows it, and for any message after that.
            pumpTurns(10);
            EXPECT_EQ(native.asked(), std::vector<std::string>{link.address});
            // The address is asked about once in each case, and launched just where the desktop
            // agreed. A launch that fails is still recorded here.
            EXPECT_EQ(native.launched(), c.canOpen ? std::vector<std::string>{link.address}
                                                   : std::vector<std::string>{});
            EXPECT_EQ(host->currentBar(), nullptr);
        }
    }
    mapFindingHelpSettings() = MapFindingHelpSettings{};
}

}  // namespace
