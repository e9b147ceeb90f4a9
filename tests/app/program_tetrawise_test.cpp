// Tetrawise in the assembled program, opened from the tool catalogue and driven with real
// pointer and key events.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>
#include <cstdlib>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ProgramTetrawiseTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryToolDiscardingWork();
        EXPECT_FALSE(anyTabCloseButton()) << shownKeys();
    }
};

// Writes "saves.json" of the tool's work folder: `count` calculations named "হিসাব 1" onwards,
// each a square of 10 ft sides but the last, whose north and south sides are 130 ft.
void writeSavedCalculations(int count) {
    const QString folder = appDataFolder() + QStringLiteral("/tetrawise");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString json = QStringLiteral("[");
    for (int i = 1; i <= count; ++i) {
        const int ns = i == count ? 130 : 10;
        if (i > 1) json += QLatin1Char(',');
        json += QStringLiteral("{\"id\":%1,\"name\":\"হিসাব %1\",\"date\":\"1/1/2025, 1:00:00 "
                               "AM\",\"data\":{\"sides\":{\"N\":%2,\"S\":%2,\"E\":90,\"W\":90},"
                               "\"diagMethod\":\"brahmagupta\"}}")
                    .arg(i)
                    .arg(ns);
    }
    json += QLatin1Char(']');
    QFile file(folder + QStringLiteral("/saves.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json.toUtf8());
}

// Chooses the page menu's entry of `value` with the keyboard while the menu is open.
void chooseMenuEntry(const QString& value) {
    QTimer chooser;
    chooser.setInterval(50);
    QObject::connect(&chooser, &QTimer::timeout, [value] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (action->data().toString() != value) continue;
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    });
    chooser.start();
    click(waitShown(QStringLiteral("tw-menu")));
    pumpTurns(4);
    chooser.stop();
}

// The saved calculations dialog holds a long list in a scrolling body: every row keeps its
// height, the last one is reached by scrolling, and its "লোড" brings that calculation back.
TEST_F(ProgramTetrawiseTest, TheLastOfManySavedCalculationsIsReachedAndLoaded) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    ASSERT_NE(waitShown(QStringLiteral("tw-sides-card")), nullptr);
    ASSERT_NO_FATAL_FAILURE(writeSavedCalculations(30));
    ASSERT_NO_FATAL_FAILURE(chooseMenuEntry(QStringLiteral("saves")));
    QWidget* dialog = waitShown(QStringLiteral("tw-saves-dialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitRested(dialog));
    pumpTurns(10);
    // The dialog stays inside the window.
    const QRect inWindow(dialog->mapTo(programView(), QPoint(0, 0)), dialog->size());
    EXPECT_TRUE(programView()->rect().contains(inWindow));

    // Rows are parted by a thin line across the list.
    {
        QWidget* first = findShown(QStringLiteral("tw-saves-row-0"));
        QWidget* second = findShown(QStringLiteral("tw-saves-row-1"));
        ASSERT_TRUE(first && second);
        const QImage drawn = dialog->grab().toImage();
        const int left = first->mapTo(dialog, QPoint(0, 0)).x();
        const int from = first->mapTo(dialog, QPoint(0, first->height())).y();
        const int to = second->mapTo(dialog, QPoint(0, 0)).y();
        bool parted = false;
        for (int y = from; y <= to && !parted; ++y) {
            int lined = 0;
            for (int x = left; x < left + first->width(); ++x) {
                const QColor c = drawn.pixelColor(x * drawn.width() / dialog->width(),
                                                  y * drawn.height() / dialog->height());
                lined += std::abs(c.red() - 0xE0) + std::abs(c.green() - 0xE3) +
                             std::abs(c.blue() - 0xDE) <
                         24;
            }
            parted = lined > first->width() * 9 / 10;
        }
        EXPECT_TRUE(parted) << "no line between the first two rows";
    }

    QWidget* lastRow = findShown(QStringLiteral("tw-saves-row-29"));
    ASSERT_NE(lastRow, nullptr);
    QWidget* name = nullptr;
    for (auto* label : lastRow->findChildren<QLabel*>(QStringLiteral("tw-saves-name"))) name = label;
    ASSERT_NE(name, nullptr);
    // The name keeps the height of its text: a squeezed row would hide it.
    EXPECT_GE(name->height(), name->fontMetrics().height());
    QScrollArea* scroll = nullptr;
    for (QWidget* w = lastRow->parentWidget(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea*>(w);
    ASSERT_NE(scroll, nullptr) << "the list does not scroll";
    scroll->ensureWidgetVisible(lastRow);
    pumpTurns(4);
    QWidget* load = nullptr;
    for (QWidget* w : lastRow->findChildren<QWidget*>(QStringLiteral("tw-saves-load"))) load = w;
    ASSERT_NE(load, nullptr);
    EXPECT_GE(load->height(), load->sizeHint().height());
    // The button lies where the dialog shows it.
    const QRect button(load->mapTo(dialog, QPoint(0, 0)), load->size());
    EXPECT_TRUE(dialog->rect().contains(button)) << button.y() << " " << dialog->height();
    click(load);
    ASSERT_TRUE(waitGone(QStringLiteral("tw-saves-dialog")));
    auto* north = qobject_cast<QLineEdit*>(findShown(QStringLiteral("tw-input-N")));
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(north->text(), QStringLiteral("১৩০"));
}

}  // namespace
}  // namespace quillmark::program_test
