#pragma once
// What the tests of the two sheet tools (Map Splice and the Rescaler) share: a window with a
// navigator and a message host, an app data folder in a temporary home, a stand-in for the native
// map files, an empty saved-projects list, a file choice the test sets, and the steps that find
// and press the controls of an open dialog. Each tool's fixture adds its screen.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "framework/keys.h"
#include "maps/sources/raster_cache.h"
#include "shell/kits/kit_label.h"
#include "storage/files/file_picking.h"
#include "storage/files/storage_folders.h"
#include "tests/app/maps/sources/map_sources_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/rescaler/listed_sheet_projects.h"

namespace quillmark::sheets::testing_support {

using quillmark::testing::FakeNativeFiles;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

class SheetToolFixture : public KitFixture {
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

    // Closes the tool's screen and waits for the autosave its closing queued: those writes go on
    // after the screen is gone, and must neither outlive the temporary home they write into nor
    // run into the next screen's work.
    virtual void closeScreen() = 0;

    std::string appData() const { return home.path() + "/app"; }

    embedding::EncodableValue openReply() {
        using embedding::EncodableMap;
        using embedding::EncodableValue;
        EncodableMap reply{
            {EncodableValue("id"), EncodableValue("src-" + std::to_string(++opened))},
            {EncodableValue("width"), EncodableValue(imageWidth)},
            {EncodableValue("height"), EncodableValue(imageHeight)},
            {EncodableValue("pages"), EncodableValue(1)},
            {EncodableValue("preview"),
             EncodableValue(testing::pngOf(testing::filledImage(20, 10, Qt::darkGray)))},
        };
        if (replyDpi) reply.emplace(EncodableValue("dpi"), EncodableValue(*replyDpi));
        return EncodableValue(std::move(reply));
    }

    static storage::PickedFile fileNamed(const std::string& name, std::uint8_t tag = 1) {
        storage::PickedFile file;
        file.name = name;
        file.bytes = {tag, 2, 3, 4, 5};
        return file;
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

    // What the start panel lists; none saved unless a case puts some in.
    std::shared_ptr<ListedSheetProjects> savedProjects = std::make_shared<ListedSheetProjects>();

    testing::TemporaryHome home;
    testing::ScriptedNative native;
    FakeNativeFiles files;
    mapsources::RasterCache cache{64 * 1024 * 1024};
    double imageWidth = 200;
    double imageHeight = 100;
    // The DPI the native side says the opened file declares; none unless a case sets it.
    std::optional<double> replyDpi;
    bool failOpen = false;
    int opened = 0;
    std::optional<storage::PickedFile> nextPick;
};

}  // namespace quillmark::sheets::testing_support
