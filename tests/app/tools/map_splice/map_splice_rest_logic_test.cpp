// The rules behind the tool panels that need no screen: rectangle corners and polygon masks in a
// sheet's image pixels, the legend menu's commands, the clean level of the guide's slider, the
// Print Desk hand-off document with its scale label and title, and the compare panel's values.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cmath>
#include <limits>

#include "tests/app/tools/sheet_common/export_test_support.h"
#include "tools/map_splice/map_splice_clean_guide.h"
#include "tools/map_splice/map_splice_legend.h"
#include "tools/rescaler/rescaler_compare.h"
#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/map_splice_print_handoff.h"
#include "tools/sheet_common/sheet_masks.h"

namespace quillmark::sheets {
namespace {

using export_testing::sheetOf;

// Calls each rule directly on values and small projects built in memory, so nothing here waits for
// an event loop. The tests share no state and can run in any order. Expected results are worked
// out by hand, often in a table that sets ordinary inputs beside edge ones such as NaN, infinity,
// a zero width or an unknown key. Projects come mostly from sheetOf, which takes the id, the image
// size, the centre and the scale.
TEST(SheetMasks, RectangleCornersRunClockwiseFromTheTopLeft) {
    // The four numbers are left, top, right and bottom, with y growing downwards.
    const std::vector<SheetPoint> corners = rectCorners({10, 20, 30, 50});
    const std::vector<SheetPoint> expected = {{10, 20}, {30, 20}, {30, 50}, {10, 50}};
    EXPECT_EQ(corners, expected);
    // A rectangle dragged from the lower right is the same rectangle.
    EXPECT_EQ(spannedRect({30, 50}, {10, 20}), (SheetRect{10, 20, 30, 50}));
}

// World points are taken back through each sheet's own placement, so one polygon is stored with
// different numbers on each sheet.
TEST(SheetMasks, APolygonBecomesImagePixelsOfEachSheet) {
    // Sheet 1: 200 × 100 at scale 1 centred at (100, 50): world equals image pixels.
    // Sheet 2: the same image at scale 2 centred at (100, 50): world (0, 0) is image (50, 25).
    SpliceProject project;
    project.maps = {sheetOf(1, 200, 100, {100, 50}, 1), sheetOf(2, 200, 100, {100, 50}, 2)};
    const std::vector<SheetPoint> world = {{0, 0}, {40, 0}, {40, 20}};
    // The result counts the sheets that took the mask; id 99 is not in the project and is passed
    // over without an error.
    EXPECT_EQ(appendPolygonMasks(project, "polygon", world, {1, 2, 99}), 2);
    const SheetMask& first = project.findSheet(1)->masks.at(0);
    const SheetMask& second = project.findSheet(2)->masks.at(0);
    EXPECT_EQ(first.kind, "polygon");
    EXPECT_EQ(first.radius, 0);
    ASSERT_EQ(second.points.size(), 3u);
    // Sheet 2's left edge is at 100 - 200 = -100 and its top at 50 - 100 = -50. World (40, 20) is
    // therefore image (140 / 2, 70 / 2) = (70, 35).
    const std::vector<SheetPoint> expected = {{50, 25}, {70, 25}, {70, 35}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(first.points[i].x, world[i].x, 1e-9);
        EXPECT_NEAR(first.points[i].y, world[i].y, 1e-9);
        EXPECT_NEAR(second.points[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(second.points[i].y, expected[i].y, 1e-9);
    }
}

// Masks are stored whole or not at all: one point that is not finite keeps the entire polygon off
// that sheet, without stopping the sheets after it.
TEST(SheetMasks, ASheetThatCannotBeInvertedTakesNoMaskAndTheOthersStillDo) {
    SpliceProject project;
    // Scale 0 has no inverse. With 1e-160 the x of 1e300 would become about 1e460, far above the
    // largest double of about 1.8e308, though the other two points stay finite.
    project.maps = {sheetOf(1, 200, 100, {100, 50}, 0), sheetOf(2, 200, 100, {100, 50}, 1e-160)};
    project.maps.push_back(sheetOf(3, 200, 100, {100, 50}, 1));
    EXPECT_EQ(appendPolygonMasks(project, "keep", {{0, 0}, {1e300, 0}, {0, 1}}, {1, 2, 3}), 1);
    EXPECT_TRUE(project.findSheet(1)->masks.empty());
    // A placement that inverts but overflows the points stores nothing either.
    EXPECT_TRUE(project.findSheet(2)->masks.empty());
    ASSERT_EQ(project.findSheet(3)->masks.size(), 1u);
    for (const SheetPoint& p : project.findSheet(3)->masks[0].points) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(SheetMasks, AWorkspaceCropReachesHiddenSheetsWithAnImageOnly) {
    SpliceProject project = newSpliceProject();  // two sheets without a file
    // The one sheet with an image is also made hidden, so the result shows that visibility plays
    // no part in the choice.
    project.maps.push_back(sheetOf(5, 10, 10, {0, 0}, 1));
    project.maps.back().visible = false;
    EXPECT_EQ(sheetsWithImage(project), (std::vector<std::int64_t>{5}));
}

// A card without lines has nothing to move or toggle, so those keys lead to the editor, and delete
// drops it without asking. An unknown key gives no command.
TEST(LegendMenu, CommandsDependOnWhetherTheCardHasLines) {
    using C = LegendMenuCommand;
    struct Case {
        const char* key;
        bool hasItems;
        std::optional<C> command;
    };
    const std::vector<Case> cases = {
        {"edit", true, C::editor},
        {"edit", false, C::editor},
        {"move", true, C::move},
        {"move", false, C::editor},
        {"toggle", true, C::toggle},
        {"toggle", false, C::editor},
        {"delete", true, C::confirmDelete},
        {"delete", false, C::drop},
        {"other", true, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(legendMenuCommand(c.key, c.hasItems), c.command) << c.key << c.hasItems;
    }
}

// Rounds to the nearest whole number, a half going up (37.5 to 38), and holds the result within 0
// to 200. NaN gives 0, as it would pass through a plain range comparison.
TEST(CleanGuide, TheSliderGivesAWholeLevelWithinItsRange) {
    const std::vector<std::pair<double, int>> cases = {{37.4, 37}, {37.5, 38}, {0, 0},
                                                       {-3, 0},    {250, 200}, {std::nan(""), 0}};
    for (const auto& [value, level] : cases) EXPECT_EQ(guideCleanLevel(value), level) << value;
}

TEST(PrintDeskHandoff, ScaleLabelUsesAsciiDigitsAndNothingWithoutAScale) {
    const std::string tail = " ইঞ্চি = ১ মাইল";
    struct Case {
        std::optional<double> value;
        std::string label;
    };
    // A scale has to be finite and above zero to get a label. Numbers are written in the shortest
    // form that reads back as the same double: 16 has no ".0", while 0.1 + 0.2 keeps all its
    // digits.
    const std::vector<Case> cases = {
        {std::nullopt, ""},
        {0.0, ""},
        {-4.0, ""},
        {std::numeric_limits<double>::infinity(), ""},
        {std::nan(""), ""},
        {16.0, "16" + tail},
        {15.84, "15.84" + tail},
        {0.1 + 0.2, "0.30000000000000004" + tail},
    };
    for (const Case& c : cases) EXPECT_EQ(handoffScaleLabel(c.value), c.label);
}

TEST(PrintDeskHandoff, TitleHasTheDateWithoutLeadingZerosInBengaliDigits) {
    // The order is day, month, year: 6 December has no zero before the 6.
    EXPECT_EQ(handoffTitle("ম্যাপ স্প্লাইস", QDate(2026, 12, 6)), "ম্যাপ স্প্লাইস - ৬/১২/২০২৬");
    EXPECT_EQ(handoffTitle("X", QDate(2025, 1, 16)), "X - ১৬/১/২০২৫");
}

// The document is an ordered_json, so its keys keep the order of insertion; a plain nlohmann::json
// would sort them.
TEST(PrintDeskHandoff, TheDocumentHasItsKeysInOrderWithTheirTypes) {
    HandoffImage image;
    image.width = 3;
    image.height = 2;
    image.bytes = {0xFF, 0xD8, 0xFF, 0x00};
    const nlohmann::ordered_json doc = buildSheetPrintDeskHandoff(
        image, 16.0, mapSpliceHandoffSender(), 150, 300, QDate(2026, 12, 16), 1797400000123);
    std::vector<std::string> keys;
    for (const auto& [key, value] : doc.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"qm_pd_version", "source", "type", "title", "drawing",
                                              "map", "physicalScale", "printSettings", "handoff"}));
    EXPECT_TRUE(doc["qm_pd_version"].is_number_integer());
    EXPECT_EQ(doc["qm_pd_version"], 2);
    EXPECT_EQ(doc["source"], "map_splice");
    EXPECT_EQ(doc["type"], "image");
    EXPECT_EQ(doc["title"], std::string(kMapSpliceTitle) + " - ১৬/১২/২০২৬");
    EXPECT_EQ(doc["drawing"]["W"], 3);
    EXPECT_EQ(doc["drawing"]["H"], 2);
    // The three bytes FF D8 FF encode to "/9j/" and the single 00 left over to "AA==", with its
    // padding.
    EXPECT_EQ(doc["drawing"]["mapImageDataUrl"], "data:image/jpeg;base64,/9j/AA==");
    for (const char* list : {"shapes", "labels", "dimensions"}) {
        EXPECT_TRUE(doc["drawing"][list].is_array() && doc["drawing"][list].empty()) << list;
    }
    EXPECT_TRUE(doc["map"]["feetPerPixel"].is_null());
    EXPECT_EQ(doc["map"]["inPerMile"], 16.0);
    EXPECT_EQ(doc["map"]["scaleLabel"], "16 ইঞ্চি = ১ মাইল");
    EXPECT_EQ(doc["physicalScale"]["sourceDpi"], 300.0);
    // The effective 150 DPI over the source's 300.
    EXPECT_EQ(doc["physicalScale"]["cropSupersample"], 0.5);
    EXPECT_EQ(doc["physicalScale"]["effectiveDpi"], 150.0);
    EXPECT_EQ(doc["physicalScale"]["preserveScale"], true);
    EXPECT_EQ(doc["physicalScale"]["inchPerMile"], 16.0);
    // Compared as text, which also fixes the key order and the scale factor being the integer 1
    // rather than 1.0.
    EXPECT_EQ(doc["printSettings"].dump(),
              R"({"paper":"a4","mode":"original-scale","scaleFactor":1,)"
              R"("scaleDirection":"larger","customizable":true})");
    EXPECT_EQ(doc["handoff"]["kind"], "partial-print");
    // Too large for 32 bits, so the time has to be carried as a 64-bit integer.
    EXPECT_EQ(doc["handoff"]["createdAt"], 1797400000123);
}

// A missing scale is written as null, so the keys are still there, while the label becomes an
// empty string. A source DPI of 0 can't be divided by, so the supersample falls back to 1.
TEST(PrintDeskHandoff, WithoutAScaleTheScaleFieldsAreNullAndWithoutSourceDpiNoSupersample) {
    const nlohmann::ordered_json doc = buildSheetPrintDeskHandoff(
        HandoffImage{}, std::nullopt, rescalerHandoffSender(), 200, 0, QDate(2026, 1, 1), 0);
    EXPECT_EQ(doc["source"], "rescaler");
    EXPECT_TRUE(doc["map"]["inPerMile"].is_null());
    EXPECT_TRUE(doc["physicalScale"]["inchPerMile"].is_null());
    EXPECT_EQ(doc["map"]["scaleLabel"], "");
    EXPECT_EQ(doc["physicalScale"]["cropSupersample"], 1.0);
}

TEST(ComparePanel, OpacityComesFromTheFirstCurrentMapWithAnImage) {
    SheetProject project;
    // With no maps there is no opacity to read, and the value is the full 100.
    EXPECT_EQ(compareOpacityValue(project), 100);
    SheetLayer base = sheetOf(1, 10, 10, {0, 0}, 1);
    base.opacity = 20;
    SheetLayer empty = sheetOf(2, 10, 10, {0, 0}, 1);
    empty.source.reset();
    empty.opacity = 10;
    SheetLayer first = sheetOf(3, 10, 10, {0, 0}, 1);
    first.opacity = 40;
    SheetLayer second = sheetOf(4, 10, 10, {0, 0}, 1);
    second.opacity = 70;
    project.maps = {base, empty, first, second};
    // Sheet 1 is left out although it has an image, and sheet 2 because it has none. The value
    // then comes from sheet 3, not from an average with sheet 4.
    EXPECT_EQ(currentCompareMaps(project), (std::vector<std::int64_t>{3, 4}));
    EXPECT_EQ(compareOpacityValue(project), 40);
}

TEST(ComparePanel, TheDividerStaysWithinTheCanvas) {
    struct Case {
        double splitAt, dx, width, expected;
    };
    // The drag is added as a share of the width: 0.5 + 40 / 400 = 0.6. Sums outside 0 to 1 are
    // clamped, as 0.5 - 1000 / 400 = -2 becomes 0, and a width of 0 leaves the divider where it
    // was instead of dividing by it.
    const std::vector<Case> cases = {
        {0.5, 40, 400, 0.6}, {0.5, -1000, 400, 0}, {0.9, 500, 400, 1}, {0.3, 10, 0, 0.3}};
    for (const Case& c : cases) {
        EXPECT_NEAR(draggedSplitAt(c.splitAt, c.dx, c.width), c.expected, 1e-12) << c.dx;
    }
}

}  // namespace
}  // namespace quillmark::sheets
