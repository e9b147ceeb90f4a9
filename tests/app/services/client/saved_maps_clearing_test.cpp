// The clearing button's action offscreen: the confirmation dialog by its control keys, the
// clearing after "মুছুন", the cooldown toast.
#include "services/client/saved_maps_clearing.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <fstream>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "maps/base_map/map_hub_service.h"
#include "maps/base_map/tile_cache.h"
#include "service_fakes.h"
#include "services/client/map_hub_state.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;
using framework::findByKey;
using quillmark::testing::FakeClock;
using quillmark::testing::ManualTimers;
using quillmark::testing::pumpUntil;

namespace {

// The toast for a press during the cooldown; the one below it confirms a finished clearing.
const QString kTooSoon = QString::fromUtf8("কিছুক্ষণ আগেই মুছেছেন। একটু পরে আবার মুছতে পারবেন।");
const QString kCleared = QString::fromUtf8("জমানো ম্যাপ মুছে ফেলা হয়েছে");

// Builds a real tile cache and map hub on a temporary folder, with a small window around them.
// Members are destroyed in reverse order, which matters: the hub points to the cache, and both
// point to the timers, so those must be declared first.
class SavedMapsClearingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        ASSERT_TRUE(dir.isValid());
        const std::string folder = dir.path().toStdString();
        QDir().mkpath(dir.path() + "/map-tiles");
        // The index is written before the cache is built, so loading finds one tile, g/15/1/1,
        // whose presence later shows whether a clearing took place.
        std::ofstream(folder + "/map-tiles/index.json")
            << R"({"v":1,"pins":[],"tiles":{"g/15/1/1":[100,1,0,0]}})";

        TileCache::Collaborators t;
        t.noBackupFolder = fixedFolder(folder);
        // Cache and hub share one fake clock and one set of manual timers, so time passes only
        // when the test moves it and the cooldown needs no real waiting.
        t.clock = clock.clock();
        t.timers = &timers;
        cache = std::make_unique<TileCache>(std::move(t));
        MapHubService::Collaborators c;
        c.clock = clock.clock();
        c.noBackupFolder = fixedFolder(folder);
        c.tileCache = cache.get();
        c.timers = &timers;
        c.initialConfig = MapHubConfig::defaults("https://tiles.test");
        hub = std::make_unique<MapHubService>(std::move(c));

        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(900, 700), 1.0, true});
        host = new framework::MessageHost(window.get());
        host->setGeometry(0, 0, 900, 700);
        auto* nav = new framework::Navigator();
        host->setContent(nav);
        // The card is created without a parent and gets one when the route builds its page; from
        // then on the window owns it. It has to sit inside the navigator and the message host, as
        // it is the widget from which the dialog and the toast are asked for.
        card = new QWidget();
        nav->push(std::make_shared<framework::PageRoute>([this](QWidget* parent) {
            auto* page = new QWidget(parent);
            card->setParent(page);
            card->setGeometry(10, 10, 200, 100);
            return page;
        }));
        window->show();
        quillmark::testing::pumpTurns();
    }
    void TearDown() override {
        // The window goes first, while the hub and cache are still alive, and the pumped turns let
        // deferred deletions run before the other members are destroyed.
        window.reset();
        quillmark::testing::pumpTurns();
    }

    framework::Future<void> pressClear() { return confirmClearSavedMaps(card, *hub); }
    // The dialog may appear only some event turns after the press, so the button is looked up
    // again on each turn. A fatal failure here leaves only this helper, not the test that called
    // it.
    void answer(const char* key) {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            button = findByKey<QAbstractButton>(window.get(), QString::fromLatin1(key));
            return button != nullptr;
        }));
        button->click();
    }
    // Gives the first label in the current bar that has text, or an empty string when no toast is
    // showing.
    QString toastText() const {
        QWidget* bar = host->currentBar();
        if (bar == nullptr) return QString();
        for (QLabel* label : bar->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) return label->text();
        }
        return QString();
    }
    // Asks the cache in memory, not the files on disk, so the index must have been loaded for a
    // true result.
    bool tileKept() const { return cache->entry("g/15/1/1").has_value(); }

    QTemporaryDir dir;
    FakeClock clock;
    ManualTimers timers;
    std::unique_ptr<TileCache> cache;
    std::unique_ptr<MapHubService> hub;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::MediaSettingsHost> media;
    framework::MessageHost* host = nullptr;
    QWidget* card = nullptr;
};

TEST_F(SavedMapsClearingTest, TheDialogAsksAndOnlyConfirmClears) {
    auto first = pressClear();
    answer("map-storage-cancel");
    ASSERT_TRUE(pumpUntil([&] { return first.isCompleted(); }));
    auto* title = findByKey<QLabel>(window.get(), "map-storage-title");
    EXPECT_EQ(title, nullptr);  // the dialog is gone
    // The cache is loaded explicitly because cancelling does not require it to be; without this
    // the seeded tile could seem to be missing although nothing was cleared.
    auto loaded = cache->load();
    ASSERT_TRUE(pumpUntil([&] { return loaded.isCompleted(); }));
    EXPECT_TRUE(tileKept());
    // Cancelling records no clearing, so no cooldown starts and the second press below gets the
    // dialog again.
    EXPECT_FALSE(hub->mapHubState().userClear.has_value());
    EXPECT_TRUE(toastText().isEmpty());

    auto second = pressClear();
    // Waits for the title before reading the texts, since the lookups after it use their results
    // without a null check.
    ASSERT_TRUE(
        pumpUntil([&] { return findByKey<QLabel>(window.get(), "map-storage-title") != nullptr; }));
    EXPECT_EQ(findByKey<QLabel>(window.get(), "map-storage-title")->text(),
              QString::fromUtf8("জমানো ম্যাপ মুছবেন?"));
    EXPECT_EQ(findByKey<QLabel>(window.get(), "map-storage-text")->text(),
              QString::fromUtf8("জায়গা খালি হবে, তবে যেসব এলাকা আগে দেখেছেন সেগুলো আবার "
                                "ইন্টারনেট থেকে আনতে হবে। অফলাইনে রাখা মৌজা এলাকা মুছবে না।"));
    EXPECT_EQ(findByKey<QAbstractButton>(window.get(), "map-storage-cancel")->text(),
              QString::fromUtf8("থাক"));
    EXPECT_EQ(findByKey<QAbstractButton>(window.get(), "map-storage-confirm")->text(),
              QString::fromUtf8("মুছুন"));
    answer("map-storage-confirm");
    // The future completes only once the clearing is done, so the tile and the toast can be
    // checked straight away.
    ASSERT_TRUE(pumpUntil([&] { return second.isCompleted(); }));
    EXPECT_FALSE(tileKept());
    EXPECT_EQ(toastText(), kCleared);

    // Within the cooldown: only the message, no dialog.
    clock.advance(1h);
    auto third = pressClear();
    // The third press completes without any button being answered. One hour after the clearing is
    // still inside the cooldown, and the toast changes from the success text to the refusal.
    ASSERT_TRUE(pumpUntil([&] { return third.isCompleted(); }));
    EXPECT_EQ(findByKey<QWidget>(window.get(), "map-storage-dialog"), nullptr);
    EXPECT_EQ(toastText(), kTooSoon);
}

}  // namespace
