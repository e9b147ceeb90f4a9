#pragma once
// A Map Splice screen in the sheet tools' test window (a navigator, a message host, an app data
// folder in a temporary home, a stand-in for the native map files, a file choice the test sets)
// with an autosave timer the test ticks by hand.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/tools/sheet_common/sheet_tool_fixture.h"
#include "tools/map_splice/map_splice_screen.h"

namespace quillmark::sheets::testing_support {

// The autosave timer as the test drives it.
struct DrivenTimer {
    std::optional<std::chrono::milliseconds> period;
    std::function<void()> tick;
    std::shared_ptr<bool> released = std::make_shared<bool>(false);

    AutosaveTimerStarter starter() {
        return [this](std::chrono::milliseconds p, std::function<void()> t) {
            period = p;
            tick = std::move(t);
            auto flag = released;
            return std::shared_ptr<void>(new int(0), [flag](void* raw) {
                *flag = true;
                delete static_cast<int*>(raw);
            });
        };
    }
    void fire() {
        ASSERT_TRUE(tick);
        tick();
    }
};

class MapSpliceFixture : public SheetToolFixture {
  protected:
    void closeScreen() override {
        if (!screen) return;
        screen->unmount();
        const framework::Future<void> closing = screen->spliceState()->saveChain();
        delete screen;
        screen = nullptr;
        state = nullptr;
        EXPECT_TRUE(pumpUntil([&] { return closing.isCompleted(); }))
            << "the closing autosave did not finish";
        pumpTurns();
    }

    std::string autosaveFolder() const { return appData() + "/mapsplice/autosave"; }
    std::string autosaveFile() const { return autosaveFolder() + "/project.json"; }

    MapSpliceOptions options() {
        MapSpliceOptions o;
        o.mapOptions.quality = MapQuality::full;
        o.mapOptions.call = files.call();
        o.mapOptions.cache = &cache;
        o.pickFile = [this](std::vector<std::string>) { return framework::readyFuture(nextPick); };
        o.startAutosaveTimer = timer.starter();
        o.savedProjects = savedProjects;
        return o;
    }

    SpliceWorkspace& openScreen() {
        screen = place(new MapSpliceScreen(options()), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->spliceState();
        EXPECT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
        pumpTurns();
        return *state;
    }
    // Opens the screen and starts a new project with its two empty sheets.
    SpliceWorkspace& openStarted() {
        openScreen();
        state->openSpliceProject(newSpliceProject());
        pumpTurns();
        return *state;
    }

    // Loads a file into a sheet and waits for it.
    void load(std::int64_t sheetId, const std::string& name, std::uint8_t tag = 1) {
        auto done = state->loadSheetFile(sheetId, fileNamed(name, tag));
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        ASSERT_TRUE(done.value());
        pumpTurns();
    }

    // Waits for the queued autosave writes to finish.
    void settleSaves() {
        auto pending = state->saveChain();
        ASSERT_TRUE(pumpUntil([&] { return pending.isCompleted(); }));
        pumpTurns();
    }

    // A world point in screen pixels of the present view.
    SheetPoint onScreen(SheetPoint world) const {
        return worldToScreen(world, state->project().pan, state->project().zoom);
    }

    DrivenTimer timer;
    MapSpliceScreen* screen = nullptr;
    SpliceWorkspace* state = nullptr;
};

// The source of a sheet: an image of 200 × 100 pixels under `name`, its bytes left out.
inline SheetSourceFile imageSource(const std::string& name) {
    SheetSourceFile file;
    file.filename = name;
    file.width = 200;
    file.height = 100;
    return file;
}

}  // namespace quillmark::sheets::testing_support
