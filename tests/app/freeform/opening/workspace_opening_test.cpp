// Opening the Freeform divider: settings first, then the handed-over plots, else the last
// autosaved project, through a real workspace over a memory store.

#include "freeform/opening/workspace_opening.h"

#include <QApplication>
#include <QWidget>
#include <any>

#include "freeform/opening/last_project_restore.h"
#include "freeform/opening/plot_handoff_apply.h"
#include "freeform/store/project_index.h"
#include "opening_test_support.h"
#include "storage/handoffs/handoff_arguments.h"

namespace quillmark::testing {
namespace {

using quillmark::Json;

// Compared word for word with the toast shown after a restore. Some tests assert its absence, and
// such a check would pass for the wrong reason if this text drifted from the one the opening
// shows.
constexpr const char* kRestored = "সর্বশেষ Project আগের ধাপ থেকে পুনরুদ্ধার হয়েছে।";

// Adds to the project fixture a way to seed the autosave entry and to run one opening to its end.
// Tests that loop over cases call SetUp and TearDown themselves, on top of the calls the framework
// makes around the body, so code added to either has to bear running twice in a row.
class OpeningTest : public ProjectFixture {
  protected:
    // The reader is installed through a free function and not through the workspace, so it would
    // outlive a test. The case "raw map without a reader" depends on none being left over from an
    // earlier test.
    void TearDown() override {
        freeform::setPlotHandoffReader({});
        ProjectFixture::TearDown();
    }

    // Writes straight into the store's text map, past saveAutosave, so that seeding does not count
    // in autosaveWrites and tests can expect exact numbers there.
    void putAutosave(std::int64_t savedAt, const Json& data) {
        store().texts[freeform::kAutosaveKey] = autosaveText(savedAt, data);
    }

    // Waits for the future, so assertions after it see the finished opening. Passing {} gives an
    // empty std::any, which stands for an opening with nothing handed over.
    freeform::OpeningOutcome open(std::any payload) {
        return await(freeform::restoreOnOpen(ws(), std::move(payload)));
    }
};

TEST_F(OpeningTest, SeveralHandedPlotsOpenInTabsAndAreCountedOnlyWhenMoreThanOne) {
    struct Case {
        int count;
        bool announced;
    };
    // One plot gets only the load message, while three also get the message with the count.
    for (const Case c : {Case{3, true}, Case{1, false}}) {
        // A new start for each case, so that tabs and toasts of the three-plot run cannot satisfy
        // or break the checks of the one-plot run.
        SetUp();
        // A usable autosave is present on purpose: it is what the hand-offs have to win against.
        putAutosave(1000, writtenProject("autosaved"));
        std::vector<std::any> list;
        std::vector<std::string> titles;
        // For three plots this gives ids p1 to p3 and titles ending in 101 to 103, in the order in
        // which the tabs are expected.
        for (int i = 1; i <= c.count; ++i) {
            const QString title = QStringLiteral("দাগ ") + QString::number(100 + i);
            titles.push_back(title.toStdString());
            list.emplace_back(handedPlot("p" + std::to_string(i), title));
        }
        const freeform::OpeningOutcome outcome = open(list);

        EXPECT_EQ(outcome.openedHandoffs, c.count);
        EXPECT_FALSE(outcome.restoredSavedAt) << "hand-offs take precedence over the autosave";
        EXPECT_EQ(tabTitles(ws()), titles);
        // The plot opened last stays active, so with three plots the title ending in 103 is in
        // front and the document is p3.
        EXPECT_EQ(ws().tabs().active()->title, titles.back());
        EXPECT_EQ(ws().phase(), FreeformWorkflow::partition);
        EXPECT_EQ(ws().document().projectId, "p" + std::to_string(c.count));
        // Even when several plots open, the load message names just the last one.
        EXPECT_TRUE(
            toastShown("জমি পরিমাপ থেকে \"" + titles.back() + "\" লোড হয়েছে। এখন ভাগবন্টন করুন।",
                       ToastKind::success));
        // The text holds the number for three plots, so the case with one plot expects it to be
        // absent.
        EXPECT_EQ(toastShown("৩টি প্রজেক্ট খোলা হয়েছে — উপরের ট্যাবে বদলান", ToastKind::success),
                  c.announced);
        EXPECT_FALSE(toastShown(kRestored, ToastKind::success));
        TearDown();
    }
}

TEST_F(OpeningTest, HandOffsArriveAsScreenArgumentsOrJsonListsThroughTheReader) {
    // Turns a JSON map into the load result that the first test hands over directly. The kind
    // passed as third argument matters here: the load message below names Primer Measure as the
    // source, unlike the one in the first test.
    freeform::setPlotHandoffReader([](const Json& map) {
        PlotLoadResult result =
            handedPlot(map.at("id").get<std::string>(),
                       QString::fromStdString(map.at("title").get<std::string>()),
                       QStringLiteral("qm_primer_to_freeform"));
        return result;
    });
    FreeformArguments arguments;
    // Three entries, but the empty object in the middle has no plot to offer and must neither open
    // a tab nor stop the entry after it. The count message therefore says two.
    arguments.plotHandoff = Json::array({Json{{"id", "a"}, {"title", "পূর্ব"}}, Json::object(),
                                         Json{{"id", "b"}, {"title", "পশ্চিম"}}});
    // The arguments struct goes through the same std::any parameter as the plain list of plots
    // does, so the opening has to tell the payload types apart by itself.
    const freeform::OpeningOutcome outcome = open(arguments);

    EXPECT_EQ(outcome.openedHandoffs, 2);
    EXPECT_EQ(tabTitles(ws()), (std::vector<std::string>{"পূর্ব", "পশ্চিম"}));
    EXPECT_TRUE(toastShown("Primer Measure থেকে \"পশ্চিম\" লোড হয়েছে। এখন ভাগবন্টন করুন।",
                           ToastKind::success));
    EXPECT_TRUE(toastShown("২টি প্রজেক্ট খোলা হয়েছে — উপরের ট্যাবে বদলান", ToastKind::success));
}

TEST_F(OpeningTest, AHandOffThatCannotBeAppliedFallsBackToTheAutosave) {
    struct Case {
        const char* what;
        std::any payload;
        std::string error;
    };
    // A result with an error text and no document: its text is shown to the user unchanged.
    PlotLoadResult empty;
    empty.error = QStringLiteral("ফাইলে কোনো প্লট নেই।");
    // Left as constructed, with neither document nor error, so the opening has to supply a message
    // of its own.
    PlotLoadResult silent;
    // A complete plot whose schema version is then raised to 99, so reading succeeds and the
    // failure comes only when the document is opened.
    PlotLoadResult broken = handedPlot("x", QStringLiteral("ভাঙা"));
    (*broken.document)["schemaVersion"] = 99;
    // The first two cases expect a bare message. The last two fail while being applied, and there
    // the reason follows a fixed lead-in after a colon.
    const std::vector<Case> cases = {
        {"error text", empty, "ফাইলে কোনো প্লট নেই।"},
        {"no error text", silent, "Primer Measure থেকে কোনো প্লট পাওয়া যায়নি।"},
        {"too new a document", broken,
         "Primer Measure থেকে প্লট ইম্পোর্ট করতে সমস্যা হয়েছে: Project version এই app-এ খোলা "
         "যাচ্ছে না।"},
        {"raw map without a reader", Json{{"kind", "qm_primer_to_freeform"}},
         "Primer Measure থেকে প্লট ইম্পোর্ট করতে সমস্যা হয়েছে: no plot hand-off reader is "
         "installed"},
    };
    // Each failure must produce both its error toast and a complete restore, so the user learns
    // what went wrong and still gets the last work back.
    for (const Case& c : cases) {
        SetUp();
        putAutosave(5000, writtenProject("kept", "৭০৭"));
        const freeform::OpeningOutcome outcome = open(c.payload);

        EXPECT_EQ(outcome.openedHandoffs, 0) << c.what;
        EXPECT_TRUE(toastShown(c.error, ToastKind::error)) << c.what;
        // An assertion that ends the test here, since the checks below make sense only once a
        // project has been restored.
        ASSERT_EQ(outcome.restoredSavedAt, std::optional<std::int64_t>(5000)) << c.what;
        // The restored project counts as saved when its autosave entry was written.
        EXPECT_EQ(ws().lastSavedAt(), std::optional<std::int64_t>(5000)) << c.what;
        EXPECT_EQ(ws().document().projectId, "kept") << c.what;
        // Filed in the index by the restore, under the name the index gives the dag number.
        EXPECT_EQ(tabTitles(ws()), std::vector<std::string>{"দাগ ৭০৭"}) << c.what;
        EXPECT_TRUE(toastShown(kRestored, ToastKind::success)) << c.what;
        TearDown();
    }
}

TEST_F(OpeningTest, UnusableAutosavesAreLeftAloneWithoutAMessage) {
    // This and the next two documents start from a valid project and damage one aspect, so a
    // rejection can be put down to that aspect alone.
    Json noExact = writtenProject("e");
    noExact.erase("exactPoints");
    Json pointsNotList = writtenProject("f");
    pointsNotList["points"] = Json::object();
    // Well-formed but empty: both point lists are present and hold nothing. Such a project is
    // treated as not worth restoring, not as an error.
    Json nothingDrawn = writtenProject("g");
    nothingDrawn["points"] = Json::array();
    nothingDrawn["exactPoints"] = Json::array();
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"torn text", "{\"savedAt\":12,\"data\":{\"points\":[{\"x\":1"},
        {"data not an object", "{\"savedAt\":12,\"data\":[1,2]}"},
        {"without exactPoints", autosaveText(12, noExact)},
        {"points not a list", autosaveText(12, pointsNotList)},
        {"nothing drawn", autosaveText(12, nothingDrawn)},
    };
    for (const auto& [what, text] : cases) {
        SetUp();
        // The raw text is stored directly because the torn case cannot be produced from a Json
        // value.
        store().texts[freeform::kAutosaveKey] = text;
        const freeform::OpeningOutcome outcome = open({});

        EXPECT_FALSE(outcome.restoredSavedAt) << what;
        EXPECT_TRUE(ws().tabs().tabs().empty()) << what;
        // No toast of any kind, so neither a success nor an error message appears for an entry
        // that is passed over.
        EXPECT_TRUE(ws().toasts().empty()) << what;
        // Uses count, because operator[] on the map would itself create the key whose absence is
        // being checked.
        EXPECT_EQ(store().texts.count(freeform::kProjectIndexKey), 0u) << what;
        EXPECT_EQ(store().texts[freeform::kAutosaveKey], text) << what << ": left as it was";
        TearDown();
    }
}

TEST_F(OpeningTest, TheRestoredProjectIsNamedAfterItsIndexEntryOrItsDagNumber) {
    struct Case {
        const char* what;
        std::string dag;
        bool indexWritable;
        std::string expected;
    };
    // The three sources of a name in falling order: the index entry with the same project id, the
    // dag number with its outer spaces removed, and a fixed name when the dag number is blank. The
    // first row leaves its expected name empty, as it is chosen further down.
    const std::vector<Case> cases = {
        {"index entry", "", true, ""},
        {"trimmed dag", "  ১২৩/৪ ", false, "১২৩/৪"},
        {"fallback", "   ", false, "সর্বশেষ Project"},
    };
    for (const Case& c : cases) {
        SetUp();
        // A save time of 0 counts as none, which is why the checks below expect the time of the
        // restore.
        putAutosave(0, writtenProject("same-id", c.dag));
        if (c.indexWritable) {
            // An older copy of the same project, saved under the name the user gave it.
            freeform::ProjectIndex index;
            // Time 10 and not autosaved, against time 20 for the other project. Before the restore
            // the other one is newer, so finding this one first afterwards shows that its time was
            // refreshed.
            index.put({"উত্তর পাড়ার জমি", 10, freeform::drawingOnlyCopy(writtenProject("same-id")),
                       false});
            index.put({"অন্য", 20, freeform::drawingOnlyCopy(writtenProject("other")), true});
            store().texts[freeform::kProjectIndexKey] = freeform::projectIndexText(index);
        } else {
            // With writes failing the project cannot be filed in the index, so the restore has to
            // fall back on the document for a name.
            store().failWrites = "disk full";
        }
        // Taken before the opening, as a lower bound for the restore's time, whose exact value is
        // not known.
        const std::int64_t before = ws().now();
        const freeform::OpeningOutcome outcome = open({});
        const std::string expected = c.indexWritable ? "উত্তর পাড়ার জমি" : c.expected;

        ASSERT_TRUE(outcome.restoredSavedAt) << c.what;
        // No save time in the entry: the time of the restore.
        EXPECT_GE(*outcome.restoredSavedAt, before) << c.what;
        // Without an index entry the dag number stands alone as the name, "১২৩/৪", with no word
        // put before it as the index would do.
        EXPECT_EQ(tabTitles(ws()), std::vector<std::string>{expected}) << c.what;
        EXPECT_TRUE(toastShown(kRestored, ToastKind::success)) << c.what;
        if (c.indexWritable) {
            // Read again after the opening, so the checks look at what was stored and not at the
            // index built above.
            const freeform::ProjectIndex after = index();
            ASSERT_TRUE(after.contains(expected));
            // Refreshed with the restore's time, so it is listed first.
            EXPECT_EQ(freeform::sortedProjectNames(after).front(), expected);
            EXPECT_FALSE(after.find(expected)->autoSaved) << "the user's name stays the user's";
        }
        TearDown();
    }
}

TEST_F(OpeningTest, TheRestoreReadsTheProjectIndexOnceWhetherItsWriteGoesThroughOrNot) {
    // A store that counts the reads of the index.
    class CountingStore : public freeform::MemoryProjectStore {
      public:
        // Counts and then passes the call on, so the restore behaves as with the plain memory
        // store. Reads of other keys, such as the autosave, are not counted.
        std::optional<std::string> readText(const std::string& key) override {
            if (key == freeform::kProjectIndexKey) ++indexReads;
            return MemoryProjectStore::readText(key);
        }
        int indexReads = 0;
    };
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable" : "failing writes");
        // The restore is called directly on this store, without a workspace, so the index reads
        // counted are its own.
        auto counting = std::make_shared<CountingStore>();
        counting->texts[freeform::kAutosaveKey] = autosaveText(300, writtenProject("counted", "৫"));
        if (!writable) counting->failWrites = "disk full";
        const auto restored = await(freeform::restoreLastFreeformProject(counting, 99));
        ASSERT_TRUE(restored);
        // One read has to serve both for filing the project and for naming it, also when the write
        // in between fails.
        EXPECT_EQ(counting->indexReads, 1);
        // Filed, it is named as the index names it; otherwise after its dag number.
        EXPECT_EQ(restored->name, writable ? "দাগ ৫" : "৫");
        // A failed write leaves no index behind, yet the restore itself still succeeds.
        EXPECT_EQ(counting->texts.count(freeform::kProjectIndexKey), writable ? 1u : 0u);
    }
}

TEST_F(OpeningTest, RestoringTwiceWritesNothingToTheAutosaveEntry) {
    Json data = writtenProject("twice", "৯");
    // Map documents are dropped from a drawing-only copy. Adding one makes the stored entry differ
    // from the copy, so a restore that wrote the copy back would be noticed.
    data["mapDocuments"] = Json::array({Json{{"id", "m1"}, {"name", "scan"}}});
    putAutosave(4242, data);
    const std::string entryBefore = store().texts[freeform::kAutosaveKey];
    const std::string copyText = encodeJsonText(freeform::drawingOnlyCopy(data));

    // The second round runs on the same store and has to find the entry as the first one did.
    for (int round = 0; round < 2; ++round) {
        const auto restored = await(freeform::restoreLastFreeformProject(harness_->store, 99));
        ASSERT_TRUE(restored) << round;
        // The save time comes from the entry, not from the 99 passed in.
        EXPECT_EQ(restored->savedAt, 4242);
        EXPECT_TRUE(restored->document.at("mapDocuments").empty()) << "drawing-only";
        EXPECT_EQ(restored->document.at("storageMode"), "drawing-only");
        // The store is told what the last autosaved text is without a write. It is the text of the
        // drawing-only copy, since later saves are compared in that form.
        EXPECT_EQ(store().lastAutosaveText(), copyText);
    }
    EXPECT_EQ(store().autosaveWrites, 0);
    EXPECT_EQ(store().texts[freeform::kAutosaveKey], entryBefore);
    // The store now skips a save of the unchanged copy.
    EXPECT_FALSE(await(store().saveAutosave(freeform::drawingOnlyCopy(data), false, 5000, "")));
    EXPECT_EQ(store().autosaveWrites, 0);
}

TEST_F(OpeningTest, TheRestoredProjectIsSavedAgainOnlyOnceItChanges) {
    putAutosave(77, writtenProject("again", "১"));
    ASSERT_TRUE(open({}).restoredSavedAt);
    // Straight after a restore the document equals what is already stored, so the autosave has
    // nothing to do.
    EXPECT_FALSE(await(ws().autosaveNow(false)));
    EXPECT_EQ(store().autosaveWrites, 0);

    // One added point is enough to make the document's text differ, and the same autosave call
    // then writes exactly once.
    ws().applyChange([](freeform::ProjectDocument& d) { d.points.push_back(point(5, 30)); });
    EXPECT_TRUE(await(ws().autosaveNow(false)));
    EXPECT_EQ(store().autosaveWrites, 1);
}

TEST_F(OpeningTest, StoredSettingsComeBackAndUnreadableOnesGiveTheDefaults) {
    store().texts[freeform::kSettingsKey] =
        R"({"displayLengthUnit":"link","dimensionFontScale":1.5,"mainAreaUnits":["acre"]})";
    // With no payload and no autosave the settings are still read, so they do not depend on a
    // project being opened.
    open({});
    EXPECT_EQ(ws().settings().displayLengthUnit, "link");
    EXPECT_DOUBLE_EQ(ws().settings().dimensionFontScale, 1.5);
    EXPECT_EQ(ws().settings().mainAreaUnits, std::vector<std::string>{"acre"});

    SetUp();
    // Set away from the default first. The 1.0 expected below then shows that unreadable text
    // resets the settings and does not merely leave them as they were.
    ws().mutableSettings().dimensionFontScale = 3;
    // Cut off after the colon, so it is not valid JSON.
    store().texts[freeform::kSettingsKey] = "{\"displayLengthUnit\":";
    open({});
    EXPECT_EQ(ws().settings().displayLengthUnit, freeform::WorkspaceSettings().displayLengthUnit);
    EXPECT_DOUBLE_EQ(ws().settings().dimensionFontScale, 1.0);
}

TEST_F(OpeningTest, AWorkspaceDisposedDuringTheRestoreIsLeftAlone) {
    putAutosave(10, writtenProject("late"));
    int notified = 0;
    const auto listener = ws().listen([&] { ++notified; });
    // Not awaited yet: the opening has started and is still pending, which leaves room to dispose
    // of the workspace in the middle of it.
    framework::Future<freeform::OpeningOutcome> pending = freeform::restoreOnOpen(ws(), {});
    // Told once that the start page waits; nothing after the workspace has gone.
    EXPECT_EQ(notified, 1);
    // Cleared so that the final check counts only notifications sent after the workspace is
    // disposed of.
    notified = 0;
    ws().dispose();
    // The future still completes after the disposal, with an outcome that reports no restore, so a
    // caller waiting on it does not hang.
    const freeform::OpeningOutcome outcome = await(pending);
    EXPECT_FALSE(outcome.restoredSavedAt);
    EXPECT_TRUE(ws().tabs().tabs().empty());
    EXPECT_EQ(notified, 0);
}

// A screen of the divider as the opening sees it.
class FakeScreen : public freeform::FreeformOpeningScreen {
  public:
    // Tests set this to false to stand for a screen that was closed while the opening was waiting.
    bool open = true;
    std::any argument;
    std::shared_ptr<FreeformWorkspace> taken;
    std::optional<freeform::PendingSurveyImport> survey;
    // A real widget, so a QApplication has to exist before a FakeScreen is made.
    QWidget widget;

    bool isOpen() const override { return open; }
    std::any payload() const override { return argument; }
    void takeWorkspace(std::shared_ptr<FreeformWorkspace> workspace) override {
        // Recorded at the moment of the handover, because the flag is false again by the time the
        // opening is done. It has to be read before the pointer is moved away on the next line.
        openingWhenTaken = workspace->opening();
        taken = std::move(workspace);
    }
    bool openingWhenTaken = false;
    // Points into the screen's own optional, so when the opening marks the import as handled, the
    // test sees it in survey. Null means that no import is waiting.
    freeform::PendingSurveyImport* pendingSurveyImport() override {
        return survey ? &*survey : nullptr;
    }
    // False: the screen has no widget for commands to run over (yet).
    bool hasContext = true;
    QWidget* context() const override {
        // The method is const and so sees its member as const, while commands need a widget they
        // can change.
        return hasContext ? const_cast<QWidget*>(&widget) : nullptr;
    }
};

TEST_F(OpeningTest, TheScreenOpensStoreAndWorkspaceThenHandsOverTheSurveyImportOnce) {
    auto screen = std::make_shared<FakeScreen>();
    FreeformArguments arguments;
    arguments.surveyImport =
        SurveyImport{std::any(std::string("parsed")), QStringLiteral("৩টি পয়েন্ট")};
    arguments.sourceBytes = std::vector<std::uint8_t>{1, 2, 3};
    screen->argument = arguments;
    screen->survey = freeform::pendingSurveyImportFrom(screen->argument);
    ASSERT_TRUE(screen->survey);
    // Arguments without a survey import give no pending import at all, not an empty one.
    EXPECT_FALSE(freeform::pendingSurveyImportFrom(std::any(FreeformArguments())));
    auto memory = std::make_shared<freeform::MemoryProjectStore>();
    memory->texts[freeform::kAutosaveKey] = autosaveText(31, writtenProject("screen", "৪২"));
    // The recorders are shared pointers copied into the lambdas, so they stay alive as long as a
    // command still holds them.
    auto previews = std::make_shared<std::vector<freeform::SurveyPreviewArgument>>();
    auto contexts = std::make_shared<std::vector<QWidget*>>();
    // The tabs the workspace showed when the preview ran.
    auto tabsAtPreview = std::make_shared<std::vector<std::string>>();

    freeform::FreeformOpeningServices services;
    services.openStore = [memory] {
        return framework::readyFuture(std::shared_ptr<freeform::ProjectStore>(memory));
    };
    services.buildGroups = [previews, contexts, tabsAtPreview] {
        auto group = std::make_shared<RecordingGroup>("survey", newLog());
        group->commandList.emplace_back(
            "survey.openPreview",
            [previews, contexts, tabsAtPreview](QWidget* context, FreeformWorkspace& target,
                                                const std::any& argument) {
                *tabsAtPreview = tabTitles(target);
                previews->push_back(std::any_cast<freeform::SurveyPreviewArgument>(argument));
                contexts->push_back(context);
                return framework::readyFuture();
            });
        return freeform::CommandGroupList{group};
    };
    services.options = fastOptions();
    services.options.toastLifetime = std::chrono::minutes(5);

    auto ready = freeform::openFreeformWorkspace(screen, services);
    const std::shared_ptr<FreeformWorkspace> workspace = await(ready);
    ASSERT_TRUE(workspace);
    EXPECT_EQ(screen->taken, workspace);
    // The screen shows the workspace while the last project is read, with its start page waiting.
    EXPECT_TRUE(screen->openingWhenTaken);
    EXPECT_FALSE(workspace->opening());
    // The workspace works on the very store that openStore returned, compared by address.
    EXPECT_EQ(&workspace->store(), memory.get());
    EXPECT_EQ(tabTitles(*workspace), std::vector<std::string>{"দাগ ৪২"});
    EXPECT_TRUE(screen->survey->handled);

    // The preview is not tied to the future awaited above, so the event loop is run until it has
    // happened.
    ASSERT_TRUE(pumpUntil([&] { return !previews->empty(); }));
    // Further turns give a second, unwanted preview the chance to run before the count is checked.
    pumpTurns();
    ASSERT_EQ(previews->size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(previews->front().parsedFile), "parsed");
    // No source name was set in the arguments, so it arrives empty, while the bytes come through
    // unchanged.
    EXPECT_EQ(previews->front().sourceName, "");
    EXPECT_EQ(previews->front().sourceBytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(contexts->front(), &screen->widget);
    EXPECT_EQ(*tabsAtPreview, std::vector<std::string>{"দাগ ৪২"}) << "after the restore";
    // This workspace was made by the opening and not by the fixture, so the test disposes of it
    // itself.
    workspace->dispose();
}

// The preview runs over the screen's widget; a screen without one gets no preview.
TEST_F(OpeningTest, TheSurveyImportWaitsForNoScreenWithoutAContext) {
    for (const bool hasContext : {true, false}) {
        SCOPED_TRACE(hasContext ? "with a context" : "without a context");
        auto screen = std::make_shared<FakeScreen>();
        screen->hasContext = hasContext;
        FreeformArguments arguments;
        arguments.surveyImport = SurveyImport{std::any(std::string("parsed")), QString()};
        screen->argument = arguments;
        screen->survey = freeform::pendingSurveyImportFrom(screen->argument);
        auto previews = std::make_shared<int>(0);
        freeform::FreeformOpeningServices services;
        services.openStore = [] {
            return framework::readyFuture(std::shared_ptr<freeform::ProjectStore>(
                std::make_shared<freeform::MemoryProjectStore>()));
        };
        services.buildGroups = [previews] {
            auto group = std::make_shared<RecordingGroup>("survey", newLog());
            group->commandList.emplace_back(
                "survey.openPreview", [previews](QWidget*, FreeformWorkspace&, const std::any&) {
                    ++*previews;
                    return framework::readyFuture();
                });
            return freeform::CommandGroupList{group};
        };
        services.options = fastOptions();
        const std::shared_ptr<FreeformWorkspace> workspace =
            await(freeform::openFreeformWorkspace(screen, services));
        ASSERT_TRUE(workspace);
        // The absence of a preview cannot be waited for, so both cases run a fixed number of turns
        // and then look at the count.
        pumpTurns(8);
        EXPECT_EQ(*previews, hasContext ? 1 : 0);
        workspace->dispose();
    }
}

TEST_F(OpeningTest, AScreenClosedWhileTheStoreOpensGetsNoWorkspace) {
    auto screen = std::make_shared<FakeScreen>();
    // Left incomplete at first, which holds the opening at the point where it waits for its store.
    // The lambda captures a copy, and completing this one releases the future that the copy gave
    // out.
    framework::Promise<std::shared_ptr<freeform::ProjectStore>> storeGate;
    int groupsBuilt = 0;
    freeform::FreeformOpeningServices services;
    services.openStore = [storeGate] { return storeGate.future(); };
    services.buildGroups = [&groupsBuilt] {
        ++groupsBuilt;
        return freeform::CommandGroupList{};
    };
    auto ready = freeform::openFreeformWorkspace(screen, services);
    // The order matters: the screen closes after the opening has begun and before the store
    // arrives, so the opening has to ask again whether it is open.
    screen->open = false;
    storeGate.complete(std::make_shared<freeform::MemoryProjectStore>());
    // The closed screen ends the opening with a null workspace and not with an error.
    EXPECT_EQ(await(ready), nullptr);
    EXPECT_EQ(screen->taken, nullptr);
    // Zero shows that the opening stops before it builds the command groups, not just before the
    // handover to the screen.
    EXPECT_EQ(groupsBuilt, 0);
}

}  // namespace
}  // namespace quillmark::testing
