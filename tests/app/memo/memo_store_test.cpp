// The memo store over a temporary data folder: loading the four files, the header profiles
// from Print Desk's presets, the serial write queue and the header choice.

#include "memo/memo_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "memo_test_support.h"
#include "shell/common/json_text.h"
#include "shell/seams/store_saves.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark {
namespace {

using testing::FixedMemoClock;

// Gives each test its own temporary folder, and helpers that write files before a load and read
// them back after the queued writes. Store work finishes on the event loop, so a test must wait
// with settle, load or drain before it looks at the result.
class MemoStoreTest : public ::testing::Test {
  protected:
    // The waits below turn an event loop, which needs the application object to exist first.
    void SetUp() override { quillmark::testing::ensureCoreApp(); }

    std::string folder() const { return dir_.path().toStdString(); }
    std::string pathOf(const std::string& name) const { return folder() + "/" + name; }
    void write(const std::string& name, const std::string& text) {
        // Print Desk's presets lie in a subfolder, which an output stream would not create by
        // itself.
        std::filesystem::create_directories(std::filesystem::path(pathOf(name)).parent_path());
        std::ofstream(pathOf(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        // A missing file reads as an empty string, so tests use exists() to tell a missing file
        // from an empty one.
        std::ifstream in(pathOf(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(pathOf(name)); }

    template <class T>
    void settle(framework::Future<T> f) {
        // A failed ASSERT leaves only this helper. After a timeout the calling test is marked as
        // failed but still runs on.
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return f.isCompleted(); }));
    }
    void load(MemoStore& store) { settle(store.ensureMemoStoreLoaded()); }
    // Waits until every queued write has run.
    void drain(MemoStore& store) {
        // The queue runs in order, so an empty write placed last completes only after those queued
        // before it. Writes queued after this call are not waited for.
        settle(store.enqueueMemoWrite([] { return framework::readyFuture(); }));
    }

    // Stores are locals of the test bodies, so they are destroyed before this member removes the
    // folder.
    QTemporaryDir dir_;
};

SurveyorProfile named(const std::string& name, const std::string& company = "") {
    return testing::profileNamed(name, company);
}

// The id doubles as the memo number, so a test can change the number alone and recognise the
// edited copy. Both times are the same count of microseconds since the epoch.
SurveyorMemo memoAt(const std::string& id, std::int64_t micros) {
    SurveyorMemo memo;
    memo.id = id;
    memo.memoNo = id;
    memo.customer.name = "c";
    memo.updatedAt = MemoTime(std::chrono::microseconds(micros));
    memo.createdAt = memo.updatedAt;
    return memo;
}

TEST_F(MemoStoreTest, NoFilesGivesEmptyValuesAndTheSampleHeaderProfile) {
    MemoStore store(fixedFolder(folder()));
    load(store);
    EXPECT_TRUE(store.memos.value().empty());
    EXPECT_EQ(store.settings.value(), MemoSettings());
    EXPECT_FALSE(store.draft.value().has_value());
    ASSERT_EQ(store.headerProfiles.value().size(), 1u);
    const MemoHeaderProfile& sample = store.headerProfiles.value()[0];
    EXPECT_EQ(sample.id, "prof-1");
    EXPECT_EQ(sample.label, sample.profile.name + " — কুইলমার্ক ডিজিটাল সার্ভে");
    // No file names a default and the sample is the only profile, so the choice falls on it,
    // written as "pd:" and its id.
    EXPECT_EQ(store.currentHeaderChoice(), "pd:prof-1");
    EXPECT_EQ(store.currentHeaderProfile(), sample.profile);
    // The load is shared.
    EXPECT_TRUE(store.ensureMemoStoreLoaded().isCompleted());
}

TEST_F(MemoStoreTest, LoadsMemosSortedSettingsDraftAndUserProfiles) {
    // The older memo comes first in the file, so finding "new" on top shows that the load sorts by
    // time, newest first. The inserted "3," puts a number at the head of the array, an element the
    // load must skip without losing the memos after it.
    write(kMemosFileName,
          memosFileText({memoAt("old", 1000), memoAt("new", 9000)}).insert(1, "3,"));
    // The default id is left empty so that Print Desk's own default decides the header choice
    // further down.
    write(
        kMemoSettingsFileName,
        R"({"profile":{"name":"আমি"},"defaultProfileId":"","customPresets":[{"name":"p","fee":5}]})");
    MemoDraft draft;
    draft.memo = memoAt("draft", 5);
    // The draft's id differs from the id of the memo inside it, so mixing up the two would show.
    draft.id = "new";
    write(kMemoDraftFileName, encodeJsonText(memoDraftToJson(draft)));
    write(
        "print_desk/presets.json",
        R"({"user":{"profile":[{"id":"u1","name":"N","company":"C"},5]},"defaults":{"profile":"u1"}})");

    MemoStore store(fixedFolder(folder()));
    load(store);
    ASSERT_EQ(store.memos.value().size(), 2u);
    EXPECT_EQ(store.memos.value()[0].id, "new");
    EXPECT_EQ(store.memos.value()[1].id, "old");
    EXPECT_EQ(store.settings.value().profile.name, "আমি");
    EXPECT_EQ(store.settings.value().customPresets.size(), 1u);
    ASSERT_TRUE(store.draft.value().has_value());
    EXPECT_EQ(store.draft.value()->id, "new");
    EXPECT_EQ(store.draft.value()->memo.id, "draft");
    ASSERT_EQ(store.headerProfiles.value().size(), 2u);
    // The sample keeps index 0 and the user's profile follows it. The number 5 in the preset list
    // is dropped, which leaves two.
    EXPECT_EQ(store.headerProfiles.value()[1], (MemoHeaderProfile{"u1", "N — C", named("N", "C")}));
    EXPECT_EQ(store.printDeskDefaultProfileId, "u1");
    EXPECT_EQ(store.currentHeaderChoice(), "pd:u1");
}

TEST_F(MemoStoreTest, BrokenFilesFailQuietlyAndTheUnreadableListIsSetAside) {
    // The files are broken in different ways: text that is not JSON, valid JSON of the wrong kind
    // (an array and a string), and an object cut off in the middle.
    write(kMemosFileName, "{not json");
    write(kMemoSettingsFileName, "[1]");
    write(kMemoDraftFileName, "{\"memo\":");
    write("print_desk/presets.json", "\"text\"");
    MemoStore store(fixedFolder(folder()));
    load(store);
    EXPECT_TRUE(store.memos.value().empty());
    EXPECT_EQ(store.settings.value(), MemoSettings());
    EXPECT_FALSE(store.draft.value().has_value());
    EXPECT_EQ(store.headerProfiles.value().size(), 1u);

    // The unreadable list is kept under another name, so saving a memo does not destroy it.
    EXPECT_FALSE(exists(kMemosFileName));
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        const std::string name = entry.path().filename().string();
        // The rest of the name varies, so only its start is compared; rfind with position 0 tests
        // for a prefix.
        if (name.rfind("surveyor-memos.json.damaged-", 0) == 0) {
            ++setAside;
            EXPECT_EQ(read(name), "{not json");
        }
    }
    EXPECT_EQ(setAside, 1);
}

TEST_F(MemoStoreTest, OlderProfileFileBuildsTheSettingsOnce) {
    write(kSurveyorProfileFileName, R"({"name":"রহিম","title":"আমিন","phone":"017"})");
    MemoStore store(fixedFolder(folder()));
    load(store);
    // The older file's "title" becomes the designation.
    EXPECT_EQ(store.settings.value().profile.designation, "আমিন");
    EXPECT_EQ(store.settings.value().defaultProfileId, "custom");
    EXPECT_EQ(store.currentHeaderChoice(), "custom");
    // The file is there as soon as the load completes, with no drain in between.
    ASSERT_TRUE(exists(kMemoSettingsFileName));
    EXPECT_TRUE(exists(kSurveyorProfileFileName));
    const MemoJson saved = MemoJson::parse(read(kMemoSettingsFileName));
    EXPECT_EQ(memoSettingsFromJson(saved), store.settings.value());

    // An older file without content gives an empty default choice.
    QTemporaryDir other;
    // A name of one blank counts as no content. The unnamed stream closes at the end of this
    // statement, so the text is on disk before the store loads.
    std::ofstream(other.path().toStdString() + "/" + kSurveyorProfileFileName) << R"({"name":" "})";
    MemoStore empty(fixedFolder(other.path().toStdString()));
    load(empty);
    EXPECT_EQ(empty.settings.value().defaultProfileId, "");
}

TEST_F(MemoStoreTest, UpsertMovesTheMemoToTheTopAndWritesTheList) {
    // With a fixed clock the time stamped by the store can be compared exactly with memoNow().
    // 50000 is later than the times given to the three memos.
    FixedMemoClock clock(50000);
    MemoStore store(fixedFolder(folder()));
    load(store);
    store.memos.setValue({memoAt("a", 3000), memoAt("b", 2000), memoAt("c", 1000)});
    SurveyorMemo edited = memoAt("c", 1000);
    edited.memoNo = "edited";
    store.upsertMemo(edited);
    ASSERT_EQ(store.memos.value().size(), 3u);
    EXPECT_EQ(store.memos.value()[0].id, "c");
    EXPECT_EQ(store.memos.value()[0].memoNo, "edited");
    EXPECT_EQ(store.memos.value()[0].updatedAt, memoNow());

    store.upsertMemo(memoAt("d", 0));
    EXPECT_EQ(store.memos.value().size(), 4u);
    // The memo is matched by its id alone: this one has time 0, unlike the stored "a", and still
    // removes it.
    store.removeMemo(memoAt("a", 0));
    drain(store);
    const MemoJson file = MemoJson::parse(read(kMemosFileName));
    ASSERT_TRUE(file.is_array());
    std::vector<std::string> ids;
    for (const MemoJson& m : file) ids.push_back(m["id"]);
    std::vector<std::string> published;
    for (const SurveyorMemo& m : store.memos.value()) published.push_back(m.id);
    EXPECT_EQ(ids, published);
    // The comparison above would also pass if "a" were still in both lists, so its absence is
    // checked separately.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "a"), 0);
}

TEST_F(MemoStoreTest, DraftIsWrittenAndCleared) {
    MemoStore store(fixedFolder(folder()));
    load(store);
    SurveyorMemo memo = memoAt("m", 10);
    memo.notesHtml = "<B>x</B>";
    store.saveMemoDraft(memo, std::nullopt);
    ASSERT_TRUE(store.draft.value().has_value());
    // The published draft changes at once, before the queued write has run.
    EXPECT_EQ(store.draft.value()->memo.notesHtml, "<p><strong>x</strong></p>")
        << "a normalised copy";
    drain(store);
    const auto onDisk = memoDraftFromJson(MemoJson::parse(read(kMemoDraftFileName)));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->memo, store.draft.value()->memo);
    EXPECT_FALSE(onDisk->id.has_value());

    store.clearMemoDraft();
    EXPECT_FALSE(store.draft.value().has_value());
    // Clearing empties the published value immediately, but the file goes only when the queue
    // reaches that step.
    drain(store);
    EXPECT_FALSE(exists(kMemoDraftFileName));
    store.clearMemoDraft();  // no file: nothing to do, nothing fails
    drain(store);
}

TEST_F(MemoStoreTest, TheWaitOnTheWayOutFinishesAPendingDraft) {
    MemoStore store(fixedFolder(folder()));
    load(store);
    drain(store);
    // Starting from zero makes the count of 2 below exact: the slow write and the draft waiting
    // behind it.
    ASSERT_EQ(storeSavesUnderWay(), 0);
    // A write still under way holds the draft back in the queue.
    framework::Promise<void> slow;
    store.enqueueMemoWrite([&] { return slow.future(); });
    store.saveMemoDraft(memoAt("m", 10), std::nullopt);
    EXPECT_EQ(storeSavesUnderWay(), 2);
    EXPECT_FALSE(exists(kMemoDraftFileName));
    // The timer can fire only once the event loop turns, which first happens inside the wait
    // below. The wait must therefore keep the loop running, or the slow write would never end and
    // the draft would stay queued.
    QTimer::singleShot(0, [&slow] { slow.complete(); });
    ASSERT_TRUE(waitForStoreSaves());
    EXPECT_EQ(storeSavesUnderWay(), 0);
    const auto onDisk = memoDraftFromJson(MemoJson::parse(read(kMemoDraftFileName)));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->memo.id, "m");
}

TEST_F(MemoStoreTest, WritesRunOneAtATimeInOrderAndAFailureDoesNotBlock) {
    MemoStore store(fixedFolder(folder()));
    std::vector<std::string> log;
    framework::Promise<void> slow;
    store.enqueueMemoWrite([&] {
        log.push_back("first starts");
        return slow.future();
    });
    // The return type is spelled out because the body only throws, and a lambda without a return
    // statement would be deduced as void.
    store.enqueueMemoWrite([&]() -> framework::Future<void> {
        log.push_back("second");
        throw std::runtime_error("disk full");
    });
    const auto third = store.enqueueMemoWrite([&] {
        log.push_back("third");
        return framework::readyFuture();
    });
    // These turns give the second write every chance to start too early. The first has started but
    // not completed, so the log must still hold one entry.
    quillmark::testing::pumpTurns(10);
    EXPECT_EQ(log, std::vector<std::string>{"first starts"});
    // The first write fails through its future and the second by throwing before it returns one.
    // Both kinds of failure must let the queue go on.
    slow.completeError(std::make_exception_ptr(std::runtime_error("failed")));
    settle(third);
    EXPECT_EQ(log, (std::vector<std::string>{"first starts", "second", "third"}));
    // A write's future reports its own outcome, not the failures of those before it.
    EXPECT_FALSE(third.hasError());
}

TEST_F(MemoStoreTest, HeaderChoiceRules) {
    MemoStore store(fixedFolder(folder()));
    const MemoHeaderProfile p1{"P", "one", named("One")};
    const MemoHeaderProfile p2{"Q", "two", named("Two")};
    store.headerProfiles.setValue({p1, p2});

    // An id is accepted bare or with either prefix, and blanks around it are trimmed first.
    for (const char* choice : {"pd:P", "P", "svprof_P", "  pd:P  ", " svprof_P"}) {
        const auto found = store.findHeaderProfile(choice);
        ASSERT_TRUE(found.has_value()) << choice;
        EXPECT_EQ(found->id, "P");
    }
    EXPECT_FALSE(store.findHeaderProfile("pd:Z").has_value());

    struct Case {
        std::string defaultId;
        std::string printDeskDefault;
        std::string ownName;
        std::vector<MemoHeaderProfile> profiles;
        std::string choice;
    };
    // A default that matches no profile falls back to "custom" if the own profile has a name, to
    // the profile itself if there is just one, and to "none" with two and no own name. An empty
    // default defers to Print Desk's, where "none" wins even over a filled own profile. "custom"
    // stands although the own name is empty, and "svprof_Q" comes back in the "pd:" form.
    const Case cases[] = {
        {"pd:gone", "", "", {p1, p2}, "none"},  {"pd:gone", "", "own", {p1, p2}, "custom"},
        {"pd:gone", "", "", {p1}, "pd:P"},      {"", "Q", "", {p1, p2}, "pd:Q"},
        {"", "none", "own", {p1, p2}, "none"},  {"custom", "", "", {p1}, "custom"},
        {"svprof_Q", "", "", {p1, p2}, "pd:Q"},
    };
    for (const Case& c : cases) {
        MemoSettings s;
        s.defaultProfileId = c.defaultId;
        s.profile.name = c.ownName;
        store.settings.setValue(s);
        // All the inputs are set again for each row, so no row depends on the one before.
        store.printDeskDefaultProfileId = c.printDeskDefault;
        store.headerProfiles.setValue(c.profiles);
        EXPECT_EQ(store.currentHeaderChoice(), c.choice)
            << c.defaultId << "/" << c.printDeskDefault;
    }

    store.settings.setValue(MemoSettings{named("Own"), "custom", {}});
    store.headerProfiles.setValue({p1, p2});
    // "none" resolves to an empty profile, whereas an id that matches nothing, such as "pd:Z"
    // below, resolves to no value at all.
    EXPECT_EQ(store.resolveHeaderChoice("none"), SurveyorProfile());
    EXPECT_EQ(store.resolveHeaderChoice("custom")->name, "Own");
    EXPECT_EQ(store.resolveHeaderChoice("pd:Q")->name, "Two");
    EXPECT_FALSE(store.resolveHeaderChoice("pd:Z").has_value());
    store.settings.setValue(MemoSettings{{}, "pd:Z", {}});
    store.headerProfiles.setValue({});
    // Even with an unknown default and no profiles, the current profile is an empty one, so a
    // header can still be built.
    EXPECT_EQ(store.currentHeaderProfile(), SurveyorProfile());
}

TEST_F(MemoStoreTest, AStoreThatIsGoneRunsNoQueuedWrite) {
    {
        MemoStore store(fixedFolder(folder()));
        // The event loop does not turn inside this scope, so both writes are still waiting when
        // the store is destroyed.
        store.upsertMemo(memoAt("x", 1));
        store.saveMemoDraft(memoAt("y", 1), std::nullopt);
    }
    // Turns the loop after the store's end, so a callback that outlived it would run now and leave
    // a file behind.
    quillmark::testing::pumpTurns(20);
    EXPECT_FALSE(exists(kMemosFileName));
    EXPECT_FALSE(exists(kMemoDraftFileName));
}

TEST_F(MemoStoreTest, WithoutADataFolderEverythingFailsQuietly) {
    MemoStore store([] { return framework::readyFuture(std::optional<std::string>()); });
    load(store);
    EXPECT_TRUE(store.memos.value().empty());
    EXPECT_EQ(store.headerProfiles.value().size(), 1u);
    store.upsertMemo(memoAt("x", 1));
    // The memo is still published in memory although it cannot be written.
    EXPECT_EQ(store.memos.value().size(), 1u);
    // The write without a folder must not block the queue, or this wait would time out.
    drain(store);
}

}  // namespace
}  // namespace quillmark
