// The tool's outer screen: it starts on the landing page, opens a picked map in the
// georeferencing screen and comes back; a cancelled pick or an unreadable file stays on the
// landing page. The tool's slug opens it.
#include "maps/georef/georef_tool_screen.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "maps/georef/georef_screen.h"
#include "maps/georef/install_georef.h"
#include "maps/georef/map_image_pane.h"
#include "maps/sources/map_detail_source.h"
#include "shell/panels/progress_ring.h"
#include "shell/registry/tool_registry.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// A picture of one colour, as the bytes of a PNG file.
ImageBytes plainPng(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ImageBytes(bytes.begin(), bytes.end());
}

ImageBytes smallPng() {
    return plainPng(40, 30, Qt::white);
}

struct ToolFixture {
    std::unique_ptr<QWidget> window;
    GeorefToolScreen* screen = nullptr;
    std::optional<PickedMapFile> next;

    ToolFixture() {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(500, 600);
        screen =
            new GeorefToolScreen(window.get(), [this] { return framework::readyFuture(next); });
        screen->setGeometry(0, 0, 500, 600);
        window->show();
        screen->mount();
        // New projects take their first map from the computer.
        GeorefMapListHooks listHooks;
        listHooks.chooseMapSource = [] {
            return framework::readyFuture(std::optional<std::string>("device"));
        };
        screen->toolState()->setMapListHooks(std::move(listHooks));
        pumpTurns();
    }
    GeorefToolScreenState& state() { return *screen->toolState(); }
    // The leave question answers `answer` (none: the user stays) and counts in `asked`.
    void answerLeaveWith(const std::optional<std::string>& answer, int& asked) {
        georef::GeorefProjectSaveHooks hooks;
        hooks.askLeave = [&answer, &asked] {
            ++asked;
            return framework::readyFuture(answer);
        };
        state().setProjectSaveHooks(std::move(hooks));
    }
};

}  // namespace

// A picked map opens on its image step; from two points on the step leads to the satellite view
// without the picture, whose back button returns to the step with the points; cancelling the step
// asks first, and leaving stops the map's worker.
TEST(GeorefToolScreen, OpensAPickedMapAndComesBack) {
    ToolFixture f;
    EXPECT_EQ(f.state().phase(), georef::Phase::landing);
    f.next = PickedMapFile{smallPng(), QStringLiteral("mouza.png")};
    findByKey<QPushButton>(f.screen, QStringLiteral("georef-new-project"))->click();
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::local; }));
    EXPECT_EQ(f.state().georefScreen(), nullptr);
    ASSERT_NE(f.state().imageStepPane(), nullptr);
    EXPECT_EQ(f.state().mapName(), QStringLiteral("mouza.png"));
    // The step forward needs two points.
    f.state().addImageStepPoint(PixelPoint{2, 2});
    f.state().imageStepNext();
    pumpTurns();
    EXPECT_EQ(f.state().phase(), georef::Phase::local);
    f.state().addImageStepPoint(PixelPoint{9, 7});
    f.state().imageStepNext();
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::map; }));
    GeorefScreen* georef = f.state().georefScreen();
    ASSERT_NE(georef, nullptr);
    pumpTurns();
    ASSERT_TRUE(georef->isMounted());
    EXPECT_FALSE(georef->georefState()->hasMapImage());
    EXPECT_EQ(georef->georefState()->imagePoints(), (std::vector<PixelPoint>{{2, 2}, {9, 7}}));
    ASSERT_NE(georef->georefState()->worker(), nullptr);
    EXPECT_EQ(findByKey<QToolButton>(georef, QStringLiteral("mouza-back")), nullptr);
    // "← পিছনে" goes back to the picture with its points, and the satellite view's worker stops.
    auto* back = findByKey<QPushButton>(georef, QStringLiteral("mouza-placement-back"));
    ASSERT_NE(back, nullptr);
    back->click();
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::local; }));
    EXPECT_EQ(f.state().georefScreen(), nullptr);
    EXPECT_EQ(f.state().imageStepPoints(), (std::vector<PixelPoint>{{2, 2}, {9, 7}}));
    EXPECT_TRUE(pumpUntil([] { return MapLayerRenderWorker::runningWorkerCount() == 0; }));
    // Cancelling asks first; staying keeps the map, leaving without saving goes back.
    std::optional<std::string> answer;
    int asked = 0;
    f.answerLeaveWith(answer, asked);
    auto* cancel = findByKey<QPushButton>(f.screen, QStringLiteral("image-step-cancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    pumpTurns();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.state().phase(), georef::Phase::local);
    answer = "leave";
    cancel->click();
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::landing; }));
    EXPECT_EQ(f.state().imageStepPane(), nullptr);
}

// A map just opened, with nothing placed on it yet, is still part of the project: leaving it
// asks "কাজ রেখে বের হবেন?" as any other map does, and no answer keeps the user on it.
TEST(GeorefToolScreen, LeavingAFreshMapAsksFirst) {
    ToolFixture f;
    f.next = PickedMapFile{smallPng(), QStringLiteral("mouza.png")};
    findByKey<QPushButton>(f.screen, QStringLiteral("georef-new-project"))->click();
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::local; }));
    ASSERT_TRUE(f.state().imageStepPoints().empty());
    std::optional<std::string> answer;
    int asked = 0;
    f.answerLeaveWith(answer, asked);
    auto* cancel = findByKey<QPushButton>(f.screen, QStringLiteral("image-step-cancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.state().phase(), georef::Phase::local);
    ASSERT_NE(f.state().project(), nullptr);
    EXPECT_EQ(f.state().project()->maps.size(), 1u);
    answer = "leave";
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::landing; }));
    EXPECT_EQ(asked, 2);
}

TEST(GeorefToolScreen, CancelledOrUnreadablePicksStayOnTheLanding) {
    ToolFixture f;
    f.next.reset();
    f.state().startNewProject();
    pumpTurns();
    EXPECT_EQ(f.state().phase(), georef::Phase::landing);
    f.next = PickedMapFile{ImageBytes{1, 2, 3}, QStringLiteral("broken.png")};
    f.state().startNewProject();
    pumpTurns();
    EXPECT_EQ(f.state().phase(), georef::Phase::landing);
    EXPECT_EQ(f.state().georefScreen(), nullptr);
}

TEST(GeorefToolScreen, TheToolSlugOpensIt) {
    ensureApp();
    installGeoref();
    const ScreenBuilder builder = toolRegistry().builderFor(kGeorefToolSlug);
    ASSERT_TRUE(static_cast<bool>(builder));
    QWidget context;
    std::unique_ptr<QWidget> built(builder(&context));
    auto* tool = qobject_cast<GeorefToolScreen*>(built.get());
    ASSERT_NE(tool, nullptr);
    tool->mount();
    EXPECT_EQ(tool->toolState()->phase(), georef::Phase::landing);
}

// The tool laid out in a window as the app shows it: the picked map is fitted to the pane once
// the window has its size (the pane's first size while the screen is laid out is a sliver), and
// after the user zooms the map keeps that zoom when the window changes size.
TEST(GeorefToolScreen, ThePickedMapFillsThePaneOnceTheWindowHasItsSize) {
    ensureApp();
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    std::optional<PickedMapFile> next;
    auto* screen =
        new GeorefToolScreen(window.get(), [&next] { return framework::readyFuture(next); });
    layout->addWidget(screen);
    window->show();
    screen->mount();
    GeorefMapListHooks listHooks;
    listHooks.chooseMapSource = [] {
        return framework::readyFuture(std::optional<std::string>("device"));
    };
    screen->toolState()->setMapListHooks(std::move(listHooks));
    pumpTurns();
    next = PickedMapFile{plainPng(400, 300, QColor(200, 60, 60)), QStringLiteral("mouza.png")};
    QTest::mouseClick(findByKey<QPushButton>(screen, QStringLiteral("georef-new-project")),
                      Qt::LeftButton);
    // A new map opens on its image step, the picture on its own.
    ASSERT_TRUE(pumpUntil([&] { return screen->toolState()->phase() == georef::Phase::local; }));
    pumpTurns(10);
    window->resize(1000, 700);
    pumpTurns(10);

    auto* pane = screen->findChild<MapImagePane*>();
    ASSERT_NE(pane, nullptr);
    auto shown = [&] { return pane->viewTransform().mapRect(QRectF(0, 0, 400, 300)); };
    // Fitted: 92 % of the tighter side of what the pane's cards leave free, centred there.
    const QRectF fitted = shown();
    const QRectF free = pane->freeViewArea(pane->width(), pane->height());
    const double share = std::max(fitted.width() / free.width(), fitted.height() / free.height());
    EXPECT_NEAR(share, kPaneFitShare, 0.01);
    EXPECT_NEAR(fitted.center().x(), free.center().x(), 1.0);
    EXPECT_NEAR(fitted.center().y(), free.center().y(), 1.0);
    // What the window shows there is the map.
    const QImage seen = window->grab().toImage();
    const QPoint middle = pane->mapTo(window.get(), fitted.center().toPoint());
    EXPECT_EQ(seen.pixelColor(middle), QColor(200, 60, 60));

    QTest::mouseClick(findByKey<QToolButton>(pane, QStringLiteral("mouza-image-zoom-in")),
                      Qt::LeftButton);
    pumpTurns();
    const double zoomed = pane->scale();
    EXPECT_GT(zoomed, fitted.width() / 400 + 1e-6);
    window->resize(800, 600);
    pumpTurns(10);
    EXPECT_DOUBLE_EQ(pane->scale(), zoomed);
    // The fit button fits again, and the fit follows the window from then on.
    QTest::mouseClick(findByKey<QToolButton>(pane, QStringLiteral("mouza-image-fit")),
                      Qt::LeftButton);
    window->resize(1000, 700);
    pumpTurns(10);
    EXPECT_NEAR(shown().center().x(),
                pane->freeViewArea(pane->width(), pane->height()).center().x(), 1.0);
}

// Zoomed in with the zoom column, the pane of a picked TIFF (shown through its smaller preview)
// asks the native side for a sharp rendering of the part it shows (the TIFF opened as a source
// of its own, then that region) and paints it over the preview.
TEST(GeorefToolScreen, AZoomedInMapIsRenderedSharpFromTheNativeSource) {
    quillmark::testing::ScriptedNative native;
    native.reply("quillmark/native_files", "openMapSource",
                 embedding::EncodableValue(embedding::EncodableMap{
                     {"id", std::string("scan-1")}, {"width", 6400.0}, {"height", 4800.0}}));
    const ImageBytes sharpPng = plainPng(64, 64, QColor(0x20, 0xA0, 0x40));
    native.reply(
        "quillmark/native_files", "renderMapTile",
        embedding::EncodableValue(std::vector<std::uint8_t>(sharpPng)));
    native.reply("quillmark/native_files", "closeMapSource", embedding::EncodableValue());

    ToolFixture f;
    const ImageBytes preview = plainPng(1600, 1200, QColor(200, 60, 60));
    GeorefMapListHooks listHooks;
    listHooks.chooseMapSource = [] {
        return framework::readyFuture(std::optional<std::string>("device"));
    };
    listHooks.sourcePreview = [preview](const ImageBytes&, bool) {
        return framework::readyFuture(preview);
    };
    f.state().setMapListHooks(std::move(listHooks));
    // The TIFF's bytes go to the native side only; its preview is what the pane shows.
    f.next =
        PickedMapFile{ImageBytes{0x49, 0x49, 0x2A, 0x00, 8, 0, 0, 0}, QStringLiteral("mouza.tif")};
    QTest::mouseClick(findByKey<QPushButton>(f.screen, QStringLiteral("georef-new-project")),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::local; }));
    pumpTurns(10);
    auto* pane = f.state().imageStepPane();
    ASSERT_NE(pane, nullptr);
    // At the fitted scale (below 1) nothing is asked.
    ASSERT_LE(pane->scale(), 1.0);
    QTest::qWait(300);
    pumpTurns();
    EXPECT_EQ(native.count("renderMapTile"), 0);

    auto* zoomIn = findByKey<QToolButton>(pane, QStringLiteral("mouza-image-zoom-in"));
    ASSERT_NE(zoomIn, nullptr);
    for (int i = 0; i < 6; ++i) QTest::mouseClick(zoomIn, Qt::LeftButton);
    ASSERT_GT(pane->scale(), 1.0);
    ASSERT_TRUE(pumpUntil([&] { return native.count("renderMapTile") == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return pane->zoomDetailRect().has_value(); }));
    EXPECT_EQ(native.count("openMapSource"), 1);
    // The region asked for is the part of the preview the pane shows, in the TIFF's pixels.
    const auto& request = native.calls.back().arguments.as<embedding::EncodableMap>();
    const QPointF a = pane->viewportToScene(QPointF(0, 0));
    const QPointF b = pane->viewportToScene(QPointF(pane->width(), pane->height()));
    EXPECT_NEAR(request.at(embedding::EncodableValue("left")).as<double>(),
                std::clamp(a.x(), 0.0, 1600.0) * 4, 1e-6);
    EXPECT_NEAR(request.at(embedding::EncodableValue("bottom")).as<double>(),
                std::clamp(b.y(), 0.0, 1200.0) * 4, 1e-6);
    // What the pane shows in its middle is the sharp rendering, not the scan.
    const QImage seen = pane->grab().toImage();
    const QColor middle = seen.pixelColor(pane->width() / 2, pane->height() / 2);
    EXPECT_LT(middle.red(), 80) << middle.name().toStdString();
    EXPECT_GT(middle.green(), 130) << middle.name().toStdString();

    // Back at the fitted view the detail goes.
    QTest::mouseClick(findByKey<QToolButton>(pane, QStringLiteral("mouza-image-fit")),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !pane->zoomDetailRect().has_value(); }));
}

// While a map is fetched the loading page shows a 54 px green ring turning, centred, with the
// loading message under it; the map opens once its bytes are in.
TEST(GeorefToolScreen, TheLoadingPageTurnsAGreenRingOverItsMessage) {
    ToolFixture f;
    framework::Promise<ImageBytes> download;
    GeorefMapListHooks listHooks;
    listHooks.chooseMapSource = [] {
        return framework::readyFuture(std::optional<std::string>("cloud"));
    };
    listHooks.pickCloudMap = [] {
        ArchivePick pick;
        pick.name = "mouza.png";
        return framework::readyFuture(std::optional<ArchivePick>(pick));
    };
    listHooks.downloadCloudMap = [&](const ArchivePick&) { return download.future(); };
    f.state().setMapListHooks(std::move(listHooks));
    findByKey<QPushButton>(f.screen, QStringLiteral("georef-new-project"))->click();
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::loading; }));
    pumpTurns();
    auto* ring = dynamic_cast<ProgressRing*>(
        findByKey<QWidget>(f.screen, QStringLiteral("georef-loading-ring")));
    auto* message = findByKey<QLabel>(f.screen, QStringLiteral("georef-loading-message"));
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->size(), QSize(54, 54));
    EXPECT_EQ(message->text(), QStringLiteral("ম্যাপ ডাউনলোড হচ্ছে…"));
    // Both centred across the page, the message under the ring, the pair in the middle.
    const QRect ringBox(ring->mapTo(f.screen, QPoint(0, 0)), ring->size());
    const QRect textBox(message->mapTo(f.screen, QPoint(0, 0)), message->size());
    EXPECT_NEAR(ringBox.center().x(), f.screen->width() / 2, 2);
    EXPECT_GE(textBox.top(), ringBox.bottom());
    EXPECT_NEAR((ringBox.top() + textBox.bottom()) / 2, f.screen->height() / 2, 40);
    // Green: the ring paints the accent.
    const QImage painted = ring->grab().toImage();
    int green = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QColor c = painted.pixelColor(x, y);
            if (c.alpha() > 200 &&
                std::abs(c.red() - 0x1D) + std::abs(c.green() - 0x9E) + std::abs(c.blue() - 0x75) <
                    40) {
                ++green;
            }
        }
    }
    EXPECT_GT(green, 60) << "the ring is not painted green";
    const int before = ring->angle();
    EXPECT_TRUE(pumpUntil([&] { return ring->angle() != before; }));
    download.complete(smallPng());
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::local; }));
    // The screen turns to the map after the phase has changed, and may let the loading page go.
    const QPointer<ProgressRing> shownRing(ring);
    EXPECT_TRUE(pumpUntil([&] { return shownRing.isNull() || !shownRing->isVisible(); }));
}

// Zoomed in, a PDF map's pane names its document on the native side by the map's own key: a
// newly loaded map by its file name and length, a map opened from the project by the project's
// key and its index. Two maps of one project never share a name there, so the native side never
// draws one map's detail from the other map's file.
TEST(GeorefToolScreen, EachPdfMapNamesItsNativeDocumentByItsOwnKey) {
    quillmark::testing::ScriptedNative native;
    const ImageBytes sharpPng = plainPng(64, 64, QColor(0x20, 0xA0, 0x40));
    native.reply(
        mapsources::kPdfRegionChannel, "renderRegion",
        embedding::EncodableValue(std::vector<std::uint8_t>(sharpPng)));
    native.reply(mapsources::kPdfRegionChannel, "close", embedding::EncodableValue());

    ToolFixture f;
    const ImageBytes preview = plainPng(1600, 1200, QColor(200, 60, 60));
    GeorefMapListHooks listHooks;
    listHooks.chooseMapSource = [] {
        return framework::readyFuture(std::optional<std::string>("device"));
    };
    listHooks.chooseFromMapList = [](std::vector<GeorefMapRow>) {
        return framework::readyFuture(std::optional<std::string>("add"));
    };
    listHooks.sourcePreview = [preview](const ImageBytes&, bool) {
        return framework::readyFuture(preview);
    };
    f.state().setMapListHooks(std::move(listHooks));

    // The token of the last region asked for once the shown pane is zoomed in.
    const auto tokenWhenZoomed = [&]() -> std::string {
        auto* pane = f.state().imageStepPane();
        if (pane == nullptr) return "no pane";
        const int before = native.count("renderRegion");
        auto* zoomIn = findByKey<QToolButton>(pane, QStringLiteral("mouza-image-zoom-in"));
        if (zoomIn == nullptr) return "no zoom";
        for (int i = 0; i < 6; ++i) QTest::mouseClick(zoomIn, Qt::LeftButton);
        if (!pumpUntil([&] { return native.count("renderRegion") > before; })) return "no region";
        for (auto it = native.calls.rbegin(); it != native.calls.rend(); ++it) {
            if (it->method != "renderRegion") continue;
            return it->arguments.as<embedding::EncodableMap>()
                .at(embedding::EncodableValue("token"))
                .as<std::string>();
        }
        return "no call";
    };

    const std::string first = "%PDF-1.4 first";
    f.next = PickedMapFile{ImageBytes(first.begin(), first.end()), QStringLiteral("mouza.pdf")};
    QTest::mouseClick(findByKey<QPushButton>(f.screen, QStringLiteral("georef-new-project")),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::local; }));
    pumpTurns(10);
    EXPECT_EQ(tokenWhenZoomed(), "mouza.pdf:14-map");

    const std::string second = "%PDF-1.4 the second";
    f.next = PickedMapFile{ImageBytes(second.begin(), second.end()), QStringLiteral("next.pdf")};
    f.state().showMapList();
    ASSERT_TRUE(pumpUntil([&] {
        return f.state().project() != nullptr && f.state().project()->maps.size() == 2 &&
               f.state().currentMapIndex() == 1 && f.state().imageStepPane() != nullptr;
    }));
    pumpTurns(10);
    EXPECT_EQ(tokenWhenZoomed(), "next.pdf:19-map");

    const std::string key = f.state().project()->key;
    ASSERT_FALSE(key.empty());
    for (std::size_t index : {std::size_t{0}, std::size_t{1}}) {
        const int generation = f.state().mapGeneration();
        f.state().openMap(index);
        ASSERT_TRUE(pumpUntil([&] { return f.state().mapGeneration() > generation; }));
        pumpTurns(10);
        EXPECT_EQ(tokenWhenZoomed(), key + "-" + std::to_string(index) + "-map") << index;
    }
}
