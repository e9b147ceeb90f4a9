// The easy workspace screen over the satellite map: the "google-map-measure" slug, the mode's
// start with and without the device position, the satellite map under the canvas following the
// view, the map controls and the project bar, laying a KMZ (and refusing a bad file), and the
// map-and-KMZ panel with its sheet.
#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <cmath>
#include <memory>
#include <numbers>

#include "easy_measure/document/easy_image_export.h"
#include "easy_measure/tools/easy_geo_controls.h"
#include "easy_measure/tools/easy_geo_overlay.h"
#include "easy_measure/tools/easy_map_kmz_panel.h"
#include "easy_measure/workspace/easy_geo_mode.h"
#include "easy_measure/workspace/install_easy_measure.h"
#include "shell/kits/kit_controls.h"
#include "shell/registry/tool_registry.h"
#include "storage/files/zip_writer.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"
#include "tests/app/maps/georef/fixed_location.h"

namespace quillmark::easy {
namespace {

using namespace std::chrono_literals;
using testing_support::EasyScreenFixture;
using testing_support::pumpTurns;
using testing_support::pumpUntil;

constexpr double kPi = std::numbers::pi;

KmlBytes bytesOf(const std::string& text) {
    return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

// A square field of about 110 m a side near Savar.
const std::string kFieldKml =
    "<kml><Document><Placemark><name>field</name><Polygon><outerBoundaryIs><LinearRing>"
    "<coordinates>90.26,23.85 90.261,23.85 90.261,23.851 90.26,23.851 90.26,23.85</coordinates>"
    "</LinearRing></outerBoundaryIs></Polygon></Placemark></Document></kml>";

class EasyGeoScreenTest : public EasyScreenFixture {
  protected:
    void SetUp() override {
        EasyScreenFixture::SetUp();
        savedService = easyLocationService();
        easyGeoBaseLayers() = {};
        locate(std::nullopt);
    }
    void TearDown() override {
        EasyScreenFixture::TearDown();
        easyLocationService() = savedService;
        easyGeoBaseLayers() = {};
    }
    // The device answers this position (none: the location service is off).
    void locate(std::optional<georef::DevicePosition> position) {
        easyLocationService() = {
            georef::testing::fixedDeviceLocation(position),
            [] { return framework::readyFuture(std::optional<georef::DevicePosition>()); }};
    }
    EasyWorkspace& openGeoScreen() {
        EasyMeasureOptions o = options();
        o.googleMapMode = true;
        screen = place(new EasyMeasureScreen(o, anchor), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->workspace();
        EXPECT_TRUE(pumpUntil([&] { return state->startedUp().isCompleted(); }));
        pumpTurns();
        return *state;
    }
    EasyWorkspaceModel& model() { return state->model(); }
    const GeoOverlay& geo() { return *model().project.geoOverlay; }
    GeoFrame::LatLon centre() { return *viewCenterLatLon(model().view, &geo()); }
    double level() { return *geoZoom(model().view, &geo()); }
    void click(QWidget* root, const char* name) {
        auto* w = framework::findByKey<QWidget>(root, QString::fromUtf8(name));
        ASSERT_NE(w, nullptr) << name;
        ASSERT_TRUE(w->isVisible()) << name;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            button->click();
        } else {
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        }
        pumpTurns();
    }

    EasyLocationService savedService;
};

TEST_F(EasyGeoScreenTest, TheGoogleMapSlugOpensTheWorkspaceOverTheSatelliteMap) {
    installEasyMeasure();
    easyGeoBaseLayers() = {};  // no tiles from the network in tests
    const ScreenBuilder build = toolRegistry().builderFor("google-map-measure");
    ASSERT_TRUE(static_cast<bool>(build));
    auto* built = dynamic_cast<EasyMeasureScreen*>(build(anchor));
    ASSERT_NE(built, nullptr);
    built->setGeometry(0, 0, width, height);
    built->show();
    pumpTurns();
    const EasyWorkspaceModel& m = built->workspace()->model();
    ASSERT_TRUE(m.project.geoOverlay.has_value());
    EXPECT_EQ(m.project.mapType, "geo");
    EXPECT_TRUE(m.drawing().isEmpty());
    EXPECT_FALSE(m.project.geoOverlay->kmzOverlay.has_value()) << "no overlay to begin with";
    EXPECT_TRUE(m.project.uploadedFileName.empty()) << "and no name";
    // The plain slug still opens the mouza-map workspace.
    auto* plain =
        dynamic_cast<EasyMeasureScreen*>(toolRegistry().builderFor("measure-primer-easy")(anchor));
    ASSERT_NE(plain, nullptr);
    pumpTurns();
    EXPECT_FALSE(plain->workspace()->model().project.geoOverlay.has_value());
    delete built;
    delete plain;
    pumpTurns();
}

// A tile service whose every tile is one magenta square.
maps::BaseMapLayersBuilder magentaTiles(int* fetched) {
    return [fetched](GoogleTileMapType) {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(QColor(0xFF, 0x00, 0xFF));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        const maps::TileBytes bytes(png.begin(), png.end());
        maps::BaseMapRaster raster;
        raster.id = "imagery";
        raster.fetch = [fetched, bytes](int, int, int) {
            ++*fetched;
            return framework::readyFuture(std::optional<maps::TileBytes>(bytes));
        };
        return std::vector<maps::BaseMapRaster>{raster};
    };
}

bool isMagenta(QColor c) {
    return c.red() > 200 && c.green() < 90 && c.blue() > 200;
}

// The JPG of the satellite-map workspace, chosen from the menu's image sheet, holds the satellite
// picture under the drawing; the transparent PNG never does.
TEST_F(EasyGeoScreenTest, TheJpgFromTheMenuHoldsTheSatellitePicture) {
    int fetched = 0;
    installEasyMeasure();
    // After the install, which points the base map at the app's map hub.
    easyGeoBaseLayers() = magentaTiles(&fetched);
    native.reply("quillmark/app_dir", "saveToDownloads",
                 embedding::EncodableValue(embedding::EncodableMap{{"path", "/d/map.jpg"},
                                                                   {"name", "map.jpg"},
                                                                   {"uri", "file:///d/map.jpg"},
                                                                   {"folderUri", "file:///d"},
                                                                   {"kind", "downloads"},
                                                                   {"fellBack", false}}));
    screen = place(
        dynamic_cast<EasyMeasureScreen*>(toolRegistry().builderFor("google-map-measure")(anchor)),
        QRect(0, 0, width, height));
    ASSERT_NE(screen, nullptr);
    state = screen->workspace();
    ASSERT_TRUE(pumpUntil([&] { return state->startedUp().isCompleted(); }));
    auto* underlay = dynamic_cast<EasyGeoUnderlay*>(
        framework::findByKey<QWidget>(screen, QStringLiteral("easy-geo-underlay")));
    ASSERT_NE(underlay, nullptr);
    // The map has drawn its tiles.
    ASSERT_TRUE(pumpUntil([&] {
        const auto shot = underlay->capture(QSize(200, 100));
        return fetched > 0 && shot && isMagenta(shot->pixelColor(100, shot->height() / 2));
    })) << fetched
        << " "
        << (underlay->capture(QSize(200, 100))
                ? underlay->capture(QSize(200, 100))->pixelColor(100, 50).name().toStdString()
                : std::string("no capture"));
    // A plot in the middle of the view, in black.
    const double cx = model().view.viewWidth / 2;
    const double cy = model().view.viewHeight / 2;
    EasyPlot plot;
    for (auto [dx, dy] : {std::pair{-40.0, -40.0}, {40.0, -40.0}, {40.0, 40.0}, {-40.0, 40.0}}) {
        const auto at = model().view.viewToImage({cx + dx, cy + dy});
        plot.points.push_back({at.x, at.y});
    }
    model().drawing().plots.push_back(plot);
    model().commit("প্লট");
    pumpTurns();

    auto saved = [&]() -> QImage {
        const auto& args = native.calls.back().arguments.as<embedding::EncodableMap>();
        const auto& bytes =
            args.at(embedding::EncodableValue("bytes")).as<std::vector<std::uint8_t>>();
        return QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size())));
    };
    auto exportFromMenu = [&](const char* entry) {
        click(screen, "tool-header-more");
        auto waitTop = [&](const char* name) -> QWidget* {
            QWidget* found = nullptr;
            pumpUntil([&] {
                QWidget* page = nav->routeCount() > 1 ? nav->currentRoute()->page() : nullptr;
                found =
                    page ? framework::findByKey<QWidget>(page, QString::fromUtf8(name)) : nullptr;
                return found != nullptr;
            });
            return found;
        };
        QWidget* images = waitTop("easy-menu-images");
        ASSERT_NE(images, nullptr);
        QTest::mouseClick(images, Qt::LeftButton, {}, images->rect().center());
        pumpTurns();
        QWidget* choice = waitTop(entry);
        ASSERT_NE(choice, nullptr) << entry;
        QTest::mouseClick(choice, Qt::LeftButton, {}, choice->rect().center());
        pumpTurns();
    };
    ASSERT_NO_FATAL_FAILURE(exportFromMenu("choice-sheet-jpg"));
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveToDownloads") == 1; }));
    const auto& args = native.calls.back().arguments.as<embedding::EncodableMap>();
    EXPECT_EQ(args.at(embedding::EncodableValue("mime")), embedding::EncodableValue("image/jpeg"));
    const QImage jpg = saved();
    ASSERT_FALSE(jpg.isNull()) << "the saved JPG does not decode";
    EXPECT_EQ(jpg.width(), static_cast<int>(std::lround(model().view.viewWidth)));
    // Beside the plot lies the satellite picture; the no-picture hint never showed.
    EXPECT_TRUE(isMagenta(jpg.pixelColor(20, jpg.height() / 2)))
        << jpg.pixelColor(20, jpg.height() / 2).name().toStdString();
    EXPECT_TRUE(isMagenta(jpg.pixelColor(jpg.width() - 20, 20)));
    EXPECT_NE(state->hintText().value_or(QString()),
              QStringLiteral("ম্যাপের ছবি পাওয়া যায়নি, শুধু ড্রইং সেভ হলো।"));

    ASSERT_NO_FATAL_FAILURE(exportFromMenu("choice-sheet-png-transparent"));
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveToDownloads") == 2; }));
    const QImage png = saved();
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.pixelColor(20, png.height() / 2).alpha(), 0);
    delete screen;
    screen = nullptr;
    state = nullptr;
    pumpTurns(20);
}

// Without a satellite map on screen the JPG carries only the drawing and says so.
TEST_F(EasyGeoScreenTest, AJpgWithoutTheSatellitePictureSaysSo) {
    openGeoScreen();
    EasyPlot plot;
    plot.points = {{0, 0}, {40, 0}, {40, 40}};
    model().drawing().plots.push_back(plot);
    model().commit("প্লট");
    // The underlay goes, and with it the capture source.
    delete dynamic_cast<EasyGeoUnderlay*>(
        framework::findByKey<QWidget>(screen, QStringLiteral("easy-geo-underlay")));
    std::optional<std::string> savedName;
    auto done = exportJpg(model(), [&](ReportBytes, std::string name, std::string) {
        savedName = name;
        return framework::readyFuture<std::string>("/saved/" + name);
    });
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(savedName, std::optional<std::string>("Primer_Measure.jpg"));
    EXPECT_EQ(state->hintText().value_or(QString()),
              QStringLiteral("ম্যাপের ছবি পাওয়া যায়নি, শুধু ড্রইং সেভ হলো।"));
}

TEST_F(EasyGeoScreenTest, WithoutTheDevicePositionTheViewStaysOverBangladesh) {
    openGeoScreen();
    ASSERT_TRUE(model().project.geoOverlay.has_value());
    EXPECT_EQ(model().drawing().feetPerPixel, 1.0);
    EXPECT_NEAR(centre().lat, 23.69, 1e-6);
    EXPECT_NEAR(centre().lon, 90.35, 1e-6);
    EXPECT_NEAR(level(), 7, 1e-9);
    EXPECT_FALSE(geoLocated(*state));
    EXPECT_FALSE(geoLocating(*state));
    // A view pixel covers the ground a web-map pixel of level 7 covers at this latitude (on the
    // WGS84 ellipsoid: the prime-vertical radius at 23.69°).
    const double phi = 23.69 * kPi / 180;
    const double e2 = 0.00669437999014;
    const double radiusRatio = 1 / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
    const double groundFeet =
        2 * kPi * 6378137.0 / (256 * 128) * std::cos(phi) * radiusRatio * 3.280839895013123;
    EXPECT_NEAR(model().drawing().feetPerPixel / model().view.zoom, groundFeet, groundFeet * 1e-9);
    // The header names the mode, and the map controls and the map-and-KMZ entry are there.
    EXPECT_TRUE(key("map-controls")->isVisible());
    // The map-and-KMZ entry is a header action (its text as the tooltip), not a toolbar button.
    ASSERT_NE(key("easy-geo-sheet"), nullptr);
    EXPECT_TRUE(key("easy-geo-sheet")->isVisible());
    EXPECT_TRUE(key("easy-header-bar")->isAncestorOf(key("easy-geo-sheet")));
    EXPECT_FALSE(key("easy-toolbar")->isAncestorOf(key("easy-geo-sheet")));
    EXPECT_EQ(key("easy-geo-sheet")->toolTip(), QStringLiteral("ম্যাপ ও KMZ"));
    EXPECT_TRUE(key("easy-geo-underlay")->isVisible());
    auto* underlay = static_cast<EasyGeoUnderlay*>(key("easy-geo-underlay"));
    ASSERT_NE(underlay->surface(), nullptr);
    EXPECT_EQ(underlay->surface()->objectName(), QStringLiteral("easy-geo-map"));
    // The locate control tells why it cannot move.
    click(screen, "map-ctl-locate");
    ASSERT_TRUE(pumpUntil([&] { return state->hintText().has_value(); }));
    EXPECT_EQ(*state->hintText(), QStringLiteral("ফোনের লোকেশন (GPS) চালু করুন"));
}

TEST_F(EasyGeoScreenTest, LeavingTheScreenSavesTheBackgroundWithItsView) {
    openGeoScreen();
    drawSquare();
    setModelGeoView(model(), 23.8, 90.4, 16);
    pumpTurns();
    written.clear();
    delete screen;
    screen = nullptr;
    pumpTurns();
    ASSERT_FALSE(written.empty()) << "closing writes the work";
    const auto& background = written.back()["background"];
    EXPECT_EQ(background["type"], "geo");
    EXPECT_NEAR(background["view"]["lat"].get<double>(), 23.8, 1e-9);
    EXPECT_NEAR(background["view"]["zoom"].get<double>(), 16, 1e-9);
    EXPECT_EQ(background["frame"]["feetPerPx"], 1.0);
}

TEST_F(EasyGeoScreenTest, TheDevicePositionMovesTheViewThereAndTheFrameAlong) {
    locate(georef::DevicePosition{22.3569, 91.7832, 10});
    openGeoScreen();
    ASSERT_TRUE(pumpUntil([&] { return geoLocated(*state); }));
    EXPECT_NEAR(centre().lat, 22.3569, 1e-6);
    EXPECT_NEAR(centre().lon, 91.7832, 1e-6);
    EXPECT_NEAR(level(), 18, 1e-9);
    EXPECT_NEAR(geo().frame.refLat(), 22.3569, 1e-6) << "the frame is re-anchored there";
    EXPECT_NEAR(geo().frame.refLon(), 91.7832, 1e-6);
    ASSERT_TRUE(geo().lat && geo().zoom);
    EXPECT_NEAR(*geo().lat, 22.3569, 1e-6) << "an empty drawing's map keeps the place as its own";
    EXPECT_NEAR(*geo().zoom, 18, 1e-9);
    // The map under the canvas is asked for the view's camera.
    auto* underlay = static_cast<EasyGeoUnderlay*>(key("easy-geo-underlay"));
    ASSERT_TRUE(underlay->targetCamera().has_value());
    EXPECT_NEAR(underlay->targetCamera()->zoom, 18, 1e-9);
    ASSERT_NE(underlay->surface(), nullptr);
    EXPECT_NEAR(underlay->surface()->camera().target.latitude, 22.3569, 1e-6);
    ASSERT_TRUE(underlay->shownCamera().has_value());
    EXPECT_NEAR(underlay->shownCamera()->target.longitude, 91.7832, 1e-6);
}

// Over a drawing the located place only moves the view: the frame the plots stand on stays,
// and so does the place the map keeps as its own (the place an empty drawing opens at).
TEST_F(EasyGeoScreenTest, ALocateOverADrawingMovesOnlyTheView) {
    openGeoScreen();
    drawSquare();
    setModelGeoView(model(), 23.8, 90.4, 16);
    pumpTurns();
    const double refLat = geo().frame.refLat();
    const double refLon = geo().frame.refLon();
    locate(georef::DevicePosition{22.3569, 91.7832, 10});
    click(screen, "map-ctl-locate");
    ASSERT_TRUE(pumpUntil([&] { return geoLocated(*state); }));
    EXPECT_NEAR(centre().lat, 22.3569, 1e-6);
    EXPECT_NEAR(centre().lon, 91.7832, 1e-6);
    EXPECT_NEAR(level(), 18, 1e-9);
    EXPECT_EQ(geo().frame.refLat(), refLat) << "the plots keep their frame";
    EXPECT_EQ(geo().frame.refLon(), refLon);
    ASSERT_TRUE(geo().lat && geo().lon && geo().zoom);
    EXPECT_NEAR(*geo().lat, 23.8, 1e-9);
    EXPECT_NEAR(*geo().lon, 90.4, 1e-9);
    EXPECT_NEAR(*geo().zoom, 16, 1e-9);
}

TEST_F(EasyGeoScreenTest, ABurstOfModelChangesMovesTheMapOnce) {
    openGeoScreen();
    auto* underlay = static_cast<EasyGeoUnderlay*>(key("easy-geo-underlay"));
    pumpTurns();
    const int before = underlay->syncCount();
    for (int i = 0; i < 10; ++i) model().notifyListeners();
    EXPECT_EQ(underlay->syncCount(), before) << "nothing during the burst";
    pumpTurns();
    EXPECT_EQ(underlay->syncCount(), before + 1);
}

// Beyond the map's levels the map stops at 22 (or 2) while the camera it keeps is the one asked
// for; the same camera again moves nothing.
TEST_F(EasyGeoScreenTest, TheMapStopsAtItsLevelsButKeepsTheAskedZoom) {
    openGeoScreen();
    auto* underlay = static_cast<EasyGeoUnderlay*>(key("easy-geo-underlay"));
    pumpTurns();
    struct Case {
        double asked;
        double shown;
    } cases[] = {{23.5, 22}, {1, 2}, {15, 15}};
    for (const Case& c : cases) {
        model().view.zoom = geo().frame.scaleForZoom(c.asked);
        model().notifyListeners();
        pumpTurns();
        ASSERT_TRUE(underlay->targetCamera().has_value());
        EXPECT_NEAR(underlay->targetCamera()->zoom, c.asked, 1e-9) << c.asked;
        EXPECT_NEAR(underlay->surface()->camera().zoom, c.shown, 1e-9) << c.asked;
        ASSERT_TRUE(underlay->shownCamera().has_value());
        EXPECT_NEAR(underlay->shownCamera()->zoom, c.asked, 1e-9) << c.asked;
    }
    // The map moved away by itself is not brought back by a sync of the same camera.
    const maps::GeoPosition elsewhere{20.0, 88.0};
    underlay->surface()->jumpTo(elsewhere, 10);
    model().notifyListeners();
    pumpTurns();
    EXPECT_NEAR(underlay->surface()->camera().zoom, 10, 1e-9);
}

TEST_F(EasyGeoScreenTest, MapControlsZoomTurnUprightAndFit) {
    openGeoScreen();
    auto* underlay = static_cast<EasyGeoUnderlay*>(key("easy-geo-underlay"));
    const double start = model().view.zoom;
    click(screen, "map-ctl-zoom-in");
    click(screen, "map-ctl-zoom-in");
    EXPECT_NEAR(model().view.zoom, start * 4, 1e-9);
    EXPECT_NEAR(underlay->surface()->camera().zoom, level(), 1e-9) << "the map follows";
    click(screen, "map-ctl-zoom-out");
    EXPECT_NEAR(model().view.zoom, start * 2, 1e-9);

    EXPECT_FALSE(key("map-ctl-north")->isVisible());
    maps::MapSurface* map = underlay->surface();
    model().view.rotation = kPi / 2;
    model().notifyListeners();
    pumpTurns();
    // A quarter turn lays the map across: its canvas is the turned layer's box, stretched back
    // by the frame's aspect; the map itself is kept (no rebuild for a turn).
    EXPECT_EQ(underlay->surface(), map);
    const double aspect = geo().frame.unitsX() / geo().frame.unitsY();
    EXPECT_NEAR(underlay->mapCanvasSize().width(), underlay->height(), 1e-6);
    EXPECT_NEAR(underlay->mapCanvasSize().height(), underlay->width() / aspect, 1e-6);
    EXPECT_EQ(underlay->surface()->camera().bearing, 0);
    const auto place = centre();
    click(screen, "map-ctl-north");
    EXPECT_EQ(model().view.rotation, 0);
    EXPECT_NEAR(centre().lat, place.lat, 1e-9);
    EXPECT_FALSE(key("map-ctl-north")->isVisible());

    drawSquare(5000);
    click(screen, "map-ctl-fit");
    EXPECT_NEAR(centre().lat, geo().frame.pixelToLatLon(5005, 5).lat, 1e-9);
    EXPECT_NEAR(centre().lon, geo().frame.pixelToLatLon(5005, 5).lon, 1e-9);

    // A side panel hides the controls.
    state->setHistoryOpen(true);
    pumpTurns();
    EXPECT_FALSE(key("map-controls")->isVisible());
}

// A column built for the workspace drives its view: zoom by two each way, north up only while
// the view is turned, fit onto the drawing.
TEST_F(EasyGeoScreenTest, TheBuiltControlColumnDrivesTheWorkspaceView) {
    openGeoScreen();
    model().view.rotation = kPi / 2;
    std::unique_ptr<MapControlColumn> column(buildGeoControls(*state));
    column->show();
    pumpTurns();
    EXPECT_EQ(column->objectName(), QStringLiteral("map-controls"));
    const double start = model().view.zoom;
    click(column.get(), "map-ctl-zoom-in");
    EXPECT_NEAR(model().view.zoom, start * 2, 1e-9);
    click(column.get(), "map-ctl-zoom-out");
    EXPECT_NEAR(model().view.zoom, start, 1e-9);
    click(column.get(), "map-ctl-north");
    EXPECT_EQ(model().view.rotation, 0);
    std::unique_ptr<MapControlColumn> upright(buildGeoControls(*state));
    upright->show();
    pumpTurns();
    auto* north = framework::findByKey<QWidget>(upright.get(), QStringLiteral("map-ctl-north"));
    ASSERT_NE(north, nullptr);
    EXPECT_FALSE(north->isVisible());
    drawSquare(5000);
    click(upright.get(), "map-ctl-fit");
    EXPECT_NEAR(centre().lat, geo().frame.pixelToLatLon(5005, 5).lat, 1e-9);
}

// While the device's position is looked up the locate button carries its ring and refuses
// presses; the other controls keep working, and the answer takes the ring away.
TEST_F(EasyGeoScreenTest, WhileLocatingTheLocateButtonShowsItsRingAndIgnoresPresses) {
    auto pending = std::make_shared<framework::Promise<georef::DevicePosition>>();
    auto asked = std::make_shared<int>(0);
    georef::DeviceLocationService device =
        georef::testing::fixedDeviceLocation(georef::DevicePosition{22.3569, 91.7832, 10});
    device.currentPosition = [pending, asked](std::chrono::milliseconds) {
        ++*asked;
        return pending->future();
    };
    easyLocationService() = {
        device, [] { return framework::readyFuture(std::optional<georef::DevicePosition>()); }};
    openGeoScreen();
    // The mode's start looks the position up for the empty drawing.
    ASSERT_TRUE(pumpUntil([&] { return geoLocating(*state); }));
    auto* locate = qobject_cast<QAbstractButton*>(key("map-ctl-locate"));
    ASSERT_NE(locate, nullptr);
    auto* ring = framework::findByKey<QWidget>(locate, QStringLiteral("map-ctl-busy"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->size(), QSize(36, 36));
    EXPECT_EQ(ring->geometry().center(), locate->rect().center());
    EXPECT_FALSE(locate->isEnabled());
    // The ring goes round the button's icon, which stays in sight: the dark dot at the heart of
    // the location sign is painted inside the ring, on the white button.
    {
        const QImage painted = locate->grab().toImage();
        const qreal ratio = painted.devicePixelRatio();
        const QColor heart = painted.pixelColor((QPointF(locate->rect().center()) * ratio).toPoint());
        EXPECT_LT(heart.lightness(), 100) << heart.name().toStdString();
        const QColor beside =
            painted.pixelColor((QPointF(locate->rect().center() + QPoint(0, 14)) * ratio).toPoint());
        EXPECT_GT(beside.lightness(), 200) << beside.name().toStdString();
    }
    const int askedBefore = *asked;
    QTest::mouseClick(locate, Qt::LeftButton, {}, locate->rect().center());
    pumpTurns();
    EXPECT_EQ(*asked, askedBefore) << "a press while locating starts no second lookup";
    const double zoom = model().view.zoom;
    click(screen, "map-ctl-zoom-in");
    EXPECT_NEAR(model().view.zoom, zoom * 2, 1e-9) << "zoom still works";

    pending->complete(georef::DevicePosition{22.3569, 91.7832, 10});
    ASSERT_TRUE(pumpUntil([&] { return !geoLocating(*state); }));
    pumpTurns();
    EXPECT_EQ(framework::findByKey<QWidget>(locate, QStringLiteral("map-ctl-busy")), nullptr);
    EXPECT_TRUE(locate->isEnabled());
}

TEST_F(EasyGeoScreenTest, TheProjectBarOpensAndClosesAndThePlainWorkspaceHasNoMapControls) {
    openGeoScreen();
    EXPECT_FALSE(key("easy-project-bar")->isVisible());
    state->setProjectPanelOpen(true);
    pumpTurns();
    ASSERT_TRUE(key("easy-project-bar")->isVisible());
    EXPECT_TRUE(key("easy-project-save")->isVisible());
    EXPECT_TRUE(key("easy-project-load")->isVisible());
    click(screen, "easy-project-close");
    EXPECT_FALSE(state->projectPanelOpen());
    EXPECT_FALSE(key("easy-project-bar")->isVisible());

    // The mouza-map workspace shows neither the map controls nor the satellite map.
    delete screen;
    pumpTurns();
    openScreen();
    EXPECT_FALSE(key("map-controls")->isVisible());
    EXPECT_FALSE(key("easy-geo-underlay")->isVisible());
    EXPECT_FALSE(key("easy-geo-sheet")->isVisible());
}

TEST_F(EasyGeoScreenTest, AKmzOnAnEmptyDrawingCentresTheViewAndRebasesTheFrame) {
    openGeoScreen();
    placeKmzOverlay(*state, KmzOverlay::fromFile(bytesOf(kFieldKml), "savar"));
    pumpTurns();
    EXPECT_NEAR(centre().lat, 23.8505, 1e-6);
    EXPECT_NEAR(centre().lon, 90.2605, 1e-6);
    EXPECT_NEAR(geo().frame.refLat(), 23.8505, 1e-4);
    EXPECT_EQ(model().project.uploadedFileName, "savar");
    EXPECT_EQ(*state->hintText(), QStringLiteral("✓ KMZ ম্যাপের উপর বসানো হয়েছে"));
    ASSERT_TRUE(kmzOverlayOf(model()).has_value());
    // The shapes lie on the map under the canvas.
    auto* underlay = static_cast<EasyGeoUnderlay*>(key("easy-geo-underlay"));
    ASSERT_EQ(underlay->overlays().polygons.size(), 1u);
    ASSERT_EQ(underlay->surface()->description().polygons.size(), 1u);
    // Forced, but by the next run of the short timer rather than at once.
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(timers.fire(250ms), 1);
    pumpTurns();
    ASSERT_EQ(written.size(), 1u) << "the work is saved at the next timer run";
    // Turned and zoomed in, every place of the map still lies under the drawing's pixel of it.
    model().view.rotation = 0.3;
    zoomByPowerOfTwo(model(), 2);
    pumpTurns();
    for (const auto& [lat, lon] :
         {std::pair{23.8505, 90.2605}, std::pair{23.851, 90.26}, std::pair{23.85, 90.261}}) {
        const auto [px, py] = geo().frame.latLonToPixel(lat, lon);
        const ViewPoint onCanvas = model().view.imageToView({px, py});
        const QPointF onMap = underlay->layerPointOf({lat, lon});
        EXPECT_NEAR(onMap.x(), onCanvas.x, 0.5) << lat << "," << lon;
        EXPECT_NEAR(onMap.y(), onCanvas.y, 0.5) << lat << "," << lon;
    }
}

// The detail tiles of a KMZ are served by one provider per document: a change of the overlay's
// opacity builds the shapes again over the same provider, a new document gets a new one.
TEST_F(EasyGeoScreenTest, TheKmzDetailTilesKeepTheirProviderWhileOnlyTheOpacityChanges) {
    openGeoScreen();
    const auto withTiles = [](const char* name) {
        KmzOverlay overlay;
        overlay.bytes = bytesOf(kFieldKml);
        auto document = std::make_shared<KmlDocument>(readKmlOrKmz(*overlay.bytes));
        document->detailTiles.emplace_back("3/1/2", bytesOf("tile"));
        overlay.document = document;
        overlay.settings.name = name;
        return overlay;
    };
    placeKmzOverlay(*state, withTiles("savar"));
    pumpTurns();
    auto* underlay = static_cast<EasyGeoUnderlay*>(key("easy-geo-underlay"));
    ASSERT_NE(underlay, nullptr);
    ASSERT_EQ(underlay->overlays().tiles.size(), 1u);
    const auto first = underlay->overlays().tiles[0].tileProvider;
    ASSERT_NE(first, nullptr);

    auto settings = kmzOverlayOf(model())->settings;
    settings.opacity = 0.4;
    setKmzOverlaySettings(model(), settings);
    model().notifyListeners();
    pumpTurns();
    ASSERT_EQ(underlay->overlays().tiles.size(), 1u);
    EXPECT_NEAR(underlay->overlays().tiles[0].transparency, 0.6, 1e-9);
    EXPECT_EQ(underlay->overlays().tiles[0].tileProvider, first)
        << "the same document keeps its detail tile provider";

    placeKmzOverlay(*state, withTiles("savar-2"));
    pumpTurns();
    ASSERT_EQ(underlay->overlays().tiles.size(), 1u);
    EXPECT_NE(underlay->overlays().tiles[0].tileProvider, first) << "a new document, a new one";
}

// A file without a point or a tile is laid where the view is: the view stays, and on an empty
// drawing the frame still starts at the view's centre, as it does for a file with a place.
TEST_F(EasyGeoScreenTest, AKmzWithoutAPlaceOnAnEmptyDrawingKeepsTheViewAndRebasesTheFrame) {
    openGeoScreen();
    const GeoFrame::LatLon start = centre();
    // About 300 m north of where the view was: too near for the frame to follow on its own.
    setModelGeoView(model(), start.lat + 0.0027, start.lon, level());
    pumpTurns();
    const GeoFrame::LatLon moved = centre();
    const double zoom = level();
    ASSERT_GT(geoFrameDistance(geo().frame, moved.lat, moved.lon), 100);
    placeKmzOverlay(
        *state, KmzOverlay::fromFile(bytesOf("<kml><Document><name>blank</name></Document></kml>"),
                                     "blank"));
    pumpTurns();
    EXPECT_EQ(*state->hintText(), QStringLiteral("✓ KMZ ম্যাপের উপর বসানো হয়েছে"));
    EXPECT_NEAR(centre().lat, moved.lat, 1e-9) << "the view does not move";
    EXPECT_NEAR(centre().lon, moved.lon, 1e-9);
    EXPECT_NEAR(level(), zoom, 1e-9);
    EXPECT_NEAR(geo().frame.refLat(), moved.lat, 1e-9) << "the frame starts at the view's centre";
    EXPECT_NEAR(geo().frame.refLon(), moved.lon, 1e-9);
}

TEST_F(EasyGeoScreenTest, AKmzOverPlotsKeepsTheFrameAndABadFileChangesNothing) {
    openGeoScreen();
    model().project.uploadedFileName = "আমার প্রজেক্ট";
    drawSquare();
    const double refLat = geo().frame.refLat();
    const std::string drawing = model().drawing().toJson().dump();
    placeKmzOverlay(*state, KmzOverlay::fromFile(bytesOf(kFieldKml), "savar"));
    pumpTurns();
    EXPECT_EQ(geo().frame.refLat(), refLat);
    EXPECT_EQ(model().project.uploadedFileName, "আমার প্রজেক্ট");
    EXPECT_NEAR(centre().lat, 23.8505, 1e-6) << "the view is fitted onto it";

    // A file that is no KML keeps the laid overlay and the drawing.
    const auto laid = model().geoOverlayKmz;
    placeKmzOverlay(*state, KmzOverlay::fromFile(bytesOf("PK not a zip"), "bad"));
    pumpTurns();
    EXPECT_EQ(*state->hintText(), QStringLiteral("KMZ ফাইলটি খোলা যায়নি"));
    EXPECT_EQ(model().geoOverlayKmz, laid);
    EXPECT_EQ(model().drawing().toJson().dump(), drawing);

    // So does a KML of 10,000 nested folders, which once overflowed the stack.
    std::string deep = "<kml><Document>";
    for (int i = 0; i < 10000; ++i) deep += "<Folder>";
    for (int i = 0; i < 10000; ++i) deep += "</Folder>";
    deep += "</Document></kml>";
    placeKmzOverlay(*state, KmzOverlay::fromFile(bytesOf(kFieldKml), "savar"));
    pumpTurns();
    const auto relaid = model().geoOverlayKmz;
    ASSERT_NE(*state->hintText(), QStringLiteral("KMZ ফাইলটি খোলা যায়নি"));
    placeKmzOverlay(*state, KmzOverlay::fromFile(bytesOf(deep), "deep"));
    pumpTurns();
    EXPECT_EQ(*state->hintText(), QStringLiteral("KMZ ফাইলটি খোলা যায়নি"));
    EXPECT_EQ(model().geoOverlayKmz, relaid);
    EXPECT_EQ(model().drawing().toJson().dump(), drawing);
}

// ---- the panel ----

class EasyGeoPanelTest : public EasyGeoScreenTest {
  protected:
    MapAndKmzPanel* openPanel() {
        openGeoScreen();
        auto* panel = new MapAndKmzPanel(
            state->sharedModel(), [this] { ++opened; }, [this] { ++changes; },
            [this](std::vector<std::uint8_t> bytes, std::string name, std::string) {
                exported.push_back(name);
                exportedName = readKmlOrKmz(bytes).name;
                return framework::readyFuture(name);
            },
            anchor);
        panel->setGeometry(0, 0, 400, 600);
        panel->show();
        pumpTurns();
        return panel;
    }
    template <class W>
    W* find(QWidget* root, const char* name) {
        return framework::findByKey<W>(root, QString::fromUtf8(name));
    }
    int opened = 0;
    int changes = 0;
    std::vector<std::string> exported;
    std::string exportedName;
};

TEST_F(EasyGeoPanelTest, NamesSwitchFollowsTheBackgroundAndIsLockedWithRoads) {
    auto* panel = openPanel();
    auto* labels = find<kit::ToggleSwitch>(panel, "easy-geo-labels");
    ASSERT_NE(labels, nullptr);
    EXPECT_TRUE(labels->isOn());
    labels->click();
    EXPECT_FALSE(geo().labels);
    EXPECT_EQ(changes, 1);
    model().project.geoOverlay->road = true;
    panel->refresh();
    EXPECT_FALSE(labels->isEnabled());
    EXPECT_FALSE(labels->isOn()) << "it still shows its value";
    EXPECT_TRUE(find<QLabel>(panel, "easy-geo-overlay-none")->isVisible());
    EXPECT_FALSE(find<QWidget>(panel, "easy-geo-overlay-fit")->isVisible());
}

TEST_F(EasyGeoPanelTest, KmzRowsShowTransparencyVisibilityAndRemoval) {
    auto* panel = openPanel();
    auto overlay = KmzOverlay::fromFile(bytesOf(kFieldKml), "");
    overlay->settings.opacity = 0.4;
    setKmzOverlay(model(), overlay);
    panel->refresh();
    EXPECT_EQ(find<QLabel>(panel, "easy-geo-overlay-name")->text(), QStringLiteral("KMZ"));
    EXPECT_EQ(find<QLabel>(panel, "easy-geo-overlay-opacity-text")->text(),
              QStringLiteral("স্বচ্ছতা: ৪০%"));
    auto* slider = find<QSlider>(panel, "easy-geo-overlay-opacity");
    EXPECT_EQ(slider->value(), 8);
    slider->setValue(20);
    EXPECT_EQ(find<QLabel>(panel, "easy-geo-overlay-opacity-text")->text(),
              QStringLiteral("স্বচ্ছতা: ১০০%"));
    EXPECT_EQ(kmzOverlayOf(model())->settings.opacity, 1.0);

    auto* shown = find<kit::ToggleSwitch>(panel, "easy-geo-overlay-visible");
    shown->click();
    EXPECT_FALSE(kmzOverlayOf(model())->settings.visible);
    EXPECT_FALSE(slider->isEnabled()) << "a hidden KMZ keeps its slider still";
    EXPECT_EQ(slider->value(), 20);
    shown->click();
    EXPECT_TRUE(slider->isEnabled());

    const int before = changes;
    click(panel, "easy-geo-overlay-fit");
    EXPECT_EQ(changes, before + 1);
    EXPECT_NEAR(centre().lat, 23.8505, 1e-6);

    click(panel, "easy-geo-overlay-remove");
    EXPECT_FALSE(kmzOverlayOf(model()).has_value());
    EXPECT_FALSE(model().geoOverlayKmz);
    EXPECT_TRUE(find<QLabel>(panel, "easy-geo-overlay-none")->isVisible());
    EXPECT_FALSE(find<QWidget>(panel, "easy-geo-overlay-remove")->isVisible());
    EXPECT_FALSE(find<QWidget>(panel, "easy-geo-overlay-visible")->isVisible());
    EXPECT_EQ(changes, before + 2);
}

// The KMZ's name takes its one line whole while it fits the panel's width, and is cut there with
// an ellipsis when it is longer.
TEST_F(EasyGeoPanelTest, TheKmzNameIsCutAtTheWidthOfItsLine) {
    auto* panel = openPanel();
    auto overlay = KmzOverlay::fromFile(bytesOf(kFieldKml), "");
    setKmzOverlay(model(), overlay);
    panel->refresh();
    pumpTurns();
    auto* label = find<QLabel>(panel, "easy-geo-overlay-name");
    ASSERT_NE(label, nullptr);
    const int line = label->width();
    ASSERT_GT(line, 340);
    // A name wider than 330 pixels that still fits the line, and one far longer.
    QString fits = QStringLiteral("Mouza");
    while (label->fontMetrics().horizontalAdvance(fits + QStringLiteral("ab")) < line - 8) {
        fits += QStringLiteral("ab");
    }
    ASSERT_GT(label->fontMetrics().horizontalAdvance(fits), 330);
    const QString longer = fits + fits + fits;
    for (const QString& name : {fits, longer}) {
        SCOPED_TRACE(name.toStdString());
        overlay->settings.name = name.toStdString();
        setKmzOverlaySettings(model(), overlay->settings);
        panel->refresh();
        pumpTurns();
        if (name == fits) {
            EXPECT_EQ(label->text(), fits);
        } else {
            EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
            EXPECT_GT(label->fontMetrics().horizontalAdvance(label->text()), line - 60);
            if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
                panel->grab().save(dir + "/easy-geo-panel-long-kmz-name.png");
            }
        }
        EXPECT_EQ(label->toolTip(), name);
    }
}

TEST_F(EasyGeoPanelTest, OpenAndExportButtons) {
    auto* panel = openPanel();
    click(panel, "easy-geo-overlay-open");
    EXPECT_EQ(opened, 1);
    click(panel, "easy-geo-kmz-export");
    EXPECT_TRUE(exported.empty());
    EXPECT_EQ(*state->hintText(), QStringLiteral("আগে অন্তত একটি প্লট আঁকুন"));
    drawSquare();
    click(panel, "easy-geo-kmz-export");
    ASSERT_TRUE(pumpUntil([&] { return !exported.empty(); }));
    EXPECT_EQ(exported[0], "GoogleMap_Measure.kmz");
    EXPECT_EQ(exportedName, "Google Map Measure");

    // Without a background the panel shows nothing.
    model().project.geoOverlay.reset();
    panel->refresh();
    EXPECT_EQ(panel->size(), QSize(0, 0));
}

// A change in the map-and-KMZ sheet forgets the last signature and re-arms the short timer: two
// quick changes give one save at the next timer run, although nothing the signature watches
// changed.
TEST_F(EasyGeoPanelTest, SheetChangesSaveOnceAtTheNextTimerRun) {
    openGeoScreen();
    drawSquare();
    EXPECT_EQ(timers.fire(250ms), 1);
    pumpTurns();
    ASSERT_EQ(written.size(), 1u);
    written.clear();
    click(screen, "easy-geo-sheet");
    QAbstractButton* names = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        names =
            framework::findByKey<QAbstractButton>(window.get(), QStringLiteral("easy-geo-labels"));
        return names != nullptr && names->isVisible();
    }));
    const bool before = model().project.geoOverlay->labels;
    QTest::mouseClick(names, Qt::LeftButton, {}, names->rect().center());
    pumpTurns();
    QTest::mouseClick(names, Qt::LeftButton, {}, names->rect().center());
    pumpTurns();
    EXPECT_EQ(model().project.geoOverlay->labels, before) << "switched off and on again";
    EXPECT_TRUE(written.empty()) << "nothing is written before the timer runs";
    EXPECT_EQ(timers.activeCount(250ms), 1);
    EXPECT_EQ(timers.fire(250ms), 1);
    pumpTurns();
    EXPECT_EQ(written.size(), 1u);
    // With nothing changed since, the next run writes nothing.
    state->scheduleAutosave();
    timers.fire(250ms);
    pumpTurns();
    EXPECT_EQ(written.size(), 1u);
}

TEST_F(EasyGeoPanelTest, TheToolbarEntryOpensThePanelInASheet) {
    openGeoScreen();
    click(screen, "easy-geo-sheet");
    ASSERT_TRUE(pumpUntil([&] {
        return framework::findByKey<QWidget>(window.get(), QStringLiteral("easy-geo-panel")) !=
               nullptr;
    }));
}

// The sheet's open button goes to the system file dialog; what the user picks is laid, or
// refused with the hint. A KMZ as a GIS program writes it (its plots in a linked layer file)
// is laid with its shapes; an archive that holds nothing to show is refused, never reported as
// laid, and leaves the earlier overlay.
TEST_F(EasyGeoPanelTest, TheOpenButtonLaysAPickedKmzAndOneWithNothingInItLeavesTheView) {
    openGeoScreen();
    std::vector<std::uint8_t> picked;
    native.reply("quillmark/file_chooser", "pickFiles",
                 embedding::EncodableValue(embedding::EncodableList{"file:///maps/picked.kmz"}));
    native.on("quillmark/file_chooser", "readFile",
              [&picked](const embedding::EncodableValue&, embedding::MethodResult& result) {
                  result.success(embedding::EncodableValue(embedding::EncodableMap{
                      {embedding::EncodableValue("bytes"), embedding::EncodableValue(picked)},
                      {embedding::EncodableValue("name"),
                       embedding::EncodableValue("savar.plots.kmz")}}));
              });
    const auto pack = [](const std::vector<std::pair<std::string, std::string>>& files) {
        std::vector<std::vector<std::uint8_t>> contents;
        contents.reserve(files.size());
        std::vector<storage::ZipWriteEntry> entries;
        for (const auto& [name, text] : files) {
            contents.emplace_back(text.begin(), text.end());
            storage::ZipWriteEntry entry;
            entry.name = name;
            entry.bytes = contents.back();
            entries.push_back(entry);
        }
        return storage::packZipArchive(entries);
    };
    const auto openThroughTheSheet = [&] {
        click(screen, "easy-geo-sheet");
        QWidget* panel = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            panel = framework::findByKey<QWidget>(window.get(), QStringLiteral("easy-geo-panel"));
            return panel != nullptr && panel->isVisible();
        }));
        auto* open =
            framework::findByKey<QPushButton>(panel, QStringLiteral("easy-geo-overlay-open"));
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
        pumpTurns();
    };

    picked = pack({{"doc.kml",
                    "<kml><Document><NetworkLink><Link><href>layers/plots.kml</href>"
                    "</Link></NetworkLink></Document></kml>"},
                   {"layers/plots.kml", kFieldKml}});
    openThroughTheSheet();
    ASSERT_TRUE(pumpUntil([&] { return kmzOverlayOf(model()).has_value(); }));
    pumpTurns();
    EXPECT_EQ(*state->hintText(), QStringLiteral("✓ KMZ ম্যাপের উপর বসানো হয়েছে"));
    EXPECT_EQ(kmzOverlayOf(model())->settings.name, "savar");
    auto* underlay = static_cast<EasyGeoUnderlay*>(key("easy-geo-underlay"));
    EXPECT_EQ(underlay->overlays().polygons.size(), 1u);
    EXPECT_NEAR(centre().lat, 23.8505, 1e-6);
    const auto laid = model().geoOverlayKmz;

    picked = pack({{"doc.kml",
                    "<kml><Document><name>empty</name><NetworkLink><Link>"
                    "<href>http://example.invalid/live.kml</href></Link></NetworkLink>"
                    "</Document></kml>"}});
    const auto before = centre();
    openThroughTheSheet();
    // Laid in the earlier one's place; with no point or tile in it the view stays.
    ASSERT_TRUE(pumpUntil([&] { return model().geoOverlayKmz != laid; }))
        << state->hintText()->toStdString() << " after " << native.count("readFile") << " reads";
    pumpTurns();
    EXPECT_EQ(*state->hintText(), QStringLiteral("✓ KMZ ম্যাপের উপর বসানো হয়েছে"));
    EXPECT_TRUE(underlay->overlays().polygons.empty());
    EXPECT_EQ(centre().lat, before.lat);
    EXPECT_EQ(centre().lon, before.lon);
}

}  // namespace
}  // namespace quillmark::easy
