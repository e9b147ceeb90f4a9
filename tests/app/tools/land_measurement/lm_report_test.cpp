// The land measurement report: its parts and cover texts, the paging of the part cards, the
// pictures of the pages, the JPEG and PNG bytes, and the PDF judged by outside checkers.
#include "tools/land_measurement/lm_report.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "lm_output_fixtures.h"
#include "tests/app/services/client/test_await.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/land_measurement/lm_result_actions.h"
#include "tests/support/outside_tools.h"

using namespace quillmark;
using namespace quillmark::landmeasure;
using lmout_test::solvedRectangle;

namespace {

// Makes a part whose card height depends on `lines` alone: title, result and colour stay fixed and
// the lines are identical, so two cards differ by a known number of equal lines.
LandStep partStep(LandStepKind kind, int lines) {
    LandStep step;
    step.kind = kind;
    step.title = "ত্রিভুজ ১";
    for (int i = 0; i < lines; ++i) step.lines.push_back("✓ s = (a + b + c) ÷ 2");
    step.result = "ক্ষেত্রফল = ১২৫০ বর্গফুট";
    step.color = 0xFFEF4444;
    return step;
}

LandFigureView exportView() {
    LandFigureView view;
    view.exportView = true;
    return view;
}

// Reads a pixel as an opaque colour. fromRgb drops the alpha, so the comparison with the constants
// below rests on red, green and blue alone.
QColor pixel(const QImage& image, int x, int y) {
    return QColor::fromRgb(image.pixel(x, y));
}

// The number of colour components the first JPEG frame header declares; -1 when none is found.
int jpegComponents(const QByteArray& jpeg) {
    // Starts after the two-byte start-of-image marker and tries each byte position instead of
    // hopping from segment to segment. The bound keeps i + 9, the furthest byte read, inside the
    // data.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        // C0 to C2 mark baseline, extended and progressive frames; C4, the Huffman tables, must
        // stay outside the range. After the marker come length (2 bytes), precision (1), height
        // (2) and width (2), which puts the component count at offset 9.
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && marker >= 0xC0 && marker <= 0xC2) {
            return static_cast<unsigned char>(jpeg[i + 9]);
        }
    }
    return -1;
}

}  // namespace

TEST(LandReport, PartsAreTheTrianglesQuadsAndCurvedPiecesOfTheResult) {
    const LandMeasureDocument curved = solvedRectangle(true);
    const std::vector<LandStep> parts = landReportParts(curved);
    ASSERT_EQ(parts.size(), 3u);
    int curves = 0;
    // This index only moves forward through the result's steps. A part that is out of order or
    // missing from the result runs it to the end, and the check below fails.
    std::size_t next = 0;
    for (const LandStep& part : parts) {
        EXPECT_TRUE(part.kind == LandStepKind::triangle || part.kind == LandStepKind::quad ||
                    part.kind == LandStepKind::curve);
        curves += part.kind == LandStepKind::curve ? 1 : 0;
        // In the result's own order.
        while (next < curved.result->steps.size() &&
               curved.result->steps[next].title != part.title) {
            ++next;
        }
        EXPECT_LT(next, curved.result->steps.size()) << part.title;
        // Steps past the match, so that two parts with the same title need two steps in the
        // result.
        ++next;
    }
    EXPECT_EQ(curves, 1);
    // A document without a result gives an empty list, not a failure.
    EXPECT_TRUE(landReportParts(LandMeasureDocument()).empty());
}

TEST(LandReport, CoverTotalsInSquareFeetAndTheFourLocalUnits) {
    struct Case {
        double squareFeet;
        const char* total;
        std::vector<std::string> units;
    };
    // The units are the area divided by 435.6, 720, 14,400 and 43,560. For 5,000 that is 11.478,
    // 6.944, 0.347 and 0.115. Values show up to three decimals and at least two: 3.025 keeps its
    // third, while 60.5 is written 60.50 and 1 is written 1.00.
    const Case cases[] = {
        {5000, "৫,০০০.০০ বর্গফুট", {"১১.৪৭৮", "৬.৯৪৪", "০.৩৪৭", "০.১১৫"}},
        {43560, "৪৩,৫৬০.০০ বর্গফুট", {"১০০.০০", "৬০.৫০", "৩.০২৫", "১.০০"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(landReportTotalText(c.squareFeet), c.total);
        EXPECT_EQ(landReportUnitValues(c.squareFeet), c.units) << c.squareFeet;
    }
    EXPECT_EQ(landReportPartsSentence(0),
              "এই জমিটি হিসাব করতে মোট ০ টি খন্ড আকৃতি করে হিসাব করা হয়েছে।");
}

TEST(LandReport, FigureKeepsItsAspectRatioInTheCoverBox) {
    struct Case {
        QSizeF canvas;
        double scale;
        QPointF origin;
    };
    // The box is 1100 x 810 with its corner at (70, 190). The smaller of the two ratios is the
    // scale and the spare room is split evenly. For 800 x 400, min(1.375, 2.025) = 1.375 gives a
    // height of 550, so y = 190 + (810 - 550) / 2 = 320. For 550 x 810, x = 70 + (1100 - 550) / 2
    // = 345.
    const Case cases[] = {{QSizeF(800, 400), 1.375, QPointF(70, 320)},
                          {QSizeF(1100, 810), 1, QPointF(70, 190)},
                          {QSizeF(550, 810), 1, QPointF(345, 190)}};
    for (const Case& c : cases) {
        const CoverFigurePlacement placement = coverFigurePlacement(c.canvas);
        EXPECT_DOUBLE_EQ(placement.scale, c.scale) << c.canvas.width();
        EXPECT_NEAR(placement.origin.x(), c.origin.x(), 1e-9);
        EXPECT_NEAR(placement.origin.y(), c.origin.y(), 1e-9);
    }
}

TEST(LandReport, CardsAreAtLeast320HighAndGrowWithTheirLines) {
    // Qt needs its application object before fonts can be measured, so this comes first in each
    // test that lays out or paints text.
    quillmark::testing::ensureApp();
    // No lines and three lines both end at the minimum height. The growth per line therefore has
    // to be measured between two cards that are already above it, which the check on twenty lines
    // makes sure of.
    EXPECT_DOUBLE_EQ(measureLandReportPartCard(partStep(LandStepKind::triangle, 0)), 320);
    EXPECT_DOUBLE_EQ(measureLandReportPartCard(partStep(LandStepKind::curve, 3)), 320);
    const double twenty = measureLandReportPartCard(partStep(LandStepKind::quad, 20));
    const double twentyOne = measureLandReportPartCard(partStep(LandStepKind::quad, 21));
    EXPECT_GT(twenty, 320);
    // Each line adds its line box (24 x 1.35) and 6 between lines.
    EXPECT_NEAR(twentyOne - twenty, 24 * 1.35 + 6, 1e-9);
}

TEST(LandReport, CardsArePlacedOnPagesUntilTheyNoLongerFit) {
    quillmark::testing::ensureApp();
    const auto shortCards = [](int count) {
        return std::vector<LandStep>(static_cast<std::size_t>(count),
                                     partStep(LandStepKind::triangle, 1));
    };
    const LandStep tall = partStep(LandStepKind::quad, 60);
    // The oversize cases below mean nothing unless this card is really too high to share a page,
    // so that is settled first.
    ASSERT_GT(measureLandReportPartCard(tall), 1654 - 80);
    struct Case {
        const char* name;
        std::vector<LandStep> parts;
        // The index of the first part on each page; a page runs up to the next start. No parts
        // still give {0}, one page without cards.
        std::vector<int> starts;
    };
    // The first page holds the title and the sentence above its cards: four cards of 320 fit on
    // it, and four on every further page.
    const Case cases[] = {
        {"none", {}, {0}},
        {"three", shortCards(3), {0}},
        {"twelve", shortCards(12), {0, 4, 8}},
        {"thirteen", shortCards(13), {0, 4, 8, 12}},
        // A card taller than the free space starts a page and is placed there anyway.
        {"tall in the middle",
         {partStep(LandStepKind::triangle, 1), tall, partStep(LandStepKind::triangle, 1)},
         {0, 1, 2}},
        {"tall first", {tall, tall}, {0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(landReportPageStarts(c.parts), c.starts) << c.name;
}

TEST(LandReport, PagesArePaintedOnA4PicturesAt150PixelsPerInch) {
    quillmark::testing::ensureApp();
    const LandMeasureDocument document = solvedRectangle(true);
    // The pages arrive through a future, so the test waits for it and rules out an error before
    // reading the value.
    auto pages = renderLandReportPages(document, exportView(), QSizeF(400, 300));
    ASSERT_TRUE(quillmark::testing::awaitFuture(pages));
    ASSERT_FALSE(pages.hasError());
    const std::vector<QImage>& images = pages.value();
    // The cover and one detail page: the curved rectangle's three parts fit on a single page of
    // cards.
    ASSERT_EQ(images.size(), 2u);
    // A4 is 210 x 297 mm; at 150 pixels per inch that is 1240.2 x 1753.9, rounded to whole pixels.
    for (const QImage& image : images) EXPECT_EQ(image.size(), QSize(1240, 1754));

    const QImage& cover = images[0];
    EXPECT_EQ(pixel(cover, 600, 75), QColor(0x4F, 0x46, 0xE5));    // header band
    EXPECT_EQ(pixel(cover, 180, 1100), QColor(0xEC, 0xFD, 0xF5));  // total box
    EXPECT_EQ(pixel(cover, 5, 1750), QColor(0xF8, 0xFA, 0xFC));    // footer band
    // A corner that no band covers proves that the page itself is filled with white.
    EXPECT_EQ(pixel(cover, 5, 5), QColor(Qt::white));
    // The figure is drawn inside its box (the canvas maps to 1100 x 825 clipped by 810 high).
    int inked = 0;
    // Samples every tenth pixel inside the figure box, 79 rows of 108, or 8,532 in all. The
    // outlines are thin and cross few of the samples, hence the low threshold of 50.
    for (int y = 200; y < 990; y += 10) {
        for (int x = 80; x < 1160; x += 10) inked += pixel(cover, x, y) != QColor(Qt::white);
    }
    EXPECT_GT(inked, 50);

    const QImage& detail = images[1];
    EXPECT_EQ(pixel(detail, 5, 1750), QColor(0xF8, 0xFA, 0xFC));
    EXPECT_EQ(pixel(detail, 5, 5), QColor(Qt::white));
}

TEST(LandReport, PdfOfThreePartsHasTwoImagePagesThatOutsideCheckersAccept) {
    quillmark::testing::ensureApp();
    const LandMeasureDocument document = solvedRectangle(true);
    auto built = buildLandReportPdf(document, exportView(), QSizeF(400, 300));
    ASSERT_TRUE(quillmark::testing::awaitFuture(built));
    ASSERT_FALSE(built.hasError());
    const QByteArray pdf = built.value();
    ASSERT_TRUE(pdf.startsWith("%PDF-1.4\n"));
    // The pages are objects 3 and 6 and their pictures 4 and 7, so each page takes three numbers
    // and the highest is 8. With the free entry 0 the cross-reference table holds 9 entries, which
    // is the "0 9" checked below.
    EXPECT_TRUE(pdf.contains("/Count 2 /Kids [3 0 R 6 0 R]"));
    EXPECT_TRUE(pdf.contains("/XObject << /Im4 4 0 R >>"));
    EXPECT_TRUE(pdf.contains("/XObject << /Im7 7 0 R >>"));
    EXPECT_TRUE(pdf.contains("/Width 1240 /Height 1754 /ColorSpace /DeviceRGB"));
    EXPECT_TRUE(pdf.contains("xref\n0 9\n"));
    // Latin-1 turns each byte into one character, so the picture data cannot upset the match at
    // the end of the file.
    const QRegularExpressionMatch start =
        QRegularExpression(QStringLiteral("startxref\n(\\d+)\n%%EOF\n$"))
            .match(QString::fromLatin1(pdf));
    ASSERT_TRUE(start.hasMatch());
    // A reader finds the objects through this number, so it must be the byte position of the table
    // itself. The search runs from the end, where the table stands.
    EXPECT_EQ(start.captured(1).toLongLong(), pdf.lastIndexOf("xref\n0 9\n"));

    // The checks above read the bytes directly and need no other program; those from here on need
    // both tools.
    if (!lmout_test::haveTool("qpdf") || !lmout_test::haveTool("pdfinfo")) {
        QM_OUTSIDE_TOOL_MISSING("qpdf or pdfinfo");
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closing writes out the buffered bytes; the tools open the file by its path and would
    // otherwise see part of it.
    file.close();
    const auto check =
        lmout_test::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    const auto info = lmout_test::runTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_EQ(info.exitCode, 0) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << info.output.toStdString();
    // PDF sizes are in points of 1/72 inch: 210 mm is 595.28 and 297 mm is 841.89. The page keeps
    // its paper size whatever the pixel size of its picture.
    EXPECT_TRUE(info.output.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+595\\.28 x 841\\.89"))))
        << info.output.toStdString();
}

TEST(LandReport, AResultWithoutPartsStillHasItsDetailPage) {
    quillmark::testing::ensureApp();
    LandMeasureDocument document = solvedRectangle(false);
    // Only the account's headings and total remain.
    std::erase_if(document.result->steps, [](const LandStep& step) {
        return step.kind == LandStepKind::triangle || step.kind == LandStepKind::quad ||
               step.kind == LandStepKind::curve;
    });
    auto pages = renderLandReportPages(document, exportView(), QSizeF(360, 360));
    ASSERT_TRUE(quillmark::testing::awaitFuture(pages));
    ASSERT_FALSE(pages.hasError());
    // The cover and a detail page without cards, matching the single page start that an empty list
    // of parts gives.
    EXPECT_EQ(pages.value().size(), 2u);
}

TEST(LandReport, NoResultOrNoCanvasFailsWithoutAFile) {
    quillmark::testing::ensureApp();
    LandMeasureDocument unsolved;
    unsolved.points = {{0, 0}, {10, 0}, {10, 5}};
    const LandMeasureDocument solved = solvedRectangle(false);
    struct Case {
        const char* name;
        const LandMeasureDocument* document;
        QSizeF canvas;
    };
    // Each case breaks one requirement and meets the other, so neither failure can hide behind the
    // other.
    const Case cases[] = {{"no result", &unsolved, QSizeF(400, 300)},
                          {"no canvas", &solved, QSizeF(0, 0)}};
    for (const Case& c : cases) {
        auto built = buildLandReportPdf(*c.document, exportView(), c.canvas);
        // The call itself does not throw here: the failure travels in the future as a
        // LandReportError, and waiting for it still succeeds.
        ASSERT_TRUE(quillmark::testing::awaitFuture(built)) << c.name;
        EXPECT_TRUE(quillmark::testing::failureOf<LandReportError>(built).has_value()) << c.name;
    }
}

TEST(LandReport, JpegPagesHoldThreeColourComponentsAndDecode) {
    quillmark::testing::ensureApp();
    QImage page(120, 80, QImage::Format_ARGB32);
    // JPEG has no alpha channel and Qt's transparent colour is black underneath. Dropping the
    // alpha without first painting over white would turn the empty areas black.
    page.fill(Qt::transparent);
    page.setPixelColor(10, 10, QColor(0x4F, 0x46, 0xE5));
    const QByteArray jpeg = encodeReportPageJpeg(page, 90);
    EXPECT_EQ(jpegComponents(jpeg), 3);
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.size(), page.size());
    EXPECT_FALSE(decoded.hasAlphaChannel());
    // Transparent areas come out white, as on paper.
    EXPECT_GT(QColor(decoded.pixel(100, 70)).lightness(), 245);

    // These two encoders work at once and throw directly, unlike the calls that report through a
    // future.
    EXPECT_THROW(encodeReportPageJpeg(QImage(), 90), LandReportError);
    EXPECT_THROW(imageToPngBytes(QImage()), LandReportError);
}

TEST(LandReport, PicturesAreDrawnAtTheirPixelRatio) {
    quillmark::testing::ensureApp();
    struct Case {
        QSizeF size;
        double ratio;
        QSize pixels;
    };
    // The pixel size is the size times the ratio, with halves going up: 10.25 x 2 = 20.5 becomes
    // 21 and 10.75 x 2 = 21.5 becomes 22. Cutting off the fraction would lose the last row or
    // column.
    const Case cases[] = {{QSizeF(1240, 1754), 1, QSize(1240, 1754)},
                          {QSizeF(380.5, 300), 2, QSize(761, 600)},
                          {QSizeF(10.25, 10.75), 2, QSize(21, 22)}};
    for (const Case& c : cases) {
        auto image = renderPictureToImage(
            c.size, [](QPainter&) {}, c.ratio);
        ASSERT_TRUE(quillmark::testing::awaitFuture(image));
        EXPECT_EQ(image.value().size(), c.pixels);
    }
    // One zero side is enough to fail, even though the other is positive.
    auto empty = renderPictureToImage(
        QSizeF(0, 10), [](QPainter&) {}, 1);
    ASSERT_TRUE(quillmark::testing::awaitFuture(empty));
    EXPECT_TRUE(quillmark::testing::failureOf<LandReportError>(empty).has_value());
}

TEST(LandReport, TextLayoutBreaksOnlyWhenGivenAWidth) {
    quillmark::testing::ensureApp();
    const QString sentence = QString::fromStdString(landReportPartsSentence(12));
    // Without a width the sentence stays on one line however long it is: 28 x 1.35 = 37.8 high.
    const ReportText oneLine = reportTextLayout(sentence, 28, 600);
    EXPECT_DOUBLE_EQ(oneLine.height(), 28 * 1.35);
    const ReportText narrow = reportTextLayout(sentence, 28, 600, QColor(), 200);
    // At 200 wide the sentence needs two lines or more, so at least 75.6. The tiny allowance
    // absorbs floating-point error.
    EXPECT_GT(narrow.height(), 28 * 1.35 * 2 - 1e-9);
    EXPECT_LE(narrow.width(), 200 + 1e-6);
    // A line break in the text itself counts even without a width: two lines of 20 x 1.35 make 54.
    EXPECT_DOUBLE_EQ(reportTextLayout(QStringLiteral("ক\nখ"), 20).height(), 2 * 20 * 1.35);
}

TEST(LandFigurePicture, IsAPngAtTwiceTheCanvasSize) {
    quillmark::testing::ensureApp();
    LandFigureView view;
    // A selected part and a focused side are set so that the picture is also drawn with both;
    // neither may change its size.
    view.selectedPart = LandSelectedPart{"triangle", 0};
    view.focusedKey = "side_0";
    const QByteArray png =
        renderLandFigurePicture(solvedRectangle(false), QSizeF(380.5, 300), view);
    // The hex escape ends at the P, which is not a hex digit, so this is the byte 89 followed by
    // "PNG", the start of the PNG signature.
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage picture = QImage::fromData(png, "PNG");
    EXPECT_EQ(picture.size(), QSize(761, 600));
    EXPECT_THROW(renderLandFigurePicture(solvedRectangle(false), QSizeF(0, 300), view),
                 LandReportError);
}

TEST(LandOutputFiles, NamesCarryTheTimeInMilliseconds) {
    // The time goes into the name digit for digit. Thirteen digits do not fit in 32 bits, so a
    // narrower type would change the name.
    EXPECT_EQ(landReportFileName(1765850000000), "LandMeasure-Report-1765850000000.pdf");
    EXPECT_EQ(landPictureFileName(1765850000123), "LandMeasure-1765850000123.png");
}
