// The saved map pictures card: its texts and the clearing button, which asks first.

#include "maps/base_map/saved_map_images_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <cstdlib>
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
        return confirmClearSavedMapsDialog(context).then([&clearings](bool yes) {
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

// "থাক" is a text button (no face of its own, the theme's primary ink) and "মুছুন" a filled
// one (the theme's primary face, its own ink on it), as painted in the open dialog.
TEST_F(SavedMapImagesCardTest, TheDialogKeepsAsATextButtonAndClearsAsAFilledOne) {
    KitWindow window;
    SavedMapImagesEnvironment env;
    env.clear = [](QWidget* context) {
        return confirmClearSavedMapsDialog(context).then([](bool) {});
    };
    auto* card = window.place(new SavedMapImagesCard(env, nullptr));
    tap(framework::findByKey<QPushButton>(card, QStringLiteral("map-storage-clear")));
    QPushButton* keep = nullptr;
    QPushButton* clear = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        keep = framework::findByKey<QPushButton>(window.window.get(), "map-storage-cancel");
        clear = framework::findByKey<QPushButton>(window.window.get(), "map-storage-confirm");
        return keep && clear && keep->isVisible() && clear->isVisible();
    }));
    const framework::ThemeData& theme = framework::themeOf(keep);
    // Both buttons as the dialog paints them, over its own surface.
    QWidget* face = keep->parentWidget();
    ASSERT_EQ(clear->parentWidget(), face);
    const QImage painted = face->grab().toImage();
    const auto shot = [&](QPushButton* b) {
        return painted.copy(QRect(b->mapTo(face, QPoint(0, 0)), b->size()));
    };
    const QImage keepShot = shot(keep);
    const QImage clearShot = shot(clear);
    const QColor surface = painted.pixelColor(keep->mapTo(face, QPoint(-2, keep->height() / 2)));
    // Left of the label, halfway down: the button's face.
    EXPECT_EQ(keepShot.pixelColor(6, keepShot.height() / 2).rgb(), surface.rgb())
        << "the text button has a face";
    EXPECT_EQ(clearShot.pixelColor(6, clearShot.height() / 2).rgb(), theme.primary.rgb());
    // The label's ink: the primary colour on the text button, the colour on primary on the fill.
    const auto inked = [](const QImage& image, const QColor& ink) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                        std::abs(c.blue() - ink.blue()) <
                    40)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(inked(keepShot, theme.primary), 20);
    EXPECT_GT(inked(clearShot, theme.onPrimary), 20);
    tap(keep);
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
