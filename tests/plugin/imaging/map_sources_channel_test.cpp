// The map-source methods of "quillmark/native_files" through the real plug-in and channels:
// opening images, TIFF and PDF pages, previews, single tiles and batches (formats, rows,
// generations, cancellation), closing, temporary files, and the TIFF export judged by tiffinfo.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "embedding/method_channel.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/desktop/storage_setup.h"
#include "plugin/imaging/image_ops.h"
#include "plugin/imaging/map_sources.h"
#include "plugin/imaging/map_tiff_export.h"
#include "plugin/imaging/map_tile_rendering.h"
#include "plugin/imaging/tiff_io.h"
#include "plugin/imaging/wic_pixel_formats.h"
#include "plugin/pdf/pdf_document.h"
#include "plugin/pdf/pdf_engine_api.h"
#include "private_temp_folder.h"
#include "tests/plugin/core/plugin_test_support.h"
#include "tests/plugin/imaging/map_fixtures.h"
#include "tests/plugin/imaging/region_test_support.h"
#include "tests/plugin/imaging/tiff_fixtures.h"
#include "tests/support/address_space_cap.h"
#include "tests/support/hostile_images.h"

namespace quillmark::test {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

constexpr const char* kChannel = "quillmark/native_files";

// The tests work out this path for themselves, with the effective user id at its end, for example
// "/tmp/Quillmark-map-1000" for user 1000 when the temporary folder is /tmp. It has to stay equal
// to the folder the plug-in really uses. Otherwise the checks that no file is left would look at a
// folder that does not exist and pass, and only the tests that expect a file there would notice.
QString mapFolder() {
    return QDir::tempPath() + "/Quillmark-map-" + QString::number(::geteuid());
}

// Sorted by name, so a test that expects several files has to sort its own list as well, since the
// ids in the names follow no order. A folder that does not exist gives an empty list, the same as
// an empty folder.
QStringList mapTempFiles() {
    return QDir(mapFolder()).entryList({"quillmark-map-*"}, QDir::Files, QDir::Name);
}

EncodableValue bytesValue(const Bytes& bytes) {
    return EncodableValue(bytes);
}

// A 12,288 x 10,240 sheet in LZW tiles of 256, each tile one colour of its column and row: 480
// MiB as decoded pixels, a few MiB as a file. Made once per process: a death test's child, which
// runs its case again from the start, takes the file its parent made (named in the environment)
// instead of making the same 126 million pixels again.
constexpr uint32_t kTiledSheetWidth = 12288, kTiledSheetHeight = 10240, kTiledSheetSide = 256;
// The factors keep neighbouring tiles apart without running over 8 bits: the last column, 47,
// gives 235 and the last row, 39, gives 234. Pixel (6000, 5000) lies in column 23 and row 19, so
// its colour is (115, 114, 90). Integer division makes the whole tile flat, so a scaled preview
// can still be compared exactly in the middle of a tile.
std::array<uint8_t, 4> tiledSheetColour(uint32_t x, uint32_t y) {
    return {uint8_t(x / kTiledSheetSide * 5), uint8_t(y / kTiledSheetSide * 6), 90, 255};
}
// Call this outside the EXPECT_EXIT statement. The parent then makes the file and names it in the
// environment before the child starts, and the child reads it before its memory is capped. An
// empty result means that the fixture could not be written, so the callers assert that it is not
// empty before they go on.
const Bytes& tiledSheet() {
    static const Bytes bytes = [] {
        constexpr const char* kMade = "QM_TEST_TILED_SHEET";
        const QString made = qEnvironmentVariable(kMade);
        // The name alone is not enough: if the file it points to is gone, the sheet is made again
        // instead of being read as empty.
        if (!made.isEmpty() && QFileInfo::exists(made))
            return tifftest::readFile(QFile::encodeName(made).toStdString());
        // Static, because the folder is deleted with its object. A local one would take the file
        // away when this function returns, before a death test's child could read it.
        static QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tiled.tif"));
        tifftest::Fixture fixture;
        fixture.width = kTiledSheetWidth;
        fixture.height = kTiledSheetHeight;
        fixture.compression = COMPRESSION_LZW;
        fixture.tiled = true;
        fixture.tileWidth = fixture.tileLength = kTiledSheetSide;
        if (!tifftest::writeFixture(QFile::encodeName(path).toStdString(), fixture,
                                    tiledSheetColour))
            return Bytes();
        // Set only after the whole file has been written, so a child is not pointed at a missing
        // or half-written sheet.
        qputenv(kMade, QFile::encodeName(path));
        return tifftest::readFile(QFile::encodeName(path).toStdString());
    }();
    return bytes;
}

// The result points into `value`, or to one shared empty buffer when the value holds something
// other than bytes. It is valid only as long as `value` is: where the argument is a temporary, use
// it within the same expression or copy it, as the tests that declare `const Bytes preview` do.
const Bytes& bytesOf(const EncodableValue& value) {
    static const Bytes none;
    const auto* bytes = value.getIf<Bytes>();
    return bytes ? *bytes : none;
}

// A reply without bytes, or bytes that Qt can't decode, gives a null image of size 0 x 0. Check
// the size before reading pixels, so that a bad reply fails a comparison instead of reading
// outside an image.
QImage imageOf(const EncodableValue& value) {
    const Bytes& bytes = bytesOf(value);
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
}

// A gradient that tells every pixel of a small image apart: (x, y, x / 256 * 40).
QImage gradient(int width, int height) {
    // Red and green wrap at 256, and blue tells the blocks of 256 columns apart: pixel (300, 10)
    // is (44, 10, 40). Blue wraps too, so the columns repeat after 8,192 and the rows already
    // after 256. A test on a taller image can't notice a shift by exactly 256 rows.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) * 40));
    }
    return image;
}

// A tile of a batch is six plain integers in this order: left, top, right and bottom in pixels of
// the sheet, then the width and height of the answer. tileList(0, 0, 256, 256, 64, 64) therefore
// asks for a 256 px square scaled down to 64 px. The single-tile method takes the same values by
// name instead.
EncodableValue tileList(int32_t l, int32_t t, int32_t r, int32_t b, int32_t w, int32_t h) {
    return EncodableValue(EncodableList{EncodableValue(l), EncodableValue(t), EncodableValue(r),
                                        EncodableValue(b), EncodableValue(w), EncodableValue(h)});
}

// An answer without a text under "id" gives an empty string, so a failed open doesn't stop the
// test here. It shows up where the id is checked or used.
std::string idOf(const Answer& answer) {
    const EncodableValue id = answer.at("id");
    const auto* text = id.getIf<std::string>();
    return text ? *text : std::string();
}

bool near(int a, int b, int tolerance) {
    return std::abs(a - b) <= tolerance;
}

// The built engine library of this build tree; the test binary is not in the plug-in's folder.
bool usePdfEngineOfTheBuild() {
    // QM_BIN_DIR wins when it is set. Without it the folder is looked up from the running binary,
    // as "../bin" beside the folder that holds it. The library is checked for before the folder is
    // handed to the plug-in, and false makes the PDF tests skip themselves, so a build without the
    // engine doesn't count as a failure.
    QString folder = qEnvironmentVariable("QM_BIN_DIR");
    if (folder.isEmpty()) {
        folder = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).dir().absoluteFilePath("../bin");
    }
    if (!QFile::exists(folder + "/" + kPdfRasterLibraryFile)) return false;
    setPdfEngineFolderForTesting(QFile::encodeName(folder).toStdString());
    return true;
}

bool tiffInfoAvailable() {
    return !QStandardPaths::findExecutable("tiffinfo").isEmpty();
}

// Both output streams are joined, because the tests look for the fields that tiffinfo prints and
// also make sure that the word "Error" is absent, which would come on the error stream. The result
// is empty if the program can't start, so call tiffInfoAvailable() first: otherwise every check
// for a field would fail.
QString runTiffInfo(const QString& path) {
    QProcess process;
    process.start("tiffinfo", {path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// Drives the plug-in as the application does, by method name and arguments over the channel, and
// reads the reply. GoogleTest builds a new object for each test, so the host, and with it the ids
// and generations, starts afresh. The temporary folder lies on disk and is shared by the tests,
// which is why they close what they open before they expect it to be empty.
class MapSourceChannel : public ::testing::Test {
  protected:
    Answer call(const std::string& method, const EncodableValue& arguments) {
        return host_.call(kChannel, method, arguments);
    }

    // Opens and expects success; answers the reply map.
    Answer open(const Bytes& bytes,
                std::initializer_list<std::pair<const char*, EncodableValue>> extra = {}) {
        // An entry of `extra` replaces one of the same name, "bytes" included. A null value is
        // still sent under its key, so the case called "absent" in the preview test sends a null
        // "previewMax" and not a map without that key.
        EncodableMap arguments{{EncodableValue("bytes"), bytesValue(bytes)}};
        for (const auto& [key, value] : extra) arguments[EncodableValue(key)] = value;
        Answer answer = call("openMapSource", EncodableValue(arguments));
        // This check doesn't stop the test: the failed answer is still returned. A test that goes
        // on to read the reply in depth needs its own ASSERT first, as several below have.
        EXPECT_TRUE(answer.ok()) << answer.message;
        return answer;
    }

    std::string openId(const Bytes& bytes,
                       std::initializer_list<std::pair<const char*, EncodableValue>> extra = {}) {
        return idOf(open(bytes, extra));
    }

    // Unlike open(), this expects nothing of the answer, since refused and cancelled batches are
    // what several tests are after. The caller has to check ok() before it reads the reply as a
    // list.
    Answer tiles(const std::string& id, EncodableList list,
                 std::initializer_list<std::pair<const char*, EncodableValue>> extra = {}) {
        EncodableMap arguments{{EncodableValue("id"), EncodableValue(id)},
                               {EncodableValue("tiles"), EncodableValue(std::move(list))}};
        for (const auto& [key, value] : extra) arguments[EncodableValue(key)] = value;
        return call("renderMapTiles", EncodableValue(arguments));
    }

    // Closing an unknown id succeeds too (see ClosedIdsAnswerMapSourceClosed), so this check
    // proves that the call went through, not that the source was open. That a source is really
    // gone is seen from its temporary file or from later calls with its id.
    void close(const std::string& id) {
        EXPECT_TRUE(call("closeMapSource", map({{"id", EncodableValue(id)}})).ok());
    }

    PluginHost host_{false};
};

// A cancelled batch is a successful reply, a map with "cancelled" set to true in place of the list
// of tiles. Checking only for an error would miss it, and reading it as a list would fail.
bool isCancelled(const Answer& answer) {
    return answer.ok() && answer.at("cancelled") == EncodableValue(true);
}

// --- Opening --------------------------------------------------------------------------------

TEST_F(MapSourceChannel, PngOpensWithItsSizePreviewAndNoOrientation) {
    // PNG stores its resolution per metre, so 300 dpi can't be kept exactly: 11811 * 0.0254 =
    // 299.9994. That is why the answer is compared within 0.01. The width and height come back as
    // doubles and have to be compared as such, since an integer 300 would be a different value.
    QImage image = gradient(300, 200);
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    const Answer answer = open(pngBytes(image));
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(idOf(answer).size(), 36u);
    EXPECT_EQ(answer.at("width"), EncodableValue(300.0));
    EXPECT_EQ(answer.at("height"), EncodableValue(200.0));
    ASSERT_TRUE(answer.at("dpi").is<double>());
    EXPECT_NEAR(answer.at("dpi").as<double>(), 300.0, 0.01);
    EXPECT_EQ(answer.at("pages"), EncodableValue(int32_t{1}));
    EXPECT_EQ(answer.at("tiff"), EncodableValue(false));
    EXPECT_EQ(answer.at("orientation"), EncodableValue(int32_t{0}));
    const QImage preview = imageOf(answer.at("preview"));
    ASSERT_EQ(preview.size(), QSize(300, 200));
    EXPECT_EQ(preview.pixel(123, 45), image.pixel(123, 45));
    // Image sources keep their bytes in memory: no temporary file.
    EXPECT_TRUE(mapTempFiles().isEmpty());

    if (!QStandardPaths::findExecutable("pngcheck").isEmpty()) {
        QTemporaryDir dir;
        writeFileBytes(QFile::encodeName(dir.filePath("p.png")).toStdString(),
                       bytesOf(answer.at("preview")));
        QProcess check;
        check.start("pngcheck", {dir.filePath("p.png")});
        check.waitForFinished(30000);
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    }
}

// The sheet is wider than every limit in the list, so the width of the preview shows the limit
// that was really used. Integers are clamped to 512 to 4096: 100 becomes 512 and 10000 becomes
// 4096. A double isn't read as a number here, so 3000.0 gives the default of 2048, while the
// integer 3000 is taken as it is.
TEST_F(MapSourceChannel, PreviewMaxIsClampedAndADoubleCountsAsAbsent) {
    const Bytes wide = pngBytes(gradient(5000, 40));
    const struct {
        const char* name;
        EncodableValue previewMax;
        int width;
    } cases[] = {
        {"100", EncodableValue(int32_t{100}), 512},
        {"10000 as int64", EncodableValue(int64_t{10000}), 4096},
        {"3000.0 as double", EncodableValue(3000.0), 2048},
        {"absent", EncodableValue(), 2048},
        {"3000", EncodableValue(int32_t{3000}), 3000},
    };
    for (const auto& c : cases) {
        const Answer answer = open(wide, {{"previewMax", c.previewMax}});
        EXPECT_EQ(imageOf(answer.at("preview")).width(), c.width) << c.name;
        close(idOf(answer));
    }
}

TEST_F(MapSourceChannel, JpegWithOrientationSixIsShownTurned) {
    // Stored 400 x 300: top left quarter blue, bottom left quarter red, the rest green.
    QImage stored(400, 300, QImage::Format_RGB32);
    // Three colours in unequal areas tell the turn apart from its mirrored or opposite forms: red
    // and blue change places or land in another corner when the wrong turn is made. The areas are
    // large, so the samples lie far from the edges, where JPEG blurs the colours.
    stored.fill(Qt::green);
    QPainter painter(&stored);
    painter.fillRect(0, 0, 200, 150, Qt::blue);
    painter.fillRect(0, 150, 200, 150, Qt::red);
    painter.end();
    const Answer answer = open(jpegWithOrientation(stored, 6));
    EXPECT_EQ(answer.at("width"), EncodableValue(300.0));
    EXPECT_EQ(answer.at("height"), EncodableValue(400.0));
    EXPECT_EQ(answer.at("orientation"), EncodableValue(int32_t{6}));
    EXPECT_EQ(imageOf(answer.at("preview")).size(), QSize(300, 400));
    const std::string id = idOf(answer);

    // Shown (x, y) is stored (y, 299 - x): the shown top left is the stored bottom left.
    const struct {
        int32_t left, top, right, bottom;
        QColor colour;
    } cases[] = {
        {0, 0, 100, 50, Qt::red},
        {250, 0, 300, 50, Qt::blue},
        {0, 350, 100, 400, Qt::green},
    };
    // The pixel tested is the middle of each answer, hence the middle of its rectangle. For the
    // second case that is shown (275, 25), which is stored (25, 24) and lies in the blue quarter.
    // The tolerance of 24 covers the loss of JPEG, and is far below the distance between the three
    // colours.
    for (const auto& c : cases) {
        const Answer tile = call("renderMapTile", map({{"id", EncodableValue(id)},
                                                       {"left", EncodableValue(c.left)},
                                                       {"top", EncodableValue(c.top)},
                                                       {"right", EncodableValue(c.right)},
                                                       {"bottom", EncodableValue(c.bottom)},
                                                       {"width", EncodableValue(int32_t{40})},
                                                       {"height", EncodableValue(int32_t{20})}}));
        ASSERT_TRUE(tile.ok()) << tile.message;
        const QImage image = imageOf(tile.value);
        ASSERT_EQ(image.size(), QSize(40, 20));
        const QColor got = image.pixelColor(20, 10);
        EXPECT_TRUE(near(got.red(), c.colour.red(), 24) &&
                    near(got.green(), c.colour.green(), 24) &&
                    near(got.blue(), c.colour.blue(), 24))
            << c.left << "," << c.top << ": " << got.name().toStdString();
    }
}

// One resolution is reported only when the two directions nearly agree: 300 and 300.2 give 300,
// while 300 and 301 give null, as does a file with 0 in both. In the last case orientation 6 swaps
// the sides, so the stored 64 x 48 is reported, and previewed, as 48 x 64.
TEST_F(MapSourceChannel, TiffReportsItsResolutionPagesAndOrientation) {
    const struct {
        TiffFixture fixture;
        EncodableValue dpi;
        double width, height;
    } cases[] = {
        {{64, 48, 300, 300.2f, 1, 1}, EncodableValue(300.0), 64, 48},
        {{64, 48, 300, 301, 1, 1}, EncodableValue(), 64, 48},
        {{64, 48, 0, 0, 3, 6}, EncodableValue(), 48, 64},
    };
    for (const auto& c : cases) {
        const Answer answer = open(tiffBytes(c.fixture));
        EXPECT_EQ(answer.at("tiff"), EncodableValue(true));
        EXPECT_EQ(answer.at("dpi"), c.dpi) << c.fixture.yDpi;
        EXPECT_EQ(answer.at("pages"), EncodableValue(int32_t{c.fixture.pages}));
        EXPECT_EQ(answer.at("orientation"), EncodableValue(int32_t{c.fixture.orientation}));
        EXPECT_EQ(answer.at("width"), EncodableValue(c.width));
        EXPECT_EQ(answer.at("height"), EncodableValue(c.height));
        const QImage preview = imageOf(answer.at("preview"));
        EXPECT_EQ(preview.size(), QSize(static_cast<int>(c.width), static_cast<int>(c.height)));
        // The fixture's colours are (column, row, 77) as stored. Only an upright page shows them
        // at the same place, so a turned page is checked by its size alone.
        if (c.fixture.orientation == 1) {
            EXPECT_EQ(preview.pixel(10, 20), qRgb(10, 20, 77));
        }
        close(idOf(answer));
    }
    EXPECT_TRUE(mapTempFiles().isEmpty());
}

TEST_F(MapSourceChannel, TiffWiderThanTheReaderSamplesIsScaledUpNotRefused) {
    const Answer answer = open(tiffBytes({3000, 16, 300, 300, 1, 1}),
                               {{"previewMax", EncodableValue(int32_t{4096})}});
    ASSERT_TRUE(answer.ok()) << answer.message;
    const QImage preview = imageOf(answer.at("preview"));
    ASSERT_EQ(preview.size(), QSize(3000, 16));
    // Read at 2048 columns and scaled up: red follows the column only roughly.
    EXPECT_TRUE(near(qRed(preview.pixel(200, 3)), 200, 2)) << qRed(preview.pixel(200, 3));
    // The sheet is only 16 rows high, below the reader's limit, so nothing is scaled in that
    // direction and green has to be exact, while red is given a tolerance.
    EXPECT_EQ(qGreen(preview.pixel(2, 3)), 3);
    const Answer tile = call("renderMapTile", map({{"id", EncodableValue(idOf(answer))},
                                                   {"width", EncodableValue(int32_t{3000})},
                                                   {"height", EncodableValue(int32_t{16})},
                                                   {"limit", EncodableValue(int32_t{4096})}}));
    ASSERT_TRUE(tile.ok()) << tile.message;
    EXPECT_EQ(imageOf(tile.value).size(), QSize(3000, 16));
}

// What the plug-in renders of a PNG, worked out from Qt's own decoding of the same file: its
// pixels premultiplied, as the plug-in holds pixels.
RgbaImage premultipliedOf(const Bytes& png) {
    // RGBA8888 fixes the order of the bytes in memory as red, green, blue, alpha, whatever format
    // the decoder chose and whatever the machine's byte order. That lets the rows be copied
    // straight into the plug-in's layout. Copying row by row makes no assumption about how far
    // apart Qt keeps its rows.
    const QImage decoded = QImage::fromData(png.data(), static_cast<int>(png.size()))
                               .convertToFormat(QImage::Format_RGBA8888);
    RgbaImage out = makeRgbaImage(decoded.width(), decoded.height());
    for (int y = 0; y < decoded.height(); ++y) {
        std::memcpy(out.pixels.data() + size_t(y) * size_t(decoded.width()) * 4,
                    decoded.constScanLine(y), size_t(decoded.width()) * 4);
    }
    premultiplyRgba(out.pixels.data(), size_t(out.width) * size_t(out.height));
    return out;
}

// The expected picture is rebuilt here step by step with the plug-in's own functions: pick the
// reduction, read the page once at the size the reader may use, unpack, premultiply, and scale if
// needed. A change to the order or the rounding of these steps in the preview has to be made here
// too, or the opaque cases, which allow no difference at all, will fail.
TEST_F(MapSourceChannel, ATiffPreviewHasThePixelsOfTheWholeSampledRead) {
    // The preview as the reader's whole sampled read (every word at once) premultiplied and
    // scaled gives it: pages without alpha go row by row through the resize into the encoder,
    // pages with alpha, opaque or not, are read whole. Strips and tiles, scaled up from the
    // reader's 2,048 px, as read and reduced, grey, RGB and both kinds of alpha.
    struct Case {
        const char* name;
        tifftest::Fixture fixture;
        int32_t previewMax;
        bool translucent;
    };
    // The strip heights and tile sides of the cases don't divide the pages evenly (201 rows in
    // strips of 13, 900 rows in tiles of 64), so the last strip or tile is a partial one. That is
    // where reading row by row and reading everything at once would most easily part.
    const auto strips = [](uint32_t w, uint32_t h, uint32_t rows, uint16_t samples) {
        tifftest::Fixture f;
        f.width = w;
        f.height = h;
        f.rowsPerStrip = rows;
        f.samples = samples;
        f.compression = COMPRESSION_LZW;
        return f;
    };
    const auto tiles = [](uint32_t w, uint32_t h, uint32_t side, uint16_t samples) {
        tifftest::Fixture f;
        f.width = w;
        f.height = h;
        f.tiled = true;
        f.tileWidth = side;
        f.tileLength = side;
        f.samples = samples;
        f.compression = COMPRESSION_ADOBE_DEFLATE;
        return f;
    };
    tifftest::Fixture associated = strips(700, 300, 16, 4);
    associated.alphaKind = 1;
    const Case cases[] = {
        {"RGB strips scaled up", strips(3000, 1700, 7, 3), 4096, false},
        {"RGB tiles scaled up", tiles(2500, 900, 64, 3), 4096, false},
        {"RGB strips as read", strips(333, 201, 13, 3), 4096, false},
        {"RGB tiles reduced", tiles(3900, 1000, 128, 3), 1024, false},
        {"grey strips", strips(1200, 2200, 0, 1), 2048, false},
        {"opaque alpha", strips(2100, 130, 9, 4), 4096, false},
        {"translucent alpha", strips(900, 400, 32, 4), 4096, true},
        {"associated alpha", associated, 4096, true},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = QFile::encodeName(dir.filePath("sheet.tif")).toStdString();
        // Translucent alpha runs from 40 to 255 and doesn't reach 0. A fully transparent pixel
        // loses its colour when it is premultiplied, and very low alpha would round the colours
        // away, so neither could be compared within the small tolerance used below.
        const auto colour = [&c](uint32_t x, uint32_t y) {
            std::array<uint8_t, 4> rgba = tifftest::positionColour(x, y);
            rgba[3] = c.translucent ? uint8_t(40 + (x * 7 + y * 3) % 216) : 255;
            return rgba;
        };
        ASSERT_TRUE(tifftest::writeFixture(path, c.fixture, colour));
        // The size the preview should have: never larger than the page, and with its longer side
        // at most previewMax. The 3900 x 1000 page with 1024 gives a scale of 0.2626 and so 1024 x
        // 263. The 3000 x 1700 page with 4096 keeps a scale of 1 and its own size, although it can
        // be read at no more than 2,048 columns.
        const int32_t w = int32_t(c.fixture.width), h = int32_t(c.fixture.height);
        const double scale = std::min(1.0, double(c.previewMax) / std::max(w, h));
        const int32_t outW = std::max(1, int32_t(std::lround(scale * w)));
        const int32_t outH = std::max(1, int32_t(std::lround(scale * h)));
        const int32_t reduction = chooseReduction(w, h, outW, outH);
        // The reader samples at most 2,048 px a side, and no more than the preview's own.
        const int32_t most = std::min(c.previewMax, kTiffReadMaxSide);
        const auto readSide = [reduction, most](int32_t extent) {
            // The sides are limited one by one, so the read picture may have other proportions
            // than the page. The 3000 x 1700 page is read at 2048 columns but with its full 1700
            // rows if it isn't reduced, and the resize below stretches the columns back to 3000.
            return std::clamp(int32_t(std::ceil(double(extent) / reduction)), 1, most);
        };
        const int32_t readW = readSide(w), readH = readSide(h);
        const std::vector<uint32_t> words =
            readTiffRegionOnce(utf8ToWide(path), 0, 0, 0, w, h, readW, readH);
        RgbaImage want = makeRgbaImage(readW, readH);
        // The reader packs a pixel into one word, with alpha in the top byte, then red, green and
        // blue. It is taken apart by shifting, so the result is the same on any machine. Alpha is
        // still straight at this point, which is why the premultiplying comes after the unpacking
        // and before the scaling, so that hidden colours don't bleed into their neighbours.
        for (size_t i = 0; i < words.size(); ++i) {
            want.pixels[i * 4] = uint8_t(words[i] >> 16);
            want.pixels[i * 4 + 1] = uint8_t(words[i] >> 8);
            want.pixels[i * 4 + 2] = uint8_t(words[i]);
            want.pixels[i * 4 + 3] = uint8_t(words[i] >> 24);
        }
        premultiplyRgba(want.pixels.data(), words.size());
        // Where the sizes agree the pixels are left alone, so the "as read" case compares the
        // file's own pixels and not the output of a resize.
        if (readW != outW || readH != outH) want = resizeBilinear(want, outW, outH);

        const Answer answer =
            open(tifftest::readFile(path), {{"previewMax", EncodableValue(c.previewMax)}});
        ASSERT_TRUE(answer.ok()) << answer.message;
        const RgbaImage got = premultipliedOf(bytesOf(answer.at("preview")));
        ASSERT_EQ(got.width, outW);
        ASSERT_EQ(got.height, outH);
        size_t differing = 0;
        for (size_t i = 0; i < got.pixels.size(); ++i) {
            // The file keeps straight colour: a translucent pixel comes back within rounding.
            const int tolerance = c.translucent ? 2 : 0;
            if (std::abs(int(got.pixels[i]) - int(want.pixels[i])) > tolerance) ++differing;
        }
        EXPECT_EQ(differing, 0u);
        close(idOf(answer));
    }
}

TEST_F(MapSourceChannel, TiffOfExactly128MiBOpensOneByteMoreFails) {
    Bytes bytes = tiffBytes({});
    // 128 * 1024 * 1024. A TIFF is read through the offsets in its header, so zeros after its end
    // don't change the picture: the file stays valid and only its size is put to the test. The
    // limit itself is allowed, and one byte more is refused.
    bytes.resize(134217728, 0);
    const std::string id = openId(bytes);
    EXPECT_FALSE(id.empty());
    close(id);
    bytes.push_back(0);
    const Answer refused = call("openMapSource", map({{"bytes", bytesValue(bytes)}}));
    EXPECT_EQ(refused.kind, Answer::Kind::error);
    EXPECT_EQ(refused.code, "native-file-error");
    EXPECT_EQ(refused.message, "TIFF source exceeds 128 MB");
}

TEST_F(MapSourceChannel, ATiffOverTheLimitIsRefusedWithoutItsBytesBeingCopiedOutOfTheCall) {
    // 128 MiB and one byte of TIFF sent as the application sends a sheet (more arguments after
    // the bytes). The process may grow by the call's message and 64 MiB more: copying the
    // bytes out of the message (or a message buffer that doubles as it is written) would not
    // fit, and the refusal must come with the open's own message all the same.
    if (!kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizers reserve address space";
    // The "threadsafe" style starts the test binary anew for the child and runs the case from its
    // beginning, instead of forking a process whose threads would be lost. What stands before
    // EXPECT_EXIT therefore runs in both processes, which is why the 128 MiB are built inside the
    // statement, in the child only.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The cap is set once the arguments exist, so it counts only what is added afterwards. The
    // bytes are moved into the map so that they aren't held twice before that. The room of 192 MiB
    // fits the message of 128 MiB and 64 MiB for all the rest, while a second copy of the bytes
    // would bring the need to 256 MiB. The child reports by its exit code: 0 means that all the
    // conditions held.
    EXPECT_EXIT(
        {
            Bytes bytes = tiffBytes({});
            bytes.resize(134217728 + 1, 0);
            EncodableMap arguments;
            arguments.emplace(EncodableValue("bytes"), EncodableValue(std::move(bytes)));
            arguments.emplace(EncodableValue("page"), EncodableValue(1));
            arguments.emplace(EncodableValue("pdf"), EncodableValue(false));
            arguments.emplace(EncodableValue("previewMax"), EncodableValue(4096));
            const EncodableValue sheet(std::move(arguments));
            if (!capAddressSpace((128ll + 64) << 20)) endCappedChild(false, "no cap");
            const Answer refused = call("openMapSource", sheet);
            endCappedChild(
                refused.kind == Answer::Kind::error && refused.code == "native-file-error" &&
                    refused.message == "TIFF source exceeds 128 MB" && mapTempFiles().isEmpty(),
                refused.code + ": " + refused.message);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MapSourceChannel, FailedOpensLeaveNoTemporaryFile) {
    // Byte order and magic number are those of a little-endian TIFF, but the first directory is
    // said to lie at 0x7FFFFFFF, far beyond these 11 bytes. The input is therefore taken for a
    // TIFF and fails as a damaged one, not as an unknown image format.
    Bytes damaged = {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    // Pages count from 1, so both 0 and 2 are out of range for a file with a single page. The
    // messages are compared word for word, as they are what the application gets to see.
    const struct {
        const char* name;
        EncodableValue arguments;
        std::string message;
    } cases[] = {
        {"no bytes", map({{"pdf", EncodableValue(true)}}), "Source bytes required"},
        {"damaged TIFF", map({{"bytes", bytesValue(damaged)}}),
         "TIFF file is damaged or unsupported"},
        {"TIFF page 0", map({{"bytes", bytesValue(tiffBytes({}))}, {"page", EncodableValue(0)}}),
         "TIFF page is unavailable"},
        {"TIFF page 2 of 1",
         map({{"bytes", bytesValue(tiffBytes({}))}, {"page", EncodableValue(int64_t{2})}}),
         "TIFF page is unavailable"},
        {"not an image", map({{"bytes", bytesValue({1, 2, 3, 4, 5, 6, 7, 8, 9})}}),
         "Image format not supported"},
    };
    // The folder is looked at after each case and not once at the end, so that a file left behind
    // is put down to the open that left it.
    for (const auto& c : cases) {
        const Answer answer = call("openMapSource", c.arguments);
        EXPECT_EQ(answer.kind, Answer::Kind::error) << c.name;
        EXPECT_EQ(answer.code, "native-file-error") << c.name;
        EXPECT_EQ(answer.message, c.message) << c.name;
        EXPECT_TRUE(mapTempFiles().isEmpty()) << c.name;
    }
    // "page" means nothing to other images.
    EXPECT_FALSE(openId(pngBytes(gradient(10, 10)), {{"page", EncodableValue(0)}}).empty());
}

TEST_F(MapSourceChannel, HugeDeclaredImagesAreRefusedBeforeTheyGrowTheProcess) {
    // A 69-byte PNG that declares 2^31 - 1 pixels a side once made the preview grow the process
    // until the system killed it. Opened through the plug-in in a process whose address space
    // may grow by 256 MiB only, it is refused by the readers' limit (an attempt to decode it
    // would end as "bad allocation" or worse), while a real sheet still opens in the same room.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The limit holds for each side and not only for the product: 70000 x 10 is just 700,000
    // pixels, yet it is refused with the same message as the square one. The small sheet at the
    // end shows that the cap itself leaves enough room for an ordinary open, so the refusals can't
    // be put down to a lack of memory.
    EXPECT_EXIT(
        {
            if (!capAddressSpace(256ll << 20)) endCappedChild(false, "no cap");
            const Answer refused =
                call("openMapSource",
                     map({{"bytes", bytesValue(pngDeclaring(0x7FFFFFFF, 0x7FFFFFFF))}}));
            const Answer wide =
                call("openMapSource", map({{"bytes", bytesValue(pngDeclaring(70000, 10))}}));
            const Answer sheet =
                call("openMapSource", map({{"bytes", bytesValue(pngBytes(gradient(600, 400)))}}));
            const bool passed =
                refused.kind == Answer::Kind::error && refused.code == "native-file-error" &&
                refused.message == "Image dimensions exceed supported limits" &&
                wide.message == refused.message && sheet.ok() && mapTempFiles().isEmpty();
            endCappedChild(passed, refused.message + " / " + wide.message + " / " + sheet.message);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MapSourceChannel, ATiledTiffOpensAndRendersByTilesInBoundedMemory) {
    // 12,288 x 10,240 pixels in tiles of 256: 480 MiB as decoded pixels, a few MiB as LZW. In a
    // process that may grow by 256 MiB only, the preview and a full-resolution tile come from the
    // tiles they touch, through the source's block cache, never from the whole picture. Each tile
    // is one colour, of its column and row.
    if (!kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizers reserve address space";
    constexpr uint32_t kWidth = kTiledSheetWidth, kHeight = kTiledSheetHeight;
    const auto colourOf = tiledSheetColour;
    const Bytes& bytes = tiledSheet();
    ASSERT_FALSE(bytes.empty());
    // The child holds the file in its arguments and again in the call's message, within a cap of
    // 256 MiB. A file that compressed badly would use up that room and make the test fail for the
    // wrong reason.
    ASSERT_LT(bytes.size(), 32u << 20);
    // Colours are compared exactly. That works because LZW loses nothing and each tile is flat:
    // away from a tile's border, scaling mixes only equal colours.
    const auto sameColour = [&](const QImage& image, int px, int py, uint32_t x, uint32_t y) {
        const auto want = colourOf(x, y);
        const QRgb got = image.pixel(px, py);
        return qRed(got) == want[0] && qGreen(got) == want[1] && qBlue(got) == want[2];
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The preview's height is 10240 * 2048 / 12288 = 1706.67, rounded to 1707. Tile (10, 7) has
    // its middle at (2688, 1920), which is (448, 320) at a sixth of the size. In the sharp tile,
    // pixel (144, 120) is sheet pixel (6144, 5120), the first of tile (24, 20), and (143, 119) is
    // the last of tile (23, 19). Being off by one pixel either way would show there.
    EXPECT_EXIT(
        {
            if (!capAddressSpace(256ll << 20)) endCappedChild(false, "no cap");
            const Answer opened = call("openMapSource", map({{"bytes", bytesValue(bytes)}}));
            if (!opened.ok()) endCappedChild(false, "open: " + opened.message);
            const QImage preview = imageOf(opened.at("preview"));
            bool passed = opened.at("width") == EncodableValue(double(kWidth)) &&
                          opened.at("height") == EncodableValue(double(kHeight)) &&
                          opened.at("tiff") == EncodableValue(true) &&
                          preview.size() == QSize(2048, 1707);
            // The middle of tile (10, 7) in the preview, one sixth of the size.
            passed = passed && sameColour(preview, (10 * 256 + 128) / 6, (7 * 256 + 128) / 6,
                                          10 * 256, 7 * 256);
            // A 512 px tile at full resolution across four tiles of the file.
            const Answer tile = call("renderMapTile", map({{"id", EncodableValue(idOf(opened))},
                                                           {"left", EncodableValue(6000.0)},
                                                           {"top", EncodableValue(5000.0)},
                                                           {"right", EncodableValue(6512.0)},
                                                           {"bottom", EncodableValue(5512.0)},
                                                           {"width", EncodableValue(512)},
                                                           {"height", EncodableValue(512)}}));
            const QImage sharp = imageOf(tile.value);
            passed =
                passed && tile.ok() && sharp.size() == QSize(512, 512) &&
                sameColour(sharp, 0, 0, 6000, 5000) && sameColour(sharp, 511, 511, 6511, 5511) &&
                sameColour(sharp, 144, 120, 6144, 5120) && sameColour(sharp, 143, 119, 6143, 5119);
            close(idOf(opened));
            endCappedChild(passed && mapTempFiles().isEmpty(),
                           "tile: " + tile.message + ", preview " +
                               std::to_string(preview.width()) + " x " +
                               std::to_string(preview.height()));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MapSourceChannel, AWholeSheetPreviewHoldsNeitherItsBlocksNorItsPicture) {
    // The 4,096 px preview of a 12,288 x 10,240 tiled sheet reads all its 1,920 tiles (480 MiB
    // decoded) at 2,048 px and scales that up: in a process that may grow by 96 MiB only it must
    // neither keep the tiles in the 128 MiB block cache nor hold the 4,096 px picture (53 MiB)
    // beside what it read.
    if (!kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizers reserve address space";
    constexpr uint32_t kSide = kTiledSheetSide;
    const auto colourOf = tiledSheetColour;
    const Bytes& bytes = tiledSheet();
    ASSERT_FALSE(bytes.empty());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The height is 10240 * 4096 / 12288 = 3413.33, hence 3413. The middle of tile (10, 7) moves
    // to (2688 / 3, 1920 / 3) = (896, 640) and has to have the colour (50, 42, 90). The picture is
    // decoded by Qt only after the open has answered, when the memory used for making the preview
    // can be used again.
    EXPECT_EXIT(
        {
            if (!capAddressSpace(96ll << 20)) endCappedChild(false, "no cap");
            const Answer opened = call(
                "openMapSource",
                map({{"bytes", bytesValue(bytes)}, {"previewMax", EncodableValue(int32_t{4096})}}));
            if (!opened.ok()) endCappedChild(false, "open: " + opened.message);
            const QImage preview = imageOf(opened.at("preview"));
            // The middle of tile (10, 7), a third of the size.
            const QRgb middle = preview.isNull() ? 0 : preview.pixel(896, 640);
            const auto want = colourOf(10 * kSide, 7 * kSide);
            const bool passed = preview.size() == QSize(4096, 3413) && qRed(middle) == want[0] &&
                                qGreen(middle) == want[1] && qBlue(middle) == want[2];
            close(idOf(opened));
            endCappedChild(passed, "preview " + std::to_string(preview.width()) + " x " +
                                       std::to_string(preview.height()));
        },
        ::testing::ExitedWithCode(0), "");
}

// The reply pixels of a raw ("rgba") tile.
RgbaImage rawTileOf(const EncodableValue& tile) {
    // Expects a map with all three keys, so check first that the answer succeeded and that the
    // tile isn't null: a missing key would be read through a null pointer. The pixels are copied,
    // so the image may outlive the reply.
    RgbaImage image;
    image.width = std::get<int32_t>(*embedding::findStringKey(tile, "width"));
    image.height = std::get<int32_t>(*embedding::findStringKey(tile, "height"));
    image.pixels = bytesOf(*embedding::findStringKey(tile, "pixels"));
    return image;
}

TEST_F(MapSourceChannel, PngSheetsOfEveryKindGiveThePixelsOfTheirDecodedFile) {
    // 701 x 503 with pixels that all differ: the 512 px preview and a 300 px overview are
    // scaled down from rows taken one at a time, the tiles cut from the one kept copy; all of
    // them must be what the whole decoded picture gives.
    constexpr int kWidth = 701, kHeight = 503;
    // Takes the image by value and hands it back, so a case can be filled where it is listed.
    // setPixel takes a colour for these formats, whereas for a palette image it takes an index
    // into the table, as in the two-colour sheet below.
    const auto fillWith = [](QImage image, const std::function<QRgb(int, int)>& pixel) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, pixel(x, y));
        }
        return image;
    };
    QImage grey(kWidth, kHeight, QImage::Format_Grayscale8);
    for (int y = 0; y < kHeight; ++y) {
        uchar* line = grey.scanLine(y);
        for (int x = 0; x < kWidth; ++x) line[x] = uchar((x * 7 + y * 3) & 0xFF);
    }
    QImage palette(kWidth, kHeight, QImage::Format_Indexed8);
    QVector<QRgb> colours;
    // The values stay within a byte for all 37 entries: the last one is (252, 75, 108) with alpha
    // 224. Entries 5 and 6 are then set to fully transparent and fully opaque, so that one sheet
    // holds all three kinds of alpha.
    for (int i = 0; i < 37; ++i) colours.push_back(qRgba(i * 7, 255 - i * 5, i * 3, 80 + i * 4));
    colours[5] = qRgba(20, 30, 40, 0);
    colours[6] = qRgba(250, 240, 230, 255);
    palette.setColorTable(colours);
    for (int y = 0; y < kHeight; ++y) {
        uchar* line = palette.scanLine(y);
        for (int x = 0; x < kWidth; ++x) line[x] = uchar((x / 3 + y / 5) % 37);
    }
    QImage mono(kWidth, kHeight, QImage::Format_Mono);
    mono.setColorTable({qRgb(10, 60, 110), qRgb(240, 220, 200)});
    // Two values need only one bit per pixel, so rows are packed eight pixels to a byte. At 701
    // pixels the last byte of a row is only partly used, which a reader that unpacks whole bytes
    // has to handle.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) mono.setPixel(x, y, ((x / 2) ^ (y / 3)) & 1);
    }
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"opaque RGB",
         fillWith(QImage(kWidth, kHeight, QImage::Format_RGB32),
                  [](int x, int y) { return qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF); })},
        {"RGBA",
         fillWith(QImage(kWidth, kHeight, QImage::Format_ARGB32),
                  [](int x, int y) { return qRgba(x & 0xFF, y & 0xFF, 90, (x * 3 + y) % 256); })},
        {"grey", grey},
        {"palette with transparency", palette},
        {"two-colour palette", mono},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes png = pngBytes(c.image);
        const RgbaImage truth = premultipliedOf(png);
        ASSERT_EQ(truth.width, kWidth);
        // 512 x 367 comes from 503 * 512 / 701 = 367.4. The preview is compared as an encoded file
        // and not as pixels, so the encoder's setting counts as well: previews and tiles made with
        // another effort than PngEffort::fast would fail here even with the right pixels.
        const Answer opened = open(png, {{"previewMax", EncodableValue(int32_t{512})}});
        ASSERT_TRUE(opened.ok());
        const std::string id = idOf(opened);
        // The preview: the whole sheet at full size, scaled to 512 x 367.
        EXPECT_TRUE(bytesOf(opened.at("preview")) ==
                    encodePng(resizeBilinear(truth, 512, 367), PngEffort::fast));
        // An overview at a quarter: every other pixel of every other row, then scaled.
        const Answer overview = call("renderMapTile", map({{"id", EncodableValue(id)},
                                                           {"width", EncodableValue(300)},
                                                           {"height", EncodableValue(215)}}));
        // The whole sheet at 300 x 215 is more than twice reduced, so it is made from a half-size
        // level: 701 / 2 and 503 / 2 rounded down give 350 x 251, and that is then scaled to the
        // size asked for. Scaling straight from the full sheet would give other pixels and fail
        // the comparison.
        ASSERT_TRUE(overview.ok()) << overview.message;
        EXPECT_TRUE(bytesOf(overview.value) ==
                    encodePng(resizeBilinear(sampled(truth, 1, 1, 2, 2, 350, 251), 300, 215),
                              PngEffort::fast));
        // Two full-resolution tiles in a row, and one reaching the sheet's far corner.
        const Answer row = tiles(
            id, {tileList(100, 50, 356, 306, 256, 256), tileList(356, 50, 612, 306, 256, 256)},
            {{"format", EncodableValue("rgba")}});
        ASSERT_TRUE(row.ok()) << row.message;
        const auto& list = row.value.as<EncodableList>();
        ASSERT_EQ(list.size(), 2u);
        // Raw tiles carry straight alpha, but the renderer works on premultiplied pixels, and
        // turning them back is not exact for low alpha. The expected pixels therefore take the
        // same way, premultiplied first and then converted, instead of coming straight from the
        // PNG.
        EXPECT_TRUE(
            samePixels(rawTileOf(list[0]), toStraightAlpha(cropped(truth, {100, 50, 356, 306}))));
        EXPECT_TRUE(
            samePixels(rawTileOf(list[1]), toStraightAlpha(cropped(truth, {356, 50, 612, 306}))));
        const Answer corner = tiles(id, {tileList(601, 403, 701, 503, 100, 100)},
                                    {{"format", EncodableValue("rgba")}});
        ASSERT_TRUE(corner.ok()) << corner.message;
        EXPECT_TRUE(samePixels(rawTileOf(corner.value.as<EncodableList>()[0]),
                               toStraightAlpha(cropped(truth, {601, 403, 701, 503}))));
        close(id);
    }
}

TEST_F(MapSourceChannel, APngSheetIsKeptOnceInItsOwnPixelFormWhileItsPreviewIsMade) {
    // An 8,000 x 6,000 grey sheet: 192 MB as RGBA, 48 MB as grey. In a process that may grow by
    // 180 MiB (threads and their allocation arenas take a good part of it), the source keeps
    // at most one grey copy (read from restart points into its file, none) and scales the
    // 4,096 px preview row by row into the preview file.
    // A whole RGBA level, or the decoded picture beside the 50 MB preview picture, would not
    // fit, and the open would fall back to a 2,048 px preview.
    if (!kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizers reserve address space";
    constexpr int kWidth = 8000, kHeight = 6000;
    // The pattern changes slowly, so the file stays small, yet neighbouring regions differ. The
    // sharp tile is checked against it: (5000, 4000) gives 714 + 800 = 1514, of which the low byte
    // is 234, and (5511, 4300) gives 787 + 860 = 1647, hence 111.
    const auto greyOf = [](int x, int y) { return (x / 7 + y / 5) & 0xFF; };
    // The picture lives in the inner block only, so its 48 MB are given back before the memory is
    // capped, and just the compressed file is carried into the test.
    Bytes bytes;
    {
        QImage sheet(kWidth, kHeight, QImage::Format_Grayscale8);
        for (int y = 0; y < kHeight; ++y) {
            uchar* line = sheet.scanLine(y);
            for (int x = 0; x < kWidth; ++x) line[x] = uchar(greyOf(x, y));
        }
        bytes = pngBytes(sheet);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Sixteen bytes into a PNG come the width and the height, four bytes each with the highest
    // first: 00 00 10 00 is 4096 and 00 00 0C 00 is 3072. Decoding the preview would take another
    // 50 MB inside the cap, and the test could then fail on its own check. A fallback to a smaller
    // preview is caught by these same bytes.
    EXPECT_EXIT(
        {
            if (!capAddressSpace(180ll << 20)) endCappedChild(false, "no cap");
            const Answer opened =
                call("openMapSource",
                     map({{"bytes", bytesValue(bytes)}, {"previewMax", EncodableValue(4096)}}));
            if (!opened.ok()) endCappedChild(false, "open: " + opened.message);
            const Bytes preview = bytesOf(opened.at("preview"));
            // The preview's header: 4,096 x 3,072 (read from the file, not decoded here).
            bool passed = preview.size() > 24 && preview[16] == 0 && preview[17] == 0 &&
                          preview[18] == 0x10 && preview[19] == 0 && preview[20] == 0 &&
                          preview[21] == 0 && preview[22] == 0x0C && preview[23] == 0;
            const Answer tile = call("renderMapTile", map({{"id", EncodableValue(idOf(opened))},
                                                           {"left", EncodableValue(5000.0)},
                                                           {"top", EncodableValue(4000.0)},
                                                           {"right", EncodableValue(5512.0)},
                                                           {"bottom", EncodableValue(4512.0)},
                                                           {"width", EncodableValue(512)},
                                                           {"height", EncodableValue(512)}}));
            const QImage sharp = imageOf(tile.value);
            passed = passed && tile.ok() && sharp.size() == QSize(512, 512) &&
                     qRed(sharp.pixel(0, 0)) == greyOf(5000, 4000) &&
                     qBlue(sharp.pixel(511, 300)) == greyOf(5511, 4300);
            close(idOf(opened));
            endCappedChild(passed, "tile: " + tile.message + ", preview of " +
                                       std::to_string(preview.size()) + " bytes");
        },
        ::testing::ExitedWithCode(0), "");
}

// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when it is missing.
long statusKb(const char* key) {
    // The key has to be given with its colon, as the line starts: from "VmRSS:   123456 kB" the
    // name is cut off, the blanks are trimmed, and the first word gives 123456. The caller also
    // checks that the first reading is above 0, so a missing line can't pass for a small growth.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ')[0].toLong();
    }
    return -1;
}

// An 8-bit RGB PNG written a row at a time (unfiltered rows, zlib's fastest level), so that a
// sheet of hundreds of megabytes is made without holding its picture.
Bytes streamedRgbPng(int width, int height, const std::function<QRgb(int, int)>& pixel) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Appends one PNG chunk: the length of the body, the type, the body and a checksum, with
    // numbers written highest byte first. The checksum covers the type and the body but not the
    // length, which is why `start` is taken only after the length has been written.
    const auto chunk = [&out](const char* type, const Bytes& body) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(body.size() >> shift));
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body.begin(), body.end());
        const uLong crc = crc32(0, out.data() + start, uInt(body.size() + 4));
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(crc >> shift));
    };
    Bytes header;
    for (const int side : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(uint8_t(side >> shift));
    }
    // The rest of the header: 8 bits a channel, colour type 2 for RGB without alpha, and zeros for
    // the standard compression, the standard filters and no interlacing. The row size of width * 3
    // + 1 below depends on these choices.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", header);
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 1), Z_OK);
    // The first byte of a row names its filter. It stays 0, for none, and so the pixels start at
    // index 1. One row buffer is used again for every row, and the output is collected in pieces
    // of at most 1 MiB.
    Bytes row(size_t(width) * 3 + 1), data(1 << 20);
    // Runs once more than there are rows. The extra pass, with y equal to the height, gives
    // deflate no input and asks it to finish, which writes out what it still holds. Without that
    // pass the end of the compressed stream would be missing.
    for (int y = 0; y <= height; ++y) {
        if (y < height) {
            for (int x = 0; x < width; ++x) {
                const QRgb rgb = pixel(x, y);
                row[1 + 3 * size_t(x)] = uint8_t(qRed(rgb));
                row[2 + 3 * size_t(x)] = uint8_t(qGreen(rgb));
                row[3 + 3 * size_t(x)] = uint8_t(qBlue(rgb));
            }
        }
        z.next_in = row.data();
        z.avail_in = y < height ? uInt(row.size()) : 0;
        int status = Z_OK;
        // Repeats as long as the output buffer came back full, since more may be waiting, and in
        // the last pass until the stream reports its end. Nothing is written when a call yields no
        // output, so no empty IDAT chunks arise; many rows in a row can pass before deflate hands
        // anything out.
        do {
            z.next_out = data.data();
            z.avail_out = uInt(data.size());
            status = deflate(&z, y < height ? Z_NO_FLUSH : Z_FINISH);
            if (z.avail_out < data.size()) {
                chunk("IDAT", Bytes(data.begin(), data.end() - long(z.avail_out)));
            }
        } while (z.avail_out == 0 || (y == height && status != Z_STREAM_END));
    }
    deflateEnd(&z);
    chunk("IEND", {});
    return out;
}

TEST_F(MapSourceChannel, AnRgbPngSheetIsBrowsedWithinTheLevelCachesBudget) {
    // A 10,000 x 8,500 RGB sheet: 255 MB decoded, which the level cache keeps whole, as RGB,
    // within its budget of 256 MiB. The 4,096 px preview, the 2,048 px overview and a strip of
    // full-resolution tiles all come out with their pixels, while the process's peak grows by
    // no more than the budget and the answers themselves: the level is never held twice.
    if (!kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizers hold memory of their own";
    constexpr int kWidth = 10000, kHeight = 8500;
    // Cells of 32 pixels, each of its own colour: a few megabytes of file.
    const auto rgbOf = [](int x, int y) {
        return qRgb((x / 32 * 7 + y / 32 * 5) & 0xFF, (x / 32) & 0xFF, (y / 32 * 3) & 0xFF);
    };
    // Made before EXPECT_EXIT and so once in each process. Only the file is kept in memory; a
    // QImage of the sheet would already have raised the process's memory by the very amount that
    // this test wants to measure.
    const Bytes bytes = streamedRgbPng(kWidth, kHeight, rgbOf);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This test measures resident memory instead of capping the address space. Writing "5" to
    // clear_refs sets the peak, VmHWM, back to what is resident now, so the peak read at the end
    // belongs to these calls alone. The allowed growth is 262,144 kB for the budget and 100,000 kB
    // for the answers. Holding the 255 MB level twice would need about 498,000 kB and fail.
    EXPECT_EXIT(
        {
            // The peak starts again from what the process holds now.
            if (!(std::ofstream("/proc/self/clear_refs") << "5")) endCappedChild(false, "no reset");
            const long before = statusKb("VmRSS:");
            const Answer opened =
                call("openMapSource",
                     map({{"bytes", bytesValue(bytes)}, {"previewMax", EncodableValue(4096)}}));
            if (!opened.ok()) endCappedChild(false, "open: " + opened.message);
            const Bytes preview = bytesOf(opened.at("preview"));
            // The preview's header: 4,096 x 3,482 (read from the file, not decoded here).
            bool passed = preview.size() > 24 && preview[16] == 0 && preview[17] == 0 &&
                          preview[18] == 0x10 && preview[19] == 0 && preview[20] == 0 &&
                          preview[21] == 0 && preview[22] == 0x0D && preview[23] == 0x9A;
            const EncodableValue id(idOf(opened));
            const Answer overview =
                call("renderMapTile", map({{"id", id},
                                           {"left", EncodableValue(0.0)},
                                           {"top", EncodableValue(0.0)},
                                           {"right", EncodableValue(double(kWidth))},
                                           {"bottom", EncodableValue(double(kHeight))},
                                           {"width", EncodableValue(2048)},
                                           {"height", EncodableValue(1740)},
                                           {"limit", EncodableValue(2048)}}));
            passed = passed && overview.ok() && imageOf(overview.value).size() == QSize(2048, 1740);
            EncodableList strip;
            for (int i = 0; i < 4; ++i) {
                // Four tiles side by side, from column 4096 to 6144. They start on the borders of
                // the 32-pixel cells (4096 = 128 * 32, 5120 = 160 * 32), so pixels (31, 31) and
                // (32, 32) of a tile lie in two different cells. The first pixel of the first tile
                // has the colour (160, 128, 224).
                strip.push_back(tileList(4096 + 512 * i, 5120, 4608 + 512 * i, 5632, 512, 512));
            }
            const Answer tiled = tiles(idOf(opened), strip);
            passed = passed && tiled.ok() && tiled.value.as<EncodableList>().size() == 4;
            for (int i = 0; passed && i < 4; ++i) {
                const QImage tile = imageOf(tiled.value.as<EncodableList>().at(size_t(i)));
                const int left = 4096 + 512 * i;
                passed = tile.size() == QSize(512, 512) &&
                         tile.pixel(0, 0) == (rgbOf(left, 5120) | 0xFF000000u) &&
                         tile.pixel(511, 300) == (rgbOf(left + 511, 5420) | 0xFF000000u) &&
                         tile.pixel(17, 511) == (rgbOf(left + 17, 5631) | 0xFF000000u) &&
                         // either side of a cell's corner
                         tile.pixel(31, 31) == (rgbOf(left + 31, 5151) | 0xFF000000u) &&
                         tile.pixel(32, 32) == (rgbOf(left + 32, 5152) | 0xFF000000u);
            }
            const long grown = statusKb("VmHWM:") - before;
            const bool pixelsRight = passed;
            // The budget, and room for the preview's and the overview's own pixels.
            passed = passed && before > 0 && grown < 268435456 / 1024 + 100 * 1000;
            close(idOf(opened));
            endCappedChild(
                passed,
                "overview: " + overview.message + ", tiles: " + tiled.message + ", grew by " +
                    std::to_string(grown) + " kB from " + std::to_string(before) + " kB, preview " +
                    std::to_string(preview.size() > 24 ? preview[22] * 256 + preview[23] : 0) +
                    ", file " + std::to_string(bytes.size()) + ", checks " +
                    std::to_string(pixelsRight));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MapSourceOpening, AnImageKeepsTheCallsOwnBytes) {
    // The bytes of the call become the source's: moved, not copied (a large sheet is hundreds
    // of megabytes, and the call already holds them).
    Bytes bytes = pngBytes(gradient(300, 200));
    // Taken before the bytes are moved. Moving a vector hands its buffer on, so the same address
    // in the source at the end proves that no copy was made on the way. The test calls
    // openMapSource directly, because an address can't be followed through an encoded channel
    // message.
    const uint8_t* const data = bytes.data();
    EncodableMap arguments;
    arguments.emplace(EncodableValue("bytes"), EncodableValue(std::move(bytes)));
    auto state = createMapSourcesState();
    const Outcome opened = openMapSource(*state, EncodableValue(std::move(arguments)));
    ASSERT_EQ(opened.kind, int32_t(Outcome::kSuccess)) << opened.message;
    ASSERT_EQ(state->sources.size(), 1u);
    const auto& source = *state->sources.begin()->second;
    ASSERT_TRUE(source.bytes);
    EXPECT_EQ(source.bytes->data(), data);
    EXPECT_EQ(source.width, 300.0);
    EXPECT_EQ(source.height, 200.0);
    closeAllMapSources(state);
}

// --- Opening a named file -------------------------------------------------------------------

EncodableValue fileUri(const QString& path) {
    return EncodableValue(QUrl::fromLocalFile(path).toString().toStdString());
}

// The arguments of an open that names its file, with the size and digest of `bytes` (what the
// application holds of it).
EncodableValue namedOpen(const QString& path, const Bytes& bytes,
                         std::initializer_list<std::pair<const char*, EncodableValue>> extra = {}) {
    // The digest is an unsigned 64-bit number, but the channel carries signed integers, so it is
    // sent with the same bits as a possibly negative value. The digest of no bytes,
    // 0xf4714ef8e6d5b1b5, is one that turns negative. The receiving side has to compare the bits
    // and not the size of the number.
    EncodableMap arguments{
        {EncodableValue("uri"), fileUri(path)},
        {EncodableValue("size"), EncodableValue(int64_t(bytes.size()))},
        {EncodableValue("digest"),
         EncodableValue(int64_t(mapFileDigest(bytes.data(), bytes.size())))},
    };
    for (const auto& [key, value] : extra) arguments[EncodableValue(key)] = value;
    return EncodableValue(std::move(arguments));
}

Bytes jpegOf(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPG", 90));
    return Bytes(data.begin(), data.end());
}

// The digest the application computes of the same bytes (its own copy of the function is held
// to the same values by the application's tests).
TEST(MapFileDigest, KnownValuesAndAnyPieces) {
    Bytes hundred(100);
    for (size_t i = 0; i < hundred.size(); ++i) hundred[i] = uint8_t(i);
    EXPECT_EQ(mapFileDigest(nullptr, 0), 0xf4714ef8e6d5b1b5ull);
    EXPECT_EQ(mapFileDigest(hundred.data(), hundred.size()), 0x09193a5b3f4e5932ull);
    const Bytes four{1, 2, 3, 4};
    EXPECT_EQ(mapFileDigest(four.data(), four.size()), 0xf9e94ef5f174e8cbull);
    // The digest has to depend on the bytes alone and not on how they were cut, because a file is
    // read in pieces. The sizes lie below, at and above 8, and most of them leave a shorter last
    // piece: 100 bytes in sevens are 14 pieces and 2 bytes over, and in 64s they are 64 and 36.
    for (size_t piece : {1, 3, 7, 8, 9, 64}) {
        MapFileDigest digest;
        for (size_t at = 0; at < hundred.size(); at += piece) {
            digest.add(hundred.data() + at, std::min(piece, hundred.size() - at));
        }
        EXPECT_EQ(digest.value(), 0x09193a5b3f4e5932ull) << piece;
    }
    // One byte changed, or one more zero byte, is another file.
    Bytes changed = hundred;
    changed[57] ^= 1;
    EXPECT_NE(mapFileDigest(changed.data(), changed.size()), 0x09193a5b3f4e5932ull);
    // A digest that merely filled up its last block with zeros would give the same value for both
    // inputs. The added zero makes sure that the length counts too.
    Bytes longer = hundred;
    longer.push_back(0);
    EXPECT_NE(mapFileDigest(longer.data(), longer.size()), 0x09193a5b3f4e5932ull);
}

// A file named by the application opens as its bytes sent would: the same size, resolution,
// pages, preview and tiles; the source reads its own copy in the private folder (mapped, for
// images), which goes when it closes.
TEST_F(MapSourceChannel, ANamedFileOpensAsItsBytesDo) {
    QImage dense = gradient(700, 500);
    dense.setDotsPerMeterX(11811);
    dense.setDotsPerMeterY(11811);
    TiffFixture tiff;
    tiff.pages = 2;
    // The file extension tells how the copy is kept: ".img" for pictures and ".tif" for TIFF. The
    // turned JPEG and the second page of the TIFF are there so that orientation and page count are
    // compared with values other than the plain ones.
    const struct {
        const char* name;
        Bytes bytes;
        const char* extension;
    } cases[] = {
        {"png", pngBytes(dense), ".img"},
        {"jpeg", jpegOf(dense), ".img"},
        {"jpeg turned", jpegWithOrientation(gradient(90, 60), 6), ".img"},
        {"tiff", tiffBytes(tiff), ".tif"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString("sheet-%1").arg(c.name));
        writeFileBytes(QFile::encodeName(path).toStdString(), c.bytes);
        const Answer sent = open(c.bytes, {{"previewMax", EncodableValue(512)}});
        const Answer named =
            call("openMapSource", namedOpen(path, c.bytes, {{"previewMax", EncodableValue(512)}}));
        ASSERT_TRUE(named.ok()) << named.message;
        for (const char* key : {"width", "height", "dpi", "pages", "tiff", "orientation"}) {
            EXPECT_EQ(named.at(key), sent.at(key)) << key;
        }
        EXPECT_EQ(bytesOf(named.at("preview")), bytesOf(sent.at("preview")));
        const QString copy = QString::fromStdString("quillmark-map-" + idOf(named) + c.extension);
        // Looks for the copy among the files instead of expecting just one, because the TIFF that
        // was sent as bytes has a temporary file of its own at this point. After both sources are
        // closed the folder has to be empty.
        EXPECT_TRUE(mapTempFiles().contains(copy)) << mapTempFiles().join(",").toStdString();
        const auto tileOf = [&](const Answer& opened) {
            const Answer tile = call("renderMapTile", map({{"id", EncodableValue(idOf(opened))},
                                                           {"left", EncodableValue(40)},
                                                           {"top", EncodableValue(30)},
                                                           {"right", EncodableValue(80)},
                                                           {"bottom", EncodableValue(60)},
                                                           {"width", EncodableValue(40)},
                                                           {"height", EncodableValue(30)}}));
            EXPECT_TRUE(tile.ok()) << tile.message;
            return bytesOf(tile.value);
        };
        // The two sources are told apart by id and go through the same tile call, so any
        // difference in the encoded bytes comes from how the file was taken in.
        EXPECT_EQ(tileOf(named), tileOf(sent));
        close(idOf(sent));
        close(idOf(named));
        EXPECT_TRUE(mapTempFiles().isEmpty());
    }
}

// The application's file is named, not sent: the plug-in reads it into its own copy and decodes
// an image from that copy mapped, never from bytes of its own.
TEST(MapSourceOpening, ANamedImageIsReadFromItsMappedCopy) {
    QTemporaryDir dir;
    const Bytes png = pngBytes(gradient(300, 200));
    const QString path = dir.filePath("sheet.png");
    writeFileBytes(QFile::encodeName(path).toStdString(), png);
    auto state = createMapSourcesState();
    const Outcome opened = openMapSource(*state, namedOpen(path, png));
    ASSERT_EQ(opened.kind, int32_t(Outcome::kSuccess)) << opened.message;
    ASSERT_EQ(state->sources.size(), 1u);
    const Source& source = *state->sources.begin()->second;
    ASSERT_TRUE(source.bytes);
    // Being mapped is what separates this path from the one above, where the source owns the bytes
    // of the call. The content is compared as well, since a mapping of the wrong length or of
    // another file would still count as mapped.
    EXPECT_TRUE(source.bytes->mapped());
    EXPECT_EQ(Bytes(source.bytes->data(), source.bytes->data() + source.bytes->size()), png);
    EXPECT_EQ(source.width, 300.0);
    closeAllMapSources(state);
}

// A named file that cannot be read, or is not what the application holds, is answered so that
// the application sends its bytes instead; nothing is left in the private folder. A TIFF over the
// limit is refused as its bytes would be, before it is copied.
TEST_F(MapSourceChannel, ANamedFileThatIsNotTheApplicationsIsRefused) {
    QTemporaryDir dir;
    const Bytes png = pngBytes(gradient(64, 48));
    const QString path = dir.filePath("sheet.png");
    writeFileBytes(QFile::encodeName(path).toStdString(), png);
    Bytes other = png;
    // One changed bit in the middle: the size stays the same, so only the digest can tell the two
    // apart. The case before it in the list differs in size, so both checks are tried separately.
    other[other.size() / 2] ^= 0x40;
    // Sparse files: their size is what is judged, not their bytes.
    const QString bigTiff = dir.filePath("big.tif");
    const QString huge = dir.filePath("huge.png");
    {
        QFile file(bigTiff);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const Bytes head = tiffBytes({});
        file.write(reinterpret_cast<const char*>(head.data()), qint64(head.size()));
        // resize() extends the file without writing the new bytes, so the test needs neither the
        // time nor the disk space for real content. Both files start with the true head of their
        // format, so they are recognised as TIFF and PNG, and both are one byte over the limit
        // that applies to them. They are closed at the end of the block, before the plug-in opens
        // them.
        ASSERT_TRUE(file.resize(kMapTiffSourceLimit + 1));
        QFile hugeFile(huge);
        ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly));
        hugeFile.write(reinterpret_cast<const char*>(png.data()), qint64(png.size()));
        ASSERT_TRUE(hugeFile.resize(qint64(256) * 1024 * 1024 + 1));
    }
    // The message decides what the application does next. "Unavailable" asks for the bytes, which
    // may still work. The large TIFF gets its own message instead, since sending its bytes would
    // only be refused for the same reason.
    const struct {
        const char* name;
        EncodableValue arguments;
        std::string message;
    } cases[] = {
        {"its size differs", namedOpen(path, Bytes(png.begin(), png.end() - 1)),
         kMapFileUnavailableMessage},
        {"its digest differs", namedOpen(path, other), kMapFileUnavailableMessage},
        {"no such file", namedOpen(dir.filePath("gone.png"), png), kMapFileUnavailableMessage},
        {"a folder", map({{"uri", fileUri(dir.path())}}), kMapFileUnavailableMessage},
        {"a relative path", map({{"uri", EncodableValue("sheet.png")}}),
         kMapFileUnavailableMessage},
        {"another host", map({{"uri", EncodableValue("file://elsewhere/tmp/sheet.png")}}),
         kMapFileUnavailableMessage},
        {"over 256 MB", map({{"uri", fileUri(huge)}}), kMapFileUnavailableMessage},
        {"a TIFF over the limit", map({{"uri", fileUri(bigTiff)}}), kTiffSourceTooLargeMessage},
    };
    for (const auto& c : cases) {
        const Answer answer = call("openMapSource", c.arguments);
        EXPECT_EQ(answer.kind, Answer::Kind::error) << c.name;
        EXPECT_EQ(answer.code, "native-file-error") << c.name;
        EXPECT_EQ(answer.message, c.message) << c.name;
        EXPECT_TRUE(mapTempFiles().isEmpty()) << c.name;
    }
    // A file that is no image fails as its bytes would, and leaves no copy either.
    const QString junk = dir.filePath("junk.png");
    const Bytes junkBytes{1, 2, 3, 4, 5, 6, 7, 8, 9};
    writeFileBytes(QFile::encodeName(junk).toStdString(), junkBytes);
    // Size and digest match here, so the file passes as the application's own and fails only when
    // it is read as an image. The copy has been made by then, and the check that follows makes
    // sure that it is removed again.
    const Answer failed = call("openMapSource", namedOpen(junk, junkBytes));
    EXPECT_EQ(failed.message, "Image format not supported");
    EXPECT_TRUE(mapTempFiles().isEmpty());
    // The same file, unchanged, opens.
    EXPECT_TRUE(call("openMapSource", namedOpen(path, png)).ok());
}

// The levels a sheet's preview and views kept go before the export renders its bands, so the
// export holds no more for a taller sheet; the pixels written are the sheet's all the same.
TEST(MapSourceOpening, TheTiffExportLetsGoOfTheLevelsTheViewKept) {
    QImage sheet = gradient(1200, 900);
    const Bytes jpeg = jpegOf(sheet);
    EncodableMap arguments;
    arguments.emplace(EncodableValue("bytes"), EncodableValue(jpeg));
    arguments.emplace(EncodableValue("previewMax"), EncodableValue(512));
    auto state = createMapSourcesState();
    const Outcome opened = openMapSource(*state, EncodableValue(std::move(arguments)));
    ASSERT_EQ(opened.kind, int32_t(Outcome::kSuccess)) << opened.message;
    Source& source = *state->sources.begin()->second;
    // The test keeps its own share of the cache, so it can ask for the bytes held before and after
    // the export.
    const std::shared_ptr<LevelCache> cache = source.decoders.front()->levelCache();
    ASSERT_TRUE(cache);
    // A zoomed-out view's tile keeps its reduced level for the tiles that follow.
    source.decoders.front()->decodeRegion({0, 0, 600, 450}, 2);
    // Shows that there is something to let go of. If the region had left nothing in the cache, the
    // later comparison with 0 would pass whether or not the export clears it.
    EXPECT_GT(cache->bytesHeld(), 0);
    QTemporaryDir dir;
    const QString out = dir.filePath("export.tif");
    writeSourceTiff(source, out.toStdU16String());
    EXPECT_EQ(cache->bytesHeld(), 0);
    const QImage written(out);
    ASSERT_EQ(written.size(), sheet.size());
    const QImage decoded = QImage::fromData(jpeg.data(), int(jpeg.size()));
    // The first pixel, one from the middle and the very last one, so the first and the last band
    // of the export are both covered. They are compared with Qt's decoding of the same JPEG and
    // not with the gradient, since the losses of JPEG are already in the file. The tolerance of 8
    // leaves room for two decoders that round differently.
    for (const QPoint at : {QPoint(0, 0), QPoint(611, 433), QPoint(1199, 899)}) {
        EXPECT_TRUE(near(qRed(written.pixel(at)), qRed(decoded.pixel(at)), 8)) << at.x();
        EXPECT_TRUE(near(qGreen(written.pixel(at)), qGreen(decoded.pixel(at)), 8)) << at.x();
    }
    closeAllMapSources(state);
}

TEST_F(MapSourceChannel, TwoOpensOfOneFileAreTwoSourcesWithTheirOwnFiles) {
    const Bytes bytes = tiffBytes({});
    const std::string first = openId(bytes);
    const std::string second = openId(bytes);
    EXPECT_NE(first, second);
    QStringList expected{QString::fromStdString("quillmark-map-" + first + ".tif"),
                         QString::fromStdString("quillmark-map-" + second + ".tif")};
    expected.sort();
    EXPECT_EQ(mapTempFiles(), expected);
    EXPECT_EQ(mapTempFiles().size(), 2);
    EXPECT_TRUE(
        QFile::exists(mapFolder() + "/quillmark-map-" + QString::fromStdString(first) + ".tif"));
    // Neither the group nor others may read or write the folder, as it holds copies of the user's
    // sheets. The mask leaves the owner's own rights out of the comparison.
    EXPECT_EQ(QFile::permissions(mapFolder()) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    close(first);
    EXPECT_EQ(mapTempFiles(),
              QStringList{QString::fromStdString("quillmark-map-" + second + ".tif")});
    close(second);
    EXPECT_TRUE(mapTempFiles().isEmpty());
}

// Closing answers null for an open source, an unknown id and even missing arguments, so the
// application may close twice without harm. The calls that need the source answer with one and the
// same error instead, and the id stays unusable after the close.
TEST_F(MapSourceChannel, ClosedIdsAnswerMapSourceClosed) {
    const std::string id = openId(pngBytes(gradient(64, 64)));
    EXPECT_TRUE(call("closeMapSource", map({{"id", EncodableValue(id)}})).value.isNull());
    const Answer unknown = call("closeMapSource", map({{"id", EncodableValue("nobody")}}));
    EXPECT_TRUE(unknown.ok());
    EXPECT_TRUE(unknown.value.isNull());
    EXPECT_TRUE(call("closeMapSource", EncodableValue()).ok());
    for (const char* method : {"renderMapTile", "exportMapTiff", "saveMapTiff"}) {
        const Answer answer = call(method, map({{"id", EncodableValue(id)}}));
        EXPECT_EQ(answer.kind, Answer::Kind::error) << method;
        EXPECT_EQ(answer.code, "native-file-error") << method;
        EXPECT_EQ(answer.message, "Map source closed") << method;
    }
    const Answer batch = tiles(id, {tileList(0, 0, 64, 64, 64, 64)});
    EXPECT_EQ(batch.message, "Map source closed");
}

// --- Tiles ----------------------------------------------------------------------------------

TEST_F(MapSourceChannel, RenderMapTileLimitIsClamped) {
    const std::string id = openId(pngBytes(gradient(1200, 1200)));
    // The limit is an upper bound for the sides of the answer and is itself clamped to 512 to
    // 4096. With 500 it becomes 512, so a width of 600 is refused; with 100 it becomes 512 as
    // well, and a width of 512 passes. As a double, 500.0 is ignored and the default lets 600
    // through. 9000 becomes 4096, so 4096 passes and 4097 doesn't.
    const struct {
        int32_t width;
        EncodableValue limit;
        bool ok;
    } cases[] = {
        {600, EncodableValue(int32_t{500}), false},  {600, EncodableValue(int32_t{100}), false},
        {512, EncodableValue(int32_t{100}), true},   {600, EncodableValue(500.0), true},
        {4096, EncodableValue(int64_t{9000}), true}, {4097, EncodableValue(int32_t{9000}), false},
    };
    for (const auto& c : cases) {
        const Answer answer = call("renderMapTile", map({{"id", EncodableValue(id)},
                                                         {"width", EncodableValue(c.width)},
                                                         {"height", EncodableValue(int32_t{16})},
                                                         {"limit", c.limit}}));
        EXPECT_EQ(answer.ok(), c.ok) << c.width;
        if (c.ok) {
            EXPECT_EQ(imageOf(answer.value).size(), QSize(c.width, 16));
        } else {
            EXPECT_EQ(answer.message, "Failed requirement.") << c.width;
        }
    }
    // Defaults: the whole sheet at 512 x 512.
    EXPECT_EQ(imageOf(call("renderMapTile", map({{"id", EncodableValue(id)}})).value).size(),
              QSize(512, 512));
}

// The left half is opaque, the right half has alpha 128, and one pixel in the right half is fully
// transparent. Raw tiles have to bring back straight colours from premultiplied ones. Opaque
// pixels are exact. At alpha 128 a red of 200 is kept as 100 and comes back as 199, so 2 is
// allowed. At alpha 0 the colour is lost and all four bytes are 0.
TEST_F(MapSourceChannel, BatchFormatsAndStraightAlpha) {
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(QColor(200, 100, 50, 128));
    for (int x = 0; x < 32; ++x) {
        for (int y = 0; y < 32; ++y) image.setPixelColor(x, y, QColor(10, 20, 30, 255));
    }
    image.setPixelColor(40, 5, QColor(90, 90, 90, 0));
    const std::string id = openId(pngBytes(image));

    const Answer raw =
        tiles(id, {tileList(0, 0, 64, 32, 64, 32)}, {{"format", EncodableValue("rgba")}});
    ASSERT_TRUE(raw.ok()) << raw.message;
    const auto& entry = raw.value.as<EncodableList>().at(0);
    EXPECT_EQ(*embedding::findStringKey(entry, "width"), EncodableValue(int32_t{64}));
    EXPECT_EQ(*embedding::findStringKey(entry, "height"), EncodableValue(int32_t{32}));
    const Bytes& pixels = bytesOf(*embedding::findStringKey(entry, "pixels"));
    ASSERT_EQ(pixels.size(), 64u * 32u * 4u);
    const auto at = [&](int x, int y) { return pixels.data() + (y * 64 + x) * 4; };
    EXPECT_EQ(Bytes(at(3, 3), at(3, 3) + 4), (Bytes{10, 20, 30, 255}));
    const uint8_t* translucent = at(50, 20);
    EXPECT_TRUE(near(translucent[0], 200, 2) && near(translucent[1], 100, 2) &&
                near(translucent[2], 50, 2) && translucent[3] == 128)
        << int(translucent[0]) << " " << int(translucent[1]) << " " << int(translucent[2]);
    EXPECT_EQ(Bytes(at(40, 5), at(40, 5) + 4), (Bytes{0, 0, 0, 0}));

    // Only the exact text "rgba" asks for raw pixels. Other spellings, other formats and a null
    // value give PNG, and the test therefore expects bytes in the list where the raw form has a
    // map of width, height and pixels.
    for (const EncodableValue& format :
         {EncodableValue("RGBA"), EncodableValue("png"), EncodableValue()}) {
        const Answer png = tiles(id, {tileList(0, 0, 64, 32, 64, 32)}, {{"format", format}});
        ASSERT_TRUE(png.ok()) << png.message;
        const QImage decoded = imageOf(png.value.as<EncodableList>().at(0));
        EXPECT_EQ(decoded.size(), QSize(64, 32));
        EXPECT_EQ(decoded.pixelColor(3, 3), QColor(10, 20, 30, 255));
    }
}

TEST_F(MapSourceChannel, RowsAreCutFromOneRenderAndTilesOutsideAreNull) {
    const QImage image = gradient(3000, 600);
    const std::string id = openId(pngBytes(image));
    // `lefts` holds the sheet column where each tile should begin, or -1 for a tile that has to be
    // null. The three sampled pixels touch the first and last column and the last row of a tile,
    // where a cut from a wider render would show an offset. The lowest row read is 50 + 511 = 561,
    // within the sheet's 600.
    const auto checkTiles = [&](const Answer& answer, const std::vector<int>& lefts) {
        ASSERT_TRUE(answer.ok()) << answer.message;
        const auto& list = answer.value.as<EncodableList>();
        ASSERT_EQ(list.size(), lefts.size());
        for (size_t i = 0; i < lefts.size(); ++i) {
            if (lefts[i] < 0) {
                EXPECT_TRUE(list[i].isNull()) << i;
                continue;
            }
            const Bytes& pixels = bytesOf(*embedding::findStringKey(list[i], "pixels"));
            ASSERT_EQ(pixels.size(), 512u * 512u * 4u) << i;
            for (const auto& [x, y] : {std::pair{0, 0}, {511, 7}, {300, 511}}) {
                const QRgb want = image.pixel(lefts[i] + x, 50 + y);
                const uint8_t* got = pixels.data() + (y * 512 + x) * 4;
                EXPECT_EQ(qRgb(got[0], got[1], got[2]), want) << i << " at " << x << "," << y;
            }
        }
    };
    // The gap shifts all tiles after the first by the same amount. With 100 the second tile starts
    // at 612 and leaves a hole; with -100 it starts at 412 and overlaps the first. Neither is an
    // unbroken row, yet the pixels have to come out as if each tile had been rendered alone.
    const auto row = [](int count, int gapAfterFirst) {
        EncodableList list;
        for (int i = 0; i < count; ++i) {
            const int32_t left = i * 512 + (i > 0 ? gapAfterFirst : 0);
            list.push_back(tileList(left, 50, left + 512, 562, 512, 512));
        }
        return list;
    };
    const EncodableValue rgba("rgba");
    checkTiles(tiles(id, row(4, 0), {{"format", rgba}}), {0, 512, 1024, 1536});
    checkTiles(tiles(id, row(5, 0), {{"format", rgba}}), {0, 512, 1024, 1536, 2048});
    checkTiles(tiles(id, row(2, 100), {{"format", rgba}}), {0, 612});
    checkTiles(tiles(id, row(2, -100), {{"format", rgba}}), {0, 412});
    checkTiles(
        tiles(id, {tileList(0, 50, 512, 562, 512, 512), tileList(9000, 50, 9512, 562, 512, 512)},
              {{"format", rgba}}),
        {0, -1});
    // When one tile of a batch lies outside, its place in the list is null and the others are
    // still answered. When all of them do, the whole batch is an error. The application therefore
    // has to be ready for both forms.
    const Answer outside = tiles(
        id, {tileList(9000, 50, 9512, 562, 512, 512), tileList(9512, 50, 10024, 562, 512, 512)});
    EXPECT_EQ(outside.kind, Answer::Kind::error);
    EXPECT_EQ(outside.message, "rectangle is outside the image");

    // All nine rectangles lie within the sheet and are well formed, so their number is the only
    // thing left to refuse. An empty list gets the same message.
    EncodableList nine;
    for (int i = 0; i < 9; ++i) nine.push_back(tileList(i * 10, 0, i * 10 + 10, 10, 10, 10));
    EXPECT_EQ(tiles(id, nine).message, "Invalid tile strip");
    EXPECT_EQ(tiles(id, {}).message, "Invalid tile strip");
}

// A source remembers the newest generation it was asked for. After 5, a batch of generation 4 is
// out of date and answered as cancelled, while another one of generation 5 is still rendered:
// equal is not older. This lets the application drop the tiles of a view that it has left behind
// simply by counting up.
TEST_F(MapSourceChannel, OlderGenerationsAndCancelledRequestsAnswerCancelled) {
    const std::string id = openId(pngBytes(gradient(256, 256)));
    const EncodableList one{tileList(0, 0, 256, 256, 64, 64)};
    const auto batch = [&](int32_t generation, const char* request) {
        return tiles(
            id, one,
            {{"generation", EncodableValue(generation)}, {"request", EncodableValue(request)}});
    };
    EXPECT_TRUE(batch(5, "g5").value.is<EncodableList>());
    EXPECT_TRUE(isCancelled(batch(4, "g4")));
    EXPECT_TRUE(batch(5, "g5b").value.is<EncodableList>());
    // The generation is kept per source: another source starts at 0.
    const std::string other = openId(pngBytes(gradient(64, 64)));
    EXPECT_TRUE(tiles(other, one).value.is<EncodableList>());

    // A cancelled request id is answered cancelled once, then forgotten.
    EXPECT_TRUE(call("cancelMapTiles",
                     map({{"requests", EncodableValue(EncodableList{EncodableValue("r1"),
                                                                    EncodableValue(int32_t{3})})}}))
                    .value.isNull());
    // The id is taken off the list when it is met, so the second batch with the same id is
    // rendered. The number 3 in the cancel call is not a text and is passed over without an error.
    EXPECT_TRUE(isCancelled(batch(6, "r1")));
    EXPECT_TRUE(batch(6, "r1").value.is<EncodableList>());
    // Even an empty batch is answered cancelled before it is looked at.
    call("cancelMapTiles",
         map({{"requests", EncodableValue(EncodableList{EncodableValue("r2")})}}));
    // An empty batch would otherwise be refused as "Invalid tile strip". Getting the cancelled
    // answer here shows that the request id is looked at before the tiles are.
    EXPECT_TRUE(isCancelled(
        tiles(id, {}, {{"generation", EncodableValue(6)}, {"request", EncodableValue("r2")}})));

    // Beyond 4096 ids the list is dropped whole: none of them counts as cancelled.
    EncodableList many{EncodableValue("r3")};
    // "r3" and 4,096 more make 4,097 ids, one over the limit. The list can't grow without end with
    // ids whose batches never arrive; the price is that a cancelled batch may then be rendered
    // after all, which costs time but gives no wrong picture.
    for (int i = 0; i < 4096; ++i) many.push_back(EncodableValue("x" + std::to_string(i)));
    call("cancelMapTiles", map({{"requests", EncodableValue(many)}}));
    EXPECT_TRUE(batch(6, "r3").value.is<EncodableList>());
}

TEST_F(MapSourceChannel, PluginShutdownClosesSourcesWhileBatchesAreQueued) {
    const std::string id = openId(tiffBytes({600, 600, 300, 300, 1, 1}));
    ASSERT_EQ(mapTempFiles().size(), 1);
    // The counter is shared with the callbacks instead of being captured by reference, so a reply
    // that is delivered late still finds it alive.
    auto answered = std::make_shared<int>(0);
    // Sent through a MethodChannel directly, as the fixture's call() waits for its answer and
    // there would then be no queue. The 40 batches of 8 tiles make 320 renders, so some should
    // still be waiting when the plug-in goes. All rectangles lie inside the 600 x 600 page, the
    // last one ending at (560, 460).
    for (int i = 0; i < 40; ++i) {
        EncodableList strip;
        for (int t = 0; t < 8; ++t)
            strip.push_back(tileList(t * 70, i * 10, t * 70 + 70, i * 10 + 70, 64, 64));
        embedding::MethodChannel(host_.appSide(), kChannel)
            .invokeMethod("renderMapTiles",
                          map({{"id", EncodableValue(id)},
                               {"tiles", EncodableValue(strip)},
                               {"generation", EncodableValue(int32_t{1})}}),
                          std::make_unique<embedding::MethodResultFunctions>(
                              [answered](const EncodableValue&) { ++*answered; },
                              [answered](const std::string&, const std::string&,
                                         const EncodableValue*) { ++*answered; },
                              nullptr));
    }
    host_.releasePlugin();
    // Running batches finished, queued ones were dropped; the source and its file are gone.
    EXPECT_TRUE(mapTempFiles().isEmpty());
    // Only an upper bound can be given: how many batches had finished depends on timing, and
    // dropped ones need not be answered. More than 40 would mean that some batch had been answered
    // twice.
    EXPECT_LE(*answered, 40);
}

// --- TIFF export ----------------------------------------------------------------------------

struct ReadBack {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> abgr;  // libtiff's RGBA raster, top row first
};

// A file that doesn't open comes back as 0 x 0 without pixels, so the callers assert the size
// before they compute an index. Top-left orientation is asked for explicitly, because libtiff's
// plain RGBA read puts the bottom row first and the rows would have to be counted backwards.
ReadBack readTiff(const std::string& path) {
    ReadBack out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (tif == nullptr) return out;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &out.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &out.height);
    out.abgr.resize(static_cast<size_t>(out.width) * out.height);
    TIFFReadRGBAImageOriented(tif, out.width, out.height, out.abgr.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    return out;
}

TEST_F(MapSourceChannel, ExportedTiffHoldsTheWholeSheet) {
    // One row more than a strip of 32, so the second strip holds a single row. An export that
    // wrote only full strips, or filled up the last one, would show in the image length or in the
    // last row.
    const QImage image = gradient(513, 33);
    QImage withDpi = image;
    withDpi.setDotsPerMeterX(11811);
    withDpi.setDotsPerMeterY(11811);
    const std::string id = openId(pngBytes(withDpi));
    const Answer answer = call("exportMapTiff", map({{"id", EncodableValue(id)}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.tif");
    writeFileBytes(QFile::encodeName(path).toStdString(), bytesOf(answer.value));

    if (tiffInfoAvailable()) {
        const QString info = runTiffInfo(path);
        EXPECT_TRUE(info.contains("Image Width: 513 Image Length: 33")) << info.toStdString();
        EXPECT_TRUE(info.contains("Bits/Sample: 8")) << info.toStdString();
        EXPECT_TRUE(info.contains("Samples/Pixel: 4")) << info.toStdString();
        EXPECT_TRUE(info.contains("unassoc-alpha")) << info.toStdString();
        EXPECT_TRUE(info.contains("Rows/Strip: 32")) << info.toStdString();
        // 11811 pixels per metre in the PNG.
        EXPECT_TRUE(info.contains("Resolution: 299.99")) << info.toStdString();
        EXPECT_FALSE(info.contains("Error")) << info.toStdString();
    }
    const ReadBack back = readTiff(QFile::encodeName(path).toStdString());
    ASSERT_EQ(back.width, 513u);
    ASSERT_EQ(back.height, 33u);
    // The wrong pixels are counted and reported once: a check inside the loops could print up to
    // 16,929 failures for a single mistake. Alpha is part of the comparison, and the source's
    // pixels all count as 255.
    int wrong = 0;
    for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < 513; ++x) {
            const uint32_t word = back.abgr[static_cast<size_t>(y) * 513 + x];
            const QRgb got = qRgba(TIFFGetR(word), TIFFGetG(word), TIFFGetB(word), TIFFGetA(word));
            if (got != image.pixel(x, y)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The rendered copy is gone; only the saved bytes remain.
    EXPECT_TRUE(mapTempFiles().isEmpty());
}

// A TIFF opened from its bytes is given back unchanged, with both of its pages. With "pageOnly"
// the page on show is rendered into a new TIFF instead, which takes over the resolution of 200.
// Pixel (7, 5) lies at index 5 * 40 + 7 = 207 and has to keep its colour (7, 5, 77).
TEST_F(MapSourceChannel, TiffSourceIsHandedOutAsOpenedUnlessOnlyThePageIsWanted) {
    const Bytes bytes = tiffBytes({40, 30, 200, 200, 2, 1});
    const std::string id = openId(bytes);
    const Answer whole = call("exportMapTiff", map({{"id", EncodableValue(id)}}));
    ASSERT_TRUE(whole.ok()) << whole.message;
    EXPECT_EQ(bytesOf(whole.value), bytes);

    const Answer page = call("exportMapTiff",
                             map({{"id", EncodableValue(id)}, {"pageOnly", EncodableValue(true)}}));
    ASSERT_TRUE(page.ok()) << page.message;
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath("page.tif")).toStdString();
    writeFileBytes(path, bytesOf(page.value));
    const ReadBack back = readTiff(path);
    ASSERT_EQ(back.width, 40u);
    ASSERT_EQ(back.height, 30u);
    const uint32_t word = back.abgr[5 * 40 + 7];
    EXPECT_EQ(qRgba(TIFFGetR(word), TIFFGetG(word), TIFFGetB(word), TIFFGetA(word)),
              qRgba(7, 5, 77, 255));
    if (tiffInfoAvailable()) {
        const QString info = runTiffInfo(QString::fromStdString(path));
        EXPECT_TRUE(info.contains("Resolution: 200, 200 pixels/inch")) << info.toStdString();
    }
    // The source's own file stays, the rendered one is gone.
    EXPECT_EQ(mapTempFiles().size(), 1);
}

TEST_F(MapSourceChannel, SaveMapTiffCopiesIntoExportsOfTheStorageFolder) {
    const std::string id = openId(pngBytes(gradient(40, 20)));
    // The storage folder is a stored setting and not an argument of the call. It is emptied first,
    // so that the refusal without a folder can be tested, and again at the end, so that no later
    // test saves into a temporary folder that is gone.
    ASSERT_TRUE(storeProjectFolderSetting(u""));
    const auto save = [&](EncodableValue name) {
        return call("saveMapTiff", map({{"id", EncodableValue(id)}, {"filename", name}}));
    };
    EXPECT_EQ(save(EncodableValue("map.png")).message, "Select a local Quillmark folder first");

    QTemporaryDir storage;
    ASSERT_TRUE(storeProjectFolderSetting(storage.path().toStdU16String()));
    const QDir exports(storage.filePath("Exports"));
    const Answer first = save(EncodableValue("Map.TIF"));
    ASSERT_TRUE(first.ok()) << first.message;
    const Answer second = save(EncodableValue("Map.TIF"));
    ASSERT_TRUE(second.ok()) << second.message;
    // Hidden files are listed too, so a partly written file left beside the exports would be
    // noticed. The second save doesn't replace the first: it gets " (1)" before its extension. The
    // extension is accepted in capitals and kept as it was written.
    EXPECT_EQ(exports.entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Map (1).TIF", "Map.TIF"}));
    EXPECT_EQ(
        first.at("uri"),
        EncodableValue(QUrl::fromLocalFile(exports.filePath("Map.TIF")).toString().toStdString()));
    EXPECT_TRUE(first.at("path").is<std::string>());

    // Blanks around the name are dropped, and the colon becomes an underscore. A name that is
    // empty after trimming, or that ends in something other than a TIFF extension, is refused and
    // leaves no file.
    EXPECT_TRUE(save(EncodableValue(" a:b.tiff  ")).ok());
    EXPECT_TRUE(exports.exists("a_b.tiff"));
    EXPECT_TRUE(save(EncodableValue(42)).ok());  // not a text: "map.tif"
    EXPECT_TRUE(exports.exists("map.tif"));
    for (const char* bad : {"map.png", "   ", ""}) {
        const Answer refused = save(EncodableValue(bad));
        EXPECT_EQ(refused.message, "Failed requirement.") << bad;
    }
    // Map.TIF, "Map (1).TIF", a_b.tiff and map.tif. The first and the last count as two files
    // because names on Linux keep capitals apart.
    EXPECT_EQ(exports.entryList(QDir::Files | QDir::Hidden).size(), 4);
    EXPECT_TRUE(mapTempFiles().isEmpty());

    const ReadBack back = readTiff(QFile::encodeName(exports.filePath("Map.TIF")).toStdString());
    EXPECT_EQ(back.width, 40u);
    EXPECT_EQ(back.height, 20u);
    ASSERT_TRUE(storeProjectFolderSetting(u""));
}

// --- PDF pages ------------------------------------------------------------------------------

// A PDF named by the application opens from its private copy as its bytes would.
TEST_F(MapSourceChannel, ANamedPdfOpensAsItsBytesDo) {
    if (!usePdfEngineOfTheBuild()) GTEST_SKIP() << "the PDF engine library is not built";
    // The two pages differ in size, so the answer shows which one was opened: page 2 with 300 x
    // 200 points gives 900 x 600, while page 1 would give 1785 x 2523.
    const Bytes pdf = pdfBytes({{595.3, 841.9}, {300.0, 200.0}});
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.pdf");
    writeFileBytes(QFile::encodeName(path).toStdString(), pdf);
    const std::initializer_list<std::pair<const char*, EncodableValue>> extra = {
        {"pdf", EncodableValue(true)},
        {"page", EncodableValue(2)},
        {"previewMax", EncodableValue(512)}};
    const Answer sent = open(pdf, extra);
    const Answer named = call("openMapSource", namedOpen(path, pdf, extra));
    ASSERT_TRUE(named.ok()) << named.message;
    EXPECT_EQ(named.at("width"), EncodableValue(900.0));
    EXPECT_EQ(named.at("height"), EncodableValue(600.0));
    for (const char* key : {"width", "height", "dpi", "pages", "tiff", "orientation"}) {
        EXPECT_EQ(named.at(key), sent.at(key)) << key;
    }
    EXPECT_EQ(imageOf(named.at("preview")), imageOf(sent.at("preview")));
    EXPECT_TRUE(
        mapTempFiles().contains(QString::fromStdString("quillmark-map-" + idOf(named) + ".pdf")));
    close(idOf(sent));
    close(idOf(named));
    EXPECT_TRUE(mapTempFiles().isEmpty());
}

TEST_F(MapSourceChannel, PdfPageIsThreePixelsPerWholePoint) {
    if (!usePdfEngineOfTheBuild()) GTEST_SKIP() << "the PDF engine library is not built";
    const Bytes pdf = pdfBytes({{595.3, 841.9}, {595.0, 842.0}});
    const Answer answer = call("openMapSource", map({{"bytes", bytesValue(pdf)},
                                                     {"pdf", EncodableValue(true)},
                                                     {"previewMax", EncodableValue(512)}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.at("width"), EncodableValue(1785.0));
    EXPECT_EQ(answer.at("height"), EncodableValue(2523.0));
    EXPECT_EQ(answer.at("dpi"), EncodableValue(216.0));
    EXPECT_EQ(answer.at("pages"), EncodableValue(int32_t{2}));
    EXPECT_EQ(answer.at("orientation"), EncodableValue(int32_t{1}));
    EXPECT_EQ(answer.at("tiff"), EncodableValue(false));
    EXPECT_EQ(imageOf(answer.at("preview")).height(), 512);
    const std::string id = idOf(answer);
    EXPECT_EQ(mapTempFiles(), QStringList{QString::fromStdString("quillmark-map-" + id + ".pdf")});

    // The red square of 100 pt at the lower left, and white beyond the page.
    const auto colourAt = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
        // Reads the middle pixel of a 32 x 32 answer, which keeps clear of edges that the engine
        // smooths. A PDF counts upwards from the lower left, so the 100 pt square fills the lowest
        // 300 rows of the sheet, from 2223 to 2523. A rectangle wholly beyond the page is answered
        // as white and not as an error.
        const Answer tile = call("renderMapTile", map({{"id", EncodableValue(id)},
                                                       {"left", EncodableValue(l)},
                                                       {"top", EncodableValue(t)},
                                                       {"right", EncodableValue(r)},
                                                       {"bottom", EncodableValue(b)},
                                                       {"width", EncodableValue(int32_t{32})},
                                                       {"height", EncodableValue(int32_t{32})}}));
        EXPECT_TRUE(tile.ok()) << tile.message;
        return imageOf(tile.value).pixelColor(16, 16);
    };
    EXPECT_EQ(colourAt(0, 2523 - 300, 300, 2523), QColor(255, 0, 0));
    EXPECT_EQ(colourAt(600, 600, 900, 900), QColor(255, 255, 255));
    EXPECT_EQ(colourAt(5000, 5000, 5300, 5300), QColor(255, 255, 255));

    const Answer pageZero = call("openMapSource", map({{"bytes", bytesValue(pdf)},
                                                       {"pdf", EncodableValue(true)},
                                                       {"page", EncodableValue(0)}}));
    EXPECT_EQ(pageZero.kind, Answer::Kind::error);
    EXPECT_EQ(pageZero.message, "Invalid page index");
    const Answer garbage = call(
        "openMapSource", map({{"bytes", bytesValue({1, 2, 3})}, {"pdf", EncodableValue(true)}}));
    EXPECT_EQ(garbage.message, "Unable to load the document!");
    // The one file left belongs to the source that is still open. The two failed opens have
    // removed theirs, and they didn't disturb the open source.
    EXPECT_EQ(mapTempFiles().size(), 1);
    close(id);
    EXPECT_TRUE(mapTempFiles().isEmpty());
}

TEST_F(MapSourceChannel, PdfPageExportsAtItsSheetSizeAnd216Dpi) {
    if (!usePdfEngineOfTheBuild()) GTEST_SKIP() << "the PDF engine library is not built";
    const Answer answer = call("openMapSource", map({{"bytes", bytesValue(pdfBytes({{595, 842}}))},
                                                     {"pdf", EncodableValue(true)},
                                                     {"page", EncodableValue(1)}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    const std::string id = idOf(answer);
    const Answer tiff = call("exportMapTiff", map({{"id", EncodableValue(id)}}));
    ASSERT_TRUE(tiff.ok()) << tiff.message;
    QTemporaryDir dir;
    const QString path = dir.filePath("pdf.tif");
    writeFileBytes(QFile::encodeName(path).toStdString(), bytesOf(tiff.value));
    if (tiffInfoAvailable()) {
        const QString info = runTiffInfo(path);
        EXPECT_TRUE(info.contains("Image Width: 1785 Image Length: 2526")) << info.toStdString();
        EXPECT_TRUE(info.contains("Resolution: 216, 216 pixels/inch")) << info.toStdString();
    }
    const ReadBack back = readTiff(QFile::encodeName(path).toStdString());
    ASSERT_EQ(back.width, 1785u);
    ASSERT_EQ(back.height, 2526u);
    // The rows count from the top, so 150 rows above the bottom edge and 150 columns in is the
    // middle of the red square, which is 300 pixels wide and high. The white sample at column 1000
    // and row 100 lies far outside it. A sheet exported upside down would swap neither into the
    // right place and fail on the red one.
    const uint32_t red = back.abgr[static_cast<size_t>(2526 - 150) * 1785 + 150];
    const uint32_t white = back.abgr[static_cast<size_t>(100) * 1785 + 1000];
    EXPECT_EQ(qRgba(TIFFGetR(red), TIFFGetG(red), TIFFGetB(red), TIFFGetA(red)),
              qRgba(255, 0, 0, 255));
    EXPECT_EQ(qRgba(TIFFGetR(white), TIFFGetG(white), TIFFGetB(white), TIFFGetA(white)),
              qRgba(255, 255, 255, 255));
}

}  // namespace
}  // namespace quillmark::test
