// The model print command over a test editor: the refusal without a selection, the output
// dialog's paper choice leading to the saved or printed PDF, and its cancel.

#include "primer_measure/export/model_print.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "export_fixture.h"
#include "framework/keys.h"
#include "primer_measure/export/export_texts.h"
#include "primer_measure/layouts/export_menu.h"
#include "shell/kits/kit_controls.h"
#include "tests/app/primer_measure/document/state_test_support.h"

namespace quillmark::testing {
namespace {

// Runs the model print command and the export menu over the inherited test editor, with recording
// callbacks in place of the real save and print. Each test starts a command, which hands back a
// future, and then pumps the event loop, because the dialog and the result only come while events
// are processed. When a dialog is expected, the test answers it, waits for the future and checks
// what was recorded. The callbacks write into the fixture through a captured pointer, so the
// recorded lists belong to one test and add up over the commands run in it.
class ModelPrint : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        editor->documentOpen = true;
        editor->document = primer::testing::fixtureDocument();
        // The colon tells the two outputs apart: the saved file must be named "plot_ 5-model.pdf",
        // while the print job keeps "plot: 5".
        editor->document.name = "plot: 5";
        // Returning an already completed future lets the command finish without a real printer.
        delivery.print = [this](const embedding::EncodableValue& request) {
            printed.push_back(request);
            return framework::readyFuture();
        };
        delivery.save = [this](primer::ExportBytes bytes, std::string name, std::string mime) {
            // Name and type are joined with a bar so that one string comparison checks both. The
            // name is copied here, not moved, because the returned path still needs it.
            saved.push_back({std::move(bytes), name + "|" + mime});
            return framework::readyFuture(std::string("/saved/") + name);
        };
    }

    // Waits for the output dialog and presses a button after choosing the paper.
    void answerDialog(const char* button, const QString& paper, bool landscape) {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on to
        // wait for its future.
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; })) << "no output dialog";
        auto* paperBox = framework::findByKey<QComboBox>(dialogPage(), "model-output-paper");
        auto* turn =
            framework::findByKey<kit::ToggleSwitch>(dialogPage(), "model-output-landscape");
        ASSERT_NE(paperBox, nullptr);
        ASSERT_NE(turn, nullptr);
        // Each dialog must start at upright A4. The print test opens a second one after choosing
        // A1, so this also checks that the earlier choice is not carried over.
        EXPECT_EQ(paperBox->currentText(), QStringLiteral("A4"));
        EXPECT_FALSE(turn->isOn());
        paperBox->setCurrentText(paper);
        // A click flips the switch, so it is sent only for landscape and relies on the switch
        // being off, as just checked.
        if (landscape) QTest::mouseClick(turn, Qt::LeftButton);
        EXPECT_EQ(turn->isOn(), landscape);
        // The preview zooms between 1 and 12 times.
        auto* preview = framework::findByKey<QWidget>(dialogPage(), "model-output-preview");
        ASSERT_NE(preview, nullptr);
        EXPECT_DOUBLE_EQ(preview->property("zoom").toDouble(), 1.0);
        const QPointF centre(preview->width() / 2.0, preview->height() / 2.0);
        // The zoom carries over from one event to the next: one notch gives 1.25, forty more stop
        // at the upper limit of 12, and eighty back stop at 1.
        for (const int notches : {1, 40, -80}) {
            // Qt counts 120 units of angle for one ordinary wheel notch, so 40 notches make 4800.
            QWheelEvent wheel(centre, preview->mapToGlobal(centre), QPoint(),
                              QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // The event is delivered before this call returns, so the zoom can be read on the next
            // line without pumping.
            QCoreApplication::sendEvent(preview, &wheel);
            const double zoom = preview->property("zoom").toDouble();
            EXPECT_DOUBLE_EQ(zoom, notches == 1 ? 1.25 : notches > 0 ? 12.0 : 1.0);
        }
        auto* press = framework::findByKey<QPushButton>(dialogPage(), button);
        ASSERT_NE(press, nullptr);
        QTest::mouseClick(press, Qt::LeftButton);
    }

    primer::ModelPdfDelivery delivery;
    std::vector<embedding::EncodableValue> printed;
    std::vector<std::pair<primer::ExportBytes, std::string>> saved;
};

TEST_F(ModelPrint, SelectionOnlyWithoutASelectionIsRefused) {
    auto done = primer::printModel(*state, std::nullopt, true, {}, delivery);
    // A refusal must still complete the future, or whoever waits for the command would hang.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kModelNothingSelected));
    EXPECT_TRUE(toasts[0].error);
    EXPECT_EQ(dialogPage(), nullptr);
}

TEST_F(ModelPrint, ARenderFailureShowsItsMessageAndNoDialog) {
    // The rectangle has no width, so the render fails before there is anything to show in a
    // dialog. The message goes to the editor's last error, not to a toast as in the refusal above.
    auto done = primer::printModel(*state, QRectF(5, 5, 0, 40), false, {}, delivery);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_TRUE(editor->lastError.has_value());
    EXPECT_EQ(*editor->lastError, QString::fromUtf8(primer::kBadRenderArea));
    EXPECT_EQ(dialogPage(), nullptr);
    EXPECT_FALSE(editor->busy);
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(printed.empty());
}

TEST_F(ModelPrint, SavesThePdfOnThePaperChosenInTheDialog) {
    auto done = primer::printModel(*state, QRectF(-10, -10, 220, 120), false, {}, delivery);
    answerDialog("model-output-save", QStringLiteral("A3"), true);
    // Building the PDF gets a much larger limit than the default wait.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }, 120000));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(saved[0].second, "plot_ 5-model.pdf|application/pdf");
    // pdfinfo reads from disk, so the bytes are written out first. The directory is deleted with
    // this object, which must therefore outlive the command.
    QTemporaryDir dir;
    const std::string path = primer::testing::writeTemp(dir, "model.pdf", saved[0].first);
    const auto info = primer::testing::runCommandLine("pdfinfo '" + path + "'");
    // A3 is 297 x 420 mm, and at 72 points to 25.4 mm that is 841.89 x 1190.55. The longer side
    // comes first because landscape was switched on.
    EXPECT_EQ(primer::testing::infoField(info.output, "Page size"), "1190.55 x 841.89 pts (A3)");
    EXPECT_FALSE(editor->busy);
}

TEST_F(ModelPrint, PrintSendsThePaperAndCancelBuildsNothing) {
    auto printing = primer::printModel(*state, QRectF(0, 0, 50, 50), false, {}, delivery);
    answerDialog("model-output-print", QStringLiteral("A1"), false);
    ASSERT_TRUE(pumpUntil([&] { return printing.isCompleted(); }, 120000));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(*embedding::findStringKey(printed[0], "paper"),
              embedding::EncodableValue(std::string("A1")));
    EXPECT_EQ(*embedding::findStringKey(printed[0], "jobName"),
              embedding::EncodableValue(std::string("plot: 5")));

    auto cancelled = primer::printModel(*state, QRectF(0, 0, 50, 50), false, {}, delivery);
    answerDialog("model-output-cancel", QStringLiteral("A3"), false);
    ASSERT_TRUE(pumpUntil([&] { return cancelled.isCompleted(); }));
    // The one entry is left from the print above, so an unchanged count shows that cancelling sent
    // nothing.
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_TRUE(saved.empty());
    // The page may outlast the command's future by some event turns, so its removal is waited for.
    EXPECT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
}

// The editor's print and export menu offers the model print and every drawing export kind that
// can run, and a chosen kind runs once the menu has closed.
TEST_F(ModelPrint, TheExportMenuOffersTheRunnableKindsAndRunsTheChosenOne) {
    // The save callback holds a reference to this list, so the list is declared first and outlives
    // the services.
    std::vector<std::pair<primer::ExportBytes, std::string>> exported;
    primer::ExportMenuServices services;
    services.writers.save = [&exported](primer::ExportBytes bytes, std::string name,
                                        std::string mime, std::optional<std::string>) {
        exported.push_back({std::move(bytes), name + "|" + mime});
        return framework::readyFuture(name);
    };
    auto done = primer::showExportMenu(*state, services);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    EXPECT_NE(framework::findByKey<QPushButton>(dialogPage(), "measure-output-model"), nullptr);
    for (const auto& kind : primer::drawingExportKinds()) {
        const bool runnable = kind.id != "survey-csv" && kind.id != "dxf-map";
        // Presence is compared with the expectation, so a missing button and one that should not
        // be offered both fail, with the kind's id in the message.
        EXPECT_EQ(framework::findByKey<QPushButton>(
                      dialogPage(), "measure-output-export-" + QString::fromStdString(kind.id)) !=
                      nullptr,
                  runnable)
            << kind.id;
    }
    QTest::mouseClick(framework::findByKey<QPushButton>(dialogPage(), "measure-output-export-csv"),
                      Qt::LeftButton);
    // Both conditions are waited for together, so the test does not depend on whether the menu's
    // future or the save comes first.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted() && exported.size() == 1u; }));
    EXPECT_EQ(exported[0].second, "plot_ 5.csv|text/csv");
    EXPECT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    // A few more event turns give an unwanted second export the chance to show up before the count
    // is checked again.
    pumpTurns(4);
    EXPECT_EQ(exported.size(), 1u);
}

}  // namespace
}  // namespace quillmark::testing
