// Routines of the Freeform workspace's neighbours that had no tests of their own: the named
// save when the store cannot write, the measuring start without a measuring module, the map
// layer the underlay works on, and opening a project tab.

#include <QRegularExpression>
#include <optional>

#include "freeform/document/map_layer_records.h"
#include "freeform/document/project_document.h"
#include "freeform/store/project_store.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/wizard/wizard_step_bars.h"
#include "freeform/workspace/project_tabs.h"
#include "tests/app/freeform/project/project_test_support.h"
#include "tests/app/freeform/support/unknown_commands.h"

namespace quillmark::testing {
namespace {

using quillmark::Json;

// --- saving under a name ---

class NamedSaveTest : public ProjectFixture {};

TEST_F(NamedSaveTest, AStoreThatCannotWriteGivesTheStorageMessageAndKeepsEverythingAsItWas) {
    // The drawing has to be there before the save so that the last check can show its three points
    // are untouched.
    drawTriangle();
    ws().openProjectTab("খসড়া");
    // The store begins to fail after the tab is open, so the failure falls on the save and not on
    // the setup.
    store().failWrites = "No space left on device";
    const std::size_t tabs = ws().tabs().tabs().size();

    // The call returns a future while the name prompt is still open. The prompt must be answered
    // before waiting, or the future would have nothing to complete it.
    auto done = freeform::saveCurrentWorkAs(nullptr, ws());
    answerPrompt("save-name", QStringLiteral("দাগ ৭"));
    EXPECT_FALSE(await(done));

    EXPECT_TRUE(toastShown("সেভ করা যায়নি — স্টোরেজ পূর্ণ হয়ে থাকতে পারে।", ToastKind::error));
    // A failed save must not report success alongside the error.
    for (const auto& toast : ws().toasts()) EXPECT_NE(toast.kind, ToastKind::success) << toast.text;
    // Nothing was filed and the open tab keeps its name.
    store().failWrites.reset();
    EXPECT_EQ(index().size(), 0u);
    EXPECT_EQ(ws().tabs().tabs().size(), tabs);
    ASSERT_NE(ws().tabs().active(), nullptr);
    // The name typed in the prompt, "দাগ ৭", must not reach the tab when the write fails.
    EXPECT_EQ(ws().tabs().active()->title, "খসড়া");
    EXPECT_EQ(ws().document().points.size(), 3u);
}

// --- the measuring start ---

enum class Finish { none, dismissed, finished };

// One row sets up which commands are registered and how they behave, then lists what must follow.
// The kind matters only when a toast is expected.
struct MeasuringCase {
    const char* name;
    int points;
    bool unitSheet;  // a module handles "measurement.openUnitSheet"
    Finish finish;   // what "drawing.finishPolyline" does, when registered
    // The handlers expected to run, in order; a handler that ran when it should not have makes the
    // comparison fail too.
    std::vector<std::string> ran;
    // No value means that no toast at all may appear.
    std::optional<std::string> toast;
    ToastKind kind = ToastKind::info;
};

TEST(MeasuringStart, OpensTheUnitSheetOrSaysThatMeasuringIsNotThereYet) {
    ensureApp();
    const std::string notYet = "পরিমাপের ধাপ এখনো যুক্ত হয়নি।";
    // The rows fix the order of the step: the point count is checked first, then the outline is
    // finished if a command for that exists, and the unit sheet comes last. With two points
    // nothing runs, and after a dismissed dialog the step ends silently before the unit sheet.
    const std::vector<MeasuringCase> cases = {
        {"too few points",
         2,
         true,
         Finish::none,
         {},
         "Polyline শেষ করতে কমপক্ষে ৩টি point দিন।",
         ToastKind::error},
        {"no measuring module", 3, false, Finish::none, {}, notYet},
        {"measuring module", 4, true, Finish::none, {"unit-sheet"}, std::nullopt},
        {"polyline finished first",
         3,
         true,
         Finish::finished,
         {"finish", "unit-sheet"},
         std::nullopt},
        {"polyline finished, no module", 3, false, Finish::finished, {"finish"}, notYet},
        {"plot number dialog dismissed", 3, true, Finish::dismissed, {"finish"}, std::nullopt},
    };
    for (const MeasuringCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The handlers are stored in the command group and capture this list by value, so a shared
        // pointer lets them write to the list the test reads.
        auto ran = std::make_shared<std::vector<std::string>>();
        auto group = std::make_shared<RecordingGroup>("g", newLog());
        if (c.unitSheet) {
            group->commandList.emplace_back("measurement.openUnitSheet",
                                            [ran](QWidget*, FreeformWorkspace&, const std::any&) {
                                                ran->push_back("unit-sheet");
                                                return framework::readyFuture();
                                            });
        }
        if (c.finish != Finish::none) {
            const bool finishes = c.finish == Finish::finished;
            group->commandList.emplace_back(
                "drawing.finishPolyline",
                [ran, finishes](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                    ran->push_back("finish");
                    // Finishing and dismissing both record "finish" and return a completed future.
                    // They differ only in this change to the document, so the step has to learn
                    // the outcome from there and not from the future.
                    if (finishes) {
                        workspace.applyChange(
                            [](freeform::ProjectDocument& d) { d.polylineCommandActive = false; });
                    }
                    return framework::readyFuture();
                });
        }
        FreeformWorkspaceOptions options = fastOptions();
        // Toasts are counted after the event loop has run, so they must not expire in the
        // meantime.
        options.toastLifetime = std::chrono::minutes(5);
        // The group is passed in with its commands already filled in, and every case gets a
        // workspace and store of its own, so nothing carries over from the previous row.
        FreeformWorkspace ws(freeform::CommandGroupList{group},
                             std::make_shared<freeform::MemoryProjectStore>(), options);
        ws.applyChange([&c](freeform::ProjectDocument& d) {
            // The points zigzag, for example (0, 0), (10, 10), (20, 0), so three of them form a
            // real triangle and not a straight line.
            for (int i = 0; i < c.points; ++i) d.points.push_back(point(i * 10, i % 2 ? 10 : 0));
        });
        ws.setPhase(FreeformWorkflow::drawing);

        // This has to exist before the step runs, because it collects the ids of commands that are
        // run without a handler.
        ExpectUnknownCommands unknown;
        auto done = freeform::finishOutline(nullptr, ws);
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_EQ(*ran, c.ran);
        // Without the measuring module the unit sheet's command is run without a handler: it
        // does nothing, and the step's own word says that measuring is not there.
        const bool unregistered = !c.unitSheet && c.toast == notYet;
        // A missing "drawing.finishPolyline" is not in the expected list, so the step has to pass
        // over finishing without reporting an unknown command. The unit sheet's id is the one that
        // may turn up.
        EXPECT_EQ(unknown.ids, unregistered ? std::vector<std::string>{"measurement.openUnitSheet"}
                                            : std::vector<std::string>{});
        if (c.toast) {
            // The size is asserted first because the next lines read the first toast.
            ASSERT_EQ(ws.toasts().size(), 1u);
            EXPECT_EQ(ws.toasts()[0].text, *c.toast);
            EXPECT_EQ(ws.toasts()[0].kind, c.kind);
        } else {
            EXPECT_TRUE(ws.toasts().empty()) << ws.toasts()[0].text;
        }
    }
}

// --- the map layer the underlay works on ---

freeform::MapLayer layer(const std::string& id, bool visible, bool calibrated) {
    freeform::MapLayer l;
    l.id = id;
    l.visible = visible;
    // A default calibration is enough, since these cases depend on whether one is present and not
    // on its values.
    if (calibrated) l.calibration = freeform::MapCalibration{};
    return l;
}

TEST(ActiveMapLayer, SelectedThenFirstVisibleCalibratedThenFirstThenNone) {
    struct Case {
        const char* name;
        std::vector<freeform::MapLayer> layers;
        std::optional<std::string> selected;
        std::optional<std::string> expected;
    };
    // Each row puts layers that fail a rule ahead of the one that meets it. In the second, "a" is
    // hidden and "b" uncalibrated, so "c" wins, and "d" loses by coming later. With the selection
    // "gone" the answer is "b" and not the first layer, so an unmatched selection is treated like
    // none.
    const std::vector<Case> cases = {
        {"selected wins, even hidden and uncalibrated",
         {layer("a", true, true), layer("b", false, false)},
         "b",
         "b"},
        {"first visible calibrated",
         {layer("a", false, true), layer("b", true, false), layer("c", true, true),
          layer("d", true, true)},
         std::nullopt,
         "c"},
        {"a selection naming no layer is passed over",
         {layer("a", true, false), layer("b", true, true)},
         "gone",
         "b"},
        {"none calibrated and visible: the first",
         {layer("a", false, true), layer("b", true, false)},
         std::nullopt,
         "a"},
        {"no layers", {}, "a", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freeform::ProjectDocument document;
        document.mapDocuments = c.layers;
        freeform::MapUnderlayState underlay;
        underlay.selectedLayerId = c.selected;
        const freeform::MapLayer* found = freeform::activeMapLayer(underlay, document);
        // With no layers the result is null even though a selection is set, so callers have to
        // check before using it.
        if (!c.expected) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->id, *c.expected);
        // The answer is the document's own layer, not a copy.
        EXPECT_GE(found, document.mapDocuments.data());
        EXPECT_LT(found, document.mapDocuments.data() + document.mapDocuments.size());
    }
}

// --- opening a project tab ---

constexpr std::int64_t kNowMicros = 1'700'000'000'123'456;

TEST(ProjectTabsOpen, TabIdsAreTabEpochMillisecondsAndFourBaseThirtySixCharacters) {
    // The clock is fixed, so both ids carry the same time: 1,700,000,000,123,456 microseconds
    // become 1700000000123 milliseconds, and the last three digits are dropped.
    freeform::IdGenerator ids(11, [] { return kNowMicros; });
    freeform::ProjectTabs tabs(ids);
    // The id is copied into a string because open returns a reference to the tab, and the next
    // open changes the list that holds it.
    const std::string first = tabs.open("ক", false, std::nullopt).id;
    const std::string second = tabs.open("খ", false, std::nullopt).id;
    const QRegularExpression form(QStringLiteral("^tab_1700000000123_[0-9a-z]{4}$"));
    EXPECT_TRUE(form.match(QString::fromStdString(first)).hasMatch()) << first;
    EXPECT_TRUE(form.match(QString::fromStdString(second)).hasMatch()) << second;
    // With equal time parts, the four trailing characters are all that keeps the two ids apart.
    EXPECT_NE(first, second);
}

TEST(ProjectTabsOpen, KeepsTheCurrentWorkOrStartsAfresh) {
    // The same snapshot is offered in every case, so whether it is kept depends on the active tab
    // and the work flag alone.
    const Json kept = {{"points", Json::array({1, 2, 3})}};
    struct Case {
        const char* name;
        bool tabBefore;  // a tab "আগের" is open and active
        bool hasWork;
        std::vector<std::string> titles;
        std::optional<Json> keptIn;  // the snapshot held by the tab before the new one
    };
    // An active tab takes the snapshot even when the work flag is false, as the third row shows.
    // The flag matters when no tab is active: true creates an untitled tab for the snapshot, false
    // discards it.
    const std::vector<Case> cases = {
        {"no tab, no work: only the new tab", false, false, {"নতুন"}, std::nullopt},
        {"no tab, work: it goes into an untitled tab", false, true, {"শিরোনামহীন", "নতুন"}, kept},
        {"an active tab keeps the work", true, false, {"আগের", "নতুন"}, kept},
        {"an active tab with work", true, true, {"আগের", "নতুন"}, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freeform::IdGenerator ids(5, [] { return kNowMicros; });
        freeform::ProjectTabs tabs(ids);
        if (c.tabBefore) tabs.open("আগের", false, std::nullopt);

        const freeform::ProjectTab& opened = tabs.open("নতুন", c.hasWork, kept);
        EXPECT_EQ(opened.title, "নতুন");
        // The snapshot belongs to the work being left behind, so it goes to the tab before the new
        // one, which itself starts without any.
        EXPECT_FALSE(opened.snapshot.has_value());
        ASSERT_NE(tabs.active(), nullptr);
        EXPECT_EQ(tabs.active()->id, opened.id);
        // Comparing addresses shows that open returns the tab stored in the list, not a copy.
        EXPECT_EQ(&tabs.tabs().back(), &opened);

        std::vector<std::string> titles;
        for (const auto& tab : tabs.tabs()) titles.push_back(tab.title);
        EXPECT_EQ(titles, c.titles);
        // The first case leaves a single tab. Without this guard the unsigned size minus two would
        // wrap round to a huge index.
        if (tabs.tabs().size() > 1) {
            EXPECT_EQ(tabs.tabs()[tabs.tabs().size() - 2].snapshot, c.keptIn);
        }
        // rfind with position 0 can match only at the start, so this is a prefix test. It also
        // covers the untitled tab that open creates by itself.
        for (const auto& tab : tabs.tabs()) EXPECT_EQ(tab.id.rfind("tab_", 0), 0u);
    }
}

TEST(ProjectTabsOpen, WithoutWorkOrAnActiveTabEveryTabGoes) {
    freeform::IdGenerator generator(3, [] { return kNowMicros; });
    freeform::ProjectTabs tabs(generator);
    const std::string a = tabs.open("ক", false, std::nullopt).id;
    tabs.open("খ", false, std::nullopt);
    // Closing the tabs one by one leaves none active; the next open starts the list afresh.
    const std::vector<std::string> ids{tabs.tabs().back().id, a};
    for (const std::string& id : ids) tabs.remove(id);
    ASSERT_TRUE(tabs.tabs().empty());
    ASSERT_EQ(tabs.active(), nullptr);
    // A snapshot is passed here, but with no work and no active tab it is dropped: no untitled tab
    // appears, and the new tab does not take it over.
    tabs.open("গ", false, Json::object());
    ASSERT_EQ(tabs.tabs().size(), 1u);
    EXPECT_EQ(tabs.tabs()[0].title, "গ");
    EXPECT_FALSE(tabs.tabs()[0].snapshot.has_value());
}

}  // namespace
}  // namespace quillmark::testing
