// The built application library: loads with dlopen, exports its two entry points only, and
// mounts the root element into the host widget it is given.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "embedding/engine.h"
#include "framework/keys.h"
#include "tests/toolkit/framework/test_support.h"

using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

std::string libraryPath() {
    const char* bin = std::getenv("QM_BIN_DIR");
    return std::string(bin ? bin : ".") + "/data/app.so";
}

}  // namespace

TEST(AppLibrary, MountsTheRootIntoTheGivenView) {
    ensureApp();
    void* handle = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto main = reinterpret_cast<quillmark::embedding::AppEntryPoint>(
        dlsym(handle, quillmark::embedding::kAppEntryPointSymbol));
    auto shutdown = reinterpret_cast<quillmark::embedding::AppShutdown>(
        dlsym(handle, quillmark::embedding::kAppShutdownSymbol));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(shutdown, nullptr);
    // Internals stay inside the library.
    EXPECT_EQ(dlsym(handle, "_ZN9quillmark12popRootRouteEv"), nullptr);
    EXPECT_EQ(dlsym(handle, "_ZN9quillmark8startAppEPKNS_9embedding12AppStartInfoE"), nullptr);

    auto view = std::make_unique<QWidget>();
    view->resize(1024, 700);
    quillmark::embedding::AppStartInfo info;
    info.view = view.get();
    info.arguments = {"--test"};
    ASSERT_EQ(main(&info), 0);
    view->show();
    pumpTurns();

    QWidget* navigator = findByKey<QWidget>(view.get(), "root-navigator");
    ASSERT_NE(navigator, nullptr);
    EXPECT_STREQ(navigator->metaObject()->className(), "quillmark::framework::Navigator");
    EXPECT_TRUE(navigator->isVisible());
    // The root gate hands over once its start-up steps ran; nobody is signed in here (no stored
    // session), so the sign-in screen stands in front of the home shell.
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* submit = findByKey<QWidget>(view.get(), "auth-submit");
        return submit && submit->isVisible();
    }));
    EXPECT_NE(findByKey<QWidget>(view.get(), "auth-tabs"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(view.get(), "main-navigation-shell"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(view.get(), "root-app")->size(), view->size());
    // The program's family name draws with the free Bengali family.
    EXPECT_EQ(QFont::substitute("SolaimanLipi").toLower(), "noto sans bengali");

    shutdown();
    pumpTurns();
    EXPECT_EQ(findByKey<QWidget>(view.get(), "root-navigator"), nullptr);
    // The library stays loaded: the event loop may still hold its queued work.
}
