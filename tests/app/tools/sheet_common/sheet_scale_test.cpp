// The canvas geometry of sheets, the scale arithmetic against the scale reference, placing new
// sheets and the small value rules shared by the project readers.
#include "tools/sheet_common/sheet_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "sheet_fixtures.h"
#include "tools/sheet_common/sheet_geometry.h"

namespace quillmark::sheets {
namespace {

using namespace testing_fixtures;

SpliceSheetLayer sheetOf(std::int64_t id, double width, double height, RescGroup group) {
    SpliceSheetLayer s;
    s.id = id;
    s.group = group;
    s.source = SheetSourceFile("s.png", "image/png", bytesOf("s"), width, height);
    return s;
}

// ----- geometry -----

TEST(SheetGeometry, ConvexityAndClippingInEitherWinding) {
    const SheetPolygon square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    SheetPolygon reversed(square.rbegin(), square.rend());
    EXPECT_TRUE(isConvexPolygon(square));
    EXPECT_TRUE(isConvexPolygon(reversed));
    EXPECT_FALSE(isConvexPolygon({{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_FALSE(isConvexPolygon({{0, 0}, {10, 0}, {5, 2}, {10, 10}, {0, 10}}));

    const SheetPolygon subject = {{5, 5}, {20, 5}, {20, 20}, {5, 20}};
    for (const SheetPolygon& clip : {square, reversed}) {
        const SheetPolygon out = clipToConvexPolygon(subject, clip);
        ASSERT_EQ(out.size(), 4u);
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const SheetPoint& p : out) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        EXPECT_DOUBLE_EQ(minX, 5);
        EXPECT_DOUBLE_EQ(maxX, 10);
        EXPECT_DOUBLE_EQ(minY, 5);
        EXPECT_DOUBLE_EQ(maxY, 10);
    }
    EXPECT_TRUE(clipToConvexPolygon(subject, {{30, 30}, {40, 30}, {40, 40}}).empty());
    // Parallel lines: the segment's end.
    EXPECT_EQ(segmentLineIntersection({0, 0}, {4, 0}, {0, 1}, {9, 1}), (SheetPoint{4, 0}));
}

TEST(SheetGeometry, KeepMasksCropTheOutline) {
    SpliceSheetLayer sheet = sheetOf(1, 100, 50, RescGroup::base);
    sheet.center = {50, 25};  // image pixels land on canvas units one to one
    EXPECT_EQ(sheet.corners()[2], (SheetPoint{100, 50}));
    sheet.masks.push_back({"keep", {{0, 0}, {40, 0}, {40, 50}, {0, 50}}, 0});
    std::vector<const SpliceSheetLayer*> list = {&sheet};
    EXPECT_EQ(visibleSheetsBounds(list), (SheetRect{0, 0, 40, 50}));
    // A concave keep mask leaves the outline as it is.
    sheet.masks.push_back({"keep", {{0, 0}, {100, 0}, {50, 10}, {100, 50}, {0, 50}}, 0});
    EXPECT_EQ(visibleSheetsBounds(list), (SheetRect{0, 0, 40, 50}));
    // Two disjoint keep masks leave nothing: the sheet then counts with its full corners.
    sheet.masks.push_back({"keep", {{60, 0}, {90, 0}, {90, 50}, {60, 50}}, 0});
    EXPECT_TRUE(sheet.visibleOutline().empty());
    EXPECT_EQ(visibleSheetsBounds(list), (SheetRect{0, 0, 100, 50}));
    // Hidden sheets and sheets without an image do not count.
    sheet.visible = false;
    EXPECT_FALSE(visibleSheetsBounds(list));
}

TEST(SheetGeometry, ImageRectAndDroppingAnAffine) {
    SpliceSheetLayer sheet = sheetOf(1, 100, 50, RescGroup::base);
    sheet.center = {100, 50};
    sheet.scale = 2;
    const auto rect = sheet.imageRectFor(SheetRect{0, 0, 100, 50});
    ASSERT_TRUE(rect);
    EXPECT_NEAR(rect->left, 0, 1e-12);
    EXPECT_NEAR(rect->right, 50, 1e-12);
    sheet.scale = 0;
    EXPECT_FALSE(sheet.imageRectFor(SheetRect{0, 0, 1, 1}));

    // A 30° rotation at scale 2 followed by a shear: the shear is dropped, the centre kept.
    SpliceSheetLayer skewed = sheetOf(2, 40, 20, RescGroup::overlay);
    RescAffine m = sheetPlacementTransform({7, 9}, 40, 20, 30, 2);
    m.c += 0.3;
    m.tx -= 0.3 * 10;  // keep the image centre (20, 10) at (7, 9)
    skewed.affine = m;
    bakeAffinePlacement(skewed);
    EXPECT_FALSE(skewed.affine);
    EXPECT_NEAR(skewed.center.x, 7, 1e-9);
    EXPECT_NEAR(skewed.center.y, 9, 1e-9);
    SpliceSheetLayer rotated = sheetOf(3, 40, 20, RescGroup::overlay);
    rotated.affine = sheetPlacementTransform({1, 2}, 40, 20, 30, 2);
    bakeAffinePlacement(rotated);
    EXPECT_NEAR(rotated.rotation, 30, 1e-9);
    EXPECT_NEAR(rotated.scale, 2, 1e-12);

    // Without an image the placement turns about (0.5, 0.5), so that point keeps its place.
    SpliceSheetLayer blank;
    blank.id = 4;
    blank.affine = RescAffine{0, 3, -3, 0, 10, 20};
    const SheetPoint kept = blank.affine->apply({0.5, 0.5});
    bakeAffinePlacement(blank);
    EXPECT_FALSE(blank.affine);
    EXPECT_NEAR(blank.center.x, kept.x, 1e-12);
    EXPECT_NEAR(blank.center.y, kept.y, 1e-12);
    EXPECT_NEAR(blank.rotation, 90, 1e-9);
    EXPECT_NEAR(blank.scale, 3, 1e-12);
    bakeAffinePlacement(blank);  // no affine: nothing changes
    EXPECT_NEAR(blank.center.x, kept.x, 1e-12);
}

// ----- scale arithmetic -----

SpliceProject referenceProject() {
    SpliceProject p;
    SpliceSheetLayer ref = sheetOf(1, 1000, 800, RescGroup::base);
    ref.inchPerMile = 16;
    ref.dpi = 300;
    ref.scale = 1;
    p.maps = {ref};
    return p;
}

TEST(SheetScale, NominalScaleAgainstTheReference) {
    const SpliceProject p = referenceProject();
    EXPECT_NEAR(*groundFeetPerUnit(p), 1.1, 1e-12);
    struct Case {
        double inchPerMile, dpi, scale;
    };
    for (const Case& c : {Case{32, 300, 0.5}, Case{16, 600, 0.5}, Case{16, 300, 1}}) {
        SpliceSheetLayer s = sheetOf(2, 10, 10, RescGroup::overlay);
        s.inchPerMile = c.inchPerMile;
        s.dpi = c.dpi;
        EXPECT_DOUBLE_EQ(*scaleToMatchReference(p, s), c.scale) << c.inchPerMile << " " << c.dpi;
    }
    EXPECT_DOUBLE_EQ(*effectiveInchPerMile(p, p.maps[0]), 16);
    SpliceSheetLayer noDpi = sheetOf(2, 10, 10, RescGroup::overlay);
    noDpi.inchPerMile = 32;
    EXPECT_FALSE(scaleToMatchReference(p, noDpi));

    // Without a reference (its DPI missing) nothing has a nominal scale or a read-out.
    SpliceProject none = referenceProject();
    none.maps[0].dpi.reset();
    EXPECT_FALSE(scaleToMatchReference(none, none.maps[0]));
    EXPECT_FALSE(effectiveInchPerMile(none, none.maps[0]));
    EXPECT_FALSE(groundFeetPerUnit(none));
    EXPECT_FALSE(feetPerPixel(16, 0.0));
    EXPECT_FALSE(inchPerMileAt(300, std::numeric_limits<double>::infinity(), 1));
}

// The matching scale and the shown printed scale take only present, finite, positive values; any
// other gives none instead of a number.
TEST(SheetScale, MatchingScaleAndInchPerMileAtNeedPositiveFiniteValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct MatchCase {
        std::optional<double> dpi, inchPerMile, refDpi, refInchPerMile, refScale;
        std::optional<double> expected;
    };
    const MatchCase matches[] = {
        {300, 32, 300, 16, 1, 0.5},
        {600, 16, 300, 16, 1, 0.5},
        {300, 16, 300, 16, 2, 2},
        {150, 8, 300, 16, 0.25, 1},
        {std::nullopt, 16, 300, 16, 1, std::nullopt},
        {300, 0, 300, 16, 1, std::nullopt},
        {300, 16, -300, 16, 1, std::nullopt},
        {300, 16, 300, inf, 1, std::nullopt},
        {300, 16, 300, 16, nan, std::nullopt},
    };
    for (const MatchCase& c : matches) {
        const std::optional<double> got =
            matchingScale(c.dpi, c.inchPerMile, c.refDpi, c.refInchPerMile, c.refScale);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.dpi.value_or(-1);
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.expected);
        }
    }
    // 5280 ÷ (300 × 1.1 × 1) = 16 inches per mile; a sheet shown at half the size reads 32.
    EXPECT_DOUBLE_EQ(*inchPerMileAt(300, 1.1, 1), 16);
    EXPECT_DOUBLE_EQ(*inchPerMileAt(300, 1.1, 0.5), 32);
    EXPECT_FALSE(inchPerMileAt(std::nullopt, 1.1, 1));
    EXPECT_FALSE(inchPerMileAt(300, 0, 1));
    EXPECT_FALSE(inchPerMileAt(300, 1.1, -1));
    EXPECT_FALSE(inchPerMileAt(300, 1.1, nan));
    // The reference matches itself with its own scale.
    SpliceProject p = referenceProject();
    p.maps[0].scale = 0.75;
    EXPECT_DOUBLE_EQ(*scaleToMatchReference(p, p.maps[0]), 0.75);
}

TEST(SheetScale, RescaleSkipsJoinedAndAffineSheetsUnlessForced) {
    SpliceProject p = referenceProject();
    SpliceSheetLayer joined = sheetOf(2, 10, 10, RescGroup::overlay);
    joined.joined = true;
    joined.inchPerMile = 32;
    joined.dpi = 300;
    SpliceSheetLayer affine = joined;
    affine.id = 3;
    affine.joined = false;
    affine.affine = RescAffine{3, 0, 0, 3, 0, 0};
    SpliceSheetLayer plain = joined;
    plain.id = 4;
    plain.joined = false;
    p.maps.push_back(joined);
    p.maps.push_back(affine);
    p.maps.push_back(plain);

    applyFirstScaleChoice(p, {4}, SheetScaleChoice{32, std::nullopt});
    EXPECT_EQ(p.findSheet(2)->scale, 1);
    EXPECT_EQ(p.findSheet(3)->scale, 1);
    EXPECT_DOUBLE_EQ(p.findSheet(4)->scale, 0.5);

    applySheetScaleChoice(p, 2, SheetScaleChoice{64, std::nullopt});
    EXPECT_DOUBLE_EQ(p.findSheet(2)->scale, 0.25);
    applySheetScaleChoice(p, 3, SheetScaleChoice{64, std::nullopt});
    EXPECT_EQ(p.findSheet(3)->scale, 1);
    EXPECT_TRUE(p.findSheet(3)->affine);
}

TEST(SheetScale, DpiChoiceKeepsAnEqualDetectedValue) {
    struct Case {
        std::optional<double> dpi;
        std::optional<RescDpiSource> source;
        double typed;
        double wantDpi;
        RescDpiSource wantSource;
    };
    const std::vector<Case> cases = {{300, RescDpiSource::exif, 300, 300, RescDpiSource::exif},
                                     {300, RescDpiSource::exif, 301, 301, RescDpiSource::manual},
                                     {std::nullopt, std::nullopt, 200, 200, RescDpiSource::manual},
                                     {216, RescDpiSource::pdf, 400, 216, RescDpiSource::pdf}};
    for (const Case& c : cases) {
        SpliceProject p = referenceProject();
        SpliceSheetLayer s = sheetOf(2, 10, 10, RescGroup::overlay);
        s.dpi = c.dpi;
        s.dpiSource = c.source;
        p.maps.push_back(s);
        applySheetScaleChoice(p, 2, SheetScaleChoice{16, c.typed});
        EXPECT_EQ(p.findSheet(2)->dpi, std::optional<double>(c.wantDpi)) << c.typed;
        EXPECT_EQ(p.findSheet(2)->dpiSource, std::optional<RescDpiSource>(c.wantSource));
        EXPECT_EQ(p.findSheet(2)->inchPerMile, std::optional<double>(16));
    }
}

TEST(SheetPlacement, NewSheetsGoToTheRightOfTheOthers) {
    SpliceProject p;
    SpliceSheetLayer shown = sheetOf(1, 100, 60, RescGroup::base);
    shown.center = {50, 30};  // occupies (0, 0) … (100, 60)
    SpliceSheetLayer hidden = sheetOf(2, 500, 500, RescGroup::overlay);
    hidden.visible = false;
    hidden.center = {1000, 1000};
    SpliceSheetLayer added = sheetOf(3, 200, 40, RescGroup::overlay);
    p.maps = {shown, hidden, added};
    placeBesideSheets(p, 3);
    // Gap: 4 % of the wider width (200); vertically centred on the visible sheet.
    EXPECT_EQ(p.findSheet(3)->center, (SheetPoint{100 + 100 + 8, 30}));

    // Three sheets into an empty project: each to the right of what stands at the time.
    SpliceProject fresh;
    fresh.maps = {sheetOf(1, 10, 10, RescGroup::base), sheetOf(2, 10, 10, RescGroup::overlay),
                  sheetOf(3, 10, 10, RescGroup::overlay)};
    applyFirstScaleChoice(fresh, {1, 2, 3}, std::nullopt);
    // Sheets 2 and 3 still stand about the origin (−5 … 5) when sheet 1 is placed: it goes to
    // 5.4 … 15.4. Sheet 2 then sees −5 … 15.4 (gap 4 % of 20.4) and sheet 3 sees sheets 1 and 2.
    EXPECT_EQ(fresh.findSheet(1)->center, (SheetPoint{5 + 5 + 0.04 * 10, 0}));
    const double second = 15.4 + 5 + 0.04 * 20.4;
    EXPECT_NEAR(fresh.findSheet(2)->center.x, second, 1e-12);
    EXPECT_EQ(fresh.findSheet(2)->center.y, 0);
    const double secondRight = second + 5;
    EXPECT_NEAR(fresh.findSheet(3)->center.x, secondRight + 5 + 0.04 * (secondRight - 5.4), 1e-12);
    EXPECT_EQ(fresh.selectedId, std::optional<std::int64_t>(1));

    SpliceProject single;
    single.maps = {sheetOf(1, 30, 20, RescGroup::base)};
    single.maps[0].scale = 2;
    placeBesideSheets(single, 1);
    EXPECT_EQ(single.maps[0].center, (SheetPoint{30, 20}));  // top-left corner at the origin
}

// ----- value rules -----

TEST(SheetValueRules, NextIdAndLoadedSources) {
    std::vector<SheetLayer> sheets(3);
    sheets[0].id = 1;
    sheets[1].id = 7;
    sheets[2].id = 4;
    EXPECT_EQ(nextSheetId(3, sheets), 8);
    EXPECT_EQ(nextSheetId(20, sheets), 20);

    const SheetSourceFile one = pngSource("page one");
    SheetSourceFile two = pdfSource("pages");
    two.page = 2;
    const std::map<std::string, SheetSourceFile> loaded = {{one.cacheKey(), one},
                                                           {two.cacheKey(), two}};
    Json record = one.toJson();
    record.erase("page");
    ASSERT_TRUE(findLoadedSource(record, loaded));
    EXPECT_EQ(findLoadedSource(record, loaded)->bytes(), one.bytes());
    Json second = two.toJson();
    second["page"] = 2.0;
    ASSERT_TRUE(findLoadedSource(second, loaded));
    EXPECT_EQ(findLoadedSource(second, loaded)->page, 2);
    second["page"] = 3;
    EXPECT_FALSE(findLoadedSource(second, loaded));

    // A snapshot read with this resolver gives a sheet without an image for an unknown source.
    SpliceProject p;
    SpliceSheetLayer s = sheetOf(1, 10, 10, RescGroup::base);
    s.source = pngSource("not loaded");
    p.maps = {s};
    const SpliceProject back = SpliceProject::fromJson(
        Json::parse(p.toJsonText()),
        [&](std::int64_t, const Json& src) { return findLoadedSource(src, loaded); });
    EXPECT_FALSE(back.maps[0].source);
}

}  // namespace
}  // namespace quillmark::sheets
