// The screen frame: starting values, the change protocol with its 60-entry undo history, undo and
// redo with their header buttons, the status line's timer, the back press while maximised, the
// figure box height rule, the step chips, the start-up restore and the write when the screen is
// left.
#include <gtest/gtest.h>

#include "lm_screen_fixture.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_buttons.h"
#include "shell/registry/tool_registry.h"
#include "tools/land_measurement/install_land_measure.h"

using namespace quillmark;
using namespace quillmark::landmeasure;
using namespace quillmark::landmeasure::testing;
namespace fs = std::filesystem;

namespace {

// Edits return a message for the status line; none here, so the line keeps what it shows. The
// value is captured by copy because the edit runs after this function has returned.
LandMeasureState::Edit setSnap(bool on) {
    return [on](LandMeasureDocument& d) -> std::optional<std::string> {
        d.snap = on;
        return std::nullopt;
    };
}

LandMeasureState::Edit addPoint(double x, double y) {
    return [x, y](LandMeasureDocument& d) -> std::optional<std::string> {
        d.points.push_back({x, y});
        return std::nullopt;
    };
}

}  // namespace

TEST(LandMeasureScreen, StartsFromItsStartingValues) {
    // The folder answer fails, so no autosave is read and the page shows the plain starting
    // values.
    LandScreenPage page(false);
    const LandMeasureState& s = *page.state;
    EXPECT_DOUBLE_EQ(s.zoom(), 1.0);
    EXPECT_EQ(s.pan(), QPointF(0, 0));
    EXPECT_EQ(s.gesture(), CanvasGesture::none);
    EXPECT_EQ(s.dragIndex(), -1);
    EXPECT_FALSE(s.maximised());
    EXPECT_FALSE(s.handTool());
    EXPECT_FALSE(s.tracingImage());
    EXPECT_DOUBLE_EQ(s.tracingOpacity(), 0.5);
    EXPECT_FALSE(s.printView());
    EXPECT_FALSE(s.calculating());
    EXPECT_FALSE(s.issue());
    EXPECT_TRUE(s.undoStack().empty());
    EXPECT_TRUE(s.redoStack().empty());
    EXPECT_EQ(s.document().phase, LandPhase::drawing);
    EXPECT_TRUE(s.document().points.empty());
    // Without an autosave folder the start-up still greets the empty drawing.
    EXPECT_EQ(s.statusMessage(), std::optional<std::string>(kLandPlaceCornersMessage));

    // Before the canvas is first laid out the canvas size is 360 x 360.
    const LandMeasureState unmounted;
    EXPECT_EQ(unmounted.canvasSize(), QSizeF(360, 360));
    EXPECT_EQ(unmounted.revision(), 0);
    // The canvas reports its own size once laid out.
    EXPECT_EQ(s.canvasSize(), QSizeF(page.canvas()->size()));
}

TEST(LandMeasureScreen, TheSixtyFirstPushDropsTheOldestEntry) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    std::vector<std::string> recorded;
    for (int i = 0; i < 61; ++i) {
        // A different x for each entry makes the texts distinct, so the comparison shows which
        // entry went and not just how many. The document is changed directly to leave pushUndo as
        // the one thing that records.
        s.document().points = {{static_cast<double>(i), 0}};
        recorded.push_back(landMeasureText(s.document()));
        s.pushUndo();
    }
    ASSERT_EQ(s.undoStack().size(), 60u);
    // Entry 0 is gone and entries 1 to 60 remain, oldest first.
    EXPECT_EQ(s.undoStack(), std::vector<std::string>(recorded.begin() + 1, recorded.end()));

    // An entry pushed while picking diagonals is not trimmed; the next push drops one only.
    s.pushUndoText(recorded[0]);
    EXPECT_EQ(s.undoStack().size(), 61u);
    s.pushUndo();
    EXPECT_EQ(s.undoStack().size(), 61u);
    EXPECT_EQ(s.undoStack().front(), recorded[2]);
}

TEST(LandMeasureScreen, UndoAndRedoMoveWholeDocumentsAndDriveTheButtons) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    auto* undo = page.find<ToolIconButton>(QStringLiteral("lm-undo"));
    auto* redo = page.find<ToolIconButton>(QStringLiteral("lm-redo"));
    ASSERT_TRUE(undo && redo);
    // The undo and redo arrows, each more like its own glyph than the other's or a plain arrow.
    EXPECT_GT(glyphLikeness(undo, "undo", 19), 0.5);
    EXPECT_GT(glyphLikeness(redo, "redo", 19), 0.5);
    for (const char* other : {"redo", "arrow_back", "arrow_forward"})
        EXPECT_GT(glyphLikeness(undo, "undo", 19), glyphLikeness(undo, other, 19)) << other;
    for (const char* other : {"undo", "arrow_back", "arrow_forward"})
        EXPECT_GT(glyphLikeness(redo, "redo", 19), glyphLikeness(redo, other, 19)) << other;
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    // Undo with nothing recorded changes nothing.
    const int before = s.revision();
    // True steps back and false steps forward. With an empty stack it returns without raising the
    // revision, so nothing is rebuilt.
    s.stepHistory(true);
    EXPECT_EQ(s.revision(), before);

    page.edit(addPoint(10, 20));
    page.edit(addPoint(30, 40));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // Taken before the undo, since stepping back must put exactly this text on the redo stack.
    const std::string withTwo = landMeasureText(s.document());

    // Tapping the button covers the path from the header to the history; other places call
    // stepHistory directly. The buttons' enabled states are read after the tap.
    quillmark::testing::tap(undo);
    EXPECT_EQ(s.document().points.size(), 1u);
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(s.redoStack(), std::vector<std::string>{withTwo});

    quillmark::testing::tap(redo);
    EXPECT_EQ(landMeasureText(s.document()), withTwo);
    EXPECT_FALSE(redo->isEnabled());

    // A new edit empties the redo stack.
    s.stepHistory(true);
    ASSERT_FALSE(s.redoStack().empty());
    // Even a change that leaves the corners alone makes the undone steps unreachable, or redo
    // would overwrite it with an older document.
    page.edit(setSnap(true));
    EXPECT_TRUE(s.redoStack().empty());
    EXPECT_FALSE(redo->isEnabled());

    // An edit that changes nothing still records a step that restores an identical document.
    const std::string same = landMeasureText(s.document());
    const std::size_t depth = s.undoStack().size();
    // The protocol records the document before running the edit and does not compare afterwards,
    // so the depth grows by one even here.
    page.edit([](LandMeasureDocument&) -> std::optional<std::string> { return std::nullopt; });
    EXPECT_EQ(s.undoStack().size(), depth + 1);
    s.stepHistory(true);
    EXPECT_EQ(landMeasureText(s.document()), same);
}

TEST(LandMeasureScreen, UndoClearsTheIssueAndSelectionButKeepsTheView) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    page.edit(addPoint(1, 1));
    // Issue, selected part and zoom live in the state beside the document. Undo replaces the
    // document, clears the first two and leaves the zoom at 2.
    s.setIssue(LandCalculationIssue{"x", std::nullopt});
    s.setSelectedPart(LandSelectedPart{"triangle", 1});
    s.zoomBy(2);
    s.stepHistory(true);
    EXPECT_FALSE(s.issue());
    EXPECT_FALSE(s.selectedPart());
    EXPECT_DOUBLE_EQ(s.zoom(), 2);
    EXPECT_TRUE(s.document().points.empty());
}

TEST(LandMeasureScreen, FreeformOriginSurvivesUndoAndRedo) {
    LandMeasureStart start;
    // The flag is part of the document, yet undo and redo replace the document as a whole. If it
    // were lost on the way, the screen would forget that a divider is waiting for its plot.
    start.openedByFreeform = true;
    LandScreenPage page(true, {}, start);
    LandMeasureState& s = *page.state;
    EXPECT_TRUE(s.document().fromFreeform);
    // The guide shows after the first frame and closes with its button.
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("lm-guide-ok")) != nullptr; }));
    // Its title leads with the route icon, a picture and no text sign.
    auto* routeIcon = page.find<QLabel>(QStringLiteral("lm-guide-icon"));
    ASSERT_NE(routeIcon, nullptr);
    EXPECT_TRUE(routeIcon->text().isEmpty());
    EXPECT_GT(glyphLikeness(routeIcon, "route", 22), 0.5);
    // The guide is closed and seen to be gone before the edits begin, so it cannot stand between
    // the test and the page.
    quillmark::testing::tap(page.find(QStringLiteral("lm-guide-ok")));
    EXPECT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("lm-guide-ok")) == nullptr; }));

    page.edit(addPoint(5, 5));
    // Back to the empty drawing the screen began with: the point goes, the flag stays.
    s.stepHistory(true);
    EXPECT_TRUE(s.document().fromFreeform);
    EXPECT_TRUE(s.document().points.empty());
    s.stepHistory(false);
    EXPECT_TRUE(s.document().fromFreeform);
    EXPECT_EQ(s.document().points.size(), 1u);
}

TEST(LandMeasureScreen, StatusMessagesReplaceEachOtherAndClearWithTheirTimer) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    s.showMessage(std::string("প্রথম"));
    pumpTurns();
    // Each message has its own timer id, kept here to see what becomes of it once a newer message
    // arrives.
    const auto first = s.statusTimer();
    EXPECT_TRUE(s.isTimerActive(first));
    EXPECT_EQ(page.toast(), u("প্রথম"));

    // A newer message replaces the older at once and gets its own timer.
    s.showMessage(std::string("দ্বিতীয়"));
    const auto second = s.statusTimer();
    EXPECT_NE(second, first);
    // If the old timer kept running it would clear the newer message too early.
    EXPECT_FALSE(s.isTimerActive(first));
    EXPECT_TRUE(s.isTimerActive(second));
    EXPECT_EQ(s.statusMessage(), std::optional<std::string>("দ্বিতীয়"));

    // None or an empty text leaves the message and its timer alone.
    s.showMessage(std::nullopt);
    s.showMessage(std::string());
    EXPECT_EQ(s.statusTimer(), second);
    EXPECT_EQ(s.statusMessage(), std::optional<std::string>("দ্বিতীয়"));

    // Runs the timer's handler directly, so the test does not have to wait out the delay.
    s.statusTimerFired();
    pumpTurns();
    EXPECT_FALSE(s.statusMessage());
    EXPECT_TRUE(page.toast().isEmpty());

    // applyEdit shows the edit's message.
    page.edit([](LandMeasureDocument&) -> std::optional<std::string> { return "বার্তা"; });
    EXPECT_EQ(s.statusMessage(), std::optional<std::string>("বার্তা"));
}

TEST(LandMeasureScreen, BackWhileMaximisedOnlyLeavesTheMaximisedView) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    framework::Navigator* navigator = page.window->navigator;
    // The window's own page and the screen above it. The count shows below whether a back press
    // removed the screen.
    ASSERT_EQ(navigator->routeCount(), 2);

    s.toggleMaximised();
    pumpTurns();
    EXPECT_TRUE(s.maximised());
    // Maximising hides the step chips and the step's page but keeps the widgets, so they can still
    // be found by key.
    EXPECT_FALSE(page.find(QStringLiteral("lm-steps"))->isVisible());
    EXPECT_FALSE(page.find(QStringLiteral("lm-step-area"))->isVisible());

    // False means the route refused to leave: the back press was spent on ending the maximised
    // view.
    EXPECT_FALSE(navigator->maybePop());
    pumpTurns();
    EXPECT_FALSE(s.maximised());
    EXPECT_EQ(navigator->routeCount(), 2);
    EXPECT_TRUE(page.find(QStringLiteral("lm-steps"))->isVisible());

    // With nothing left to close, the second back press removes the screen. The route count is
    // polled because leaving may take several turns.
    EXPECT_TRUE(navigator->maybePop());
    EXPECT_TRUE(pumpUntil([&] { return navigator->routeCount() == 1; }));
}

TEST(LandMeasureScreen, FigureBoxHeightIsFortySixPercentWithinLimits) {
    // 46% of the available height, held between 240 and 470. 400 gives 184 and is raised to 240;
    // 600 gives 276; 1200 gives 552 and is cut to 470. 522 and 1022 are the first whole heights
    // where 46% reaches the limits, at 240.12 and 470.12.
    const std::pair<int, int> cases[] = {{400, 240},  {522, 240},  {600, 276},
                                         {1000, 460}, {1022, 470}, {1200, 470}};
    for (const auto& [available, expected] : cases)
        EXPECT_EQ(LandMeasureScreen::figureBoxHeight(available), expected) << available;

    // Repeats both limits on a laid-out screen. The screen must fill the window for its height to
    // be the available height in the rule.
    for (const auto& [windowHeight, expected] : {std::pair{400, 240}, std::pair{1200, 470}}) {
        LandScreenPage page(false, {}, {}, QSize(480, windowHeight));
        QWidget* box = page.find(QStringLiteral("lm-figure-box"));
        ASSERT_TRUE(box);
        EXPECT_EQ(page.screen->height(), windowHeight);
        EXPECT_EQ(box->height(), expected) << windowHeight;
    }
}

TEST(LandMeasureScreen, StepChipsFollowThePhase) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    // These helpers look the widgets up on each call, so they stay valid if a rebuild replaces the
    // chips.
    auto look = [&page](int chip) {
        return page.find(QStringLiteral("lm-step-%1").arg(chip))->property("look").toString();
    };
    auto text = [&page](int chip) {
        return page.find<QLabel>(QStringLiteral("lm-step-%1-label").arg(chip))->text();
    };
    // Each chip's icon is a glyph picture (no text sign), and the chevrons between them too.
    auto glyph = [&page](int chip) {
        auto* icon = page.find<QLabel>(QStringLiteral("lm-step-%1-icon").arg(chip));
        EXPECT_TRUE(icon->text().isEmpty());
        EXPECT_FALSE(icon->pixmap().isNull());
        EXPECT_EQ(icon->size(), QSize(14, 14));
        return icon->property("glyph").toString();
    };
    for (int i = 1; i <= 2; ++i) {
        auto* chevron = page.find<QLabel>(QStringLiteral("lm-step-chevron-%1").arg(i));
        ASSERT_NE(chevron, nullptr);
        EXPECT_TRUE(chevron->text().isEmpty());
        EXPECT_FALSE(chevron->pixmap().isNull());
    }
    EXPECT_EQ(look(1), "active");
    EXPECT_EQ(look(2), "waiting");
    EXPECT_EQ(look(3), "waiting");
    EXPECT_EQ(text(1), u("১. ড্রয়িং"));
    EXPECT_EQ(glyph(1), "edit");
    EXPECT_EQ(glyph(2), "keyboard");
    EXPECT_EQ(glyph(3), "pie_chart");

    // Writing the phase directly goes round the edit protocol, so markChanged has to announce it
    // before the chips can follow.
    s.document().phase = LandPhase::result;
    s.markChanged();
    pumpTurns();
    EXPECT_EQ(look(1), "done");
    EXPECT_EQ(look(2), "done");
    // The last step is active, not done, and so keeps its own icon; the two before it change to a
    // check mark.
    EXPECT_EQ(look(3), "active");
    EXPECT_EQ(glyph(1), "check");
    EXPECT_EQ(glyph(2), "check");
    EXPECT_EQ(glyph(3), "pie_chart");
    EXPECT_EQ(text(1), u("১. ড্রয়িং সম্পন্ন"));
}

TEST(LandMeasureScreen, FigureViewOnScreenAndForExport) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    s.zoomBy(1.5);
    s.setSelectedPart(LandSelectedPart{"quad", 2});
    s.setFocusedKey(std::string("side_0"));
    // On screen the view carries the selection, the focused side and the padding above and below
    // the figure.
    const LandFigureView onScreen = s.figureView();
    EXPECT_DOUBLE_EQ(onScreen.zoom, 1.5);
    EXPECT_EQ(onScreen.pan, s.pan());
    EXPECT_EQ(onScreen.selectedPart, (LandSelectedPart{"quad", 2}));
    EXPECT_EQ(onScreen.focusedKey, std::optional<std::string>("side_0"));
    EXPECT_DOUBLE_EQ(onScreen.padding.top, 34);
    EXPECT_DOUBLE_EQ(onScreen.padding.bottom, 58);
    EXPECT_FALSE(onScreen.exportView);

    // For export the selection, focus and padding are dropped, since they belong to working on the
    // screen. The zoom stays as the user set it.
    const LandFigureView exported = s.figureView(true);
    EXPECT_TRUE(exported.exportView);
    EXPECT_FALSE(exported.selectedPart);
    EXPECT_FALSE(exported.focusedKey);
    EXPECT_DOUBLE_EQ(exported.padding.top, 0);
    EXPECT_DOUBLE_EQ(exported.padding.bottom, 0);
    EXPECT_DOUBLE_EQ(exported.zoom, 1.5);
}

TEST(LandMeasureScreen, RestoresTheAutosaveWhenItHasCorners) {
    LandMeasureDocument earlier;
    earlier.reset();
    earlier.points = {{10, 10}, {120, 15}, {90, 140}};
    // Snapping is switched on so that the comparison covers more than the corners.
    earlier.snap = true;
    LandScreenPage page(true, [&](const std::string& folder) {
        // The tool's folder does not exist yet in a fresh home, and the file has to be in place
        // before the screen opens and reads it.
        fs::create_directories(folder);
        quillmark::testing::writeWhole(folder + "/autosave.json", landMeasureText(earlier));
    });
    LandMeasureState& s = *page.state;
    EXPECT_EQ(landMeasureText(s.document()), landMeasureText(earlier));
    EXPECT_EQ(s.statusMessage(), std::optional<std::string>(kLandRestoredMessage));
    // Restoring is not an edit: there is nothing to step back to, so undo cannot take the user to
    // an empty drawing.
    EXPECT_TRUE(s.undoStack().empty());
    // The restored text counts as written: closing unchanged writes nothing.
    EXPECT_EQ(s.autosave().lastWrittenText(), landMeasureText(earlier));
}

TEST(LandMeasureScreen, AnUnreadableOrEmptyAutosaveStartsFresh) {
    // One text cannot be parsed; the other can but has no corners. Both lead to the empty drawing
    // and its greeting, without the restored message.
    for (const char* content : {"{not json", "{\"points\": []}"}) {
        LandScreenPage page(true, [&](const std::string& folder) {
            fs::create_directories(folder);
            quillmark::testing::writeWhole(folder + "/autosave.json", content);
        });
        EXPECT_TRUE(page.state->document().points.empty()) << content;
        EXPECT_EQ(page.state->statusMessage(),
                  std::optional<std::string>(kLandPlaceCornersMessage));
    }
}

TEST(LandMeasureScreen, LeavingWithinTheDebounceStillWritesTheEdit) {
    LandScreenPage page;
    LandMeasureState& s = *page.state;
    page.edit(addPoint(3, 4));
    // The edit is waiting and not yet on disk. Without this check the test could pass through an
    // ordinary delayed write.
    EXPECT_TRUE(s.autosave().debouncing());
    EXPECT_FALSE(fs::exists(page.autosavePath()));
    // Text and path are copied before leaving, because the state goes away together with the
    // screen.
    const std::string expected = landMeasureText(s.document());
    const std::string path = page.autosavePath();

    page.window->navigator->maybePop();
    // Leaving must write the waiting edit, but the file need not be there at once, so the test
    // keeps the loop turning until it appears.
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(path); }, 5000));
    EXPECT_EQ(quillmark::testing::readWhole(path), expected);
}

TEST(LandMeasureScreen, LeavingUnchangedWritesNothing) {
    LandScreenPage page;
    const std::string path = page.autosavePath();
    page.window->navigator->maybePop();
    pumpUntil([&] { return page.window->navigator->routeCount() == 1; });
    // Extra turns after the screen has gone give a late write the chance to appear; checking at
    // once could miss it.
    pumpTurns(10);
    EXPECT_FALSE(fs::exists(path));
}

TEST(LandMeasureScreen, TheRegistryOpensTheScreenBySlug) {
    quillmark::testing::KitWindow window;
    // Registers the tool; the lookup by slug that follows depends on it.
    installLandMeasure();
    const ScreenBuilder builder = toolRegistry().builderFor("land-measurement");
    ASSERT_TRUE(builder);
    QWidget* built = builder(window.page);
    EXPECT_TRUE(dynamic_cast<LandMeasureScreen*>(built));
    // The built screen has the window's page as its parent. Deleting it here also takes it out of
    // the parent, so the window does not delete it again.
    delete built;
}

TEST(LandMeasureScreen, AFreeformAnswerIsTakenOnlyWhenItsImportSucceeds) {
    struct Case {
        std::optional<std::string> message;
        std::size_t corners;
    };
    // With a message the import counts as failed and its corners are thrown away, although the
    // importer has already filled them in: 0 corners instead of 3.
    for (const Case& c : {Case{std::nullopt, 3}, Case{std::string("আমদানি ব্যর্থ"), 0}}) {
        LandMeasureStart start;
        start.openedByFreeform = true;
        start.importFreeformAnswer = [c](LandMeasureState& state, LandMeasureDocument& fresh) {
            // The fresh document carries the origin before the importer sees it.
            EXPECT_TRUE(fresh.fromFreeform);
            fresh.points = {{0, 0}, {50, 0}, {20, 40}};
            state.setIssue(LandCalculationIssue{"ফলাফল", std::nullopt});
            return c.message;
        };
        LandScreenPage page(true, {}, start);
        const LandMeasureState& s = *page.state;
        EXPECT_EQ(s.document().points.size(), c.corners);
        EXPECT_TRUE(s.document().fromFreeform);
        // The importer sets the issue on the state, not on the fresh document, so it survives even
        // when that document is dropped.
        EXPECT_TRUE(s.issue());
        // A failed import keeps its message in the status line.
        EXPECT_EQ(s.statusMessage(), c.message);
        // The document the screen starts with is not written again unchanged.
        EXPECT_EQ(page.state->autosave().lastWrittenText(), landMeasureText(s.document()));
    }
}

// A Freeform answer brought by a screen that no divider waits for: the plot it makes is sent on
// to a divider of its own, never handed back into nothing, whether the import succeeded or not.
TEST(LandMeasureScreen, AFreeformAnswerHandsBackOnlyWhenTheDividerWaits) {
    // The four cases pair both answers about the divider with both outcomes of the import, as the
    // two must not influence each other.
    struct Case {
        bool dividerWaits;
        std::optional<std::string> message;
    };
    for (const Case& c :
         {Case{true, std::nullopt}, Case{false, std::nullopt},
          Case{true, std::string("আমদানি ব্যর্থ")}, Case{false, std::string("আমদানি ব্যর্থ")}}) {
        SCOPED_TRACE(c.dividerWaits);
        SCOPED_TRACE(c.message.value_or("imported"));
        LandMeasureStart start;
        start.openedByFreeform = c.dividerWaits;
        start.importFreeformAnswer = [c](LandMeasureState&, LandMeasureDocument& fresh) {
            fresh.points = {{0, 0}, {50, 0}, {20, 40}};
            return c.message;
        };
        LandScreenPage page(true, {}, start);
        const LandMeasureState& s = *page.state;
        // The flag follows the opener alone. Having an importer does not set it, and a failed
        // import does not clear it.
        EXPECT_EQ(s.document().fromFreeform, c.dividerWaits);
        EXPECT_EQ(page.state->autosave().lastWrittenText(), landMeasureText(s.document()));
    }
}

TEST(LandMeasureScreen, HelpOpensTheHowToSheetWithItsFourTexts) {
    LandScreenPage page(false);
    page.state->showHowTo();
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("how-to-sheet")) != nullptr; }));
    pumpTurns();
    const auto texts = framework::findAllByKey<KitText>(page.window->window.get(),
                                                        QStringLiteral("how-to-step-text"));
    // Stops the test when the count is wrong, since the lines below index all four texts.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[0]->text().startsWith(u("১. ড্রয়িং: ")));
    EXPECT_TRUE(texts[1]->text().contains(u("\"পরিমাপ ধাপে যান\"")));
    EXPECT_TRUE(texts[2]->text().contains(u("\"ফলাফল হিসাব করুন\"")));
    EXPECT_TRUE(texts[3]->text().endsWith(u("কাজ নিজে থেকেই সেভ থাকে।")));
    auto* title = page.find<KitText>(QStringLiteral("how-to-title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), u("জমি পরিমাপ — কীভাবে ব্যবহার করবেন"));
}

// The page's green-grey background shows everywhere the frame leaves free: around the step
// chips and under each step's page, whichever step is shown; and the figure box's rounded
// corners show it too, the canvas inside never painting over them.
TEST(LandMeasureScreen, ThePageBackgroundShowsAroundTheStepsAndTheFigureBoxCorners) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    const QColor background(0xE9, 0xED, 0xE9);
    for (const LandPhase phase : {LandPhase::drawing, LandPhase::input, LandPhase::result}) {
        SCOPED_TRACE(static_cast<int>(phase));
        // The phase is changed directly, so the screen must be told before it shows that step's
        // page.
        s.document().phase = phase;
        s.markChanged();
        pumpTurns(3);
        // One picture of the whole screen, so a sample shows whatever was painted last at that
        // spot, child widgets included. Grabbing a single widget would miss its surroundings.
        const QImage shot = page.screen->grab().toImage();
        const auto at = [&](const QString& key, QPoint inside) {
            QWidget* widget = page.find(key);
            EXPECT_TRUE(widget) << key.toStdString();
            // An invalid colour equals neither expected colour, so a missing widget fails the
            // comparison without being dereferenced.
            if (!widget) return QColor();
            return shot.pixelColor(widget->mapTo(page.screen, inside));
        };
        QWidget* steps = page.find(QStringLiteral("lm-steps"));
        ASSERT_TRUE(steps);
        // Twelve pixels from the right end at half height, in the space the chips leave free.
        EXPECT_EQ(at(QStringLiteral("lm-steps"), QPoint(steps->width() - 12, steps->height() / 2)),
                  background);
        QWidget* area = page.find(QStringLiteral("lm-step-area"));
        ASSERT_TRUE(area);
        // Four pixels above the lower edge, under the content of the step's page.
        EXPECT_EQ(at(QStringLiteral("lm-step-area"), QPoint(area->width() / 2, area->height() - 4)),
                  background);
        // Three pixels in from a corner lie outside the box's 18-pixel rounding.
        QWidget* box = page.find(QStringLiteral("lm-figure-box"));
        ASSERT_TRUE(box);
        // The rounding's centre is 18 pixels in from both edges. (2, 2) is 16 away each way, about
        // 22.6 in all, and so lies outside the radius of 18; (8, 8), checked below, is about 14.1
        // away and lies inside.
        for (const QPoint corner : {QPoint(2, 2), QPoint(box->width() - 3, 2),
                                    QPoint(2, box->height() - 3),
                                    QPoint(box->width() - 3, box->height() - 3)}) {
            EXPECT_EQ(at(QStringLiteral("lm-figure-box"), corner), background)
                << corner.x() << "," << corner.y();
        }
        // Just inside the rounding the box is white.
        EXPECT_EQ(at(QStringLiteral("lm-figure-box"), QPoint(8, 8)), QColor(Qt::white));
    }
}
