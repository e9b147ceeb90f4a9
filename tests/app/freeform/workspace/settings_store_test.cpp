// The workspace settings: their stored form, the update operation and the exchange with the
// project's display copy, over the memory store and the file store.
#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>

#include "freeform/workspace/workspace_settings_store.h"
#include "workspace_test_support.h"

using namespace quillmark;
using namespace quillmark::freeform;
using namespace quillmark::testing;

namespace {

// Parses the raw text held under the settings key. The lookup uses at(), so a test that calls this
// before anything was stored ends with an exception instead of comparing against an empty object.
Json storedSettings(const MemoryProjectStore& store) {
    return Json::parse(store.texts.at(kSettingsKey));
}

}  // namespace

// Both cases hand in the same two units, so the mode alone decides the result: "single" cuts
// {"katha", "decimal"} down to {"katha"}, while "multiple" keeps both. The cut has to show in the
// live settings and in the stored text alike.
TEST(WorkspaceSettingsStore, SingleAreaModeKeepsOnlyTheFirstUnit) {
    struct Case {
        const char* mode;
        std::vector<std::string> expected;
    };
    for (const auto& c : {Case{"single", {"katha"}}, Case{"multiple", {"katha", "decimal"}}}) {
        WorkspaceHarness h;
        // Read before the update, because the test asks for a step of exactly one.
        const auto revision = h.ws().revision();
        h.ws().updateSettings([&](WorkspaceSettings& s) {
            s.mainAreaMode = c.mode;
            s.mainAreaUnits = {"katha", "decimal"};
        });
        EXPECT_EQ(h.ws().settings().mainAreaUnits, c.expected) << c.mode;
        EXPECT_EQ(storedSettings(*h.store)["mainAreaUnits"].get<std::vector<std::string>>(),
                  c.expected)
            << c.mode;
        EXPECT_EQ(h.ws().revision(), revision + 1);
        EXPECT_FALSE(h.ws().canUndo()) << "a settings change is not an undo step";
    }
}

// Key positions are checked as well as values, so the order in which the settings are written is
// part of the stored form. A key added or moved ahead of index 36 shifts at least one marker and
// fails here.
TEST(WorkspaceSettingsStore, TheStoredFormCarriesTheVersionMarkersInPlace) {
    WorkspaceHarness h;
    h.ws().updateSettings([](WorkspaceSettings& s) { s.showRuler = true; });
    const Json stored = storedSettings(*h.store);
    std::vector<std::string> keys;
    for (const auto& [key, value] : stored.items()) keys.push_back(key);
    ASSERT_EQ(keys.size(), 38u);
    EXPECT_EQ(keys[18], "roadViewDefaultVersion");
    EXPECT_EQ(keys[23], "lineColorDefaultVersion");
    EXPECT_EQ(keys[36], "geometryDisplayDefaultVersion");
    EXPECT_EQ(stored["roadViewDefaultVersion"], 3);
    // The comparison with 3 would also hold for a stored 3.0, so the integer type needs its own
    // check.
    EXPECT_TRUE(stored["roadViewDefaultVersion"].is_number_integer());
    EXPECT_EQ(stored["lineColorDefaultVersion"], 1);
    EXPECT_EQ(stored["geometryDisplayDefaultVersion"], 1);
    // The text is stored compactly on one line; an indented dump would contain line breaks.
    EXPECT_EQ(h.store->texts.at(kSettingsKey).find('\n'), std::string::npos);
    // What is stored reads back as the same settings.
    EXPECT_EQ(WorkspaceSettings::fromJson(stored), h.ws().settings());
}

// The document already has a display part with a key the program does not know. After the update
// that key must still be there beside the copied values, so the update may not swap the part for a
// fresh one.
TEST(WorkspaceSettingsStore, UpdatesCopyTheDisplayPartIntoTheDocument) {
    WorkspaceHarness h;
    h.ws().applyChange(
        [](ProjectDocument& d) {
            d.areaDisplay = DisplaySettings{};
            d.areaDisplay->unknownKeys["legacy"] = 1;
        },
        false);
    h.ws().updateSettings([](WorkspaceSettings& s) {
        s.plotInteriorFontFamily = "Arial";
        s.lineThicknessScale = 2;
        s.showRuler = true;
    });
    const auto& display = h.ws().document().areaDisplay;
    ASSERT_TRUE(display.has_value());
    // Arial was asked for above, yet the project's copy holds SolaimanLipi, while the line
    // thickness of 2 arrives as given.
    EXPECT_EQ(display->plotInteriorFontFamily, "SolaimanLipi");
    EXPECT_EQ(display->lineThicknessScale, 2);
    EXPECT_EQ(display->mainAreaUnits, std::vector<std::string>{"decimal"});
    EXPECT_EQ(display->unknownKeys["legacy"], 1);
}

TEST(WorkspaceSettingsStore, LoadingTakesTheProjectsDisplaySettingsWithinLimits) {
    struct Case {
        const char* name;
        bool fontConfigured;
        Json display;
        double scale;
        std::vector<std::string> units;
        double thickness;
    };
    // Each row gives a name, whether an annotation font is configured, the project's display part,
    // and the scale, units and thickness expected after loading. A scale of 2 is taken only
    // without a configured font; 0 and -1 leave the default of 1, a thickness of 0 does the same,
    // and an empty unit list leaves {"decimal"}.
    const Case cases[] = {
        {"scale taken", false, {{"annotationGlobalScale", 2}}, 2, {"decimal"}, 1},
        {"configured font keeps", true, {{"annotationGlobalScale", 2}}, 1, {"decimal"}, 1},
        {"zero scale", false, {{"annotationGlobalScale", 0}}, 1, {"decimal"}, 1},
        {"negative scale", false, {{"annotationGlobalScale", -1}}, 1, {"decimal"}, 1},
        {"empty units", false, {{"mainAreaUnits", Json::array()}}, 1, {"decimal"}, 1},
        {"units", false, {{"mainAreaUnits", {"acre", "katha"}}}, 1, {"acre", "katha"}, 1},
        {"thickness", false, {{"lineThicknessScale", 1.5}}, 1, {"decimal"}, 1.5},
        {"zero thickness", false, {{"lineThicknessScale", 0}}, 1, {"decimal"}, 1},
    };
    for (const auto& c : cases) {
        WorkspaceHarness h;
        // Written straight into the settings because updateSettings would store them, and the last
        // check of the loop needs a store with no settings text in it.
        h.ws().mutableSettings().annotationFontConfigured = c.fontConfigured;
        h.ws().loadDocument(readProjectDocument({{"areaDisplay", c.display}}));
        EXPECT_EQ(h.ws().settings().annotationGlobalScale, c.scale) << c.name;
        EXPECT_EQ(h.ws().settings().mainAreaUnits, c.units) << c.name;
        EXPECT_EQ(h.ws().settings().lineThicknessScale, c.thickness) << c.name;
        EXPECT_FALSE(h.store->texts.count(kSettingsKey)) << "loading must not store: " << c.name;
    }
    // The interior font name is the exception among the display values: the project's "X" is not
    // taken over on loading.
    WorkspaceHarness font;
    font.ws().loadDocument(
        readProjectDocument({{"areaDisplay", {{"plotInteriorFontFamily", "X"}}}}));
    EXPECT_EQ(font.ws().settings().plotInteriorFontFamily, "SolaimanLipi");
}

TEST(FileProjectStore, KeysMapToEscapedFilesAndSettingsSurviveARestart) {
    ensureCoreApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/freeform";
    auto store = std::make_shared<FileProjectStore>(folder);
    EXPECT_EQ(store->fileFor("quillmark_settings"), folder + "/quillmark_settings.json");
    // The space becomes %20 and the slash %2F while dots stay, so a key with a path in it still
    // names one file directly inside the folder.
    EXPECT_EQ(store->fileFor("a b/../c"), folder + "/a%20b%2F..%2Fc.json");
    // The letter takes three bytes in UTF-8, E0 A6 AA, and each byte is escaped separately.
    EXPECT_EQ(store->fileFor("প"), folder + "/%E0%A6%AA.json");
    EXPECT_FALSE(store->readJson(kSettingsKey).has_value());

    {
        // The scope destroys the first workspace before the next one opens, and that one gets its
        // own store object. The value 8 can therefore only come from the file, not from memory
        // shared between the two.
        auto ws = openFreeformWorkspace({}, store, fastOptions());
        ws->updateSettings([](WorkspaceSettings& s) { s.magnetLevel = 8; });
    }
    auto reopened =
        openFreeformWorkspace({}, std::make_shared<FileProjectStore>(folder), fastOptions());
    EXPECT_EQ(reopened->settings().magnetLevel, 8);

    // A damaged file keeps the defaults.
    std::ofstream(store->fileFor(kSettingsKey)) << "{not json";
    // The stream above is a temporary that closes at the end of its statement, so the broken text
    // is on disk before this workspace reads it.
    auto damaged = openFreeformWorkspace({}, store, fastOptions());
    EXPECT_EQ(damaged->settings(), WorkspaceSettings::defaults());
}

TEST(FileProjectStore, TheAutosaveIsWrittenAsADrawingOnlyCopy) {
    ensureCoreApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto store = std::make_shared<FileProjectStore>(dir.path().toStdString());
    FreeformWorkspace ws({}, store, fastOptions());
    ws.applyChange([](ProjectDocument& d) {
        d.points = {point(1, 2)};
        d.mapDocuments = {MapLayer::fromJson(Json{{"id", "m1"}})};
    });
    auto saved = ws.autosaveNow();
    // The save finishes through the event loop, so the loop has to run before value() is read.
    ASSERT_TRUE(pumpUntil([&] { return saved.isCompleted(); }));
    EXPECT_TRUE(saved.value());
    const auto stored = store->readAutosave();
    ASSERT_TRUE(stored.has_value());
    EXPECT_GT(stored->savedAt, 0);
    // The map layer added above is missing from the autosave while the point is kept, which is
    // what makes the copy drawing-only.
    EXPECT_TRUE(stored->data["mapDocuments"].empty());
    EXPECT_EQ(stored->data["points"].size(), 1u);
    // The project is in the saved-project index too, and both live in the store's folder.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(store->fileFor("quillmark_projects"))));
    store->clearAutosave();
    EXPECT_FALSE(store->readAutosave().has_value());
}
