// The map image pane: fitting and zooming the view, where a tap lands (a pin, empty image, outside
// the image), the handle's drag clamped into the image, and the count badge and scale label.
#include "maps/georef/map_image_pane.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTransform>
#include <algorithm>
#include <memory>

#include "framework/keys.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;

namespace {

struct PaneFixture {
    std::vector<PixelPoint> added;
    std::vector<std::pair<int, PixelPoint>> moved;
    int undos = 0;
    std::unique_ptr<MapImagePane> pane;

    PaneFixture() {
        ensureApp();
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        MapImagePane::Actions actions;
        actions.addPoint = [this](PixelPoint p) {
            added.push_back(p);
            auto points = pane->points();
            points.push_back(p);
            pane->setPoints(points);
        };
        actions.movePoint = [this](int i, PixelPoint p) {
            moved.emplace_back(i, p);
            auto points = pane->points();
            points[std::size_t(i)] = p;
            pane->setPoints(points);
        };
        actions.undo = [this] { ++undos; };
        pane = std::make_unique<MapImagePane>(true, image, 400, 200, QColor(0xFF1D9E75),
                                              std::move(actions));
        pane->resize(500, 500);
        pane->fitImagePaneToView(500, 500);
    }
};

}  // namespace

// The fit takes 92 % of the part of the pane its cards leave free, centred in that part: the
// map's edges and corners lie clear of the point badge, the hint card and the zoom column,
// whatever the map's shape and the pane's size.
TEST(MapImagePane, FitCentresTheImageAtNinetyTwoPercentOfWhatTheCardsLeaveFree) {
    ensureApp();
    struct Case {
        int imageWidth, imageHeight, paneWidth, paneHeight;
    };
    for (const Case& c :
         {Case{400, 200, 500, 500}, Case{200, 400, 500, 500}, Case{300, 300, 900, 600},
          Case{1200, 300, 900, 600}, Case{600, 900, 1280, 620}}) {
        SCOPED_TRACE(::testing::Message() << c.imageWidth << "x" << c.imageHeight << " in "
                                          << c.paneWidth << "x" << c.paneHeight);
        QImage image(c.imageWidth, c.imageHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        MapImagePane pane(true, image, c.imageWidth, c.imageHeight, QColor(0xFF1D9E75), {});
        pane.resize(c.paneWidth, c.paneHeight);
        pane.show();
        pane.fitImagePaneToView(c.paneWidth, c.paneHeight);
        const QRectF free = pane.freeViewArea(c.paneWidth, c.paneHeight);
        ASSERT_LT(free.height(), c.paneHeight) << "the cards take strips of the pane";
        const double s =
            std::min(free.width() / c.imageWidth, free.height() / c.imageHeight) * kPaneFitShare;
        EXPECT_NEAR(pane.scale(), s, 1e-12);
        const QRectF shown =
            pane.viewTransform().mapRect(QRectF(0, 0, c.imageWidth, c.imageHeight));
        EXPECT_NEAR(shown.center().x(), free.center().x(), 1e-9);
        EXPECT_NEAR(shown.center().y(), free.center().y(), 1e-9);
        for (const char* card : {"mouza-point-badge", "mouza-image-bottom", "mouza-image-zoom"}) {
            auto* widget = findByKey<QWidget>(&pane, QString::fromLatin1(card));
            ASSERT_NE(widget, nullptr) << card;
            EXPECT_FALSE(shown.intersects(QRectF(widget->geometry())))
                << card << " lies over the fitted map";
        }
    }
}

TEST(MapImagePane, ZoomKeepsTheCentreAndStopsAtItsLimits) {
    PaneFixture f;
    const QPointF centreBefore = f.pane->viewportToScene(QPointF(250, 250));
    const double fitted = f.pane->scale();
    f.pane->zoomImagePaneAboutCentre(1.3);
    EXPECT_NEAR(f.pane->scale(), fitted * 1.3, 1e-12);
    const QPointF centreAfter = f.pane->viewportToScene(QPointF(250, 250));
    EXPECT_NEAR(centreAfter.x(), centreBefore.x(), 1e-9);
    EXPECT_NEAR(centreAfter.y(), centreBefore.y(), 1e-9);
    for (int i = 0; i < 40; ++i) f.pane->zoomImagePaneAboutCentre(1.3);
    EXPECT_DOUBLE_EQ(f.pane->scale(), kPaneMaxScale);
    f.pane->zoomImagePaneAboutCentre(1.3);
    EXPECT_DOUBLE_EQ(f.pane->scale(), kPaneMaxScale);
    for (int i = 0; i < 80; ++i) f.pane->zoomImagePaneAboutCentre(1 / 1.3);
    EXPECT_DOUBLE_EQ(f.pane->scale(), kPaneMinScale);
}

// The map is drawn smooth until one map pixel covers one and a half screen pixels (a black and
// white checkerboard then shows greys), and pixel for pixel from there on.
TEST(MapImagePane, TheMapIsDrawnSmoothUpToOneAndAHalfTimesItsSize) {
    ensureApp();
    QImage image(400, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : 0);
    MapImagePane pane(true, image, 400, 200, QColor(0xFF1D9E75), {});
    pane.resize(500, 500);
    pane.fitImagePaneToView(500, 500);
    const auto greysAt = [&](double scale) {
        pane.zoomImagePaneAboutCentre(scale / pane.scale());
        EXPECT_NEAR(pane.scale(), scale, 1e-9);
        const QImage shown = pane.grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        // A patch at the pane's centre, inside the map.
        int greys = 0;
        for (int y = 240; y < 260; ++y) {
            for (int x = 240; x < 260; ++x) {
                const int g = qGray(shown.pixel(QPoint(x, y) * ratio));
                if (g > 40 && g < 215) ++greys;
            }
        }
        return greys;
    };
    for (const double scale : {0.8, 1.2, 1.45}) EXPECT_GT(greysAt(scale), 20) << scale;
    for (const double scale : {1.6, 2.0, 3.3}) EXPECT_EQ(greysAt(scale), 0) << scale;
}

TEST(MapImagePane, ScaleLabel) {
    EXPECT_EQ(paneScaleLabel(1.0), QStringLiteral("১×"));
    EXPECT_EQ(paneScaleLabel(1.25), QStringLiteral("১.৩×"));
    EXPECT_EQ(paneScaleLabel(40), QStringLiteral("৪০×"));
}

TEST(MapImagePane, TapsAddSelectOrClear) {
    PaneFixture f;
    const QTransform& v = f.pane->viewTransform();
    // Outside the image: nothing.
    f.pane->tapAt(v.map(QPointF(-5, 50)));
    EXPECT_TRUE(f.added.empty());
    // The image edge is inside.
    f.pane->tapAt(v.map(QPointF(400, 200)));
    ASSERT_EQ(f.added.size(), 1u);
    EXPECT_NEAR(f.added[0].x, 400, 1e-9);
    f.pane->tapAt(v.map(QPointF(100, 100)));
    ASSERT_EQ(f.added.size(), 2u);
    // Above the point (inside the pin): selects it.
    const QPointF at = v.map(QPointF(100, 100));
    f.pane->tapAt(at - QPointF(0, 30));
    EXPECT_EQ(f.pane->selectedPoint(), 1);
    EXPECT_NE(findByKey<QWidget>(f.pane.get(), QStringLiteral("handle-1")), nullptr);
    // 10 below the point is outside the pin: with a selection it only clears it...
    f.pane->tapAt(at + QPointF(0, 10));
    EXPECT_FALSE(f.pane->selectedPoint().has_value());
    EXPECT_EQ(f.added.size(), 2u);
    // ...and without one it adds a point.
    f.pane->tapAt(at + QPointF(0, 10));
    EXPECT_EQ(f.added.size(), 3u);
}

TEST(MapImagePane, OverlappingPinsSelectTheNewest) {
    PaneFixture f;
    f.pane->setPoints({{100, 100}, {102, 101}});
    const QPointF at = f.pane->viewTransform().map(QPointF(101, 100));
    EXPECT_EQ(f.pane->hitTestPointPin(at - QPointF(0, 5)), 1);
    EXPECT_EQ(f.pane->hitTestPointPin(at + QPointF(0, 20)), std::nullopt);
}

TEST(MapImagePane, HandleDragIsClampedIntoTheImage) {
    PaneFixture f;
    f.pane->setPoints({{390, 10}});
    f.pane->setSelectedPoint(0);
    f.pane->dragSelectedBy(QPointF(500, -300));
    ASSERT_EQ(f.moved.size(), 1u);
    EXPECT_DOUBLE_EQ(f.moved[0].second.x, 400);
    EXPECT_DOUBLE_EQ(f.moved[0].second.y, 0);
    // A drag in view pixels moves the point by the drag over the view's scale.
    f.pane->dragSelectedBy(QPointF(-11.5, 23));
    EXPECT_NEAR(f.moved[1].second.x, 400 - 11.5 / f.pane->scale(), 1e-9);
    EXPECT_NEAR(f.moved[1].second.y, 23 / f.pane->scale(), 1e-9);
}

TEST(MapImagePane, BadgeTitleFollowsTheCount) {
    PaneFixture f;
    auto title = [&] {
        return findByKey<QLabel>(f.pane.get(), QStringLiteral("mouza-point-badge-title"))->text();
    };
    EXPECT_EQ(title(), QStringLiteral("ছবির উপর পয়েন্ট বসান"));
    f.pane->setPoints({{1, 1}});
    EXPECT_EQ(title(), QStringLiteral("আরও ১টি পয়েন্ট দিন"));
    f.pane->setPoints({{1, 1}, {2, 2}});
    EXPECT_EQ(title(), QStringLiteral("দারুণ — আরও দিলে আরও নিখুঁত"));
}

TEST(MapImagePane, LongPressAddsWhereItIsReleasedAndADragPans) {
    PaneFixture f;
    f.pane->show();
    const QPoint start = f.pane->viewTransform().map(QPointF(100, 100)).toPoint();
    QTest::mousePress(f.pane.get(), Qt::LeftButton, {}, start);
    // Held past the long-press time, moved a little, released: one point at the release.
    quillmark::testing::pumpUntil([] { return false; }, kPaneLongPressMs + 150);
    QTest::mouseMove(f.pane.get(), start + QPoint(10, 5));
    QTest::mouseRelease(f.pane.get(), Qt::LeftButton, {}, start + QPoint(10, 5));
    ASSERT_EQ(f.added.size(), 1u);
    const QPointF expected = f.pane->viewportToScene(QPointF(start + QPoint(10, 5)));
    EXPECT_NEAR(f.added[0].x, expected.x(), 1e-9);
    EXPECT_NEAR(f.added[0].y, expected.y(), 1e-9);
    // A quick drag moves the view and adds nothing.
    const QTransform before = f.pane->viewTransform();
    QTest::mousePress(f.pane.get(), Qt::LeftButton, {}, QPoint(250, 400));
    QTest::mouseMove(f.pane.get(), QPoint(290, 420));
    QTest::mouseRelease(f.pane.get(), Qt::LeftButton, {}, QPoint(290, 420));
    EXPECT_EQ(f.added.size(), 1u);
    EXPECT_NEAR(f.pane->viewTransform().dx() - before.dx(), 40, 1e-9);
    EXPECT_NEAR(f.pane->viewTransform().dy() - before.dy(), 20, 1e-9);
}

// Dragging the map far away stops once the image's 2000-pixel margin reaches the view's edge: at
// a scale where the image with its margin is wider than the view it keeps covering the view, and
// where it is smaller it stays wholly inside it.
TEST(MapImagePane, ADragStopsAtTheMarginAroundTheImage) {
    const struct {
        int zoomOutSteps;
    } cases[] = {{0}, {30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoomOutSteps);
        PaneFixture f;
        f.pane->show();
        for (int i = 0; i < c.zoomOutSteps; ++i) f.pane->zoomImagePaneAboutCentre(1 / kPaneZoomStep);
        const double s = f.pane->scale();
        const double a = 2000 * s;
        const double right = 500 - s * (400 + 2000);
        const double bottom = 500 - s * (200 + 2000);
        const auto drag = [&](QPoint from, QPoint to, int times) {
            for (int i = 0; i < times; ++i) {
                QTest::mousePress(f.pane.get(), Qt::LeftButton, {}, from);
                QTest::mouseMove(f.pane.get(), (from + to) / 2);
                QTest::mouseMove(f.pane.get(), to);
                QTest::mouseRelease(f.pane.get(), Qt::LeftButton, {}, to);
            }
        };
        drag(QPoint(20, 20), QPoint(480, 480), 12);
        EXPECT_NEAR(f.pane->viewTransform().dx(), std::max(a, right), 1e-6);
        EXPECT_NEAR(f.pane->viewTransform().dy(), std::max(a, bottom), 1e-6);
        drag(QPoint(480, 480), QPoint(20, 20), 24);
        EXPECT_NEAR(f.pane->viewTransform().dx(), std::min(a, right), 1e-6);
        EXPECT_NEAR(f.pane->viewTransform().dy(), std::min(a, bottom), 1e-6);
        EXPECT_TRUE(f.added.empty());
        EXPECT_NEAR(f.pane->scale(), s, 1e-12);
    }
}

// While a long press is held the loupe floats above the finger with its accent ring and a soft
// shadow that darkens the map just below its edge.
TEST(MapImagePane, TheLoupeFloatsAboveTheFingerWithItsRingAndShadow) {
    PaneFixture f;
    f.pane->show();
    // Low on the white map, so that the loupe stands over the map above the finger.
    const QPoint press = f.pane->viewTransform().map(QPointF(200, 190)).toPoint();
    const QImage before = f.pane->grab().toImage();
    QTest::mousePress(f.pane.get(), Qt::LeftButton, {}, press);
    quillmark::testing::pumpUntil([] { return false; }, kPaneLongPressMs + 150);
    const QImage held = f.pane->grab().toImage();
    QTest::mouseRelease(f.pane.get(), Qt::LeftButton, {}, press);
    // The loupe: 160 across, its top 190 above the finger, centred on it.
    const QPoint centre(press.x(), press.y() - 190 + 80);
    const QColor ring = held.pixelColor(centre.x(), centre.y() - 80 + 1);
    EXPECT_GT(ring.green(), ring.red() + 60) << "the accent ring " << ring.name().toStdString();
    // Just below its lowest point the white map lies in the loupe's shadow.
    const QPoint under(centre.x(), centre.y() + 80 + 3);
    ASSERT_EQ(before.pixelColor(under), QColor(Qt::white));
    EXPECT_LT(held.pixelColor(under).lightness(), 250)
        << held.pixelColor(under).name().toStdString();
    EXPECT_GT(held.pixelColor(under).lightness(), 180) << "a soft shadow, not a dark band";
}

namespace {

// A detail source whose renderings the test answers.
class ScriptedDetail : public quillmark::mapsources::MapDetailSource {
  public:
    struct Request {
        QRectF normalised;
        int width = 0;
        int height = 0;
        quillmark::framework::Promise<std::optional<QImage>> answer;
    };
    quillmark::framework::Future<std::optional<QImage>> renderImage(const QRectF& normalised,
                                                                    int outW, int outH) override {
        requests->push_back(Request{normalised, outW, outH, {}});
        return requests->back().answer.future();
    }
    quillmark::framework::Future<void> close() override {
        ++*closes;
        return quillmark::framework::readyFuture();
    }
    std::shared_ptr<std::vector<Request>> requests = std::make_shared<std::vector<Request>>();
    std::shared_ptr<int> closes = std::make_shared<int>(0);
};

// A pane over a white 2000 × 1000 scan, shown 500 × 500 and fitted to it.
std::unique_ptr<MapImagePane> shownWhiteScanPane() {
    QImage scan(2000, 1000, QImage::Format_RGB32);
    scan.fill(Qt::white);
    auto pane = std::make_unique<MapImagePane>(true, scan, 2000, 1000, QColor(0xFF1D9E75),
                                               MapImagePane::Actions{});
    pane->resize(500, 500);
    pane->show();
    pane->fitImagePaneToView(500, 500);
    return pane;
}

}  // namespace

TEST(MapImagePane, ZoomedInItDrawsTheDetailOfTheVisiblePart) {
    ensureApp();
    auto pane = shownWhiteScanPane();
    auto detail = std::make_shared<ScriptedDetail>();
    const auto requests = detail->requests;
    const auto closes = detail->closes;
    pane->setDetailSource(detail);
    detail.reset();

    // Zoomed in quickly: one request, once the view has been still.
    for (int step = 0; step < 8; ++step) pane->zoomImagePaneAboutCentre(kPaneZoomStep);
    ASSERT_GT(pane->scale(), 1);
    EXPECT_TRUE(requests->empty());
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !requests->empty(); }));
    quillmark::testing::pumpTurns(3);
    ASSERT_EQ(requests->size(), 1u);
    const ScriptedDetail::Request& request = requests->front();
    // The visible part of the scan, as fractions of it, at 1,024 pixels on its longer side (the
    // pane's 500 pixels at ratio 1 are below the smallest detail size).
    const QPointF a = pane->viewportToScene(QPointF(0, 0));
    const QPointF b = pane->viewportToScene(QPointF(500, 500));
    EXPECT_NEAR(request.normalised.left(), std::max(0.0, a.x()) / 2000, 1e-9);
    EXPECT_NEAR(request.normalised.bottom(), std::min(1000.0, b.y()) / 1000, 1e-9);
    EXPECT_EQ(std::max(request.width, request.height), 1024);

    QImage sharp(request.width, request.height, QImage::Format_RGB32);
    sharp.fill(QColor(0xFF20A040));
    (*requests)[0].answer.complete(sharp);
    quillmark::testing::pumpTurns(2);
    ASSERT_TRUE(pane->zoomDetailRect().has_value());
    const QImage painted = pane->grab().toImage();
    const QRgb middle = painted.pixel(250, 250);
    EXPECT_LT(qRed(middle), 60) << "the detail is not drawn over the scan";
    EXPECT_GT(qGreen(middle), 130);

    // Back at the whole scan the detail goes.
    pane->fitImagePaneToView(500, 500);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !pane->zoomDetailRect().has_value(); }));
    EXPECT_EQ(requests->size(), 1u);
    pane.reset();
    EXPECT_EQ(*closes, 1);
}

// The detail's longer side follows the pane's longer side in device pixels, between 1,024 and
// 4,096: a small pane still asks for 1,024, and a very large one (a 3,000 px screen at ratio 2
// is 6,000 device pixels) for no more than 4,096.
TEST(MapImagePane, TheDetailSizeStaysBetween1024And4096) {
    ensureApp();
    const struct {
        int paneWidth;
        int longest;  // of the requested detail
    } cases[] = {{500, 1024}, {1500, 1500}, {6000, 4096}};
    QImage scan(2000, 1000, QImage::Format_RGB32);
    scan.fill(Qt::white);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paneWidth);
        auto pane = std::make_unique<MapImagePane>(true, scan, 2000, 1000, QColor(0xFF1D9E75),
                                                   MapImagePane::Actions{});
        const int paneHeight = c.paneWidth / 2;
        pane->resize(c.paneWidth, paneHeight);
        pane->show();
        pane->fitImagePaneToView(c.paneWidth, paneHeight);
        auto detail = std::make_shared<ScriptedDetail>();
        const auto requests = detail->requests;
        pane->setDetailSource(detail);
        detail.reset();
        // Zoomed in until the scan is enlarged, with less of it in view than the limit.
        do {
            pane->zoomImagePaneAboutCentre(kPaneZoomStep);
        } while (pane->scale() <= 1.5);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !requests->empty(); }));
        const ScriptedDetail::Request& request = requests->back();
        EXPECT_EQ(std::max(request.width, request.height), c.longest);
    }
}

// The detail is drawn smooth while each of its pixels covers less than one and a half screen
// pixels; beyond that its own pixels show, sharp, as with the scan under it. A detail that came
// back smaller than asked (here a few columns of black and white) is thus enlarged without
// grey seams, while one at its full size is smoothed where it is shrunk.
TEST(MapImagePane, TheDetailShowsItsOwnPixelsOnceEachCoversOneAndAHalfScreenPixels) {
    ensureApp();
    const struct {
        int columns;  // of the answered detail, black and white in turn
        bool sharp;   // drawn pixel for pixel
    } cases[] = {{16, true}, {2048, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        auto pane = shownWhiteScanPane();
        auto detail = std::make_shared<ScriptedDetail>();
        const auto requests = detail->requests;
        pane->setDetailSource(detail);
        detail.reset();
        for (int step = 0; step < 8; ++step) pane->zoomImagePaneAboutCentre(kPaneZoomStep);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !requests->empty(); }));
        QImage stripes(c.columns, 8, QImage::Format_RGB32);
        for (int x = 0; x < stripes.width(); ++x) {
            for (int y = 0; y < stripes.height(); ++y)
                stripes.setPixelColor(x, y, x % 2 ? QColor(Qt::white) : QColor(Qt::black));
        }
        (*requests)[0].answer.complete(stripes);
        quillmark::testing::pumpTurns(2);
        ASSERT_TRUE(pane->zoomDetailRect().has_value());
        const QImage painted = pane->grab().toImage();
        int greys = 0;
        for (int x = 150; x < 350; ++x) {
            const int level = qGray(painted.pixel(x, 250));
            greys += level > 40 && level < 215;
        }
        if (c.sharp) {
            EXPECT_EQ(greys, 0) << "the enlarged detail is smoothed";
        } else {
            EXPECT_GT(greys, 100) << "the shrunk detail is not smoothed";
        }
    }
}
