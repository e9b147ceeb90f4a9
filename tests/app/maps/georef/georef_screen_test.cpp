// The georeferencing screen with a real render worker: its starting values, the layer record it
// reads, point pairs placed and moved through the map's own callbacks, the overlay rebuilt once
// the points rest (and a stale build ignored), the tab rules, the search, the saves and the
// tear-down that stops the worker.
#include "maps/georef/georef_screen.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "maps/base_map/georef_detail_tile_provider.h"
#include "maps/georef/map_image_pane.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using nlohmann::ordered_json;
using quillmark::framework::findByKey;
using quillmark::framework::MediaSettings;
using quillmark::framework::MediaSettingsHost;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

constexpr int kW = 240;
constexpr int kH = 160;

QImage scan() {
    QImage image(kW, kH, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(20, 20, 200, 120);
    p.drawLine(20, 20, 220, 140);
    return image;
}

ImageBytes pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ImageBytes(bytes.begin(), bytes.end());
}

// Three image points and where they lie around Dhaka.
const std::vector<PixelPoint> kPixels{{20, 20}, {220, 20}, {220, 140}};
const std::vector<maps::GeoPosition> kGround{{23.802, 90.400}, {23.802, 90.404}, {23.7996, 90.404}};

struct ScreenFixture {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<MediaSettingsHost> media;
    GeorefScreen* screen = nullptr;
    GeorefScreenState* state = nullptr;
    std::vector<CleanedOverlay> recorded;
    std::vector<ordered_json> saved;
    std::optional<framework::Promise<void>> pendingSave;

    explicit ScreenFixture(std::vector<PixelPoint> points = {},
                           std::optional<ordered_json> record = std::nullopt, bool image = true) {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(600, 700);
        media = std::make_unique<MediaSettingsHost>(window.get(),
                                                    MediaSettings{QSizeF(600, 700), 1.0, true});
        GeorefScreenArgs args;
        const QImage map = scan();
        args.mapBytes = pngOf(map);
        args.imageWidth = kW;
        args.imageHeight = kH;
        if (image) args.mapImage = map;
        args.imagePoints = std::move(points);
        args.title = QStringLiteral("Test mouza");
        args.layerRecord = std::move(record);
        args.recordOverlay = [this](const CleanedOverlay& o) { recorded.push_back(o); };
        args.saveProject = [this](ordered_json r) {
            saved.push_back(std::move(r));
            pendingSave.emplace();
            return pendingSave->future();
        };
        screen = new GeorefScreen(std::move(args), window.get());
        screen->setGeometry(0, 0, 600, 700);
        window->show();
        screen->mount();
        state = screen->georefState();
        EXPECT_TRUE(pumpUntil([this] { return state->workerReady(); }));
        pumpTurns();
    }

    maps::MapViewDescription description() {
        pumpTurns();
        return state->mapSurface()->description();
    }
    QString text(const QString& key) {
        auto* label = findByKey<QLabel>(screen, key);
        return label ? label->text() : QString();
    }
    void placeAllOnTheMap() {
        state->switchGeorefTab(1);
        for (const auto& p : kGround) description().onTap(p);
    }
};

}  // namespace

TEST(GeorefScreen, StartsFromItsDefaults) {
    ScreenFixture f;
    GeorefScreenState& s = *f.state;
    EXPECT_EQ(s.tab(), 0);
    EXPECT_EQ(s.step(), GeorefMode::match);
    EXPECT_EQ(s.cleaningOptions(), (OverlayCleaning{true, 16304189u, 50}));
    EXPECT_DOUBLE_EQ(s.overlayOpacity(), 1.0);
    EXPECT_TRUE(s.labels());
    EXPECT_FALSE(s.unlocked());
    EXPECT_FALSE(s.newPoint());
    EXPECT_EQ(s.camera(), maps::GeoCamera::at(23.8103, 90.4125, 7.0));
    EXPECT_TRUE(s.searchText().isEmpty());
    EXPECT_EQ(s.detailTileCache().size(), 0u);
    EXPECT_FALSE(s.currentFit().has_value());
    EXPECT_FALSE(s.cleanedOverlay().has_value());
    EXPECT_FALSE(s.building());
    const maps::MapViewDescription d = f.description();
    EXPECT_EQ(d.initialCamera, maps::GeoCamera::at(23.8103, 90.4125, 7.0));
    EXPECT_EQ(d.mapType, GoogleTileMapType::hybrid);
    EXPECT_TRUE(d.markers.empty());
    // The numbered pins for the points to come: 0 .. count + 1.
    EXPECT_EQ(s.markerIcons().size(), 2u);
}

namespace {

// How closely the ink inside a pin's round head matches `text` painted there: head pixels far
// from white in common with the text's pixels, over those in either, best over small shifts.
double pinHeadMatch(const QImage& pin, const QString& text) {
    QImage glyph(pin.size(), QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
        QPainter p(&glyph);
        p.scale(3, 3);
        QFont font(QStringLiteral("SolaimanLipi"));
        font.setPixelSize(13);
        font.setWeight(QFont::ExtraBold);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRectF(11, 9, 16, 16), Qt::AlignCenter, text);
    }
    const QPoint centre(57, 51);  // the head's middle at scale 3
    const auto inHead = [&](int x, int y) {
        return std::hypot(x - centre.x(), y - centre.y()) < 23;
    };
    double best = 0;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            int both = 0;
            int either = 0;
            for (int y = 0; y < pin.height(); ++y) {
                for (int x = 0; x < pin.width(); ++x) {
                    if (!inHead(x, y)) continue;
                    const QRgb c = pin.pixel(x, y);
                    const bool ink = qAlpha(c) > 200 && qRed(c) + qGreen(c) + qBlue(c) < 3 * 255 - 150;
                    const int gx = x - dx;
                    const int gy = y - dy;
                    const bool painted = gx >= 0 && gy >= 0 && gx < glyph.width() &&
                                         gy < glyph.height() && qAlpha(glyph.pixel(gx, gy)) > 110;
                    both += ink && painted;
                    either += ink || painted;
                }
            }
            if (either > 0) best = std::max(best, double(both) / either);
        }
    }
    return best;
}

}  // namespace

// The numbered pins of the satellite view: two more than the image points, 114 x 150 pixels
// shown at 38 x 50, eight colours in turn, and their numbers in Bengali digits like every number
// the screen shows.
TEST(GeorefScreen, TheNumberedPinsCycleEightColoursAndCountInBengali) {
    const std::vector<PixelPoint> seven{{20, 20},  {220, 20}, {220, 140}, {20, 140},
                                        {120, 80}, {60, 40},  {180, 120}};
    ScreenFixture three(kPixels);
    EXPECT_EQ(three.state->markerIcons().size(), 5u);
    ScreenFixture f(seven);
    const auto& icons = f.state->markerIcons();
    ASSERT_EQ(icons.size(), 9u);
    const QRgb cycle[] = {0xEF4444, 0x3B82F6, 0xF59E0B, 0x10B981, 0xA855F7,
                          0xEC4899, 0x14B8A6, 0xF97316, 0xEF4444};
    std::vector<QImage> pins;
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(icons.count(i), 1u) << i;
        const QImage pin = QImage::fromData(icons.at(i), "PNG");
        ASSERT_EQ(pin.size(), QSize(114, 150)) << i;
        // Inside the drop, below the white head.
        EXPECT_EQ(pin.pixel(57, 87) & 0xFFFFFF, cycle[i]) << i;
        pins.push_back(pin);
    }
    const QString bengali[] = {QStringLiteral("১"), QStringLiteral("২"), QStringLiteral("৫")};
    const QString ascii[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")};
    const int which[] = {0, 1, 4};
    for (int k = 0; k < 3; ++k) {
        const double asBengali = pinHeadMatch(pins[std::size_t(which[k])], bengali[k]);
        const double asAscii = pinHeadMatch(pins[std::size_t(which[k])], ascii[k]);
        EXPECT_GT(asBengali, 0.5) << which[k];
        EXPECT_GT(asBengali, asAscii + 0.15) << which[k];
    }
    // The colour and the number of one icon are given apart: colour 11 is the cycle's fourth.
    const QImage apart = QImage::fromData(renderPinIcon(11, 7), "PNG");
    ASSERT_EQ(apart.size(), QSize(114, 150));
    EXPECT_EQ(apart.pixel(57, 87) & 0xFFFFFF, 0x10B981u);
    EXPECT_GT(pinHeadMatch(apart, QStringLiteral("৭")), 0.5);
    EXPECT_GT(pinHeadMatch(apart, QStringLiteral("৭")),
              pinHeadMatch(apart, QStringLiteral("৪")) + 0.15);
}

TEST(GeorefScreen, ReadsTheLayerRecordTolerantly) {
    ordered_json record = {{"geo", {{95.0, 181.0}, {23.8, 90.41}, {"x", 1}, {23.81, 90.2}}},
                           {"transparent", false},
                           {"color", 255},
                           {"clear", 70},
                           {"opacity", 0.4},
                           {"labels", false}};
    ScreenFixture f(kPixels, record);
    const auto& sat = f.state->satellitePoints();
    ASSERT_EQ(sat.size(), 2u);
    EXPECT_DOUBLE_EQ(sat[0].latitude, 90);
    EXPECT_DOUBLE_EQ(sat[0].longitude, -179);
    // The damaged third entry ends the list: no later position pairs with the wrong image point.
    EXPECT_EQ(sat[1], (maps::GeoPosition{23.8, 90.41}));
    EXPECT_EQ(f.state->cleaningOptions(), (OverlayCleaning{false, 255u, 70}));
    EXPECT_DOUBLE_EQ(f.state->overlayOpacity(), 0.4);
    const maps::MapViewDescription d = f.description();
    EXPECT_EQ(d.mapType, GoogleTileMapType::satellite);
    EXPECT_EQ(d.initialCamera.zoom, 16.0);
    EXPECT_EQ(d.initialCamera.target, sat[0]);
    // The record written back has the same settings under the same keys.
    const ordered_json out = f.state->buildGeorefProjectRecord();
    std::vector<std::string> keys;
    for (const auto& [k, v] : out.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"local", "geo", "transparent", "color", "clear",
                                              "opacity", "labels"}));
    EXPECT_EQ(out["local"].size(), 3u);
    EXPECT_EQ(out["color"], 255);
    EXPECT_EQ(out["labels"], false);
}

TEST(GeorefScreen, StoredPositionsComeBackOnTheMapsOwnRange) {
    struct Case {
        double lat, lon, wantLat, wantLon;
    };
    const Case cases[] = {
        {23.8, 190, 23.8, -170}, {95, 90.4, 90, 90.4},   {-91, 90.4, -90, 90.4},
        {23.8, 180, 23.8, 180}, {23.8, -180, 23.8, -180}, {23.8, 179.5, 23.8, 179.5},
        {23.8, -190, 23.8, 170}, {23.8, 540, 23.8, -180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lat) + ", " + std::to_string(c.lon));
        const GeorefLayerSettings settings =
            readGeorefLayerSettings(ordered_json{{"geo", {{c.lat, c.lon}}}});
        ASSERT_EQ(settings.satellitePoints.size(), 1u);
        EXPECT_DOUBLE_EQ(settings.satellitePoints[0].latitude, c.wantLat);
        EXPECT_DOUBLE_EQ(settings.satellitePoints[0].longitude, c.wantLon);
    }
}

TEST(GeorefScreen, PlacesPairsThroughTheMapAndBuildsTheOverlay) {
    ScreenFixture f(kPixels);
    EXPECT_EQ(f.text(QStringLiteral("mouza-placement-title")), QStringLiteral("পয়েন্ট ১ বসান"));
    // The refine tab is refused while pairs are missing.
    f.state->switchGeorefTab(2);
    EXPECT_EQ(f.state->tab(), 0);
    ASSERT_FALSE(f.state->messages().empty());
    EXPECT_EQ(f.state->messages().back(), QStringLiteral("আগে অন্তত ২টি পয়েন্ট দুই ম্যাপে মিলিয়ে দিন"));

    f.placeAllOnTheMap();
    EXPECT_EQ(f.state->satellitePoints(), kGround);
    // All matched: another tap adds nothing.
    f.description().onTap({23.9, 90.5});
    EXPECT_EQ(f.state->satellitePoints().size(), 3u);
    ASSERT_TRUE(f.state->currentFit().has_value());
    EXPECT_TRUE(f.state->isFitReady());
    EXPECT_TRUE(f.state->building());
    EXPECT_EQ(f.text(QStringLiteral("mouza-placement-counter")), QStringLiteral("৩/৩"));
    EXPECT_EQ(f.text(QStringLiteral("mouza-placement-title")), QStringLiteral("সব পয়েন্ট সম্পন্ন ✓"));
    const auto d = f.description();
    ASSERT_EQ(d.markers.size(), 3u);
    EXPECT_EQ(d.markers[2].id, "p2");
    EXPECT_TRUE(d.markers[2].draggable);

    ASSERT_TRUE(pumpUntil([&] { return f.state->isOverlayCurrent(); }, 20000));
    EXPECT_FALSE(f.state->building());
    EXPECT_DOUBLE_EQ(f.state->progress(), 1.0);
    ASSERT_EQ(f.recorded.size(), 1u);
    EXPECT_FALSE(f.recorded[0].png.empty());
    EXPECT_EQ(f.recorded[0].bounds, f.state->currentFit()->bounds);

    // Refining: the ground overlay shows in the style step only.
    f.state->switchGeorefTab(2);
    EXPECT_EQ(f.state->step(), GeorefMode::style);
    const auto styled = f.description();
    ASSERT_FALSE(styled.groundOverlays.empty());
    EXPECT_EQ(styled.groundOverlays.back().id, "mouza");
    EXPECT_TRUE(styled.groundOverlays.back().visible);
    ASSERT_EQ(styled.tileOverlays.size(), 1u);
    EXPECT_EQ(styled.tileOverlays[0].id, "mouza-detail");
    // Its tiles come from the screen through the detail tile provider; a tile outside the map
    // is answered without a failure.
    const auto provider = styled.tileOverlays[0].tileProvider;
    ASSERT_NE(std::dynamic_pointer_cast<maps::GeorefDetailTileProvider>(provider), nullptr);
    auto outside = provider->getTile(0, 0, 3);
    ASSERT_TRUE(pumpUntil([&] { return outside.isCompleted(); }, 20000));
    EXPECT_FALSE(outside.hasError());
    // Opacity only changes the layers, not the overlay's currency.
    f.state->setOverlayOpacity(0.25);
    EXPECT_TRUE(f.state->isOverlayCurrent());
    EXPECT_DOUBLE_EQ(f.description().groundOverlays.back().transparency, 0.75);
    // A cleaning option starts a rebuild.
    OverlayCleaning options = f.state->cleaningOptions();
    options.clear = 80;
    f.state->setCleaningOptions(options);
    EXPECT_FALSE(f.state->isOverlayCurrent());
    EXPECT_TRUE(f.state->rebuildScheduled());
}

TEST(GeorefScreen, MarkerDragMovesThePointAndRestartsTheRebuild) {
    ScreenFixture f(kPixels);
    f.placeAllOnTheMap();
    ASSERT_TRUE(pumpUntil([&] { return f.state->isOverlayCurrent(); }, 20000));
    const int before = f.state->overlayGeneration();
    auto marker = f.description().markers[1];
    marker.onDragStart(kGround[1]);
    EXPECT_EQ(f.state->draggedMarker(), std::optional<std::string>("p1"));
    const maps::GeoPosition moved{23.8021, 90.4042};
    const auto fitBefore = f.state->currentFit();
    marker.onDrag(moved);
    // The pin keeps declaring where it was picked up, while the point, the fit and the overlay's
    // timer follow it at once.
    EXPECT_EQ(f.description().markers[1].position, kGround[1]);
    EXPECT_EQ(f.state->satellitePoints()[1], moved);
    ASSERT_TRUE(f.state->currentFit().has_value());
    EXPECT_NE(f.state->currentFit()->meanLon, fitBefore->meanLon);
    EXPECT_TRUE(f.state->rebuildScheduled());
    EXPECT_FALSE(f.state->isOverlayCurrent());
    marker.onDragEnd(moved);
    EXPECT_EQ(f.description().markers[1].position, moved);
    EXPECT_EQ(f.state->satellitePoints()[1], moved);
    EXPECT_FALSE(f.state->draggedMarker().has_value());
    EXPECT_GT(f.state->overlayGeneration(), before);
    EXPECT_FALSE(f.state->isOverlayCurrent());
    EXPECT_TRUE(f.state->rebuildScheduled());
    ASSERT_TRUE(pumpUntil([&] { return f.state->isOverlayCurrent(); }, 20000));
    EXPECT_EQ(f.recorded.size(), 2u);
}

TEST(GeorefScreen, TheSelectedPointsHandleDragsItOnTheMap) {
    ScreenFixture f(kPixels);
    f.placeAllOnTheMap();
    ASSERT_TRUE(pumpUntil([&] { return f.state->mapSurface()->isMapReady(); }));
    f.description().markers[1].onTap();
    EXPECT_EQ(f.state->selectedSatellitePoint(), 1);
    f.description();
    EXPECT_EQ(f.text(QStringLiteral("mouza-placement-title")),
              QStringLiteral("সবুজ হাতল ধরে পয়েন্ট ২ সরান"));
    auto* handle = findByKey<QWidget>(f.screen, QStringLiteral("handle-1"));
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->isVisible());
    maps::MapSurface* map = f.state->mapSurface();
    const QPointF before = map->screenOf(kGround[1]);
    // The handle's box hangs below the point, its top centre on it.
    EXPECT_NEAR(handle->x() + handle->width() / 2.0, before.x(), 1.0);
    EXPECT_NEAR(handle->y(), before.y(), 1.0);
    const auto fitBefore = f.state->currentFit();
    const QPoint grip(handle->width() / 2, 60);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(30, 12));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(30, 12));
    const QPointF after = map->screenOf(f.state->satellitePoints()[1]);
    EXPECT_NEAR(after.x() - before.x(), 30, 0.01);
    EXPECT_NEAR(after.y() - before.y(), 12, 0.01);
    ASSERT_TRUE(f.state->currentFit().has_value());
    EXPECT_NE(f.state->currentFit()->meanLon, fitBefore->meanLon);
    EXPECT_TRUE(f.state->rebuildScheduled());
}

TEST(GeorefScreen, AStaleBuildIsIgnoredAndTooFewPairsDropTheOverlay) {
    ScreenFixture f(kPixels);
    f.placeAllOnTheMap();
    ASSERT_TRUE(pumpUntil([&] { return f.state->isOverlayCurrent(); }, 20000));
    ASSERT_TRUE(f.state->cleanedOverlay().has_value());
    // A build starts, then pairs go until fewer than two remain.
    f.state->buildCleanedOverlay();
    f.state->deletePointPair(0);
    f.state->deletePointPair(0);
    EXPECT_FALSE(f.state->cleanedOverlay().has_value());
    EXPECT_FALSE(f.state->building());
    EXPECT_FALSE(f.state->currentFit().has_value());
    pumpUntil([] { return false; }, 600);
    // The old build's answer changed nothing.
    EXPECT_FALSE(f.state->cleanedOverlay().has_value());
    EXPECT_FALSE(f.state->overlayCurrentFlag());
    EXPECT_EQ(f.recorded.size(), 1u);
}

TEST(GeorefScreen, DeletingAndUndoingPairs) {
    ScreenFixture f({{10, 10}, {200, 20}, {210, 150}, {30, 140}});
    f.state->switchGeorefTab(1);
    for (int i = 0; i < 3; ++i) f.description().onTap({23.80 + i * 0.001, 90.40 + i * 0.002});
    f.state->deletePointPair(1);
    EXPECT_EQ(f.state->imagePoints().size(), 3u);
    EXPECT_EQ(f.state->satellitePoints().size(), 2u);
    EXPECT_EQ(f.state->imagePoints()[1], (PixelPoint{210, 150}));
    f.description();
    EXPECT_EQ(f.text(QStringLiteral("mouza-placement-title")), QStringLiteral("পয়েন্ট ৩ বসান"));
    // The satellite undo takes only the satellite point.
    f.state->undoSatellitePoint();
    EXPECT_EQ(f.state->imagePoints().size(), 3u);
    EXPECT_EQ(f.state->satellitePoints().size(), 1u);
    // The image undo takes the last pair of both lists.
    f.description().onTap({23.81, 90.41});
    f.state->undoImagePoint();
    EXPECT_EQ(f.state->imagePoints().size(), 2u);
    EXPECT_EQ(f.state->satellitePoints().size(), 2u);
    f.state->undoImagePoint();
    f.state->undoImagePoint();
    f.state->undoImagePoint();  // nothing left: no change
    EXPECT_TRUE(f.state->imagePoints().empty());
    EXPECT_TRUE(f.state->satellitePoints().empty());
}

TEST(GeorefScreen, TheMatchingUndoRefitsAndStopsTheWaitingRebuild) {
    ScreenFixture f(kPixels);
    f.placeAllOnTheMap();
    ASSERT_EQ(f.state->step(), GeorefMode::match);
    // The third pair has just been placed: its overlay waits on the timer.
    ASSERT_TRUE(f.state->rebuildScheduled());
    const auto fitted = f.state->currentFit();
    ASSERT_TRUE(fitted.has_value());
    const int generation = f.state->overlayGeneration();
    f.state->undoSatellitePoint();
    EXPECT_EQ(f.state->satellitePoints().size(), 2u);
    EXPECT_EQ(f.state->imagePoints().size(), 3u);
    // The fit follows the two pairs that remain, and no overlay of the three is drawn any more.
    ASSERT_TRUE(f.state->currentFit().has_value());
    EXPECT_NE(f.state->currentFit()->meanLon, fitted->meanLon);
    EXPECT_FALSE(f.state->rebuildScheduled());
    EXPECT_GT(f.state->overlayGeneration(), generation);
    EXPECT_FALSE(f.state->isOverlayCurrent());
    // Placing the point again elsewhere refits at once.
    f.description().onTap({23.7994, 90.4045});
    ASSERT_TRUE(f.state->currentFit().has_value());
    EXPECT_NE(f.state->currentFit()->meanLon, fitted->meanLon);
    EXPECT_TRUE(f.state->rebuildScheduled());
}

TEST(GeorefScreen, PlaceAtTheCentreAndTheRefineUndo) {
    ScreenFixture f(kPixels);
    f.state->switchGeorefTab(1);
    f.state->onCameraMove(maps::GeoCamera::at(kGround[0].latitude, kGround[0].longitude, 17));
    f.state->placeAtMapCentre();
    EXPECT_EQ(f.state->satellitePoints().back(), kGround[0]);
    f.description().onTap(kGround[1]);
    f.description().onTap(kGround[2]);
    f.state->placeAtMapCentre();
    EXPECT_EQ(f.state->messages().back(), QStringLiteral("সব পয়েন্ট বসানো হয়েছে"));
    f.state->switchGeorefTab(2);
    ASSERT_EQ(f.state->step(), GeorefMode::style);
    // A centre inside the map adds a pair at the fitted pixel.
    const maps::GeoPosition inside{23.8008, 90.402};
    f.state->onCameraMove(maps::GeoCamera::at(inside.latitude, inside.longitude, 17));
    f.state->placeAtMapCentre();
    ASSERT_EQ(f.state->imagePoints().size(), 4u);
    EXPECT_EQ(f.state->satellitePoints().size(), 4u);
    EXPECT_EQ(f.state->selectedSatellitePoint(), 3);
    EXPECT_EQ(f.state->messages().back(), QStringLiteral("নতুন পয়েন্ট যোগ হয়েছে ✓"));
    // Far away: refused.
    f.state->onCameraMove(maps::GeoCamera::at(24.5, 91.5, 17));
    f.state->placeAtMapCentre();
    EXPECT_EQ(f.state->messages().back(), QStringLiteral("মৌজা ম্যাপের ভেতরে বসান"));
    EXPECT_EQ(f.state->imagePoints().size(), 4u);
    // Undo in the refine step takes whole pairs down to two.
    f.state->undoSatellitePoint();
    f.state->undoSatellitePoint();
    EXPECT_EQ(f.state->imagePoints().size(), 2u);
    f.state->undoSatellitePoint();
    EXPECT_EQ(f.state->imagePoints().size(), 2u);
    EXPECT_EQ(f.state->messages().back(), QStringLiteral("কমপক্ষে ২টি পয়েন্ট থাকতে হবে"));
}

TEST(GeorefScreen, LongPressPicksTheNearestHandleInTheRefineStep) {
    ScreenFixture f(kPixels);
    f.placeAllOnTheMap();
    const double zoom = 18;
    // The press `offset` screen pixels from the centre of a camera on the first point.
    auto pressAt = [&](QPointF offset) {
        const QPointF world = maps::webMercator256(kGround[0]) + offset / std::pow(2.0, zoom);
        return maps::inverseWebMercator256(world);
    };
    auto aimCamera = [&] {
        f.state->recordViewMetrics(QSizeF(400, 400), 1.0);
        f.state->onCameraMove(maps::GeoCamera::at(kGround[0].latitude, kGround[0].longitude, zoom));
    };
    aimCamera();
    // Not in the match step.
    f.state->pickGeorefHandle(pressAt({0, -16}));
    EXPECT_FALSE(f.state->selectedSatellitePoint().has_value());
    ASSERT_TRUE(pumpUntil([&] { return !f.state->building(); }, 20000));
    f.state->switchGeorefTab(2);
    ASSERT_TRUE(pumpUntil([&] { return !f.state->building(); }, 20000));
    pumpTurns();
    aimCamera();
    // The handle stands 16 px above its point; a press within 36 px of it picks the point,
    // which can then be moved: editing goes on and placing a new point off.
    ASSERT_FALSE(f.state->unlocked());
    f.state->pickGeorefHandle(pressAt({20, -30}));
    EXPECT_EQ(f.state->selectedSatellitePoint(), 0);
    EXPECT_TRUE(f.state->unlocked());
    f.state->setNewPoint(true);
    f.state->pickGeorefHandle(pressAt({20, -30}));
    EXPECT_TRUE(f.state->unlocked());
    EXPECT_FALSE(f.state->newPoint());
    f.state->onSatelliteMapTap(kGround[2]);
    EXPECT_FALSE(f.state->selectedSatellitePoint().has_value());
    // 40 px from the handle: nothing.
    f.state->pickGeorefHandle(pressAt({0, 24}));
    EXPECT_FALSE(f.state->selectedSatellitePoint().has_value());
    // While the cleaned overlay is being built again, a press on the handle picks nothing.
    OverlayCleaning cleaning = f.state->cleaningOptions();
    cleaning.clear += 10;
    f.state->setCleaningOptions(cleaning);
    ASSERT_TRUE(f.state->building());
    f.state->pickGeorefHandle(pressAt({20, -30}));
    EXPECT_FALSE(f.state->selectedSatellitePoint().has_value());
    ASSERT_TRUE(pumpUntil([&] { return !f.state->building(); }, 20000));
    f.state->pickGeorefHandle(pressAt({20, -30}));
    EXPECT_EQ(f.state->selectedSatellitePoint(), 0);
}

TEST(GeorefScreen, SearchMovesTheMapOrExplains) {
    ScreenFixture f;
    // Before the map exists nothing moves.
    f.state->searchCoordinates(QStringLiteral("23.5, 90.5"));
    EXPECT_EQ(f.state->camera(), maps::GeoCamera::at(23.8103, 90.4125, 7.0));
    EXPECT_FALSE(f.state->mapSurface()->isMapReady());
    f.state->switchGeorefTab(1);
    ASSERT_TRUE(pumpUntil([&] { return f.state->mapSurface()->isMapReady(); }));
    pumpTurns();
    f.state->searchCoordinates(QStringLiteral("  "));
    EXPECT_EQ(f.state->messages().back(), QStringLiteral("স্থানাঙ্ক লিখুন — যেমন 23.76, 90.39"));
    f.state->searchCoordinates(QStringLiteral("২৩।৭৬, ৯০।৩৯"));
    const maps::GeoCamera target = f.state->mapSurface()->cameraPosition();
    EXPECT_NEAR(target.target.latitude, 23.76, 1e-9);
    EXPECT_NEAR(target.target.longitude, 90.39, 1e-9);
    EXPECT_DOUBLE_EQ(target.zoom, 17.0);
    EXPECT_EQ(f.state->searchText(), QStringLiteral("২৩।৭৬, ৯০।৩৯"));
}

TEST(GeorefScreen, SavesOnceAtATimeAndReportsTheOutcome) {
    ScreenFixture f(kPixels);
    f.state->saveGeorefWorkspace(true);
    f.state->saveGeorefWorkspace(false);  // ignored while the first runs
    ASSERT_EQ(f.saved.size(), 1u);
    EXPECT_EQ(f.saved[0]["draft"], true);
    EXPECT_TRUE(f.state->saving());
    f.pendingSave->complete();
    ASSERT_TRUE(pumpUntil([&] { return !f.state->saving(); }));
    EXPECT_EQ(f.state->messages().back(), QStringLiteral("ড্রাফট সেভ হয়েছে"));
    f.state->saveGeorefWorkspace(false);
    ASSERT_EQ(f.saved.size(), 2u);
    EXPECT_EQ(f.saved[1]["draft"], false);
    f.pendingSave->completeError(std::make_exception_ptr(std::runtime_error("disk full")));
    ASSERT_TRUE(pumpUntil([&] { return !f.state->saving(); }));
    EXPECT_EQ(f.state->messages().back(), QStringLiteral("প্রজেক্ট সেভ করা যায়নি"));
}

// The back and next steps of the point matching stand centred side by side with 10 pixels and
// the row's spacing of 8 on each side between them, and wrap onto a second line, 6 below the
// first, where the screen is too narrow for both; both stay on screen, above the bottom.
TEST(GeorefScreen, ThePlacementStepsWrapOnANarrowScreen) {
    ScreenFixture f(kPixels);
    f.state->switchGeorefTab(1);
    pumpTurns();
    auto* back = findByKey<QPushButton>(f.screen, QStringLiteral("mouza-placement-back"));
    auto* next = findByKey<QPushButton>(f.screen, QStringLiteral("mouza-placement-next"));
    ASSERT_TRUE(back && next);
    const auto on = [&](QWidget* w) { return QRect(w->mapTo(f.screen, QPoint(0, 0)), w->size()); };
    QRect b = on(back), n = on(next);
    EXPECT_EQ(b.center().y(), n.center().y());
    EXPECT_EQ(n.left() - b.right() - 1, 26);
    EXPECT_NEAR((b.left() + n.right()) / 2.0, f.screen->width() / 2.0, 1.0);

    const int narrow = b.width() + n.width() + 20;
    f.screen->setGeometry(0, 0, narrow, 700);
    pumpTurns();
    b = on(back);
    n = on(next);
    EXPECT_EQ(n.top(), b.bottom() + 1 + 6);
    EXPECT_GE(b.left(), 0);
    EXPECT_LE(n.right(), narrow - 1);
    // The first line holds the back step and the 10-pixel gap after it, centred as one.
    EXPECT_NEAR(b.left() + (b.width() + 8 + 10) / 2.0, narrow / 2.0, 1.0);
    EXPECT_NEAR(n.left() + n.width() / 2.0, narrow / 2.0, 1.0);
    EXPECT_TRUE(back->isVisible() && next->isVisible());
    // The lower step keeps its distance from the bottom of the screen.
    EXPECT_LE(n.bottom(), 700 - 16);
}

TEST(GeorefScreen, WithoutAMapImageTheNextStepBakes) {
    ScreenFixture f(kPixels, std::nullopt, /*image=*/false);
    EXPECT_EQ(findByKey<QWidget>(f.screen, QStringLiteral("mouza-workspace-tab-0")), nullptr);
    ASSERT_NE(findByKey<QWidget>(f.screen, QStringLiteral("mouza-search-card")), nullptr);
    for (const auto& p : kGround) f.description().onTap(p);
    auto* next = findByKey<QPushButton>(f.screen, QStringLiteral("mouza-placement-next"));
    ASSERT_NE(next, nullptr);
    pumpTurns();
    ASSERT_TRUE(next->isEnabled());
    next->click();
    EXPECT_TRUE(f.state->baking());
    ASSERT_TRUE(pumpUntil([&] { return f.state->step() == GeorefMode::style; }, 20000));
    EXPECT_FALSE(f.state->baking());
    EXPECT_TRUE(f.state->bakeFinished());
    EXPECT_TRUE(f.state->isOverlayCurrent());
}

TEST(GeorefScreen, TearDownStopsTheWorker) {
    auto f = std::make_unique<ScreenFixture>(kPixels);
    MapLayerRenderWorker* worker = f->state->worker();
    ASSERT_NE(worker, nullptr);
    EXPECT_FALSE(worker->isClosed());
    f->screen->unmount();
    EXPECT_TRUE(worker->isClosed());
    f.reset();
    EXPECT_TRUE(pumpUntil([] { return MapLayerRenderWorker::runningWorkerCount() == 0; }));
}

// An export waiting for the cleaned overlay is answered when the screen goes: the closed worker
// never finishes that build.
TEST(GeorefScreen, TearDownAnswersAnExportWaitingForTheOverlay) {
    auto f = std::make_unique<ScreenFixture>(kPixels);
    f->placeAllOnTheMap();
    ASSERT_TRUE(f->state->currentFit().has_value());
    framework::Future<void> waiting = f->state->rebuildOverlayForExport();
    EXPECT_FALSE(waiting.isCompleted());
    f->screen->unmount();
    pumpTurns(3);
    EXPECT_TRUE(waiting.isCompleted());
    EXPECT_FALSE(waiting.hasError());
    EXPECT_TRUE(f->recorded.empty()) << "no overlay was built";
    f.reset();
    EXPECT_TRUE(pumpUntil([] { return MapLayerRenderWorker::runningWorkerCount() == 0; }));
}
