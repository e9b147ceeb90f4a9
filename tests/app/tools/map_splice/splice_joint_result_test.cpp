// Map Splice's joint result dialog: the pixel factor of the reference sheet, the next sheet
// offered, the texts of good, weak and bad fits, the next-sheet button against the method
// chooser, and the loop that starts the next matching.
#include <cmath>

#include "shell/common/bengali_text.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_label.h"
#include "tests/app/tools/map_splice/map_splice_fixture.h"
#include "tools/map_splice/map_splice_joint_result.h"
#include "tools/sheet_common/sheet_seam_check.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// Builds a report from hand-picked residuals in world units, with no transform solved. Mode and
// residuals are taken as given, so a test can state exactly how good a fit is.
FitReport reportOf(std::vector<double> residuals, RescAlignMode mode = RescAlignMode::similarity) {
    FitReport r;
    r.mode = mode;
    r.residuals = std::move(residuals);
    // Both figures are read from r.residuals, because the parameter was moved from just above.
    // Three residuals of 1 give an rmse of 1 and a maximum of 1.
    r.rmse = fitRmse(std::span<const double>(r.residuals));
    r.maxError = fitMaxError(std::span<const double>(r.residuals));
    return r;
}

TEST(JointResultFactors, PixelsOfTheLoadedReferenceSheet) {
    SpliceProject p = newSpliceProject();
    // One image pixel covers half a world unit, so with an image loaded the factor is 1 / 0.5 = 2.
    p.maps[0].scale = 0.5;
    // Without the reference's image the figures stay in world units.
    EXPECT_DOUBLE_EQ(p.referencePixelsPerUnit(), 1);
    p.maps[0].source = imageSource("one.png");
    EXPECT_DOUBLE_EQ(p.referencePixelsPerUnit(), 2);
    // An affine placement takes precedence over the scale: it enlarges by 4, so the factor is 1 /
    // 4 = 0.25 although the scale is still 0.5.
    p.maps[0].affine = RescAffine{4, 0, 0, 4, 0, 0};
    EXPECT_DOUBLE_EQ(p.referencePixelsPerUnit(), 0.25);
    // The affine has to go first, otherwise it would decide the factor and the scales below would
    // not be tested.
    p.maps[0].affine.reset();
    // A scale that is zero, negative or not a number gives the same factor of 1 as a missing
    // image, rather than an infinite, negative or NaN figure.
    for (double bad : {0.0, -1.0, std::nan("")}) {
        p.maps[0].scale = bad;
        EXPECT_DOUBLE_EQ(p.referencePixelsPerUnit(), 1) << bad;
    }
}

TEST(JointResultFactors, TheNextSheetIsOfferedWhileItIsNotJoined) {
    SpliceProject p = newSpliceProject();
    for (auto& sheet : p.maps) sheet.source = imageSource("a.png");
    // The added sheet gets index 2 in maps and id 3. nextJointOffer works with ids, the lines
    // below with indexes.
    p.addSheet();
    p.maps[2].source = imageSource("c.png");
    p.maps[1].joined = true;
    ASSERT_TRUE(nextJointOffer(p, 2));
    EXPECT_EQ(nextJointOffer(p, 2)->id, 3);
    // Sheet 3 is still unjoined here, but it is the one passed in, so there is nothing left to
    // offer.
    EXPECT_FALSE(nextJointOffer(p, 3));  // the sheet just shown
    p.maps[2].joined = true;
    EXPECT_FALSE(nextJointOffer(p, 2));  // everything is joined
    EXPECT_EQ(nextJointButtonText("সিট ৩"), std::string("পরের সিট জয়েন্ট করুন (") + "সিট ৩)");
}

// Puts a finished joint straight into the project instead of running a matching, so the dialog
// shows exactly the residuals a test chose.
class JointResultTest : public MapSpliceFixture {
  protected:
    // A project whose sheet 2 is joined with the given fit; the reference at scale 0.5 (two
    // pixels per world unit).
    void openWithFit(FitReport report, bool withNext) {
        openStarted();
        load(1, "one.png", 1);
        load(2, "two.png", 2);
        if (withNext) {
            state->updateProject([](SpliceProject& p) { p.addSheet({}, "তৃতীয়"); });
            load(3, "three.png", 3);
        }
        state->updateProject([report](SpliceProject& p) {
            p.findSheet(1)->scale = 0.5;
            SheetJoint joint;
            joint.sheetId = 2;
            joint.mode = report.mode;
            // One point pair per residual keeps the counts consistent. All pairs lie at (1, 1),
            // which does for showing a result but gives a refit no spread to work with; the
            // failing affine refit relies on that.
            joint.reference.resize(report.residuals.size(), JointReferencePoint{1, {1, 1}});
            joint.target.resize(report.residuals.size(), SheetPoint{1, 1});
            joint.fit = report;
            // The joints are keyed by sheet id, so the key has to agree with joint.sheetId.
            p.joints[2] = joint;
            p.findSheet(2)->joined = true;
        });
    }
    // Waits for the row, so the first call after opening a dialog also waits for the dialog. A
    // missing row yields "(none)" and shows up as a failed text comparison instead of a null
    // access.
    QString rowValue(const char* key) {
        auto* row = waitForDialogControl<ValueRow>(key);
        return row ? row->valueText()->text() : QStringLiteral("(none)");
    }
    // Looks once without waiting and returns null when no dialog is open, which suits checks that
    // a control is absent. Call it only after something has waited for the dialog.
    QWidget* dialogControl(const char* key) {
        QWidget* page = dialogPage();
        return page ? framework::findByKey<QWidget>(page, QString::fromUtf8(key)) : nullptr;
    }
};

TEST_F(JointResultTest, GoodWeakAndBadFitsAreGradedInReferencePixels) {
    struct Case {
        std::vector<double> residuals;
        const char* rmse;
        const char* grade;
    };
    // The residuals are in world units and the reference has two pixels per unit, so an rmse of 1,
    // 2 and 6 reads as 2.00, 4.00 and 12.00 pixels.
    const std::vector<Case> cases = {
        {{1, 1, 1}, "২.০০ পিক্সেল", "অত্যন্ত নিখুঁত"},
        {{2, 2, 2}, "৪.০০ পিক্সেল", "ভালো"},
        {{6, 6, 6}, "১২.০০ পিক্সেল", "মাঝারি — আরও পয়েন্ট দিয়ে চেষ্টা করুন"},
    };
    openWithFit(reportOf({1}), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rmse);
        // Only the fit is replaced; the joint keeps the single point pair it was opened with. The
        // points row must therefore count the residuals of the fit, three in each case.
        state->updateProject([&](SpliceProject& p) { p.joints[2].fit = reportOf(c.residuals); });
        auto answer = showJointResultDialog(screen, state->project(), 2, std::nullopt);
        EXPECT_EQ(rowValue("fit-result-rmse"), QString::fromUtf8(c.rmse));
        EXPECT_EQ(rowValue("fit-result-grade"), QString::fromUtf8(c.grade));
        EXPECT_EQ(rowValue("fit-result-points"),
                  QString::fromStdString(
                      bengaliIntegerText(static_cast<std::int64_t>(c.residuals.size()))) +
                      QString::fromUtf8("টি"));
        EXPECT_EQ(dialogControl("fit-result-next"), nullptr);
        auto* subtitle = waitForDialogControl<kit::KitLabel>("dialog-frame-subtitle");
        ASSERT_NE(subtitle, nullptr);
        EXPECT_TRUE(subtitle->text().startsWith(
            QString::fromStdString(state->project().findSheet(2)->name)));
        // No map scale: no feet anywhere.
        for (QLabel* label : dialogPage()->findChildren<QLabel*>()) {
            EXPECT_FALSE(label->text().contains(QString::fromUtf8("ফুট")));
        }
        press("fit-result-ok");
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        // OK completes the dialog with an empty answer, which asks for neither a refit nor the
        // next sheet.
        EXPECT_FALSE(answer.value());
    }
}

TEST_F(JointResultTest, TheNextSheetButtonGivesWayToARefit) {
    openWithFit(reportOf({0.5, 0.7, 0.2}), true);
    auto answer = showJointResultDialog(screen, state->project(), 2, std::string("তৃতীয়"));
    auto* next = waitForDialogControl<QPushButton>("fit-result-next");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->text().contains(QString::fromStdString(nextJointButtonText("তৃতীয়"))));
    EXPECT_FALSE(next->isHidden());
    EXPECT_TRUE(dialogControl("fit-result-refit")->isHidden());
    // The joint was fitted by similarity, so choosing rigid is a change of method. That is what
    // swaps the next-sheet button for the refit button.
    QTest::mouseClick(waitForDialogControl<QPushButton>("fit-mode-rigid"), Qt::LeftButton);
    pumpTurns();
    // The same pointer is checked again: the button is hidden, not destroyed, when the method
    // changes.
    EXPECT_TRUE(next->isHidden());
    EXPECT_FALSE(dialogControl("fit-result-refit")->isHidden());
    press("fit-result-refit");
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    ASSERT_TRUE(answer.value());
    EXPECT_EQ(answer.value()->method, std::optional<RescAlignMode>(RescAlignMode::rigid));
    EXPECT_FALSE(answer.value()->next);

    // The refit was only answered, not carried out, so the project still holds the similarity fit
    // and a new dialog offers the next sheet again.
    auto again = showJointResultDialog(screen, state->project(), 2, std::string("তৃতীয়"));
    press("fit-result-next");
    ASSERT_TRUE(pumpUntil([&] { return again.isCompleted(); }));
    ASSERT_TRUE(again.value());
    EXPECT_TRUE(again.value()->next);
    EXPECT_FALSE(again.value()->method);
}

TEST_F(JointResultTest, ARefitRecordsItsUndoStepBeforeItRunsEvenWhenItFails) {
    // Every point of the joint lies in one place: no affine fit can be made of them.
    openWithFit(reportOf({0.5, 0.7, 0.2}), false);
    SpliceWorkspace& s = *state;
    // Taken before the review starts. The undo stack holds project texts of the same form, so this
    // one string serves both to show that the project is unchanged and to identify the new undo
    // entry.
    const std::string before = s.project().toJsonText();
    const std::size_t undo = s.undoStack().size();
    auto done = s.reviewJointResult(2);
    QTest::mouseClick(waitForDialogControl<QPushButton>("fit-mode-affine"), Qt::LeftButton);
    pumpTurns();
    press("fit-result-refit");
    // Compared in one normal form: "য়" is written either way.
    EXPECT_EQ(dialogText("sheet-message-text").normalized(QString::NormalizationForm_C),
              QString::fromUtf8("Affine মেলাতে কমপক্ষে ৩টি পয়েন্ট লাগবে যেগুলো এক সরলরেখায় নয়।")
                  .normalized(QString::NormalizationForm_C));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // The loop ends; the joint keeps its fit, and the undo step taken for the refit is there.
    EXPECT_EQ(dialogControl("fit-result-dialog"), nullptr);
    EXPECT_EQ(s.project().toJsonText(), before);
    // Exactly one entry is added, although the refit changed nothing.
    ASSERT_EQ(s.undoStack().size(), undo + 1);
    EXPECT_EQ(s.undoStack().back(), before);
}

TEST_F(JointResultTest, ReviewingGoesOnToTheNextSheet) {
    openWithFit(reportOf({0.5, 0.7}), true);
    SpliceWorkspace& s = *state;
    auto done = s.reviewJointResult(2);
    press("fit-result-next");
    // The matching of the next sheet starts with its point count question.
    press("align-two-points");
    // The review completes only after the point count question of the next matching is answered,
    // so the draft can be read from here on.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_TRUE(s.jointDraft());
    EXPECT_EQ(s.jointDraft()->sheetId, 3);
    EXPECT_EQ(s.tool(), SplTool::wizard);
}

}  // namespace
}  // namespace quillmark::sheets
