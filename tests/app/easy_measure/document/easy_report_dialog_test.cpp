// The print report preview dialog: its starting values, the scale and factor controls with their
// limits, the label position, the preview's repaint key and the PDF download.

#include "easy_measure/document/easy_report_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <set>

#include "report_test_support.h"

namespace quillmark::easy {
namespace {

using namespace report_test;

struct SaveCall {
    ReportBytes bytes;
    std::string name;
    std::string mime;
};

class PrintReportDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        model.drawing().feetPerPixel = 1.0;
        model.drawing().plots.push_back(rectangle(0, 0, 100, 60, "ক"));
        model.onHint = [this](const QString& text, int) { hints.push_back(text); };
        dialog = std::make_unique<PrintReportPreview>(model, printReportPlots(model.drawing(), {}));
        dialog->resize(600, 900);
        dialog->show();
    }

    template <class T>
    T* child(const char* name) {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    bool selected(const char* name) {
        return child<QPushButton>(name)->property("selected").toBool();
    }

    // A saver that completes when told to.
    ReportSaver pendingSaver(framework::Promise<std::string>& gate) {
        return [this, gate](ReportBytes bytes, std::string name, std::string mime) {
            saves.push_back({std::move(bytes), std::move(name), std::move(mime)});
            return gate.future();
        };
    }

    EasyWorkspaceModel model;
    std::vector<QString> hints;
    std::vector<SaveCall> saves;
    std::unique_ptr<PrintReportPreview> dialog;
};

TEST_F(PrintReportDialogTest, StartsFromTheDefaultSettings) {
    EXPECT_EQ(dialog->settings(), PrintReportSettings{});
    EXPECT_FALSE(dialog->busy());
    EXPECT_EQ(child<QLabel>("report-scale-value")->text(), "1.00x");
    EXPECT_TRUE(selected("report-scale-1x"));
    EXPECT_FALSE(selected("report-scale-2x"));
    EXPECT_TRUE(child<QRadioButton>("report-position-drawing")->isChecked());
    for (const char* row : {"center", "side", "line"}) {
        EXPECT_EQ(child<QLabel>(("report-" + std::string(row) + "-value").c_str())->text(),
                  "1.00x");
    }
    EXPECT_TRUE(child<QPushButton>("report-download")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("report-close")->isEnabled());
}

TEST_F(PrintReportDialogTest, ScaleButtonsStepPresetAndStopAtTheLimits) {
    click("report-scale-minus");
    EXPECT_DOUBLE_EQ(dialog->settings().scale, 0.75);
    for (const char* preset :
         {"report-scale-1x", "report-scale-2x", "report-scale-3x", "report-scale-4x"}) {
        EXPECT_FALSE(selected(preset)) << preset;
    }
    EXPECT_EQ(child<QLabel>("report-scale-value")->text(), "0.75x");
    click("report-scale-1x");
    EXPECT_TRUE(selected("report-scale-1x"));

    for (int i = 0; i < 5; ++i) click("report-scale-minus");
    EXPECT_DOUBLE_EQ(dialog->settings().scale, 0.25);
    click("report-scale-4x");
    EXPECT_TRUE(selected("report-scale-4x"));
    for (int i = 0; i < 20; ++i) click("report-scale-plus");
    EXPECT_DOUBLE_EQ(dialog->settings().scale, 8);
    EXPECT_EQ(child<QLabel>("report-scale-value")->text(), "8.00x");
}

TEST_F(PrintReportDialogTest, FactorRowsStepSlideAndReset) {
    click("report-line-plus");
    EXPECT_DOUBLE_EQ(dialog->settings().lineScale, 1.15);
    click("report-center-minus");
    EXPECT_DOUBLE_EQ(dialog->settings().centerTextScale, 0.9);
    EXPECT_EQ(child<QLabel>("report-center-value")->text(), "0.90x");

    dialog->slideFactor(ReportFactor::line, 2.37);
    EXPECT_NEAR(dialog->settings().lineScale, 2.35, 1e-12);
    EXPECT_EQ(child<QLabel>("report-line-value")->text(), "2.35x");
    EXPECT_EQ(child<QSlider>("report-line-slider")->value(), 47);
    click("report-line-reset");
    EXPECT_DOUBLE_EQ(dialog->settings().lineScale, 1);

    // A slider move reaches the row through the slider's own signal.
    emit child<QSlider>("report-side-slider")->sliderMoved(60);
    EXPECT_NEAR(dialog->settings().sideLabelScale, 3.0, 1e-12);

    for (int i = 0; i < 60; ++i) click("report-side-plus");
    EXPECT_DOUBLE_EQ(dialog->settings().sideLabelScale, 5);
    for (int i = 0; i < 60; ++i) click("report-side-minus");
    EXPECT_NEAR(dialog->settings().sideLabelScale, 0.1, 1e-12);
    dialog->slideFactor(ReportFactor::centerText, 9);
    EXPECT_DOUBLE_EQ(dialog->settings().centerTextScale, 5);
}

TEST_F(PrintReportDialogTest, ATapOnTheSliderTrackSetsTheValueItShows) {
    auto* slider = child<QSlider>("report-center-slider");
    ASSERT_EQ(slider->value(), 20);
    // Near the right end of the track, away from the thumb: the slider steps towards the tap.
    QTest::mouseClick(slider, Qt::LeftButton, {},
                      QPoint(slider->width() - 4, slider->height() / 2));
    quillmark::testing::pumpTurns();
    ASSERT_GT(slider->value(), 20);
    EXPECT_NEAR(dialog->settings().centerTextScale, slider->value() * 0.05, 1e-12);
    EXPECT_EQ(child<QLabel>("report-center-value")->text(),
              PrintReportPreview::valueText(slider->value() * 0.05));
    // A key moves it as well.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_NEAR(dialog->settings().centerTextScale, slider->value() * 0.05, 1e-12);
}

TEST_F(PrintReportDialogTest, LabelPositionRepaintsThePreviewThroughItsKey) {
    PrintReportPreviewPainter* preview = dialog->preview();
    preview->picture();
    const int paints = preview->paintCount();
    preview->picture();
    EXPECT_EQ(preview->paintCount(), paints);  // same key, same size: no repaint

    child<QRadioButton>("report-position-line")->click();
    EXPECT_EQ(dialog->settings().sideLabelPosition, "line");
    EXPECT_TRUE(child<QRadioButton>("report-position-line")->isChecked());
    EXPECT_EQ(preview->repaintKey(), dialog->settings().repaintKey());
    preview->picture();
    EXPECT_EQ(preview->paintCount(), paints + 1);

    dialog->setSideLabelPosition("diagonal");  // not an option: nothing changes
    EXPECT_EQ(dialog->settings().sideLabelPosition, "line");
}

TEST_F(PrintReportDialogTest, SmallButtonsPaintTheirSelectionAndMoveToItsColour) {
    const QColor blue(0x3B, 0x82, 0xF6);
    auto fillOf = [&](const char* name) {
        // As painted over the dialog's dark ground: a point inside the rounded fill, clear of
        // the label.
        auto* button = child<QPushButton>(name);
        const QImage seen = dialog->grab().toImage();
        return seen.pixelColor(button->mapTo(dialog.get(), QPoint(4, button->height() / 2)));
    };
    // The dialog opens with "1x" already blue, the others white at 8 % over the dark ground.
    quillmark::testing::pumpTurns();
    EXPECT_EQ(fillOf("report-scale-1x"), blue);
    const QColor plain = fillOf("report-scale-2x");
    EXPECT_NEAR(plain.red(), 255 * 20 / 255.0 + 0x0D * (1 - 20 / 255.0), 3);
    EXPECT_EQ(fillOf("report-scale-minus"), plain);
    EXPECT_GE(child<QPushButton>("report-scale-1x")->width(), 40);
    EXPECT_GE(child<QPushButton>("report-line-reset")->height(), 40);
    // The label is drawn whole: "Reset" is not cut by the button's edges.
    auto* reset = child<QPushButton>("report-line-reset");
    EXPECT_GE(reset->width(), reset->fontMetrics().horizontalAdvance(QStringLiteral("Reset")));

    // A change the user sees starts from the old colour and ends on the new one.
    click("report-scale-2x");
    EXPECT_EQ(fillOf("report-scale-2x"), plain);
    EXPECT_EQ(fillOf("report-scale-1x"), blue);
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return fillOf("report-scale-2x") == blue && fillOf("report-scale-1x") == plain; }));
}

TEST_F(PrintReportDialogTest, LabelPositionOptionsWrapOntoMoreLinesWhenNarrow) {
    auto lines = [&] {
        std::set<int> tops;
        for (const char* key : {"drawing", "line", "inside", "outside"}) {
            auto* radio = child<QRadioButton>(("report-position-" + std::string(key)).c_str());
            EXPECT_TRUE(radio->isVisible()) << key;
            // Each option is shown whole: as wide as its text needs, inside the dialog.
            EXPECT_GE(radio->width(), radio->sizeHint().width()) << key;
            const QRect onDialog(radio->mapTo(dialog.get(), QPoint(0, 0)), radio->size());
            EXPECT_LE(onDialog.right(), dialog->width()) << key;
            tops.insert(radio->mapTo(dialog.get(), QPoint(0, 0)).y());
        }
        return tops.size();
    };
    dialog->resize(900, 900);
    quillmark::testing::pumpTurns();
    EXPECT_EQ(lines(), 1u);
    // Narrow enough that the four options cannot share a line, wide enough for the setting rows.
    dialog->resize(360, 900);
    quillmark::testing::pumpTurns();
    EXPECT_GE(lines(), 2u);
}

TEST_F(PrintReportDialogTest, DownloadSavesThePdfAndClosesTheDialog) {
    framework::Promise<std::string> gate;
    dialog->setSaver(pendingSaver(gate));
    // The title carries the print icon and the button its PDF icon, no sign written as text.
    EXPECT_FALSE(child<QLabel>("report-title-icon")->pixmap().isNull());
    EXPECT_TRUE(child<QLabel>("report-title-icon")->text().isEmpty());
    EXPECT_FALSE(child<QPushButton>("report-download")->icon().isNull());
    EXPECT_FALSE(child<QWidget>("report-download-busy")->isVisible());
    click("report-download");
    EXPECT_TRUE(dialog->busy());
    // Busy: a small white ring turns where the icon stood; the label stays as it was.
    auto* ring = child<QWidget>("report-download-busy");
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->size(), QSize(18, 18));
    EXPECT_TRUE(child<QPushButton>("report-download")->icon().isNull());
    EXPECT_EQ(child<QPushButton>("report-download")->text(), QStringLiteral("PDF ডাউনলোড"));
    EXPECT_FALSE(child<QPushButton>("report-download")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("report-close")->isEnabled());
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !saves.empty(); }, 60000));

    // A second press while the first PDF is made does nothing.
    auto second = dialog->downloadSurveyReportPdf();
    EXPECT_TRUE(second.isCompleted());
    quillmark::testing::pumpTurns();
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].name, "Survey_Report.pdf");
    EXPECT_EQ(saves[0].mime, "application/pdf");
    EXPECT_EQ(text(saves[0].bytes).rfind("%PDF-1.4\n", 0), 0u);

    gate.complete("/downloads/Survey_Report.pdf");
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(hints.empty());
}

TEST_F(PrintReportDialogTest, FailedSaveShowsTheHintAndKeepsTheDialogOpen) {
    dialog->setSaver([this](ReportBytes bytes, std::string name, std::string mime) {
        saves.push_back({std::move(bytes), std::move(name), std::move(mime)});
        return framework::Future<std::string>::failed(
            std::make_exception_ptr(std::runtime_error("disk full")));
    });
    auto done = dialog->downloadSurveyReportPdf();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }, 60000));
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0], QStringLiteral("PDF ডাউনলোডে সমস্যা হয়েছে!"));
    EXPECT_FALSE(dialog->busy());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(child<QPushButton>("report-download")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("report-close")->isEnabled());
}

TEST_F(PrintReportDialogTest, AFailureAfterTheDialogClosedStillReachesTheWorkspace) {
    framework::Promise<std::string> gate;
    dialog->setSaver(pendingSaver(gate));
    auto done = dialog->downloadSurveyReportPdf();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !saves.empty(); }, 60000));
    dialog.reset();
    gate.completeError(std::make_exception_ptr(std::runtime_error("gone")));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0], QStringLiteral("PDF ডাউনলোডে সমস্যা হয়েছে!"));
}

}  // namespace
}  // namespace quillmark::easy
