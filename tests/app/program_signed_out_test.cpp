// The program started with nobody signed in: the sign-in page is the first screen, and the
// start-up veil gives way to it as soon as it has drawn (after the veil's minimum time), instead
// of covering it until the veil's last timer.
#include <QImage>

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

}  // namespace
}  // namespace quillmark::program_test
