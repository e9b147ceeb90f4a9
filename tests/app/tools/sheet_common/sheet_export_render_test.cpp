// The band renderer: two synthetic sheets placed side by side and exported at a known scale and
// DPI, checked by their decisive pixels, the output size, the tiles asked of the native side,
// seamless band and tile boundaries, the background rules and the written formats.
#include "tools/sheet_common/sheet_export_render.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "export_test_support.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_painter.h"

namespace quillmark::sheets {
namespace {

using namespace export_testing;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpUntil;

class SheetExportRenderTest : public ::testing::Test {
  public:
    void SetUp() override {
        ensureApp();
        // Sheet 1: red with a black 10 × 10 corner, world 0 … 100 × 0 … 50. Sheet 2: blue,
        // world 100 … 200 × 0 … 50.
        QImage red = solidImage(100, 50, Qt::red);
        QPainter(&red).fillRect(0, 0, 10, 10, Qt::black);
        native.images["src-1"] = red;
        native.images["src-2"] = solidImage(100, 50, Qt::blue);
        project.maps = {sheetOf(1, 100, 50, {50, 25}, 1), sheetOf(2, 100, 50, {150, 25}, 1)};
        sources = {{1, {"src-1", false}}, {2, {"src-2", false}}};
    }

    framework::Future<SheetExportResult> render(const SheetRect& region, const std::string& format,
                                                std::optional<double> dpi) {
        SheetExportRequest request;
        request.project = project;
        request.sources = sources;
        request.plan = planSheetExport(project, region, format, {}, dpi);
        request.format = format;
        request.watermark = false;
        request.call = native.call();
        request.folder = dir.path().toStdString();
        auto result = renderSheetExport(std::move(request));
        EXPECT_TRUE(pumpUntil([&] { return result.isCompleted(); }, 30000));
        return result;
    }
    static QImage decoded(const SheetExportResult& result) {
        return QImage::fromData(result.bytes.data(), static_cast<int>(result.bytes.size()));
    }

    SpliceProject project;
    std::map<std::int64_t, SheetExportSource> sources;
    FakeNative native;
    QTemporaryDir dir;
};

TEST_F(SheetExportRenderTest, JoinedSheetsAtTheirPaperScale) {
    // 300-DPI sheets at scale 1 asked at 600 DPI: two output pixels per world unit.
    auto result = render({0, 0, 200, 50}, "png", 600);
    ASSERT_FALSE(result.hasError());
    const SheetExportResult& out = result.value();
    EXPECT_EQ(out.width, 400);
    EXPECT_EQ(out.height, 100);
    EXPECT_DOUBLE_EQ(out.dpi, 600);
    EXPECT_EQ(out.mimeType, "image/png");
    const QImage image = decoded(out);
    ASSERT_EQ(image.size(), QSize(400, 100));
    const std::vector<std::pair<QPoint, QColor>> pixels = {
        {{5, 5}, Qt::black},  {{15, 15}, Qt::black}, {{25, 25}, Qt::red},
        {{198, 50}, Qt::red}, {{202, 50}, Qt::blue}, {{395, 95}, Qt::blue},
    };
    for (const auto& [point, colour] : pixels) {
        EXPECT_EQ(image.pixelColor(point), colour) << point.x() << "," << point.y();
    }
    // Raster sheets are never asked above their own resolution.
    for (const TileCall& call : *native.calls) {
        EXPECT_EQ(call.width, static_cast<int>(std::ceil(call.right - call.left))) << call.id;
    }
}

TEST_F(SheetExportRenderTest, PdfSourcesAreRenderedDenserAndOutsideSheetsAskNothing) {
    sources[1].isPdf = true;
    auto result = render({0, 0, 90, 50}, "png", 900);  // three output pixels per world unit
    ASSERT_FALSE(result.hasError());
    ASSERT_FALSE(native.calls->empty());
    for (const TileCall& call : *native.calls) {
        EXPECT_EQ(call.id, "src-1");  // sheet 2 lies outside the region
        EXPECT_EQ(call.width, static_cast<int>(std::ceil((call.right - call.left) * 3)));
    }
}

TEST_F(SheetExportRenderTest, BackgroundRules) {
    struct Case {
        const char* format;
        std::optional<std::uint32_t> background;
        int alpha;
        QColor colour;
    };
    const std::vector<Case> cases = {
        {"png", std::nullopt, 0, QColor()},
        {"png", 0xFF00FF00u, 255, QColor(0, 255, 0)},
        {"tif", std::nullopt, 255, QColor(255, 255, 255)},
        {"jpg", std::nullopt, 255, QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        project.background = c.background;
        native.calls->clear();
        // Twenty world units left of the sheets are empty.
        auto result = render({-20, 0, 200, 50}, c.format, 300);
        ASSERT_FALSE(result.hasError()) << c.format;
        QImage image = decoded(result.value());
        if (std::string(c.format) == "tif") {
            const std::string path = dir.filePath("check.tif").toStdString();
            writeAll(path, result.value().bytes);
            const ToolRun info = runTool("tiffinfo " + quoted(path));
            EXPECT_NE(info.output.find("Resolution: 300, 300 pixels/inch"), std::string::npos)
                << info.output;
            EXPECT_NE(info.output.find("Software: Quillmark Map Splice"), std::string::npos);
            continue;  // Qt may lack a TIFF reader; the pixels are checked through the others
        }
        ASSERT_FALSE(image.isNull()) << c.format;
        const QColor empty = image.pixelColor(5, 25);
        EXPECT_EQ(empty.alpha(), c.alpha) << c.format;
        if (c.alpha == 255) {
            EXPECT_NEAR(empty.red(), c.colour.red(), 3) << c.format;
            EXPECT_NEAR(empty.green(), c.colour.green(), 3) << c.format;
            EXPECT_NEAR(empty.blue(), c.colour.blue(), 3) << c.format;
        }
    }
}

TEST_F(SheetExportRenderTest, BandAndTileBoundariesLeaveNoSeam) {
    // One tall green sheet at a DPI that gives a fractional scale: 1855 rows in two bands, and
    // tiles of 512 image rows meeting inside bands.
    project.maps = {sheetOf(1, 30, 1500, {15, 750}, 1)};
    project.background = std::nullopt;
    native.images["src-1"] = solidImage(30, 1500, QColor(0, 200, 0));
    sources = {{1, {"src-1", false}}};
    auto result = render({0, 0, 30, 1500}, "png", 371);
    ASSERT_FALSE(result.hasError());
    const QImage image = decoded(result.value());
    ASSERT_EQ(image.size(), QSize(37, 1855));
    int flawed = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 1; x < image.width() - 1; ++x) {
            if (image.pixelColor(x, y) != QColor(0, 200, 0)) {
                if (flawed++ == 0) ADD_FAILURE() << "first flaw at row " << y << " column " << x;
            }
        }
    }
    EXPECT_EQ(flawed, 0);
}

TEST_F(SheetExportRenderTest, ARotatedSheetMatchesTheSheetPainterAcrossTilesAndBands) {
    // Smooth waves in both directions, rotated 30° at 0.8 output pixels per image pixel: two tile
    // rows of 640 image pixels and two bands, each tile placed through the rotation.
    QImage gradient(600, 1200, QImage::Format_ARGB32);
    for (int y = 0; y < gradient.height(); ++y) {
        for (int x = 0; x < gradient.width(); ++x) {
            gradient.setPixel(x, y,
                              qRgb(static_cast<int>(128 + 127 * std::sin(x / 15.0)),
                                   static_cast<int>(128 + 127 * std::sin(y / 15.0)), 128));
        }
    }
    native.images["src-1"] = gradient;
    SpliceSheetLayer sheet = sheetOf(1, 600, 1200, {300, 600}, 1);
    sheet.rotation = 30;
    project.maps = {sheet};
    project.background = std::nullopt;
    sources = {{1, {"src-1", false}}};
    SheetRect region{1e9, 1e9, -1e9, -1e9};
    for (const SheetPoint& corner : sheet.corners()) {
        region = {std::min(region.left, corner.x), std::min(region.top, corner.y),
                  std::max(region.right, corner.x), std::max(region.bottom, corner.y)};
    }
    auto result = render(region, "png", 240);
    ASSERT_FALSE(result.hasError());
    const QImage exported = decoded(result.value()).convertToFormat(QImage::Format_ARGB32);

    // The same sheet painted whole by the sheet painter.
    QImage reference(exported.size(), QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::transparent);
    {
        QPainter canvas(&reference);
        canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
        canvas.scale(0.8, 0.8);
        canvas.translate(-region.left, -region.top);
        paintSheetLayer(canvas, sheet, region,
                        [&](QPainter& p, const QRectF& imageRect, const QRectF&) {
                            p.drawImage(imageRect, gradient);
                        });
    }
    reference = reference.convertToFormat(QImage::Format_ARGB32);
    int compared = 0;
    int differing = 0;
    for (int y = 0; y < exported.height(); ++y) {
        for (int x = 0; x < exported.width(); ++x) {
            const QColor a = exported.pixelColor(x, y);
            const QColor b = reference.pixelColor(x, y);
            if (a.alpha() != 255 || b.alpha() != 255) continue;  // the sheet's edges
            ++compared;
            if (std::abs(a.red() - b.red()) > 12 || std::abs(a.green() - b.green()) > 12) {
                ++differing;
            }
        }
    }
    EXPECT_GT(compared, exported.width() * exported.height() / 3);
    EXPECT_EQ(differing, 0);
    // Both tiles straddle the two bands: each is asked once and kept. Every tile lies inside
    // the image.
    EXPECT_EQ(native.calls->size(), 2u);
    for (const TileCall& call : *native.calls) {
        EXPECT_GE(call.left, 0);
        EXPECT_GE(call.top, 0);
        EXPECT_LE(call.right, 600);
        EXPECT_LE(call.bottom, 1200);
    }
}

TEST_F(SheetExportRenderTest, PdfPageHasTheMapsRealSizeAndItsScaleTag) {
    auto result = render({0, 0, 200, 50}, "pdf", std::nullopt);
    ASSERT_FALSE(result.hasError());
    const std::string path = dir.filePath("map.pdf").toStdString();
    writeAll(path, result.value().bytes);
    EXPECT_EQ(runTool("qpdf --check " + quoted(path)).status, 0);
    const ToolRun info = runTool("pdfinfo " + quoted(path));
    // 200 × 50 pixels at 300 DPI: 48 × 12 points.
    EXPECT_EQ(infoField(info.output, "Page size"), "48 x 12 pts") << info.output;
    EXPECT_EQ(infoField(info.output, "Subject"),
              "QUILLMARK_MAP_SCALE_V1;inchPerMile=16.000000;preserveScale=1 | Map Splice V2 "
              "CAD-scale export | 300.000 px/in");
    EXPECT_EQ(infoField(info.output, "Keywords"),
              "QUILLMARK_MAP_SCALE_V1;inchPerMile=16.000000;preserveScale=1");
    EXPECT_EQ(infoField(info.output, "Title"), "Quillmark_Map_Splice_V2");
}

// Without any sheet that has both a scale and a DPI, the page is planned on the first sheet
// with an image; the tag carries that sheet's inches per mile, not a bare 0.
TEST_F(SheetExportRenderTest, TheScaleTagFollowsTheSheetThePageWasPlannedOn) {
    for (SpliceSheetLayer& sheet : project.maps) sheet.dpi.reset();
    project.maps[0].inchPerMile = 32;
    project.maps[1].inchPerMile.reset();
    ASSERT_EQ(project.scaleReferenceSheet(), nullptr);
    auto result = render({0, 0, 200, 50}, "pdf", std::nullopt);
    ASSERT_FALSE(result.hasError());
    const std::string path = dir.filePath("map.pdf").toStdString();
    writeAll(path, result.value().bytes);
    const ToolRun info = runTool("pdfinfo " + quoted(path));
    EXPECT_EQ(infoField(info.output, "Keywords"),
              "QUILLMARK_MAP_SCALE_V1;inchPerMile=32.000000;preserveScale=1")
        << info.output;
    EXPECT_EQ(infoField(info.output, "Subject"),
              "QUILLMARK_MAP_SCALE_V1;inchPerMile=32.000000;preserveScale=1 | Map Splice V2 "
              "CAD-scale export | 300.000 px/in");

    // No sheet with a scale at all: the tag says 0.
    project.maps[0].inchPerMile.reset();
    auto bare = render({0, 0, 200, 50}, "pdf", std::nullopt);
    ASSERT_FALSE(bare.hasError());
    writeAll(path, bare.value().bytes);
    EXPECT_EQ(infoField(runTool("pdfinfo " + quoted(path)).output, "Keywords"),
              "QUILLMARK_MAP_SCALE_V1;inchPerMile=0;preserveScale=1");
}

TEST_F(SheetExportRenderTest, Refusals) {
    struct Case {
        std::function<void(SheetExportRenderTest&)> setUp;
        const char* error;
    };
    const std::vector<Case> cases = {
        {[](SheetExportRenderTest& t) { t.sources.clear(); }, kNoMapText},
        {[](SheetExportRenderTest& t) {
             for (auto& sheet : t.project.maps) sheet.visible = false;
         },
         kNoMapText},
        {[](SheetExportRenderTest& t) { t.native.answerNothing = true; }, kTileMissingText},
    };
    for (const Case& c : cases) {
        SetUp();
        c.setUp(*this);
        auto result = render({0, 0, 200, 50}, "png", 300);
        ASSERT_TRUE(result.hasError()) << c.error;
        try {
            result.value();
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
    // A plan whose DPI is unusable.
    SheetExportRequest request;
    request.project = project;
    request.sources = sources;
    request.plan = planSheetExport(project, {0, 0, 200, 50}, "png");
    request.plan.effectiveDpi = std::nan("");
    auto bad = renderSheetExport(request);
    ASSERT_TRUE(pumpUntil([&] { return bad.isCompleted(); }));
    EXPECT_THROW(bad.value(), SheetFormatError);
}

TEST_F(SheetExportRenderTest, WatermarkSitsAtTheLowerRightCorner) {
    QImage image(900, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter canvas(&image);
        paintExportWatermark(canvas, 900, 300, QStringLiteral("example.org"));
    }
    const auto inked = [&](QRect area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixelColor(x, y).red() < 128) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(inked(QRect(600, 230, 300, 60)));
    EXPECT_FALSE(inked(QRect(0, 0, 900, 200)));
    EXPECT_FALSE(inked(QRect(0, 200, 450, 100)));
}

// The watermark's letters are width ÷ 90 output pixels high, also where that is no whole number:
// on an output half as wide they are exactly half as large, and they keep to the lower right.
TEST_F(SheetExportRenderTest, WatermarkSizeFollowsTheOutputWidthExactly) {
    const auto inkOf = [](int width, int height) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter canvas(&image);
            paintExportWatermark(canvas, width, height, QStringLiteral("example.org"));
        }
        QRect ink;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (image.pixelColor(x, y).red() < 160) ink |= QRect(x, y, 1, 1);
            }
        }
        return ink;
    };
    // 2250 ÷ 90 = 25 pixels; 1125 ÷ 90 = 12.5 pixels, which a whole pixel size makes 13 (or 12).
    const QRect large = inkOf(2250, 400);
    const QRect small = inkOf(1125, 200);
    ASSERT_FALSE(large.isEmpty());
    ASSERT_FALSE(small.isEmpty());
    EXPECT_NEAR(small.width(), large.width() / 2.0, 0.015 * large.width() / 2.0 + 1);
    EXPECT_GT(small.right(), 1125 - 2 * small.height() - 20);
    EXPECT_GT(small.top(), 200 / 2);
}

}  // namespace
}  // namespace quillmark::sheets
