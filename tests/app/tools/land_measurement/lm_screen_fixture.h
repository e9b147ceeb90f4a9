#pragma once
// The land measurement screen on its own route of a kit window, with an app data folder in a
// temporary home (or a failing folder answer).

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "storage/files/storage_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tools/land_measurement/lm_autosave.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark::landmeasure::testing {

using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

inline QString u(const char* text) {
    return QString::fromUtf8(text);
}

struct LandScreenPage {
    quillmark::testing::TemporaryHome home;
    quillmark::testing::ScriptedNative native;
    std::string appData;
    std::unique_ptr<KitWindow> window;
    LandMeasureScreen* screen = nullptr;
    LandMeasureState* state = nullptr;

    // `prepare` runs on the tool's folder before the screen opens.
    explicit LandScreenPage(bool withFolder = true,
                            const std::function<void(const std::string&)>& prepare = {},
                            LandMeasureStart start = {}, QSize size = QSize(480, 1200)) {
        storage::forgetAppDataFolder();
        appData = home.path() + "/app";
        if (prepare) prepare(landMeasureFolder(appData));
        if (withFolder) {
            native.reply("quillmark/app_dir", "getFilesDir",
                         quillmark::testing::EncodableValue(appData));
        } else {
            native.fail("quillmark/app_dir", "getFilesDir", "native-file-error", "no folder");
        }
        window = std::make_unique<KitWindow>(size);
        auto* built = new LandMeasureScreen(std::move(start));
        screen = built;
        window->navigator->push(std::make_shared<framework::PageRoute>([built](QWidget* parent) {
            built->setParent(parent);
            return built;
        }));
        pumpTurns();
        state = screen->pageState();
        EXPECT_TRUE(pumpUntil([&] { return state->startedUp(); }));
        pumpTurns();
    }
    ~LandScreenPage() {
        window.reset();
        storage::forgetAppDataFolder();
    }

    std::string folder() const { return landMeasureFolder(appData); }
    std::string autosavePath() const { return folder() + "/autosave.json"; }

    template <class W = QWidget>
    W* find(const QString& key) const {
        return framework::findByKey<W>(window->window.get(), key);
    }
    QWidget* canvas() const { return find(QStringLiteral("lm-canvas")); }
    QString toast() const {
        auto* pill = find<QLabel>(QStringLiteral("lm-toast"));
        return pill && pill->isVisible() ? pill->text() : QString();
    }
    // Runs a document change through the change protocol and lets the screen rebuild.
    void edit(const LandMeasureState::Edit& change) {
        state->applyEdit(change);
        pumpTurns();
    }
    void setCorners(const std::vector<LandPoint>& corners) {
        edit([corners](LandMeasureDocument& d) -> std::optional<std::string> {
            d.points = corners;
            return std::nullopt;
        });
    }
};

}  // namespace quillmark::landmeasure::testing
