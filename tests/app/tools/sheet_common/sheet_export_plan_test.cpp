// The export size plan, the band height, the scale tag, the format names and the size estimates.
#include "tools/sheet_common/sheet_export_plan.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace quillmark::sheets {
namespace {

// One sheet with an image at the given DPI and canvas scale, holding the project's scale.
SpliceProject projectWithSheet(double dpi, double scale, std::optional<double> inchPerMile = 16) {
    SpliceProject project;
    SpliceSheetLayer sheet;
    sheet.id = 1;
    sheet.group = RescGroup::base;
    sheet.dpi = dpi;
    sheet.inchPerMile = inchPerMile;
    sheet.scale = scale;
    SheetSourceFile source;
    source.width = 1000;
    source.height = 1000;
    sheet.source = source;
    project.maps.push_back(sheet);
    return project;
}

TEST(SheetExportPlan, KeepsThePaperScaleWithinTheFormatLimits) {
    struct Case {
        const char* format;
        double sheetDpi;
        double sheetScale;
        SheetRect region;
        std::optional<double> dpi;
        std::optional<std::int64_t> budget;
        double effectiveDpi;
        std::int64_t width;
        std::int64_t height;
    };
    const std::vector<Case> cases = {
        // Source resolution: one pixel per image pixel at scale 1.
        {"png", 300, 1, {0, 0, 6000, 3000}, {}, {}, 300, 6000, 3000},
        // The side limit binds: floor(8192 / 12000 × 600) = 409.
        {"png", 300, 1, {0, 0, 6000, 3000}, 600, {}, 409, 8180, 4090},
        // TIFF affords the same request whole.
        {"tif", 300, 1, {0, 0, 6000, 3000}, 600, {}, 600, 12000, 6000},
        // A 12 MP budget on a 9000 × 9000 wish: floor(0.3849 × 300) = 115.
        {"jpg", 300, 1, {0, 0, 9000, 9000}, {}, 12'000'000, 115, 3450, 3450},
        // Canvas units twice the image pixels halve the output per unit.
        {"pdf", 200, 2, {0, 0, 4000, 2000}, 100, {}, 100, 1000, 500},
        // The pixel budget binds: 40 × 30 inches at 600 DPI.
        {"png", 300, 1, {0, 0, 12000, 9000}, 600, {}, 173, 6920, 5190},
        // An unusable request falls back to the source DPI.
        {"png", 300, 1, {0, 0, 300, 300}, -5, {}, 300, 300, 300},
        {"png", 300, 1, {0, 0, 300, 300}, std::nan(""), {}, 300, 300, 300},
        // A region of no size still gives one pixel.
        {"png", 300, 1, {10, 10, 10, 5}, {}, {}, 300, 1, 1},
    };
    for (const Case& c : cases) {
        const SpliceProject project = projectWithSheet(c.sheetDpi, c.sheetScale);
        const SheetExportPlan plan = planSheetExport(project, c.region, c.format, c.budget, c.dpi);
        EXPECT_DOUBLE_EQ(plan.effectiveDpi, c.effectiveDpi) << c.format << " " << c.region.right;
        EXPECT_EQ(plan.width, c.width) << c.format << " " << c.region.right;
        EXPECT_EQ(plan.height, c.height) << c.format << " " << c.region.right;
    }
}

TEST(SheetExportPlan, PhysicalSizeIsThePaperSizeOfTheRegion) {
    const SheetExportPlan plan =
        planSheetExport(projectWithSheet(300, 1), {0, 0, 6000, 3000}, "png");
    EXPECT_DOUBLE_EQ(plan.physicalSize().first, 20.0);
    EXPECT_DOUBLE_EQ(plan.physicalSize().second, 10.0);
    EXPECT_DOUBLE_EQ(plan.requestedDpi, 300);
    EXPECT_DOUBLE_EQ(plan.sourceDpi, 300);
}

TEST(SheetExportPlan, LoweredDpiBelowTwoStaysUnrounded) {
    // A region so large that even TIFF must drop below 2 DPI.
    const SheetExportPlan plan =
        planSheetExport(projectWithSheet(300, 1), {0, 0, 6e6, 6e6}, "tif", {}, 300);
    EXPECT_LT(plan.effectiveDpi, 2);
    EXPECT_NE(plan.effectiveDpi, std::floor(plan.effectiveDpi));
    EXPECT_LE(plan.width, 20000);
}

TEST(SheetExportPlan, WithoutAnySheetUsesScaleOneAndThreeHundredDpi) {
    const SheetExportPlan plan = planSheetExport(SpliceProject{}, {0, 0, 600, 300}, "png");
    EXPECT_DOUBLE_EQ(plan.sourceDpi, 300);
    EXPECT_EQ(plan.width, 600);
    EXPECT_EQ(plan.height, 300);
}

TEST(SheetExportPlan, RowsPerBand) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {
        {0, 1024}, {100, 1024}, {7812, 1024}, {7813, 1023}, {20000, 400}, {1'000'000, 16}};
    for (const auto& [width, rows] : cases) EXPECT_EQ(exportRowsPerBand(width), rows) << width;
}

TEST(SheetExportPlan, FormatsAndMimeTypes) {
    const std::vector<std::array<const char*, 3>> cases = {
        {"tif", "tif", "image/tiff"},      {"tiff", "tif", "image/tiff"},
        {"jpg", "jpg", "image/jpeg"},      {"jpeg", "jpg", "image/jpeg"},
        {"png", "png", "image/png"},       {"pdf", "pdf", "application/pdf"},
        {"TIF", "pdf", "application/pdf"}, {"", "pdf", "application/pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalizeExportFormat(c[0]), c[1]) << c[0];
        EXPECT_EQ(exportMimeType(c[0]), c[2]) << c[0];
    }
    EXPECT_EQ(exportLimits("tiff").sideLimit, 20000);
    EXPECT_EQ(exportLimits("tiff").pixelBudget, 150'000'000);
    EXPECT_EQ(exportLimits("jpeg").sideLimit, 8192);
    EXPECT_EQ(exportLimits("jpeg").pixelBudget, 36'000'000);
}

TEST(SheetExportPlan, ScaleTag) {
    EXPECT_EQ(mapScaleTag(true, 16),
              "QUILLMARK_MAP_SCALE_V1;inchPerMile=16.000000;preserveScale=true");
    EXPECT_EQ(mapScaleTag(false, 4.0 / 3),
              "QUILLMARK_MAP_SCALE_V1;inchPerMile=1.333333;preserveScale=false");
    // Map Splice writes its flag as a digit.
    EXPECT_EQ(spliceMapScaleTag(16),
              "QUILLMARK_MAP_SCALE_V1;inchPerMile=16.000000;preserveScale=1");
    for (double bad : std::vector<double>{0.0, -3.0, std::nan(""), INFINITY}) {
        EXPECT_EQ(mapScaleTag(true, bad),
                  "QUILLMARK_MAP_SCALE_V1;inchPerMile=0;preserveScale=true");
        EXPECT_EQ(spliceMapScaleTag(bad), "QUILLMARK_MAP_SCALE_V1;inchPerMile=0;preserveScale=1");
    }
}

TEST(SheetExportPlan, SizeEstimates) {
    SheetExportPlan plan;
    plan.width = 6000;
    plan.height = 3000;
    struct Case {
        const char* format;
        int quality;
        bool pdfHigh;
        std::int64_t bytes;
    };
    const std::vector<Case> cases = {
        {"png", 92, true, 10'800'000}, {"tif", 92, true, 13'500'000}, {"pdf", 92, true, 10'800'000},
        {"pdf", 92, false, 5'760'000}, {"jpg", 92, true, 5'760'000},  {"jpg", 90, true, 5'760'000},
        {"jpg", 89, true, 3'240'000},  {"pdf", 80, false, 3'240'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(estimateExportBytes(plan, c.format, c.quality, c.pdfHigh), c.bytes)
            << c.format << " " << c.quality;
    }
}

TEST(SheetExportPlan, BandWorldRect) {
    const SheetRect world = bandWorldRect({100, 50, 300, 250}, {0, 20, 400, 60}, 2);
    EXPECT_EQ(world, (SheetRect{100, 60, 300, 80}));
}

}  // namespace
}  // namespace quillmark::sheets
