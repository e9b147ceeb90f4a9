// Map Splice's control panel on a two-sheet project: opening it, the background, the sheet chips,
// the switches, the sliders and step buttons with their undo steps, the placement notes, the
// crop removal and the layers tab.
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "shell/kits/dialog_frame.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "tests/app/tools/map_splice/map_splice_fixture.h"
#include "tools/map_splice/map_splice_control_panel.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// Holds the open panel and the future of its closing for every test. Controls are looked up again
// by key after most actions, because the tests expect rows, notes and buttons to come and go with
// the project's state.
class SplicePanelTest : public MapSpliceFixture {
  protected:
    // A started project with both sheets loaded, then the panel open.
    void openWithTwoSheets() {
        // The order matters: the panel refuses to open without a loaded sheet. Sheet 2 is loaded
        // last and is then the selected one, which most tests rely on when they click a control
        // and check sheet(2).
        openStarted();
        load(1, "one.png", 1);
        load(2, "two.png", 2);
        openPanel();
    }
    void openPanel() {
        closed = state->openSheetPanel();
        // The cast gives null both when no such widget turns up and when it is of another class,
        // so the one check below covers both.
        panel = dynamic_cast<SheetControlPanel*>(waitForDialogControl<QWidget>("sheet-panel"));
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with a
        // null panel.
        ASSERT_NE(panel, nullptr);
    }
    template <class W = QWidget>
    W* control(const QString& key) {
        // Searches below the panel only. A null result is how the tests see that a control is not
        // shown; widgets of other dialogs, such as the colour swatches, need waitForDialogControl
        // instead.
        return framework::findByKey<W>(panel, key);
    }
    void click(const QString& key) {
        auto* w = control<QWidget>(key);
        ASSERT_NE(w, nullptr) << key.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpTurns();
    }
    // One drag of a panel slider through the given positions.
    void drag(const QString& key, std::initializer_list<int> positions) {
        auto* slider = control<QSlider>(key + QStringLiteral("-slider"));
        ASSERT_NE(slider, nullptr) << key.toStdString();
        // Pressing and releasing through setSliderDown emits sliderPressed and sliderReleased as a
        // real drag does, with no need for pixel positions. The values between are the slider's
        // own whole numbers, not project units: 4567 on the rotation slider means 45.67 degrees.
        slider->setSliderDown(true);
        for (int p : positions) slider->setValue(p);
        slider->setSliderDown(false);
        pumpTurns();
    }
    // Tells a missing row, "(none)", from a row without a value label, which gives an empty
    // string, so a failed comparison shows which of the two it was.
    QString valueText(const QString& key) {
        auto* row = control<QWidget>(key);
        if (!row) return QStringLiteral("(none)");
        // The row's second label holds the value.
        const auto labels = row->findChildren<QLabel*>();
        return labels.size() > 1 ? labels[1]->text() : QString();
    }
    // The id must exist, as the pointer is dereferenced unchecked. The tests call this again after
    // each edit instead of keeping the reference.
    const SpliceSheetLayer& sheet(std::int64_t id) { return *state->project().findSheet(id); }
    // Loading sheets records steps as well, so tests compare with a count taken just before the
    // actions they check, never with a fixed number.
    std::size_t undoSteps() const { return state->undoStack().size(); }

    // Completes when the panel closes; a test that opens another panel afterwards waits for it
    // first.
    framework::Future<void> closed;
    // Set by openPanel() and not owned here. After pressing sheet-panel-close, the tests no longer
    // go through this pointer.
    SheetControlPanel* panel = nullptr;
};

TEST_F(SplicePanelTest, OpensOnlyWithALoadedSheetAndOnTheFirstLoadedOne) {
    SpliceWorkspace& s = openStarted();
    // With nothing loaded, the call shows a message in place of the panel, and its future is
    // awaited only after OK has been pressed.
    auto refused = s.openSheetPanel();
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("আগে একটি ম্যাপ লোড করুন।"));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return refused.isCompleted(); }));

    load(2, "two.png", 2);
    // Selects sheet 1, which has no image here. Opening the panel has to move the selection to
    // sheet 2, and sheet 1 must get no chip.
    s.updateProject([](SpliceProject& p) { p.selectedId = 1; });
    openPanel();
    EXPECT_EQ(s.project().selectedId, std::optional<std::int64_t>(2));
    EXPECT_TRUE(control(QStringLiteral("sheet-panel-sheet-2")));
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-sheet-1")));
    EXPECT_EQ(control<QLabel>(QStringLiteral("sheet-panel-title"))->text(),
              QString::fromUtf8("কন্ট্রোল প্যানেল"));
    EXPECT_EQ(panel->currentTab(), 0);
    press("sheet-panel-close");
    // Waiting for the close here keeps the next lookup of sheet-panel from finding the panel that
    // is going away.
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));

    // The sheet panel's button and the sheet menu open it too.
    QTest::mouseClick(framework::findByKey<QPushButton>(screen, "splice-open-panel"),
                      Qt::LeftButton);
    ASSERT_NE(waitForDialogControl("sheet-panel"), nullptr);
    press("sheet-panel-close");
    s.openSheetMenu(2);
    press("splice-sheet-menu-panel");
    EXPECT_NE(waitForDialogControl("sheet-panel"), nullptr);
}

TEST_F(SplicePanelTest, BackgroundChoicesAreUndoSteps) {
    openWithTwoSheets();
    SpliceWorkspace& s = *state;
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("sheet-panel-bg-white"))->isChecked());
    const std::size_t before = undoSteps();
    click(QStringLiteral("sheet-panel-bg-yellow"));
    EXPECT_EQ(s.project().background, std::optional<std::uint32_t>(0xFFFEF3C7u));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("sheet-panel-bg-yellow"))->isChecked());
    click(QStringLiteral("sheet-panel-bg-none"));
    // A transparent background is stored as an empty optional, not as a colour with zero alpha.
    EXPECT_FALSE(s.project().background);
    // Choosing the chip already chosen still records a step.
    click(QStringLiteral("sheet-panel-bg-none"));
    EXPECT_EQ(undoSteps(), before + 3);

    // "কাস্টম" starts from white while the background is transparent.
    click(QStringLiteral("sheet-panel-bg-custom"));
    auto* white = waitForDialogControl<QPushButton>("swatch-ffffffff");
    ASSERT_NE(white, nullptr);
    EXPECT_TRUE(white->isChecked());
    auto* blue = waitForDialogControl<QPushButton>("swatch-ff3b82f6");
    ASSERT_NE(blue, nullptr);
    QTest::mouseClick(blue, Qt::LeftButton);
    // The swatch key carries the same eight hex digits as the stored colour, alpha first. While
    // the background is still empty the comparison is simply false, so polling it is fine.
    ASSERT_TRUE(pumpUntil([&] { return s.project().background == 0xFF3B82F6u; }));
    EXPECT_EQ(undoSteps(), before + 4);

    press("sheet-panel-close");
    // One undo takes back the whole custom choice and lands on the transparent background of the
    // third click.
    s.undo();
    EXPECT_FALSE(s.project().background);
}

TEST_F(SplicePanelTest, SheetChipsSwitchTheControlsWithoutAnUndoStep) {
    openWithTwoSheets();
    SpliceWorkspace& s = *state;
    // Loading left sheet 2 selected, so sheet 1 is selected directly to give the chip click below
    // something to change.
    s.updateProject([](SpliceProject& p) { p.selectedId = 1; });
    // The project was edited directly and not through a control, so refresh() brings the controls
    // in line before they are read. The other tests do the same after updateProject.
    panel->refresh();
    EXPECT_EQ(control<QLabel>(QStringLiteral("sheet-panel-chip-0"))->text(),
              QString::fromUtf8("রেফারেন্স"));
    const std::size_t before = undoSteps();
    click(QStringLiteral("sheet-panel-sheet-2"));
    EXPECT_EQ(s.project().selectedId, std::optional<std::int64_t>(2));
    // Which sheet is selected is not an edit, so undo must not have to step through chip clicks.
    EXPECT_EQ(undoSteps(), before);
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("sheet-panel-sheet-2"))->isChecked());
    EXPECT_EQ(control<QLabel>(QStringLiteral("sheet-panel-chip-0"))->text(),
              QString::fromUtf8(sheetStatusLabel(sheet(2)).text.c_str()));
    // The switches now act on sheet 2.
    click(QStringLiteral("sheet-panel-visible"));
    EXPECT_FALSE(sheet(2).visible);
    // Would fail if the switch still acted on the sheet that was selected before the chip click.
    EXPECT_TRUE(sheet(1).visible);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_NE(waitForDialogControl("sheet-panel"), nullptr);
}

TEST_F(SplicePanelTest, SwitchesAreUndoStepsAndOwnColoursHideTheCleaningSlider) {
    openWithTwoSheets();
    SpliceWorkspace& s = *state;
    // The own-colours switch is the inverse of recolor: it must start off here, so that the first
    // click clears recolor and hides the cleaning row.
    ASSERT_TRUE(sheet(2).recolor);
    s.updateProject([](SpliceProject& p) { p.findSheet(2)->cleanLevel = 140; });
    panel->refresh();
    EXPECT_EQ(valueText(QStringLiteral("sheet-panel-clean")), QString::fromUtf8("১৪০"));
    const std::size_t before = undoSteps();

    click(QStringLiteral("sheet-panel-own-colours"));
    EXPECT_FALSE(sheet(2).recolor);
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-clean")));
    click(QStringLiteral("sheet-panel-own-colours"));
    EXPECT_TRUE(sheet(2).recolor);
    EXPECT_TRUE(control(QStringLiteral("sheet-panel-clean")));
    // Hiding the cleaning row must not reset its level: the 140 set above survives switching own
    // colours on and off.
    EXPECT_EQ(sheet(2).cleanLevel, 140);
    click(QStringLiteral("sheet-panel-locked"));
    EXPECT_EQ(sheet(2).locked, true);
    EXPECT_TRUE(control<KitSwitch>(QStringLiteral("sheet-panel-locked"))->isOn());
    // Two clicks on own-colours and one on locked make three steps.
    EXPECT_EQ(undoSteps(), before + 3);

    press("sheet-panel-close");
    s.undo();
    EXPECT_FALSE(sheet(2).locked);
}

TEST_F(SplicePanelTest, ASliderDragIsOneUndoStepAndShowsItsValueLive) {
    openWithTwoSheets();
    SpliceWorkspace& s = *state;
    s.updateProject([](SpliceProject& p) { p.findSheet(2)->scale = 12; });
    panel->refresh();
    // A scale beyond the range shows the slider at its end.
    EXPECT_EQ(control<QSlider>(QStringLiteral("sheet-panel-scale-slider"))->value(), 5000);
    EXPECT_EQ(valueText(QStringLiteral("sheet-panel-scale")), QString::fromUtf8("১২.০০০x"));
    const std::size_t before = undoSteps();

    // The drag is written out here instead of using drag(), because the checks have to run while
    // the slider is still held down.
    auto* slider = control<QSlider>(QStringLiteral("sheet-panel-scale-slider"));
    slider->setSliderDown(true);
    slider->setValue(1500);
    pumpTurns();
    // While the drag goes on the slider stays the same widget and its text follows.
    EXPECT_EQ(control<QSlider>(QStringLiteral("sheet-panel-scale-slider")), slider);
    EXPECT_EQ(valueText(QStringLiteral("sheet-panel-scale")), QString::fromUtf8("১.৫০০x"));
    slider->setValue(2000);
    slider->setSliderDown(false);
    pumpTurns();
    EXPECT_DOUBLE_EQ(sheet(2).scale, 2.0);
    // Both 1500 and 2000 reached the slider, but the press and release around them make a single
    // step.
    EXPECT_EQ(undoSteps(), before + 1);

    drag(QStringLiteral("sheet-panel-opacity"), {40, 55});
    EXPECT_DOUBLE_EQ(sheet(2).opacity, 55);
    EXPECT_EQ(valueText(QStringLiteral("sheet-panel-opacity")), QString::fromUtf8("৫৫%"));
    // Rotation positions are hundredths of a degree, so 4567 becomes 45.67; opacity positions are
    // whole percents.
    drag(QStringLiteral("sheet-panel-rotation"), {-1234, 4567});
    EXPECT_DOUBLE_EQ(sheet(2).rotation, 45.67);
    EXPECT_EQ(valueText(QStringLiteral("sheet-panel-rotation")), QString::fromUtf8("৪৫.৬৭°"));
    EXPECT_EQ(undoSteps(), before + 3);

    press("sheet-panel-close");
    // Undo runs backwards through rotation, opacity and scale. Each one returns to the value
    // before its drag, 0, 100 and 12, and not to a position passed on the way such as 40 or 1.5.
    s.undo();
    EXPECT_DOUBLE_EQ(sheet(2).opacity, 55);
    EXPECT_DOUBLE_EQ(sheet(2).rotation, 0);
    s.undo();
    EXPECT_DOUBLE_EQ(sheet(2).opacity, 100);
    s.undo();
    EXPECT_DOUBLE_EQ(sheet(2).scale, 12);
}

TEST_F(SplicePanelTest, StepButtonsUseTheChosenStep) {
    openWithTwoSheets();
    SpliceWorkspace& s = *state;
    s.updateProject([](SpliceProject& p) {
        p.findSheet(2)->scale = 0.3;
        p.findSheet(2)->rotation = 120;
    });
    panel->refresh();
    auto* steps = control<QComboBox>(QStringLiteral("sheet-panel-scale-step"));
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->currentText(), QStringLiteral("10%"));
    steps->setCurrentIndex(5);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    emit steps->activated(5);
    pumpTurns();
    EXPECT_DOUBLE_EQ(s.scaleStep(), 2.0);
    const std::size_t before = undoSteps();

    // The chosen step is a factor of 2: up gives 0.3 * 2 = 0.6, and two downs give 0.6 / 2 / 2 =
    // 0.15.
    click(QStringLiteral("sheet-panel-scale-up"));
    EXPECT_NEAR(sheet(2).scale, 0.6, 1e-12);
    click(QStringLiteral("sheet-panel-scale-down"));
    click(QStringLiteral("sheet-panel-scale-down"));
    EXPECT_NEAR(sheet(2).scale, 0.15, 1e-12);
    // Plus adds a fixed 0.001 whatever step is chosen: 0.15 becomes 0.151.
    click(QStringLiteral("sheet-panel-scale-plus"));
    EXPECT_NEAR(sheet(2).scale, 0.151, 1e-12);
    // 120 + 90 = 210 is wrapped by a full turn to -150. The minus button then takes off 0.1
    // degree.
    click(QStringLiteral("sheet-panel-turn-right-90"));
    EXPECT_NEAR(sheet(2).rotation, -150, 1e-9);
    click(QStringLiteral("sheet-panel-turn-minus"));
    EXPECT_NEAR(sheet(2).rotation, -150.1, 1e-9);
    // Choosing the step was no undo step; every button was one.
    EXPECT_EQ(undoSteps(), before + 6);
}

TEST_F(SplicePanelTest, PlacementNotesFollowTheSheet) {
    openWithTwoSheets();
    SpliceWorkspace& s = *state;
    s.updateProject([](SpliceProject& p) {
        SpliceSheetLayer& target = *p.findSheet(2);
        // An affine placement brings up the first note; being joined but not locked brings up the
        // second.
        target.affine = RescAffine{1.5, 0.1, -0.1, 1.5, 10, 20};
        target.joined = true;
        target.locked = false;
    });
    panel->refresh();
    EXPECT_TRUE(control<NoteBox>(QStringLiteral("sheet-panel-affine-note")));
    EXPECT_TRUE(control<NoteBox>(QStringLiteral("sheet-panel-unlocked-note")));
    EXPECT_EQ(control<QLabel>(QStringLiteral("sheet-panel-chip-0"))->text(),
              QString::fromUtf8(sheetStatusLabel(sheet(2)).text.c_str()));

    // Taken before the click, since the click removes the affine. The point (100, 50) is the
    // middle of the 200 by 100 test image, and the sheet's centre must stay where the affine had
    // put it.
    const SheetPoint centre = sheet(2).affine->apply({100, 50});
    click(QStringLiteral("sheet-panel-scale-plus"));
    EXPECT_FALSE(sheet(2).affine);
    EXPECT_NEAR(sheet(2).center.x, centre.x, 1e-9);
    EXPECT_NEAR(sheet(2).center.y, centre.y, 1e-9);
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-affine-note")));
    // The sheet is still joined, so locking it is enough to make the note go.
    click(QStringLiteral("sheet-panel-locked"));
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-unlocked-note")));
}

TEST_F(SplicePanelTest, CropRemovalIsOfferedForACroppedSheetAndIsNoUndoStep) {
    openWithTwoSheets();
    SpliceWorkspace& s = *state;
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-clear-crop")));
    // Recorded before the masks and the name are set, so that undo has a state to return to that
    // holds neither.
    s.pushUndoSnapshot();
    s.updateProject([](SpliceProject& p) {
        // One crop polygon and one stroke: the button may remove only the "keep" mask. The name
        // serves as a mark that shows which state undo brought back.
        p.findSheet(2)->masks = {{"keep", {{0, 0}, {50, 0}, {50, 50}}, 0}, {"stroke", {{5, 5}}, 4}};
        p.name = "cropped";
    });
    panel->refresh();
    const std::size_t before = undoSteps();
    click(QStringLiteral("sheet-panel-clear-crop"));
    ASSERT_EQ(sheet(2).masks.size(), 1u);
    EXPECT_EQ(sheet(2).masks[0].kind, "stroke");
    EXPECT_EQ(undoSteps(), before);
    // The button depends on crop masks alone; the stroke that is left does not keep it.
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-clear-crop")));
    // Undo goes back past the crop removal to before the last recorded edit.
    press("sheet-panel-close");
    s.undo();
    EXPECT_NE(s.project().name, "cropped");
    EXPECT_TRUE(sheet(2).masks.empty());
}

// A long layer name takes two whole lines, the second cut with an ellipsis: the row is as high
// as the two lines need, so neither is clipped.
TEST_F(SplicePanelTest, ALongLayerNameShowsTwoWholeLinesEndingInAnEllipsis) {
    openWithTwoSheets();
    state->updateProject([](SpliceProject& p) {
        SheetAnnotation longOne;
        longOne.id = 21;
        longOne.name =
            "উত্তর পাশের রাস্তার ধারে পুরোনো সীমানা খুঁটি থেকে দক্ষিণের খাল পর্যন্ত মাপা "
            "দীর্ঘ সীমানা রেখা এবং তার পাশের আরও অনেক কথা যা এক বা দুই লাইনে ধরে না";
        SheetAnnotation shortOne;
        shortOne.id = 22;
        shortOne.name = "দাগ ১২";
        p.annotations = {longOne, shortOne};
    });
    panel->refresh();
    click(QStringLiteral("sheet-panel-tab-layers"));
    // Extra turns let the new tab be laid out first, since the line breaks below depend on the
    // width the name really got.
    pumpTurns(4);
    for (int row = 0; row < 2; ++row) {
        auto* name = control<KitText>(QStringLiteral("sheet-panel-layer-name-%1").arg(row));
        ASSERT_NE(name, nullptr) << row;
        const QStringList lines = name->linesAt(name->width());
        ASSERT_EQ(lines.size(), row == 0 ? 2 : 1) << row;
        // Only the long name is cut, so only its last line may end in the ellipsis character
        // U+2026.
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), row == 0) << lines.last().toStdString();
        // The widget is as high as its lines, and its row lets all of it show.
        EXPECT_GE(name->height(), name->heightForWidth(name->width())) << row;
        QWidget* line = control<QWidget>(QStringLiteral("sheet-panel-layer-%1").arg(row));
        // The name's rectangle is moved into the row's coordinates; if it reached past the row's
        // own rectangle, part of the text would be clipped.
        const QRect inRow(name->mapTo(line, QPoint(0, 0)), name->size());
        EXPECT_TRUE(line->rect().contains(inRow)) << row;
    }
    // Saves a picture of the window for looking at when the variable names a folder. No check
    // depends on it.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        panel->window()->grab().save(dir + "/splice-layer-names.png");
    }
}

TEST_F(SplicePanelTest, LayersAreListedWithOpacityVisibilityLockAndRemoval) {
    openWithTwoSheets();
    SpliceWorkspace& s = *state;
    click(QStringLiteral("sheet-panel-tab-layers"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("sheet-panel-layers-heading"))->text(),
              QString::fromUtf8("লেয়ারসমূহ ০"));
    EXPECT_TRUE(control(QStringLiteral("sheet-panel-layers-empty")));

    s.updateProject([](SpliceProject& p) {
        SheetAnnotation text;
        text.id = 11;
        text.name = "উত্তর";
        text.opacity = 5;  // as an older file may hold it
        SheetAnnotation arrow;
        arrow.id = 12;
        arrow.type = SheetAnnotationType::arrow;
        arrow.name = "তীর";
        p.annotations = {text, arrow};
    });
    panel->refresh();
    EXPECT_EQ(control<QLabel>(QStringLiteral("sheet-panel-layers-heading"))->text(),
              QString::fromUtf8("লেয়ারসমূহ ২"));
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-layers-empty")));
    // In list order; the faint layer's slider shows the lowest allowed value.
    auto labelsOf = [&](int row) {
        QStringList texts;
        QWidget* line = control<QWidget>(QStringLiteral("sheet-panel-layer-%1").arg(row));
        // Collects texts from both kinds of widget, so the checks do not depend on which one shows
        // the name.
        for (QLabel* l : line->findChildren<QLabel*>()) texts << l->text();
        for (KitText* t : line->findChildren<KitText*>()) texts << t->text();
        return texts;
    };
    EXPECT_TRUE(labelsOf(0).contains(QString::fromUtf8("উত্তর")));
    EXPECT_TRUE(labelsOf(1).contains(QString::fromUtf8("তীর")));
    auto* faint = control<QSlider>(QStringLiteral("sheet-panel-layer-opacity-0"));
    // The stored 5 lies below the slider's minimum of 10, so the slider stands at 10.
    EXPECT_EQ(faint->value(), 10);
    const std::size_t before = undoSteps();
    faint->setSliderDown(true);
    faint->setValue(30);
    faint->setValue(35);
    faint->setSliderDown(false);
    pumpTurns();
    EXPECT_DOUBLE_EQ(s.project().annotations[0].opacity, 35);
    EXPECT_EQ(undoSteps(), before + 1);

    // Layer keys end in the row number, not in the annotation's id: row 1 is the arrow with id 12.
    click(QStringLiteral("sheet-panel-layer-visible-1"));
    ASSERT_EQ(s.project().annotations.size(), 2u);
    EXPECT_FALSE(s.project().annotations[1].visible);
    click(QStringLiteral("sheet-panel-layer-lock-0"));
    EXPECT_TRUE(s.project().annotations[0].locked);
    EXPECT_EQ(undoSteps(), before + 3);

    click(QStringLiteral("sheet-panel-layer-delete-0"));
    ASSERT_EQ(s.project().annotations.size(), 1u);
    EXPECT_EQ(s.project().annotations[0].id, 12);
    // With the first layer gone, the arrow has moved up to row 0, so the same key now removes it.
    click(QStringLiteral("sheet-panel-layer-delete-0"));
    EXPECT_TRUE(s.project().annotations.empty());
    EXPECT_TRUE(control(QStringLiteral("sheet-panel-layers-empty")));
    // The panel must stay on the layers tab through all these edits, even once the list is empty.
    EXPECT_EQ(panel->currentTab(), 1);

    press("sheet-panel-close");
    // The steps were the drag, visibility, lock and two removals. Two undos bring both layers
    // back, the third takes off the lock and the fourth shows the arrow again.
    s.undo();
    s.undo();
    ASSERT_EQ(s.project().annotations.size(), 2u);
    s.undo();
    EXPECT_FALSE(s.project().annotations[0].locked);
    s.undo();
    EXPECT_TRUE(s.project().annotations[1].visible);
}

TEST_F(SplicePanelTest, TouchingAFaintLayersOpacityTakesTheSlidersLowestValue) {
    openWithTwoSheets();
    SpliceWorkspace& s = *state;
    s.updateProject([](SpliceProject& p) {
        SheetAnnotation text;
        text.id = 21;
        text.name = "ফিকে";
        text.opacity = 5;  // below the slider's range, as an older file may hold it
        SheetAnnotation full;
        full.id = 22;
        full.name = "পূর্ণ";
        full.opacity = 100;
        p.annotations = {text, full};
    });
    panel->refresh();
    click(QStringLiteral("sheet-panel-tab-layers"));
    const std::size_t before = undoSteps();
    // A press and release on the handle itself, without moving it.
    const auto touchHandle = [&](const QString& key) {
        auto* slider = control<QSlider>(key);
        EXPECT_NE(slider, nullptr) << key.toStdString();
        if (!slider) return;
        QStyleOptionSlider option;
        // initFrom fills in only the fields common to all widgets. Range, position and orientation
        // must be set by hand, or the handle would be worked out for another place and the press
        // could miss it.
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                             QStyle::SC_SliderHandle, slider);
        // Pressing and releasing at the same point leaves the slider's value as it is, so this
        // tests the touch alone and not a change of value.
        QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
        QTest::mouseRelease(slider, Qt::LeftButton, {}, handle.center());
        pumpTurns();
    };
    touchHandle(QStringLiteral("sheet-panel-layer-opacity-0"));
    ASSERT_EQ(s.project().annotations.size(), 2u);
    // The slider already stood at 10 while the layer held 5. The touch stores what the slider
    // shows, as one undo step.
    EXPECT_DOUBLE_EQ(s.project().annotations[0].opacity, 10);
    EXPECT_EQ(undoSteps(), before + 1);
    // Undo gives the stored value back.
    s.undo();
    EXPECT_DOUBLE_EQ(s.project().annotations[0].opacity, 5);

    // A layer already inside the range keeps its value when only touched.
    panel->refresh();
    // The second layer is stored at 100, which the slider can show exactly, so there is nothing to
    // correct.
    touchHandle(QStringLiteral("sheet-panel-layer-opacity-1"));
    EXPECT_DOUBLE_EQ(s.project().annotations[1].opacity, 100);
}

}  // namespace
}  // namespace quillmark::sheets
