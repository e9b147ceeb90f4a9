// The Rescaler's compare panel: the rail's "তুলনা", overlay or split view, the shared opacity of
// the current maps (one undo step per drag) and the divider's handle kept within the canvas.
#include <QLabel>
#include <QSlider>

#include "shell/common/bengali_text.h"
#include "tests/app/tools/rescaler/rescaler_fixture.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// Drives the compare panel through its widgets, then checks the project, the undo stack and which
// controls exist. A test starts with workspace(), which opens the screen and loads the maps;
// control() then finds widgets by key, and click() presses them and pumps events so that the next
// lookup sees the new state. The panel, its note and the divider's handle come and go with that
// state. Undo depth is compared with a value taken earlier in the test, as workspace() does not
// clear the history.
class RescalerCompareTest : public RescalerFixture {
  protected:
    RescalerState& workspace(bool withOverlay) {
        RescalerState& s = openScreen();
        load(1, "base.png", 1);
        if (withOverlay) load(2, "overlay.png", 2);
        pumpTurns();
        return s;
    }
    // Gives null when the screen has no widget of type W with this key; the tests use that to
    // check that something is not shown. The default is a button, so other kinds need their type
    // named.
    template <class W = QPushButton>
    W* control(const char* key) {
        return framework::findByKey<W>(screen, QString::fromUtf8(key));
    }
    void click(const char* key) {
        QPushButton* b = control(key);
        // A fatal assertion leaves just this helper: the test is marked failed, but its body runs
        // on.
        ASSERT_NE(b, nullptr) << key;
        QTest::mouseClick(b, Qt::LeftButton);
        pumpTurns();
    }
    QString sliderText() {
        auto* row = control<QWidget>("resc-compare-opacity");
        // The marker tells a row that is not there from a row without labels, which gives an empty
        // text.
        if (!row) return QStringLiteral("(none)");
        // The value text is the row's last label.
        const QList<QLabel*> labels = row->findChildren<QLabel*>();
        return labels.isEmpty() ? QString() : labels.back()->text();
    }
    static QString u(const char* text) { return QString::fromUtf8(text); }
};

TEST_F(RescalerCompareTest, TheRailOpensThePanelAndClosingKeepsTheSplitView) {
    RescalerState& s = workspace(true);
    ASSERT_NE(control("resc-rail-compare"), nullptr);
    EXPECT_FALSE(control("resc-rail-compare")->isChecked());
    EXPECT_EQ(control<QWidget>("resc-compare-bar"), nullptr);
    click("resc-rail-compare");
    EXPECT_TRUE(s.comparePanelOpen());
    EXPECT_TRUE(control("resc-rail-compare")->isChecked());
    ASSERT_NE(control<QWidget>("resc-compare-bar"), nullptr);
    EXPECT_TRUE(control("resc-compare-overlay")->isChecked());
    EXPECT_EQ(control<QLabel>("resc-compare-note"), nullptr);
    EXPECT_EQ(control<QWidget>("resc-split-handle"), nullptr);

    const std::size_t undo = s.undoStack().size();
    click("resc-compare-split");
    EXPECT_TRUE(s.project().split);
    EXPECT_TRUE(control("resc-compare-split")->isChecked());
    EXPECT_FALSE(control("resc-compare-overlay")->isChecked());
    ASSERT_NE(control<QLabel>("resc-compare-note"), nullptr);
    EXPECT_EQ(control<QLabel>("resc-compare-note")->text(),
              u("মাঝের দাগটি টেনে বাম-ডান সরান: বামে শুধু সাবেক, ডানে হাল।"));
    EXPECT_NE(control<QWidget>("resc-split-handle"), nullptr);

    EXPECT_EQ(control("resc-compare-close")->toolTip(), u("বন্ধ করুন"));
    // The close button is the icon font's cross, not a sign in letters.
    EXPECT_TRUE(control("resc-compare-close")->text().isEmpty());
    EXPECT_EQ(control("resc-compare-close")->property("iconName").toString(),
              QStringLiteral("close"));
    EXPECT_FALSE(control("resc-compare-close")->icon().isNull());
    click("resc-compare-close");
    EXPECT_FALSE(s.comparePanelOpen());
    EXPECT_TRUE(s.project().split);
    EXPECT_EQ(control<QWidget>("resc-compare-bar"), nullptr);
    // Still highlighted: the split view is on.
    EXPECT_TRUE(control("resc-rail-compare")->isChecked());
    EXPECT_NE(control<QWidget>("resc-split-handle"), nullptr);

    // The split view is still on and the button still checked, yet this press has to open the
    // panel again and not turn the split off.
    click("resc-rail-compare");
    click("resc-compare-overlay");
    EXPECT_FALSE(s.project().split);
    EXPECT_EQ(control<QWidget>("resc-split-handle"), nullptr);
    EXPECT_EQ(s.undoStack().size(), undo);
}

TEST_F(RescalerCompareTest, WithoutACurrentMapTheSliderShowsFullOpacityAndChangesNothing) {
    RescalerState& s = workspace(false);
    // Map 1 is an old map, out of the slider's reach. 55 differs from the 100 shown and the 30
    // set, so reading or writing it by mistake would be noticed.
    s.updateProject([](SheetProject& p) { p.findSheet(1)->opacity = 55; });
    click("resc-rail-compare");
    auto* slider = control<QSlider>("resc-compare-opacity-slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(sliderText(), u("১০০%"));
    slider->setValue(30);
    pumpTurns();
    EXPECT_EQ(s.project().findSheet(1)->opacity, 55);
}

TEST_F(RescalerCompareTest, ADragSetsEveryCurrentMapAsOneUndoStep) {
    RescalerState& s = workspace(true);
    s.updateProject([](SheetProject& p) {
        // A copy of map 2 is a current map as well; its own id lets findSheet() tell the two
        // apart.
        SheetLayer third = *p.findSheet(2);
        third.id = 3;
        p.maps.push_back(third);
        p.findSheet(1)->opacity = 90;
        p.findSheet(2)->opacity = 40;
        p.findSheet(3)->opacity = 70;
    });
    click("resc-rail-compare");
    auto* slider = control<QSlider>("resc-compare-opacity-slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 40);
    EXPECT_EQ(sliderText(), u("৪০%"));

    const std::size_t undo = s.undoStack().size();
    // setSliderDown() emits sliderPressed here and sliderReleased below, so the three values in
    // between belong to one drag.
    slider->setSliderDown(true);
    for (int value : {60, 48, 35}) {
        slider->setValue(value);
        pumpTurns();
        // The slider under the finger is never replaced, and its text follows.
        ASSERT_EQ(control<QSlider>("resc-compare-opacity-slider"), slider);
        EXPECT_EQ(sliderText().toStdString(),
                  QString::fromStdString(bengaliIntegerText(value)).toStdString() + "%");
    }
    slider->setSliderDown(false);
    pumpTurns();
    EXPECT_EQ(s.project().findSheet(2)->opacity, 35);
    EXPECT_EQ(s.project().findSheet(3)->opacity, 35);
    EXPECT_EQ(s.project().findSheet(1)->opacity, 90);  // old maps keep their own
    EXPECT_EQ(s.undoStack().size(), undo + 1);
    // One step back returns each map to its own value from before the drag, 40 and 70, not to 48
    // or to a shared one.
    s.stepHistory(true);
    pumpTurns();
    EXPECT_EQ(s.project().findSheet(2)->opacity, 40);
    EXPECT_EQ(s.project().findSheet(3)->opacity, 70);
}

TEST_F(RescalerCompareTest, TheHandleMovesTheDividerWithinTheCanvas) {
    RescalerState& s = workspace(true);
    s.setCompareSplit(true);
    pumpTurns();
    auto* handle = control<QWidget>("resc-split-handle");
    ASSERT_NE(handle, nullptr);
    const double width = s.canvasSize().width();
    ASSERT_GT(width, 0);
    const std::size_t undo = s.undoStack().size();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(15, 15));
    QTest::mouseMove(handle, QPoint(55, 15));
    pumpTurns();
    // The press at 15 and the move to 55 make 40 pixels, taken as a share of the canvas: on one
    // 800 wide, 0.5 + 40 / 800 = 0.55.
    EXPECT_NEAR(s.project().splitAt, 0.5 + 40 / width, 1e-9);
    // Ten canvas widths overshoot either edge, so the share is clamped to exactly 0 and then to 1.
    s.dragSplitHandle(-10 * width);
    EXPECT_EQ(s.project().splitAt, 0);
    s.dragSplitHandle(10 * width);
    EXPECT_EQ(s.project().splitAt, 1);
    EXPECT_EQ(s.undoStack().size(), undo);
}

}  // namespace
}  // namespace quillmark::sheets
