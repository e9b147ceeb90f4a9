// The tool's outer screen: it starts on the landing page, opens a picked map in the
// georeferencing screen and comes back; a cancelled pick or an unreadable file stays on the
// landing page. The tool's slug opens it.
#include "maps/georef/georef_tool_screen.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPushButton>
#include <QToolButton>
#include <memory>

#include "framework/keys.h"
#include "maps/georef/georef_screen.h"
#include "maps/georef/install_georef.h"
#include "shell/registry/tool_registry.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

ImageBytes smallPng() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ImageBytes(bytes.begin(), bytes.end());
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
};

}  // namespace

TEST(GeorefToolScreen, OpensAPickedMapAndComesBack) {
    ToolFixture f;
    EXPECT_EQ(f.state().phase(), georef::Phase::landing);
    f.next = PickedMapFile{smallPng(), QStringLiteral("mouza.png")};
    findByKey<QPushButton>(f.screen, QStringLiteral("georef-new-project"))->click();
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::map; }));
    GeorefScreen* georef = f.state().georefScreen();
    ASSERT_NE(georef, nullptr);
    EXPECT_EQ(f.state().mapName(), QStringLiteral("mouza.png"));
    pumpTurns();
    ASSERT_TRUE(georef->isMounted());
    MapLayerRenderWorker* worker = georef->georefState()->worker();
    ASSERT_NE(worker, nullptr);
    auto* back = findByKey<QToolButton>(georef, QStringLiteral("mouza-back"));
    ASSERT_NE(back, nullptr);
    // Going back asks first; staying keeps the map, leaving without saving goes back.
    std::optional<std::string> answer;
    int asked = 0;
    georef::GeorefProjectSaveHooks hooks;
    hooks.askLeave = [&] {
        ++asked;
        return framework::readyFuture(answer);
    };
    f.state().setProjectSaveHooks(std::move(hooks));
    back->click();
    pumpTurns();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.state().phase(), georef::Phase::map);
    answer = "leave";
    back->click();
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::landing; }));
    EXPECT_EQ(f.state().georefScreen(), nullptr);
    // Leaving the map stops its worker.
    EXPECT_TRUE(pumpUntil([] { return MapLayerRenderWorker::runningWorkerCount() == 0; }));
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
