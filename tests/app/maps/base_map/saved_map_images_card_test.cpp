// The saved map pictures card: its texts, the size of the cache measured off the UI thread, and
// the clearing button, which asks first and measures again after the answer.

#include "maps/base_map/saved_map_images_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/keys.h"
#include "framework/theme.h"
#include "services/client/saved_maps_clearing.h"
#include "shell/icons/font_icon.h"
#include "shell/settings_page/settings_page.h"
#include "tests/app/shell/panels/kit_test_support.h"

namespace quillmark {
namespace {

using testing::KitWindow;
using testing::pumpUntil;
using testing::tap;

void writeBytes(const std::filesystem::path& path, std::size_t count) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << std::string(count, 'x');
}

QString labelText(QWidget* root, const char* key) {
    auto* label = framework::findByKey<QLabel>(root, QString::fromLatin1(key));
    return label ? label->text() : QStringLiteral("<missing>");
}

class SavedMapImagesCardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        cache = dir.path().toStdString() + "/map-tiles";
        writeBytes(cache + "/arcgis-imagery/16_47890_28541.tile", 2000);
        writeBytes(cache + "/google-sat/12_1_2.tile", 1000);
        writeBytes(cache + "/index.json", 48);
    }

    SavedMapImagesEnvironment environment() {
        SavedMapImagesEnvironment env;
        env.cacheFolder = [this] {
            return framework::readyFuture(std::optional<std::string>(cache));
        };
        return env;
    }

    QTemporaryDir dir;
    std::string cache;
};

TEST(FolderBytesOnDisk, CountsEveryFileBelowTheFolder) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    writeBytes(root / "a" / "b" / "1.tile", 10);
    writeBytes(root / "a" / "2.tile.part", 5);
    writeBytes(root / "index.json", 7);
    std::filesystem::create_directories(root / "empty");
    EXPECT_EQ(folderBytesOnDisk(root.string()), 22);
    EXPECT_EQ(folderBytesOnDisk((root / "missing").string()), 0);
    EXPECT_EQ(folderBytesOnDisk((root / "index.json").string()), 0);
}

TEST_F(SavedMapImagesCardTest, ShowsItsTextsAndTheSizeOfTheCache) {
    KitWindow window;
    auto* card = window.place(new SavedMapImagesCard(environment(), nullptr));
    EXPECT_EQ(labelText(card, "map-storage-heading"), QStringLiteral("ম্যাপের জমানো ছবি"));
    EXPECT_EQ(labelText(card, "map-storage-note"),
              QStringLiteral("একবার দেখা এলাকার ম্যাপ ফোনে/কম্পিউটারে জমা থাকে, তাই আবার খুললে দ্রুত "
                             "আসে আর ইন্টারনেট কম লাগে।"));
    auto* button = framework::findByKey<QPushButton>(card, QStringLiteral("map-storage-clear"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("জমানো ম্যাপ মুছুন"));
    // Its icon is the cleaning glyph, not the style's waste bin.
    const QImage icon = button->icon().pixmap(QSize(18, 18)).toImage();
    const QImage cleaning =
        namedFontIcon("cleaning_services", framework::themeOf(card).palette.ink, 18)
            .pixmap(QSize(18, 18))
            .toImage();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon, cleaning);
    ASSERT_TRUE(pumpUntil([&] { return card->measuredBytes().has_value(); }));
    EXPECT_EQ(*card->measuredBytes(), 3048);
    EXPECT_EQ(labelText(card, "map-storage-size"), QStringLiteral("এখন জমা আছে: ৩ KB"));
    EXPECT_TRUE(
        framework::findByKey<QLabel>(card, QStringLiteral("map-storage-size"))->isVisible());
}

TEST_F(SavedMapImagesCardTest, WithoutACacheFolderNoSizeIsShown) {
    KitWindow window;
    SavedMapImagesEnvironment env;
    int asked = 0;
    env.cacheFolder = [&asked] {
        ++asked;
        return framework::readyFuture(std::optional<std::string>());
    };
    auto* card = window.place(new SavedMapImagesCard(env, nullptr));
    ASSERT_TRUE(pumpUntil([&] { return asked == 1; }));
    testing::pumpTurns();
    EXPECT_FALSE(card->measuredBytes().has_value());
    EXPECT_FALSE(
        framework::findByKey<QLabel>(card, QStringLiteral("map-storage-size"))->isVisible());
}

// The button goes through the confirmation dialog; only "মুছুন" clears, and the size shown
// follows what is left on disk.
TEST_F(SavedMapImagesCardTest, ClearingAsksFirstAndMeasuresAgain) {
    KitWindow window;
    SavedMapImagesEnvironment env = environment();
    int clearings = 0;
    env.clear = [this, &clearings](QWidget* context) {
        return savedMapsClearDialog(context).then([this, &clearings](bool yes) {
            if (!yes) return;
            ++clearings;
            std::filesystem::remove_all(cache + "/arcgis-imagery");
            std::filesystem::remove_all(cache + "/google-sat");
        });
    };
    auto* card = window.place(new SavedMapImagesCard(env, nullptr));
    ASSERT_TRUE(pumpUntil([&] { return card->measuredBytes() == 3048; }));
    auto* button = framework::findByKey<QPushButton>(card, QStringLiteral("map-storage-clear"));

    tap(button);
    ASSERT_TRUE(pumpUntil([&] {
        return framework::findByKey<QPushButton>(window.window.get(), "map-storage-cancel");
    }));
    // A second press while the dialog is up starts nothing more.
    EXPECT_FALSE(button->isEnabled());
    tap(framework::findByKey<QPushButton>(window.window.get(), "map-storage-cancel"));
    ASSERT_TRUE(pumpUntil([&] { return button->isEnabled(); }));
    EXPECT_EQ(clearings, 0);
    EXPECT_EQ(card->measuredBytes(), 3048);

    tap(button);
    ASSERT_TRUE(pumpUntil([&] {
        return framework::findByKey<QPushButton>(window.window.get(), "map-storage-confirm");
    }));
    tap(framework::findByKey<QPushButton>(window.window.get(), "map-storage-confirm"));
    ASSERT_TRUE(pumpUntil([&] { return card->measuredBytes() == 48; }));
    EXPECT_EQ(clearings, 1);
    EXPECT_EQ(labelText(card, "map-storage-size"), QStringLiteral("এখন জমা আছে: ৪৮ B"));
}

TEST(SavedMapImagesCardInstall, FillsTheSettingsPagesMapCacheSlot) {
    SettingsPageSlots& pageSlots = settingsPageSlots();
    const auto saved = pageSlots.mapCacheCard;
    pageSlots.mapCacheCard = nullptr;
    installSavedMapImagesCard();
    ASSERT_TRUE(static_cast<bool>(pageSlots.mapCacheCard));
    pageSlots.mapCacheCard = saved;
}

}  // namespace
}  // namespace quillmark
