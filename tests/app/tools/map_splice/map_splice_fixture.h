#pragma once
// A Map Splice screen in a window with a navigator and a message host, an app data folder in a
// temporary home, a stand-in for the native map files, a file choice the test sets and an
// autosave timer the test ticks by hand.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "maps/sources/raster_cache.h"
#include "shell/kits/kit_label.h"
#include "storage/files/storage_folders.h"
#include "tests/app/maps/sources/map_sources_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/rescaler/listed_sheet_projects.h"
#include "tools/map_splice/map_splice_screen.h"

namespace quillmark::sheets::testing_support {

using quillmark::testing::FakeNativeFiles;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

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

class MapSpliceFixture : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
        storage::forgetAppDataFolder();
        native.reply("quillmark/app_dir", "getFilesDir", embedding::EncodableValue(appData()));
        files.autoAnswer = [this](const FakeNativeFiles::Call& call) {
            if (call.method == "openMapSource") {
                if (failOpen) {
                    call.fail("map-open-failed", "bad file");
                    return;
                }
                call.answer(openReply());
            } else if (call.method == "closeMapSource") {
                call.answer(embedding::EncodableValue());
            }
        };
    }
    void TearDown() override {
        closeScreen();
        KitFixture::TearDown();
        storage::forgetAppDataFolder();
    }

    // Closes the screen and waits for the autosave its closing queued: those writes go on after
    // the screen is gone, and must neither outlive the temporary home they write into nor run
    // into the next screen's work.
    void closeScreen() {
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

    std::string appData() const { return home.path() + "/app"; }
    std::string autosaveFolder() const { return appData() + "/mapsplice/autosave"; }
    std::string autosaveFile() const { return autosaveFolder() + "/project.json"; }

    embedding::EncodableValue openReply() {
        using embedding::EncodableMap;
        using embedding::EncodableValue;
        return EncodableValue(EncodableMap{
            {EncodableValue("id"), EncodableValue("src-" + std::to_string(++opened))},
            {EncodableValue("width"), EncodableValue(imageWidth)},
            {EncodableValue("height"), EncodableValue(imageHeight)},
            {EncodableValue("pages"), EncodableValue(1)},
            {EncodableValue("preview"),
             EncodableValue(testing::pngOf(testing::filledImage(20, 10, Qt::darkGray)))},
        });
    }

    // What the start panel lists; none saved unless a case puts some in.
    std::shared_ptr<ListedSheetProjects> savedProjects = std::make_shared<ListedSheetProjects>();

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

    MapSpliceState& openScreen() {
        screen = place(new MapSpliceScreen(options()), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->spliceState();
        EXPECT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
        pumpTurns();
        return *state;
    }
    // Opens the screen and starts a new project with its two empty sheets.
    MapSpliceState& openStarted() {
        openScreen();
        state->openSpliceProject(newSpliceProject());
        pumpTurns();
        return *state;
    }

    static storage::PickedFile fileNamed(const std::string& name, std::uint8_t tag = 1) {
        storage::PickedFile file;
        file.name = name;
        file.bytes = {tag, 2, 3, 4, 5};
        return file;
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

    QWidget* dialogPage() { return nav->routeCount() > 1 ? nav->currentRoute()->page() : nullptr; }
    // The control keyed `key` of the open dialog as it is now, without waiting: for a control
    // that must be missing from a dialog already built (another of its controls was found).
    template <class W = QWidget>
    W* dialogControl(const char* key) {
        QWidget* page = dialogPage();
        return page ? framework::findByKey<W>(page, QString::fromUtf8(key)) : nullptr;
    }
    template <class W = QWidget>
    W* waitForDialogControl(const char* key) {
        W* found = nullptr;
        pumpUntil([&] {
            QWidget* page = dialogPage();
            found = page ? framework::findByKey<W>(page, QString::fromUtf8(key)) : nullptr;
            return found != nullptr;
        });
        return found;
    }
    // Presses a button of the open dialog and waits until the dialog has gone.
    void press(const char* key) {
        auto* button = waitForDialogControl<QPushButton>(key);
        ASSERT_NE(button, nullptr) << key;
        const int routes = nav->routeCount();
        QTest::mouseClick(button, Qt::LeftButton);
        pumpUntil([&] { return nav->routeCount() < routes; });
        pumpTurns();
    }
    QString dialogText(const char* key) {
        auto* label = waitForDialogControl<QWidget>(key);
        if (!label) return QStringLiteral("(no dialog)");
        return label->property("plainText").toString();
    }
    // The title of the open dialog.
    QString dialogTitle() {
        auto* title = waitForDialogControl<kit::KitLabel>("dialog-frame-title");
        return title ? title->text() : QStringLiteral("(no dialog)");
    }
    QStringList toastLabels() {
        QStringList texts;
        pumpUntil([&] { return host->currentBar() != nullptr; });
        if (QWidget* bar = host->currentBar()) {
            for (QLabel* label : bar->findChildren<QLabel*>()) texts << label->text();
        }
        return texts;
    }

    // A world point in screen pixels of the present view.
    SheetPoint onScreen(SheetPoint world) const {
        return worldToScreen(world, state->project().pan, state->project().zoom);
    }

    testing::TemporaryHome home;
    testing::ScriptedNative native;
    FakeNativeFiles files;
    mapsources::RasterCache cache{64 * 1024 * 1024};
    DrivenTimer timer;
    double imageWidth = 200;
    double imageHeight = 100;
    bool failOpen = false;
    int opened = 0;
    std::optional<storage::PickedFile> nextPick;
    MapSpliceScreen* screen = nullptr;
    MapSpliceState* state = nullptr;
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
