/*
 * Checks how closed DXF outlines become the JSON map handed to the freeform tool and the rows of
 * the plot chooser. The outlines are built in memory, so no file is read. Areas are in square feet
 * and shown in decimals of 435.6 square feet, and zero-based plot indexes appear to the user as
 * numbers from one. The last tests follow the rows' ticks into the chooser's first selection.
 */
#include "storage/handoffs/dxf_plot_handoff.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// A rectangle of `w` by `h` feet, drawn clockwise on screen.
DxfPolyline rectangle(double w, double h, std::string layer = "0") {
    return DxfPolyline{{{0, 0}, {w, 0}, {w, h}, {0, h}}, std::move(layer)};
}

// The plot is 66 by 66 feet, so 4356 square feet or 10 decimals. Index 11 becomes plot 12 in the
// title.
TEST(DxfPlotHandoffTest, MapHoldsTheKeysInOrderWithFeetAndDecimals) {
    const DxfPolyline plot = rectangle(66, 66);
    const nlohmann::ordered_json handoff = dxfPlotHandoff(plot, 11, QStringLiteral("mouza"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : handoff.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "source", "title", "dagNo", "points",
                                              "exactPoints", "areaDec", "sourceFeetPerPixel"}));
    EXPECT_EQ(handoff["kind"], "qm_primer_measure_to_freeform");
    EXPECT_EQ(handoff["source"], "dxf");
    EXPECT_EQ(handoff["title"], "mouza · প্লট ১২");
    EXPECT_EQ(handoff["dagNo"], "");
    ASSERT_EQ(handoff["points"].size(), 4u);
    // The dumped text tells 66.0 from 66, so it also proves that coordinates are stored as
    // floating-point numbers.
    EXPECT_EQ(handoff["points"][2].dump(), R"({"x":66.0,"y":66.0})");
    EXPECT_EQ(handoff["exactPoints"], handoff["points"]);
    EXPECT_DOUBLE_EQ(handoff["areaDec"].get<double>(), 66.0 * 66.0 / 435.6);
    EXPECT_TRUE(handoff["sourceFeetPerPixel"].is_number_float());
    EXPECT_EQ(handoff["sourceFeetPerPixel"].get<double>(), 1.0);
}

// Reversing the points flips the sign of a signed area sum, yet 10 by 20 must give 200 both ways.
// Two points enclose nothing and give 0.
TEST(DxfPlotHandoffTest, AreaIgnoresDirectionAndDegenerateOutlines) {
    DxfPolyline reversed = rectangle(10, 20);
    std::reverse(reversed.points.begin(), reversed.points.end());
    EXPECT_DOUBLE_EQ(polygonArea(reversed.points), 200);
    EXPECT_DOUBLE_EQ(polygonArea(rectangle(10, 20).points), 200);
    EXPECT_DOUBLE_EQ(polygonArea({{0, 0}, {5, 5}}), 0);
}

// Layer "0" and an empty layer add nothing to the label, while another name follows the plot
// number. One square foot is 1 / 435.6, about 0.0023, shown as 0.002.
TEST(DxfPlotHandoffTest, PickItemsNameLayersAndShowDecimalsWithThreePlaces) {
    // 435.6 square feet is 1 decimal; the second plot has 2.5 decimals.
    const std::vector<DxfPolyline> plots = {rectangle(43.56, 10, "0"),
                                            rectangle(108.9, 10, "দাগ-১২"), rectangle(1, 1, "")};
    const std::vector<PrintDeskPickItem> items = dxfPlotPickItems(plots);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, "0");
    EXPECT_EQ(items[0].label, QStringLiteral("প্লট ১"));
    EXPECT_EQ(items[0].detail, QStringLiteral("১.০০০ শতক"));
    EXPECT_EQ(items[1].id, "1");
    EXPECT_EQ(items[1].label, QStringLiteral("প্লট ২ · দাগ-১২"));
    EXPECT_EQ(items[1].detail, QStringLiteral("২.৫০০ শতক"));
    EXPECT_EQ(items[2].label, QStringLiteral("প্লট ৩"));
    EXPECT_EQ(items[2].detail, QStringLiteral("০.০০২ শতক"));
    for (const PrintDeskPickItem& item : items) {
        EXPECT_TRUE(item.preselected);
        EXPECT_FALSE(item.isLine);
        EXPECT_FALSE(item.isCircle);
    }
}

TEST(DxfPlotHandoffTest, APlotOnALayerTheFileHidIsOfferedUnticked) {
    std::vector<DxfPolyline> plots = {rectangle(10, 10, "PLOTS"), rectangle(20, 10, "OLD")};
    plots[1].hiddenInFile = true;
    const std::vector<PrintDeskPickItem> items = dxfPlotPickItems(plots);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].preselected);
    EXPECT_FALSE(items[1].preselected);
}

// Three visible plots start ticked in the test of labels above; a fourth turns the ticks off. With
// the fallback off as well, the first selection is empty and the user has to choose.
TEST(DxfPlotHandoffTest, FourPlotsOrMoreStartWithNothingTicked) {
    const std::vector<DxfPolyline> four(4, rectangle(10, 10));
    for (const PrintDeskPickItem& item : dxfPlotPickItems(four)) EXPECT_FALSE(item.preselected);
    const PrintDeskPickOptions options = dxfPlotPickOptions();
    EXPECT_FALSE(options.selectAllFallback);
    EXPECT_EQ(options.title, QStringLiteral("Freeform-এ কোন প্লট?"));
    EXPECT_EQ(options.confirmLabel, QStringLiteral("Freeform-এ পাঠান"));
    EXPECT_EQ(options.message,
              QStringLiteral("সর্বোচ্চ ২০টি। পাশাপাশি প্লট একসাথে বাছলে জোড়া দিয়ে একটি জমি "
                             "হিসেবে ভাগ হবে।"));
    EXPECT_TRUE(initialPickSelection(dxfPlotPickItems(four), options.selectAllFallback).empty());
}

// The fallback counts just when no item is ticked: once "b" is preselected, asking for it no
// longer adds "a" and "c".
TEST(DxfPlotHandoffTest, InitialSelectionFallsBackToEveryItemOnlyWhenAsked) {
    std::vector<PrintDeskPickItem> items(3);
    items[0].id = "a";
    items[1].id = "b";
    items[2].id = "c";
    EXPECT_EQ(initialPickSelection(items, true), (std::set<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(initialPickSelection(items, false).empty());
    items[1].preselected = true;
    EXPECT_EQ(initialPickSelection(items, true), (std::set<std::string>{"b"}));
}

}  // namespace
}  // namespace quillmark
