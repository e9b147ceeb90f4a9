// The geo underlay of the easy workspace: the Web Mercator frame's conversions and zoom levels,
// and the "background" record with its tolerant reading.
#include "easy_measure/model/easy_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace quillmark::easy;

TEST(GeoFrameTest, ConversionsAreInverseAndTheReferenceIsTheOrigin) {
    const auto frame = GeoFrame::create(23.69, 90.35, 1.0);
    ASSERT_TRUE(frame.has_value());
    const auto [ox, oy] = frame->latLonToPixel(23.69, 90.35);
    EXPECT_NEAR(ox, 0, 1e-6);
    EXPECT_NEAR(oy, 0, 1e-6);

    // North is up (y falls), east is right.
    const auto [ex, ny] = frame->latLonToPixel(23.70, 90.36);
    EXPECT_GT(ex, 0);
    EXPECT_LT(ny, 0);
    const auto back = frame->pixelToLatLon(ex, ny);
    EXPECT_NEAR(back.lat, 23.70, 1e-9);
    EXPECT_NEAR(back.lon, 90.36, 1e-9);

    // One pixel is about one foot of ground both ways near the reference.
    const double feetPerDegreeLat = 364000;  // roughly, at this latitude
    EXPECT_NEAR(-ny, feetPerDegreeLat * 0.01, feetPerDegreeLat * 0.01 * 0.01);
    const auto east = frame->pixelToLatLon(1000, 0);
    const auto north = frame->pixelToLatLon(0, -1000);
    const double metresEast = (east.lon - 90.35) * std::numbers::pi / 180 * 6378137 *
                              std::cos(23.69 * std::numbers::pi / 180);
    const double metresNorth = (north.lat - 23.69) * std::numbers::pi / 180 * 6378137;
    EXPECT_NEAR(metresEast / metresNorth, 1.0, 0.01);

    for (double level : {3.0, 12.5, 22.0}) {
        EXPECT_NEAR(frame->zoomForScale(frame->scaleForZoom(level)), level, 1e-9);
    }
    EXPECT_GT(frame->scaleForZoom(20), frame->scaleForZoom(19) * 1.99);

    const auto box = frame->boundsToPixels(23.70, 23.68, 90.36, 90.34);
    EXPECT_LT(box.left, 0);
    EXPECT_GT(box.right, 0);
    EXPECT_LT(box.top, 0);
    EXPECT_GT(box.bottom, 0);
}

TEST(GeoOverlayTest, WritesTheBackgroundAndReadsItBack) {
    GeoOverlay overlay(*GeoFrame::create(23.5, 90.1, 2.0));
    EXPECT_EQ(overlay.toJson(),
              (Json{{"type", "geo"},
                    {"frame", {{"refLat", 23.5}, {"refLon", 90.1}, {"feetPerPx", 2.0}}},
                    {"labels", true}}));

    overlay.road = true;
    overlay.labels = false;
    overlay.lat = 23.6;
    overlay.lon = 90.2;
    overlay.zoom = 17.0;
    overlay.kmzOverlay = Json{{"name", "mouza.kmz"}, {"opacity", 0.7}, {"visible", true}};
    const Json written = overlay.toJson();
    EXPECT_EQ(written.at("road"), true);
    EXPECT_EQ(written.at("view"), (Json{{"lat", 23.6}, {"lon", 90.2}, {"zoom", 17.0}}));
    const auto back = GeoOverlay::fromJson(written);
    ASSERT_TRUE(back.has_value());
    // The overlay's own settings are applied by the KMZ overlay, not by this reader.
    Json expected = written;
    expected.erase("overlay");
    EXPECT_EQ(back->toJson(), expected);
}

TEST(GeoOverlayTest, UnreadableBackgroundsGiveNoUnderlay) {
    const Json frame = {{"refLat", 23.5}, {"refLon", 90.1}};
    const Json cases[] = {
        Json("geo"),
        {{"frame", frame}},
        {{"type", "image"}, {"frame", frame}},
        {{"type", "geo"}, {"frame", {{"refLat", 86}, {"refLon", 90}}}},
        {{"type", "geo"}, {"frame", {{"refLat", 23}, {"refLon", 90}, {"feetPerPx", 0}}}},
        {{"type", "geo"}, {"frame", {{"refLat", 23}, {"refLon", 90}, {"feetPerPx", "1"}}}},
        {{"type", "geo"}, {"frame", {{"refLat", "23"}, {"refLon", 90}}}},
        {{"type", "geo"}},
    };
    for (const Json& value : cases) {
        SCOPED_TRACE(value.dump());
        EXPECT_FALSE(GeoOverlay::fromJson(value).has_value());
    }

    // A partial view keeps what it has; only a full view is written back.
    const auto partial = GeoOverlay::fromJson(Json{{"type", "geo"},
                                                   {"frame", frame},
                                                   {"view", {{"lat", 23.6}}},
                                                   {"labels", "no"},
                                                   {"road", 1}});
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->lat, 23.6);
    EXPECT_FALSE(partial->lon.has_value());
    EXPECT_FALSE(partial->zoom.has_value());
    EXPECT_TRUE(partial->labels);
    EXPECT_FALSE(partial->road);
    EXPECT_FALSE(partial->toJson().contains("view"));
    EXPECT_EQ(partial->frame.feetPerPx(), 1.0);
}

#include "easy_measure/model/easy_document.h"

namespace {

quillmark::mapfolders::MapImageLayer mapAt(double x, double y, double width, double height) {
    quillmark::mapfolders::MapImageLayer layer;
    layer.x = x;
    layer.y = y;
    layer.drawWidth = width;
    layer.drawHeight = height;
    return layer;
}

EasyViewState viewOf(double width, double height) {
    EasyViewState view;
    view.viewWidth = width;
    view.viewHeight = height;
    return view;
}

void expectNear(ViewPoint actual, ViewPoint expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST(EasyViewTest, ViewAndMapPointsConvertBothWays) {
    EasyViewState view = viewOf(800, 600);
    view.zoom = 2.5;
    view.offset = {30, -40};
    view.rotation = 0.7;
    for (const ViewPoint p : {ViewPoint{0, 0}, ViewPoint{123.5, -80}, ViewPoint{800, 600}}) {
        expectNear(view.imageToView(view.viewToImage(p)), p);
    }
    // The turn is about the view's centre.
    expectNear(view.unrotateViewPoint(view.centre()), view.centre());
    view.rotation = std::numbers::pi / 2;
    expectNear(view.unrotateViewPoint({500, 300}), {400, 200});
}

TEST(EasyViewTest, ContentBoundsComeFromMapsElseFromTheDrawing) {
    EasyDrawing drawing;
    EXPECT_EQ(easyContentBounds(drawing, {}), (ViewRect{0, 0, 1000, 1000}));

    EasyPlot plot;
    plot.points = {{100, 200}, {300, 250}};
    drawing.plots.push_back(plot);
    EasySurveyPoint point;
    point.px = 400;
    point.py = 150;
    drawing.surveyPoints.push_back(point);
    EXPECT_EQ(easyContentBounds(drawing, {}), (ViewRect{40, 90, 460, 310}));

    EXPECT_EQ(easyContentBounds(drawing, {mapAt(10, 20, 100, 50), mapAt(-5, 40, 10, 100)}),
              (ViewRect{-5, 20, 110, 140}));
}

TEST(EasyViewTest, FitNeverEnlargesAndCentresBelowTheTopBand) {
    struct Case {
        const char* name;
        double mapWidth;
        double mapHeight;
        double rotation;
    };
    const double top = 100;
    const Case cases[] = {
        {"small map", 200, 100, 0},
        {"wide map", 4000, 500, 0},
        {"tall map", 500, 3000, 0},
        {"wide map turned a quarter", 4000, 500, std::numbers::pi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EasyViewState view = viewOf(1000, 800);
        view.rotation = c.rotation;
        const auto layers = std::vector{mapAt(0, 0, c.mapWidth, c.mapHeight)};
        ASSERT_TRUE(fitContentToView(view, EasyDrawing{}, layers, nullptr, top));

        const bool turned = c.rotation != 0;
        const double across = turned ? c.mapHeight : c.mapWidth;
        const double down = turned ? c.mapWidth : c.mapHeight;
        const double freeHeight = 800 - top - kFitBottomBar;
        const double expected = std::min({(1000 - 32) / across, freeHeight / down, 1.0});
        EXPECT_NEAR(view.zoom, expected, 1e-12);
        expectNear(view.imageToView({c.mapWidth / 2, c.mapHeight / 2}),
                   {500, top + freeHeight / 2});
    }

    EasyViewState unsized;
    EXPECT_FALSE(fitContentToView(unsized, EasyDrawing{}, {}, nullptr));
    EXPECT_EQ(unsized.zoom, 1.0);
}

// The bars the screen lays over the view's top (its header and the chosen tool's row) push the
// fitted content below them when they reach past the asked band, unless that leaves under a third
// of the view; the fit remembers the band it was asked for, so a refit after the bars change
// starts from it again.
TEST(EasyViewTest, TheFitKeepsTheContentBelowTheBarsOverTheTop) {
    struct Case {
        const char* name;
        double coverTop;
        double expectedTop;
    };
    const double asked = 100;
    const Case cases[] = {
        {"no bars", 0, 100},
        {"bars above the band", 60, 100},
        {"a tool row below the band", 180, 180},
        {"bars leaving under a third", 500, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EasyViewState view = viewOf(1000, 800);
        view.coverTop = c.coverTop;
        const auto layers = std::vector{mapAt(0, 0, 4000, 3000)};
        ASSERT_TRUE(fitContentToView(view, EasyDrawing{}, layers, nullptr, asked));
        const double freeHeight = 800 - c.expectedTop - kFitBottomBar;
        EXPECT_NEAR(view.zoom, std::min((1000 - 32) / 4000.0, freeHeight / 3000), 1e-12);
        expectNear(view.imageToView({2000, 1500}), {500, c.expectedTop + freeHeight / 2});
        const ViewPoint topEdge = view.imageToView({2000, 0});
        EXPECT_GE(topEdge.y, c.expectedTop - 1e-9) << "the map's top lies under the bars";
        ASSERT_TRUE(view.fitted.has_value());
        EXPECT_EQ(view.fitted->top, asked);
        EXPECT_TRUE(view.isAtFit());
    }
}

// A plot under a card at the view's bottom centre moves into the free rectangle in which it
// keeps the most zoom, zoomed out only as far as it needs and never in, its turn kept; one that
// already lies in a free rectangle stays.
TEST(EasyViewTest, APlotMovesIntoTheFreeAreaWhereItKeepsTheMostZoom) {
    struct Case {
        const char* name;
        std::vector<EasyPoint> plot;
        double zoom;
        double rotation;
        // The zoom after the move, or 0 when the view is to stay.
        double zoomAfter;
        // The free rectangle the plot ends in.
        ViewRect into;
    };
    // A 1000 x 800 view; a card from x 320 to 680 and down from y 100; the bars over the top
    // end at 60. Left of the card and 10 clear of it is 310 wide, right of it 260, above it a band
    // 30 high.
    const ViewRect left{0, 60, 310, 680};
    const ViewRect right{690, 60, 950, 680};
    const ViewRect above{0, 60, 950, 90};
    const std::vector<EasyPoint> square{{400, 300}, {600, 300}, {600, 500}, {400, 500}};
    const std::vector<EasyPoint> big{{100, 100}, {900, 100}, {900, 700}, {100, 700}};
    const Case cases[] = {
        {"a square under the card moves left at its zoom", square, 1, 0, 1, left},
        {"a large plot zooms out to the left's width", big, 1, 0, (310 - 2 * 10) / 800.0, left},
        {"a turned large plot keeps its turn", big, 1, std::numbers::pi / 2,
         (310 - 2 * 10) / 600.0, left},
        {"a small zoom is never raised", square, 0.5, 0, 0.5, left},
        {"a plot already left of the card stays", {{50, 200}, {250, 200}, {250, 400}}, 1, 0, 0,
         left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EasyViewState view = viewOf(1000, 800);
        view.zoom = c.zoom;
        view.rotation = c.rotation;
        // The map point at the view's centre stays there at this zoom.
        const ViewPoint centre = view.unrotateViewPoint(view.centre());
        view.offset = {centre.x - 500 * c.zoom, centre.y - 400 * c.zoom};
        const EasyViewState before = view;
        const bool moved = moveIntoFreeArea(view, c.plot, {left, right, above}, 10, 1e-6);
        if (c.zoomAfter == 0) {
            EXPECT_FALSE(moved);
            EXPECT_EQ(view.offset, before.offset);
            EXPECT_EQ(view.zoom, before.zoom);
            continue;
        }
        ASSERT_TRUE(moved);
        EXPECT_NEAR(view.zoom, c.zoomAfter, 1e-9);
        EXPECT_EQ(view.rotation, c.rotation);
        for (const EasyPoint& p : c.plot) {
            const ViewPoint at = view.imageToView({p.x, p.y});
            EXPECT_GE(at.x, c.into.left + 10 - 1e-6);
            EXPECT_LE(at.x, c.into.right - 10 + 1e-6);
            EXPECT_GE(at.y, c.into.top + 10 - 1e-6);
            EXPECT_LE(at.y, c.into.bottom - 10 + 1e-6);
        }
    }
    EasyViewState unsized;
    EXPECT_FALSE(moveIntoFreeArea(unsized, square, {left}, 10, 1e-6));
    EasyViewState sized = viewOf(1000, 800);
    EXPECT_FALSE(moveIntoFreeArea(sized, {}, {left}, 10, 1e-6));
    EXPECT_FALSE(moveIntoFreeArea(sized, square, {ViewRect{0, 0, 15, 15}}, 10, 1e-6));
}

TEST(EasyViewTest, GeoViewIsLimitedToTheWebMapZooms) {
    const GeoOverlay geo(*GeoFrame::create(23.69, 90.35, 1));
    struct Case {
        double asked;
        double used;
    };
    for (const Case c : {Case{25, 22}, Case{1, 3}, Case{14.5, 14.5}}) {
        SCOPED_TRACE(c.asked);
        EasyViewState view = viewOf(900, 700);
        setGeoView(view, geo, 23.7, 90.4, c.asked);
        EXPECT_NEAR(*geoZoom(view, &geo), c.used, 1e-9);
        const auto centre = viewCenterLatLon(view, &geo);
        ASSERT_TRUE(centre.has_value());
        EXPECT_NEAR(centre->lat, 23.7, 1e-9);
        EXPECT_NEAR(centre->lon, 90.4, 1e-9);
    }
    EasyViewState view = viewOf(900, 700);
    EXPECT_FALSE(geoZoom(view, nullptr).has_value());
    EXPECT_FALSE(viewCenterLatLon(EasyViewState{}, &geo).has_value());
}

TEST(EasyViewTest, GeoFitUsesOnlyACompleteStoredViewForAnEmptyDrawing) {
    GeoOverlay geo(*GeoFrame::create(23.69, 90.35, 1));
    geo.lat = 23.8;
    geo.lon = 90.5;
    geo.zoom = 16;
    EasyViewState view = viewOf(900, 700);
    ASSERT_TRUE(fitContentToView(view, EasyDrawing{}, {}, &geo, 100));
    EXPECT_NEAR(*geoZoom(view, &geo), 16, 1e-9);

    // Without a longitude the content is fitted instead, within zooms 3..20.
    geo.lon.reset();
    ASSERT_TRUE(fitContentToView(view, EasyDrawing{}, {}, &geo, 100));
    const double zoom = *geoZoom(view, &geo);
    EXPECT_GE(zoom, 3 - 1e-9);
    EXPECT_LE(zoom, 20 + 1e-9);
    expectNear(view.imageToView({500, 500}), {450, 100 + (700 - 100 - kFitBottomBar) / 2});

    // Storing the view copies the centre and zoom.
    setGeoView(view, geo, 23.75, 90.45, 15);
    storeGeoView(view, geo);
    EXPECT_NEAR(*geo.lat, 23.75, 1e-9);
    EXPECT_NEAR(*geo.lon, 90.45, 1e-9);
    EXPECT_NEAR(*geo.zoom, 15, 1e-9);
}
