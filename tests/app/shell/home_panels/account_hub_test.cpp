// The account hub controls: the avatar's initial, person icon, busy veil and camera badge; the
// quick-action badges and the grid's columns; section dividers; menu rows' chevrons and taps.
#include "shell/home_panels/account_hub.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QBuffer>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;

namespace {

// Widgets made with `new` and `window.get()` as parent belong to the window, which deletes them
// when the fixture is destroyed after the test body has ended. Widgets built on the stack are
// destroyed by the test itself.
class AccountHubTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(500, 600);
    }
    std::unique_ptr<QWidget> window;
};

TEST_F(AccountHubTest, AvatarInitialOrPersonIcon) {
    struct Case {
        const char* name;
        const char* initial;
    };
    // The name is trimmed before its first character is taken, and a name of spaces counts as
    // empty. The last case starts with a character that needs two UTF-16 units in a QString, so
    // taking just the first QChar would cut it in half.
    const Case cases[] = {
        {"  রফিক  ", "র"},
        {"Karim", "K"},
        {"   ", ""},
        {"", ""},
        {"\xF0\x9F\x98\x80 x", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        // With no photo bytes, an empty second field and no tap callback, the avatar falls back to
        // its initial and shows neither a picture nor the camera badge.
        ProfileAvatar avatar({std::nullopt, QString(), QString::fromUtf8(c.name), false, nullptr});
        EXPECT_EQ(avatar.initial(), QString::fromUtf8(c.initial)) << c.name;
        EXPECT_FALSE(avatar.showsPicture());
        EXPECT_FALSE(avatar.hasCameraBadge());
    }
    EXPECT_EQ(ProfileAvatar({}).accessibleName(), QStringLiteral("প্রোফাইল ছবি বদলান"));
}

TEST_F(AccountHubTest, AvatarTapsUnlessBusyAndPhotoBytesShow) {
    // A small PNG is encoded in memory, so the avatar gets real image bytes to decode and the test
    // needs no file on disk.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    int taps = 0;
    // The avatar starts busy, so the first click below must be swallowed. After `setBusy(false)`
    // the same click at the same point counts, which shows that the busy state was what stopped
    // it.
    auto* avatar = new ProfileAvatar(
        {bytes, QString(), QStringLiteral("রফিক"), true, [&] { ++taps; }}, window.get());
    window->show();
    EXPECT_TRUE(avatar->showsPicture());
    EXPECT_TRUE(avatar->hasCameraBadge());
    QTest::mouseClick(avatar, Qt::LeftButton, {}, QPoint(29, 29));
    EXPECT_EQ(taps, 0);
    avatar->setBusy(false);
    QTest::mouseClick(avatar, Qt::LeftButton, {}, QPoint(29, 29));
    EXPECT_EQ(taps, 1);
}

TEST_F(AccountHubTest, BadgeTextsFollowTheCount) {
    struct Case {
        int count;
        std::optional<QString> text;
    };
    // Zero and negative counts give no badge at all rather than an empty text. Counts from 1 to 99
    // are written in Bengali digits; from 100 on the text is a fixed "99+" in Latin digits.
    const Case cases[] = {
        {0, std::nullopt},          {-3, std::nullopt},           {1, QStringLiteral("১")},
        {99, QStringLiteral("৯৯")}, {100, QStringLiteral("99+")}, {2500, QStringLiteral("99+")}};
    for (const Case& c : cases) EXPECT_EQ(quickActionBadgeText(c.count), c.text) << c.count;
}

TEST_F(AccountHubTest, TileBadgeFollowsItsNotifierAndTapRuns) {
    framework::ValueNotifier<int> unread(0);
    int taps = 0;
    auto* grid = new QuickActionsGrid(
        {{QStringLiteral("quick-messages"), QIcon(), QStringLiteral("বার্তা"), [&] { ++taps; },
          &unread},
         {QStringLiteral("quick-settings"), QIcon(), QStringLiteral("সেটিংস"), nullptr, nullptr}},
        window.get());
    grid->setGeometry(0, 0, 360, 200);
    window->show();
    pumpTurns(2);
    auto* tile = framework::findByKey<QuickActionTile>(grid, QStringLiteral("quick-messages"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->badge(), nullptr);
    // The tile listens to the notifier and updates during `setValue`, as nothing is pumped before
    // the check. The badge exists only while the count is above zero, so the test asks the tile
    // for it each time instead of keeping a pointer that the return to zero would make stale.
    unread.setValue(99);
    ASSERT_NE(tile->badge(), nullptr);
    EXPECT_EQ(tile->badge()->objectName(), QStringLiteral("quick-messages-badge"));
    EXPECT_EQ(tile->badge()->text(), QStringLiteral("৯৯"));
    unread.setValue(100);
    EXPECT_EQ(tile->badge()->text(), QStringLiteral("99+"));
    unread.setValue(0);
    EXPECT_EQ(tile->badge(), nullptr);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(taps, 1);
}

TEST_F(AccountHubTest, GridColumnsAndTileSizes) {
    std::vector<QuickAction> actions;
    // Six actions fill more than one row at two and at three columns, so `tiles()[c.columns]`
    // below always exists and is the first tile of the second row.
    for (const char* id : {"quick-messages", "quick-notices", "quick-experts", "quick-reviews",
                           "quick-settings", "quick-support"}) {
        actions.push_back({QString::fromUtf8(id), QIcon(), QStringLiteral("x"), nullptr, nullptr});
    }
    auto* grid = new QuickActionsGrid(actions, window.get());
    EXPECT_EQ(grid->objectName(), QStringLiteral("profile-quick-actions"));
    window->show();
    struct Case {
        int width;
        int columns;
        int tileWidth;
        int secondX;
    };
    // Tiles share the width left after 8-pixel gaps, rounded to whole pixels. At 328 that is (328
    // - 8) / 2 = 160, with the second tile at 160 + 8 = 168; at 329 the 160.5 becomes 161. The
    // third column starts at 330: (330 - 16) / 3 = 104.67, rounded to 105. The pair 329 and 330
    // pins down that switch.
    const Case cases[] = {
        {328, 2, 160, 168}, {329, 2, 161, 169}, {330, 3, 105, 113}, {400, 3, 128, 136}};
    for (const Case& c : cases) {
        grid->setGeometry(0, 0, c.width, 400);
        EXPECT_EQ(QuickActionsGrid::columnsFor(c.width), c.columns) << c.width;
        EXPECT_EQ(grid->tiles()[1]->x(), c.secondX) << c.width;
        EXPECT_EQ(grid->tiles()[0]->width(), c.tileWidth) << c.width;
        EXPECT_EQ(grid->tiles()[c.columns]->y(), QuickActionsGrid::tileHeightFor(1.0) + 8);
    }
    EXPECT_EQ(QuickActionsGrid::tileHeightFor(1.0), 100);
    // Only part of the height grows with the text: at scale 1.5 it is 118, where scaling the whole
    // tile would give 150.
    EXPECT_EQ(QuickActionsGrid::tileHeightFor(1.5), 118);
}

TEST_F(AccountHubTest, SectionDividersAndRowChevrons) {
    int taps = 0;
    // `onTap` stays unset when `tap` is false, because an empty callback is what makes a row
    // untappable. A chevron needs both a tap and `showChevron`, and the three rows below cover
    // both together and each one missing.
    auto row = [&](const QString& title, bool tap, bool chevron, const QString& subtitle = {}) {
        AccountMenuRow::Config config;
        config.title = title;
        config.subtitle = subtitle;
        if (tap) config.onTap = [&] { ++taps; };
        config.showChevron = chevron;
        return new AccountMenuRow(config);
    };
    AccountSection one(QStringLiteral("অ্যাকাউন্ট"), {row(QStringLiteral("নাম"), true, true)});
    // Dividers stand between rows, so there is one fewer than there are rows: none for a single
    // row and two for three.
    EXPECT_EQ(one.dividerCount(), 0);
    AccountSection three(
        QStringLiteral("বিপদ"),
        {row(QStringLiteral("ক"), true, true), row(QStringLiteral("খ"), false, true),
         row(QStringLiteral("গ"), true, false, QStringLiteral("বিবরণ"))},
        true);
    EXPECT_EQ(three.dividerCount(), 2);
    const auto rows = three.findChildren<AccountMenuRow*>();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0]->hasChevron());
    EXPECT_FALSE(rows[1]->hasChevron());  // no on-tap action
    EXPECT_FALSE(rows[1]->tappable());
    EXPECT_FALSE(rows[2]->hasChevron());  // chevron turned off
    EXPECT_EQ(framework::findByKey<QLabel>(rows[2], QStringLiteral("account-row-subtitle"))->text(),
              QStringLiteral("বিবরণ"));
    EXPECT_EQ(framework::findByKey<QLabel>(rows[0], QStringLiteral("account-row-subtitle")),
              nullptr);
    // The section is put into the window so that it is shown with it and its rows can be clicked
    // like any other widget.
    three.setParent(window.get());
    window->show();
    // The row without a tap is clicked first. The total of one after both clicks can then only
    // come from `rows[0]`.
    QTest::mouseClick(rows[1], Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(taps, 1);
    // The section lives on the stack, so it is taken back from the window, whose destructor
    // deletes whatever children it still has.
    three.setParent(nullptr);
}

// A quick action's label keeps to two lines and a social tile's to one; a longer label ends in an
// ellipsis instead of running out of its tile.
TEST_F(AccountHubTest, LongLabelsAreCutWithAnEllipsis) {
    const QString long_ = QStringLiteral(
        "বিশেষজ্ঞদের সাথে যোগাযোগ করুন এবং আপনার জমির সব কাজ এক জায়গা থেকে সহজে সেরে নিন");
    auto* grid = new QuickActionsGrid(
        {{QStringLiteral("quick-experts"), QIcon(), long_, nullptr, nullptr}}, window.get());
    // At 330 the grid has three columns even for a single action, so the tile is just 105 wide and
    // the long label cannot fit on its two lines.
    grid->setGeometry(0, 0, 330, 200);
    auto* social = new SocialLinkTile(QStringLiteral("social-telegram"), QIcon(), long_, {},
                                      window.get());
    social->setGeometry(0, 220, 90, 56);
    window->show();
    pumpTurns(2);
    struct Case {
        QWidget* tile;
        QString key;
        int lines;
    };
    for (const Case& c : {Case{grid, QStringLiteral("quick-action-label"), 2},
                          Case{social, QStringLiteral("social-link-label"), 1}}) {
        SCOPED_TRACE(c.key.toStdString());
        auto* label = framework::findByKey<QLabel>(c.tile, c.key);
        ASSERT_NE(label, nullptr);
        // The line breaks and the ellipsis are part of the label's own text, so splitting at the
        // newlines gives the lines as they are drawn, and each can be measured.
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
        for (const QString& line : lines) {
            // Measured with the label's own font metrics, so the check holds for whichever font
            // the test machine supplies. An ellipsis alone would not prove that the line fits.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width());
        }
    }
}

TEST_F(AccountHubTest, SocialTileRunsItsTap) {
    int taps = 0;
    auto* tile = new SocialLinkTile(
        QStringLiteral("social-youtube"), QIcon(), QStringLiteral("ইউটিউব"), [&] { ++taps; },
        window.get());
    window->show();
    EXPECT_GE(tile->minimumHeight(), 48);
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("ইউটিউব"));
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(taps, 1);
}

// Each control that acts on a tap is announced as a button named by its label, and pressing it
// through assistive technology does what a tap does; a row without a tap is no button, and the
// avatar is an enabled button only when it has something to do.
TEST_F(AccountHubTest, TappableControlsAreAnnouncedAsButtonsThatPress) {
    int avatarTaps = 0;
    int tileTaps = 0;
    int rowTaps = 0;
    int socialTaps = 0;
    auto* avatar = new ProfileAvatar(
        {std::nullopt, QString(), QStringLiteral("রফিক"), false, [&] { ++avatarTaps; }},
        window.get());
    // This avatar has no callback. It keeps the button role but is reported as disabled, whereas a
    // menu row without a callback gives up the button role altogether; the checks after the loop
    // hold the two apart.
    auto* idle = new ProfileAvatar({std::nullopt, QString(), QStringLiteral("রফিক"), false, {}},
                                   window.get());
    auto* grid = new QuickActionsGrid(
        {{QStringLiteral("quick-reviews"), QIcon(), QStringLiteral("রিভিউ"), [&] { ++tileTaps; },
          nullptr}},
        window.get());
    AccountMenuRow::Config tapped;
    tapped.title = QStringLiteral("নাম");
    tapped.onTap = [&] { ++rowTaps; };
    auto* row = new AccountMenuRow(tapped, window.get());
    AccountMenuRow::Config still;
    still.title = QStringLiteral("সংস্করণ");
    auto* plain = new AccountMenuRow(still, window.get());
    auto* social = new SocialLinkTile(
        QStringLiteral("social-facebook"), QIcon(), QStringLiteral("ফেসবুক"),
        [&] { ++socialTaps; }, window.get());
    window->show();
    pumpTurns(2);
    auto* tile = framework::findByKey<QuickActionTile>(grid, QStringLiteral("quick-reviews"));
    ASSERT_NE(tile, nullptr);

    struct Case {
        QWidget* control;
        QString name;
        int* taps;
    };
    // Every control has its own counter, so a count of exactly one shows both that the press
    // arrived and that it ran once. The avatar's name is the action of changing the picture, not
    // the user's name it was given.
    for (const Case& c : {Case{avatar, QStringLiteral("প্রোফাইল ছবি বদলান"), &avatarTaps},
                          Case{tile, QStringLiteral("রিভিউ"), &tileTaps},
                          Case{row, QStringLiteral("নাম"), &rowTaps},
                          Case{social, QStringLiteral("ফেসবুক"), &socialTaps}}) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), QAccessible::Button);
        EXPECT_EQ(node->text(QAccessible::Name), c.name);
        EXPECT_FALSE(node->state().disabled);
        QAccessibleActionInterface* actions = node->actionInterface();
        ASSERT_NE(actions, nullptr);
        actions->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(*c.taps, 1);
    }
    QAccessibleInterface* idleNode = QAccessible::queryAccessibleInterface(idle);
    ASSERT_NE(idleNode, nullptr);
    EXPECT_EQ(idleNode->role(), QAccessible::Button);
    EXPECT_TRUE(idleNode->state().disabled);
    QAccessibleInterface* plainNode = QAccessible::queryAccessibleInterface(plain);
    ASSERT_NE(plainNode, nullptr);
    EXPECT_NE(plainNode->role(), QAccessible::Button);

    // A busy avatar ignores a press from assistive technology as it ignores a tap.
    avatar->setBusy(true);
    QAccessible::queryAccessibleInterface(avatar)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    // The count is still the one from the loop above, so the press made while busy added nothing.
    EXPECT_EQ(avatarTaps, 1);
}

}  // namespace
