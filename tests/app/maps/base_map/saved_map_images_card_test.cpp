// The saved map pictures card: its texts and the clearing button, which asks first.

#include "maps/base_map/saved_map_images_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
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

QString labelText(QWidget* root, const char* key) {
    auto* label = framework::findByKey<QLabel>(root, QString::fromLatin1(key));
    return label ? label->text() : QStringLiteral("<missing>");
}

class SavedMapImagesCardTest : public ::testing::Test {};

TEST_F(SavedMapImagesCardTest, ShowsItsTexts) {
    KitWindow window;
    auto* card = window.place(new SavedMapImagesCard(SavedMapImagesEnvironment(), nullptr));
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
}

// The button goes through the confirmation dialog; only "মুছুন" clears.
TEST_F(SavedMapImagesCardTest, ClearingAsksFirst) {
    KitWindow window;
    SavedMapImagesEnvironment env;
    int clearings = 0;
    env.clear = [&clearings](QWidget* context) {
        return savedMapsClearDialog(context).then([&clearings](bool yes) {
            if (yes) ++clearings;
        });
    };
    auto* card = window.place(new SavedMapImagesCard(env, nullptr));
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

    tap(button);
    ASSERT_TRUE(pumpUntil([&] {
        return framework::findByKey<QPushButton>(window.window.get(), "map-storage-confirm");
    }));
    tap(framework::findByKey<QPushButton>(window.window.get(), "map-storage-confirm"));
    ASSERT_TRUE(pumpUntil([&] { return clearings == 1 && button->isEnabled(); }));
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
