// The Web Mercator projection, the camera updates (fitting bounds with a 60 px margin, a point
// at zoom 17), the plan of an animated move and the map view's camera handle.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "framework/curves.h"
#include "maps/model/map_view_controller.h"

using namespace quillmark;
using namespace quillmark::maps;

namespace {

constexpr double kPi = std::numbers::pi;

// Checks each axis on its own, so a failure shows which coordinate is off. The tolerance is
// absolute, in whatever unit the points carry: world units for projected points, pixels for camera
// offsets.
void expectNear(const QPointF& actual, const QPointF& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// A map view that records the moves it is asked to animate and keeps the last one running.
class RecordingMap : public MapCameraOwner {
  public:
    bool ready = true;
    // The tests count from this zoom of 10: a recorded plan must start at 10, and three zoom-in
    // steps must end at 13.
    GeoCamera current = GeoCamera::at(23.8, 90.4, 10);
    QSizeF size{800, 600};
    // While true, the newest recorded move counts as still running, however long ago it was asked
    // for. Set it to false to make the controller work from `current` instead.
    bool keepRunning = true;
    std::vector<CameraMovePlan> moves;

    bool mapReady() const override { return ready; }
    GeoCamera camera() const override { return current; }
    QSizeF viewSize() const override { return size; }
    std::optional<CameraMovePlan> runningMove() const override {
        if (!keepRunning || moves.empty()) return std::nullopt;
        return moves.back();
    }
    // Records the plan and returns a future that is already complete. It leaves `current` alone,
    // so camera() still reports the old position after a move; only runningMove() tells where the
    // map is heading.
    quillmark::framework::Future<void> animateCamera(const CameraMovePlan& plan) override {
        moves.push_back(plan);
        return quillmark::framework::readyFuture();
    }
};

}  // namespace

TEST(WebMercatorTest, ProjectsOntoAWorld256UnitsWide) {
    // The equator and prime meridian meet in the middle of the 256-unit square, and x runs
    // linearly with longitude: 180 degrees adds 128 units.
    expectNear(webMercator256(0, 0), {128, 128});
    EXPECT_DOUBLE_EQ(webMercator256(0, 180).x(), 256);
    EXPECT_DOUBLE_EQ(webMercator256(0, -180).x(), 0);
    // Latitude 90 is clamped to the latitude whose sine is 0.9999.
    const double clampedLatitude = std::asin(0.9999) * 180 / kPi;
    EXPECT_DOUBLE_EQ(webMercator256(90, 0).y(), webMercator256(clampedLatitude, 0).y());
    // North and south mirror each other about y = 128, so the clamp has to act on both poles
    // alike.
    EXPECT_DOUBLE_EQ(webMercator256(-90, 0).y(), 256 - webMercator256(90, 0).y());

    for (const GeoPosition p :
         {GeoPosition{23.8103, 90.4125}, GeoPosition{-33.86, 151.2}, GeoPosition{0, -179.5}}) {
        const GeoPosition back = inverseWebMercator256(webMercator256(p));
        EXPECT_NEAR(back.latitude, p.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, p.longitude, 1e-9);
    }
}

TEST(WebMercatorTest, CameraOffsetsScaleWithZoomAndTurnWithTheBearing) {
    for (double zoom : {0.0, 3.5, 17.0}) {
        for (double bearing : {0.0, 45.0, 270.0}) {
            const GeoCamera camera = GeoCamera::at(23.8, 90.4, zoom, bearing);
            // The camera's own target sits at the origin of the offsets at every zoom and bearing
            // tried here, so offsets are measured from the view's centre and not from its corner.
            expectNear(cameraOffsetOf(webMercator256(camera.target), camera), {0, 0});
        }
    }
    const GeoCamera north = GeoCamera::at(0, 0, 1);
    // One world unit east at zoom 1 is two pixels to the right...
    expectNear(cameraOffsetOf({129, 128}, north), {2, 0});
    // ...and two pixels up when the map faces east.
    expectNear(cameraOffsetOf({129, 128}, GeoCamera::at(0, 0, 1, 90)), {0, -2});
}

TEST(WebMercatorTest, BearingsAndNormalisedTargets) {
    EXPECT_DOUBLE_EQ(bearingFromRotation(0), 0);
    // Rotation and bearing run in opposite directions: a quarter turn of rotation gives 360 - 90 =
    // 270. A full turn must come back as 0, not 360.
    EXPECT_DOUBLE_EQ(bearingFromRotation(kPi / 2), 270);
    EXPECT_DOUBLE_EQ(bearingFromRotation(-kPi / 2), 90);
    EXPECT_DOUBLE_EQ(bearingFromRotation(2 * kPi), 0);

    // Longitude wraps while latitude clamps: 190 becomes 190 - 360 = -170, but 95 stops at 90.
    EXPECT_DOUBLE_EQ(GeoCamera::at(10, 190, 3).target.longitude, -170);
    EXPECT_DOUBLE_EQ(GeoCamera::at(95, 10, 3).target.latitude, 90);
    EXPECT_DOUBLE_EQ(GeoCamera::at(-95, 10, 3).target.latitude, -90);
    // The longitude range includes -180 and excludes 180, so the same meridian has one
    // representation and cameras placed on it compare equal.
    EXPECT_DOUBLE_EQ(GeoCamera::at(0, 180, 3).target.longitude, -180);
    EXPECT_DOUBLE_EQ(GeoCamera::at(0, -540, 3).target.longitude, -180);
    EXPECT_DOUBLE_EQ(GeoCamera::at(0, 179.5, 3).target.longitude, 179.5);
    EXPECT_EQ(GeoCamera::at(1, 2, 3, 4), GeoCamera::at(1, 2 + 360, 3, 4));
}

TEST(CameraUpdateTest, FittingBoundsInAn800By600ViewGivesTheWorkedZoomAndCentre) {
    // Worked from the projection: the bounds' world extent, the room of 680 x 480 px left inside
    // the margins, zoom = log2 of the smaller room-to-extent ratio; the centre is the bounds'
    // world midpoint projected back.
    struct Case {
        GeoBounds bounds;
        double zoom;
        GeoPosition centre;
    };
    // In the second case 0.5 degrees of longitude is 0.3556 world units, and log2(680 / 0.3556)
    // gives 10.90. In the third the width of 20 degrees would allow zoom 5.58, but the height
    // allows only 5.07, so the height decides there too.
    const Case cases[] = {
        // Taller than wide: the height decides.
        {{{23.70, 90.35}, {23.85, 90.45}}, 12.007766245064525, {23.775021624553798, 90.4}},
        // Wider than tall: the width decides.
        {{{23.70, 90.0}, {23.75, 90.5}}, 10.901244032467382, {23.72500239704533, 90.25}},
        // Across the 180th meridian.
        {{{-10, 170}, {10, -170}}, 5.069453634517036, {0, -180}},
    };
    for (const auto& c : cases) {
        const CameraUpdate update = fitBoundsUpdate(c.bounds);
        EXPECT_EQ(update.kind, CameraUpdate::Kind::fitBounds);
        EXPECT_EQ(update.padding, 60);
        // The zoom depends on the view's size, so the update carries only bounds and padding until
        // it is resolved against a size.
        const CameraFit fit = resolveCameraUpdate(update, QSizeF(800, 600));
        EXPECT_NEAR(fit.zoom, c.zoom, 1e-9);
        EXPECT_NEAR(fit.centre.latitude, c.centre.latitude, 1e-9);
        EXPECT_NEAR(fit.centre.longitude, c.centre.longitude, 1e-9);

        // Seen through the fitted camera, the corners lie inside the margins and touch them on
        // the deciding axis.
        const GeoCamera camera = GeoCamera::at(fit.centre.latitude, fit.centre.longitude, fit.zoom);
        QPointF sw = cameraOffsetOf(webMercator256(c.bounds.southWest), camera);
        QPointF ne = cameraOffsetOf(webMercator256(c.bounds.northEast), camera);
        // For bounds across the 180th meridian the eastern corner projects to the left of the
        // western one: x is about 7.1 against 248.9. Adding one world width in pixels puts it back
        // on the right, leaving the true extent of 14.2 units.
        if (ne.x() < sw.x()) ne.setX(ne.x() + 256 * std::pow(2.0, fit.zoom));
        const double halfWidth = (ne.x() - sw.x()) / 2;
        const double halfHeight = (sw.y() - ne.y()) / 2;
        // Half of the room inside the margins: (800 - 120) / 2 = 340 across and (600 - 120) / 2 =
        // 240 down.
        EXPECT_LE(halfWidth, 340 + 1e-6);
        EXPECT_LE(halfHeight, 240 + 1e-6);
        // The larger ratio must be 1, which also catches a zoom that is too small; the two upper
        // limits above would let that pass.
        EXPECT_NEAR(std::max(halfWidth / 340, halfHeight / 240), 1.0, 1e-9);
    }
}

TEST(CameraUpdateTest, FittingKeepsTheZoomWithinItsRange) {
    const GeoBounds point{{23.8, 90.4}, {23.8, 90.4}};
    // A single point has no extent to divide the room by, so the result has to be the upper limit
    // of 21 and not an infinite zoom.
    EXPECT_DOUBLE_EQ(fitBoundsInView(point, QSizeF(800, 600), 60).zoom, 21);
    const GeoBounds tiny{{23.8, 90.4}, {23.8000001, 90.4000001}};
    EXPECT_DOUBLE_EQ(fitBoundsInView(tiny, QSizeF(800, 600), 60).zoom, 21);
    const GeoBounds world{{-85, -179.9}, {85, 179.9}};
    // The room is 180 x 80 px for a world about 255 units tall, which would need a zoom near -1.7;
    // the lower limit raises it to 0.
    EXPECT_DOUBLE_EQ(fitBoundsInView(world, QSizeF(300, 200), 60).zoom, 0);
    // A view no larger than its margins cannot show anything bigger: the widest zoom.
    EXPECT_DOUBLE_EQ(fitBoundsInView(point, QSizeF(100, 600), 60).zoom, 0);
    // With no room left the answer is 0 even for a single point, so the check on the room takes
    // precedence over the zero extent that otherwise gives 21.
    EXPECT_DOUBLE_EQ(fitBoundsInView(point, QSizeF(0, 0), 60).zoom, 0);
}

TEST(CameraUpdateTest, APointIsCentredAtZoom17) {
    const CameraUpdate update = pointZoomUpdate({23.81, 90.41});
    EXPECT_EQ(update.kind, CameraUpdate::Kind::centreAtZoom);
    const CameraFit fit = resolveCameraUpdate(update, QSizeF(800, 600));
    // An exact comparison works because the point is passed through without being projected and
    // back; the view size plays no part.
    EXPECT_EQ(fit, (CameraFit{{23.81, 90.41}, 17}));
}

TEST(CameraMovePlanTest, TheCentreGlidesAlongTheWorldLineAndEndsOnTheTarget) {
    const GeoCamera start = GeoCamera::at(23.7, 90.3, 8, 30);
    const CameraMovePlan plan = planCameraMove(start, GeoPosition{24.0, 91.0}, 12.0);

    const GeoCamera first = plan.cameraAt(0);
    EXPECT_NEAR(first.target.latitude, 23.7, 1e-9);
    EXPECT_NEAR(first.target.longitude, 90.3, 1e-9);
    EXPECT_DOUBLE_EQ(first.zoom, 8);
    EXPECT_NEAR(first.bearing, 30, 1e-9);

    const double eased = framework::Curves::easeOutCubic.transform(0.5);
    const GeoCamera middle = plan.cameraAt(0.5);
    // The interpolation runs in world units, not degrees. Latitude is not linear in the
    // projection, so averaging degrees would put the centre elsewhere.
    expectNear(webMercator256(middle.target),
               plan.startWorld + (plan.endWorld - plan.startWorld) * eased, 1e-9);
    EXPECT_NEAR(middle.zoom, 8 + 4 * eased, 1e-12);
    EXPECT_NEAR(middle.bearing, 30, 1e-9);  // moves never turn the map

    const GeoCamera last = plan.endCamera();
    // The end must equal the requested target exactly, whereas the first frame is compared with a
    // tolerance because it may carry rounding from the projection.
    EXPECT_EQ(last.target, (GeoPosition{24.0, 91.0}));
    EXPECT_DOUBLE_EQ(last.zoom, 12);
    EXPECT_NEAR(last.bearing, 30, 1e-9);
}

TEST(CameraMovePlanTest, ZoomsStayWithinTheMapLimitsAndMissingPartsKeepTheCamera) {
    const GeoCamera start = GeoCamera::at(23.7, 90.3, 8);
    // Planned moves are held to zooms 2 to 22, a different range from the 0 to 21 that fitting
    // bounds uses.
    EXPECT_DOUBLE_EQ(planCameraMove(start, std::nullopt, 25.0).endZoom, 22);
    EXPECT_DOUBLE_EQ(planCameraMove(start, std::nullopt, 0.5).endZoom, 2);
    const CameraMovePlan still = planCameraMove(start, std::nullopt, std::nullopt);
    EXPECT_EQ(still.target, start.target);
    EXPECT_DOUBLE_EQ(still.endZoom, 8);
}

TEST(MapViewControllerTest, FitAndShowPointAnimateTheMapWithTheirUpdates) {
    auto map = std::make_shared<RecordingMap>();
    MapViewController controller(map);
    ASSERT_TRUE(controller.isReady());

    controller.fitBounds({23.70, 90.35}, {23.85, 90.45});
    ASSERT_EQ(map->moves.size(), 1u);
    // Computing the fit from the map's own size shows that the controller reads the view size from
    // its owner.
    const CameraFit fit = fitBoundsInView({{23.70, 90.35}, {23.85, 90.45}}, map->size, 60);
    EXPECT_EQ(map->moves[0].target, fit.centre);
    EXPECT_DOUBLE_EQ(map->moves[0].endZoom, fit.zoom);
    EXPECT_DOUBLE_EQ(map->moves[0].startZoom, 10);
    expectNear(map->moves[0].startWorld, webMercator256(map->current.target));

    controller.moveTo({22.33, 91.83});
    ASSERT_EQ(map->moves.size(), 2u);
    EXPECT_EQ(map->moves[1].target, (GeoPosition{22.33, 91.83}));
    EXPECT_DOUBLE_EQ(map->moves[1].endZoom, 17);
    // While the move runs, the handle reports where it ends.
    EXPECT_EQ(controller.cameraPosition()->target, (GeoPosition{22.33, 91.83}));
    // camera() still answers zoom 10 here, so 17 can only come from the running move.
    EXPECT_DOUBLE_EQ(controller.cameraPosition()->zoom, 17);
}

TEST(MapViewControllerTest, QuickZoomStepsAddUpFromTheEndOfTheRunningMove) {
    auto map = std::make_shared<RecordingMap>();
    MapViewController controller(map);
    controller.zoomIn();
    controller.zoomIn();
    controller.zoomIn();
    ASSERT_EQ(map->moves.size(), 3u);
    // Each step builds on the end of the one before: 10, 11, 12, 13. Stepping from camera(), which
    // stays at 10, would end at 11 however often it was called.
    EXPECT_DOUBLE_EQ(map->moves.back().endZoom, 13);
    for (int i = 0; i < 12; ++i) controller.zoomIn();
    // Twelve more steps would reach 25, but the limit holds the end at 22.
    EXPECT_DOUBLE_EQ(map->moves.back().endZoom, 22);
    map->moves.clear();
    map->keepRunning = false;
    map->current = GeoCamera::at(23.8, 90.4, 2.5);
    controller.zoomOut();
    // With no move running the step starts from the current camera: 2.5 - 1 = 1.5, raised to the
    // lower limit of 2.
    EXPECT_DOUBLE_EQ(map->moves.back().endZoom, 2);
}

TEST(MapViewControllerTest, NothingMovesBeforeTheMapIsReadyOrAfterItHasGone) {
    auto map = std::make_shared<RecordingMap>();
    map->ready = false;
    MapViewController controller(map);
    EXPECT_FALSE(controller.isReady());
    controller.fitBounds({23.70, 90.35}, {23.85, 90.45});
    controller.moveTo({22.33, 91.83});
    controller.zoomIn();
    EXPECT_TRUE(map->moves.empty());

    // Dropping the test's pointer must be enough to end the map view, so the controller may not
    // keep it alive. From here on its calls have to cope with an owner that no longer exists.
    map.reset();
    EXPECT_FALSE(controller.isReady());
    EXPECT_FALSE(controller.cameraPosition().has_value());
    controller.moveTo({22.33, 91.83});  // the map view has gone: ignored
}
