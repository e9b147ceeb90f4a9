// What Map Splice makes of the dialogs: the scale asked after a file is loaded (the sheet's
// ground length per pixel and its place beside the others), the change form with its undo step,
// the sheet settings from the sheet menu, and cancelling that leaves the project as it was.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "tests/app/tools/map_splice/map_splice_fixture.h"
#include "tests/app/tools/sheet_common/dialog_support.h"
#include "tools/sheet_common/sheet_scale.h"
#include "tools/sheet_common/sheet_scale_dialog.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class SpliceDialogsFlowTest : public MapSpliceFixture {
  protected:
    template <class W = QWidget>
    W* control(const char* key) {
        return waitForDialogControl<W>(key);
    }
    // Answers the scale dialog on top with a preset (or a custom value) and a DPI text.
    void answerScale(std::int64_t sheetId, const QString& key, const QString& dpi,
                     const QString& custom = {}) {
        const QString scaleKey = QStringLiteral("scale-%1").arg(sheetId);
        auto* scale = control<QComboBox>(scaleKey.toUtf8().constData());
        ASSERT_NE(scale, nullptr);
        ASSERT_TRUE(chooseIn(scale, key));
        pumpTurns();
        if (!custom.isEmpty()) control<QLineEdit>("sheet-scale-custom")->setText(custom);
        const QString dpiKey = QStringLiteral("dpi-%1").arg(sheetId);
        control<QLineEdit>(dpiKey.toUtf8().constData())->setText(dpi);
        press("sheet-scale-confirm");
    }
    // Loads a file and answers the first-step dialog that follows.
    void loadWithScale(std::int64_t id, const std::string& name, std::uint8_t tag,
                       const QString& key, const QString& dpi) {
        load(id, name, tag);
        EXPECT_EQ(dialogTitle(), QString::fromStdString(state->project().findSheet(id)->name) +
                                     QString::fromUtf8(" — স্কেল নির্বাচন করুন"));
        answerScale(id, key, dpi);
    }
};

TEST_F(SpliceDialogsFlowTest, LoadingAsksTheScaleThenRescalesAndPlacesTheSheet) {
    SpliceWorkspace& s = openStarted();
    loadWithScale(1, "one.png", 1, "16", "300");
    const SpliceSheetLayer& ref = *s.project().findSheet(1);
    EXPECT_EQ(ref.inchPerMile, 16.0);
    // The DPI typed equals the one the file gave: its source stays.
    EXPECT_EQ(ref.dpiSource, RescDpiSource::defaulted);
    EXPECT_EQ(groundFeetPerUnit(s.project()), feetPerPixel(16, 300));
    const std::size_t undoAfterFirst = s.undoStack().size();

    loadWithScale(2, "two.png", 2, "32", QString::fromUtf8("৬০০"));
    const SpliceSheetLayer& sheet = *s.project().findSheet(2);
    EXPECT_EQ(sheet.inchPerMile, 32.0);
    EXPECT_EQ(sheet.dpi, 600.0);
    EXPECT_EQ(sheet.dpiSource, RescDpiSource::manual);
    // Twice the printed scale and twice the DPI: a quarter of the reference's size per pixel,
    // so that one canvas unit is the same ground length on both.
    EXPECT_DOUBLE_EQ(sheet.scale, 0.25);
    EXPECT_DOUBLE_EQ(*feetPerPixel(32, 600) / sheet.scale, *groundFeetPerUnit(s.project()));
    EXPECT_DOUBLE_EQ(*effectiveInchPerMile(s.project(), sheet), 32);
    // Beside the reference (0 … 200 wide, 100 high), 4 % of the wider width apart.
    const double w = imageWidth * 0.25;
    EXPECT_DOUBLE_EQ(sheet.center.x, imageWidth + w / 2 + 0.04 * imageWidth);
    EXPECT_DOUBLE_EQ(sheet.center.y, imageHeight / 2);
    EXPECT_EQ(s.project().selectedId, 2);
    // The scale belongs to the load's one undo step.
    EXPECT_EQ(s.undoStack().size(), undoAfterFirst + 1);
    s.undo();
    EXPECT_FALSE(s.project().findSheet(2)->source);
}

TEST_F(SpliceDialogsFlowTest, ChangeFormIsOneUndoStepAndRescalesAJoinedSheet) {
    SpliceWorkspace& s = openStarted();
    loadWithScale(1, "one.png", 1, "16", "300");
    loadWithScale(2, "two.png", 2, "32", "300");
    ASSERT_DOUBLE_EQ(s.project().findSheet(2)->scale, 0.5);
    s.updateProject([](SpliceProject& p) { p.findSheet(2)->joined = true; });
    const std::string before = s.project().toJsonText();
    const std::size_t undo = s.undoStack().size();

    // Cancelled: nothing changes and no step is recorded.
    auto done = s.askReferenceScale(2);
    ASSERT_TRUE(chooseIn(control<QComboBox>("scale-2"), "80"));
    press("sheet-scale-cancel");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(s.project().toJsonText(), before);
    EXPECT_EQ(s.undoStack().size(), undo);

    done = s.askReferenceScale(2);
    answerScale(2, "custom", "300", QString::fromUtf8("৬৪"));
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(s.project().findSheet(2)->inchPerMile, 64.0);
    // The joined sheet is the one changed, so it is rescaled.
    EXPECT_DOUBLE_EQ(s.project().findSheet(2)->scale, 0.25);
    EXPECT_EQ(s.undoStack().size(), undo + 1);
    s.undo();
    EXPECT_EQ(s.project().toJsonText(), before);
}

// The workspace's scale step: inch-per-mile always, the DPI only where the sheet's DPI is not
// the PDF's own and differs, and nothing at all for a sheet that has gone.
TEST_F(SpliceDialogsFlowTest, TheScaleStepKeepsAPdfDpiAndSkipsAGoneSheet) {
    SpliceWorkspace& s = openStarted();
    loadWithScale(1, "one.png", 1, "16", "300");
    loadWithScale(2, "two.png", 2, "16", "300");
    s.updateProject([](SpliceProject& p) {
        p.findSheet(2)->dpi = 216;
        p.findSheet(2)->dpiSource = RescDpiSource::pdf;
    });
    s.applySheetScale(SheetScaleChoice{32, 300, 2});
    pumpTurns();
    const SpliceSheetLayer* pdf = s.project().findSheet(2);
    EXPECT_EQ(pdf->inchPerMile, 32.0);
    EXPECT_EQ(pdf->dpi, 216.0);
    EXPECT_EQ(pdf->dpiSource, RescDpiSource::pdf);
    // Twice the inches per mile at the reference's DPI: half the reference's size per pixel,
    // and 300 / 216 for the PDF's own DPI.
    EXPECT_NEAR(pdf->scale, 0.5 * 300.0 / 216.0, 1e-9);

    // An equal DPI leaves the sheet's DPI kind as it was; another one is the user's own.
    s.updateProject([](SpliceProject& p) { p.findSheet(1)->dpiSource = RescDpiSource::exif; });
    s.applySheetScale(SheetScaleChoice{16, 300, 1});
    EXPECT_EQ(s.project().findSheet(1)->dpiSource, RescDpiSource::exif);
    s.applySheetScale(SheetScaleChoice{16, 400, 1});
    EXPECT_EQ(s.project().findSheet(1)->dpi, 400.0);
    EXPECT_EQ(s.project().findSheet(1)->dpiSource, RescDpiSource::manual);

    const std::string before = s.project().toJsonText();
    s.applySheetScale(SheetScaleChoice{64, 100, 99});
    EXPECT_EQ(s.project().toJsonText(), before);
}

TEST_F(SpliceDialogsFlowTest, RailScaleNeedsALoadedSheet) {
    SpliceWorkspace& s = openStarted();
    auto done = s.scaleFromRail();
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("আগে একটি ম্যাপ লোড করুন।"));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));

    loadWithScale(1, "one.png", 1, "16", "300");
    // Sheet 2 is selected but has no image: the first sheet with one is offered.
    s.updateProject([](SpliceProject& p) { p.selectedId = 2; });
    done = s.scaleFromRail();
    EXPECT_NE(control("scale-1"), nullptr);
    press("sheet-scale-cancel");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
}

TEST_F(SpliceDialogsFlowTest, SettingsFromTheSheetMenuRenameAndRecolourInOneUndoStep) {
    SpliceWorkspace& s = openStarted();
    loadWithScale(2, "two.png", 2, "16", "300");
    const SpliceSheetLayer original = *s.project().findSheet(2);
    const std::size_t undo = s.undoStack().size();

    auto menu = s.openSheetMenu(2);
    press("splice-sheet-menu-settings");
    ASSERT_TRUE(chooseText(control<QComboBox>("sheet-settings-name"), QString::fromUtf8("সিট ৯")));
    pumpTurns();
    auto* swatch = control<QPushButton>("swatch-ff8b5cf6");
    ASSERT_NE(swatch, nullptr);
    QTest::mouseClick(swatch, Qt::LeftButton);
    press("sheet-settings-save");
    ASSERT_TRUE(pumpUntil([&] { return menu.isCompleted(); }));
    EXPECT_EQ(s.project().findSheet(2)->name, "সিট ৯");
    EXPECT_EQ(s.project().findSheet(2)->color, 0xFF8B5CF6u);
    EXPECT_EQ(s.undoStack().size(), undo + 1);
    s.undo();
    EXPECT_EQ(s.project().findSheet(2)->name, original.name);
    EXPECT_EQ(s.project().findSheet(2)->color, original.color);

    // Cancelled: no step.
    auto again = s.editSheetSettings(2);
    press("sheet-settings-cancel");
    ASSERT_TRUE(pumpUntil([&] { return again.isCompleted(); }));
    EXPECT_EQ(s.project().findSheet(2)->name, original.name);
    EXPECT_EQ(s.undoStack().size(), undo);
}

TEST_F(SpliceDialogsFlowTest, SeamCheckRowTurnsTheOverlapPreviewOnAndFramesTheSeam) {
    SpliceWorkspace& s = openStarted();
    loadWithScale(1, "one.png", 1, "16", "300");
    loadWithScale(2, "two.png", 2, "16", "300");
    // Sheet 2 joined onto sheet 1 where they share a 10-pixel strip.
    s.updateProject([](SpliceProject& p) {
        SheetJoint joint;
        joint.sheetId = 2;
        for (const SheetPoint q : {SheetPoint{195, 10}, SheetPoint{195, 90}, SheetPoint{198, 50}}) {
            joint.reference.push_back({1, q});
            joint.target.push_back({q.x - 190, q.y});
        }
        runJoint(p, joint, RescAlignMode::similarity);
        p.overlapPreview = false;
    });
    s.updateProject([](SpliceProject& p) { p.zoom = 5; });

    auto done = s.openSeamCheck();
    press("seam-joint-2");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(s.project().overlapPreview);
    // Framed again on both sheets rather than left at the zoom set above.
    EXPECT_NE(s.project().zoom, 5);

    // Closed without a row: nothing changes.
    s.updateProject([](SpliceProject& p) { p.overlapPreview = false; });
    done = s.openSeamCheck();
    press("seam-check-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(s.project().overlapPreview);
}

}  // namespace
}  // namespace quillmark::sheets
