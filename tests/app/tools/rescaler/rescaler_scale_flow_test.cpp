// The Rescaler's scale step: the guard without a loaded map, and a chosen scale written into
// the map with one undo step while a cancelled dialog changes nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "tests/app/tools/rescaler/rescaler_fixture.h"
#include "tests/app/tools/sheet_common/dialog_support.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class RescalerScaleFlowTest : public RescalerFixture {};

// The check comes before the dialog: without a loaded map the flow shows a message and ends once
// that is closed.
TEST_F(RescalerScaleFlowTest, NeedsALoadedMap) {
    RescalerState& s = openScreen();
    auto done = s.editScale();
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("আগে একটি ম্যাপ লোড করুন।"));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
}

TEST_F(RescalerScaleFlowTest, ChosenScaleIsOneUndoStepAndCancelKeepsTheProject) {
    RescalerState& s = openScreen();
    load(1, "base.png", 1);
    // The project text and the undo count together prove that cancelling leaves neither a changed
    // map nor an empty undo step.
    const std::string before = s.project().toJsonText();
    const std::size_t undo = s.undoStack().size();

    auto done = s.editScale();
    // The value is changed before cancelling, which shows that the dialog works on its own copy
    // until it is confirmed.
    ASSERT_TRUE(chooseIn(waitForDialogControl<QComboBox>("scale-1"), "64"));
    press("sheet-scale-cancel");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(s.project().toJsonText(), before);
    EXPECT_EQ(s.undoStack().size(), undo);

    done = s.editScale();
    ASSERT_TRUE(chooseIn(waitForDialogControl<QComboBox>("scale-1"), "64"));
    // Lets the dialog take in the new scale before the DPI field is looked up and filled.
    pumpTurns();
    // Bengali digits are accepted as input and read as 400.
    waitForDialogControl<QLineEdit>("dpi-1")->setText(QString::fromUtf8("৪০০"));
    press("sheet-scale-confirm");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    const SheetLayer& map = *s.project().findSheet(1);
    EXPECT_EQ(map.inchPerMile, 64.0);
    EXPECT_EQ(map.dpi, 400.0);
    // A typed DPI is marked as manual.
    EXPECT_EQ(map.dpiSource, RescDpiSource::manual);
    // Scale and DPI were both changed, yet the confirmation records a single step.
    EXPECT_EQ(s.undoStack().size(), undo + 1);
}

}  // namespace
}  // namespace quillmark::sheets
