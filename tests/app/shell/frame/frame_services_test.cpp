// The frame's services in the running root element: the slots they fill, the layers in their
// places, and an appearance choice applied at once and stored.
#include "shell/frame/frame_services.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "embedding/engine.h"
#include "framework/keys.h"
#include "framework/overlay_stack.h"
#include "program/app_entry.h"
#include "program/app_frame.h"
#include "program/root_app.h"
#include "shell/frame/appearance_store.h"
#include "shell/frame/focus_ring.h"
#include "shell/frame/frame_timings.h"
#include "shell/frame/motion_settings.h"
#include "shell/frame/preference_files.h"
#include "shell/frame/splash_overlay.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/store_saves.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

TEST(FrameServicesTest, SlotsLayersAndAppearance) {
    ensureApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RootAppServices& services = rootAppServices();
    services = RootAppServices();
    installFrameServices(services, fixedAppFolder(dir.path().toStdString()));
    EXPECT_EQ(services.appearance, &appearanceStore());
    EXPECT_EQ(services.motion, &motionSettings());

    QWidget view;
    view.resize(900, 700);
    embedding::AppStartInfo info;
    info.view = &view;
    ASSERT_EQ(startApp(&info), 0);
    view.show();
    pumpTurns();
    EXPECT_TRUE(motionSettings().attached());

    auto* layers = findByKey<QWidget>(&view, QStringLiteral("app-layers"));
    ASSERT_NE(layers, nullptr);
    auto* stack = runningRootApp()->frame()->appLayers()->layers();
    auto* veil = findByKey<SplashOverlay>(stack, QStringLiteral("startup-veil"));
    auto* ring = findByKey<FocusRingLayer>(stack, QStringLiteral("focus-ring"));
    ASSERT_NE(veil, nullptr);
    ASSERT_NE(ring, nullptr);
    // The veil lies below the focus ring; the veil takes the pointer, the ring never does.
    EXPECT_LT(stack->indexOf(veil), stack->indexOf(ring));
    EXPECT_TRUE(stack->layerAcceptsInput(veil));
    EXPECT_FALSE(stack->layerAcceptsInput(ring));
    EXPECT_NE(findByKey(&view, QStringLiteral("caption-colour-follower")), nullptr);

    // The appearance choice reaches the frame at once and is stored.
    auto saving = appearanceStore().set(framework::ThemeMode::dark);
    pumpTurns();
    EXPECT_EQ(runningRootApp()->frame()->currentTheme().brightness, framework::Brightness::dark);
    ASSERT_TRUE(pumpUntil([&] { return saving.isCompleted(); }));
    QFile stored(dir.filePath(QStringLiteral("appearance.txt")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), QByteArray("dark"));

    stopApp();
    EXPECT_FALSE(motionSettings().attached());
    services = RootAppServices();
    // The stores are the program's own and outlive this test: they must not go on writing into
    // its folder once it has gone (a later test's choice would make the folder again).
    appearanceStore().setStorage({});
    motionSettings().setStorage({});
    pumpTurns();
    // Writes asked for before the storage was taken away still end before the folder goes.
    EXPECT_TRUE(quillmark::waitForStoreSaves());
    EXPECT_EQ(preferenceFileSaves().underWay(), 0);
}

TEST(FrameTimingsTest, WindowsReportTheirFramesWhileListenedTo) {
    ensureApp();
    QtFrameTimings timings;
    std::vector<FrameTiming> seen;
    QWidget window;
    window.resize(300, 200);
    window.show();
    pumpTurns();
    {
        auto listener = timings.addTimingsCallback([&](const std::vector<FrameTiming>& batch) {
            seen.insert(seen.end(), batch.begin(), batch.end());
        });
        window.update();
        ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
        const FrameTiming& frame = seen.front();
        EXPECT_LE(frame.buildStart, frame.buildFinish);
        EXPECT_LE(frame.buildFinish, frame.rasterStart);
        EXPECT_LE(frame.rasterStart, frame.rasterFinish);
    }
    // Nobody listens: nothing is measured.
    const std::size_t count = seen.size();
    window.update();
    pumpTurns(6);
    EXPECT_EQ(seen.size(), count);
    EXPECT_FALSE(timings.hasCallbacks());
}
