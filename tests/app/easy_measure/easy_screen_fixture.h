#pragma once
// An easy measuring screen in a window with a navigator and a message host, an app data folder
// in a temporary home, timers fired by hand and an autosave writer that records what it writes.

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "storage/files/storage_folders.h"
#include "storage/primer_store/easy_restore.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::easy::testing_support {

using quillmark::testing::KitFixture;
using quillmark::testing::ManualTimers;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

class EasyScreenFixture : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
        storage::forgetAppDataFolder();
        native.reply("quillmark/app_dir", "getFilesDir", embedding::EncodableValue(appData()));
        // The drawing style counts as never set, as in a new process, whatever an earlier case
        // set: it decides which first-use hint the workspace shows.
        primer_store::setEasyDrawStyleConfigured(false);
    }
    void TearDown() override {
        KitFixture::TearDown();
        storage::forgetAppDataFolder();
    }

    std::string appData() const { return home.path() + "/app"; }

    EasyMeasureOptions options() {
        EasyMeasureOptions o;
        o.timers = &timers;
        o.writeAutosave = [this](const mapfolders::EasyStoredWorkspace& record) {
            written.push_back(record.document);
            return framework::readyFuture();
        };
        return o;
    }

    EasyWorkspace& openScreen() {
        screen = place(new EasyMeasureScreen(options()), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->workspace();
        EXPECT_TRUE(pumpUntil([&] { return state->startedUp().isCompleted(); }));
        pumpTurns();
        return *state;
    }

    // Draws a 10 × 10 pixel square plot and commits it.
    void drawSquare(double x = 0) {
        EasyPlot plot;
        plot.points = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}};
        state->model().drawing().plots.push_back(plot);
        state->model().commit("প্লট");
    }

    QWidget* key(const char* name) {
        return framework::findByKey<QWidget>(screen, QString::fromUtf8(name));
    }

    quillmark::testing::TemporaryHome home;
    quillmark::testing::ScriptedNative native;
    ManualTimers timers;
    std::vector<nlohmann::ordered_json> written;
    EasyMeasureScreen* screen = nullptr;
    EasyWorkspace* state = nullptr;
};

}  // namespace quillmark::easy::testing_support
