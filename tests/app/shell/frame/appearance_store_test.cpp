// The appearance preference: its one-word file, malformed and missing files, loads overtaken by a
// choice, and saves in order.
#include "shell/frame/appearance_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using framework::ThemeMode;
using quillmark::testing::ensureCoreApp;
using quillmark::testing::pumpUntil;

namespace {

// Runs the event loop until the future completes, so work queued by the store gets its turn. The
// check is not fatal: a wait that gives up is recorded and the test goes on.
void waitForFuture(const framework::Future<void>& future) {
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
}

// Binary mode keeps line ends and odd bytes as they are. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content. The stream closes on return, so the text is on its way to the file
// before a store reads it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace

// Gives each test its own temporary folder, which is removed with the fixture. Saves should
// therefore be awaited inside the test that starts them.
class AppearanceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // empty folder path.
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
    }
    std::string file() const { return folder + "/appearance.txt"; }

    QTemporaryDir dir;
    std::string folder;
};

TEST_F(AppearanceStoreTest, ChoiceIsStoredAsOneWordAndReadBack) {
    AppearanceStore store(appearanceFile(fixedAppFolder(folder)));
    EXPECT_EQ(store.mode(), ThemeMode::system);
    int notified = 0;
    auto listener = store.listen([&] { ++notified; });
    auto saving = store.set(ThemeMode::dark);
    // Applied at once, before the file is written.
    EXPECT_EQ(store.mode(), ThemeMode::dark);
    EXPECT_EQ(notified, 1);
    waitForFuture(saving);
    EXPECT_EQ(readFile(file()), "dark");

    // A second store on the same folder plays the next start of the program: it can know of the
    // choice only through the file.
    AppearanceStore next(appearanceFile(fixedAppFolder(folder)));
    int loaded = 0;
    auto nextListener = next.listen([&] { ++loaded; });
    waitForFuture(next.loadStored());
    EXPECT_EQ(next.mode(), ThemeMode::dark);
    EXPECT_EQ(loaded, 1);
}

TEST_F(AppearanceStoreTest, StoredWordsAreTrimmedAndComparedExactly) {
    struct Case {
        std::string text;
        ThemeMode expected;
    };
    // Only white space around the word is forgiven; case, a second word or stray bytes give
    // system. The last text needs its explicit length of 7, because a string built from the
    // pointer alone would end at the embedded zero after two bytes.
    const Case cases[] = {{"dark\n", ThemeMode::dark},
                          {"  light\r\n", ThemeMode::light},
                          {"Dark", ThemeMode::system},
                          {"system", ThemeMode::system},
                          {"", ThemeMode::system},
                          {"dark mode", ThemeMode::system},
                          {std::string("\xff\xfe\0dark", 7), ThemeMode::system}};
    for (const Case& c : cases) {
        writeFile(file(), c.text);
        // A mode other than the expected one first (applied, not written).
        AppearanceStore store;
        // A new store already reads system, so without this step the five cases that expect system
        // would pass even if the load did nothing. It must come before setStorage, or the save
        // would overwrite the text under test.
        store.set(ThemeMode::light);
        store.setStorage(appearanceFile(fixedAppFolder(folder)));
        waitForFuture(store.loadStored());
        EXPECT_EQ(store.mode(), c.expected) << c.text;
    }
}

// A missing file counts as an answer, namely system, and replaces the dark set before. This
// differs from a file that cannot be read, which leaves the mode alone.
TEST_F(AppearanceStoreTest, MissingFileGivesSystem) {
    AppearanceStore store;
    store.set(ThemeMode::dark);  // no storage yet: applied, not written
    store.setStorage(appearanceFile(fixedAppFolder(folder)));
    waitForFuture(store.loadStored());
    EXPECT_EQ(store.mode(), ThemeMode::system);
    // Loading must not create the file.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file())));
}

TEST_F(AppearanceStoreTest, UnreadableOrUnwritableFileChangesNothing) {
    // A folder where the file should be can be neither read nor replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("appearance.txt")));
    AppearanceStore store;
    store.set(ThemeMode::dark);
    store.setStorage(appearanceFile(fixedAppFolder(folder)));
    int notified = 0;
    auto listener = store.listen([&] { ++notified; });
    waitForFuture(store.loadStored());
    EXPECT_EQ(store.mode(), ThemeMode::dark);
    EXPECT_EQ(notified, 0);

    // The choice stays in effect and the failed write is swallowed.
    auto saving = store.set(ThemeMode::light);
    waitForFuture(saving);
    EXPECT_FALSE(saving.hasError());
    EXPECT_EQ(store.mode(), ThemeMode::light);

    // An unknown app folder fails the load quietly too.
    AppearanceStore noFolder(appearanceFile(AppFolderSource()));
    noFolder.set(ThemeMode::dark);
    waitForFuture(noFolder.loadStored());
    EXPECT_EQ(noFolder.mode(), ThemeMode::dark);
}

TEST_F(AppearanceStoreTest, ChoiceDuringTheLoadWins) {
    framework::Promise<std::optional<std::string>> reading;
    AppearanceStore::Storage storage = appearanceFile(fixedAppFolder(folder));
    // Replaces the read with a promise the test completes itself, which holds the load open while
    // a choice is made. The lambda's copy and the local promise share one state.
    storage.read = [reading] { return reading.future(); };
    AppearanceStore store(storage);
    auto loading = store.loadStored();
    auto saving = store.set(ThemeMode::dark);
    // Counting starts after the choice, so a notification here could only come from the late load.
    int notified = 0;
    auto listener = store.listen([&] { ++notified; });
    reading.complete(std::optional<std::string>("light"));
    waitForFuture(loading);
    // The choice's own save ends inside the case, not after its folder has gone.
    waitForFuture(saving);
    EXPECT_EQ(store.mode(), ThemeMode::dark);
    EXPECT_EQ(notified, 0);
    // The choice raised the number to 1 and the dropped load left it there.
    EXPECT_EQ(store.generation(), 1u);
}

TEST_F(AppearanceStoreTest, QuickSetsAreWrittenInOrder) {
    std::vector<std::string> written;
    AppearanceStore::Storage storage = appearanceFile(fixedAppFolder(folder));
    // Keeps the real write before the member is replaced; the wrapper records the text and then
    // passes it on.
    auto fileWrite = storage.write;
    storage.write = [&written, fileWrite](std::string text) {
        written.push_back(text);
        return fileWrite(text);
    };
    AppearanceStore store(storage);
    store.set(ThemeMode::light);
    // Waiting for the last save is enough, because saves finish in the order they were requested.
    auto last = store.set(ThemeMode::dark);
    waitForFuture(last);
    EXPECT_EQ(written, (std::vector<std::string>{"light", "dark"}));
    EXPECT_EQ(readFile(file()), "dark");
}

TEST(AppearanceNamesTest, ModeNames) {
    EXPECT_EQ(themeModeValueName(ThemeMode::system), "system");
    EXPECT_EQ(themeModeValueName(ThemeMode::light), "light");
    EXPECT_EQ(themeModeValueName(ThemeMode::dark), "dark");
    EXPECT_EQ(themeModeByName("dark", ThemeMode::light), ThemeMode::dark);
    // The default light is returned, so the match is exact in case.
    EXPECT_EQ(themeModeByName("DARK", ThemeMode::light), ThemeMode::light);
}
