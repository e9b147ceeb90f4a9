// "quillmark/pdf_region" and the test channel's pdfRasterDiff through the embedding layer, with
// the engine library of the build.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/core/diagnostics_channel.h"
#include "plugin/core/executor_pool.h"
#include "plugin/imaging/image_ops.h"
#include "plugin/pdf/pdf_document.h"
#include "plugin/pdf/pdf_host_client.h"
#include "plugin/pdf/pdf_raster_diff.h"
#include "plugin/pdf/pdf_region.h"
#include "tests/plugin/core/plugin_test_support.h"
#include "tests/plugin/pdf/pdf_fixtures.h"
#include "tests/support/address_space_cap.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using namespace pdftest;
using test::Answer;
using test::PluginHost;

constexpr const char* kRegion = "quillmark/pdf_region";
constexpr const char* kTestChannel = "quillmark/windows";

EncodableValue bytesValue(const std::vector<uint8_t>& bytes) {
    return EncodableValue(bytes);
}

QImage pngOf(const Answer& answer) {
    const auto* bytes = answer.value.getIf<std::vector<uint8_t>>();
    if (bytes == nullptr) return {};
    return QImage::fromData(bytes->data(), static_cast<int>(bytes->size()), "PNG");
}

QRgb rgbAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

// 400 x 200 points: red on the left half, blue on the right half.
std::vector<uint8_t> halvesPdf() {
    PageSpec page{400, 200, ""};
    page.content =
        fillRect(page, 0, 0, 200, 200, 1, 0, 0) + fillRect(page, 200, 0, 400, 200, 0, 0, 1);
    return pagesPdf({page});
}

// 595 x 842 points with a black box at points 100..200 x 50..150.
std::vector<uint8_t> sheetPdf() {
    PageSpec page{595, 842, ""};
    page.content = fillRect(page, 100, 50, 200, 150, 0, 0, 0);
    return pagesPdf({page});
}

// The pixels of a grey picture darker than `below`, in rows [from, to) (to the last row when `to`
// is -1).
int64_t darkPixels(const QImage& grey, int below, int from = 0, int to = -1) {
    int64_t dark = 0;
    for (int y = from; y < (to < 0 ? grey.height() : to); ++y) {
        const uchar* row = grey.constScanLine(y);
        dark += std::count_if(row, row + grey.width(), [below](uchar v) { return v < below; });
    }
    return dark;
}

class PdfChannelsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Temporary map files go to a folder of this test run only.
        savedTemp_ = new QByteArray(qgetenv("TMPDIR"));
        tempRoot_ = new QTemporaryDir();
        setenv("TMPDIR", QFile::encodeName(tempRoot_->path()).constData(), 1);
    }
    static void TearDownTestSuite() {
        // The later suites get the temporary folder back, not one that has gone.
        if (savedTemp_->isEmpty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", savedTemp_->constData(), 1);
        }
        delete savedTemp_;
        savedTemp_ = nullptr;
        delete tempRoot_;
        tempRoot_ = nullptr;
    }
    void SetUp() override {
        if (!useBuiltEngine()) GTEST_SKIP() << "the PDF engine library is not built";
        ASSERT_TRUE(files_.isValid());
        host_ = std::make_unique<PluginHost>(false);
    }
    void TearDown() override { host_.reset(); }

    Answer region(std::initializer_list<std::pair<const char*, EncodableValue>> pairs) {
        return host_->call(kRegion, "renderRegion", test::map(pairs));
    }
    // A region of `sheet` drawn in bands of `bandBytes` (0: the engine's own) must be the very
    // file the same region of `whole`, the sheet kept from being cut, makes in the same bands.
    // Returns the banded region's grey picture, null where either failed.
    struct BandedRegion {
        double nx = 0, ny = 0, nw = 1, nh = 1;
        int32_t outW = 0, outH = 0;
        int64_t bandBytes = 0;
    };
    QImage bandedAsWhole(const std::vector<uint8_t>& sheet, const std::vector<uint8_t>& whole,
                         const BandedRegion& c) {
        PdfRegion::setBandBytesForTesting(c.bandBytes);
        const auto render = [&](const char* token, const std::vector<uint8_t>& pdf) {
            const Answer answer = region({{"token", token},
                                          {"bytes", bytesValue(pdf)},
                                          {"nx", c.nx},
                                          {"ny", c.ny},
                                          {"nw", c.nw},
                                          {"nh", c.nh},
                                          {"outW", c.outW},
                                          {"outH", c.outH}});
            EXPECT_TRUE(answer.ok()) << answer.message;
            const auto* png = answer.value.getIf<std::vector<uint8_t>>();
            return png == nullptr ? std::vector<uint8_t>() : *png;
        };
        const std::vector<uint8_t> banded = render("sheet", sheet);
        const std::vector<uint8_t> reference = render("whole", whole);
        PdfRegion::setBandBytesForTesting(0);
        EXPECT_FALSE(banded.empty());
        EXPECT_TRUE(banded == reference) << banded.size() << " bytes against " << reference.size();
        if (banded.empty()) return {};
        return QImage::fromData(banded.data(), static_cast<int>(banded.size()))
            .convertToFormat(QImage::Format_Grayscale8);
    }
    Answer diff(std::initializer_list<std::pair<const char*, EncodableValue>> pairs) {
        return host_->call(kTestChannel, "pdfRasterDiff", test::map(pairs));
    }
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path =
            QDir(files_.path()).filePath(QString::fromStdString(name)).toStdString();
        writeBytes(path, bytes);
        return path;
    }
    static QStringList regionFiles() {
        return QDir(tempRoot_->path() + "/Quillmark-map-" + QString::number(::geteuid()))
            .entryList({"quillmark-map-*.pdf"}, QDir::Files, QDir::Name);
    }

    static QTemporaryDir* tempRoot_;
    static QByteArray* savedTemp_;
    QTemporaryDir files_;
    std::unique_ptr<PluginHost> host_;
};

QTemporaryDir* PdfChannelsTest::tempRoot_ = nullptr;
QByteArray* PdfChannelsTest::savedTemp_ = nullptr;

TEST_F(PdfChannelsTest, TokenKeepsTheDocumentUntilAnotherTokenComes) {
    const Answer first =
        region({{"token", "A"}, {"bytes", bytesValue(sheetPdf())}, {"outW", 100}, {"outH", 100}});
    ASSERT_TRUE(first.ok()) << first.message;
    EXPECT_EQ(regionFiles().size(), 1);
    const Answer second = region({{"token", "A"}, {"outW", 100}, {"outH", 100}});
    ASSERT_TRUE(second.ok()) << second.message;
    EXPECT_EQ(second.value, first.value);
    // Another token without bytes: nothing to render, and nothing stays cached.
    const Answer third = region({{"token", "B"}});
    EXPECT_EQ(third.code, "pdf-region");
    EXPECT_EQ(third.message, "no-pdf-bytes");
    EXPECT_TRUE(regionFiles().isEmpty());
    const Answer fourth = region({{"token", "A"}});
    EXPECT_EQ(fourth.message, "no-pdf-bytes");
}

TEST_F(PdfChannelsTest, WithoutTokenEveryCallOpensANewTemporaryCopy) {
    ASSERT_TRUE(region({{"bytes", bytesValue(sheetPdf())}, {"outW", 10}, {"outH", 10}}).ok());
    const QStringList before = regionFiles();
    ASSERT_EQ(before.size(), 1);
    ASSERT_TRUE(region({{"bytes", bytesValue(sheetPdf())}, {"outW", 10}, {"outH", 10}}).ok());
    const QStringList after = regionFiles();
    ASSERT_EQ(after.size(), 1);
    EXPECT_NE(after.front(), before.front());
    EXPECT_EQ(region({{"outW", 10}}).message, "no-pdf-bytes");
}

TEST_F(PdfChannelsTest, WholePageAtTwoPixelsAPoint) {
    const Answer answer = region({{"token", "sheet"},
                                  {"bytes", bytesValue(sheetPdf())},
                                  {"nx", 0},
                                  {"ny", 0},
                                  {"nw", 1},
                                  {"nh", 1},
                                  {"outW", 1190},
                                  {"outH", 1684}});
    ASSERT_TRUE(answer.ok()) << answer.message;
    const QImage image = pngOf(answer);
    ASSERT_EQ(image.size(), QSize(1190, 1684));
    // Opaque: the PNG has no alpha channel.
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(rgbAt(image, 202, 102), 0u);
    EXPECT_EQ(rgbAt(image, 398, 298), 0u);
    EXPECT_EQ(rgbAt(image, 197, 97), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(image, 1189, 1683), 0xFFFFFFu);
}

TEST_F(PdfChannelsTest, RegionsAreFractionsOfThePageAndOutsideStaysWhite) {
    ASSERT_TRUE(
        region({{"token", "halves"}, {"bytes", bytesValue(halvesPdf())}, {"outW", 8}, {"outH", 8}})
            .ok());
    struct Case {
        const char* name;
        double nx, nw;
        int outW;
        QRgb left, right;  // the colours at a quarter and three quarters of the width
    };
    const std::vector<Case> cases = {
        {"right half", 0.5, 0.5, 200, 0x0000FF, 0x0000FF},
        {"left half", 0, 0.5, 200, 0xFF0000, 0xFF0000},
        {"shifted left by half a page", -0.5, 1, 400, 0xFFFFFF, 0xFF0000},
        {"whole page", 0, 1, 400, 0xFF0000, 0x0000FF},
    };
    for (const Case& c : cases) {
        const Answer answer = region({{"token", "halves"},
                                      {"nx", c.nx},
                                      {"nw", c.nw},
                                      {"ny", 0},
                                      {"nh", 1},
                                      {"outW", c.outW},
                                      {"outH", 100}});
        ASSERT_TRUE(answer.ok()) << c.name << ": " << answer.message;
        const QImage image = pngOf(answer);
        ASSERT_EQ(image.size(), QSize(c.outW, 100)) << c.name;
        EXPECT_EQ(rgbAt(image, c.outW / 4, 50), c.left) << c.name;
        EXPECT_EQ(rgbAt(image, c.outW * 3 / 4, 50), c.right) << c.name;
    }
}

// 400 x 200 points: black bars 3.3 points high every 10 points, and diagonal strokes across
// them, so that a seam between the engine's bands of rows would show as a broken bar or line.
std::vector<uint8_t> barsAndStrokesPdf() {
    PageSpec page{400, 200, ""};
    for (int top = 2; top < 200; top += 10)
        page.content += fillRect(page, 0, top, 400, top + 3.3, 0, 0, 0);
    page.content += "0 0 1 RG 0.7 w\n";
    for (int i = 0; i < 40; ++i) {
        page.content +=
            std::to_string(i * 10) + " 0 m " + std::to_string(i * 10 + 150) + " 200 l S\n";
    }
    return pagesPdf({page});
}

TEST_F(PdfChannelsTest, ATallRegionMatchesItsPiecesRenderedAlone) {
    // 4,000 x 2,000 pixels, ten a point: the engine draws a picture this large in bands of rows
    // rather than whole. Each strip of 100 rows rendered on its own, as a region of 10 points,
    // must match those rows of the whole picture, seams included.
    const Answer whole = region({{"token", "bars"},
                                 {"bytes", bytesValue(barsAndStrokesPdf())},
                                 {"nx", 0},
                                 {"ny", 0},
                                 {"nw", 1},
                                 {"nh", 1},
                                 {"outW", 4000},
                                 {"outH", 2000}});
    ASSERT_TRUE(whole.ok()) << whole.message;
    const QImage picture = pngOf(whole).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(4000, 2000));
    for (int strip = 0; strip < 20; ++strip) {
        const Answer piece = region({{"token", "bars"},
                                     {"nx", 0},
                                     {"ny", strip / 20.0},
                                     {"nw", 1},
                                     {"nh", 0.05},
                                     {"outW", 4000},
                                     {"outH", 100}});
        ASSERT_TRUE(piece.ok()) << piece.message;
        const QImage alone = pngOf(piece).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(alone.size(), QSize(4000, 100));
        int largest = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 4000; ++x) {
                const QRgb a = alone.pixel(x, y), b = picture.pixel(x, strip * 100 + y);
                const int d =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
                largest = std::max(largest, d);
            }
        }
        // The engine's edge smoothing may round a level apart at another offset; a band drawn
        // in the wrong place or left out differs by whole bars.
        EXPECT_LE(largest, 1) << "rows from " << strip * 100;
    }
    // The bars are painted across the whole width, and the gaps between them stay white.
    for (const int y : {25, 525, 1025, 1525, 1925}) EXPECT_EQ(rgbAt(picture, 3999, y), 0u) << y;
    EXPECT_EQ(rgbAt(picture, 3999, 10), 0xFFFFFFu);
}

TEST_F(PdfChannelsTest, ALargeRegionHoldsLittleMoreThanItsOwnPixels) {
    // 6,000 x 6,000 pixels are 144 MB of RGBA. The engine's own rendering goes in bands, so the
    // whole call stays within a fifth more; a second picture of the page's size would not fit,
    // and the engine's failure to make it must come back as an error, not a blank picture.
    if (!test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizers reserve address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The engine, its document and the worker thread are up before the cap.
            const Answer warm = region({{"token", "bars"},
                                        {"bytes", bytesValue(barsAndStrokesPdf())},
                                        {"outW", 64},
                                        {"outH", 64}});
            if (!warm.ok()) test::endCappedChild(false, warm.message);
            if (!test::capAddressSpace(176ll << 20)) test::endCappedChild(false, "no cap");
            const Answer big = region({{"token", "bars"}, {"outW", 6000}, {"outH", 6000}});
            // Decoding the answer would need another picture's room: its header tells the size.
            const auto* png = big.value.getIf<std::vector<uint8_t>>();
            const auto bigEndian = [png](std::size_t at) {
                return uint32_t{(*png)[at]} << 24 | uint32_t{(*png)[at + 1]} << 16 |
                       uint32_t{(*png)[at + 2]} << 8 | (*png)[at + 3];
            };
            const bool passed = big.ok() && png != nullptr && png->size() > 24 &&
                                bigEndian(16) == 6000 && bigEndian(20) == 6000;
            // The host's end closes the document and deletes its temporary copy.
            host_.reset();
            test::endCappedChild(passed, big.message);
        },
        ::testing::ExitedWithCode(0), "");
}

// The region drawn as the channel's reference: the whole picture in one call of the engine, over
// white, with the channel's own transform, then encoded at once.
std::vector<uint8_t> wholePicturePng(const std::vector<uint8_t>& pdf, double nx, double ny,
                                     double nw, double nh, int32_t outW, int32_t outH) {
    auto document = PdfDocument::openBytes(pdf);
    document->loadPage(0);
    const auto pw = static_cast<float>(document->pageWidth());
    const auto ph = static_cast<float>(document->pageHeight());
    const auto rw = static_cast<float>(double{pw} * nw);
    const auto rh = static_cast<float>(double{ph} * nh);
    const auto sx = static_cast<float>(static_cast<double>(outW) / std::max(1.0, double{rw}));
    const auto sy = static_cast<float>(static_cast<double>(outH) / std::max(1.0, double{rh}));
    const auto left = static_cast<float>(double{pw} * nx);
    const auto top = static_cast<float>(double{ph} * ny);
    RgbaImage image = makeRgbaImage(outW, outH);
    std::fill(image.pixels.begin(), image.pixels.end(), uint8_t{255});
    document->renderCurrentPage(image, sx, sy, static_cast<float>(-(double{left} * sx)),
                                static_cast<float>(-(double{top} * sy)));
    return encodePng(image, PngEffort::fast);
}

TEST_F(PdfChannelsTest, ABandedRegionIsTheFileOfTheWholePictureDrawnAtOnce) {
    // Regions above a few megabytes are drawn in bands and compressed as the bands come; the
    // answer must be the very file the whole picture makes, seams and rounding included.
    struct Case {
        const char* name;
        double nx, ny, nw, nh;
        int32_t outW, outH;
    };
    const Case cases[] = {
        // Three bands, the last one shorter, and an offset of a fraction of a pixel that the
        // engine rounds.
        {"most of the page", 0.1, 0.05, 0.8, 0.9, 3000, 2000},
        // Eleven bands of 190 rows, 2,200 pixels a point across.
        {"a narrow strip at a large scale", 0.3, 0.2, 0.0125, 0.175, 11000, 2000},
        // Small enough for one band.
        {"a small region", 0.25, 0.25, 0.5, 0.5, 300, 200},
    };
    const std::vector<uint8_t> pdf = barsAndStrokesPdf();
    for (const Case& c : cases) {
        const Answer answer = region({{"token", "bars"},
                                      {"bytes", bytesValue(pdf)},
                                      {"nx", c.nx},
                                      {"ny", c.ny},
                                      {"nw", c.nw},
                                      {"nh", c.nh},
                                      {"outW", c.outW},
                                      {"outH", c.outH}});
        ASSERT_TRUE(answer.ok()) << c.name << ": " << answer.message;
        const auto* png = answer.value.getIf<std::vector<uint8_t>>();
        ASSERT_NE(png, nullptr) << c.name;
        const std::vector<uint8_t> whole =
            wholePicturePng(pdf, c.nx, c.ny, c.nw, c.nh, c.outW, c.outH);
        EXPECT_TRUE(*png == whole)
            << c.name << ": " << png->size() << " bytes against " << whole.size();
        // Bars, strokes and the white between them.
        const QImage grey = pngOf(answer).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_EQ(grey.size(), QSize(c.outW, c.outH)) << c.name;
        int64_t dark = 0;
        for (int y = 0; y < grey.height(); ++y) {
            const uchar* row = grey.constScanLine(y);
            dark += std::count_if(row, row + grey.width(), [](uchar v) { return v < 128; });
        }
        EXPECT_GT(dark, 0) << c.name;
        EXPECT_LT(dark, int64_t{c.outW} * c.outH) << c.name;
    }
}

// A dense sheet of 600 x 800 points as survey programs export them: `strokes` boundary strokes
// in a fan of lengths, directions and widths (some under a scaling matrix, some with miter
// joins), filled plots, a clipped group and labels in a standard font placed with Td, Tm, TD
// and T*, with a font and a character spacing set between them. `prefix` goes first in the
// content.
std::vector<uint8_t> denseSheetPdf(int strokes, const std::string& prefix) {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string content = prefix + "0 0 0 RG\n";
    for (int i = 0; i < strokes; ++i) {
        const double x = 5 + (i * 7919 % 5900) / 10.0;
        const double y = 5 + (i * 104729 % 7900) / 10.0;
        const double dx = (i * 31 % 400) / 4.0 - 50;
        const double dy = (i * 17 % 400) / 4.0 - 50;
        if (i % 50 == 0) content += std::to_string(0.2 + (i % 7) * 0.6) + " w\n";
        // A font set outside any text object, which the labels after it use, and then a
        // spacing between characters, which widens every label after it.
        if (i == strokes / 3) content += "/F1 9 Tf\n";
        if (i == strokes * 2 / 3) content += "60 Tc\n";
        if (i % 97 == 0) {
            content += "q 2 0 0 0.5 0 0 cm " + std::to_string(x / 2) + " " + std::to_string(y * 2) +
                       " m " + std::to_string((x + dx) / 2) + " " + std::to_string((y + dy) * 2) +
                       " l " + std::to_string(x / 2 + 9) + " " + std::to_string(y * 2 - 30) +
                       " l S Q\n";
        } else {
            content += std::to_string(x) + " " + std::to_string(y) + " m " +
                       std::to_string(x + dx) + " " + std::to_string(y + dy) + " l S\n";
        }
        if (i % 40 == 0) {
            content +=
                "0.2 0.5 0.2 rg " + std::to_string(x) + " " + std::to_string(y) + " 12 7 re f\n";
        }
        if (i % 10 == 0) {
            const double size = 3 + i % 5;
            switch (i % 30) {
                case 0:
                    content += "BT /F1 " + std::to_string(size) + " Tf " + std::to_string(x) + " " +
                               std::to_string(y) + " Td (Dag 1234) Tj ET\n";
                    break;
                case 10:
                    content += "BT /F1 " + std::to_string(size) + " Tf 1 0 0 1 " +
                               std::to_string(x) + " " + std::to_string(y) +
                               " Tm [(Khatian) -250 (567)] TJ 0 -6 TD (next) Tj T* (line) Tj ET\n";
                    break;
                default:
                    content +=
                        "BT " + std::to_string(x) + " " + std::to_string(y) + " Td (Mouza) Tj ET\n";
            }
        }
    }
    content += "q 100 100 200 150 re W n 0 0 1 rg 50 50 400 400 re f Q\n";
    const int stream = pdf.addStream("", content);
    const int page =
        pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                " 0 R /MediaBox [0 0 600 800] /Contents " + std::to_string(stream) +
                " 0 R /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >> >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    return pdf.build(catalog);
}

TEST_F(PdfChannelsTest, ADenseSheetDrawnInBandsIsTheSheetDrawnWhole) {
    // A band of a dense page is drawn from its paths and labels that may reach the band alone;
    // the pixels must be those of the page drawn with every object. The reference starts with
    // an inline image clipped away, which draws nothing but keeps the page from being cut.
    const std::vector<uint8_t> dense = denseSheetPdf(6000, "");
    const std::vector<uint8_t> whole =
        denseSheetPdf(6000,
                      "q 0 0 0 0 re W n q 1 0 0 1 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID "
                      "\x80 EI Q Q\n");
    ASSERT_GT(dense.size(), size_t{200000}) << "the sheet must be dense enough to be cut";
    struct Case {
        const char* name;
        BandedRegion region;
    };
    const Case cases[] = {
        {"the whole sheet in bands of 60 rows", {0, 0, 1, 1, 1500, 2000, 1500 * 4 * 60}},
        {"the whole sheet in bands of 7 rows", {0, 0, 1, 1, 600, 800, 600 * 4 * 7}},
        {"a zoomed corner in odd bands", {0.61, 0.13, 0.2, 0.3, 1800, 1700, 1800 * 4 * 333}},
        {"the whole sheet in the engine's own bands", {0, 0, 1, 1, 3000, 4000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage grey = bandedAsWhole(dense, whole, c.region);
        ASSERT_FALSE(grey.isNull());
        // Strokes, labels and plots were drawn, not a blank band.
        EXPECT_GT(darkPixels(grey, 128), int64_t{c.region.outW} * c.region.outH / 200);
    }
}

// A vector mouza sheet of 600 x 800 points as GIS programs export it: inside a clipping frame,
// every plot a filled path at 85 % opacity in a saved state of its own, one in six hatched by a
// tiling pattern, its boundary stroked in another saved state with its own line states, its
// number in a third (one in four turned), and dashed curved roads. `prefix` goes first.
std::vector<uint8_t> vectorSheetPdf(const std::string& prefix) {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const int translucent = pdf.add("<< /Type /ExtGState /ca 0.85 /CA 0.85 >>");
    const int opaque = pdf.add("<< /Type /ExtGState /ca 1 /CA 1 >>");
    const int hatch = pdf.addStream(
        "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4 "
        "/Resources << >>",
        "0.2 0.35 0.2 RG 0.4 w 0 0 m 4 4 l S");
    const auto number = [](double value) { return std::to_string(value) + " "; };
    std::string content = prefix + "q 10 10 580 780 re W n\n";
    const int columns = 60, rows = 80;
    for (int i = 0; i < columns * rows; ++i) {
        const double x = 10 + (i % columns) * 9.6, y = 10 + (i / columns) * 9.7;
        const double lean = (i * 7 % 5) * 0.3;
        const std::string outline = number(x) + number(y) + "m " + number(x + 9.6) +
                                    number(y + lean) + "l " + number(x + 9.4) + number(y + 9.7) +
                                    "l " + number(x - lean) + number(y + 9.5) + "l h ";
        content += "q /DeviceRGB cs " + number(0.6 + i % 5 * 0.08) + "0.85 0.7 scn /GT gs\n" +
                   outline + "f*\n";
        if (i % 6 == 0) content += "/Pattern cs /P0 scn /GA gs " + outline + "f*\n";
        content += "Q q 0.12 0.12 0.12 RG 0.6 w 2 J 2 j [] 0 d " + outline + "S Q\n";
        content += i % 4 == 0 ? "q 0.866 0.5 -0.5 0.866 " + number(x + 4) + number(y + 4) + "cm\n"
                              : "q 1 0 0 1 " + number(x + 2) + number(y + 4) + "cm\n";
        content += "q /DeviceRGB cs 0 0 0 scn BT /F1 3 Tf 1 0 0 1 0 0 Tm (" + std::to_string(i) +
                   ") Tj ET Q Q\n";
    }
    for (int r = 3; r < rows; r += 7) {
        const double y = 10 + r * 9.7;
        content += "q 0.47 0.31 0.16 RG 0.8 w [3 2] 0 d 10 " + number(y) + "m";
        for (int c = 0; c < columns; c += 2) {
            content += " " + number(15 + c * 9.6) + number(y + 3) + number(20 + c * 9.6) +
                       number(y - 3) + number(29 + c * 9.6) + number(y) + "c";
        }
        content += " S Q\n";
    }
    content += "Q\n";
    const int stream = pdf.addStream("", content);
    const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                             " 0 R /MediaBox [0 0 600 800] /Contents " + std::to_string(stream) +
                             " 0 R /Resources << /Font << /F1 " + std::to_string(font) +
                             " 0 R >> /ExtGState << /GT " + std::to_string(translucent) +
                             " 0 R /GA " + std::to_string(opaque) + " 0 R >> /Pattern << /P0 " +
                             std::to_string(hatch) + " 0 R >> >> >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    return pdf.build(catalog);
}

TEST_F(PdfChannelsTest, AVectorSheetDrawnInBandsIsTheSheetDrawnWhole) {
    // The saved states of the plots that lie outside a band go with their plots; the pixels must
    // be those of the page drawn with every object (the reference is kept from being cut by an
    // inline image clipped away).
    const std::vector<uint8_t> sheet = vectorSheetPdf("");
    const std::vector<uint8_t> whole = vectorSheetPdf(
        "q 0 0 0 0 re W n q 1 0 0 1 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI Q Q\n");
    ASSERT_GT(sheet.size(), size_t{200000}) << "the sheet must be dense enough to be cut";
    struct Case {
        const char* name;
        BandedRegion region;
    };
    const Case cases[] = {
        {"the whole sheet in bands of 50 rows", {0, 0, 1, 1, 1500, 2000, 1500 * 4 * 50}},
        {"a zoomed corner in odd bands", {0.37, 0.52, 0.25, 0.2, 1600, 1300, 1600 * 4 * 97}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage grey = bandedAsWhole(sheet, whole, c.region);
        ASSERT_FALSE(grey.isNull());
        // Plots, hatches, boundaries and numbers were drawn, not a blank band.
        EXPECT_GT(darkPixels(grey, 128), int64_t{c.region.outW} * c.region.outH / 200);
    }
}

// A sheet of 600 x 800 points whose resources are many and each named by a few plots only, as a
// PDF writer that makes a pattern for each hatched plot lays them out: 40 x 60 plots, every
// third hatched by a pattern of its own colour, the rows of the lower half in one font and those
// of the upper half in another, each block of ten rows at an opacity of its own (every other one
// written in the resources themselves), colours given in the device's RGB space that the page's
// /DefaultRGB stands in for, the patterns in a dictionary of their own object and a font named
// only inside a string, and a stamp whose form takes its font from the page's resources. `prefix`
// goes first.
std::vector<uint8_t> manyResourcesSheetPdf(const std::string& prefix) {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int patterns = pdf.reserve();
    const int sans = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const int serif = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold >>");
    const int unused = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
    // A stamp drawn by a form of no resources of its own, whose font the page's resources hold
    // (an old writer's way, which readers still take): its names are not in the page's content.
    const int stampFont = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold >>");
    const int stamp = pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 14 12]",
                                    "BT /Fd 7 Tf 1 0 0 1 1 3 Tm (SEAL) Tj ET 0 0 1 RG 1 w 0 0 m "
                                    "14 12 l S");
    const auto number = [](double value) { return std::to_string(value) + " "; };
    const int columns = 40, rows = 60;
    std::string states, hatches;
    for (int block = 0; block < rows / 10; ++block) {
        // Every other one written in place rather than as an object of its own.
        const std::string state = "<< /Type /ExtGState /ca " + number(0.55 + block * 0.08) + ">>";
        states += " /O" + std::to_string(block) + " " +
                  (block % 2 == 0 ? std::to_string(pdf.add(state)) + " 0 R" : state);
    }
    std::string content = prefix + "q 10 10 580 780 re W n\n";
    for (int i = 0; i < columns * rows; ++i) {
        const int row = i / columns;
        const double x = 10 + (i % columns) * 14.5, y = 10 + row * 13;
        const std::string outline = number(x) + number(y) + number(14) + number(12.5) + "re ";
        content += "q /DeviceRGB cs " + number(0.3 + i % 7 * 0.1) + "0.6 0.35 scn /O" +
                   std::to_string(row / 10) + " gs " + outline + "f Q\n";
        if (i % 3 == 0) {
            const std::string name = "/H" + std::to_string(i);
            hatches += " " + name + " " +
                       std::to_string(pdf.addStream(
                           "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 3 3] /XStep 3 "
                           "/YStep 3 /Resources << >>",
                           number(i % 11 * 0.09) + "0.2 " + number(1 - i % 5 * 0.2) +
                               "RG 0.5 w 0 0 m 3 3 l S")) +
                       " 0 R";
            content += "q /Pattern cs " + name + " scn " + outline + "f Q\n";
        }
        content += "q /DeviceRGB cs 0 0 0 scn BT " + std::string(row < rows / 2 ? "/Fa" : "/Fb") +
                   " 4 Tf 1 0 0 1 " + number(x + 1) + number(y + 4) + "Tm (" + std::to_string(i) +
                   (i == 7 ? " /Fc" : "") + ") Tj ET Q\n";
        if (i % 97 == 5) content += "q 1 0 0 1 " + number(x) + number(y) + "cm /Xs Do Q\n";
    }
    content += "Q\n";
    pdf.set(patterns, "<<" + hatches + " >>");
    const int stream = pdf.addStream("", content);
    const int page = pdf.add(
        "<< /Type /Page /Parent " + std::to_string(tree) +
        " 0 R /MediaBox [0 0 600 800] /Contents " + std::to_string(stream) +
        " 0 R /Resources << /ProcSet [/PDF /Text] /Font << /Fa " + std::to_string(sans) +
        " 0 R /Fb " + std::to_string(serif) + " 0 R /Fc " + std::to_string(unused) +
        " 0 R /Fd " + std::to_string(stampFont) + " 0 R >> /XObject << /Xs " +
        std::to_string(stamp) + " 0 R >> /ExtGState <<" + states + " >> /Pattern " + std::to_string(patterns) +
        " 0 R /ColorSpace << /DefaultRGB [/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [1.8 "
        "1.8 1.8] /Matrix [0.4497 0.2446 0.0252 0.3163 0.672 0.1412 0.1845 0.0833 0.9227] >>] "
        ">> >> >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    return pdf.build(catalog);
}

TEST_F(PdfChannelsTest, ABandOfASheetOfManyResourcesIsDrawnAsTheSheetWhole) {
    // Each band's copy of the page names only the resources its plots use; the pixels must be
    // those of the page drawn with all of them (the reference is kept from being cut by an
    // inline image clipped away).
    const std::vector<uint8_t> sheet = manyResourcesSheetPdf("");
    const std::vector<uint8_t> whole = manyResourcesSheetPdf(
        "q 0 0 0 0 re W n q 1 0 0 1 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI Q Q\n");
    ASSERT_GT(sheet.size(), size_t{200000}) << "the sheet must be dense enough to be cut";
    struct Case {
        const char* name;
        BandedRegion region;
    };
    const Case cases[] = {
        {"the whole sheet in bands of 40 rows", {0, 0, 1, 1, 1200, 1600, 1200 * 4 * 40}},
        {"a zoomed corner across the fonts' border in odd bands", {0.1, 0.3, 0.3, 0.4, 1500, 2000,
         1500 * 4 * 113}},
        {"a strip of the top rows in one band", {0, 0, 1, 0.05, 1800, 200, 1800 * 4 * 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage grey = bandedAsWhole(sheet, whole, c.region);
        ASSERT_FALSE(grey.isNull());
        // Plots, hatches and numbers were drawn, not a blank band.
        EXPECT_GT(darkPixels(grey, 160), int64_t{c.region.outW} * c.region.outH / 50);
    }
}

// A sheet of 600 x 800 points of 50 x 70 filled plots whose corners are written in every form a
// number of content takes, in turn: plain, with a sign, with a point and nothing after it, with
// nothing before the point (in a space scaled up), with leading zeros, with more digits than a
// double holds and, in a space moved past the page, negative.
std::vector<uint8_t> numberFormsSheetPdf(const std::string& prefix) {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const auto written = [](double value, int form) {
        char text[64];
        switch (form) {
            case 1:
                std::snprintf(text, sizeof text, "+%.2f", value);
                break;
            case 2:
                std::snprintf(text, sizeof text, "%.0f.", std::round(value));
                break;
            case 3:
                // Below 1 in a space scaled by 1000: ".123456".
                std::snprintf(text, sizeof text, "%.6f", value / 1000);
                return std::string(text + 1);
            case 4:
                std::snprintf(text, sizeof text, "%09.3f", value);
                break;
            case 5:
                std::snprintf(text, sizeof text, "%.17f", value + 1e-13);
                break;
            case 7:
                // 15 or 16 digits: the most a plain decimal is read with as its bytes are passed
                // over, and one more.
                std::snprintf(text, sizeof text, "%.13f", value + 1e-11);
                break;
            case 8:
                // 15 digits, below 100 with a leading zero.
                std::snprintf(text, sizeof text, "%016.12f", value + 1e-11);
                break;
            default:
                std::snprintf(text, sizeof text, "%.2f", value);
                break;
        }
        return std::string(text);
    };
    std::string content = prefix + "q 0.2 0.4 0.7 rg\n";
    const int columns = 50, rows = 70;
    for (int i = 0; i < columns * rows; ++i) {
        const int form = i % 9;
        const double x = 10 + (i % columns) * 11.6, y = 10 + (i / columns) * 11.2;
        // The seventh form: negative corners in a space moved by the page's size.
        const double dx = form == 6 ? -700 : 0, dy = form == 6 ? -900 : 0;
        const auto number = [&](double value) { return written(value, form) + " "; };
        if (form == 3) content += "q 1000 0 0 1000 0 0 cm ";
        if (form == 6) content += "q 1 0 0 1 700 900 cm ";
        content += number(x + dx) + number(y + dy) + "m " + number(x + 10 + dx) +
                   number(y + 0.4 + dy) + "l " + number(x + 9.6 + dx) + number(y + 10.3 + dy) +
                   "l " + number(x - 0.3 + dx) + number(y + 9.8 + dy) + "l h f\n";
        if (form == 3 || form == 6) content += "Q\n";
    }
    content += "Q\n";
    const int stream = pdf.addStream("", content);
    const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                             " 0 R /MediaBox [0 0 600 800] /Contents " + std::to_string(stream) +
                             " 0 R /Resources << >> >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    return pdf.build(catalog);
}

// Plots in groups of their own, in rows up the page, each followed by a group that only sets
// line states and so is left out of every band at its Q, after the plot the band may keep.
std::vector<uint8_t> statesAfterPlotsSheetPdf(const std::string& prefix) {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    std::string content = prefix;
    const int columns = 50, rows = 70;
    char text[160];
    for (int i = 0; i < columns * rows; ++i) {
        const double x = 10 + (i % columns) * 11.6, y = 10 + (i / columns) * 11.2;
        std::snprintf(text, sizeof text,
                      "q %.2f 0.4 0.7 rg %.2f %.2f m %.2f %.2f l %.2f %.2f l h f Q\n"
                      "q 0 0 0 RG %d w [2 1] 0 d Q\n",
                      (i % 5) / 5.0, x, y, x + 10, y + 0.4, x + 9.6, y + 10.3, 1 + i % 3);
        content += text;
    }
    const int stream = pdf.addStream("", content);
    const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                             " 0 R /MediaBox [0 0 600 800] /Contents " + std::to_string(stream) +
                             " 0 R /Resources << >> >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    return pdf.build(catalog);
}

TEST_F(PdfChannelsTest, AGroupOfStatesLeftOutOfABandKeepsThePlotsBeforeIt) {
    const std::vector<uint8_t> sheet = statesAfterPlotsSheetPdf("");
    // An inline image keeps the sheet from being cut: it is drawn whole in every band.
    const std::vector<uint8_t> whole = statesAfterPlotsSheetPdf(
        "q 0 0 0 0 re W n q 1 0 0 1 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI Q Q\n");
    ASSERT_GT(sheet.size(), size_t{200000}) << "the sheet must be dense enough to be cut";
    const QImage grey =
        bandedAsWhole(sheet, whole, {.outW = 1200, .outH = 1600, .bandBytes = int64_t{1200} * 4 * 37});
    ASSERT_FALSE(grey.isNull());
    // The plots, triangles, cover a third of the sheet.
    EXPECT_GT(darkPixels(grey, 160), int64_t{1200} * 1600 / 4);
}

TEST_F(PdfChannelsTest, EveryFormOfANumberPlacesAPlotInTheBandsItReaches) {
    const std::vector<uint8_t> sheet = numberFormsSheetPdf("");
    const std::vector<uint8_t> whole = numberFormsSheetPdf(
        "q 0 0 0 0 re W n q 1 0 0 1 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI Q Q\n");
    ASSERT_GT(sheet.size(), size_t{200000}) << "the sheet must be dense enough to be cut";
    const QImage grey =
        bandedAsWhole(sheet, whole, {.outW = 1200, .outH = 1600, .bandBytes = int64_t{1200} * 4 * 37});
    ASSERT_FALSE(grey.isNull());
    // The plots cover most of the sheet.
    EXPECT_GT(darkPixels(grey, 160), int64_t{1200} * 1600 / 2);
}

// Tall thin plots, each begun at the foot of the page and reaching its top only by the points of
// one kind of segment after its start (a line, a curve, and the two curves that take one control
// point from an end), so that a band above the foot holds none of their first points.
std::vector<uint8_t> tallPlotsSheetPdf(const std::string& prefix) {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    std::string content = prefix;
    const int columns = 100, rows = 60;
    char text[200];
    for (int i = 0; i < columns * rows; ++i) {
        const double x = 10 + (i % columns) * 5.8, foot = 5 + (i / columns) * 0.5;
        const double top = 790 - (i / columns) * 0.5;
        const double grey = (i * 7 % 10) / 25.0;
        switch (i % 4) {
            case 0:
                std::snprintf(text, sizeof text, "q %.2f 0.2 0.5 rg %.2f %.2f m %.2f %.2f l %.2f %.2f l h f Q\n",
                              grey, x, foot, x + 5, top, x + 2, top);
                break;
            case 1:
                std::snprintf(text, sizeof text,
                              "q %.2f 0.2 0.5 rg %.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c h f Q\n",
                              grey, x, foot, x + 1, top * 0.4, x + 5, top * 0.8, x + 5, top);
                break;
            case 2:
                std::snprintf(text, sizeof text,
                              "q %.2f 0.2 0.5 rg %.2f %.2f m %.2f %.2f %.2f %.2f v h f Q\n", grey,
                              x, foot, x + 5, top * 0.7, x + 4, top);
                break;
            default:
                std::snprintf(text, sizeof text,
                              "q %.2f 0.2 0.5 rg %.2f %.2f m %.2f %.2f %.2f %.2f y h f Q\n", grey,
                              x, foot, x + 1, top * 0.5, x + 5, top);
                break;
        }
        content += text;
    }
    const int stream = pdf.addStream("", content);
    const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                             " 0 R /MediaBox [0 0 600 800] /Contents " + std::to_string(stream) +
                             " 0 R /Resources << >> >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    return pdf.build(catalog);
}

TEST_F(PdfChannelsTest, APlotReachingABandOnlyByItsLaterPointsIsDrawnInIt) {
    const std::vector<uint8_t> sheet = tallPlotsSheetPdf("");
    const std::vector<uint8_t> whole = tallPlotsSheetPdf(
        "q 0 0 0 0 re W n q 1 0 0 1 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI Q Q\n");
    ASSERT_GT(sheet.size(), size_t{200000}) << "the sheet must be dense enough to be cut";
    const QImage grey =
        bandedAsWhole(sheet, whole, {.outW = 1200, .outH = 1600, .bandBytes = int64_t{1200} * 4 * 37});
    ASSERT_FALSE(grey.isNull());
    // The top rows, far from every plot's first point, are drawn.
    EXPECT_GT(darkPixels(grey, 160, 40, 200), int64_t{1200} * 160 / 8);
}

// A sheet of 600 x 800 points of 50 x 70 filled plots, every 25th labelled by a letter of a
// Type 3 font whose glyph is a box of 30 points (far more than the font's size of 0.5 tells), on
// a page whose dictionary also holds `pageEntries`; a /MediaBox there takes the place of
// [0 0 600 800]. `prefix` goes first.
std::vector<uint8_t> pageKindSheetPdf(const std::string& pageEntries, const std::string& prefix) {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int glyph = pdf.addStream("", "60 0 0 0 60 60 d1 0 0 60 60 re f");
    const int font = pdf.add(
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 60 60] /FontMatrix [1 0 0 1 0 0] "
        "/CharProcs << /a " +
        std::to_string(glyph) +
        " 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 /LastChar 97 "
        "/Widths [60] /Resources << >> >>");
    std::string content = prefix + "q 0.2 0.4 0.7 rg\n";
    const int columns = 50, rows = 70;
    char text[200];
    for (int i = 0; i < columns * rows; ++i) {
        const double x = 10 + (i % columns) * 11.6, y = 10 + (i / columns) * 11.2;
        std::snprintf(text, sizeof text, "%.2f %.2f m %.2f %.2f l %.2f %.2f l %.2f %.2f l h f\n", x,
                      y, x + 10, y + 0.4, x + 9.6, y + 10.3, x - 0.3, y + 9.8);
        content += text;
        if (i % 25 == 0) {
            std::snprintf(text, sizeof text,
                          "q 0.8 0.1 0.1 rg BT /T3 0.5 Tf 1 0 0 1 %.2f %.2f Tm (a) Tj ET Q\n",
                          x + 3, y + 3);
            content += text;
        }
    }
    content += "Q\n";
    const int stream = pdf.addStream("", content);
    const bool ownBox = pageEntries.find("/MediaBox") != std::string::npos;
    const int page =
        pdf.add("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R " +
                (ownBox ? "" : "/MediaBox [0 0 600 800] ") + pageEntries + " /Contents " +
                std::to_string(stream) + " 0 R /Resources << /Font << /T3 " + std::to_string(font) +
                " 0 R >> >> >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    return pdf.build(catalog);
}

TEST_F(PdfChannelsTest, APageWhoseSpaceOrTextTheCutDoesNotFollowIsDrawnInBandsAsWhole) {
    // Each page below is drawn in bands from its whole content, or with its text kept: a turned
    // page, a box that does not start at the corner or a crop box of its own would have each
    // band cut to the wrong rectangle of the content, and a Type 3 glyph reaches far past what
    // its font's size tells. The reference is kept from being cut by an inline
    // image clipped away.
    struct Case {
        const char* name;
        const char* entries;
    };
    const Case cases[] = {
        {"a plain page (its text kept for its Type 3 font)", ""},
        {"a turned page", "/Rotate 90"},
        {"a box moved off the corner", "/MediaBox [-40 -60 560 740]"},
        {"a crop box of its own", "/CropBox [30 40 570 760]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> sheet = pageKindSheetPdf(c.entries, "");
        const std::vector<uint8_t> whole = pageKindSheetPdf(
            c.entries,
            "q 0 0 0 0 re W n q 1 0 0 1 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI Q Q\n");
        ASSERT_GT(sheet.size(), size_t{200000}) << "the sheet must be dense enough to be cut";
        const QImage grey = bandedAsWhole(
            sheet, whole, {.outW = 900, .outH = 1200, .bandBytes = int64_t{900} * 4 * 41});
        ASSERT_FALSE(grey.isNull());
        // The plots, and the labels' boxes over them, were drawn.
        EXPECT_GT(darkPixels(grey, 160), int64_t{900} * 1200 / 4);
    }
}

TEST_F(PdfChannelsTest, ARegionTooLargeToHoldFailsAsItsBufferWould) {
    const int32_t most = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t outW;
        int32_t outH;
        const char* message;
    };
    // Past the largest signed 64-bit size (outW x outH x 4 of 2^63 bytes or more) the buffer
    // cannot even be asked for; just below it, it is asked for and not had.
    for (const Case& c : std::vector<Case>{
             {most, most, "vector too long"},
             {most, (1 << 30) + 1, "vector too long"},
             {most, 1 << 30, "bad allocation"},
         }) {
        const Answer huge = region({{"token", "A"},
                                    {"bytes", bytesValue(sheetPdf())},
                                    {"outW", c.outW},
                                    {"outH", c.outH}});
        EXPECT_EQ(huge.code, "pdf-region") << c.outW << " x " << c.outH;
        EXPECT_EQ(huge.message, c.message) << c.outW << " x " << c.outH;
        // The document stays cached for the next region.
        EXPECT_TRUE(region({{"token", "A"}, {"outW", 10}, {"outH", 10}}).ok());
    }
}

// Every pixel of this opaque picture tells its place, so that a row drawn in the wrong band or
// at the wrong height changes the file.
void paintRows(uint8_t* pixels, int32_t width, int32_t rows, int32_t top) {
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 37 + (top + y) * 11);
            p[1] = static_cast<uint8_t>((top + y) * 53);
            p[2] = static_cast<uint8_t>(x ^ (top + y));
            p[3] = 255;
        }
    }
}

// Draws the bands as the engine does, each white when it is asked for, and keeps each band's
// top and rows.
struct BandRecorder {
    int32_t width;
    uint8_t* room;
    std::vector<int32_t> tops;
    std::vector<int32_t> rows;
    std::vector<int32_t> perCall;
    bool white = true;
    // Each call's rows and the rows it was told the next call would draw.
    std::vector<std::pair<int32_t, int32_t>> asked, told;

    void draw(size_t offset, int32_t top, const int32_t* bandRows, const int32_t* next) {
        perCall.push_back(bandRows[1] > 0 ? 2 : 1);
        asked.emplace_back(bandRows[0], bandRows[1]);
        told.emplace_back(next[0], next[1]);
        uint8_t* at = room + offset;
        for (int i = 0; i < 2 && bandRows[i] > 0; ++i) {
            const size_t bytes = static_cast<size_t>(width) * bandRows[i] * 4;
            white = white && std::all_of(at, at + bytes, [](uint8_t v) { return v == 255; });
            paintRows(at, width, bandRows[i], top);
            tops.push_back(top);
            rows.push_back(bandRows[i]);
            top += bandRows[i];
            at += bytes;
        }
    }
};

TEST(PdfRegionBandsTest, BandsTwoAtATimeMakeTheFileOfTheWholePicture) {
    struct Case {
        const char* name;
        int32_t width, height, bandRows;
        std::vector<int32_t> tops, rows, perCall;
    };
    const Case cases[] = {
        {"a shorter last band", 7, 10, 3, {0, 3, 6, 9}, {3, 3, 3, 1}, {2, 2}},
        {"bands that fit exactly", 5, 8, 4, {0, 4}, {4, 4}, {2}},
        {"an odd count: the last band alone",
         4,
         15,
         3,
         {0, 3, 6, 9, 12},
         {3, 3, 3, 3, 3},
         {2, 2, 1}},
        {"one band taller than the picture", 5, 4, 100, {0}, {4}, {1}},
        {"rows one at a time", 3, 5, 1, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}, {2, 2, 1}},
        {"no rows asked for counts as one", 3, 3, 0, {0, 1, 2}, {1, 1, 1}, {2, 1}},
        // More pairs than room: a slot is drawn again only after its rows were taken.
        {"many pairs",
         6,
         40,
         3,
         {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39},
         {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1},
         {2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        RgbaImage whole = makeRgbaImage(c.width, c.height);
        paintRows(whole.pixels.data(), c.width, c.height, 0);
        std::vector<uint8_t> room(PdfRegion::bandSlotBytes(c.width, c.bandRows));
        BandRecorder recorder{c.width, room.data(), {}, {}, {}, true, {}, {}};
        const std::vector<uint8_t> banded =
            PdfRegion::encodeBandedPng(c.width, c.height, c.bandRows, room.data(),
                                       [&](size_t offset, int32_t top, const int32_t* rows,
                                           const int32_t* next) {
                                           recorder.draw(offset, top, rows, next);
                                       });
        EXPECT_EQ(recorder.tops, c.tops) << c.name;
        // What each call is told comes next is what the next call draws, and nothing after
        // the last.
        std::vector<std::pair<int32_t, int32_t>> following(recorder.asked.begin() + 1,
                                                           recorder.asked.end());
        following.emplace_back(0, 0);
        EXPECT_EQ(recorder.told, following) << c.name;
        EXPECT_EQ(recorder.rows, c.rows) << c.name;
        EXPECT_EQ(recorder.perCall, c.perCall) << c.name;
        EXPECT_TRUE(recorder.white) << c.name;
        EXPECT_TRUE(banded == encodePng(whole, PngEffort::fast)) << c.name;
    }
}

TEST(PdfRegionBandsTest, ASlotIsLetGoOfAsItsRowsAreTakenAndNeverBefore) {
    // Memory let go of reads back as anything: here it is overwritten at once. A slot let go of
    // before its rows were taken, or while a band is drawn there, would change the file.
    struct Case {
        const char* name;
        int32_t width, height, bandRows;
    };
    const Case cases[] = {
        {"bands of many rows", 1200, 190, 40},
        {"a shorter last band", 1100, 130, 37},
        {"an odd count of bands", 1030, 150, 30},
        {"bands of fewer rows than are let go of together", 1500, 40, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaImage whole = makeRgbaImage(c.width, c.height);
        paintRows(whole.pixels.data(), c.width, c.height, 0);
        std::vector<uint8_t> room(PdfRegion::bandSlotBytes(c.width, c.bandRows));
        const size_t slotBytes = room.size() / PdfRegion::kBandSlots;
        size_t wholeSlots = 0;
        PdfRegion::BandRoom memory;
        memory.whiten = [&](size_t offset, size_t bytes) {
            std::memset(room.data() + offset, 255, bytes);
        };
        memory.read = [&](size_t offset, uint8_t* out, size_t bytes) {
            std::memcpy(out, room.data() + offset, bytes);
        };
        memory.release = [&](size_t offset, size_t bytes) {
            ASSERT_LE(offset + bytes, room.size());
            // Each run lies in one slot, from its start.
            EXPECT_EQ(offset % slotBytes, size_t{0});
            EXPECT_LE(bytes, slotBytes);
            if (bytes == slotBytes) ++wholeSlots;
            std::memset(room.data() + offset, 0x5A, bytes);
        };
        const std::vector<uint8_t> banded = PdfRegion::encodeBandedPng(
            c.width, c.height, c.bandRows, memory,
            [&](size_t offset, int32_t top, const int32_t* rows, const int32_t*) {
                paintRows(room.data() + offset, c.width, rows[0] + rows[1], top);
            });
        EXPECT_TRUE(banded == encodePng(whole, PngEffort::fast));
        // Every band's slot went back once its last row was taken.
        EXPECT_EQ(wholeSlots, static_cast<size_t>((c.height + c.bandRows - 1) / c.bandRows));
    }
}

TEST(PdfRegionBandsTest, AFailedBandStopsTheEncoderAndComesBack) {
    // 16 x 50 in bands of 10 rows: pairs from rows 0, 20 and 40 (the last alone).
    for (const int failing : {0, 1, 2}) {
        int drawn = 0;
        std::vector<uint8_t> room(PdfRegion::bandSlotBytes(16, 10));
        try {
            PdfRegion::encodeBandedPng(
                16, 50, 10, room.data(),
                [&](size_t offset, int32_t top, const int32_t* rows, const int32_t*) {
                    if (top / 20 == failing) {
                        throw std::runtime_error("engine gone");
                    }
                    drawn += rows[1] > 0 ? 2 : 1;
                    paintRows(room.data() + offset, 16, rows[0] + rows[1], top);
                });
            ADD_FAILURE() << "pair " << failing << " failed without an error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "engine gone") << failing;
        }
        EXPECT_EQ(drawn, 2 * failing);
    }
}

TEST(PdfRegionBandsTest, APictureTooLargeToHoldIsRefusedBeforeAnyBand) {
    bool drew = false;
    const int32_t most = std::numeric_limits<int32_t>::max();
    EXPECT_THROW(PdfRegion::encodeBandedPng(most, most, 1, nullptr,
                                            [&](size_t, int32_t, const int32_t*, const int32_t*) { drew = true; }),
                 std::bad_alloc);
    EXPECT_FALSE(drew);
}

// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when it is missing.
long statusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    }
    return -1;
}

TEST_F(PdfChannelsTest, ALargeRegionNeverHoldsItsWholePicture) {
    // 6,000 x 6,000 pixels are 144 MB. Drawn in bands and compressed as they come, the call
    // holds two bands, the engine's own and the file: the process's peak grows by far less than
    // the picture.
    if (!test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizers hold memory of their own";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const Answer warm = region({{"token", "bars"},
                                        {"bytes", bytesValue(barsAndStrokesPdf())},
                                        {"outW", 64},
                                        {"outH", 64}});
            if (!warm.ok()) test::endCappedChild(false, warm.message);
            // The peak starts again from what the process holds now.
            std::ofstream("/proc/self/clear_refs") << "5";
            const long before = statusKb("VmRSS:");
            const long start = statusKb("VmHWM:");
            const Answer big = region({{"token", "bars"}, {"outW", 6000}, {"outH", 6000}});
            const long grown = statusKb("VmHWM:") - before;
            // Too large for Qt's decoder; the header tells the size.
            const auto* png = big.value.getIf<std::vector<uint8_t>>();
            const auto bigEndian = [png](std::size_t at) {
                return uint32_t{(*png)[at]} << 24 | uint32_t{(*png)[at + 1]} << 16 |
                       uint32_t{(*png)[at + 2]} << 8 | (*png)[at + 3];
            };
            const bool passed = big.ok() && png != nullptr && png->size() > 24 &&
                                bigEndian(16) == 6000 && bigEndian(20) == 6000 && before > 0 &&
                                start - before < 1024 && grown < 72 * 1024;
            host_.reset();
            test::endCappedChild(passed, big.message + " grew by " + std::to_string(grown) +
                                             " kB from " + std::to_string(before) + " kB (peak " +
                                             std::to_string(start) + " kB at the start)");
        },
        ::testing::ExitedWithCode(0), "");
}

// A survey sheet as CAD programs export one, `strokes` thin boundary lines in a fan of lengths
// and directions at fractions of a point, and a grey plot for every 20 of them, on a page of
// `width` x `height` points: edge smoothing everywhere, so that a band drawn one pixel off, over
// another background or at another scale shows.
std::vector<uint8_t> strokeSheetPdf(double width, double height, int strokes) {
    PageSpec page{width, height, ""};
    std::string content = "0.4 w 0 0 0 RG\n";
    char line[160];
    for (int i = 0; i < strokes; ++i) {
        const double x = 10 + std::fmod(i * 791.9, width - 20);
        const double y = 10 + std::fmod(i * 1047.29, height - 20);
        const double dx = (i * 31 % 400 - 200) / 3.0;
        const double dy = (i * 17 % 400 - 200) / 3.0;
        std::snprintf(line, sizeof line, "%.3f %.3f m %.3f %.3f l S\n", x, y, x + dx, y + dy);
        content += line;
    }
    for (int i = 0; i < strokes / 20; ++i) {
        const double x = 20 + std::fmod(i * 400.1, width - 80);
        const double y = 20 + std::fmod(i * 772.7, height - 80);
        std::snprintf(line, sizeof line,
                      "0.55 0.7 0.55 rg %.3f %.3f m %.3f %.3f l %.3f %.3f l h f\n", x, y, x + 50.5,
                      y + 7.25, x + 21.75, y + 44.5);
        content += line;
    }
    page.content = content;
    return pagesPdf({page});
}

// The region as the channel made it while this process whitened the bands and read them through
// its own mapping of the memory they are drawn in: the channel's transform and bands of 8 MiB,
// drawn by the engine over what the memory held.
std::vector<uint8_t> callerWhitenedPng(const std::vector<uint8_t>& pdf, double nx, double ny,
                                       double nw, double nh, int32_t outW, int32_t outH) {
    const int32_t bandRows = static_cast<int32_t>(
        std::clamp<int64_t>((int64_t{8} << 20) / (int64_t{outW} * 4), 1, outH));
    if (bandRows >= outH) return wholePicturePng(pdf, nx, ny, nw, nh, outW, outH);
    auto document = PdfDocument::openBytes(pdf);
    document->loadPage(0);
    const auto pw = static_cast<float>(document->pageWidth());
    const auto ph = static_cast<float>(document->pageHeight());
    const auto sx = static_cast<float>(static_cast<double>(outW) /
                                       std::max(1.0, double{static_cast<float>(double{pw} * nw)}));
    const auto sy = static_cast<float>(static_cast<double>(outH) /
                                       std::max(1.0, double{static_cast<float>(double{ph} * nh)}));
    const auto dx = static_cast<float>(-(double{static_cast<float>(double{pw} * nx)} * sx));
    const auto dy = static_cast<float>(-(double{static_cast<float>(double{ph} * ny)} * sy));
    const double wholeDy = static_cast<double>(std::lround(dy));
    PdfSharedPixels room(PdfRegion::bandSlotBytes(outW, bandRows));
    return PdfRegion::encodeBandedPng(
        outW, outH, bandRows, room.data(),
        [&](size_t offset, int32_t top, const int32_t* rows, const int32_t*) {
            const float shifts[2] = {static_cast<float>(wholeDy - top),
                                     static_cast<float>(wholeDy - (int64_t{top} + rows[0]))};
            document->renderCurrentPageInto(room, offset, outW, rows, sx, sy, dx, shifts);
        });
}

TEST_F(PdfChannelsTest, BandsWhitenedByTheHostMakeTheFileTheProgramMadeBefore) {
    // The host now whitens each band where it draws it and this process reads the rows out of
    // the shared memory: the answer must be the very file it was, on sheets of several sizes
    // and resolutions, whole and in part, at the size where one band no longer holds it and at
    // the largest region the map pane asks for.
    struct Case {
        const char* name;
        double pageW, pageH;
        int strokes;
        double nx, ny, nw, nh;
        int32_t outW, outH;
    };
    const Case cases[] = {
        {"an A2 sheet whole at 150 dpi", 1191, 1684, 3000, 0, 0, 1, 1, 2481, 3508},
        {"an A1 sheet whole at 72 dpi", 1684, 2384, 8000, 0, 0, 1, 1, 1684, 2384},
        {"part of an A1 sheet at 300 dpi", 1684, 2384, 8000, 0.31, 0.22, 0.4, 0.45, 2807, 4470},
        {"an A3 sheet in one band at the limit", 842, 1191, 1500, 0.1, 0.1, 0.8, 0.4, 2048, 1024},
        {"an A3 sheet just past one band", 842, 1191, 1500, 0.1, 0.1, 0.8, 0.4, 2048, 1025},
        {"a narrow strip of an A2 sheet", 1191, 1684, 3000, 0.6, 0.05, 0.02, 0.88, 640, 9000},
        // The map pane asks for at most 8,192 pixels along the longer side.
        {"part of an A0 sheet at the pane's limit", 2384, 3370, 8000, 0.25, 0.3, 0.5, 0.25, 8192,
         5786},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> pdf = strokeSheetPdf(c.pageW, c.pageH, c.strokes);
        const Answer answer = region({{"token", "sheet"},
                                      {"bytes", bytesValue(pdf)},
                                      {"nx", c.nx},
                                      {"ny", c.ny},
                                      {"nw", c.nw},
                                      {"nh", c.nh},
                                      {"outW", c.outW},
                                      {"outH", c.outH}});
        ASSERT_TRUE(answer.ok()) << c.name << ": " << answer.message;
        const auto* png = answer.value.getIf<std::vector<uint8_t>>();
        ASSERT_NE(png, nullptr) << c.name;
        const std::vector<uint8_t> before =
            callerWhitenedPng(pdf, c.nx, c.ny, c.nw, c.nh, c.outW, c.outH);
        EXPECT_TRUE(*png == before)
            << c.name << ": " << png->size() << " bytes against " << before.size();
        // Lines and plots over white, to the last row. The largest is beyond Qt's own limit on
        // a picture it decodes, which the program raises for its scans.
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(512);
        const QImage grey = pngOf(answer).convertToFormat(QImage::Format_Grayscale8);
        QImageReader::setAllocationLimit(limit);
        ASSERT_EQ(grey.size(), QSize(c.outW, c.outH)) << c.name;
        int64_t inked = 0;
        int64_t white = 0;
        for (int y = 0; y < grey.height(); ++y) {
            const uchar* row = grey.constScanLine(y);
            inked += std::count_if(row, row + grey.width(), [](uchar v) { return v < 200; });
            white += std::count(row, row + grey.width(), uchar{255});
        }
        EXPECT_GT(inked, 0) << c.name;
        EXPECT_GT(white, int64_t{c.outW} * c.outH / 2) << c.name;
        // The last band too was drawn over white, not over memory left as it came.
        int64_t whiteAtTheEnd = 0;
        for (int y = std::max(0, grey.height() - 16); y < grey.height(); ++y) {
            const uchar* row = grey.constScanLine(y);
            whiteAtTheEnd += std::count(row, row + grey.width(), uchar{255});
        }
        EXPECT_GT(whiteAtTheEnd, 0) << c.name;
        // Another sheet comes next: its own token.
        ASSERT_TRUE(host_->call(kRegion, "close", test::map({{"token", "sheet"}})).ok());
    }
}

// An A4 map sheet with what survey sheets hold: boundary strokes at fractions of a point that run
// across the whole page (so that every seam between bands crosses some), plot numbers in a
// standard font, and a scanned inset as an image of 64 x 48 pixels in colour.
std::vector<uint8_t> strokesTextAndScanPdf() {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int pages = pdf.reserve();
    const int page = pdf.reserve();
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string scan;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            scan += static_cast<char>(40 + x * 3);
            scan += static_cast<char>(200 - y * 3);
            scan += static_cast<char>((x * y) % 256);
        }
    }
    const int image = pdf.addStream(
        "/Type /XObject /Subtype /Image /Width 64 /Height 48 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8",
        scan);
    std::string content = "0.35 w 0 0 0 RG\n";
    char line[160];
    for (int i = 0; i < 60; ++i) {
        std::snprintf(line, sizeof line, "%.3f 0 m %.3f 842 l S\n", i * 9.7, 595 - i * 7.3);
        content += line;
    }
    content += "0.8 0.1 0.1 RG 1.2 w 30 421.3 m 565 421.7 l S\n";
    for (int i = 0; i < 12; ++i) {
        std::snprintf(line, sizeof line, "BT /F1 %d Tf %.1f %.1f Td (Dag %d) Tj ET\n", 8 + i,
                      40.0 + i * 37, 80.0 + i * 61, 1200 + i);
        content += line;
    }
    content += "q 180 0 0 135 360 560 cm /Im1 Do Q\n";
    const int contents = pdf.addStream("", content);
    pdf.set(page, "<< /Type /Page /Parent " + std::to_string(pages) +
                      " 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " +
                      std::to_string(font) + " 0 R >> /XObject << /Im1 " + std::to_string(image) +
                      " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
    pdf.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    return pdf.build(catalog);
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PdfChannelsTest, ARegionWrittenToTheCallersFileIsThePictureTheAnswerCarries) {
    // A caller that names a file gets the PNG there, compressed band by band as the bands are
    // drawn, and the path as the answer: the same file the answer carries otherwise, to the byte.
    struct Case {
        const char* name;
        double nx, ny, nw, nh;
        int32_t outW, outH;
    };
    const Case cases[] = {
        // 1,691-row bands: two, the seam across the strokes and near the red line.
        {"the sheet whole at 150 dpi", 0, 0, 1, 1, 1240, 1754},
        // 845-row bands: five, the last one shorter.
        {"the sheet whole at 300 dpi", 0, 0, 1, 1, 2480, 3508},
        {"the inset and the text below it at 300 dpi", 0.4, 0.1, 0.6, 0.8, 1488, 2806},
        {"a small region in one band", 0.25, 0.25, 0.5, 0.5, 400, 300},
    };
    const std::vector<uint8_t> pdf = strokesTextAndScanPdf();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ask = [&](std::optional<std::string> path) {
            EncodableMap arguments = {{EncodableValue("token"), EncodableValue("sheet")},
                                      {EncodableValue("bytes"), bytesValue(pdf)},
                                      {EncodableValue("nx"), EncodableValue(c.nx)},
                                      {EncodableValue("ny"), EncodableValue(c.ny)},
                                      {EncodableValue("nw"), EncodableValue(c.nw)},
                                      {EncodableValue("nh"), EncodableValue(c.nh)},
                                      {EncodableValue("outW"), EncodableValue(c.outW)},
                                      {EncodableValue("outH"), EncodableValue(c.outH)}};
            if (path) arguments.emplace(EncodableValue("path"), EncodableValue(*path));
            return host_->call(kRegion, "renderRegion", EncodableValue(std::move(arguments)));
        };
        const Answer inMemory = ask(std::nullopt);
        ASSERT_TRUE(inMemory.ok()) << inMemory.message;
        const auto* answered = inMemory.value.getIf<std::vector<uint8_t>>();
        ASSERT_NE(answered, nullptr);

        // Over a file already there, which is replaced whole.
        const std::string path = file("region.png", {'o', 'l', 'd'});
        const Answer written = ask(path);
        ASSERT_TRUE(written.ok()) << written.message;
        const auto* named = written.value.getIf<std::string>();
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(*named, path);
        const std::vector<uint8_t> onDisk = fileBytes(path);
        EXPECT_TRUE(onDisk == *answered) << onDisk.size() << " bytes against " << answered->size();
        EXPECT_TRUE(onDisk == wholePicturePng(pdf, c.nx, c.ny, c.nw, c.nh, c.outW, c.outH));
        // Nothing else is left beside it.
        EXPECT_EQ(QDir(files_.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"region.png"});

        // Strokes, letters and the inset's colours, to the last row.
        const QImage picture(QString::fromStdString(path), "PNG");
        ASSERT_EQ(picture.size(), QSize(c.outW, c.outH));
        int64_t dark = 0;
        int64_t coloured = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (qGray(pixel) < 100) ++dark;
                if (qGreen(pixel) > qRed(pixel) + 60 && qGreen(pixel) > qBlue(pixel) + 60) {
                    ++coloured;
                }
            }
        }
        EXPECT_GT(dark, 0);
        if (c.outW > 1000) {
            EXPECT_GT(coloured, 0);
        }
        QFile::remove(QString::fromStdString(path));
    }
}

TEST_F(PdfChannelsTest, AFileThatCannotBeWrittenWholeFailsAndLeavesWhatWasThere) {
    const std::vector<uint8_t> pdf = strokesTextAndScanPdf();
    // A folder that is not there: nothing is drawn and nothing made.
    const std::string missing = QDir(files_.path()).filePath("gone/region.png").toStdString();
    const Answer nowhere = region({{"token", "sheet"},
                                   {"bytes", bytesValue(pdf)},
                                   {"outW", 2480},
                                   {"outH", 3508},
                                   {"path", missing}});
    EXPECT_FALSE(nowhere.ok());
    EXPECT_EQ(nowhere.message, "PNG write failed");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));

    // A disk that fills up while the file is written, in one band and in many: the file that was
    // there stays as it was, and no piece of the new one is left beside it. The bands are made
    // small, as the limit on a file's size holds for the bands' shared memory too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int64_t bandBytes : {int64_t{0}, int64_t{24} << 10}) {
        SCOPED_TRACE(bandBytes);
        const std::string path = file("region.png", {'o', 'l', 'd'});
        const auto fillTheDisk = [&] {
            PdfRegion::setBandBytesForTesting(bandBytes);
            // The document's temporary copy and the host's memory are made before the disk
            // fills; the file in memory tells how large it is.
            const Answer warm = region(
                {{"token", "sheet"}, {"bytes", bytesValue(pdf)}, {"outW", 1240}, {"outH", 1600}});
            const auto* png = warm.value.getIf<std::vector<uint8_t>>();
            if (!warm.ok() || png == nullptr) test::endCappedChild(false, warm.message);
            // Past the bands' memory, short of the file.
            const rlim_t limit = static_cast<rlim_t>(
                bandBytes > 0 ? PdfRegion::bandSlotBytes(1240, bandBytes / (1240 * 4)) + 4096
                              : png->size() / 2);
            if (limit >= png->size()) {
                test::endCappedChild(false,
                                     "the file is too small: " + std::to_string(png->size()));
            }
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit room{};
            room.rlim_cur = limit;
            room.rlim_max = limit;
            if (setrlimit(RLIMIT_FSIZE, &room) != 0) test::endCappedChild(false, "no limit");
            const Answer full =
                region({{"token", "sheet"}, {"outW", 1240}, {"outH", 1600}, {"path", path}});
            const QStringList left = QDir(files_.path()).entryList(QDir::Files | QDir::Hidden);
            const bool passed = !full.ok() && full.message == "PNG write failed" &&
                                fileBytes(path) == std::vector<uint8_t>{'o', 'l', 'd'} &&
                                left == QStringList{"region.png"};
            host_.reset();
            test::endCappedChild(passed, full.message + " " + left.join(",").toStdString() + " " +
                                             std::to_string(png->size()));
        };
        EXPECT_EXIT(fillTheDisk(), ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(PdfChannelsTest, TheBandsAreNeverHeldByTheCaller) {
    // 8,000 x 8,000 pixels drawn in bands of 262 rows, four 8 MiB slots of memory shared with
    // the host. The host whitens and draws them and this process only reads rows out of them:
    // its peak grows by the answer's file and the encoder's rows, never by the slots (which
    // alone are 32 MiB).
    if (!test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizers hold memory of their own";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::vector<uint8_t> pdf = barsAndStrokesPdf();
            const Answer warm =
                region({{"token", "bars"}, {"bytes", bytesValue(pdf)}, {"outW", 64}, {"outH", 64}});
            if (!warm.ok()) test::endCappedChild(false, warm.message);
            std::ofstream("/proc/self/clear_refs") << "5";
            const long before = statusKb("VmRSS:");
            const Answer big = region({{"token", "bars"}, {"outW", 8000}, {"outH", 8000}});
            const long grown = statusKb("VmHWM:") - before;
            const auto* png = big.value.getIf<std::vector<uint8_t>>();
            const long file = png == nullptr ? 0 : static_cast<long>(png->size() / 1024);
            const bool passed =
                big.ok() && png != nullptr && before > 0 && grown < file + 16 * 1024;
            host_.reset();
            test::endCappedChild(passed, big.message + " grew by " + std::to_string(grown) +
                                             " kB for a file of " + std::to_string(file) + " kB");
        },
        ::testing::ExitedWithCode(0), "");
}

// A line of /proc/<pid>/status in kB; -1 when it is missing.
long processStatusKb(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    }
    return -1;
}

TEST_F(PdfChannelsTest, TheHostKeepsNothingOfTheBandsItDrew) {
    // A dense A1 sheet at 4,000 x 5,660 pixels, 22 bands of 8 MiB: each is drawn by a copy of
    // the host that ends with it, so the host's own peak grows by neither a band, nor the slots
    // it shares (32 MiB), nor what the engine takes to walk the page; only opening the document
    // is its own work.
    const Answer warm =
        region({{"token", "small"}, {"bytes", bytesValue(sheetPdf())}, {"outW", 64}, {"outH", 64}});
    ASSERT_TRUE(warm.ok()) << warm.message;
    const pid_t host = PdfHostClient::instance().processIdForTesting();
    ASSERT_GT(host, 0);
    const long before = processStatusKb(host, "VmHWM:");
    ASSERT_GT(before, 0);
    const Answer big = region({{"token", "dense"},
                               {"bytes", bytesValue(strokeSheetPdf(1684, 2384, 20000))},
                               {"outW", 4000},
                               {"outH", 5660}});
    ASSERT_TRUE(big.ok()) << big.message;
    ASSERT_EQ(PdfHostClient::instance().processIdForTesting(), host);
    const long grown = processStatusKb(host, "VmHWM:") - before;
    EXPECT_LT(grown, 6 * 1024) << "the host's peak grew by " << grown << " kB from " << before;
}

// A sheet of `plots` plots, each filled with a tiling pattern of its own, as a GIS program that
// makes a pattern for every hatched plot writes it; `pageEntries` go into the page's dictionary.
std::vector<uint8_t> patternSheetPdf(int plots, const std::string& pageEntries) {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    std::string patterns, content;
    char plot[160];
    for (int i = 0; i < plots; ++i) {
        const int pattern = pdf.addStream(
            "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4 "
            "/Resources << >>",
            std::to_string(i % 9 * 0.1) + " 0.3 0.5 RG 0.5 w 0 0 m 4 4 l S");
        patterns += " /P" + std::to_string(i) + " " + std::to_string(pattern) + " 0 R";
        std::snprintf(plot, sizeof plot, "q /Pattern cs /P%d scn %.2f %.2f 7 6 re f Q\n", i,
                      10 + i % 80 * 7.25, 10 + i / 80 * 6.5);
        content += plot;
    }
    const int stream = pdf.addStream("", content);
    const int page =
        pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                " 0 R /MediaBox [0 0 600 800] /Contents " + std::to_string(stream) +
                " 0 R /Resources << /Pattern <<" + patterns + " >> >> " + pageEntries + " >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    return pdf.build(catalog);
}

TEST_F(PdfChannelsTest, TheHostLetsGoOfTheReadingOfAPageDrawnFromCutCopies) {
    // The engine's reading of a document holds every object the page's resources name: 6,000
    // patterns take it megabytes. A page whose bands are drawn from cut copies needs none of it,
    // and each process that draws a band starts as a copy of the host, so the host lets go of it
    // once the page is loaded; a page turned by /Rotate is never cut and keeps it. Each case in
    // a host of its own, warmed by a small document first.
    if (!test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizers hold freed memory of their own";
    struct Case {
        const char* name;
        std::string pageEntries;
    };
    const Case cases[] = {{"a page drawn from cut copies", ""},
                          {"a turned page, drawn whole", "/Rotate 0"}};
    long held[2] = {0, 0};
    long heldOnceRead[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        // Ended from outside, and gone (a zombie until the client reaps it) before the next
        // request, which then starts another.
        const pid_t previous = PdfHostClient::instance().processIdForTesting();
        if (previous > 0) {
            kill(previous, SIGKILL);
            for (int wait = 0; wait < 500; ++wait) {
                std::ifstream stat("/proc/" + std::to_string(previous) + "/stat");
                std::string line;
                if (!std::getline(stat, line) || line.find(") Z ") != std::string::npos) break;
                usleep(10000);
            }
        }
        auto warm = PdfDocument::openBytes(sheetPdf());
        warm->loadPage(0);
        const pid_t host = PdfHostClient::instance().processIdForTesting();
        ASSERT_GT(host, 0);
        ASSERT_NE(host, previous);
        const long before = processStatusKb(host, "RssAnon:");
        auto document = PdfDocument::openBytes(patternSheetPdf(6000, c.pageEntries));
        document->loadPage(0);
        held[k] = processStatusKb(host, "RssAnon:") - before;
        // The page is drawn all the same: its plots below a third of the way down.
        RgbaImage image = whiteImage(300, 400);
        document->renderCurrentPage(image, 0.5f, 0.5f, 0, 0);
        int marked = 0;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 300; ++x) marked += pixelAt(image, x, y) != 0xFFFFFFFFu;
        }
        EXPECT_GT(marked, 290 * 240 / 4);
        // That picture is one band, which a cut would leave nearly whole: it was drawn from the
        // document, read again. A reading made again is kept when the page is loaded once more,
        // as a print in bands loads it for each band: the document is read at most once more.
        document->loadPage(0);
        heldOnceRead[k] = processStatusKb(host, "RssAnon:") - before;
    }
    EXPECT_GT(held[1], 8 * 1024) << "the measure must see the reading the turned page keeps";
    EXPECT_LT(held[0], held[1] / 2) << held[0] << " kB held against " << held[1] << " kB";
    EXPECT_GT(heldOnceRead[0], held[1] / 2)
        << heldOnceRead[0] << " kB held once read again, against " << held[1] << " kB";
}

TEST_F(PdfChannelsTest, SizesAreCheckedAfterTheDocumentAndDoublesAreTruncated) {
    const Answer zero = region({{"token", "A"}, {"bytes", bytesValue(sheetPdf())}, {"outW", 0}});
    EXPECT_EQ(zero.code, "pdf-region");
    EXPECT_EQ(zero.message, "width and height must be > 0");
    const Answer negative = region({{"token", "A"}, {"outH", -3}});
    EXPECT_EQ(negative.message, "width and height must be > 0");
    // The document stayed cached through both failures.
    const Answer fractional = region({{"token", "A"}, {"outW", 512.9}, {"outH", int64_t{64}}});
    ASSERT_TRUE(fractional.ok()) << fractional.message;
    EXPECT_EQ(pngOf(fractional).size(), QSize(512, 64));
    // Wrong kinds count as absent: a text size is the default, a text for bytes is no bytes.
    const Answer defaults = region({{"token", "A"}, {"outW", "12"}, {"outH", 32}});
    ASSERT_TRUE(defaults.ok());
    EXPECT_EQ(pngOf(defaults).size(), QSize(1024, 32));
    EXPECT_EQ(region({{"token", "C"}, {"bytes", "not bytes"}}).message, "no-pdf-bytes");
}

TEST_F(PdfChannelsTest, CloseDropsTheDocumentAfterTheRendersBeforeIt) {
    ASSERT_TRUE(
        region({{"token", "A"}, {"bytes", bytesValue(sheetPdf())}, {"outW", 10}, {"outH", 10}})
            .ok());
    const Answer closed = host_->call(kRegion, "close", test::map({{"token", "A"}}));
    ASSERT_TRUE(closed.ok());
    EXPECT_TRUE(closed.value.isNull());
    EXPECT_EQ(region({{"token", "A"}}).message, "no-pdf-bytes");
    EXPECT_TRUE(regionFiles().isEmpty());
}

TEST_F(PdfChannelsTest, CommentsAreNotRenderedButFormFieldsAre) {
    const Answer answer = region(
        {{"token", "form"}, {"bytes", bytesValue(annotatedPdf())}, {"outW", 200}, {"outH", 200}});
    ASSERT_TRUE(answer.ok()) << answer.message;
    const QImage image = pngOf(answer);
    EXPECT_EQ(rgbAt(image, 150, 60), 0x0000FFu);
    EXPECT_EQ(rgbAt(image, 50, 160), 0xFFFFFFu);
}

TEST_F(PdfChannelsTest, OpenFailuresLeaveNothingBehind) {
    const Answer garbage = region({{"token", "G"}, {"bytes", bytesValue({'x', 'y', 'z'})}});
    EXPECT_EQ(garbage.code, "pdf-region");
    EXPECT_EQ(garbage.message, "Unable to load the document!");
    EXPECT_TRUE(regionFiles().isEmpty());
    const Answer empty = region({{"token", "E"}, {"bytes", bytesValue(pagesPdf({}))}});
    EXPECT_EQ(empty.message, "Invalid page index");
    EXPECT_TRUE(regionFiles().isEmpty());
    EXPECT_EQ(region({{"token", "E"}}).message, "no-pdf-bytes");
}

TEST_F(PdfChannelsTest, ShuttingDownDeletesTheTemporaryCopy) {
    ASSERT_TRUE(
        region({{"token", "A"}, {"bytes", bytesValue(sheetPdf())}, {"outW", 10}, {"outH", 10}})
            .ok());
    EXPECT_EQ(regionFiles().size(), 1);
    host_.reset();
    EXPECT_TRUE(regionFiles().isEmpty());
}

TEST_F(PdfChannelsTest, RegionStateResetForgetsEverything) {
    PdfRegion::State state;
    const std::vector<uint8_t> bytes = sheetPdf();
    state.ensureDocument(std::string("T"), &bytes);
    ASSERT_NE(state.document(), nullptr);
    EXPECT_EQ(state.document()->pageWidth(), 595);
    const std::u16string path = state.tempPath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(QFile::exists(QString::fromStdU16String(path)));
    // A matching token ignores the bytes sent along.
    const std::vector<uint8_t> other = halvesPdf();
    state.ensureDocument(std::string("T"), &other);
    EXPECT_EQ(state.document()->pageWidth(), 595);
    EXPECT_EQ(state.tempPath(), path);
    state.reset();
    EXPECT_EQ(state.document(), nullptr);
    EXPECT_TRUE(state.tempPath().empty());
    EXPECT_FALSE(state.token().has_value());
    EXPECT_FALSE(QFile::exists(QString::fromStdU16String(path)));
}

// --- pdfRasterDiff

TEST(PdfRasterDiffSpec, AddsTheComparisonOnThePdfEnginePoolWithItsCodes) {
    ChannelSpec channel{"quillmark/windows", {}};
    pdfRasterDiffSpec(channel);
    ASSERT_EQ(channel.methods.size(), 1u);
    const MethodSpec& method = channel.methods[0];
    EXPECT_EQ(method.name, "pdfRasterDiff");
    EXPECT_EQ(method.executor, kExecutorPdf);
    EXPECT_EQ(method.executor, 3);
    EXPECT_EQ(method.failureCode, "native-file-error");
    EXPECT_EQ(method.badArgsCode, "bad-args");
    // The test channel lists it once, as the plug-in builds the channel.
    const ChannelSpec windows = diagnosticsChannelSpec();
    const auto listed = std::count_if(windows.methods.begin(), windows.methods.end(),
                                      [](const MethodSpec& m) { return m.name == "pdfRasterDiff"; });
    EXPECT_EQ(listed, 1);
}

// Pages of 200 x 100 points, white, with a 20-point box of the given grey at (left, 10).
std::vector<uint8_t> greyBoxPdf(const std::vector<std::pair<double, double>>& boxes) {
    std::vector<PageSpec> pages;
    for (const auto& [left, grey] : boxes) {
        PageSpec page{200, 100, ""};
        page.content = fillRect(page, 0, 0, 200, 100, 1, 1, 1) +
                       fillRect(page, left, 10, left + 20, 30, grey, grey, grey);
        pages.push_back(page);
    }
    return pagesPdf(pages);
}

int64_t intAt(const EncodableValue& map, const char* key) {
    const EncodableValue* value = embedding::findStringKey(map, key);
    return value != nullptr && (value->is<int32_t>() || value->is<int64_t>()) ? value->longValue()
                                                                              : -1;
}

EncodableList pagesOf(const Answer& answer) {
    const EncodableValue pages = answer.at("pages");
    const auto* list = pages.getIf<EncodableList>();
    return list ? *list : EncodableList();
}

TEST_F(PdfChannelsTest, IdenticalFilesDoNotDiffer) {
    const std::string a = file("a.pdf", greyBoxPdf({{10, 0}, {50, 0}}));
    const std::string b = file("b.pdf", greyBoxPdf({{10, 0}, {50, 0}}));
    const Answer answer = diff({{"a", a}, {"b", b}, {"dpi", 72}});
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.at("pagesA"), EncodableValue(int32_t{2}));
    EXPECT_EQ(answer.at("pagesB"), EncodableValue(int32_t{2}));
    const EncodableList pages = pagesOf(answer);
    ASSERT_EQ(pages.size(), 2u);
    for (const EncodableValue& page : pages) {
        EXPECT_EQ(*embedding::findStringKey(page, "width"), EncodableValue(int32_t{200}));
        EXPECT_EQ(*embedding::findStringKey(page, "height"), EncodableValue(int32_t{100}));
        EXPECT_EQ(*embedding::findStringKey(page, "sameSize"), EncodableValue(true));
        EXPECT_EQ(*embedding::findStringKey(page, "differing"), EncodableValue(int64_t{0}));
        EXPECT_EQ(*embedding::findStringKey(page, "maxDelta"), EncodableValue(int32_t{0}));
        EXPECT_EQ(intAt(page, "bandDiffering"), 0);
        EXPECT_EQ(intAt(page, "bandPixels"), 200 * 100);
        // The page is painted white, so the ink is the box alone.
        EXPECT_EQ(intAt(page, "ink"), 400);
    }
}

TEST_F(PdfChannelsTest, UnpaintedPixelsCountAsInk) {
    PageSpec page{100, 50, ""};
    page.content = fillRect(page, 0, 0, 50, 50, 1, 1, 1);
    const std::string a = file("half.pdf", pagesPdf({page}));
    const Answer answer = diff({{"a", a}, {"b", a}, {"dpi", 72.0}});
    ASSERT_TRUE(answer.ok()) << answer.message;
    const EncodableList pages = pagesOf(answer);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(intAt(pages[0], "ink"), 50 * 50);
    EXPECT_EQ(intAt(pages[0], "differing"), 0);
}

TEST_F(PdfChannelsTest, DifferencesAreCountedAboveTheChannelThreshold) {
    const std::string a = file("a.pdf", greyBoxPdf({{10, 0}}));
    const std::string moved = file("moved.pdf", greyBoxPdf({{100, 0}}));
    const Answer answer = diff({{"a", a}, {"b", moved}, {"dpi", 72}});
    ASSERT_TRUE(answer.ok()) << answer.message;
    const EncodableList pages = pagesOf(answer);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(intAt(pages[0], "differing"), 800);
    EXPECT_EQ(intAt(pages[0], "ink"), 800);
    EXPECT_EQ(intAt(pages[0], "maxDelta"), 255);
    EXPECT_EQ(intAt(pages[0], "bandDiffering"), 800);
    EXPECT_EQ(intAt(pages[0], "bandPixels"), 20000);

    // Greys about ten steps apart.
    const std::string dark = file("dark.pdf", greyBoxPdf({{10, 0.50}}));
    const std::string light = file("light.pdf", greyBoxPdf({{10, 0.54}}));
    struct Case {
        const char* name;
        EncodableValue channel;
        int64_t differing;
    };
    const std::vector<Case> cases = {
        {"default 8", EncodableValue(), 400},
        {"0 counts any difference", EncodableValue(int32_t{0}), 400},
        {"20 ignores up to 20", EncodableValue(int64_t{20}), 0},
        {"20.0 as a double is ignored", EncodableValue(20.0), 400},
    };
    for (const Case& c : cases) {
        const Answer grey =
            c.channel.isNull()
                ? diff({{"a", dark}, {"b", light}, {"dpi", 72}})
                : diff({{"a", dark}, {"b", light}, {"dpi", 72}, {"channel", c.channel}});
        ASSERT_TRUE(grey.ok()) << c.name;
        const EncodableList greyPages = pagesOf(grey);
        ASSERT_EQ(greyPages.size(), 1u);
        EXPECT_EQ(intAt(greyPages[0], "differing"), c.differing) << c.name;
        EXPECT_GE(intAt(greyPages[0], "maxDelta"), 9) << c.name;
        EXPECT_LE(intAt(greyPages[0], "maxDelta"), 11) << c.name;
    }
}

TEST_F(PdfChannelsTest, PageCountsAndSizesMayDiffer) {
    const std::string three = file("three.pdf", numberedPdf(3, 200, 100));
    const std::string five = file("five.pdf", numberedPdf(5, 200, 100));
    const Answer counts = diff({{"a", three}, {"b", five}, {"dpi", 72}});
    ASSERT_TRUE(counts.ok()) << counts.message;
    EXPECT_EQ(counts.at("pagesA"), EncodableValue(int32_t{3}));
    EXPECT_EQ(counts.at("pagesB"), EncodableValue(int32_t{5}));
    EXPECT_EQ(pagesOf(counts).size(), 3u);

    const std::string letter = file("letter.pdf", numberedPdf(1, 612, 792));
    const std::string a4 = file("a4.pdf", numberedPdf(1, 595, 842));
    const Answer sizes =
        diff({{"a", letter}, {"b", a4}, {"diff", files_.path().toStdString() + "/x"}});
    ASSERT_TRUE(sizes.ok()) << sizes.message;
    const EncodableList pages = pagesOf(sizes);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(intAt(pages[0], "width"), 2550);
    EXPECT_EQ(intAt(pages[0], "height"), 3300);
    EXPECT_EQ(*embedding::findStringKey(pages[0], "sameSize"), EncodableValue(false));
    for (const char* key : {"differing", "ink", "bandDiffering", "bandPixels", "maxDelta"}) {
        EXPECT_EQ(intAt(pages[0], key), 0) << key;
    }
    EXPECT_FALSE(QFile::exists(files_.path() + "/x-p1.png"));
}

TEST_F(PdfChannelsTest, A4At300DpiGoesInSevenBandsAndTheLastWinsATie) {
    PageSpec page{595, 842, ""};
    page.content = fillRect(page, 0, 0, 595, 842, 1, 1, 1);
    PageSpec changed = page;
    // A difference in the sixth band only (rows 2560 .. 3071 at 300 dpi: points 614 .. 737).
    changed.content += fillRect(page, 100, 650, 110, 660, 0, 0, 0);
    const std::string a = file("a4a.pdf", pagesPdf({page, page}));
    const std::string b = file("a4b.pdf", pagesPdf({page, changed}));
    const Answer answer = diff({{"a", a}, {"b", b}});
    ASSERT_TRUE(answer.ok()) << answer.message;
    const EncodableList pages = pagesOf(answer);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(intAt(pages[0], "width"), 2479);
    EXPECT_EQ(intAt(pages[0], "height"), 3508);
    // Nothing differs: every band ties and the last one (436 rows) wins.
    EXPECT_EQ(intAt(pages[0], "bandDiffering"), 0);
    EXPECT_EQ(intAt(pages[0], "bandPixels"), 436 * 2479);
    const int64_t differing = intAt(pages[1], "differing");
    EXPECT_GT(differing, 1600);
    EXPECT_EQ(intAt(pages[1], "bandDiffering"), differing);
    EXPECT_EQ(intAt(pages[1], "bandPixels"), 512 * 2479);
}

TEST_F(PdfChannelsTest, DifferencePicturesMarkDifferingPixels) {
    const std::string a = file("a.pdf", greyBoxPdf({{10, 0}, {10, 0}}));
    const std::string b = file("b.pdf", greyBoxPdf({{100, 0}, {10, 0}}));
    const std::string prefix = files_.path().toStdString() + "/pictures";
    const Answer answer = diff({{"a", a}, {"b", b}, {"dpi", 72}, {"diff", prefix}});
    ASSERT_TRUE(answer.ok()) << answer.message;
    for (int page : {1, 2}) {
        const QImage picture(QString::fromStdString(prefix + "-p" + std::to_string(page) + ".png"));
        ASSERT_EQ(picture.size(), QSize(200, 100)) << page;
        // A lightened copy of page a where nothing differs: white stays white, black becomes
        // 255 - 255 / 4 = 192.
        EXPECT_EQ(rgbAt(picture, 150, 80), 0xFFFFFFu);
        EXPECT_EQ(rgbAt(picture, 20, 20), page == 1 ? 0xFF0000u : 0xC0C0C0u);
        EXPECT_EQ(rgbAt(picture, 110, 20), page == 1 ? 0xFF0000u : 0xFFFFFFu);
    }
    // A folder that does not exist: no pictures, the same counts.
    const Answer missing =
        diff({{"a", a}, {"b", b}, {"dpi", 72}, {"diff", files_.path().toStdString() + "/no/such"}});
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing.value, answer.value);
}

TEST_F(PdfChannelsTest, DiffArgumentsAndOpenFailures) {
    const std::string a = file("a.pdf", greyBoxPdf({{10, 0}}));
    const Answer noB = diff({{"a", a}});
    EXPECT_EQ(noB.code, "bad-args");
    EXPECT_EQ(noB.message, "a and b are required");
    EXPECT_EQ(diff({{"a", a}, {"b", 5}}).message, "a and b are required");
    const std::string garbage = file("garbage.pdf", {'n', 'o'});
    const Answer broken = diff({{"a", a}, {"b", garbage}});
    EXPECT_EQ(broken.code, "native-file-error");
    EXPECT_EQ(broken.message, "Unable to load the document!");
}

}  // namespace
}  // namespace quillmark
