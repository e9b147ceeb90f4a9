// The road extension tool on the fixture: the first tap finds a centre line of the network, the
// second builds the extension along plot sides (half the width on each side of a shared side,
// the whole width inside the one plot along an outer side), or refuses it with its message.

#include <gtest/gtest.h>

#include "freeform/roads/road_edit_sheet.h"
#include "freeform/tools/road_extension_tool.h"
#include "road_fixture.h"

namespace quillmark::testing {
namespace {

using namespace freeform;

class RoadExtensionTest : public RoadFixture {
  protected:
    void tap(double x, double y, bool touch = false) {
        ASSERT_EQ(tool(), "road-extension");
        ws().activeTool()->onTap(ws(), tapAt(x, y, touch));
        pumpTurns();
    }
    std::optional<CanvasPoint> startPoint() {
        return roads().extensionPlacement ? roads().extensionPlacement->startPoint : std::nullopt;
    }
};

std::vector<std::pair<double, double>> xy(const std::vector<BoundaryPoint>& points) {
    std::vector<std::pair<double, double>> list;
    for (const BoundaryPoint& p : points) list.emplace_back(p.x, p.y);
    return list;
}

TEST_F(RoadExtensionTest, TheFirstTapFindsTheNetworksCentreLineWithinItsReach) {
    struct Case {
        double x;
        double y;
        bool touch;
        std::optional<CanvasPoint> start;
    };
    // The network's centre lines: (0,30)-(50,30) and (50,0)-(50,30); the lone road is not in it.
    const std::vector<Case> cases = {
        {51, 20, false, CanvasPoint{50, 20}}, {-0.5, 30, false, CanvasPoint{0, 30}},
        {50, 57, false, CanvasPoint{50, 30}},  // 27 ft past the end of the network: within 28
        {20, 59, false, std::nullopt},         // 29 ft from every centre line
        {20, 59, true, CanvasPoint{20, 30}},   // touch reaches 36.4
    };
    for (const Case& c : cases) {
        load(rectangle(roadFixtureItems()));
        startRoadExtension(ws(), "NET1");
        tap(c.x, c.y, c.touch);
        EXPECT_EQ(startPoint(), c.start) << c.x << "," << c.y;
        if (!c.start) {
            EXPECT_EQ(lastToast(), "রাস্তার centerline-এর কাছে ট্যাপ করুন।");
        }
        EXPECT_EQ(tool(), "road-extension");
    }
}

TEST_F(RoadExtensionTest, RefusedExtensionsKeepThePlacementAndTheirMessage) {
    struct Case {
        std::pair<double, double> first;
        std::pair<double, double> second;
        const char* message;
        ToastKind kind;
    };
    const std::vector<Case> cases = {
        {{-0.5, 30}, {-0.5, 30.5}, "আরও দূরের একটি boundary point নিন।", ToastKind::error},
        {{51, 20},
         {100.5, 20},
         "এই সরল extension plot-এর ভেতর দিয়ে যাবে। Shared/side boundary বরাবর point নিন।",
         ToastKind::error},
        {{50, -0.5}, {50.5, 30}, "এই অংশে আগে থেকেই রাস্তা আছে।", ToastKind::info},
    };
    for (const Case& c : cases) {
        load(rectangle(roadFixtureItems()));
        startRoadExtension(ws(), "NET1");
        const std::string before = documentText();
        tap(c.first.first, c.first.second);
        const auto start = startPoint();
        ASSERT_TRUE(start.has_value());
        tap(c.second.first, c.second.second);
        EXPECT_EQ(lastToast(), c.message);
        EXPECT_EQ(lastToastKind(), c.kind);
        EXPECT_EQ(documentText(), before);
        EXPECT_EQ(startPoint(), start);
        EXPECT_FALSE(ws().canUndo());
    }
}

TEST_F(RoadExtensionTest, AnExtensionSplitsItsWidthOverASharedSideOrLiesInTheOnePlot) {
    struct Case {
        std::pair<double, double> first;
        std::pair<double, double> second;
        std::vector<std::pair<double, double>> centerline;
        double left;
        double right;
        std::vector<std::pair<double, double>> band;
    };
    const std::vector<Case> cases = {
        // Down the side the two halves share: 2 ft on each side.
        {{50.5, 30},
         {50, 60.5},
         {{50, 30}, {50, 60}},
         2,
         2,
         {{48, 30}, {48, 60}, {52, 60}, {52, 30}}},
        // Down the outer side of the left half: the whole 4 ft inside it.
        {{-0.5, 30}, {-1, 60.5}, {{0, 30}, {0, 60}}, 0, 4, {{0, 30}, {0, 60}, {4, 60}, {4, 30}}},
    };
    for (const Case& c : cases) {
        load(rectangle(roadFixtureItems()));
        startRoadExtension(ws(), "NET1");
        const std::string before = documentText();
        tap(c.first.first, c.first.second);
        tap(c.second.first, c.second.second);
        EXPECT_EQ(lastToast(), "Road extension যোগ হয়েছে।");
        ASSERT_EQ(ws().document().subPlots.size(), 6u);
        const RoadRecord& added = road(5);
        ASSERT_TRUE(added.centerline.has_value());
        std::vector<std::pair<double, double>> line;
        for (const auto& p : *added.centerline) line.emplace_back(p.x, p.y);
        EXPECT_EQ(line, c.centerline);
        EXPECT_EQ(added.leftOffset, std::optional<double>(c.left));
        EXPECT_EQ(added.rightOffset, std::optional<double>(c.right));
        EXPECT_EQ(added.width, std::optional<double>(4));
        EXPECT_EQ(xy(added.points), c.band);
        EXPECT_EQ(added.roadNetworkGroup, std::optional<std::string>("NET1"));
        EXPECT_EQ(added.manualExtension, std::optional<bool>(true));
        EXPECT_EQ(added.roadLocation, std::optional<std::string>("inside"));
        EXPECT_EQ(added.color, std::optional<std::string>("#64748b"));
        ASSERT_TRUE(added.id.has_value());
        EXPECT_EQ(added.id->rfind("ROAD_", 0), 0u);
        // The road tools are left for the tool they came from.
        EXPECT_EQ(tool(), "partition");
        EXPECT_FALSE(roads().extensionPlacement.has_value());
        // One undo takes the extension away again.
        ws().undo();
        EXPECT_EQ(documentText(), before);
        EXPECT_FALSE(ws().canUndo());
    }
}

}  // namespace
}  // namespace quillmark::testing
