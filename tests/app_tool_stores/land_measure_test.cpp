// The land measurement record, its lenient reader, and the screen's autosave: the start-up order
// with its hints, writing only when the JSON text changed, and failures.
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "../app_storage/storage_test_support.h"
#include "shell/common/json_text.h"
#include "shell/storage/storage_folders.h"
#include "shell/tool_stores/land_measure_autosave.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Checks the land measurement record in three stages: the exact JSON text, the lenient reader with
// the import of a freeform hand-off, and the autosave that joins them to a screen. The record
// tests work on plain documents and, where the restored step matters, install a planner that
// stands for the geometry code. The autosave tests use a fake screen and a temporary app folder:
// restore runs first and sets the last queued text, and later saves compare the document's text
// with it. Writes run asynchronously, so each test settles the returned or pending future before
// it looks at the file.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A document with a value other than the default in nearly every field, plus the awkward ones:
// NaN, infinity, a missing corner and Bengali digits. Its expected text is kFullRecord, so the two
// must change together.
LandMeasureDocument fullDocument() {
    LandMeasureDocument d;
    d.phase = LmPhase::input;
    d.tool = LmTool::curve;
    d.snap = true;
    d.points = {{0, 0}, {10.5, 0}, {10, 20}};
    // Side 2 is set before side 0 on purpose: the record lists the curves by side number, not in
    // the order they were added.
    d.curves[2] = LandCurve{1.25, 0.5, true};
    d.curves[0] = LandCurve{2.0, 0.25, false};
    d.strategy = LmStrategy::brahmagupta;
    d.entry = LmEntry::pattern;
    d.manualIds = {"d1", "d2"};
    d.manualStart = 1;
    d.curveHelpIntroduced = true;
    d.anglePatternIndex = 2;
    d.triangulationIndex = 1;
    d.inputs.set("side_0", 10.5);
    d.inputs.set("side_1", kNaN);
    d.inputs.set("diag_0", kInf);
    d.inputs.set("angle_0", 90.0);
    d.texts.set("side_0", "১০.৫");
    d.exactView = false;
    // A corner with one NaN coordinate is written as a whole null, just like the missing corner
    // before it, so the list keeps its length and the later corners keep their index.
    d.exactPoints = {LandPoint{0, 0}, std::nullopt, LandPoint{kNaN, 3}, LandPoint{1e21, 0.1}};
    return d;
}

// Key order and number format are part of the expectation: 2.0 is written as 2, 90.0 as 90 and
// 1e21 as 1e+21. The inputs keep the order in which they were set.
constexpr const char* kFullRecord =
    R"({"v":1,"phase":"input","tool":"curve","snap":true,"points":[[0,0],[10.5,0],[10,20]],)"
    R"("curves":{"0":{"sagitta":2,"t":0.25,"type":"parabolic"},)"
    R"("2":{"sagitta":1.25,"t":0.5,"type":"arc"}},"strategy":"brahmagupta","entry":"pattern",)"
    R"("manualIds":["d1","d2"],"manualStart":1,"manualPicking":false,"curveHelpIntroduced":true,)"
    R"("anglePatternIndex":2,"triangulationIndex":1,)"
    R"("inputs":{"side_0":10.5,"side_1":null,"diag_0":null,"angle_0":90},)"
    R"("texts":{"side_0":"১০.৫"},"exactView":false,"showColors":true,)"
    R"("exactPoints":[[0,0],null,null,[1e+21,0.1]]})";

// The record of an untouched document. It fixes the default of each field written, including null
// for the entry and manual start that have not been chosen.
constexpr const char* kNewRecord =
    R"({"v":1,"phase":"drawing","tool":"draw","snap":false,"points":[],"curves":{},)"
    R"("strategy":"diagonal","entry":null,"manualIds":[],"manualStart":null,)"
    R"("manualPicking":false,"curveHelpIntroduced":false,"anglePatternIndex":0,)"
    R"("triangulationIndex":0,"inputs":{},"texts":{},"exactView":true,"showColors":true,)"
    R"("exactPoints":[]})";

// Clears the installed planner when a test ends.
struct PlannerGuard {
    // The planner is installed for the whole process, and a test may pass lambdas that refer to
    // its own local variables. Removing it at the end of the scope keeps a later read from calling
    // into variables that are gone.
    explicit PlannerGuard(LandMeasurePlanner planner) { installLandMeasurePlanner(planner); }
    ~PlannerGuard() { installLandMeasurePlanner({}); }
};

}  // namespace

TEST(LandMeasureRecord, IsWrittenLiterallyWithNonFiniteValuesAsNull) {
    // Text is compared rather than parsed JSON, since the autosave decides by text whether
    // anything changed; a different key order would count as a change.
    EXPECT_EQ(encodeJsonText(writeLandMeasureAutosave(fullDocument())), kFullRecord);
    EXPECT_EQ(encodeJsonText(writeLandMeasureAutosave(LandMeasureDocument{})), kNewRecord);
}

TEST(LandMeasureRecord, ReadsBackWhatWasWrittenWithMissingValuesInPlace) {
    // The plan offers 3 triangulations, so the saved index 1 is in range and survives. The result
    // function can be null because the saved step is input, which computes no result.
    PlannerGuard planner({[](LandMeasureDocument&) { return 3; }, nullptr});
    const LandMeasureDocument read = readLandMeasureDocument(
        Json::parse(encodeJsonText(writeLandMeasureAutosave(fullDocument()))));
    EXPECT_EQ(read.phase, LmPhase::input);
    EXPECT_EQ(read.tool, LmTool::curve);
    EXPECT_TRUE(read.snap);
    EXPECT_EQ(read.points, fullDocument().points);
    EXPECT_EQ(read.curves, fullDocument().curves);
    EXPECT_EQ(read.sortedCurveSides(), (std::vector<int>{0, 2}));
    EXPECT_EQ(read.strategy, LmStrategy::brahmagupta);
    EXPECT_EQ(read.entry, LmEntry::pattern);
    EXPECT_EQ(read.manualIds, (std::vector<std::string>{"d1", "d2"}));
    EXPECT_EQ(read.manualStart, 1);
    EXPECT_TRUE(read.curveHelpIntroduced);
    EXPECT_EQ(read.anglePatternIndex, 2);
    EXPECT_EQ(read.triangulationIndex, 1);
    // All four inputs are still there: a value written as null keeps its key and reads back as an
    // entry without a number.
    ASSERT_EQ(read.inputs.entries().size(), 4u);
    EXPECT_EQ(*read.inputs.find("side_0"), 10.5);
    EXPECT_EQ(*read.inputs.find("side_1"), std::nullopt);  // NaN came back as none
    EXPECT_EQ(*read.inputs.find("diag_0"), std::nullopt);
    EXPECT_EQ(*read.texts.find("side_0"), "১০.৫");
    EXPECT_FALSE(read.exactView);
    // The third corner went out with a NaN and comes back as missing, which is the one difference
    // from the points of fullDocument.
    const std::vector<std::optional<LandPoint>> exact = {LandPoint{0, 0}, std::nullopt,
                                                         std::nullopt, LandPoint{1e21, 0.1}};
    EXPECT_EQ(read.exactPoints, exact);
    // Read again, the record is the same text (the NaN corner stays a missing one).
    EXPECT_EQ(encodeJsonText(writeLandMeasureAutosave(read)),
              encodeJsonText(Json::parse(kFullRecord)));
}

TEST(LandMeasureRecord, OddValuesFallBackToTheirDefaults) {
    // Each field holds a wrong type, an unknown name or a damaged list, and the reader must still
    // return a document instead of failing as a whole.
    const LandMeasureDocument d = readLandMeasureDocument(Json::parse(R"({
        "phase":"result","tool":"erase","snap":"true","points":[[0,0],[1],"x",[2,2],[3,"y"]],
        "curves":{"2":{"type":"arc"},"x":{"type":"arc"},"1":{"sagitta":3,"type":"circle"}},
        "strategy":"guess","entry":"voice","manualIds":[7,"a",true,2.5],"manualStart":2.5,
        "manualPicking":1,"anglePatternIndex":"3","triangulationIndex":1.0,
        "inputs":{"side_0":"12","side_1":4},"texts":{"a":"x","b":3},
        "exactView":"no","showColors":false,"exactPoints":[[1,1],5,[2]]})"));
    // Two corners read: the saved result step is not entered.
    EXPECT_EQ(d.phase, LmPhase::drawing);
    EXPECT_EQ(d.tool, LmTool::draw);
    // The text "true" is not a boolean, so the default false stands.
    EXPECT_FALSE(d.snap);
    // Damaged points are dropped here, so five entries shrink to two corners. The exact points
    // further down behave differently: a damaged entry stays in place as a missing corner.
    EXPECT_EQ(d.points, (std::vector<LandPoint>{{0, 0}, {2, 2}}));
    // The key "x" is no side number, so that curve is dropped while 1 and 2 stay.
    ASSERT_EQ(d.sortedCurveSides(), (std::vector<int>{1, 2}));
    // A curve without a sagitta or t gets 0 and 0.5. Any type other than arc, such as "circle" for
    // side 1, reads as not an arc.
    EXPECT_EQ(d.curves.at(2), (LandCurve{0, 0.5, true}));
    EXPECT_EQ(d.curves.at(1), (LandCurve{3, 0.5, false}));
    EXPECT_EQ(d.strategy, LmStrategy::diagonal);
    EXPECT_EQ(d.entry, std::nullopt);
    // Ids that are not text are turned into text rather than dropped, so the list keeps its four
    // entries.
    EXPECT_EQ(d.manualIds, (std::vector<std::string>{"7", "a", "true", "2.5"}));
    // 2.5 is not a whole number and is not rounded; the start stays unset.
    EXPECT_EQ(d.manualStart, std::nullopt);
    EXPECT_FALSE(d.manualPicking);
    EXPECT_EQ(d.anglePatternIndex, 0);
    // The restored step is drawing, for which the table in the next test also expects
    // triangulation 0 even when 1 was saved.
    EXPECT_EQ(d.triangulationIndex, 0);
    // The key exists but has no number, because "12" is text. Hence find gives an entry holding
    // nothing, not a null pointer.
    EXPECT_EQ(*d.inputs.find("side_0"), std::nullopt);
    EXPECT_EQ(*d.inputs.find("side_1"), 4.0);
    EXPECT_EQ(*d.texts.find("a"), "x");
    // Unlike the inputs, a text of the wrong type is dropped together with its key, so find
    // returns null.
    EXPECT_EQ(d.texts.find("b"), nullptr);
    EXPECT_TRUE(d.exactView);
    EXPECT_FALSE(d.showColors);
    EXPECT_EQ(d.exactPoints,
              (std::vector<std::optional<LandPoint>>{LandPoint{1, 1}, std::nullopt, std::nullopt}));
}

TEST(LandMeasureRecord, TheRestoredStepFollowsTheCornersAndThePlan) {
    // A row gives the saved step, corner count and triangulation, whether the result can be
    // computed, and what must come out. Two corners always lead back to drawing, and a result that
    // fails to compute falls back to input.
    struct Case {
        const char* phase;
        int corners;
        std::int64_t savedTriangulation;
        bool resultComputes;
        LmPhase phaseAfter;
        std::int64_t triangulationAfter;
        bool exactViewAfter;
    };
    // The plan offers 2 triangulations; a successful result turns the exact view on.
    const Case cases[] = {
        {"drawing", 4, 1, true, LmPhase::drawing, 0, false},
        {"input", 2, 1, true, LmPhase::drawing, 0, false},
        {"input", 4, 1, true, LmPhase::input, 1, false},
        {"input", 4, 2, true, LmPhase::input, 0, false},
        {"result", 4, 1, true, LmPhase::result, 1, true},
        {"result", 4, 1, false, LmPhase::input, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + " corners " + std::to_string(c.corners));
        int computed = 0;
        // The first function gives the number of triangulations. With 2 on offer the valid indexes
        // are 0 and 1, so the row that saved 2 must come back as 0.
        PlannerGuard planner({[](LandMeasureDocument&) { return 2; },
                              [&](LandMeasureDocument& d) {
                                  // The result function may change the document as well as report
                                  // success; the exact view that the record saved as false becomes
                                  // true only through it.
                                  ++computed;
                                  if (c.resultComputes) d.exactView = true;
                                  return c.resultComputes;
                              }});
        Json points = Json::array();
        // The corners lie on a parabola: (0,0), (1,1), (2,4), (3,9). No three are on one line, so
        // the shape has a real area.
        for (int i = 0; i < c.corners; ++i) points.push_back(Json::array({i, i * i}));
        const LandMeasureDocument d =
            readLandMeasureDocument(Json{{"phase", c.phase},
                                         {"points", points},
                                         {"anglePatternIndex", 3},
                                         {"triangulationIndex", c.savedTriangulation},
                                         {"exactView", false}});
        EXPECT_EQ(d.phase, c.phaseAfter);
        EXPECT_EQ(d.triangulationIndex, c.triangulationAfter);
        EXPECT_EQ(d.exactView, c.exactViewAfter);
        // The result is computed exactly once when the saved step is result, also when it fails,
        // and not at all for the other steps.
        EXPECT_EQ(computed, std::string(c.phase) == "result" && c.corners >= 3 ? 1 : 0);
        if (c.phaseAfter != LmPhase::drawing) {
            EXPECT_EQ(d.anglePatternIndex, 3);
        }
    }
}

TEST(LandMeasureRecord, AFreeformHandOffIsImportedOrRefused) {
    // The second corner is an object with x and y and the others are pairs; the import accepts
    // both forms in one list.
    const Json good = Json::parse(R"({"kind":"qm_freeform_to_land_measurement_result",
        "points":[[0,0],{"x":5,"y":0},[5,5]],"inputs":{"side_0":5},"curves":{"1":{"type":"arc"}}})");
    LandMeasureDocument d;
    // The document starts in the result step with handBack set, to show that an import returns to
    // drawing but leaves handBack alone.
    d.phase = LmPhase::result;
    d.handBack = true;
    // An empty optional means success; a refusal returns the message to show.
    ASSERT_EQ(d.importFreeformResult(good), std::nullopt);
    EXPECT_EQ(d.phase, LmPhase::drawing);
    EXPECT_TRUE(d.handBack);
    EXPECT_EQ(d.points, (std::vector<LandPoint>{{0, 0}, {5, 0}, {5, 5}}));
    EXPECT_EQ(*d.inputs.find("side_0"), 5.0);
    EXPECT_TRUE(d.curves.at(1).isArc);

    // The refusals are a missing kind, a different kind, no points, one damaged corner and a list
    // instead of an object. The import is stricter than the record reader: a single bad corner
    // refuses everything instead of being skipped.
    const char* refused[] = {
        R"({"points":[[0,0]]})",
        R"({"kind":"something_else","points":[[0,0]]})",
        R"({"kind":"qm_freeform_to_land_measurement_result"})",
        R"({"kind":"qm_freeform_to_land_measurement_result","points":[[0,0],[1]]})",
        R"([1,2])",
    };
    for (const char* text : refused) {
        LandMeasureDocument kept = fullDocument();
        EXPECT_EQ(kept.importFreeformResult(Json::parse(text)), kFreeformResultMissing) << text;
        // A refused import must leave a filled document untouched, so the full text is compared,
        // not just the points.
        EXPECT_EQ(encodeJsonText(writeLandMeasureAutosave(kept)), kFullRecord) << text;
    }
}

namespace {

// The screen as the autosave sees it.
class FakeLandScreen : public LandMeasureScreenHost {
  public:
    bool isOpen() const override { return open; }
    LandMeasureDocument& document() override { return doc; }
    void installDocument(LandMeasureDocument document) override {
        doc = std::move(document);
        ++revision;
    }
    void showHint(const std::string& text) override { hints.push_back(text); }
    void showDrawingGuideAfterFirstFrame() override { ++guides; }

    bool open = true;
    LandMeasureDocument doc;
    // Counts the installed documents: 0 means the screen still has the document it started with,
    // whatever that document contains.
    int revision = 0;
    int guides = 0;
    std::vector<std::string> hints;
};

class LandMeasureAutosaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        // The app data folder is remembered between calls, across tests as well. It is forgotten
        // before and after each test, so that each one asks the scripted native side for its own
        // temporary folder.
        storage::forgetAppDataFolder();
        appData = home.path() + "/app";
        native.reply("quillmark/app_dir", "getFilesDir", EncodableValue(appData));
    }
    void TearDown() override { storage::forgetAppDataFolder(); }

    std::string autosavePath() const { return appData + "/landmeasurement/autosave.json"; }
    void writeAutosave(const std::string& text) const { writeWhole(autosavePath(), text); }

    TemporaryHome home;
    ScriptedNative native;
    std::string appData;
    FakeLandScreen screen;
};

}  // namespace

TEST_F(LandMeasureAutosaveTest, RestoresSavedCornersAndWritesOnlyChangedStates) {
    LandMeasureDocument saved;
    saved.points = {{1, 1}, {4, 1}};
    saved.texts.set("side_0", "3");
    const std::string savedText = encodeJsonText(writeLandMeasureAutosave(saved));
    writeAutosave(savedText);

    LandMeasureAutosave autosave(screen, {});
    settle(restoreLandMeasure(autosave));
    ASSERT_TRUE(autosave.folder());
    EXPECT_EQ(autosave.folder()->path, appData + "/landmeasurement");
    EXPECT_EQ(screen.revision, 1);
    EXPECT_EQ(screen.doc.points, saved.points);
    EXPECT_EQ(screen.hints, std::vector<std::string>{kLandRestoredHint});
    // Restoring records the loaded text as already queued; that is what makes the unchanged start
    // count as saved.
    EXPECT_EQ(autosave.lastQueuedText(), savedText);

    // The unchanged start writes nothing, also on a lifecycle change or a close.
    fs::remove(autosavePath());
    // The file has just been removed, so even a write of the same text would show up as a new
    // file.
    settle(scheduleLandMeasureAutosave(autosave));
    onLandMeasureLifecycle(autosave, framework::AppLifecycleState::paused);
    settle(autosave.pending());
    EXPECT_FALSE(fs::exists(autosavePath()));

    // A change is written 0.7 s after the last one, literally.
    screen.doc.points.push_back({4, 5});
    autosave.markChanged();
    // The condition is never true, so this simply runs the event loop for 300 ms, well inside the
    // 0.7 s debounce time.
    pumpUntil([] { return false; }, 300);
    EXPECT_FALSE(fs::exists(autosavePath())) << "written before the debounce time";
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(autosavePath()); }, 5000));
    settle(autosave.pending());
    const std::string changed = encodeJsonText(writeLandMeasureAutosave(screen.doc));
    EXPECT_EQ(readWhole(autosavePath()), changed);
    EXPECT_EQ(autosave.lastQueuedText(), changed);
    // The write goes through a temporary file beside the target, which must not be left behind.
    EXPECT_FALSE(fs::exists(autosavePath() + ".tmp"));

    // A change reverted before the timer fires writes nothing.
    writeWhole(autosavePath(), "sentinel");
    // The first mark starts from a changed document, but by the time the timer fires snap is false
    // again and the text equals the last queued one. The 1200 ms below outlast the debounce time.
    screen.doc.snap = true;
    autosave.markChanged();
    screen.doc.snap = false;
    autosave.markChanged();
    pumpUntil([] { return false; }, 1200);
    settle(autosave.pending());
    EXPECT_EQ(readWhole(autosavePath()), "sentinel");

    // Leaving the resumed state saves a change at once; resuming does not.
    screen.doc.tool = LmTool::move;
    // The tool was changed without markChanged, so no timer is running and a write can come only
    // from the lifecycle call.
    onLandMeasureLifecycle(autosave, framework::AppLifecycleState::resumed);
    settle(autosave.pending());
    EXPECT_EQ(readWhole(autosavePath()), "sentinel");
    onLandMeasureLifecycle(autosave, framework::AppLifecycleState::inactive);
    settle(autosave.pending());
    EXPECT_EQ(readWhole(autosavePath()), encodeJsonText(writeLandMeasureAutosave(screen.doc)));

    // Closing queues the last change.
    screen.doc.tool = LmTool::curve;
    // Again without markChanged: close has to compare the document itself, and its future
    // completes after the write.
    settle(autosave.close());
    EXPECT_EQ(readWhole(autosavePath()), encodeJsonText(writeLandMeasureAutosave(screen.doc)));
}

TEST_F(LandMeasureAutosaveTest, AFailedWriteForgetsTheTextSoTheSameStateIsWrittenAgain) {
    LandMeasureAutosave autosave(screen, {});
    settle(restoreLandMeasure(autosave));
    // A folder where the temporary file should go makes every write of the record fail.
    fs::create_directories(autosavePath() + ".tmp/blocked");
    screen.doc.points = {{0, 0}, {3, 0}, {3, 4}};
    settle(scheduleLandMeasureAutosave(autosave));
    EXPECT_FALSE(autosave.pending().hasError()) << "a failed save is never an error of the screen";
    // Had the failed text been kept, the second save below would look unchanged and be skipped,
    // and the drawing would stay unsaved.
    EXPECT_EQ(autosave.lastQueuedText(), std::nullopt);
    EXPECT_FALSE(fs::exists(autosavePath()));

    fs::remove_all(autosavePath() + ".tmp");
    // The document has not changed since the failed attempt, so this write proves that the text
    // was forgotten.
    settle(scheduleLandMeasureAutosave(autosave));
    EXPECT_EQ(readWhole(autosavePath()), encodeJsonText(writeLandMeasureAutosave(screen.doc)));
}

TEST_F(LandMeasureAutosaveTest, RecordsThatCannotBeRestoredShowOnlyTheDrawingHint) {
    // Snap is switched on as a marker: if the screen took over this record despite its missing
    // corners, its snap would be true.
    LandMeasureDocument noCorners;
    noCorners.snap = true;
    const std::string cases[] = {
        encodeJsonText(writeLandMeasureAutosave(noCorners)),  // valid, but nothing drawn
        "{\"v\":1,\"points\":[[0,0],[1,1],",                  // torn
        "[[0,0],[1,1],[2,2]]",                                // not an object
        "",                                                   // empty
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        writeAutosave(text);
        // A new screen and autosave per record keep hints and installs from adding up across the
        // cases.
        FakeLandScreen fresh;
        LandMeasureAutosave autosave(fresh, {});
        settle(restoreLandMeasure(autosave));
        EXPECT_EQ(fresh.revision, 0);
        EXPECT_FALSE(fresh.doc.snap);
        EXPECT_EQ(fresh.hints, std::vector<std::string>{kLandPlaceCornersHint});
        // The file is left as it was until the user changes something.
        settle(autosave.close());
        EXPECT_EQ(readWhole(autosavePath()), text);
    }
}

TEST_F(LandMeasureAutosaveTest, OpenedFromFreeformReadsNothingAndShowsTheGuide) {
    LandMeasureDocument saved;
    saved.points = {{1, 1}, {4, 1}, {4, 4}};
    writeAutosave(encodeJsonText(writeLandMeasureAutosave(saved)));
    // A valid record is on disk, but opening from freeform without a hand-off skips it: nothing is
    // installed, and only handBack is set in the existing document.
    LandMeasureAutosave autosave(screen, {.handoff = std::nullopt, .openedFromFreeform = true});
    settle(restoreLandMeasure(autosave));
    EXPECT_EQ(screen.revision, 0);
    EXPECT_TRUE(screen.doc.handBack);
    EXPECT_EQ(screen.guides, 1);
    EXPECT_EQ(screen.hints, std::vector<std::string>{kLandPlaceCornersHint});
    // The text is taken after handBack was set, and the start is recorded as already queued.
    EXPECT_EQ(autosave.lastQueuedText(), encodeJsonText(writeLandMeasureAutosave(screen.doc)));
}

TEST_F(LandMeasureAutosaveTest, AHandOffIsImportedAndAFailedOneKeepsItsMessage) {
    const Json good = Json::parse(
        R"({"kind":"qm_freeform_to_land_measurement_result","points":[[0,0],[6,0],[6,6]]})");
    {
        FakeLandScreen s;
        // A good hand-off installs one document and shows neither hint nor guide, since the
        // corners are already there.
        LandMeasureAutosave autosave(s, {.handoff = good, .openedFromFreeform = true});
        settle(restoreLandMeasure(autosave));
        EXPECT_EQ(s.revision, 1);
        EXPECT_EQ(s.doc.points.size(), 3u);
        EXPECT_TRUE(s.doc.handBack);
        EXPECT_TRUE(s.hints.empty());
        EXPECT_EQ(s.guides, 0);
    }
    {
        FakeLandScreen s;
        s.doc.texts.set("side_0", "kept");
        // The kind is right but the points are missing, so the import is refused. The marker text
        // set above shows that the screen's document stays, and the refusal message must not be
        // joined by the usual corner hint.
        LandMeasureAutosave autosave(
            s, {.handoff = Json{{"kind", "qm_freeform_to_land_measurement_result"}},
                .openedFromFreeform = true});
        settle(restoreLandMeasure(autosave));
        EXPECT_EQ(s.revision, 0);
        EXPECT_EQ(*s.doc.texts.find("side_0"), "kept");
        EXPECT_EQ(s.hints, std::vector<std::string>{kFreeformResultMissing});
    }
}

TEST_F(LandMeasureAutosaveTest, AScreenClosedDuringStartUpIsLeftAlone) {
    LandMeasureDocument saved;
    saved.points = {{1, 1}};
    writeAutosave(encodeJsonText(writeLandMeasureAutosave(saved)));
    LandMeasureAutosave autosave(screen, {});
    auto restored = restoreLandMeasure(autosave);
    // The restore has been started but not yet settled, so the screen closes in the middle. The
    // restore must check that it is still open before it installs a document or shows a hint.
    screen.open = false;
    settle(restored);
    EXPECT_EQ(screen.revision, 0);
    EXPECT_TRUE(screen.hints.empty());
}

TEST_F(LandMeasureAutosaveTest, WithoutAnAppDataFolderNothingIsSaved) {
    storage::forgetAppDataFolder();
    // The native side now fails the folder request, which leaves the autosave without a folder;
    // the screen must still start as for a new drawing.
    native.fail("quillmark/app_dir", "getFilesDir", "native-file-error", "no folder");
    LandMeasureAutosave autosave(screen, {});
    settle(restoreLandMeasure(autosave));
    EXPECT_FALSE(autosave.folder());
    EXPECT_EQ(screen.hints, std::vector<std::string>{kLandPlaceCornersHint});
    // A corner gives the document something worth saving. Scheduling and closing must still
    // complete, and no folder may be created for it.
    screen.doc.points = {{0, 0}};
    settle(scheduleLandMeasureAutosave(autosave));
    settle(autosave.close());
    EXPECT_FALSE(fs::exists(appData + "/landmeasurement"));
}
