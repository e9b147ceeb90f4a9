// The division report: its texts, the fit of the share drawing, colours and label points, the
// painted page and the dialog's save.

#include "easy_measure/document/easy_division_report.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <cmath>

#include "report_test_support.h"

namespace quillmark::easy {
namespace {

using namespace report_test;

TEST(DivisionReportTexts, RowsTakeTheirPercentFromThePrintedArea) {
    // 66 x 66 ft = 10 decimals, 66 x 33 ft = 5 decimals, of a 15-decimal plot.
    const EasyPlot first = rectangle(0, 0, 66, 66, "ক");
    const EasyPlot second = rectangle(66, 0, 33, 66, "খ");
    EXPECT_EQ(divisionShareRowText(1, first, 1.0, 15), "১. ক — ১০.০০০ শতক (৬৬.৭%)");
    EXPECT_EQ(divisionShareRowText(2, second, 1.0, 15), "২. খ — ৫.০০০ শতক (৩৩.৩%)");
    // Half the feet per pixel is a quarter of the area.
    EXPECT_EQ(divisionShareRowText(1, first, 0.5, 15), "১. ক — ২.৫০০ শতক (১৬.৭%)");
    // A main plot without area gives no percentage instead of a division by zero.
    EXPECT_EQ(divisionShareRowText(3, first, 1.0, 0), "৩. ক — ১০.০০০ শতক (০.০%)");
    EXPECT_EQ(divisionSummaryText("মূল", 15), "মূল প্লট: মূল | মোট জমি: ১৫.০০০ শতক");
    EXPECT_EQ(divisionFooterText(QDate(2026, 12, 15), "example.org"),
              "রিপোর্ট তৈরি: ১৫/১২/২০২৬ | Primer Measure - example.org");
}

TEST(DivisionReportFit, ScaleFromTheBoundsOfAllShares) {
    EXPECT_FALSE(divisionDrawingFit({}).has_value());
    EXPECT_FALSE(divisionDrawingFit({plotOf({})}).has_value());

    const auto box = divisionDrawingFit({rectangle(0, 0, 100, 50), rectangle(100, 0, 100, 50)});
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->scale, 0.8 * std::min(1000.0 / 200, 800.0 / 50));
    EXPECT_EQ(box->toPage({100, 25}), QPointF(620, 620));

    // A vertical line: the scale comes from the height alone.
    const auto line = divisionDrawingFit({plotOf({{5, 0}, {5, 100}})});
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->scale, 6.4);
    EXPECT_EQ(line->toPage({5, 100}), QPointF(620, 940));

    // One point: scale 1, drawn at the page centre.
    const auto dot = divisionDrawingFit({plotOf({{40, -7}})});
    ASSERT_TRUE(dot);
    EXPECT_DOUBLE_EQ(dot->scale, 1);
    EXPECT_EQ(dot->toPage({40, -7}), QPointF(620, 620));
}

TEST(DivisionReportColours, ColourTextsAndTheRedFallback) {
    struct Case {
        std::string text;
        QColor colour;
    };
    const std::vector<Case> cases{{"#0f0", QColor(0, 255, 0)},
                                  {"#1E293B", QColor(0x1E, 0x29, 0x3B)},
                                  {"#801E293B", QColor(0x1E, 0x29, 0x3B, 0x80)},
                                  {"red", QColor(0xDC, 0x26, 0x26)},
                                  {"#12345", QColor(0xDC, 0x26, 0x26)},
                                  {"#GG0000", QColor(0xDC, 0x26, 0x26)},
                                  {"", QColor(0xDC, 0x26, 0x26)}};
    for (const Case& c : cases) EXPECT_EQ(parseColorText(c.text), c.colour) << c.text;
}

TEST(DivisionReportLabels, AnchorLiesInsideThePlot) {
    EXPECT_EQ(plotLabelAnchor({}), (EasyPoint{0, 0}));
    EXPECT_EQ(plotLabelAnchor({{3, 4}, {9, 9}}), (EasyPoint{3, 4}));
    EXPECT_EQ(plotLabelAnchor(rectangle(0, 0, 100, 100).points), (EasyPoint{50, 50}));
    // An L whose box centre lies outside it: the anchor is a grid cell inside the L.
    const EasyPoint anchor =
        plotLabelAnchor({{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 100}, {0, 100}});
    EXPECT_TRUE((anchor.y < 20 && anchor.x >= 0 && anchor.x <= 100) ||
                (anchor.x < 20 && anchor.y >= 0 && anchor.y <= 100))
        << anchor.x << "," << anchor.y;
}

class DivisionReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        model.drawing().feetPerPixel = 1.0;
        model.onHint = [this](const QString& text, int) { hints.push_back(text); };
        EasyPlot first = rectangle(0, 0, 66, 66, "ক");
        first.color = "#2563EB";
        EasyPlot second = rectangle(66, 0, 33, 66, "খ");
        second.color = "#16A34A";
        shares = {first, second};
    }

    EasyWorkspaceModel model;
    std::vector<EasyPlot> shares;
    std::vector<QString> hints;
    std::vector<std::pair<std::string, std::string>> saves;
    ReportBytes savedBytes;
};

TEST_F(DivisionReportTest, PageShowsSwatchesRuleAndTheShareDrawing) {
    const QImage page = renderDivisionReportImage(model, shares, "মূল", 15, QDate(2026, 1, 5));
    ASSERT_EQ(page.size(), QSize(1240, 1754));
    EXPECT_EQ(page.pixelColor(138, 1238), QColor(0x25, 0x63, 0xEB));  // first swatch
    EXPECT_EQ(page.pixelColor(138, 1293), QColor(0x16, 0xA3, 0x4A));  // second swatch
    EXPECT_EQ(page.pixelColor(600, 1120), QColor(0xE2, 0xE8, 0xF0));  // rule
    EXPECT_EQ(page.pixelColor(5, 5), QColor(Qt::white));
    // The first share is filled with its colour at 45 % over white, left of the page centre.
    const auto fit = divisionDrawingFit(shares);
    ASSERT_TRUE(fit);
    const QPointF inside = fit->toPage({20, 50});
    const QColor fill = page.pixelColor(inside.toPoint());
    EXPECT_NEAR(fill.red(), 255 - 0.45 * (255 - 0x25), 3);
    EXPECT_NEAR(fill.blue(), 255 - 0.45 * (255 - 0xEB), 3);
    // A corner mark is a dot of the share's colour.
    const QColor corner = page.pixelColor(fit->toPage({0, 66}).toPoint());
    EXPECT_EQ(corner, QColor(0x25, 0x63, 0xEB));
}

TEST_F(DivisionReportTest, EachCornerIsMarkedRightAfterItsOwnSideLabel) {
    // Corner by corner the page draws the side that starts there and then that corner's mark, so
    // the label of the closing side (last corner back to the first) lies over the first corner's
    // mark, while every other corner's mark lies over the label of the side that ends there.
    // A long wedge whose short closing side points at the plot's middle: that side's label box,
    // pushed towards the middle, covers the first corner.
    EasyPlot wedge;
    wedge.name = "ক";
    wedge.color = "#2563EB";
    wedge.points = {{0, 0}, {300, -20}, {300, 20}, {-16, 1}};
    shares = {wedge};
    const QColor colour(0x25, 0x63, 0xEB);
    const QImage page = renderDivisionReportImage(model, shares, "মূল", 15, QDate(2026, 1, 5));
    const auto fit = divisionDrawingFit(shares);
    ASSERT_TRUE(fit);
    const QPointF first = fit->toPage(wedge.points[0]);
    const QPointF anchor = fit->toPage(plotLabelAnchor(wedge.points));
    const QPointF closingMiddle = (fit->toPage(wedge.points[3]) + first) / 2;
    // The fixture holds: the closing side's label point lies within a few pixels of the corner.
    const QPointF towards = anchor - closingMiddle;
    const QPointF label = closingMiddle + towards / std::hypot(towards.x(), towards.y()) * 14;
    ASSERT_LT(std::hypot(label.x() - first.x(), label.y() - first.y()), 8.0);
    EXPECT_NE(page.pixelColor(first.toPoint()), colour)
        << "the closing side's label belongs over the first corner's mark";
    // Further corners keep their marks on top.
    EXPECT_EQ(page.pixelColor(fit->toPage(wedge.points[1]).toPoint()), colour);
    EXPECT_EQ(page.pixelColor(fit->toPage(wedge.points[2]).toPoint()), colour);
}

TEST_F(DivisionReportTest, ASharesFillIsAt45PercentWhateverItsColoursOwnAlpha) {
    // A colour text may carry an alpha byte; the share is still filled at 45 % of its colour.
    for (const char* colour : {"#DC2626", "#80DC2626", "#FFDC2626"}) {
        shares[0].color = colour;
        const QImage page = renderDivisionReportImage(model, shares, "মূল", 15, QDate(2026, 1, 5));
        const auto fit = divisionDrawingFit(shares);
        ASSERT_TRUE(fit);
        const QColor fill = page.pixelColor(fit->toPage({20, 50}).toPoint());
        EXPECT_NEAR(fill.red(), 255 - 0.45 * (255 - 0xDC), 3) << colour;
        EXPECT_NEAR(fill.green(), 255 - 0.45 * (255 - 0x26), 3) << colour;
        EXPECT_NEAR(fill.blue(), 255 - 0.45 * (255 - 0x26), 3) << colour;
    }
}

TEST_F(DivisionReportTest, DialogPaintsThePageOnceThenSavesItAsJpeg) {
    DivisionReportDialog dialog(model, shares, "মূল", 15);
    dialog.show();
    auto* save = dialog.findChild<QPushButton*>(QStringLiteral("division-report-save"));
    ASSERT_NE(save, nullptr);
    // "সেভ / প্রিন্ট" with the download icon before it, not an arrow written as text.
    EXPECT_EQ(save->text(), QStringLiteral("সেভ / প্রিন্ট"));
    EXPECT_FALSE(save->icon().isNull());
    EXPECT_FALSE(dialog.pageImage().has_value());
    EXPECT_FALSE(save->isEnabled());
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return dialog.pageImage().has_value(); }));
    EXPECT_EQ(dialog.pageImage()->size(), QSize(1240, 1754));
    EXPECT_TRUE(save->isEnabled());

    framework::Promise<std::string> gate;
    dialog.setClock([] { return std::int64_t{1700000000123}; });
    dialog.setSaver([this, gate](ReportBytes bytes, std::string name, std::string mime) {
        savedBytes = std::move(bytes);
        saves.emplace_back(std::move(name), std::move(mime));
        return gate.future();
    });
    save->click();
    EXPECT_TRUE(dialog.busy());
    EXPECT_FALSE(save->isEnabled());
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !saves.empty(); }));
    auto second = dialog.savePartitionReportJpeg();  // busy: nothing
    EXPECT_TRUE(second.isCompleted());
    quillmark::testing::pumpTurns();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].first, "Partition_Report_1700000000123.jpg");
    EXPECT_EQ(saves[0].second, "image/jpeg");
    const QImage jpeg =
        QImage::fromData(savedBytes.data(), static_cast<int>(savedBytes.size()), "JPEG");
    EXPECT_EQ(jpeg.size(), QSize(1240, 1754));

    gate.complete("/downloads/x.jpg");
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !dialog.busy(); }));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(hints.empty());
}

TEST_F(DivisionReportTest, TheSaveButtonLooksFadedUntilThePageIsReady) {
    QWidget host;
    host.resize(700, 1000);
    auto* dialog = new DivisionReportDialog(model, shares, "মূল", 15, &host);
    dialog->setGeometry(50, 20, 600, 900);
    host.show();
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("division-report-save"));
    ASSERT_NE(save, nullptr);
    const QColor accent(0x3B, 0x82, 0xF6);
    // Inside the button's rounded fill, left of its icon and label.
    const auto fillOf = [save] {
        const QImage shot = save->grab().toImage();
        return shot.pixelColor(QPoint(6, shot.height() / 2));
    };
    ASSERT_FALSE(dialog->pageImage().has_value());
    ASSERT_FALSE(save->isEnabled());
    EXPECT_NE(fillOf(), accent) << "an inert save must not look like the primary action";
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return dialog->pageImage().has_value(); }));
    ASSERT_TRUE(save->isEnabled());
    EXPECT_EQ(fillOf(), accent);
}

TEST_F(DivisionReportTest, FailedSaveShowsTheHintAndAllowsAnotherTry) {
    DivisionReportDialog dialog(model, shares, "মূল", 15);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return dialog.pageImage().has_value(); }));
    int attempts = 0;
    dialog.setSaver([&attempts](ReportBytes, std::string, std::string) {
        ++attempts;
        return framework::Future<std::string>::failed(
            std::make_exception_ptr(std::runtime_error("save-failed")));
    });
    auto done = dialog.savePartitionReportJpeg();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0], QStringLiteral("রিপোর্ট সেভ করা যায়নি"));
    EXPECT_FALSE(dialog.busy());
    auto again = dialog.savePartitionReportJpeg();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return again.isCompleted(); }));
    EXPECT_EQ(attempts, 2);
}

}  // namespace
}  // namespace quillmark::easy
