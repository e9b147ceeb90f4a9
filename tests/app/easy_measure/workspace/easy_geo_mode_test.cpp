// The satellite workspace's model side: the frame set up and moved with the view while nothing
// is drawn, the device location lookup with its fallbacks, the view controls' zooms, north-up
// and fits, the fit onto a laid KMZ, and the plots' KMZ for Google Earth (names, descriptions,
// ids, coordinates read back, hints of the empty and failed cases).
#include "easy_measure/workspace/easy_geo_mode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/tools/easy_geo_controls.h"
#include "easy_measure/tools/easy_map_kmz_panel.h"
#include "easy_measure/workspace/easy_project_loading.h"
#include "shell/common/zip_reader.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

using framework::Future;
using georef::LocationPermission;
using quillmark::testing::pumpUntil;

// Waits for a future's continuations, which run on later turns of the UI thread.
template <class T>
bool settle(const Future<T>& future) {
    // Completion covers a failed future as well as a fulfilled one, so a caller asserts this
    // result first and only then reads value().
    return pumpUntil([&] { return future.isCompleted(); });
}

constexpr double kPi = std::numbers::pi;

// Works on a bare model with no screen. The expected numbers in the tests rest on the set-up here:
// a canvas of 800 by 600 and a frame at 23.7, 90.4 with one foot to the pixel.
class EasyGeoModeTest : public ::testing::Test {
  protected:
    // Some tests call this again between cases to get an untouched model. It replaces the model
    // but leaves the collected hints as they are, so a test that counts hints must allow for
    // earlier ones.
    void SetUp() override {
        quillmark::testing::ensureApp();
        model = std::make_shared<EasyWorkspaceModel>();
        model->onHint = [this](const QString& text, int) { hints.push_back(text); };
        model->view.viewWidth = 800;
        model->view.viewHeight = 600;
        setGeoFrame(*model, *GeoFrame::create(23.7, 90.4, 1.0));
    }
    // Looked up afresh on each call, so it stays right after a test lays another frame or runs
    // SetUp again. It must not be called once a test has reset the overlay.
    const GeoOverlay& geo() const { return *model->project.geoOverlay; }
    GeoFrame::LatLon centre() const { return *viewCenterLatLon(model->view, &geo()); }
    double level() const { return *geoZoom(model->view, &geo()); }
    // A place `metres` east of the frame's reference.
    double lonEast(double metres) const {
        // Metres become feet and then frame pixels: 1600 m is 5249.34 ft, which at 1 ft per pixel
        // is x = 5249.34. With y left at 0 the place stays on the reference's own row.
        const double px = metres * 3.280839895013123 / geo().frame.feetPerPx();
        return geo().frame.pixelToLatLon(px, 0).lon;
    }
    // Puts the plot straight into the drawing without a commit. The empty defaults for the number
    // and the name let a test see the name that is made up from the plot's place.
    void addPlot(std::vector<EasyPoint> points, std::string dag = "", std::string name = "") {
        EasyPlot plot;
        plot.points = std::move(points);
        plot.dagNo = std::move(dag);
        plot.name = std::move(name);
        model->drawing().plots.push_back(plot);
    }

    std::shared_ptr<EasyWorkspaceModel> model;
    // Hint texts in the order the model gave them, the latest at the back.
    std::vector<QString> hints;
};

// The project record carries the view the surveyor sees when it is written, not the one the
// underlay stored last: the record's writer refreshes the stored view first.
TEST_F(EasyGeoModeTest, TheProjectRecordTakesTheViewAsItIsNow) {
    // Moves the view alone: the overlay is handed over as const, so its stored place still holds
    // the old values when the record is written.
    setGeoView(model->view, geo(), 23.75, 90.45, 17);
    const Json record = model->toProjectJson();
    ASSERT_TRUE(record.contains("background"));
    const Json& view = record.at("background").at("view");
    EXPECT_NEAR(view.at("lat").get<double>(), 23.75, 1e-9);
    EXPECT_NEAR(view.at("lon").get<double>(), 90.45, 1e-9);
    EXPECT_NEAR(view.at("zoom").get<double>(), 17, 1e-9);
    EXPECT_EQ(record.at("version"), "qme-v2");
    EXPECT_EQ(record.at("mapType"), model->project.mapType);
}

// The model's own view steps: a geo view set by place and web-map zoom (3 to 22) notifies once,
// the view's centre and zoom read back, and the background map carries the view as it is now.
// Without a geo underlay they give nothing and change nothing.
TEST_F(EasyGeoModeTest, TheModelSetsAndReadsItsGeoView) {
    int notified = 0;
    auto listening = model->listen([&] { ++notified; });
    struct Case {
        double asked;
        double used;
    };
    // A zoom within the range is used as asked, while 25 comes down to 22 and 1 goes up to 3.
    for (const Case c : {Case{17, 17}, Case{25, 22}, Case{1, 3}}) {
        SCOPED_TRACE(c.asked);
        // Counted anew for each case; otherwise the second round would read 2 where exactly one
        // notification is expected.
        notified = 0;
        model->setGeoView(23.75, 90.45, c.asked);
        EXPECT_EQ(notified, 1);
        ASSERT_TRUE(model->geoZoom().has_value());
        EXPECT_NEAR(*model->geoZoom(), c.used, 1e-9);
        ASSERT_TRUE(model->viewCenterLatLon().has_value());
        EXPECT_NEAR(model->viewCenterLatLon()->lat, 23.75, 1e-9);
        EXPECT_NEAR(model->viewCenterLatLon()->lon, 90.45, 1e-9);
        // The record must carry the limited zoom, not the asked one: 22 for the case of 25.
        const Json background = model->backgroundJson();
        EXPECT_EQ(background.at("type"), "geo");
        EXPECT_NEAR(background.at("view").at("zoom").get<double>(), c.used, 1e-9);
        EXPECT_NEAR(background.at("view").at("lat").get<double>(), 23.75, 1e-9);
    }
    // A view point and the map point under it go both ways, also with the view turned.
    model->view.rotation = 0.3;
    // A point off both axes, so that a lost turn or a swapped sign would show in the round trip.
    const ViewPoint shown = model->view.imageToView({120, -40});
    const ViewPoint back = model->viewToImage(shown);
    EXPECT_NEAR(back.x, 120, 1e-6);
    EXPECT_NEAR(back.y, -40, 1e-6);
    // The view turns about its centre, which makes the centre the one point that taking the turn
    // away leaves in place.
    const ViewPoint centre = model->view.centre();
    const ViewPoint still = model->unrotateViewPoint(centre);
    EXPECT_NEAR(still.x, centre.x, 1e-9);
    EXPECT_NEAR(still.y, centre.y, 1e-9);

    EasyWorkspaceModel plain;
    plain.view.viewWidth = 800;
    plain.view.viewHeight = 600;
    int plainNotified = 0;
    auto plainListening = plain.listen([&] { ++plainNotified; });
    // Compared exactly further down, since a call that does nothing must not even recompute the
    // zoom.
    const double zoom = plain.view.zoom;
    plain.setGeoView(23.75, 90.45, 17);
    EXPECT_EQ(plainNotified, 0);
    EXPECT_EQ(plain.view.zoom, zoom);
    EXPECT_FALSE(plain.geoZoom().has_value());
    EXPECT_FALSE(plain.viewCenterLatLon().has_value());
    EXPECT_TRUE(plain.backgroundJson().is_null());
    // An empty drawing has no extent of its own, so a fixed box of 1000 by 1000 stands in for it.
    const ViewRect empty = plain.contentBounds();
    EXPECT_EQ(std::vector<double>({empty.left, empty.top, empty.right, empty.bottom}),
              std::vector<double>({0, 0, 1000, 1000}));
    // Points still being drawn count before they form a plot. Their box runs from 10, 20 to 110,
    // 70 and gets a margin of 60 on every side: 10 - 60 = -50, 20 - 60 = -40, 110 + 60 = 170 and
    // 70 + 60 = 130.
    plain.drawing().currentPoints = {{10, 20}, {110, 70}};
    const ViewRect drawn = plain.contentBounds();
    EXPECT_EQ(std::vector<double>({drawn.left, drawn.top, drawn.right, drawn.bottom}),
              std::vector<double>({-50, -40, 170, 130}));
}

TEST_F(EasyGeoModeTest, SettingAFrameMakesAGeoBackgroundWithItsFeetPerPixel) {
    // Replaces the frame laid in SetUp. The drawing's scale has to follow the frame's, because
    // lengths and areas are measured with it.
    setGeoFrame(*model, *GeoFrame::create(22, 91, 2.5));
    EXPECT_EQ(model->project.mapType, "geo");
    EXPECT_EQ(model->drawing().feetPerPixel, 2.5);
    EXPECT_TRUE(geo().labels);
    EXPECT_FALSE(geo().road);
    EXPECT_FALSE(geo().kmzOverlay.has_value());
    EXPECT_NEAR(geoFrameDistance(geo().frame, 22, 91), 0, 1e-9);
    // One degree of longitude at the equator is about 111.3 km on the ground.
    const auto equator = *GeoFrame::create(0, 0, 1.0);
    // The figure is a 360th of the circle with the WGS84 equatorial radius: 2π × 6378137 / 360 =
    // 111319.49 m.
    EXPECT_NEAR(geoFrameDistance(equator, 0, 1), 111319.49, 1.0);
}

// The 1400 m and 1600 m cases enclose the distance at which an empty drawing's frame follows the
// view. The 50 km case shows that a drawn plot holds the frame however far the view goes, because
// plot points are frame pixels and would land elsewhere under a new reference.
TEST_F(EasyGeoModeTest, AnEmptyViewMovedFarEnoughTakesTheFrameAlong) {
    struct Case {
        double metres;
        bool drawn;
        bool moved;
    };
    for (const Case c :
         {Case{1600, false, true}, Case{1400, false, false}, Case{50000, true, false}}) {
        // A fresh model for each case, so that neither a plot nor a moved frame carries over into
        // the next distance.
        SetUp();
        if (c.drawn) addPlot({{0, 0}, {10, 0}, {10, 10}});
        // Set so that its removal can be seen: a calibration made on the old frame does not
        // outlive a move to a new one.
        model->drawing().calibrationReference = CalibrationReference{};
        const double lon = lonEast(c.metres);
        // Moving the view leaves the frame where it was; the distance is judged by the call to
        // reanchorGeoFrame below.
        setModelGeoView(*model, 23.7, lon, 17);
        // Taken before the frame moves. The same level can need another view scale under the new
        // reference, so the level is compared and not the scale.
        const double before = level();
        EXPECT_EQ(reanchorGeoFrame(*model), c.moved) << c.metres;
        if (c.moved) {
            EXPECT_NEAR(geo().frame.refLon(), lon, 1e-9);
            EXPECT_FALSE(model->drawing().calibrationReference.has_value());
            // The view stays on the same place and level.
            EXPECT_NEAR(centre().lon, lon, 1e-9);
            EXPECT_NEAR(level(), before, 1e-9);
        } else {
            EXPECT_NEAR(geo().frame.refLon(), 90.4, 1e-12) << c.metres;
        }
    }
    // A line being drawn keeps the frame as well.
    SetUp();
    // One point of an unfinished line is enough, although the drawing holds no plot and 5 km is
    // well beyond the distance that moves an empty one.
    model->activeLine.push_back({1, 1});
    setModelGeoView(*model, 23.7, lonEast(5000), 17);
    EXPECT_FALSE(reanchorGeoFrame(*model));
}

// A location service answering as told.
struct FakeLocation {
    // The defaults take a lookup straight through to a position; a case changes just the answers
    // it is about. `check` answers the first look at the permission and `asked` answers the
    // request that may follow.
    bool on = true;
    LocationPermission check = LocationPermission::whileInUse;
    LocationPermission asked = LocationPermission::whileInUse;
    bool positionFails = false;
    std::optional<georef::DevicePosition> last;
    int requests = 0;
    // The time limit the lookup passed on, zero until a position is asked for.
    std::chrono::milliseconds limit{0};

    // The functions hold a pointer to this object, so it has to stay in place as long as the
    // service is used. Counts must be read from this same object, not from a copy.
    EasyLocationService service() {
        EasyLocationService s;
        s.device.serviceEnabled = [this] { return framework::readyFuture(on); };
        s.device.checkPermission = [this] { return framework::readyFuture(check); };
        s.device.requestPermission = [this] {
            ++requests;
            return framework::readyFuture(asked);
        };
        s.device.currentPosition = [this](std::chrono::milliseconds timeLimit) {
            // Noted before the failure branch, so that a lookup that times out also shows the
            // limit it gave.
            limit = timeLimit;
            if (positionFails) {
                return Future<georef::DevicePosition>::failed(
                    std::make_exception_ptr(georef::LocationTimeoutError()));
            }
            return framework::readyFuture(georef::DevicePosition{24.5, 89.5, 5});
        };
        s.lastKnown = [this] { return framework::readyFuture(last); };
        return s;
    }
};

// Covers each step where a lookup can end: the service, the permission, the single request for it,
// the position and the last known fix. The latitudes tell the sources apart, 24.5 for a current
// position and 22.25 for the last known one.
TEST(EasyGeoLocation, LookupGivesTheStatusOfEachStep) {
    quillmark::testing::ensureApp();
    struct Case {
        const char* name;
        FakeLocation fake;
        EasyGeoFix status;
        double lat;
        int requests;
    };
    FakeLocation off;
    off.on = false;
    FakeLocation deniedThenGranted;
    deniedThenGranted.check = LocationPermission::denied;
    // Copies the first denial and refuses the request too, so the lookup ends as denied after
    // asking once.
    FakeLocation deniedTwice = deniedThenGranted;
    deniedTwice.asked = LocationPermission::denied;
    FakeLocation refusedForGood;
    // A permanent refusal ends the lookup without a request, hence the count of 0 in the table,
    // where a plain denial has 1.
    refusedForGood.check = LocationPermission::deniedForever;
    FakeLocation timeoutWithLast;
    timeoutWithLast.positionFails = true;
    timeoutWithLast.last = georef::DevicePosition{22.25, 91.75, 30};
    FakeLocation timeoutAlone;
    timeoutAlone.positionFails = true;
    Case cases[] = {
        {"ok", FakeLocation{}, EasyGeoFix::ok, 24.5, 0},
        {"service off", off, EasyGeoFix::serviceOff, 0, 0},
        {"asked once and granted", deniedThenGranted, EasyGeoFix::ok, 24.5, 1},
        {"asked once and refused", deniedTwice, EasyGeoFix::denied, 0, 1},
        {"refused for good", refusedForGood, EasyGeoFix::denied, 0, 0},
        {"time-out with a last fix", timeoutWithLast, EasyGeoFix::ok, 22.25, 0},
        {"time-out without", timeoutAlone, EasyGeoFix::failed, 0, 0},
    };
    // Taken by reference: the service writes its counts into this very element, and a copy would
    // leave them behind.
    for (Case& c : cases) {
        const auto service = c.fake.service();
        const auto result = locateDevice(service);
        ASSERT_TRUE(settle(result)) << c.name;
        EXPECT_EQ(result.value().status, c.status) << c.name;
        // Exact, because the position is passed through unchanged, and a lookup without a fix
        // leaves the latitude at 0.
        EXPECT_EQ(result.value().latitude, c.lat) << c.name;
        EXPECT_EQ(c.fake.requests, c.requests) << c.name;
        // Both ways to an ok, the fix and the fallback after a time-out, pass through the position
        // request, so the limit must have arrived there.
        if (c.status == EasyGeoFix::ok) {
            EXPECT_EQ(c.fake.limit, std::chrono::milliseconds(15000)) << c.name;
        }
    }
}

// Whatever stops the current position (a refusal, the service gone, the time limit), the last
// known fix stands in for it, and without one the lookup has failed.
TEST(EasyGeoLocation, AFailureMidRequestFallsBackOnTheLastFixAndAFixKeepsItsAccuracy) {
    quillmark::testing::ensureApp();
    struct Case {
        const char* name;
        std::exception_ptr error;  // none: the position comes
        std::optional<georef::DevicePosition> last;
        EasyGeoFix status;
        std::optional<double> accuracy;
    };
    // A refusal raised by the position request itself ends as failed when there is no last fix.
    // The denied status belongs to the permission step, which every case here has already passed.
    const Case cases[] = {
        {"a fix", nullptr, std::nullopt, EasyGeoFix::ok, 5},
        {"refused while asked, the last fix",
         std::make_exception_ptr(georef::LocationDeniedError()),
         georef::DevicePosition{22.25, 91.75, 30}, EasyGeoFix::ok, 30},
        {"gone while asked, the last fix",
         std::make_exception_ptr(georef::LocationServiceOffError()),
         georef::DevicePosition{22.25, 91.75, 30}, EasyGeoFix::ok, 30},
        {"time-out, the last fix", std::make_exception_ptr(georef::LocationTimeoutError()),
         georef::DevicePosition{22.25, 91.75, 30}, EasyGeoFix::ok, 30},
        {"refused while asked, no last fix",
         std::make_exception_ptr(georef::LocationDeniedError()), std::nullopt, EasyGeoFix::failed,
         std::nullopt},
        {"gone while asked, no last fix",
         std::make_exception_ptr(georef::LocationServiceOffError()), std::nullopt,
         EasyGeoFix::failed, std::nullopt},
    };
    for (const Case& c : cases) {
        EasyLocationService s;
        s.device.serviceEnabled = [] { return framework::readyFuture(true); };
        s.device.checkPermission = [] {
            return framework::readyFuture(LocationPermission::whileInUse);
        };
        s.device.requestPermission = s.device.checkPermission;
        // The error is captured by value. A null exception pointer tests as false, which makes the
        // first case the one that gives a position.
        s.device.currentPosition = [error = c.error](std::chrono::milliseconds) {
            if (error) return Future<georef::DevicePosition>::failed(error);
            return framework::readyFuture(georef::DevicePosition{24.5, 89.5, 5});
        };
        s.lastKnown = [last = c.last] { return framework::readyFuture(last); };
        const auto result = locateDevice(s);
        ASSERT_TRUE(settle(result)) << c.name;
        EXPECT_EQ(result.value().status, c.status) << c.name;
        // The accuracy goes with the fix that was used: 5 from the current position, 30 from the
        // last known one, and none when the lookup failed.
        EXPECT_EQ(result.value().accuracy, c.accuracy) << c.name;
        // Picks the expected latitude by source: the last fix where there is one (22.25), the
        // current position otherwise (24.5), and 0 for a failed lookup.
        EXPECT_EQ(result.value().latitude,
                  c.status == EasyGeoFix::ok ? (c.last ? c.last->latitude : 24.5) : 0.0)
            << c.name;
    }
}

// The unit is chosen after rounding. 0.994 m is 99 cm, but 0.996 m rounds to 100 cm and so reads
// 1.0 m. Anything under a centimetre is shown as 1 cm, never as 0. Metres keep one decimal below
// ten, and 9.96 rounds up to a plain 10.
TEST(EasyGeoLocation, TheFoundHintTellsTheAccuracyInTheUnitThatReads) {
    struct Case {
        std::optional<double> accuracy;
        const char* hint;
    };
    const Case cases[] = {
        {std::nullopt, "আপনার অবস্থান"},
        {0.021, "আপনার অবস্থান · নির্ভুলতা ±২ সেন্টিমিটার"},
        {0.001, "আপনার অবস্থান · নির্ভুলতা ±১ সেন্টিমিটার"},
        {0.994, "আপনার অবস্থান · নির্ভুলতা ±৯৯ সেন্টিমিটার"},
        {0.996, "আপনার অবস্থান · নির্ভুলতা ±১.০ মিটার"},
        {8.16, "আপনার অবস্থান · নির্ভুলতা ±৮.২ মিটার"},
        {9.96, "আপনার অবস্থান · নির্ভুলতা ±১০ মিটার"},
        {1234.4, "আপনার অবস্থান · নির্ভুলতা ±১২৩৪ মিটার"},
    };
    for (const Case& c : cases) {
        LocateResult fix{23.7, 90.4, EasyGeoFix::ok, c.accuracy};
        EXPECT_EQ(locatedHint(fix), QString::fromUtf8(c.hint)) << c.hint;
    }
}

// ---- view controls ----

TEST_F(EasyGeoModeTest, ZoomStepsDoubleAndHalveUntilTheLastLevel) {
    // Half a level off a whole one, so the cap cuts a step short: 20.5, 21.5, then 22 instead of
    // 22.5.
    setModelGeoView(*model, 23.7, 90.4, 20.5);
    const double scale = model->view.zoom;
    zoomByPowerOfTwo(*model, 1);
    EXPECT_NEAR(model->view.zoom, scale * 2, 1e-9);
    EXPECT_NEAR(centre().lat, 23.7, 1e-9) << "about the canvas centre";
    zoomByPowerOfTwo(*model, 1);
    EXPECT_NEAR(level(), 22, 1e-9) << "level 22 is reached first";
    zoomByPowerOfTwo(*model, 1);
    EXPECT_NEAR(level(), 22, 1e-9);
    // Steps down from the level actually reached: 22 gives 21, not the 21.5 that an uncapped 22.5
    // would have led to.
    zoomByPowerOfTwo(*model, -1);
    EXPECT_NEAR(level(), 21, 1e-9);
}

TEST_F(EasyGeoModeTest, NorthUpKeepsThePlaceAndLevelAndTurnsTheViewUpright) {
    setModelGeoView(*model, 23.71, 90.41, 17);
    model->view.rotation = kPi / 2;
    // Read with the view already turned, so the comparison catches a reset that swings the place
    // away from the middle.
    const auto place = centre();
    const double before = level();
    resetNorthUp(*model);
    EXPECT_EQ(model->view.rotation, 0);
    EXPECT_NEAR(centre().lat, place.lat, 1e-9);
    EXPECT_NEAR(centre().lon, place.lon, 1e-9);
    EXPECT_NEAR(level(), before, 1e-9);
    // Whole turns do not count and a tiny rest is taken as upright: 0.004 rad beyond a full turn
    // passes, 0.01 rad does not.
    EXPECT_FALSE(viewIsTurned(0));
    EXPECT_FALSE(viewIsTurned(2 * kPi + 0.004));
    EXPECT_TRUE(viewIsTurned(0.01));
}

TEST_F(EasyGeoModeTest, FitShowsTheDrawingElseTheBackground) {
    // Nothing drawn: the stored view of the background.
    model->project.geoOverlay->lat = 23.6;
    model->project.geoOverlay->lon = 90.3;
    model->project.geoOverlay->zoom = 9;
    // With nothing drawn the fit goes to the overlay's stored place and zoom, which were just set
    // to differ from the current view.
    fitToDrawing(*model);
    EXPECT_NEAR(centre().lat, 23.6, 1e-9);
    EXPECT_NEAR(level(), 9, 1e-9);
    // A single point has no size: level 18 on the point.
    model->drawing().currentPoints.push_back({100, 50});
    fitToDrawing(*model);
    EXPECT_NEAR(level(), 18, 1e-9);
    const auto point = geo().frame.pixelToLatLon(100, 50);
    EXPECT_NEAR(centre().lat, point.lat, 1e-9);
    // A drawn box fills 85 % of the free view.
    model->drawing().currentPoints.clear();
    addPlot({{0, 0}, {400, 0}, {400, 100}});
    fitToDrawing(*model);
    // 32 px of the width and 220 px of the height are left out. The width decides here: 768 / 400
    // = 1.92 against 380 / 100 = 3.8, and 1.92 × 0.85 = 1.632.
    const double expected = std::min((800 - 32) / 400.0, (600 - 220) / 100.0) * 0.85;
    EXPECT_NEAR(model->view.zoom, expected, 1e-9);
    ASSERT_TRUE(drawingBoundsFit(*model).has_value());
}

// The three lines cover the ends of the range: two equal points have no size and get level 18,
// nearly the whole globe would need less than 3, and about a centimetre of ground would need more
// than 20.
TEST_F(EasyGeoModeTest, FitOntoALaidKmzKeepsWithinLevelsThreeToTwenty) {
    struct Case {
        const char* kml;
        double level;
    };
    const std::string head = "<kml><Placemark><LineString><coordinates>";
    const std::string tail = "</coordinates></LineString></Placemark></kml>";
    const Case cases[] = {
        {"90.4,23.7 90.4,23.7", 18},
        {"-170,-80 170,80", 3},
        {"90.4,23.7 90.4000001,23.7000001", 20},
    };
    for (const Case& c : cases) {
        const std::string text = head + c.kml + tail;
        // The bytes are bare KML text, not an archive; the reader accepts both.
        auto overlay = KmzOverlay::fromFile(
            std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end()), "k");
        ASSERT_TRUE(overlay.has_value());
        setKmzOverlay(*model, overlay);
        ASSERT_TRUE(fitToKmz(*model)) << c.kml;
        EXPECT_NEAR(level(), c.level, 1e-9) << c.kml;
        // The fit also writes its level into the overlay's stored view, not just into the current
        // one.
        EXPECT_NEAR(*geo().zoom, c.level, 1e-9) << "the view is kept";
    }
    // Taking the overlay off must drop the file's bytes along with it, otherwise a later save
    // could still find them.
    setKmzOverlay(*model, std::nullopt);
    EXPECT_FALSE(fitToKmz(*model));
    EXPECT_FALSE(model->geoOverlayKmz);
}

TEST_F(EasyGeoModeTest, ARestoredBackgroundBringsItsKmzAndItsSettingsBack) {
    const std::string kml =
        "<kml><Placemark><Point><coordinates>90,23</coordinates></Point></Placemark></kml>";
    // The record holds the frame and the image's settings but not the file, whose bytes are handed
    // over separately.
    const Json project = {
        {"background",
         {{"type", "geo"},
          {"frame", {{"refLat", 23}, {"refLon", 90}, {"feetPerPx", 2}}},
          {"overlay", {{"name", "মৌজা"}, {"opacity", 0.3}, {"visible", false}}}}}};
    ASSERT_TRUE(
        restoreGeoBackground(*model, project, std::vector<std::uint8_t>(kml.begin(), kml.end())));
    EXPECT_EQ(model->drawing().feetPerPixel, 2);
    const auto overlay = kmzOverlayOf(*model);
    ASSERT_TRUE(overlay.has_value());
    // The settings come from the record, not from the file. The extra parentheses keep the macro
    // from splitting the braces at their commas.
    EXPECT_EQ(overlay->settings, (GeoOverlayLayerSettings{"মৌজা", 0.3, false}));
    EXPECT_EQ(overlay->document->allPoints().size(), 1u);
    // Without the file there is no overlay to show.
    ASSERT_TRUE(restoreGeoBackground(*model, project, std::nullopt));
    EXPECT_FALSE(kmzOverlayOf(*model).has_value());
    // Bytes that are no KML or KMZ give the background without an image, and the next save
    // carries neither those bytes nor the image's settings.
    const std::string broken = "PK not a zip";
    // Still true: an unreadable image does not cost the user the background it lay on.
    ASSERT_TRUE(restoreGeoBackground(*model, project,
                                     std::vector<std::uint8_t>(broken.begin(), broken.end())));
    EXPECT_FALSE(kmzOverlayOf(*model).has_value());
    EXPECT_FALSE(model->geoOverlayKmz);
    EXPECT_FALSE(model->toProjectJson().at("background").contains("overlay"));
}

// ---- the plots' KMZ ----

TEST_F(EasyGeoModeTest, PlotsAreNamedByDagNumberNameOrPlaceAndSkippedWhenUnfit) {
    // Has both a number and a name, and the number wins.
    addPlot({{0, 0}, {10, 0}, {10, 10}}, "১২৩", "P1");
    // Two points enclose no area, so this plot gives no entry, but it still counts when the next
    // one is numbered.
    addPlot({{0, 0}, {10, 0}});
    // At 1 ft per pixel 30 × 29.04 = 871.2 sq ft, and at 435.6 sq ft to the shotok that is 2.000.
    // The whole square feet are rounded to 871.
    addPlot({{0, 0}, {30, 0}, {30, 29.04}, {0, 29.04}});  // 871.2 sq ft
    addPlot({{0, 0}, {5, 0}, {5, 5}}, "", "নাম");
    addPlot({{0, 0}, {5, 0}, {5, 5}}, "9");
    // A hidden plot is left out even though it has a number and a proper area.
    model->drawing().plots.back().visible = false;
    const auto entries = measurePlotEntries(*model);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "১২৩");
    // The place in the drawing, counted from one with the skipped plot included, not the place
    // among the entries.
    EXPECT_EQ(entries[1].name, "3");
    EXPECT_EQ(entries[1].description, "২.০০০ শতক · ৮৭১ বর্গফুট");
    EXPECT_EQ(entries[2].name, "নাম");
}

TEST_F(EasyGeoModeTest, KmlOfPlotsAndLinesNumbersEachAndPlacesThemOnTheGlobe) {
    const GeoFrame& frame = geo().frame;
    // The second entry has too few points for a ring and the third already repeats its first
    // corner at the end, which the writer must not close a second time.
    std::vector<MeasurePlotEntry> plots = {
        {"A & B", "d", {{0, 0}, {100, 0}, {100, 100}}},
        {"short", "", {{0, 0}, {1, 1}}},
        {"C", "", {{-50, -50}, {0, -50}, {0, 0}, {-50, -50}}},
    };
    // A single point makes no line, so the first is dropped, while the second keeps its own number
    // and becomes line-2.
    std::vector<std::vector<EasyPoint>> lines = {{{0, 0}}, {{0, 0}, {200, 300}}};
    const KmlDocument doc = buildMeasurePlotsKml(frame, lines, "মাপ", plots);
    ASSERT_EQ(doc.features.size(), 3u);
    EXPECT_EQ(doc.features[0].id, "plot-1");
    // Ids follow the place in the input, so the dropped plot leaves a gap instead of shifting the
    // later ones.
    EXPECT_EQ(doc.features[1].id, "plot-3");
    EXPECT_EQ(doc.features[2].id, "line-2");
    EXPECT_EQ(doc.features[2].name, "লাইন 2");
    ASSERT_EQ(doc.styles.size(), 1u);
    EXPECT_EQ(doc.styles[0].id, std::optional<std::string>("easy-plot"));

    const std::string text = writeKmlText(doc);
    EXPECT_NE(text.find("<name>A &amp; B</name>"), std::string::npos);
    // KML writes colours as alpha, blue, green, red: ff2626dc is the opaque red dc2626. The 33 in
    // the fill below is 51 of 255, a fifth of full opacity.
    EXPECT_NE(text.find("<color>ff2626dc</color>"), std::string::npos);
    EXPECT_NE(text.find("<color>332626dc</color>"), std::string::npos);
    EXPECT_NE(text.find("<styleUrl>#easy-plot</styleUrl>"), std::string::npos);

    const auto kmz = buildKmzArchive(doc);
    ZipReader zip(kmz, 10);
    ASSERT_EQ(zip.entries().size(), 1u);
    EXPECT_EQ(zip.entries()[0].name, "doc.kml");

    // Read back: the triangle written closed (four coordinates) and the ring that was closed
    // already come back with their three corners, the reader dropping the closing repeat, and
    // every corner lies where the frame puts its pixel.
    const KmlDocument back = readKmlOrKmz(kmz);
    // The cast gives null for any other geometry, so the assertion after it also proves that the
    // plot was written as a polygon.
    const auto* triangle = dynamic_cast<const KmlPolygon*>(back.features[0].geometry.get());
    ASSERT_NE(triangle, nullptr);
    ASSERT_EQ(triangle->outerRing.size(), 3u);
    // The second feature is plot C, since the plot before it was dropped. Despite the variable's
    // name it has three corners.
    const auto* square = dynamic_cast<const KmlPolygon*>(back.features[1].geometry.get());
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->outerRing.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto [px, py] = frame.latLonToPixel(triangle->outerRing[i]->latitude,
                                                  triangle->outerRing[i]->longitude);
        // With one foot to the pixel, 0.01 allows a hundredth of a foot for the trip through the
        // text and back.
        EXPECT_NEAR(px, plots[0].points[i].x, 0.01);
        EXPECT_NEAR(py, plots[0].points[i].y, 0.01);
    }
    // The altitude may be missing or zero; a height other than zero fails.
    EXPECT_FALSE(triangle->outerRing[0]->altitude.has_value() &&
                 *triangle->outerRing[0]->altitude != 0);
}

TEST_F(EasyGeoModeTest, SavingPlotsAsKmzTellsWhatWentWrongAndNeverChangesTheDrawing) {
    std::vector<std::string> saved;
    std::vector<std::uint8_t> lastBytes;
    // Stands in for the real save. It notes the name and type and keeps the bytes, so the written
    // archive can be opened again below.
    const KmzSaver saver = [&](std::vector<std::uint8_t> bytes, std::string name,
                               std::string mime) {
        saved.push_back(name + "|" + mime);
        lastBytes = std::move(bytes);
        return framework::readyFuture(std::string("/tmp/") + name);
    };
    // No plot: a hint and no file.
    settle(saveGoogleMapPlotsKmz(*model, "x", saver));
    EXPECT_TRUE(saved.empty());
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0], QStringLiteral("আগে অন্তত একটি প্লট আঁকুন"));

    addPlot({{0, 0}, {10, 0}, {10, 10}});
    // The whole drawing as text, so that any change made during the export would show, not just
    // one in the plots.
    const std::string before = model->drawing().toJson().dump();
    auto done = saveGoogleMapPlotsKmz(*model, geoExportName(*model), saver);
    ASSERT_TRUE(settle(done));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], "GoogleMap_Measure.kmz|application/vnd.google-earth.kmz");
    // The title inside the document is spelled with spaces, unlike the file's name.
    EXPECT_EQ(readKmlOrKmz(lastBytes).name, "Google Map Measure");
    EXPECT_EQ(model->drawing().toJson().dump(), before);

    const KmzSaver failing = [](std::vector<std::uint8_t>, std::string, std::string) {
        return Future<std::string>::failed(std::make_exception_ptr(std::runtime_error("disk")));
    };
    // A failed save still completes the returned future; the user learns of it through the hint.
    ASSERT_TRUE(settle(saveGoogleMapPlotsKmz(*model, "x", failing)));
    EXPECT_EQ(hints.back(), QStringLiteral("ফাইল সেভ করা যায়নি!"));

    // Without a background nothing happens at all.
    model->project.geoOverlay.reset();
    // Hints from the earlier steps are still in the list, so the check is that none is added. The
    // one saved file is likewise the one from the good save above.
    const auto count = hints.size();
    settle(saveGoogleMapPlotsKmz(*model, "x", saver));
    EXPECT_EQ(hints.size(), count);
    EXPECT_EQ(saved.size(), 1u);
}

}  // namespace
}  // namespace quillmark::easy
