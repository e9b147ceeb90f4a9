// Leaving a tool never costs work the tool cannot bring back: a drawing in progress survives a
// tab's close button and comes back when the tool is opened again, and the program's window asks
// before it closes over such work. Driven with real mouse and key events through the program.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// Screens are written as pictures when QM_SHOT_DIR names a folder, to be looked at by eye.
void shoot(const QString& name) {
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (dir.isEmpty()) return;
    // A dialog fades in: the picture is taken once it has.
    pumpTurns(60);
    programView()->grab().save(dir + "/" + name + ".png");
}

QString labelText(const QString& key) {
    auto* label = qobject_cast<QLabel*>(findShown(key));
    return label ? label->text() : QString();
}

class LeavingWorkProgramTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryTool(); }

    void tapKey(const QString& key) {
        QWidget* w = waitShown(key);
        ASSERT_NE(w, nullptr) << key.toStdString() << " not shown; shown: " << shownKeys();
        ASSERT_NO_FATAL_FAILURE(clickOnTop(w, w->rect().center()));
    }
    QWidget* tabClose() {
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) return w;
        }
        return nullptr;
    }
};

// A whole part grouped by three with "," and three decimals, in Bengali digits.
bool groupedArea(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[০-৯]{1,3}(,[০-৯]{3})*\\.[০-৯]{3} শতক$"));
    return form.match(text).hasMatch();
}

TEST_F(LeavingWorkProgramTest, TheSatelliteMeasureAsksBeforeItsDrawingIsLostAndFinishesIt) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("google-map-measure")));
    ASSERT_NE(waitShown(QStringLiteral("easy-screen")), nullptr) << shownKeys();
    if (waitShown(QStringLiteral("easy-first-use-dismiss"), 3000)) {
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-first-use-dismiss")));
    }
    QWidget* canvas = waitShown(QStringLiteral("easy-canvas"));
    ASSERT_NE(canvas, nullptr);
    const QString total = QStringLiteral("easy-stats-chip-total");
    const QString count = QStringLiteral("easy-stats-chip-count");
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-draw")));
    const QPoint middle = canvas->rect().center();
    // A plot at the start view's scale covers millions of শতক: its total shows grouped.
    for (QPoint corner : {QPoint(-250, -150), QPoint(-100, -150), QPoint(-100, 0), QPoint(-250, 0),
                          QPoint(-250, -150)}) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, middle + corner));
    }
    pumpTurns(10);
    const QString drawn = labelText(total);
    EXPECT_TRUE(groupedArea(drawn)) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(QLatin1Char(','))) << drawn.toStdString();

    // The tab's close button asks before the outline goes; "থাকুন" keeps it as it was.
    ASSERT_NE(tabClose(), nullptr);
    click(tabClose());
    ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr) << shownKeys();
    EXPECT_TRUE(labelText(QStringLiteral("unsaved-work-text"))
                    .contains(QStringLiteral("আবার খুললে এটি ফিরে আসবে না")))
        << labelText(QStringLiteral("unsaved-work-text")).toStdString();
    shoot(QStringLiteral("satellite-close-question"));
    click(findShown(QStringLiteral("unsaved-work-stay")));
    ASSERT_TRUE(waitGone(QStringLiteral("unsaved-work-dialog")));
    pumpTurns(10);
    ASSERT_NE(findShown(QStringLiteral("easy-screen")), nullptr);
    EXPECT_EQ(labelText(total), drawn);

    // "শেষ করুন" on the closed outline makes the plot.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-finish")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-dag-save")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-dag-field")));
    // The first plot offers the drawing style; it is closed again.
    if (waitShown(QStringLiteral("easy-style-close"), 3000)) {
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-style-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("easy-style-sheet")));
    }
    EXPECT_TRUE(pumpUntil([&] { return labelText(count) == QStringLiteral("১টি"); }))
        << labelText(count).toStdString();
    EXPECT_EQ(labelText(total), drawn);

    // The program's window asks once before it closes over the plot, and stays on "থাকুন".
    EXPECT_FALSE(view->close());
    ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr) << shownKeys();
    EXPECT_TRUE(labelText(QStringLiteral("unsaved-work-text"))
                    .contains(QStringLiteral("এখন প্রোগ্রাম বন্ধ করলে তা হারিয়ে যাবে")))
        << labelText(QStringLiteral("unsaved-work-text")).toStdString();
    shoot(QStringLiteral("satellite-window-close-question"));
    click(findShown(QStringLiteral("unsaved-work-stay")));
    ASSERT_TRUE(waitGone(QStringLiteral("unsaved-work-dialog")));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(labelText(count), QStringLiteral("১টি"));

    // Asked again at the tab, "তবুও বন্ধ করুন" lets the tool go and nothing else.
    click(tabClose());
    ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr) << shownKeys();
    click(findShown(QStringLiteral("unsaved-work-leave")));
    EXPECT_TRUE(pumpUntil([&] { return tabClose() == nullptr; }));
    EXPECT_TRUE(view->isVisible());
}

}  // namespace
}  // namespace quillmark::program_test
