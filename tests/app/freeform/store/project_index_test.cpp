// The saved-project index: content test, names (project id, title, dag number, dated name,
// Bengali counters), newest-first order and pruning, the 8 s throttle, repairs on reading,
// named saves, renames and deletes, and failed writes.

#include "freeform/store/project_index.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <stdexcept>

#include "freeform/store/project_store.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::ensureCoreApp;
using quillmark::testing::pumpUntil;

// Exercises the saved-project index and the autosave that feeds it, mostly on in-memory stores.
// Store calls answer with futures, so the tests pump the event queue until each one completes and
// then take its value. The index and the autosave are texts under two keys of the store, which
// lets a test plant or inspect raw entries through the texts map. A shared lastWrite time carries
// the throttle from one index update to the next, and setting failWrites makes writes fail until
// it is reset.
template <class T>
T await(framework::Future<T> future) {
    ensureCoreApp();
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns T. Tests that expect a failed future pump by themselves and check
    // hasError instead.
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
    return future.value();
}

// With points set to 0 the document has no content, because its map entry does not count as
// content. An empty projectId leaves the key out altogether.
Json documentWith(const std::string& projectId, int points = 1) {
    Json document = Json::object();
    if (!projectId.empty()) document["projectId"] = projectId;
    Json list = Json::array();
    for (int i = 0; i < points; ++i) list.push_back(Json{{"x", i}, {"y", 0}});
    document["points"] = list;
    // Every document carries a map, so tests can see that the stored copies have dropped it.
    document["mapDocuments"] = Json::array({Json{{"id", "m1"}}});
    return document;
}

std::shared_ptr<MemoryProjectStore> newStore() {
    // Continuations run on the UI thread's queue, which needs the application object first.
    ensureCoreApp();
    return std::make_shared<MemoryProjectStore>();
}

// Reading can also write: entries that need repair are put back into the store, so this call may
// change the text under the index key.
ProjectIndex readBack(const std::shared_ptr<MemoryProjectStore>& store) {
    return await(readProjectIndex(store));
}

TEST(ProjectIndex, ContentNeedsOneTruthyItemInAContentList) {
    struct Case {
        Json document;
        bool expected;
    };
    // Null, false and 0 do not count as items, but an empty object does. A map list is no content
    // list, so a project holding just maps has no content.
    const Case cases[] = {
        {Json::object(), false},
        {Json::array(), false},
        {Json{{"points", Json::array()}}, false},
        {Json{{"points", Json::array({nullptr, false, 0})}}, false},
        {Json{{"points", "not a list"}}, false},
        {Json{{"cadBoundaries", Json::array({Json::object()})}}, true},
        {Json{{"dimensions", Json::array({"x"})}}, true},
        {Json{{"mapDocuments", Json::array({Json::object()})}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(projectHasContent(c.document), c.expected) << c.document;
}

TEST(ProjectIndex, DateLabelUsesBengaliDigitsAndShortMonths) {
    // The time is built in the local zone and the label is expected in the same zone, so the
    // expected text does not depend on where the test runs.
    const QDateTime local(QDate(2026, 3, 5), QTime(14, 7));
    EXPECT_EQ(projectDateLabel(local.toMSecsSinceEpoch()), "০৫ মার্চ, ১৪:০৭");
    const QDateTime february(QDate(2026, 2, 28), QTime(9, 30));
    EXPECT_EQ(projectDateLabel(february.toMSecsSinceEpoch()), "২৮ ফেব, ০৯:৩০");
}

TEST(ProjectIndex, NamesComeFromIdTitleDagOrDate) {
    ProjectIndex index;
    Json dag12 = documentWith("p-1");
    // The spaces around the number must not reach the name.
    dag12["mainPlotDagNumber"] = " 12 ";
    EXPECT_EQ(nameNewProject(index, dag12, 0, ""), "দাগ 12");
    // This title means "untitled" and counts as no title, so the dag number is used. A real title,
    // as in the next check, wins over the dag number.
    EXPECT_EQ(nameNewProject(index, dag12, 0, "শিরোনামহীন"), "দাগ 12");
    EXPECT_EQ(nameNewProject(index, dag12, 0, "  উত্তর পাড়া "), "উত্তর পাড়া");
    index.put(SavedProject{"দাগ 12", 100, dag12, true});

    // The same project keeps its first name even when its title changed.
    EXPECT_EQ(nameNewProject(index, dag12, 0, "নতুন নাম"), "দাগ 12");
    // Another project with the same dag number gets a counter in Bengali digits.
    Json other = dag12;
    other["projectId"] = "p-2";
    // The plain name belongs to p-1, so counting starts at 2. The dag number keeps the digits it
    // was typed with; the counter alone is Bengali.
    EXPECT_EQ(nameNewProject(index, other, 0, ""), "দাগ 12 (২)");
    index.put(SavedProject{"দাগ 12 (২)", 200, other, true});
    Json third = dag12;
    third["projectId"] = "p-3";
    // Both the plain name and the one with ২ are taken by other projects, so the search goes on to
    // ৩.
    EXPECT_EQ(nameNewProject(index, third, 0, ""), "দাগ 12 (৩)");

    const QDateTime when(QDate(2026, 12, 1), QTime(8, 5));
    // With no id, title or dag number the name is built from the time passed in, using the date
    // label.
    EXPECT_EQ(nameNewProject(index, documentWith(""), when.toMSecsSinceEpoch(), ""),
              "Project ০১ ডিসে, ০৮:০৫");
}

TEST(ProjectIndex, SortsNewestFirstAndPrunesToTwenty) {
    ProjectIndex index;
    index.put(SavedProject{"a", 10, Json::object(), true});
    index.put(SavedProject{"b", 30, Json::object(), true});
    index.put(SavedProject{"c", 10, Json::object(), true});
    // "a" and "c" share the time 10 and keep the order in which they were put.
    EXPECT_EQ(sortedProjectNames(index), (std::vector<std::string>{"b", "a", "c"}));

    ProjectIndex full;
    // The times run from 100 for p0 to 119 for p19, which makes p0 the oldest. Twenty entries are
    // exactly the limit, so the first prune reports no change.
    for (int i = 0; i < 20; ++i)
        full.put(SavedProject{"p" + std::to_string(i), 100 + i, Json::object(), true});
    EXPECT_FALSE(pruneSavedProjects(full));
    EXPECT_EQ(full.size(), 20u);
    // The 21st entry exceeds the limit by one, and p0 with the smallest time is the one dropped.
    full.put(SavedProject{"newest", 1000, Json::object(), true});
    EXPECT_TRUE(pruneSavedProjects(full));
    EXPECT_EQ(full.size(), 20u);
    EXPECT_FALSE(full.contains("p0"));
    EXPECT_TRUE(full.contains("newest"));
}

TEST(ProjectIndex, AutomaticSavesAreThrottledToOnePerEightSeconds) {
    auto store = newStore();
    // Zero stands for no write yet; 100000 is far more than 8000 ms later, so the first save
    // passes.
    auto lastWrite = std::make_shared<std::int64_t>(0);
    EXPECT_TRUE(
        await(updateProjectIndex(store, lastWrite, documentWith("p-1"), false, 100000, "A")));
    // Only 7999 ms have passed. The throttle is shared by all projects: p-2 is held back by the
    // write of p-1.
    EXPECT_FALSE(
        await(updateProjectIndex(store, lastWrite, documentWith("p-2"), false, 107999, "B")));
    // Exactly 8000 ms is enough. It also shows that the refused call did not move lastWrite, or
    // this save would come 1 ms after it.
    EXPECT_TRUE(
        await(updateProjectIndex(store, lastWrite, documentWith("p-2"), false, 108000, "B")));
    // Forced saves skip the throttle.
    EXPECT_TRUE(
        await(updateProjectIndex(store, lastWrite, documentWith("p-3"), true, 108001, "C")));
    const ProjectIndex index = readBack(store);
    EXPECT_EQ(sortedProjectNames(index), (std::vector<std::string>{"C", "B", "A"}));
    // Only drawing-only copies enter the index.
    EXPECT_EQ(index.find("A")->data["mapDocuments"], Json::array());
    EXPECT_EQ(index.find("A")->data["storageMode"], "drawing-only");
    EXPECT_TRUE(index.find("A")->autoSaved);
}

// A store that counts the reads of the index.
class CountingStore : public MemoryProjectStore {
  public:
    // Counts reads of the index key alone and lets the base class answer, so the store otherwise
    // behaves as usual.
    std::optional<std::string> readText(const std::string& key) override {
        if (key == kProjectIndexKey) ++indexReads;
        return MemoryProjectStore::readText(key);
    }
    int indexReads = 0;
};

TEST(ProjectIndex, FilingInTheIndexReadsItOnceAndAnswersItAsStored) {
    ensureCoreApp();
    auto store = std::make_shared<CountingStore>();
    auto lastWrite = std::make_shared<std::int64_t>(0);
    ASSERT_TRUE(await(updateProjectIndex(store, lastWrite, documentWith("p-1"), true, 500, "A")));
    // The setup save read the index too, so the count restarts here.
    store->indexReads = 0;

    // 900 is well inside the 8000 ms window, yet the project is filed: this call does not wait for
    // the throttle.
    const ProjectIndex filed =
        await(fileProjectInIndex(store, lastWrite, documentWith("p-2"), 900, "B"));
    // One read means the answer is built from the index in hand and not fetched again after the
    // write.
    EXPECT_EQ(store->indexReads, 1);
    EXPECT_EQ(*lastWrite, 900);
    EXPECT_EQ(sortedProjectNames(filed), (std::vector<std::string>{"B", "A"}));
    // Comparing the serialized texts covers order, names, times and data at once.
    EXPECT_EQ(projectIndexText(filed), projectIndexText(readBack(store)));
    EXPECT_EQ(filed.find("B")->data["storageMode"], "drawing-only");

    // A failed write answers the index as it was read, and the throttle time stays.
    store->failWrites = "disk full";
    store->indexReads = 0;
    // The future completes normally although the write failed, so a caller must not take a result
    // as proof that the project was filed. Here "C" is missing from it.
    const ProjectIndex unchanged =
        await(fileProjectInIndex(store, lastWrite, documentWith("p-3"), 1200, "C"));
    EXPECT_EQ(store->indexReads, 1);
    EXPECT_EQ(*lastWrite, 900);
    EXPECT_EQ(sortedProjectNames(unchanged), (std::vector<std::string>{"B", "A"}));

    // Nothing to file: the index as it stands.
    store->failWrites.reset();
    const ProjectIndex plain =
        await(fileProjectInIndex(store, lastWrite, documentWith("p-4", 0), 1300, "D"));
    EXPECT_EQ(sortedProjectNames(plain), (std::vector<std::string>{"B", "A"}));

    // An index that cannot be read fails the filing.
    class Unreadable : public MemoryProjectStore {
      public:
        // Throws for the index key. The error must arrive in the returned future and not escape
        // from the call itself.
        std::optional<std::string> readText(const std::string& key) override {
            if (key == kProjectIndexKey) throw std::runtime_error("unreadable");
            return MemoryProjectStore::readText(key);
        }
    };
    auto unreadable = std::make_shared<Unreadable>();
    auto failed = fileProjectInIndex(unreadable, lastWrite, documentWith("p-5"), 1400, "E");
    ASSERT_TRUE(pumpUntil([&] { return failed.isCompleted(); }));
    EXPECT_TRUE(failed.hasError());
}

TEST(ProjectIndex, ADocumentWithoutContentIsNotIndexed) {
    auto store = newStore();
    auto lastWrite = std::make_shared<std::int64_t>(0);
    // The save is forced, yet refused: force lifts the throttle but not the need for content. The
    // index key is not even created.
    EXPECT_FALSE(await(updateProjectIndex(store, lastWrite, documentWith("p-1", 0), true, 5, "A")));
    EXPECT_EQ(store->texts.count(kProjectIndexKey), 0u);
}

TEST(ProjectIndex, ANamedEntryStaysNamedWhenAutosaveRefreshesIt) {
    auto store = newStore();
    auto lastWrite = std::make_shared<std::int64_t>(0);
    // The name is stored without its outer spaces, as the lookup further down shows.
    EXPECT_EQ(await(saveNamedProject(store, " আমার জমি ", documentWith("p-1"), 50)),
              NamedSaveResult::saved);
    // The entry is found by project id p-1, so the suggested name "x" is ignored. Time and data
    // are refreshed, while the name and the cleared autoSaved flag stay.
    EXPECT_TRUE(await(updateProjectIndex(store, lastWrite, documentWith("p-1", 2), true, 60, "x")));
    const ProjectIndex index = readBack(store);
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index.entries()[0].name, "আমার জমি");
    EXPECT_FALSE(index.entries()[0].autoSaved);
    EXPECT_EQ(index.entries()[0].savedAt, 60);
    EXPECT_EQ(index.entries()[0].data["points"].size(), 2u);
}

TEST(ProjectIndex, ANamedSaveReplacesOtherNamesOfTheSameProject) {
    auto store = newStore();
    EXPECT_EQ(await(saveNamedProject(store, "প্রথম", documentWith("p-1"), 1)),
              NamedSaveResult::saved);
    EXPECT_EQ(await(saveNamedProject(store, "অন্য", documentWith("p-2"), 2)),
              NamedSaveResult::saved);
    // Saving p-1 again under a second name removes its first entry, so a project has one name in
    // the index. The entry of p-2 is untouched.
    EXPECT_EQ(await(saveNamedProject(store, "দ্বিতীয়", documentWith("p-1"), 3)),
              NamedSaveResult::saved);
    EXPECT_EQ(sortedProjectNames(readBack(store)), (std::vector<std::string>{"দ্বিতীয়", "অন্য"}));
    EXPECT_EQ(await(saveNamedProject(store, "   ", documentWith("p-1"), 4)),
              NamedSaveResult::emptyName);
    EXPECT_EQ(await(saveNamedProject(store, "ফাঁকা", documentWith("p-9", 0), 5)),
              NamedSaveResult::noContent);
}

TEST(ProjectIndex, RenameOutcomes) {
    auto store = newStore();
    await(saveNamedProject(store, "এক", documentWith("p-1"), 1));
    await(saveNamedProject(store, "দুই", documentWith("p-2"), 2));
    EXPECT_EQ(await(renameSavedProject(store, "নেই", "x", 9)), RenameResult::notFound);
    // An empty old name is simply a name that is not in the index. The emptyName result is about
    // the new name.
    EXPECT_EQ(await(renameSavedProject(store, "", "x", 9)), RenameResult::notFound);
    EXPECT_EQ(await(renameSavedProject(store, "এক", "  ", 9)), RenameResult::emptyName);
    // The target name belongs to p-2, and a rename does not overwrite another entry.
    EXPECT_EQ(await(renameSavedProject(store, "এক", "দুই", 9)), RenameResult::duplicate);
    // The same name after trimming refreshes the time in place.
    EXPECT_EQ(await(renameSavedProject(store, "এক", " এক ", 10)), RenameResult::renamed);
    EXPECT_EQ(readBack(store).find("এক")->savedAt, 10);
    // A rename makes the entry the newest and moves it to the end.
    EXPECT_EQ(await(renameSavedProject(store, "দুই", "তিন", 11)), RenameResult::renamed);
    // entries() gives the stored order, unlike sortedProjectNames, so it can show that the renamed
    // entry moved to the end.
    const ProjectIndex index = readBack(store);
    EXPECT_EQ(index.entries().back().name, "তিন");
    EXPECT_FALSE(index.contains("দুই"));
    // From here writes fail. Renames and named saves report that as a result value, whereas
    // saveAutosave fails its future.
    store->failWrites = "disk full";
    EXPECT_EQ(await(renameSavedProject(store, "তিন", "চার", 12)), RenameResult::storageError);
    EXPECT_EQ(await(saveNamedProject(store, "পাঁচ", documentWith("p-5"), 13)),
              NamedSaveResult::storageError);
}

TEST(ProjectIndex, DeletingTheAutosavedProjectClearsTheAutosave) {
    auto store = newStore();
    await(saveNamedProject(store, "এক", documentWith("p-1"), 1));
    await(saveNamedProject(store, "দুই", documentWith("p-2"), 2));
    // The autosave is planted as raw text and tied to "এক" by the project id p-1, not by a name.
    store->texts[kAutosaveKey] = R"({"savedAt":5,"data":{"projectId":"p-1"}})";
    EXPECT_FALSE(await(deleteSavedProject(store, "নেই")));
    // This entry is p-2 while the autosave holds p-1, so the autosave must survive.
    EXPECT_TRUE(await(deleteSavedProject(store, "দুই")));
    EXPECT_EQ(store->texts.count(kAutosaveKey), 1u);
    // Now the ids match. If the autosave stayed, the deleted project would still be there to read
    // back.
    EXPECT_TRUE(await(deleteSavedProject(store, "এক")));
    EXPECT_EQ(store->texts.count(kAutosaveKey), 0u);
    EXPECT_EQ(readBack(store).size(), 0u);
}

TEST(ProjectIndex, ReadingRepairsStoredEntriesOnce) {
    auto store = newStore();
    // Raw text with one flaw per entry: a fractional time, a time that is a string along with a
    // map reference, data that is a list, and an entry that is no object.
    store->texts[kProjectIndexKey] =
        R"({"ok":{"savedAt":7.9,"data":{"points":[1]},"autoSaved":false},)"
        R"("maps":{"savedAt":"x","data":{"mouzaPlots":[{"mapDocumentId":"m","id":"a"}]}},)"
        R"("broken":{"savedAt":1,"data":[]},"text":"nothing"})";
    const ProjectIndex index = readBack(store);
    // Entries whose data is not an object cannot be repaired and are dropped, leaving two of four.
    ASSERT_EQ(index.size(), 2u);
    // The fraction is cut off and not rounded, so 7.9 becomes 7. A time that is no number becomes
    // 0, and a missing autoSaved flag reads as true.
    EXPECT_EQ(index.find("ok")->savedAt, 7);
    EXPECT_FALSE(index.find("ok")->autoSaved);
    EXPECT_EQ(index.find("maps")->savedAt, 0);
    EXPECT_TRUE(index.find("maps")->autoSaved);
    EXPECT_FALSE(index.find("maps")->data["mouzaPlots"][0].contains("mapDocumentId"));
    // Written back repaired: a second read finds nothing more to change.
    const std::string repaired = store->texts[kProjectIndexKey];
    EXPECT_EQ(repaired.find("broken"), std::string::npos);
    // Called for its possible write; the result is not needed. Equal text afterwards shows that
    // the repair is stable.
    readBack(store);
    EXPECT_EQ(store->texts[kProjectIndexKey], repaired);

    // A stored index that is not an object reads as empty and is left alone.
    store->texts[kProjectIndexKey] = "[1,2]";
    // The text is valid JSON but a list, so there are no entries to repair and nothing is written
    // back.
    EXPECT_EQ(readBack(store).size(), 0u);
    EXPECT_EQ(store->texts[kProjectIndexKey], "[1,2]");
}

TEST(ProjectStoreAutosave, WritesTheCompactEntryAndOffersTheDocumentToTheIndex) {
    // A real clock reading: the first automatic index write after opening is never throttled.
    constexpr std::int64_t kT = 1765000000000;
    auto store = newStore();
    Json document = documentWith("p-1");
    EXPECT_TRUE(await(store->saveAutosave(document, false, kT, "উত্তর")));
    const std::string entry = store->texts[kAutosaveKey];
    // rfind with position 0 tests for a prefix, which fixes savedAt as the first key and data as
    // the second.
    EXPECT_EQ(entry.rfind("{\"savedAt\":" + std::to_string(kT) + ",\"data\":{", 0), 0u) << entry;
    // This works as a check for compact output because no string in the document contains a space.
    EXPECT_EQ(entry.find(' '), std::string::npos);
    const auto read = store->readAutosave();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->savedAt, kT);
    EXPECT_EQ(read->data["mapDocuments"], Json::array());
    EXPECT_TRUE(readBack(store).contains("উত্তর"));

    // Unchanged and not forced: nothing is written and the index is not touched.
    store->texts.erase(kProjectIndexKey);
    // 20000 ms is past the throttle window, so the unchanged document is what stops the index
    // write. The key was erased above so that any write would show.
    EXPECT_FALSE(await(store->saveAutosave(document, false, kT + 20000, "উত্তর")));
    EXPECT_EQ(store->autosaveWrites, 1);
    EXPECT_EQ(store->texts.count(kProjectIndexKey), 0u);
    // Forced: written again and always offered to the index.
    EXPECT_TRUE(await(store->saveAutosave(document, true, kT + 1, "উত্তর")));
    EXPECT_EQ(store->autosaveWrites, 2);
    EXPECT_EQ(store->texts.count(kProjectIndexKey), 1u);
}

TEST(ProjectStoreAutosave, AProjectWithoutContentGetsAnEntryButNoIndexEntry) {
    auto store = newStore();
    // Content is required for the index but not for the autosave, so an emptied project can still
    // be restored from its autosave.
    EXPECT_TRUE(await(store->saveAutosave(documentWith("p-1", 0), false, 1000, "")));
    EXPECT_EQ(store->autosaveWrites, 1);
    EXPECT_EQ(store->texts.count(kProjectIndexKey), 0u);
}

TEST(ProjectStoreAutosave, AFailedWriteFailsAndKeepsTheLastSavedText) {
    auto store = newStore();
    store->failWrites = "disk full";
    auto result = store->saveAutosave(documentWith("p-1"), false, 1000, "");
    ensureCoreApp();
    ASSERT_TRUE(pumpUntil([&] { return result.isCompleted(); }));
    EXPECT_TRUE(result.hasError());
    // The text is remembered after a successful write alone. Otherwise the retry below, with the
    // same document, would look unchanged and be skipped.
    EXPECT_TRUE(store->lastAutosaveText().empty());
    store->failWrites.reset();
    EXPECT_TRUE(await(store->saveAutosave(documentWith("p-1"), false, 1000, "")));
}

TEST(ProjectStoreAutosave, EntriesThatAreNotObjectsReadAsNone) {
    auto store = newStore();
    // The cases cover text that does not parse, a top level that is a list, missing data, and data
    // that is not an object.
    for (const char* text : {"", "[]", "{\"savedAt\":1}", "{\"data\":[1]}", "not json"}) {
        store->texts[kAutosaveKey] = text;
        EXPECT_FALSE(store->readAutosave().has_value()) << text;
    }
    store->texts[kAutosaveKey] = R"({"savedAt":"x","data":{}})";
    ASSERT_TRUE(store->readAutosave().has_value());
    // An unusable time does not cost the entry: the data is kept and the time reads as 0.
    EXPECT_EQ(store->readAutosave()->savedAt, 0);
    store->clearAutosave();
    EXPECT_EQ(store->texts.count(kAutosaveKey), 0u);
}

TEST(ProjectStoreOpening, FallsBackToMemoryWithoutAnAppDataFolder) {
    ensureCoreApp();
    // The path need not exist, since opening a file store does not create its folder.
    auto onDisk = await(openProjectStore(framework::readyFuture(std::string("/data/u"))));
    auto* file = dynamic_cast<FileProjectStore*>(onDisk.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->folder(), "/data/u/freeform");
    // Escaping the slash keeps the key a single file name instead of a subfolder. The é is escaped
    // as its two UTF-8 bytes, C3 and A9.
    EXPECT_EQ(file->fileFor("a b/é"), "/data/u/freeform/a%20b%2F%C3%A9.json");
    auto inMemory = await(openProjectStore(framework::Future<std::string>::failed(
        std::make_exception_ptr(std::runtime_error("no folder")))));
    // A failed folder lookup is absorbed: the future still completes with a usable store, which
    // keeps its entries in memory.
    EXPECT_NE(dynamic_cast<MemoryProjectStore*>(inMemory.get()), nullptr);
}

}  // namespace
}  // namespace quillmark::freeform
