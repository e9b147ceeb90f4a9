// The blocks other screens place: the profile header card, the appearance card, the social links
// row, the service card with its table, the service steps and placeholders, and the catalogue
// category row; and how chips and rows animate by motion level and follow a theme switch.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "framework/motion.h"
#include "framework/theme.h"
#include "shell/frame/appearance_store.h"
#include "shell/frame/preference_files.h"
#include "shell/kits/kit_label.h"
#include "shell/settings/service_links.h"
#include "shell/settings_page/profile_blocks.h"
#include "shell/settings_page/service_blocks.h"
#include "shell/settings_page/settings_glyph.h"
#include "shell/settings_page/settings_rows.h"
#include "tests/app/storage/files/settle_file_writes.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark {
namespace {

using testing::ensureApp;
using testing::pumpTurns;
using testing::pumpUntil;

// A motion source whose level a test sets.
class FixedMotion : public framework::MotionSource {
  public:
    // Read anew on every motionLevel() call, so a test can change it while widgets are already
    // shown.
    framework::MotionLevel level = framework::MotionLevel::full;
    framework::MotionLevel motionLevel() const override { return level; }
};

// Gives each test a 480 by 700 window with a light theme and a message host, and a home folder of
// its own. Tests put a widget in with show(), then act on it and let the event loop turn before
// reading the result.
class BlocksTest : public ::testing::Test {
  public:
    void SetUp() override {
        ensureApp();
        ASSERT_TRUE(dir.isValid());
        // Home, data and config folders all point into the temporary folder, so files written
        // under them stay out of the user's real home. This has to come before any code that looks
        // the folders up.
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        // The default motion source is a plain global pointer, and this test's source is a member
        // of the fixture. The earlier one is kept so that TearDown can put it back before the
        // member is destroyed.
        previousMotion = framework::defaultMotionSource();
        framework::setDefaultMotionSource(&motion);
        window = std::make_unique<QWidget>();
        window->resize(480, 700);
        // Tests that compare with AppPalette::light() rely on this starting brightness; those
        // about a theme switch change it through setData().
        theme = std::make_unique<framework::ThemeHost>(
            window.get(), framework::ThemeData::fromPalette(framework::Brightness::light));
        host = new framework::MessageHost(window.get(), &hostKey);
        host->setGeometry(0, 0, 480, 700);
    }
    void TearDown() override {
        // The order matters: the theme host works on the window, so it goes first, then the window
        // with its contents. The turns that follow let queued work run while the test's motion
        // source is still installed.
        theme.reset();
        window.reset();
        pumpTurns();
        framework::setDefaultMotionSource(previousMotion);
        // The appearance store's save lands before the folder goes, or it would make it again.
        quillmark::testing::settleQueuedFileWrites();
    }
    // Shows `content` in the window's message host.
    template <class W>
    W* show(W* content) {
        // Returns the same pointer with its own type, so a test can create, show and keep a widget
        // in one line. The turns let the layout settle; positions and sizes read earlier would not
        // be final.
        host->setContent(content);
        window->show();
        pumpTurns();
        return content;
    }
    // Gives an empty list while no bar is up, so a wait can call it again and again until the
    // message appears.
    QStringList barTexts() const {
        QStringList out;
        if (QWidget* bar = host->currentBar())
            for (auto* label : bar->findChildren<QLabel*>()) out << label->text();
        return out;
    }

    // Declared first and therefore destroyed last: the folder is removed only after the other
    // members are gone.
    QTemporaryDir dir;
    FixedMotion motion;
    framework::MotionSource* previousMotion = nullptr;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::ThemeHost> theme;
    framework::MessageHostKey hostKey;
    // Not owned here: the host belongs to the window and goes with it in TearDown.
    framework::MessageHost* host = nullptr;
};

TEST_F(BlocksTest, ProfileHeaderShowsNameAndEmailOrTheirStandIns) {
    struct Case {
        QString name, email;
        QString shownName;
        bool emailLine;
    };
    // Three cases: both texts given, an empty name replaced by a general one, and an empty email,
    // which gets no line at all.
    const Case cases[] = {
        {QStringLiteral("রহিম উদ্দিন"), QStringLiteral("rahim@example.org"),
         QStringLiteral("রহিম উদ্দিন"), true},
        {QString(), QStringLiteral("a@b.c"), QStringLiteral("Quillmark ব্যবহারকারী"), true},
        {QStringLiteral("করিম"), QString(), QStringLiteral("করিম"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownName.toStdString());
        auto* avatar = new QWidget();
        avatar->setObjectName(QStringLiteral("test-avatar"));
        auto* trailing = new QWidget();
        trailing->setObjectName(QStringLiteral("test-trailing"));
        auto* card = show(new ProfileHeaderCard(avatar, c.name, c.email, trailing));
        auto* name = framework::findByKey<kit::KitLabel>(card, "profile-name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), c.shownName);
        EXPECT_EQ(name->look().maxLines, 2);
        auto* email = framework::findByKey<kit::KitLabel>(card, "profile-email");
        // With no email the label must be missing, not merely blank, so the lookup itself is
        // expected to return null.
        EXPECT_EQ(email != nullptr, c.emailLine);
        if (email) {
            EXPECT_EQ(email->text(), c.email);
        }
        // The avatar has to be a direct child of the card, because its geometry is compared in the
        // card's coordinates below. The trailing widget may sit deeper.
        EXPECT_EQ(avatar->parentWidget(), card);
        EXPECT_TRUE(card->isAncestorOf(trailing));
        // The avatar stands before the texts.
        EXPECT_LT(avatar->geometry().left(), name->mapTo(card, QPoint(0, 0)).x());
    }
}

TEST_F(BlocksTest, ProfileHeaderShadowOnlyInTheLightTheme) {
    // The avatar and the trailing widget are both optional; null leaves them out.
    auto* card = show(new ProfileHeaderCard(nullptr, QStringLiteral("ক"), QString(), nullptr));
    EXPECT_TRUE(card->paintsShadow());
    theme->setData(framework::ThemeData::fromPalette(framework::Brightness::dark));
    pumpTurns();
    // The same card is asked again after the switch, so it has to follow the theme without being
    // built anew.
    EXPECT_FALSE(card->paintsShadow());
    EXPECT_EQ(card->nameLabel()->look().color, framework::AppPalette::dark().ink);
}

TEST_F(BlocksTest, AppearanceCardSelectsTheStoredModeAndSetsTheTappedOne) {
    // The file lies in this test's fresh folder, so nothing is stored yet and the store starts at
    // the system mode, which the first selection check relies on.
    AppearanceStore store(appearanceFile(fixedAppFolder(dir.path().toStdString())));
    auto* card = show(new AppearanceCard(nullptr, &store));
    const std::pair<const char*, QString> texts[] = {
        {"appearance-system", QStringLiteral("সিস্টেম অনুযায়ী")},
        {"appearance-light", QStringLiteral("লাইট")},
        {"appearance-dark", QStringLiteral("ডার্ক")},
    };
    for (const auto& [key, text] : texts) {
        auto* chip = framework::findByKey<AppearanceChip>(card, key);
        ASSERT_NE(chip, nullptr) << key;
        EXPECT_EQ(chip->text(), text);
    }
    EXPECT_TRUE(card->chip(framework::ThemeMode::system)->isSelected());
    EXPECT_FALSE(card->chip(framework::ThemeMode::dark)->isSelected());

    // The tap goes through the card into the store, and the chips then follow the store. Both ends
    // are checked, since a chip could light up without the mode being stored.
    QTest::mouseClick(card->chip(framework::ThemeMode::dark), Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(store.mode(), framework::ThemeMode::dark);
    EXPECT_TRUE(card->chip(framework::ThemeMode::dark)->isSelected());
    EXPECT_FALSE(card->chip(framework::ThemeMode::system)->isSelected());
    // The selected label takes the theme's selected colour, the others the ink.
    EXPECT_NE(card->chip(framework::ThemeMode::dark)->labelColour(),
              card->chip(framework::ThemeMode::light)->labelColour());
    EXPECT_EQ(card->chip(framework::ThemeMode::light)->labelColour(),
              framework::AppPalette::light().ink);

    // A change made elsewhere shows at once.
    store.set(framework::ThemeMode::light);
    pumpTurns();
    EXPECT_TRUE(card->chip(framework::ThemeMode::light)->isSelected());
}

TEST_F(BlocksTest, SocialButtonsHandTheirConfiguredLinksToTheOpener) {
    // These links are shared by the whole process, so they are copied first and put back at the
    // end; later tests would otherwise see the example links.
    const SocialLinks savedSocial = socialLinks();
    const std::string savedChat = serviceLinks().supportChatLink;
    // The third entry is left empty on purpose. The WhatsApp button takes its link from
    // supportChatLink in the service links, as the third opened link below shows.
    socialLinks() = {"https://video.example.org/tutorials", "https://social.example.org/page", "",
                     "https://messenger.example.org/channel"};
    serviceLinks().supportChatLink = "https://chat.example.org/8801700000000";
    std::vector<std::string> opened;
    auto* row = show(new SocialLinksRow([&](const std::string& link) { opened.push_back(link); }));
    const std::pair<const char*, QString> buttons[] = {
        {"social-youtube", QStringLiteral("ইউটিউব")},
        {"social-facebook", QStringLiteral("ফেসবুক")},
        {"social-whatsapp", QStringLiteral("হোয়াটসঅ্যাপ")},
        {"social-telegram", QStringLiteral("টেলিগ্রাম")},
    };
    // Both start at -1: any button placed at 0 or further right passes the first order check, and
    // a negative width means there is nothing to compare with yet.
    int previousLeft = -1;
    int width = -1;
    for (const auto& [key, label] : buttons) {
        auto* button = framework::findByKey<QAbstractButton>(row, key);
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->text(), label);
        EXPECT_GT(button->x(), previousLeft);  // in this order, left to right
        previousLeft = button->x();
        if (width >= 0) {
            // One pixel of difference is allowed because the row's width need not divide evenly
            // among four buttons.
            EXPECT_NEAR(button->width(), width, 1);  // equal widths
        }
        width = button->width();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Comparing the whole list checks three things at once: one link for each click, the right
    // link, and the order of the buttons.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://video.example.org/tutorials",
                                                "https://social.example.org/page",
                                                "https://chat.example.org/8801700000000",
                                                "https://messenger.example.org/channel"}));
    socialLinks() = savedSocial;
    serviceLinks().supportChatLink = savedChat;
}

TEST_F(BlocksTest, SocialLinkThatCannotOpenSaysSo) {
    const SocialLinks saved = socialLinks();
    // A scheme the program never hands to the desktop, and a link not configured at all.
    for (const std::string link : {"javascript:alert(1)", ""}) {
        SCOPED_TRACE(link);
        socialLinks().tutorialPage = link;
        // No opener is passed here, so the row uses its own way of opening links, and that is what
        // has to report the failure.
        auto* row = show(new SocialLinksRow());
        QTest::mouseClick(framework::findByKey<QAbstractButton>(row, "social-youtube"),
                          Qt::LeftButton);
        EXPECT_TRUE(pumpUntil(
            [&] { return barTexts().contains(QStringLiteral("লিংকটি খোলা যায়নি")); }, 3000));
        // The bar is taken down before the next link is tried; otherwise the second wait could be
        // satisfied by the first link's message.
        host->removeCurrentSnackBar();
        pumpTurns();
    }
    socialLinks() = saved;
}

TEST_F(BlocksTest, ServiceTableGivesIconAndDescriptionWithAFallbackRow) {
    struct Case {
        const char* id;
        const char* glyph;
        QString description;
    };
    // The last three rows get the fallback. Besides an unknown and an empty id, "Survey" with a
    // capital shows that ids are matched exactly, case included.
    const Case cases[] = {
        {"survey", "straighten", QStringLiteral("সরেজমিন জমি মাপ ও সীমানা নির্ধারণ")},
        {"legal-advice", "gavel", QStringLiteral("মামলা, দলিল ও জমির আইনি পরামর্শ")},
        {"land-consultation", "forum", QStringLiteral("জমি কেনা-বেচা ও বন্টনের পরামর্শ")},
        {"document-search", "manage_search", QStringLiteral("দলিল, খতিয়ান ও রেকর্ড তল্লাশি")},
        {"mutation-service", "assignment_turned_in", QStringLiteral("নামজারি আবেদন ও কাগজপত্র")},
        {"document-processing", "storefront", QStringLiteral("উদ্যোক্তা ভূমি সহায়তা কেন্দ্র")},
        {"tree-felling", "handshake", QStringLiteral("যাচাইকৃত বিশেষজ্ঞের সেবা")},
        {"", "handshake", QStringLiteral("যাচাইকৃত বিশেষজ্ঞের সেবা")},
        {"Survey", "handshake", QStringLiteral("যাচাইকৃত বিশেষজ্ঞের সেবা")},
    };
    for (const Case& c : cases) {
        const ServiceTableRow row = serviceTableRow(c.id);
        // The glyph is a C string, so its text is compared and not its address.
        EXPECT_STREQ(row.glyph, c.glyph) << c.id;
        EXPECT_EQ(row.description, c.description) << c.id;
    }
}

TEST_F(BlocksTest, NamedIconsAreSingleGlyphsOfTheIconFont) {
    if (settingsIconFamily().isEmpty()) GTEST_SKIP() << "the icon font is not installed";
    QFont font(settingsIconFamily());
    // The size gives the limit below its meaning: one icon is about as wide as the font size, 24,
    // so 30 leaves some slack while a name spelled out in letters exceeds it.
    font.setPixelSize(24);
    // Without this, Qt could borrow glyphs from another font, and the widths would no longer tell
    // about the icon font alone.
    font.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(font);
    const char* names[] = {
        "straighten",          "gavel",     "forum",     "manage_search", "assignment_turned_in",
        "storefront",          "handshake", "touch_app", "person_search", "brightness_6",
        "play_circle_outline", "facebook",  "chat",      "send"};
    for (const char* name : names) {
        // A ligature draws the whole name as one icon-wide glyph; letters would be far wider.
        EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(name)), 30) << name;
    }
}

TEST_F(BlocksTest, ServiceCardShowsTheCountOnceItArrives) {
    // The test holds the promise, so it can look at the card both before and after the count
    // arrives.
    framework::Promise<int> count;
    int taps = 0;
    auto* card = show(new ServiceCard({"legal-advice", QStringLiteral("আইনি পরামর্শ")},
                                      count.future(), [&] { ++taps; }));
    EXPECT_EQ(card->objectName(), QStringLiteral("service-legal-advice"));
    EXPECT_EQ(card->icon()->glyphName(), QStringLiteral("gavel"));
    EXPECT_EQ(card->descriptionLabel()->text(), QStringLiteral("মামলা, দলিল ও জমির আইনি পরামর্শ"));
    EXPECT_EQ(card->descriptionLabel()->look().maxLines, 4);
    EXPECT_EQ(card->countLine()->text(), QStringLiteral("বিশেষজ্ঞ দেখুন →"));
    count.complete(12);
    // The count reaches the card some turns after complete(), so the test waits for the invitation
    // to go, then checks the exact text: 12 is written in Bengali digits.
    ASSERT_TRUE(pumpUntil([&] { return card->countLine()->text() != "বিশেষজ্ঞ দেখুন →"; }));
    EXPECT_EQ(card->countLine()->text(), QStringLiteral("১২ জন বিশেষজ্ঞ →"));
    // A click near the card's corner and the Return key must both run the same callback, which
    // makes two taps.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_EQ(taps, 2);
}

TEST_F(BlocksTest, ServiceCardWithoutOrWithAFailedCountKeepsTheInvitation) {
    // An id outside the table is used here, so the card also shows the fallback icon. The empty
    // callback is allowed.
    auto* none = show(new ServiceCard({"x", QStringLiteral("সেবা")}, std::nullopt, {}));
    EXPECT_EQ(none->countLine()->text(), QStringLiteral("বিশেষজ্ঞ দেখুন →"));
    EXPECT_EQ(none->icon()->glyphName(), QStringLiteral("handshake"));
    auto failed = framework::Future<int>::failed(std::make_exception_ptr(std::runtime_error("x")));
    auto* card = show(new ServiceCard({"survey", QStringLiteral("মাপ")}, failed, {}));
    // A failed count should change nothing, so there is no event to wait for; a fixed number of
    // turns gives a wrong change time to show.
    pumpTurns(8);
    EXPECT_EQ(card->countLine()->text(), QStringLiteral("বিশেষজ্ঞ দেখুন →"));
    // A card closed before its count arrives is left alone.
    framework::Promise<int> late;
    host->setContent(new ServiceCard({"survey", QStringLiteral("মাপ")}, late.future(), {}));
    // Replacing the content closes the card while its count is still pending. The completion that
    // follows must not reach into the closed card.
    host->setContent(new QWidget());
    pumpTurns();
    late.complete(3);
    pumpTurns();
    // Zero is a real count and is written as a number; the invitation is only for a count that is
    // absent or failed.
    EXPECT_EQ(expertCountLine(0), QStringLiteral("০ জন বিশেষজ্ঞ →"));
}

TEST_F(BlocksTest, ServiceStepsNumberedInBengaliInOrder) {
    auto* steps = show(new ServiceSteps());
    const QString titles[] = {QStringLiteral("সেবা বাছুন"), QStringLiteral("বিশেষজ্ঞ বাছুন"),
                              QStringLiteral("বার্তা দিন বা কল করুন")};
    const QString subtitles[] = {QStringLiteral("উপরের তালিকা থেকে দরকারি সেবায় চাপুন"),
                                 QStringLiteral("এলাকা ও রিভিউ দেখে যাচাইকৃত বিশেষজ্ঞ নিন"),
                                 QStringLiteral("কাজ, সময় ও খরচ বিশেষজ্ঞের সাথে ঠিক করুন")};
    const QString badges[] = {QStringLiteral("১"), QStringLiteral("২"), QStringLiteral("৩")};
    const QString glyphs[] = {QStringLiteral("touch_app"), QStringLiteral("person_search"),
                              QStringLiteral("forum")};
    int previousTop = -1;
    for (int i = 0; i < 3; ++i) {
        // Row names count from 1 and the arrays from 0, so i = 0 looks up service-step-1 and
        // compares it with the first title.
        auto* row = steps->findChild<QWidget*>(QStringLiteral("service-step-%1").arg(i + 1));
        ASSERT_NE(row, nullptr);
        EXPECT_GT(row->y(), previousTop);
        previousTop = row->y();
        EXPECT_EQ(row->findChild<kit::KitLabel*>("service-step-title")->text(), titles[i]);
        EXPECT_EQ(row->findChild<kit::KitLabel*>("service-step-subtitle")->text(), subtitles[i]);
        // The badge is looked up as a plain widget with no text to read, so its digit is checked
        // through the accessible name.
        EXPECT_EQ(row->findChild<QWidget*>("service-step-badge")->accessibleName(), badges[i]);
        EXPECT_EQ(row->findChild<SettingsGlyph*>()->glyphName(), glyphs[i]);
    }
}

TEST_F(BlocksTest, PlaceholdersAreFourTilesInTwoColumns) {
    auto* grid = show(new ServicePlaceholders());
    // The grid is given the height it asks for at this width. Two rows of about 174 and a gap of
    // 12 come to roughly 360.
    grid->resize(412, grid->heightForWidth(412));
    const QList<QRect> tiles = grid->tileRects();
    ASSERT_EQ(tiles.size(), 4);
    // (412 - 12) / 2 = 200 wide, 200 / 1.15 ≈ 173.9 high.
    EXPECT_EQ(tiles[0].width(), 200);
    EXPECT_NEAR(tiles[0].height(), 200 / 1.15, 1);
    // QRect::right() is the last pixel inside, left + width - 1, hence the extra 1. With the first
    // tile at 0 its right is 199 and the next starts at 212: 212 - 199 - 1 = 12.
    EXPECT_EQ(tiles[1].left() - tiles[0].right() - 1, 12);
    // The tile height is not a whole number, so rounding may shift the second row by a pixel.
    EXPECT_NEAR(tiles[2].top() - tiles[0].bottom() - 1, 12, 1);
    // Tiles are listed row by row: the fourth stands below the second and level with the third.
    EXPECT_EQ(tiles[3].topLeft(), QPoint(tiles[1].left(), tiles[2].top()));
    EXPECT_GE(grid->height(), tiles[3].bottom());
}

TEST_F(BlocksTest, ChangesAnimateForTheLengthTheMotionLevelAllows) {
    struct Case {
        framework::MotionLevel level;
        int chipMs;
    };
    const Case cases[] = {{framework::MotionLevel::full, 180},
                          {framework::MotionLevel::light, 120},
                          {framework::MotionLevel::off, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(framework::motionLevelName(c.level));
        // Set before the chip is selected, because the length of a transition depends on the level
        // in force when the change begins.
        motion.level = c.level;
        auto* box = show(new QWidget());
        auto* chip = new SettingsChip(QStringLiteral("২"), box);
        // Qt does not show a child that is added to a parent already visible, so the chip needs
        // its own show().
        chip->show();
        pumpTurns();
        chip->setSelected(true);
        EXPECT_EQ(chip->lastTransitionMs(), c.chipMs);
        // At 0 ms the colours must be final as soon as setSelected() returns; no turns are run in
        // between.
        if (c.chipMs == 0) {
            EXPECT_EQ(chip->fillColour(), QColor::fromRgb(kSettingsIndigo));
            EXPECT_EQ(chip->textColour(), QColor(Qt::white));
        } else {
            // Still on its way, then at the selected colours.
            EXPECT_LT(chip->selectedAmount(), 1.0);
            // The amount runs from 0 for unselected to 1 for selected. The limit of 3000 ms is far
            // above the longest transition of 180, so a slow machine does not fail the test.
            EXPECT_TRUE(pumpUntil([&] { return chip->selectedAmount() == 1.0; }, 3000));
            EXPECT_EQ(chip->fillColour(), QColor::fromRgb(kSettingsIndigo));
        }
        chip->setSelected(false);
        EXPECT_TRUE(pumpUntil([&] { return chip->selectedAmount() == 0.0; }, 3000));
        EXPECT_EQ(chip->fillColour(), framework::AppPalette::light().raisedSurface);
    }
}

TEST_F(BlocksTest, TextsTakeTheNewThemeColoursWhileShown) {
    auto* box = show(new QWidget());
    // The helpers return a more general type, and static_cast checks nothing at run time. Both
    // must really create a SettingsText for the colour to be readable here.
    auto* title = static_cast<SettingsText*>(settingsSectionTitle(QStringLiteral("ফলাফল"), box));
    auto* muted = static_cast<SettingsText*>(
        settingsTextLabel(QStringLiteral("চোখে কম দেখলে বড় করে নিন"), 13, 400, true, box));
    // The box has no layout, so each widget is moved by hand to a place of its own.
    muted->move(0, 40);
    title->show();
    muted->show();
    pumpTurns();
    EXPECT_EQ(title->textColour(), framework::AppPalette::light().ink);
    EXPECT_EQ(muted->textColour(), framework::AppPalette::light().mutedText);
    auto* steps = new ServiceSteps(box);
    steps->move(0, 80);
    steps->show();
    auto* card = new ServiceCard({"survey", QStringLiteral("মাপ")}, std::nullopt, {}, box);
    card->move(0, 300);
    card->show();
    pumpTurns();
    // Everything is already on screen when the theme changes, so the new colours can only come
    // from the widgets following the switch, not from being built under it.
    theme->setData(framework::ThemeData::fromPalette(framework::Brightness::dark));
    pumpTurns();
    const auto& dark = framework::AppPalette::dark();
    EXPECT_EQ(title->textColour(), dark.ink);
    EXPECT_EQ(muted->textColour(), dark.mutedText);
    // The three steps share the same label names, so all of them are collected and checked, not
    // just the first.
    for (auto* label : steps->findChildren<kit::KitLabel*>("service-step-title"))
        EXPECT_EQ(label->look().color, dark.ink);
    for (auto* label : steps->findChildren<kit::KitLabel*>("service-step-subtitle"))
        EXPECT_EQ(label->look().color, dark.mutedText);
    EXPECT_EQ(card->descriptionLabel()->look().color, dark.mutedText);
    // The icon follows the palette's accent, unlike the texts, which take the ink or the muted
    // colour.
    EXPECT_EQ(card->icon()->colour(), dark.accentGreen);
}

}  // namespace
}  // namespace quillmark
