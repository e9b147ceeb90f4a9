// The measurement and division report: its rows and total, the pages (ten rows each, the
// eleventh row at the top of page two) and the PDF judged by qpdf and pdfinfo.

#include "primer_measure/export/measurement_report.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "export_fixture.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/export/export_texts.h"

namespace quillmark::primer {
namespace {

using testing::awaitValue;
using testing::fixtureDocument;
using testing::Json;
using testing::runCommandLine;

// Builds count rectangles of 50 × 40 ft, one every 60 ft so that neighbours never touch. Starting
// from the fixture keeps its name, its scale of 1 ft per pixel and its normalised style; only the
// items are replaced. The dagNo is stored here as a JSON number, while the fixture's own plot
// stores it as a string.
MeasureDocument manyPlots(int count) {
    MeasureDocument document = fixtureDocument();
    document.items.clear();
    for (int i = 0; i < count; ++i) {
        const double x = 60.0 * i;
        document.items.push_back(makeMeasureItem(
            "plot", {{x, 0}, {x + 50, 0}, {x + 50, 40}, {x, 40}}, Json{{"dagNo", i + 1}}));
    }
    return document;
}

// Whether any pixel of the rectangle is darker than the white paper.
bool inked(const QImage& page, const QRect& box) {
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (page.pixelColor(x, y).lightness() < 200) return true;
        }
    }
    return false;
}

// The fixture's three items are followed by a plot without a name, a plot with an empty dagNo and
// a null name, and a marker. Six items give five rows: the marker has neither area nor length to
// report. It is added last so that row i still matches items[i].
TEST(MeasurementReport, RowsNameTheItemsAndGiveTheirAreasAndLengths) {
    MeasureDocument document = fixtureDocument();
    document.items.push_back(
        makeMeasureItem("plot", {{0, 0}, {10, 0}, {10, 10}}, Json{{"dagNo", "12"}}));
    document.items.push_back(makeMeasureItem("plot", {{0, 0}, {10, 0}, {10, 10}},
                                             Json{{"dagNo", ""}, {"name", nullptr}}));
    document.items.push_back(makeMeasureItem("marker", {{5, 5}}, Json::object()));
    const auto rows = measurementReportRows(document);
    const Json& settings = document.drawingStyle;
    struct Expected {
        std::string title;
        std::string area;
        // Points into document.items, so the table is built after the last push_back; adding an
        // item later could move the vector's storage and leave these pointers dangling.
        const MeasureItem* item;
    };
    // The hidden plot of an export copy would already be gone; here every measured item counts.
    const std::vector<Expected> expected = {
        {"North \"A\" · 101", formatAreaLabel(settings, 20000), &document.items[0]},
        {"line", kNoAreaText, &document.items[1]},
        {kPlotName, formatAreaLabel(settings, 1250), &document.items[2]},
        {std::string(kPlotName) + " · 12", formatAreaLabel(settings, 50), &document.items[3]},
        {kPlotName, formatAreaLabel(settings, 50), &document.items[4]},
    };
    // Must stop the test on a mismatch, because the loop below indexes expected by the row number.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].title, expected[i].title);
        EXPECT_EQ(rows[i].area, expected[i].area);
        EXPECT_EQ(rows[i].length,
                  formatSideLengthLabel(settings, perimeterFt(*expected[i].item, 1)));
    }
    // 20000 + 1250 + 50 + 50 = 21350; the line has no area and adds nothing.
    EXPECT_EQ(measurementReportTotal(document, rows), formatAreaLabel(settings, 21350));
}

TEST(MeasurementReport, ElevenRowsMakeTwoPagesWithTheLastRowOnTopOfTheSecond) {
    quillmark::testing::ensureApp();
    const MeasureDocument document = manyPlots(11);
    const auto rows = measurementReportRows(document);
    const std::string total = measurementReportTotal(document, rows);
    // The last two arguments are the page's index, counted from zero, and the number of pages. The
    // null QImage stands for a report without a drawing.
    const QImage first = paintMeasurementReportPage(document, rows, total, QImage(), 0, 2);
    const QImage second = paintMeasurementReportPage(document, rows, total, QImage(), 1, 2);
    ASSERT_EQ(second.size(), QSize(kReportPageWidth, kReportPageHeight));
    // Rows are 46 pixels apart, so row two starts at 1112 + 46 = 1158 and row ten at 1112 + 414 =
    // 1526. On the second page the first slot holds row eleven and the next one must stay blank.
    const QRect rowOne(60, 1112, 400, 24);
    const QRect rowTwo(60, 1158, 400, 24);
    const QRect rowTen(60, 1112 + 46 * 9, 400, 24);
    EXPECT_TRUE(inked(first, rowOne));
    EXPECT_TRUE(inked(first, rowTen));
    EXPECT_TRUE(inked(second, rowOne));
    EXPECT_FALSE(inked(second, rowTwo));
    // Both pages show the total; the drawing box is empty without a picture.
    EXPECT_TRUE(inked(second, QRect(60, 1602, 600, 24)));
    EXPECT_FALSE(inked(second, QRect(100, 260, 1000, 700)));

    QImage picture(100, 400, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QImage tall = paintMeasurementReportPage(document, rows, total, picture, 0, 2);
    // A tall picture is drawn 820 high and 205 wide, centred on (620, 620).
    EXPECT_TRUE(inked(tall, QRect(520, 212, 200, 4)));
    // The picture covers x from 517.5 to 722.5, so these strips on either side stay white only if
    // it keeps its 1 to 4 proportions instead of being stretched across the box.
    EXPECT_FALSE(inked(tall, QRect(500, 300, 10, 600)));
    EXPECT_FALSE(inked(tall, QRect(730, 300, 10, 600)));
}

TEST(MeasurementReport, PdfPagesPassTheCheckers) {
    quillmark::testing::ensureApp();
    QTemporaryDir dir;
    struct Case {
        const char* name;
        MeasureDocument document;
        std::vector<MeasureMapLayer> layers;
        const char* pages;
    };
    // With no items the table has no rows, yet the report must still have one page for the map.
    MeasureDocument mapOnly = fixtureDocument();
    mapOnly.items.clear();
    const std::vector<Case> cases = {
        {"eleven rows", manyPlots(11), {}, "2"},
        {"map only", mapOnly, {testing::colourLayer(0, 0, 300, 200, Qt::green)}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportBytes pdf = awaitValue(buildMeasurementReportPdf(c.document, c.layers));
        const std::string path = testing::writeTemp(dir, std::string(c.name) + ".pdf", pdf);
        // The quotes are needed because the case names, and so the file names, contain spaces.
        const auto check = runCommandLine("qpdf --check '" + path + "'");
        EXPECT_EQ(check.status, 0) << check.output;
        const auto info = runCommandLine("pdfinfo '" + path + "'");
        EXPECT_EQ(testing::infoField(info.output, "Pages"), c.pages);
        EXPECT_EQ(testing::infoField(info.output, "Page size"), "595.28 x 841.89 pts (A4)");
    }
}

}  // namespace
}  // namespace quillmark::primer
