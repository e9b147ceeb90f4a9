#pragma once
// A Rescaler screen in the sheet tools' test window (a navigator, a message host, an app data
// folder in a temporary home, a stand-in for the native map files, an empty saved-projects list
// and a file choice the test sets).

#include <memory>
#include <string>
#include <vector>

#include "tests/app/tools/sheet_common/sheet_tool_fixture.h"
#include "tools/rescaler/rescaler_screen.h"

namespace quillmark::sheets::testing_support {

class RescalerFixture : public SheetToolFixture {
  protected:
    void closeScreen() override {
        if (!screen) return;
        screen->unmount();
        const std::shared_ptr<mapfolders::SheetToolAutosave> autosave = state->autosave();
        const framework::Future<void> closing =
            autosave ? autosave->pending() : framework::readyFuture();
        delete screen;
        screen = nullptr;
        state = nullptr;
        EXPECT_TRUE(pumpUntil([&] { return closing.isCompleted(); }))
            << "the closing autosave did not finish";
        pumpTurns();
    }

    std::string autosaveFolder() const { return appData() + "/rescaler/autosave"; }

    RescalerOptions options() {
        RescalerOptions o;
        o.mapOptions.quality = MapQuality::full;
        o.mapOptions.call = files.call();
        o.mapOptions.cache = &cache;
        o.savedProjects = savedProjects;
        o.pickFile = [this](std::vector<std::string>) { return framework::readyFuture(nextPick); };
        return o;
    }

    RescalerState& openScreen() {
        screen = place(new RescalerScreen(options()), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->rescalerState();
        EXPECT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
        pumpTurns();
        return *state;
    }

    // Loads a file into a map and waits for it.
    void load(std::int64_t mapId, const std::string& name, std::uint8_t tag = 1) {
        auto done = state->loadMapFile(mapId, fileNamed(name, tag));
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        ASSERT_TRUE(done.value());
        pumpTurns();
    }

    // A canvas point in screen pixels of the present view.
    QPointF onScreen(SheetPoint world) const {
        const SheetPoint p = worldToScreen(world, state->project().pan, state->project().zoom);
        return {p.x, p.y};
    }

    RescalerScreen* screen = nullptr;
    RescalerState* state = nullptr;
};

}  // namespace quillmark::sheets::testing_support
