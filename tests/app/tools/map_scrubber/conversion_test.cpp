// The output plan, the tiles and bands of a conversion, the key colour from the border strips,
// and whole conversions of a picture and of a small PDF page read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "engine_test_support.h"
#include "export/drawing/streaming_image_writer.h"
#include "tools/map_scrubber/scrubber_session.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::mapscrubber;

namespace {

// Pins how a scrubber conversion sizes its output, walks it in bands and tiles and writes it,
// ending with whole runs decoded again from the finished file. The plan tests check numbers alone.
// The stream tests pass a plan from planScrubOutput, a tile renderer and a PNG writer to
// streamCleanedRows, and the run tests let runScrubConversion work from a page source and a
// renderer factory. Drawn pictures and a small PDF serve as maps, so sizes and colours can be
// worked out beforehand, and counted renderer calls show how many tiles and border strips were
// asked for.
ScrRecipe recipeAt(int dpi, ScrOutput output = ScrOutput::png) {
    return ScrRecipe().copyWith({.output = output, .dpi = dpi});
}

// A picture: white paper with a dark cross and a coloured corner.
QImage mapPicture(int width, int height) {
    // The cross covers columns width / 2 - 1 to width / 2 + 1 and the matching rows. At 90 x 70
    // that is columns 44 to 46, so a later test finds the line at (45, 10) and plain paper at (70,
    // 10).
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(QColor(245, 240, 230));
    QPainter painter(&image);
    painter.fillRect(width / 2 - 1, 0, 3, height, QColor(20, 20, 20));
    painter.fillRect(0, height / 2 - 1, width, 3, QColor(20, 20, 20));
    painter.fillRect(0, 0, 4, 4, QColor(200, 30, 30));
    return image;
}

// A tile renderer over a PDF page: the page is drawn at the region's scale and cut.
ScrTileRenderer pdfRenderer(std::shared_ptr<QPdfDocument> document) {
    return [document](const SourceRegion& region) {
        // Output pixels per source unit, taken from the width and used for both directions.
        const double scale = region.width / (region.right - region.left);
        const QSizeF points = document->pagePointSize(0);
        // A point is 1/72 inch and a source unit 1/216 inch, hence the factor 3. A 144 x 72 point
        // page at 150 DPI has a scale of 150 / 216 and is drawn as 300 x 150 pixels, from which
        // the region is then cut.
        const QSize full(qRound(points.width() * 3 * scale), qRound(points.height() * 3 * scale));
        QImage page = document->render(0, full).convertToFormat(QImage::Format_RGBA8888);
        const QRect cut(qRound(region.left * scale), qRound(region.top * scale), region.width,
                        region.height);
        return framework::readyFuture(rgbaBytes(page.copy(cut)));
    };
}

}  // namespace

TEST(ScrOutputPlanTest, PlansPdfPagesAndImages) {
    struct Case {
        double width;
        double height;
        bool pdf;
        std::optional<double> sourceDpi;
        int dpi;
        // Rounded from the scaled source width but at least 1: 0.2 units at 300 DPI are 0.28 pixel
        // and still plan one column.
        int planWidth;
        int planHeight;
        double planDpi;
        int units;
        int pixels;
        int tile;
        int band;
    };
    // A PDF step is 216 / dpi in lowest terms, so 150 pairs 36 units with 25 pixels. Tiles and
    // bands are whole steps, the largest within 2048 and 128: 81 x 25 = 2025 and 5 x 25 = 125. At
    // 217 nothing cancels, and a band is one step of 217 rows although that exceeds 128. An image
    // keeps its rounded pixel size and steps one to one; its resolution comes from the recipe,
    // else from the source, else it is 300.
    const Case cases[] = {
        {1836, 2376, true, std::nullopt, 150, 1275, 1650, 150, 36, 25, 2025, 125},
        {1836, 2376, true, std::nullopt, 300, 2550, 3300, 300, 18, 25, 2025, 125},
        {1836, 2376, true, std::nullopt, 400, 3400, 4400, 400, 27, 50, 2000, 100},
        {1836, 2376, true, std::nullopt, 600, 5100, 6600, 600, 9, 25, 2025, 125},
        {1836, 2376, true, std::nullopt, 0, 2550, 3300, 300, 18, 25, 2025, 125},
        // 1836 x 217 / 216 is 1844.5 exactly, but the scale 217 / 216 as a double makes the
        // product fall just below the half.
        {1836, 2376, true, std::nullopt, 217, 1844, 2387, 217, 216, 217, 1953, 217},
        {0.2, 2376, true, std::nullopt, 300, 1, 3300, 300, 18, 25, 2025, 125},
        {800, 600, false, 96.0, 0, 800, 600, 96, 1, 1, 2048, 128},
        {800, 600, false, std::nullopt, 0, 800, 600, 300, 1, 1, 2048, 128},
        {800.5, 600.4, false, 96.0, 600, 801, 600, 600, 1, 1, 2048, 128},
    };
    for (const Case& c : cases) {
        const ScrOutputPlan plan =
            planScrubOutput({c.width, c.height, c.pdf, c.sourceDpi}, recipeAt(c.dpi));
        EXPECT_EQ(plan.width, c.planWidth) << c.dpi;
        EXPECT_EQ(plan.height, c.planHeight) << c.dpi;
        EXPECT_DOUBLE_EQ(plan.dpi, c.planDpi) << c.dpi;
        EXPECT_EQ(plan.unitsPerStep, c.units) << c.dpi;
        EXPECT_EQ(plan.pixelsPerStep, c.pixels) << c.dpi;
        EXPECT_EQ(plan.tileSize(), c.tile) << c.dpi;
        EXPECT_EQ(plan.bandHeight(), c.band) << c.dpi;
    }
}

TEST(ScrOutputPlanTest, RegionsMeetOnWholeUnitsAndEndOnTheEdge) {
    // The odd page size leaves an incomplete last step: 1836.4 x 300 / 216 = 2550.56 plans 2551
    // columns, and 2376.3 plans 3300 rows.
    const ScrOutputPlan plan = planScrubOutput({1836.4, 2376.3, true, std::nullopt}, recipeAt(300));
    const SourceRegion inner = plan.sourceRegion(2025, 0, plan.width, 25);
    EXPECT_DOUBLE_EQ(inner.left, 1458);  // 2025 px = 81 steps of 18 units
    // A region that reaches the output's edge ends on the page's own edge. Counting 2551 columns
    // at 0.72 unit each would give 1836.72, beyond the page.
    EXPECT_DOUBLE_EQ(inner.right, 1836.4);
    EXPECT_DOUBLE_EQ(inner.top, 0);
    EXPECT_DOUBLE_EQ(inner.bottom, 18);
    EXPECT_EQ(inner.width, plan.width - 2025);
    EXPECT_EQ(inner.height, 25);
    // Here the rounding went down: 3300 rows at 0.72 unit reach 2376, so the last region must
    // stretch to 2376.3 or the page would lose its final 0.3 unit.
    EXPECT_DOUBLE_EQ(plan.sourceRegion(0, 3275, 10, plan.height).bottom, 2376.3);
}

TEST(ScrConversionStream, BandsTilesProgressAndEdges) {
    // A 2100 x 300 picture: two tile columns, bands of 128 rows ending with a short one.
    const QImage picture = mapPicture(2100, 300);
    auto calls = std::make_shared<std::atomic<int>>(0);
    const ScrTileRenderer renderer = pictureRenderer(picture, calls);
    // The tiles are 2048 and 52 columns wide, the bands 128, 128 and 44 rows high.
    const ScrOutputPlan plan = planScrubOutput({2100, 300, false, std::nullopt}, recipeAt(300));
    drawing_export::MemoryByteSink sink;
    drawing_export::ScrPngWriter writer(sink, plan.width, plan.height, plan.dpi, false);
    std::vector<double> fractions;
    valueOf(streamCleanedRows(renderer, plan, ScrRecipe().copyWith({.output = ScrOutput::png}),
                              writer, [&](double f) { fractions.push_back(f); }));
    EXPECT_EQ(*calls, 6);  // 3 bands x 2 tiles; no border strips for an opaque output
    // Progress is told once per finished band, not per tile: 128 / 300, 256 / 300, then 1. The
    // count is asserted because the lines below index into the list.
    ASSERT_EQ(fractions.size(), 3u);
    EXPECT_DOUBLE_EQ(fractions[0], 128.0 / 300);
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(sink.bytes().data(), static_cast<int>(sink.bytes().size())));
    EXPECT_EQ(rgbaBytes(decoded), rgbaBytes(picture));  // untouched apart from flattening
}

TEST(ScrConversionStream, RefusesAWriterOfAnotherSize) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    const ScrOutputPlan plan = planScrubOutput({40, 30, false, std::nullopt}, recipeAt(300));
    drawing_export::MemoryByteSink sink;
    drawing_export::ScrPngWriter writer(sink, 41, 30, 300, false);
    // The sizes are compared before the first tile is asked for, so a writer one column too wide
    // fails with no renderer call.
    EXPECT_EQ(failureText(streamCleanedRows(pictureRenderer(mapPicture(40, 30), calls), plan,
                                            ScrRecipe(), writer)),
              "writer size");
    EXPECT_EQ(*calls, 0);
    // A renderer answering the wrong number of bytes.
    const ScrTileRenderer shortTiles = [](const SourceRegion&) {
        return framework::readyFuture(std::vector<std::uint8_t>(12, 0));
    };
    drawing_export::ScrPngWriter right(sink, 40, 30, 300, false);
    // A 40 x 30 tile needs 40 x 30 x 4 = 4800 bytes, so an answer of 12 has to be refused.
    EXPECT_EQ(failureText(streamCleanedRows(shortTiles, plan, ScrRecipe(), right)), "tile size");
}

TEST(ScrConversionStream, EstimatesThePaperFromBorderStripsOnlyWhenKeying) {
    // Cream paper with a dark frame line on the left; keyed out to transparency.
    QImage picture = mapPicture(90, 70);
    // The unnamed painter is destroyed at the end of this statement, so the line is finished
    // before the picture is copied into a renderer.
    QPainter(&picture).fillRect(0, 0, 1, 70, QColor(10, 10, 10));
    const ScrOutputPlan plan = planScrubOutput({90, 70, false, std::nullopt}, recipeAt(300));
    // The frame line lies in the left border, yet the exact paper colour is expected: a few
    // foreign pixels must not shift the estimate, as they would shift a plain mean.
    EXPECT_EQ(valueOf(estimateKeyColour(plan, pictureRenderer(picture))),
              (RgbTriple{245, 240, 230}));

    // Both ways have to key the paper out. With cleaning on the border is not sampled, so the one
    // 90 x 70 tile is the sole call; without it the key colour is estimated first.
    for (bool clean : {false, true}) {
        auto calls = std::make_shared<std::atomic<int>>(0);
        const ScrRecipe recipe =
            ScrRecipe().copyWith({.output = ScrOutput::pngTransparent, .clean = clean});
        drawing_export::MemoryByteSink sink;
        drawing_export::ScrPngWriter writer(sink, 90, 70, 300, true);
        valueOf(streamCleanedRows(pictureRenderer(picture, calls), plan, recipe, writer));
        EXPECT_EQ(*calls, clean ? 1 : 5) << clean;  // four strips before the one band
        QImage decoded;
        ASSERT_TRUE(
            decoded.loadFromData(sink.bytes().data(), static_cast<int>(sink.bytes().size())));
        const QImage out = decoded.convertToFormat(QImage::Format_RGBA8888);
        EXPECT_EQ(qAlpha(out.pixel(70, 10)), 0) << clean;    // paper keyed out
        EXPECT_EQ(qAlpha(out.pixel(45, 10)), 255) << clean;  // the line stays
    }
}

TEST(ScrConversionRun, ConvertsAPngAtTheChosenResolution) {
    QTemporaryDir folder;
    // The page is a PNG file; its pixels are kept whatever the resolution.
    const std::vector<std::uint8_t> file = pngBytes(mapPicture(300, 200));
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(file.data(), static_cast<int>(file.size())));
    auto source = std::make_shared<PageSource>(300, 200, false);
    source->dpi = 96;
    // 0 leaves the resolution to the source, whose reported 96 is written, while 600 overrides it.
    // The choice changes the file name and the resolution tag but not the 300 x 200 pixels.
    const std::pair<int, const char*> cases[] = {{0, "96"}, {600, "600"}};
    for (const auto& [dpi, written] : cases) {
        std::vector<double> fractions;
        std::string detail;
        const ScrRecipe recipe = ScrRecipe().copyWith({.output = ScrOutput::tiff, .dpi = dpi});
        const ScrConversionResult result = valueOf(runScrubConversion(
            "map",
            [&](const std::string&, const std::string& d, double f) {
                // Overwritten by each report, so after the run it holds the last detail shown.
                detail = d;
                fractions.push_back(f);
            },
            recipe, source, folder.path().toStdString(), 1.0,
            [&](const mapfolders::MapSourcePtr&) { return pictureRenderer(picture); }));
        EXPECT_EQ(result.fileName, std::string("map_") + written + "dpi.tif");
        EXPECT_EQ(result.mimeType, "image/tiff");
        EXPECT_EQ(fractions.back(), 1.0);
        EXPECT_EQ(detail, mapfolders::kScrColoursDetail);
        const QString out = folder.filePath("out.tif");
        writeBytes(out, result.bytes);
        // runProgram gives nothing when the tool is not installed, and the test then fails instead
        // of passing unchecked.
        if (auto info = runProgram("tiffinfo", {out})) {
            EXPECT_NE(info->output.find("Image Width: 300 Image Length: 200"), std::string::npos)
                << info->output;
            EXPECT_NE(info->output.find(std::string("Resolution: ") + written + ", " + written +
                                        " pixels/inch"),
                      std::string::npos)
                << info->output;
        } else {
            ADD_FAILURE() << "tiffinfo is missing";
        }
        const QImage decoded(out);
        EXPECT_EQ(rgbaBytes(decoded), rgbaBytes(picture));
        // The temporary file is gone.
        EXPECT_TRUE(QDir(folder.filePath("mapscrubber/export")).entryList(QDir::Files).isEmpty());
    }
}

TEST(ScrConversionRun, ConvertsASmallPdfPage) {
    QTemporaryDir folder;
    const QString pdfPath = folder.filePath("page.pdf");
    {
        // A page 2 in x 1 in with a black bar across its middle.
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QSizeF(144, 72), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch a painter unit is one point, so the bar below covers points 30 to 42
        // of the page's 72.
        writer.setResolution(72);
        // Declared after the writer and therefore destroyed before it: leaving the block ends the
        // painting first and then completes the file, which must be whole before it is loaded.
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 30, 144, 12), Qt::black);
    }
    auto document = std::make_shared<QPdfDocument>();
    ASSERT_EQ(document->load(pdfPath), QPdfDocument::Error::None);
    auto source = std::make_shared<PageSource>(432, 216, true);  // 1/216 inch units
    for (const auto& [output, dpi] :
         {std::pair{ScrOutput::png, 150}, std::pair{ScrOutput::pdf, 300}}) {
        const ScrRecipe recipe =
            ScrRecipe().copyWith({.output = output, .dpi = dpi, .clean = true});
        std::string detail;
        const ScrConversionResult result = valueOf(runScrubConversion(
            "mouza", [&](const std::string&, const std::string& d, double) { detail = d; }, recipe,
            source, folder.path().toStdString(), 1.0,
            [&](const mapfolders::MapSourcePtr&) { return pdfRenderer(document); }));
        EXPECT_EQ(detail, kScrCleaningDetail);
        if (output == ScrOutput::png) {
            EXPECT_EQ(result.fileName, "mouza_150dpi.png");
            QImage image;
            ASSERT_TRUE(
                image.loadFromData(result.bytes.data(), static_cast<int>(result.bytes.size())));
            EXPECT_EQ(image.size(), QSize(300, 150));
            // 150 / 0.0254 = 5905.5, stored as whole dots per metre.
            EXPECT_EQ(image.dotsPerMeterX(), 5906);
            // Cleaned to two colours: the bar is the line colour, the paper white.
            EXPECT_EQ(image.pixelColor(150, 75), QColor(0x11, 0x18, 0x27));
            // At 150 DPI the bar spans rows 62.5 to 87.5, so row 75 falls inside it and row 10
            // well above it.
            EXPECT_EQ(image.pixelColor(150, 10), QColor(255, 255, 255));
        } else {
            EXPECT_EQ(result.fileName, "mouza_300dpi.pdf");
            const QString out = folder.filePath("out.pdf");
            writeBytes(out, result.bytes);
            if (auto info = runProgram("pdfinfo", {out})) {
                // 600 x 300 pixels at 300 DPI make 2 x 1 inches, which is the size of the source
                // page again.
                EXPECT_EQ(reportField(info->output, "Page size"), "144 x 72 pts") << info->output;
                EXPECT_NE(info->output.find("Quillmark Map Scrubber | 300.000 px/in"),
                          std::string::npos)
                    << info->output;
            } else {
                ADD_FAILURE() << "pdfinfo is missing";
            }
        }
    }
}

TEST(ScrConversionRun, AFailingTileStopsTheRunAndLeavesNoFile) {
    QTemporaryDir folder;
    auto source = std::make_shared<PageSource>(50, 50, false);
    const auto result = runScrubConversion(
        "map", {}, ScrRecipe(), source, folder.path().toStdString(), 1.0,
        [](const mapfolders::MapSourcePtr&) -> ScrTileRenderer {
            // Creating the renderer succeeds; the failure arrives in a tile's future. Its text
            // must reach the future of the run unchanged, and an empty progress callback must not
            // get in the way.
            return [](const SourceRegion&) {
                return framework::Future<std::vector<std::uint8_t>>::failed(
                    std::make_exception_ptr(std::runtime_error("renderer gone")));
            };
        });
    EXPECT_EQ(failureText(result), "renderer gone");
    EXPECT_TRUE(QDir(folder.filePath("mapscrubber/export")).entryList(QDir::Files).isEmpty());
}
