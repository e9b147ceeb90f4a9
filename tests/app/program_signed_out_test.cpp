// The program started with nobody signed in: the sign-in page is the first screen, and the
// start-up veil gives way to it as soon as it has drawn (after the veil's minimum time), instead
// of covering it until the veil's last timer.
#include <QImage>
#include <QTest>
#include <cstdlib>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The title bar's colour a little below its top edge, midway across (no text or button there).
QColor titleBarColour() {
    QWidget* bar = findShown(QStringLiteral("window-title-bar"));
    if (!bar) return {};
    return bar->grab().toImage().pixelColor(bar->width() / 2, 3);
}

TEST_F(ProgramTest, TheSignInPageIsTheFirstScreenAndTheVeilGivesWayToIt) {
    ASSERT_NE(findShown(QStringLiteral("auth-submit")), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("main-navigation-shell")), nullptr);
    // The page counts as the program's first screen: the title bar leaves the splash green for
    // the theme's colours, which it does only once the program is ready.
    const QColor splashGreen(0x0B, 0x2B, 0x1F);
    ASSERT_TRUE(pumpUntil([&] {
        const QColor c = titleBarColour();
        return c.isValid() && c != splashGreen && c.lightness() > 200;
    })) << titleBarColour().name().toStdString();
    // The veil goes and the page beneath takes the pointer: a click reaches the sign-in button.
    ASSERT_TRUE(waitGone(QStringLiteral("splash-tagline")));
    QWidget* submit = findShown(QStringLiteral("auth-submit"));
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(QApplication::widgetAt(submit->mapToGlobal(submit->rect().center())), submit);
}

// The Google button carries Google's four-coloured "G": red above, yellow at the left, green
// below and blue at the right, where its bar starts.
TEST_F(ProgramTest, TheGoogleButtonShowsTheFourColouredMark) {
    QWidget* button = waitShown(QStringLiteral("auth-google"));
    ASSERT_NE(button, nullptr);
    QWidget* mark = button->findChild<QWidget*>(QStringLiteral("google-mark"));
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(mark->isVisible());
    const QImage image = mark->grab().toImage();
    const double unit = mark->width() / 24.0;
    struct Case {
        QPointF grid;
        QColor colour;
    };
    const Case cases[] = {{{12, 4}, QColor(0xEA, 0x43, 0x35)},
                          {{4, 12}, QColor(0xFB, 0xBC, 0x05)},
                          {{12, 20}, QColor(0x34, 0xA8, 0x53)},
                          {{19, 15}, QColor(0x42, 0x85, 0xF4)}};
    for (const Case& c : cases) {
        const QPoint at = (c.grid * unit).toPoint();
        const QColor seen = image.pixelColor(at);
        EXPECT_LT(std::abs(seen.red() - c.colour.red()) +
                      std::abs(seen.green() - c.colour.green()) +
                      std::abs(seen.blue() - c.colour.blue()),
                  40)
            << c.grid.x() << "," << c.grid.y() << " " << seen.name().toStdString();
    }
}

// On the new-account form the strength meter comes with the password's first letter and goes with
// its last, in a place kept for it: the confirmation field below stays where it is beneath the
// password field the whole time (the page may scroll a little to keep the caret in view, which
// moves both alike), so a click aimed at it lands in it.
TEST_F(ProgramTest, TheStrengthMeterKeepsItsPlaceAndTheRepeatFieldStaysPut) {
    QWidget* tab = waitShown(QStringLiteral("auth-tab-1"));
    ASSERT_NE(tab, nullptr) << shownKeys();
    click(tab);
    QWidget* password = waitShown(QStringLiteral("register-password"));
    QWidget* confirm = waitShown(QStringLiteral("register-confirm"));
    ASSERT_NE(password, nullptr) << shownKeys();
    ASSERT_NE(confirm, nullptr);
    pumpTurns(20);
    auto* input = password->findChild<QWidget*>(QStringLiteral("auth-field-input"));
    ASSERT_NE(input, nullptr);
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, input->rect().center());
    pumpTurns(4);
    const auto below = [&] {
        return confirm->mapTo(password->window(), QPoint(0, 0)) -
               password->mapTo(password->window(), QPoint(0, 0));
    };
    const QPoint place = below();

    EXPECT_EQ(findShown(QStringLiteral("register-password-strength")), nullptr);
    for (const QChar letter : QStringLiteral("Kh3t-2026")) {
        QTest::keyClick(QApplication::focusWidget(), letter.toLatin1());
        pumpTurns(4);
        EXPECT_EQ(below(), place) << "after " << letter.toLatin1();
    }
    EXPECT_NE(findShown(QStringLiteral("register-password-strength")), nullptr);
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        pumpTurns(4);
        EXPECT_EQ(below(), place) << "after deleting " << i + 1;
    }
    EXPECT_EQ(findShown(QStringLiteral("register-password-strength")), nullptr);
    const QString shots = qEnvironmentVariable("QM_SHOT_DIR");
    if (!shots.isEmpty()) programView()->grab().save(shots + "/register-form.png");
}

}  // namespace
}  // namespace quillmark::program_test
