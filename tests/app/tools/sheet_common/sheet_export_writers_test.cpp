// The row-streaming writers: files that outside validators accept, with the resolution written
// in, the pixels given band by band, and refusals of wrong row counts.
#include "tools/sheet_common/sheet_export_writers.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <QImage>

#include "export_test_support.h"

namespace quillmark::sheets {
namespace {

using namespace export_testing;

// Left half red, right half blue; alpha 0 in the last column.
std::vector<std::uint8_t> testRows(int width, int rows, bool clearLastColumn) {
    // The cast comes first so that the whole product is computed as size_t and not as int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * rows * 4);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // Integer halving: with 40 columns, 0 to 19 are red and 20 to 39 blue. Every row is
            // the same, so bands can be generated one at a time without knowing where in the image
            // they go.
            const bool left = x < width / 2;
            p[0] = left ? 255 : 0;
            p[1] = 0;
            p[2] = left ? 0 : 255;
            p[3] = clearLastColumn && x == width - 1 ? 0 : 255;
        }
    }
    return rgba;
}

// Writes a 40 × 30 image in bands of 16, 10 and 4 rows.
std::string writeImage(const QTemporaryDir& dir, StreamingImageOptions options) {
    // The options are a copy, so path and size are filled in here without touching the caller's.
    // The format doubles as the file extension, and a second call with the same format and folder
    // writes to the same path.
    options.path = dir.filePath(QString::fromStdString("out." + options.format)).toStdString();
    options.width = 40;
    options.height = 30;
    auto writer = openStreamingImageWriter(options);
    // The uneven bands add up to the 30 rows that finish() requires. The temporary pixel vector
    // lives until the end of the appendRows() call, which covers the pointer passed in.
    for (int rows : {16, 10, 4})
        writer->appendRows(testRows(40, rows, options.keepAlpha).data(), rows);
    // finish() has to report the size of the complete file, so everything must be on disk by the
    // time it returns.
    const std::int64_t size = writer->finish();
    EXPECT_EQ(size, static_cast<std::int64_t>(readAll(options.path).size()));
    return options.path;
}

TEST(StreamingWriters, PngPassesPngcheckWithItsResolutionAndKeepsAlpha) {
    QTemporaryDir dir;
    for (bool alpha : {false, true}) {
        StreamingImageOptions options;
        options.format = "png";
        // 254 dpi is chosen because it converts without rounding: 254 / 0.0254 = 10,000.
        options.dpi = 254;  // 10,000 pixels per metre
        options.keepAlpha = alpha;
        const std::string path = writeImage(dir, options);
        const ToolRun check = runTool("pngcheck -v " + quoted(path));
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_NE(check.output.find("10000 pixels/meter"), std::string::npos) << check.output;
        EXPECT_NE(check.output.find(alpha ? "RGB+alpha" : "RGB"), std::string::npos);
        const QImage image(QString::fromStdString(path));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(40, 30));
        EXPECT_EQ(image.pixelColor(5, 29), QColor(255, 0, 0));
        EXPECT_EQ(image.pixelColor(30, 0), QColor(0, 0, 255));
        // Column 39 is the last of the 40 and the one that testRows() makes transparent when alpha
        // is kept.
        EXPECT_EQ(image.pixelColor(39, 20).alpha(), alpha ? 0 : 255);
    }
}

TEST(StreamingWriters, TiffPassesTiffinfoWithResolutionTagsAndSoftware) {
    QTemporaryDir dir;
    StreamingImageOptions options;
    options.format = "tif";
    options.dpi = 600;
    options.keepAlpha = true;
    options.softwareName = "Quillmark Map Splice";
    const std::string path = writeImage(dir, options);
    const ToolRun info = runTool("tiffinfo " + quoted(path));
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Resolution: 600, 600 pixels/inch"), std::string::npos)
        << info.output;
    EXPECT_NE(info.output.find("Software: Quillmark Map Splice"), std::string::npos);
    EXPECT_NE(info.output.find("Image Width: 40 Image Length: 30"), std::string::npos);
    // The pixels, read back by libtiff itself.
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    std::vector<std::uint32_t> raster(40 * 30);
    // libtiff's default raster starts at the bottom left. With the top-left orientation, row and
    // column map to row * 40 + column, so index 29 * 40 + 5 = 1165 is the sixth pixel of the
    // bottom row.
    ASSERT_EQ(TIFFReadRGBAImageOriented(tiff, 40, 30, raster.data(), ORIENTATION_TOPLEFT, 0), 1);
    TIFFClose(tiff);
    EXPECT_EQ(TIFFGetR(raster[29 * 40 + 5]), 255u);
    EXPECT_EQ(TIFFGetB(raster[0 * 40 + 30]), 255u);
    EXPECT_EQ(TIFFGetA(raster[10 * 40 + 39]), 0u);
}

TEST(StreamingWriters, JpegDecodesWithDjpegAndCarriesItsDensity) {
    QTemporaryDir dir;
    StreamingImageOptions options;
    options.format = "jpg";
    options.dpi = 409;
    options.jpegQuality = 92;
    const std::string path = writeImage(dir, options);
    // The decoded image is thrown away; what matters is the exit status and the density line in
    // the verbose output.
    const ToolRun decode = runTool("djpeg -verbose -outfile /dev/null " + quoted(path));
    EXPECT_EQ(decode.status, 0) << decode.output;
    EXPECT_NE(decode.output.find("density 409x409"), std::string::npos) << decode.output;
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), QSize(40, 30));
    // JPEG is lossy, so the colours are checked against a threshold instead of exactly, and the
    // samples stay well away from the colour edge at column 20.
    EXPECT_GT(image.pixelColor(5, 15).red(), 230);
    EXPECT_GT(image.pixelColor(34, 15).blue(), 230);
}

TEST(StreamingWriters, PdfOfOnePageAtTheGivenSizeBothLosslessAndJpeg) {
    QTemporaryDir dir;
    for (bool lossless : {true, false}) {
        StreamingImageOptions options;
        options.format = "pdf";
        options.dpi = 300;
        PdfPageInfo page;
        // A point is 1/72 inch, so 40 pixels at 300 dpi are 40 / 300 * 72 = 9.6 pt and 30 pixels
        // are 7.2 pt. The image gets the same size as the page and fills it.
        page.pageWidthPt = 40.0 / 300 * 72;
        page.pageHeightPt = 30.0 / 300 * 72;
        page.imageWidth = page.pageWidthPt;
        page.imageHeight = page.pageHeightPt;
        // The title mixes Bengali letters with parentheses, which have a meaning of their own in
        // PDF strings, so both encoding and escaping must hold for pdfinfo to return it unchanged.
        page.title = "নকশা (1)";
        page.subject = "QUILLMARK_MAP_SCALE_V1;inchPerMile=16.000000;preserveScale=1";
        page.keywords = page.subject;
        page.producer = "Quillmark Map Splice";
        page.lossless = lossless;
        options.pdfPage = page;
        const std::string path = writeImage(dir, options);
        const ToolRun check = runTool("qpdf --check " + quoted(path));
        EXPECT_EQ(check.status, 0) << check.output;
        const ToolRun info = runTool("pdfinfo " + quoted(path));
        EXPECT_EQ(infoField(info.output, "Page size"), "9.6 x 7.2 pts") << info.output;
        EXPECT_EQ(infoField(info.output, "Title"), "নকশা (1)");
        EXPECT_EQ(infoField(info.output, "Producer"), "Quillmark Map Splice");
        EXPECT_EQ(infoField(info.output, "Keywords"), page.keywords);
        const ToolRun images = runTool("pdfimages -list " + quoted(path));
        EXPECT_NE(images.output.find(lossless ? "image" : "jpeg"), std::string::npos)
            << images.output;
        // The four spaces are part of the match: pdfimages prints width and height in padded
        // columns.
        EXPECT_NE(images.output.find("40    30"), std::string::npos) << images.output;
    }
}

TEST(StreamingWriters, RefuseRowsPastTheHeightAndAnUnfinishedImage) {
    QTemporaryDir dir;
    for (const char* format : {"png", "tif", "jpg", "pdf"}) {
        StreamingImageOptions options;
        options.format = format;
        options.width = 4;
        options.height = 3;
        options.path = dir.filePath(QString("bad.") + format).toStdString();
        auto writer = openStreamingImageWriter(options);
        writer->appendRows(testRows(4, 2, false).data(), 2);
        // Two of the three rows are in, so two more would make four. The call must be refused as a
        // whole, not cut down to the one row that still fits.
        EXPECT_THROW(writer->appendRows(testRows(4, 2, false).data(), 2), ExportWriteError)
            << format;
        // After the refused call the image still has 2 of its 3 rows, so finishing must fail as
        // well. abort() then has to work on a writer that has already refused twice.
        EXPECT_THROW(writer->finish(), ExportWriteError) << format;
        writer->abort();
    }
    StreamingImageOptions missing;
    missing.format = "png";
    // None of these folders is created here, and the error has to come from opening the writer,
    // before any row is given.
    missing.path = dir.filePath("no/such/folder/x.png").toStdString();
    EXPECT_THROW(openStreamingImageWriter(missing), ExportWriteError);
}

TEST(StreamingWriters, PdfTextStrings) {
    // Unescaped, the C++ literals read a(b)\c and (a\(b\)\\c): parentheses and backslashes each
    // get a backslash in front.
    EXPECT_EQ(pdfTextString("a(b)\\c"), "(a\\(b\\)\\\\c)");
    // Text outside ASCII becomes a hex string in UTF-16 with the big-endian byte order mark FEFF
    // first; the letter here is U+09AE.
    EXPECT_EQ(pdfTextString("ম"), "<FEFF09AE>");
}

}  // namespace
}  // namespace quillmark::sheets
