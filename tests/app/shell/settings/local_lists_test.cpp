// The per-user lists: recent tools (capped, newest first, no duplicates), pinned tools, favourite
// mouza maps, their files (compared literally), lenient reading, load-once and the reset.
#include "shell/settings/local_lists.h"

#include <gtest/gtest.h>

#include "settings_test_support.h"

using namespace quillmark;
using quillmark::testing::AppDataFolder;
using quillmark::testing::settle;

namespace {

// A fixed date in local time makes the stored text predictable: at(9, 9, 30) is written as
// "2026-03-05T09:09:30.000", with no zone at its end.
QDateTime at(int hour, int minute, int second = 0) {
    return QDateTime(QDate(2026, 3, 5), QTime(hour, minute, second), Qt::LocalTime);
}

// Reads the published list in its own order, newest first. The file is checked separately.
std::vector<std::string> slugs() {
    std::vector<std::string> out;
    for (const RecentTool& tool : recentTools().value()) out.push_back(tool.slug);
    return out;
}

}  // namespace

// The lists and their load-once state belong to the process, so each test starts with a new
// folder, a known clock and three resets.
class LocalListsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        // The folder has to exist before the resets below, since they delete the files of the
        // lists.
        folder = std::make_unique<AppDataFolder>();
        clockTime = at(9, 7);
        // The clock reads clockTime at the moment it is asked, so a test moves the time by
        // assigning to that field.
        setLocalListsClock([this] { return clockTime; });
        ASSERT_TRUE(settle(resetRecentTools()));
        ASSERT_TRUE(settle(resetPinnedTools()));
        ASSERT_TRUE(settle(resetMouzaFavorites()));
    }
    void TearDown() override {
        // The clock holds `this`, so it is taken away before the fixture is destroyed.
        setLocalListsClock(nullptr);
        folder.reset();
    }
    // A failed ASSERT inside this helper ends the helper alone. The test goes on, with the failure
    // recorded.
    void open(const std::string& slug) { ASSERT_TRUE(settle(recordToolOpened(slug))); }

    std::unique_ptr<AppDataFolder> folder;
    QDateTime clockTime;
};

TEST_F(LocalListsTest, ReopeningAToolMovesItToTheFrontAndTheFileFollows) {
    open("a");
    clockTime = at(9, 8);
    open("b");
    clockTime = at(9, 9, 30);
    open("a");
    EXPECT_EQ(slugs(), (std::vector<std::string>{"a", "b"}));
    // The text is compared exactly, with its key order, milliseconds and lack of spaces. "a" was
    // opened at 9:07 and again at 9:09:30, and just the later time remains.
    EXPECT_EQ(folder->read(recentToolsFile),
              R"([{"slug":"a","openedAt":"2026-03-05T09:09:30.000"},)"
              R"({"slug":"b","openedAt":"2026-03-05T09:08:00.000"}])");
}

TEST_F(LocalListsTest, KeepsTheTwelveNewest) {
    // The clock stands still here, so all thirteen have the same time and their order comes from
    // the order of opening. The thirteenth pushes out "tool-1", which leaves "tool-13" to
    // "tool-2".
    for (int i = 1; i <= 13; ++i) open("tool-" + std::to_string(i));
    const std::vector<std::string> shown = slugs();
    ASSERT_EQ(shown.size(), 12u);
    EXPECT_EQ(shown.front(), "tool-13");
    EXPECT_EQ(shown.back(), "tool-2");
}

TEST_F(LocalListsTest, EmptySlugChangesNothing) {
    open("a");
    const std::string before = folder->read(recentToolsFile);
    open("");
    EXPECT_EQ(slugs(), std::vector<std::string>{"a"});
    EXPECT_EQ(folder->read(recentToolsFile), before);
}

TEST_F(LocalListsTest, TwoQuickOpensPutTheLaterFirst) {
    // Both calls start before either has ended. They have to take effect in the order they were
    // made, or "first" could end up in front or be lost from the file.
    auto first = recordToolOpened("first");
    auto second = recordToolOpened("second");
    ASSERT_TRUE(settle(first));
    ASSERT_TRUE(settle(second));
    EXPECT_EQ(slugs(), (std::vector<std::string>{"second", "first"}));
    EXPECT_NE(folder->read(recentToolsFile).find(R"([{"slug":"second")"), std::string::npos);
}

TEST_F(LocalListsTest, ReadsEntriesLeniently) {
    folder->write(recentToolsFile, R"([{"slug":"kept","openedAt":"2025-01-02T03:04:05.006"},)"
                                   R"({"openedAt":"2025-01-02T03:04:05.000"},)"
                                   R"({"slug":"no-time"},)"
                                   R"({"slug":"bad-time","openedAt":"yesterday"},)"
                                   R"({"slug":"utc","openedAt":"2025-01-02T03:04:05.000Z"},)"
                                   R"({"slug":"","openedAt":"2025-01-02T03:04:05.000"}])");
    clockTime = at(10, 0);
    ASSERT_TRUE(settle(loadRecentTools()));
    const std::vector<RecentTool>& tools = recentTools().value();
    // Of the six entries two are dropped, the one without a slug and the one with an empty slug. A
    // missing or unreadable time does not cost an entry its place.
    ASSERT_EQ(slugs(), (std::vector<std::string>{"kept", "no-time", "bad-time", "utc"}));
    EXPECT_EQ(tools[0].openedAt, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6), Qt::LocalTime));
    EXPECT_EQ(tools[1].openedAt, clockTime);  // the time of reading
    EXPECT_EQ(tools[2].openedAt, clockTime);
    // The time ending in "Z" stays in UTC and is written with the same ending, so reading and
    // writing again does not shift it.
    EXPECT_EQ(localListTimeText(tools[3].openedAt), "2025-01-02T03:04:05.000Z");
}

TEST_F(LocalListsTest, ReadsOnlyTheFirstTwelveOfTheFile) {
    // The file holds "t0" to "t14". The cap applies from the front, where the newest stand, so
    // "t11" is the last one taken.
    std::string text = "[";
    for (int i = 0; i < 15; ++i) {
        if (i) text += ",";
        text += R"({"slug":"t)" + std::to_string(i) + R"("})";
    }
    folder->write(recentToolsFile, text + "]");
    ASSERT_TRUE(settle(loadRecentTools()));
    ASSERT_EQ(recentTools().value().size(), 12u);
    EXPECT_EQ(slugs().back(), "t11");
}

TEST_F(LocalListsTest, ADamagedFileIsKeptAsideAndWhatReadsOfItStays) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> kept;  // what reads of it, and stays beside the next one
    };
    const Case cases[] = {
        {"object", R"({"slug":"a"})", {}},
        {"invalid JSON", R"([{"slug":"a"},{"slug":"b",)", {"a"}},
        // An element that does not read costs only itself: the one after it is kept.
        {"element not an object", R"([{"slug":"a"}, 5, {"slug":"c"}])", {"a", "c"}},
        {"not UTF-8", "[{\"slug\":\"a\"},\"\xff\xfe\"]", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset has to come before the write: it deletes the file, and it lets the next load
        // read again.
        ASSERT_TRUE(settle(resetRecentTools()));
        folder->write(recentToolsFile, c.text);
        ASSERT_TRUE(settle(loadRecentTools()));
        EXPECT_EQ(slugs(), c.kept);
        // Kept aside whole, under a name of its own, before anything is written.
        const std::vector<std::string> aside =
            folder->namesStartingWith(std::string(recentToolsFile).substr(1) + ".damaged-");
        // The constant begins with a slash, which substr(1) removes to match bare file names. The
        // slash is put back for reading.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(folder->read("/" + aside[0]), c.text);
        open("next");
        std::vector<std::string> expected{"next"};
        // The entries that were read follow the new one, so opening a tool after a damaged file
        // does not empty the list.
        expected.insert(expected.end(), c.kept.begin(), c.kept.end());
        EXPECT_EQ(slugs(), expected);
        EXPECT_EQ(folder->read("/" + aside[0]), c.text);
        // The copy outlives the reset of the next round, so it is removed here to keep the count
        // at one.
        folder->remove("/" + aside[0]);
    }
}

TEST_F(LocalListsTest, ReadsOncePerProcessUntilAReset) {
    folder->write(recentToolsFile, R"([{"slug":"a"}])");
    ASSERT_TRUE(settle(loadRecentTools()));
    folder->write(recentToolsFile, R"([{"slug":"b"}])");
    // The second load finds the list already read and leaves the changed file alone, so "a" stays.
    ASSERT_TRUE(settle(loadRecentTools()));
    EXPECT_EQ(slugs(), std::vector<std::string>{"a"});

    ASSERT_TRUE(settle(resetRecentTools()));
    EXPECT_TRUE(recentTools().value().empty());
    EXPECT_FALSE(folder->exists(recentToolsFile));
    // The reset deleted the file and also cleared the mark of having read it, so this new content
    // is picked up.
    folder->write(recentToolsFile, R"([{"slug":"c"}])");
    ASSERT_TRUE(settle(loadRecentTools()));
    EXPECT_EQ(slugs(), std::vector<std::string>{"c"});
}

TEST_F(LocalListsTest, PinningTogglesAndWritesTheWholeArray) {
    // The result is the new state of the tool: true when it is now pinned, false when it is not.
    auto pin = [](const std::string& slug) {
        auto f = toggleToolPin(slug);
        EXPECT_TRUE(settle(f));
        return f.value();
    };
    EXPECT_TRUE(pin("a"));
    EXPECT_TRUE(pin("b"));
    EXPECT_TRUE(pin("c"));
    EXPECT_FALSE(pin("a"));
    // New pins go to the end, unlike recent tools. After a, b, c and then a again, b and c remain
    // in their order.
    EXPECT_EQ(pinnedTools().value(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(folder->read(toolFavoritesFile), R"(["b","c"])");
    // An empty slug is not pinned, and the file keeps its content.
    EXPECT_FALSE(pin(""));
    EXPECT_EQ(folder->read(toolFavoritesFile), R"(["b","c"])");
}

TEST_F(LocalListsTest, PinningBeforeTheListWasReadKeepsTheStoredPins) {
    folder->write(toolFavoritesFile, R"(["a","বাংলা"])");
    // The toggle has to read the stored list first. Working on the list still empty in memory, it
    // would write ["b"] over the two stored pins.
    auto pinned = toggleToolPin("b");  // no load asked for yet
    ASSERT_TRUE(settle(pinned));
    EXPECT_TRUE(pinned.value());
    EXPECT_EQ(pinnedTools().value(), (std::vector<std::string>{"a", "বাংলা", "b"}));
    // The Bangla name is stored as plain characters, not as escape sequences.
    EXPECT_EQ(folder->read(toolFavoritesFile), R"(["a","বাংলা","b"])");
}

// The pins file is taken as it is when it holds only texts, repeats included, and unpinning takes
// every copy away; one element of another kind and nothing is taken from it, and the file is kept
// aside.
TEST_F(LocalListsTest, PinsFileOfTextsLoadsAsItIsAndAnythingElseLeavesTheListEmpty) {
    // None: nothing is published and the list stays as it was.
    struct Case {
        const char* file;
        std::optional<std::vector<std::string>> loaded;
    };
    const Case cases[] = {
        {R"(["a","a","b"])", std::vector<std::string>{"a", "a", "b"}},
        {R"([])", std::vector<std::string>{}},
        {R"(["a",5])", std::nullopt},
        {R"(["a",null])", std::nullopt},
        {R"(["a",["b"]])", std::nullopt},
        {R"(["a",{"b":1}])", std::nullopt},
        {R"({"a":1})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(settle(resetPinnedTools()));
        // "before" marks a list that was not published to. A valid empty array replaces it with
        // nothing, while a refused file leaves it standing, which tells the two apart.
        pinnedTools().setValue({"before"});
        folder->write(toolFavoritesFile, c.file);
        ASSERT_TRUE(settle(loadToolFavourites()));
        EXPECT_EQ(pinnedTools().value(), c.loaded.value_or(std::vector<std::string>{"before"}));
        // A file nothing was taken from is kept aside whole before the next pin writes anew.
        const std::vector<std::string> aside =
            folder->namesStartingWith(std::string(toolFavoritesFile).substr(1) + ".damaged-");
        // A file that loaded leaves no copy, even when it repeats a name or is empty.
        ASSERT_EQ(aside.size(), c.loaded ? 0u : 1u);
        if (!c.loaded) {
            EXPECT_EQ(folder->read("/" + aside[0]), c.file);
            folder->remove("/" + aside[0]);
        }
    }
    ASSERT_TRUE(settle(resetPinnedTools()));
    folder->write(toolFavoritesFile, R"(["a","a","b"])");
    ASSERT_TRUE(settle(loadToolFavourites()));
    // Both copies of "a" go in one step. Removing just the first would leave the tool pinned after
    // a result of false.
    auto unpinned = toggleToolPin("a");
    ASSERT_TRUE(settle(unpinned));
    EXPECT_FALSE(unpinned.value());
    EXPECT_EQ(pinnedTools().value(), std::vector<std::string>{"b"});
    EXPECT_EQ(folder->read(toolFavoritesFile), R"(["b"])");
}

TEST_F(LocalListsTest, SignOutResetEmptiesAllThreeAndDeletesTheirFiles) {
    open("a");
    ASSERT_TRUE(settle(toggleToolPin("a")));
    ASSERT_TRUE(settle(saveMouzaFavorites({MouzaFavorite{"tok", "মৌজা ১", "https://x/p.png"}})));
    EXPECT_EQ(folder->read(mouzaFavoritesFile),
              R"([{"token":"tok","name":"মৌজা ১","previewUrl":"https://x/p.png"}])");

    ASSERT_TRUE(settle(resetMouzaFavorites()));
    ASSERT_TRUE(settle(resetPinnedTools()));
    ASSERT_TRUE(settle(resetRecentTools()));
    EXPECT_TRUE(recentTools().value().empty());
    EXPECT_TRUE(pinnedTools().value().empty());
    EXPECT_TRUE(favoriteMouzaMaps().value().empty());
    // The files themselves have to be gone, not merely hold an empty array.
    EXPECT_FALSE(folder->exists(recentToolsFile));
    EXPECT_FALSE(folder->exists(toolFavoritesFile));
    EXPECT_FALSE(folder->exists(mouzaFavoritesFile));

    // Writing one list after the reset creates its own file and does not bring back that of
    // another.
    ASSERT_TRUE(settle(toggleToolPin("x")));
    EXPECT_EQ(folder->read(toolFavoritesFile), R"(["x"])");
    EXPECT_FALSE(folder->exists(recentToolsFile));
}

TEST_F(LocalListsTest, MouzaFavouritesReadOnceAndLeniently) {
    folder->write(mouzaFavoritesFile,
                  R"([{"token":"t1","name":"A"},{"token":"t2","previewUrl":5}])");
    ASSERT_TRUE(settle(loadMouzaFavorites()));
    ASSERT_EQ(favoriteMouzaMaps().value().size(), 2u);
    EXPECT_EQ(favoriteMouzaMaps().value()[0], (MouzaFavorite{"t1", "A", ""}));
    // A missing name and a preview address of the wrong type both become empty text, and the entry
    // stays because it has its token.
    EXPECT_EQ(favoriteMouzaMaps().value()[1], (MouzaFavorite{"t2", "", ""}));
    // What the number held is kept aside before the list is written again without it.
    const std::vector<std::string> aside =
        folder->namesStartingWith(std::string(mouzaFavoritesFile).substr(1) + ".damaged-");
    // A copy is kept although both entries were loaded, since writing the list again would lose
    // the value 5.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(folder->read("/" + aside[0]),
              R"([{"token":"t1","name":"A"},{"token":"t2","previewUrl":5}])");
}

TEST_F(LocalListsTest, AResetWinsOverAReadOfThePreviousUserStillUnderWay) {
    // The folder answers only when the test says so.
    framework::Promise<std::optional<std::string>> folderAnswer;
    const std::string path = folder->path();
    folder->write(recentToolsFile, R"([{"slug":"previous-user"}])");
    appServiceSeams().appDataFolder = [&folderAnswer] { return folderAnswer.future(); };
    // The load is left waiting for the folder when the reset is asked for, and both go on once the
    // answer comes. A load that published its result after the reset would show the previous
    // user's tool to the next one.
    auto load = loadRecentTools();
    auto reset = resetRecentTools();
    folderAnswer.complete(path);
    ASSERT_TRUE(settle(load));
    ASSERT_TRUE(settle(reset));
    EXPECT_TRUE(recentTools().value().empty());
    EXPECT_FALSE(folder->exists(recentToolsFile));
}

TEST_F(LocalListsTest, WithoutAnAppFolderTheListsStillWorkInMemory) {
    // The folder question is answered, but with no path, so there is nowhere to read from or write
    // to. Recording a tool still has to succeed and update the list.
    appServiceSeams().appDataFolder = [] {
        return framework::readyFuture(std::optional<std::string>());
    };
    open("a");
    EXPECT_EQ(slugs(), std::vector<std::string>{"a"});
    EXPECT_FALSE(folder->exists(recentToolsFile));
}
