// The home shell's frame, navigation, tool search and the tool page kit as the program assembles
// them, driven with real mouse events and read from what is painted.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <cstdlib>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ShellPartsTest : public ProgramTest {};

// Gives the window back its size when a case ends.
struct WindowSizeKeeper {
    QSize before = programView()->size();
    ~WindowSizeKeeper() {
        programView()->resize(before);
        pumpTurns(10);
    }
};

// The navigation follows each change of the window's width at once, the first change included:
// the floating dock below 600, the narrow rail from 600, the wide rail from 1024 and from 1440,
// whichever width the window had before.
TEST_F(ShellPartsTest, TheNavigationFollowsEveryChangeOfTheWindowsWidthAtOnce) {
    WindowSizeKeeper keeper;
    ASSERT_NE(waitShown(QStringLiteral("home-header")), nullptr);
    struct Case {
        int width;
        int rail;  // 0: the dock shows instead
    };
    for (const Case& c : {Case{599, 0}, Case{600, 96}, Case{1024, 232}, Case{599, 0},
                          Case{1440, 232}, Case{600, 96}, Case{1280, 232}}) {
        SCOPED_TRACE(c.width);
        programView()->resize(c.width, 800);
        pumpTurns(4);
        QWidget* rail = findKeyed(QStringLiteral("adaptive-rail"));
        ASSERT_NE(rail, nullptr);
        const bool railShown = rail->isVisible() && rail->width() > 0;
        if (c.rail == 0) {
            EXPECT_FALSE(railShown) << rail->width();
            EXPECT_NE(findShown(QStringLiteral("desk-dock")), nullptr);
        } else {
            EXPECT_TRUE(railShown);
            EXPECT_EQ(rail->width(), c.rail);
            EXPECT_EQ(findShown(QStringLiteral("desk-dock")), nullptr);
            QWidget* body = findShown(QStringLiteral("adaptive-body"));
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->x(), c.rail);
        }
    }
}

}  // namespace
}  // namespace quillmark::program_test
