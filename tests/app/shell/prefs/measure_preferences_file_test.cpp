// The preferences file in the app data folder, the app-wide holder, and loading and saving.

#include "shell/prefs/measure_preferences_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/prefs/app_measure_preferences.h"
#include "shell/seams/atomic_file.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own, so files left by one test cannot change what another
// finds. Only the disk is separate: the app-wide holder and the once-per-process load flag outlive
// a test.
class PreferencesFolder : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(temp_.isValid()); }

    std::string folder() const { return temp_.path().toStdString(); }
    std::string filePath() const { return folder() + "/tool-settings.json"; }

    // Binary mode keeps line ends as given, and truncation removes whatever the file held before.
    // The stream closes on return, so the bytes are there for the next read.
    void put(const std::string& bytes) const {
        std::ofstream out(filePath(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A missing file gives an empty string, the same as an empty file.
    std::string contents() const {
        std::ifstream in(filePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Directory iteration has no promised order, so a caller that expects more than one name has
    // to sort the result first.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // How many files kept aside of the preferences file hold exactly `bytes`.
    int asideHolding(const std::string& bytes) const {
        int found = 0;
        for (const auto& entry : fs::directory_iterator(folder())) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            // Whatever follows "damaged-" in the name is left open.
            if (name.rfind("tool-settings.json.damaged-", 0) != 0) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // The comparison binds tighter than +=, so this adds 1 for an exact match and 0
            // otherwise.
            found += std::string(std::istreambuf_iterator<char>(in), {}) == bytes;
        }
        return found;
    }
    // The shorter prefix also matches tool-settings.json itself, so the preferences file goes
    // together with the copies kept aside.
    void clearAside() const {
        for (const auto& entry : fs::directory_iterator(folder())) {
            if (entry.path().filename().string().rfind("tool-settings.json", 0) == 0)
                fs::remove(entry.path());
        }
    }

    // Deletes the folder and its contents when the fixture is destroyed.
    QTemporaryDir temp_;
};

// The path is only joined from its parts; the folder need not exist for this.
TEST_F(PreferencesFolder, PathIsTheFolderAndTheFileName) {
    EXPECT_EQ(MeasurePreferencesFile("/data/app").path(), "/data/app/tool-settings.json");
}

TEST_F(PreferencesFolder, StoredFileRoundTripsByteForByte) {
    // As a user's file looks after a few changes on the settings page.
    const std::string stored =
        R"({"primaryUnit":"কাঠা","decimals":2,"digits":"english","textScale":"large",)"
        R"("liveResult":false,"showSteps":true,"copyEnglish":true,"measureMagnifier":false,)"
        R"("measureCornerPinSize":"fixed","mapQuality":"fast","liveTools":true,"cutFineSound":false})";
    put(stored);
    const MeasurePreferencesFile file(folder());
    const auto prefs = file.read();
    ASSERT_TRUE(prefs.has_value());
    EXPECT_EQ(prefs->primaryUnit, "কাঠা");
    EXPECT_EQ(prefs->textScale, TextScalePref::large);
    EXPECT_EQ(prefs->measureCornerPinSize, "fixed");
    // With the original gone, the bytes compared below can only come from write().
    fs::remove(filePath());
    ASSERT_TRUE(file.write(*prefs));
    EXPECT_EQ(contents(), stored);
}

// A missing file and a missing folder both read as nothing, so a caller needs no check of its own
// before the first save.
TEST_F(PreferencesFolder, MissingFileReadsAsNothing) {
    EXPECT_EQ(MeasurePreferencesFile(folder()).read(), std::nullopt);
    EXPECT_EQ(MeasurePreferencesFile(folder() + "/no-such-folder").read(), std::nullopt);
}

TEST_F(PreferencesFolder, UnusableFilesReadAsNothingAndAreKeptAside) {
    // The last three are valid JSON but not objects, and they are treated like broken text.
    const std::vector<std::string> bad = {"", "{", "not json", "[1,2]", "42", "null"};
    for (const std::string& bytes : bad) {
        put(bytes);
        EXPECT_EQ(MeasurePreferencesFile(folder()).read(), std::nullopt) << bytes;
        EXPECT_EQ(asideHolding(bytes), 1) << bytes;
        clearAside();
    }
}

// Each key counts on its own: one that does not read costs only itself, and the file as it was
// is kept aside before anything writes over it.
TEST_F(PreferencesFolder, AKeyThatDoesNotReadCostsOnlyItselfAndTheFileIsKeptAside) {
    // Expected records are built from the defaults, so a key that failed to read shows up as its
    // default value.
    const MeasurePreferences defaults;
    struct Case {
        std::string bytes;
        MeasurePreferences read;
    };
    // Text after the object, or a cut in the middle of a value, leaves the keys before it usable:
    // the case ending in "tr" still yields the unit and 4 decimals. The bytes ff and fe are not
    // valid UTF-8, and each becomes one U+FFFD, written here as EF BF BD. The number 7 for digits
    // falls back to the default, and the file is still kept aside.
    const std::vector<Case> cases = {
        {R"({"primaryUnit":"একর","decimals":4} trailing)",
         defaults.copyWith({.primaryUnit = "একর", .decimals = 4})},
        {R"({"decimals":"3","digits":"english"})",
         defaults.copyWith({.digits = DigitStyle::english})},
        {R"({"liveTools":"no","decimals":5})", defaults.copyWith({.decimals = 5})},
        {R"({"primaryUnit":"একর","digits":7,"decimals":4})",
         defaults.copyWith({.primaryUnit = "একর", .decimals = 4})},
        {R"({"primaryUnit":"একর","decimals":4,"showSteps":tr)",
         defaults.copyWith({.primaryUnit = "একর", .decimals = 4})},
        {std::string(R"({"primaryUnit":")") + "\xff\xfe" + R"(","decimals":4})",
         defaults.copyWith({.primaryUnit = "\xEF\xBF\xBD\xEF\xBF\xBD", .decimals = 4})},
    };
    for (const Case& c : cases) {
        put(c.bytes);
        EXPECT_EQ(MeasurePreferencesFile(folder()).read(), c.read) << c.bytes;
        EXPECT_EQ(asideHolding(c.bytes), 1) << c.bytes;
        clearAside();
    }
}

TEST_F(PreferencesFolder, OutOfRangeDecimalsInTheFileReadAsTheDefault) {
    put(R"({"decimals":99,"digits":"english"})");
    const auto prefs = MeasurePreferencesFile(folder()).read();
    // Stops the test here if nothing was read, because the lines below dereference the optional.
    ASSERT_TRUE(prefs.has_value());
    EXPECT_EQ(prefs->decimals, 3);
    EXPECT_EQ(prefs->digits, DigitStyle::english);  // the rest of the file still counts
}

TEST_F(PreferencesFolder, UnknownKeysAreDroppedOnTheNextSave) {
    put(R"({"theme":"dark","decimals":4,"zzz":[1]})");
    const MeasurePreferencesFile file(folder());
    const auto prefs = file.read();
    ASSERT_TRUE(prefs.has_value());
    ASSERT_TRUE(file.write(prefs->copyWith({.showSteps = true})));
    // ordered_json keeps keys in file order, so the comparison below checks the order of the keys
    // as well as their names.
    const auto json = nlohmann::ordered_json::parse(contents());
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    const std::vector<std::string> expected = {
        "primaryUnit",          "decimals",   "digits",      "textScale",
        "liveResult",           "showSteps",  "copyEnglish", "measureMagnifier",
        "measureCornerPinSize", "mapQuality", "liveTools",   "cutFineSound"};
    EXPECT_EQ(keys, expected);
    // dump() would show 4.0 for a floating value, so this also proves that the number is stored as
    // an integer.
    EXPECT_EQ(json["decimals"].dump(), "4");
}

// The old text is not even JSON, yet write() succeeds, because it does not depend on what the file
// held. The exact listing at the end rules out leftovers of either save.
TEST_F(PreferencesFolder, WriteReplacesTheFileAndLeavesNoTemporaryFiles) {
    put("old content");
    const MeasurePreferencesFile file(folder());
    ASSERT_TRUE(file.write(MeasurePreferences().copyWith({.decimals = 2})));
    ASSERT_TRUE(file.write(MeasurePreferences().copyWith({.decimals = 4})));
    EXPECT_EQ(file.read()->decimals, 4);  // the later save wins
    EXPECT_EQ(entries(), std::vector<std::string>{"tool-settings.json"});
}

// Only the last folder is missing here; its parent exists.
TEST_F(PreferencesFolder, WriteCreatesAMissingFolder) {
    const MeasurePreferencesFile file(folder() + "/fresh");
    ASSERT_TRUE(file.write(MeasurePreferences()));
    EXPECT_EQ(file.read(), MeasurePreferences());
}

TEST_F(PreferencesFolder, FailedWriteKeepsWhatWasThere) {
    // The "folder" is a plain file: nothing can be written below it.
    const std::string notAFolder = folder() + "/plain";
    { std::ofstream(notAFolder) << "keep me"; }
    // The stream above was a temporary that closed at its semicolon, so "keep me" is on disk
    // before the write is tried.
    EXPECT_FALSE(MeasurePreferencesFile(notAFolder).write(MeasurePreferences()));
    std::ifstream in(notAFolder);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");

    // The target name is taken by a folder: the rename fails and the temporary file goes away.
    fs::create_directory(filePath());
    EXPECT_FALSE(MeasurePreferencesFile(folder()).write(MeasurePreferences()));
    EXPECT_TRUE(fs::is_directory(filePath()));
    std::vector<std::string> names = entries();
    // Sorting makes the comparison independent of the directory's own order. "plain" is still
    // there from the first half of the test.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"plain", "tool-settings.json"}));
}

TEST_F(PreferencesFolder, AtomicWriteStoresBytesExactly) {
    // The explicit length carries the text past the embedded zero byte, where a plain C string
    // would end. The 8 bytes are four single-byte characters, three for the Bengali letter in
    // UTF-8 and the literal's closing zero.
    const std::string bytes("a\0b\nশ", 8);
    ASSERT_TRUE(writeFileAtomically(filePath(), bytes));
    EXPECT_EQ(contents(), bytes);
    // A path that ends in a slash names no file, so the write reports failure.
    EXPECT_FALSE(writeFileAtomically(folder() + "/", "x"));
}

// setValue does not compare the new record with the old one: the first call already passes a
// record equal to the starting one and still notifies. Listeners must therefore not take a call as
// proof of a change.
TEST(MeasurePreferencesHolder, EverySetNotifiesEvenWithAnEqualRecord) {
    MeasurePreferencesHolder holder;
    int calls = 0;
    const auto id = holder.addListener([&] { ++calls; });
    holder.setValue(MeasurePreferences());
    holder.setValue(MeasurePreferences());
    EXPECT_EQ(calls, 2);
    holder.removeListener(id);
    holder.setValue(MeasurePreferences());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(holder.listenerCount(), 0u);
}

// Listeners run in the order they were added, and one may remove another while the round is going
// on. The removed one is skipped in that same round, so its captures may be destroyed straight
// after removal.
TEST(MeasurePreferencesHolder, ListenerRemovedDuringNotifyIsNotCalled) {
    MeasurePreferencesHolder holder;
    std::vector<int> order;
    // Declared before the first listener because that lambda captures it by reference. It gets its
    // real id further down and is read only when setValue runs.
    MeasurePreferencesHolder::ListenerId second = 0;
    holder.addListener([&] {
        order.push_back(1);
        holder.removeListener(second);
    });
    second = holder.addListener([&] { order.push_back(2); });
    holder.setValue(MeasurePreferences().copyWith({.decimals = 2}));
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_EQ(holder.value().decimals, 2);
}

TEST_F(PreferencesFolder, SaveNotifiesBeforeWritingAndWritesTheWholeRecord) {
    put(R"({"decimals":2})");
    std::string seenOnDisk;
    // Starts at a value no valid record holds, so a listener that was not called would be noticed.
    std::int64_t seenDecimals = -1;
    auto& holder = appMeasurePreferences();
    const auto id = holder.addListener([&] {
        // Reads the file from inside the notification. It still holds 2 decimals while the holder
        // already says 4, which fixes the order: memory, listeners, disk.
        seenOnDisk = contents();
        seenDecimals = holder.value().decimals;
    });
    const MeasurePreferences next = MeasurePreferences().copyWith({.decimals = 4});
    saveMeasurePreferences(next, folder());
    // The holder outlives this test and the lambda refers to its locals, so the listener has to go
    // before they do.
    holder.removeListener(id);
    EXPECT_EQ(seenDecimals, 4);
    EXPECT_EQ(seenOnDisk, R"({"decimals":2})");
    EXPECT_EQ(contents(), measurePreferencesText(next));
}

// A save that cannot reach the disk neither throws nor rolls back: the running app uses the new
// record, although it was not stored.
TEST_F(PreferencesFolder, FailedSaveStillChangesTheRecordInMemory) {
    const std::string notAFolder = folder() + "/plain";
    { std::ofstream(notAFolder) << "x"; }
    const MeasurePreferences next = MeasurePreferences().copyWith({.primaryUnit = "একর"});
    EXPECT_NO_THROW(saveMeasurePreferences(next, notAFolder));
    EXPECT_EQ(appMeasurePreferences().value(), next);
}

// Expects to make the first load of the process, since the flag cannot be reset. The holder may
// still carry a record from an earlier test; comparing the whole record shows that loading
// replaces it.
TEST_F(PreferencesFolder, LoadRunsOncePerProcess) {
    put(R"({"decimals":4,"liveTools":false})");
    ASSERT_TRUE(loadMeasurePreferences(folder()));
    EXPECT_EQ(appMeasurePreferences().value(),
              MeasurePreferences().copyWith({.decimals = 4, .liveTools = false}));
    // A second load (a rebuilt gate) reads nothing, even from a changed file.
    put(R"({"decimals":2})");
    EXPECT_FALSE(loadMeasurePreferences(folder()));
    EXPECT_EQ(appMeasurePreferences().value().decimals, 4);
}

TEST(MeasurePreferencesLoad, AKeyOfTheWrongTypeKeepsTheOthers) {
    // Runs the whole load path in a process started afresh, so the once-per-process flag is
    // fresh whatever ran before in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process, so its variables do not reach this one and the
    // verdict travels as the exit code. The holder is first set to 5 decimals, so a load that left
    // it alone would fail. Success needs the default 3, because the stored "3" is text and does
    // not read, while the unit and digits from the same file are kept.
    EXPECT_EXIT(
        {
            bool kept = false;
            {
                QTemporaryDir temp;
                const std::string folder = temp.path().toStdString();
                std::ofstream(folder + "/tool-settings.json")
                    << R"({"decimals":"3","digits":"english","primaryUnit":"একর"})";
                appMeasurePreferences().setValue(MeasurePreferences().copyWith({.decimals = 5}));
                const bool loaded = loadMeasurePreferences(folder);
                kept = loaded && appMeasurePreferences().value() ==
                                     MeasurePreferences().copyWith(
                                         {.primaryUnit = "একর", .digits = DigitStyle::english});
            }
            // The folder has gone before the exit, which runs no destructor.
            std::exit(kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quillmark
