// The interactive map view: marker taps and drags, keyboard zoom and its limits, a user pan
// stopping a move, the overlay order, tile overlay slots, ground overlay turning, the base-map
// tile debounce and the camera handle outliving the map.
#include "maps/view/map_surface.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <cmath>
#include <memory>

#include "framework/media_settings.h"
#include "maps/model/overlay_tile_slot.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark::maps;
using quillmark::framework::MediaSettings;
using quillmark::framework::MediaSettingsHost;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A window holding one map view; `animate` false turns animations off (moves land at once).
struct MapFixture {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<MediaSettingsHost> media;
    MapSurface* map = nullptr;
    std::optional<MapViewController> controller;

    explicit MapFixture(MapViewDescription description, bool animate = false,
                        BaseMapLayersBuilder base = {}) {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(400, 400);
        media = std::make_unique<MediaSettingsHost>(
            window.get(), MediaSettings{QSizeF(400, 400), 1.0, !animate});
        auto created = description.onMapCreated;
        description.onMapCreated = [this, created](const MapViewController& c) {
            controller = c;
            if (created) created(c);
        };
        map = new MapSurface(std::move(description), std::move(base), window.get());
        map->setGeometry(0, 0, 400, 400);
        window->show();
        // Keyboard focus lives in the active window, as on a user's desktop.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(pumpUntil([this] { return controller.has_value(); }));
    }
};

MapViewDescription dhaka(double zoom = 10) {
    MapViewDescription d;
    d.initialCamera = GeoCamera::at(23.8103, 90.4125, zoom);
    return d;
}

void click(QWidget* w, QPointF at) { QTest::mouseClick(w, Qt::LeftButton, {}, at.toPoint()); }

}  // namespace

TEST(MapSurface, StartsWithTheDescribedCameraAndItsFocusLabel) {
    MapFixture f(dhaka(7));
    EXPECT_TRUE(f.controller->isReady());
    EXPECT_NEAR(f.map->camera().target.latitude, 23.8103, 1e-9);
    EXPECT_NEAR(f.map->camera().zoom, 7.0, 1e-12);
    EXPECT_EQ(f.map->property("focusLabel").toString(), QStringLiteral("MapSurface"));
    // The middle of the view is the camera's target.
    const QPointF middle = f.map->screenOf(f.map->camera().target);
    EXPECT_NEAR(middle.x(), 200, 1e-6);
    EXPECT_NEAR(middle.y(), 200, 1e-6);
    QTest::mousePress(f.map, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(f.map, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(f.map->hasFocus());
}

TEST(MapSurface, MarkerTapsGlideUnlessTheMarkerConsumesThem) {
    int consumedTaps = 0;
    int plainTaps = 0;
    MapViewDescription d = dhaka(12);
    MapMarker consuming;
    consuming.id = "a";
    consuming.position = GeoPosition{23.80, 90.40};
    consuming.consumeTapEvents = true;
    consuming.onTap = [&] { ++consumedTaps; };
    MapMarker plain = consuming;
    plain.id = "b";
    plain.position = GeoPosition{23.82, 90.43};
    plain.consumeTapEvents = false;
    plain.onTap = [&] { ++plainTaps; };
    d.markers = {consuming, plain};
    MapFixture f(d, /*animate=*/true);

    const GeoCamera before = f.map->camera();
    // The pin's box has its tip on the position: tap a little above it.
    click(f.map, f.map->screenOf(consuming.position) - QPointF(0, 12));
    EXPECT_EQ(consumedTaps, 1);
    EXPECT_EQ(f.map->camera(), before);
    EXPECT_FALSE(f.map->runningMove().has_value());

    click(f.map, f.map->screenOf(plain.position) - QPointF(0, 12));
    EXPECT_EQ(plainTaps, 1);
    ASSERT_TRUE(f.map->runningMove().has_value());
    EXPECT_EQ(f.map->cameraPosition().target, plain.position);
    EXPECT_DOUBLE_EQ(f.map->cameraPosition().zoom, 12.0);  // the zoom is kept
    ASSERT_TRUE(pumpUntil([&] { return !f.map->runningMove().has_value(); }));
    EXPECT_NEAR(f.map->camera().target.latitude, 23.82, 1e-9);
    EXPECT_NEAR(f.map->camera().target.longitude, 90.43, 1e-9);
}

TEST(MapSurface, KeyboardStepsAddUpAndStopAtTheZoomLimits) {
    MapFixture f(dhaka(10), /*animate=*/true);
    for (int i = 0; i < 3; ++i) QTest::keyClick(f.map, Qt::Key_Plus);
    // Each step starts from where the move in progress ends.
    EXPECT_DOUBLE_EQ(f.map->cameraPosition().zoom, 13.0);
    ASSERT_TRUE(pumpUntil([&] { return !f.map->runningMove().has_value(); }));
    EXPECT_DOUBLE_EQ(f.map->camera().zoom, 13.0);

    struct Case {
        double delta;
        double expected;
    };
    for (const Case& c : {Case{20, 22}, Case{-40, 2}}) {
        f.controller->zoomBy(c.delta);
        EXPECT_DOUBLE_EQ(f.map->cameraPosition().zoom, c.expected) << c.delta;
        ASSERT_TRUE(pumpUntil([&] { return !f.map->runningMove().has_value(); }));
        EXPECT_DOUBLE_EQ(f.map->camera().zoom, c.expected);
    }
    // Other keys pass on.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(f.map, &other);
    EXPECT_FALSE(f.map->runningMove().has_value());
}

TEST(MapSurface, DraggingTheMapStopsARunningMoveWhereItIs) {
    MapFixture f(dhaka(10), /*animate=*/true);
    f.controller->moveTo(GeoPosition{22.0, 91.0});
    ASSERT_TRUE(f.map->runningMove().has_value());
    QTest::mousePress(f.map, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(f.map, QPoint(260, 230));
    QTest::mouseRelease(f.map, Qt::LeftButton, {}, QPoint(260, 230));
    EXPECT_FALSE(f.map->runningMove().has_value());
    const GeoCamera stopped = f.map->camera();
    pumpTurns(20);
    EXPECT_EQ(f.map->camera(), stopped);
    EXPECT_LT(stopped.zoom, 17.0);
}

TEST(MapSurface, AMoveAnswersOnceItIsOver) {
    // With motion on, a move answers when its camera has arrived, and one that a newer move
    // replaces answers then.
    MapFixture f(dhaka(10), /*animate=*/true);
    auto first = f.controller->moveTo(GeoPosition{22.0, 91.0});
    EXPECT_FALSE(first.isCompleted());
    auto second = f.controller->moveTo(GeoPosition{24.0, 89.0});
    ASSERT_TRUE(pumpUntil([&] { return first.isCompleted(); }));
    EXPECT_FALSE(second.isCompleted());
    EXPECT_TRUE(f.map->runningMove().has_value());
    ASSERT_TRUE(pumpUntil([&] { return second.isCompleted(); }));
    EXPECT_FALSE(f.map->runningMove().has_value());
    EXPECT_NEAR(f.map->camera().target.latitude, 24.0, 1e-9);
    EXPECT_NEAR(f.map->camera().target.longitude, 89.0, 1e-9);
    EXPECT_DOUBLE_EQ(f.map->camera().zoom, 17.0);

    // With motion off the camera lands at once, and so does the answer.
    MapFixture still(dhaka(10));
    auto landed = still.controller->moveTo(GeoPosition{22.0, 91.0});
    EXPECT_TRUE(landed.isCompleted());
    EXPECT_DOUBLE_EQ(still.map->camera().zoom, 17.0);
}

TEST(MapSurface, TapsAndLongPressesReportTheirPosition) {
    std::optional<GeoPosition> tapped;
    std::optional<GeoPosition> pressed;
    MapViewDescription d = dhaka(14);
    d.onTap = [&](const GeoPosition& p) { tapped = p; };
    d.onLongPress = [&](const GeoPosition& p) { pressed = p; };
    MapFixture f(d);
    click(f.map, QPointF(200, 200));
    ASSERT_TRUE(tapped.has_value());
    EXPECT_NEAR(tapped->latitude, 23.8103, 1e-6);
    EXPECT_FALSE(pressed.has_value());

    // A secondary click is a long press; so is holding the pointer still.
    QTest::mouseClick(f.map, Qt::RightButton, {}, QPoint(300, 200));
    ASSERT_TRUE(pressed.has_value());
    EXPECT_GT(pressed->longitude, 90.4125);
    pressed.reset();
    tapped.reset();
    QTest::mousePress(f.map, Qt::LeftButton, {}, QPoint(100, 200));
    ASSERT_TRUE(pumpUntil([&] { return pressed.has_value(); }));
    QTest::mouseRelease(f.map, Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_LT(pressed->longitude, 90.4125);
    EXPECT_FALSE(tapped.has_value());  // the long press is not also a tap
}

TEST(MapSurface, MarkersDragFromWhereTheyWereGrabbed) {
    std::vector<std::string> events;
    std::optional<GeoPosition> ended;
    MapViewDescription d = dhaka(15);
    MapMarker pin;
    pin.id = "p1";
    pin.position = d.initialCamera.target;
    pin.anchor = QPointF(0.5, 0.96);
    pin.draggable = true;
    pin.onDragStart = [&](const GeoPosition&) { events.push_back("start"); };
    pin.onDrag = [&](const GeoPosition&) { events.push_back("drag"); };
    pin.onDragEnd = [&](const GeoPosition& p) {
        events.push_back("end");
        ended = p;
    };
    d.markers = {pin};
    MapFixture f(d);
    const GeoCamera before = f.map->camera();
    const QPoint grab(200, 190);  // 10 px above the tip, inside the pin
    QTest::mousePress(f.map, Qt::LeftButton, {}, grab);
    QTest::mouseMove(f.map, grab + QPoint(40, 0));
    EXPECT_EQ(f.map->draggedMarkerId(), std::optional<std::string>("p1"));
    QTest::mouseRelease(f.map, Qt::LeftButton, {}, grab + QPoint(40, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"start", "drag", "end"}));
    EXPECT_FALSE(f.map->draggedMarkerId().has_value());
    ASSERT_TRUE(ended.has_value());
    // The point under the pin moved 40 px to the right; the map itself did not move.
    const QPointF landed = f.map->screenOf(*ended);
    EXPECT_NEAR(landed.x(), 240, 0.5);
    EXPECT_NEAR(landed.y(), 200, 0.5);
    EXPECT_EQ(f.map->camera(), before);
}

TEST(MapSurface, EachMarkerBoxCarriesItsKey) {
    int taps = 0;
    MapViewDescription d = dhaka(15);
    MapMarker pin;
    pin.id = "p0";
    pin.position = d.initialCamera.target;
    pin.anchor = QPointF(0.5, 0.96);
    pin.consumeTapEvents = true;
    pin.onTap = [&] { ++taps; };
    MapMarker picture;
    picture.id = "p1";
    picture.position = GeoPosition{23.8113, 90.4135};
    picture.icon.bytes = pngOf(QImage(8, 8, QImage::Format_ARGB32));
    picture.icon.width = 30;
    picture.anchor = QPointF(0, 0);
    d.markers = {pin, picture};
    MapFixture f(d);

    const auto key = [&](const char* id) {
        return f.map->findChild<QWidget*>(QStringLiteral("map-surface-marker-") +
                                          QString::fromUtf8(id));
    };
    QWidget* p0 = key("p0");
    QWidget* p1 = key("p1");
    ASSERT_NE(p0, nullptr);
    ASSERT_NE(p1, nullptr);
    // The default pin's 40 x 40 box stands with its anchor on the position; a picture with only
    // a width is as tall as it is wide.
    EXPECT_EQ(p0->geometry(), QRectF(180, 200 - 0.96 * 40, 40, 40).toAlignedRect());
    const QPointF corner = f.map->screenOf(picture.position);
    EXPECT_EQ(p1->geometry(), QRectF(corner, QSizeF(30, 30)).toAlignedRect());

    // The key follows its marker when the map moves, and takes no pointer: a click on it is a
    // tap on the marker.
    QTest::keyClick(f.map, Qt::Key_Plus);
    const QPointF moved = f.map->screenOf(picture.position);
    EXPECT_EQ(p1->geometry(), QRectF(moved, QSizeF(30, 30)).toAlignedRect());
    click(f.map, QPointF(p0->geometry().center()));
    EXPECT_EQ(taps, 1);

    // A marker that leaves the description takes its key with it.
    MapViewDescription fewer = d;
    fewer.markers = {pin};
    f.map->setDescription(fewer);
    EXPECT_NE(key("p0"), nullptr);
    EXPECT_EQ(key("p1"), nullptr);
}

TEST(MapSurface, OverlaysLieByZIndexThenKindThenOrder) {
    MapViewDescription d = dhaka();
    auto tiles = std::make_shared<PreparedTileProvider>();
    d.tileOverlays = {MapTileOverlay{"t1", tiles, 0, 5, true}, MapTileOverlay{"t2", tiles, 0, 5, true}};
    d.groundOverlays = {MapGroundOverlay{"g", pngOf(QImage(2, 2, QImage::Format_RGB32)), {}, 0, 0, 5, true},
                        MapGroundOverlay{"g2", {}, {}, 0, 0, 5, true}};
    d.polygons = {MapPolygon{}, MapPolygon{}};
    d.polygons[0].zIndex = 1;
    d.polygons[1].zIndex = 9;
    MapFixture f(d);
    using Run = std::vector<std::pair<int, int>>;
    EXPECT_EQ(f.map->overlayLayerRuns(),
              (std::vector<Run>{{{2, 0}}, {{0, 0}}, {{0, 1}}, {{1, 0}, {1, 1}}, {{2, 1}}}));
}

// A slot's generation rises with another provider object or a clear, each with one reset; the
// same provider again changes nothing. The map view stamps the tiles it asks for with it.
TEST(OverlayTileSlot, ANewProviderOrAClearRaisesTheGeneration) {
    auto first = std::make_shared<PreparedTileProvider>();
    auto second = std::make_shared<PreparedTileProvider>();
    OverlayTileSlot slot(first);
    int resets = 0;
    slot.reset().addListener([&] { ++resets; });
    EXPECT_EQ(slot.generation(), 0);
    slot.setProvider(first);
    EXPECT_EQ(slot.generation(), 0);
    EXPECT_EQ(resets, 0);
    slot.setProvider(second);
    EXPECT_EQ(slot.generation(), 1);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(slot.provider(), second);
    slot.clear();
    EXPECT_EQ(slot.generation(), 2);
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(slot.provider(), second);
}

TEST(MapSurface, TileOverlaySlotsFollowTheDescription) {
    MapViewDescription d = dhaka();
    auto first = std::make_shared<PreparedTileProvider>();
    d.tileOverlays = {MapTileOverlay{"mouza-detail", first, 0, 0, true}};
    MapFixture f(d);
    // Clearing an overlay the map does not hold changes nothing.
    f.controller.reset();
    f.map->clearTileCache("other");
    ASSERT_NE(f.map->overlaySlot("mouza-detail"), nullptr);
    f.map->clearTileCache("mouza-detail");
    EXPECT_EQ(f.map->overlaySlot("mouza-detail")->generation(), 1);
    // The camera handle does the same.
    MapViewController handle = f.map->controller();
    handle.clearTileCache("mouza-detail");
    EXPECT_EQ(f.map->overlaySlot("mouza-detail")->generation(), 2);
    handle.clearTileCache("other");
    // Another provider is another generation; the same provider is not.
    MapViewDescription next = d;
    next.tileOverlays[0].tileProvider = std::make_shared<PreparedTileProvider>();
    f.map->setDescription(next);
    EXPECT_EQ(f.map->overlaySlot("mouza-detail")->generation(), 3);
    f.map->setDescription(next);
    EXPECT_EQ(f.map->overlaySlot("mouza-detail")->generation(), 3);
    // Gone and back: a new slot from generation 0.
    MapViewDescription without = next;
    without.tileOverlays.clear();
    f.map->setDescription(without);
    EXPECT_EQ(f.map->overlaySlot("mouza-detail"), nullptr);
    f.map->setDescription(next);
    EXPECT_EQ(f.map->overlaySlot("mouza-detail")->generation(), 0);
}

TEST(MapSurface, OverlayTilesAreAskedForAndDrawn) {
    MapViewDescription d = dhaka(3);
    auto provider = std::make_shared<PreparedTileProvider>();
    QImage red(256, 256, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray png = pngOf(red);
    // The zoom 3 tile that holds Dhaka (column 6, row 3).
    provider->put(3, 6, 3, TileBytes(png.begin(), png.end()));
    d.tileOverlays = {MapTileOverlay{"mouza-detail", provider, 0, 0, true}};
    MapFixture f(d);
    ASSERT_TRUE(pumpUntil([&] { return f.map->cachedTileCount() > 0; }));
    const QImage shot = f.map->grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 200), QColor(Qt::red));
}

TEST(MapSurface, APositionWithoutATileShowsAsAnInvisibleTile) {
    auto provider = std::make_shared<PreparedTileProvider>();
    QImage red(256, 256, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray png = pngOf(red);
    provider->put(3, 6, 3, TileBytes(png.begin(), png.end()));

    // The map view's image of a position the provider has nothing for: an image, fully clear.
    std::optional<QImage> none;
    ProviderTileImage{provider, 4, 12, 6}.load().onComplete(
        [&](const quillmark::framework::Future<QImage>& f) {
            if (!f.hasError()) none = f.value();
        });
    ASSERT_TRUE(pumpUntil([&] { return none.has_value(); }));
    ASSERT_FALSE(none->isNull());
    for (int y = 0; y < none->height(); ++y)
        for (int x = 0; x < none->width(); ++x) EXPECT_EQ(none->pixelColor(x, y).alpha(), 0);

    // On the map: after zooming in from the red tile, the positions of zoom 4 have no tile, and
    // the coarser red tile must not show through them.
    MapViewDescription d = dhaka(3);
    d.tileOverlays = {MapTileOverlay{"mouza-detail", provider, 0, 0, true}};
    MapFixture f(d);
    ASSERT_TRUE(pumpUntil([&] { return f.map->cachedTileCount() > 0; }));
    ASSERT_EQ(f.map->grab().toImage().pixelColor(200, 200), QColor(Qt::red));
    f.controller->zoomIn();
    ASSERT_TRUE(pumpUntil([&] {
        f.map->grab();
        return std::lround(f.map->cameraPosition().zoom) == 4 && f.map->pendingTileCount() == 0;
    }));
    pumpTurns(4);
    EXPECT_NE(f.map->grab().toImage().pixelColor(200, 200), QColor(Qt::red));
    // The clear tiles are held like any other, not asked for again at every move.
    EXPECT_GT(f.map->cachedTileCount(), 1);
}

TEST(MapSurface, ShapesTooSmallToDrawAreLeftOut) {
    MapViewDescription d = dhaka(14);
    const GeoPosition c = d.initialCamera.target;
    MapPolygon two;
    two.points = {c, GeoPosition{c.latitude + 0.001, c.longitude}};
    two.fillColor = Qt::red;
    two.strokeColor = Qt::red;
    two.strokeWidth = 8;
    MapPolyline one;
    one.points = {c};
    one.color = Qt::red;
    one.width = 8;
    MapPolyline line;
    line.points = {GeoPosition{c.latitude, c.longitude - 0.01}, GeoPosition{c.latitude, c.longitude + 0.01}};
    line.color = Qt::blue;
    line.width = 6;
    d.polygons = {two};
    d.polylines = {one, line};
    MapFixture f(d);
    const QImage shot = f.map->grab().toImage();
    int red = 0;
    int blue = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor px = shot.pixelColor(x, y);
            if (px == QColor(Qt::red)) ++red;
            if (px == QColor(Qt::blue)) ++blue;
        }
    }
    EXPECT_EQ(red, 0);
    EXPECT_GT(blue, 100);  // the two-point line is drawn
}

TEST(MapSurface, GroundOverlaysTurnByTheirBearing) {
    // A 2 x 2 image whose top-left pixel is red, the others green.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    image.setPixelColor(0, 0, Qt::red);
    struct Case {
        double bearing;
        QPoint redAt;  // screen point that must be red
    };
    for (const Case& c : {Case{360, QPoint(150, 150)}, Case{90, QPoint(250, 150)}}) {
        MapViewDescription d = dhaka(12);
        MapFixture probe(dhaka(12));
        // Bounds 200 px square around the middle of the view.
        const GeoPosition nw = probe.map->positionAt(QPointF(100, 100));
        const GeoPosition se = probe.map->positionAt(QPointF(300, 300));
        d.groundOverlays = {MapGroundOverlay{"map", pngOf(image),
                                             GeoBounds{GeoPosition{se.latitude, nw.longitude},
                                                       GeoPosition{nw.latitude, se.longitude}},
                                             c.bearing, 0, 0, true}};
        MapFixture f(d);
        const QImage shot = f.map->grab().toImage();
        // Smooth scaling blends a little at the pixel's edges.
        const QColor red = shot.pixelColor(c.redAt);
        EXPECT_TRUE(red.red() > 200 && red.green() < 60) << c.bearing << " " << red.name().toStdString();
        const QColor green = shot.pixelColor(QPoint(150, 250));
        EXPECT_TRUE(green.green() > 200 && green.red() < 60) << c.bearing;
    }
}

TEST(MapSurface, BaseTilesWaitUntilTheMapIsStillAndTapsLoadNone) {
    int fetched = 0;
    BaseMapLayersBuilder base = [&fetched](quillmark::GoogleTileMapType) {
        BaseMapRaster raster;
        raster.id = "imagery";
        raster.fetch = [&fetched](int, int, int) {
            ++fetched;
            return quillmark::framework::readyFuture(std::optional<TileBytes>());
        };
        return std::vector<BaseMapRaster>{raster};
    };
    MapFixture f(dhaka(10), false, base);
    ASSERT_TRUE(pumpUntil([&] { return fetched > 0; }));
    const int settled = f.map->baseTileRequests();
    // A burst of moves asks for nothing until the camera has been still.
    for (int i = 0; i < 5; ++i) {
        f.map->jumpTo(GeoPosition{23.8 + 0.05 * i, 90.4}, 10);
        f.map->repaint();
        EXPECT_EQ(f.map->baseTileRequests(), settled);
    }
    ASSERT_TRUE(pumpUntil([&] { return f.map->baseTileRequests() > settled; }));
    pumpTurns(4);
    const int afterMove = f.map->baseTileRequests();
    // A tap moves nothing and asks for no tiles (failed tiles are not asked again).
    click(f.map, QPointF(200, 200));
    QTest::qWait(kBaseTileDebounceMs + 100);
    EXPECT_EQ(f.map->baseTileRequests(), afterMove);
}

TEST(MapSurface, TheCameraHandleOutlivesTheMapHarmlessly) {
    auto f = std::make_unique<MapFixture>(dhaka(10));
    MapViewController controller = *f->controller;
    EXPECT_TRUE(controller.isReady());
    f->map->deleteLater();
    pumpTurns(4);
    EXPECT_FALSE(controller.isReady());
    EXPECT_FALSE(controller.cameraPosition().has_value());
    controller.zoomIn();  // nothing happens, nothing breaks
}

namespace {
// Holds every tile request open until the test answers it.
class HeldTiles : public TileProvider {
  public:
    quillmark::framework::Future<ProviderTile> getTile(int, int, std::optional<int>) override {
        promises.emplace_back();
        return promises.back().future();
    }
    std::vector<quillmark::framework::Promise<ProviderTile>> promises;
};
}  // namespace

TEST(MapSurface, TileAnswersAfterTheMapIsGoneAreDropped) {
    auto held = std::make_shared<HeldTiles>();
    std::unique_ptr<MapFixture> f;
    {
        MapViewDescription d = dhaka(5);
        d.tileOverlays = {MapTileOverlay{"mouza-detail", held, 0, 0, true}};
        f = std::make_unique<MapFixture>(d);
    }
    ASSERT_TRUE(pumpUntil([&] { return !held->promises.empty(); }));
    EXPECT_EQ(f->map->pendingTileCount(), static_cast<int>(held->promises.size()));
    delete f->map;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray png = pngOf(red);
    for (auto& promise : held->promises)
        promise.complete(ProviderTile{8, 8, TileBytes(png.begin(), png.end())});
    // The answers must not reach the freed map (a write into it would crash or be reported by
    // the address sanitizer), and the map let go of the overlay's provider.
    pumpTurns(4);
    EXPECT_EQ(held.use_count(), 1);
}

TEST(MapSurface, RefreshedBaseLayersFetchTheirTilesAfresh) {
    int firstFetches = 0;
    int secondFetches = 0;
    bool useSecond = false;
    BaseMapLayersBuilder base = [&](quillmark::GoogleTileMapType) {
        BaseMapRaster raster;
        raster.id = "imagery";  // the same id for both sources
        int* counter = useSecond ? &secondFetches : &firstFetches;
        raster.fetch = [counter](int, int, int) {
            ++*counter;
            QImage blue(256, 256, QImage::Format_RGB32);
            blue.fill(Qt::blue);
            const QByteArray png = pngOf(blue);
            return quillmark::framework::readyFuture(
                std::optional<TileBytes>(TileBytes(png.begin(), png.end())));
        };
        return std::vector<BaseMapRaster>{raster};
    };
    MapFixture f(dhaka(10), false, base);
    ASSERT_TRUE(pumpUntil([&] { return f.map->cachedTileCount() > 0; }));
    const int before = firstFetches;
    EXPECT_GT(before, 0);
    useSecond = true;
    f.map->refreshBaseLayers();
    EXPECT_EQ(f.map->baseLayerGeneration(), 1);
    ASSERT_TRUE(pumpUntil([&] { return secondFetches > 0; }));
    EXPECT_EQ(firstFetches, before);  // the replaced source is asked for nothing more
}

// A base layer with its own image of a tile is drawn from that image, not from the fetched
// bytes; where the image fails, the view draws nothing and does not ask again.
TEST(MapSurface, ABaseLayersOwnTileImageIsWhatIsDrawn) {
    int fetched = 0;
    int loaded = 0;
    BaseMapLayersBuilder base = [&](quillmark::GoogleTileMapType) {
        BaseMapRaster raster;
        raster.id = "google-satellite";
        raster.fetch = [&fetched](int, int, int) {
            ++fetched;
            return quillmark::framework::readyFuture(std::optional<TileBytes>());
        };
        raster.loadImage = [&loaded](int, int x, int) {
            ++loaded;
            if (x % 2 == 1) {
                return quillmark::framework::Future<QImage>::failed(
                    std::make_exception_ptr(std::runtime_error("no Google tile")));
            }
            QImage red(256, 256, QImage::Format_RGB32);
            red.fill(Qt::red);
            return quillmark::framework::readyFuture(red);
        };
        return std::vector<BaseMapRaster>{raster};
    };
    MapFixture f(dhaka(10), false, base);
    ASSERT_TRUE(pumpUntil([&] { return f.map->cachedTileCount() > 0; }));
    pumpTurns(4);
    EXPECT_EQ(fetched, 0) << "the fetched bytes were asked for besides the layer's own image";
    const QImage shot = f.map->grab().toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); y += 4) {
        for (int x = 0; x < shot.width(); x += 4) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
        }
    }
    EXPECT_GT(red, 0) << "no tile image was drawn";
    const int asked = loaded;
    f.map->update();
    pumpTurns(4);
    EXPECT_EQ(loaded, asked) << "a failed tile image was asked for again";
}
