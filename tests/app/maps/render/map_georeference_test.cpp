// Pixel to latitude/longitude by the affine, its inverse, and the inverse through a triangle
// mesh (list order, the tolerance at edges, points outside the mesh).
#include "maps/render/map_georeference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace quillmark;

namespace {

// A scan of 1000 x 800 pixels near Dhaka, turned a little and scaled about 0.5 m per pixel.
MapGeoreference affineFixture() {
    MapGeoreference g;
    g.width = 1000;
    g.height = 800;
    g.meanLat = 23.8;
    g.meanLon = 90.4;
    g.metresPerDegreeLon = kMetresPerDegree * std::cos(23.8 * std::numbers::pi / 180.0);
    g.ax = 0.5;
    g.bx = 0.1;
    g.cx = -250;
    g.ay = -0.05;
    g.by = 0.45;
    g.cy = -180;
    return g;
}

// Mesh corners (lon, lat) of a unit square in degrees and their pixels.
MapGeoreference meshFixture() {
    MapGeoreference g = affineFixture();
    g.meshPixels = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    g.meshGeo = {{1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}};  // latitude, longitude
    g.meshTriangles = {{0, 1, 2}, {0, 2, 3}};
    return g;
}

}  // namespace

TEST(MapGeoreference, PixelToGeoFollowsTheAffineWithRowsFromTheBottom) {
    const MapGeoreference g = affineFixture();
    const GeoLatLon p = g.pixelToGeo(200, 300);
    // y' = 800 - 300 = 500.
    EXPECT_NEAR(p.latitude, 23.8 + (-0.05 * 200 + 0.45 * 500 - 180) / 111320.0, 1e-12);
    EXPECT_NEAR(p.longitude, 90.4 + (0.5 * 200 + 0.1 * 500 - 250) / g.metresPerDegreeLon, 1e-12);
}

TEST(MapGeoreference, GeoToPixelInvertsTheAffine) {
    const MapGeoreference g = affineFixture();
    const PixelPoint points[] = {{0, 0}, {1000, 800}, {123.25, 456.5}, {-40, 900}, {999.9, 0.1}};
    for (const PixelPoint& p : points) {
        const GeoLatLon geo = g.pixelToGeo(p.x, p.y);
        const auto back = g.geoToPixel(geo.latitude, geo.longitude);
        ASSERT_TRUE(back.has_value()) << p.x << "," << p.y;
        // The inverse is taken through one-pixel differences of degrees near 90, which costs a
        // few millionths of a pixel.
        EXPECT_NEAR(back->x, p.x, 1e-4);
        EXPECT_NEAR(back->y, p.y, 1e-4);
    }
}

TEST(MapGeoreference, AnAffineWithCollinearImagesHasNoInverse) {
    MapGeoreference g = affineFixture();
    g.ax = 1;
    g.bx = 2;
    g.ay = 2;
    g.by = 4;
    for (const auto& [lat, lon] : {std::pair{23.8, 90.4}, {23.81, 90.41}, {0.0, 0.0}}) {
        EXPECT_FALSE(g.geoToPixel(lat, lon).has_value());
    }
    g.ax = std::nan("");
    EXPECT_FALSE(g.geoToPixel(23.8, 90.4).has_value());
}

TEST(MapGeoreference, MeshMapsEachTriangleLinearly) {
    const MapGeoreference g = meshFixture();
    ASSERT_TRUE(g.hasMesh());
    // x = 100 lon, y = 100 (1 - lat) in both triangles.
    struct Case {
        double lat, lon, x, y;
    };
    for (const Case& c : {Case{1.0, 1.0, 100, 0}, Case{0.5, 0.5, 50, 50}, Case{0.75, 0.5, 50, 25},
                          Case{0.25, 0.5, 50, 75}, Case{0.0, 0.0, 0, 100}}) {
        const auto p = g.geoToPixel(c.lat, c.lon);
        ASSERT_TRUE(p.has_value()) << c.lat << "," << c.lon;
        EXPECT_NEAR(p->x, c.x, 1e-9);
        EXPECT_NEAR(p->y, c.y, 1e-9);
    }
}

TEST(MapGeoreference, TheFirstTriangleInListOrderAnswers) {
    MapGeoreference g = meshFixture();
    // A second copy of the first triangle's geography with other pixels, listed first: it wins
    // wherever the two overlap, including their shared edges.
    g.meshPixels.push_back({500, 500});
    g.meshPixels.push_back({600, 500});
    g.meshPixels.push_back({600, 600});
    g.meshGeo.push_back({1.0, 0.0});
    g.meshGeo.push_back({1.0, 1.0});
    g.meshGeo.push_back({0.0, 1.0});
    g.meshTriangles.insert(g.meshTriangles.begin(), {4, 5, 6});
    const auto p = g.geoToPixel(0.5, 0.5);  // on the diagonal both triangles share
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 550, 1e-9);
    EXPECT_NEAR(p->y, 550, 1e-9);
    // Outside the copy the original mesh answers.
    const auto q = g.geoToPixel(0.25, 0.5);
    ASSERT_TRUE(q.has_value());
    EXPECT_NEAR(q->x, 50, 1e-9);
    EXPECT_NEAR(q->y, 75, 1e-9);
}

TEST(MapGeoreference, AHairOutsideTheMeshStillCounts) {
    const MapGeoreference g = meshFixture();
    // One degree wide, so the distance outside equals the weight below zero.
    EXPECT_TRUE(g.geoToPixel(-1e-7, 0.5).has_value());
    EXPECT_TRUE(g.geoToPixel(0.5, 1 + 1e-7).has_value());
    EXPECT_FALSE(g.geoToPixel(-1e-5, 0.5).has_value());
    EXPECT_FALSE(g.geoToPixel(0.5, 1 + 1e-5).has_value());
}

TEST(MapGeoreference, OutsideTheMeshIsNoneEvenWhereTheAffineReachesTheImage) {
    MapGeoreference g = affineFixture();
    const GeoLatLon centre = g.pixelToGeo(500, 400);
    ASSERT_TRUE(g.geoToPixel(centre.latitude, centre.longitude).has_value());
    g.meshPixels = {{0, 0}, {10, 0}, {0, 10}};
    g.meshGeo = {g.pixelToGeo(0, 0), g.pixelToGeo(10, 0), g.pixelToGeo(0, 10)};
    g.meshTriangles = {{0, 1, 2}};
    EXPECT_FALSE(g.geoToPixel(centre.latitude, centre.longitude).has_value());
    const GeoLatLon inside = g.pixelToGeo(2, 3);
    const auto p = g.geoToPixel(inside.latitude, inside.longitude);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 2, 1e-6);
    EXPECT_NEAR(p->y, 3, 1e-6);
}

TEST(MapGeoreference, DamagedTrianglesAreSkipped) {
    MapGeoreference g = meshFixture();
    // An index past the lists, and a degenerate triangle, come first and are passed over.
    g.meshTriangles.insert(g.meshTriangles.begin(), {{0, 1, 1}});
    g.meshTriangles.insert(g.meshTriangles.begin(), {{0, 9, 2}});
    const auto p = g.geoToPixel(0.75, 0.5);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 50, 1e-9);
    EXPECT_NEAR(p->y, 25, 1e-9);
}

TEST(BarycentricWeights, CentroidCornersAndDegenerateTriangles) {
    const PixelPoint a{0, 0}, b{3, 0}, c{0, 3};
    const auto centroid = barycentricWeights(1, 1, a, b, c);
    ASSERT_TRUE(centroid.has_value());
    for (double w : *centroid) EXPECT_NEAR(w, 1.0 / 3, 1e-12);
    const auto atB = barycentricWeights(3, 0, a, b, c);
    ASSERT_TRUE(atB.has_value());
    EXPECT_NEAR((*atB)[0], 0, 1e-12);
    EXPECT_NEAR((*atB)[1], 1, 1e-12);
    EXPECT_NEAR((*atB)[2], 0, 1e-12);
    EXPECT_FALSE(barycentricWeights(1, 1, a, b, PixelPoint{6, 0}).has_value());
}

TEST(FitAffineGeoreference, RecoversTheAffineFromControlPoints) {
    const MapGeoreference truth = affineFixture();
    const auto control = [&](double x, double y) {
        return GeoControlPoint{PixelPoint{x, y}, truth.pixelToGeo(x, y)};
    };
    // Three points fix it exactly; more points without error change nothing.
    for (const auto& points : {std::vector{control(100, 100), control(900, 150), control(400, 700)},
                               std::vector{control(100, 100), control(900, 150), control(400, 700),
                                           control(10, 790), control(999, 799)}}) {
        const auto fit = fitAffineGeoreference(1000, 800, points);
        ASSERT_TRUE(fit.has_value());
        EXPECT_FALSE(fit->hasMesh());
        for (const PixelPoint& p :
             {PixelPoint{0, 0}, PixelPoint{500, 400}, PixelPoint{1000, 800}}) {
            const GeoLatLon expected = truth.pixelToGeo(p.x, p.y);
            const GeoLatLon actual = fit->pixelToGeo(p.x, p.y);
            EXPECT_NEAR(actual.latitude, expected.latitude, 1e-10);
            EXPECT_NEAR(actual.longitude, expected.longitude, 1e-10);
            const auto back = fit->geoToPixel(actual.latitude, actual.longitude);
            ASSERT_TRUE(back.has_value());
            EXPECT_NEAR(back->x, p.x, 1e-4);
            EXPECT_NEAR(back->y, p.y, 1e-4);
        }
        // The bounds are the extent of the four image corners.
        double north = -1e9, south = 1e9, east = -1e9, west = 1e9;
        for (const auto& [x, y] : {std::pair{0, 0}, {1000, 0}, {1000, 800}, {0, 800}}) {
            const GeoLatLon c = truth.pixelToGeo(x, y);
            north = std::max(north, c.latitude);
            south = std::min(south, c.latitude);
            east = std::max(east, c.longitude);
            west = std::min(west, c.longitude);
        }
        EXPECT_NEAR(northOf(fit->bounds), north, 1e-10);
        EXPECT_NEAR(southOf(fit->bounds), south, 1e-10);
        EXPECT_NEAR(eastOf(fit->bounds), east, 1e-10);
        EXPECT_NEAR(westOf(fit->bounds), west, 1e-10);
    }
}

TEST(FitAffineGeoreference, RefusesTooFewOrCollinearPoints) {
    const MapGeoreference truth = affineFixture();
    const auto control = [&](double x, double y) {
        return GeoControlPoint{PixelPoint{x, y}, truth.pixelToGeo(x, y)};
    };
    EXPECT_FALSE(fitAffineGeoreference(1000, 800, {control(0, 0), control(10, 10)}).has_value());
    // On one line of the image.
    EXPECT_FALSE(fitAffineGeoreference(1000, 800, {control(0, 0), control(10, 10), control(20, 20)})
                     .has_value());
    // Three pixels apart, but all at one place on the ground.
    const GeoLatLon here{23.8, 90.4};
    EXPECT_FALSE(
        fitAffineGeoreference(1000, 800,
                              {GeoControlPoint{{0, 0}, here}, GeoControlPoint{{100, 0}, here},
                               GeoControlPoint{{0, 100}, here}})
            .has_value());
}
