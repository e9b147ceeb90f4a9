// Map Splice's symbol legend card (the editor's starting lines, Apply, the legend panel's size
// steps and confirmation, the card commands with their undo steps) and the clean and rotate guide
// of a new sheet.
#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <functional>
#include <memory>
#include <vector>

#include "map_splice_rest_fixture.h"
#include "shell/kits/kit_controls.h"
#include "tools/map_splice/map_splice_legend.h"
#include "tools/sheet_common/sheet_legend_card.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// Every card command is reached through the legend button of the rail, so the tests drive the
// whole path from the click to the project instead of calling the workspace's commands directly.
class MapSpliceLegendTest : public MapSpliceRestFixture {
  protected:
    // Opens the card menu and presses one of its commands; `key` is the widget key of that
    // command, such as "legend-menu-edit". What the command opens next is left for the test to
    // wait for.
    void openMenu(const char* key) {
        click("splice-rail-legend");
        press(key);
    }
};

TEST_F(MapSpliceLegendTest, TheEditorStartsWithOneLinePerSheetAndApplyPlacesTheCard) {
    SpliceWorkspace& s = workspace();
    // A pan other than zero shows up in the card's position: a position left in canvas coordinates
    // would miss the checks below by 200 across and 100 down.
    s.updateProject([](SpliceProject& p) { p.pan = {200, 100}; });
    openMenu("legend-menu-edit");
    auto* first = waitForDialogControl<QLineEdit>("legend-editor-name-0");
    auto* second = waitForDialogControl<QLineEdit>("legend-editor-name-1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text(), u("শিট ১"));
    EXPECT_EQ(second->text(), u("শিট ২"));
    EXPECT_EQ(waitForDialogControl<QLabel>("legend-editor-count")->text(), u("২টি সাংকেতিক"));
    // Counted with the editor already open, so the check below measures Apply alone.
    const std::size_t undo = s.undoStack().size();
    press("legend-editor-apply");

    const SymbolLegend& legend = s.project().legend;
    // The lines below index into the list, so a wrong count has to end the test here.
    ASSERT_EQ(legend.items.size(), 2u);
    EXPECT_EQ(legend.items[0].color, s.project().findSheet(1)->color);
    EXPECT_EQ(legend.items[1].color, s.project().findSheet(2)->color);
    EXPECT_TRUE(legend.visible);
    EXPECT_FALSE(legend.confirmed);
    // Under the canvas point (0.5 × width, 0.4 × height), moved up and left by (80, 50).
    const QSizeF canvas = s.canvasSize();
    // The canvas point is turned into a sheet point by taking off the pan, then the card's offset
    // of 80. A canvas 400 wide gives 200 - 200 - 80 = -80, so a negative position is a normal
    // result. No zoom enters the sum.
    EXPECT_NEAR(legend.position.x, 0.5 * canvas.width() - 200 - 80, 1e-9);
    EXPECT_NEAR(legend.position.y, 0.4 * canvas.height() - 100 - 50, 1e-9);
    EXPECT_EQ(s.tool(), SplTool::legend);
    // Placing the card, filling in its lines and switching the tool together make a single undo
    // step.
    EXPECT_EQ(s.undoStack().size(), undo + 1);
    EXPECT_NE(control<QWidget>("splice-legend-panel"), nullptr);

    // Editing a card that is shown keeps its place.
    s.updateProject([](SpliceProject& p) { p.legend.position = {5, 6}; });
    openMenu("legend-menu-edit");
    press("legend-editor-apply");
    // The place computed for a new card would differ from (5, 6), so an Apply that placed the card
    // again would fail here.
    EXPECT_EQ(s.project().legend.position, (SheetPoint{5, 6}));
}

TEST_F(MapSpliceLegendTest, ThePanelStepsTheSizeWithinItsLimitsAndConfirms) {
    SpliceWorkspace& s = workspace();
    // The scale starts exactly on its lower limit, so a step down has nowhere to go.
    s.updateProject([](SpliceProject& p) {
        p.legend.items = {{"A", 0xFF000000u}};
        p.legend.visible = true;
        p.legend.scale = 0.4;
    });
    // The panel belongs to the legend tool. Without this call its buttons would not be there to
    // click.
    s.moveSymbolLegend();
    pumpTurns();
    click("splice-legend-smaller");
    EXPECT_DOUBLE_EQ(s.project().legend.scale, 0.4);
    EXPECT_EQ(textOf("splice-legend-scale"), u("৪০%"));
    // 3.98 lies so close to the upper limit that the next step is cut off at exactly 4, which
    // reads as 400%.
    s.updateProject([](SpliceProject& p) { p.legend.scale = 3.98; });
    pumpTurns();
    click("splice-legend-larger");
    EXPECT_DOUBLE_EQ(s.project().legend.scale, 4);
    EXPECT_EQ(textOf("splice-legend-scale"), u("৪০০%"));

    // Dragging the card moves it by the drag (one undo step); a drag beside it pans instead.
    s.updateProject([](SpliceProject& p) {
        p.legend.position = {40, 40};
        p.legend.scale = 1;
    });
    // Taken after the project was set up, so the one extra step can only come from the drag.
    const std::size_t undo = s.undoStack().size();
    // The drag starts 10 to the right of and 10 below the card's corner at (40, 40), which is on
    // the card. It covers (30, 20), so the card ends at (70, 60).
    drag({{50, 50}, {80, 70}});
    EXPECT_EQ(s.project().legend.position, (SheetPoint{70, 60}));
    EXPECT_EQ(s.undoStack().size(), undo + 1);
    const SheetPoint pan = s.project().pan;
    // This drag starts far below the card, so it has to leave the card alone and move the pan by
    // its 10 across.
    drag({{350, 500}, {360, 500}});
    EXPECT_EQ(s.project().legend.position, (SheetPoint{70, 60}));
    EXPECT_NEAR(s.project().pan.x, pan.x + 10, 1e-9);

    // Confirming does two things: it marks the card as confirmed and hands the canvas back to the
    // move tool.
    click("splice-legend-confirm");
    EXPECT_TRUE(s.project().legend.confirmed);
    EXPECT_EQ(s.tool(), SplTool::move);
}

TEST_F(MapSpliceLegendTest, CardCommandsOnAnEmptyCardOpenTheEditor) {
    SpliceWorkspace& s = workspace();
    // Both rounds need a card without lines. Dropping the card in the first round leaves it empty
    // again, so the second starts from the same state.
    for (const char* key : {"legend-menu-move", "legend-menu-toggle"}) {
        openMenu(key);
        EXPECT_NE(waitForDialogControl<QWidget>("legend-editor"), nullptr) << key;
        // "কার্ড বাদ দিন" answers no lines: the default card, one undo step.
        const std::size_t undo = s.undoStack().size();
        press("legend-editor-drop");
        EXPECT_FALSE(s.project().legend.visible) << key;
        // The step is recorded although the card was empty before as well.
        EXPECT_EQ(s.undoStack().size(), undo + 1) << key;
        // Dropping the card does not start placing it, unlike Apply, which switches to the legend
        // tool.
        EXPECT_EQ(s.tool(), SplTool::move);
    }
}

TEST_F(MapSpliceLegendTest, ShowHideAndDeleteAreUndoSteps) {
    SpliceWorkspace& s = workspace();
    // The position differs from the default (40, 40), so both the reset by Delete and its return
    // by undo can be seen.
    s.updateProject([](SpliceProject& p) {
        p.legend.items = {{"A", 0xFF000000u}};
        p.legend.visible = true;
        p.legend.confirmed = true;
        p.legend.position = {7, 8};
    });
    std::size_t undo = s.undoStack().size();
    openMenu("legend-menu-toggle");
    EXPECT_FALSE(s.project().legend.visible);
    // Hiding touches the visibility only; a confirmed card is still confirmed when it is shown
    // again.
    EXPECT_TRUE(s.project().legend.confirmed);
    // The expected count is raised along with the check, because the cancelled Delete further down
    // is compared with the same variable.
    EXPECT_EQ(s.undoStack().size(), ++undo);

    openMenu("legend-menu-delete");
    EXPECT_EQ(dialogText("sheet-confirm-message"), u("সাংকেতিক cardটি সম্পূর্ণ মুছে ফেলবেন?"));
    press("sheet-confirm-cancel");
    EXPECT_EQ(s.project().legend.items.size(), 1u);
    EXPECT_EQ(s.undoStack().size(), undo);
    openMenu("legend-menu-delete");
    press("sheet-confirm-ok");
    EXPECT_TRUE(s.project().legend.items.empty());
    EXPECT_EQ(s.project().legend.position, (SheetPoint{40, 40}));
    // One undo has to bring back the whole card, its lines and its place, not only the lines.
    s.undo();
    pumpTurns();
    EXPECT_EQ(s.project().legend.items.size(), 1u);
    EXPECT_EQ(s.project().legend.position, (SheetPoint{7, 8}));

    // Undo went back to the state just before Delete, in which the card was hidden and confirmed.
    // Move therefore has to show it, take back the confirmation and select the legend tool.
    openMenu("legend-menu-move");
    EXPECT_TRUE(s.project().legend.visible);
    EXPECT_FALSE(s.project().legend.confirmed);
    EXPECT_EQ(s.tool(), SplTool::legend);
}

TEST_F(MapSpliceLegendTest, DeletingTheCardChangesOnlyTheCard) {
    SpliceWorkspace& s = workspace();
    s.updateProject([](SpliceProject& p) {
        p.legend.items = {{"A", 0xFF000000u}};
        p.legend.position = {7, 8};
    });
    // The card is being placed when it is deleted: the tool stays as it was.
    openMenu("legend-menu-move");
    // If the legend tool were not active here, the last check could not tell a kept tool from one
    // that was never set.
    ASSERT_EQ(s.tool(), SplTool::legend);
    openMenu("legend-menu-delete");
    press("sheet-confirm-ok");
    EXPECT_TRUE(s.project().legend.items.empty());
    EXPECT_FALSE(s.project().legend.visible);
    EXPECT_EQ(s.project().legend.position, (SheetPoint{40, 40}));
    EXPECT_EQ(s.tool(), SplTool::legend);
}

TEST_F(MapSpliceLegendTest, TheCardMenuListsItsFourCommandsInOrder) {
    // The menu is built on its own, without the workspace. It has no parent to delete it, so the
    // test holds it.
    std::unique_ptr<QWidget> menu(symbolLegendMenu());
    // The menu needs a size, has to be shown and needs a turn of the event loop before its layout
    // gives the buttons the positions compared below.
    menu->resize(360, 400);
    menu->show();
    pumpTurns();
    struct Entry {
        const char* key;
        const char* title;
        const char* subtitle;
    };
    const Entry entries[] = {
        {"edit", "তৈরি / Edit", "Layer-এর জরিপের নাম ও color"},
        {"move", "কার্ড Move", "Canvas-এর যেকোনো জায়গায় বসান"},
        {"toggle", "Show / Hide", "Card সাময়িক দেখান বা লুকান"},
        {"delete", "Delete", "সাংকেতিক card মুছে দিন"},
    };
    // Starts below zero so that a first button at the very top, y = 0, still passes the strict
    // comparison.
    int lastTop = -1;
    for (const Entry& e : entries) {
        const QString key = QStringLiteral("legend-menu-") + u(e.key);
        auto* button = framework::findByKey<QPushButton>(menu.get(), key);
        ASSERT_NE(button, nullptr) << e.key;
        auto* title = framework::findByKey<QLabel>(menu.get(), key + QStringLiteral("-title"));
        auto* subtitle =
            framework::findByKey<QLabel>(menu.get(), key + QStringLiteral("-subtitle"));
        ASSERT_NE(title, nullptr) << e.key;
        ASSERT_NE(subtitle, nullptr) << e.key;
        EXPECT_EQ(title->text(), u(e.title));
        EXPECT_EQ(subtitle->text(), u(e.subtitle));
        // Top to bottom in the order of the commands.
        const int top = button->mapTo(menu.get(), QPoint(0, 0)).y();
        // Strictly greater, so two commands side by side in one row fail too.
        EXPECT_GT(top, lastTop) << e.key;
        lastTop = top;
    }
}

TEST_F(MapSpliceLegendTest, TheLineEditorAnswersItsTickedLinesInOrder) {
    workspace();
    // The outer optional tells whether the editor has answered at all, the inner one is the answer
    // itself, which may hold no list. Both are checked before the lines are read.
    std::optional<std::optional<std::vector<SymbolLegendItem>>> answer;
    const std::vector<SymbolLegendItem> lines = {
        {"আর এস", 0xFF2563EBu}, {"  ", 0xFF111111u}, {"সি এস", 0xFFEF4444u}};
    // The callback writes to the local `answer` by reference, so the test has to wait for it
    // before it returns. Its parameter hides the outer `lines`.
    showSymbolLegendEditor(screen, lines)
        .then([&](const std::optional<std::vector<SymbolLegendItem>>& lines) { answer = lines; });
    auto* count = waitForDialogControl<QLabel>("legend-editor-count");
    ASSERT_NE(count, nullptr);
    // The count covers ticked lines, and one with a name of spaces counts as well. All three start
    // ticked.
    EXPECT_EQ(count->text(), u("৩টি সাংকেতিক"));
    auto* first = waitForDialogControl<QCheckBox>("legend-editor-include-0");
    ASSERT_NE(first, nullptr);
    // A click on the ticked box unticks it, which brings the count down to two.
    QTest::mouseClick(first, Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(count->text(), u("২টি সাংকেতিক"));
    press("legend-editor-apply");
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    // The unticked line is left out; a name of spaces only becomes "জরিপ".
    const std::vector<SymbolLegendItem> expected = {{"জরিপ", 0xFF111111u}, {"সি এস", 0xFFEF4444u}};
    EXPECT_EQ(**answer, expected);
}

class MapSpliceGuideTest : public MapSpliceRestFixture {};

TEST_F(MapSpliceGuideTest, TheCleanStepFoldsItsHelpAndHidesTheLevelForOriginalColours) {
    SpliceWorkspace& s = workspace();
    s.startCleanGuide(2);
    pumpTurns();
    EXPECT_EQ(textOf("splice-guide-title"), u("২. ম্যাপ পরিষ্কার করুন"));
    // The help is folded when the guide first opens, so its text does not exist yet.
    EXPECT_EQ(control<QLabel>("splice-guide-help-text"), nullptr);
    click("splice-guide-help");
    EXPECT_TRUE(s.guideHelpOpen());
    EXPECT_NE(control<QLabel>("splice-guide-help-text"), nullptr);

    // "আসল রং" is a switch: it shows the opposite of the recolouring, and a click turns it over.
    auto* original = control<kit::ToggleSwitch>("splice-guide-original");
    ASSERT_NE(original, nullptr);
    // The sheet is being recoloured, so the switch for the original colours is off.
    EXPECT_FALSE(original->isOn());
    ASSERT_NE(control<QWidget>("splice-guide-clean-level"), nullptr);
    s.setGuideCleanLevel(37.4);
    pumpTurns();
    // The level is kept as a whole number: 37.4 becomes 37.
    EXPECT_EQ(s.project().findSheet(2)->cleanLevel, 37);
    // The panel was built again with the new level.
    original = control<kit::ToggleSwitch>("splice-guide-original");
    ASSERT_NE(original, nullptr);
    QTest::mouseClick(original, Qt::LeftButton);
    pumpTurns();
    EXPECT_FALSE(s.project().findSheet(2)->recolor);
    // The level control is removed, not just disabled, while the original colours are shown.
    EXPECT_EQ(control<QWidget>("splice-guide-clean-level"), nullptr);
    original = control<kit::ToggleSwitch>("splice-guide-original");
    ASSERT_NE(original, nullptr);
    EXPECT_TRUE(original->isOn());
    QTest::mouseClick(original, Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(s.project().findSheet(2)->recolor);
    ASSERT_NE(control<QWidget>("splice-guide-clean-level-slider"), nullptr);
    // The level outlives the time without its slider: the new slider starts at the stored 37.
    EXPECT_EQ(control<QSlider>("splice-guide-clean-level-slider")->value(), 37);

    // The help stays unfolded for the next sheet.
    s.startCleanGuide(1);
    pumpTurns();
    EXPECT_NE(control<QLabel>("splice-guide-help-text"), nullptr);
    // The guide comes before the size panel and the selected text.
    EXPECT_EQ(s.shownToolPanel(), SpliceWorkspace::ToolPanel::guide);
}

// A text "Plot" (id 5) whose box a tap at (155, 30) hits.
SheetAnnotation plotText() {
    // The tap lies 5 to the right of and 10 below the text's position, which is well inside a text
    // of size 24.
    SheetAnnotation text;
    text.id = 5;
    text.type = SheetAnnotationType::text;
    text.text = "Plot";
    text.position = {150, 20};
    text.size = 24;
    return text;
}

TEST_F(MapSpliceGuideTest, TheGuideComesBeforeTheSizePanelAndTheSizePanelBeforeTheText) {
    SpliceWorkspace& s = workspace();
    s.updateProject([](SpliceProject& p) {
        p.annotations.push_back(plotText());
    });
    tap({155, 30});
    ASSERT_EQ(s.selectedAnnotationId(), 5);
    EXPECT_NE(control<QWidget>("splice-text-panel"), nullptr);
    s.openNudgePanel();
    s.updateProject([](SpliceProject& p) { p.selectedId = 1; });
    tap({155, 30});  // the text is selected again while the size panel stays open
    // The selected text and the size panel now both ask for the one panel place, and the size
    // panel wins.
    EXPECT_EQ(s.shownToolPanel(), SpliceWorkspace::ToolPanel::nudge);
    EXPECT_NE(control<QWidget>("splice-nudge-panel"), nullptr);
    s.startCleanGuide(1);
    pumpTurns();
    EXPECT_NE(control<QWidget>("splice-guide-panel"), nullptr);
    EXPECT_EQ(control<QWidget>("splice-nudge-panel"), nullptr);
    EXPECT_EQ(control<QWidget>("splice-text-panel"), nullptr);
    // A covered panel is not closed. Closing the guide uncovers the size panel, and closing that
    // uncovers the text panel, since the text is still selected.
    click("splice-guide-close");
    click("splice-nudge-close");
    EXPECT_NE(control<QWidget>("splice-text-panel"), nullptr);
}

// The guide, the size panel and the text panel stand raised over the canvas in the sheet tools'
// card like every other tool panel, each in the card's own grey border.
TEST_F(MapSpliceGuideTest, TheGuideSizeAndTextPanelsAreRaisedCardsInTheDefaultBorder) {
    SpliceWorkspace& s = workspace();
    s.updateProject([](SpliceProject& p) {
        p.annotations.push_back(plotText());
        p.selectedId = 1;
    });
    struct Case {
        const char* panel;
        std::function<void()> show;
    };
    // The order matters: each panel takes precedence over the one before it, so none has to be
    // closed between the cases. In the reverse order the guide would keep the other two hidden.
    const std::vector<Case> cases = {
        {"splice-text-panel",
         [&] {
             tap({155, 30});
         }},
        {"splice-nudge-panel", [&] { s.openNudgePanel(); }},
        {"splice-guide-panel", [&] { s.startCleanGuide(1); }},
    };
    for (const Case& c : cases) {
        c.show();
        pumpTurns();
        QWidget* panel = control<QWidget>(c.panel);
        ASSERT_NE(panel, nullptr) << c.panel;
        EXPECT_TRUE(panel->property("sheetToolCard").toBool()) << c.panel;
        EXPECT_TRUE(panel->styleSheet().contains(QStringLiteral("#E0E3DE"))) << c.panel;
        // The cast gives null both for a missing effect and for one of another kind, so this
        // demands a drop shadow.
        EXPECT_NE(qobject_cast<QGraphicsDropShadowEffect*>(panel->graphicsEffect()), nullptr)
            << c.panel;
    }
}

TEST_F(MapSpliceGuideTest, TheSliderDragIsOneUndoStepAndKeepsItsPanel) {
    SpliceWorkspace& s = workspace();
    s.startCleanGuide(1);
    pumpTurns();
    auto* slider = control<QSlider>("splice-guide-clean-level-slider");
    ASSERT_NE(slider, nullptr);
    const std::size_t undo = s.undoStack().size();
    // Marks the slider as held, so the value changes that follow count as one drag until it is let
    // go.
    slider->setSliderDown(true);
    slider->setValue(120);
    // A turn after each value gives the panel the chance to be rebuilt, which would delete the
    // held slider and break off the drag.
    pumpTurns();
    slider->setValue(130);
    pumpTurns();
    // The same slider is still there under the finger.
    EXPECT_EQ(control<QSlider>("splice-guide-clean-level-slider"), slider);
    slider->setSliderDown(false);
    pumpTurns();
    EXPECT_EQ(s.project().findSheet(1)->cleanLevel, 130);
    // Two values were set during the drag, yet only one step is added.
    EXPECT_EQ(s.undoStack().size(), undo + 1);
}

TEST_F(MapSpliceGuideTest, TheRotateStepTurnsWithoutUndoStepsAndEnds) {
    SpliceWorkspace& s = workspace();
    s.startCleanGuide(2);
    pumpTurns();
    click("splice-guide-next");
    EXPECT_EQ(s.guideMode(), std::optional<std::string>("rotate"));
    EXPECT_EQ(textOf("splice-guide-title"),
              QString::fromStdString(s.project().findSheet(2)->name) + u(" — ৩. রোটেট করুন"));
    const std::size_t undo = s.undoStack().size();
    struct Case {
        const char* key;
        double from;
        double to;
    };
    // Angles stay in (-180, 180]. 180 + 0.5 = 180.5 becomes -179.5, and 100 + 90 = 190 becomes
    // -170. -90 - 90 = -180 lies on the excluded end and becomes 180.
    const std::vector<Case> cases = {
        {"splice-guide-turn-plus-half", 180, -179.5},
        {"splice-guide-turn-minus-half", 0, -0.5},
        {"splice-guide-turn-minus90", -90, 180},
        {"splice-guide-turn-plus90", 100, -170},
    };
    for (const Case& c : cases) {
        s.updateProject([&](SpliceProject& p) { p.findSheet(2)->rotation = c.from; });
        pumpTurns();
        click(c.key);
        EXPECT_DOUBLE_EQ(s.project().findSheet(2)->rotation, c.to) << c.key;
    }
    // Neither the four turns nor setting the start angles through updateProject adds an undo step.
    EXPECT_EQ(s.undoStack().size(), undo);
    // An angle set directly is rounded to two decimals: 12.346 becomes 12.35.
    s.setGuideRotation(12.346);
    pumpTurns();
    EXPECT_DOUBLE_EQ(s.project().findSheet(2)->rotation, 12.35);

    // A deleted sheet hides the panel while the step is kept.
    s.updateProject([](SpliceProject& p) { removeSheet(p, 2); });
    pumpTurns();
    EXPECT_EQ(control<QWidget>("splice-guide-panel"), nullptr);
    EXPECT_EQ(s.guideMode(), std::optional<std::string>("rotate"));

    // Starting the guide for another sheet replaces the rotate step that was kept for the deleted
    // one.
    s.startCleanGuide(1);
    pumpTurns();
    click("splice-guide-next");
    click("splice-guide-done");
    EXPECT_FALSE(s.guideMode());
    // Closing in the clean step skips the rotate step.
    s.startCleanGuide(1);
    pumpTurns();
    click("splice-guide-close");
    EXPECT_FALSE(s.guideMode());
}

TEST_F(MapSpliceGuideTest, AddingSheetsFromFilesStartsTheGuideOnTheFirstNewSheet) {
    SpliceWorkspace& s = openStarted();
    // The file has to be ready before the upload starts, because the upload asks for it.
    nextPick = fileNamed("one.png", 1);
    auto done = s.uploadSheetFile(1);
    // The first step's scale dialog takes its proposal.
    press("sheet-scale-confirm");
    // The upload completes only after the scale dialog is answered, so waiting for it any earlier
    // would time out.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    pumpTurns();
    EXPECT_EQ(s.guideMode(), std::optional<std::string>("clean"));
    EXPECT_EQ(s.guideSheetId(), 1);
    EXPECT_NE(control<QWidget>("splice-guide-panel"), nullptr);
    // Resetting the tools ends the guide.
    click("splice-rail-crop");
    EXPECT_FALSE(s.guideMode());
}

}  // namespace
}  // namespace quillmark::sheets
