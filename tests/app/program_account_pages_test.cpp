// The account pages of a signed-in user as the assembled program shows them: the way from the
// profile tab to the account deletion page, and that page's parts in their order.
#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <algorithm>

#include "runner/plugins/package_info_plugin.h"
#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

int topIn(QWidget* widget, QWidget* frame) {
    return widget->mapTo(frame, QPoint(0, 0)).y();
}

// The deletion row of the profile's danger section opens the deletion page: the warning with the
// signed-in address, the three numbered terms (the first naming the web host as the profile
// does), the agreement, then the delete button (disabled
// until agreed, 52 high) and the cancel button (48 high), which leads back.
TEST_F(ProgramTest, TheDeletionRowOpensTheDeletionPageWithItsPartsInOrder) {
    click(waitShown(QStringLiteral("dock-profile")));
    // The web host's name as the profile's privacy row names it.
    QWidget* privacy = waitShown(QStringLiteral("row-privacy"));
    ASSERT_NE(privacy, nullptr);
    QString hostName;
    for (auto* label : privacy->findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1Char('.'))) hostName = label->text();
    }
    ASSERT_FALSE(hostName.isEmpty());
    QWidget* row = waitShown(QStringLiteral("row-delete"));
    ASSERT_NE(row, nullptr) << shownKeys();
    // The row may lie below the fold of the profile list.
    for (QWidget* w = row; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(row);
            break;
        }
    }
    pumpTurns(4);
    click(row);
    auto* list = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("delete-account-page")));
    ASSERT_NE(list, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(list));
    QWidget* content = list->widget();

    auto* line = qobject_cast<QLabel*>(findShown(QStringLiteral("delete-warning-line")));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("rahim@example.com — এই কাজটি স্থায়ী, ফেরানো যাবে না।"));
    const char* const titles[] = {"1. অ্যাকাউন্ট স্থায়ীভাবে মুছে যাবে", "2. প্রোফাইল তথ্য মুছে যাবে",
                                  "3. কম্পিউটারে রাখা ফাইল থেকে যাবে"};
    // The first term names the same web host, never a blank in its place.
    auto* firstBody = qobject_cast<QLabel*>(findShown(QStringLiteral("delete-term-body-1")));
    ASSERT_NE(firstBody, nullptr);
    EXPECT_TRUE(firstBody->text().startsWith(QStringLiteral("Quillmark অ্যাপ ও ") + hostName +
                                             QStringLiteral(" ওয়েবসাইট — ")))
        << firstBody->text().toStdString();
    int previous = -1;
    for (int i = 0; i < 3; ++i) {
        auto* title =
            qobject_cast<QLabel*>(findShown(QStringLiteral("delete-term-title-%1").arg(i + 1)));
        ASSERT_NE(title, nullptr) << i;
        EXPECT_EQ(title->text(), QString::fromUtf8(titles[i]));
        EXPECT_GT(topIn(title, content), previous);
        previous = topIn(title, content);
    }
    auto* agree = qobject_cast<QCheckBox*>(findShown(QStringLiteral("delete-agree")));
    auto* remove = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("delete-confirm")));
    auto* cancel = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("delete-cancel")));
    ASSERT_TRUE(agree && remove && cancel);
    EXPECT_GT(topIn(agree, content), previous);
    EXPECT_GT(topIn(remove, content), topIn(agree, content));
    EXPECT_GT(topIn(cancel, content), topIn(remove, content));
    EXPECT_EQ(remove->height(), 52);
    EXPECT_EQ(cancel->height(), 48);
    EXPECT_FALSE(remove->isEnabled());
    shootPage(QStringLiteral("account-deletion"), QStringLiteral("delete-account-page"));

    QTest::mouseClick(agree, Qt::LeftButton, Qt::NoModifier, QPoint(8, agree->height() / 2));
    pumpTurns(2);
    EXPECT_TRUE(agree->isChecked());
    EXPECT_TRUE(remove->isEnabled());

    click(cancel);
    EXPECT_TRUE(waitGone(QStringLiteral("delete-account-page")));
    click(waitShown(QStringLiteral("dock-home")));
}

// Brings `widget` into the view of the scrolling list that holds it.
void scrollTo(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(widget);
            break;
        }
    }
    pumpTurns(4);
}

// On a medium window the profile is one list held to 640 pixels and centred; on a compact one
// it takes the whole width.
TEST_F(ProgramTest, TheProfileListIsHeldTo640OnMediumWindowsAndFullOnCompactOnes) {
    struct Case {
        int windowWidth;
        bool held;
    };
    for (const Case c : {Case{900, true}, Case{1000, true}, Case{520, false}}) {
        programView()->resize(c.windowWidth, 800);
        click(waitShown(QStringLiteral("dock-profile")));
        pumpTurns(10);
        auto* list = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("profile-list")));
        ASSERT_NE(list, nullptr) << shownKeys();
        EXPECT_EQ(findShown(QStringLiteral("profile-list-end")), nullptr) << c.windowWidth;
        QWidget* header = waitShown(QStringLiteral("profile-header"));
        ASSERT_NE(header, nullptr);
        QWidget* viewport = list->viewport();
        const int left = header->mapTo(viewport, QPoint(0, 0)).x();
        const int right = viewport->width() - left - header->width();
        if (c.held) {
            ASSERT_GT(viewport->width(), 640) << c.windowWidth;
            // The column is 640 wide; the header stands inside its 16-pixel sides.
            EXPECT_EQ(header->width(), 640 - 32) << c.windowWidth;
            EXPECT_LE(std::abs(left - right), 1) << c.windowWidth << ": " << left << " " << right;
            shoot(QStringLiteral("profile-medium-%1").arg(c.windowWidth));
        } else {
            EXPECT_EQ(left, 16) << c.windowWidth;
            EXPECT_EQ(right, 16) << c.windowWidth;
        }
    }
    programView()->resize(1280, 800);
    pumpTurns(10);
    click(waitShown(QStringLiteral("dock-home")));
}

// The about dialog names the installed version as the package information gives it, in
// Bengali digits.
TEST_F(ProgramTest, AboutShowsTheInstalledVersionInBengaliDigits) {
    click(waitShown(QStringLiteral("dock-profile")));
    QWidget* about = waitShown(QStringLiteral("row-about"));
    ASSERT_NE(about, nullptr) << shownKeys();
    scrollTo(about);
    click(about);
    auto* version = qobject_cast<QLabel*>(waitShown(QStringLiteral("about-version")));
    ASSERT_NE(version, nullptr) << shownKeys();
    QString expected;
    for (const QChar c : QString::fromLatin1(runner::PackageInfoPlugin::version())) {
        expected += c.isDigit() ? QChar(0x09E6 + c.digitValue()) : c;
    }
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(version->text(), expected);
    shoot(QStringLiteral("profile-about"));
    click(waitShown(QStringLiteral("about-close")));
    EXPECT_TRUE(waitGone(QStringLiteral("about-dialog")));
    click(waitShown(QStringLiteral("dock-home")));
}

// With the dark colours chosen on the profile, the account pages write their text light on their
// dark cards: the profile's own rows, the deletion page's warning and cancel button, then, after
// logging out, the sign-in card's field labels and the typed address (a light-palette black there
// would vanish), and the chosen tab's white label on a deep fill. Last in this program: it ends
// signed out.
TEST_F(ProgramTest, TheDarkColoursReachTheTextOfTheAccountPages) {
    ASSERT_NO_FATAL_FAILURE(chooseAppearance(QStringLiteral("appearance-dark")));
    shoot(QStringLiteral("profile-dark"));
    // The profile itself is built again in the dark colours: its rows' titles are light.
    QWidget* privacy = waitShown(QStringLiteral("row-privacy"));
    ASSERT_NE(privacy, nullptr);
    QLabel* privacyTitle = nullptr;
    for (auto* label : privacy->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("গোপনীয়তা নীতি")) privacyTitle = label;
    }
    ASSERT_NE(privacyTitle, nullptr);
    EXPECT_GT(brightestLightness(privacyTitle), 170);
    // The quick links' glyphs are light on their dark boxes: no light square stands behind a
    // glyph, and the glyph itself is light.
    for (const char* key : {"quick-messages", "quick-notices", "quick-experts", "quick-reviews",
                            "quick-settings", "quick-support"}) {
        QWidget* tile = waitShown(QString::fromLatin1(key));
        ASSERT_NE(tile, nullptr) << key;
        QLabel* box = nullptr;
        for (auto* label : tile->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) box = label;
        }
        ASSERT_NE(box, nullptr) << key;
        const QImage drawn = programView()
                                 ->grab(QRect(box->mapTo(programView(), QPoint(0, 0)), box->size()))
                                 .toImage();
        const qreal ratio = drawn.devicePixelRatio();
        // The corner of the glyph's own square (the 22-pixel picture centred in the box).
        const QPoint corner((box->width() - 22) / 2 + 1, (box->height() - 22) / 2 + 1);
        EXPECT_LT(drawn.pixelColor(corner * ratio).lightness(), 100) << key;
        EXPECT_GT(brightestLightness(box), 170) << key;
    }
    // The logout button's icon: a light glyph on a transparent ground.
    {
        auto* logoutButton =
            qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("row-logout")));
        ASSERT_NE(logoutButton, nullptr);
        const QImage glyph = logoutButton->icon().pixmap(24, 24).toImage();
        ASSERT_FALSE(glyph.isNull());
        EXPECT_EQ(glyph.pixelColor(0, 0).alpha(), 0);
        int lightInk = 0;
        for (int y = 0; y < glyph.height(); ++y) {
            for (int x = 0; x < glyph.width(); ++x) {
                const QColor c = glyph.pixelColor(x, y);
                if (c.alpha() > 128 && c.lightness() > 170) ++lightInk;
            }
        }
        EXPECT_GT(lightInk, 10);
    }

    QWidget* row = waitShown(QStringLiteral("row-delete"));
    ASSERT_NE(row, nullptr);
    for (QWidget* w = row; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(row);
            break;
        }
    }
    pumpTurns(4);
    click(row);
    QWidget* list = waitShown(QStringLiteral("delete-account-page"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitRested(list));
    QWidget* line = findShown(QStringLiteral("delete-warning-line"));
    QWidget* cancel = findShown(QStringLiteral("delete-cancel"));
    ASSERT_TRUE(line && cancel);
    EXPECT_GT(brightestLightness(line), 170);
    EXPECT_GT(brightestLightness(cancel), 170);
    shootPage(QStringLiteral("account-deletion-dark"), QStringLiteral("delete-account-page"));
    click(cancel);
    ASSERT_TRUE(waitGone(QStringLiteral("delete-account-page")));

    // Log out: the sign-in screen follows in the dark colours.
    QWidget* logout = waitShown(QStringLiteral("row-logout"));
    ASSERT_NE(logout, nullptr);
    for (QWidget* w = logout; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(logout);
            break;
        }
    }
    pumpTurns(4);
    click(logout);
    click(waitShown(QStringLiteral("logout-confirm")));
    QWidget* identifier = waitShown(QStringLiteral("login-identifier"));
    ASSERT_NE(identifier, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(identifier));
    auto* label = identifier->findChild<QLabel*>(QStringLiteral("auth-field-label"));
    ASSERT_NE(label, nullptr);
    EXPECT_GT(brightestLightness(label), 170);
    // The chosen tab's fill is deep enough for its white label.
    QWidget* chosen = findShown(QStringLiteral("auth-tab-0"));
    ASSERT_NE(chosen, nullptr);
    const QColor fill =
        programView()
            ->grab(
                QRect(chosen->mapTo(programView(), QPoint(8, chosen->height() / 2)), QSize(1, 1)))
            .toImage()
            .pixelColor(0, 0);
    EXPECT_LT(fill.lightness(), 120) << fill.name().toStdString();
    typeInto(QStringLiteral("login-identifier"), QStringLiteral("rahim@example.com"));
    auto* input = identifier->findChild<QWidget*>(QStringLiteral("auth-field-input"));
    ASSERT_NE(input, nullptr);
    EXPECT_GT(brightestLightness(input), 170);
    shoot(QStringLiteral("sign-in-dark"));
}

}  // namespace
}  // namespace quillmark::program_test
