// What the report outputs compute without a screen: report plots, captions, export tests,
// length texts, file names, the JPEG encoding and the one-page raster PDF.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include "easy_measure/canvas/easy_dimension_layout.h"
#include "report_test_support.h"

namespace quillmark::easy {
namespace {

using namespace report_test;

// An id counts when its kind can name a plot and its number is a valid index into drawing.plots.
// With five plots the valid range is 0 to 4, and the names p0 to p4 let the loop check that each
// returned plot belongs to its index.
TEST(PrintReportPlots, SelectionIdsCountOnceAndOnlyForValidPlotIndexes) {
    EasyDrawing drawing;
    for (int i = 0; i < 5; ++i)
        drawing.plots.push_back(rectangle(i * 20, 0, 10, 10, "p" + std::to_string(i)));
    struct Case {
        std::vector<std::string> ids;
        std::vector<int> indexes;
    };
    // In the first case "line:0" drops out for its kind, the second "plot:2" as a duplicate and
    // "circle:7" because 7 is past the last plot. The second case shows that circle ids do resolve
    // to plot indexes and that the order of the ids is kept. The third holds malformed numbers, a
    // negative one, one with a leading space and an empty one, and none of them may be half parsed
    // into an index.
    const std::vector<Case> cases{
        {{"plot:2", "line:0", "plot:2", "circle:7"}, {2}},
        {{"circle:4", "plot:0"}, {4, 0}},
        {{"plot:x", "plot:1:2", "plot:-1", "plot: 1", "marker:1", "plot:"}, {}},
    };
    for (const Case& c : cases) {
        const PrintReportSelection selection = printReportPlots(drawing, c.ids);
        EXPECT_EQ(selection.plotIndexes, c.indexes);
        // The plots are compared only when an index was found: with none, the selection falls back
        // to plots chosen from the whole drawing, so its size need not match.
        if (!c.indexes.empty()) {
            ASSERT_EQ(selection.plots.size(), c.indexes.size());
            for (std::size_t i = 0; i < c.indexes.size(); ++i) {
                EXPECT_EQ(selection.plots[i].name, "p" + std::to_string(c.indexes[i]));
            }
        }
    }
}

TEST(PrintReportPlots, WithoutSelectionRoadsAndOnePointPlotsStayOut) {
    EasyDrawing drawing;
    drawing.plots.push_back(rectangle(0, 0, 10, 10, "a"));
    EasyPlot road = rectangle(20, 0, 10, 10, "road");
    road.role = "road";
    drawing.plots.push_back(road);
    drawing.plots.push_back(plotOf({{1, 1}}, "dot"));
    EasyPlot hidden = plotOf({{0, 0}, {5, 5}}, "hidden");
    hidden.visible = false;
    drawing.plots.push_back(hidden);

    // A line id gives no plot index, so this call takes the same path as an empty selection.
    const PrintReportSelection selection = printReportPlots(drawing, {"line:0"});
    EXPECT_TRUE(selection.plotIndexes.empty());
    // The road is left out by its role and "dot" for having a single point. "hidden" stays in: two
    // points are enough, and visible = false does not exclude a plot here.
    ASSERT_EQ(selection.plots.size(), 2u);
    EXPECT_EQ(selection.plots[0].name, "a");
    EXPECT_EQ(selection.plots[1].name, "hidden");
}

TEST(PrintDeskPlotCaption, DagNumberAndNameOrSerial) {
    struct Case {
        std::string dag, name;
        int index;
        std::string caption;
    };
    // The index counts from zero and the serial from one, so index 4 reads ৫ and index 10 reads
    // ১১. The serial appears only when both dag and name are empty, and the dag keeps the digits
    // it was given.
    const std::vector<Case> cases{{"", "", 4, "প্লট ৫"},
                                  {"12", "ক", 0, "দাগ 12 · ক"},
                                  {"7", "", 0, "দাগ 7"},
                                  {"", "খ", 2, "খ"},
                                  {"", "", 10, "প্লট ১১"}};
    for (const Case& c : cases) {
        EXPECT_EQ(printDeskPlotCaption(plotOf({}, c.name, c.dag), c.index), c.caption);
    }
}

TEST(ExportTests, WhatCountsAsSomethingToExportOrRender) {
    EasyDrawing drawing;
    EXPECT_TRUE(drawing.hasNothingToExport());
    EXPECT_TRUE(drawing.hasNothingToRender());
    // Markers, survey points and a single current point count for neither test.
    drawing.markers.push_back(EasyMarker{});
    drawing.surveyPoints.push_back(EasySurveyPoint{});
    drawing.currentPoints = {{0, 0}};
    EXPECT_TRUE(drawing.hasNothingToExport());
    EXPECT_TRUE(drawing.hasNothingToRender());
    // A second current point makes a stroke that can be drawn, yet an unfinished stroke alone is
    // still nothing to export.
    drawing.currentPoints.push_back({3, 4});
    EXPECT_FALSE(drawing.hasNothingToRender());
    EXPECT_TRUE(drawing.hasNothingToExport());
    drawing.textObjects.push_back(EasyText{});
    EXPECT_FALSE(drawing.hasNothingToExport());
}

TEST(LengthTexts, UnitsDigitsAndRounding) {
    struct Case {
        std::vector<std::string> units;
        double feet;
        std::string text;
    };
    // Rounding carries into the feet: 0.99 ft is 11.88 in, which rounds to 12, so 10.99 ft reads
    // 11′ 0″ and not 10′ 12″. At most two units are shown, so the 66 ft case gives 100 links and 1
    // chain and drops the metres. Repeated and unknown units are skipped, and if no unit is left
    // the text falls back to feet and inches.
    const std::vector<Case> cases{
        {{"ft-in-sym"}, 10.99, "১১′ ০″"},
        {{"ft-in-sym"}, 12.5, "১২′ ৬″"},
        {{"ft", "meter"}, 0, "০.০০′ · ০.০০ মি."},
        {{"link", "chain", "meter"}, 66, "১০০.০০ লিঃ · ১.০০০০ চে."},
        {{"ft", "ft", "bogus"}, 3.456, "৩.৪৬′"},
        {{"bogus"}, 1.5, "১′ ৬″"},
        {{}, 0, "০′ ০″"},
    };
    for (const Case& c : cases) EXPECT_EQ(easycanvas::formatLengthInUnits(c.units, c.feet), c.text) << c.feet;
}

TEST(PartitionReportName, MillisecondsSinceTheEpoch) {
    EXPECT_EQ(partitionReportFileName(1700000000123), "Partition_Report_1700000000123.jpg");
}

TEST(JpegEncoding, FrameBecomesABaselineJpegOfItsSize) {
    QImage picture(37, 21, QImage::Format_RGBA8888);
    picture.fill(QColor(200, 30, 40));
    const RgbaFrame frame = rgbaFrameOf(picture);
    // Four bytes a pixel with no padding between rows.
    EXPECT_EQ(frame.bytes.size(), 37u * 21u * 4u);
    const ReportBytes jpeg = encodeRgbaJpeg(frame);
    ASSERT_GT(jpeg.size(), 2u);
    // FF D8 is the marker that opens a JPEG stream.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    const QImage back = QImage::fromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPEG");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(37, 21));
    const QColor middle = back.pixelColor(18, 10);
    // JPEG is lossy, so the colour is compared with a tolerance.
    EXPECT_NEAR(middle.red(), 200, 6);
    EXPECT_NEAR(middle.green(), 30, 6);
}

TEST(JpegEncoding, MissingPixelsFail) {
    EXPECT_THROW(rgbaFrameOf(QImage()), std::runtime_error);
    // A 4 by 4 frame needs 64 bytes; with only 10 the encoder must throw instead of reading past
    // the end.
    RgbaFrame shortFrame{ReportBytes(10, 0), 4, 4};
    EXPECT_THROW(encodeRgbaJpeg(shortFrame), std::runtime_error);
}

TEST(JpegEncoding, WorkerAnswersOnTheUiThread) {
    quillmark::testing::ensureApp();
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    auto encoded = encodeImageJpeg(picture);
    // A null image is reported through the future; the call itself does not throw.
    auto failed = encodeImageJpeg(QImage());
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return encoded.isCompleted(); }));
    ASSERT_FALSE(encoded.hasError());
    EXPECT_FALSE(
        QImage::fromData(encoded.value().data(), static_cast<int>(encoded.value().size()), "JPEG")
            .isNull());
    EXPECT_TRUE(failed.hasError());
}

// The offsets the cross-reference table lists, in object order.
std::vector<std::size_t> xrefOffsets(const std::string& pdf) {
    std::vector<std::size_t> offsets;
    // Seven entries are the free entry 0 and six objects. If the header is absent, substr throws
    // on npos and the test fails there.
    const auto at = pdf.rfind("xref\n0 7\n");
    // The pattern takes in-use entries only, marked n; the free entry is marked f. The space
    // before the line end belongs to the fixed 20-byte entry.
    static const QRegularExpression entry(QStringLiteral("^(\\d{10}) 00000 n $"),
                                          QRegularExpression::MultilineOption);
    auto it = entry.globalMatch(QString::fromStdString(pdf.substr(at)));
    while (it.hasNext()) offsets.push_back(it.next().captured(1).toULongLong());
    return offsets;
}

TEST(RasterPdf, OneWhitePixelMakesAValidWhitePage) {
    const ReportBytes pdf = buildImagePagePdfFlate({0xFF, 0xFF, 0xFF, 0xFF}, 1, 1);
    const std::string s = text(pdf);
    // rfind from position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(s.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_NE(s.find("/MediaBox [0 0 595.28 841.89]"), std::string::npos);
    // The matrix stretches the image's unit square over the whole page, whatever the pixel
    // proportions.
    EXPECT_NE(s.find("q 595.28 0 0 841.89 0 0 cm /Im0 Do Q"), std::string::npos);
    EXPECT_NE(s.find("<< /Title (Survey Report) /Producer (Quillmark Primer Measure) >>"),
              std::string::npos);

    // Every cross-reference entry points at its object's number; startxref at "xref".
    const std::vector<std::size_t> offsets = xrefOffsets(s);
    ASSERT_EQ(offsets.size(), 6u);
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        EXPECT_EQ(s.compare(offsets[k], 8, std::to_string(k + 1) + " 0 obj\n"), 0) << k + 1;
    }
    const auto start = s.find("startxref\n");
    // 10 is the length of "startxref\n"; stoul stops at the line end after the number.
    const std::size_t xref = std::stoul(s.substr(start + 10));
    EXPECT_EQ(s.compare(xref, 5, "xref\n"), 0);
    EXPECT_EQ(s.substr(s.size() - 7), "\n%%EOF\n");

    const auto lengthAt = s.find("/FlateDecode /Length ");
    // 21 is the length of the text searched for, so the number read is the compressed stream's
    // length.
    const std::size_t length = std::stoul(s.substr(lengthAt + 21));
    EXPECT_EQ(inflateStreamAfter(s, "/Subtype /Image", length), QByteArray("\xFF\xFF\xFF", 3));

    const ToolRun check = runOnFile(pdf, QStringLiteral("qpdf"), {QStringLiteral("--check")});
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST(RasterPdf, AlphaIsDroppedShortInputStaysBlackExtraInputIsIgnored) {
    // Two pixels wanted: a transparent red one, then nothing (short input); a third is ignored.
    const ReportBytes pdf = buildImagePagePdfFlate({255, 0, 0, 0}, 2, 1);
    const std::string s = text(pdf);
    const std::size_t length = std::stoul(s.substr(s.find("/FlateDecode /Length ") + 21));
    // The red pixel has alpha 0 and still comes out as FF 00 00, so colour is not blended with
    // alpha. The explicit size 6 is needed because the expected bytes contain zeros.
    EXPECT_EQ(inflateStreamAfter(s, "/Subtype /Image", length),
              QByteArray("\xFF\x00\x00\x00\x00\x00", 6));

    // One pixel is wanted: bytes 1 to 3 are kept, 4 is its alpha and 5 to 8 lie beyond the image.
    const ReportBytes extra = buildImagePagePdfFlate({1, 2, 3, 4, 5, 6, 7, 8}, 1, 1);
    const std::string e = text(extra);
    const std::size_t extraLength = std::stoul(e.substr(e.find("/FlateDecode /Length ") + 21));
    EXPECT_EQ(inflateStreamAfter(e, "/Subtype /Image", extraLength), QByteArray("\x01\x02\x03", 3));
}

TEST(RasterPdf, AFullReportRasterKeepsItsPixelSizeOnAnA4Page) {
    // Empty input is allowed and gives a black raster. 2480 by 3508 pixels is A4 at about 300 dots
    // per inch, while the page itself stays in points.
    const ReportBytes pdf = buildImagePagePdfFlate({}, 2480, 3508);
    const std::string s = text(pdf);
    EXPECT_NE(s.find("/Width 2480 /Height 3508"), std::string::npos);
    const ToolRun info = runOnFile(pdf, QStringLiteral("pdfinfo"), {});
    EXPECT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("595.28 x 841.89 pts (A4)"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Title:           Survey Report"), std::string::npos) << info.output;
}

}  // namespace
}  // namespace quillmark::easy

namespace quillmark::easy {
namespace {

TEST(SatelliteCapture, AsksTheRegisteredSourceOnly) {
    // A copy, not a reference: the hook is shared state that this test replaces below and must put
    // back.
    const SatelliteCapture original = satelliteCaptureHook();
    EXPECT_FALSE(satelliteCaptureHook()(QSize(10, 10)).has_value());

    // Only the addresses matter; they stand for the views that own a source.
    int first = 0;
    int second = 0;
    registerSatelliteCaptureSource(&first, [](QSizeF size) -> std::optional<QImage> {
        QImage image(size.toSize(), QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
    });
    const auto captured = satelliteCaptureHook()(QSize(30, 20));
    ASSERT_TRUE(captured.has_value());
    EXPECT_EQ(captured->size(), QSize(30, 20));

    // A view that is no longer the registered one cannot withdraw the current one.
    unregisterSatelliteCaptureSource(&second);
    EXPECT_TRUE(satelliteCaptureHook()(QSize(5, 5)).has_value());
    unregisterSatelliteCaptureSource(&first);
    EXPECT_FALSE(satelliteCaptureHook()(QSize(5, 5)).has_value());

    // The hook itself is replaceable (tests and the export put their own in).
    satelliteCaptureHook() = [](QSizeF) {
        return std::optional<QImage>(QImage(1, 1, QImage::Format_RGB32));
    };
    EXPECT_TRUE(satelliteCaptureHook()(QSize(5, 5)).has_value());
    // Without this, later tests in the same process would get the one-pixel image.
    satelliteCaptureHook() = original;
    EXPECT_FALSE(satelliteCaptureHook()(QSize(5, 5)).has_value());
}

}  // namespace
}  // namespace quillmark::easy
