// The fit result dialog on screen: its rows and notes, the mode choice that only redraws, and
// the answers of its buttons and of a tap outside.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_label.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tools/sheet_common/fit_result_dialog.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {
namespace {

using framework::findByKey;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;

class FitResultDialogTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        // Set after the base set-up so that it has the last word. With motion off, the tests can
        // read the widgets after a few event turns without waiting for an animation.
        setMotion(framework::MotionLevel::off);
    }
};

// Derives the RMSE and largest error from the residuals, so the figures in a report agree with
// each other. The nominal deviation and the metrics stay unset, and a test that wants their notes
// fills them in.
FitReport report(std::vector<double> residuals, RescAlignMode mode) {
    FitReport r;
    r.mode = mode;
    r.residuals = std::move(residuals);
    r.rmse = fitRmse(std::span<const double>(r.residuals));
    r.maxError = fitMaxError(std::span<const double>(r.residuals));
    return r;
}

// A missing row gives a text that no expectation holds, so the test fails on the comparison and
// does not crash on a null pointer.
QString valueOf(QWidget* root, const char* key) {
    auto* row = findByKey<ValueRow>(root, key);
    return row ? row->valueText()->text() : QString("(missing)");
}

// The residuals 2, 6 and 4 have an RMSE of about 4.32, which the base scale of 2.0 brings down to
// about 2.16. That crosses the grade bound at 3, so a dialog that forgot the division would show
// another word. The deviation of -0.03 is large enough for a warning.
TEST_F(FitResultDialogTest, RowsNotesAndModeChoice) {
    FitReport r = report({2, 6, 4}, RescAlignMode::similarity);
    r.nominalDeviation = -0.03;
    std::vector<std::optional<RescAlignMode>> answers;
    auto* dialog = place(new FitResultDialog({r, 2.0, std::nullopt, &rescalerFitWording(), {}},
                                             [&](auto mode) { answers.push_back(mode); }),
                         QRect(0, 0, 400, 700));
    pumpTurns();
    EXPECT_EQ(valueOf(dialog, "fit-result-points"), QString::fromUtf8("৩টি"));
    EXPECT_EQ(valueOf(dialog, "fit-result-grade"),
              QString::fromStdString(shownGradeWord(fitGradeWord(r.rmse / 2))));
    EXPECT_TRUE(findByKey<QWidget>(dialog, "fit-result-point-2")->property("highlighted").toBool());
    EXPECT_FALSE(
        findByKey<QWidget>(dialog, "fit-result-point-1")->property("highlighted").toBool());
    auto* nominal = findByKey<NoteBox>(dialog, "fit-result-nominal");
    ASSERT_NE(nominal, nullptr);
    EXPECT_TRUE(nominal->isWarning());
    // The report has no metrics, so there is nothing for a distortion note to say.
    EXPECT_EQ(findByKey<QWidget>(dialog, "fit-result-distortion"), nullptr);

    // These pointers, and the nominal note above, are read again after the mode changes, so the
    // test relies on the dialog updating its widgets in place and not building new ones.
    auto* refit = findByKey<QPushButton>(dialog, "fit-result-refit");
    auto* affine = findByKey<QPushButton>(dialog, "fit-mode-affine");
    auto* rigid = findByKey<QPushButton>(dialog, "fit-mode-rigid");
    EXPECT_TRUE(affine->isEnabled());
    EXPECT_TRUE(findByKey<QPushButton>(dialog, "fit-mode-similarity")->isChecked());
    EXPECT_FALSE(refit->isVisible());

    // Choosing Rigid only redraws: the note gains its suffix, the re-fit button appears.
    QTest::mouseClick(rigid, Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(rigid->isChecked());
    EXPECT_EQ(dialog->selectedMode(), RescAlignMode::rigid);
    EXPECT_TRUE(
        nominal->textLabel()->text().endsWith(QString::fromUtf8(" (Rigid: স্কেল অপরিবর্তিত)।")));
    EXPECT_EQ(findByKey<QLabel>(dialog, "fit-result-mode-explanation")->text().toStdString(),
              fitModeExplanation(RescAlignMode::rigid));
    EXPECT_TRUE(refit->isVisible());
    EXPECT_TRUE(answers.empty());

    // The re-fit button answers the selected mode, while OK answers none even though Rigid is
    // still selected. The callback only records, so the dialog stays and both buttons can be
    // pressed in turn.
    QTest::mouseClick(refit, Qt::LeftButton);
    QTest::mouseClick(findByKey<QPushButton>(dialog, "fit-result-ok"), Qt::LeftButton);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::optional<RescAlignMode>(RescAlignMode::rigid));
    EXPECT_EQ(answers[1], std::nullopt);

    // Back on the report's own mode the re-fit button goes away again.
    QTest::mouseClick(findByKey<QPushButton>(dialog, "fit-mode-similarity"), Qt::LeftButton);
    pumpTurns();
    EXPECT_FALSE(refit->isVisible());
}

TEST_F(FitResultDialogTest, TwoPointsDisableAffine) {
    auto* dialog = place(new FitResultDialog({report({0, 0}, RescAlignMode::similarity),
                                              std::nullopt,
                                              std::nullopt,
                                              &rescalerFitWording(),
                                              {}},
                                             {}),
                         QRect(0, 0, 400, 600));
    pumpTurns();
    auto* affine = findByKey<QPushButton>(dialog, "fit-mode-affine");
    EXPECT_FALSE(affine->isEnabled());
    // The call goes round the disabled button, so the dialog itself has to refuse a mode for which
    // it has too few points.
    dialog->selectMode(RescAlignMode::affine);
    EXPECT_EQ(dialog->selectedMode(), RescAlignMode::similarity);
    // A similarity through two points passes through both: no point rows, no grade, and a note
    // that says how many points a check needs.
    EXPECT_EQ(findByKey<QWidget>(dialog, "fit-result-point-1"), nullptr);
    EXPECT_EQ(valueOf(dialog, "fit-result-grade"), QString::fromUtf8("যাচাই হয়নি — আরও পয়েন্ট দিন"));
    EXPECT_NE(findByKey<QWidget>(dialog, "fit-result-check"), nullptr);
}

TEST_F(FitResultDialogTest, OpenedDialogAnswersTheChosenModeOrNone) {
    FitReport r = report({1, 2, 3}, RescAlignMode::affine);
    // The mirrored flag is enough to bring out the distortion note, however small the other two
    // figures are.
    r.metrics = FitMetrics{0.01, 0.2, true};
    // The report is affine, so choosing Rigid brings up the re-fit button. The second round leaves
    // the mode alone and closes with OK.
    for (const bool choose : {true, false}) {
        auto answer = showFitResultDialog(
            anchor, {r, 1.0, 0.5, &spliceJointWording(), QString::fromUtf8("সিট ২")});
        // The page underneath and the dialog make two routes. This must hold before the current
        // route is taken for the dialog's.
        ASSERT_EQ(nav->routeCount(), 2);
        QWidget* page = nav->currentRoute()->page();
        ASSERT_NE(findByKey<QWidget>(page, "fit-result-distortion"), nullptr);
        if (choose) {
            QTest::mouseClick(findByKey<QPushButton>(page, "fit-mode-rigid"), Qt::LeftButton);
            QTest::mouseClick(findByKey<QPushButton>(page, "fit-result-refit"), Qt::LeftButton);
        } else {
            QTest::mouseClick(findByKey<QPushButton>(page, "fit-result-ok"), Qt::LeftButton);
        }
        // The answer may arrive some turns after the click, and its value is read only once it has
        // completed.
        ASSERT_TRUE(testing::pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_EQ(answer.value(),
                  choose ? std::optional<RescAlignMode>(RescAlignMode::rigid) : std::nullopt);
        // Waits for the dialog's route to go, since one left over from the first round would upset
        // the route count asserted in the next.
        testing::pumpUntil([&] { return nav->routeCount() == 1; });
    }
}

}  // namespace
}  // namespace quillmark::sheets
