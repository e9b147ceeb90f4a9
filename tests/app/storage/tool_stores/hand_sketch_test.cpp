// The hand sketch store: file names, the autosave that files the sketch as a project, the limit of
// 20 projects and its order, the clean-up of photos no sketch names, and the start-up reads.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>

#include "shell/common/json_text.h"
#include "shell/seams/app_folders.h"
#include "storage/tool_stores/hand_sketch_autosave.h"
#include "storage/tool_stores/hand_sketch_store.h"
#include "tests/app/storage/files/storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// The fixture's stores share one clock, so times from different stores still rise in the order the
// clock is read. The start lies in October 2025, after the May 2025 dates that the limit test
// writes by hand.
struct StepClock {
    SystemTime now = fromEpochMillis(1'760'000'000'000);
    // The returned function holds a pointer to this object, so the StepClock has to outlive every
    // store built with it. The step comes before the return, which makes the first reading one
    // second after the start value.
    Clock clock() {
        return [this] {
            now += 1s;  // every save is a second newer than the one before
            return now;
        };
    }
};

// EXPECT_TRUE records a failure but lets the function run on, so the empty default document is
// returned instead of reading an optional that holds nothing.
SketchDocument sketchOf(const std::string& text) {
    auto document = SketchDocument::fromJson(Json::parse(text));
    EXPECT_TRUE(document);
    return document ? *document : SketchDocument();
}

// A sketch with one plot, the given key and photo.
SketchDocument plotSketch(const std::string& key, const std::string& photo = "") {
    // An empty photo name becomes a null underlay, not an object with an empty file name. Both
    // branches are wrapped in Json because the two sides of ?: need a common type.
    Json value = {{"version", 7},
                  {"project", {{"key", key}, {"serverId", 0}, {"title", key}, {"updatedAt", "x"}}},
                  {"plots", Json::array({Json{{"id", 1}}})},
                  {"underlay", photo.empty() ? Json(nullptr) : Json{{"file", photo}}}};
    return *SketchDocument::fromJson(value);
}

}  // namespace

// Underscores are counted in UTF-16 units, not in UTF-8 bytes: ক takes three bytes but gives one
// underscore, while the four-byte character gives two, and the dot after it makes the third in
// "___png". Since the dot is replaced too, the photo "old.jpg" is stored as images/old_jpg in the
// tests below.
TEST(HandSketchNames, UnsafeCharactersBecomeUnderscores) {
    const std::pair<std::string, std::string> cases[] = {
        {"plot/1 ক", "plot_1__"},
        {"hs-abc_XYZ-09", "hs-abc_XYZ-09"},
        {"photo 1.jpg", "photo_1_jpg"},
        {"a\\b:c", "a_b_c"},
        {"\xF0\x9F\x93\xB7.png", "___png"},  // a character beyond the basic plane is two units
        {"", ""},
    };
    for (const auto& [text, safe] : cases) EXPECT_EQ(safeFileId(text), safe) << text;
}

// The document is compared as encoded text, so key order counts as well as values. Keys the header
// does not know, such as "view" and "extra", must come back as they were, while serverId 9 is
// reset to 0 and the title loses its outer spaces.
TEST(SketchDocumentTest, KeepsEveryKeyAndReadsItsHeaderWithFreshDefaults) {
    const SketchDocument document = sketchOf(
        R"({"version":7,"project":{"key":"k1","serverId":9,"title":"  মাঠ  ","updatedAt":"2025-01-02T03:04:05.006"},)"
        R"("plots":[],"lines":[],"view":{"zoom":2.5},"underlay":{"file":"p.jpg","opacity":0.5},"extra":[1]})");
    EXPECT_EQ(document.header().key, "k1");
    EXPECT_EQ(document.header().title, "মাঠ");
    EXPECT_EQ(
        encodeJsonText(document.toJson()),
        R"({"version":7,"project":{"key":"k1","serverId":0,"title":"মাঠ","updatedAt":"2025-01-02T03:04:05.006"},)"
        R"("plots":[],"lines":[],"view":{"zoom":2.5},"underlay":{"file":"p.jpg","opacity":0.5},"extra":[1]})");
    EXPECT_EQ(document.underlayFile(), "p.jpg");

    // An empty key and a title of blanks count as missing, just like the absent updatedAt, and
    // each gets a generated value. These vary from run to run, so the checks look at their shape.
    const SketchDocument bare = sketchOf(R"({"project":{"key":"","title":" "}})");
    EXPECT_TRUE(std::regex_match(bare.header().key, std::regex("hs-[0-9a-z]+-[0-9a-z]+")))
        << bare.header().key;
    // rfind with position 0 can match only at the start, so this asks whether the title begins
    // with the default prefix.
    EXPECT_EQ(bare.header().title.rfind("হাত নকশা ", 0), 0u) << bare.header().title;
    EXPECT_TRUE(std::regex_match(bare.header().updatedAt,
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})")))
        << bare.header().updatedAt;
    // A root that is not an object gives an empty optional, not a document with defaults.
    EXPECT_FALSE(SketchDocument::fromJson(Json::array()));
}

// In the item lists an entry counts only when it is an object: {"marks":[{}]} is content, but
// {"marks":[1,"x"]} is not. The same holds for the points of "draft". View settings and the report
// do not count, so a sketch with nothing else is not filed as a project.
TEST(SketchDocumentTest, ContentIsAnyDrawnItemOrAPhotoButNotTheReportAlone) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"plots":[],"lines":[],"dims":[],"texts":[],"marks":[],"underlay":null})", false},
        {R"({"underlay":{"file":""}})", false},
        {R"({"plots":[{}]})", true},
        {R"({"lines":[{}]})", true},
        {R"({"dims":[{}]})", true},
        {R"({"texts":[{}]})", true},
        {R"({"marks":[{}]})", true},
        {R"({"marks":[1,"x"]})", false},
        {R"({"draft":[{"x":1,"y":2}]})", true},
        {R"({"draft":[3]})", false},
        {R"({"pending":{"x":1,"y":2}})", true},
        {R"({"pending":null})", false},
        {R"({"underlay":{"file":"a.jpg"}})", true},
        {R"({"report":{"mouza":"m","owner":"o"}})", false},
        {R"({"zoom":3,"panX":10,"tool":"plot"})", false},
    };
    for (const auto& [text, content] : cases)
        EXPECT_EQ(sketchOf(text).hasContent(), content) << text;
}

namespace {

class HandSketchStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    std::string folder() const { return home.path() + "/app/hand_sketch"; }
    std::string file(const std::string& relative) const { return folder() + "/" + relative; }
    // Each call gives a new store over the same folder, so a store can read what another one left
    // there. The clock function points into the fixture, so a store must not outlive the test.
    HandSketchStore makeStore() {
        return HandSketchStore(fixedFolder(home.path() + "/app"), clock.clock());
    }
    // A project file as another session left it.
    void placeProject(const std::string& name, const std::string& key, const std::string& updatedAt,
                      const std::string& photo = "") const {
        // Writing the file directly, not through saveProject, keeps the given updatedAt, which a
        // save would replace with the clock's time. It also lets the file name differ from the
        // key.
        Json value = plotSketch(key, photo).toJson();
        value["project"]["updatedAt"] = updatedAt;
        writeWhole(file("projects/" + name), encodeJsonText(value));
    }

    TemporaryHome home;
    StepClock clock;
};

// The order of the entries is kept, so comparing the keys also checks how the list was sorted.
std::vector<std::string> keysOf(const std::vector<HandSketchProjectEntry>& entries) {
    std::vector<std::string> keys;
    for (const auto& entry : entries) keys.push_back(entry.key);
    return keys;
}

}  // namespace

// The count at the limit is 20 dated projects, plus "k-shared-2", plus the new sketch, which makes
// 22. Two must go, and they are k0 and k1, the ones with the lowest time text. The unreadable
// files add nothing to that count.
TEST_F(HandSketchStoreTest, TheTwentyFirstProjectDeletesTheOldestAndThePhotosOnlyItUsed) {
    HandSketchStore store = makeStore();
    // Twenty projects from an earlier session; their times sort apart from their names.
    for (int i = 0; i < 20; ++i) {
        // The day is padded to two digits, giving 05-01 for i = 0 and 05-20 for i = 19. Times are
        // compared as text, so without the zero "05-2" would sort after "05-19".
        const std::string at =
            "2025-05-" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + "T10:00:00.000";
        // Names run against the times: k0, the oldest, sits in p19.json and k19, the newest, in
        // p0.json. A clean-up that went by file name would delete the wrong projects.
        placeProject("p" + std::to_string(19 - i) + ".json", "k" + std::to_string(i), at,
                     i == 0 ? "old.jpg" : (i == 1 ? "shared.jpg" : ""));
    }
    writeWhole(file("images/old_jpg"), "OLD");
    writeWhole(file("images/shared_jpg"), "SHARED");
    // A .tmp file stays although no sketch names it, unlike stray_png, which goes.
    writeWhole(file("images/x.jpg.tmp"), "HALF");
    writeWhole(file("images/stray_png"), "STRAY");
    // No project names open.jpg. Only the autosave does, so this photo survives only if the
    // clean-up reads the autosave as well as the projects.
    writeWhole(file("autosave.json"), encodeJsonText(plotSketch("open", "open.jpg").toJson()));
    writeWhole(file("images/open_jpg"), "OPEN");
    // Files the list cannot read stay out of it, and the limit never deletes them.
    writeWhole(file("projects/torn.json"), "{\"version\":7,\"plots\":[");
    writeWhole(file("projects/odd.json"), R"({"plots":{"a":1},"underlay":{"file":"odd.jpg"}})");
    writeWhole(file("projects/list.json"), "[1,2]");
    writeWhole(file("projects/notes.txt"), "not a project");
    writeWhole(file("projects/shared-user.json"),
               encodeJsonText(plotSketch("k-shared-2", "shared.jpg").toJson()));

    // "shared-user" has updatedAt "x", which sorts above every date: it is among the newest.
    SketchDocument sketch = plotSketch("plot/1 ক");
    auto deleted = settle(store.saveProject(sketch));
    ASSERT_FALSE(deleted.hasError()) << errorText(deleted);
    // The deleted keys come in list order, newest first, so k1 stands before k0.
    EXPECT_EQ(deleted.value(), (std::vector<std::string>{"k1", "k0"}));
    EXPECT_TRUE(fs::exists(file("projects/plot_1__.json")));
    EXPECT_FALSE(fs::exists(file("projects/p19.json")));  // k0, the oldest
    EXPECT_FALSE(fs::exists(file("projects/p18.json")));  // k1
    // shared_jpg stays although k1 named it and was deleted, because "k-shared-2" names it too.
    for (const char* kept :
         {"projects/torn.json", "projects/odd.json", "projects/list.json", "projects/notes.txt",
          "images/shared_jpg", "images/open_jpg", "images/x.jpg.tmp"}) {
        EXPECT_TRUE(fs::exists(file(kept))) << kept;
    }
    // Photos that only deleted projects (or nothing) named are gone.
    EXPECT_FALSE(fs::exists(file("images/old_jpg")));
    EXPECT_FALSE(fs::exists(file("images/stray_png")));

    auto listed = settle(store.listProjects());
    ASSERT_EQ(listed.value().size(), 20u);
    std::vector<std::string> expected = {"k-shared-2", "plot/1 ক"};
    // Keys k19 down to k2 are 18 entries, which with the two in front make the 20 that are kept.
    for (int i = 19; i >= 2; --i) expected.push_back("k" + std::to_string(i));
    // The new sketch's time is now; "x" still sorts above it as text.
    EXPECT_EQ(keysOf(listed.value()), expected);
    // The save puts its time into the sketch that was passed in, which held "x" before, so the
    // caller's copy and the file agree.
    EXPECT_EQ(listed.value()[1].updatedAt, sketch.header().updatedAt);
    // The limit is applied after sorting, so the three newest come back, not the first three files
    // found.
    EXPECT_EQ(keysOf(settle(store.listProjects(3)).value()),
              (std::vector<std::string>{"k-shared-2", "plot/1 ক", "k19"}));
}

// The times have a fixed width, so text order is time order: the last millisecond of 2024 sorts
// below both 2025 times. Deleting a key that has no file leaves the others alone.
TEST_F(HandSketchStoreTest, ProjectsAreListedByTheirTimeTextAndDeletedByKey) {
    HandSketchStore store = makeStore();
    EXPECT_TRUE(settle(store.listProjects()).value().empty()) << "no projects folder yet";
    placeProject("a.json", "a", "2025-01-01T09:00:00.000");
    placeProject("b.json", "b", "2025-01-01T10:00:00.000");
    placeProject("c.json", "c", "2024-12-31T23:59:59.999");
    EXPECT_EQ(keysOf(settle(store.listProjects()).value()),
              (std::vector<std::string>{"b", "a", "c"}));
    settle(store.deleteProject("a"));
    settle(store.deleteProject("never-saved"));
    EXPECT_EQ(keysOf(settle(store.listProjects()).value()), (std::vector<std::string>{"b", "c"}));
}

TEST_F(HandSketchStoreTest, AProjectsFolderThatCannotBeListedFailsTheListing) {
    HandSketchStore store = makeStore();
    // A folder that is there but cannot be walked (a link that leads back to itself) is not the
    // same as no folder: the list is not known, so it is not shown as empty.
    fs::create_directories(folder());
    // A relative link target is resolved from the folder that holds the link, so "projects" leads
    // back to the link itself. That folder must exist before the link can be made.
    fs::create_directory_symlink("projects", file("projects"));
    auto listed = settle(store.listProjects());
    EXPECT_TRUE(listed.hasError());
    // fs::remove takes away the link without following it. The same store then lists normally, so
    // an earlier failure is not remembered.
    fs::remove(file("projects"));
    placeProject("a.json", "a", "2025-01-01T09:00:00.000");
    EXPECT_EQ(keysOf(settle(store.listProjects()).value()), (std::vector<std::string>{"a"}));
}

// Number values in the header are turned into text, 12 into "12" and 2.5 into "2.5", so the
// project stays in the list. The underlay's file name is read the same way.
TEST_F(HandSketchStoreTest, AProjectHeaderWrittenAsNumbersIsListedByItsTextForms) {
    HandSketchStore store = makeStore();
    Json value = plotSketch("x").toJson();
    value["project"] = Json{{"key", 12}, {"title", 2.5}, {"updatedAt", "2025-01-01T09:00:00.000"}};
    writeWhole(file("projects/12.json"), encodeJsonText(value));
    const auto listed = settle(store.listProjects()).value();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].key, "12");
    EXPECT_EQ(listed[0].title, "2.5");

    const SketchDocument photo = sketchOf(R"({"plots":[{}],"underlay":{"file":7}})");
    EXPECT_EQ(photo.underlayFile(), "7");
}

TEST_F(HandSketchStoreTest, ThePhotoCleanUpKeepsEveryPhotoASketchStillNames) {
    HandSketchStore store = makeStore();
    settle(store.pruneImages());  // no images folder: nothing to do, no failure
    // Sketches name photos as the user sees them, while the folder holds their file form. The
    // clean-up has to convert before comparing: "my photo.jpg" keeps my_photo_jpg, and
    // "scan:2.png" from the autosave keeps scan_2_png.
    placeProject("a.json", "a", "2025-01-01T09:00:00.000", "my photo.jpg");
    writeWhole(file("autosave.json"), encodeJsonText(plotSketch("open", "scan:2.png").toJson()));
    for (const char* name : {"my_photo_jpg", "scan_2_png", "gone_jpg", "gone_jpg.tmp"})
        writeWhole(file(std::string("images/") + name), name);
    auto pruned = settle(store.pruneImages());
    EXPECT_FALSE(pruned.hasError()) << errorText(pruned);
    EXPECT_TRUE(fs::exists(file("images/my_photo_jpg")));
    EXPECT_TRUE(fs::exists(file("images/scan_2_png")));
    EXPECT_TRUE(fs::exists(file("images/gone_jpg.tmp")));
    EXPECT_FALSE(fs::exists(file("images/gone_jpg")));
}

// Saving and listing fail with HandSketchStoreUnavailable, so the caller learns that nothing was
// stored. The two start-up reads answer false and no value instead, as if nothing had been saved
// yet.
TEST_F(HandSketchStoreTest, WithoutAnAppDataFolderEveryOperationFails) {
    HandSketchStore store([] { return framework::readyFuture(std::optional<std::string>()); },
                          clock.clock());
    SketchDocument sketch = plotSketch("k");
    EXPECT_TRUE(failedWith<HandSketchStoreUnavailable>(settle(store.writeAutosave(sketch))));
    EXPECT_TRUE(failedWith<HandSketchStoreUnavailable>(settle(store.saveProject(sketch))));
    EXPECT_TRUE(failedWith<HandSketchStoreUnavailable>(settle(store.listProjects())));
    EXPECT_FALSE(settle(store.hasAutosave()).value());
    EXPECT_EQ(settle(store.readDimensionDefaults()).value(), std::nullopt);
}

namespace {

class HandSketchAutosaveTest : public HandSketchStoreTest {
  protected:
    // The hooks refer to the fixture's members, so a test can change the sketch or the open flag
    // after the editor is made and the editor sees it. The first hook spells out its reference
    // return type because a lambda would otherwise return a copy, leaving the reference to a
    // temporary.
    std::unique_ptr<HandSketchAutosave> makeEditor() {
        return std::make_unique<HandSketchAutosave>(
            makeStore(),
            HandSketchEditorHooks{
                [this]() -> const SketchDocument& { return sketch; }, [this] { return open; },
                [this](SketchDimensionStyle style) { styles.push_back(style.values); }});
    }

    // With no plots and a null underlay this sketch has no content, so tests that need a project
    // file put something else in its place.
    SketchDocument sketch = sketchOf(
        R"({"version":7,"project":{"key":"k","serverId":0,"title":"T","updatedAt":"x"},"plots":[],"underlay":null})");
    bool open = true;
    std::vector<Json> styles;
};

}  // namespace

TEST_F(HandSketchAutosaveTest, AnEmptySketchIsAutosavedButNotFiledAsAProject) {
    auto editor = makeEditor();
    EXPECT_EQ(editor->statusText().value(), kSketchAutosaveOnStatus);
    settle(autosaveHandSketch(*editor));
    const std::string written = readWhole(file("autosave.json"));
    // The new updatedAt is taken from the file and put into the expected text, so all the rest can
    // be compared character by character, key order included.
    const Json value = Json::parse(written);
    EXPECT_EQ(written,
              R"({"version":7,"project":{"key":"k","serverId":0,"title":"T","updatedAt":")" +
                  value["project"]["updatedAt"].get<std::string>() +
                  R"("},"plots":[],"underlay":null})");
    EXPECT_NE(value["project"]["updatedAt"], "x");
    EXPECT_FALSE(fs::exists(file("projects")));
    EXPECT_EQ(editor->statusText().value(), kSketchSavedStatus);
    EXPECT_TRUE(editor->autosaveExists());
    // The editor's own sketch is not touched by the save.
    EXPECT_EQ(sketch.header().updatedAt, "x");
}

TEST_F(HandSketchAutosaveTest, ASketchWithContentIsFiledAndItsPhotoWrittenOncePerName) {
    auto editor = makeEditor();
    sketch = plotSketch("plot-7", "field.jpg");
    editor->setPhoto(std::string("JPEG-1"));
    settle(autosaveHandSketch(*editor));
    // The project is the autosave's sketch, filed a moment later.
    Json filed = Json::parse(readWhole(file("projects/plot-7.json")));
    Json open = Json::parse(readWhole(file("autosave.json")));
    // The autosave and the filing each read the clock, which moves on a second each time, so the
    // filed time is greater as text. It is then removed from both so that the rest can be
    // compared.
    EXPECT_GT(filed["project"]["updatedAt"], open["project"]["updatedAt"]);
    filed["project"].erase("updatedAt");
    open["project"].erase("updatedAt");
    EXPECT_EQ(filed, open);
    EXPECT_EQ(readWhole(file("images/field_jpg")), "JPEG-1");
    EXPECT_EQ(editor->lastPhotoName(), "field.jpg");

    // The same photo name is not written again while the editor stays open.
    writeWhole(file("images/field_jpg"), "on disk");
    settle(autosaveHandSketch(*editor));
    EXPECT_EQ(readWhole(file("images/field_jpg")), "on disk");

    // A new underlay name writes the photo under that name.
    sketch.body()["underlay"] = Json{{"file", "second.jpg"}};
    editor->setPhoto(std::string("JPEG-2"));
    settle(autosaveHandSketch(*editor));
    EXPECT_EQ(readWhole(file("images/second_jpg")), "JPEG-2");
    EXPECT_EQ(Json::parse(readWhole(file("projects/plot-7.json")))["underlay"]["file"],
              "second.jpg");
}

TEST_F(HandSketchAutosaveTest, AFailedSaveResetsTheStatusAndKeepsWhatWasWritten) {
    auto editor = makeEditor();
    sketch = plotSketch("p");
    settle(autosaveHandSketch(*editor));
    const std::string before = readWhole(file("autosave.json"));
    ASSERT_EQ(editor->statusText().value(), kSketchSavedStatus);
    // The project is written through p.json.tmp. A folder of that name, with another folder inside
    // so that it is not empty, stands in the way of that write.
    fs::create_directories(file("projects/p.json.tmp/blocked"));  // the project write fails
    sketch.body()["lines"] = Json::array({Json{{"id", 2}}});
    settle(autosaveHandSketch(*editor));
    EXPECT_EQ(editor->statusText().value(), kSketchAutosaveOnStatus);
    // The autosave is written before the project is filed, so it already has the new line when the
    // filing fails. The project file keeps its earlier content.
    EXPECT_NE(readWhole(file("autosave.json")), before) << "the autosave before the failure stays";
    EXPECT_FALSE(Json::parse(readWhole(file("projects/p.json"))).contains("lines"));
}

TEST_F(HandSketchAutosaveTest, ChangesAreSavedHalfASecondAfterTheLastOne) {
    auto editor = makeEditor();
    // Each change starts the wait again, so the four changes lead to one save that holds the last
    // plot id, 3.
    for (int i = 0; i < 4; ++i) {
        sketch.body()["plots"] = Json::array({Json{{"id", i}}});
        editor->scheduleAutosave();
        pumpTurns(1);
    }
    EXPECT_TRUE(editor->debouncing());
    // The condition is never true, so this just lets 200 ms pass, well inside the half second, and
    // no file may be there yet.
    pumpUntil([] { return false; }, 200);
    EXPECT_FALSE(fs::exists(file("autosave.json")));
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(file("autosave.json")); }, 5000));
    // The autosave file appears before the project is filed, so a little more time lets the rest
    // of the save finish.
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(Json::parse(readWhole(file("autosave.json")))["plots"][0]["id"], 3);

    // While an operation runs, changes do not arm the timer.
    editor->setOperationInProgress(true);
    editor->scheduleAutosave();
    EXPECT_FALSE(editor->debouncing());
}

// A change during an operation (a curve being edited) arms nothing, but a save already waiting
// for its timer still comes, with the sketch as it is then.
TEST_F(HandSketchAutosaveTest, AnOperationLeavesAWaitingSaveToCome) {
    auto editor = makeEditor();
    sketch.body()["plots"] = Json::array({Json{{"id", 1}}});
    editor->scheduleAutosave();
    // The timer was armed while the plot id was 1. The second call neither cancels nor restarts
    // it, and the sketch is read when the timer fires, so the file holds id 2.
    editor->setOperationInProgress(true);
    sketch.body()["plots"] = Json::array({Json{{"id", 2}}});
    editor->scheduleAutosave();
    EXPECT_TRUE(editor->debouncing());
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(file("autosave.json")); }, 5000));
    pumpUntil([] { return false; }, 100);
    EXPECT_FALSE(editor->debouncing());
    EXPECT_EQ(Json::parse(readWhole(file("autosave.json")))["plots"][0]["id"], 2);
}

TEST_F(HandSketchAutosaveTest, ClosingSavesOnlyAWaitingSaveOfTheEditorPage) {
    for (const bool editorPage : {true, false}) {
        SCOPED_TRACE(editorPage);
        // The folder is emptied for each round, so a file from the first round cannot pass for one
        // written in the second.
        fs::remove_all(folder());
        auto editor = makeEditor();
        editor->scheduleAutosave();
        settle(editor->close(editorPage));
        // 700 ms is longer than the half-second wait, so a timer that outlived close(false) would
        // have written its file by now.
        pumpUntil([] { return false; }, 700);
        EXPECT_EQ(fs::exists(file("autosave.json")), editorPage);
    }
    // Nothing waiting: closing writes nothing.
    fs::remove_all(folder());
    auto editor = makeEditor();
    settle(editor->close(true));
    EXPECT_FALSE(fs::exists(file("autosave.json")));
    // Leaving the resumed state saves only on the editor page.
    auto other = makeEditor();
    // Nothing is scheduled here. Pausing on the editor page starts a save by itself, while off
    // that page it writes nothing even after the event loop has had its turns.
    other->lifecycleChanged(framework::AppLifecycleState::paused, false);
    pumpTurns();
    EXPECT_FALSE(fs::exists(file("autosave.json")));
    other->lifecycleChanged(framework::AppLifecycleState::paused, true);
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(file("autosave.json")); }));
}

TEST_F(HandSketchAutosaveTest, StartUpReadsTheAutosaveFlagAndTheDefaultStyle) {
    // An autosave of "{}" has no content but still counts as existing.
    writeWhole(file("autosave.json"), "{}");
    writeWhole(file("settings/dimension_defaults.json"), R"({"fontSize":14,"arrow":"dot"})");
    auto editor = makeEditor();
    settle(loadHandSketchStartState(*editor));
    EXPECT_TRUE(editor->autosaveExists());
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(encodeJsonText(styles[0]), R"({"fontSize":14,"arrow":"dot"})");

    // A style that is no object, and no autosave.
    fs::remove(file("autosave.json"));
    // Valid JSON of another kind, torn JSON and an empty file end alike: the style hook is not
    // called. Each round uses a new editor, because the autosave flag is kept in the editor.
    for (const char* text : {"[1]", "{torn", ""}) {
        writeWhole(file("settings/dimension_defaults.json"), text);
        styles.clear();
        auto fresh = makeEditor();
        settle(loadHandSketchStartState(*fresh));
        EXPECT_FALSE(fresh->autosaveExists());
        EXPECT_TRUE(styles.empty()) << text;
    }

    // An editor closed meanwhile takes nothing.
    writeWhole(file("autosave.json"), "{}");
    writeWhole(file("settings/dimension_defaults.json"), "{}");
    styles.clear();
    auto closing = makeEditor();
    auto loaded = loadHandSketchStartState(*closing);
    // The flag is cleared after the reads have started but before they are settled, so the editor
    // must ask whether it is still open when the results arrive, not when it asks for them.
    open = false;
    settle(loaded);
    EXPECT_FALSE(closing->autosaveExists());
    EXPECT_TRUE(styles.empty());
}

// A tool closed and opened again at once: the closing save may still be on its way (its folder
// not yet given, an earlier save's filing ahead of it), and what the new editor reads of the
// autosave is what that save writes, not the file before it or none.
TEST_F(HandSketchAutosaveTest, TheOpenSketchIsReadAfterASaveStillOnItsWay) {
    // The hook keeps a copy of this promise. Both copies share one state, so completing this one
    // later releases the save that waits for its folder.
    framework::Promise<std::optional<std::string>> folderGiven;
    auto closing = std::make_unique<HandSketchAutosave>(
        HandSketchStore([folderGiven] { return folderGiven.future(); }, clock.clock()),
        HandSketchEditorHooks{[this]() -> const SketchDocument& { return sketch; },
                              [] { return true; }, {}});
    sketch = plotSketch("closed-last");
    closing->scheduleAutosave();
    auto closed = closing->close(true);
    pumpTurns(5);
    // The rest proves something only while the closing save is still held up, so the test stops
    // here if it has already finished.
    ASSERT_FALSE(closed.isCompleted());

    // This is another store object whose own folder is known at once. If its check waits, the
    // order is kept between stores, not just inside one of them.
    HandSketchStore reopened = makeStore();
    auto exists = reopened.hasAutosave();
    pumpTurns(5);
    EXPECT_FALSE(exists.isCompleted()) << "the check did not wait for the save on its way";
    folderGiven.complete(std::optional<std::string>(home.path() + "/app"));
    settle(closed);
    ASSERT_TRUE(pumpUntil([&] { return exists.isCompleted(); }));
    // The file did not exist when the check began, so true means that the answer was taken after
    // the closing save had written it.
    EXPECT_TRUE(exists.value());
    EXPECT_EQ(Json::parse(readWhole(file("autosave.json")))["project"]["key"], "closed-last");
}
