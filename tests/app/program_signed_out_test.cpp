// The program started with nobody signed in: the sign-in page is the first screen, and the
// start-up veil gives way to it as soon as it has drawn (after the veil's minimum time), instead
// of covering it until the veil's last timer.
#include <QImage>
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
        EXPECT_LT(std::abs(seen.red() - c.colour.red()) + std::abs(seen.green() - c.colour.green()) +
                      std::abs(seen.blue() - c.colour.blue()),
                  40)
            << c.grid.x() << "," << c.grid.y() << " " << seen.name().toStdString();
    }
}

}  // namespace
}  // namespace quillmark::program_test
